/*
 * Computes the geometry of one contour edge: its angles, sweep, bulge, area and length, its box
 * and lowest point, and its distance or x for a given point or height. Angles are held in degrees
 * and become radians just for the trigonometric calls. The angles are measured from the centre, so
 * centre and radius must be set before update_angles, which then derives the sweep. The range
 * tests, box and lowest point read those stored angles and give stale answers if the end points or
 * centre change without that update.
 */
#include "foundation/geometry/edge.h"

#include <cmath>

#include "foundation/compare.h"

namespace {

double to_radians(double degrees)
{
  return degrees * k_pi / 180;
}

}  // namespace

void t_polygon_edge::copy_construct(const t_polygon_edge& other)
{
  *this = other;
  // Zero makes arc_from_bulge compute an arc's bulge afresh from the copied sweep. On a straight
  // edge it also drops an arc still to be built, so build that arc before copying.
  bulge = 0;
}

void t_polygon_edge::update_sweep()
{
  // Equal angles take the wrapping branch and give a full 360. Clockwise from 30 to 300 the sweep
  // is 30 + 360 - 300 = 90.
  if (direction == 1)
    sweep_angle = end_angle < start_angle ? start_angle - end_angle : start_angle + 360 - end_angle;
  else
    sweep_angle = start_angle < end_angle ? end_angle - start_angle : end_angle + 360 - start_angle;
}

void t_polygon_edge::update_angles(double tolerance)
{
  start_angle = start_point.angle_about_with_radius(center, radius, tolerance);
  end_angle = end_point.angle_about_with_radius(center, radius, tolerance);
  update_sweep();
}

void t_polygon_edge::update_radius()
{
  radius = point_distance(start_point, center);
}

double t_polygon_edge::update_bulge()
{
  bulge = std::tan(to_radians(sweep_angle) / 4);
  return bulge;
}

double t_polygon_edge::arc_from_bulge()
{
  if (is_arc) {
    if (std::fabs(bulge) > 1e-6)
      return bulge;
    return update_bulge();
  }
  const double chord = point_distance(start_point, end_point);
  // h is half the sweep, since the bulge is the tangent of a quarter of it; the radius follows
  // from chord / 2 = radius * sin(h). This needs a non-zero bulge. From (0, 0) to (2, 0) with
  // bulge 1, h is 90 degrees and the radius is 1.
  const double h = 2 * std::atan(bulge);
  radius = std::fabs(0.5 * chord / std::sin(h));
  const double theta = to_radians(end_point.angle_about_with_radius(start_point, chord, 1e-6));
  // phi points from the start to the centre: a quarter turn left of the chord for
  // counter-clockwise, right for clockwise, then turned back by h. In the example above it is 90 -
  // 90 = 0 degrees, which puts the centre at (1, 0).
  double phi = compare_with_tolerance(bulge, 0, 1e-6) > 0 ? theta + k_pi / 2 : theta - k_pi / 2;
  phi -= h;
  center.set(start_point.x + radius * std::cos(phi), start_point.y + radius * std::sin(phi));
  sweep_angle = 4 * std::atan(std::fabs(bulge)) * 180 / k_pi;
  direction = compare_with_tolerance(bulge, 0, 1e-6) < 0 ? 1 : 0;
  start_angle = start_point.angle_about(center, 1e-6);
  end_angle = end_point.angle_about(center, 1e-6);
  is_arc = 1;
  return end_angle;
}

double t_polygon_edge::segment_area() const
{
  const double s = to_radians(sweep_angle);
  // Sector minus triangle. Past 180 degrees the sine is negative, so the triangle is added and the
  // larger segment results.
  return radius * radius * (s - std::sin(s)) / 2;
}

double t_polygon_edge::arc_length() const
{
  return k_pi * radius * sweep_angle / 180;
}

