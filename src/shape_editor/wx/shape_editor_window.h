#pragma once
// The shape editor: a modal window in which the outline of a part is
// composed from circles, rectangles, regular polygons, polygons with arc
// edges, L and J shapes and the closed contours of DXF files.
//
// Top to bottom: a row of commands (Open DXF, Clear, Edit, Delete,
// Centering, Save, Print, Preview), a row of shape buttons (Circle,
// Rectangle, Regular polygon, Polygon, L, J), the canvas, a status line with
// the pointer's drawing coordinates, and OK / Cancel. The canvas zooms with
// the wheel about the pointer (between 0.1 and 10 times the zoom that fits
// the drawing), pans by a left drag, draws the entry under the pointer in
// red and the selected ones in green; a click selects the entry under the
// pointer (Shift or Ctrl add it to or take it from the selection), a click
// on nothing empties the selection. Zoom, pan and the pointer's coordinates
// follow the results panel's rules (drawing/view_navigation.h).
//
// The window owns everything it shows: the document, its picture, the
// number dialogs, the file dialogs, the picture-size and print-direction
// dialogs, all made on first use with this window as parent and gone with
// it, so the editor can be opened any number of times.
//
// The caller presets `drawing` and `parameters` before ShowModal and reads
// `drawing` after wxID_OK; neither OK nor Cancel touches the document. OK on
// a drawing of several separate outlines first says that only the largest
// becomes the part, and stays in the editor when the user cancels.
// Messages go through the message reporter. Tests drive the commands
// through the public handlers; the dialogs they show are answered through
// the toolkit's modal hook, and load_file / save_picture run what Load and
// Save do once a file is chosen.
//
// GUI thread only.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <memory>
#include <string>

#include "drawing/layered_drawing.h"
#include "drawing/view_navigation.h"
#include "shape_editor/manual_drawing.h"

class t_canvas;
class t_dxf_importer;
class t_image_size_window;
class t_print_direction_selector_window;
class t_manual_circle_window;
class t_manual_rectangle_window;
class t_manual_regular_polygon_window;
class t_manual_polygon_window;
class t_manual_L_window;
class t_manual_J_window;

// What the editor takes from the project's technical parameters.
struct t_shape_editor_parameters {
  double linking_distance = 0.01;  // the largest gap a DXF contour is closed over
  bool all_layers = true;          // DXF pieces of different layers may be joined
  double precision = 1e-6;         // how close to a right angle a rectangle's corners must be
};

class t_manual_draw_shapes_window : public wxDialog {
public:
  t_manual_draw_shapes_window(wxWindow* parent, const wxString& title, const wxPoint& position = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                              const wxIcon& icon = wxNullIcon);
  ~t_manual_draw_shapes_window() override;

  // ---- Shared steps --------------------------------------------------------------
  // Every button's text from the message table (every showing runs it).
  void set_texts();
  // Clear only with entries; Edit and Delete only with exactly one entry
  // selected, the shape buttons only with none (two or more change nothing).
  void update_command_buttons();
  // The picture made again from the document (colours of the current entry
  // and the selection included).
  void rebuild_view_drawing();
  // The picture fitted to the canvas with the interface margin; zoom and
  // pan are lost. A picture with nothing to fit (empty, or a single point)
  // is shown at zoom 1 with its corner at the margin.
  void fit_view();
  // The zoom back to the fit, the picture's corner at the margin.
  void centre_view();

  // ---- Commands --------------------------------------------------------------------
  // on_load_button_clicked: the open dialog, then load_file.
  void on_load_button_clicked(wxCommandEvent& event);
  // ".dxf" (any case): the document replaced by the file's closed contours
  // and their holes, each an entry, and whatever the import left out is told
  // (every warning); a file that was refused, or holds no closed contour, is
  // told why and leaves the document as it was. ".xml": the document replaced by the one
  // polygon of a polygon file (a file that does not read is told and leaves
  // the document as it was). Any other name changes nothing. The view is
  // fitted afterwards in every case.
  void load_file(const std::string& path);
  void on_clear_button_clicked(wxCommandEvent& event);
  // The first selected entry in its dialog (rectangle, circle or polygon),
  // which edits a copy: only an accepted dialog changes the entry.
  void on_edit_button_clicked(wxCommandEvent& event);
  void on_delete_button_clicked(wxCommandEvent& event);
  void on_centering_button_clicked(wxCommandEvent& event);
  // on_save_button_clicked: the picture height, then a file, then
  // save_picture. Nothing on an empty document.
  void on_save_button_clicked(wxCommandEvent& event);
  // The picture as PNG, JPEG or BMP by the path's extension, at the stored
  // picture height and at most max_picture_width wide. A name with no
  // picture extension or a failed write is told; false then.
  bool save_picture(const std::string& path);
  // Print and Preview ask the direction first; nothing on an empty
  // document. A printer error is told.
  void OnPrintImage_button_Clicked(wxCommandEvent& event);
  void on_print_preview_image_button_clicked(wxCommandEvent& event);

