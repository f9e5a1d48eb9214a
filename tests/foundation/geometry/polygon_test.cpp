#include "foundation/geometry/polygon.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "support/geometry_predicates.h"

namespace {

constexpr double tol = 1e-6;

t_polygon unit_square_clockwise()
{
  return make_test_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
}

// A circle of radius 1 about the origin as two counter-clockwise half arcs.
t_polygon two_arc_circle(int direction)
{
  t_polygon p = make_test_polygon({{1, 0}, {-1, 0}});
  make_test_arc(p, 0, {0, 0}, direction);
  make_test_arc(p, 1, {0, 0}, direction);
  return p;
}

// A "D": the chord from (0,-1) to (0,1) closed by the right half circle.
t_polygon d_shape(bool counter_clockwise)
{
  if (counter_clockwise) {
    t_polygon p = make_test_polygon({{0, -1}, {0, 1}});
    make_test_arc(p, 0, {0, 0}, 0);  // up through (1, 0)
    return p;
  }
  t_polygon p = make_test_polygon({{0, 1}, {0, -1}});
  make_test_arc(p, 0, {0, 0}, 1);  // down through (1, 0)
  return p;
}

// A random contour with arcs of both directions: a regular polygon whose edges bulge
// outwards or inwards by random sagittas.
t_polygon random_arc_polygon(std::mt19937& rng)
{
  std::uniform_int_distribution<int> n_dist(3, 9);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = n_dist(rng);
  t_polygon p;
  p.make_regular(n, 10, unit(rng) * 360);
  for (int i = 0; i < n; ++i) {
    if (unit(rng) < 0.3)
      continue;
    const double sign = unit(rng) < 0.5 ? 1 : -1;
    p.edges[i].bulge = sign * (0.05 + 0.35 * unit(rng));
  }
  p.rebuild_edges(tol);
  return p;
}

TEST(Polygon, Lifecycle)
{
  t_polygon p;
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.vertices, nullptr);
  p.allocate(3);
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.edges[2].is_arc, 0);
  p.vertices[1].set(5, 1, 2);

  t_polygon copy(p);
  EXPECT_EQ(copy.vertices[1].tag, 5);
  t_polygon empty;
  copy.assign(empty);
  EXPECT_EQ(copy.count, 0);
  EXPECT_EQ(copy.vertices, nullptr);
  EXPECT_EQ(copy.edges, nullptr);
  copy = p;
  copy.assign(copy);
  EXPECT_EQ(copy.count, 3);

  t_polygon moved(std::move(copy));
  EXPECT_EQ(moved.count, 3);
  EXPECT_EQ(copy.count, 0);  // NOLINT: checking the moved-from state on purpose

  p.area = 4;
  p.clear();
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.area, 4);  // clear keeps the measures
  EXPECT_THROW(p.allocate(-1), std::bad_array_new_length);
}

// Property: signed area and bounds equal those of the densely sampled outline, for
// random contours with arcs in both directions and in both orientations.
TEST(Polygon, AreaAndBoundsMatchSamplingOracle)
{
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 150; ++trial) {
    t_polygon p = random_arc_polygon(rng);
    if (trial % 2)
      p.reverse();
    const std::vector<t_point> outline = sample_outline(p, 2000);
    SCOPED_TRACE(trial);
    EXPECT_NEAR(p.compute_area(), polyline_area(outline), 1e-3);
    EXPECT_EQ(p.is_clockwise(tol), polyline_area(outline) < 0);
    p.update_bounds();
    double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
    for (const t_point& q : outline) {
      min_x = std::min(min_x, q.x);
      min_y = std::min(min_y, q.y);
      max_x = std::max(max_x, q.x);
      max_y = std::max(max_y, q.y);
    }
    EXPECT_NEAR(p.bounds.min_x, min_x, 1e-4);
    EXPECT_NEAR(p.bounds.min_y, min_y, 1e-4);
    EXPECT_NEAR(p.bounds.max_x, max_x, 1e-4);
    EXPECT_NEAR(p.bounds.max_y, max_y, 1e-4);
    EXPECT_NEAR(p.bounds.L, max_x - min_x, 2e-4);
  }
}

