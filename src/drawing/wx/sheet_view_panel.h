#pragma once
// The drawing area of a results page: it shows the sheet that its results
// view record names, rectangular or true shape, with its texts, fitted to
// the panel with the margin of the interface settings and drawn with y
// upward when the option "mirror" is on. Every size change fits the sheet
// again. The panel only paints in its paint handler; texts are measured on a
// memory context.
//
// The panel is handed the view record it shows and keeps a reference to it:
// the program's results page passes the program-wide `view_drawing`, a print
// preview, a layout-editing panel or a test pass their own. The record must
// outlive the panel.
//
// The panel reads the interface options (`the_settings`) when it needs
// them, so a changed option shows at the next rebuild or paint; before the
// settings exist it uses their defaults.
//
// The pointer (view_navigation.h): the wheel zooms about the pointer and a
// left drag pans, while the interface option "move_pieces" is off; with it
// on, a left drag moves the piece under the pointer and a right click turns
// it or opens a menu, which the page that edits the sheet decides (below).
// Every move writes the sheet point under the pointer into the coordinates
// label, when the panel has one. The pointer does nothing while no results
// exist.
//
// GUI thread only.

#include <wx/panel.h>
#include <wx/stattext.h>

#include "drawing/canvas.h"

struct t_results_view;

// What the panel asks of the page that edits the shown sheet by hand.
class t_sheet_view_editing {
public:
  virtual ~t_sheet_view_editing() = default;
  // No run under way and some sheet results: the pointer does something.
  virtual bool results_exist() = 0;
  // A left press at (x, y) with "move_pieces" on (the press point is in the
  // view): when editing is allowed and a piece lies there, sets the view's
  // drag state (dragged_piece_index, and dragged_piece with its rectangle or
  // dragged_piece_shape) and answers true; the panel then captures the mouse.
  virtual bool begin_piece_drag(int x, int y) = 0;
  // A left release ending a drag (mouse_last in the view is the drop point,
  // the capture is released): the piece goes there or back. The panel ends
  // the drag state afterwards.
  virtual void drop_piece() = 0;
  // A right release during a drag.
  virtual void turn_dragged_piece() = 0;
  // A right release with no drag: the context menus. Answers whether the
  // event goes on to the toolkit.
  virtual bool context_click(int x, int y) = 0;
};

class t_sheet_view_panel : public wxPanel {
public:
  t_sheet_view_panel(wxWindow* parent, t_results_view& view, wxWindowID id = wxID_ANY, long style = wxBORDER_NONE);

  // The view record this panel shows.
  t_results_view& view() const { return view_; }
  // True when the view names a sheet to show.
  bool sheet_shown() const;

  // Builds the drawing of the sheet the view names (nothing when it names
  // none), fits it to the panel and repaints.
  void show_sheet();
  // Builds the shown sheet's drawing anew, as the display options now say,
  // keeping the zoom and the offsets; repaints.
  void rebuild_drawing();
  // The zoom at which the shown sheet fits the panel, the sheet's lower
  // corner at the margin from the left edge and from the bottom edge (top
  // edge without "mirror"), the texts laid out again; any zoom or pan is
  // lost. Nothing happens when no sheet is shown. A panel without room
  // for the sheet gets zoom 0 and shows white until it has.
  void fit_to_panel();
  // The texts of the shown sheet made again at the current zoom.
  void relay_texts();

  // What a paint of a client area of this size shows: the drawing, and the
  // dashed outline of a piece being dragged.
  void paint(t_canvas& canvas, int width, int height) const;

  // The page that edits the sheet, or null (a preview): without it a left
  // press with "move_pieces" on does nothing, and results exist while a
  // sheet is shown.
  void set_editing(t_sheet_view_editing* editing) { editing_ = editing; }
  // The label that shows "(x; y)", or null.
  void set_coordinates_label(wxStaticText* label) { coordinates_label_ = label; }

  // One wheel event (zoom_results_view): zoom about (mouse_last_x,
  // mouse_last_y), texts laid out again, repaint; nothing while
  // "move_pieces" is on or no results exist.
  void zoom_results_view(double rotation);

  // The pointer's handlers (on_results_panel_mouse_wheel,
  // on_results_panel_left_down, on_results_panel_left_up,
  // on_results_panel_right_up, on_results_panel_mouse_motion,
  // on_results_panel_capture_lost); public so that tests can send events.
  void on_mouse_wheel(wxMouseEvent& event);
  void on_left_down(wxMouseEvent& event);
  void on_left_up(wxMouseEvent& event);
  void on_right_up(wxMouseEvent& event);
  void on_mouse_motion(wxMouseEvent& event);
  void on_capture_lost(wxMouseCaptureLostEvent& event);

private:
  bool results_exist();
  void show_coordinates(int x, int y);
  // Drops the drag state without changing the sheet.
  void cancel_drag();
  void build_shown_drawing();
  bool closing();
  // The drawing area's paint and size handlers (on_results_panel_paint,
  // on_results_panel_size).
  void on_paint(wxPaintEvent& event);
  void on_size(wxSizeEvent& event);

  t_results_view& view_;
  t_sheet_view_editing* editing_ = nullptr;
  wxStaticText* coordinates_label_ = nullptr;
};
