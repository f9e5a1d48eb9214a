#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engines/rectangular/sheet_search.h"
#include "rect_job_runner.h"
#include "staged_plan_cases.h"

namespace {

// Class_05.2bp_40_4 of the classic bin-packing classes: 40 parts on bins of
// 100 x 100.
const std::vector<std::pair<int, int>> class_05_40_4 = {
    {85, 41}, {37, 9},  {18, 77}, {83, 34}, {20, 4},  {53, 40}, {37, 33}, {60, 4},  {44, 10}, {46, 38},
    {55, 11}, {91, 85}, {12, 48}, {6, 23},  {94, 66}, {33, 64}, {12, 42}, {53, 53}, {11, 87}, {75, 66},
    {67, 45}, {44, 15}, {93, 96}, {38, 44}, {33, 48}, {67, 31}, {64, 48}, {78, 88}, {98, 73}, {46, 58},
    {78, 33}, {83, 20}, {84, 74}, {35, 85}, {25, 74}, {77, 96}, {47, 42}, {23, 33}, {27, 24}, {15, 5}};

}  // namespace

// Class_05.2bp_40_4 turning, three stages: a narrow search lays the pieces
// out on 13 sheets. With two million moves the search over whole sheets
// finds a plan on 12, the best known (the column generation's dive, given
// the same plan and moves, stayed on 13 when this was written), and the
// same plan again on a second run.
TEST(RectSheetSearch, FindsAPlanOnASheetFewerAtTheBestKnown)
{
  const auto problem = square_sheet_problem(class_05_40_4, 100, 40, true);
  const auto start = start_plan(problem, 2);
  ASSERT_EQ(start.sheets.size(), 13U);
  auto plan = start;
  ASSERT_TRUE(search_sheet_by_sheet(problem, bound_of(problem, true), 2000000, {}, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), 12U);
  check_plan(problem, plan);

  auto again = start;
  ASSERT_TRUE(search_sheet_by_sheet(problem, bound_of(problem, true), 2000000, {}, nullptr, again));
  expect_same_plans(plan, again);
}

// From a plan with one piece per sheet the search lays the pieces out on
// far fewer sheets that keep the job's rules (its own strip packer and the
// pieces it puts into gaps included); a plan already at the bound, or not
// placing every piece, is left alone.
TEST(RectSheetSearch, LaysAPoorPlanOutOnFewerSheetsThatKeepTheRules)
{
  expect_poor_plans_on_fewer_sheets([](const t_tree_problem& problem, std::int64_t bound, t_tree_solution& plan) {
    return search_sheet_by_sheet(problem, bound, 5000000, {}, nullptr, plan);
  });
}

TEST(RectSheetSearch, LeavesPlansAtTheBoundOrIncompleteAlone)
{
  expect_plans_at_the_bound_or_incomplete_left_alone(
      [](const t_tree_problem& problem, std::int64_t bound, t_tree_solution& plan) {
        return search_sheet_by_sheet(problem, bound, 5000000, {}, nullptr, plan);
      });
}

// The whole job (Class_05.2bp_40_4 turning, level 5), whose best plan stays
// above the sheet bound so that the search over whole sheets runs beside
// the other searches: the same layout on one thread and on four.
TEST(RectSheetSearch, AJobLaysOutTheSameOnOneThreadAndOnFour)
{
  expect_classic_staged_job(class_05_40_4, 100, true, 5, -1);
}
