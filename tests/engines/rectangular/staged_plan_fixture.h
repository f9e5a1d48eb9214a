#pragma once
// Small staged problems for the searches that lay a whole plan out anew:
// random piece kinds on one sheet kind with the job's rules, the poorest
// plan to start from (one piece per sheet), and the check every plan must
// pass.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engines/rectangular/staged_tree.h"
#include "rect_job_runner.h"

struct t_plan_case {
  const char* name;
  unsigned seed;
  int kerf;
  bool trimmed;
  int break_length, break_width;
  int stages;
  bool turning;
  std::vector<int> directions;
};

inline t_tree_problem random_problem(const t_plan_case& c)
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
inline t_tree_solution one_piece_per_sheet(const t_tree_problem& problem)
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
inline void check_plan(const t_tree_problem& problem, const t_tree_solution& plan, int stage_limit)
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
