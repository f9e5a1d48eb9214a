// The parts toolbar's Export: the parts table as delimited text, written
// through the exporter of the project model. The table's modified mark, the
// parts' file and the results stay as they were.
#include "dialogs/wx/export_csv_options_windows.h"
#include "project/parts_stock_csv.h"
#include "project/project_document.h"
#include "texts/message_table.h"
#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/table_commands.h"

void t_parts_page::on_export_parts_button_clicked(wxCommandEvent&)
{
  wxWindow* const top = wxGetTopLevelParent(this);
  t_csv_export_options options;
  init_parts_csv_options(options);
  if (!ask_table_csv_options(top, export_parts_csv_options_dialog, options))
    return;
  const std::string path = ask_csv_file(top, export_parts_dialog, msg_export_parts, message_texts[msg_pieces_434]);
  if (path.empty())
    return;
  // A half-typed row is pointed at, not written out.
  t_project_document& project = host_.parts_project();
  if (!parts_grid->checked_grid_to_parts_list(project.parts))
    return;
  std::string reason;
  if (!export_parts_csv(project.parts, path, options.list_separator, options.decimal_separator, options.header != 0,
                        &reason))
    report_not_written(path, reason);
}
