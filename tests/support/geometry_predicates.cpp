/*
 * Replaces each edge by a run of points and measures the resulting list with plain segment
 * arithmetic. sample_outline joins the runs of sample_edge into one list, and the area, distance
 * and inside tests close that list themselves by wrapping the index from the last point to the
 * first. Arcs become chords, so the measured values come closer to the true contour as per_edge
 * grows. The two gtest predicates compare coordinates directly. A polygon needs its vertices
 * before make_test_arc can bend one of its edges.
 */
#include "support/geometry_predicates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

double segment_distance(const t_point& a, const t_point& b, const t_point& p)
{
  const double ex = b.x - a.x;
  const double ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  // t is the foot of the perpendicular as a fraction of the segment, and 0 for a segment of no
  // length, which then counts as the point a. Clamping keeps the foot on the segment: for a (0,0),
  // b (10,0), p (13,4), t is 1.3, becomes 1, and the distance is 5.
  double t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

}  // namespace

std::vector<t_point> sample_edge(const t_polygon_edge& edge, const t_point& start, const t_point& end, int n)
{
  std::vector<t_point> out;
  for (int k = 0; k <= n; ++k) {
    // n must be at least 1, since it divides here.
    const double t = static_cast<double>(k) / n;
    if (!edge.is_arc) {
      out.push_back({start.x + t * (end.x - start.x), start.y + t * (end.y - start.y)});
      continue;
    }
    // Direction 1 turns clockwise, so the angle falls: start 90, sweep 90 and n = 2 give 90, 45
    // and 0 degrees. Arc points ignore start and end.
    const double signed_sweep = edge.direction == 1 ? -edge.sweep_angle : edge.sweep_angle;
    const double a = (edge.start_angle + t * signed_sweep) * pi / 180;
    out.push_back({edge.center.x + edge.radius * std::cos(a), edge.center.y + edge.radius * std::sin(a)});
  }
  return out;
}

std::vector<t_point> sample_outline(const t_polygon& polygon, int per_edge)
{
  std::vector<t_point> out;
  for (int i = 0; i < polygon.count; ++i) {
    const t_point s = polygon.vertices[i].point();
    const t_point e = polygon.vertices[(i + 1) % polygon.count].point();
    std::vector<t_point> piece = sample_edge(polygon.edges[i], s, e, per_edge);
    // The last point of each run is dropped because the next edge begins there. Four edges at
    // per_edge 4 give 16 points, not 20.
    out.insert(out.end(), piece.begin(), piece.end() - 1);
  }
  return out;
}

double polyline_area(const std::vector<t_point>& points)
{
  double sum = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const t_point& a = points[i];
    const t_point& b = points[(i + 1) % points.size()];
    // The sign is kept: counter-clockwise is positive with y upwards. (0,0), (2,0), (2,1), (0,1)
    // add 0 + 2 + 2 + 0, so the area is 2; the reverse order gives -2.
    sum += a.x * b.y - a.y * b.x;
  }
  return sum / 2;
}

double distance_to_polyline(const std::vector<t_point>& points, const t_point& p)
{
  // An empty list leaves the distance infinite.
  double best = INFINITY;
  for (std::size_t i = 0; i < points.size(); ++i)
    best = std::min(best, segment_distance(points[i], points[(i + 1) % points.size()], p));
  return best;
}

bool inside_polyline(const std::vector<t_point>& points, const t_point& p)
{
  int winding = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const t_point& a = points[i];
    const t_point& b = points[(i + 1) % points.size()];
    // Positive when p lies to the left of the line from a to b.
    const double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    // Each edge includes its lower end and excludes its upper one, so a corner at the height of p
    // is not counted twice and level edges never count. Only crossings to the right of p change
    // the winding.
    if (a.y <= p.y) {
      if (b.y > p.y && cross > 0)
        ++winding;
    } else if (b.y <= p.y && cross < 0) {
      --winding;
    }
  }
  // Not zero rather than positive, so clockwise outlines work too.
  return winding != 0;
}

::testing::AssertionResult points_near_circle(const std::vector<t_point>& points, const t_point& centre, double r,
                                              double tolerance)
{
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double d = std::hypot(points[i].x - centre.x, points[i].y - centre.y);
    // Stops at the first point that is off; an empty list succeeds.
    if (std::fabs(d - r) > tolerance)
      return ::testing::AssertionFailure() << "point " << i << " (" << points[i].x << ", " << points[i].y
                                           << ") lies at " << d << " from the centre, not " << r;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult polygons_equal_within(const t_polygon& a, const t_polygon& b, double tolerance)
{
  if (a.count != b.count)
    return ::testing::AssertionFailure() << "counts " << a.count << " and " << b.count;
  // The limit is inclusive, so a tolerance of 0 asks for equal values.
  auto near = [tolerance](double x, double y) { return std::fabs(x - y) <= tolerance; };
  for (int i = 0; i < a.count; ++i) {
    const t_polygon_vertex& u = a.vertices[i];
    const t_polygon_vertex& v = b.vertices[i];
    if (!near(u.x, v.x) || !near(u.y, v.y))
      return ::testing::AssertionFailure()
             << "vertex " << i << ": (" << u.x << ", " << u.y << ") vs (" << v.x << ", " << v.y << ")";
    const t_polygon_edge& e = a.edges[i];
    const t_polygon_edge& f = b.edges[i];
    if (e.is_arc != f.is_arc)
      return ::testing::AssertionFailure() << "edge " << i << " kind " << int(e.is_arc) << " vs " << int(f.is_arc);
    // The kinds already match here, so testing e alone is enough. The sweep is in degrees but
    // shares the tolerance used for lengths, and start_angle is not compared.
    if (e.is_arc && (!near(e.center.x, f.center.x) || !near(e.center.y, f.center.y) || !near(e.radius, f.radius) ||
                     e.direction != f.direction || !near(e.sweep_angle, f.sweep_angle)))
      return ::testing::AssertionFailure()
             << "arc " << i << ": centre (" << e.center.x << ", " << e.center.y << ") r " << e.radius << " dir "
             << int(e.direction) << " sweep " << e.sweep_angle << " vs centre (" << f.center.x << ", " << f.center.y
             << ") r " << f.radius << " dir " << int(f.direction) << " sweep " << f.sweep_angle;
  }
  return ::testing::AssertionSuccess();
}

t_polygon make_test_polygon(const std::vector<t_point>& points)
{
  t_polygon p;
  p.allocate(static_cast<int>(points.size()));
  // Relies on allocate having set count.
  for (int i = 0; i < p.count; ++i)
    p.vertices[i].set(0, points[static_cast<std::size_t>(i)].x, points[static_cast<std::size_t>(i)].y);
  return p;
}

void make_test_arc(t_polygon& polygon, int i, const t_point& centre, int direction)
{
  t_polygon_edge& e = polygon.edges[i];
  e.is_arc = 1;
  e.direction = static_cast<std::uint8_t>(direction);
  e.center = centre;
  e.start_point = polygon.vertices[i].point();
  e.end_point = polygon.vertices[(i + 1) % polygon.count].point();
  // Neither update call is given the points or the centre, so the fields above must be filled
  // first.
  e.update_radius();
  e.update_angles(1e-9);
}
