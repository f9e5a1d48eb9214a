#include "controller_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(RectangularDriver, PiecesSitInsideTheTrimmedBoard)
{
  // A left trim of 10 and a top trim of 5: the optimiser works on the inner
  // sheet, and its coordinates come back shifted by the trims.
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 50, 1, "wood", "door"));
  t_stock sheet = make_stock(300, 200, 1, "wood", "board");
  sheet.trim.left_thick.set_double(10);
  sheet.trim.top_thick.set_double(5);
  sheet.price = 60;
  project.stock.stock.push_back(sheet);
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  const auto sheets = results_of<t_sheet_result>(project.sheet_results);
  ASSERT_EQ(sheets.size(), 1u);
  const t_sheet_result& r = *sheets[0];
  EXPECT_DOUBLE_EQ(r.board.length.to_double(), 300);
  EXPECT_DOUBLE_EQ(r.board.width.to_double(), 200);
  EXPECT_EQ(narrow(r.board.label), "board");
  EXPECT_EQ(narrow(r.board.material), "wood");
  ASSERT_EQ(r.num_pieces(), 1);
  const t_placed_piece& piece = r.pieces[0];
  EXPECT_GE(piece.top_corner.x.to_double(), 10);
  EXPECT_GE(piece.top_corner.y.to_double(), 5);
  EXPECT_LE(piece.bottom_corner.x.to_double(), 300);
  EXPECT_LE(piece.bottom_corner.y.to_double(), 200);
  EXPECT_DOUBLE_EQ(piece.length.to_double() * piece.width.to_double(), 5000);
  EXPECT_EQ(narrow(piece.label), "door");
  EXPECT_EQ(piece.row_index, 0);
  // The sheet's price shared out by the covered part of the whole board.
  EXPECT_DOUBLE_EQ(r.solution_cost, 60.0 * 5000 / (300.0 * 200.0));
  for (const t_waste& waste : r.wastes) {
    EXPECT_GE(waste.top_corner.x.to_double(), 10);
    EXPECT_GE(waste.top_corner.y.to_double(), 5);
  }
}

TEST(RectangularDriver, EqualSheetsBecomeOneResultWithTheirCount)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(1000, 1000, 2, "wood"));
  project.stock.stock.push_back(make_stock(1000, 1000, 5, "wood"));
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  const auto sheets = results_of<t_sheet_result>(project.sheet_results);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->quantity, 2);
  EXPECT_EQ(project.sheet_results_grouped, 1);
}

TEST(RectangularDriver, AMaterialWithATrueShapeIsLeftToTheNesting)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 100, 1, "glass"));
  // Turned in steps of 45 degrees it is a true shape of the same material.
  project.parts.parts.push_back(make_part(100, 50, 1, "glass"));
  project.parts.parts.back().rotation_step = 45;
  project.stock.stock.push_back(make_stock(1000, 1000, 1, "glass"));
  run_project(project);
  EXPECT_EQ(project.sheet_results.size(), 0);
}

TEST(RectangularDriver, MissingSheetsOrAnUnknownStrategyLeavePiecesUnplaced)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 100, 1, "wood"));
  EXPECT_EQ(run_project(project).status, t_run_status::not_all_placed);
  project.stock.stock.push_back(make_stock(1000, 1000, 1, "wood"));
  project.technical_parameters.rectangular.which_optimization_engine = 3;
  EXPECT_EQ(run_project(project).status, t_run_status::not_all_placed);
  EXPECT_EQ(project.sheet_results.size(), 0);
}

TEST(RectangularDriver, FractionalProjectsGetExactFractions)
{
  // A sixteenth needs the scale 10000; results come back as fractions.
  t_run_controller project;
  t_part part = make_part(100, 50, 1, "wood");
  part.length.numerator = 1;
  part.length.denominator = 16;
  project.parts.parts.push_back(part);
  project.stock.stock.push_back(make_stock(200, 100, 1, "wood"));
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  EXPECT_DOUBLE_EQ(project.rectangular_scale, 10000);
  const auto sheets = results_of<t_sheet_result>(project.sheet_results);
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(sheets[0]->num_pieces(), 1);
  const t_placed_piece& piece = sheets[0]->pieces[0];
  const t_fraction& sixteenth_side = piece.rotated ? piece.width : piece.length;
  EXPECT_EQ(sixteenth_side.whole, 100);
  EXPECT_EQ(sixteenth_side.numerator, 1);
  EXPECT_EQ(sixteenth_side.denominator, 16);
}

}  // namespace
