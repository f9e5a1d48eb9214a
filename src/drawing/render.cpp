#include "drawing/render.h"

#include <algorithm>
#include <cmath>

#include "drawing/pixel_mapping.h"

int scaled_point_size(int size, double text_scale)
{
  const double scaled = std::trunc(static_cast<double>(size) * text_scale);
  if (!(scaled >= 1))
    return 1;
  return static_cast<int>(std::min(scaled, static_cast<double>(max_font_size)));
}

int text_height_on_dc(t_text_metrics& metrics, const t_drawing_text& text, double font_scale)
{
  return metrics.text_extent(text.text, text.font, scaled_point_size(text.font.size, font_scale)).height;
}

int text_width_on_dc(t_text_metrics& metrics, const t_drawing_text& text, double font_scale)
{
  return metrics.text_extent(text.text, text.font, scaled_point_size(text.font.size, font_scale)).width;
}

namespace {

t_brush brush_of(int fill_style, int fill_colour)
{
  switch (fill_style) {
  case fill_solid: return {t_brush_style::solid, fill_colour};
  case fill_none: return {t_brush_style::transparent, fill_colour};
  default: return {t_brush_style::backward_diagonal_hatch, fill_colour};
  }
}

bool drawable_scale(double scale)
{
  return scale > 0 && std::isfinite(scale);
}

// The area white; true when there is something to draw on it.
bool begin_area(const t_layered_drawing& drawing, t_canvas& canvas, int x, int y, int width, int height, double scale)
{
  canvas.set_clip(x, y, width, height);
  canvas.clear();
  if (drawing.layers.empty() || !drawable_scale(scale)) {
    canvas.remove_clip();
    return false;
  }
  canvas.set_pen(colour_black);
  return true;
}

void draw_axis_marker(t_canvas& canvas, int area_height, bool mirror)
{
  // An arrow along x pointing right and one along y pointing down, both from
  // (5, 5); mirrored, the y arrow points up from the lower left corner.
  static constexpr int lines[6][4] = {{5, 5, 20, 5},   {5, 5, 5, 20},  {0, 15, 5, 20},
                                      {5, 20, 10, 15}, {15, 0, 20, 5}, {20, 5, 15, 10}};
  for (const auto& l : lines) {
    const int y1 = mirror ? area_height - l[1] : l[1];
    const int y2 = mirror ? area_height - l[3] : l[3];
    canvas.draw_line(l[0], y1, l[2], y2);
  }
}

// The mapping of one renderer: pixels of drawing coordinates, plain (shifted
// by the origin) or turned (axes exchanged), and the clipped area, so that
// what lies wholly outside it is not handed to the canvas at all (a zoomed
// sheet is mostly off the area).
struct t_mapping {
  double scale;
  int offset_x, offset_y, area_height;
  bool mirror;
  bool turned;
  int origin_x, origin_y;
  int clip_right, clip_bottom;

  int sx(double v) const
  {
    return clamp_to_pixel(static_cast<double>(drawing_to_screen_x(v, scale, offset_x)) + origin_x);
  }
  int sy(double v) const
  {
    return clamp_to_pixel(static_cast<double>(drawing_to_screen_y(v, scale, offset_y, area_height, mirror)) + origin_y);
  }
  t_pixel_point point(double x, double y) const
  {
    return turned ? t_pixel_point{sx(y), sy(x)} : t_pixel_point{sx(x), sy(y)};
  }
  // Whether the box spanned by two corners (in any order) meets the area,
  // with a pixel to spare for the pen.
  bool visible(t_pixel_point a, t_pixel_point b) const
  {
    return std::max(a.x, b.x) >= origin_x - 1 && std::min(a.x, b.x) <= clip_right + 1 &&
           std::max(a.y, b.y) >= origin_y - 1 && std::min(a.y, b.y) <= clip_bottom + 1;
  }
  // A text reaches right and down from its anchor (down by its box height,
  // when that is known), or, reading upward, right and up; other angles are
  // always drawn.
  bool text_visible(t_pixel_point anchor, double angle, double box_height = -1) const
  {
    if (angle == 0)
      return anchor.x <= clip_right && anchor.y <= clip_bottom &&
             (box_height < 0 || anchor.y + box_height * scale + 1 >= origin_y);
    if (angle == 90)
      return anchor.x <= clip_right && anchor.y >= origin_y;
    return true;
  }
};

t_mapping mapping_of(double scale, int offset_x, int offset_y, int area_width, int area_height, bool mirror,
                     bool turned, int origin_x, int origin_y)
{
  return {scale,  offset_x, offset_y, area_height,           mirror,
          turned, origin_x, origin_y, origin_x + area_width, origin_y + area_height};
}

// A box holding the polygon: its vertices and the full circles of its arcs.
// Found from the contour itself, since a polygon's stored box may be stale
// after it was turned.
bool polygon_visible(const t_polygon& polygon, const t_mapping& m)
{
  t_bounds box;
  for (int i = 0; i < polygon.count; ++i) {
    box.add_point(polygon.vertices[i].x, polygon.vertices[i].y);
    const t_polygon_edge& e = polygon.edges[i];
    if (e.is_arc) {
      box.add_point(e.center.x - e.radius, e.center.y - e.radius);
      box.add_point(e.center.x + e.radius, e.center.y + e.radius);
    }
  }
  return polygon.count > 0 && m.visible(m.point(box.min_x, box.min_y), m.point(box.max_x, box.max_y));
}

// Rectangles, circles, lines and polygons of one layer, in that order.
void draw_geometry(const t_drawing_layer& layer, t_canvas& canvas, const t_mapping& m, t_screen_polygon& outline)
{
  for (const t_drawing_rectangle& r : layer.rectangles) {
    const t_pixel_point a = m.point(r.x, r.y), b = m.point(r.x + r.width, r.y + r.height);
    if (!m.visible(a, b))
      continue;
    canvas.set_brush(brush_of(r.fill_style, r.fill_colour));
    canvas.set_pen(r.outline_colour);
    canvas.draw_rectangle(a.x, a.y, b.x - a.x, b.y - a.y);
  }
  for (const t_drawing_circle& c : layer.circles) {
    const t_pixel_point centre = m.point(c.center_x, c.center_y);
    const int radius = clamp_to_pixel(m.scale * c.radius);
    if (!m.visible({centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}))
      continue;
    canvas.set_brush(brush_of(c.fill_style, c.fill_colour));
    canvas.set_pen(c.outline_colour);
    canvas.draw_circle(centre.x, centre.y, radius);
  }
  for (const t_drawing_line& l : layer.lines) {
    const t_pixel_point a = m.point(l.x1, l.y1), b = m.point(l.x2, l.y2);
    if (!m.visible(a, b))
      continue;
    canvas.set_pen(l.colour);
    canvas.draw_line(a.x, a.y, b.x, b.y);
  }
  for (const t_drawing_polygon& p : layer.polygons) {
    if (!polygon_visible(p.polygon, m))
      continue;
    if (m.turned)
      outline.set_from_polygon_turned(p.polygon, m.offset_x, m.offset_y, m.mirror, m.area_height, m.scale, m.origin_x,
                                      m.origin_y);
    else
      outline.set_from_polygon(p.polygon, m.offset_x, m.offset_y, m.mirror, m.area_height, m.scale, m.origin_x,
                               m.origin_y);
    canvas.set_brush(brush_of(p.fill_style, p.fill_colour));
    canvas.set_pen(p.outline_colour);
    canvas.draw_polygon(outline.points);
  }
}

void set_text_font(t_canvas& canvas, const t_drawing_text& text, double text_scale)
{
  canvas.set_font(text.font, scaled_point_size(text.font.size, text_scale));
}

}