TEST(Polygon, OrientationCountsArcs)
{
  // Vertex shoelace 0 in both cases: only the arcs tell the orientation.
  struct row {
    const char* name;
    t_polygon p;
    bool clockwise;
    double area;
  };
  const row rows[] = {
      {"two ccw half arcs", two_arc_circle(0), false, k_pi},
      {"two cw half arcs", two_arc_circle(1), true, -k_pi},
      {"ccw D", d_shape(true), false, k_pi / 2},
      {"cw D", d_shape(false), true, -k_pi / 2},
      {"collinear vertices", make_test_polygon({{0, 0}, {1, 1}, {2, 2}}), true, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(r.p.compute_area(), r.area, 1e-9);
    EXPECT_EQ(r.p.is_clockwise(tol), r.clockwise);
    t_polygon q = r.p;
    q.make_counter_clockwise(tol);
    if (r.area != 0) {
      EXPECT_NEAR(q.compute_area(), std::fabs(r.area), 1e-9);
    }
    if (!r.clockwise) {
      EXPECT_TRUE(polygons_equal_within(q, r.p, 0));  // left alone
    }
  }
}

TEST(Polygon, MakeCounterClockwiseReversesAClockwiseSquare)
{
  t_polygon p = unit_square_clockwise();
  ASSERT_TRUE(p.is_clockwise(tol));
  p.make_counter_clockwise(tol);
  EXPECT_FALSE(p.is_clockwise(tol));
  const t_point expected[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.vertices[i].x, expected[i].x);
    EXPECT_EQ(p.vertices[i].y, expected[i].y);
  }
}

// Reversal keeps every edge's own arc and bulge with that edge: a mixed contour
// reversed, rebuilt and reversed again is the contour it was, and its outline
// (as a point set) does not change under reversal.
TEST(Polygon, ReversalKeepsEachEdgeWithItsArcAndBulge)
{
  // Square with one outward arc (edge 1), one pending bulge (edge 2) and two straight edges.
  t_polygon p = make_test_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  make_test_arc(p, 1, {2, 2}, 0);
  p.edges[2].bulge = 0.5;
  t_polygon original = p;
  original.rebuild_edges(tol);

  t_polygon q = p;
  q.reverse();
  q.rebuild_edges(tol);
  // New vertices v3 v2 v1 v0: new edge 0 is old edge 2 reversed, new edge 1 old edge 1.
  EXPECT_EQ(q.edges[0].is_arc, 1);  // old bulge edge
  EXPECT_EQ(q.edges[0].direction, 1);
  EXPECT_EQ(q.edges[1].is_arc, 1);  // old arc edge
  EXPECT_EQ(q.edges[1].direction, 1);
  EXPECT_EQ(q.edges[2].is_arc, 0);
  EXPECT_EQ(q.edges[3].is_arc, 0);
  EXPECT_NEAR(q.compute_area(), -original.compute_area(), 1e-9);
  const std::vector<t_point> forward = sample_outline(original, 64);
  const std::vector<t_point> backward = sample_outline(q, 64);
  for (const t_point& s : backward)
    EXPECT_LT(distance_to_polyline(forward, s), 1e-3);

  q.reverse();
  q.rebuild_edges(tol);
  EXPECT_TRUE(polygons_equal_within(q, original, 1e-9));
}

TEST(Polygon, Equals)
{
  t_polygon a = make_test_polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  t_polygon b = make_test_polygon({{2, 2}, {0, 2}, {0, 0}, {2, 0}});
  t_polygon c = make_test_polygon({{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0, 2}});
  for (t_polygon* p : {&a, &b, &c})
    p->update_area();
  EXPECT_TRUE(a.equals(b, tol));
  EXPECT_FALSE(a.equals(c, tol));
  b.area += 1;
  EXPECT_FALSE(a.equals(b, tol));  // stored areas are compared as they stand
  // Equality is reflexive, empty polygons included: a part holding an empty
  // contour must still be found as itself when its results are accepted.
  const t_polygon empty;
  EXPECT_TRUE(empty.equals(t_polygon(), tol));
  EXPECT_FALSE(empty.equals(a, tol));
  EXPECT_FALSE(a.equals(empty, tol));

  // Arcs: centres matter, stored radius and direction do not.
  t_polygon x = two_arc_circle(0);
  t_polygon y = two_arc_circle(0);
  y.edges[0].radius = 3;
  y.edges[1].direction = 1;
  EXPECT_TRUE(x.equals(y, tol));
  y.edges[0].center.x = 0.1;
  EXPECT_FALSE(x.equals(y, tol));
}

