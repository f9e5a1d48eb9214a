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
// GUI thread only.

#include <wx/panel.h>

#include "drawing/canvas.h"

struct t_results_view;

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

  // What a paint of a client area of this size shows.
  void paint(t_canvas& canvas, int width, int height) const;

private:
  void build_shown_drawing();
  bool closing();
  // The drawing area's paint and size handlers (on_results_panel_paint,
  // on_results_panel_size).
  void on_paint(wxPaintEvent& event);
  void on_size(wxSizeEvent& event);

  t_results_view& view_;
};
