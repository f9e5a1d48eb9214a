#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engines/rectangular/pool_cover.h"
#include "rect_job_runner.h"
#include "staged_plan_cases.h"

namespace {

// Pieces per kind of each chosen pattern, as the cover reports them, in a
// sorted form that does not depend on the order it took them in.
std::vector<std::vector<std::int32_t>> covered_sets(const t_cover_outcome& outcome)
{
  auto sets = outcome.used;
  std::sort(sets.begin(), sets.end());
  return sets;
}

}  // namespace

// Six pieces of one unit on two sheets of three: no room to waste. The
// first kind lies in two patterns only, the fewest, and the first of them
// leaves three pieces no pattern of the pool holds together: the greedy
// choice leads nowhere. The cover takes the other and the pattern of what
// that leaves.
TEST(PoolCover, FindsTheCoverWhereTheFirstChoiceLeadsNowhere)
{
  t_cover_request request;
  request.demand.assign(6, 1);
  request.area.assign(6, 1);
  request.sheet_area = 3;
  request.sheets = 2;
  request.budget = 100000;
  const std::vector<std::vector<std::int32_t>> pool = {
      {1, 1, 1, 0, 0, 0}, {1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, 0, 1},
      {0, 1, 0, 1, 0, 1}, {0, 0, 1, 0, 1, 1}, {0, 1, 0, 0, 1, 1},
  };
  const auto outcome = cover_by_patterns(request, pool, nullptr);
  ASSERT_TRUE(outcome.found);
  EXPECT_EQ(outcome.chosen, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(covered_sets(outcome), (std::vector<std::vector<std::int32_t>>{{0, 1, 1, 0, 0, 1}, {1, 0, 0, 1, 1, 0}}));
  EXPECT_EQ(outcome.deepest, 2);
}

// Nine pieces of area 2 on four sheets of 5: the area fits (18 of 20), but
// no pattern holds more than two of them, so four sheets hold eight at
// most. The search proves it at the root without trying a single pair of
// the 36, and a fifth sheet finds the cover.
TEST(PoolCover, TheSheetsLeftBoundEndsAHopelessSearchAtOnce)
{
  t_cover_request request;
  request.demand.assign(9, 1);
  request.area.assign(9, 2);
  request.sheet_area = 5;
  request.budget = 1000000;
  std::vector<std::vector<std::int32_t>> pool;
  for (std::size_t a = 0; a < 9; ++a)
    for (std::size_t b = a + 1; b < 9; ++b) {
      std::vector<std::int32_t> pattern(9, 0);
      pattern[a] = pattern[b] = 1;
      pool.push_back(pattern);
    }
  request.sheets = 4;
  const auto hopeless = cover_by_patterns(request, pool, nullptr);
  EXPECT_FALSE(hopeless.found);
  EXPECT_EQ(hopeless.deepest, 0);
  EXPECT_LE(hopeless.work, static_cast<std::int64_t>(pool.size()));
  request.sheets = 5;
  const auto five = cover_by_patterns(request, pool, nullptr);
  ASSERT_TRUE(five.found);
  EXPECT_EQ(five.chosen.size(), 5U);
}

// Pairs of three kinds: the LP takes each pair half, and every kind is
// worth half a sheet. The three would fit one sheet by area, but at these
// prices they are worth more than one sheet; two sheets hold them.
TEST(PoolCover, PricesOfThePoolBoundTheSheetsLeft)
{
  t_cover_request request;
  request.demand = {1, 1, 1};
  request.area = {3, 3, 3};
  request.sheet_area = 10;
  request.budget = 100000;
  const std::vector<std::vector<std::int32_t>> pool = {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
  std::int64_t work = 0;
  request.prices = pool_prices(request, pool, work);
  ASSERT_EQ(request.prices.size(), 3U);
  for (const double price : request.prices)
    EXPECT_NEAR(price, 0.5, 1e-9);
  EXPECT_GT(work, 0);
  // Without the prices the search looks at every pattern to see that none
  // holds all three; with them it gives up before it looks at one.
  request.sheets = 1;
  auto unpriced = request;
  unpriced.prices.clear();
  const auto plain = cover_by_patterns(unpriced, pool, nullptr);
  EXPECT_FALSE(plain.found);
  EXPECT_EQ(plain.work, 3);
  const auto priced = cover_by_patterns(request, pool, nullptr);
  EXPECT_FALSE(priced.found);
  EXPECT_EQ(priced.work, 0);
  request.sheets = 2;
  EXPECT_TRUE(cover_by_patterns(request, pool, nullptr).found);
}

// Two pieces of 10 x 5 and two of 5 x 5 on sheets of 10 x 10. The pool
// holds a sheet of four 5 x 5 and one of both 10 x 5: the plan on two
// sheets takes both, the first with two of its pieces left off, and keeps
// every rule of the job with every piece placed once. One sheet is too
// few, and the plan is then left as it was.
TEST(PoolCover, PlanFromThePoolLeavesExtraPiecesOff)
{
  auto problem = square_sheet_problem({{10, 5}, {5, 5}}, 10, 10, false);
  problem.kinds[0].count = 2;
  problem.kinds[1].count = 2;
  t_staged_tree tree(problem);
  const auto& options = tree.options(0, 0);
  auto option_of = [&](int kind) {
    for (std::size_t j = 0; j < options.size(); ++j)
      if (options[j].kind == kind)
        return static_cast<int>(j);
    return -1;
  };
  const int wide = option_of(0), square = option_of(1);
  ASSERT_GE(wide, 0);
  ASSERT_GE(square, 0);
  auto sheet_of = [&](const t_staged_strips& strips) {
    t_tree_sheet sheet;
    sheet.strips = strips;
    emit_staged_strips(tree.frame(0, 0), options, strips, sheet.layout);
    return sheet;
  };
  t_sheet_pool pool(problem.kinds.size());
  EXPECT_TRUE(pool.add(sheet_of({{{{{square}}, {{square}}}}, {{{{square}}, {{square}}}}})));
  EXPECT_TRUE(pool.add(sheet_of({{{{{wide}}}}, {{{{wide}}}}})));
  EXPECT_FALSE(pool.add(sheet_of({{{{{wide}}}}, {{{{wide}}}}})));
  ASSERT_EQ(pool.sheets().size(), 2U);

  t_tree_solution plan;
  plan.sheets.resize(3);
  EXPECT_FALSE(plan_from_pool(problem, 1, pool, 1000000, nullptr, plan));
  EXPECT_EQ(plan.sheets.size(), 3U);
  ASSERT_TRUE(plan_from_pool(problem, 2, pool, 1000000, nullptr, plan));
  ASSERT_EQ(plan.sheets.size(), 2U);
  check_plan(problem, plan);
  EXPECT_EQ(plan.placed_area, 150);
}

// Class_08.2bp_80_9 of the classic bin-packing classes: 80 parts, bins of
// 100 x 100, no rotation. At level 10 every search for fewer sheets ends on
// 22; the sheets that the column generation from an earlier checkpoint
// priced cover the parts on 21, the best known. The plan is checked cut by
// cut, and a run on more threads lays it out the same way.
TEST(PoolCover, TheSheetsAColumnGenerationPricedCoverAClassicInstanceOnTheBestKnown)
{
  const std::vector<std::pair<int, int>> class_08_80_9 = {
      {27, 94}, {15, 99}, {10, 69}, {31, 70}, {21, 80}, {49, 96}, {10, 94}, {21, 71}, {26, 14},  {45, 66},
      {80, 39}, {22, 22}, {43, 77}, {3, 79},  {44, 99}, {36, 98}, {22, 88}, {22, 1},  {28, 79},  {11, 88},
      {13, 72}, {52, 93}, {25, 3},  {48, 87}, {15, 48}, {45, 47}, {33, 98}, {46, 94}, {29, 99},  {49, 74},
      {2, 67},  {6, 74},  {4, 73},  {15, 40}, {89, 21}, {77, 96}, {41, 89}, {93, 79}, {27, 100}, {60, 91},
      {40, 79}, {82, 80}, {31, 94}, {69, 48}, {50, 77}, {33, 95}, {48, 96}, {13, 76}, {72, 75},  {46, 77},
      {83, 9},  {31, 97}, {56, 96}, {20, 67}, {15, 90}, {73, 37}, {66, 28}, {6, 100}, {16, 81},  {3, 94},
      {9, 80},  {3, 71},  {86, 22}, {6, 69},  {28, 84}, {12, 86}, {4, 89},  {80, 32}, {71, 44},  {33, 12},
      {90, 56}, {48, 20}, {50, 81}, {16, 6},  {92, 41}, {37, 20}, {4, 74},  {10, 74}, {48, 91},  {37, 87}};
  expect_classic_staged_job(class_08_80_9, 100, false, 10, 21);
}
