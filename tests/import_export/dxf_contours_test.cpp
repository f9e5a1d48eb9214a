// Chaining and nesting of contour pieces, without a file.
#include "import_export/dxf_contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

t_piece line(double x1, double y1, double x2, double y2, const char* layer = "0")
{
  t_piece p;
  p.layer = layer;
  piece_add_point(p, {x1, y1});
  piece_add_point(p, {x2, y2});
  return p;
}

// The square (x, y) to (x + side, y + side) as four LINEs.
void square(std::vector<t_piece>& pieces, double x, double y, double side)
{
  pieces.push_back(line(x, y, x + side, y));
  pieces.push_back(line(x + side, y, x + side, y + side));
  pieces.push_back(line(x + side, y + side, x, y + side));
  pieces.push_back(line(x, y + side, x, y));
}

TEST(DxfContours, ChainsCloseWhereTheyMeetAndDegeneratePiecesAreDropped)
{
  struct t_case {
    const char* name;
    std::vector<t_piece> pieces;
    int shapes;
    int open_chains;
    int dropped;
  };
  std::vector<t_case> cases;
  {
    // Two squares touching at one corner: two contours, not one figure 8.
    t_case c{"squares sharing a corner", {}, 2, 0, 0};
    square(c.pieces, 0, 0, 10);
    square(c.pieces, 10, 10, 10);
    cases.push_back(std::move(c));
  }
  {
    // A line drawn there and back closes without area.
    t_case c{"line there and back", {}, 0, 0, 1};
    c.pieces.push_back(line(0, 0, 10, 0));
    c.pieces.push_back(line(10, 0, 0, 0));
    c.pieces.push_back(line(0, 0, 0, 0));  // no length at all
    cases.push_back(std::move(c));
  }
  {
    // A zig-zag there and back through three points: a closed chain of
    // four vertices whose area is 0.
    t_case c{"zig-zag without area", {}, 0, 0, 1};
    c.pieces.push_back(line(0, 0, 10, 0));
    c.pieces.push_back(line(10, 0, 20, 0));
    c.pieces.push_back(line(20, 0, 10, 0));
    c.pieces.push_back(line(10, 0, 0, 0));
    cases.push_back(std::move(c));
  }
  {
    t_case c{"open L", {}, 0, 1, 0};
    c.pieces.push_back(line(0, 0, 10, 0));
    c.pieces.push_back(line(10, 0, 10, 10));
    cases.push_back(std::move(c));
  }
  {
    // Pieces of other layers are not joined unless layers mix.
    t_case c{"layers apart", {}, 0, 2, 0};
    c.pieces.push_back(line(0, 0, 10, 0, "a"));
    c.pieces.push_back(line(10, 0, 10, 10, "a"));
    c.pieces.push_back(line(10, 10, 0, 0, "b"));
    cases.push_back(std::move(c));
  }
  for (t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_assembly_result r = assemble_drawing(std::move(c.pieces), {}, {}, {});
    EXPECT_EQ(r.shape_count(), c.shapes);
    EXPECT_EQ(r.open_chains, c.open_chains);
    EXPECT_EQ(r.dropped_contours, c.dropped);
  }
}

TEST(DxfContours, ACircleReachingOverAnEdgeIsNoHole)
{
  // The circle's centre lies inside the square and no vertex of the square
  // is within its radius, but it crosses the bottom edge.
  std::vector<t_piece> pieces;
  square(pieces, 0, 0, 100);
  std::vector<t_imported_circle> circles{{{50, 3}, 5, "0"}, {{50, 50}, 5, "0"}};
  const t_assembly_result r = assemble_drawing(std::move(pieces), std::move(circles), {}, {});
  ASSERT_EQ(r.shape_count(), 2);
  const t_shape_with_holes& outer = r.layers[0].shapes[0];
  ASSERT_TRUE(outer.main_shape->polygon);
  ASSERT_EQ(outer.holes->length, 1);
  EXPECT_DOUBLE_EQ(outer.hole_at(0)->circle->center.y, 50);
}

TEST(DxfContours, EqualDistancesJoinTheFirstEndOfAPieceAtTheChainsStart)
{
  // The chain starts as the first line, F = (0, 0), L = (10, 0). Both ends
  // of the second line lie 5 from F and farther from L: its first end meets
  // F, so its last end (3, 4) goes in front. Joined the other way round,
  // (-3, 4) would stand in front; the gap left to L tells which.
  std::vector<t_piece> pieces;
  pieces.push_back(line(0, 0, 10, 0));
  pieces.push_back(line(-3, 4, 3, 4));
  t_assembly_options options;
  options.linking_distance = 5;
  const t_assembly_result r = assemble_drawing(std::move(pieces), {}, {}, options);
  EXPECT_EQ(r.open_chains, 1);
  EXPECT_NEAR(r.last_gap, std::hypot(10 - 3, 0 - 4), 1e-12);
}

}  // namespace