void t_polygon_edge::point_at_angle(t_point& out, double angle) const
{
  const double a = to_radians(angle);
  out.set(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
}

double sweep_between_angles(int direction, double start, double end, double tolerance)
{
  if (direction == 1)
    return compare_with_tolerance(end, start, tolerance) < 0 ? start - end : start + 360 - end;
  return compare_with_tolerance(end, start, tolerance) > 0 ? end - start : end + 360 - start;
}

bool t_polygon_edge::angle_in_arc_range(double start, double end, double angle, double tolerance) const
{
  // Both ends of the range count as inside, within the tolerance. Angles are expected in 0 to 360,
  // as the wrapping case tests against 360 but not against 0. Clockwise from 30 to 300 accepts 350
  // and 10 but refuses 200.
  auto le = [tolerance](double a, double b) { return compare_with_tolerance(a, b, tolerance) <= 0; };
  if (direction != 0) {
    if (compare_with_tolerance(end, start, tolerance) < 0)
      return le(end, angle) && le(angle, start);
    return (le(end, angle) && le(angle, 360)) || le(angle, start);
  }
  if (compare_with_tolerance(end, start, tolerance) > 0)
    return le(start, angle) && le(angle, end);
  return (le(start, angle) && le(angle, 360)) || le(angle, end);
}

bool t_polygon_edge::contains_angle(double angle, double tolerance) const
{
  return angle_in_arc_range(start_angle, end_angle, angle, tolerance);
}

bool t_polygon_edge::contains_angle_from(double start, double angle, double tolerance) const
{
  return angle_in_arc_range(start, end_angle, angle, tolerance);
}

bool t_polygon_edge::angle_in_arc_range_of(double angle, double end, double start, double tolerance) const
{
  return angle_in_arc_range(start, end, angle, tolerance);
}

double t_polygon_edge::distance_to_point(const t_point& p, double tolerance) const
{
  const double a = p.angle_about_with_radius(center, radius, tolerance);
  // Inside the arc's range the nearest point lies on the ray from the centre through p; outside
  // it, the nearest point is one of the two ends.
  if (contains_angle(a, tolerance)) {
    t_point on_arc;
    point_at_angle(on_arc, a);
    return point_distance(p, on_arc);
  }
  const double to_start = point_distance(p, start_point);
  const double to_end = point_distance(p, end_point);
  return to_start < to_end ? to_start : to_end;
}

void t_polygon_edge::arc_bounds(const t_point& start, const t_point& end, double& min_x, double& min_y, double& max_x,
                                double& max_y) const
{
  min_x = start.x < end.x ? start.x : end.x;
  max_x = start.x > end.x ? start.x : end.x;
  min_y = start.y < end.y ? start.y : end.y;
  max_y = start.y > end.y ? start.y : end.y;
  const double r = radius;
  const double top = center.y + r;
  const double bottom = center.y - r;
  const double left = center.x - r;
  const double right = center.x + r;
  auto widen = [&](int extreme) {
    switch (extreme) {
    case 0:
      if (right > max_x)
        max_x = right;
      break;
    case 1:
      if (top > max_y)
        max_y = top;
      break;
    case 2:
      if (left < min_x)
        min_x = left;
      break;
    default:
      if (bottom < min_y)
        min_y = bottom;
      break;
    }
  };
  const double s = start_angle;
  const double w = sweep_angle;
  if (direction == 0) {
    // Counter-clockwise from s over w degrees: every multiple of 90 in [s, s + w].
    static const double marks[] = {90, 180, 270, 360, 450, 540, 630};
    // Marks above 360 serve arcs that pass the zero direction: from 300 over 180 degrees the range
    // is 300 to 480, which meets 360 (right) and 450 (top). A start at exactly 0 needs no mark,
    // because the start point is in the box already.
    for (int k = 0; k < 7; ++k) {
      if (s <= marks[k] && s + w >= marks[k])
        widen((k + 1) % 4);
    }
  } else {
    // Clockwise from s down to s - w.
    static const double marks[] = {0, 90, 180, 270};
    for (int k = 0; k < 4; ++k) {
      if (s >= marks[k] && s - w <= marks[k])
        widen(k);
    }
    // Below 0 the extremes appear as negative angles. From 30 over 150 degrees the range ends at
    // -120, so it meets the right at 0 above and the bottom at -90 here.
    if (s >= 0) {
      if (s - w <= -90)
        widen(3);
      if (s - w <= -180)
        widen(2);
      if (s - w <= -270)
        widen(1);
    }
  }
}

bool t_polygon_edge::lowest_point(const t_point& start, const t_point& end, t_point& point, double& angle, bool& flag,
                                  double tolerance) const
{
  point = start;
  if (compare_with_tolerance(start.y, end.y, tolerance) > 0)
    point = end;
  const double s = start_angle;
  const double w = sweep_angle;
  const t_point bottom{center.x, center.y - radius};
  auto cmp = [tolerance](double a, double b) { return compare_with_tolerance(a, b, tolerance); };
  auto take_bottom = [&]() {
    // A bottom level with the lower end point still wins, so the angle becomes 270 in that case
    // too.
    if (cmp(point.y, bottom.y) >= 0) {
      point = bottom;
      angle = 270;
    }
  };
  if (direction == 1) {
    if (cmp(s, 270) >= 0 && cmp(s - w, 270) <= 0)
      take_bottom();
    // The same bottom, reached after passing 0.
    if (cmp(s, 0) >= 0 && cmp(s - w, -90) <= 0)
      take_bottom();
  } else {
    if (cmp(s, 270) <= 0 && cmp(s + w, 270) >= 0)
      take_bottom();
    if (cmp(s, 630) <= 0 && cmp(s + w, 630) >= 0)
      take_bottom();
  }
  flag = nearly_equal(point.y, end.y, tolerance);
  return flag;
}

bool t_polygon_edge::arc_x_at_y_unchecked(double& x, double y) const
{
  const double dy = y - center.y;
  // The absolute value keeps the root real when rounding puts y slightly beyond the circle.
  const double h = std::sqrt(std::fabs(radius * radius - dy * dy));
  // A counter-clockwise arc climbs on the right half of its circle and descends on the left; a
  // clockwise one does the reverse. Ends at equal height count as descending.
  const bool upward = end_point.y > start_point.y;
  if (direction == 0)
    x = upward ? center.x + h : center.x - h;
  else if (direction == 1)
    x = upward ? center.x - h : center.x + h;
  return true;
}

bool t_polygon_edge::arc_x_at_y(double& x, double y, double tolerance) const
{
  const double low = start_point.y < end_point.y ? start_point.y : end_point.y;
  const double high = start_point.y < end_point.y ? end_point.y : start_point.y;
  if (compare_with_tolerance(y, low, tolerance) < 0 || compare_with_tolerance(y, high, tolerance) > 0)
    return false;
  return arc_x_at_y_unchecked(x, y);
}

bool t_polygon_edge::x_at_y(const t_point& start, const t_point& end, double& x, double y, double tolerance) const
{
  // For an arc, start and end are ignored and the record's own end points bound the height, so
  // those copies must be current.
  if (is_arc)
    return arc_x_at_y(x, y, tolerance);
  return line_x_at_y(x, start.x, start.y, end.x, end.y, y, tolerance);
}
