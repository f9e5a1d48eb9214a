/*
 * Asks for the size, label, customer and colour of one piece and hands them over as a part. The
 * colour is kept nowhere but in the swatch's background, which reset, the colour chooser and
 * colour_value share. On OK the two dimension fields are checked and rewritten in normal form, and
 * get_part then parses that text. The caller therefore resets the dialog, shows it, and calls
 * get_part only after OK.
 */
#include "dialogs/wx/insert_piece_window.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>

#include <string>

#include "messages/message_reporter.h"
#include "foundation/number_text.h"
#include "grids/grid_validation.h"
#include "grids/wx/dimension_fields.h"
#include "grids/wx/grid_row_table.h"
#include "project/part.h"
#include "project/project_document.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

const wxColour white(255, 255, 255, wxALPHA_OPAQUE);

}  // namespace

// The captions given here are placeholders until set_labels runs at the first showing. The given
// size hardly matters, since SetSizerAndFit sizes the dialog to its contents at the end.
t_insert_piece_rectangular_window::t_insert_piece_rectangular_window(wxWindow* parent,
                                                                     const t_project_document& project,
                                                                     const wxString& title, const wxPoint& position,
                                                                     const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog"), project_(project)
{
  SetIcon(icon);
  auto label = [this](const char* words) {
    return new wxStaticText(this, wxID_ANY, words, wxDefaultPosition, wxDefaultSize, 0, "staticText");
  };
  auto field = [this] {
    return new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
  };
  length_label = label("Length");
  length_text = field();
  width_label = label("Width");
  width_text = field();
  label_label = label("Label");
  label_text = field();
  customer_label = label("Customer");
  customer_text = field();
  colour_label = label("Color");
  colour_panel =
      new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(40, 30), wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
  colour_panel->SetBackgroundColour(white);

  auto* fields = new wxBoxSizer(wxVERTICAL);
  // Each caption is followed by its own control, in this order from top to bottom. The control is
  // found by comparing pointers, with the customer field as the last resort, so a caption added to
  // this list needs a case of its own below or customer_text would be added twice.
  for (wxStaticText* title_text : {length_label, width_label, label_label, customer_label, colour_label}) {
    fields->Add(title_text, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    if (title_text == colour_label)
      fields->Add(colour_panel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    else {
      wxTextCtrl* const typed = title_text == length_label  ? length_text
                                : title_text == width_label ? width_text
                                : title_text == label_label ? label_text
                                                            : customer_text;
      fields->Add(typed, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }
  }
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(fields, 1, wxEXPAND, 0);
  whole->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(whole);

  Bind(wxEVT_BUTTON, &t_insert_piece_rectangular_window::on_ok, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &t_insert_piece_rectangular_window::on_close, this);
  Bind(wxEVT_SHOW, &t_insert_piece_rectangular_window::on_show, this);
  colour_panel->Bind(wxEVT_LEFT_UP, &t_insert_piece_rectangular_window::on_colour_click, this);
}

void t_insert_piece_rectangular_window::reset()
{
  colour_panel->SetBackgroundColour(white);
  // Setting the background alone need not repaint the panel; without the refresh the former colour
  // could stay in view.
  colour_panel->Refresh();
  for (wxTextCtrl* field : {length_text, width_text, label_text, customer_text})
    field->SetValue(wxString());
}

void t_insert_piece_rectangular_window::set_labels()
{
  SetTitle(text(msg_insert_piece));
  length_label->SetLabel(text(msg_length_482));
  width_label->SetLabel(text(msg_width));
  label_label->SetLabel(text(msg_label));
  customer_label->SetLabel(text(msg_customer));
  colour_label->SetLabel(text(msg_color));
  Layout();
}

int t_insert_piece_rectangular_window::colour_value() const
{
  return value_of_colour(colour_panel->GetBackgroundColour());
}

void t_insert_piece_rectangular_window::get_part(t_part& part) const
{
  // Without both dimensions there is no piece, so the caller's part is left wholly as it was,
  // label and colour included.
  if (length_text->GetValue().empty() || width_text->GetValue().empty())
    return;
  // The results of the parsing are not looked at here: on_ok lets the dialog end with OK only when
  // both texts have passed check_dimension_field. Members of the part not set in this method keep
  // what the caller put there.
  parse_fraction_text(part.length, length_text->GetValue().utf8_string().c_str());
  parse_fraction_text(part.width, width_text->GetValue().utf8_string().c_str());
  // Straight from the toolkit's wide text: no detour through the locale's
  // multibyte form, which would empty a label it cannot represent.
  part.label.assign_wide(label_text->GetValue().ToStdWstring().c_str());
  part.customer.assign_wide(customer_text->GetValue().ToStdWstring().c_str());
  part.color = colour_value();
  part.rotation_step = 90.0;
  part.grain = 0;
  part.allow_rotation = 255;
}

// Works on a copy of the text, so a refused field still shows exactly what the user typed. Only
// blanks at the end are trimmed: "120 " is checked as "120".
bool t_insert_piece_rectangular_window::check_dimension_field(wxTextCtrl& field)
{
  wxString typed = field.GetValue();
  typed.Trim(true);
  t_fraction value;
  wxString normal;
  // An empty field gets the validator's message for the empty text too.
  if (validate_positive_dimension_text(typed, project_.technical_parameters.round_to_fractional_index, value, normal) !=
      t_dimension_check::valid)
    return false;
  // A size no run could hold would only fail when the piece is placed.
  if (value.to_double() > k_largest_dimension) {
    // The comparison is strict, so k_largest_dimension itself is accepted. This refusal has to
    // report for itself, because the validator has already found the text valid.
    report_message(std::string(message_texts[msg_invalid_number]) + ": " + typed.utf8_string(), "Message",
                   t_message_icon::error);
    return false;
  }
  // ChangeValue, unlike SetValue, sends no text event, so writing the normal form back does not
  // look like typing.
  field.ChangeValue(normal);
  return true;
}

void t_insert_piece_rectangular_window::on_ok(wxCommandEvent&)
{
  // Both fields are checked; the focus ends on the last one refused.
  bool valid = true;
  // The loop does not stop at the first fault: with both fields wrong the user gets a message for
  // each and ends in Width. A good Length is put in normal form even when Width is refused.
  for (wxTextCtrl* field : {length_text, width_text})
    if (!check_dimension_field(*field)) {
      field->SetFocus();
      valid = false;
    }
  if (valid)
    end_with(wxID_OK);
}

void t_insert_piece_rectangular_window::on_close(wxCloseEvent&)
{
  end_with(wxID_CANCEL);
  // Outside a modal showing end_with only stores the code, so the window has to be hidden here.
  if (!IsModal())
    Hide();
}

void t_insert_piece_rectangular_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (!event.IsShown())
    return;
  // Done at each showing because the language may have changed since the last one. A hide event
  // has already returned above, so it does not move the focus.
  set_labels();
  length_text->SetFocus();
}

void t_insert_piece_rectangular_window::on_colour_click(wxMouseEvent& event)
{
  event.Skip();
  wxColourData data;
  // The chooser opens on the present colour, and cancelling it leaves the swatch, and so the
  // piece's colour, unchanged.
  data.SetColour(colour_panel->GetBackgroundColour());
  wxColourDialog dialog(this, &data);
  if (dialog.ShowModal() == wxID_CANCEL)
    return;
  colour_panel->SetBackgroundColour(dialog.GetColourData().GetColour());
  colour_panel->Refresh(true);
}

void t_insert_piece_rectangular_window::end_with(int code)
{
  // EndModal is valid only while the dialog is shown modally, hence the check.
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}
