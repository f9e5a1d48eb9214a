// The parts toolbar's Import: parts from a delimited text file through the
// import dialog, which shows the table the import core read and hands back
// the parts the core made of the ticked rows. The parts the user has are
// replaced only by parts: a file that cannot be read, a table with no row
// marked and a refused row all leave the table, the parts list, the current
// file and the results alone.
#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/import_data_window.h"
#include "project/import_fields.h"
#include "project/part.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/parts_page.h"

void t_parts_page::on_import_parts_button_clicked(wxCommandEvent&)
{
  const bool go_on = ask_to_save_parts();
  update_parts_save_button();
  if (!go_on)
    return;
  if (!import_parts_dialog)
    import_parts_dialog =
        std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                       "CSV (.csv)|*.csv|Text (.txt)|*.txt|Tab separated(.tsv)|*.tsv",
                                       wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*import_parts_dialog);
  import_parts_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_import_parts]));
  if (show_file_dialog(*import_parts_dialog) != wxID_OK)
    return;
  const std::string path = chosen_path(*import_parts_dialog);

  if (import_data_dialog == nullptr)
    import_data_dialog =
        new t_import_data_window(wxGetTopLevelParent(this), wxString::FromUTF8(message_texts[msg_import]),
                                 wxPoint(50, 50), wxSize(550, 340), app_icon != nullptr ? *app_icon : wxNullIcon);
  t_import_data_window& dialog = *import_data_dialog;
  dialog.set_file_path(path);
  // The mapping of the last import is offered again.
  dialog.set_columns(&parts_import_fields, &the_settings->parts_import_titles);
  dialog.Centre(wxBOTH);
  if (dialog.ShowModal() != wxID_OK)
    return;

  // The mapping is the user's choice whatever the rows give; it reaches the
  // interface file at exit, so the next import starts from it.
  the_settings->parts_import_titles.assign(dialog.titles);
  map_column_titles(the_settings->parts_import_titles, the_settings->parts_import_columns);
  // The dialog's OK read the ticked rows into parts; a dialog that ended
  // with OK some other way has its check run now.
  if (!dialog.parts_ready && !dialog.parse_import_data())
    return;
  dialog.parts_ready = false;
  if (dialog.parts.parts.empty()) {
    report_message(message_texts[msg_the_data_cannot_be_empty], message_texts[msg_info]);
    return;
  }

  // The results were made from the parts that go now.
  host_.parts_results_dropped();
  host_.parts_project().parts = std::move(dialog.parts);
  fill_from_project();
  // The imported parts belong to no file until they are saved.
  make_parts_file_current("");
  parts_modified = true;
  update_parts_save_button();
}
