/*
 * Rotates points and measures angles, distances, areas and boxes with plain double arithmetic.
 * Angles go in and come out in degrees, and radians appear only inside the calculations. A box
 * starts as the inverted empty box and widens through the add methods, which refresh L and W after
 * each change because fits_inside reads the stored extents as well as the corners. The segment
 * helpers work from coordinates alone and keep no state.
 */
#include "foundation/geometry/point.h"

#include <algorithm>
#include <cmath>

#include "foundation/compare.h"
#include "foundation/number_text.h"

namespace {

void rotate_coordinates(double& x, double& y, const t_point& centre, double degrees)
{
  // Both offsets are taken before x is overwritten, since the new y needs the old x. Turning (3,
  // 1) about (1, 1) by 90 degrees gives dx = 2, dy = 0 and so the point (1, 3).
  const double dx = x - centre.x;
  const double dy = y - centre.y;
  const double s = std::sin(degrees * k_pi / 180);
  const double c = std::cos(degrees * k_pi / 180);
  x = dx * c + centre.x - dy * s;
  y = dx * s + centre.y + dy * c;
}

}  // namespace

void t_point::rotate_about(const t_point& centre, double degrees)
{
  rotate_coordinates(x, y, centre, degrees);
}

void t_polygon_vertex::rotate_about(const t_point& centre, double degrees)
{
  rotate_coordinates(x, y, centre, degrees);
}

double t_point::angle_about_with_radius(const t_point& centre, double r, double /*tolerance*/) const
{
  // The arcsine cannot tell left from right and the arccosine cannot tell up from down, so the
  // sign of one picks the branch of the other. For (-3, -4) about the origin with r = 5, s is
  // about -53.13 degrees and c about 126.87, which selects pi - s, or 233.13 degrees.
  const double s = clamped_asin((y - centre.y) / r);
  const double c = clamped_acos((x - centre.x) / r);
  double angle;
  if (s >= 0)
    angle = c <= k_pi / 2 ? s : c;
  else
    angle = c > k_pi / 2 ? k_pi - s : 2 * k_pi + s;
  return angle * 180 / k_pi;
}

double t_point::angle_about(const t_point& centre, double tolerance) const
{
  return angle_about_with_radius(centre, point_distance(*this, centre), tolerance);
}

void t_bounds::init()
{
  // The corners start inverted, so the first point added replaces all four. L and W are set to 0
  // directly because subtracting the sentinels would give a huge negative extent.
  L = W = 0;
  min_x = min_y = bounds_empty_min;
  max_x = max_y = bounds_empty_max;
}

void t_bounds::add_point(double x, double y)
{
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y);
  update_extent();
}

// (x, y) is the lower left corner. Width and height must not be negative, as only the far corner
// is tested against the maximum.
void t_bounds::add_rectangle(double x, double y, double width, double height)
{
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x + width);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y + height);
  update_extent();
}

bool t_bounds::fits_inside(const t_bounds& other, double tolerance) const
{
  // Extents with the tolerance too: a box turned by 90 degrees comes back a few
  // ulps longer and must still fit a sheet of exactly its size.
  if (compare_with_tolerance(L, other.L, tolerance) > 0 || compare_with_tolerance(W, other.W, tolerance) > 0)
    return false;
  // Matching extents are not enough: the box must also lie where other lies, so the corners are
  // compared as well.
  const double t = 2 * tolerance;
  return min_x >= other.min_x - t && max_x <= other.max_x + t && min_y >= other.min_y - t && max_y <= other.max_y + t;
}

// Each axis is handled alone. A box from 8 to 12 with dx = 5 gets max_x = 17, and as 8 > 5 its
// minimum drops to 0, giving L = 17. An empty box ends up from 0 to dx.
void t_bounds::shift_max_corner(double dx, double dy)
{
  max_x += dx;
  if (max_x < 0)
    max_x = dx;
  if (min_x > dx) {
    min_x = 0;
    L = max_x;
  } else {
    L = max_x - min_x;
  }
  max_y += dy;
  if (max_y < 0)
    max_y = dy;
  if (min_y > dy) {
    min_y = 0;
    W = max_y;
  } else {
    W = max_y - min_y;
  }
}

