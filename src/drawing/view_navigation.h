#pragma once
// Zoom, pan and the pointer's coordinates of a drawing shown in a panel,
// through the one pixel mapping (pixel_mapping.h): a scale (pixels per
// drawing unit) and an integer offset per axis, y growing upward when
// mirrored. The results panel and the shape editor's canvas share these
// rules; their windows only pass the pointer and the client height.
//
// Zoom: each wheel event multiplies the zoom by a fixed factor, whatever the
// number of notches it reports, and the zoom stays within
// [min_zoom_of_fit, max_zoom_of_fit] times the zoom that fits the drawing.
// A multiplicative step gives the same feel at any fit (a sheet in metres
// or in thousandths), which an added constant cannot.

#include <string>

inline constexpr double zoom_step_factor = 1.1;
inline constexpr double min_zoom_of_fit = 0.1;
inline constexpr double max_zoom_of_fit = 10.0;

// The mapping of a drawing to a panel and what a pan needs between events.
struct t_view_navigation {
  double zoom = 1.0;      // pixels per drawing unit
  double fit_zoom = 1.0;  // the zoom at which the drawing fits the panel
  int offset_x = 0, offset_y = 0;
  int saved_offset_x = 0, saved_offset_y = 0;  // the offsets when the pan began
  int down_x = 0, down_y = 0;                  // the pointer when the pan began
};

// The zoom after one wheel event: up for a rotation above zero, down below
// (a rotation within 1e-6 of zero counts as up). Held within the limits; a
// step from a limit outward, or with no positive fit zoom, keeps the zoom.
double next_zoom(double zoom, double fit_zoom, double rotation);

// One wheel event at the pointer (x, y): the new zoom, and offsets that keep
// the drawing point under the pointer where it is (to the pixel). False,
// nothing changed, when the zoom stays.
bool zoom_view_at(t_view_navigation& view, double rotation, int x, int y, int area_height, bool mirror);

// The offsets that put the drawing's lower corner (min_x, min_y) at the
// margin from the left edge and from the bottom (mirror) or top edge at the
// given zoom; both kinds of offsets take them.
void fit_view_offsets(t_view_navigation& view, double min_x, double min_y, int margin);

// A pan: begun at the pointer with the offsets shown; each move puts the
// drawing where the pointer has taken it (down when the pointer goes down,
// mirrored or not); the end commits the offsets of the last position.
void begin_pan(t_view_navigation& view, int x, int y);
void pan_to(t_view_navigation& view, int x, int y, bool mirror);
void end_pan(t_view_navigation& view, int x, int y, bool mirror);

// The drawing point under the pixel (x, y).
double pointer_drawing_x(const t_view_navigation& view, int x);
double pointer_drawing_y(const t_view_navigation& view, int y, int area_height, bool mirror);

// "(x; y)" with each number in the "%g" form (six significant digits, no
// trailing zeros): (1250.5; 312), (1e+06; 0.333333).
std::string coordinates_text(double x, double y);
