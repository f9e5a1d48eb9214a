#pragma once
// The properties of one placed true-shape piece in a one-column grid: its
// kind, position, size, rotation step, rotation angle and mirror flag. X, Y
// and the rotation angle can be edited; OK takes them only when all three
// are numbers, and the caller reads them back with get_values.

#include <wx/dialog.h>
#include <wx/grid.h>

struct t_shaped_piece;

class t_piece_properties_window : public wxDialog {
public:
  // Grid rows, top to bottom.
  enum : int {
    k_row_type,
    k_row_x,
    k_row_y,
    k_row_length,
    k_row_width,
    k_row_rotation_step,
    k_row_rotation_angle,
    k_row_mirror,
    k_row_count
  };

  t_piece_properties_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                            const wxIcon& icon = wxNullIcon);

  // Fills the grid from the piece; a piece without a shape shows an empty
  // kind and zero sizes. Only X, Y and the rotation angle stay editable.
  void set_piece(const t_shaped_piece* piece);
  void get_values(double* x, double* y, double* rotation_angle) const;
  void set_texts();

  void on_show(wxShowEvent& event);
  void on_ok(wxCommandEvent& event);
  void on_cancel(wxCommandEvent& event);

  wxGrid* grid = nullptr;

private:
  void end_with(int code);
};
