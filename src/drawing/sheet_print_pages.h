#pragma once
// How a drawing is put on a printed page: the page list of the sheets
// printout, the margin, the scale and placement of a drawing upright or
// turned by 90 degrees, and the choice between the two. The printouts of the
// window layer measure the page and the texts on their device and draw what
// these functions decide.
//
// Sizes are device pixels. A page is printed at the device's resolution, but
// texts are sized in points for the screen, so they are scaled by the
// device's pixels per inch over the screen's.

#include "drawing/canvas.h"
#include "drawing/layered_drawing.h"
#include "project/layout_order.h"
#include "settings/font_description.h"
#include "settings/interface_options.h"

struct t_project_document;
struct t_sheet_result;
struct t_shaped_sheet_result;
struct t_bar_result;

// The print direction the user chooses, in the order the direction dialog
// offers them. Any other value prints turned, as print_turned does.
enum : int {
  print_direction_upright = 0,    // the drawing as it is
  print_direction_turned = 1,     // turned by 90 degrees
  print_direction_automatic = 2,  // whichever of the two is larger on the page
};

// ---- Page list of the sheets printout ----------------------------------------------

// One page per layout: every true-shape sheet, then every rectangular sheet,
// then every bar, each in its list's order (the order of the results list).
int sheet_print_page_count(int shaped_count, int rectangular_count, int bar_count = 0);

// The layout on page `page` (1-based), in the layouts' one order; none
// outside 1 .. the page count.
t_layout_position sheet_on_print_page(int page, int shaped_count, int rectangular_count, int bar_count = 0);

// ---- Geometry of one page ------------------------------------------------------------

// What the printout knows of its page.
struct t_print_page_setup {
  int width = 0, height = 0;  // the page in device pixels
  int device_ppi_y = 0;       // the device's vertical resolution
  int screen_ppi_x = 0, screen_ppi_y = 0;
};

// Text scale of an upright page (device y resolution over the screen's y
// resolution) and of a turned one (over the screen's x resolution, since the
// screen's x runs along the page's y). 1 when a resolution is unknown.
double print_text_scale(const t_print_page_setup& page, bool turned);

// The room left on every side of the drawing: the height of "W" in the print
// font at the text scale, plus 10 pixels, so that the texts written outside
// the sheet stay on the page.
int print_margin(t_text_metrics& metrics, const t_font_description& font, double text_scale);

// A drawing placed on a page in one direction: what the renderer is given.
struct t_page_view {
  bool turned = false;
  double scale = 0;  // drawing units to pixels; 0 when nothing fits
  double text_scale = 1;
  int margin = 0;
  int offset_x = 0, offset_y = 0;
};

// The largest scale at which the drawing's bounds fit the page less the
// margin on every side, and the offsets that put its smallest corner one
// margin in from the page's top left corner. Turned, the drawing's x runs
// down the page and its y across it.
t_page_view fit_drawing_on_page(const t_layered_drawing& drawing, const t_print_page_setup& page, int margin,
                                double text_scale, bool turned);

// Whether the page is printed turned: the turned direction (and any value
// other than the three) always, the upright one never, and the automatic
// one when the turned drawing comes out larger (a tie stays upright).
bool print_turned(int direction, double upright_scale, double turned_scale);

// The view of a drawing that looks the same either way (the shape editor's
// drawing): both directions measured, then chosen by the direction.
t_page_view place_drawing_on_page(t_text_metrics& metrics, const t_layered_drawing& drawing,
                                  const t_print_page_setup& page, int direction, const t_font_description& font);

// A sheet's page: its drawing, with the sheet's texts laid out for the scale
// of the chosen direction, and how to render it.
struct t_printed_sheet_page {
  t_layered_drawing drawing;
  t_page_view view;
};

// A sheet's drawing and texts are made once per direction, each direction's
// texts at its own scale, and the chosen one is kept. The sheets printout
// never mirrors the drawing.
t_printed_sheet_page compose_sheet_page(t_text_metrics& metrics, const t_sheet_result& sheet,
                                        const t_print_page_setup& page, int direction,
                                        const t_display_options_2d& options, const t_font_description& font);
t_printed_sheet_page compose_sheet_page(t_text_metrics& metrics, const t_shaped_sheet_result& sheet,
                                        const t_print_page_setup& page, int direction,
                                        const t_display_options_2d& options, const t_font_description& font);
t_printed_sheet_page compose_sheet_page(t_text_metrics& metrics, const t_bar_result& bar,
                                        const t_print_page_setup& page, int direction,
                                        const t_display_options_2d& options, const t_font_description& font);

// Page `page` of the project's layouts; an empty drawing (nothing to print)
// for a page outside the list.
t_printed_sheet_page compose_sheet_print_page(t_text_metrics& metrics, const t_project_document& project, int page,
                                              const t_print_page_setup& setup, int direction,
                                              const t_display_options_2d& options, const t_font_description& font);