void t_bounds::print(std::FILE* file) const
{
  std::fprintf(file, "min_x=%s\nmin_y=%s\nmax_x=%s\nmax_y=%s\nL=%s\nW=%s\n", format_double_text(min_x).c_str(),
               format_double_text(min_y).c_str(), format_double_text(max_x).c_str(), format_double_text(max_y).c_str(),
               format_double_text(L).c_str(), format_double_text(W).c_str());
}

double point_distance(const t_point& a, const t_point& b)
{
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

double vertex_distance(const t_polygon_vertex& a, const t_polygon_vertex& b)
{
  return point_distance(a.point(), b.point());
}

double vertex_point_distance(const t_polygon_vertex& a, const t_point& b)
{
  return point_distance(a.point(), b);
}

double mirror_angle_x(double a)
{
  // The two branches keep the result in [0, 360): 30 gives 150, while 190 gives 350 instead of
  // -10.
  return a <= 180 ? 180 - a : 540 - a;
}

double mirror_angle_y(double a)
{
  return 360 - a;
}

double cross_product_2d(double ax, double ay, double bx, double by, double cx, double cy)
{
  // With a = (0, 0), b = (2, 0) and c = (0, 3) only bx * cy remains, giving 6 for a triangle of
  // area 3.
  return ax * by + bx * cy + ay * cx - by * cx - ax * cy - bx * ay;
}

bool point_in_segment_extent(double px, double py, double ax, double ay, double bx, double by, double tolerance)
{
  if (!nearly_equal(ay, by, tolerance)) {
    if (!nearly_equal(ax, bx, tolerance)) {
      if (compare_with_tolerance(px, std::min(ax, bx), tolerance) < 0 ||
          compare_with_tolerance(px, std::max(ax, bx), tolerance) > 0)
        return false;
    }
    return compare_with_tolerance(py, std::min(ay, by), tolerance) >= 0 &&
           compare_with_tolerance(py, std::max(ay, by), tolerance) <= 0;
  }
  return compare_with_tolerance(px, std::min(ax, bx), tolerance) >= 0 &&
         compare_with_tolerance(px, std::max(ax, bx), tolerance) <= 0;
}

bool point_in_segment_extent(const t_point& p, const t_point& a, const t_point& b, double tolerance)
{
  return point_in_segment_extent(p.x, p.y, a.x, a.y, b.x, b.y, tolerance);
}

bool point_in_segment_extent(const t_polygon_vertex& p, const t_polygon_vertex& a, const t_polygon_vertex& b,
                             double tolerance)
{
  return point_in_segment_extent(p.x, p.y, a.x, a.y, b.x, b.y, tolerance);
}

bool segment_point_distance(const t_point& a, const t_point& b, const t_point& p, double& distance)
{
  const double ex = b.x - a.x;
  const double ey = b.y - a.y;
  // t is the position of the perpendicular's foot, 0 at a and 1 at b, so the two points must
  // differ. For a = (0, 0), b = (4, 0) and p = (1, 3), t = 4 / 16 = 0.25 and the distance is 3.
  const double t = ((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey);
  if (t < 0 || t > 1)
    return false;
  distance = point_distance(p, t_point{a.x + t * ex, a.y + t * ey});
  return true;
}

bool line_x_at_y(double& x, double x1, double y1, double x2, double y2, double y, double tolerance)
{
  // x is written even when the result is false, and then lies on the extended line: (0, 0)-(4, 2)
  // at y = 3 gives x = 6 and false. The ends must differ in y, as that difference is the divisor.
  x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
  return compare_with_tolerance(y, std::min(y1, y2), tolerance) >= 0 &&
         compare_with_tolerance(y, std::max(y1, y2), tolerance) <= 0;
}
