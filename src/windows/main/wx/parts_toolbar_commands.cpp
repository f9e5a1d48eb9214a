// The parts toolbar's commands: Open, New, Save, Sort, Print and the
// Additional menu (Open+Append, Save as, Append more rows). Import, Export
// and Label have files of their own; Columns is the page's (parts_page.cpp).
//
// The user's parts are never let go without the user's word: Open and New
// ask about unsaved parts first and stop unless the parts were saved or the
// user chose not to save them. A file that cannot be read is reported with
// its path and nothing changes: no table, no list, no current file.
#include <wx/numdlg.h>
#include <wx/spinctrl.h>

#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/sort_options_dialog.h"
#include "drawing/wx/grid_printout.h"
#include "project/parts_import.h"
#include "project/parts_stock_csv.h"
#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/table_commands.h"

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
    // The program's own parts text form, with ';' between the fields: a file
    // written with another separator is told apart by the one expected.
    t_csv_import_result result = import_parts_csv_file(read, path, ';');
    // A file of one line written with another separator reads as a line of
    // titles and no part: appending nothing would pass for success.
    if (result && read.parts.empty())
      result.status = t_csv_import_status::nothing_to_import;
    if (!result) {
      report_message(parts_csv_refusal(path, result, ';'), message_texts[msg_error], t_message_icon::error);
      return false;
    }
  } else if (const t_list_file_result result = load_parts_file(read, path); !result) {
    report_unreadable(path, result.invalid.found() ? invalid_value_message(result.invalid) : std::string());
    return false;
  }
  parts = std::move(read);
  return true;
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

wxFileDialog& t_parts_page::parts_load_dialog()
{
  if (!load_parts_dialog)
    load_parts_dialog = std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                                       "XML files (.xml)|*.xml", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                                       wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*load_parts_dialog);
  load_parts_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_load_parts]));
  return *load_parts_dialog;
}

// ---- Open and New -------------------------------------------------------------------------

void t_parts_page::on_load_parts_button_clicked(wxCommandEvent&)
{
  const bool go_on = ask_to_save_parts();
  update_parts_save_button();
  if (!go_on)
    return;
  wxFileDialog& dialog = parts_load_dialog();
  if (show_file_dialog(dialog) != wxID_OK)
    return;
  const std::string path = chosen_path(dialog);
  if (!has_extension(path, "xml"))
    return;
  t_parts_list read;
  if (!read_parts(read, path, false))
    return;
  // The results were made from the parts that go now.
  host_.parts_results_dropped();
  t_project_document& project = host_.parts_project();
  project.parts = std::move(read);
  project.parts.up_to_date = 1;
  fill_from_project();
  make_parts_file_current(path);
}

void t_parts_page::on_new_parts_button_clicked(wxCommandEvent&)
{
  const bool go_on = ask_to_save_parts();
  update_parts_save_button();
  if (!go_on)
    return;
  parts_grid->clear_grid();
  put_cursor_into_first_shown_column(*parts_grid);
  host_.parts_results_dropped();
  make_parts_file_current("");
}

// ---- Additional menu ----------------------------------------------------------------------

void t_parts_page::on_parts_additional_button_clicked(wxCommandEvent&)
{
  PopupMenu(additional_menu.get());
}

void t_parts_page::on_append_parts_clicked(wxCommandEvent&)
{
  // Nothing the table holds goes: no question.
  wxFileDialog& dialog = parts_load_dialog();
  if (show_file_dialog(dialog) != wxID_OK)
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
  parts_changed_by_command();
}

void t_parts_page::on_save_parts_as_clicked(wxCommandEvent&)
{
  save_parts_as();
  update_parts_save_button();
}

bool t_parts_page::save_parts_as()
{
  if (!save_parts_dialog)
    save_parts_dialog = std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                                       "XML files (.xml)|*.xml", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                                       wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_parts_dialog);
  save_parts_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_parts]));
  save_parts_dialog->SetFilename(
      wxString::FromUTF8(default_file_name(message_texts[msg_pieces_434], make_time_stamp_text())));
  if (show_file_dialog(*save_parts_dialog) != wxID_OK)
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

void t_parts_page::on_append_more_rows_clicked(wxCommandEvent&)
{
  wxNumberEntryDialog dialog(wxGetTopLevelParent(this), wxString::FromUTF8(message_texts[msg_number]), wxString(),
                             wxString::FromUTF8(message_texts[msg_info]), 1, 1, 100);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const long rows = entered_number(dialog);
  if (rows < 1 || rows > 100)
    return;
  parts_grid->append_ticked_rows(static_cast<int>(rows));
}

// ---- Sort ----------------------------------------------------------------------------------

void t_parts_page::on_sort_parts_button_clicked(wxCommandEvent&)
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
    sort_options_dialog = new t_sort_options_dialog(wxGetTopLevelParent(this), "Sort", wxDefaultPosition, wxDefaultSize,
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
  parts_changed_by_command();
}

// ---- Save and Print --------------------------------------------------------------------------

void t_parts_page::on_save_parts_button_clicked(wxCommandEvent&)
{
  save_parts();
  update_parts_save_button();
}

void t_parts_page::on_print_parts_button_clicked(wxCommandEvent&)
{
  if (print_grid(wxGetTopLevelParent(this), *parts_grid, wxString::FromUTF8(message_texts[msg_pieces_434])) ==
      t_print_outcome::failed)
    report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error], t_message_icon::error);
}
