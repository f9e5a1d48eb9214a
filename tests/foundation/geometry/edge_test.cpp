/*
 * Tests a single polygon edge, straight or arc, against hand-worked values and, for the bounds of
 * arcs, against densely sampled points. Angles are in degrees; direction 0 runs counter-clockwise
 * with growing angles and 1 runs clockwise with falling ones. A helper derives an arc's end angle
 * and end points from its start and sweep, so that these fields agree in every arc it builds. The
 * cases go from sweeps and angle ranges through bounds and bulges to lengths, distances and
 * copying.
 */
#include "foundation/geometry/edge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "support/geometry_predicates.h"

namespace {

t_polygon_edge arc_about(t_point centre, double radius, double start, double sweep, int direction)
{
  t_polygon_edge e;
  e.is_arc = 1;
  e.direction = static_cast<std::uint8_t>(direction);
  e.center = centre;
  e.radius = radius;
  e.start_angle = start;
  e.sweep_angle = sweep;
  double end = direction == 1 ? start - sweep : start + sweep;
  // fmod keeps the sign of its first argument, so 720 is added to make it positive. Clockwise from
  // 10 by 350 gives -340, then 380, then 20.
  end = std::fmod(end + 720, 360);
  e.end_angle = end;
  // The centre and radius must be set before this point, as the end points are worked out from
  // them.
  e.point_at_angle(e.start_point, start);
  e.point_at_angle(e.end_point, end);
  return e;
}

TEST(Edge, UpdateSweepAndSweepBetweenAngles)
{
  struct row {
    int dir;
    double s, e, sweep;
  };
  // Counter-clockwise the sweep is end minus start, clockwise start minus end, with 360 added when
  // the result is not positive: 350 to 10 counter-clockwise gives -340, so 20. Equal angles give
  // 360 and not 0.
  const row rows[] = {{0, 350, 10, 20},  {1, 10, 350, 20}, {0, 10, 350, 340},
                      {1, 350, 10, 340}, {0, 90, 90, 360}, {1, 90, 90, 360}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dir << " " << r.s << "->" << r.e);
    t_polygon_edge e;
    e.direction = static_cast<std::uint8_t>(r.dir);
    e.start_angle = r.s;
    e.end_angle = r.e;
    e.update_sweep();
    EXPECT_DOUBLE_EQ(e.sweep_angle, r.sweep);
    EXPECT_DOUBLE_EQ(sweep_between_angles(r.dir, r.s, r.e, 1e-6), r.sweep);
  }
  // Within the tolerance the angles count as equal: a full circle.
  EXPECT_DOUBLE_EQ(sweep_between_angles(0, 10, 10 + 1e-7, 1e-6), 360 + 1e-7);
}

TEST(Edge, AngleInArcRangeTable)
{
  struct row {
    int dir;
    double s, e, angle;
    bool on;
  };
  // From 350 to 10 counter-clockwise the arc passes through 0, so 355 and 5 lie on it, and 360 is
  // treated as the same angle as 0.
  const row rows[] = {
      {0, 350, 10, 355, true},  {0, 350, 10, 5, true},  {0, 350, 10, 180, false}, {0, 350, 10, 360, true},
      {0, 10, 80, 45, true},    {0, 10, 80, 90, false}, {1, 10, 350, 0, true},    {1, 10, 350, 355, true},
      {1, 10, 350, 180, false}, {1, 80, 10, 45, true},  {1, 80, 10, 5, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dir << " " << r.s << "->" << r.e << " @" << r.angle);
    t_polygon_edge e;
    e.is_arc = 1;
    e.direction = static_cast<std::uint8_t>(r.dir);
    e.start_angle = r.s;
    e.end_angle = r.e;
    EXPECT_EQ(e.angle_in_arc_range(r.s, r.e, r.angle, 1e-6), r.on);
    EXPECT_EQ(e.contains_angle(r.angle, 1e-6), r.on);
    // All three forms must agree. This one takes the tested angle first and then the arc's end
    // before its start.
    EXPECT_EQ(e.angle_in_arc_range_of(r.angle, r.e, r.s, 1e-6), r.on);
  }
}

