/*
 * Builds the option dialogs for delimited text and moves their choices between controls and option
 * records. A shared base makes the two separator boxes, and each derived constructor calls it
 * partway through so that its sizer can take them in. On a showing, the base's show handler calls
 * the derived set_texts, which relabels the controls and then refits the dialog. A choice in one
 * separator box runs a rule that may move the other. Items are known by index throughout, so the
 * order of the items, their relabelling and the mapping to characters must agree.
 */
#include "dialogs/wx/export_csv_options_windows.h"

#include <wx/sizer.h>

#include "dialogs/csv_export_choices.h"
#include "dialogs/wx/title_width.h"
#include "texts/message_table.h"

namespace {

// Reads the table at each call, so the caller gets what it holds at that moment. The message must
// be a valid index, and the entry is taken as UTF-8.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// The separator items: their word in the current language with the
// character itself behind it; "Tab" is the same in every language.
wxString semicolon_item()
{
  return text(msg_semicolon) + " (;)";
}
// Serves both separator boxes; Comma has index 1 in each.
wxString comma_item_text()
{
  return text(msg_comma) + " (,)";
}
wxString space_item()
{
  return text(msg_space) + " ( )";
}
wxString dot_item()
{
  return text(msg_dot) + " (.)";
}

// A major dimension of 1 with wxRA_SPECIFY_COLS puts the items one below the other, so index 0 is
// the top one. The parent window owns the box.
wxRadioBox* one_column_radio_box(wxWindow* parent, const wxString& label, const wxArrayString& items)
{
  return new wxRadioBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, items, 1, wxRA_SPECIFY_COLS);
}

}  // namespace

// ---- Shared: the separators ---------------------------------------------------------------

t_csv_separators_window::t_csv_separators_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                 const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
}

// Each derived constructor calls this once, after making the controls that come earlier in Tab
// order and before filling its sizer, which needs both box pointers.
void t_csv_separators_window::create_separator_boxes()
{
  // The index order is a contract: 0 semicolon, 1 comma, 2 space, 3 Tab. The bare index goes to
  // list_separator_of_item, and set_separator_texts rewrites items by number.
  wxArrayString list_items;
  list_items.Add(semicolon_item());
  list_items.Add(comma_item_text());
  list_items.Add(space_item());
  list_items.Add("Tab");
  list_separator_box = one_column_radio_box(this, text(msg_list_separator), list_items);
  wxArrayString decimal_items;
  decimal_items.Add(dot_item());
  decimal_items.Add(comma_item_text());
  decimal_separator_box = one_column_radio_box(this, text(msg_decimal_separator), decimal_items);
  list_separator_box->SetSelection(0);
  decimal_separator_box->SetSelection(0);

  list_separator_box->Bind(wxEVT_RADIOBOX, &t_csv_separators_window::on_list_separator_changed, this);
  decimal_separator_box->Bind(wxEVT_RADIOBOX, &t_csv_separators_window::on_decimal_separator_changed, this);
  // From here on a showing leads to set_texts, which needs both boxes and also the sizer the
  // derived constructor sets afterwards.
  Bind(wxEVT_SHOW, &t_csv_separators_window::on_show, this);
}

// Changes the item texts in place instead of rebuilding the boxes, so the selected indexes stay as
// the user left them. Item 3 of the list box needs no new text.
void t_csv_separators_window::set_separator_texts()
{
  decimal_separator_box->SetLabel(text(msg_decimal_separator));
  decimal_separator_box->SetString(1, comma_item_text());
  decimal_separator_box->SetString(0, dot_item());
  list_separator_box->SetLabel(text(msg_list_separator));
  list_separator_box->SetString(1, comma_item_text());
  list_separator_box->SetString(0, semicolon_item());
  list_separator_box->SetString(2, space_item());
}

// The cached best sizes are dropped before the sizer measures, or it could still work with the
// sizes of the old texts. Both separator boxes are handled here, so callers pass just their own
// relabelled controls.
void t_csv_separators_window::fit_to_texts(std::initializer_list<wxWindow*> relabelled)
{
  for (wxWindow* window : relabelled)
    window->InvalidateBestSize();
  list_separator_box->InvalidateBestSize();
  decimal_separator_box->InvalidateBestSize();
  GetSizer()->SetSizeHints(this);
  Layout();
}

char t_csv_separators_window::chosen_list_separator() const
{
  return list_separator_of_item(list_separator_box->GetSelection());
}

char t_csv_separators_window::chosen_decimal_separator() const
{
  return decimal_separator_of_item(decimal_separator_box->GetSelection());
}

// Selections the program sets raise no selection event, so the rule never
// runs into itself.
void t_csv_separators_window::on_list_separator_changed(wxCommandEvent&)
{
  // Both indexes are read after the click has taken effect. With 1 and 1, Comma twice, the rule
  // described in the header gives decimal 0, and the box moves to Dot; an unchanged index leaves
  // it alone.
  const t_separator_items items =
      after_list_separator_chosen(list_separator_box->GetSelection(), decimal_separator_box->GetSelection());
  if (items.decimal != decimal_separator_box->GetSelection())
    decimal_separator_box->SetSelection(items.decimal);
}

