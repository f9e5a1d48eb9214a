/*
 * Checks how drawing coordinates become whole pixels and back, and the screen shapes and hit tests
 * that rest on this mapping. A coordinate is scaled, cut to an integer and shifted by an offset; a
 * mirrored y is then subtracted from the area height. Outlines, circles, rectangles and cuts
 * follow the same arithmetic, so the expected numbers can be worked out by hand. The tests share
 * no state, and quarter_disc supplies the arcs.
 */
#include "drawing/pixel_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing_fixtures.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "support/true_shape_shapes.h"

namespace {

using true_shape_shapes::polygon;

TEST(PixelMapping, ForwardMappingTruncatesTowardZeroAndClamps)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct t_case {
    const char* name;
    double value, scale;
    int offset, area_height;
    bool mirror;
    int x, y;
  };
  // The first rows trace as 3.7 x 2 = 7.4, cut to 7, plus 10 = 17, and mirrored 100 - 17 = 83. The
  // third tells truncation from rounding down: -0.6 becomes 0 and gives 10, where a floor would
  // give 9. Not-a-number gives a plain 0, without the offset of 7.
  const t_case cases[] = {
      {"scale 2, offset 10", 3.7, 2, 10, 100, false, 17, 17},
      {"mirrored about the area height", 3.7, 2, 10, 100, true, 17, 83},
      {"negative products truncate toward zero", -0.6, 1, 10, 100, false, 10, 10},
      {"far beyond the area is held at the limit", 1e300, 1, 10, 100, false, pixel_coordinate_limit,
       pixel_coordinate_limit},
      {"far below, mirrored", 1e300, 1, 0, 100, true, pixel_coordinate_limit, -pixel_coordinate_limit},
      {"an infinite scale", 1, inf, 0, 100, false, pixel_coordinate_limit, pixel_coordinate_limit},
      {"not a number", nan, 1, 7, 100, false, 0, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawing_to_screen_x(c.value, c.scale, c.offset), c.x);
    EXPECT_EQ(drawing_to_screen_y(c.value, c.scale, c.offset, c.area_height, c.mirror), c.y);
  }
}

TEST(PixelMapping, InverseMappingUndoesTheForwardOne)
{
  for (bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirrored" : "plain");
    // 40 x 2.5 is exactly 100, so truncation loses nothing and the way back can be compared for
    // equality: the pixel is 107, or 300 - 107 = 193 when mirrored.
    const int py = drawing_to_screen_y(40, 2.5, 7, 300, mirror);
    EXPECT_DOUBLE_EQ(screen_to_drawing_y(py, 7, 300, mirror, 2.5), 40);
    EXPECT_DOUBLE_EQ(screen_to_drawing_x(drawing_to_screen_x(40, 2.5, 7), 7, 2.5), 40);
    // A scale of 0 has no inverse; the answer is 0 instead of a division by it.
    EXPECT_EQ(screen_to_drawing_y(py, 7, 300, mirror, 0), 0);
  }
  EXPECT_EQ(screen_to_drawing_x(10, 0, 0), 0);
}

// A quarter disc of radius 50: the arc from (50, 0) to (0, 50) about the origin,
// then straight back through the origin.
t_shape quarter_disc(bool clockwise)
{
  // Both contours enclose the same quarter, walked in opposite directions. The arc leaves the
  // first vertex, which is why edges[0] is adjusted below.
  t_shape disc = clockwise ? polygon({{0, 50, true, true, 0, 0}, {50, 0}, {0, 0}})
                           : polygon({{50, 0, true, false, 0, 0}, {0, 50}, {0, 0}});
  // Exact angles, so the count does not hang on the last bit of a computed sweep.
  disc.polygon->edges[0].start_angle = clockwise ? 90 : 0;
  disc.polygon->edges[0].sweep_angle = 90;
  return disc;
}

TEST(ScreenPolygon, ArcsAreSteppedAboutEveryOneAndAThreeQuarterPixels)
{
  // 100 / (scale x radius) = 2 degrees: inner points at 2, 4, .., 88 degrees.
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    const t_shape disc = quarter_disc(clockwise);
    t_screen_polygon outline;
    outline.set_from_polygon(*disc.polygon, 0, 0, false, 0, 1.0, 0, 0);
    // Three vertices plus 88 / 2 = 44 inner points. The arc's end is itself the next vertex, so it
    // must not be added twice.
    ASSERT_EQ(outline.points.size(), 3u + 44u);
    // points[0] is the arc's start vertex, so index 1 is the first inner point and index 44 the
    // last. A clockwise arc counts down from 90 degrees, which swaps the two angles.
    const double first = clockwise ? 88 : 2;
    const double a = first * std::numbers::pi / 180;
    EXPECT_EQ(outline.points[1],
              (t_pixel_point{static_cast<int>(50 * std::cos(a)), static_cast<int>(50 * std::sin(a))}));
    const double last = clockwise ? 2 : 88;
    const double b = last * std::numbers::pi / 180;
    EXPECT_EQ(outline.points[44],
              (t_pixel_point{static_cast<int>(50 * std::cos(b)), static_cast<int>(50 * std::sin(b))}));
  }
}

