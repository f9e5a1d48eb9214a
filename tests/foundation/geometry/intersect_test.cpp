#include "foundation/geometry/intersect.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr double tol = 1e-6;

t_polygon_edge arc(t_point centre, double radius, double start, double end, int direction)
{
  t_polygon_edge e;
  e.is_arc = 1;
  e.direction = static_cast<std::uint8_t>(direction);
  e.center = centre;
  e.radius = radius;
  e.start_angle = start;
  e.end_angle = end;
  e.update_sweep();
  return e;
}

const t_polygon_edge straight{};

TEST(Intersect, ArcWithArc)
{
  t_point p;
  // Concentric circles never cross, whatever their radii.
  EXPECT_FALSE(intersect_arc_with(arc({0, 0}, 1, 0, 180, 0), {}, {}, arc({0, 0}, 1, 90, 270, 0), p, tol));
  EXPECT_FALSE(intersect_arc_with(arc({0, 0}, 1, 0, 180, 0), {}, {}, arc({0, 0}, 2, 0, 180, 0), p, tol));
  // Too far apart, and one inside the other.
  EXPECT_FALSE(intersect_arc_with(arc({0, 0}, 1, 0, 359, 0), {}, {}, arc({3, 0}, 1, 0, 359, 0), p, tol));
  EXPECT_FALSE(intersect_arc_with(arc({0, 0}, 5, 0, 359, 0), {}, {}, arc({1, 0}, 1, 0, 359, 0), p, tol));
  // Touching from outside: one point.
  ASSERT_TRUE(intersect_arc_with(arc({0, 0}, 1, 270, 90, 0), {}, {}, arc({2, 0}, 1, 90, 270, 0), p, tol));
  EXPECT_NEAR(p.x, 1, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-6);
  // Two crossings; the arcs' extents choose the upper one.
  ASSERT_TRUE(intersect_arc_with(arc({0, 0}, 1, 0, 180, 0), {}, {}, arc({1, 0}, 1, 90, 270, 0), p, tol));
  EXPECT_NEAR(p.x, 0.5, 1e-9);
  EXPECT_NEAR(p.y, std::sqrt(0.75), 1e-9);
  ASSERT_TRUE(intersect_arc_with(arc({0, 0}, 1, 180, 360, 0), {}, {}, arc({1, 0}, 1, 90, 270, 0), p, tol));
  EXPECT_NEAR(p.y, -std::sqrt(0.75), 1e-9);
}

