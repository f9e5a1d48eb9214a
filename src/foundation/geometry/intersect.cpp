/*
 * Finds where two contour edges cross, working on whole circles and infinite lines first and
 * cutting the result down to the edges afterwards. The helpers yield two candidate points; the
 * public operations keep a candidate only if its angle lies on each arc involved and its position
 * lies within each straight edge. One operation takes the first candidate that passes, while the
 * two walking operations take the one met first from the current position. Outputs are written
 * only on success, so a caller must check the result before reading them.
 */
#include "foundation/geometry/intersect.h"

#include <cmath>

#include "foundation/compare.h"

namespace {

// Both candidates of one circle test; at a tangent point they coincide.
struct t_two_points {
  t_point p1;
  t_point p2;
};

bool circle_circle(const t_point& c1, double r1, const t_point& c2, double r2, double tolerance, t_two_points& out)
{
  const double d = point_distance(c1, c2);
  // Rejects circles with a common centre, circles too far apart to touch, and one lying inside the
  // other. The first test also keeps the divisions by d below from dividing by zero.
  if (compare_with_tolerance(d, 0, tolerance) <= 0 ||
      compare_with_tolerance(d, std::fabs(r1) + std::fabs(r2), tolerance) > 0 ||
      compare_with_tolerance(d, std::fabs(std::fabs(r1) - std::fabs(r2)), tolerance) < 0)
    return false;
  // a is the distance from c1 along the centre line to the common chord, and h is half that chord.
  // With centres (0, 0) and (6, 0) and both radii 5, a is 3 and h is 4, giving (3, -4) and (3, 4).
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  const double h = sqrt_or_zero(r1 * r1 - a * a);
  const double mx = c1.x + a * (c2.x - c1.x) / d;
  const double my = c1.y + a * (c2.y - c1.y) / d;
  out.p1 = {mx + h * (c2.y - c1.y) / d, my - h * (c2.x - c1.x) / d};
  out.p2 = {mx - h * (c2.y - c1.y) / d, my + h * (c2.x - c1.x) / d};
  return true;
}

bool horizontal_line_circle(double y0, const t_point& c, double r, double tolerance, t_two_points& out)
{
  if (compare_with_tolerance(std::fabs(y0 - c.y), r, tolerance) > 0)
    return false;
  const double h = sqrt_or_zero(r * r - (y0 - c.y) * (y0 - c.y));
  // The left point comes first, which matters to intersect_arc_with because it prefers p1.
  out.p1 = {c.x - h, y0};
  out.p2 = {c.x + h, y0};
  return true;
}

// Line through s and e against the circle, solved for y (lines that are not horizontal).
bool general_line_circle(const t_point& s, const t_point& e, const t_point& c, double r, double tolerance,
                         t_two_points& out)
{
  // The line is written as x = (ex * y + k) / f and put into the circle's equation, leaving a
  // quadratic in y with solutions (q ± root) / n. For the line x = 3 through (3, 0) and (3, 1) and
  // a circle of radius 5 about the origin, disc is 16 and the points are (3, -4) and (3, 4).
  const double ex = s.x - e.x;
  const double f = s.y - e.y;
  const double k = e.x * s.y - s.x * e.y;
  const double dd = k - c.x * f;
  const double q = c.y * f * f - ex * dd;
  const double n = ex * ex + f * f;
  const double disc = q * q - (c.y * c.y * f * f + dd * dd - r * r * f * f) * n;
  // A discriminant within the tolerance of zero counts as a miss, so a line that just touches
  // gives no point.
  if (compare_with_tolerance(disc, 0, tolerance) <= 0)
    return false;
  const double root = std::sqrt(disc);
  const double y1 = (q - root) / n;
  const double y2 = (q + root) / n;
  out.p1 = {(ex * y1 + k) / f, y1};
  out.p2 = {(ex * y2 + k) / f, y2};
  return true;
}

bool line_circle(const t_point& s, const t_point& e, const t_point& c, double r, double tolerance, t_two_points& out)
{
  // The general form divides by the height difference, so level lines need their own solution.
  if (nearly_equal(s.y, e.y, tolerance))
    return horizontal_line_circle(s.y, c, r, tolerance, out);
  return general_line_circle(s, e, c, r, tolerance, out);
}

// Line through a and b against the circle, in coordinates relative to the centre.
bool segment_line_circle(const t_point& a, const t_point& b, const t_point& c, double r, double tolerance,
                         t_two_points& out)
{
  if (nearly_equal(a.y, b.y, tolerance))
    return horizontal_line_circle(a.y, c, r, tolerance, out);
  const double ax = a.x - c.x, ay = a.y - c.y;
  const double bx = b.x - c.x, by = b.y - c.y;
  const double dx = bx - ax, dy = by - ay;
  const double q = dx * dx + dy * dy;
  // d is the cross product of the two shifted points, so d * d / q is the squared distance of the
  // line from the centre, and disc is positive only when that is below r * r. For a = (3, 0), b =
  // (3, 1) and radius 5 about the origin, disc is 25 - 9 = 16.
  const double d = ax * by - bx * ay;
  const double disc = r * r * q - d * d;
  if (disc <= 0)
    return false;
  const double root = std::sqrt(disc);
  const double s = sign_of(dy);
  // The fabs on dy makes p1 the higher point whichever way the line runs; the sign on dx keeps x
  // matched to that y.
  out.p1 = {c.x + (d * dy + s * dx * root) / q, c.y + (-d * dx + std::fabs(dy) * root) / q};
  out.p2 = {c.x + (d * dy - s * dx * root) / q, c.y + (-d * dx - std::fabs(dy) * root) / q};
  return true;
}

}  // namespace

