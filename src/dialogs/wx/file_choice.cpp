#include "dialogs/wx/file_choice.h"

#include <wx/clntdata.h>

namespace {

std::string first_folder;
std::string last_folder;

}  // namespace

void set_first_file_dialog_folder(const std::string& folder)
{
  first_folder = folder;
  last_folder.clear();
}

std::string file_dialog_folder()
{
  return last_folder.empty() ? first_folder : last_folder;
}

void open_in_file_dialog_folder(wxFileDialog& dialog)
{
  const std::string folder = file_dialog_folder();
  if (!folder.empty())
    dialog.SetDirectory(wxString::FromUTF8(folder));
}

void answer_file_dialog(wxFileDialog& dialog, const std::string& path)
{
  dialog.SetClientObject(new wxStringClientData(wxString::FromUTF8(path)));
}

std::string chosen_path(wxFileDialog& dialog)
{
  std::string path;
  if (auto* answer = dynamic_cast<wxStringClientData*>(dialog.GetClientObject())) {
    path = answer->GetData().utf8_string();
    dialog.SetClientObject(nullptr);
  } else {
    path = dialog.GetPath().utf8_string();
  }
  // Only a full path names a folder worth going back to.
  const std::string::size_type slash = path.rfind('/');
  if (!path.empty() && path.front() == '/' && slash != std::string::npos)
    last_folder = slash == 0 ? "/" : path.substr(0, slash);
  return path;
}
