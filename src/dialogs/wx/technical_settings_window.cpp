/*
 * Lets the user edit the optimisers' settings in a two-page dialog, with a second dialog for the
 * multi-stage options. Setters copy records into the controls and getters read them back, with a
 * private copy of the rectangular record carrying what has no control on the pages. The caller
 * fills the dialog, shows it and calls the getters after OK. OK runs check_values first, which
 * matters because the getters parse the dimension texts without looking for errors. Texts are set
 * from the message table on each showing, followed by a new layout.
 */
#include "dialogs/wx/technical_settings_window.h"

#include <wx/panel.h>

#include <algorithm>
#include <string>
#include <vector>

#include "messages/message_reporter.h"
#include "dialogs/settings_checks.h"
#include "foundation/number_text.h"
#include "texts/message_table.h"

namespace {

// The index is not range-checked, so pass one of the msg_ constants. The table is read as UTF-8;
// bytes that are not valid UTF-8 would give an empty string.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

wxString fraction_text(const t_fraction& value)
{
  return wxString::FromUTF8(fraction_to_narrow_text(value));
}

// The parser's result is not looked at, so this must be called only on a field whose text has
// already passed check_fields.
t_fraction parsed_fraction(const wxTextCtrl& field)
{
  wxString typed = field.GetValue();
  typed.Trim(true);
  t_fraction value;
  // The field was accepted by the check before OK.
  parse_fraction_text(value, typed.utf8_string().c_str());
  return value;
}

// A dimension field as the check names it: the part of the dialog it
// stands in and its own label, since two fields may share a label.
struct t_named_field {
  wxTextCtrl* field;
  int place;  // message naming the page or box
  int label;  // message naming the field
};

// Checks the fields in order and writes back the texts checked. On a
// refused one the user is told which field holds what, and its index is
// returned (-1 when all pass); the caller brings it into view and gives it
// the focus.
int check_fields(const std::vector<t_named_field>& fields, int fraction_index, bool blank_is_zero)
{
  // The check works on copies of the texts and may rewrite them; the controls are touched only
  // once its outcome is known.
  std::vector<std::wstring> texts;
  for (const t_named_field& f : fields)
    texts.push_back(f.field->GetValue().ToStdWstring());
  const t_fields_check check = check_dimension_fields(texts, fraction_index, blank_is_zero);
  // The number of fields that passed before the first refusal. With six fields and a refusal at
  // index 2, fields 0 and 1 get their checked texts, field 2 gets the refused text below, and
  // fields 3 to 5 stay as typed.
  const std::size_t checked = check.refused_field < 0 ? fields.size() : static_cast<std::size_t>(check.refused_field);
  // ChangeValue, unlike SetValue, sends no text event, so writing back does not look like typing.
  for (std::size_t i = 0; i < checked; ++i)
    fields[i].field->ChangeValue(wxString(texts[i]));
  if (check.refused_field < 0)
    return -1;
  const t_named_field& refused = fields[checked];
  refused.field->ChangeValue(wxString(check.refused_text));
  // The message is put together in UTF-8: the general error, the place, the label and the refused
  // text. The field already holds that same text, so what the user reads matches what is on
  // screen.
  report_message(std::string(message_texts[msg_invalid_number]) + ": " + message_texts[refused.place] + "| " +
                     message_texts[refused.label] + ": " + wxString(check.refused_text).utf8_string(),
                 "Message", t_message_icon::error);
  return check.refused_field;
}

// Serves both dialogs of this file. EndModal is allowed only while the dialog is shown modally,
// hence the test.
void end_dialog(wxDialog& dialog, int code)
{
  if (dialog.IsModal())
    dialog.EndModal(code);
  else
    dialog.SetReturnCode(code);
}

}  // namespace

// ---- Multi-stage options ---------------------------------------------------------------

