/*
 * Turns drawing coordinates into bounded integer pixels and builds the screen outlines and hit
 * tests on that mapping. The forward path scales, truncates, adds the offset and ends in
 * clamp_to_pixel; the inverses stay in doubles. A polygon is walked vertex by vertex, its arcs
 * broken into short chords, and the mapped points are stored for rotate and contains, so an
 * outline must be set before either is useful. Hit tests compare in pixels, so they need the same
 * scale, offsets and mirroring as the picture under the mouse.
 */
#include "drawing/pixel_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "project/shaped_result.h"
#include "project/sheet_result.h"

int clamp_to_pixel(double value)
{
  // Must come first: std::clamp would hand a NaN through, and converting it to int is undefined.
  // Infinities need no such test, since the clamp brings them to the limit.
  if (std::isnan(value))
    return 0;
  const double limit = pixel_coordinate_limit;
  return static_cast<int>(std::trunc(std::clamp(value, -limit, limit)));
}

int drawing_to_screen_x(double x, double scale, int offset_x)
{
  // Truncating before the offset is added makes a change of offset move all points by the same
  // whole pixels. With x 2.5, scale 3 and offset -10 this gives 7 - 10 = -3; truncating the sum
  // -2.5 would give -2.
  return clamp_to_pixel(std::trunc(x * scale) + offset_x);
}

int drawing_to_screen_y(double y, double scale, int offset_y, int area_height, bool mirror)
{
  const double scaled = std::trunc(y * scale);
  // With y 10, scale 2, offset 5 and area height 100 the plain row is 25 and the mirrored one 75:
  // a larger offset moves a mirrored drawing up.
  return clamp_to_pixel(mirror ? static_cast<double>(area_height) - scaled - offset_y : scaled + offset_y);
}

double screen_to_drawing_x(int pixel_x, int offset_x, double scale)
{
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!(scale > 0))
    return 0;
  return (static_cast<double>(pixel_x) - offset_x) / scale;
}

double screen_to_drawing_y(int pixel_y, int offset_y, int area_height, bool mirror, double scale)
{
  if (!(scale > 0))
    return 0;
  return (mirror ? static_cast<double>(area_height) - pixel_y - offset_y : static_cast<double>(pixel_y) - offset_y) /
         scale;
}

namespace {

int shifted(int value, int origin)
{
  // The sum is formed in double, so it cannot overflow int, and is held to the limit again because
  // the origin may carry a clamped value past it.
  return clamp_to_pixel(static_cast<double>(value) + origin);
}

// The drawing points of a polygon's outline: every vertex and, after a vertex
// that starts an arc, the arc's inner points about 1.75 pixels apart at this
// scale (100 / (scale x radius) degrees). The first inner point is always
// given; the arc's end is the next vertex.
template <class Visit>
void walk_outline(const t_polygon& polygon, double scale, Visit visit)
{
  for (int i = 0; i < polygon.count; ++i) {
    const t_polygon_vertex& v = polygon.vertices[i];
    visit(v.x, v.y);
    const t_polygon_edge& e = polygon.edges[i];
    if (!e.is_arc)
      continue;
    const double pixel_radius = scale * e.radius;
    const double sweep = e.sweep_angle;
    // A degenerate arc (no radius on screen, no sweep, or values that are not
    // numbers) has no inner points: the chord stands for it.
    if (!(pixel_radius > 0) || !std::isfinite(pixel_radius) || !(sweep > 0) || !std::isfinite(sweep))
      continue;
    // Degrees per point. Pixel radius 100 gives a step of 1 degree, so a sweep of 90 wants
    // ceil(90) - 1 = 89 inner points, the last one step short of the next vertex.
    double step = 100.0 / pixel_radius;
    // Inner points k = 1 .. n with k x step before the end; counted in 64
    // bits and capped, so a huge zoom gives a bounded outline.
    const double wanted = std::ceil(sweep / step) - 1.0;
    // The cap is compared in double before the cast, since a huge count would not fit the integer.
    // One more than the maximum only marks the capped case for the branch below.
    std::int64_t n = wanted >= static_cast<double>(max_arc_points) ? max_arc_points + 1
                                                                   : static_cast<std::int64_t>(std::max(wanted, 1.0));
    if (n > max_arc_points) {
      n = max_arc_points;
      // n points divide the sweep into n + 1 equal gaps, so the capped arc still reaches evenly to
      // its end.
      step = sweep / static_cast<double>(n + 1);
    } else {
      // Rounding in the division can leave the last point on or past the arc's end, where it would
      // double the next vertex or overshoot it.
      while (n > 1 && static_cast<double>(n) * step >= sweep)
        --n;
    }
    // Direction 1 runs through decreasing angles from start_angle, any other value through
    // increasing ones.
    const double sign = e.direction == 1 ? -1.0 : 1.0;
    for (std::int64_t k = 1; k <= n; ++k) {
      const double a = (e.start_angle + sign * static_cast<double>(k) * step) * std::numbers::pi / 180.0;
      visit(e.center.x + e.radius * std::cos(a), e.center.y + e.radius * std::sin(a));
    }
  }
}

}

