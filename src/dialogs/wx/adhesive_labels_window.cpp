/*
 * Edits a label layout in a two-page notebook and ends with a code that tells the caller to print,
 * preview or do nothing. Values go from the layout into the controls in set_layout and back in
 * get_layout; the font is kept in a member instead, since its button shows just a caption made
 * from it. The percent fields are free text, so Print and Preview go through validate_margins
 * before end_with sets the code. The margin code reaches these fields by number through
 * margin_field, and writes, checks and reads them with the same locale separator.
 */
#include "dialogs/wx/adhesive_labels_window.h"

#include <wx/fontdlg.h>
#include <wx/panel.h>

#include <array>
#include <clocale>

#include "dialogs/label_margins.h"
#include "messages/message_reporter.h"
#include "dialogs/wx/interface_settings_window.h"
#include "settings/wx/font_conversions.h"
#include "texts/message_table.h"

namespace {

// The table's texts are UTF-8. Building the string without saying so would use the current
// locale's encoding and could garble accented or non-Latin captions.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// The decimal separator of the user's numeric locale, '.' when it has none
// of one character.
char decimal_separator()
{
  const std::lconv* conventions = std::localeconv();
  // The tests run from left to right, so the second byte is read only when the first is not the
  // terminator. A separator of "," gives ','; one that takes two bytes in UTF-8 falls back to '.'.
  if (conventions == nullptr || conventions->decimal_point == nullptr || conventions->decimal_point[0] == '\0' ||
      conventions->decimal_point[1] != '\0')
    return '.';
  return conventions->decimal_point[0];
}

wxTextCtrl* percent_field(wxWindow* parent, const char* initial)
{
  return new wxTextCtrl(parent, wxID_ANY, initial, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
}

}  // namespace

wxString format_int_wxstring(int value)
{
  return wxString::Format("%d", value);
}

t_adhesive_labels_window::t_adhesive_labels_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                   const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  // The controls have to exist before the first showing, because on_show goes straight to their
  // pointers through set_texts and show_font.
  build_notebook();
  Bind(wxEVT_CLOSE_WINDOW, &t_adhesive_labels_window::on_close, this);
  Bind(wxEVT_SHOW, &t_adhesive_labels_window::on_show, this);
}

