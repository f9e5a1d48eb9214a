#include "dialogs/wx/file_choice.h"

#include <wx/clntdata.h>

void answer_file_dialog(wxFileDialog& dialog, const std::string& path)
{
  dialog.SetClientObject(new wxStringClientData(wxString::FromUTF8(path)));
}

std::string chosen_path(wxFileDialog& dialog)
{
  if (auto* answer = dynamic_cast<wxStringClientData*>(dialog.GetClientObject())) {
    const std::string path = answer->GetData().utf8_string();
    dialog.SetClientObject(nullptr);
    return path;
  }
  return dialog.GetPath().utf8_string();
}
