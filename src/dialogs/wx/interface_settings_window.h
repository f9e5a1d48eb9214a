#pragma once
// The interface settings dialog: the three fonts of the interface options
// (drawings, printouts, tables), each on a button that shows its face and
// size and opens the toolkit's font dialog. The dialog works on copies; the
// caller hands the options in before every showing and reads them back
// only after OK.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "settings/font_description.h"

struct t_interface_options;

class t_interface_settings_window : public wxDialog {
public:
  t_interface_settings_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                              const wxIcon& icon);

  void set_fonts(const t_interface_options& options);
  void get_fonts(t_interface_options& options) const;
  void set_labels();

  void on_show(wxShowEvent& event);
  void on_drawing_font_button_clicked(wxCommandEvent& event);
  void on_print_font_button_clicked(wxCommandEvent& event);
  void on_grid_font_button_clicked(wxCommandEvent& event);

  wxButton* drawing_font_button = nullptr;
  wxButton* grid_font_button = nullptr;
  wxButton* print_font_button = nullptr;
  wxStaticBoxSizer* drawing_box = nullptr;
  wxStaticBoxSizer* printing_box = nullptr;
  wxStaticBoxSizer* grid_box = nullptr;
  t_font_description drawing_font;
  t_font_description print_font;
  t_font_description grid_font;

private:
  // Opens the font dialog on `font`; after OK takes the chosen font into it
  // and relabels `button`.
  void choose_font(t_font_description& font, wxButton& button);
};

// The label of a font button: the face the toolkit reports for the
// description, ", " and the description's size.
wxString font_button_label(const t_font_description& font);
