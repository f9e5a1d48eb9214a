#pragma once
// Names the program and its version and leads to the maker's web site: the
// name, the version, the web-site address as a flat button that opens it in
// the browser, the contact address and OK. Only the title follows the
// language; the other texts read the same in every language.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class t_about_window_ktro : public wxDialog {
public:
  t_about_window_ktro(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                      const wxIcon& icon);

  // The title from the message table.
  void set_labels();

  void on_show(wxShowEvent& event);
  // Opens the web site; the dialog stays open.
  void open_web_site(wxCommandEvent& event);

  wxStaticText* product_name_text = nullptr;
  wxStaticText* version_text = nullptr;
  wxButton* web_site_button = nullptr;
  wxStaticText* contact_text = nullptr;
};
