/*
 * Feeds the shared geometry predicates small shapes with known answers, pairing matches with near
 * misses.
 */
#include <gtest/gtest.h>

#include "support/geometry_predicates.h"

namespace {

// The shared predicates must be able to fail, or every test built on them is void.
TEST(GeometryPredicates, CanFail)
{
  const std::vector<t_point> on_circle = {{1, 0}, {0, 1}, {-1, 0}};
  EXPECT_TRUE(points_near_circle(on_circle, {0, 0}, 1, 1e-12));
  // The second point is 0.01 off the circle, ten times the tolerance.
  EXPECT_FALSE(points_near_circle({{1, 0}, {0, 1.01}}, {0, 0}, 1, 1e-3));

  t_polygon a = make_test_polygon({{0, 0}, {1, 0}, {0, 1}});
  t_polygon b = a;
  EXPECT_TRUE(polygons_equal_within(a, b, 0));
  b.vertices[2].y = 1.1;
  EXPECT_FALSE(polygons_equal_within(a, b, 1e-3));
  t_polygon c = a;
  // The vertices stay the same, so only a comparison of the edges can tell the two apart.
  make_test_arc(c, 0, {0.5, 0.5}, 0);
  EXPECT_FALSE(polygons_equal_within(a, c, 1e-3));
  t_polygon d = c;
  // Direction alone must count as a difference.
  d.edges[0].direction = 1;
  EXPECT_FALSE(polygons_equal_within(c, d, 1e-3));

  const std::vector<t_point> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_DOUBLE_EQ(polyline_area(square), 4);
  EXPECT_TRUE(inside_polyline(square, {1, 1}));
  EXPECT_FALSE(inside_polyline(square, {3, 1}));
  EXPECT_DOUBLE_EQ(distance_to_polyline(square, {3, 1}), 1);
}

}  // namespace
