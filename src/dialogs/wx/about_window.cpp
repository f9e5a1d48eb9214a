/*
 * Sets the product name, version and addresses once, in the constructor, while the title is read
 * from the message table again at each showing, so a language loaded between two showings is
 * picked up. A click on the flat address button hands the fixed address to open_in_browser and
 * does not end the dialog. OK needs no handler here, because wxDialog itself ends the dialog for
 * that standard button.
 */
#include "dialogs/wx/about_window.h"

#include <wx/sizer.h>

#include "dialogs/update_check.h"
#include "dialogs/wx/web_browser.h"
#include "foundation/program_version.h"
#include "texts/message_table.h"

t_about_window_ktro::t_about_window_ktro(wxWindow* parent, const wxString& title, const wxPoint& position,
                                         const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  product_name_text = new wxStaticText(this, wxID_ANY, "Ketrano", wxDefaultPosition, wxDefaultSize, 0, "staticText");
  product_name_text->SetFont(product_name_text->GetFont().Bold());
  version_text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(program_version_text()), wxDefaultPosition,
                                  wxDefaultSize, 0, "staticText");
  web_site_button = new wxButton(this, wxID_ANY, web_site_address, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                                 wxDefaultValidator, "button");
  web_site_button->Bind(wxEVT_BUTTON, &t_about_window_ktro::open_web_site, this);
  contact_text = new wxStaticText(this, wxID_ANY, contact_address, wxDefaultPosition, wxDefaultSize, 0, "staticText");

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(product_name_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(version_text, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  sizer->Add(web_site_button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(contact_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK))
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  // Fitting replaces the size the caller passed with the smallest one that holds the contents.
  SetSizerAndFit(sizer);

  Bind(wxEVT_SHOW, &t_about_window_ktro::on_show, this);
}

void t_about_window_ktro::set_labels()
{
  SetTitle(wxString::FromUTF8(message_texts[msg_about]));
}

void t_about_window_ktro::on_show(wxShowEvent& event)
{
  // Skipping lets wxWidgets go on with its own handling. The event also comes on hiding, when the
  // title can stay.
  event.Skip();
  if (event.IsShown())
    set_labels();
}

void t_about_window_ktro::open_web_site(wxCommandEvent&)
{
  open_in_browser(web_site_address);
}
