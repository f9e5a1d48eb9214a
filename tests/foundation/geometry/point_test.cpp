/*
 * Checks the plane geometry helpers against small cases worked out by hand: turning points,
 * measuring and mirroring angles, cross products, segment tests and bounding boxes. Each test
 * builds its own values, so the order of tests doesn't matter. Within the box tests, though, the
 * calls build on each other, and later expectations depend on what earlier calls left in the box.
 */
#include "foundation/geometry/point.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(Point, RotateAboutTurnsCounterClockwiseForPositiveAngles)
{
  t_point p{2, 1};
  p.rotate_about({1, 1}, 90);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
  t_point q{2, 1};
  q.rotate_about({1, 1}, -90);
  EXPECT_NEAR(q.x, 1, 1e-12);
  EXPECT_NEAR(q.y, 0, 1e-12);

  // Turning a vertex moves only its coordinates; the tag must survive.
  t_polygon_vertex v;
  v.set(77, 2, 1);
  v.rotate_about({1, 1}, 90);
  EXPECT_NEAR(v.x, 1, 1e-12);
  EXPECT_NEAR(v.y, 2, 1e-12);
  EXPECT_EQ(v.tag, 77);
}

TEST(Point, AngleAboutCoversAllFourQuadrants)
{
  struct row {
    t_point p;
    double angle;
  };
  const row rows[] = {{{1, 0}, 0},    {{1, 1}, 45},   {{0, 1}, 90},
                      {{-1, 1}, 135}, {{-1, 0}, 180}, {{-1, -1}, 225},
                      {{0, -1}, 270}, {{1, -1}, 315}, {{3, -0.001}, 360 - std::atan2(0.001, 3) * 180 / k_pi}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.p.x << ", " << r.p.y);
    EXPECT_NEAR(r.p.angle_about({0, 0}, 1e-6), r.angle, 1e-9);
    // Shifted centre and a radius slightly off the true distance keep the quadrant.
    const t_point shifted{r.p.x + 5, r.p.y - 2};
    // The radius is a hair too long, so a coordinate divided by it stays below 1 in size even on
    // the axes.
    const double radius = std::hypot(r.p.x, r.p.y) * (1 + 1e-12);
    EXPECT_NEAR(shifted.angle_about_with_radius({5, -2}, radius, 1e-6), r.angle, 1e-5);
  }
}

TEST(Point, MirroredAngles)
{
  // Mirroring in x gives 180 - angle, with 360 added when that is negative: 180 - 200 = -20
  // becomes 340.
  EXPECT_DOUBLE_EQ(mirror_angle_x(30), 150);
  EXPECT_DOUBLE_EQ(mirror_angle_x(200), 340);
  EXPECT_DOUBLE_EQ(mirror_angle_y(30), 330);
  // 360 - 0 stays 360 and is not reduced to 0.
  EXPECT_DOUBLE_EQ(mirror_angle_y(0), 360);
}

TEST(Point, CrossProductIsTwiceTheSignedTriangleArea)
{
  EXPECT_DOUBLE_EQ(cross_product_2d(0, 0, 4, 0, 0, 3), 12);
  EXPECT_DOUBLE_EQ(cross_product_2d(0, 0, 0, 3, 4, 0), -12);
  EXPECT_DOUBLE_EQ(cross_product_2d(1, 1, 2, 2, 3, 3), 0);
}

TEST(Point, SegmentPrimitives)
{
  const double tol = 1e-6;
  // A horizontal segment tests x only, a vertical one y only.
  EXPECT_FALSE(point_in_segment_extent(t_point{2, 0}, t_point{0, 0}, t_point{1, 0}, tol));
  EXPECT_TRUE(point_in_segment_extent(t_point{0.5, 7}, t_point{0, 0}, t_point{1, 0}, tol));
  EXPECT_TRUE(point_in_segment_extent(t_point{3, 1}, t_point{0, 0}, t_point{3, 3}, tol));
  EXPECT_TRUE(point_in_segment_extent(t_point{9, 1}, t_point{0, 0}, t_point{0, 3}, tol));
  EXPECT_FALSE(point_in_segment_extent(t_point{4, 1}, t_point{0, 0}, t_point{3, 3}, tol));
  EXPECT_TRUE(point_in_segment_extent(t_point{3 + 5e-7, 3}, t_point{0, 0}, t_point{3, 3}, tol));

  double d = -1;
  EXPECT_TRUE(segment_point_distance({0, 0}, {10, 0}, {5, 3}, d));
  EXPECT_DOUBLE_EQ(d, 3);
  // The foot of the perpendicular, x = 12, lies past the end at 10, so the call fails and d keeps
  // its -1.
  d = -1;
  EXPECT_FALSE(segment_point_distance({0, 0}, {10, 0}, {12, 3}, d));
  EXPECT_EQ(d, -1);

  double x = 0;
  EXPECT_TRUE(line_x_at_y(x, 0, 0, 4, 8, 2, tol));
  EXPECT_DOUBLE_EQ(x, 1);
  // At y = 9 the line is past the segment's end, yet x is still written: 9 / 2 = 4.5.
  EXPECT_FALSE(line_x_at_y(x, 0, 0, 4, 8, 9, tol));
  EXPECT_DOUBLE_EQ(x, 4.5);
  EXPECT_TRUE(line_x_at_y(x, 4, 8, 0, 0, 8 + 5e-7, tol));
}

