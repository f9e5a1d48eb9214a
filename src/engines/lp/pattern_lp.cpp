/*
 * Fills in how often each cutting pattern is repeated, by two routes. One solves the LP through
 * the caller's simplex solver again and again, pinning one more fractional pattern at its floor
 * each time until no fraction is left or the budget is spent. The other loads the patterns into a
 * pattern master behind one artificial column per row and solves once. Both write into the
 * caller's patterns, and both hand out duals only from a solve that ended optimal.
 */
#include "engines/lp/pattern_lp.h"

#include "foundation/compare.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

t_cutting_pattern make_cutting_pattern(int kinds)
{
  t_cutting_pattern p;
  if (kinds > 0)
    p.quantities.assign(static_cast<std::size_t>(kinds), 0);
  return p;
}

void reset_cutting_pattern(t_cutting_pattern& p)
{
  p.merged_stock = -1;
  p.repetitions = 0.0;
  p.waste = 0.0;
  p.utilized_length = 0.0;
  p.shadow_cost = 0.0;
  for (auto& q : p.quantities)
    q = 0;
}

namespace {

constexpr double k_lp_tolerance = 1e-6;

struct t_branch_node {
  std::vector<int> fixed;  // per pattern: fixed count, -1 free
  int fixed_count = 0;
  double fixed_cost = 0.0;
};

// Columns from structural_columns on have no pattern behind them, so column_map is read only after
// this test has passed.
bool is_pattern_column(const t_lp_solution& s, int column)
{
  return column >= 0 && column < s.structural_columns;
}

// A basic value under the tolerance is skipped rather than written as 0, so the pattern keeps its
// old repetitions.
void write_values(const t_lp_solution& s, std::vector<t_cutting_pattern>& patterns)
{
  for (std::size_t r = 0; r < s.basis.size(); ++r) {
    const int c = s.basis[r];
    if (is_pattern_column(s, c) && s.basic_values[r] >= k_lp_tolerance)
      patterns[s.column_map[c]].repetitions = s.basic_values[r];
  }
}

}  // namespace

t_lp_status solve_patterns_with_rounding(t_simplex_solver& solver, std::vector<t_cutting_pattern>& patterns, int m,
                                         const std::vector<double>& cost, const std::vector<double>& demand,
                                         int node_budget, std::vector<double>& duals)
{
  if (node_budget <= 0 || m <= 0)
    return t_lp_status::unsolved;
  std::deque<t_branch_node> nodes;
  nodes.push_back(t_branch_node{std::vector<int>(patterns.size(), -1), 0, 0.0});

  std::optional<t_lp_solution> root;
  t_lp_status root_status = t_lp_status::unsolved;
  std::vector<double> last_duals;
  int used = 0;
  // Each pass takes out the one node and puts back at most one child, so the search runs straight
  // down and never returns to a sibling.
  while (!nodes.empty()) {
    t_branch_node node = std::move(nodes.front());
    nodes.pop_front();
    t_lp_solution s;
    const t_lp_status status = solver.solve_pattern_lp(patterns, m, cost, demand, node.fixed, s);
    const bool usable = status == t_lp_status::optimal || status == t_lp_status::not_optimal;
    // The first solve has nothing to fall back on, so its status goes out unchanged. A later
    // failure only ends the descent.
    if (!usable) {
      if (!root)
        return status;
      break;  // fall back to the root solution
    }
    if (status == t_lp_status::optimal)
      last_duals = s.duals;
    if (!root) {
      root = s;
      root_status = status;
    }
    // First basic pattern with a fractional value (just below a whole
    // number counts as fractional).
    int fractional_row = -1;
    for (std::size_t r = 0; r < s.basis.size(); ++r) {
      const int c = s.basis[r];
      if (!is_pattern_column(s, c) || s.basic_values[r] < k_lp_tolerance)
        continue;
      const double v = s.basic_values[r];
      if (!nearly_equal(v - std::floor(v), 0.0, k_lp_tolerance)) {
        fractional_row = static_cast<int>(r);
        break;
      }
    }
    if (fractional_row < 0) {
      write_values(s, patterns);
      for (std::size_t j = 0; j < patterns.size(); ++j)
        if (node.fixed[j] >= 0)
          patterns[j].repetitions = node.fixed[j];
      if (status == t_lp_status::optimal)
        duals = s.duals;
      return status;
    }
    const int pattern = s.column_map[s.basis[fractional_row]];
    // A value of 2.4 pins the pattern at 2. A value of 0.7 pins it at 0, which still counts as
    // fixed because only -1 means free.
    const double whole = std::floor(s.basic_values[fractional_row]);
    node.fixed[pattern] = static_cast<int>(whole);
    ++node.fixed_count;
    node.fixed_cost += whole * cost[pattern];
    nodes.push_back(std::move(node));
    ++used;
    // A budget of 1 therefore solves the root alone and, if that is fractional, returns its
    // fractional values.
    if (used >= node_budget)
      break;
  }
  // Fall back to the root solution, fractional values and all.
  write_values(*root, patterns);
  if (!last_duals.empty())
    duals = last_duals;
  return root_status;
}

t_lp_status solve_fixed_patterns(std::vector<t_cutting_pattern>& patterns, int m, const std::vector<double>& cost,
                                 const std::vector<double>& demand, std::vector<double>& duals,
                                 const std::atomic<std::uint8_t>* stop)
{
  // These refusals come before anything is written. The demand and cost lists are indexed below
  // without further checks.
  if (m <= 0 || m > t_pattern_master::k_max_rows || static_cast<int>(demand.size()) < m ||
      cost.size() < patterns.size())
    return t_lp_status::too_large;
  double top = 0.0;
  for (std::size_t j = 0; j < patterns.size(); ++j)
    top = std::max(top, cost[j]);
  t_pattern_master master;
  master.reset(m);
  std::vector<int> basis(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    t_master_column artificial;
    artificial.entries.push_back({i, 1.0});
    // With a dearest pattern of 6000 an artificial costs 12001. The added 1 keeps the price
    // positive when all patterns cost 0.
    artificial.cost = 2.0 * top + 1.0;
    basis[static_cast<std::size_t>(i)] = master.add_column(std::move(artificial));
  }
  for (std::size_t j = 0; j < patterns.size(); ++j) {
    t_master_column column;
    column.cost = cost[j];
    for (int i = 0; i < m && i < static_cast<int>(patterns[j].quantities.size()); ++i)
      if (patterns[j].quantities[static_cast<std::size_t>(i)] > 0)
        column.entries.push_back({i, static_cast<double>(patterns[j].quantities[static_cast<std::size_t>(i)])});
    master.add_column(std::move(column));
  }
  // The artificials form an identity basis, so the starting values equal the demand and are
  // feasible when no demand is negative.
  master.set_demand(std::vector<double>(demand.begin(), demand.begin() + m));
  if (!master.start_basis(basis))
    return t_lp_status::unsolved;
  t_master_limits limits;
  // With 10 rows and 40 patterns the master has 50 columns, which allows 50 * 60 + 1000 = 4000
  // pivots.
  limits.max_pivots = 50 * (static_cast<std::int64_t>(m) + master.column_count()) + 1000;
  limits.stop = stop;
  const t_lp_status status = master.solve(limits);
  if (status != t_lp_status::optimal && status != t_lp_status::not_optimal)
    return status;
  // The artificials were added first and hold columns 0 to m - 1, so pattern j is column m + j.
  for (std::size_t j = 0; j < patterns.size(); ++j)
    patterns[j].repetitions = master.value(m + static_cast<int>(j));
  if (status == t_lp_status::optimal)
    duals = master.duals();
  return status;
}
