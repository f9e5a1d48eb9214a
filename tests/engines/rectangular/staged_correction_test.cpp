#include <gtest/gtest.h>

#include "engines/rectangular/staged_correction.h"
#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_search.h"
#include "rect_job_runner.h"
#include "staged_plan_fixture.h"

namespace {

std::int64_t bound_of(const t_tree_problem& problem, bool turning)
{
  std::vector<t_bound_piece> pieces;
  for (const auto& kind : problem.kinds)
    pieces.push_back({kind.length, kind.width, kind.count, turning});
  const auto& shape = problem.sheets[0].shape;
  return sheet_count_lower_bound(pieces, shape.length - shape.trim.left - shape.trim.right,
                                 shape.width - shape.trim.top - shape.trim.bottom, problem.settings.kerf);
}

constexpr std::int64_t some_work = 3000000;

}  // namespace

// From a plan with one piece per sheet the passes lay the pieces out on far
// fewer sheets, each a staged layout the checker accepts with the job's
// kerf, trims, breaks, stage count and turning, every piece placed once.
TEST(StagedCorrection, LaysAPoorPlanOutOnFewerSheetsThatKeepTheRules)
{
  const t_plan_case cases[] = {
      {"no kerf", 3, 0, false, 0, 0, 3, false, {0}},
      {"kerf and trims, strips down the sheet", 7, 2, true, 0, 0, 3, false, {1}},
      {"two stages", 9, 1, false, 0, 0, 2, false, {0}},
      {"breaks both ways, thick kerf", 20, 3, false, 5, 6, 3, false, {0}},
      {"turning, either direction", 11, 2, true, 0, 0, 3, true, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = random_problem(c);
    auto plan = one_piece_per_sheet(problem);
    const auto before = plan.sheets.size();
    const auto bound = bound_of(problem, c.turning);
    ASSERT_TRUE(correct_for_fewer_sheets(problem, bound, some_work, 1, nullptr, plan));
    EXPECT_LT(plan.sheets.size(), before / 2);
    EXPECT_GE(static_cast<std::int64_t>(plan.sheets.size()), bound);
    check_plan(problem, plan, c.stages + 2);
    // The checker does not know breaks: the strips keep them.
    for (const auto& sheet : plan.sheets) {
      t_staged_tree tree(problem);
      EXPECT_TRUE(staged_strips_valid(tree.frame(0, sheet.direction), tree.options(0, sheet.direction),
                                      problem.settings, sheet.strips));
    }
  }
}

// The same problem, seed and work give the same layout, piece for piece;
// more work runs the same passes and more, so it never ends on more sheets.
TEST(StagedCorrection, RepeatsItselfAndMoreWorkNeverGivesMoreSheets)
{
  const t_plan_case c{"turning, either direction", 11, 2, true, 0, 0, 3, true, {0, 1}};
  const auto problem = random_problem(c);
  const auto bound = bound_of(problem, c.turning);
  auto first = one_piece_per_sheet(problem);
  auto second = first;
  ASSERT_TRUE(correct_for_fewer_sheets(problem, bound, some_work / 10, 5, nullptr, first));
  ASSERT_TRUE(correct_for_fewer_sheets(problem, bound, some_work / 10, 5, nullptr, second));
  ASSERT_EQ(first.sheets.size(), second.sheets.size());
  for (std::size_t s = 0; s < first.sheets.size(); ++s) {
    const auto& a = first.sheets[s].layout.pieces;
    const auto& b = second.sheets[s].layout.pieces;
    ASSERT_EQ(a.size(), b.size()) << "sheet " << s;
    for (std::size_t p = 0; p < a.size(); ++p) {
      EXPECT_EQ(a[p].kind, b[p].kind);
      EXPECT_EQ(a[p].x1, b[p].x1);
      EXPECT_EQ(a[p].y1, b[p].y1);
      EXPECT_EQ(a[p].turned, b[p].turned);
    }
  }
  auto longer = one_piece_per_sheet(problem);
  ASSERT_TRUE(correct_for_fewer_sheets(problem, bound, some_work, 5, nullptr, longer));
  EXPECT_LE(longer.sheets.size(), first.sheets.size());
}

// A plan already at the bound, or not placing every piece, is left alone;
// so is one the passes cannot better.
TEST(StagedCorrection, LeavesPlansItCannotBetterAlone)
{
  const t_plan_case c{"no kerf", 3, 0, false, 0, 0, 3, false, {0}};
  const auto problem = random_problem(c);
  auto plan = one_piece_per_sheet(problem);
  const auto sheets = plan.sheets.size();
  EXPECT_FALSE(correct_for_fewer_sheets(problem, static_cast<std::int64_t>(sheets), some_work, 1, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), sheets);
  auto short_plan = plan;
  short_plan.sheets.pop_back();
  count_tree_solution(short_plan, problem.sheets);
  EXPECT_FALSE(correct_for_fewer_sheets(problem, 1, some_work, 1, nullptr, short_plan));
  EXPECT_EQ(short_plan.sheets.size(), sheets - 1);
  // The best the passes find, given back to them, stays as it is.
  ASSERT_TRUE(correct_for_fewer_sheets(problem, 1, some_work, 1, nullptr, plan));
  const auto found = plan.sheets.size();
  EXPECT_FALSE(correct_for_fewer_sheets(problem, 1, some_work, 1, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), found);
}
