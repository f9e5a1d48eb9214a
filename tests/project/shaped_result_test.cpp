/*
 * Exercises the result of nesting free shapes on a sheet: copying, comparison, moving and turning,
 * counting how deeply pieces lie in each other's holes, and emptying. Most tests start from the
 * same sample sheet, change a copy and look at what followed the change and what stayed. The
 * contours carry the geometry, while offsets and angle are a separate record of the placement, so
 * the two can differ after a move.
 */
#include "project/shaped_result.h"

#include "project_test_support.h"
#include "result_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ShapedResult, FreshPieceIsMirroredAndCopiesAreDeep)
{
  t_shaped_piece p;
  EXPECT_EQ(p.mirrored, 1);
  EXPECT_EQ(p.index, -1);
  EXPECT_EQ(p.color, 0xffffff);

  const t_shaped_sheet_result original = sample_shaped_result();
  t_shaped_sheet_result copy = original;
  copy.pieces[0].holes[0].shape.move_by(5, 5);
  copy.sheet_shape.main_shape.move_by(1, 0);
  // The change went into a hole two levels down, so sharing a contour at the sheet, piece or hole
  // level would alter the original as well.
  EXPECT_FALSE(shapes_equal(copy.pieces[0].holes[0].shape, original.pieces[0].holes[0].shape, 1e-6));
  EXPECT_TRUE(shapes_equal(original.sheet_shape.main_shape, rectangle_contour(0, 0, 1000, 500), 1e-6));
}

TEST(ShapedResult, EqualityIgnoresOffsetsQuantityAndIndexButNotPieceOrder)
{
  const t_shaped_sheet_result a = sample_shaped_result();
  t_shaped_sheet_result b = a;
  b.pieces[0].offset_x = 7;
  b.pieces[1].offset_y = 8;
  b.pieces[1].index = 9;
  b.pieces[1].inside_other_part = 0;
  b.quantity = 5;
  b.area_covered = 0.1;
  b.sheet_shape.index = 0;
  EXPECT_TRUE(a.equals(b, 1e-6));

  t_shaped_sheet_result swapped = a;
  std::swap(swapped.pieces[0], swapped.pieces[1]);
  // Pieces are compared position by position, so the same two pieces in another order make a
  // different result.
  EXPECT_FALSE(a.equals(swapped, 1e-6));

  const std::pair<const char*, void (*)(t_shaped_sheet_result&)> changes[] = {
      {"sheet hole", [](t_shaped_sheet_result& s) { s.sheet_shape.holes.pop_back(); }},
      {"sheet trim", [](t_shaped_sheet_result& s) { s.sheet_shape.trim = 3; }},
      {"sheet cost", [](t_shaped_sheet_result& s) { s.sheet_shape.solution_cost = 1; }},
      {"piece mirror", [](t_shaped_sheet_result& s) { s.pieces[0].mirrored = 1; }},
      {"piece turn", [](t_shaped_sheet_result& s) { s.pieces[0].rotated_angle = 45; }},
      {"piece contour", [](t_shaped_sheet_result& s) { s.pieces[1].main_shape.move_by(1, 0); }},
      {"piece hole", [](t_shaped_sheet_result& s) { s.pieces[0].holes[0].shape.move_by(0, 1); }},
  };
  // Each change is applied to a fresh copy, so a failure points to the one named field.
  for (const auto& [what, change] : changes) {
    t_shaped_sheet_result c = a;
    change(c);
    EXPECT_FALSE(a.equals(c, 1e-6)) << what;
  }
}

TEST(ShapedResult, MoveAndTurnCarryTheHolesButNotTheRecordedPlacement)
{
  t_shaped_piece p = sample_shaped_result().pieces[0];
  p.move(10, -20);
  EXPECT_TRUE(shapes_equal(p.main_shape, rectangle_contour(110, 80, 300, 300), 1e-6));
  EXPECT_TRUE(shapes_equal(p.holes[0].shape, rectangle_contour(160, 130, 200, 200), 1e-6));
  EXPECT_EQ(p.offset_x, 100);

  // The point is the centre of both squares: 110 + 300 / 2 = 260 and 80 + 300 / 2 = 230 for the
  // piece, 160 + 200 / 2 and 130 + 200 / 2 for the hole. A half turn therefore leaves the hole's
  // bounds at 160 and 130.
  p.rotate_about(t_point{260, 230}, 180);
  // Bounds are stored with the shape, so they are refreshed before being read.
  p.main_shape.update_bounds();
  p.holes[0].shape.update_bounds();
  EXPECT_NEAR(p.holes[0].shape.bounds()->min_x, 160, 1e-9);
  EXPECT_NEAR(p.holes[0].shape.bounds()->min_y, 130, 1e-9);
  EXPECT_EQ(p.rotated_angle, 22.5);
}

TEST(ShapedResult, NestingDepthCountsPiecesNotHoles)
{
  t_shaped_sheet_result s;
  t_shaped_piece one;  // two holes, both around the small piece's box
  one.main_shape = rectangle_contour(0, 0, 100, 100);
  one.holes = {hole_of(rectangle_contour(10, 10, 50, 50)), hole_of(rectangle_contour(5, 5, 60, 60))};
  t_shaped_piece two;  // a second piece whose hole also holds it
  two.main_shape = rectangle_contour(0, 0, 100, 100);
  // The circle has radius 40 around the centre of the small box, whose corners are about 21 away,
  // so the box fits inside.
  two.holes = {hole_of(circle_contour(35, 35, 40))};
  t_shaped_piece small;
  small.main_shape = rectangle_contour(20, 20, 30, 30);
  // A leftover value that the count must replace, not add to.
  small.inside_other_part = 7;
  s.pieces = {one, small};
  s.count_pieces_inside_holes(1e-6);
  // Both holes belong to one piece, so they count once.
  EXPECT_EQ(s.pieces[1].inside_other_part, 1);
  EXPECT_EQ(s.pieces[0].inside_other_part, 0);

  s.pieces = {one, two, small};
  s.count_pieces_inside_holes(1e-6);
  EXPECT_EQ(s.pieces[2].inside_other_part, 2);
  EXPECT_EQ(s.pieces[0].inside_other_part, 0);

  t_shaped_piece empty;  // no contour: counts nothing, and is in nothing
  s.pieces = {one, empty};
  s.count_pieces_inside_holes(1e-6);
  EXPECT_EQ(s.pieces[1].inside_other_part, 0);
}

TEST(ShapedResult, FreeContentsEmptiesSheetAndPieces)
{
  t_shaped_sheet_result s = sample_shaped_result();
  s.free_contents();
  EXPECT_EQ(s.num_pieces(), 0);
  EXPECT_EQ(s.sheet_shape.num_holes(), 0);
  EXPECT_TRUE(s.sheet_shape.main_shape.empty());
  EXPECT_EQ(s.area_covered, 0);
  EXPECT_EQ(s.sheet_shape.material.str(), L"steel 2mm");
}

}  // namespace
