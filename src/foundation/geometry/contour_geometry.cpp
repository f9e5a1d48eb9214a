/*
 * Turns polygons and circles into lists of self-contained edges and answers questions of distance,
 * contact, containment and area on them. Edges are built by make_edge, which derives radius, start
 * angle, sweep and box together; the tests trust these to agree, so an edge changed by hand must
 * be rebuilt. Contact is tested from cheap to costly: boxes, then end points, then the crossing
 * test for the pair of edge kinds. Containment counts the crossings of a ray towards +x, with one
 * rule for end points shared by straight edges and arcs.
 */
#include "foundation/geometry/contour_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double pi = std::numbers::pi;

double distance(const t_point& a, const t_point& b)
{
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Brings any finite angle into [0, 360). fmod keeps the sign, so -90 becomes 270. A tiny negative
// angle can round to exactly 360 when 360 is added, which the last line turns into 0.
double wrap_degrees(double a)
{
  a = std::fmod(a, 360.0);
  if (a < 0)
    a += 360;
  return a >= 360 ? 0 : a;
}

double angle_of(const t_point& p, const t_point& centre)
{
  return wrap_degrees(std::atan2(p.y - centre.y, p.x - centre.x) * 180 / pi);
}

// Positive when b lies to the left of the line from o to a, negative to the right, 0 on it.
double cross(const t_point& o, const t_point& a, const t_point& b)
{
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

t_point point_at(const t_contour_edge& e, double angle)
{
  const double radians = angle * pi / 180;
  return {e.c.x + e.r * std::cos(radians), e.c.y + e.r * std::sin(radians)};
}

// An angle tolerance (degrees) that matches a length tolerance on the arc.
double angle_tolerance_for(const t_contour_edge& e, double tolerance)
{
  // With radius 10, a length of 0.01 is about 0.057 degrees. The added 1e-9 absorbs rounding when
  // the tolerance is 0.
  return e.r > 0 ? tolerance / e.r * 180 / pi + 1e-9 : 1e-9;
}

void set_box(t_contour_edge& e)
{
  e.min_x = std::min(e.a.x, e.b.x);
  e.max_x = std::max(e.a.x, e.b.x);
  e.min_y = std::min(e.a.y, e.b.y);
  e.max_y = std::max(e.a.y, e.b.y);
  if (!e.is_arc)
    return;
  // An arc can bulge past the box of its ends only at 0, 90, 180 or 270 degrees. A
  // counter-clockwise half arc from right to left gains its top at 90. on_arc reads start and
  // sweep, so both must be set before this runs.
  for (int k = 0; k < 4; ++k) {
    if (!e.on_arc(k * 90.0, 0))
      continue;
    const t_point q = point_at(e, k * 90.0);
    e.min_x = std::min(e.min_x, q.x);
    e.max_x = std::max(e.max_x, q.x);
    e.min_y = std::min(e.min_y, q.y);
    e.max_y = std::max(e.max_y, q.y);
  }
}

t_contour_edge make_edge(const t_point& a, const t_point& b, bool is_arc, bool clockwise, const t_point& c)
{
  t_contour_edge e;
  e.a = a;
  e.b = b;
  // An arc starting at its own centre has no radius and is kept as a straight edge from a to b.
  if (is_arc && distance(a, c) > 0) {
    e.is_arc = true;
    e.clockwise = clockwise;
    e.c = c;
    e.r = distance(a, c);
    e.start = angle_of(a, c);
    const double end = angle_of(b, c);
    // From 90 to 0 degrees, clockwise covers 90 and counter-clockwise 270. The radius comes from a
    // alone; b contributes only its angle.
    e.sweep = clockwise ? wrap_degrees(e.start - end) : wrap_degrees(end - e.start);
    // Equal angles: the arc goes all the way round.
    if (e.sweep <= 1e-9)
      e.sweep = 360;
  }
  set_box(e);
  return e;
}

// Distance from p to the nearest point of the edge.
double point_edge_distance(const t_point& p, const t_contour_edge& e)
{
  if (e.is_arc) {
    const double d = distance(p, e.c);
    // The centre has no angle of its own, and every point of the arc is r away.
    if (d == 0)
      return e.r;
    if (e.on_arc(angle_of(p, e.c), 0))
      return std::fabs(d - e.r);
    return std::min(distance(p, e.a), distance(p, e.b));
  }
  const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - e.a.x) * dx + (p.y - e.a.y) * dy) / length2 : 0;
  // Clamping makes an end the nearest point when the foot falls beyond it; an edge of no length
  // measures from a.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (e.a.x + t * dx), p.y - (e.a.y + t * dy));
}