  // ---- Shape buttons -------------------------------------------------------------
  // Each shows its dialog preset with its defaults and, after OK, appends the
  // shape as a new entry and fits the view.
  void on_circle_button_clicked(wxCommandEvent& event);
  void on_rectangle_button_clicked(wxCommandEvent& event);
  void on_regular_polygon_button_clicked(wxCommandEvent& event);
  void on_polygon_button_clicked(wxCommandEvent& event);
  void on_l_button_clicked(wxCommandEvent& event);
  void on_j_button_clicked(wxCommandEvent& event);

  // ---- Canvas ----------------------------------------------------------------------
  // What a paint of a canvas of this size shows.
  void paint(t_canvas& canvas, int width, int height) const;
  void on_canvas_paint(wxPaintEvent& event);
  void on_canvas_left_down(wxMouseEvent& event);
  void on_canvas_left_up(wxMouseEvent& event);
  void on_canvas_motion(wxMouseEvent& event);
  void on_canvas_mouse_wheel(wxMouseEvent& event);
  void on_canvas_size(wxSizeEvent& event);
  void on_canvas_capture_lost(wxMouseCaptureLostEvent& event);
  void on_show(wxShowEvent& event);
  void on_activate(wxActivateEvent& event);
  void on_ok_button_clicked(wxCommandEvent& event);

  // ---- State -----------------------------------------------------------------------
  t_manual_drawing drawing;  // the document
  t_shape_editor_parameters parameters;
  t_layered_drawing view_drawing;  // the picture of the document the canvas paints
  t_view_navigation view;          // zoom, fit zoom, offsets and the pan's start
  bool dragging = false;           // a left press on the canvas until its release

  // ---- Controls ---------------------------------------------------------------------
  wxButton* load_button = nullptr;
  wxButton* clear_button = nullptr;
  wxButton* edit_button = nullptr;
  wxButton* delete_button = nullptr;
  wxButton* centering_button = nullptr;
  wxButton* save_button = nullptr;
  wxButton* print_button = nullptr;
  wxButton* preview_button = nullptr;
  wxButton* circle_button = nullptr;
  wxButton* rectangle_button = nullptr;
  wxButton* regular_polygon_button = nullptr;
  wxButton* polygon_button = nullptr;
  wxButton* l_button = nullptr;
  wxButton* j_button = nullptr;
  wxPanel* canvas = nullptr;
  wxStaticText* status_text = nullptr;

  // ---- Dialogs, made on first use (children of this window) ---------------------------
  t_manual_circle_window& circle_dialog();
  t_manual_rectangle_window& rectangle_dialog();
  t_manual_regular_polygon_window& regular_polygon_dialog();
  t_manual_polygon_window& polygon_dialog();
  t_manual_L_window& l_dialog();
  t_manual_J_window& j_dialog();
  t_image_size_window& image_size_dialog();
  t_print_direction_selector_window& print_direction_dialog();
  wxFileDialog& open_file_dialog();
  wxFileDialog& save_picture_file_dialog();

private:
  void create_layout();
  wxButton* add_button(wxWindow* parent, wxSizer& sizer, const char* text, int picture,
                       void (t_manual_draw_shapes_window::*handler)(wxCommandEvent&));
  // After a shape button's OK: the entry appended, the view fitted.
  void add_entry(t_drawing_entry entry);
  // The canvas's client size.
  wxSize canvas_size() const;
  // Asks the print direction; -1 when cancelled.
  int ask_print_direction();

  wxIcon icon_;
  std::unique_ptr<t_dxf_importer> dxf_importer_;  // its settings are set before each import
  t_manual_circle_window* circle_dialog_ = nullptr;
  t_manual_rectangle_window* rectangle_dialog_ = nullptr;
  t_manual_regular_polygon_window* regular_polygon_dialog_ = nullptr;
  t_manual_polygon_window* polygon_dialog_ = nullptr;
  t_manual_L_window* l_dialog_ = nullptr;
  t_manual_J_window* j_dialog_ = nullptr;
  t_image_size_window* image_size_dialog_ = nullptr;
  t_print_direction_selector_window* print_direction_dialog_ = nullptr;
  wxFileDialog* open_file_dialog_ = nullptr;
  wxFileDialog* save_picture_file_dialog_ = nullptr;
};