bool intersect_arc_with(const t_polygon_edge& arc, const t_point& s, const t_point& e, const t_polygon_edge& other,
                        t_point& out, double tolerance)
{
  t_two_points pts;
  if (other.is_arc) {
    if (!circle_circle(arc.center, arc.radius, other.center, other.radius, tolerance, pts))
      return false;
    const double r1 = std::fabs(arc.radius);
    const double r2 = std::fabs(other.radius);
    // One point has a different angle on each circle, so t is measured about the first centre and
    // u about the second.
    const double t1 = pts.p1.angle_about_with_radius(arc.center, r1, tolerance);
    const double t2 = pts.p2.angle_about_with_radius(arc.center, r1, tolerance);
    const double u1 = pts.p1.angle_about_with_radius(other.center, r2, tolerance);
    const double u2 = pts.p2.angle_about_with_radius(other.center, r2, tolerance);
    if (arc.contains_angle(t1, tolerance) && other.contains_angle(u1, tolerance)) {
      out = pts.p1;
      return true;
    }
    if (arc.contains_angle(t2, tolerance) && other.contains_angle(u2, tolerance)) {
      out = pts.p2;
      return true;
    }
    return false;
  }
  if (!line_circle(s, e, arc.center, arc.radius, tolerance, pts))
    return false;
  const double t1 = pts.p1.angle_about_with_radius(arc.center, arc.radius, tolerance);
  const double t2 = pts.p2.angle_about_with_radius(arc.center, arc.radius, tolerance);
  // The angle test limits the point to the arc, the extent test limits it to s to e; the helper
  // itself used the endless line.
  if (arc.contains_angle(t1, tolerance) && point_in_segment_extent(pts.p1, s, e, tolerance)) {
    out = pts.p1;
    return true;
  }
  if (arc.contains_angle(t2, tolerance) && point_in_segment_extent(pts.p2, s, e, tolerance)) {
    out = pts.p2;
    return true;
  }
  return false;
}

