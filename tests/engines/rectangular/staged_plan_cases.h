#pragma once
// Small staged jobs and plans for the searches that look for a plan on
// fewer sheets (the dive and the search over whole sheets): random jobs
// that between them take every rule of a staged layout, the plans they
// start from, the sheet bound, and the checks of the plans they return.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_search.h"
#include "rect_job_runner.h"

struct t_staged_case {
  const char* name;
  unsigned seed;
  int kerf;
  bool trimmed;
  int break_length, break_width;
  int stages;
  bool turning;
  std::vector<int> directions;
};

// Kerfs, trims, breaks, two and three stages, turning and both directions.
inline const std::vector<t_staged_case>& staged_rule_cases()
{
  static const std::vector<t_staged_case> cases = {
      {"no kerf", 3, 0, false, 0, 0, 3, false, {0}},
      {"kerf and trims, strips down the sheet", 7, 2, true, 0, 0, 3, false, {1}},
      {"two stages", 9, 1, false, 0, 0, 2, false, {0}},
      {"breaks both ways, thick kerf", 20, 3, false, 5, 6, 3, false, {0}},
      {"turning, either direction", 11, 2, true, 0, 0, 3, true, {0, 1}},
  };
  return cases;
}

// One piece of each size, valued by its area, on square sheets of `side`
// (`available` of them), three stages with strips along x.
inline t_tree_problem square_sheet_problem(const std::vector<std::pair<int, int>>& sizes, int side, int available,
                                           bool turning)
{
  t_tree_problem problem;
  for (const auto& [length, width] : sizes) {
    problem.kinds.push_back({length, width, 1});
    problem.values.push_back(static_cast<double>(rect_area(length, width)));
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = sheet.shape.width = side;
  sheet.available = available;
  sheet.plain.assign(problem.kinds.size(), 1);
  sheet.turned.assign(problem.kinds.size(), turning ? 1 : 0);
  problem.sheets = {sheet};
  problem.settings.stages = 3;
  problem.directions = {0};
  return problem;
}

// 10 to 17 kinds of 12..41 x 10..34, one or two pieces each, on sheets of
// 100 x 80.
inline t_tree_problem random_problem(const t_staged_case& c)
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
// needs (beam 0: every piece on a sheet of its own, the poorest plan).
inline t_tree_solution start_plan(const t_tree_problem& problem, int beam)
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

// The sheet bound of the problem's pieces on its only sheet kind.
inline std::int64_t bound_of(const t_tree_problem& problem, bool turning)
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
inline void check_plan(const t_tree_problem& problem, const t_tree_solution& plan)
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

// Two plans with the same pieces in the same places, sheet by sheet.
inline void expect_same_plans(const t_tree_solution& a, const t_tree_solution& b)
{
  ASSERT_EQ(a.sheets.size(), b.sheets.size());
  for (std::size_t s = 0; s < a.sheets.size(); ++s) {
    const auto& x = a.sheets[s].layout.pieces;
    const auto& y = b.sheets[s].layout.pieces;
    ASSERT_EQ(x.size(), y.size()) << "sheet " << s;
    for (std::size_t p = 0; p < x.size(); ++p)
      EXPECT_TRUE(x[p].kind == y[p].kind && x[p].x1 == y[p].x1 && x[p].y1 == y[p].y1 && x[p].x2 == y[p].x2 &&
                  x[p].y2 == y[p].y2)
          << "sheet " << s << " piece " << p;
  }
}

// A search for a plan on fewer sheets from the plan given, not below the
// bound given; true when it replaced the plan.
using t_fewer_sheets_search = std::function<bool(const t_tree_problem&, std::int64_t, t_tree_solution&)>;

// From a plan with one piece per sheet the search lays the pieces of every
// rule case out on far fewer sheets, none below the bound, each keeping the
// job's kerf, trims, breaks, stage count and turning, every piece placed
// once.
inline void expect_poor_plans_on_fewer_sheets(const t_fewer_sheets_search& search)
{
  for (const auto& c : staged_rule_cases()) {
    SCOPED_TRACE(c.name);
    const auto problem = random_problem(c);
    auto plan = start_plan(problem, 0);
    const auto before = plan.sheets.size();
    const auto bound = bound_of(problem, c.turning);
    ASSERT_TRUE(search(problem, bound, plan));
    EXPECT_LT(plan.sheets.size(), before / 2);
    EXPECT_GE(static_cast<std::int64_t>(plan.sheets.size()), bound);
    check_plan(problem, plan);
  }
}

// A plan already at the bound, or not placing every piece, is left alone.
inline void expect_plans_at_the_bound_or_incomplete_left_alone(const t_fewer_sheets_search& search)
{
  const auto problem = random_problem(staged_rule_cases()[0]);
  auto plan = start_plan(problem, 0);
  const auto sheets = plan.sheets.size();
  EXPECT_FALSE(search(problem, static_cast<std::int64_t>(sheets), plan));
  EXPECT_EQ(plan.sheets.size(), sheets);
  plan.sheets.pop_back();
  EXPECT_FALSE(search(problem, 1, plan));
  EXPECT_EQ(plan.sheets.size(), sheets - 1);
}