void t_screen_polygon::set_from_polygon(const t_polygon& polygon, int offset_x, int offset_y, bool mirror,
                                        int area_height, double scale, int origin_x, int origin_y)
{
  set_outline(polygon, offset_x, offset_y, mirror, area_height, scale, origin_x, origin_y, false);
}

void t_screen_polygon::set_from_polygon_turned(const t_polygon& polygon, int offset_x, int offset_y, bool mirror,
                                               int area_height, double scale, int origin_x, int origin_y)
{
  set_outline(polygon, offset_x, offset_y, mirror, area_height, scale, origin_x, origin_y, true);
}

void t_screen_polygon::set_outline(const t_polygon& polygon, int offset_x, int offset_y, bool mirror, int area_height,
                                   double scale, int origin_x, int origin_y, bool turned)
{
  points.clear();
  // Room for the vertices only; arc points make the vector grow. A negative count is raised to 0,
  // as the cast would turn it into an enormous size.
  points.reserve(static_cast<size_t>(std::max(polygon.count, 0)));
  walk_outline(polygon, scale, [&](double x, double y) {
    // The exchange comes before the mapping, so offsets, mirroring and origin still belong to the
    // screen axes. x and y are the lambda's own copies; the polygon is not touched.
    if (turned)
      std::swap(x, y);
    points.push_back({shifted(drawing_to_screen_x(x, scale, offset_x), origin_x),
                      shifted(drawing_to_screen_y(y, scale, offset_y, area_height, mirror), origin_y)});
  });
}

namespace {

// A positive angle turns from +x towards +y, which looks clockwise where rows grow downward: (10,
// 0) about (0, 0) by 90 degrees becomes (0, 10).
t_pixel_point rotated_point(t_pixel_point p, int cx, int cy, double angle)
{
  const double a = angle * std::numbers::pi / 180.0;
  const double dx = static_cast<double>(p.x) - cx, dy = static_cast<double>(p.y) - cy;
  return {clamp_to_pixel(cx + dx * std::cos(a) - dy * std::sin(a)),
          clamp_to_pixel(cy + dx * std::sin(a) + dy * std::cos(a))};
}

}

void t_screen_polygon::rotate(int center_x, int center_y, double angle)
{
  // Points are replaced by truncated results, so two successive turns need not match one turn by
  // their sum exactly.
  for (t_pixel_point& p : points)
    p = rotated_point(p, center_x, center_y, angle);
}

bool t_screen_polygon::contains(int x, int y) const
{
  // In 64 bits: pixel differences multiplied together exceed 32 bits.
  bool inside = false;
  const size_t n = points.size();
  // j trails i by one and starts at the last point, which brings in the closing edge. Without
  // points j wraps around, but the loop body never runs.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const std::int64_t xi = points[i].x, yi = points[i].y;
    const std::int64_t xj = points[j].x, yj = points[j].y;
    // The first test picks edges whose ends lie on different sides of row y. It counts a shared
    // vertex once and skips horizontal edges, so the division never meets a zero. For the edge (0,
    // 0) to (10, 10) and y 4 the crossing is at x 4: x 3 toggles, x 4 does not.
    if ((y < yi) != (y < yj) && x < xi + (xj - xi) * (y - yi) / (yj - yi))
      inside = !inside;
  }
  return inside;
}

void t_screen_circle::set_from_circle(const t_circle& circle, int offset_x, int offset_y, bool mirror, int area_height,
                                      double scale)
{
  center_x = drawing_to_screen_x(circle.center.x, scale, offset_x);
  center_y = drawing_to_screen_y(circle.center.y, scale, offset_y, area_height, mirror);
  radius = clamp_to_pixel(scale * circle.radius);
}

void t_screen_circle::rotate(int cx, int cy, double angle)
{
  const t_pixel_point c = rotated_point({center_x, center_y}, cx, cy, angle);
  center_x = c.x;
  center_y = c.y;
}

bool t_screen_circle::contains(int x, int y) const
{
  // Widened before subtracting and multiplying: a radius at the pixel limit squares to 2^44.
  const std::int64_t dx = std::int64_t{x} - center_x, dy = std::int64_t{y} - center_y;
  return std::int64_t{radius} * radius >= dx * dx + dy * dy;
}

void make_screen_circle(std::unique_ptr<t_screen_shape>& slot, const t_circle& circle, int offset_x, int offset_y,
                        int area_height, bool mirror, double scale)
{
  auto shape = std::make_unique<t_screen_circle>();
  // The setters take mirror before area_height, the reverse of this function's order. int and bool
  // convert silently, so a mix-up would compile.
  shape->set_from_circle(circle, offset_x, offset_y, mirror, area_height, scale);
  slot = std::move(shape);
}