void t_csv_separators_window::on_decimal_separator_changed(wxCommandEvent&)
{
  // The mirror case: the box just used keeps its choice and the list box gives way, from 1 to 0,
  // Semicolon.
  const t_separator_items items =
      after_decimal_separator_chosen(list_separator_box->GetSelection(), decimal_separator_box->GetSelection());
  if (items.list != list_separator_box->GetSelection())
    list_separator_box->SetSelection(items.list);
}

// The event also comes when the dialog is hidden, hence the test. Skip() lets the toolkit's own
// handling go on.
void t_csv_separators_window::on_show(wxShowEvent& event)
{
  if (event.IsShown())
    set_texts();
  event.Skip();
}

// ---- Parts and stock ----------------------------------------------------------------------

t_export_table_csv_options_window::t_export_table_csv_options_window(wxWindow* parent, const wxString& title,
                                                                     const wxPoint& position, const wxSize& size,
                                                                     const wxIcon& icon)
    : t_csv_separators_window(parent, title, position, size, icon)
{
  // Made before the separator boxes because child windows take their Tab order from their
  // creation, and this matches the order in the column.
  header_check = new wxCheckBox(this, wxID_ANY, text(msg_header));
  create_separator_boxes();

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(header_check, 0, wxEXPAND | wxALL, 10);
  column->Add(list_separator_box, 0, wxEXPAND | wxALL, 10);
  column->Add(decimal_separator_box, 0, wxEXPAND | wxALL, 10);
  // No handler is bound for these buttons, so wxDialog itself ends a modal showing with wxID_OK or
  // wxID_CANCEL.
  if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL))
    column->Add(buttons, 0, wxEXPAND, 0);
  SetSizerAndFit(column);
}

// Any nonzero value ticks the box, while get_options writes back 0 or 1: a stored 2 would return
// as 1.
void t_export_table_csv_options_window::set_header_choice(const t_csv_export_options& options)
{
  header_check->SetValue(options.header != 0);
}

void t_export_table_csv_options_window::get_options(t_csv_export_options& options) const
{
  options.list_separator = chosen_list_separator();
  options.decimal_separator = chosen_decimal_separator();
  options.header = header_check->GetValue() ? 1 : 0;
}

void t_export_table_csv_options_window::set_texts()
{
  SetTitle(text(msg_export_options));
  header_check->SetLabel(text(msg_header));
  set_separator_texts();
  fit_to_texts({header_check});
  // Comes last because fit_to_texts sizes the dialog from its controls, which takes no account of
  // the title.
  fit_width_to_title(*this);
}

// ---- Results ---------------------------------------------------------------------------------

t_export_results_csv_options_window::t_export_results_csv_options_window(wxWindow* parent, const wxString& title,
                                                                         const wxPoint& position, const wxSize& size,
                                                                         const wxIcon& icon)
    : t_csv_separators_window(parent, title, position, size, icon)
{
  // set_texts and get_options rely on this order: 0 for the selected items, 1 for all results.
  wxArrayString what_items;
  what_items.Add(text(msg_only_the_currently_selected_items));
  what_items.Add(text(msg_all_results));
  what_box = one_column_radio_box(this, text(msg_what_is_exported), what_items);
  what_box->SetSelection(0);
  pieces_check = new wxCheckBox(this, wxID_ANY, text(msg_pieces_647));
  waste_check = new wxCheckBox(this, wxID_ANY, text(msg_waste));
  cuts_check = new wxCheckBox(this, wxID_ANY, text(msg_cuts));
  create_separator_boxes();

  auto* column = new wxBoxSizer(wxVERTICAL);
  // The element type is spelled out because the pointers are of different classes, from which a
  // bare braced list could not deduce one.
  for (wxWindow* control : std::initializer_list<wxWindow*>{what_box, pieces_check, waste_check, cuts_check,
                                                            list_separator_box, decimal_separator_box})
    column->Add(control, 0, wxEXPAND | wxALL, 10);
  if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL))
    column->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(column);
}

void t_export_results_csv_options_window::set_content_choices(const t_results_csv_export_options& options)
{
  pieces_check->SetValue(options.pieces != 0);
  waste_check->SetValue(options.waste != 0);
  cuts_check->SetValue(options.cuts != 0);
}

void t_export_results_csv_options_window::get_options(t_results_csv_export_options& options) const
{
  options.pieces = pieces_check->GetValue() ? 1 : 0;
  options.waste = waste_check->GetValue() ? 1 : 0;
  options.cuts = cuts_check->GetValue() ? 1 : 0;
  options.list_separator = chosen_list_separator();
  options.decimal_separator = chosen_decimal_separator();
  // Index 1 gives 1; index 0 gives 0, as would wxNOT_FOUND, which is -1.
  options.all_results = what_box->GetSelection() > 0 ? 1 : 0;
}

void t_export_results_csv_options_window::set_texts()
{
  SetTitle(text(msg_export_options));
  pieces_check->SetLabel(text(msg_pieces_647));
  waste_check->SetLabel(text(msg_waste));
  cuts_check->SetLabel(text(msg_cuts));
  set_separator_texts();
  // Rewriting the items by index leaves the user's selection standing.
  what_box->SetLabel(text(msg_what_is_exported));
  what_box->SetString(0, text(msg_only_the_currently_selected_items));
  what_box->SetString(1, text(msg_all_results));
  fit_to_texts({pieces_check, waste_check, cuts_check, what_box});
  fit_width_to_title(*this);
}
