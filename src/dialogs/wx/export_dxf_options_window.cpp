/*
 * Builds the DXF options dialog, copies an option record into its controls and back out, and
 * checks the text height before OK may close it. set_options fills the controls, and
 * enable_all_diagrams_choice belongs after it, since filling them can enable the single-file box
 * again. Showing the dialog renews the labels and refits it to them. The OK handler and
 * get_options run the same height check, the first to refuse a bad text and the second to obtain
 * the number.
 */
#include "dialogs/wx/export_dxf_options_window.h"

#include <wx/button.h>

#include <algorithm>
#include <initializer_list>

#include "dialogs/dxf_options_checks.h"
#include "messages/message_reporter.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// One row of the layer group: a label and a field 100 pixels wide.
wxTextCtrl* add_layer_row(wxStaticBoxSizer* group, const char* label_text, wxStaticText*& label)
{
  // The controls of the row become children of the group's static box, not of the dialog, as
  // wxWidgets advises for a wxStaticBoxSizer. The label is handed back through the reference so
  // that set_texts can change it later.
  wxWindow* frame = group->GetStaticBox();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  label = new wxStaticText(frame, wxID_ANY, label_text);
  auto* field = new wxTextCtrl(frame, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL, 0);
  row->Add(field, 0, wxLEFT, 10);
  // Room for the group's frame right of the field.
  row->AddSpacer(6);
  group->Add(row, 0, wxTOP, 10);
  return field;
}

}  // namespace