TEST(ScreenPolygon, ArcPointsStayBoundedAtAnyZoom)
{
  const t_shape disc = quarter_disc(false);
  struct t_case {
    const char* name;
    double scale;
    size_t min_points, max_points;
  };
  // The step is 100 / (scale x radius) degrees with radius 50. At 1e-6 that is 2,000,000 degrees,
  // far past the arc's 90, yet one inner point is kept: 3 + 1 = 4. At 1e12 it would call for some
  // 4.5e13 points, hence the cap.
  const t_case cases[] = {
      {"a tiny arc still gets its first inner point", 1e-6, 4, 4},
      {"a huge zoom is capped", 1e12, max_arc_points, 3 + max_arc_points},
      {"an infinite scale draws the chord", std::numeric_limits<double>::infinity(), 3, 3},
      {"a zero scale draws the chord", 0, 3, 3},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_screen_polygon outline;
    outline.set_from_polygon(*disc.polygon, 0, 0, true, 1000, c.scale, 0, 0);
    EXPECT_GE(outline.points.size(), c.min_points);
    EXPECT_LE(outline.points.size(), c.max_points);
    for (const t_pixel_point& p : outline.points) {
      EXPECT_LE(std::abs(p.x), pixel_coordinate_limit);
      EXPECT_LE(std::abs(p.y), pixel_coordinate_limit);
    }
  }
  t_shape flat = polygon({{0, 0}, {10, 0}, {10, 10}});
  flat.polygon->edges[0].is_arc = 1;  // an arc of radius 0: nothing to step
  // With radius 0 the step 100 / (scale x radius) would divide by zero; only the three vertices
  // may come out.
  flat.polygon->edges[0].radius = 0;
  flat.polygon->edges[0].sweep_angle = 90;
  t_screen_polygon outline;
  outline.set_from_polygon(*flat.polygon, 0, 0, false, 0, 1, 0, 0);
  EXPECT_EQ(outline.points.size(), 3u);
}

TEST(ScreenPolygon, TurnedOutlineExchangesTheAxesAndOriginShifts)
{
  const t_shape triangle = polygon({{10, 0}, {30, 0}, {10, 20}});
  t_screen_polygon plain, turned;
  // Offset and origin are both added: (10, 0) becomes (10 + 5 + 100, 0 + 7 + 200) = (115, 207).
  plain.set_from_polygon(*triangle.polygon, 5, 7, false, 0, 1, 100, 200);
  // The axes change places before the offsets are added, so the x offset goes to the former y:
  // (10, 0) becomes (0 + 5, 10 + 7) = (5, 17).
  turned.set_from_polygon_turned(*triangle.polygon, 5, 7, false, 0, 1, 0, 0);
  EXPECT_EQ(plain.points, (std::vector<t_pixel_point>{{115, 207}, {135, 207}, {115, 227}}));
  EXPECT_EQ(turned.points, (std::vector<t_pixel_point>{{5, 17}, {5, 37}, {25, 17}}));
}

TEST(ScreenShapes, RotationTurnsAboutThePoint)
{
  t_screen_circle circle;
  circle.center_x = 40, circle.center_y = 30, circle.radius = 9;
  // Turning about the circle's own centre must leave it exactly in place, with no pixel lost to
  // truncation at an uneven angle.
  circle.rotate(40, 30, 73);
  EXPECT_EQ(circle.center_x, 40);
  EXPECT_EQ(circle.center_y, 30);
  EXPECT_EQ(circle.radius, 9);
  circle.center_y = 0;
  circle.rotate(0, 0, 90);  // (40, 0) -> (0, 40)
  EXPECT_EQ(circle.center_x, 0);
  EXPECT_EQ(circle.center_y, 40);

  t_screen_polygon p;
  p.points = {{3, 4}, {-7, 11}};
  p.rotate(1, 1, 0);
  EXPECT_EQ(p.points, (std::vector<t_pixel_point>{{3, 4}, {-7, 11}}));
}

TEST(ScreenShapes, MakeReplacesTheShapeInTheSlot)
{
  std::unique_ptr<t_screen_shape> slot;
  const t_shape c = true_shape_shapes::circle(10, 10, 5);
  make_screen_circle(slot, *c.circle, 0, 0, 0, false, 2);
  // The kind is asserted before the static_cast, which is valid only if the slot really holds a
  // circle. The radius is 5 x 2 = 10 pixels.
  ASSERT_EQ(slot->kind(), t_screen_shape::t_kind::circle);
  EXPECT_EQ(static_cast<t_screen_circle&>(*slot).radius, 10);
  const t_shape square = true_shape_shapes::rectangle(0, 0, 4, 4);
  make_screen_polygon(slot, *square.polygon, 0, 0, 0, false, 2);
  ASSERT_EQ(slot->kind(), t_screen_shape::t_kind::polygon);
  EXPECT_EQ(static_cast<t_screen_polygon&>(*slot).points.size(), 4u);
}