void t_adhesive_labels_window::build_notebook()
{
  auto* column = new wxBoxSizer(wxVERTICAL);
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  // The page order matters elsewhere: set_texts and validate_margins address the labels page as 0
  // and the margins page as 1. The English captions given while building stand until on_show
  // replaces them.
  notebook->AddPage(build_labels_page(), "Labels");
  notebook->AddPage(build_margins_page(), "Margins for paper");
  column->Add(notebook, 1, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // With wxID_ANY the buttons get none of the dialog's built-in handling for standard ids, so each
  // needs its own handler to end the window.
  print_button = new wxButton(this, wxID_ANY, "Print");
  preview_button = new wxButton(this, wxID_ANY, "Preview");
  cancel_button = new wxButton(this, wxID_ANY, "Cancel");
  print_button->Bind(wxEVT_BUTTON, &t_adhesive_labels_window::on_print_clicked, this);
  preview_button->Bind(wxEVT_BUTTON, &t_adhesive_labels_window::on_preview_clicked, this);
  cancel_button->Bind(wxEVT_BUTTON, &t_adhesive_labels_window::on_cancel_clicked, this);
  for (wxButton* b : {print_button, preview_button, cancel_button})
    buttons->Add(b, 0, wxALL, 5);
  column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
  SetSizer(column);
}

wxPanel* t_adhesive_labels_window::build_labels_page()
{
  auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* column = new wxBoxSizer(wxVERTICAL);

  auto* count_line = new wxBoxSizer(wxHORIZONTAL);
  count_caption = new wxStaticText(page, wxID_ANY, "Number of pieces: ");
  count_text = new wxStaticText(page, wxID_ANY, "0");
  count_line->Add(count_caption);
  count_line->Add(count_text);
  column->Add(count_line, 0, wxALL, 5);

  // Stores the new control in the member passed by reference and also returns it, so that it can
  // go straight into the sizer. The range is 1 to 100 for rows and for columns, which allows from
  // 1 to 100 x 100 = 10000 labels on a sheet.
  const auto spin = [page](wxSpinCtrl*& control) {
    control = new wxSpinCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS | wxALIGN_RIGHT, 1,
                             100, 1);
    return control;
  };
  rows_caption = new wxStaticText(page, wxID_ANY, "Rows");
  column->Add(rows_caption, 0, wxLEFT | wxRIGHT, 5);
  column->Add(spin(rows_spin), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
  columns_caption = new wxStaticText(page, wxID_ANY, "Columns");
  column->Add(columns_caption, 0, wxLEFT | wxRIGHT, 5);
  column->Add(spin(columns_spin), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  font_button = new wxButton(page, wxID_ANY, "Font");
  font_button->Bind(wxEVT_BUTTON, &t_adhesive_labels_window::on_font_clicked, this);
  column->Add(font_button, 0, wxALL, 5);

  print_group = new wxStaticBoxSizer(wxVERTICAL, page, "What should I print");
  // The check boxes and the free text are children of the static box, not of the page, which is
  // the parent wxWidgets recommends for controls inside a wxStaticBoxSizer.
  wxWindow* group = print_group->GetStaticBox();
  const auto check = [&](wxCheckBox*& box, const char* caption) {
    box = new wxCheckBox(group, wxID_ANY, caption);
    print_group->Add(box, 0, wxALL, 2);
  };
  check(sizes_check, "Sizes");
  check(label_check, "Label");
  check(customer_check, "Customer");
  check(material_check, "Material");
  check(date_check, "Current Date");
  check(custom_message_check, "Custom message");
  custom_text = new wxTextCtrl(group, wxID_ANY, "", wxDefaultPosition, wxSize(250, -1));
  print_group->Add(custom_text, 0, wxEXPAND | wxALL, 2);
  column->Add(print_group, 0, wxEXPAND | wxALL, 5);

  label_margin_caption = new wxStaticText(page, wxID_ANY, "Margins of the label (%)");
  column->Add(label_margin_caption, 0, wxLEFT | wxRIGHT, 5);
  label_margin_text = percent_field(page, "0.1");
  column->Add(label_margin_text, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
  page->SetSizer(column);
  return page;
}

wxPanel* t_adhesive_labels_window::build_margins_page()
{
  auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Makes a caption and its percent field and stores both in the members passed by reference. The
  // initial "1" stands until set_layout writes the layout's own percentage.
  const auto field = [&](wxStaticText*& caption, wxTextCtrl*& control, const char* name) {
    caption = new wxStaticText(page, wxID_ANY, wxString(name) + " (%)");
    control = percent_field(page, "1");
    column->Add(caption, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    column->Add(control, 0, wxLEFT | wxRIGHT, 5);
  };
  field(top_caption, top_text, "Top");
  field(left_caption, left_text, "Left");
  field(bottom_caption, bottom_text, "Bottom");
  field(right_caption, right_text, "Right");
  page->SetSizer(column);
  return page;
}

// The font button is left out here because its caption comes from the chosen font, not from a
// fixed message; show_font sets it.
void t_adhesive_labels_window::set_texts()
{
  SetTitle(text(msg_adhesive_labels));
  rows_caption->SetLabel(text(msg_rows));
  columns_caption->SetLabel(text(msg_columns));
  print_group->GetStaticBox()->SetLabel(text(msg_what_should_i_print));
  notebook->SetPageText(0, text(msg_labels));
  notebook->SetPageText(1, text(msg_margins_for_paper));
  date_check->SetLabel(text(msg_current_date));
  sizes_check->SetLabel(text(msg_sizes));
  label_check->SetLabel(text(msg_label));
  customer_check->SetLabel(text(msg_customer));
  material_check->SetLabel(text(msg_material));
  custom_message_check->SetLabel(text(msg_custom_message));
  top_caption->SetLabel(text(msg_top) + " (%)");
  left_caption->SetLabel(text(msg_left) + " (%)");
  bottom_caption->SetLabel(text(msg_bottom) + " (%)");
  right_caption->SetLabel(text(msg_right) + " (%)");
  label_margin_caption->SetLabel(text(msg_margins_of_the_label) + " (%)");
  count_caption->SetLabel(text(msg_number_of_pieces) + ": ");
  preview_button->SetLabel(text(msg_preview_418));
  print_button->SetLabel(text(msg_print));
  cancel_button->SetLabel(text(msg_cancel));
  // The texts are set at every showing, after the caller fitted the window:
  // a language with longer words needs the window to grow to them.
  if (GetSizer() != nullptr)
    GetSizer()->SetSizeHints(this);
  Layout();
}

// Has to follow a change of the font member, or the button would go on describing the old font.
// The new caption may be longer or shorter, hence the new layout.
void t_adhesive_labels_window::show_font()
{
  font_button->SetLabel(font_button_label(font));
  Layout();
}

void t_adhesive_labels_window::set_layout(const t_label_layout& layout)
{
  font = layout.font;
  rows_spin->SetValue(layout.num_rows);
  columns_spin->SetValue(layout.num_cols);
  const char separator = decimal_separator();
  // The position in this array is the field number that margin_field takes. The order must
  // therefore match the field constants and the pointer array in get_layout; swapping two entries
  // in one place would exchange two margins without any error.
  const double percents[label_margin_field_count] = {layout.label_margin_percent, layout.paper_bottom_margin_percent,
                                                     layout.paper_top_margin_percent, layout.paper_left_margin_percent,
                                                     layout.paper_right_margin_percent};
  // The leading :: selects the free function that formats a percentage; inside the class the plain
  // name means the label margin's text control. ChangeValue, unlike SetValue, sends no text event.
  for (int field = 0; field < label_margin_field_count; ++field)
    margin_field(field)->ChangeValue(wxString::FromUTF8(::label_margin_text(percents[field], separator)));
  label_check->SetValue(layout.show_label != 0);
  custom_message_check->SetValue(layout.show_custom_text1 != 0);
  date_check->SetValue(layout.show_date != 0);
  sizes_check->SetValue(layout.show_size != 0);
  material_check->SetValue(layout.show_material != 0);
  customer_check->SetValue(layout.show_customer != 0);
  custom_text->ChangeValue(wxString::FromUTF8(layout.text1));
  show_font();
}

void t_adhesive_labels_window::get_layout(t_label_layout& layout) const
{
  layout.font = font;
  layout.num_rows = rows_spin->GetValue();
  layout.num_cols = columns_spin->GetValue();
  const char separator = decimal_separator();
  // Pointers to the layout's fields, in the same order as the values in set_layout, so that the
  // loop can store each number where it came from.
  double* percents[label_margin_field_count] = {&layout.label_margin_percent, &layout.paper_bottom_margin_percent,
                                                &layout.paper_top_margin_percent, &layout.paper_left_margin_percent,
                                                &layout.paper_right_margin_percent};
  for (int field = 0; field < label_margin_field_count; ++field) {
    // Read only after validate_margins passed; a text that does not read
    // keeps the value the layout had.
    double value = 0;
    if (read_label_margin_text(margin_field(field)->GetValue().utf8_string(), separator, value))
      *percents[field] = value;
  }
  // The flags are stored as exactly 0 or 1. A layout that came in with 5 in one of them shows a
  // ticked box and goes back with 1.
  layout.show_date = date_check->GetValue() ? 1 : 0;
  layout.show_size = sizes_check->GetValue() ? 1 : 0;
  layout.show_label = label_check->GetValue() ? 1 : 0;
  layout.show_material = material_check->GetValue() ? 1 : 0;
  layout.show_customer = customer_check->GetValue() ? 1 : 0;
  layout.show_custom_text1 = custom_message_check->GetValue() ? 1 : 0;
  layout.text1 = custom_text->GetValue().utf8_string();
  layout.print_all_parts = 1;
}

// Numbers without a case of their own give the right margin's field, so the result is a control
// for any number.
wxTextCtrl* t_adhesive_labels_window::margin_field(int field) const
{
  switch (field) {
  case label_margin_field: return label_margin_text;
  case bottom_margin_field: return bottom_text;
  case top_margin_field: return top_text;
  case left_margin_field: return left_text;
  default: return right_text;
  }
}

// Copies the five texts, has them checked together, and writes back those the check changed. A
// negative refused_field means that all passed. If the top margin is refused, for instance, page 1
// is opened, the error is reported and top_text gets the focus.
bool t_adhesive_labels_window::validate_margins()
{
  std::array<std::string, label_margin_field_count> texts;
  for (int field = 0; field < label_margin_field_count; ++field)
    texts[field] = margin_field(field)->GetValue().utf8_string();
  const t_label_margins_check check = check_label_margin_texts(texts, decimal_separator());
  // Empty fields show the defaults they were given, as far as checking went.
  for (int field = 0; field < label_margin_field_count; ++field)
    if (wxString::FromUTF8(texts[field]) != margin_field(field)->GetValue())
      margin_field(field)->ChangeValue(wxString::FromUTF8(texts[field]));
  if (check.refused_field < 0)
    return true;
  wxTextCtrl* refused = margin_field(check.refused_field);
  // The field's own page first, so that the focus lands where the user sees.
  notebook->SetSelection(check.refused_field == label_margin_field ? 0 : 1);
  report_message(message_texts[msg_invalid_number], message_texts[msg_error], t_message_icon::error);
  refused->SetFocus();
  return false;
}

// EndModal may be called only while the dialog is shown modally. Otherwise the code is just
// recorded, where GetReturnCode finds it, and the window stays as it is.
void t_adhesive_labels_window::end_with(int code)
{
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void t_adhesive_labels_window::on_print_clicked(wxCommandEvent&)
{
  if (validate_margins())
    end_with(print_code);
}

void t_adhesive_labels_window::on_preview_clicked(wxCommandEvent&)
{
  if (validate_margins())
    end_with(preview_code);
}

// Nothing is checked on this way out, so a bad percent text cannot keep the user in the window.
void t_adhesive_labels_window::on_cancel_clicked(wxCommandEvent&)
{
  end_with(wxID_CANCEL);
}

void t_adhesive_labels_window::on_close(wxCloseEvent&)
{
  // The event is not skipped, so the dialog's default close handling does not run as well. Outside
  // a modal showing end_with only records the code, so the window has to be hidden here; it is not
  // destroyed, and its owner can show it again.
  end_with(wxID_CANCEL);
  if (!IsModal())
    Hide();
}

void t_adhesive_labels_window::on_show(wxShowEvent& event)
{
  event.Skip();
  // The event also comes on hiding, when there is nothing to refresh.
  if (!event.IsShown())
    return;
  set_texts();
  show_font();
}

void t_adhesive_labels_window::on_font_clicked(wxCommandEvent&)
{
  wxFontData data;
  // Starts from the normal GUI font and applies the stored description to it. Should that give an
  // unusable font, the dialog opens with the normal one.
  wxFont initial = *wxNORMAL_FONT;
  apply_font_description(initial, font);
  data.SetInitialFont(initial.IsOk() ? initial : *wxNORMAL_FONT);
  // On Windows this leaves symbol fonts out of the list, and the next call hides the controls for
  // effects such as colour and underlining.
  data.SetAllowSymbols(false);
  data.EnableEffects(false);
  wxFontDialog dialog(this, data);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // Reached only after OK, so cancelling keeps the old font. The choice stays in the window's
  // member until get_layout copies it into a layout.
  set_from_font(font, dialog.GetFontData().GetChosenFont());
  show_font();
}
