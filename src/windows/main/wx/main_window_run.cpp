// An optimisation run started from the main window.
#include "windows/main/wx/main_window.h"

#include "controller/run_controller.h"
#include "dialogs/message_reporter.h"
#include "drawing/results_view.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/run_outcome.h"
#include "windows/main/wx/application.h"

void t_main_ktro_window::on_start_button_clicked(wxCommandEvent& event)
{
  on_not_implemented(event);
}

void t_main_ktro_window::on_optimization_timer(wxTimerEvent&) {}

void t_main_ktro_window::show_run_outcome()
{
  const bool has_sheets = !the_project->sheet_results.empty() || !the_project->shaped_sheet_results.empty();
  if (has_sheets) {
    if (the_settings->interface_options.group_similar_layout)
      the_project->group_sheet_results();
    else
      the_project->ungroup_sheet_results();
    build_results_list();
    view_drawing.dragged_piece = nullptr;
    view_drawing.results_state = 1;
  } else {
    view_drawing.results_state = 0;
  }
  update_accept_button();
  SetCursor(wxNullCursor);
  t_solution_totals totals;
  the_project->get_totals(totals);
  const std::string message = run_outcome_message(totals, the_project->parts.size(), the_project->stock.size());
  if (!message.empty())
    report_message(message, message_texts[msg_info]);
  if (main_notebook->GetPageCount() == 2) {
    if (has_sheets)
      main_notebook->SetSelection(1);
    show_result_layout(0);
  }
  update_results_buttons();
}
