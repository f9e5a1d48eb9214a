#include "controller_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Two parts with different end angles and two stock entries that differ in
// price and priority: every piece of every bar must lead back to its own part
// (angles, label) and every bar to its own entry (price, label).
TEST(LinearDriver, EveryResultLeadsBackToItsOwnPartAndStockEntry)
{
  t_run_controller project;
  t_part left = make_part(700, 0, 3, "alu", "left");
  left.angle_1 = 45;
  left.angle_2 = 90;
  left.id = 101;
  t_part right = make_part(500, 0, 2, "alu", "right");
  right.angle_1 = 90;
  right.angle_2 = 135;
  right.id = 202;
  project.parts.parts.push_back(left);
  project.parts.parts.push_back(right);
  t_stock cheap = make_stock(2000, 0, 1, "alu", "cheap");
  cheap.price = 10;
  cheap.priority = 0;
  t_stock dear = make_stock(6000, 0, 1, "alu", "dear");
  dear.price = 90;
  dear.priority = 1;
  project.stock.stock.push_back(cheap);
  project.stock.stock.push_back(dear);
  project.technical_parameters.linear.cutter_thickness.set_double(4);
  project.technical_parameters.linear.ox_rotation_allowed = 0;
  project.technical_parameters.linear.oy_rotation_allowed = 0;
  project.technical_parameters.linear.oz_rotation_allowed = 0;
  project.technical_parameters.linear.use_global_rotation_for_all_materials = 1;

  const t_solution_totals totals = run_project(project);
  EXPECT_EQ(totals.status, t_run_status::ok);
  int pieces = 0;
  for (const t_bar_result* bar : results_of<t_bar_result>(project.bar_results)) {
    ASSERT_GE(bar->stock_index, 0);
    ASSERT_LT(bar->stock_index, 2);
    const t_stock& entry = project.stock.stock[static_cast<std::size_t>(bar->stock_index)];
    EXPECT_EQ(narrow(bar->label), narrow(entry.label));
    EXPECT_DOUBLE_EQ(bar->bar_price, entry.price);
    EXPECT_DOUBLE_EQ(bar->length.to_double(), entry.length.to_double());
    EXPECT_EQ(narrow(bar->material), "alu");
    for (const t_bar_piece& piece : bar->pieces) {
      ASSERT_GE(piece.part_index, 0);
      ASSERT_LT(piece.part_index, 2);
      const t_part& part = project.parts.parts[static_cast<std::size_t>(piece.part_index)];
      EXPECT_EQ(narrow(piece.label), narrow(part.label));
      EXPECT_EQ(piece.id, part.id);
      EXPECT_DOUBLE_EQ(piece.original_a1, part.angle_1);
      EXPECT_DOUBLE_EQ(piece.original_a2, part.angle_2);
      EXPECT_DOUBLE_EQ(piece.a1, part.angle_1);  // no turns allowed
      EXPECT_DOUBLE_EQ(piece.a2, part.angle_2);
      EXPECT_DOUBLE_EQ(piece.length.to_double(), part.length.to_double());
      pieces += bar->quantity;
    }
  }
  EXPECT_EQ(pieces, 5);
}

TEST(LinearDriver, TrimsAreCutAwayAndComeBackInTheBarLength)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(5980, 0, 1, "steel"));
  t_stock bar = make_stock(6000, 0, 1, "steel");
  bar.trim.left_thick.set_double(10);
  bar.trim.right_thick.set_double(10);
  project.stock.stock.push_back(bar);
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  const auto bars = results_of<t_bar_result>(project.bar_results);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_DOUBLE_EQ(bars[0]->length.to_double(), 6000);
  EXPECT_DOUBLE_EQ(bars[0]->waste.to_double(), 0);
}

TEST(LinearDriver, EqualBarsMergeAndWidthsSplitGroups)
{
  t_run_controller project;
  // Widths 40 and 40.0000001 are two profiles: the second has no bar.
  project.parts.parts.push_back(make_part(1000, 40, 4, "pipe"));
  project.parts.parts.push_back(make_part(1000, 40.0000001, 1, "pipe"));
  project.parts.parts.back().kind = 1;
  project.parts.parts.front().kind = 1;
  t_stock bar = make_stock(1000, 40, 10, "pipe");
  bar.kind = 1;
  project.stock.stock.push_back(bar);
  const t_solution_totals totals = run_project(project);
  EXPECT_EQ(totals.status, t_run_status::not_all_placed);
  const auto bars = results_of<t_bar_result>(project.bar_results);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->quantity, 4);
}

TEST(LinearDriver, ManyBarsMergeIntoOneResultPerPattern)
{
  // Many bars, few patterns, in two materials: every pattern must come out
  // once, with the count of its bars, and no piece may be lost or doubled.
  t_run_controller project;
  project.parts.parts.push_back(make_part(1000, 0, 30, "pipe", "a"));
  project.parts.parts.push_back(make_part(600, 0, 20, "pipe", "b"));
  project.parts.parts.push_back(make_part(400, 0, 20, "pipe", "c"));
  project.parts.parts.push_back(make_part(500, 0, 40, "rod", "a"));
  project.stock.stock.push_back(make_stock(1000, 0, 100, "pipe"));
  project.stock.stock.push_back(make_stock(1000, 0, 100, "rod"));
  const t_solution_totals totals = run_project(project);
  EXPECT_EQ(totals.status, t_run_status::ok);
  const auto bars = results_of<t_bar_result>(project.bar_results);
  ASSERT_GE(bars.size(), 3u);
  int pieces = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    pieces += bars[i]->quantity * bars[i]->num_pieces();
    for (std::size_t j = i + 1; j < bars.size(); ++j)
      EXPECT_FALSE(bars[i]->equals(*bars[j])) << i << " and " << j;
  }
  EXPECT_EQ(pieces, 110);
}

TEST(LinearDriver, WasteIsRoundedFromTheEngineInteger)
{
  // 0.29 left at scale 100 must not come back as 0.28.
  t_run_controller project;
  project.parts.parts.push_back(make_part(2.71, 0, 1, "rod"));
  project.stock.stock.push_back(make_stock(3, 0, 1, "rod"));
  project.technical_parameters.rectangular.max_digits_after_comma = 2;
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  const auto bars = results_of<t_bar_result>(project.bar_results);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->waste.to_double(), 0.29);
  EXPECT_EQ(bars[0]->waste.numerator, 0);
}

}  // namespace

namespace {

TEST(LinearDriver, ReorderedPiecesKeepTheirPlacesApart)
{
  // Laid out 300 then 500 with a kerf of 4: the longer goes first and the
  // shorter starts behind it, with the same kerf between them.
  t_bar_result bar;
  for (const double length : {300.0, 500.0}) {
    t_bar_piece piece;
    piece.length.set_double(length);
    piece.a1 = 45;
    piece.a2 = 90;
    bar.pieces.push_back(piece);
  }
  order_bar_pieces(bar, {0, 304}, {300, 500});
  EXPECT_DOUBLE_EQ(bar.pieces[0].length.to_double(), 500);
  EXPECT_DOUBLE_EQ(bar.pieces[0].start_x.to_double(), 0);
  EXPECT_DOUBLE_EQ(bar.pieces[1].length.to_double(), 300);
  EXPECT_DOUBLE_EQ(bar.pieces[1].start_x.to_double(), 504);
  // Pieces of other angles keep their places.
  bar.pieces[1].a1 = 90;
  order_bar_pieces(bar, {0, 504}, {500, 300});
  EXPECT_DOUBLE_EQ(bar.pieces[1].start_x.to_double(), 504);
}

}  // namespace
