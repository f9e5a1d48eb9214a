// An optimisation run started from the main window. The run goes on the
// run worker's thread; the window only looks at it from its run timer, so
// the toolkit keeps handling events (the progress dialog's Stop among them)
// for as long as the run lasts.
#include "windows/main/wx/main_window.h"

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "grids/unplaced_parts.h"
#include "drawing/results_view.h"
#include "project/layout_order.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/run_outcome.h"
#include "windows/main/wx/application.h"

bool t_main_ktro_window::tables_to_project()
{
  // The parts table first, the stock only when the parts pass: a bad cell
  // is pointed at and the run does not start. Each row keeps the record it
  // was written from, so what the tables do not show goes to the run too.
  t_parts_grid& parts = *parts_page->parts_grid;
  t_stock_grid& stock = *stock_page->stock_grid;
  if (!parts.validate_parts_grid() || !stock.validate_stock_grid())
    return false;
  parts.grid_to_parts_list(the_project->parts);
  stock.grid_to_stock_list(the_project->stock);
  return true;
}

void t_main_ktro_window::on_start_button_clicked(wxCommandEvent&)
{
  if (run_coordinator.in_progress() || !tables_to_project())
    return;
  auto& seed = the_project->technical_parameters.true_shape.random_seed;
  const auto previous_seed = seed;
  invalidate_results();
  update_results_buttons();
  mark_unplaced_parts({});
  // Consecutive runs of the nesting engine differ.
  seed = previous_seed + 1;
  view_drawing.results_state = no_results_shown;
  view_drawing.results_from_file = false;
  update_accept_button();
  if (!run_coordinator.start())
    return;
  SetCursor(wxCursor(wxCURSOR_WAIT));
  // A dialog of its own for every run. The toolkit keeps a hidden dialog's
  // showing state in its own books, and the window system's notice that the
  // dialog was put on the screen may come in after a run that ended at once
  // has already hidden it: the books then say "shown" about a dialog that is
  // not, and a dialog reused after that never appeared again while its modal
  // loop held the window. The last run's dialog stays (hidden) until now.
  if (progress_dialog != nullptr)
    progress_dialog->Destroy();
  progress_dialog =
      new t_progress_dialog_window(this, wxString::FromUTF8(message_texts[msg_optimizing_please_wait]), wxPoint(50, 50),
                                   wxSize(550, 340), wxCAPTION, app_icon != nullptr ? *app_icon : wxNullIcon);
  progress_dialog->prepare_for_run([this] { run_coordinator.stop(); });
  progress_dialog->CentreOnParent();
  // The run timer ends the showing once the run is done (also a run that
  // was done before the showing began); Stop only asks the run to end, and
  // the dialog stays until it has.
  run_timer.Start(50);
  progress_dialog->show_during_run();
}

void t_main_ktro_window::mark_parts_left_short()
{
  mark_unplaced_parts(unplaced_part_positions(*the_project));
}

void t_main_ktro_window::on_optimization_timer(wxTimerEvent&)
{
  switch (run_coordinator.tick()) {
  case t_run_tick::idle: run_timer.Stop(); return;
  case t_run_tick::running:
    if (progress_dialog != nullptr)
      progress_dialog->signal_progress();
    return;
  case t_run_tick::ended: break;
  }
  run_timer.Stop();
  if (progress_dialog != nullptr)
    progress_dialog->end_after_run();
  show_run_outcome();
}

void t_main_ktro_window::show_run_outcome()
{
  const bool has_sheets = result_layout_count(*the_project) > 0;
  if (has_sheets) {
    if (the_settings->interface_options.group_similar_layout) {
      the_project->group_sheet_results();
      the_project->group_bar_results();
    } else {
      the_project->ungroup_sheet_results();
      the_project->ungroup_bar_results();
    }
    build_results_list();
    view_drawing.dragged_piece = nullptr;
    view_drawing.results_state = run_results_shown;
  } else {
    view_drawing.results_state = no_results_shown;
  }
  update_accept_button();
  SetCursor(wxNullCursor);
  t_solution_totals totals;
  the_project->get_totals(totals);
  const t_run_outcome& outcome = run_coordinator.outcome();
  if (totals.status == t_run_status::failed) {
    // An error (out of memory ...) ended the run and left no results: the
    // user must not take the empty view for a finished run.
    report_message(std::string(message_texts[msg_error]) + ": " +
                       (outcome.error.empty() ? message_texts[msg_unknown_error] : outcome.error),
                   message_texts[msg_error], t_message_icon::error);
  } else {
    const std::string message = run_outcome_message(totals, static_cast<int>(the_project->parts.size()),
                                                    static_cast<int>(the_project->stock.size()));
    if (!message.empty())
      report_message(message, message_texts[msg_info]);
  }
  if (totals.status == t_run_status::not_all_placed)
    mark_parts_left_short();
  if (main_notebook->GetPageCount() == 2) {
    if (has_sheets)
      main_notebook->SetSelection(1);
    show_result_layout(0);
  }
  update_results_buttons();
}
