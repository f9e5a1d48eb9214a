// The commands of the parts and stock toolbars that replace, empty, extend
// or reorder a table: parts Open, New, Sort, the Additional menu (Open+Append,
// Save as, Append more rows) and stock Clear.
//
// The user's parts are never let go without the user's word: Open and New
// ask about unsaved parts first and stop unless the parts were saved or the
// user chose not to save them. A file that cannot be read is reported with
// its path and nothing changes: no table, no list, no current file.
#include "windows/main/wx/main_window.h"

#include <wx/numdlg.h>
#include <wx/spinctrl.h>

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/sort_options_dialog.h"
#include "drawing/results_view.h"
#include "project/parts_stock_csv.h"
#include "project/parts_stock_xml.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/wx/application.h"

namespace {

void report_unreadable(const std::string& path, const std::string& detail = std::string())
{
  report_message(std::string(message_texts[msg_error_loading_file]) + "\n" + path +
                     (detail.empty() ? std::string() : "\n" + detail),
                 message_texts[msg_error], t_message_icon::error);
}

// Reads a parts file (XML, or with `csv` the delimited text form with ';')
// into `parts`. False, `parts` untouched, when it cannot be read (the user
// has been told).
bool read_parts(t_parts_list& parts, const std::string& path, bool csv)
{
  t_parts_list read;
  if (csv) {
    if (!import_parts_csv_file(read, path, ';')) {
      report_unreadable(path);
      return false;
    }
  } else if (const t_list_file_result result = load_parts_file(read, path); !result) {
    report_unreadable(path, result.invalid.found() ? invalid_value_message(result.invalid) : std::string());
    return false;
  }
  parts = std::move(read);
  return true;
}

// Row 0 of the first column the user has not hidden becomes the cursor; with
// every column hidden the cursor stays where it is.
void put_cursor_into_first_shown_column(wxGrid& grid)
{
  for (int column = 0; column < grid.GetNumberCols(); ++column) {
    if (grid.IsColShown(column) && grid.GetNumberRows() > 0) {
      grid.SetGridCursor(0, column);
      grid.MakeCellVisible(0, column);
      return;
    }
  }
}

// The number the user entered: the dialog's spin field (what its OK takes).
long entered_number(wxNumberEntryDialog& dialog)
{
  for (wxWindow* child : dialog.GetChildren())
    if (auto* field = dynamic_cast<wxSpinCtrl*>(child))
      return field->GetValue();
  return dialog.GetValue();
}

}  // namespace

// ---- Shared steps ---------------------------------------------------------------------

void t_main_ktro_window::drop_results_for_table_change()
{
  invalidate_results();
  update_results_buttons();
  view_drawing.results_state = no_results_shown;
  update_accept_button();
}

wxFileDialog& t_main_ktro_window::parts_load_dialog()
{
  if (!load_parts_dialog)
    load_parts_dialog =
        std::make_unique<wxFileDialog>(this, "Load parts", wxString(), wxString(), "XML files (.xml)|*.xml",
                                       wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*load_parts_dialog);
  return *load_parts_dialog;
}

// ---- Open and New -------------------------------------------------------------------------

void t_main_ktro_window::on_load_parts_button_clicked(wxCommandEvent&)
{
  const bool go_on = ask_to_save_parts();
  update_parts_save_button();
  if (!go_on)
    return;
  wxFileDialog& dialog = parts_load_dialog();
  if (dialog.ShowModal() != wxID_OK)
    return;
  const std::string path = chosen_path(dialog);
  if (!has_extension(path, "xml"))
    return;
  t_parts_list read;
  if (!read_parts(read, path, false))
    return;
  // The results were made from the parts that go now.
  drop_results_for_table_change();
  the_project->parts = std::move(read);
  the_project->parts.up_to_date = 1;
  parts_grid->clear_grid();
  parts_grid->parts_list_to_grid(the_project->parts);
  make_parts_file_current(path);
}

void t_main_ktro_window::on_new_parts_button_clicked(wxCommandEvent&)
{
  const bool go_on = ask_to_save_parts();
  update_parts_save_button();
  if (!go_on)
    return;
  parts_grid->clear_grid();
  put_cursor_into_first_shown_column(*parts_grid);
  drop_results_for_table_change();
  make_parts_file_current("");
}

// ---- Additional menu ----------------------------------------------------------------------

void t_main_ktro_window::on_parts_additional_button_clicked(wxCommandEvent&)
{
  PopupMenu(additional_menu.get());
}

