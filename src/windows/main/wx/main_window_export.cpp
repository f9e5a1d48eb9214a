// Export of the parts table and of the stock table as delimited text: the
// options dialog (Header ticked again every time, the separators as the
// user last chose them in this run), the file dialog with the default name,
// ".csv" added to a name without an extension, then the table, checked
// first, written through the exporters of the project model. The table's
// modified mark, the parts' file and the results stay as they were.
//
// A file that cannot be written is reported with its path: the user must
// not believe the table went out when it did not.
#include "windows/main/wx/main_window.h"

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "dialogs/wx/export_csv_options_windows.h"
#include "dialogs/wx/file_choice.h"
#include "project/parts_stock_csv.h"
#include "settings/interface_options.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/wx/application.h"

namespace {

// The options dialog of a table export, made on first use with the main
// window as parent and kept; Header ticked from the defaults. The options
// the user chose, or false when the dialog ended with anything but OK.
template <class t_dialog>
bool ask_table_csv_options(wxWindow* parent, t_dialog*& dialog, t_csv_export_options& options)
{
  if (dialog == nullptr)
    dialog = new t_dialog(parent, "Options", wxPoint(50, 50), wxSize(450, 340),
                          app_icon != nullptr ? *app_icon : wxNullIcon);
  dialog->set_header_choice(options);
  dialog->CentreOnParent(wxBOTH);
  if (dialog->ShowModal() != wxID_OK)
    return false;
  dialog->get_options(options);
  return true;
}

// The file to export into, asked with the name `prefix` + "_" + time stamp
// preset; ".csv" is added to a name without an extension. Empty when the
// user cancelled, or when the path is not absolute (then the user was told).
std::string ask_csv_file(wxWindow* parent, std::unique_ptr<wxFileDialog>& dialog, const char* title, const char* prefix)
{
  if (!dialog)
    dialog =
        std::make_unique<wxFileDialog>(parent, title, wxString(), wxString(), "CSV files (.csv)|*.csv",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*dialog);
  dialog->SetFilename(wxString::FromUTF8(default_file_name(prefix, make_time_stamp_text())));
  if (dialog->ShowModal() != wxID_OK)
    return std::string();
  const std::string path = complete_file_name(chosen_path(*dialog), "csv");
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/') {
    report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + path, message_texts[msg_error],
                   t_message_icon::error);
    return std::string();
  }
  return path;
}

void report_not_written(const std::string& path)
{
  report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + path, message_texts[msg_error],
                 t_message_icon::error);
}

}  // namespace

void t_main_ktro_window::on_export_parts_button_clicked(wxCommandEvent&)
{
  t_csv_export_options options;
  init_parts_csv_options(options);
  if (!ask_table_csv_options(this, export_parts_csv_options_dialog, options))
    return;
  const std::string path = ask_csv_file(this, export_parts_dialog, "Export parts", message_texts[msg_pieces_434]);
  if (path.empty())
    return;
  // A half-typed row is pointed at, not written out.
  if (!parts_grid->checked_grid_to_parts_list(the_project->parts))
    return;
  if (!export_parts_csv(the_project->parts, path, options.list_separator, options.decimal_separator,
                        options.header != 0))
    report_not_written(path);
}

void t_main_ktro_window::on_export_stock_button_clicked(wxCommandEvent&)
{
  t_csv_export_options options;
  init_stock_csv_options(options);
  if (!ask_table_csv_options(this, export_stock_csv_options_dialog, options))
    return;
  const std::string path = ask_csv_file(this, export_stock_dialog, "Export stock", message_texts[msg_stock_502]);
  if (path.empty())
    return;
  if (!stock_grid->checked_grid_to_stock_list(the_project->stock))
    return;
  if (!export_stock_csv(the_project->stock, path, options.list_separator, options.decimal_separator,
                        options.header != 0))
    report_not_written(path);
}
