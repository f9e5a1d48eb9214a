/*
 * Implements two small dialogs for saving images: one chooses between the current image and all of
 * them, the other takes an image height in pixels. Both put their controls over a common button
 * row, renew their labels and size at each showing, and close through one helper that works for
 * modal and modeless showings. The height dialog closes with OK only when the typed text passes
 * the check, and get_height runs that check again to obtain the number.
 */
#include "dialogs/wx/image_saving_dialogs.h"

#include <wx/sizer.h>

#include "dialogs/image_height_check.h"
#include "messages/message_reporter.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// Ends a modal showing with OK; outside one, keeps OK as the return code.
void end_with_ok(wxDialog& dialog)
{
  // EndModal is valid only during a modal showing. Hide() leaves the dialog and its controls
  // alive, so the choice can still be read.
  if (dialog.IsModal()) {
    dialog.EndModal(wxID_OK);
  } else {
    dialog.SetReturnCode(wxID_OK);
    dialog.Hide();
  }
}

// The content over the OK and Cancel buttons, set off by a line.
void lay_out(wxDialog& dialog, wxSizer* content)
{
  // Call this once the content is filled, since the fit measures it. The dialog then owns the
  // outer sizer, which owns the content.
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(content, 1, wxEXPAND, 0);
  if (wxSizer* buttons = dialog.CreateSeparatedButtonSizer(wxOK | wxCANCEL))
    outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  dialog.SetSizerAndFit(outer);
}

}  // namespace

// ---- Current or all ------------------------------------------------------------------

t_choose_save_current_or_all_images_window::t_choose_save_current_or_all_images_window(
    wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  // This copy of "Save the current image" is the one of this dialog: a
  // translation may word it otherwise than its twin.
  current_image_button = new wxRadioButton(this, wxID_ANY, text(msg_save_the_current_image_366), wxDefaultPosition,
                                           wxDefaultSize, wxRB_GROUP, wxDefaultValidator, "radioButton");
  // Set only here, so a dialog that is shown again keeps the user's last choice.
  current_image_button->SetValue(true);
  // Made right after the wxRB_GROUP button and without that flag, this one joins its group, and
  // the two exclude each other. A radio button created between them would join as well.
  all_images_button = new wxRadioButton(this, wxID_ANY, text(msg_save_all_images), wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "radioButton");
  auto* content = new wxBoxSizer(wxVERTICAL);
  content->Add(current_image_button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(all_images_button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  lay_out(*this, content);
  Bind(wxEVT_SHOW, &t_choose_save_current_or_all_images_window::on_show, this);
  Bind(wxEVT_BUTTON, &t_choose_save_current_or_all_images_window::on_ok_clicked, this, wxID_OK);
}

bool t_choose_save_current_or_all_images_window::is_all_images_chosen() const
{
  return all_images_button->GetValue();
}

void t_choose_save_current_or_all_images_window::set_labels()
{
  SetTitle(text(msg_save));
  current_image_button->SetLabel(text(msg_save_the_current_image_366));
  all_images_button->SetLabel(text(msg_save_all_images));
  Fit();
}

void t_choose_save_current_or_all_images_window::on_show(wxShowEvent& event)
{
  // Skip() only marks the event for further handling, so set_labels still runs before the
  // toolkit's own handler.
  event.Skip();
  if (event.IsShown())
    set_labels();
}

void t_choose_save_current_or_all_images_window::on_ok_clicked(wxCommandEvent&)
{
  // Either button is a valid answer, so there is nothing to check before closing.
  end_with_ok(*this);
}

// ---- Image size --------------------------------------------------------------------------

t_image_size_window::t_image_size_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                         const wxSize& size, const wxIcon& icon, int stored_height)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  height_label = new wxStaticText(this, wxID_ANY, text(msg_height), wxDefaultPosition, wxDefaultSize, 0, "staticText");
  height_field = new wxTextCtrl(this, wxID_ANY, "720", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
  // Replaces the "720" at once. The stored height is shown as it is; the check comes with OK.
  height_field->SetValue(wxString::Format("%d", stored_height));
  auto* content = new wxBoxSizer(wxVERTICAL);
  content->Add(height_label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(height_field, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  lay_out(*this, content);
  Bind(wxEVT_SHOW, &t_image_size_window::on_show, this);
  Bind(wxEVT_BUTTON, &t_image_size_window::on_ok_clicked, this, wxID_OK);
}

int t_image_size_window::get_height() const
{
  // Meant for use after OK, when the text has passed this same check. Before that, the result is
  // whatever height the check returns beside a failing status.
  return check_image_height_text(height_field->GetValue().utf8_string()).height;
}

void t_image_size_window::set_labels()
{
  SetTitle(text(msg_image_size));
  // The range is fixed text and must be kept in agreement with what check_image_height_text
  // accepts.
  height_label->SetLabel(text(msg_height) + " (pixels) [1..4096]");
  Fit();
}

void t_image_size_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown())
    set_labels();
}

void t_image_size_window::on_ok_clicked(wxCommandEvent&)
{
  // The typed text is kept because the message is built from it as well as from the check's
  // result.
  const std::string typed = height_field->GetValue().utf8_string();
  const t_image_height_check check = check_image_height_text(typed);
  if (check.status != t_image_height_status::ok) {
    report_message(image_height_message(check, typed), "Message");
    height_field->SetFocus();
    return;
  }
  end_with_ok(*this);
}
