#include "foundation/geometry/offset.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/geometry/polygon_xml.h"
#include "support/geometry_predicates.h"

namespace {

constexpr double tol = 1e-6;
constexpr double angle_tol = 0.1;

std::unique_ptr<t_inflated_polygon> offset(const t_polygon& p, double d)
{
  return offset_polygon(p, false, d, tol, angle_tol);
}

bool is_grown_box(const t_polygon& result, const t_polygon& source, double d)
{
  t_polygon s = source;
  s.update_bounds();
  return result.count == 4 && result.bounds.min_x > 1e300 &&
         std::fabs(result.vertices[0].x - (s.bounds.min_x - d)) < 1e-9 &&
         std::fabs(result.vertices[2].y - (s.bounds.max_y + d)) < 1e-9;
}

// A random counter-clockwise contour: star-shaped about the origin with spiky radii
// (often concave), some edges bulging out as arcs and some cut in by arcs. Inward arcs
// can make it cross itself; callers skip those.
t_polygon random_star(std::mt19937& rng, bool with_arcs)
{
  std::uniform_int_distribution<int> n_dist(3, 25);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = n_dist(rng);
  // Jittered even angles keep the contour star-shaped about the origin.
  std::vector<double> angles;
  for (int i = 0; i < n; ++i)
    angles.push_back(i * 360.0 / n + (unit(rng) - 0.5) * 180.0 / n);
  std::vector<t_point> points;
  for (double a : angles) {
    const double r = 1 + 11 * unit(rng);
    points.push_back({r * std::cos(a * k_pi / 180), r * std::sin(a * k_pi / 180)});
  }
  t_polygon p = make_test_polygon(points);
  if (with_arcs) {
    for (int i = 0; i < n; ++i) {
      const double u = unit(rng);
      if (u < 0.35)
        p.edges[i].bulge = 0.1 + 0.6 * unit(rng);  // outward
      else if (u < 0.55)
        p.edges[i].bulge = -(0.02 + 0.3 * unit(rng));
    }
    p.rebuild_edges(tol);
  }
  return p;
}

// Whether the closed polyline crosses itself (neighbouring segments excepted).
bool self_crossing(const std::vector<t_point>& pts)
{
  const std::size_t n = pts.size();
  auto orient = [](const t_point& a, const t_point& b, const t_point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const t_point& a = pts[i];
    const t_point& b = pts[(i + 1) % n];
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1)
        continue;
      const t_point& c = pts[j];
      const t_point& d = pts[(j + 1) % n];
      if (orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0)
        return true;
    }
  }
  return false;
}

struct offset_check {
  int fallbacks = 0;
};

// The offset of p by d contains every sampled source point at a distance of at least
// d, and (unless it is the grown box) no point of its outline lies farther than d
// from the source.
void check_offset(const t_polygon& p, double d, offset_check& stats)
{
  const std::unique_ptr<t_inflated_polygon> result = offset(p, d);
  ASSERT_GE(result->count, 3);
  t_polygon measured = *result;
  measured.update_bounds();
  EXPECT_GT(measured.compute_area(), 0) << "offset must be counter-clockwise";
  t_polygon source = p;
  source.update_bounds();
  EXPECT_GE(measured.bounds.L, source.bounds.L + 2 * d - 1e-6);
  EXPECT_GE(measured.bounds.W, source.bounds.W + 2 * d - 1e-6);

  const double sampling = 0.01;
  const std::vector<t_point> outline = sample_outline(measured, 40);
  const std::vector<t_point> source_points = sample_outline(p, 40);
  for (const t_point& q : source_points) {
    ASSERT_TRUE(inside_polyline(outline, q)) << "(" << q.x << ", " << q.y << ") outside the offset";
    ASSERT_GE(distance_to_polyline(outline, q), d - sampling) << "(" << q.x << ", " << q.y << ")";
  }
  if (is_grown_box(*result, p, d)) {
    ++stats.fallbacks;
    return;
  }
  for (const t_point& q : outline)
    ASSERT_LE(distance_to_polyline(source_points, q), d + sampling) << "(" << q.x << ", " << q.y << ")";
}

TEST(Offset, RandomContoursAgainstDistanceOracle)
{
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> distance(0.1, 8);
  offset_check stats;
  const int trials = 150;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(trial);
    const t_polygon p = random_star(rng, trial % 2 == 1);
    if (self_crossing(sample_outline(p, 40)))
      continue;  // no outside to grow into
    ASSERT_FALSE(p.is_clockwise(tol));
    check_offset(p, distance(rng), stats);
    if (HasFatalFailure())
      return;
  }
  // The grown box is a safe answer but a poor one; the walk should rarely need it.
  EXPECT_LE(stats.fallbacks, trials / 10);
}

