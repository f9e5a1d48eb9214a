#pragma once
// The piece the user puts by hand into a waste of the shown sheet: its
// Length and Width, a Label, a Customer and a colour (a swatch that opens
// the colour chooser when clicked). The Insert piece command makes it once,
// resets it before every showing, and after OK reads the piece back with
// get_part.
//
// OK checks Length and Width as the tables check their dimensions (the
// project's fraction step, the message "Invalid number: " and the text),
// and also refuses a number larger than a run can handle: the dialog stays
// open with the focus on the last field refused. Label and Customer take
// whatever they hold.
//
// OK and the close box end the dialog through end_with, which a test can
// reach without a modal showing: the code is then left as the dialog's
// return code (GetReturnCode).

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

struct t_part;
struct t_project_document;

class t_insert_piece_rectangular_window : public wxDialog {
public:
  // `project` gives the fraction step at every OK; it must outlive the
  // dialog.
  t_insert_piece_rectangular_window(wxWindow* parent, const t_project_document& project, const wxString& title,
                                    const wxPoint& position, const wxSize& size, const wxIcon& icon);

  // A white swatch and four empty fields.
  void reset();
  // The part from the fields: length and width as typed (in their normal
  // form after OK), label, customer, the swatch's colour, turned by 90
  // degrees, no grain, rotation left to the grain. Nothing changes when
  // Length or Width is empty.
  void get_part(t_part& part) const;
  // The title and the five labels from the message table.
  void set_labels();
  // The swatch's colour as the parts hold colours (red in the low byte).
  int colour_value() const;

  void on_ok(wxCommandEvent& event);
  void on_close(wxCloseEvent& event);
  void on_show(wxShowEvent& event);
  void on_colour_click(wxMouseEvent& event);

  wxStaticText* length_label = nullptr;
  wxTextCtrl* length_text = nullptr;
  wxStaticText* width_label = nullptr;
  wxTextCtrl* width_text = nullptr;
  wxStaticText* label_label = nullptr;
  wxTextCtrl* label_text = nullptr;
  wxStaticText* customer_label = nullptr;
  wxTextCtrl* customer_text = nullptr;
  wxStaticText* colour_label = nullptr;
  wxPanel* colour_panel = nullptr;  // the piece's colour is its background

private:
  // Checks one dimension field and writes its normal form back; false when
  // it is refused (the user has been told).
  bool check_dimension_field(wxTextCtrl& field);
  // Ends a modal showing with the code; outside one, keeps it as the
  // return code.
  void end_with(int code);

  const t_project_document& project_;
};
