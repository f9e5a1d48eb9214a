#pragma once
// The exact bounded knapsack that prices cutting patterns: the most valuable
// fill of one stock length with at most bound[i] pieces of each kind,
//   maximise sum_i value[i] q[i]  s.t.  sum_i weight[i] q[i] <= capacity, 0 <= q[i] <= bound[i].
// Short capacities (after dividing by the weights' common divisor) are
// solved by dynamic programming over the totals, long ones by depth-first
// branch and bound on the value per length; a fill may also be restricted to
// the totals a predicate allows (a rule on the remainder).

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct t_knapsack_item {
  std::int64_t weight = 0;  // above 0
  double value = 0.0;       // items of value 0 or less are never taken
  std::int64_t bound = 0;   // at most this many
};

struct t_knapsack_fill {
  double value = 0.0;
  std::vector<std::vector<std::int64_t>> others;  // counts of further fills (t_knapsack_limits::other_fills)
  std::int64_t total = 0;                         // sum of weight x count
  std::vector<std::int64_t> counts;               // per item
  bool exact = true;                              // false: the search stopped at its node limit
  double upper_bound = 0.0;                       // no fill is worth more (value itself when exact)
};

using t_total_rule = std::function<bool(std::int64_t total)>;

struct t_knapsack_limits {
  // A table of chunks x totals up to this many cells is used even where the
  // branch and bound would be quick: it is exact at a known cost.
  std::int64_t table_cells = 4000000;
  std::int64_t max_nodes = 2000000;  // branch and bound nodes
  std::int64_t* work = nullptr;      // counted up (one unit per table cell or node step)
  // Further fills per capacity worth more than `other_fills_above`: the
  // table gives the best of other totals, best first; the branch and bound
  // the fills it met before its best, the later first.
  int other_fills = 0;
  double other_fills_above = 0.0;
};

// Solves one capacity. `allowed`, when set, must accept the final total.
t_knapsack_fill solve_bounded_knapsack(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                                       const t_total_rule& allowed, const t_knapsack_limits& limits);

// Solves several capacities over the same items at once (one table serves
// all of them when the table is small enough); entry s of the result is the
// fill for capacities[s], with allowed[s] when that list is not empty.
std::vector<t_knapsack_fill> solve_bounded_knapsacks(const std::vector<t_knapsack_item>& items,
                                                     const std::vector<std::int64_t>& capacities,
                                                     const std::vector<t_total_rule>& allowed,
                                                     const t_knapsack_limits& limits);

// solve_bounded_knapsack among the fills whose counts are none of
// `excluded` (each a count per item): the best of the others. When the
// plain best is excluded, a table of the best value of every item suffix
// and room guides a depth-first search to the best fill not excluded. Not
// exact (and no fill, the upper bound still valid) where that table would
// exceed the limits' cells or the search its nodes.
t_knapsack_fill solve_bounded_knapsack_excluding(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                                                 const t_total_rule& allowed,
                                                 const std::vector<std::vector<std::int64_t>>& excluded,
                                                 const t_knapsack_limits& limits);

// The fullest fill of one capacity (the largest total at most the capacity
// that the rule allows), by a bit table of reachable totals. Among the fills
// of that total it prefers the items of the higher `priority` (an item's
// value here), taking as many of them as it can. Value is the total.
t_knapsack_fill solve_max_fill(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                               const t_total_rule& allowed, std::int64_t* work);

// Cells (chunks x totals) of the value table of solve_bounded_knapsack for
// these items and capacity, after dividing by the weights' common divisor.
double knapsack_table_cells(const std::vector<t_knapsack_item>& items, std::int64_t capacity);
