#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engines/rectangular/sheet_search.h"
#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_search.h"
#include "rect_job_runner.h"

namespace {

// Class_05.2bp_40_4 of the classic bin-packing classes: 40 parts on bins of
// 100 x 100.
const std::vector<std::pair<int, int>> class_05_40_4 = {
    {85, 41}, {37, 9},  {18, 77}, {83, 34}, {20, 4},  {53, 40}, {37, 33}, {60, 4},  {44, 10}, {46, 38},
    {55, 11}, {91, 85}, {12, 48}, {6, 23},  {94, 66}, {33, 64}, {12, 42}, {53, 53}, {11, 87}, {75, 66},
    {67, 45}, {44, 15}, {93, 96}, {38, 44}, {33, 48}, {67, 31}, {64, 48}, {78, 88}, {98, 73}, {46, 58},
    {78, 33}, {83, 20}, {84, 74}, {35, 85}, {25, 74}, {77, 96}, {47, 42}, {23, 33}, {27, 24}, {15, 5}};

struct t_case {
  const char* name;
  unsigned seed;
  int kerf;
  bool trimmed;
  int break_length, break_width;
  int stages;
  bool turning;
  std::vector<int> directions;
};

t_tree_problem random_problem(const t_case& c)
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

// A plan of every piece on as many sheets as a search of the given beam
// needs (beam 0: every piece on a sheet of its own).
t_tree_solution start_plan(const t_tree_problem& problem, int beam)
{
  t_tree_problem one = problem;
  one.sheets[0].available = beam == 0 ? 1 : 1 << 20;
  t_staged_tree tree(one);
  t_tree_solution plan;
  if (beam > 0) {
    EXPECT_TRUE(tree.search(beam, t_tree_goal::place_all, nullptr, plan));
  } else {
    for (std::size_t k = 0; k < problem.kinds.size(); ++k)
      for (int c = 0; c < problem.kinds[k].count; ++c) {
        for (std::size_t q = 0; q < one.kinds.size(); ++q)
          one.kinds[q].count = q == k ? 1 : 0;
        t_tree_solution single;
        EXPECT_TRUE(tree.search(4, t_tree_goal::place_all, nullptr, single));
        plan.sheets.push_back(single.sheets.at(0));
      }
  }
  for (auto& sheet : plan.sheets)
    sheet.sheet_kind = 0;
  count_tree_solution(plan, problem.sheets);
  return plan;
}

std::int64_t bound_of(const t_tree_problem& problem, bool turning)
{
  std::vector<t_bound_piece> pieces;
  for (const auto& kind : problem.kinds)
    pieces.push_back({kind.length, kind.width, kind.count, turning});
  const auto& shape = problem.sheets[0].shape;
  return sheet_count_lower_bound(pieces, shape.length - shape.trim.left - shape.trim.right,
                                 shape.width - shape.trim.top - shape.trim.bottom, problem.settings.kerf);
}

// Every sheet through the layout checker and the strip rules (the checker
// does not know breaks); every piece asked for placed once.
void check_plan(const t_tree_problem& problem, const t_tree_solution& plan)
{
  std::vector<int> placed(problem.kinds.size(), 0);
  t_staged_tree tree(problem);
  for (const auto& built : plan.sheets) {
    for (const auto& piece : built.layout.pieces)
      placed[static_cast<std::size_t>(piece.kind)] += 1;
    const auto violations = staged_sheet_violations(built.layout, problem.kinds, problem.sheets[0].shape,
                                                    problem.settings.kerf, problem.settings.stages + 2);
    EXPECT_TRUE(violations.empty()) << describe_violations(violations);
    EXPECT_TRUE(staged_strips_valid(tree.frame(0, built.direction), tree.options(0, built.direction), problem.settings,
                                    built.strips));
  }
  for (std::size_t k = 0; k < problem.kinds.size(); ++k)
    EXPECT_EQ(placed[k], problem.kinds[k].count) << "kind " << k;
}

}  // namespace

