#include "dialogs/wx/file_choice.h"

#include <wx/clntdata.h>
#include <wx/tooltip.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <vector>

namespace {

std::string first_folder;
std::string last_folder;

// The tooltips taken from every window but one for as long as it lives,
// given back at its end to the windows still there that have not been
// given another meanwhile.
class t_tooltips_taken {
public:
  explicit t_tooltips_taken(const wxWindow& spared)
  {
    for (wxWindow* top : wxTopLevelWindows)
      if (top != &spared)
        take(*top);
    // The toolkit would take a tooltip it shows down only at the pointer's
    // next move: it is asked again now, and finds none to show.
    if (!taken_.empty())
      gtk_tooltip_trigger_tooltip_query(gdk_display_get_default());
  }
  ~t_tooltips_taken()
  {
    for (t_taken& taken : taken_)
      if (taken.window && taken.window->GetToolTip() == nullptr)
        taken.window->SetToolTip(taken.text);
  }
  t_tooltips_taken(const t_tooltips_taken&) = delete;
  t_tooltips_taken& operator=(const t_tooltips_taken&) = delete;

private:
  struct t_taken {
    wxWeakRef<wxWindow> window;
    wxString text;
  };
  void take(wxWindow& window)
  {
    if (const wxToolTip* tip = window.GetToolTip(); tip != nullptr) {
      taken_.push_back({&window, tip->GetTip()});
      // Without a tooltip the toolkit hides the one it shows for the window.
      window.UnsetToolTip();
    }
    for (wxWindow* child : window.GetChildren())
      take(*child);
  }
  std::vector<t_taken> taken_;
};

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

int show_file_dialog(wxFileDialog& dialog)
{
  return show_dialog_without_tooltips(dialog);
}

int show_dialog_without_tooltips(wxDialog& dialog)
{
  const t_tooltips_taken taken(dialog);
  return dialog.ShowModal();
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