TEST(Intersect, ArcWithSegment)
{
  t_point p;
  ASSERT_TRUE(intersect_arc_with(arc({0, 0.5}, 1, 180, 360, 0), {-5, 0}, {5, 0}, straight, p, tol));
  EXPECT_NEAR(p.x, -0.8660254, 1e-7);
  EXPECT_NEAR(p.y, 0, 1e-12);
  // A slanted segment through the centre of the upper half circle.
  ASSERT_TRUE(intersect_arc_with(arc({0, 0}, 1, 0, 180, 0), {-2, -2}, {2, 2}, straight, p, tol));
  EXPECT_NEAR(p.x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(p.y, std::sqrt(0.5), 1e-9);
  // The segment stops short of the circle.
  EXPECT_FALSE(intersect_arc_with(arc({0, 0}, 1, 0, 180, 0), {-0.5, -0.5}, {0.5, 0.5}, straight, p, tol));
  // A segment ending exactly on the arc counts as crossing it there.
  ASSERT_TRUE(intersect_arc_with(arc({0, 0}, 1, 0, 180, 0), {0, 3}, {0, 1}, straight, p, tol));
  EXPECT_NEAR(p.y, 1, 1e-9);
}

TEST(Intersect, NextCrossingAlongSegment)
{
  t_point p;
  double angle = -5;
  // The whole lower half of a circle about (5, 3) of radius 5 meets y = 0 at x = 1 and 9;
  // walking from (6, 0) towards (10, 0) only (9, 0) lies ahead.
  ASSERT_TRUE(next_crossing_along_segment({0, 0}, {10, 0}, {6, 0}, {}, {}, arc({5, 3}, 5, 180, 360, 0), tol, p, angle));
  EXPECT_NEAR(p.x, 9, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_NEAR(angle, 360 - std::atan2(3, 4) * 180 / k_pi, 1e-7);
  // From (0, 0), both lie ahead and the nearer one wins.
  ASSERT_TRUE(next_crossing_along_segment({0, 0}, {10, 0}, {0, 0}, {}, {}, arc({5, 3}, 5, 180, 360, 0), tol, p, angle));
  EXPECT_NEAR(p.x, 1, 1e-9);
  // A slanted current segment against an arc.
  ASSERT_TRUE(
      next_crossing_along_segment({-3, -3}, {3, 3}, {-3, -3}, {}, {}, arc({0, 0}, 2, 0, 180, 0), tol, p, angle));
  EXPECT_NEAR(p.x, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(angle, 45, 1e-7);

  // Straight against straight; a straight other edge leaves the angle alone.
  angle = -5;
  ASSERT_TRUE(next_crossing_along_segment({0, 0}, {10, 0}, {2, 0}, {5, -1}, {5, 1}, straight, tol, p, angle));
  EXPECT_NEAR(p.x, 5, 1e-12);
  EXPECT_EQ(angle, -5);
  EXPECT_FALSE(next_crossing_along_segment({0, 0}, {10, 0}, {6, 0}, {5, -1}, {5, 1}, straight, tol, p, angle));
  // Parallel segments give no crossing, even when they overlap.
  EXPECT_FALSE(next_crossing_along_segment({0, 0}, {10, 0}, {0, 0}, {2, 0}, {8, 0}, straight, tol, p, angle));
  // Ending exactly on the other edge counts.
  ASSERT_TRUE(next_crossing_along_segment({0, 0}, {10, 0}, {0, 0}, {10, 5}, {10, 0}, straight, tol, p, angle));
  EXPECT_NEAR(p.x, 10, 1e-12);
}

TEST(Intersect, NextCrossingAlongArc)
{
  t_point p;
  double on_current = -1, on_other = -7;
  const t_polygon_edge upper = arc({0, 0}, 1, 0, 180, 0);
  ASSERT_TRUE(next_crossing_along_arc(upper, 10, {0, -2}, {0, 2}, straight, tol, p, on_current, on_other));
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 1, 1e-9);
  EXPECT_NEAR(on_current, 90, 1e-7);
  EXPECT_EQ(on_other, -7);
  // Past the crossing there is nothing ahead.
  EXPECT_FALSE(next_crossing_along_arc(upper, 100, {0, -2}, {0, 2}, straight, tol, p, on_current, on_other));

  // Two crossings with another arc: the first one from a0 in the arc's direction.
  const t_polygon_edge full_ccw = arc({0, 0}, 1, 270, 260, 0);
  const t_polygon_edge other = arc({1, 0}, 1, 0, 359, 0);
  ASSERT_TRUE(next_crossing_along_arc(full_ccw, 270, {}, {}, other, tol, p, on_current, on_other));
  EXPECT_NEAR(on_current, 300, 1e-7);
  EXPECT_NEAR(p.y, -std::sqrt(0.75), 1e-9);
  EXPECT_NEAR(on_other, 240, 1e-7);
  ASSERT_TRUE(next_crossing_along_arc(full_ccw, 0, {}, {}, other, tol, p, on_current, on_other));
  EXPECT_NEAR(on_current, 60, 1e-7);
  const t_polygon_edge full_cw = arc({0, 0}, 1, 90, 100, 1);
  ASSERT_TRUE(next_crossing_along_arc(full_cw, 90, {}, {}, other, tol, p, on_current, on_other));
  EXPECT_NEAR(on_current, 60, 1e-7);
}

}  // namespace