t_technical_settings_multi_stage_window::t_technical_settings_multi_stage_window(wxWindow* parent,
                                                                                 const wxString& title,
                                                                                 const wxPoint& position,
                                                                                 const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  create_controls();
  Bind(wxEVT_SHOW, &t_technical_settings_multi_stage_window::on_show, this);
  // The OK button's event climbs to the dialog and reaches this handler before wxDialog's own. As
  // the handler does not skip it, a failed check leaves the dialog open. Cancel has no handler
  // here and is left to wxDialog.
  Bind(wxEVT_BUTTON, &t_technical_settings_multi_stage_window::on_ok_button_clicked, this, wxID_OK);
}

void t_technical_settings_multi_stage_window::create_controls()
{
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The order is the stored value: selection 0 is horizontal and 1 is vertical, and
  // get_multi_stage_parameters writes the selection as it is. set_labels relies on the same order.
  const wxString directions[] = {"Horizontal", "Vertical"};
  first_direction_box = new wxRadioBox(this, wxID_ANY, "First cut direction for multiple stage optimization.",
                                       wxDefaultPosition, wxDefaultSize, 2, directions, 1, wxRA_SPECIFY_ROWS);
  column->Add(first_direction_box, 0, wxEXPAND | wxALL, 5);

  stages_row = new wxBoxSizer(wxHORIZONTAL);
  number_of_stages_label = new wxStaticText(this, wxID_ANY, "Number of stages");
  // The control itself keeps the number within the two limits, so check_values does not look at
  // it.
  number_of_stages_spin = new wxSpinCtrl(this, wxID_ANY, "2", wxDefaultPosition, wxSize(100, -1),
                                         wxSP_ARROW_KEYS | wxALIGN_RIGHT, k_fewest_stages, k_most_stages, 2);
  // GTK draws its two step buttons inside the control; 100 pixels would cut
  // them off.
  number_of_stages_spin->SetMinSize(wxSize(std::max(100, number_of_stages_spin->GetBestSize().x), -1));
  stages_row->Add(number_of_stages_label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  stages_row->Add(number_of_stages_spin, 0, wxALL, 5);
  column->Add(stages_row, 0, wxEXPAND);

  same_height_check = new wxCheckBox(this, wxID_ANY, "Pieces of the same height in the last stage");
  column->Add(same_height_check, 0, wxALL, 5);

  tolerance_row = new wxBoxSizer(wxHORIZONTAL);
  height_tolerance_label = new wxStaticText(this, wxID_ANY, "Tolerance for height");
  height_tolerance_text = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));
  tolerance_row->Add(height_tolerance_label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  tolerance_row->Add(height_tolerance_text, 0, wxALL, 5);
  column->Add(tolerance_row, 0, wxEXPAND);

  single_piece_strips_check = new wxCheckBox(this, wxID_ANY, "Stripes of one piece");
  column->Add(single_piece_strips_check, 0, wxALL, 5);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(column);
}

void t_technical_settings_multi_stage_window::set_multi_stage_parameters(const t_rectangular_parameters& parameters,
                                                                         int index)
{
  // Kept for check_values, which runs later, when OK is pressed and the index is no longer at
  // hand.
  fraction_index = shown_fraction_index(index);
  first_direction_box->SetSelection(shown_two_way_choice(parameters.first_direction_multi_stages));
  number_of_stages_spin->SetValue(shown_number_of_stages(parameters.number_of_stages));
  // Any value other than 0 ticks the box, but reading back writes 1, so a stored 5 would return as
  // 1. The strips box below behaves alike.
  same_height_check->SetValue(parameters.only_pieces_of_the_same_size_in_a_strip != 0);
  height_tolerance_text->ChangeValue(fraction_text(parameters.size_tolerance));
  single_piece_strips_check->SetValue(parameters.single_piece_strips != 0);
}