void render_layered_drawing(const t_layered_drawing& drawing, t_canvas& canvas, int origin_x, int origin_y,
                            int area_width, int area_height, double scale, double text_scale, int offset_x,
                            int offset_y, bool mirror, bool axis_marker)
{
  if (!begin_area(drawing, canvas, origin_x, origin_y, area_width, area_height, scale))
    return;
  if (axis_marker)
    draw_axis_marker(canvas, area_height, mirror);
  const t_mapping m = mapping_of(scale, offset_x, offset_y, area_width, area_height, mirror, false, origin_x, origin_y);
  t_screen_polygon outline;
  for (const t_drawing_layer& layer : drawing.layers) {
    draw_geometry(layer, canvas, m, outline);
    for (const t_drawing_text& t : layer.texts) {
      const t_pixel_point anchor{m.sx(t.x), mirror ? m.sy(t.y + t.height) : m.sy(t.y)};
      if (!m.text_visible(anchor, t.angle, t.height))
        continue;
      canvas.set_pen(t.colour);
      canvas.set_text_colour(t.colour);
      set_text_font(canvas, t, text_scale);
      canvas.draw_text(t.text, anchor.x, anchor.y, t.angle);
    }
  }
  canvas.remove_clip();
}

void render_layered_drawing_rotated(const t_layered_drawing& drawing, t_canvas& canvas, int area_width, int area_height,
                                    double scale, double text_scale, int offset_x, int offset_y, bool mirror)
{
  if (!begin_area(drawing, canvas, 0, 0, area_width, area_height, scale))
    return;
  const t_mapping m = mapping_of(scale, offset_x, offset_y, area_width, area_height, mirror, true, 0, 0);
  t_screen_polygon outline;
  for (const t_drawing_layer& layer : drawing.layers) {
    draw_geometry(layer, canvas, m, outline);
    if (!layer.texts.empty()) {
      canvas.set_pen(colour_black);
      canvas.set_text_colour(colour_black);
    }
    for (const t_drawing_text& t : layer.texts) {
      set_text_font(canvas, t, text_scale);
      const int px = m.sx(t.y);
      const int py = mirror ? m.sy(t.x + t.height) : m.sy(t.x);
      const int w = text_width_on_dc(canvas, t, text_scale);
      // A text that read upward now reads across, ending at its old anchor;
      // every other text turns with the page.
      const bool across = t.angle == 90;
      const t_pixel_point anchor = across ? t_pixel_point{clamp_to_pixel(static_cast<double>(px) - w), py}
                                          : t_pixel_point{px, clamp_to_pixel(static_cast<double>(py) + w)};
      if (m.text_visible(anchor, across ? 0 : t.angle + 90))
        canvas.draw_text(t.text, anchor.x, anchor.y, across ? 0 : t.angle + 90);
    }
  }
  canvas.remove_clip();
}

void draw_layered_drawing(const t_layered_drawing& drawing, t_canvas& canvas, int area_width, int area_height,
                          int offset_x, int offset_y, double scale, double text_scale, bool turn, bool mirror,
                          bool axis_marker)
{
  if (turn)
    render_layered_drawing_rotated(drawing, canvas, area_width, area_height, scale, text_scale, offset_x, offset_y,
                                   mirror);
  else
    render_layered_drawing(drawing, canvas, 0, 0, area_width, area_height, scale, text_scale, offset_x, offset_y,
                           mirror, axis_marker);
}