TEST(Offset, SquareGetsStraightSidesAndQuarterCorners)
{
  const t_polygon square = make_test_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const std::unique_ptr<t_inflated_polygon> r = offset(square, 1);
  ASSERT_EQ(r->count, 8);
  EXPECT_NEAR(r->bounds.L, 12, 1e-9);
  EXPECT_NEAR(r->bounds.W, 12, 1e-9);
  EXPECT_NEAR(r->bounds.min_x, -1, 1e-9);
  EXPECT_EQ(r->inflated_max_x, 0);
  int arcs = 0;
  for (int k = 0; k < r->count; ++k) {
    const t_polygon_edge& e = r->edges[k];
    const t_point s = r->vertices[k].point();
    const t_point end = r->vertices[(k + 1) % r->count].point();
    if (e.is_arc) {
      ++arcs;
      EXPECT_NEAR(e.radius, 1, 1e-9);
      EXPECT_NEAR(e.sweep_angle, 90, 1e-7);
      EXPECT_EQ(e.direction, 0);
      EXPECT_TRUE(std::fabs(std::fabs(e.center.x - 5) - 5) < 1e-9 && std::fabs(std::fabs(e.center.y - 5) - 5) < 1e-9);
      EXPECT_TRUE(points_near_circle(sample_edge(e, s, end, 8), e.center, 1, 1e-9));
    } else {
      EXPECT_NEAR(point_distance(s, end), 10, 1e-6);
    }
  }
  EXPECT_EQ(arcs, 4);
}

TEST(Offset, TwoHalfArcCircleGrowsItsRadiusWithoutJoins)
{
  t_polygon circle = make_test_polygon({{5, 0}, {-5, 0}});
  make_test_arc(circle, 0, {0, 0}, 0);
  make_test_arc(circle, 1, {0, 0}, 0);
  const std::unique_ptr<t_inflated_polygon> r = offset(circle, 1);
  ASSERT_EQ(r->count, 2);
  double sweep = 0;
  for (int k = 0; k < 2; ++k) {
    const t_polygon_edge& e = r->edges[k];
    ASSERT_EQ(e.is_arc, 1);
    EXPECT_NEAR(e.radius, 6, 1e-9);
    EXPECT_NEAR(e.center.x, 0, 1e-9);
    sweep += e.sweep_angle;
    EXPECT_TRUE(points_near_circle(sample_edge(e, r->vertices[k].point(), r->vertices[(k + 1) % 2].point(), 16), {0, 0},
                                   6, 1e-9));
  }
  EXPECT_NEAR(sweep, 360, 1e-7);
  EXPECT_NEAR(r->bounds.L, 12, 1e-9);
}

TEST(Offset, LShapeCutsTheInnerCorner)
{
  const t_polygon l = make_test_polygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
  const std::unique_ptr<t_inflated_polygon> r = offset(l, 1);
  EXPECT_NEAR(r->bounds.L, 12, 1e-9);
  EXPECT_NEAR(r->bounds.W, 12, 1e-9);
  bool corner = false;
  int arcs = 0;
  for (int k = 0; k < r->count; ++k) {
    if (std::fabs(r->vertices[k].x - 6) < 1e-9 && std::fabs(r->vertices[k].y - 6) < 1e-9)
      corner = true;
    const t_polygon_edge& e = r->edges[k];
    if (!e.is_arc)
      continue;
    ++arcs;
    EXPECT_FALSE(std::fabs(e.center.x - 5) < 1e-9 && std::fabs(e.center.y - 5) < 1e-9) << "arc about the inner corner";
    EXPECT_NEAR(e.sweep_angle, 90, 1e-7);
    EXPECT_NEAR(e.radius, 1, 1e-9);
  }
  EXPECT_TRUE(corner);
  EXPECT_EQ(arcs, 5);
}

// A concave arc tighter than the distance turns inside out; the result still holds
// the source at the full distance.
TEST(Offset, ConcaveArcSmallerThanTheDistance)
{
  t_polygon notch = make_test_polygon({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {4, 10}, {0, 10}});
  make_test_arc(notch, 3, {5, 10}, 1);  // a clockwise half circle of radius 1 dipping into the top
  offset_check stats;
  for (double d : {0.5, 2.0}) {
    SCOPED_TRACE(d);
    check_offset(notch, d, stats);
  }
  EXPECT_EQ(stats.fallbacks, 0);
}

TEST(Offset, OffsetInPlace)
{
  const t_polygon square = make_test_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  for (double d : {0.0, -1.0, 5e-7}) {
    t_polygon p = square;
    p.offset_in_place(false, d, tol, angle_tol);
    EXPECT_TRUE(polygons_equal_within(p, square, 0));
  }
  t_polygon p = square;
  p.area = 100;
  p.offset_in_place(false, 1, tol, angle_tol);
  EXPECT_EQ(p.count, 8);
  EXPECT_EQ(p.area, 100);  // measures are left to the caller
  for (int k = 0; k < p.count; ++k) {
    if (p.edges[k].is_arc) {
      EXPECT_NEAR(p.edges[k].sweep_angle, 90, 1e-7);
    }
  }
}

