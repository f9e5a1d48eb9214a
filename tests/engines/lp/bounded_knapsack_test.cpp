/*
 * Checks the bounded knapsack solvers against an exhaustive search on small random instances, and
 * against bounds or a minimum fill on larger ones. Items are drawn from seeded generators, so an
 * instance can be rebuilt from its seed. Returned counts are added up again from the items to
 * confirm bounds, capacity, total and value before the result is compared with the reference. The
 * total rule is checked in the tests themselves, because the shared validity check does not
 * receive it.
 */
#include "engines/lp/bounded_knapsack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Every count vector within the bounds, the best value (or the fullest
// total) among those within the capacity that the rule allows and that are
// none of `excluded`; -1 when there is none.
double brute_force(const std::vector<t_knapsack_item>& items, std::int64_t capacity, const t_total_rule& allowed,
                   bool fullest, const std::vector<std::vector<std::int64_t>>& excluded = {})
{
  // Starts from the empty fill and steps q through the vectors like an odometer. The work is the
  // product of (bound + 1): six items of bound 3 give 4^6 = 4096 vectors, so this suits only small
  // instances.
  double best = -1.0;
  std::vector<std::int64_t> q(items.size(), 0);
  for (;;) {
    std::int64_t total = 0;
    double value = 0.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      total += q[i] * items[i].weight;
      value += static_cast<double>(q[i]) * items[i].value;
    }
    // A default-made rule stands for no restriction, so its presence is tested before it is
    // called.
    if (total <= capacity && (!allowed || allowed(total)) &&
        std::find(excluded.begin(), excluded.end(), q) == excluded.end())
      best = std::max(best, fullest ? static_cast<double>(total) : value);
    std::size_t i = 0;
    // Counts at their bound roll back to 0 and carry into the next item. With bounds 2 and 1 the
    // order is (0,0), (1,0), (2,0), (0,1), (1,1), (2,1); then both carry, i reaches the end and
    // the search is over.
    while (i < items.size() && q[i] == items[i].bound)
      q[i++] = 0;
    if (i == items.size())
      return best;
    ++q[i];
  }
}

void expect_valid(const std::vector<t_knapsack_item>& items, std::int64_t capacity, const t_knapsack_fill& fill)
{
  std::int64_t total = 0;
  double value = 0.0;
  // Protects the indexing below. A failed ASSERT leaves only this helper; the calling test runs
  // on.
  ASSERT_EQ(fill.counts.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_GE(fill.counts[i], 0);
    EXPECT_LE(fill.counts[i], items[i].bound);
    total += fill.counts[i] * items[i].weight;
    value += static_cast<double>(fill.counts[i]) * items[i].value;
  }
  EXPECT_LE(total, capacity);
  EXPECT_EQ(total, fill.total);
  EXPECT_NEAR(value, fill.value, 1e-9);
}

// Weights are 3 to 42, bounds 1 to 3 and values 0.00 to 10.49. With values_by_length the value
// equals the weight, so the most valuable fill is also the fullest, and different counts tie
// whenever their totals agree.
std::vector<t_knapsack_item> random_items(std::mt19937& random, int n, bool values_by_length)
{
  std::vector<t_knapsack_item> items;
  for (int i = 0; i < n; ++i) {
    t_knapsack_item item;
    item.weight = 3 + static_cast<std::int64_t>(random() % 40);
    item.value = values_by_length ? static_cast<double>(item.weight)
                                  : static_cast<double>(random() % 1000) / 100.0 + (random() % 4 == 0 ? 0.0 : 0.5);
    item.bound = 1 + static_cast<std::int64_t>(random() % 3);
    items.push_back(item);
  }
  return items;
}

}  // namespace

TEST(BoundedKnapsack, TableAndBranchingFindTheOptimum)
{
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto items = random_items(random, 2 + static_cast<int>(random() % 5), false);
    const std::int64_t capacity = 10 + static_cast<std::int64_t>(random() % 90);
    // Every third seed leaves a gap in the permitted totals: at capacity 50, 0 to 19 and 45 to 50
    // pass but 20 to 44 do not. The best unrestricted fill may fall into that gap.
    const t_total_rule rule = seed % 3 == 0
                                  ? t_total_rule([capacity](std::int64_t t) { return capacity - t <= 5 || t < 20; })
                                  : t_total_rule();
    const double best = brute_force(items, capacity, rule, false);
    // Zero cells leave no room for a table, so the same instance also goes through the branching
    // search and must reach the same optimum.
    for (std::int64_t cells : {std::int64_t{4000000}, std::int64_t{0}}) {
      SCOPED_TRACE(cells == 0 ? "branch and bound" : "table");
      t_knapsack_limits limits;
      limits.table_cells = cells;
      const t_knapsack_fill fill = solve_bounded_knapsack(items, capacity, rule, limits);
      expect_valid(items, capacity, fill);
      EXPECT_TRUE(fill.exact);
      EXPECT_NEAR(fill.value, std::max(best, 0.0), 1e-9);
      // An empty fill is accepted without asking the rule, as it stands for finding nothing worth
      // taking.
      if (rule && fill.total > 0) {
        EXPECT_TRUE(rule(fill.total));
      }
    }
  }
}

