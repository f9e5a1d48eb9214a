/*
 * Solves covering LPs on a dense tableau that lives for one solve. Both public entry points call
 * build, fill the constraint rows with a surplus and an artificial column each, and start from the
 * all-artificial basis. run_two_phase then lowers the artificial sum, swaps in the cost row and
 * minimises the cost. Each pivot updates the constraints, both objective rows and their value
 * slots together, so the cost row is already reduced when phase 2 begins. Results are copied out
 * before the matrices are released.
 */
#include "engines/lp/simplex.h"

#include "engines/lp/pattern_lp.h"

#include <cmath>
#include <new>

void t_simplex_solver::free_matrices()
{
  a_.clear();
  objective_.clear();
  cost_.clear();
  rhs_.clear();
  rhs_.shrink_to_fit();
  basis_.clear();
}

// Leaves every matrix zeroed; the callers rely on this and write only the entries that can differ
// from 0. On false nothing stays allocated.
bool t_simplex_solver::build(int n, int m)
{
  free_matrices();
  n_ = n;
  m_ = m;
  // 64-bit arithmetic, as the product can exceed an int. The cap of 8388608 admits m = 1000 with n
  // = 6388 (8388 columns, 8388000 entries) and refuses n = 6389.
  const std::int64_t columns = std::int64_t{n} + 2 * std::int64_t{m};
  if (m <= 0 || n < 0 || columns * m > k_max_tableau_entries)
    return false;
  try {
    a_.init(m, static_cast<int>(columns));
    objective_.init(1, static_cast<int>(columns));
    cost_.init(1, static_cast<int>(columns));
    rhs_.assign(static_cast<std::size_t>(m), 0.0);
    basis_.init(1, m);
  } catch (const std::bad_alloc&) {
    free_matrices();
    return false;
  }
  cost_slot_ = 0.0;
  objective_slot_ = 0.0;
  phase2_ = false;
  return true;
}

// Makes column c basic in row r. Row r stays unscaled until the end because each factor already
// contains the division by p: with p = 2 and an entry of 4 in row i, f is 2 and twice row r comes
// off row i. Scaling row r earlier would divide twice.
void t_simplex_solver::pivot(int r, int c)
{
  const int columns = a_.columns;
  const double p = a_.at(r, c);
  double* row_r = &a_.at(r, 0);
  for (int i = 0; i < m_; ++i) {
    if (i == r)
      continue;
    const double f = a_.at(i, c) / p;
    if (f == 0.0)
      continue;
    double* row_i = &a_.at(i, 0);
    for (int j = 0; j < columns; ++j)
      row_i[j] -= f * row_r[j];
    rhs_[i] -= f * rhs_[r];
  }
  const double fo = objective_.at(0, c) / p;
  if (fo != 0.0) {
    for (int j = 0; j < columns; ++j)
      objective_.at(0, j) -= fo * row_r[j];
    objective_slot_ -= fo * rhs_[r];
  }
  // Kept in step during phase 1 as well, otherwise phase 2 would start from costs that do not
  // match its basis.
  const double fc = cost_.at(0, c) / p;
  if (fc != 0.0) {
    for (int j = 0; j < columns; ++j)
      cost_.at(0, j) -= fc * row_r[j];
    cost_slot_ -= fc * rhs_[r];
  }
  for (int j = 0; j < columns; ++j)
    row_r[j] /= p;
  rhs_[r] /= p;
  basis_.at(0, r) = c;
}

// Takes the largest entry of at least the tolerance, since the phase-1 row holds the rate at which
// the artificial sum falls. Entries within the tolerance of the best so far replace it, so ties go
// to the later column. -1 means no column lowers the sum.
int t_simplex_solver::choose_entering_phase1() const
{
  int chosen = -1;
  double best = k_tolerance;
  for (int j = 0; j < a_.columns; ++j) {
    const double e = objective_.at(0, j);
    if (chosen < 0 ? e >= k_tolerance : e >= best - k_tolerance) {
      chosen = j;
      best = e;
    }
  }
  return chosen;
}

