/*
 * Stores shapes and texts in ordered layers, computes the box around them and derives the scale at
 * which that box fits an area. Adds go through layer_for_add, which picks the layer or drops the
 * shape. The bounds are not kept current by the adds: update_bounds must run after the last one
 * and before either fit function, as these read only the stored box.
 */
#include "drawing/layered_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void t_layered_drawing::clear()
{
  layers.clear();
  bounds.reset();
}

void t_layered_drawing::add_layer(const char* name)
{
  t_drawing_layer layer;
  // A null name leaves the layer's name empty, and find_layer treats null the same way.
  if (name)
    layer.name = name;
  layers.push_back(std::move(layer));
}

int t_layered_drawing::find_layer(const char* name) const
{
  // When several layers share a name, the first one is returned.
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == (name ? name : ""))
      return static_cast<int>(i);
  return -1;
}

t_drawing_layer* t_layered_drawing::layer_for_add(int layer)
{
  // A layer number past the end yields null and the callers then add nothing, while a negative one
  // falls back to layer 0. The returned pointer goes into the vector, so it must be used before
  // another layer is added.
  if (layers.empty() || layer >= layer_count())
    return nullptr;
  return &layers[static_cast<size_t>(std::max(layer, 0))];
}

void t_layered_drawing::add_rectangle(int layer, int outline_colour, int fill_colour, int fill_style, double x,
                                      double y, double width, double height)
{
  if (t_drawing_layer* l = layer_for_add(layer))
    l->rectangles.push_back({x, y, width, height, outline_colour, fill_colour, fill_style});
}

void t_layered_drawing::add_rectangle(int layer, double x, double y, double width, double height)
{
  add_rectangle(layer, colour_black, colour_white, fill_solid, x, y, width, height);
}

void t_layered_drawing::add_circle(int layer, int outline_colour, int fill_colour, int fill_style, double center_x,
                                   double center_y, double radius)
{
  if (t_drawing_layer* l = layer_for_add(layer))
    l->circles.push_back({center_x, center_y, radius, outline_colour, fill_colour, fill_style});
}

void t_layered_drawing::add_line(int layer, int colour, double x1, double y1, double x2, double y2)
{
  if (t_drawing_layer* l = layer_for_add(layer))
    l->lines.push_back({x1, y1, x2, y2, colour});
}

void t_layered_drawing::add_line(int layer, double x1, double y1, double x2, double y2)
{
  add_line(layer, colour_black, x1, y1, x2, y2);
}

void t_layered_drawing::add_polygon(int layer, const t_polygon& polygon, int outline_colour, int fill_colour,
                                    int fill_style)
{
  // The polygon is copied, so later changes to the caller's polygon do not reach the drawing.
  if (t_drawing_layer* l = layer_for_add(layer))
    l->polygons.push_back({polygon, outline_colour, fill_colour, fill_style});
}

void t_layered_drawing::add_text(int layer, const std::wstring& text, const t_font_description& font, int colour,
                                 double x, double y, double angle, double height)
{
  if (t_drawing_layer* l = layer_for_add(layer))
    l->texts.push_back({text, x, y, angle, font, colour, height});
}

void t_layered_drawing::add_text(int layer, const std::wstring& text, const std::string& face, int point_size,
                                 bool italic, bool bold, int colour, double x, double y, double angle, double height)
{
  t_font_description font;
  font.face = face;
  font.size = point_size;
  font.italic = italic ? 1 : 0;
  font.bold = bold ? 1 : 0;
  add_text(layer, text, font, colour, x, y, angle, height);
}

void t_layered_drawing::remove_texts()
{
  // Only the texts go; layers and geometry stay, so texts can be added again without rebuilding
  // the shapes. The bounds need no update, as texts never count towards them.
  for (t_drawing_layer& layer : layers)
    layer.texts.clear();
}