TEST(Bounds, EmptyBoxAndGrowth)
{
  t_bounds b;
  b.min_x = 3;
  b.init();
  EXPECT_EQ(b.L, 0);
  EXPECT_EQ(b.W, 0);
  EXPECT_GT(b.min_x, 1e300);
  EXPECT_LT(b.max_y, -1e300);

  b.add_rectangle(2, 3, 10, 5);
  EXPECT_EQ(b.min_x, 2);
  EXPECT_EQ(b.min_y, 3);
  EXPECT_EQ(b.max_x, 12);
  EXPECT_EQ(b.max_y, 8);
  EXPECT_EQ(b.L, 10);
  EXPECT_EQ(b.W, 5);
  // The results fit a 1 by 1 box placed at (-1, 20): its top is 20 + 1 = 21, and L = 12 - (-1) =
  // 13.
  b.add_rectangle_at({1, 1}, -1, 20);
  EXPECT_EQ(b.min_x, -1);
  EXPECT_EQ(b.max_y, 21);
  EXPECT_EQ(b.L, 13);
}

TEST(Bounds, FitsInsideUsesTheTolerance)
{
  t_bounds outer;
  outer.add_rectangle(0, 0, 10, 10);
  // A sheet-sized box whose extent came back a hair longer (say after a quarter
  // turn) still fits; one longer beyond the tolerance does not.
  t_bounds inner;
  inner.add_rectangle(0, 0, 10.0000001, 5);
  EXPECT_TRUE(inner.fits_inside(outer, 1e-6));
  t_bounds longer;
  longer.add_rectangle(0, 0, 10.00001, 5);
  EXPECT_FALSE(longer.fits_inside(outer, 1e-6));

  t_bounds shifted;
  shifted.add_rectangle(-1.5e-6, 0, 5, 5);
  EXPECT_TRUE(shifted.fits_inside(outer, 1e-6));  // 2 * tolerance on the corners
  // The corner allowance is now 2 * 0.5e-6 = 1e-6, less than the overhang of 1.5e-6.
  EXPECT_FALSE(shifted.fits_inside(outer, 0.5e-6));

  t_bounds small;
  small.add_rectangle(1, 1, 2, 2);
  EXPECT_TRUE(small.area_less_than(outer));
  EXPECT_FALSE(outer.area_less_than(small));
}

TEST(Bounds, ShiftMaxCorner)
{
  t_bounds b;
  b.shift_max_corner(5, 7);
  EXPECT_EQ(b.max_x, 5);
  EXPECT_EQ(b.min_x, 0);
  EXPECT_EQ(b.L, 5);
  EXPECT_EQ(b.max_y, 7);
  EXPECT_EQ(b.min_y, 0);
  EXPECT_EQ(b.W, 7);

  t_bounds c;
  c.add_rectangle(2, 3, 4, 4);  // (2,3)-(6,7)
  // The max corner moves by the shift, 6 + 5 = 11 and 7 + 1 = 8. Min x stays at 2, which is below
  // the shift of 5, so L = 11 - 2 = 9.
  c.shift_max_corner(5, 1);
  EXPECT_EQ(c.max_x, 11);
  EXPECT_EQ(c.min_x, 2);
  EXPECT_EQ(c.L, 9);
  EXPECT_EQ(c.max_y, 8);
  EXPECT_EQ(c.min_y, 0);  // min y 3 lies above dy 1
  EXPECT_EQ(c.W, 8);
}

}  // namespace