int t_simplex_solver::choose_entering_phase2() const
{
  // Artificial columns never re-enter: after phase 1 they only stand for
  // redundant rows kept at zero.
  int chosen = -1;
  // Starting from 0, an entry must be at or below -1e-6 to enter; of equal entries the first one
  // stays.
  double best = 0.0;
  const int limit = n_ + m_;
  for (int j = 0; j < limit; ++j) {
    const double e = objective_.at(0, j);
    if (e <= best - k_tolerance) {
      chosen = j;
      best = e;
    }
  }
  return chosen;
}

// Picks the row whose basic value reaches 0 first as column c grows, which keeps the other values
// from going negative. Values 6 and 4 over entries 2 and 1 give ratios 3 and 4, so the first row
// leaves. Near-equal ratios go to the lower basic column number, a guard against cycling. -1 means
// no row limits the growth.
int t_simplex_solver::ratio_test(int c) const
{
  int chosen = -1;
  double best = 1.7e308;
  for (int i = 0; i < m_; ++i) {
    const double e = a_.at(i, c);
    if (e < k_tolerance)
      continue;
    const double ratio = rhs_[i] / e;
    if (ratio <= best - k_tolerance) {
      best = ratio;
      chosen = i;
    } else if (chosen >= 0 && std::fabs(ratio - best) <= k_tolerance && basis_.at(0, i) < basis_.at(0, chosen)) {
      chosen = i;
    }
  }
  return chosen;
}

t_lp_status t_simplex_solver::run_two_phase(t_lp_solution& out)
{
  // Phase 1: drive the artificial sum to zero.
  int pivots = 0;
  bool phase_done = false;
  while (pivots < pivot_limit_) {
    const int c = choose_entering_phase1();
    if (c < 0) {
      phase_done = true;
      break;
    }
    const int r = ratio_test(c);
    if (r < 0) {
      phase_done = true;
      break;
    }
    pivot(r, c);
    ++pivots;
  }
  // The slot holds the remaining artificial sum. It is tested even after the pivot limit, because
  // the last pivot may have reached 0; phase_done only tells which failure to report.
  const bool feasible = std::fabs(objective_slot_) <= k_tolerance;
  if (!feasible) {
    free_matrices();
    return phase_done ? t_lp_status::infeasible : t_lp_status::unsolved;
  }

  // An artificial column still basic sits at value zero (degenerate or
  // redundant row): pivot it out on any other non-zero entry of its row. A
  // row without one is a copy of other rows and keeps its artificial at 0.
  const int first_artificial = n_ + m_;
  for (int r = 0; r < m_; ++r) {
    if (basis_.at(0, r) < first_artificial)
      continue;
    // The ratio test is not needed here: with the row's value at about 0, a pivot of either sign
    // leaves the other values practically unchanged. The largest entry is taken for accuracy.
    int best_c = -1;
    double best_abs = k_tolerance;
    for (int j = 0; j < first_artificial; ++j) {
      const double e = std::fabs(a_.at(r, j));
      if (e > best_abs) {
        best_abs = e;
        best_c = j;
      }
    }
    if (best_c >= 0)
      pivot(r, best_c);
  }

  // Phase 2 on the real costs, which the phase-1 pivots kept reduced.
  std::swap(objective_, cost_);
  std::swap(objective_slot_, cost_slot_);
  phase2_ = true;
  pivots = 0;
  t_lp_status status = t_lp_status::not_optimal;
  while (pivots < pivot_limit_) {
    const int c = choose_entering_phase2();
    if (c < 0) {
      status = t_lp_status::optimal;
      break;
    }
    const int r = ratio_test(c);
    if (r < 0) {
      status = t_lp_status::unbounded;
      break;
    }
    pivot(r, c);
    ++pivots;
  }
  if (status == t_lp_status::not_optimal && choose_entering_phase2() < 0)
    status = t_lp_status::optimal;  // the last allowed pivot reached the optimum

  out.structural_columns = n_;
  // The cost slot starts at 0 and each pivot subtracts the cost change, so it ends as the negated
  // cost.
  out.objective = -objective_slot_;
  out.duals.assign(static_cast<std::size_t>(m_), 0.0);
  out.basic_values.assign(static_cast<std::size_t>(m_), 0.0);
  out.basis.assign(static_cast<std::size_t>(m_), -1);
  for (int k = 0; k < m_; ++k) {
    // Surplus column k has cost 0 and a single -1 in row k, so its reduced cost is 0 + y[k], the
    // row's dual price itself.
    out.duals[k] = objective_.at(0, n_ + k);
    out.basic_values[k] = rhs_[k];
    out.basis[k] = basis_.at(0, k);
  }
  free_matrices();
  return status;
}

