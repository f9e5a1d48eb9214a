#pragma once
// The language chooser: the 37 selectable language names (always in
// English, as they stand in the language table) as radio items in three
// columns, and an OK button. The caller presets the choice, runs the dialog
// and, after OK, stores the chosen name and loads the texts.

#include <wx/dialog.h>
#include <wx/radiobox.h>

#include <string>

// The language names of the dialog, from the language table.
wxArrayString language_names();

class t_choose_lang_window : public wxDialog {
public:
  static constexpr int english_item = 10;

  t_choose_lang_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                       const wxIcon& icon);

  // Selects the stored language, or English when the name is not among the
  // selectable ones (an old or edited settings file, or "Hindi").
  void preset(const char* stored_language);
  // The selected item's name as UTF-8: what the language field stores.
  std::string chosen_name() const;

  void on_close_window(wxCloseEvent& event);

  wxRadioBox* language_box = nullptr;
};