TEST(BoundedKnapsack, SeveralCapacitiesAndFurtherFills)
{
  std::mt19937 random(7);
  const auto items = random_items(random, 6, false);
  const std::vector<std::int64_t> capacities{40, 75, 90};
  for (std::int64_t cells : {std::int64_t{4000000}, std::int64_t{0}}) {
    SCOPED_TRACE(cells == 0 ? "branch and bound" : "table");
    t_knapsack_limits limits;
    limits.table_cells = cells;
    limits.other_fills = 5;
    limits.other_fills_above = 1.0;
    const auto fills = solve_bounded_knapsacks(items, capacities, {}, limits);
    ASSERT_EQ(fills.size(), capacities.size());
    for (std::size_t s = 0; s < capacities.size(); ++s) {
      expect_valid(items, capacities[s], fills[s]);
      EXPECT_NEAR(fills[s].value, brute_force(items, capacities[s], {}, false), 1e-9);
      EXPECT_LE(fills[s].others.size(), 5u);
      for (const auto& other : fills[s].others) {
        // Further fills are bare count vectors, so total and value are rebuilt here. The validity
        // check then really tests only their bounds and the capacity.
        t_knapsack_fill o;
        o.counts = other;
        for (std::size_t i = 0; i < items.size(); ++i) {
          o.total += other[i] * items[i].weight;
          o.value += static_cast<double>(other[i]) * items[i].value;
        }
        expect_valid(items, capacities[s], o);
        EXPECT_GT(o.value, 1.0);
        EXPECT_LE(o.value, fills[s].value + 1e-9);
      }
    }
  }
}

TEST(BoundedKnapsack, NodeLimitGivesAValidUpperBound)
{
  std::mt19937 random(11);
  const auto items = random_items(random, 12, false);
  t_knapsack_limits limits;
  limits.table_cells = 0;
  // Three nodes are too few to finish twelve items, which forces the early stop.
  limits.max_nodes = 3;
  const t_knapsack_fill fill = solve_bounded_knapsack(items, 200, {}, limits);
  EXPECT_FALSE(fill.exact);
  // Twelve items of bound at most 3 have no more than 4^12 = 16777216 count vectors, so this limit
  // lets the search finish and supply the true optimum.
  limits.max_nodes = 100000000;
  const t_knapsack_fill exact = solve_bounded_knapsack(items, 200, {}, limits);
  EXPECT_TRUE(exact.exact);
  EXPECT_GE(fill.upper_bound, exact.value - 1e-9);
  EXPECT_LE(fill.value, exact.value + 1e-9);
}

TEST(MaxFill, FullestTotalWithinTheRuleAndPriorities)
{
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto items = random_items(random, 2 + static_cast<int>(random() % 5), true);
    const std::int64_t capacity = 10 + static_cast<std::int64_t>(random() % 150);
    // Even seeds permit a remainder of 0 or of at least 7: at capacity 50, totals 0 to 43 and 50
    // pass, 44 to 49 do not.
    const t_total_rule rule =
        seed % 2 == 0 ? t_total_rule([capacity](std::int64_t t) { return capacity - t >= 7 || capacity == t; })
                      : t_total_rule();
    const t_knapsack_fill fill = solve_max_fill(items, capacity, rule, nullptr);
    const double best = brute_force(items, capacity, rule, true);
    EXPECT_EQ(static_cast<double>(fill.total), std::max(best, 0.0));
    if (fill.total > 0) {
      expect_valid(items, capacity, fill);
      if (rule) {
        EXPECT_TRUE(rule(fill.total));
      }
    }
  }
  // Two ways to fill 10 exactly: the item of higher priority is taken.
  std::vector<t_knapsack_item> items{{5, 1.0, 2}, {10, 2.0, 1}};
  // Both fills have the summed value 2.0 (2 x 1.0 and 1 x 2.0), so the expected result depends on
  // the value of the single item, not on the sum.
  EXPECT_EQ(solve_max_fill(items, 10, {}, nullptr).counts, (std::vector<std::int64_t>{0, 1}));
  items[0].value = 3.0;
  EXPECT_EQ(solve_max_fill(items, 10, {}, nullptr).counts, (std::vector<std::int64_t>{2, 0}));
}

