#pragma once
// Asks how a drawing is to lie on the printed page before it is printed:
// "As it is", "Rotated" by 90 degrees, or "Automatic" (whichever of the two
// is larger on the page). The results' Print command and the shape editor's
// print commands show it; after OK they hand get_direction to the printout.
//
// It takes its texts from the message table every time it is shown, and
// keeps the last choice between uses. OK ends it with wxID_OK; Cancel,
// Escape and the close box with wxID_CANCEL.

#include <wx/dialog.h>
#include <wx/radiobox.h>

class t_print_direction_selector_window : public wxDialog {
public:
  t_print_direction_selector_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                    const wxSize& size, const wxIcon& icon);

  // 0 "As it is", 1 "Rotated", 2 "Automatic": the print direction of the
  // printouts.
  int get_direction() const;
  // The title, the box's label and its items from the message table.
  void set_texts();

  void on_show(wxShowEvent& event);

  wxRadioBox* direction_box = nullptr;
};
