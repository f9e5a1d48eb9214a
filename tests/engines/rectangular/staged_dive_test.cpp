#include <gtest/gtest.h>

#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_search.h"
#include "rect_job_runner.h"
#include "staged_plan_fixture.h"

// From a plan with one piece per sheet the dive lays the pieces out on far
// fewer sheets, each a staged layout the checker accepts with the job's
// kerf, trims, breaks, stage count and turning, every piece placed once.
TEST(StagedDive, LaysAPoorPlanOutOnFewerSheetsThatKeepTheRules)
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
    std::vector<t_bound_piece> pieces;
    for (const auto& kind : problem.kinds)
      pieces.push_back({kind.length, kind.width, kind.count, c.turning});
    const auto& shape = problem.sheets[0].shape;
    const auto bound = sheet_count_lower_bound(pieces, shape.length - shape.trim.left - shape.trim.right,
                                               shape.width - shape.trim.top - shape.trim.bottom, c.kerf);
    ASSERT_TRUE(dive_for_fewer_sheets(problem, bound, 20000000, nullptr, t_notification{}, plan));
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

// A plan already at the bound, or not placing every piece, is left alone.
TEST(StagedDive, LeavesPlansAtTheBoundOrIncompleteAlone)
{
  const t_plan_case c{"no kerf", 3, 0, false, 0, 0, 3, false, {0}};
  const auto problem = random_problem(c);
  auto plan = one_piece_per_sheet(problem);
  const auto sheets = plan.sheets.size();
  EXPECT_FALSE(
      dive_for_fewer_sheets(problem, static_cast<std::int64_t>(sheets), 20000000, nullptr, t_notification{}, plan));
  EXPECT_EQ(plan.sheets.size(), sheets);
  plan.sheets.pop_back();
  EXPECT_FALSE(dive_for_fewer_sheets(problem, 1, 20000000, nullptr, t_notification{}, plan));
  EXPECT_EQ(plan.sheets.size(), sheets - 1);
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