TEST(Polygon, AxisAlignedRectangle)
{
  const t_polygon vertical_first = make_test_polygon({{0, 0}, {0, 2}, {3, 2}, {3, 0}});
  const t_polygon horizontal_first = make_test_polygon({{0, 0}, {3, 0}, {3, 2}, {0, 2}});
  const t_polygon triangle = make_test_polygon({{0, 0}, {3, 0}, {3, 2}});
  t_polygon with_arc = horizontal_first;
  make_test_arc(with_arc, 1, {3, 1}, 0);
  const t_polygon skewed = make_test_polygon({{0, 0}, {3, 0}, {4, 2}, {0, 2}});
  EXPECT_TRUE(vertical_first.is_axis_aligned_rectangle(tol));
  EXPECT_TRUE(horizontal_first.is_axis_aligned_rectangle(tol));
  EXPECT_FALSE(triangle.is_axis_aligned_rectangle(tol));
  EXPECT_FALSE(with_arc.is_axis_aligned_rectangle(tol));
  EXPECT_FALSE(skewed.is_axis_aligned_rectangle(tol));
}

TEST(Polygon, TwoArcCircleBoundsAndPerimeter)
{
  t_polygon p = two_arc_circle(0);
  p.update_bounds();
  EXPECT_NEAR(p.bounds.min_x, -1, 1e-12);
  EXPECT_NEAR(p.bounds.min_y, -1, 1e-12);
  EXPECT_NEAR(p.bounds.max_x, 1, 1e-12);
  EXPECT_NEAR(p.bounds.max_y, 1, 1e-12);
  p.update_perimeter();
  EXPECT_NEAR(p.perimeter, 2 * k_pi, 1e-12);

  t_polygon empty;
  empty.update_bounds();
  EXPECT_EQ(empty.bounds.min_x, 0);
  EXPECT_EQ(empty.bounds.L, 0);
  EXPECT_EQ(empty.compute_area(), 0);
}

// Four quarter turns and two mirrors give back the contour, arcs included; every
// step keeps the outline (checked against the sampled outline turned as points).
TEST(Polygon, TurnsAndMirrorsComposeToIdentity)
{
  std::mt19937 rng(7);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    const t_polygon original = random_arc_polygon(rng);
    t_polygon p = original;
    const t_point centre{1.5, -2};
    p.rotate_about(centre, 90);
    std::vector<t_point> expected = sample_outline(original, 32);
    for (t_point& q : expected)
      q.rotate_about(centre, 90);
    const std::vector<t_point> turned = sample_outline(p, 32);
    ASSERT_EQ(turned.size(), expected.size());
    for (std::size_t k = 0; k < turned.size(); ++k) {
      EXPECT_NEAR(turned[k].x, expected[k].x, 1e-9);
      EXPECT_NEAR(turned[k].y, expected[k].y, 1e-9);
    }
    for (int k = 0; k < 3; ++k)
      p.rotate_about(centre, 90);
    p.mirror_x();
    const std::vector<t_point> mirrored = sample_outline(p, 32);
    const std::vector<t_point> source = sample_outline(original, 32);
    for (std::size_t k = 0; k < mirrored.size(); ++k) {
      EXPECT_NEAR(mirrored[k].x, -source[k].x, 1e-9);
      EXPECT_NEAR(mirrored[k].y, source[k].y, 1e-9);
    }
    p.mirror_x();
    p.mirror_y();
    p.mirror_y();
    for (int i = 0; i < p.count; ++i) {
      EXPECT_NEAR(p.vertices[i].x, original.vertices[i].x, 1e-9);
      EXPECT_NEAR(p.vertices[i].y, original.vertices[i].y, 1e-9);
      const t_polygon_edge& e = p.edges[i];
      const t_polygon_edge& f = original.edges[i];
      ASSERT_EQ(e.is_arc, f.is_arc);
      if (!e.is_arc)
        continue;
      EXPECT_EQ(e.direction, f.direction);
      EXPECT_NEAR(e.center.x, f.center.x, 1e-9);
      EXPECT_NEAR(e.center.y, f.center.y, 1e-9);
      EXPECT_NEAR(std::fmod(e.start_angle + 360, 360), std::fmod(f.start_angle + 360, 360), 1e-7);
      EXPECT_NEAR(e.sweep_angle, f.sweep_angle, 1e-12);
    }
  }
}