t_lp_status t_simplex_solver::solve_pattern_lp(const std::vector<t_cutting_pattern>& patterns, int m,
                                               const std::vector<double>& cost, const std::vector<double>& demand,
                                               const std::vector<int>& fixed, t_lp_solution& out)
{
  out = t_lp_solution{};
  if (m <= 0 || demand.size() < static_cast<std::size_t>(m))
    return t_lp_status::too_large;
  std::vector<double> b(demand.begin(), demand.begin() + m);
  std::vector<int> free_columns;
  for (std::size_t j = 0; j < patterns.size(); ++j) {
    // Patterns beyond the end of `fixed` are free. A value of 0 takes nothing off the demand, yet
    // still keeps the pattern out of the LP.
    const int f = j < fixed.size() ? fixed[j] : -1;
    if (f >= 0) {
      for (int k = 0; k < m && k < static_cast<int>(patterns[j].quantities.size()); ++k)
        b[k] -= f * static_cast<double>(patterns[j].quantities[k]);
    } else {
      free_columns.push_back(static_cast<int>(j));
    }
  }
  const int n = static_cast<int>(free_columns.size());
  if (!build(n, m))
    return t_lp_status::too_large;
  for (int j = 0; j < n; ++j) {
    const auto& p = patterns[free_columns[j]];
    double sum = 0.0;
    for (int k = 0; k < m; ++k) {
      const double q = k < static_cast<int>(p.quantities.size()) ? p.quantities[k] : 0.0;
      a_.at(k, j) = q;
      sum += q;
    }
    objective_.at(0, j) = sum;
    cost_.at(0, j) = cost[free_columns[j]];
  }
  double total = 0.0;
  for (int k = 0; k < m; ++k) {
    // Demand already met by fixed patterns leaves a zero row, not a negative one.
    const double rk = b[k] > 0.0 ? b[k] : 0.0;
    a_.at(k, n + k) = -1.0;
    a_.at(k, n + m + k) = 1.0;
    rhs_[k] = rk;
    // The phase-1 row is the sum of the constraint rows, less 1 in each artificial column. That
    // gives -1 here and 0 for the artificials, which are basic.
    objective_.at(0, n + k) = -1.0;
    basis_.at(0, k) = n + m + k;
    total += rk;
  }
  objective_slot_ = total;
  const t_lp_status status = run_two_phase(out);
  // Leads from LP columns back to pattern numbers. The objective covers these free patterns only;
  // the cost of fixed ones is not in it.
  out.column_map = free_columns;
  return status;
}

t_lp_status t_simplex_solver::solve_dense_lp(int n, int m, const std::vector<double>& costs,
                                             const std::vector<std::vector<double>>& rows, t_lp_solution& out)
{
  out = t_lp_solution{};
  if (n < 0 || m <= 0 || costs.size() < static_cast<std::size_t>(n) || rows.size() < static_cast<std::size_t>(m))
    return t_lp_status::too_large;
  if (!build(n, m))
    return t_lp_status::too_large;
  double total = 0.0;
  for (int k = 0; k < m; ++k) {
    const auto& row = rows[k];
    for (int j = 0; j < n; ++j) {
      const double q = j < static_cast<int>(row.size()) ? row[j] : 0.0;
      a_.at(k, j) = q;
      objective_.at(0, j) += q;
    }
    // Taken as given, without raising negatives to 0, so callers must supply right-hand sides of
    // at least 0. A row too short to hold one gets 0.
    const double rk = static_cast<int>(row.size()) > n ? row[n] : 0.0;
    a_.at(k, n + k) = -1.0;
    a_.at(k, n + m + k) = 1.0;
    rhs_[k] = rk;
    objective_.at(0, n + k) = -1.0;
    basis_.at(0, k) = n + m + k;
    total += rk;
  }
  for (int j = 0; j < n; ++j)
    cost_.at(0, j) = costs[j];
  objective_slot_ = total;
  const t_lp_status status = run_two_phase(out);
  out.column_map.resize(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j)
    out.column_map[j] = j;
  return status;
}