// Call it only after OK, as the tolerance is parsed here without an error check.
void t_technical_settings_multi_stage_window::get_multi_stage_parameters(t_rectangular_parameters& parameters) const
{
  parameters.first_direction_multi_stages = static_cast<std::int8_t>(first_direction_box->GetSelection());
  parameters.number_of_stages = number_of_stages_spin->GetValue();
  parameters.only_pieces_of_the_same_size_in_a_strip = same_height_check->GetValue() ? 1 : 0;
  parameters.size_tolerance = parsed_fraction(*height_tolerance_text);
  parameters.single_piece_strips = single_piece_strips_check->GetValue() ? 1 : 0;
}

void t_technical_settings_multi_stage_window::set_labels()
{
  SetTitle(text(msg_multiple_stages));
  first_direction_box->SetLabel(text(msg_first_cut_direction_for_multiple_stage));
  first_direction_box->SetString(0, text(msg_horizontal));
  first_direction_box->SetString(1, text(msg_vertical));
  number_of_stages_label->SetLabel(text(msg_number_of_stages));
  same_height_check->SetLabel(text(msg_pieces_of_the_same_height_in));
  height_tolerance_label->SetLabel(text(msg_tolerance_for_height));
  single_piece_strips_check->SetLabel(text(msg_stripes_of_one_piece));
  // The texts differ in length between languages.
  stages_row->Layout();
  tolerance_row->Layout();
  // Comes after the new texts are set, because it takes the window's minimal size from the sizer
  // and resizes the window to fit them.
  GetSizer()->SetSizeHints(this);
}

bool t_technical_settings_multi_stage_window::check_values()
{
  // An empty tolerance is read as 0 by the check itself.
  if (check_fields({{height_tolerance_text, msg_multiple_stages, msg_tolerance_for_height}}, fraction_index, false) < 0)
    return true;
  // The list above has one field, so a refusal can only mean the tolerance.
  height_tolerance_text->SetFocus();
  return false;
}

void t_technical_settings_multi_stage_window::on_show(wxShowEvent& event)
{
  event.Skip();
  // The event also arrives on hiding, when the texts need no refresh. Setting them here rather
  // than in the constructor lets a reused dialog show what the message table holds now.
  if (event.IsShown())
    set_labels();
}

void t_technical_settings_multi_stage_window::on_ok_button_clicked(wxCommandEvent&)
{
  if (check_values())
    end_dialog(*this, wxID_OK);
}

// ---- Technical settings ----------------------------------------------------------------

t_technical_settings_ktro_window::t_technical_settings_ktro_window(wxWindow* parent, const wxString& title,
                                                                   const wxPoint& position, const wxSize& size,
                                                                   const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION, "dialog")
{
  // The style passed above is wxCAPTION alone, so the title bar has no close box and the dialog is
  // left through OK or Cancel.
  SetIcon(icon);
  // The notebook must exist before the pages, which are created as its children. Rectangular is
  // added first and Others second; set_labels and check_values address them as 0 and 1.
  notebook = new wxNotebook(this, wxID_ANY);
  create_rectangular_page();
  create_others_page();
  notebook->AddPage(rectangular_page, "Rectangular");
  notebook->AddPage(others_page, "Others");

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(notebook, 1, wxEXPAND | wxALL, 5);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  // Fits the dialog around both finished pages, so it has to follow their creation; the size given
  // to the constructor is overridden.
  SetSizerAndFit(column);

  Bind(wxEVT_SHOW, &t_technical_settings_ktro_window::on_show, this);
  Bind(wxEVT_BUTTON, &t_technical_settings_ktro_window::on_ok_button_clicked, this, wxID_OK);
  // Filling the notebook does not have to leave the first page in front, so it is chosen
  // explicitly.
  notebook->SetSelection(0);
}

