#pragma once
// The shape editor's number dialogs: circle, rectangle, regular polygon, L
// and J each take a few numbers in one column of labelled fields; the
// polygon dialog takes a grid of vertices. The editor creates each once,
// presets it (reset_values, or set_values / set_polygon for an edited
// entry), shows it modally and reads it back after wxID_OK.
//
// OK runs the checks of shape_editor/dialog_checks.h: the first fault is
// reported through the message reporter, captioned "Message", the focus
// moves to the field at fault and the dialog stays open. The titles are the
// caller's and stay as given; the labels follow the language at every
// showing. OK and Cancel end the dialog through end_with, which a test can
// reach without a modal showing (the code then stays as GetReturnCode).

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shape_editor/dialog_checks.h"

struct t_interface_layout;
struct t_polygon;

// One column of labelled number fields with OK and Cancel.
class t_manual_number_window : public wxDialog {
public:
  // The field texts, in order.
  std::vector<std::string> field_texts() const;
  // Relabels from the message table (every showing does it).
  virtual void set_texts() = 0;

  void on_ok(wxCommandEvent& event);
  void on_cancel(wxCommandEvent& event);
  void on_show(wxShowEvent& event);

  std::vector<wxStaticText*> labels;
  std::vector<wxTextCtrl*> fields;

protected:
  // `created` holds each label's creation text, `initial` each field's.
  t_manual_number_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                         const wxIcon& icon, std::span<const char* const> created, std::span<const char* const> initial,
                         bool expand_buttons = true);
  virtual t_field_fault check(std::span<const std::string> texts) const = 0;
  void write_number(int field, double value);
  double read_number(int field) const;
  void end_with(int code);
};

class t_manual_circle_window : public t_manual_number_window {
public:
  t_manual_circle_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                         const wxIcon& icon = wxNullIcon);
  void set_values(double center_x, double center_y, double radius);
  // Centre (0, 0), radius 10.
  void reset_values();
  void get_values(double* center_x, double* center_y, double* radius) const;
  void set_texts() override;

protected:
  t_field_fault check(std::span<const std::string> texts) const override;
};

class t_manual_rectangle_window : public t_manual_number_window {
public:
  t_manual_rectangle_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                            const wxIcon& icon = wxNullIcon);
  void set_values(double x, double y, double length, double width);
  // (0, 0), length 10, width 20.
  void reset_values();
  void get_values(double* x, double* y, double* length, double* width) const;
  void set_texts() override;

protected:
  t_field_fault check(std::span<const std::string> texts) const override;
};

class t_manual_regular_polygon_window : public t_manual_number_window {
public:
  t_manual_regular_polygon_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                                  const wxIcon& icon = wxNullIcon);
  void set_values(std::int64_t vertex_count, double radius, double start_angle);
  // 3 vertices, radius 10, starting angle 0.
  void reset_values();
  void get_values(std::int64_t* vertex_count, double* radius, double* start_angle) const;
  void set_texts() override;

protected:
  t_field_fault check(std::span<const std::string> texts) const override;
};

// The L and the J take the same six numbers; only what the editor builds
// from them differs.
class t_manual_l_shape_window : public t_manual_number_window {
public:
  void set_values(double x, double y, double length, double width, double interior_length, double interior_width);
  // (0, 0), length 60, width 100, interior 40 by 80.
  void reset_values();
  void get_values(double* x, double* y, double* length, double* width, double* interior_length,
                  double* interior_width) const;
  void set_texts() override;

protected:
  t_manual_l_shape_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                          const wxIcon& icon);
  t_field_fault check(std::span<const std::string> texts) const override;
};

class t_manual_L_window : public t_manual_l_shape_window {
public:
  t_manual_L_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                    const wxIcon& icon = wxNullIcon);
};

class t_manual_J_window : public t_manual_l_shape_window {
public:
  t_manual_J_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                    const wxIcon& icon = wxNullIcon);
};

// One grid row per vertex: X, Y, Is arc, Clockwise?, Center X, Center Y.
// OK refuses a grid that makes no polygon the editor can take (see
// check_polygon_grid), so get_polygon after an accepted OK always succeeds
// and an edited entry is never lost.
class t_manual_polygon_window : public wxDialog {
public:
  // `layout`, when given, supplies the column widths applied at every
  // showing; it must outlive the dialog.
  t_manual_polygon_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                          const wxIcon& icon = wxNullIcon, t_interface_layout* layout = nullptr);

  // One empty row.
  void reset_values();
  // The polygon's vertices and arcs as rows; one empty row for a null or
  // empty polygon. Always true.
  bool set_polygon(const t_polygon* polygon);
  // The grid into the polygon (replacing its vertices); true when it holds
  // at least two vertices. On false the polygon is left as it was.
  bool get_polygon(t_polygon* polygon) const;
  // Whether the grid as it stands makes a polygon OK would accept.
  bool has_acceptable_polygon() const;
  std::vector<t_polygon_grid_row> rows() const;
  void set_rows(std::span<const t_polygon_grid_row> rows);

  void set_texts();
  void apply_column_widths(t_interface_layout* layout);
  void save_column_widths(t_interface_layout* layout) const;

  void on_append(wxCommandEvent& event);
  void on_insert(wxCommandEvent& event);
  void on_delete(wxCommandEvent& event);
  void on_clear(wxCommandEvent& event);
  void on_load(wxCommandEvent& event);
  // Reads the vertex file at the path into the grid (what Open does once a
  // file is chosen).
  void load_file(const std::string& path);
  void on_grid_key_down(wxKeyEvent& event);
  void on_cell_left_click(wxGridEvent& event);
  void on_cell_changing(wxGridEvent& event);
  void on_cell_changed(wxGridEvent& event);
  void on_show(wxShowEvent& event);
  void on_ok(wxCommandEvent& event);
  void on_cancel(wxCommandEvent& event);

  wxButton* append_button = nullptr;
  wxButton* delete_button = nullptr;
  wxButton* insert_button = nullptr;
  wxButton* clear_button = nullptr;
  wxButton* open_button = nullptr;
  wxGrid* grid = nullptr;
  wxFileDialog* file_dialog = nullptr;

private:
  void append_empty_row();
  void end_with(int code);

  t_interface_layout* layout_ = nullptr;
};
