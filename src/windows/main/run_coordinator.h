#pragma once
// The optimisation run as the main window sees it: Start begins it, the run
// timer asks at every tick whether it has ended, the progress dialog's Stop
// asks it to end early. Nothing here waits for the run: a tick only looks,
// and the run's thread is joined only once it has said it is done. Without
// a toolkit, so that the tests can drive it with a run they control.
//
// Threads: every member belongs to the GUI thread; only the run itself goes
// on a thread of its own.

#include <memory>

#include "controller/run_worker.h"

// A run the coordinator can start, stop and collect.
class t_run_job {
public:
  virtual ~t_run_job() = default;
  // Starts the run on a thread of its own and returns at once; false when
  // nothing was started.
  virtual bool start() = 0;
  // Asks the run to end early; also when its thread has not begun yet.
  virtual void request_stop() = 0;
  virtual bool is_done() const = 0;
  // Joins the run's thread and hands its outcome over; called once it is done.
  virtual t_run_outcome finish() = 0;
};

// The project's optimisation on the controller's run worker.
class t_project_run_job : public t_run_job {
public:
  explicit t_project_run_job(t_run_controller& project) : project_(project) {}
  bool start() override { return worker_.start(project_); }
  void request_stop() override { worker_.request_stop(); }
  bool is_done() const override { return worker_.is_done(); }
  t_run_outcome finish() override { return worker_.finish(); }

private:
  t_run_controller& project_;
  t_run_worker worker_;
};

enum class t_run_phase {
  idle,      // no run, or the last one collected
  running,   // started, not done yet
  stopping,  // Stop was pressed; waiting for the run to notice
};

// What a tick of the run timer found.
enum class t_run_tick {
  idle,     // no run under way (a tick left over after the end)
  running,  // still going: the progress dialog may move its gauge
  ended,    // the run has ended just now and was collected: show its outcome
};

class t_run_coordinator {
public:
  explicit t_run_coordinator(std::unique_ptr<t_run_job> job) : job_(std::move(job)) {}
  // A run still under way when the window goes is stopped and waited for.
  ~t_run_coordinator();
  t_run_coordinator(const t_run_coordinator&) = delete;
  t_run_coordinator& operator=(const t_run_coordinator&) = delete;

  // Starts a run when none is under way. False, with nothing changed, while
  // one is, or when the run could not be started.
  bool start();
  // The user pressed Stop: the run is asked to end. Nothing happens when no
  // run is under way or it was asked already.
  void stop();
  // One tick of the run timer.
  t_run_tick tick();

  t_run_phase phase() const { return phase_; }
  bool in_progress() const { return phase_ != t_run_phase::idle; }
  // The outcome of the last run collected by a tick.
  const t_run_outcome& outcome() const { return outcome_; }
  // Whether the last collected run had been asked to stop.
  bool last_run_was_stopped() const { return last_run_was_stopped_; }

private:
  std::unique_ptr<t_run_job> job_;
  t_run_phase phase_ = t_run_phase::idle;
  t_run_outcome outcome_;
  bool last_run_was_stopped_ = false;
};
