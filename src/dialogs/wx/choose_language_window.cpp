/*
 * Offers the language table's names as radio items and hands back the chosen one. Items are added
 * in table order, so an item's number is also its table index; preset and chosen_name depend on
 * that, and so does english_item.
 */
#include "dialogs/wx/choose_language_window.h"

#include <wx/sizer.h>

#include "texts/languages.h"

wxArrayString language_names()
{
  wxArrayString names;
  for (const auto& name : language_name_table)
    names.Add(wxString::FromUTF8(name));
  return names;
}

t_choose_lang_window::t_choose_lang_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                           const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxCAPTION, "dialog")
{
  SetIcon(icon);
  // Three is the number of columns; 37 names then take 13 rows, the last with one name.
  language_box = new wxRadioBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, language_names(), 3,
                                wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
  language_box->SetSelection(english_item);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(language_box, 0, wxEXPAND, 0);
  if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK))
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Bind(wxEVT_CLOSE_WINDOW, &t_choose_lang_window::on_close_window, this);
}

void t_choose_lang_window::preset(const char* stored_language)
{
  // A negative index means the name was not found.
  const int index = language_index(stored_language);
  language_box->SetSelection(index >= 0 ? index : english_item);
}

std::string t_choose_lang_window::chosen_name() const
{
  // No selection gives -1, which must not index the table.
  const int selected = language_box->GetSelection();
  if (selected < 0 || selected >= language_count)
    return "English";
  // The table's own bytes, not a round trip through the toolkit's string.
  return language_name_table[selected];
}

void t_choose_lang_window::on_close_window(wxCloseEvent&)
{
  // Ending with wxID_CANCEL lets the caller tell closing from OK.
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Hide();
}
