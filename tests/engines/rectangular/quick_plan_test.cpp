#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engines/rectangular/quick_plan.h"
#include "staged_plan_cases.h"

namespace {

constexpr std::int32_t plenty = 1 << 20;

// Every rule of a staged layout (kerf, trims, breaks, two and three
// stages, turning, strips either way), and a trim tolerance at two stages:
// every piece placed once and every sheet sound.
TEST(QuickPlan, PlacesEveryPieceKeepingTheRulesOfAStagedLayout)
{
  for (const auto& c : staged_rule_cases()) {
    SCOPED_TRACE(c.name);
    auto problem = random_problem(c);
    problem.sheets[0].available = plenty;
    t_tree_solution plan;
    complete_staged_plan(problem, plan);
    check_plan(problem, plan);
    if (c.stages == 2) {
      SCOPED_TRACE("trim tolerance");
      problem.settings.trim_tolerance = 3;
      t_tree_solution tolerant;
      complete_staged_plan(problem, tolerant);
      check_plan(problem, tolerant);
    }
  }
}

// A plan a stop cut short keeps its sheets; the pieces it left out go on
// sheets after them.
TEST(QuickPlan, CompletesAPlanCutShort)
{
  const auto& c = staged_rule_cases()[3];
  auto problem = random_problem(c);
  problem.sheets[0].available = plenty;
  auto plan = start_plan(problem, 8);
  ASSERT_GE(plan.sheets.size(), 2U);
  plan.sheets.resize(plan.sheets.size() / 2);
  const auto kept = plan;
  complete_staged_plan(problem, plan);
  check_plan(problem, plan);
  ASSERT_GT(plan.sheets.size(), kept.sheets.size());
  t_tree_solution front;
  front.sheets.assign(plan.sheets.begin(), plan.sheets.begin() + static_cast<std::ptrdiff_t>(kept.sheets.size()));
  expect_same_plans(kept, front);
}

// The first priority group's sheets are used up before the next group's;
// no sheet kind takes more sheets than it has; a piece no sheet takes, or
// turned the way its sheet forbids, stays out.
TEST(QuickPlan, KeepsToTheGroupsTheSheetsInStockAndTheTurns)
{
  t_tree_problem problem;
  problem.kinds = {{300, 200, 6}, {900, 150, 2}, {2000, 2000, 1}, {150, 450, 3}};
  problem.values.assign(problem.kinds.size(), 1.0);
  // The last kind may not be turned on either sheet.
  auto sheet_kind = [](int length, int width, int available, int group) {
    t_tree_sheet_kind sheet;
    sheet.shape.length = length;
    sheet.shape.width = width;
    sheet.available = available;
    sheet.group = group;
    sheet.plain.assign(4, 1);
    sheet.turned = {1, 1, 1, 0};
    return sheet;
  };
  problem.sheets = {sheet_kind(800, 500, 2, 0), sheet_kind(1200, 1000, 3, 1)};
  problem.settings.kerf = 4;
  problem.directions = {0};
  t_tree_solution plan;
  complete_staged_plan(problem, plan);
  std::vector<int> used(2, 0), placed(4, 0);
  for (const auto& sheet : plan.sheets) {
    used[static_cast<std::size_t>(sheet.sheet_kind)] += 1;
    for (const auto& piece : sheet.layout.pieces) {
      placed[static_cast<std::size_t>(piece.kind)] += 1;
      if (piece.kind == 3) {
        EXPECT_EQ(piece.turned, 0);
      }
    }
  }
  EXPECT_EQ(used[0], 2);
  EXPECT_GE(used[1], 1);
  EXPECT_LE(used[1], 3);
  EXPECT_EQ(placed, (std::vector<int>{6, 2, 0, 3}));
  // Sheets of the first group come first.
  EXPECT_EQ(plan.sheets.front().sheet_kind, 0);
}

// Thousands of kinds, none of one size: the plan still places them all.
TEST(QuickPlan, PlacesThousandsOfDifferentPieces)
{
  std::mt19937 generator(41);
  std::set<std::pair<int, int>> sizes;
  while (sizes.size() < 3000)
    sizes.insert({40 + static_cast<int>(generator() % 1400), 40 + static_cast<int>(generator() % 900)});
  t_tree_problem problem;
  for (const auto& [length, width] : sizes) {
    problem.kinds.push_back({length, width, 1});
    problem.values.push_back(1.0);
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = 2800;
  sheet.shape.width = 2070;
  sheet.available = plenty;
  sheet.plain.assign(problem.kinds.size(), 1);
  sheet.turned.assign(problem.kinds.size(), 1);
  problem.sheets = {sheet};
  problem.settings.kerf = 4;
  problem.directions = {0};
  t_tree_solution plan;
  complete_staged_plan(problem, plan);
  check_plan(problem, plan);
}

}  // namespace