void t_main_ktro_window::on_append_parts_clicked(wxCommandEvent&)
{
  // Nothing the table holds goes: no question.
  wxFileDialog& dialog = parts_load_dialog();
  if (dialog.ShowModal() != wxID_OK)
    return;
  const std::string path = chosen_path(dialog);
  const bool csv = has_extension(path, "csv");
  if (!csv && !has_extension(path, "xml"))
    return;
  t_parts_list read;
  if (!read_parts(read, path, csv))
    return;
  // Into the free rows below the table's last part: the rows already there,
  // half-typed ones too, stay as and where they are.
  parts_grid->append_parts_list(read);
  parts_modified = true;
  parts_grid->modified = false;
  update_parts_save_button();
  drop_results_for_table_change();
}

void t_main_ktro_window::on_save_parts_as_clicked(wxCommandEvent&)
{
  save_parts_as();
  update_parts_save_button();
}

bool t_main_ktro_window::save_parts_as()
{
  if (!save_parts_dialog)
    save_parts_dialog =
        std::make_unique<wxFileDialog>(this, "Save parts", wxString(), wxString(), "XML files (.xml)|*.xml",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_parts_dialog);
  save_parts_dialog->SetFilename(
      wxString::FromUTF8(default_file_name(message_texts[msg_pieces_434], make_time_stamp_text())));
  if (save_parts_dialog->ShowModal() != wxID_OK)
    return false;
  std::string path = complete_file_name(chosen_path(*save_parts_dialog), "xml");
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/') {
    report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + path, message_texts[msg_error],
                   t_message_icon::error);
    return false;
  }
  // A parts file is XML whatever the name typed: "parts.csv" becomes
  // "parts.csv.xml" rather than an XML file under a name that says CSV.
  if (!has_extension(path, "xml"))
    path += ".xml";
  const std::string previous = parts_file_path;
  parts_file_path = path;
  if (!save_parts_to_current_file()) {
    parts_file_path = previous;
    return false;
  }
  show_parts_file();
  return true;
}

void t_main_ktro_window::on_append_more_rows_clicked(wxCommandEvent&)
{
  wxNumberEntryDialog dialog(this, wxString::FromUTF8(message_texts[msg_number]), wxString(),
                             wxString::FromUTF8(message_texts[msg_info]), 1, 1, 100);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const long rows = entered_number(dialog);
  if (rows < 1 || rows > 100)
    return;
  parts_grid->append_ticked_rows(static_cast<int>(rows));
}

// ---- Sort ----------------------------------------------------------------------------------

void t_main_ktro_window::on_sort_parts_button_clicked(wxCommandEvent&)
{
  const int column = parts_grid->GetGridCursorCol();
  if (column < 0)
    return;
  // Only the columns the parts can be ordered by get the dialog; grain,
  // colour and "Use it" have no order.
  const t_parts_column_map& m = the_settings->parts_columns;
  bool sortable = false;
  for (const int key : {m.Length, m.Width, m.Quantity, m.Label, m.Material, m.Customer})
    sortable = sortable || (key >= 0 && key == column);
  if (!sortable)
    return;
  if (sort_options_dialog == nullptr)
    sort_options_dialog = new t_sort_options_dialog(this, "Sort", wxDefaultPosition, wxDefaultSize,
                                                    app_icon != nullptr ? *app_icon : wxNullIcon);
  // The texts of the language now, before the dialog is fitted to them.
  sort_options_dialog->set_labels();
  sort_options_dialog->set_column_label(parts_grid->GetColLabelValue(column));
  sort_options_dialog->Fit();
  sort_options_dialog->Centre(wxBOTH);
  const int order = sort_options_dialog->ShowModal();
  if (order != t_sort_options_dialog::ascending && order != t_sort_options_dialog::descending)
    return;
  // A table with a bad cell is pointed at and left as it is; so is a table
  // with no part.
  if (!parts_grid->sort_parts(column, order == t_sort_options_dialog::ascending))
    return;
  drop_results_for_table_change();
  parts_modified = true;
  parts_grid->modified = false;
  update_parts_save_button();
}

// ---- Stock Clear ---------------------------------------------------------------------------

void t_main_ktro_window::on_clear_stock_button_clicked(wxCommandEvent&)
{
  if (ask_question(message_texts[msg_do_you_want_to_delete_the_567], message_texts[msg_info],
                   t_message_buttons::yes_no) != t_message_answer::yes)
    return;
  stock_grid->clear_grid();
  put_cursor_into_first_shown_column(*stock_grid);
  drop_results_for_table_change();
  // The emptied table reaches the stock file when the window closes.
  stock_grid->modified = true;
}
