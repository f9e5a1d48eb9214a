// What the table commands share: the cursor of an emptied table, and for
// the exports the options dialog (Header ticked again
// every time, the separators as the user last chose them in this run), the
// file dialog with the default name, ".csv" added to a name without an
// extension, and the message for a file that could not be written.
#include "windows/main/wx/table_commands.h"

#include "messages/message_reporter.h"
#include "dialogs/wx/export_csv_options_windows.h"
#include "dialogs/wx/file_choice.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/wx/application.h"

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

std::string ask_csv_file(wxWindow* parent, std::unique_ptr<wxFileDialog>& dialog, t_message_id title,
                         const char* prefix)
{
  if (!dialog)
    dialog =
        std::make_unique<wxFileDialog>(parent, wxString(), wxString(), wxString(), "CSV files (.csv)|*.csv",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*dialog);
  dialog->SetMessage(wxString::FromUTF8(message_texts[title]));
  dialog->SetFilename(wxString::FromUTF8(default_file_name(prefix, make_time_stamp_text())));
  if (show_file_dialog(*dialog) != wxID_OK)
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

void report_not_written(const std::string& path, const std::string& reason)
{
  report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + path +
                     (reason.empty() ? std::string() : "\n" + reason),
                 message_texts[msg_error], t_message_icon::error);
}

template bool ask_table_csv_options(wxWindow*, t_export_parts_csv_options_window*&, t_csv_export_options&);
template bool ask_table_csv_options(wxWindow*, t_export_stock_csv_options_window*&, t_csv_export_options&);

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