bool next_crossing_along_segment(const t_point& a, const t_point& b, const t_point& c, const t_point& s,
                                 const t_point& e, const t_polygon_edge& other, double tolerance, t_point& out,
                                 double& out_angle)
{
  if (other.is_arc) {
    t_two_points pts;
    if (!segment_line_circle(a, b, other.center, other.radius, tolerance, pts))
      return false;
    const double t1 = pts.p1.angle_about_with_radius(other.center, other.radius, tolerance);
    const double t2 = pts.p2.angle_about_with_radius(other.center, other.radius, tolerance);
    // -1 marks that no candidate has been taken yet.
    double angle = -1;
    // The extent runs from c, not from a, so crossings already behind the walk are ignored. A
    // crossing at c itself can still come back, and the caller has to filter it.
    if (other.contains_angle(t1, tolerance) && point_in_segment_extent(pts.p1, c, b, tolerance)) {
      out = pts.p1;
      angle = t1;
    }
    if (other.contains_angle(t2, tolerance) && point_in_segment_extent(pts.p2, c, b, tolerance)) {
      // The second candidate replaces the first only when it is strictly nearer to c.
      if (angle == -1 || point_distance(pts.p2, c) < point_distance(pts.p1, c)) {
        out = pts.p2;
        angle = t2;
      }
    }
    if (angle == -1)
      return false;
    out_angle = angle;
    return true;
  }
  // Zero for parallel lines, overlapping ones included, which therefore report no crossing.
  const double det = (a.y - b.y) * (e.x - s.x) - (b.x - a.x) * (s.y - e.y);
  if (nearly_equal(det, 0, tolerance))
    return false;
  const double d1 = a.x * b.y - b.x * a.y;
  const double d2 = s.x * e.y - e.x * s.y;
  // Cramer's rule on the two line equations. For (0, 0) to (4, 0) against (2, -1) to (2, 1), det
  // is 8, d1 is 0 and d2 is 4, so p is (16 / 8, 0) = (2, 0).
  const t_point p{((b.x - a.x) * d2 - (e.x - s.x) * d1) / det, (d1 * (s.y - e.y) - d2 * (a.y - b.y)) / det};
  if (!point_in_segment_extent(p, c, b, tolerance) || !point_in_segment_extent(p, s, e, tolerance))
    return false;
  out = p;
  return true;
}

bool next_crossing_along_arc(const t_polygon_edge& current, double a0, const t_point& s, const t_point& e,
                             const t_polygon_edge& other, double tolerance, t_point& out, double& out_angle,
                             double& out_other_angle)
{
  t_two_points pts;
  double taken = -1;
  double taken_other = -1;
  t_point taken_point;
  if (other.is_arc) {
    if (!circle_circle(current.center, current.radius, other.center, other.radius, tolerance, pts))
      return false;
    const double r1 = std::fabs(current.radius);
    const double r2 = std::fabs(other.radius);
    const double t1 = pts.p1.angle_about_with_radius(current.center, r1, tolerance);
    const double t2 = pts.p2.angle_about_with_radius(current.center, r1, tolerance);
    const double u1 = pts.p1.angle_about_with_radius(other.center, r2, tolerance);
    const double u2 = pts.p2.angle_about_with_radius(other.center, r2, tolerance);
    // The point must lie on both arcs and also on the part of the current arc still ahead of a0.
    if (current.contains_angle(t1, tolerance) && other.contains_angle(u1, tolerance) &&
        current.contains_angle_from(a0, t1, tolerance)) {
      taken = t1;
      taken_other = u1;
      taken_point = pts.p1;
    }
    if (current.contains_angle(t2, tolerance) && other.contains_angle(u2, tolerance) &&
        current.contains_angle_from(a0, t2, tolerance)) {
      // The second candidate comes first if it lies between a0 and the one taken.
      // Counter-clockwise from 10 with candidates at 200 and 90, 90 is inside 10 to 200 and
      // replaces it. Comparing the raw angles would fail for arcs that pass 0.
      if (taken == -1 || current.angle_in_arc_range_of(t2, taken, a0, tolerance)) {
        taken = t2;
        taken_other = u2;
        taken_point = pts.p2;
      }
    }
    if (taken == -1)
      return false;
    out = taken_point;
    out_angle = taken;
    out_other_angle = taken_other;
    return true;
  }
  if (!line_circle(s, e, current.center, current.radius, tolerance, pts))
    return false;
  const double t1 = pts.p1.angle_about_with_radius(current.center, current.radius, tolerance);
  const double t2 = pts.p2.angle_about_with_radius(current.center, current.radius, tolerance);
  // The range from a0 to the arc's end suffices here, provided a0 itself lies on the arc.
  if (current.contains_angle_from(a0, t1, tolerance) && point_in_segment_extent(pts.p1, s, e, tolerance)) {
    taken = t1;
    taken_point = pts.p1;
  }
  if (current.contains_angle_from(a0, t2, tolerance) && point_in_segment_extent(pts.p2, s, e, tolerance)) {
    if (taken == -1 || current.angle_in_arc_range_of(t2, taken, a0, tolerance)) {
      taken = t2;
      taken_point = pts.p2;
    }
  }
  if (taken == -1)
    return false;
  out = taken_point;
  out_angle = taken;
  return true;
}