// Property: arc_bounds equals the box of densely sampled arc points (widened only by
// the sampling error), for random arcs of both directions.
TEST(Edge, ArcBoundsMatchesSamplingOracle)
{
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> angle(0, 360);
  // Starting at 0.5 keeps start and end apart, since nearly equal angles could be taken for a full
  // turn.
  std::uniform_real_distribution<double> sweep(0.5, 360);
  for (int trial = 0; trial < 400; ++trial) {
    const int dir = trial % 2;
    const t_polygon_edge e = arc_about({3, -2}, 5, angle(rng), sweep(rng), dir);
    double min_x, min_y, max_x, max_y;
    e.arc_bounds(e.start_point, e.end_point, min_x, min_y, max_x, max_y);
    const std::vector<t_point> pts = sample_edge(e, e.start_point, e.end_point, 4000);
    double smin_x = 1e9, smin_y = 1e9, smax_x = -1e9, smax_y = -1e9;
    for (const t_point& p : pts) {
      smin_x = std::min(smin_x, p.x);
      smin_y = std::min(smin_y, p.y);
      smax_x = std::max(smax_x, p.x);
      smax_y = std::max(smax_y, p.y);
    }
    // Centre and radius are the same in every trial, so these three values are enough to rebuild a
    // failing arc.
    SCOPED_TRACE(testing::Message() << "start " << e.start_angle << " sweep " << e.sweep_angle << " dir " << dir);
    // An extreme point can fall between two samples. With a full turn in 4000 steps it is at most
    // half a step, pi / 4000 radians, from the nearest one, so the sampled box falls short by at
    // most 5 * (1 - cos(pi / 4000)), about 1.5e-6.
    const double slack = 5 * (1 - std::cos(k_pi / 4000)) + 1e-9;
    EXPECT_NEAR(min_x, smin_x, slack);
    EXPECT_NEAR(min_y, smin_y, slack);
    EXPECT_NEAR(max_x, smax_x, slack);
    EXPECT_NEAR(max_y, smax_y, slack);
  }
}

TEST(Edge, ArcBoundsListedCases)
{
  double min_x, min_y, max_x, max_y;
  const t_polygon_edge quarter = arc_about({0, 0}, 1, 0, 90, 0);
  quarter.arc_bounds({1, 0}, {0, 1}, min_x, min_y, max_x, max_y);
  EXPECT_NEAR(min_x, 0, 1e-12);
  EXPECT_NEAR(min_y, 0, 1e-12);
  EXPECT_NEAR(max_x, 1, 1e-12);
  EXPECT_NEAR(max_y, 1, 1e-12);

  // Clockwise from 45 by 90 ends at 315 and passes 0. Both end points have x of about 0.707, so
  // only the point at angle 0 can bring the box out to 1.
  const t_polygon_edge cw = arc_about({0, 0}, 1, 45, 90, 1);
  cw.arc_bounds(cw.start_point, cw.end_point, min_x, min_y, max_x, max_y);
  EXPECT_DOUBLE_EQ(max_x, 1);
}

TEST(Edge, LowestPoint)
{
  t_point p;
  double angle = -1;
  bool flag = true;
  const t_polygon_edge lower_half = arc_about({0, 0}, 1, 180, 180, 0);
  EXPECT_FALSE(lower_half.lowest_point({-1, 0}, {1, 0}, p, angle, flag, 1e-6));
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, -1, 1e-12);
  EXPECT_EQ(angle, 270);

  // The reset to -1 shows that the angle is written only when the bottom lies inside the arc. The
  // lower half passes 270 and reports it; this quarter does not, so its lower end point is
  // returned and -1 survives.
  angle = -1;
  const t_polygon_edge quarter = arc_about({0, 0}, 1, 0, 90, 0);
  EXPECT_FALSE(quarter.lowest_point({1, 0}, {0, 1}, p, angle, flag, 1e-6));
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(angle, -1);

  // Clockwise arc ending at the bottom: the end point is the lowest point.
  const t_polygon_edge down = arc_about({0, 0}, 1, 0, 90, 1);
  EXPECT_TRUE(down.lowest_point(down.start_point, down.end_point, p, angle, flag, 1e-6));
  EXPECT_TRUE(flag);
  EXPECT_NEAR(p.y, -1, 1e-12);
}

