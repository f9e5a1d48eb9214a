#include "drawing/view_navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/pixel_mapping.h"

double next_zoom(double zoom, double fit_zoom, double rotation)
{
  if (!(fit_zoom > 0) || !std::isfinite(fit_zoom) || !(zoom > 0))
    return zoom;
  const double lowest = fit_zoom * min_zoom_of_fit, highest = fit_zoom * max_zoom_of_fit;
  const bool up = !(rotation < -1e-6);
  // A zoom already at (or, after a resize, beyond) a limit only comes back.
  if ((up && zoom >= highest) || (!up && zoom <= lowest))
    return zoom;
  const double stepped = up ? zoom * zoom_step_factor : zoom / zoom_step_factor;
  return std::clamp(stepped, lowest, highest);
}

bool zoom_view_at(t_view_navigation& view, double rotation, int x, int y, int area_height, bool mirror)
{
  const double zoom = next_zoom(view.zoom, view.fit_zoom, rotation);
  if (zoom == view.zoom)
    return false;
  const double px = pointer_drawing_x(view, x);
  const double py = pointer_drawing_y(view, y, area_height, mirror);
  view.zoom = zoom;
  // The inverse of the mapping at the new zoom, so the point stays put.
  view.offset_x = clamp_to_pixel(x - std::trunc(px * zoom));
  view.offset_y =
      mirror ? clamp_to_pixel(area_height - y - std::trunc(py * zoom)) : clamp_to_pixel(y - std::trunc(py * zoom));
  return true;
}

void fit_view_offsets(t_view_navigation& view, double min_x, double min_y, int margin)
{
  // The product may be far outside the int range for a drawing placed far
  // from the origin; clamped, it is just far off the panel.
  view.offset_x = view.saved_offset_x = clamp_to_pixel(margin - min_x * view.zoom);
  view.offset_y = view.saved_offset_y = clamp_to_pixel(margin - min_y * view.zoom);
}

void begin_pan(t_view_navigation& view, int x, int y)
{
  view.down_x = x;
  view.down_y = y;
  view.saved_offset_x = view.offset_x;
  view.saved_offset_y = view.offset_y;
}

void pan_to(t_view_navigation& view, int x, int y, bool mirror)
{
  view.offset_x = clamp_to_pixel(static_cast<double>(x) - view.down_x + view.saved_offset_x);
  const double moved_down = static_cast<double>(y) - view.down_y;
  // Mirrored, a larger offset lifts the drawing.
  view.offset_y = clamp_to_pixel(view.saved_offset_y + (mirror ? -moved_down : moved_down));
}

void end_pan(t_view_navigation& view, int x, int y, bool mirror)
{
  pan_to(view, x, y, mirror);
  view.saved_offset_x = view.offset_x;
  view.saved_offset_y = view.offset_y;
}

double pointer_drawing_x(const t_view_navigation& view, int x)
{
  return screen_to_drawing_x(x, view.offset_x, view.zoom);
}

double pointer_drawing_y(const t_view_navigation& view, int y, int area_height, bool mirror)
{
  return screen_to_drawing_y(y, view.offset_y, area_height, mirror, view.zoom);
}

std::string coordinates_text(double x, double y)
{
  char text[64];
  std::snprintf(text, sizeof text, "(%g; %g)", x, y);
  return text;
}