TEST(Polygon, RotateReducesAnglesOnce)
{
  t_polygon p = make_test_polygon({{1, 0}, {0, 1}, {0, 0}});
  p.edges[0].is_arc = 1;
  p.edges[0].start_angle = 300;
  p.edges[0].end_angle = 10;
  p.rotate_about({0, 0}, 90);
  EXPECT_NEAR(p.edges[0].start_angle, 30, 1e-12);
  EXPECT_NEAR(p.edges[0].end_angle, 100, 1e-12);
  EXPECT_NEAR(p.edges[0].start_point.y, 1, 1e-12);  // refreshed from the turned vertex
}

TEST(Polygon, MoveByMovesArcsAndBounds)
{
  t_polygon p = two_arc_circle(0);
  p.update_bounds();
  p.move_by(3, 4);
  EXPECT_EQ(p.vertices[0].x, 4);
  EXPECT_EQ(p.edges[1].center.y, 4);
  EXPECT_EQ(p.edges[1].end_point.x, 4);
  EXPECT_NEAR(p.bounds.min_y, 3, 1e-12);
  EXPECT_NEAR(p.bounds.L, 2, 1e-12);
}

TEST(Polygon, Builders)
{
  t_polygon j;
  j.set_j_shape(100, 10, 60, 100, 40, 80);
  const t_point expected_j[] = {{100, 10}, {40, 10}, {40, 30}, {80, 30}, {80, 110}, {100, 110}};
  ASSERT_EQ(j.count, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(j.vertices[i].x, expected_j[i].x);
    EXPECT_EQ(j.vertices[i].y, expected_j[i].y);
  }
  t_polygon l;
  l.set_l_shape(0, 0, 10, 10, 5, 5);
  EXPECT_DOUBLE_EQ(l.compute_area(), 75);

  t_polygon r;
  r.make_regular(4, 10, 45);
  const double h = 7.0710678;
  const t_point expected_r[] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.vertices[i].x, expected_r[i].x, 1e-6);
    EXPECT_NEAR(r.vertices[i].y, expected_r[i].y, 1e-6);
  }
  EXPECT_GT(r.bounds.min_x, 1e300);  // builders leave the bounds to the caller

  t_bounds box;
  box.add_rectangle(1, 2, 3, 4);
  r.set_rectangle(box);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.vertices[2].x, 4);
  EXPECT_EQ(r.vertices[2].y, 6);
  EXPECT_TRUE(r.is_axis_aligned_rectangle(tol));
}

TEST(Polygon, CentroidAndRotationCentre)
{
  t_polygon p = make_test_polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  p.update_bounds();
  t_point c;
  polygon_centroid(c, p);
  EXPECT_NEAR(c.x, 2, 1e-12);
  EXPECT_NEAR(c.y, 1, 1e-12);
  polygon_rotation_center(c, p, 0, {9, 9});
  EXPECT_EQ(c.x, 9);
  polygon_rotation_center(c, p, 1, {9, 9});
  EXPECT_EQ(c.x, 2);
  polygon_rotation_center(c, p, 2, {9, 9});
  EXPECT_NEAR(c.y, 1, 1e-12);
}

TEST(Polygon, RebuildEdgesTurnsABulgeIntoAnArc)
{
  t_polygon p = make_test_polygon({{0, 0}, {2, 0}, {2, 2}});
  p.edges[0].bulge = -1;  // clockwise half circle above the chord: inside the triangle's side
  make_test_arc(p, 1, {1, 1}, 0);
  p.edges[1].radius = 99;  // stale values are refreshed from the vertices
  p.rebuild_edges(tol);
  EXPECT_EQ(p.edges[0].is_arc, 1);
  EXPECT_EQ(p.edges[0].direction, 1);
  EXPECT_NEAR(p.edges[0].center.x, 1, 1e-12);
  EXPECT_NEAR(p.edges[1].radius, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(p.edges[1].bulge, std::tan(p.edges[1].sweep_angle * k_pi / 720), 1e-12);
  EXPECT_EQ(p.edges[2].is_arc, 0);
}

TEST(InflatedPolygon, AssignVariants)
{
  t_inflated_polygon a;
  a.assign_polygon(make_test_polygon({{0, 0}, {1, 0}, {0, 1}}));
  a.inflated_max_x = 5;
  t_inflated_polygon b;
  b.assign(a);
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.inflated_max_x, 5);
  b.assign_polygon(a);
  EXPECT_EQ(b.inflated_max_x, 0);
  b.init();
  EXPECT_EQ(b.count, 0);
}

}  // namespace
