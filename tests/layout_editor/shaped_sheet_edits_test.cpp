/*
 * Tests removing and moving pieces of a shaped sheet, and the project statistics that must follow
 * each edit. The fixture books two like sheets into one material summary, then edits only one of
 * them. An edit has to update the sheet's covered share, its cost and the flags for pieces lying
 * in another part's hole, and bring the summary along. After an edit, or a refused one, the
 * summary is compared with one summed afresh from both sheets, so a difference booked wrongly
 * shows up.
 */
#include "layout_editor/shaped_sheet_edits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "project/project_document.h"
#include "support/shaped_sheets.h"

namespace {

using namespace shaped_sheets;

// A project whose true-shape statistics hold the test sheet and one more
// sheet of the same material, as a run leaves them.
struct ShapedSheetEdits : ::testing::Test {
  t_project_document project;
  t_shaped_sheet_result sheet = sheet_with_frame();
  t_shaped_sheet_result other = sheet_with_frame();

  void SetUp() override
  {
    project.technical_parameters.true_shape.precision = 1e-6;
    project.shaped_material_summary.add_shaped_sheet_result(other);
    project.shaped_material_summary.add_shaped_sheet_result(sheet);
  }

  // The statistics as they would be summed up from scratch.
  void expect_statistics_rebuilt()
  {
    // Booked in the same order as in SetUp. Both sheets share a material, so they must end in a
    // single entry. A failing ASSERT here leaves only this helper, not the test that called it.
    t_material_summary_list fresh;
    fresh.add_shaped_sheet_result(other);
    fresh.add_shaped_sheet_result(sheet);
    ASSERT_EQ(project.shaped_material_summary.size(), 1);
    const t_material_summary_entry& got = project.shaped_material_summary.entries[0];
    const t_material_summary_entry& want = fresh.entries[0];
    EXPECT_NEAR(got.stock_area.to_double(), want.stock_area.to_double(), 1e-6);
    EXPECT_NEAR(got.covered_area.to_double(), want.covered_area.to_double(), 1e-6);
    EXPECT_EQ(got.piece_count, want.piece_count);
    EXPECT_NEAR(got.cost, want.cost, 1e-9);
  }
};

// The covered areas add up to 725: block 200, frame 500 without its window, square 25. Each case
// expects 725 less the removed piece.
TEST_F(ShapedSheetEdits, RemovingAPieceTakesOffItsMaterialAndRecountsHoles)
{
  struct t_case {
    const char* name;
    int index;
    double covered;  // of the sheet's 5000
    int pieces_inside_holes;
  };
  const t_case cases[] = {
      {"block", k_block, 525, 1},
      // The frame counts without its window; the square then lies in no hole.
      {"frame", k_frame, 225, 0},
      {"square in the window", k_inner, 700, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The indices name places in the untouched sheet, so each case starts from a new one. The
    // summary is cleared first because SetUp adds both sheets again and would count them twice.
    sheet = sheet_with_frame();
    project.shaped_material_summary.clear();
    SetUp();

    ASSERT_TRUE(remove_shaped_piece(project, sheet, c.index));
    EXPECT_EQ(sheet.num_pieces(), 2);
    EXPECT_NEAR(sheet.area_covered * 5000, c.covered, 1e-9);
    // The cost shrinks with the covered area, from 10 at 725: without the block it is 10 * 525 /
    // 725, about 7.24.
    EXPECT_NEAR(sheet.sheet_shape.solution_cost, 10 * c.covered / 725, 1e-9);
    int inside = 0;
    for (const t_shaped_piece& p : sheet.pieces)
      inside += p.inside_other_part;
    EXPECT_EQ(inside, c.pieces_inside_holes);
    expect_statistics_rebuilt();
  }
}

TEST_F(ShapedSheetEdits, EmptiedSheetCoversNothing)
{
  while (sheet.num_pieces() > 0)
    ASSERT_TRUE(remove_shaped_piece(project, sheet, 0));
  EXPECT_EQ(sheet.area_covered, 0);
  EXPECT_EQ(sheet.sheet_shape.solution_cost, 0);
  expect_statistics_rebuilt();
  // What remains is the other sheet's: its three pieces count twice each, and the emptied sheet
  // adds none.
  EXPECT_EQ(project.shaped_material_summary.entries[0].piece_count, 2 * 3);
}

TEST_F(ShapedSheetEdits, RefusedEditsChangeNothing)
{
  const t_shaped_sheet_result before = sheet_with_frame();
  EXPECT_FALSE(remove_shaped_piece(project, sheet, -1));
  EXPECT_FALSE(remove_shaped_piece(project, sheet, 3));
  EXPECT_FALSE(move_shaped_piece(project, sheet, 3, {0, 0}, 0, 1, 1));
  // The target and the angle must be finite; NaN and infinity are refused before anything is
  // written.
  EXPECT_FALSE(move_shaped_piece(project, sheet, 0, {0, 0}, 0, std::nan(""), 1));
  EXPECT_FALSE(move_shaped_piece(project, sheet, 0, {0, 0}, INFINITY, 1, 1));
  EXPECT_TRUE(sheet.equals(before, 1e-9));
  EXPECT_EQ(sheet.area_covered, before.area_covered);
  expect_statistics_rebuilt();
}

TEST_F(ShapedSheetEdits, MoveKeepsFractionsAndTurnsAboutTheCentre)
{
  // Turned a quarter about its corner (20, 10), then moved by a fraction of
  // a unit: the block stands from (20, -10) to (30, 10), then shifted.
  ASSERT_TRUE(move_shaped_piece(project, sheet, k_block, {20, 10}, 90, 0.25, -0.375));
  // A turn of 90 takes an offset (dx, dy) from the centre to (dy, -dx), so the 20 x 10 block
  // becomes 10 wide and reaches 20 towards smaller y. The shift is added after the turn.
  const t_bounds* box = sheet.pieces[k_block].main_shape.bounds();
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->min_x, 20.25, 1e-9);
  EXPECT_NEAR(box->max_x, 30.25, 1e-9);
  EXPECT_NEAR(box->min_y, -10.375, 1e-9);
  EXPECT_NEAR(box->max_y, 9.625, 1e-9);
  EXPECT_NEAR(sheet.area_covered * 5000, 725, 1e-9);
  expect_statistics_rebuilt();
}

TEST_F(ShapedSheetEdits, MovingTheFrameCarriesItsWindowAndRecountsHoles)
{
  ASSERT_EQ(sheet.pieces[k_inner].inside_other_part, 1);
  ASSERT_TRUE(move_shaped_piece(project, sheet, k_frame, {0, 0}, 0, 25.5, 0));
  EXPECT_EQ(sheet.pieces[k_inner].inside_other_part, 0);
  const t_bounds* window = sheet.pieces[k_frame].holes[0].shape.bounds();
  ASSERT_NE(window, nullptr);
  // The hole has its own shape and must move with the outline: its left edge goes from 45 to 70.5.
  EXPECT_NEAR(window->min_x, 70.5, 1e-9);
  // Moving the square into the window again counts it inside.
  ASSERT_TRUE(move_shaped_piece(project, sheet, k_inner, {0, 0}, 0, 25.5, 0));
  EXPECT_EQ(sheet.pieces[k_inner].inside_other_part, 1);
}

}  // namespace