// Builds the five label-and-control rows from two parallel tables, then the waste type and the
// optimisation type below them.
void t_technical_settings_ktro_window::create_rectangular_page()
{
  rectangular_page = new wxPanel(notebook, wxID_ANY);
  auto* column = new wxBoxSizer(wxVERTICAL);
  const char* captions[] = {"Cut thickness", "Minimal break size", "The fractional values must be rounded to",
                            "Maximal cut length", "Minimal useful size"};
  // Holds addresses of the members, so the loop can store each new text control in its own member.
  // The null entry at index 2 marks the row that gets the fraction list instead; the entries must
  // stay in step with the captions and with row_messages in set_labels.
  wxTextCtrl** fields[] = {&cutter_thickness_text, &minimal_break_size_text, nullptr, &maximal_cut_length_text,
                           &minimal_useful_size_text};
  for (int r = 0; r < 5; ++r) {
    rows[r] = new wxBoxSizer(wxHORIZONTAL);
    row_labels[r] = new wxStaticText(rectangular_page, wxID_ANY, captions[r]);
    wxControl* control = nullptr;
    if (fields[r] != nullptr) {
      *fields[r] = new wxTextCtrl(rectangular_page, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));
      control = *fields[r];
    } else {
      // Entry i stands for 1/2^(i+1), so index 3 is 1/16, the initial choice. The index, not the
      // text, is what the rest of the dialog passes on, so the order matters. The count given to
      // the control must not exceed the number of entries here.
      const wxString fractions[] = {"1/2", "1/4", "1/8", "1/16", "1/32"};
      fraction_choice = new wxComboBox(rectangular_page, wxID_ANY, "1/16", wxDefaultPosition, wxSize(100, -1),
                                       k_fraction_choices, fractions, wxCB_READONLY);
      fraction_choice->SetSelection(3);
      control = fraction_choice;
    }
    rows[r]->Add(row_labels[r], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    rows[r]->Add(control, 0, wxALL, 3);
    column->Add(rows[r], 0, wxEXPAND);
  }

  const wxString waste_types[] = {"Maximal area", "At the margin of the sheet"};
  waste_type_box = new wxRadioBox(rectangular_page, wxID_ANY, "Type of waste", wxDefaultPosition, wxDefaultSize, 2,
                                  waste_types, 1, wxRA_SPECIFY_COLS);
  column->Add(waste_type_box, 0, wxEXPAND | wxALL, 5);

  optimization_type_box = new wxStaticBoxSizer(wxVERTICAL, rectangular_page, "Optimization type");
  // The controls inside the frame are children of the static box, not of the page.
  wxStaticBox* box = optimization_type_box->GetStaticBox();
  // wxRB_GROUP opens a group which the next two buttons join, so selecting one of the three clears
  // the others.
  edge_to_edge_button =
      new wxRadioButton(box, wxID_ANY, "From edge to edge", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  follow_contour_button = new wxRadioButton(box, wxID_ANY, "Follow the contour of the pieces");
  multiple_stages_button = new wxRadioButton(box, wxID_ANY, "Multiple stages");
  additional_button = new wxButton(box, wxID_ANY, "Additional...");
  optimization_type_box->Add(edge_to_edge_button, 0, wxALL, 3);
  optimization_type_box->Add(follow_contour_button, 0, wxALL, 3);
  auto* multiple_row = new wxBoxSizer(wxHORIZONTAL);
  multiple_row->Add(multiple_stages_button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  multiple_row->Add(additional_button, 0, wxLEFT, 10);
  optimization_type_box->Add(multiple_row, 0, wxEXPAND);
  column->Add(optimization_type_box, 0, wxEXPAND | wxALL, 5);
  // One handler serves all three buttons, since it reads the state of the multi-stage button
  // instead of asking which one sent the event.
  for (wxRadioButton* b : {edge_to_edge_button, follow_contour_button, multiple_stages_button})
    b->Bind(wxEVT_RADIOBUTTON, &t_technical_settings_ktro_window::on_optimization_type_clicked, this);
  additional_button->Bind(wxEVT_BUTTON, &t_technical_settings_ktro_window::on_additional_button_clicked, this);
  rectangular_page->SetSizer(column);
}

void t_technical_settings_ktro_window::create_others_page()
{
  others_page = new wxPanel(notebook, wxID_ANY);
  auto* column = new wxBoxSizer(wxVERTICAL);
  optimization_box = new wxStaticBoxSizer(wxVERTICAL, others_page, "Optimization");
  // Starts at the lowest level; set_rectangular_parameters moves it to the level of the record.
  optimization_level_slider =
      new wxSlider(optimization_box->GetStaticBox(), wxID_ANY, k_slider_lowest_level, k_slider_lowest_level,
                   k_slider_highest_level, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
  optimization_box->Add(optimization_level_slider, 0, wxEXPAND | wxALL, 5);
  column->Add(optimization_box, 0, wxEXPAND | wxALL, 5);

  // One box per optimiser, each with its cut: the box says which.
  const auto add_cutter_box = [&](const char* caption, wxStaticBoxSizer*& box, wxStaticText*& label,
                                  wxTextCtrl*& field) {
    // The box, label and field are references to members, so each call fills in three members of
    // the dialog. The label and field are children of the static box, which makes them
    // grandchildren of the page; check_values depends on finding the page from there.
    box = new wxStaticBoxSizer(wxHORIZONTAL, others_page, caption);
    label = new wxStaticText(box->GetStaticBox(), wxID_ANY, "Cut thickness");
    field = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1));
    box->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->Add(field, 0, wxALL, 3);
    column->Add(box, 0, wxEXPAND | wxALL, 5);
  };
  add_cutter_box("Bars", linear_box, linear_cutter_thickness_label, linear_cutter_thickness_text);
  add_cutter_box("True shape", true_shape_box, cutter_diameter_label, cutter_diameter_text);
  others_page->SetSizer(column);
}

// Fills the controls and keeps the whole record in parameters_copy. It must run before
// get_rectangular_parameters, which starts from that copy. The rounding choice and the two cuts on
// the Others page have setters of their own.
void t_technical_settings_ktro_window::set_rectangular_parameters(const t_rectangular_parameters& parameters)
{
  cutter_thickness_text->ChangeValue(fraction_text(parameters.cutter_thickness));
  minimal_break_size_text->ChangeValue(fraction_text(parameters.minimal_break_width));
  maximal_cut_length_text->ChangeValue(fraction_text(parameters.maximal_cut_length));
  minimal_useful_size_text->ChangeValue(fraction_text(parameters.minimal_useful_size));
  // The position is remembered so that reading back can tell a slider the user moved from one left
  // alone.
  shown_level = shown_optimization_level(parameters.optimization_level);
  optimization_level_slider->SetValue(shown_level);
  // An engine number other than 1 or 2 selects edge to edge and is read back as 0.
  if (parameters.which_optimization_engine == 1)
    follow_contour_button->SetValue(true);
  else if (parameters.which_optimization_engine == 2)
    multiple_stages_button->SetValue(true);
  else
    edge_to_edge_button->SetValue(true);
  waste_type_box->SetSelection(shown_two_way_choice(parameters.waste_type));
  parameters_copy = parameters;
  // Setting a radio button from code sends no event, so the button's state has to be brought up to
  // date here.
  enable_additional_button();
}

void t_technical_settings_ktro_window::get_rectangular_parameters(t_rectangular_parameters& parameters) const
{
  // Starting from the copy carries over the fields that have no control on the pages, including
  // the multi-stage options accepted in the second dialog. The lines below then overwrite what is
  // on screen, so this assignment has to come first.
  parameters = parameters_copy;
  parameters.cutter_thickness = parsed_fraction(*cutter_thickness_text);
  // One field on screen serves both the minimal break width and the 2D length. The setter shows
  // the width, so a record with width 10 and length 20 comes back with 10 in both, even if the
  // user changed nothing.
  parameters.minimal_break_width = parsed_fraction(*minimal_break_size_text);
  parameters.minimal_break_length_2d = parsed_fraction(*minimal_break_size_text);
  parameters.maximal_cut_length = parsed_fraction(*maximal_cut_length_text);
  parameters.minimal_useful_size = parsed_fraction(*minimal_useful_size_text);
  // Gets the stored level, the position first shown for it and the present position, as the
  // slider's position need not equal the stored level.
  parameters.optimization_level =
      chosen_optimization_level(parameters_copy.optimization_level, shown_level, optimization_level_slider->GetValue());
  // One of the three radio buttons is set, so if neither of these two is, edge to edge is chosen.
  parameters.which_optimization_engine = follow_contour_button->GetValue()    ? 1
                                         : multiple_stages_button->GetValue() ? 2
                                                                              : 0;
  parameters.waste_type = static_cast<std::int8_t>(waste_type_box->GetSelection());
}

void t_technical_settings_ktro_window::set_fraction_choice(const t_technical_parameters& parameters)
{
  fraction_choice->SetSelection(shown_fraction_index(parameters.round_to_fractional_index));
}

void t_technical_settings_ktro_window::get_fraction_choice(t_technical_parameters& parameters) const
{
  // The selection passes through the same function as in the setter, so the index is treated alike
  // in both directions.
  parameters.round_to_fractional_index = shown_fraction_index(fraction_choice->GetSelection());
}

void t_technical_settings_ktro_window::set_bar_and_nesting_cutters(const t_technical_parameters& parameters)
{
  linear_cutter_thickness_text->ChangeValue(fraction_text(parameters.linear.cutter_thickness));
  // The record holds the diameter as a double, whereas the fields show fractions; it is converted
  // here and turned back with to_double in the getter.
  t_fraction diameter;
  diameter.set_double(parameters.true_shape.cutter_diameter);
  cutter_diameter_text->ChangeValue(fraction_text(diameter));
}

// Writes these two values only, so the caller passes in a record whose other fields are already
// right. Both fields are parsed unchecked, so OK must have accepted them.
void t_technical_settings_ktro_window::get_bar_and_nesting_cutters(t_technical_parameters& parameters) const
{
  parameters.linear.cutter_thickness = parsed_fraction(*linear_cutter_thickness_text);
  parameters.true_shape.cutter_diameter = parsed_fraction(*cutter_diameter_text).to_double();
}

void t_technical_settings_ktro_window::set_labels()
{
  SetTitle(text(msg_settings));
  notebook->SetPageText(0, text(msg_rectangular));
  notebook->SetPageText(1, text(msg_others));
  // Same order as the captions in create_rectangular_page; the entry at index 2 belongs to the
  // fraction list.
  const int row_messages[] = {msg_cut_thickness, msg_minimal_break_size, msg_the_fractional_values_must_be_rounded,
                              msg_maximal_cut_length, msg_minimal_useful_size};
  for (int r = 0; r < 5; ++r)
    row_labels[r]->SetLabel(text(row_messages[r]));
  waste_type_box->SetLabel(text(msg_type_of_waste));
  waste_type_box->SetString(0, text(msg_maximal_area));
  waste_type_box->SetString(1, text(msg_at_the_margin_of_the_sheet));
  optimization_type_box->GetStaticBox()->SetLabel(text(msg_optimization_type));
  edge_to_edge_button->SetLabel(text(msg_from_edge_to_edge));
  follow_contour_button->SetLabel(text(msg_follow_the_contour_of_the_pieces));
  multiple_stages_button->SetLabel(text(msg_multiple_stages));
  additional_button->SetLabel(text(msg_additional) + "...");
  // The texts differ in length between languages.
  optimization_type_box->Layout();
  for (wxBoxSizer* row : rows)
    row->Layout();
  optimization_box->GetStaticBox()->SetLabel(text(msg_optimization));
  linear_box->GetStaticBox()->SetLabel(text(msg_bars));
  true_shape_box->GetStaticBox()->SetLabel(text(msg_true_shape));
  linear_cutter_thickness_label->SetLabel(text(msg_cut_thickness));
  cutter_diameter_label->SetLabel(text(msg_cut_thickness));
  // The pages are laid out after their inner rows, and the dialog is resized last, once all texts
  // are in place.
  rectangular_page->Layout();
  others_page->Layout();
  GetSizer()->SetSizeHints(this);
}

// The extra options count only for the multi-stage engine, so their button follows that radio
// button. It is called after filling, on showing and on each click in the group.
void t_technical_settings_ktro_window::enable_additional_button()
{
  additional_button->Enable(multiple_stages_button->GetValue());
}

bool t_technical_settings_ktro_window::check_values()
{
  // The order decides which of several bad fields is reported, as checking stops at the first
  // refusal. The returned index points into this same list, so it also leads back to the control.
  const std::vector<t_named_field> fields = {
      {cutter_thickness_text, msg_rectangular, msg_cut_thickness},
      {minimal_break_size_text, msg_rectangular, msg_minimal_break_size},
      {maximal_cut_length_text, msg_rectangular, msg_maximal_cut_length},
      {minimal_useful_size_text, msg_rectangular, msg_minimal_useful_size},
      {linear_cutter_thickness_text, msg_bars, msg_cut_thickness},
      {cutter_diameter_text, msg_true_shape, msg_cut_thickness},
  };
  // The rounding chosen on screen, which need not be the stored one.
  const int refused = check_fields(fields, fraction_choice->GetSelection(), true);
  if (refused < 0)
    return true;
  // The refused field may stand on the page not shown.
  wxTextCtrl* field = fields[static_cast<std::size_t>(refused)].field;
  // IsDescendant climbs through the parents, so it finds the page although the cut fields sit
  // inside static boxes. A refusal at index 1 opens page 0, one at index 4 opens page 1. The page
  // is switched first because a control on a hidden page cannot take the focus.
  notebook->SetSelection(others_page->IsDescendant(field) ? 1 : 0);
  field->SetFocus();
  return false;
}

void t_technical_settings_ktro_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (!event.IsShown())
    return;
  // New texts can change the needed size, so labels are set on each showing, which also fits the
  // dialog again.
  set_labels();
  enable_additional_button();
}

