// Inside, crossing and area for contours with arcs, read from the vertices
// and the arcs' centres and directions.
#include "foundation/geometry/contour_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>

namespace {

constexpr double pi = std::numbers::pi;

// Edge i starts at vertex i and runs to the next one, the last edge closing the contour. The edges
// stay straight until make_arc changes them.
t_shape polygon_shape(std::initializer_list<std::pair<double, double>> points)
{
  t_shape shape;
  shape.polygon = std::make_unique<t_polygon>();
  shape.polygon->allocate(static_cast<int>(points.size()));
  int i = 0;
  for (auto [x, y] : points)
    shape.polygon->vertices[i++].set_point({x, y});
  return shape;
}

// Sets only the flag, direction and centre; radius and angles are left untouched. The centre must
// therefore be equally far from both ends of the edge, as (20, 5) is 5 from both (20, 0) and (20,
// 10).
void make_arc(t_shape& shape, int edge, bool clockwise, t_point centre)
{
  shape.polygon->edges[edge].is_arc = 1;
  shape.polygon->edges[edge].direction = clockwise ? 1 : 0;
  shape.polygon->edges[edge].center = centre;
}

// 20 x 10 with its right side a half circle about (20, 5): bulging out to
// x 25 when counter-clockwise, cut in to x 15 when clockwise.
t_shape slot(bool clockwise)
{
  t_shape shape = polygon_shape({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  make_arc(shape, 1, clockwise, {20, 5});
  return shape;
}

t_shape circle_shape(double x, double y, double r)
{
  t_shape shape;
  shape.circle = std::make_unique<t_circle>();
  shape.circle->set(x, y, r);
  return shape;
}

}  // namespace

TEST(ContourGeometry, PointInsideContoursWithArcs)
{
  // One vertex and a full turn about (0, 0): a circle of radius 10.
  t_shape full_turn = polygon_shape({{10, 0}});
  // With a single vertex, edge 0 starts and ends at the same point, and equal ends stand for a
  // whole turn, not for an empty arc.
  make_arc(full_turn, 0, false, {0, 0});

  struct t_case {
    const char* what;
    // A reference lets several rows share one shape, so the shapes must be declared before the
    // table and outlive it.
    const t_shape& shape;
    t_point p;
    bool inside;
  };
  const t_shape out = slot(false), in = slot(true), circle = circle_shape(30, 30, 10);
  // The slot rows follow from the distance to (20, 5), with radius 5. (23, 5) is 3 away, so it is
  // inside the bulge though right of the chord, while (17, 5), also 3 away, falls in the cut. (16,
  // 1) is about 5.66 away and stays in the body. For the full turn, (7.1, 7.1) is about 10.04 from
  // the centre, just outside radius 10.
  const t_case cases[] = {
      {"round end beyond the chord", out, {23, 5}, true},
      {"round end, high up", out, {22, 8}, true},
      {"beyond the round end", out, {25.5, 5}, false},
      {"body", out, {10, 5}, true},
      {"in the cut-in end", in, {17, 5}, false},
      {"below the cut-in end", in, {16, 1}, true},
      {"body of the cut-in slot", in, {10, 5}, true},
      // A circle is two half arcs whose chords lie on y 30.
      {"circle, on the chords' line", circle, {33, 30}, true},
      {"circle, left of the centre on that line", circle, {21, 30}, true},
      {"circle, just outside on that line", circle, {40.5, 30}, false},
      {"circle, near the top", circle, {30, 39.9}, true},
      {"full turn, centre", full_turn, {0, 0}, true},
      {"full turn, on the vertex's height", full_turn, {-9.9, 0}, true},
      {"full turn, outside", full_turn, {7.1, 7.1}, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(point_in_contour(c.p, contour_edges(c.shape)), c.inside);
  }
}

TEST(ContourGeometry, EdgesMeetWhereTheyTouchOrCross)
{
  const double tolerance = 1e-6;
  const auto edges_of = [](const t_shape& shape) { return contour_edges(shape); };
  struct t_case {
    const char* what;
    t_shape a;
    t_shape b;
    bool meet;
  };
  // The line at 5.001 misses the circle by 0.001, a thousand times the tolerance. Circles touch
  // from inside when their centres are as far apart as their radii differ, here 2 = 5 - 3. The
  // square in the cut has its farthest corners about 4.12 from (20, 5), short of the arc at 5;
  // moving its left side to x 14 puts corners about 6.08 away, so it crosses.
  t_case cases[] = {
      {"line touching a circle", circle_shape(0, 0, 5), polygon_shape({{-10, 5}, {10, 5}, {0, 20}}), true},
      {"line passing just above a circle", circle_shape(0, 0, 5), polygon_shape({{-10, 5.001}, {10, 5.001}, {0, 20}}),
       false},
      {"circles touching from outside", circle_shape(0, 0, 5), circle_shape(10, 0, 5), true},
      {"circles touching from inside", circle_shape(0, 0, 5), circle_shape(2, 0, 3), true},
      {"circle inside another", circle_shape(0, 0, 5), circle_shape(1, 0, 3), false},
      {"the same circle twice", circle_shape(0, 0, 5), circle_shape(0, 0, 5), true},
      // The cut-in arc of one slot reaches x 15; a square from x 16 lies
      // in the cut and never meets it.
      {"square in the cut of a slot", slot(true), polygon_shape({{16, 4}, {18, 4}, {18, 6}, {16, 6}}), false},
      {"square across the cut's arc", slot(true), polygon_shape({{14, 4}, {18, 4}, {18, 6}, {14, 6}}), true},
  };
  for (t_case& c : cases) {
    SCOPED_TRACE(c.what);
    bool meet = false;
    // One meeting pair of edges is enough, and once it is found the remaining pairs are no longer
    // tested.
    for (const t_contour_edge& e : edges_of(c.a))
      for (const t_contour_edge& f : edges_of(c.b))
        meet = meet || edges_meet(e, f, tolerance);
    EXPECT_EQ(meet, c.meet);
  }
}

TEST(ContourGeometry, EnclosedAreaCountsArcsByTheirDirection)
{
  // The rectangle gives 200 and the half disc of radius 5 about 39.27, added for a bulge and taken
  // away for a cut.
  EXPECT_NEAR(enclosed_area(slot(false)), 200 + pi * 25 / 2, 1e-9);
  EXPECT_NEAR(enclosed_area(slot(true)), 200 - pi * 25 / 2, 1e-9);
  // A clockwise contour has the same area.
  t_shape reversed = slot(false);
  // Reversing must flip the arc's direction along with the vertex order. If it did not, the bulge
  // would turn into a cut and the area would drop to about 160.73.
  reversed.polygon->reverse();
  EXPECT_NEAR(enclosed_area(reversed), 200 + pi * 25 / 2, 1e-9);
  EXPECT_NEAR(enclosed_area(circle_shape(0, 0, 2)), 4 * pi, 1e-12);
  // Two points enclose nothing, and a shape with neither polygon nor circle also counts as 0.
  EXPECT_EQ(enclosed_area(polygon_shape({{0, 0}, {10, 0}})), 0);
  EXPECT_EQ(enclosed_area(t_shape{}), 0);
}

TEST(ContourGeometry, AContourWithinAnotherTouchingItOrNot)
{
  const t_shape plate = slot(false);  // 0..20 x 0..10, round end out to x 25
  struct t_case {
    const char* what;
    t_shape inner;
    bool within;
  };
  // Touching counts as within: the circle of radius 5 about (20, 5) meets the round end and still
  // passes. The square wholly outside and the one round the plate have no edge meeting the
  // plate's, so a test for crossings alone could not reject them.
  const t_case cases[] = {
      {"a square well inside", polygon_shape({{2, 2}, {6, 2}, {6, 6}, {2, 6}}), true},
      {"a square on the plate's edge", polygon_shape({{0, 0}, {6, 0}, {6, 6}, {0, 6}}), true},
      {"a circle in the round end", circle_shape(21, 5, 3), true},
      {"a circle touching the round end", circle_shape(20, 5, 5), true},
      {"a square wholly outside", polygon_shape({{40, 40}, {45, 40}, {45, 45}, {40, 45}}), false},
      {"a square standing out of the top", polygon_shape({{2, 8}, {6, 8}, {6, 12}, {2, 12}}), false},
      // Its corners are all outside: larger than the plate.
      {"a square round the plate", polygon_shape({{-5, -5}, {30, -5}, {30, 15}, {-5, 15}}), false},
      {"a circle larger than the plate", circle_shape(10, 5, 20), false},
      {"nothing", t_shape{}, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments are not interchangeable: the contour to be contained comes first, the
    // container second.
    EXPECT_EQ(contour_within(c.inner, plate, 1e-6), c.within);
  }
}