void make_screen_polygon(std::unique_ptr<t_screen_shape>& slot, const t_polygon& polygon, int offset_x, int offset_y,
                         int area_height, bool mirror, double scale)
{
  auto shape = std::make_unique<t_screen_polygon>();
  shape->set_from_polygon(polygon, offset_x, offset_y, mirror, area_height, scale, 0, 0);
  // The old shape is destroyed here, along with its rotation; the new one starts at 0 degrees.
  slot = std::move(shape);
}

namespace {

bool strictly_between(int value, int a, int b)
{
  // The ends may come in either order, as mirroring reverses the rows. Ends 10 and 12 admit only
  // 11; ends 10 and 11 admit nothing.
  return std::min(a, b) < value && value < std::max(a, b);
}

bool point_in_corners(int x, int y, const t_fraction_point& top, const t_fraction_point& bottom, int offset_x,
                      int offset_y, int area_height, double scale, bool mirror)
{
  return strictly_between(x, drawing_to_screen_x(top.x.to_double(), scale, offset_x),
                          drawing_to_screen_x(bottom.x.to_double(), scale, offset_x)) &&
         strictly_between(y, drawing_to_screen_y(top.y.to_double(), scale, offset_y, area_height, mirror),
                          drawing_to_screen_y(bottom.y.to_double(), scale, offset_y, area_height, mirror));
}

}

bool point_in_placed_piece(int x, int y, const t_placed_piece& piece, int offset_x, int offset_y, int area_height,
                           double scale, bool mirror)
{
  return point_in_corners(x, y, piece.top_corner, piece.bottom_corner, offset_x, offset_y, area_height, scale, mirror);
}

bool point_in_waste(int x, int y, const t_waste& waste, int offset_x, int offset_y, int area_height, double scale,
                    bool mirror)
{
  return point_in_corners(x, y, waste.top_corner, waste.bottom_corner, offset_x, offset_y, area_height, scale, mirror);
}

bool point_near_cut(int x, int y, const t_cut& cut, int offset_x, int offset_y, int area_height, double scale,
                    bool mirror)
{
  constexpr int reach = 5;  // pixels either side of the line
  const int x1 = drawing_to_screen_x(cut.top_x.to_double(), scale, offset_x);
  const int x2 = drawing_to_screen_x(cut.bottom_x.to_double(), scale, offset_x);
  const int y1 = drawing_to_screen_y(cut.top_y.to_double(), scale, offset_y, area_height, mirror);
  const int y2 = drawing_to_screen_y(cut.bottom_y.to_double(), scale, offset_y, area_height, mirror);
  // Decided on mapped pixels, so a slightly slanted cut can count as horizontal at a small scale.
  // If both ends fall on one pixel, nothing hits.
  if (y1 == y2)
    return strictly_between(x, x1, x2) && std::abs(std::int64_t{y} - y1) <= reach;
  // Distance is taken from the first end's column alone; x2 plays no part here.
  return std::abs(std::int64_t{x} - x1) <= reach && strictly_between(y, y1, y2);
}

bool point_in_shaped_piece(int x, int y, const t_shaped_piece& piece, int offset_x, int offset_y, int area_height,
                           double scale, bool mirror)
{
  // A polygon takes precedence over a circle. The outline is rebuilt on each call, so its cost
  // grows with the number of arc points.
  if (piece.main_shape.polygon) {
    t_screen_polygon outline;
    outline.set_from_polygon(*piece.main_shape.polygon, offset_x, offset_y, mirror, area_height, scale, 0, 0);
    return outline.contains(x, y);
  }
  if (piece.main_shape.circle) {
    t_screen_circle outline;
    outline.set_from_circle(*piece.main_shape.circle, offset_x, offset_y, mirror, area_height, scale);
    return outline.contains(x, y);
  }
  return false;
}

t_pixel_rectangle placed_piece_screen_rectangle(const t_placed_piece& piece, int offset_x, int offset_y,
                                                int area_height, bool mirror, double scale)
{
  t_pixel_rectangle r;
  // Size and position are truncated separately, so the far edge can fall a pixel short of the
  // mapped far corner: at scale 1, x 1.6 and length 1.6 give 1 + 1 = 2, while 3.2 maps to 3.
  r.width = clamp_to_pixel(piece.length.to_double() * scale);
  r.height = clamp_to_pixel(piece.width.to_double() * scale);
  r.x = drawing_to_screen_x(piece.top_corner.x.to_double(), scale, offset_x);
  r.y = drawing_to_screen_y(piece.top_corner.y.to_double(), scale, offset_y, area_height, mirror);
  // Mirrored, top_corner lands on the lower screen edge, so the height is taken off to reach the
  // upper one: row 90 with height 20 gives 70.
  if (mirror)
    r.y = clamp_to_pixel(static_cast<double>(r.y) - r.height);
  return r;
}