bool boxes_meet(const t_contour_edge& e, const t_contour_edge& f, double tolerance)
{
  return e.min_x <= f.max_x + tolerance && f.min_x <= e.max_x + tolerance && e.min_y <= f.max_y + tolerance &&
         f.min_y <= e.max_y + tolerance;
}

// Strict on both sides, so only true crossings count. A touching end or an overlap on one line
// gives a zero product here and is left to the end point tests that edges_meet runs first.
bool segments_cross(const t_contour_edge& e, const t_contour_edge& f)
{
  const double d1 = cross(f.a, f.b, e.a), d2 = cross(f.a, f.b, e.b);
  const double d3 = cross(e.a, e.b, f.a), d4 = cross(e.a, e.b, f.b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool segment_meets_arc(const t_contour_edge& s, const t_contour_edge& arc, double tolerance)
{
  const double angle_tolerance = angle_tolerance_for(arc, tolerance);
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0)
    return false;  // its end points were tested already
  // The foot of the perpendicular from the centre: a touching line.
  const double foot_t = ((arc.c.x - s.a.x) * dx + (arc.c.y - s.a.y) * dy) / length2;
  // foot_t is a fraction of the segment and may fall outside 0 to 1: the line can still enter the
  // circle on the segment when its foot lies beyond an end.
  const t_point foot{s.a.x + foot_t * dx, s.a.y + foot_t * dy};
  const double foot_distance = distance(foot, arc.c);
  if (foot_distance > arc.r + tolerance)
    return false;
  // A line that just misses or grazes the circle counts as touching at the foot. A foot on the
  // centre has no angle and is excluded.
  if (foot_t >= 0 && foot_t <= 1 && std::fabs(foot_distance - arc.r) <= tolerance && foot_distance > 0 &&
      arc.on_arc(angle_of(foot, arc.c), angle_tolerance))
    return true;
  if (foot_distance >= arc.r)
    return false;
  // The two crossings of the line with the circle.
  const double half_chord = std::sqrt(arc.r * arc.r - foot_distance * foot_distance) / std::sqrt(length2);
  // In the same fractions: a segment from (-10, 3) to (10, 3) and radius 5 about (0, 0) give
  // foot_t 0.5 and half_chord 4 / 20 = 0.2, so t is 0.3 and 0.7, at x = -4 and 4.
  for (double t : {foot_t - half_chord, foot_t + half_chord}) {
    if (t < 0 || t > 1)
      continue;
    const t_point q{s.a.x + t * dx, s.a.y + t * dy};
    if (arc.on_arc(angle_of(q, arc.c), angle_tolerance))
      return true;
  }
  return false;
}

bool arcs_meet(const t_contour_edge& e, const t_contour_edge& f, double tolerance)
{
  const double d = distance(e.c, f.c);
  if (d <= tolerance && std::fabs(e.r - f.r) <= tolerance)
    return false;  // one circle: they overlap only where an end lies on the other, tested already
  // Too far apart, or one circle within the other. Ruling out d == 0 also protects the divisions
  // by d below.
  if (d > e.r + f.r + tolerance || d < std::fabs(e.r - f.r) - tolerance || d == 0)
    return false;
  // Distance from e's centre, along the line of centres, to the chord the circles share; h is half
  // that chord. Radii 5 and 5 with centres 6 apart give along 3 and h 4.
  const double along = (d * d + e.r * e.r - f.r * f.r) / (2 * d);
  // Circles that miss by less than the tolerance would give a negative root; 0 makes them touch at
  // one point.
  const double h = std::sqrt(std::max(0.0, e.r * e.r - along * along));
  const double ux = (f.c.x - e.c.x) / d, uy = (f.c.y - e.c.y) / d;
  const t_point base{e.c.x + along * ux, e.c.y + along * uy};
  const double e_tolerance = angle_tolerance_for(e, tolerance), f_tolerance = angle_tolerance_for(f, tolerance);
  for (double sign : {-1.0, 1.0}) {
    const t_point q{base.x - sign * h * uy, base.y + sign * h * ux};
    if (e.on_arc(angle_of(q, e.c), e_tolerance) && f.on_arc(angle_of(q, f.c), f_tolerance))
      return true;
  }
  return false;
}

// Whether a ray from p towards +x crosses the arc an odd number of times.
// The arc is cut at its top and bottom into pieces that rise or fall
// steadily, and each piece counts as a straight edge does: when its ends lie
// on different sides of the ray's height (an end at that height counting as
// below), at the piece's x at that height.
bool ray_crosses_arc_oddly(const t_point& p, const t_contour_edge& arc)
{
  // The start, then at most the two extremes the arc passes, in order.
  double cuts[3] = {0, 0, 0};
  int count = 1;
  for (double extreme : {90.0, 270.0}) {
    // Degrees travelled from the start to the extreme. An extreme exactly at an end makes no cut,
    // since it would leave an empty piece.
    const double t = arc.clockwise ? wrap_degrees(arc.start - extreme) : wrap_degrees(extreme - arc.start);
    if (t > 0 && t < arc.sweep)
      cuts[count++] = t;
  }
  // Counter-clockwise from 180, the bottom comes after 90 degrees and the top after 270, so the
  // order of the loop above is not the order of travel.
  if (count == 3 && cuts[2] < cuts[1])
    std::swap(cuts[1], cuts[2]);
  const auto angle_at = [&arc](double t) { return arc.clockwise ? arc.start - t : arc.start + t; };
  bool odd = false;
  for (int i = 0; i < count; ++i) {
    const double t0 = cuts[i];
    const double t1 = i + 1 < count ? cuts[i + 1] : arc.sweep;
    // The arc's own end points are used unchanged, so that a neighbouring edge sharing the vertex
    // sees the same y and the two agree on which side of the ray it lies.
    const t_point from = i == 0 ? arc.a : point_at(arc, angle_at(t0));
    const t_point to = i + 1 < count ? point_at(arc, angle_at(t1)) : arc.b;
    if ((from.y > p.y) == (to.y > p.y))
      continue;
    const double dy = p.y - arc.c.y;
    const double half = std::sqrt(std::max(0.0, arc.r * arc.r - dy * dy));
    // No piece crosses the vertical line through the centre, so its middle tells which of the
    // circle's two x values at this height belongs to it.
    const bool right_half = std::cos(angle_at((t0 + t1) / 2) * pi / 180) >= 0;
    if (p.x < (right_half ? arc.c.x + half : arc.c.x - half))
      odd = !odd;
  }
  return odd;
}

}  // namespace

