#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engines/rectangular/staged_dive.h"
#include "rect_job_runner.h"
#include "staged_plan_cases.h"

// From a plan with one piece per sheet the dive lays the pieces out on far
// fewer sheets that keep the job's rules; a plan already at the bound, or
// not placing every piece, is left alone.
TEST(StagedDive, LaysAPoorPlanOutOnFewerSheetsThatKeepTheRules)
{
  expect_poor_plans_on_fewer_sheets([](const t_tree_problem& problem, std::int64_t bound, t_tree_solution& plan) {
    return dive_for_fewer_sheets(problem, bound, 20000000, nullptr, plan);
  });
}

TEST(StagedDive, LeavesPlansAtTheBoundOrIncompleteAlone)
{
  expect_plans_at_the_bound_or_incomplete_left_alone(
      [](const t_tree_problem& problem, std::int64_t bound, t_tree_solution& plan) {
        return dive_for_fewer_sheets(problem, bound, 20000000, nullptr, plan);
      });
}

// Strips on a sheet of 100 x 80 with a kerf of 2 and breaks of 5 both ways:
// a remainder of up to a kerf goes with the cut, one between a kerf and a
// kerf and a break is a sliver no saw leaves.
TEST(StagedDive, StripsThatBreakARuleAreRefused)
{
  t_rect_stock stock;
  stock.length = 100;
  stock.width = 80;
  t_staged_settings settings;
  settings.kerf = 2;
  settings.break_length = settings.break_width = 5;
  const auto frame = make_staged_frame(stock, settings, 0);
  // Extents along the strip (a) and across it (b).
  const std::vector<t_staged_option> options = {
      {0, 0, 40, 30}, {1, 0, 37, 20}, {2, 0, 30, 30}, {3, 0, 40, 26}, {4, 0, 60, 50}, {5, 0, 30, 24}, {6, 0, 38, 20},
  };
  struct t_case {
    const char* name;
    int stages;
    t_staged_strips strips;
    bool valid;
  };
  const t_case cases[] = {
      {"two stacks side by side", 3, {{{{{0}}, {{2}}}}}, true},
      {"a narrower piece trimmed by a kerf", 3, {{{{{0, 6}}}}}, true},
      {"a narrower piece trimmed to a sliver", 3, {{{{{0, 1}}}}}, false},
      {"a stack higher than the first of its strip", 3, {{{{{2}}, {{0, 6}}}}}, false},
      {"a stack that leaves a sliver below it", 3, {{{{{0}}, {{3}}}}}, false},
      {"a strip longer than the sheet", 3, {{{{{4}}, {{0}}}}}, false},
      {"strips that leave a sliver at the far edge", 3, {{{{{4}}}}, {{{{5}}}}}, false},
      {"strips that fill the sheet to a usable remainder", 3, {{{{{4}}}}, {{{{1}}}}}, true},
      {"two stages, one piece a stack", 2, {{{{{0}}, {{2}}}}}, true},
      {"two stages, two pieces in a stack", 2, {{{{{0, 6}}}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.stages = c.stages;
    EXPECT_EQ(staged_strips_valid(frame, options, settings, c.strips), c.valid);
  }
}

// Thirty pieces of 5 to 25 on sheets of 40 x 40, oriented, three stages,
// from a plan of six sheets that a narrow search lays out; five sheets
// hold them (the area bound), nearly full. The dive finds them only with
// strips whose stacks fill their length rather than leave a sliver at its
// end. The same plan comes out of a second run. With a budget large enough
// for the strip planner and the parking of columns the LP leaves out, the
// dive reaches them too.
TEST(StagedDive, ReachesTheBoundOnSheetsThatMustBeNearlyFull)
{
  const std::vector<std::pair<int, int>> sizes = {
      {19, 16}, {22, 15}, {24, 11}, {12, 9},  {9, 17},  {17, 23}, {16, 13}, {25, 22}, {20, 17}, {12, 21},
      {8, 9},   {18, 17}, {14, 16}, {14, 13}, {21, 9},  {21, 21}, {25, 8},  {13, 25}, {17, 15}, {15, 6},
      {12, 10}, {11, 18}, {12, 9},  {20, 22}, {20, 24}, {10, 13}, {12, 16}, {17, 21}, {14, 11}, {10, 12}};
  const auto problem = square_sheet_problem(sizes, 40, 100, false);
  std::vector<t_bound_piece> pieces;
  for (const auto& [length, width] : sizes)
    pieces.push_back({length, width, 1, false});
  const auto bound = sheet_count_lower_bound(pieces, 40, 40, 0);
  ASSERT_EQ(bound, 5);
  t_tree_solution start;
  t_staged_tree tree(problem);
  ASSERT_TRUE(tree.search(2, t_tree_goal::place_all, nullptr, start));
  ASSERT_EQ(start.sheets.size(), 6U);
  for (const std::int64_t budget : {3000000, 40000000}) {
    SCOPED_TRACE(budget);
    std::vector<t_tree_solution> plans(2, start);
    for (auto& plan : plans)
      ASSERT_TRUE(dive_for_fewer_sheets(problem, bound, budget, nullptr, plan));
    EXPECT_EQ(plans[0].sheets.size(), 5U);
    check_plan(problem, plans[0]);
    expect_same_plans(plans[0], plans[1]);
  }
}

// Class_01.2bp_40_7 of the classic bin-packing classes: 40 parts, bins of
// 10 x 10, no rotation. At level 10 the chains end on 12 sheets and the dive
// whose stacks fill the strip's length does not find 11; a dive started
// afresh with columns of both stack rules in one LP finds them, the best
// known. The plan is checked cut by cut, and a run on more threads lays it
// out the same way.
TEST(StagedDive, AFreshDiveWithBothStackRulesReachesTheBestKnown)
{
  const std::vector<std::pair<int, int>> class_01_40_7 = {
      {1, 3},  {6, 6},   {4, 10}, {1, 10}, {2, 9}, {1, 7}, {7, 7}, {3, 3},  {4, 5},   {9, 4},
      {9, 7},  {2, 3},   {6, 2},  {2, 2},  {6, 1}, {8, 1}, {9, 8}, {6, 10}, {6, 10},  {3, 4},
      {1, 10}, {10, 10}, {2, 1},  {2, 10}, {9, 1}, {6, 8}, {8, 1}, {4, 2},  {6, 6},   {10, 3},
      {5, 4},  {2, 5},   {8, 5},  {1, 6},  {3, 4}, {1, 7}, {3, 9}, {10, 3}, {10, 10}, {10, 2}};
  expect_classic_staged_job(class_01_40_7, 10, false, 10, 11);
}

// Class_03.2bp_40_2 of the classic bin-packing classes: 40 parts, bins of
// 40 x 40, no rotation. At level 10 the chains end on 9 sheets; the dives
// that price their LPs from the plan's sheets alone spend most of their
// budgets at the root and end on 9 as well. The dive that starts from
// their root columns has its LP at 8 sheets within a few rounds, dives
// with its budget and lays the parts out on 8, the bound. The plan is
// checked cut by cut, and a run on more threads lays it out the same way.
TEST(StagedDive, ADiveFromTheRootColumnsOfTheOthersReachesTheBound)
{
  const std::vector<std::pair<int, int>> class_03_40_2 = {
      {14, 25}, {2, 8},  {19, 22}, {26, 5},  {32, 12}, {20, 4},  {22, 23}, {11, 19}, {6, 23},  {3, 8},
      {10, 28}, {11, 9}, {3, 30},  {28, 4},  {1, 33},  {23, 19}, {31, 17}, {11, 23}, {27, 10}, {19, 32},
      {5, 15},  {16, 3}, {26, 14}, {19, 9},  {25, 33}, {18, 33}, {17, 6},  {18, 30}, {29, 19}, {34, 4},
      {30, 29}, {25, 7}, {2, 5},   {28, 30}, {5, 32},  {24, 7},  {9, 33},  {5, 24},  {30, 12}, {10, 3}};
  expect_classic_staged_job(class_03_40_2, 40, false, 10, 8);
}
