/*
 * Holds two modal dialogs that carry out no project command themselves: they only hand the user's
 * choice back to the caller. In the selector, each button and the escape keys go through finish,
 * which turns them into the return code of the modal run. In the options dialog, the check boxes
 * themselves hold the state: boxes reads them into a plain record, the rule functions work on that
 * record, and show_boxes writes it back. Both dialogs rewrite their labels whenever they are
 * shown, so the English words given in the constructors are only placeholders.
 */
#include "dialogs/wx/project_dialogs.h"

#include <wx/sizer.h>

#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

// ---- The project selector ---------------------------------------------------------

t_project_selector_window::t_project_selector_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                     const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  struct t_row {
    wxButton* t_project_selector_window::*member;
    const char* label;
    void (t_project_selector_window::*handler)(wxCommandEvent&);
  };
  // Each row ties a button's field, placeholder label and handler together, so a single loop
  // creates, binds and stores all four. The order of the rows is the order on the screen.
  static constexpr t_row rows[] = {
      {&t_project_selector_window::load_button, "Load", &t_project_selector_window::on_load_button_clicked},
      {&t_project_selector_window::save_button, "Save", &t_project_selector_window::on_save_button_clicked},
      {&t_project_selector_window::save_everything_button, "Save everything",
       &t_project_selector_window::on_save_everything_button_clicked},
      {&t_project_selector_window::about_button, "About", &t_project_selector_window::on_about_button_clicked},
  };
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (const t_row& row : rows) {
    auto* button =
        new wxButton(this, wxID_ANY, row.label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    button->Bind(wxEVT_BUTTON, row.handler, this);
    sizer->Add(button, 0, wxEXPAND | wxALL, 10);
    // Stored through the pointer to member. set_pictures and set_labels use these fields without a
    // null test, so each button field needs its row in the table.
    this->*row.member = button;
  }
  Bind(wxEVT_CHAR_HOOK, &t_project_selector_window::on_char_hook, this);
  Bind(wxEVT_SHOW, &t_project_selector_window::on_show, this);
  SetSizerAndFit(sizer);
}

void t_project_selector_window::set_pictures(const wxBitmap& open_folder, const wxBitmap& diskette,
                                             const wxBitmap& information)
{
  load_button->SetBitmap(open_folder, wxLEFT);
  save_button->SetBitmap(diskette, wxLEFT);
  save_everything_button->SetBitmap(diskette, wxLEFT);
  about_button->SetBitmap(information, wxLEFT);
  // A picture makes its button larger, so the dialog is fitted again around the column.
  Fit();
}

void t_project_selector_window::set_labels()
{
  SetTitle(text(msg_project));
  load_button->SetLabel(text(msg_open));
  save_button->SetLabel(text(msg_save));
  save_everything_button->SetLabel(text(msg_save_everything));
  about_button->SetLabel(text(msg_about));
  // A language with longer words gets a wider column; the dialog stays
  // centred on the window it belongs to at its new size.
  Fit();
  if (GetParent() != nullptr)
    CentreOnParent(wxBOTH);
}

void t_project_selector_window::finish(int code)
{
  // EndModal may only be called while the modal loop runs, and it sets the return code itself;
  // otherwise the code is just stored.
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void t_project_selector_window::on_load_button_clicked(wxCommandEvent&)
{
  finish(project_open_code);
}

void t_project_selector_window::on_save_button_clicked(wxCommandEvent&)
{
  finish(project_save_code);
}

void t_project_selector_window::on_save_everything_button_clicked(wxCommandEvent&)
{
  finish(project_save_everything_code);
}

void t_project_selector_window::on_about_button_clicked(wxCommandEvent&)
{
  finish(project_about_code);
}

void t_project_selector_window::on_char_hook(wxKeyEvent& event)
{
  // The hook sees a key before the focused button does, and a key that is not skipped goes no
  // further. Escape therefore ends with 0 here instead of the toolkit's own wxID_CANCEL. Letter
  // key codes are capitals in this event whether or not Shift is down, so 'W' matches a plain
  // Control+W too.
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE || (key == 'W' && event.ControlDown())) {
    finish(project_no_command_code);
    return;
  }
  event.Skip();
}

void t_project_selector_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown())
    set_labels();
}

// ---- The project sections and comment -------------------------------------------------