t_export_dxf_options_window::t_export_dxf_options_window(wxWindow* parent, const wxString& title,
                                                         const wxPoint& position, const wxSize& size,
                                                         const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  export_all_check = new wxCheckBox(this, wxID_ANY, text(msg_export_all_diagrams));
  one_file_check = new wxCheckBox(this, wxID_ANY, text(msg_export_all_to_a_single_file));
  // Only a click by the user raises this event; SetValue does not, which is why set_options
  // applies the rule itself.
  export_all_check->Bind(wxEVT_CHECKBOX, &t_export_dxf_options_window::on_export_all_diagrams_clicked, this);

  what_group = new wxStaticBoxSizer(wxVERTICAL, this, text(msg_what_is_exported));
  wxWindow* what_frame = what_group->GetStaticBox();
  // Holds the addresses of the member pointers, so the loop fills the members themselves. The two
  // arrays must stay in step, with as many entries as the loop counts: k = 2 makes
  // sheet_label_check with "Label (Sheet)".
  wxCheckBox** boxes[] = {&sheet_check,       &quantity_check, &sheet_label_check,
                          &parts_label_check, &customer_check, &sizes_check};
  const char* box_labels[] = {"Sheet", "Quantity", "Label (Sheet)", "Label (Part)", "Customer", "Sizes"};
  for (int k = 0; k < 6; ++k) {
    *boxes[k] = new wxCheckBox(what_frame, wxID_ANY, box_labels[k]);
    what_group->Add(*boxes[k], 0, wxTOP, 10);
  }

  unit_label = new wxStaticText(this, wxID_ANY, text(msg_measurement_unit));
  wxArrayString units;
  // Adding the names in array order makes the list index equal to the unit code, on which
  // set_options and get_options rely.
  for (const char* name : unit_names)
    units.Add(name);
  unit_list = new wxComboBox(this, wxID_ANY, "Millimeters", wxDefaultPosition, wxDefaultSize, units, wxCB_READONLY);
  // Index 4 is "Millimeters", the unit get_options also falls back to.
  unit_list->SetSelection(4);

  font_label = new wxStaticText(this, wxID_ANY, "Font");
  height_field = new wxTextCtrl(this, wxID_ANY, "20");

  layer_group = new wxStaticBoxSizer(wxVERTICAL, this, "Layer Name");
  text_layer_field = add_layer_row(layer_group, "Text", text_layer_label);
  parts_layer_field = add_layer_row(layer_group, "Pieces", parts_layer_label);
  sheet_layer_field = add_layer_row(layer_group, "Sheet", sheet_layer_label);
  // And below the last row.
  layer_group->AddSpacer(6);

  auto* content = new wxBoxSizer(wxVERTICAL);
  content->Add(export_all_check, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(one_file_check, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(what_group, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(unit_label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(unit_list, 0, wxLEFT | wxRIGHT, 10);
  content->Add(font_label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  content->Add(height_field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  content->Add(layer_group, 0, wxLEFT | wxRIGHT | wxTOP, 10);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 gives spare height to the content, so the button row keeps its own height at the
  // bottom.
  outer->Add(content, 1, wxEXPAND, 0);
  if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL))
    outer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(outer);

  Bind(wxEVT_SHOW, &t_export_dxf_options_window::on_show, this);
  // Takes the OK click in place of wxDialog's own handling, since on_ok does not skip the event;
  // that is what lets it keep the dialog open. Cancel stays with wxDialog.
  Bind(wxEVT_BUTTON, &t_export_dxf_options_window::on_ok, this, wxID_OK);
}

// Ties the single-file box to the one above it. Unticking the upper box also clears the lower one,
// so ticking the upper box again does not bring back an earlier single-file choice.
void t_export_dxf_options_window::apply_export_all_rule()
{
  if (export_all_check->GetValue()) {
    one_file_check->Enable();
  } else {
    one_file_check->SetValue(false);
    one_file_check->Disable();
  }
}

void t_export_dxf_options_window::set_options(const t_dxf_export_options& o)
{
  // Both ticks are set before the rule runs, so that the rule has the last word: a record with 0
  // for all diagrams and 1 for one file ends with both boxes unticked and the lower one disabled.
  export_all_check->SetValue(o.export_all_diagrams != 0);
  one_file_check->SetValue(o.export_all_diagrams_in_one_file != 0);
  apply_export_all_rule();
  sheet_check->SetValue(o.export_sheet != 0);
  quantity_check->SetValue(o.export_sheet_quantity != 0);
  parts_label_check->SetValue(o.export_parts_label != 0);
  sheet_label_check->SetValue(o.export_sheet_label != 0);
  customer_check->SetValue(o.export_customer_name != 0);
  sizes_check->SetValue(o.export_sheet_size != 0);
  // A code of -3 selects 0, "Unitless", and 9 selects 6, "Meters". The next get_options then
  // writes the code shown, not the one that was stored.
  unit_list->SetSelection(std::clamp(o.measurement_unit, 0, 6));
  // The height as stored, fraction included: a shown "2" for a stored 2.5
  // would be stored back as 2 by an untouched OK.
  height_field->SetValue(wxString::FromUTF8(dxf_text_height_text(o.font_height)));
  parts_layer_field->SetValue(wxString::FromUTF8(o.parts_layer_name));
  sheet_layer_field->SetValue(wxString::FromUTF8(o.sheet_layer_name));
  text_layer_field->SetValue(wxString::FromUTF8(o.text_layer_name));
}

// Call this after set_options, whose rule would otherwise enable the single-file box again. With
// two or more diagrams that box is left as the rule set it. GetValue takes no notice of the
// disabled state, so get_options still reports a tick that stays.
void t_export_dxf_options_window::enable_all_diagrams_choice(int diagrams)
{
  export_all_check->Enable(diagrams > 1);
  if (diagrams <= 1)
    one_file_check->Disable();
}

void t_export_dxf_options_window::get_options(t_dxf_export_options& o) const
{
  o.export_all_diagrams = export_all_check->GetValue() ? 1 : 0;
  o.export_all_diagrams_in_one_file = one_file_check->GetValue() ? 1 : 0;
  o.export_sheet = sheet_check->GetValue() ? 1 : 0;
  o.export_sheet_quantity = quantity_check->GetValue() ? 1 : 0;
  o.export_parts_label = parts_label_check->GetValue() ? 1 : 0;
  o.export_sheet_label = sheet_label_check->GetValue() ? 1 : 0;
  o.export_customer_name = customer_check->GetValue() ? 1 : 0;
  // One box drives two fields. set_options ticks it from export_sheet_size, so after a round trip
  // export_parts_size has the same value as the sheet's.
  o.export_sheet_size = o.export_parts_size = sizes_check->GetValue() ? 1 : 0;
  // Looks the shown text up without regard to case; the index found is the unit code, so "Inches"
  // gives 1. A text that is not found gives -1, fails the range test and is stored as 4.
  const int unit = unit_list->FindString(unit_list->GetValue(), false);
  o.measurement_unit = unit >= 0 && unit <= 6 ? unit : 4;
  // Tested again because this method can run without on_ok having passed. On a bad text
  // font_height keeps the value the caller's record already had.
  const t_height_check height = check_dxf_text_height(height_field->GetValue().utf8_string());
  if (height.status == t_height_status::ok)
    o.font_height = height.value;
  o.text_layer_name = dxf_layer_field_value(text_layer_field->GetValue().utf8_string());
  o.parts_layer_name = dxf_layer_field_value(parts_layer_field->GetValue().utf8_string());
  o.sheet_layer_name = dxf_layer_field_value(sheet_layer_field->GetValue().utf8_string());
}

void t_export_dxf_options_window::set_texts()
{
  SetTitle(wxString("DXF ") + text(msg_options));
  // A wxStaticBoxSizer is not a window; its caption belongs to the static box it holds.
  layer_group->GetStaticBox()->SetLabel(text(msg_layer_s_name));
  sheet_check->SetLabel(text(msg_sheet));
  quantity_check->SetLabel(text(msg_quantity));
  sheet_label_check->SetLabel(text(msg_labels) + " (" + text(msg_sheet) + ")");
  parts_label_check->SetLabel(text(msg_labels) + " (" + text(msg_pieces_647) + ")");
  sizes_check->SetLabel(text(msg_sizes) + " (" + text(msg_rectangular) + ")");
  customer_check->SetLabel(text(msg_customer) + " (" + text(msg_rectangular) + ")");
  what_group->GetStaticBox()->SetLabel(text(msg_what_is_exported));
  text_layer_label->SetLabel(text(msg_text));
  parts_layer_label->SetLabel(text(msg_pieces_647));
  sheet_layer_label->SetLabel(text(msg_sheet));
  export_all_check->SetLabel(text(msg_export_all_diagrams));
  one_file_check->SetLabel(text(msg_export_all_to_a_single_file));
  unit_label->SetLabel(text(msg_measurement_unit));
  // Longer texts (and those of another language) need room: the controls
  // measure themselves again and the dialog grows to hold them.
  for (wxWindow* labelled : std::initializer_list<wxWindow*>{
           export_all_check, one_file_check, sheet_check, quantity_check, sheet_label_check, parts_label_check,
           customer_check, sizes_check, unit_label, text_layer_label, parts_layer_label, sheet_layer_label,
           what_group->GetStaticBox(), layer_group->GetStaticBox()})
    labelled->InvalidateBestSize();
  // Must follow the loop, as it computes the dialog's size and its minimum from the controls' best
  // sizes.
  GetSizer()->SetSizeHints(this);
  Layout();
}

void t_export_dxf_options_window::on_export_all_diagrams_clicked(wxCommandEvent&)
{
  apply_export_all_rule();
}

// Renewing the labels here and not just in the constructor lets a reused dialog show what the
// message table holds now.
void t_export_dxf_options_window::on_show(wxShowEvent& event)
{
  if (event.IsShown())
    set_texts();
  event.Skip();
}

void t_export_dxf_options_window::on_ok(wxCommandEvent&)
{
  const t_height_check height = check_dxf_text_height(height_field->GetValue().utf8_string());
  if (height.status != t_height_status::ok) {
    // A text that is not a number is named behind the message; any other failing status gets the
    // greater-than message.
    report_message(height.status == t_height_status::not_a_number
                       ? std::string(message_texts[msg_invalid_number]) + ": " + height.shown_text
                       : std::string(message_texts[msg_the_value_must_be_greater_than]),
                   "Message");
    // The focus returns to the field for correction, and leaving here keeps the dialog open with
    // its other choices untouched.
    height_field->SetFocus();
    return;
  }
  // EndModal is valid only during a modal showing. Otherwise the result is kept as the return code
  // and the dialog is hidden, not destroyed, so get_options can still read the controls.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}
