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

// Drawings that crowd one place with many ends or many equal contours:
// every copy is assembled, each tie going the same way. How long they take
// is measured by `ketrano_bench dxf_import crowded`; a walk that rescanned every
// end would keep this test busy for hours under the sanitizers.
TEST(DxfContours, CrowdedDrawingsAssembleEveryCopy)
{
  constexpr int copies = 50000;
  t_piece_edge upper, lower;
  upper.is_arc = lower.is_arc = true;  // centre (0, 0), counter-clockwise
  auto half_circle = [](const t_point& from, const t_point& to, const t_piece_edge& edge, const char* layer) {
    t_piece p = line(from.x, from.y, to.x, to.y, layer);
    p.edges[0] = edge;
    return p;
  };
  struct t_case {
    const char* name;
    std::vector<t_piece> pieces;
    std::vector<t_imported_circle> circles;
    int shapes;
    int holes;
    int open_chains;
  };
  std::vector<t_case> cases;
  {
    // Every copy closes on itself: the earliest piece wins each tie.
    t_case c{"coinciding squares of lines", {}, {}, copies, 0, 0};
    for (int i = 0; i < copies; ++i)
      square(c.pieces, 0, 0, 10);
    cases.push_back(std::move(c));
  }
  {
    t_case c{"coinciding circles of two arcs", {}, {}, copies, 0, 0};
    for (int i = 0; i < copies; ++i) {
      c.pieces.push_back(half_circle({5, 0}, {-5, 0}, upper, "0"));
      c.pieces.push_back(half_circle({-5, 0}, {5, 0}, lower, "0"));
    }
    cases.push_back(std::move(c));
  }
  {
    t_case c{"coinciding circles", {}, {}, copies, 0, 0};
    for (int i = 0; i < copies; ++i)
      c.circles.push_back({{0, 0}, 5, "0"});
    cases.push_back(std::move(c));
  }
  {
    // Each square holds the next: holes and shapes alternate all the way.
    t_case c{"squares nested deep", {}, {}, 5000, 5000, 0};
    for (int i = 0; i < 10000; ++i) {
      t_piece p;
      p.layer = "0";
      p.closed = true;
      const double lo = i, hi = 20000.0 - i;
      for (const t_point q : {t_point{lo, lo}, t_point{hi, lo}, t_point{hi, hi}, t_point{lo, hi}})
        piece_add_point(p, q);
      p.edges.push_back({});
      c.pieces.push_back(std::move(p));
    }
    cases.push_back(std::move(c));
  }
  {
    // Lines there and back of another layer crowd the corner of one square.
    t_case c{"a square amid another layer's ends", {}, {}, 1, 0, 0};
    for (int i = 0; i < copies; ++i)
      c.pieces.push_back(line(0, 0, 3, 7, "other"));
    square(c.pieces, 0, 0, 10);
    c.pieces.push_back(line(3, 7, 1, 1, "other"));  // leaves one open chain of "other"
    c.open_chains = copies % 2 == 0 ? 1 : 0;
    cases.push_back(std::move(c));
  }
  for (t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_assembly_result r = assemble_drawing(std::move(c.pieces), std::move(c.circles), {}, {});
    int holes = 0;
    for (const t_assembled_layer& layer : r.layers)
      for (const t_shape_with_holes& shape : layer.shapes)
        holes += shape.holes ? shape.holes->length : 0;
    EXPECT_EQ(r.shape_count(), c.shapes);
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(r.open_chains, c.open_chains);
  }
}

}  // namespace