double t_layered_drawing::update_bounds()
{
  // Starts from the empty box, so shapes removed since the last call no longer count.
  bounds.reset();
  for (const t_drawing_layer& layer : layers) {
    for (const t_drawing_rectangle& r : layer.rectangles) {
      // Adding both opposite corners also covers rectangles with a negative width or height.
      bounds.add_point(r.x, r.y);
      bounds.add_point(r.x + r.width, r.y + r.height);
    }
    for (const t_drawing_circle& c : layer.circles) {
      bounds.add_point(c.center_x - c.radius, c.center_y - c.radius);
      bounds.add_point(c.center_x + c.radius, c.center_y + c.radius);
    }
    for (const t_drawing_polygon& p : layer.polygons) {
      // Uses the box stored in the polygon, which is only as current as the polygon's own last
      // update.
      bounds.add_point(p.polygon.bounds.min_x, p.polygon.bounds.min_y);
      bounds.add_point(p.polygon.bounds.max_x, p.polygon.bounds.max_y);
    }
  }
  // Must come before L is read, as it derives the extents from the collected minimum and maximum.
  bounds.update_extent();
  return bounds.L;
}

namespace {

// Room along one axis over the extent of the drawing along it; negative when
// the axis sets no limit (zero extent), 0 when nothing fits.
double axis_scale(std::int64_t room, double min, double max)
{
  if (!(std::isfinite(min) && std::isfinite(max)) || min > max)
    return 0;
  const double extent = max - min;
  // Catches a zero extent before the division. The -1 tells the callers to let the other axis
  // decide.
  if (!(extent > 0))
    return -1;
  return static_cast<double>(room) / extent;
}

// The empty box has its minimum above its maximum; the sentinels themselves
// are finite, so they are caught by that order, not by isfinite.
bool bounds_are_empty(const t_bounds& b)
{
  // One reversed axis is enough to call the box empty.
  return b.min_x > b.max_x || b.min_y > b.max_y;
}

}

double fit_drawing_scale(int area_width, int area_height, int margin, const t_layered_drawing& drawing)
{
  const t_bounds& b = drawing.bounds;
  if (bounds_are_empty(b))
    return 0;
  // In 64 bits: a margin near the int limits must not wrap.
  const std::int64_t room_x = std::int64_t{area_width} - 2 * std::int64_t{margin};
  const std::int64_t room_y = std::int64_t{area_height} - 2 * std::int64_t{margin};
  // Margins that use up the whole area leave no room, reported as scale 0.
  if (room_x <= 0 || room_y <= 0)
    return 0;
  const double sx = axis_scale(room_x, b.min_x, b.max_x);
  const double sy = axis_scale(room_y, b.min_y, b.max_y);
  // This 0 means an axis on which nothing fits, so it is tested before the negative "no limit"
  // cases.
  if (sx == 0 || sy == 0)
    return 0;
  if (sx < 0 && sy < 0)
    return 0;  // a single point: no scale makes it a picture
  // A drawing without width, such as a vertical line, is scaled by its height alone.
  if (sx < 0)
    return sy;
  if (sy < 0)
    return sx;
  // The tighter axis wins. A drawing of 6000 by 3000 in an area of 800 by 600 with margin 10 gives
  // 780 / 6000 = 0.13 and 580 / 3000 = 0.193, so 0.13 is used.
  return std::min(sx, sy);
}

// Looks at the height only, so at this scale the drawing may be wider than the area showing it.
double fit_drawing_scale_to_height(int area_height, int margin, const t_layered_drawing& drawing)
{
  const t_bounds& b = drawing.bounds;
  if (bounds_are_empty(b))
    return 0;
  const std::int64_t room = std::int64_t{area_height} - 2 * std::int64_t{margin};
  if (room <= 0)
    return 0;
  // A drawing without height gives -1 from axis_scale, which is turned into 0 here because no
  // second axis can decide.
  return std::max(axis_scale(room, b.min_y, b.max_y), 0.0);
}
