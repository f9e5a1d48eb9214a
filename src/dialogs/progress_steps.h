#pragma once
// The gauge of the progress dialog is a heartbeat, not a measure: each tick
// of its step timer moves it one unit, but only when the run has signalled
// since the last tick, and after 100 it starts again at 0. So a run that
// keeps reporting sweeps the bar once every 101 ticks, and one that hangs
// leaves it standing.

class t_progress_steps {
public:
  // A new showing: the next step shows 0, nothing signalled yet.
  void restart()
  {
    step_value_ = 0;
    step_requested_ = false;
  }
  // The run is still under way (the main window's run timer says so).
  void signal() { step_requested_ = true; }
  // One tick of the step timer: the position to show, or -1 to leave the
  // gauge as it is. Several signals between two ticks make one step.
  int tick()
  {
    if (!step_requested_)
      return -1;
    step_requested_ = false;
    const int shown = step_value_;
    step_value_ = (step_value_ + 1) % (gauge_range + 1);
    return shown;
  }

  static constexpr int gauge_range = 100;

private:
  int step_value_ = 0;
  bool step_requested_ = false;
};