TEST(Edge, ArcFromBulgeTable)
{
  // DXF convention: positive bulge counter-clockwise, sweep 4 atan |bulge|.
  struct row {
    double bulge;
    t_point centre;
    int dir;
    double sweep;
    double start, end;
  };
  // All rows use the chord from (0, 0) to (2, 0). A bulge of 1 gives 4 * 45 = 180 degrees, 0.4142
  // gives 4 * 22.5 = 90 and 2.4142 gives 4 * 67.5 = 270. Above 1 the arc is longer than a half
  // circle, so the centre moves to the other side of the chord: (1, 1) becomes (1, -1).
  const row rows[] = {
      {1, {1, 0}, 0, 180, 180, 0},
      {-1, {1, 0}, 1, 180, 180, 0},
      {0.41421356237, {1, 1}, 0, 90, 225, 315},
      {-0.41421356237, {1, -1}, 1, 90, 135, 45},
      {2.41421356237, {1, -1}, 0, 270, 135, 45},
      {-2.41421356237, {1, 1}, 1, 270, 225, 315},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.bulge);
    t_polygon_edge e;
    e.bulge = r.bulge;
    e.start_point = {0, 0};
    e.end_point = {2, 0};
    // For an edge that is not yet an arc the method fills in the arc's fields and returns the end
    // angle.
    const double end = e.arc_from_bulge();
    EXPECT_EQ(e.is_arc, 1);
    EXPECT_EQ(e.direction, r.dir);
    EXPECT_NEAR(e.center.x, r.centre.x, 1e-9);
    EXPECT_NEAR(e.center.y, r.centre.y, 1e-9);
    EXPECT_NEAR(e.sweep_angle, r.sweep, 1e-7);
    EXPECT_NEAR(e.start_angle, r.start, 1e-7);
    EXPECT_NEAR(e.end_angle, r.end, 1e-7);
    EXPECT_DOUBLE_EQ(end, e.end_angle);
    // The arc described really runs from the start point to the end point.
    const std::vector<t_point> pts = sample_edge(e, e.start_point, e.end_point, 8);
    EXPECT_NEAR(pts.front().x, 0, 1e-9);
    EXPECT_NEAR(pts.back().x, 2, 1e-9);
    EXPECT_NEAR(pts.back().y, 0, 1e-9);
  }
  // For an edge that is already an arc the return value is the bulge instead. With none stored it
  // comes from the sweep, tan(180 / 4) = 1; a stored bulge such as 0.3 is returned as it is, even
  // though the sweep would give 1.
  t_polygon_edge arc = arc_about({0, 0}, 1, 0, 180, 0);
  EXPECT_NEAR(arc.arc_from_bulge(), 1, 1e-12);  // computed from the sweep
  arc.bulge = 0.3;
  EXPECT_EQ(arc.arc_from_bulge(), 0.3);
}

TEST(Edge, XAtYAndMeasures)
{
  const t_polygon_edge quarter = arc_about({0, 0}, 1, 0, 90, 0);
  double x = 0;
  EXPECT_TRUE(quarter.x_at_y(quarter.start_point, quarter.end_point, x, 0.6, 1e-6));
  EXPECT_NEAR(x, 0.8, 1e-12);
  EXPECT_FALSE(quarter.x_at_y(quarter.start_point, quarter.end_point, x, 1.5, 1e-6));
  // The left half going down counter-clockwise, the right half going down clockwise.
  const t_polygon_edge left_down = arc_about({0, 0}, 1, 90, 180, 0);
  const t_polygon_edge right_down = arc_about({0, 0}, 1, 90, 180, 1);
  // Both arcs run between 90 and 270, and at y 0.6 the circle has x at -0.8 and 0.8. Only the
  // direction tells which side is meant.
  EXPECT_TRUE(left_down.arc_x_at_y(x, 0.6, 1e-6));
  EXPECT_NEAR(x, -0.8, 1e-12);
  EXPECT_TRUE(right_down.arc_x_at_y(x, 0.6, 1e-6));
  EXPECT_NEAR(x, 0.8, 1e-12);

  t_polygon_edge straight;
  EXPECT_TRUE(straight.x_at_y({0, 0}, {4, 8}, x, 2, 1e-6));
  EXPECT_DOUBLE_EQ(x, 1);

  const t_polygon_edge half = arc_about({0, 0}, 2, 0, 180, 0);
  EXPECT_NEAR(half.segment_area(), 2 * k_pi, 1e-12);
  EXPECT_NEAR(half.arc_length(), 2 * k_pi, 1e-12);
  EXPECT_NEAR(half.distance_to_point({0, 3}, 1e-6), 1, 1e-12);
  // The direction from the centre to (2, -1) points below the half circle, so the radial distance
  // of about 0.24 does not apply and the nearer end point (2, 0) decides.
  EXPECT_NEAR(half.distance_to_point({2, -1}, 1e-6), 1, 1e-12);  // nearest is the start point
}

TEST(Edge, CopyConstructDropsOnlyTheBulge)
{
  t_polygon_edge a = arc_about({1, 2}, 3, 10, 90, 1);
  a.bulge = 0.4142;
  a.tag = 99;
  t_polygon_edge b;
  b.copy_construct(a);
  EXPECT_EQ(b.bulge, 0);
  b.bulge = a.bulge;
  // Compares five doubles in memory from radius onwards, so the check depends on the order in
  // which the fields are declared. The bulge is made equal beforehand so that it cannot cause a
  // difference.
  EXPECT_EQ(std::memcmp(&a.radius, &b.radius, sizeof(double) * 5), 0);
  EXPECT_EQ(b.tag, 99);
  EXPECT_EQ(b.direction, 1);
  EXPECT_EQ(b.center.y, 2);
  EXPECT_EQ(b.end_point.x, a.end_point.x);
}

}  // namespace