TEST(MaxFill, TooLongABarForTheBitTableStillGetsAValidFill)
{
  // Lengths of a hundredth of a millimetre on a long bar: the bit rows
  // would take hundreds of megabytes; the branch and bound fills the bar
  // instead, nearly full.
  std::vector<t_knapsack_item> items;
  std::int64_t all = 0;
  for (int i = 0; i < 60; ++i) {
    const std::int64_t length = 1000003 + 7919 * i;
    items.push_back({length, static_cast<double>(length), 3});
    all += 3 * length;
  }
  // Half of the combined length, so the bounds alone cannot settle the fill and the solver has to
  // choose.
  const std::int64_t capacity = all / 2;
  const t_knapsack_fill fill = solve_max_fill(items, capacity, {}, nullptr);
  expect_valid(items, capacity, fill);
  // The remainder must be shorter than the shortest item, under one percent of this capacity.
  EXPECT_GT(fill.total, capacity - 1000003);
}

// A barred pattern must not come back from pricing: with the best fill (and
// then the next ones found) excluded, the search gives the best of the rest.
TEST(BoundedKnapsack, ExcludedFillsGiveTheBestOfTheOthers)
{
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto items = random_items(random, 2 + static_cast<int>(random() % 5), seed % 2 == 0);
    const std::int64_t capacity = 10 + static_cast<std::int64_t>(random() % 90);
    const t_total_rule rule = seed % 5 == 0
                                  ? t_total_rule([capacity](std::int64_t t) { return capacity - t <= 9 || t < 20; })
                                  : t_total_rule();
    std::vector<std::vector<std::int64_t>> excluded;
    for (int round = 0; round < 4; ++round) {
      const t_knapsack_fill fill = solve_bounded_knapsack_excluding(items, capacity, rule, excluded, {});
      expect_valid(items, capacity, fill);
      ASSERT_TRUE(fill.exact);
      // Exclusion concerns the exact count vector. Another vector of equal value may still be
      // returned, so the value need not drop from one round to the next.
      EXPECT_EQ(std::find(excluded.begin(), excluded.end(), fill.counts), excluded.end());
      EXPECT_NEAR(fill.value, std::max(brute_force(items, capacity, rule, false, excluded), 0.0), 1e-9);
      EXPECT_NEAR(fill.upper_bound, fill.value, 1e-9);
      if (rule && fill.total > 0) {
        EXPECT_TRUE(rule(fill.total));
      }
      // Weights are positive, so total 0 means the empty fill; it is never excluded itself, and
      // further rounds would bring nothing new.
      if (fill.total == 0)
        break;
      excluded.push_back(fill.counts);
    }
  }
}

TEST(BoundedKnapsack, ExcludingBeyondTheTableLimitGivesNoFillButAValidBound)
{
  std::mt19937 random(5);
  const auto items = random_items(random, 6, false);
  const t_knapsack_fill best = solve_bounded_knapsack(items, 120, {}, {});
  t_knapsack_limits limits;
  // Ten cells are too few for capacity 120, so the exclusion cannot be resolved by the table.
  limits.table_cells = 10;
  const t_knapsack_fill fill = solve_bounded_knapsack_excluding(items, 120, {}, {best.counts}, limits);
  EXPECT_FALSE(fill.exact);
  EXPECT_EQ(fill.total, 0);
  // Giving up must not understate what is left: the bound has to cover the best fill other than
  // the excluded one.
  EXPECT_GE(fill.upper_bound, brute_force(items, 120, {}, false, {best.counts}) - 1e-9);
  // A fill that is not excluded comes back as the plain search gives it.
  const t_knapsack_fill kept = solve_bounded_knapsack_excluding(items, 120, {}, {{1, 0, 0, 0, 0, 0}}, limits);
  // If this one-piece vector were itself the optimum, it would really be excluded and the counts
  // could not match.
  if (best.counts != std::vector<std::int64_t>{1, 0, 0, 0, 0, 0}) {
    EXPECT_EQ(kept.counts, best.counts);
  }
}
