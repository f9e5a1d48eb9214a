/*
 * Flattens the contours of a sheet and its pieces into closed chains of chords and decides
 * everything on those chains with plain distances and point-in-contour tests. A region is first
 * flattened, then compared in two passes: each piece against the sheet, then each pair of pieces.
 * Distance tells whether boundaries come close, and the inside test tells which side a point is
 * on. The two are used together because the inside test alone is undecided for a point on a
 * boundary. Nothing is kept between calls, and pieces keep their index throughout, so a violation
 * names the piece by its position in the caller's list.
 */
#include "checks/true_shape_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

using t_contour = std::vector<t_point>;  // closed: the last point joins the first

// Every hole keeps its place even if it flattens to nothing, so contours[h] is hole h - 1 of the
// source region. The box covers the outer contour only.
struct t_flat_region {
  std::vector<t_contour> contours;  // [0] outer, then holes
  t_bounds box;
  bool empty() const { return contours.empty() || contours[0].size() < 3; }
};

constexpr double two_pi = 2.0 * std::numbers::pi;

// Adds the start of the arc and the points along it but not its end, which the next edge adds as
// its own start. With radius 100 and max_error 0.000125 the step is about 0.00316 rad, so a full
// circle gets 1987 chords.
void append_arc(t_contour& out, const t_point& centre, double radius, double a0, double sweep, double max_error)
{
  // Chords stay within max_error of the true arc.
  double step = two_pi / 8.0;
  // A chord spanning the angle step departs from its arc by radius * (1 - cos(step / 2)), solved
  // here for step. The condition keeps the argument of acos between 0 and 1; a tiny radius would
  // otherwise give NaN.
  if (radius > max_error)
    step = std::min(step, 2.0 * std::acos(1.0 - max_error / radius));
  const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 4096);
  for (int k = 0; k < n; ++k) {
    const double a = a0 + sweep * k / n;
    out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

// A polygon takes precedence over a circle; a shape with neither gives an empty contour, which
// callers must expect.
t_contour flatten(const t_shape& shape, double max_error)
{
  t_contour out;
  if (shape.polygon) {
    const t_polygon& p = *shape.polygon;
    for (int i = 0; i < p.count; ++i) {
      const t_point s = p.vertices[i].point();
      const t_point e = p.vertices[(i + 1) % p.count].point();
      const t_polygon_edge& edge = p.edges[i];
      if (!edge.is_arc) {
        out.push_back(s);
        continue;
      }
      const t_point c = edge.center;
      const double r = std::hypot(s.x - c.x, s.y - c.y);
      const double a0 = std::atan2(s.y - c.y, s.x - c.x);
      const double a1 = std::atan2(e.y - c.y, e.x - c.x);
      // With direction set the angle falls from start to end. From 90 to 0 degrees that is a sweep
      // of 90, passed on as -90; without it the arc goes the other way round, 270 degrees.
      double sweep = edge.direction ? a0 - a1 : a1 - a0;
      // fmod keeps the sign of its argument, so two turns are added first. From 170 to -170
      // degrees the difference is -340, which becomes 380 and then 20.
      sweep = std::fmod(sweep + 2.0 * two_pi, two_pi);
      // An arc that ends where it starts is a full circle, not nothing.
      if (sweep < 1e-12)
        sweep = two_pi;
      append_arc(out, c, r, a0, edge.direction ? -sweep : sweep, max_error);
    }
  } else if (shape.circle) {
    append_arc(out, shape.circle->center, shape.circle->radius, 0.0, two_pi, max_error);
  }
  return out;
}

t_flat_region flatten(const t_checked_region& region, double max_error)
{
  t_flat_region out;
  out.box.init();
  out.contours.push_back(flatten(region.outer, max_error));
  for (const t_shape& h : region.holes)
    out.contours.push_back(flatten(h, max_error));
  for (const t_point& p : out.contours[0])
    out.box.add_point(p.x, p.y);
  return out;
}

// Shoelace sum: positive for a counter-clockwise contour, negative for a clockwise one, so callers
// take the absolute value.
double contour_area(const t_contour& c)
{
  double a = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const t_point& p = c[i];
    const t_point& q = c[(i + 1) % c.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2.0;
}

// Counts the edges crossed by a ray going right from p; an odd count is inside. Comparing with >
// on both ends counts a vertex at the ray's height once and skips horizontal edges, which would
// divide by zero.
bool inside_contour(const t_contour& c, const t_point& p)
{
  bool in = false;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
    const t_point& a = c[i];
    const t_point& b = c[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

bool inside_region(const t_flat_region& r, const t_point& p)
{
  if (r.empty() || !inside_contour(r.contours[0], p))
    return false;
  for (size_t h = 1; h < r.contours.size(); ++h)
    if (r.contours[h].size() >= 3 && inside_contour(r.contours[h], p))
      return false;
  return true;
}

// Projects p onto the line and clamps to the segment's ends. A segment of no length counts as the
// point a.
double point_segment_distance(const t_point& p, const t_point& a, const t_point& b)
{
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double orient(const t_point& a, const t_point& b, const t_point& c)
{
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Zero for a proper crossing. Otherwise the least distance is reached at an end of one of the
// segments, which also covers touching and collinear ones.
double segment_distance(const t_point& a, const t_point& b, const t_point& c, const t_point& d)
{
  const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
    return 0.0;
  return std::min({point_segment_distance(a, c, d), point_segment_distance(b, c, d), point_segment_distance(c, a, b),
                   point_segment_distance(d, a, b)});
}

// Hole contours count as boundary too.
double distance_to_boundary(const t_flat_region& r, const t_point& p)
{
  double best = INFINITY;
  for (const t_contour& c : r.contours)
    for (size_t i = 0; i < c.size(); ++i)
      best = std::min(best, point_segment_distance(p, c[i], c[(i + 1) % c.size()]));
  return best;
}

bool boxes_near(const t_bounds& a, const t_bounds& b, double margin)
{
  return a.min_x <= b.max_x + margin && b.min_x <= a.max_x + margin && a.min_y <= b.max_y + margin &&
         b.min_y <= a.max_y + margin;
}

// Least distance between the boundaries of two regions (segments outside the
// other's box widened by `reach` are skipped: they cannot come closer).
double boundary_distance(const t_flat_region& a, const t_flat_region& b, double reach)
{
  // Stays infinite when every segment is skipped, so the result then means only "further than
  // reach".
  double best = INFINITY;
  for (const t_contour& ca : a.contours)
    for (size_t i = 0; i < ca.size(); ++i) {
      const t_point& p = ca[i];
      const t_point& q = ca[(i + 1) % ca.size()];
      t_bounds s;
      s.init();
      s.add_point(p.x, p.y);
      s.add_point(q.x, q.y);
      if (!boxes_near(s, b.box, reach))
        continue;
      for (const t_contour& cb : b.contours)
        for (size_t j = 0; j < cb.size(); ++j)
          best = std::min(best, segment_distance(p, q, cb[j], cb[(j + 1) % cb.size()]));
    }
  return best;
}

// Points along a contour no further apart than `spacing`.
template <typename t_visit>
bool for_samples(const t_contour& c, double spacing, t_visit visit)
{
  // Each edge gives its start and leaves its end to the next edge. A visitor returning false ends
  // the walk, and that false is passed on.
  for (size_t i = 0; i < c.size(); ++i) {
    const t_point& p = c[i];
    const t_point& q = c[(i + 1) % c.size()];
    const int n = std::clamp(static_cast<int>(std::ceil(std::hypot(q.x - p.x, q.y - p.y) / spacing)), 1, 10000);
    for (int k = 0; k < n; ++k)
      if (!visit(t_point{p.x + (q.x - p.x) * k / n, p.y + (q.y - p.y) * k / n}))
        return false;
  }
  return true;
}

// Whether some boundary point of `a` lies inside `b` deeper than the tolerance.
bool reaches_into(const t_flat_region& a, const t_flat_region& b, double spacing, double tolerance)
{
  for (const t_contour& c : a.contours) {
    const bool clear = for_samples(c, spacing, [&](const t_point& p) {
      if (p.x < b.box.min_x || p.x > b.box.max_x || p.y < b.box.min_y || p.y > b.box.max_y)
        return true;
      // Depth is required as well, since pieces sharing an edge have points that may test as
      // inside.
      return !(inside_region(b, p) && distance_to_boundary(b, p) > tolerance);
    });
    if (!clear)
      return true;
  }
  return false;
}

std::string number(double v)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

}  // namespace

// Contours may run either way round, hence the absolute values. Each hole is subtracted whole: a
// 100 by 50 outline with a 10 by 10 hole gives 4900.
double checked_region_area(const t_checked_region& region)
{
  const t_flat_region r = flatten(region, 1e-4);
  if (r.empty())
    return 0.0;
  double a = std::fabs(contour_area(r.contours[0]));
  for (size_t h = 1; h < r.contours.size(); ++h)
    a -= std::fabs(contour_area(r.contours[h]));
  return a;
}

std::vector<t_true_shape_violation> check_true_shape_sheet(const t_checked_region& sheet,
                                                           const std::vector<t_checked_region>& pieces,
                                                           const t_true_shape_check_options& options)
{
  std::vector<t_true_shape_violation> out;
  // The floor keeps flat_error above zero; at zero the arc step would be zero and the chord count
  // a division by it.
  const double tol = std::max(options.tolerance, 1e-9);
  // Two flattened arcs facing each other then err by at most a quarter of the tolerance together.
  const double flat_error = tol / 8.0;
  const t_flat_region s = flatten(sheet, flat_error);
  if (s.empty()) {
    out.push_back({-1, -1, "the sheet has no contour"});
    return out;
  }
  std::vector<t_flat_region> p;
  p.reserve(pieces.size());
  for (const t_checked_region& r : pieces)
    p.push_back(flatten(r, flat_error));
  // A piece 800 by 300 is sampled every 2 units; the spacing never drops below the tolerance.
  auto spacing_for = [&](const t_flat_region& r) {
    const double size = std::max(r.box.max_x - r.box.min_x, r.box.max_y - r.box.min_y);
    return std::max(tol, size / 400.0);
  };

  for (size_t i = 0; i < p.size(); ++i) {
    const int pi = static_cast<int>(i);
    if (p[i].empty()) {
      out.push_back({pi, -1, "piece " + std::to_string(i) + " has no contour"});
      continue;
    }
    // Every point of the outline must lie inside the sheet (within the tolerance).
    t_flat_region outline;
    // The outer contour is enough here, as the piece's holes lie within it.
    outline.contours.push_back(p[i].contours[0]);
    outline.box = p[i].box;
    t_point worst{};
    double worst_depth = 0;
    // The visitor never stops early, so the deepest point is the one reported.
    for_samples(outline.contours[0], spacing_for(p[i]), [&](const t_point& q) {
      if (!inside_region(s, q)) {
        const double depth = distance_to_boundary(s, q);
        if (depth > worst_depth)
          worst_depth = depth, worst = q;
      }
      return true;
    });
    if (worst_depth > tol)
      out.push_back({pi, -1,
                     "piece " + std::to_string(i) + " leaves the sheet or enters a sheet hole by " +
                         number(worst_depth) + " at (" + number(worst.x) + ", " + number(worst.y) + ")"});
    // A sheet hole swallowed whole by the piece touches no outline point.
    for (size_t h = 1; h < s.contours.size(); ++h)
      if (!s.contours[h].empty()) {
        // One vertex will do for a hole covered whole. A sheet hole framed by a hole of the piece
        // is not reported, because inside_region excludes the piece's holes.
        const t_point& v = s.contours[h][0];
        if (inside_region(p[i], v) && distance_to_boundary(p[i], v) > tol)
          out.push_back({pi, -1, "piece " + std::to_string(i) + " covers sheet hole " + std::to_string(h - 1)});
      }
    // A piece already reported as outside gets no second message about the gap.
    if (options.border_gap > 0 && worst_depth <= tol) {
      const double d = boundary_distance(outline, s, options.border_gap);
      if (d < options.border_gap - tol)
        out.push_back({pi, -1,
                       "piece " + std::to_string(i) + " is " + number(d) + " from the sheet's border, less than " +
                           number(options.border_gap)});
    }
  }

  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) {
      if (p[i].empty() || p[j].empty() || !boxes_near(p[i].box, p[j].box, options.piece_gap + tol))
        continue;
      const int a = static_cast<int>(i), b = static_cast<int>(j);
      const std::string pair = "pieces " + std::to_string(i) + " and " + std::to_string(j);
      const double d = boundary_distance(p[i], p[j], options.piece_gap + tol);
      bool overlap = false;
      // Boundaries that stay apart cannot cross, so one vertex speaks for its whole contour. Both
      // directions are asked since either piece may surround the other; a vertex in a hole counts
      // as outside, which lets a piece sit there.
      if (d > tol) {
        // Apart or nested: one vertex decides which.
        overlap = inside_region(p[j], p[i].contours[0][0]) || inside_region(p[i], p[j].contours[0][0]);
      } else {
        // Boundaries that meet may merely touch, so an overlap needs a point deeper than the
        // tolerance. The finer spacing of the two serves both directions.
        const double spacing = std::min(spacing_for(p[i]), spacing_for(p[j]));
        overlap = reaches_into(p[i], p[j], spacing, tol) || reaches_into(p[j], p[i], spacing, tol);
      }
      // An overlap hides the gap message. With a gap of 5 and a tolerance of 0.001, 4.9995 passes
      // and 4.99 is reported, also for a piece in another's hole.
      if (overlap)
        out.push_back({a, b, pair + " overlap"});
      else if (d < options.piece_gap - tol)
        out.push_back({a, b, pair + " are " + number(d) + " apart, less than " + number(options.piece_gap)});
    }
  return out;
}

std::string describe_true_shape_violations(const std::vector<t_true_shape_violation>& violations)
{
  std::string out;
  for (const t_true_shape_violation& v : violations)
    out += v.text + "\n";
  return out;
}

// Polygon and circle are copied, so the outer contour does not depend on the placement afterwards.
// With neither set, the check reports a piece without a contour.
t_checked_region checked_region_of(const t_nesting_placement& placement)
{
  t_checked_region region;
  if (placement.polygon)
    region.outer.polygon = std::make_unique<t_polygon>(*placement.polygon);
  if (placement.circle)
    region.outer.circle = std::make_unique<t_circle>(*placement.circle);
  for (const t_hole& hole : placement.holes)
    region.holes.push_back(hole.shape);
  return region;
}
