#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "engines/rectangular/depth_plan.h"
#include "staged_plan_cases.h"

namespace {

// A problem on sheets of 10 x 10, pieces given as (length along the strips,
// depth across them), laid out in three stages with strips along x.
t_tree_problem depth_problem(const std::vector<std::pair<int, int>>& pieces, bool turning = false)
{
  return square_sheet_problem(pieces, 10, 10, turning);
}

// Two sheets, 194 of their 200 cells used. The deep pieces 4 x 8 and 6 x 7
// must share a strip (8 deep, 2 left below it for the 10 x 2), and 3 x 9
// must stand beside a column of the 7 x 4 and 7 x 5 with the 9 x 1 below:
// any other dealing of the deep pieces, or a long piece out of place, needs
// a third sheet.
const std::vector<std::pair<int, int>> tight = {{4, 8}, {6, 7}, {3, 9}, {10, 2}, {7, 4}, {7, 5}, {9, 1}, {1, 1}};

// Two sheets: 5 x 5 is too long to stand beside any long piece and finds
// room only beside 5 x 10 in its strip; 4 x 10 stands beside the column of
// 6 x 5 and 6 x 5, which fills the rest of its sheet.
const std::vector<std::pair<int, int>> awkward = {{5, 10}, {5, 5}, {4, 10}, {6, 5}, {6, 5}};

// Two sheets, one cell spare. 3 x 8 leaves a column 7 wide and 2 below
// its strip: the column must take 7 x 5 over 6 x 4 (the widest first, the
// column deeper than the deep piece and so first in the strip) with only
// 10 x 1 below, as 10 x 5 and 10 x 4 fill the other sheet.
const std::vector<std::pair<int, int>> column = {{3, 8}, {10, 5}, {10, 4}, {7, 5}, {6, 4}, {10, 1}};

// Two sheets, every cell used: 5 x 4 is too long to stand beside a long
// piece and finds no room beside the deep ones; it must go under 6 x 6,
// beside 4 x 10.
const std::vector<std::pair<int, int>> under = {{4, 10}, {6, 6}, {5, 4}, {3, 9}, {7, 5}, {7, 4}, {10, 1}};

}  // namespace

// The plans come out on the sheets asked for, keep the job's rules and hold
// every piece once; a second run gives the same plan.
TEST(RectDepthPlan, DealsTheDeepPiecesSoThatTheLongOnesFitExactly)
{
  for (const auto* pieces : {&tight, &awkward, &column, &under}) {
    const auto problem = depth_problem(*pieces);
    t_tree_solution plan;
    ASSERT_TRUE(plan_around_deep_pieces(problem, 2, 1000000, nullptr, plan));
    EXPECT_EQ(plan.sheets.size(), 2U);
    check_plan(problem, plan);
    t_tree_solution again;
    ASSERT_TRUE(plan_around_deep_pieces(problem, 2, 1000000, nullptr, again));
    expect_same_plans(plan, again);
  }
}

// Where the construction does not apply or cannot succeed it says so and
// leaves the plan alone.
TEST(RectDepthPlan, LeavesThePlanAloneWhereItCannotBuildOne)
{
  struct t_case {
    std::string name;
    t_tree_problem problem;
    std::int64_t sheets, work;
  };
  auto one_direction_too_many = depth_problem(tight);
  one_direction_too_many.directions = {0, 1};
  const std::vector<t_case> cases = {
      {"a sheet fewer than the depths allow", depth_problem(tight), 1, 1000000},
      {"no sheet", depth_problem(tight), 0, 1000000},
      {"no work", depth_problem(tight), 2, 0},
      {"pieces that may turn", depth_problem(tight, true), 2, 1000000},
      {"both directions", one_direction_too_many, 2, 1000000},
      {"no deep piece", depth_problem({{10, 5}, {10, 5}, {6, 4}}), 1, 1000000},
      {"no long piece", depth_problem({{5, 10}, {5, 10}}), 1, 1000000},
  };
  for (const auto& c : cases) {
    t_tree_solution plan;
    plan.value = 7;
    EXPECT_FALSE(plan_around_deep_pieces(c.problem, c.sheets, c.work, nullptr, plan)) << c.name;
    EXPECT_TRUE(plan.sheets.empty() && plan.value == 7) << c.name;
  }
}

// A stop request ends the construction at once.
TEST(RectDepthPlan, EndsOnAStopRequest)
{
  const std::atomic<bool> stop{true};
  t_tree_solution plan;
  EXPECT_FALSE(plan_around_deep_pieces(depth_problem(tight), 2, 1000000, &stop, plan));
}
