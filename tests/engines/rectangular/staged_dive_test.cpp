#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_search.h"
#include "rect_job_runner.h"

namespace {

struct t_dive_case {
  const char* name;
  unsigned seed;
  int kerf;
  bool trimmed;
  int break_length, break_width;
  int stages;
  bool turning;
  std::vector<int> directions;
};

t_tree_problem random_problem(const t_dive_case& c)
{
  std::mt19937 generator(c.seed);
  t_tree_problem problem;
  const int kinds = 10 + static_cast<int>(generator() % 8);
  for (int i = 0; i < kinds; ++i) {
    t_staged_kind kind;
    kind.length = 12 + static_cast<int>(generator() % 30);
    kind.width = 10 + static_cast<int>(generator() % 25);
    kind.count = 1 + static_cast<int>(generator() % 2);
    problem.kinds.push_back(kind);
    problem.values.push_back(static_cast<double>(rect_area(kind.length, kind.width)));
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = 100;
  sheet.shape.width = 80;
  if (c.trimmed)
    sheet.shape.trim = {3, 0, 2, 0};
  sheet.plain.assign(problem.kinds.size(), 1);
  sheet.turned.assign(problem.kinds.size(), c.turning ? 1 : 0);
  problem.sheets = {sheet};
  problem.settings.kerf = c.kerf;
  problem.settings.break_length = c.break_length;
  problem.settings.break_width = c.break_width;
  problem.settings.stages = c.stages;
  problem.directions = c.directions;
  return problem;
}

// The poorest plan: every piece on a sheet of its own.
t_tree_solution one_piece_per_sheet(const t_tree_problem& problem)
{
  t_tree_problem one = problem;
  one.sheets[0].available = 1;
  t_staged_tree tree(one);
  t_tree_solution plan;
  for (std::size_t k = 0; k < problem.kinds.size(); ++k)
    for (int c = 0; c < problem.kinds[k].count; ++c) {
      for (std::size_t q = 0; q < one.kinds.size(); ++q)
        one.kinds[q].count = q == k ? 1 : 0;
      t_tree_solution single;
      EXPECT_TRUE(tree.search(4, t_tree_goal::place_all, nullptr, single));
      plan.sheets.push_back(single.sheets.at(0));
      plan.placed_area += single.placed_area;
      plan.sheet_area += single.sheet_area;
    }
  return plan;
}

// Every sheet of the plan, its pieces standing for parts of their kinds,
// through the layout checker; every piece asked for placed once.
void check_plan(const t_tree_problem& problem, const t_tree_solution& plan, int stage_limit)
{
  std::vector<int> placed(problem.kinds.size(), 0);
  for (const auto& built : plan.sheets) {
    for (const auto& piece : built.layout.pieces)
      placed[static_cast<std::size_t>(piece.kind)] += 1;
    const auto violations = staged_sheet_violations(built.layout, problem.kinds, problem.sheets[0].shape,
                                                    problem.settings.kerf, stage_limit);
    EXPECT_TRUE(violations.empty()) << describe_violations(violations);
  }
  for (std::size_t k = 0; k < problem.kinds.size(); ++k)
    EXPECT_EQ(placed[k], problem.kinds[k].count) << "kind " << k;
}

}  // namespace

// From a plan with one piece per sheet the dive lays the pieces out on far
// fewer sheets, each a staged layout the checker accepts with the job's
// kerf, trims, breaks, stage count and turning, every piece placed once.
TEST(StagedDive, LaysAPoorPlanOutOnFewerSheetsThatKeepTheRules)
{
  const t_dive_case cases[] = {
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
  const t_dive_case c{"no kerf", 3, 0, false, 0, 0, 3, false, {0}};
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

// Thirty pieces of 5 to 25 on sheets of 40 x 40, oriented, three stages,
// from a plan of six sheets that a narrow search lays out; five sheets
// hold them (the area bound), nearly full. The dive finds them only with
// strips whose stacks fill their length rather than leave a sliver at its
// end. The same plan comes out of a second run.
TEST(StagedDive, ReachesTheBoundOnSheetsThatMustBeNearlyFull)
{
  const std::vector<std::pair<int, int>> sizes = {
      {19, 16}, {22, 15}, {24, 11}, {12, 9},  {9, 17},  {17, 23}, {16, 13}, {25, 22}, {20, 17}, {12, 21},
      {8, 9},   {18, 17}, {14, 16}, {14, 13}, {21, 9},  {21, 21}, {25, 8},  {13, 25}, {17, 15}, {15, 6},
      {12, 10}, {11, 18}, {12, 9},  {20, 22}, {20, 24}, {10, 13}, {12, 16}, {17, 21}, {14, 11}, {10, 12}};
  t_tree_problem problem;
  std::vector<t_bound_piece> pieces;
  for (const auto& [length, width] : sizes) {
    problem.kinds.push_back({length, width, 1});
    problem.values.push_back(static_cast<double>(rect_area(length, width)));
    pieces.push_back({length, width, 1, false});
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = sheet.shape.width = 40;
  sheet.available = 100;
  sheet.plain.assign(problem.kinds.size(), 1);
  sheet.turned.assign(problem.kinds.size(), 0);
  problem.sheets = {sheet};
  problem.settings.stages = 3;
  problem.directions = {0};
  const auto bound = sheet_count_lower_bound(pieces, 40, 40, 0);
  ASSERT_EQ(bound, 5);
  t_tree_solution start;
  t_staged_tree tree(problem);
  ASSERT_TRUE(tree.search(2, t_tree_goal::place_all, nullptr, start));
  ASSERT_EQ(start.sheets.size(), 6U);
  std::vector<t_tree_solution> plans(2, start);
  for (auto& plan : plans)
    ASSERT_TRUE(dive_for_fewer_sheets(problem, bound, 3000000, nullptr, t_notification{}, plan));
  EXPECT_EQ(plans[0].sheets.size(), 5U);
  check_plan(problem, plans[0], 5);
  ASSERT_EQ(plans[1].sheets.size(), plans[0].sheets.size());
  for (std::size_t s = 0; s < plans[0].sheets.size(); ++s) {
    const auto& a = plans[0].sheets[s].layout.pieces;
    const auto& b = plans[1].sheets[s].layout.pieces;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t p = 0; p < a.size(); ++p)
      EXPECT_TRUE(a[p].kind == b[p].kind && a[p].x1 == b[p].x1 && a[p].y1 == b[p].y1 && a[p].x2 == b[p].x2 &&
                  a[p].y2 == b[p].y2)
          << "sheet " << s << " piece " << p;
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
  t_test_job job;
  for (const auto& [length, width] : class_01_40_7)
    job.parts.push_back({length, width, 0});
  job.stock.push_back({10, 10, {}, static_cast<int>(class_01_40_7.size())});
  job.engine = 2;
  job.level = 10;
  const auto first = run_test_job(job);
  ASSERT_TRUE(first.notified);
  EXPECT_EQ(first.placed, 40);
  EXPECT_TRUE(first.violations.empty()) << describe_violations(first.violations);
  EXPECT_EQ(first.sheets.size(), 11U);

  t_rectangular_optimizer o;
  set_rect_thread_count(o, 4);
  const auto second = run_test_job(job, o);
  EXPECT_TRUE(same_layouts(first, second));
}