bool t_contour_edge::on_arc(double angle, double angle_tolerance) const
{
  // t is how far the angle lies from the start in the arc's direction. An angle just before the
  // start wraps to nearly 360, which the second test accepts: start 0, tolerance 1 and angle 359.5
  // pass.
  const double t = clockwise ? wrap_degrees(start - angle) : wrap_degrees(angle - start);
  return t <= sweep + angle_tolerance || t >= 360 - angle_tolerance;
}

t_contour_edge contour_edge(const t_polygon& polygon, int i)
{
  const int n = polygon.count;
  const t_polygon_edge& edge = polygon.edges[i];
  return make_edge(polygon.vertices[i].point(), polygon.vertices[(i + 1) % n].point(), edge.is_arc != 0,
                   edge.direction == 1, edge.center);
}

std::vector<t_contour_edge> contour_edges(const t_shape& shape)
{
  std::vector<t_contour_edge> edges;
  if (shape.polygon) {
    // A negative count would turn into a huge size in the cast.
    edges.reserve(static_cast<std::size_t>(std::max(0, shape.polygon->count)));
    for (int i = 0; i < shape.polygon->count; ++i)
      edges.push_back(contour_edge(*shape.polygon, i));
  } else if (shape.circle) {
    const t_circle& circle = *shape.circle;
    const t_point right{circle.center.x + circle.radius, circle.center.y};
    const t_point left{circle.center.x - circle.radius, circle.center.y};
    edges.push_back(make_edge(right, left, true, false, circle.center));
    edges.push_back(make_edge(left, right, true, false, circle.center));
  }
  return edges;
}

// When the result is false, out is not written. Unlike point_edge_distance, a straight edge does
// not fall back to its ends.
bool edge_hit_distance(const t_contour_edge& edge, const t_point& p, double angle_tolerance, double& out)
{
  if (edge.is_arc) {
    const double d = distance(p, edge.c);
    if (d == 0)
      out = edge.r;
    else if (edge.on_arc(angle_of(p, edge.c), angle_tolerance))
      out = std::fabs(d - edge.r);
    else
      out = std::min(distance(p, edge.a), distance(p, edge.b));
    return true;
  }
  const double dx = edge.b.x - edge.a.x, dy = edge.b.y - edge.a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0)
    return false;
  const double t = ((p.x - edge.a.x) * dx + (p.y - edge.a.y) * dy) / length2;
  if (!(t >= 0 && t <= 1))
    return false;
  out = std::hypot(p.x - (edge.a.x + t * dx), p.y - (edge.a.y + t * dy));
  return true;
}