t_project_save_load_options_window::t_project_save_load_options_window(wxWindow* parent, const wxString& title,
                                                                       const wxPoint& position, const wxSize& size,
                                                                       const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  auto make_box = [this](const char* label) {
    return new wxCheckBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  };
  parts_box = make_box("Parts");
  stock_box = make_box("Stock");
  parameters_box = make_box("Parameters");
  results_box = make_box("Results");
  // Only a click on this box runs the rule; a click on one of the other three changes just that
  // box.
  results_box->Bind(wxEVT_CHECKBOX, &t_project_save_load_options_window::on_results_clicked, this);
  comment_label = new wxStaticText(this, wxID_ANY, "Comment", wxDefaultPosition, wxDefaultSize, 0, "staticText");
  comment_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 200), wxTE_MULTILINE,
                                wxDefaultValidator, "text");

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (wxCheckBox* box : {parts_box, stock_box, parameters_box, results_box})
    sizer->Add(box, 0, wxEXPAND | wxALL, 10);
  // The label has no bottom border and the field no top border, so the two sit together as one
  // block.
  sizer->Add(comment_label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(comment_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL))
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  Bind(wxEVT_SHOW, &t_project_save_load_options_window::on_show, this);
  SetSizerAndFit(sizer);
}

// Takes a snapshot of what the user sees, enabled state as well as tick, since the rule may change
// both. It is the counterpart of show_boxes, except that the comment's editable state is only read
// here.
t_section_boxes t_project_save_load_options_window::boxes() const
{
  t_section_boxes b;
  b.parts = {parts_box->IsEnabled(), parts_box->GetValue()};
  b.stock = {stock_box->IsEnabled(), stock_box->GetValue()};
  b.parameters = {parameters_box->IsEnabled(), parameters_box->GetValue()};
  b.results = {results_box->IsEnabled(), results_box->GetValue()};
  b.comment_editable = comment_text->IsEditable();
  return b;
}

// SetValue sends no check box event, so writing the results box here does not call
// on_results_clicked and start the rule again. The comment field is left alone;
// set_available_sections sets its state.
void t_project_save_load_options_window::show_boxes(const t_section_boxes& b)
{
  const std::pair<wxCheckBox*, t_section_box> rows[] = {
      {parts_box, b.parts}, {stock_box, b.stock}, {parameters_box, b.parameters}, {results_box, b.results}};
  for (const auto& [box, state] : rows) {
    box->Enable(state.enabled);
    box->SetValue(state.checked);
  }
}

void t_project_save_load_options_window::set_available_sections(const t_project_sections& sections)
{
  // The rule is given this record again on each later click on the results box, so it has to be
  // stored before the dialog is run.
  offered_sections = sections;
  const t_section_boxes b = offered_section_boxes(sections);
  show_boxes(b);
  comment_text->SetEditable(b.comment_editable);
  comment_text->Enable(b.comment_editable);
}

void t_project_save_load_options_window::set_comment(const std::string& comment)
{
  // ChangeValue replaces the text without sending a text event, which SetValue would do.
  comment_text->ChangeValue(wxString::FromUTF8(comment));
}

void t_project_save_load_options_window::get_choices(t_project_sections& sections, std::string& comment) const
{
  // The boxes are taken as they stand, without running the rule once more. The caller's record is
  // updated in place, and its comment is replaced as a whole, even by an empty text.
  write_section_choices(boxes(), sections);
  comment = comment_text->GetValue().utf8_string();
}

void t_project_save_load_options_window::apply_results_rule()
{
  // The rule changes a copy, which is then written back to the boxes. The leading :: in the call
  // is needed: inside the class the member of the same name hides the free function.
  t_section_boxes b = boxes();
  ::apply_results_rule(b, offered_sections);
  show_boxes(b);
}

void t_project_save_load_options_window::on_results_clicked(wxCommandEvent&)
{
  apply_results_rule();
}

void t_project_save_load_options_window::set_labels()
{
  SetTitle(text(msg_options));
  parts_box->SetLabel(text(msg_pieces_434));
  stock_box->SetLabel(text(msg_stock_502));
  // Built from two messages: with "Settings" and "Technical" the box would read "Settings
  // (Technical)".
  parameters_box->SetLabel(text(msg_settings) + " (" + text(msg_technical) + ")");
  results_box->SetLabel(text(msg_results));
  comment_label->SetLabel(text(msg_comment));
  Fit();
}

void t_project_save_load_options_window::on_show(wxShowEvent& event)
{
  event.Skip();
  // Only labels are rewritten here, so the ticks and the comment preset before the run survive the
  // showing.
  if (event.IsShown())
    set_labels();
}
