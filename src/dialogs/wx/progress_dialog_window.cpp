/*
 * Runs a modal dialog around one background run: prepare_for_run arms it, show_during_run blocks
 * in it and end_after_run releases it. In between, a timer polls the step counter and moves the
 * gauge, and a close during the run is turned into a press of Stop. A filled on_stop_ doubles as
 * the sign that a run is under way, and run_ended_ covers a run that ends before the modal loop
 * starts, so prepare_for_run has to come first.
 */
#include "dialogs/wx/progress_dialog_window.h"

#include <wx/sizer.h>

#include "texts/message_table.h"

t_progress_dialog_window::t_progress_dialog_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                   const wxSize& size, long style, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, style, "dialog"), step_timer(this, step_timer_id)
{
  SetIcon(icon);
  gauge = new wxGauge(this, wxID_ANY, t_progress_steps::gauge_range, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL,
                      wxDefaultValidator, "gauge");
  stop_button = new wxButton(this, wxID_ANY, wxString::FromUTF8(message_texts[msg_stop]), wxDefaultPosition,
                             wxDefaultSize, 0, wxDefaultValidator, "button");
  // The theme's gauge is a thin line: give it room to be seen, and the
  // dialog the width to show its title.
  gauge->SetMinSize(wxSize(FromDIP(400), FromDIP(20)));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(gauge, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(stop_button, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
  SetSizerAndFit(sizer);
  stop_button->Bind(wxEVT_BUTTON, &t_progress_dialog_window::on_stop_button_clicked, this);
  Bind(wxEVT_TIMER, &t_progress_dialog_window::on_step_timer, this, step_timer_id);
  Bind(wxEVT_CLOSE_WINDOW, &t_progress_dialog_window::on_close_window, this);
}

t_progress_dialog_window::~t_progress_dialog_window()
{
  step_timer.Stop();
}

void t_progress_dialog_window::set_labels()
{
  SetTitle(wxString::FromUTF8(message_texts[msg_optimizing_please_wait]));
  stop_button->SetLabel(wxString::FromUTF8(message_texts[msg_stop]));
}

void t_progress_dialog_window::prepare_for_run(std::function<void()> on_stop)
{
  on_stop_ = std::move(on_stop);
  // A true left from the last run would make show_during_run return at once, without showing
  // anything.
  run_ended_ = false;
  set_labels();
  steps_.restart();
  gauge->SetValue(0);
  stop_button->Enable();
  step_timer.Start(100);
}

void t_progress_dialog_window::on_stop_button_clicked(wxCommandEvent&)
{
  step_timer.Stop();
  // The button is disabled before the handler is called, and on_close_window looks at that state,
  // so a close after Stop is vetoed without asking the run to end a second time.
  stop_button->Disable();
  if (on_stop_)
    on_stop_();
}

void t_progress_dialog_window::on_step_timer(wxTimerEvent&)
{
  // A negative result leaves the gauge where it is.
  const int shown = steps_.tick();
  if (shown >= 0)
    gauge->SetValue(shown);
}

void t_progress_dialog_window::on_close_window(wxCloseEvent& event)
{
  if (on_stop_ && event.CanVeto()) {
    // The run has not ended: the dialog stays in front until it has.
    event.Veto();
    if (stop_button->IsEnabled()) {
      wxCommandEvent stop(wxEVT_BUTTON, stop_button->GetId());
      on_stop_button_clicked(stop);
    }
    return;
  }
  end_after_run();
}

int t_progress_dialog_window::show_during_run()
{
  // Nothing would end a showing begun after the end of the run.
  if (run_ended_)
    return wxID_CANCEL;
  return ShowModal();
}

void t_progress_dialog_window::end_after_run()
{
  run_ended_ = true;
  step_timer.Stop();
  // With the handler gone, a later close is no longer vetoed. EndModal is valid only during a
  // modal showing, hence the IsModal test that follows.
  on_stop_ = nullptr;
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Hide();
}