bool edges_meet(const t_contour_edge& e, const t_contour_edge& f, double tolerance)
{
  if (!boxes_meet(e, f, tolerance))
    return false;
  // The crossing tests below rely on this step having run: overlapping lines, arcs of one circle
  // and edges of no length are caught only here.
  if (point_edge_distance(e.a, f) <= tolerance || point_edge_distance(e.b, f) <= tolerance ||
      point_edge_distance(f.a, e) <= tolerance || point_edge_distance(f.b, e) <= tolerance)
    return true;
  if (!e.is_arc && !f.is_arc)
    return segments_cross(e, f);
  if (!e.is_arc)
    return segment_meets_arc(e, f, tolerance);
  if (!f.is_arc)
    return segment_meets_arc(f, e, tolerance);
  return arcs_meet(e, f, tolerance);
}

bool point_in_contour(const t_point& p, const std::vector<t_contour_edge>& edges)
{
  bool inside = false;
  for (const t_contour_edge& e : edges) {
    if (e.is_arc) {
      // Ends at the ray's height count as below, so a vertex there is not counted twice when the
      // outline passes through it. Horizontal edges drop out, which also keeps the division below
      // from meeting 0.
      if (ray_crosses_arc_oddly(p, e))
        inside = !inside;
    } else if ((e.a.y > p.y) != (e.b.y > p.y)) {
      const double x = e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
      if (p.x < x)
        inside = !inside;
    }
  }
  return inside;
}

bool contour_inside(const std::vector<t_contour_edge>& inner, const std::vector<t_contour_edge>& outer,
                    double tolerance)
{
  if (inner.empty() || outer.empty())
    return false;
  for (const t_contour_edge& e : inner)
    for (const t_contour_edge& f : outer)
      if (edges_meet(e, f, tolerance))
        return false;
  // With no contact between the outlines, the inner one lies entirely on one side of the outer, so
  // a single point decides. If the inner one encloses the outer, that point is outside.
  return point_in_contour(inner.front().a, outer);
}

bool contour_within(const t_shape& inner, const t_shape& outer, double tolerance)
{
  const std::vector<t_contour_edge> inside = contour_edges(inner);
  const std::vector<t_contour_edge> outline = contour_edges(outer);
  if (inside.empty() || outline.empty())
    return false;
  // point_in_contour may go either way on the outline, so points close to it are accepted
  // separately.
  const auto near_outline = [&](const t_point& p) {
    for (const t_contour_edge& e : outline)
      if (point_edge_distance(p, e) <= tolerance)
        return true;
    return false;
  };
  // Eight points along every edge: enough to find a contour that lies
  // outside, or stands out of the outline, or encloses it.
  constexpr int steps = 8;
  for (const t_contour_edge& e : inside) {
    // Stops short of t = 1, because the end of an edge is the start of the next. A quarter arc is
    // sampled every 11.25 degrees.
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const t_point p = e.is_arc ? point_at(e, e.start + (e.clockwise ? -1 : 1) * e.sweep * t)
                                 : t_point{e.a.x + (e.b.x - e.a.x) * t, e.a.y + (e.b.y - e.a.y) * t};
      if (!point_in_contour(p, outline) && !near_outline(p))
        return false;
    }
  }
  return true;
}

double enclosed_area(const t_shape& shape)
{
  if (shape.polygon) {
    double twice = 0;
    double arcs = 0;
    for (const t_contour_edge& e : contour_edges(shape)) {
      // Sums the polygon of the chords, positive when it runs counter-clockwise.
      twice += e.a.x * e.b.y - e.b.x * e.a.y;
      if (e.is_arc) {
        const double s = e.sweep * pi / 180;
        // Area between arc and chord, added when counter-clockwise and subtracted when clockwise,
        // to match the sign of the chord sum. A counter-clockwise square of side 2 with one side
        // bulging out as a half circle gives 4 + 1.571; reversed, both parts turn negative and
        // fabs restores 5.571.
        const double segment = e.r * e.r * (s - std::sin(s)) / 2;
        arcs += e.clockwise ? -segment : segment;
      }
    }
    return std::fabs(twice / 2 + arcs);
  }
  if (shape.circle)
    return pi * shape.circle->radius * shape.circle->radius;
  return 0;
}
