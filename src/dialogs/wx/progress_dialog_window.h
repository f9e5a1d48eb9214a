#pragma once
// The dialog in front of the main window while an optimisation runs on the
// worker thread: a gauge that keeps moving while the run reports that it is
// alive, and a Stop button.
//
// Stop asks the run to end (through the handler the Start command gives)
// and disables itself; the dialog stays until the main window's run timer
// sees the worker done and ends it, so the window never waits for the
// worker while the toolkit's events stand still. Closing the dialog in any
// other way (the Escape key) while the run goes on counts as Stop.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <functional>

#include "dialogs/progress_steps.h"

class t_progress_dialog_window : public wxDialog {
public:
  // The step timer's id; the main window's run timer has its own.
  static constexpr int step_timer_id = 1301;

  t_progress_dialog_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                           long style, const wxIcon& icon);
  ~t_progress_dialog_window() override;

  // Before each run's modal showing: labels from the message table (so a
  // language chosen since the last run shows), gauge at 0, Stop enabled,
  // the step timer running every 100 ms. `on_stop` is called when the user
  // presses Stop.
  void prepare_for_run(std::function<void()> on_stop);
  // The modal showing for the run prepared; returns once end_after_run has
  // ended it, or at once when the run ended before the showing began.
  int show_during_run();
  // The run has ended: the modal showing ends with Cancel.
  void end_after_run();
  // The run is still under way; the next step tick moves the gauge.
  void signal_progress() { steps_.signal(); }
  // The title and the Stop button's label from the message table.
  void set_labels();

  void on_stop_button_clicked(wxCommandEvent& event);
  void on_step_timer(wxTimerEvent& event);
  void on_close_window(wxCloseEvent& event);

  wxGauge* gauge = nullptr;
  wxButton* stop_button = nullptr;
  wxTimer step_timer;

private:
  t_progress_steps steps_;
  std::function<void()> on_stop_;
  bool run_ended_ = false;
};