TEST(Offset, RemoveDegenerateEdges)
{
  t_polygon p = make_test_polygon({{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
  p.remove_degenerate_edges(tol, angle_tol);
  ASSERT_EQ(p.count, 4);
  const t_point expected[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.vertices[i].x, expected[i].x);
    EXPECT_EQ(p.vertices[i].y, expected[i].y);
  }

  // A collinear vertex at index 0 is found across the wrap.
  t_polygon wrap = make_test_polygon({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  wrap.remove_degenerate_edges(tol, angle_tol);
  EXPECT_EQ(wrap.count, 4);

  // Arcs: zero sweep or a full turn become straight; a zero radius goes.
  t_polygon arcs = make_test_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  arcs.edges[0].is_arc = 1;
  arcs.edges[0].sweep_angle = 359.95;
  arcs.edges[0].start_angle = 10;
  arcs.edges[0].end_angle = 10.05;
  arcs.edges[0].radius = 3;
  arcs.edges[2].is_arc = 1;
  arcs.edges[2].start_angle = 10;
  arcs.edges[2].end_angle = 100;
  arcs.edges[2].sweep_angle = 90;
  arcs.edges[2].radius = -4;
  arcs.remove_degenerate_edges(tol, angle_tol);
  ASSERT_EQ(arcs.count, 4);
  EXPECT_EQ(arcs.edges[0].is_arc, 0);
  EXPECT_EQ(arcs.edges[2].is_arc, 1);
  EXPECT_EQ(arcs.edges[2].radius, 4);
}

// Degenerate input never crashes (this runs under the sanitizers), and what comes back
// still covers the input grown by the distance.
TEST(Offset, DegenerateSources)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    const char* name;
    t_polygon p;
    int count;
  };
  const row rows[] = {
      {"empty", t_polygon{}, 0},
      {"one vertex", make_test_polygon({{1, 1}}), 4},
      {"two vertices", make_test_polygon({{0, 0}, {4, 0}}), 4},
      {"all collinear", make_test_polygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), 4},
      {"all in one point", make_test_polygon({{2, 2}, {2, 2}, {2, 2}}), 4},
      {"zero-length edges", make_test_polygon({{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {4, 4}}), -1},
      {"not a number", make_test_polygon({{0, 0}, {nan, 0}, {4, 4}}), 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::unique_ptr<t_inflated_polygon> result = offset(r.p, 1);
    ASSERT_NE(result, nullptr);
    if (r.count >= 0) {
      EXPECT_EQ(result->count, r.count);
    }
    t_polygon p = r.p;
    p.offset_in_place(false, 1, tol, angle_tol);
    if (r.count == 4 && std::string(r.name) != "not a number") {
      t_polygon source = r.p;
      source.update_bounds();
      EXPECT_TRUE(is_grown_box(*result, r.p, 1));
    }
  }
  offset_check stats;
  check_offset(make_test_polygon({{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {4, 4}}), 1, stats);
}

// A contour walked the wrong way round would shrink; the size check gives the grown box.
TEST(Offset, LostOutlineGivesTheGrownBox)
{
  const t_polygon clockwise = make_test_polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const std::unique_ptr<t_inflated_polygon> r = offset(clockwise, 1);
  EXPECT_TRUE(is_grown_box(*r, clockwise, 1));
}

}  // namespace

namespace {

// With diagnostics on, the intermediate contours land as polygon files in the
// temporary folder, and the result is the same as without.
TEST(Offset, DiagnosticsSavePolygonFiles)
{
  const t_polygon square = make_test_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // A folder of this test's own, so parallel runs never share the files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ketrano_offset_diagnostics_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const char* saved_tmpdir = std::getenv("TMPDIR");
  const std::string previous = saved_tmpdir ? saved_tmpdir : "";
  ::setenv("TMPDIR", folder.c_str(), 1);
  const std::unique_ptr<t_inflated_polygon> with = offset_polygon(square, true, 1, tol, angle_tol);
  if (saved_tmpdir)
    ::setenv("TMPDIR", previous.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  const std::filesystem::path last = folder / "offset2.xml";
  const std::unique_ptr<t_inflated_polygon> without = offset(square, 1);
  EXPECT_TRUE(polygons_equal_within(*with, *without, 0));
  t_polygon saved;
  ASSERT_TRUE(load_polygon_file(saved, last.c_str()));
  EXPECT_EQ(saved.count, with->count);
  EXPECT_TRUE(std::filesystem::exists(folder / "original_pol.xml"));
  std::filesystem::remove_all(folder);
}

}  // namespace
