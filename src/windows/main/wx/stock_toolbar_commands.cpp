// The stock toolbar's commands: Clear, Print and Export. The Columns button
// is the page's own (stock_page.cpp).
//
// Export writes the table, checked first, through the exporters of the
// project model; the table's mark and the results stay as they were. Print
// shows the table as the user sees it, through the print dialog, every time
// from the printer's defaults.
#include "messages/message_reporter.h"
#include "dialogs/wx/export_csv_options_windows.h"
#include "drawing/wx/grid_printout.h"
#include "project/parts_stock_csv.h"
#include "project/project_document.h"
#include "texts/message_table.h"
#include "windows/main/wx/stock_page.h"
#include "windows/main/wx/table_commands.h"

void t_stock_page::on_clear_stock_button_clicked(wxCommandEvent&)
{
  if (ask_question(message_texts[msg_do_you_want_to_delete_the_567], message_texts[msg_info],
                   t_message_buttons::yes_no) != t_message_answer::yes)
    return;
  stock_grid->clear_grid();
  put_cursor_into_first_shown_column(*stock_grid);
  host_.stock_results_dropped();
  // The emptied table reaches the stock file when the window closes.
  stock_grid->modified = true;
}

void t_stock_page::on_print_stock_button_clicked(wxCommandEvent&)
{
  if (print_grid(wxGetTopLevelParent(this), *stock_grid, wxString::FromUTF8(message_texts[msg_stock_502])) ==
      t_print_outcome::failed)
    report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error], t_message_icon::error);
}

void t_stock_page::on_export_stock_button_clicked(wxCommandEvent&)
{
  wxWindow* const top = wxGetTopLevelParent(this);
  t_csv_export_options options;
  init_stock_csv_options(options);
  if (!ask_table_csv_options(top, export_stock_csv_options_dialog, options))
    return;
  const std::string path = ask_csv_file(top, export_stock_dialog, msg_export_stock, message_texts[msg_stock_502]);
  if (path.empty())
    return;
  t_project_document& project = host_.stock_project();
  if (!stock_grid->checked_grid_to_stock_list(project.stock))
    return;
  std::string reason;
  if (!export_stock_csv(project.stock, path, options.list_separator, options.decimal_separator, options.header != 0,
                        &reason))
    report_not_written(path, reason);
}