TEST(HitTests, RectanglesCutsAndShapes)
{
  // A piece and a waste from (10, 20) to (60, 50) at scale 1, no offsets.
  const t_placed_piece piece = placed_piece(10, 20, 50, 30);
  const t_waste waste = waste_of(10, 20, 50, 30);
  const t_cut vertical = cut_of(100, 0, 100, 80);
  const t_cut horizontal = cut_of(0, 90, 80, 90);
  const t_cut short_vertical = cut_of(100, 10, 100, 10.4);  // both ends on pixel row 10
  t_shaped_piece disc;
  disc.main_shape = true_shape_shapes::circle(50, 50, 10);
  t_shaped_piece notched;  // a U: the notch from x 10 to 20 reaches down to y 10
  notched.main_shape = polygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
  const t_shaped_piece empty;
  struct t_case {
    const char* name;
    bool hit, expected;
  };
  // Rectangles are hit strictly inside: column 10 and row 50 are edges and miss. Mirrored about
  // height 100, rows 20 to 50 become 80 to 50, so row 65 hits and 30 misses. A cut is hit up to 5
  // pixels to its side, but not on its end row 80. For the circle, (60, 50) is exactly 10 from the
  // centre and counts, while (58, 58) is about 11.3 away.
  const t_case cases[] = {
      {"inside a piece", point_in_placed_piece(30, 30, piece, 0, 0, 100, 1, false), true},
      {"on a piece's edge", point_in_placed_piece(10, 30, piece, 0, 0, 100, 1, false), false},
      {"inside a mirrored piece", point_in_placed_piece(30, 65, piece, 0, 0, 100, 1, true), true},
      {"outside a mirrored piece", point_in_placed_piece(30, 30, piece, 0, 0, 100, 1, true), false},
      {"inside a waste", point_in_waste(59, 49, waste, 0, 0, 100, 1, false), true},
      {"on a waste's edge", point_in_waste(59, 50, waste, 0, 0, 100, 1, false), false},
      {"5 pixels beside a vertical cut", point_near_cut(105, 40, vertical, 0, 0, 100, 1, false), true},
      {"6 pixels beside a vertical cut", point_near_cut(94, 40, vertical, 0, 0, 100, 1, false), false},
      {"past a vertical cut's end", point_near_cut(100, 80, vertical, 0, 0, 100, 1, false), false},
      {"beside a mirrored vertical cut", point_near_cut(100, 40, vertical, 0, 0, 100, 1, true), true},
      {"5 pixels above a horizontal cut", point_near_cut(40, 85, horizontal, 0, 0, 100, 1, false), true},
      // Its ends map to one pixel row, so it counts as horizontal, between equal x.
      {"a vertical cut shorter than a pixel is never hit", point_near_cut(100, 10, short_vertical, 0, 0, 100, 1, false),
       false},
      {"a circle's rim counts", point_in_shaped_piece(60, 50, disc, 0, 0, 100, 1, false), true},
      {"beyond a circle's rim", point_in_shaped_piece(58, 58, disc, 0, 0, 100, 1, false), false},
      {"in a polygon's arm", point_in_shaped_piece(5, 20, notched, 0, 0, 100, 1, false), true},
      {"in a polygon's notch", point_in_shaped_piece(15, 20, notched, 0, 0, 100, 1, false), false},
      {"a piece without a contour", point_in_shaped_piece(0, 0, empty, 0, 0, 100, 1, false), false},
  };
  for (const t_case& c : cases)
    EXPECT_EQ(c.hit, c.expected) << c.name;
}

TEST(HitTests, EvenOddTestSurvivesFarOffOutlines)
{
  // Pixel differences of millions multiplied together need 64 bits.
  t_shaped_piece wide;
  // 4e6 x 3e6 is 1.2e13, far above the 2.1e9 a 32-bit int holds; an overflowing product could
  // change sign and flip the answer.
  wide.main_shape = polygon({{0, 0}, {4e6, 0}, {4e6, 3e6}, {0, 3e6}});
  EXPECT_TRUE(point_in_shaped_piece(2000000, 1500000, wide, 0, 0, 0, 1, false));
  EXPECT_FALSE(point_in_shaped_piece(-1, 1500000, wide, 0, 0, 0, 1, false));
}

TEST(PixelMapping, PlacedPieceScreenRectangleHasItsUpperLeftCorner)
{
  const t_placed_piece piece = placed_piece(10, 20, 50, 30);
  // Plain, the corner is (10 x 2 + 5, 20 x 2 + 5) = (25, 45). Mirrored, row 45 becomes 200 - 45 =
  // 155, the lower edge, and going up by the height of 60 gives 95.
  EXPECT_EQ(placed_piece_screen_rectangle(piece, 5, 5, 200, false, 2), (t_pixel_rectangle{25, 45, 100, 60}));
  // Mirrored: the piece's top_y edge is its lower edge on the screen.
  EXPECT_EQ(placed_piece_screen_rectangle(piece, 5, 5, 200, true, 2), (t_pixel_rectangle{25, 95, 100, 60}));
}

}