// Class_05.2bp_40_4 turning, three stages: a narrow search lays the pieces
// out on 13 sheets. With two million moves the search over whole sheets
// finds a plan on 12, the best known (the column generation's dive, given
// the same plan and moves, stayed on 13 when this was written), and the
// same plan again on a second run.
TEST(RectSheetSearch, FindsAPlanOnASheetFewerAtTheBestKnown)
{
  t_tree_problem problem;
  for (const auto& [length, width] : class_05_40_4) {
    problem.kinds.push_back({length, width, 1});
    problem.values.push_back(static_cast<double>(rect_area(length, width)));
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = sheet.shape.width = 100;
  sheet.available = 40;
  sheet.plain.assign(problem.kinds.size(), 1);
  sheet.turned.assign(problem.kinds.size(), 1);
  problem.sheets = {sheet};
  problem.settings.stages = 3;
  problem.directions = {0};
  const auto start = start_plan(problem, 2);
  ASSERT_EQ(start.sheets.size(), 13U);
  auto plan = start;
  ASSERT_TRUE(search_sheet_by_sheet(problem, bound_of(problem, true), 2000000, {}, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), 12U);
  check_plan(problem, plan);

  auto again = start;
  ASSERT_TRUE(search_sheet_by_sheet(problem, bound_of(problem, true), 2000000, {}, nullptr, again));
  ASSERT_EQ(again.sheets.size(), plan.sheets.size());
  for (std::size_t s = 0; s < plan.sheets.size(); ++s) {
    ASSERT_EQ(again.sheets[s].layout.pieces.size(), plan.sheets[s].layout.pieces.size());
    for (std::size_t p = 0; p < plan.sheets[s].layout.pieces.size(); ++p) {
      const auto& x = plan.sheets[s].layout.pieces[p];
      const auto& y = again.sheets[s].layout.pieces[p];
      EXPECT_TRUE(x.kind == y.kind && x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2);
    }
  }
}

// From a plan with one piece per sheet the search lays the pieces out on
// far fewer sheets, each keeping the job's kerf, trims, breaks, stage count
// and turning (its own strip packer and the pieces it puts into gaps
// included), every piece placed once.
TEST(RectSheetSearch, LaysAPoorPlanOutOnFewerSheetsThatKeepTheRules)
{
  const t_case cases[] = {
      {"no kerf", 3, 0, false, 0, 0, 3, false, {0}},
      {"kerf and trims, strips down the sheet", 7, 2, true, 0, 0, 3, false, {1}},
      {"two stages", 9, 1, false, 0, 0, 2, false, {0}},
      {"breaks both ways, thick kerf", 20, 3, false, 5, 6, 3, false, {0}},
      {"turning, either direction", 11, 2, true, 0, 0, 3, true, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = random_problem(c);
    auto plan = start_plan(problem, 0);
    const auto before = plan.sheets.size();
    const auto bound = bound_of(problem, c.turning);
    ASSERT_TRUE(search_sheet_by_sheet(problem, bound, 5000000, {}, nullptr, plan));
    EXPECT_LT(plan.sheets.size(), before / 2);
    EXPECT_GE(static_cast<std::int64_t>(plan.sheets.size()), bound);
    check_plan(problem, plan);
  }
}

// A plan already at the bound, or not placing every piece, is left alone.
TEST(RectSheetSearch, LeavesPlansAtTheBoundOrIncompleteAlone)
{
  const t_case c{"no kerf", 3, 0, false, 0, 0, 3, false, {0}};
  const auto problem = random_problem(c);
  auto plan = start_plan(problem, 0);
  const auto sheets = plan.sheets.size();
  EXPECT_FALSE(search_sheet_by_sheet(problem, static_cast<std::int64_t>(sheets), 5000000, {}, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), sheets);
  plan.sheets.pop_back();
  EXPECT_FALSE(search_sheet_by_sheet(problem, 1, 5000000, {}, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), sheets - 1);
}

// The whole job (Class_05.2bp_40_4 turning, level 5), whose best plan stays
// above the sheet bound so that the search over whole sheets runs beside
// the other searches: the same layout on one thread and on four.
TEST(RectSheetSearch, AJobLaysOutTheSameOnOneThreadAndOnFour)
{
  t_test_job job;
  for (const auto& [length, width] : class_05_40_4)
    job.parts.push_back({length, width, 1});
  job.stock.push_back({100, 100, {}, static_cast<int>(class_05_40_4.size())});
  job.engine = 2;
  job.level = 5;
  const auto first = run_test_job(job);
  ASSERT_TRUE(first.notified);
  EXPECT_EQ(first.placed, 40);
  EXPECT_TRUE(first.violations.empty()) << describe_violations(first.violations);
  t_rectangular_optimizer o;
  set_rect_thread_count(o, 4);
  EXPECT_TRUE(same_layouts(first, run_test_job(job, o)));
}
