#pragma once
// Tells the user that a newer version exists: the running version, the
// newer one in red, and a Download button that opens the download page in
// the browser. The window reads nothing from the network; the update
// command fills it (set_versions) before each showing. The page it opens is
// the program's own fixed address, never one that came with the version.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class t_updates_window : public wxDialog {
public:
  t_updates_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                   const wxIcon& icon);

  // "Current version: <running>" and "New version: <newer>", shown as they
  // are ('&' included), in the language of the moment.
  void set_versions(const wxString& running, const wxString& newer);
  // The Download button from the message table.
  void set_labels();

  void on_show(wxShowEvent& event);
  // Opens the download page; the window stays open.
  void on_download_button_clicked(wxCommandEvent& event);

  wxButton* download_button = nullptr;
  wxStaticText* current_version_text = nullptr;
  wxStaticText* new_version_text = nullptr;
  const wxString download_url;
};