void t_technical_settings_ktro_window::on_ok_button_clicked(wxCommandEvent&)
{
  // A refusal has already been reported and focused by check_values, so there is nothing more to
  // do and the dialog stays open.
  if (check_values())
    end_dialog(*this, wxID_OK);
}

void t_technical_settings_ktro_window::on_optimization_type_clicked(wxCommandEvent&)
{
  enable_additional_button();
}

void t_technical_settings_ktro_window::on_additional_button_clicked(wxCommandEvent&)
{
  // Created once and then reused. As a child window of this dialog it is destroyed along with it,
  // so no delete is needed.
  if (multi_stage_settings_dialog == nullptr)
    multi_stage_settings_dialog = new t_technical_settings_multi_stage_window(
        this, text(msg_multiple_stages), wxDefaultPosition, wxDefaultSize, GetIcon());
  multi_stage_settings_dialog->CentreOnParent(wxBOTH);
  // Refilled before each showing, so edits dropped with Cancel do not reappear. The rounding comes
  // from the list on screen, so a choice not yet confirmed with OK already applies to the
  // tolerance.
  multi_stage_settings_dialog->set_multi_stage_parameters(parameters_copy, fraction_choice->GetSelection());
  // OK changes only parameters_copy; the caller sees the new options when it calls
  // get_rectangular_parameters. Cancel leaves the copy as it was.
  if (multi_stage_settings_dialog->ShowModal() == wxID_OK)
    multi_stage_settings_dialog->get_multi_stage_parameters(parameters_copy);
}
