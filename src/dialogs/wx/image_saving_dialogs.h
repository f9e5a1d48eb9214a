#pragma once
// The two small dialogs a picture save asks first: whether to save the
// picture of the sheet shown or of every sheet of the result, and how high
// the pictures are to be in pixels (1 to 4096).
//
// Both are made once and reused; they keep their state between uses (the
// choice, and whatever was last typed as the height), so each caller sets
// what it needs before a run. Titles and labels come from the message table
// whenever a dialog is shown, so a language chosen since the last use shows.
// OK of the size dialog checks the height first; a refused height is told
// through the message reporter and the dialog stays open. Tests drive both
// through their members without a modal showing: the code OK ends with is
// then left as the return code.

#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class t_choose_save_current_or_all_images_window : public wxDialog {
public:
  t_choose_save_current_or_all_images_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                             const wxSize& size, const wxIcon& icon);

  // True when "Save all images" is selected.
  bool is_all_images_chosen() const;

  // The title "Save" and the two buttons' labels.
  void set_labels();
  void on_show(wxShowEvent& event);
  void on_ok_clicked(wxCommandEvent& event);

  wxRadioButton* current_image_button = nullptr;  // selected when the dialog is made
  wxRadioButton* all_images_button = nullptr;
};

class t_image_size_window : public wxDialog {
public:
  // The field starts with the stored picture height.
  t_image_size_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                      const wxIcon& icon, int stored_height);

  // The height typed, once OK has accepted it (1 .. 4096).
  int get_height() const;

  // The title "Image size" and the label "Height (pixels) [1..4096]"; the
  // field keeps its text.
  void set_labels();
  void on_show(wxShowEvent& event);
  // Checks the field; ends the dialog with OK only for a height from 1 to
  // 4096, otherwise tells why and gives the field the focus.
  void on_ok_clicked(wxCommandEvent& event);

  wxStaticText* height_label = nullptr;
  wxTextCtrl* height_field = nullptr;
};
