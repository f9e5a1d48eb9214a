/*
 * Builds a small dialog of two version lines and a button. The constructor makes the controls with
 * English placeholder texts, sizes the window to them and connects the events. set_versions later
 * replaces both lines, while the button's label is taken anew from the message table at each
 * showing, so it follows a change of language. A click hands the address, copied at construction,
 * to open_in_browser.
 */
#include "dialogs/wx/updates_window.h"

#include <wx/sizer.h>

#include "dialogs/update_check.h"
#include "dialogs/wx/web_browser.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

t_updates_window::t_updates_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                                   const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog"),
      download_url(download_page_address)
{
  SetIcon(icon);
  // The blanks give the window its width before the versions arrive.
  current_version_text = new wxStaticText(this, wxID_ANY, "Current version" + wxString(' ', 31), wxDefaultPosition,
                                          wxDefaultSize, 0, "staticText");
  new_version_text = new wxStaticText(this, wxID_ANY, "New version" + wxString(' ', 35), wxDefaultPosition,
                                      wxDefaultSize, 0, "staticText");
  new_version_text->SetForegroundColour(wxColour(255, 0, 0));
  download_button =
      new wxButton(this, wxID_ANY, "Download", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  download_button->Bind(wxEVT_BUTTON, &t_updates_window::on_download_button_clicked, this);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(current_version_text, 0, wxEXPAND | wxALL, 10);
  sizer->Add(new_version_text, 0, wxEXPAND | wxALL, 10);
  sizer->Add(download_button, 0, wxEXPAND | wxALL, 5);
  // Sets the window's size and least size from the controls as they are now, so the padded texts
  // must be in place first; the size passed to the constructor gives way to this one.
  SetSizerAndFit(sizer);

  Bind(wxEVT_SHOW, &t_updates_window::on_show, this);
}

void t_updates_window::set_versions(const wxString& running, const wxString& newer)
{
  // Label texts, not markup: a '&' shows as itself and makes no mnemonic.
  current_version_text->SetLabelText(text(msg_current_version) + ": " + running);
  new_version_text->SetLabelText(text(msg_new_version) + ": " + newer);
}

void t_updates_window::set_labels()
{
  download_button->SetLabel(text(msg_download));
}

void t_updates_window::on_show(wxShowEvent& event)
{
  // Lets the toolkit's own handling of the event go on.
  event.Skip();
  if (event.IsShown())
    set_labels();
}

void t_updates_window::on_download_button_clicked(wxCommandEvent&)
{
  open_in_browser(download_url);
}
