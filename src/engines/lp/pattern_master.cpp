/*
 * Solves a covering LP by the revised simplex method, with a dense inverse of the basis, the basic
 * values and the duals all updated together at each pivot. The caller resets, adds columns, sets
 * the demand and installs a basis; solve then reaches feasible values by a dual phase or a primal
 * restore and lowers the cost in a primal phase. One signed number names a variable throughout: a
 * column by its index, the surplus of row i by -(i + 1). Periodic checks against the demand
 * trigger a new factorisation when rounding has built up, and work is counted so that a limit or a
 * stop flag can end a run between pivots.
 */
#include "engines/lp/pattern_master.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pivots in a row without progress before the entering choice turns to the
// smallest index, which cannot cycle.
constexpr int k_stall_limit = 50;
// Pivots between two checks of the residual of B x = demand.
constexpr int k_check_every = 32;
// No variable: surpluses are numbered below 0, so -1 is one of them.
constexpr int k_none = std::numeric_limits<int>::min();

}  // namespace

// Drops the basis along with the columns, so start_basis has to succeed again before solve can
// run. A negative row count becomes 0.
void t_pattern_master::reset(int rows)
{
  m_ = std::max(rows, 0);
  columns_.clear();
  cost_scale_ = 1.0;
  demand_.assign(static_cast<std::size_t>(m_), 0.0);
  basic_.clear();
  position_.clear();
  surplus_position_.assign(static_cast<std::size_t>(m_), -1);
  weight_.clear();
  surplus_weight_.assign(static_cast<std::size_t>(m_), 1.0);
  inverse_.clear();
  x_.clear();
  y_.assign(static_cast<std::size_t>(m_), 0.0);
  has_basis_ = false;
  refactor_ = false;
  pivots_ = 0;
  since_factor_ = 0;
}

int t_pattern_master::add_column(t_master_column column)
{
  // The scale starts at 1 and only grows until the next reset, so dividing a reduced cost by it
  // never magnifies the number.
  cost_scale_ = std::max(cost_scale_, std::fabs(column.cost));
  columns_.push_back(std::move(column));
  // A new column starts outside the basis, so the current inverse stays valid and the next solve
  // can go on from the basis it had.
  position_.push_back(-1);
  weight_.push_back(1.0);
  return static_cast<int>(columns_.size()) - 1;
}

void t_pattern_master::replace_column(int j, std::vector<t_master_entry> entries)
{
  columns_[static_cast<std::size_t>(j)].entries = std::move(entries);
  // A basic column is part of the inverse, which is now stale; the next solve factorises first. A
  // column outside the basis needs nothing, since its entries are read afresh when it is priced.
  if (position_[static_cast<std::size_t>(j)] >= 0)
    refactor_ = true;
}

// Rows beyond the given list get demand 0 and surplus entries are ignored. The basic values are
// not touched here; solve computes them from the inverse, which does not depend on the demand.
void t_pattern_master::set_demand(const std::vector<double>& demand)
{
  for (int i = 0; i < m_; ++i)
    demand_[static_cast<std::size_t>(i)] =
        i < static_cast<int>(demand.size()) ? demand[static_cast<std::size_t>(i)] : 0.0;
}

bool t_pattern_master::start_basis(const std::vector<int>& basic)
{
  // Cleared first, so that every refusal below leaves the master without a basis and solve answers
  // unsolved.
  has_basis_ = false;
  if (static_cast<int>(basic.size()) != m_)
    return false;
  std::fill(position_.begin(), position_.end(), -1);
  std::fill(surplus_position_.begin(), surplus_position_.end(), -1);
  basic_.assign(static_cast<std::size_t>(m_), 0);
  for (int r = 0; r < m_; ++r) {
    const int v = basic[static_cast<std::size_t>(r)];
    if (v >= static_cast<int>(columns_.size()) || v < -1)
      return false;
    if (v >= 0) {
      // The same column in two rows would make the basis singular.
      if (position_[static_cast<std::size_t>(v)] >= 0)
        return false;
      position_[static_cast<std::size_t>(v)] = r;
      basic_[static_cast<std::size_t>(r)] = v;
    } else {
      if (surplus_position_[static_cast<std::size_t>(r)] >= 0)
        return false;
      surplus_position_[static_cast<std::size_t>(r)] = r;
      // An input of -1 stands for the surplus of its own row: with three rows, {4, -1, 7} is
      // stored as {4, -2, 7}.
      basic_[static_cast<std::size_t>(r)] = -(r + 1);
    }
  }
  has_basis_ = factorise();
  return has_basis_;
}

// Takes the columns in `leave` out of the basis and closes the gaps with `fill`, whose entry r is
// meant for row r. The kept variables may end up in other rows than before, which is harmless
// because the inverse is built anew at the end.
bool t_pattern_master::repair_basis(const std::vector<int>& leave, const std::vector<int>& fill)
{
  if (!has_basis_ || static_cast<int>(fill.size()) != m_)
    return false;
  // Only columns can be told to leave; a surplus stays even if its number is in the list.
  auto leaving = [&](int var) { return var >= 0 && std::find(leave.begin(), leave.end(), var) != leave.end(); };
  bool leaves = false;
  for (const int var : basic_)
    leaves = leaves || leaving(var);
  // With nothing to remove and a current inverse the basis can stand. After a replaced basic
  // column it has to be examined, as the new entries may depend on the other columns.
  if (!leaves && !refactor_)
    return true;
  const auto m = static_cast<std::size_t>(m_);
  // Elimination on the kept variables in basis order: each takes the row of
  // the largest entry of what is left of it once the rows taken before are
  // eliminated; one with nothing left depends on those before it. Unit
  // columns on the rows nobody took then complete a regular basis.
  std::vector<int> next(m, k_none);  // per row: the variable that takes it
  std::vector<std::vector<double>> reduced;
  std::vector<std::size_t> reduced_row;
  std::vector<double> v(m);
  for (std::size_t r = 0; r < m; ++r) {
    const int var = basic_[r];
    if (leaving(var))
      continue;
    column_of(var, v);
    // The size is taken before elimination, so that what is left can be judged against what the
    // column started with.
    double norm = 0.0;
    for (const double e : v)
      norm = std::max(norm, std::fabs(e));
    // Each stored column was itself cleared in the rows taken before it. Going through them in the
    // same order therefore does not bring back entries already eliminated, apart from rounding.
    for (std::size_t t = 0; t < reduced.size(); ++t) {
      const std::size_t p = reduced_row[t];
      if (v[p] == 0.0)
        continue;
      const double f = v[p] / reduced[t][p];
      for (std::size_t i = 0; i < m; ++i)
        v[i] -= f * reduced[t][i];
      pending_work_ += static_cast<std::int64_t>(m);
    }
    pending_work_ += 2 * static_cast<std::int64_t>(m);
    std::size_t p = m;
    // What remains must exceed a billionth of the original size: a column whose largest entry was
    // 12 needs more than 1.2e-8 in some free row, otherwise the rest is taken for rounding noise.
    double largest = 1e-9 * std::max(norm, 1.0);
    for (std::size_t i = 0; i < m; ++i)
      if (next[i] == k_none && std::fabs(v[i]) > largest) {
        largest = std::fabs(v[i]);
        p = i;
      }
    // The variable depends on those kept before it and drops out, leaving a row for a filler.
    if (p == m)
      continue;
    next[p] = var;
    reduced.push_back(v);
    reduced_row.push_back(p);
  }
  // Kept variables may have changed rows and others have gone, so both position maps are rebuilt
  // from nothing.
  std::fill(position_.begin(), position_.end(), -1);
  std::fill(surplus_position_.begin(), surplus_position_.end(), -1);
  for (std::size_t r = 0; r < m; ++r)
    if (next[r] != k_none) {
      if (next[r] >= 0)
        position_[static_cast<std::size_t>(next[r])] = static_cast<int>(r);
      else
        surplus_position_[static_cast<std::size_t>(-next[r] - 1)] = static_cast<int>(r);
    }
  for (std::size_t r = 0; r < m; ++r) {
    if (next[r] != k_none)
      continue;
    // A unit column on a row nobody took cannot be among the kept ones, as
    // they span no such column; a filler that is not one is refused.
    const int f = fill[r];
    // A filler must be a column that is neither leaving nor already basic and has a single entry,
    // on this very row. Anything else, -1 included, gives way to the row's surplus.
    const bool unit = f >= 0 && f < column_count() && !leaving(f) && position_[static_cast<std::size_t>(f)] < 0 &&
                      columns_[static_cast<std::size_t>(f)].entries.size() == 1 &&
                      columns_[static_cast<std::size_t>(f)].entries[0].row == static_cast<std::int32_t>(r);
    next[r] = unit ? f : -static_cast<int>(r) - 1;
    if (unit)
      position_[static_cast<std::size_t>(f)] = static_cast<int>(r);
    else
      surplus_position_[r] = static_cast<int>(r);
  }
  basic_ = next;
  has_basis_ = factorise();
  return has_basis_;
}

std::vector<int> t_pattern_master::basis() const
{
  std::vector<int> out(basic_.size());
  for (std::size_t r = 0; r < basic_.size(); ++r)
    out[r] = basic_[r] >= 0 ? basic_[r] : -1;
  return out;
}

// Entries on the same row add up, as they also do in ftran and reduced_cost. A surplus is -1 on
// its row because the constraint reads pieces cut minus surplus = demand.
void t_pattern_master::column_of(int var, std::vector<double>& dense) const
{
  std::fill(dense.begin(), dense.end(), 0.0);
  if (var >= 0) {
    for (const auto& e : columns_[static_cast<std::size_t>(var)].entries)
      dense[static_cast<std::size_t>(e.row)] += e.value;
  } else {
    dense[static_cast<std::size_t>(-var - 1)] = -1.0;
  }
}

// Gauss-Jordan elimination with partial pivoting on [B | I]; zero
// multipliers are skipped, so the sparse bases of pattern LPs cost little.
bool t_pattern_master::factorise()
{
  const auto m = static_cast<std::size_t>(m_);
  std::vector<double> b(m * m, 0.0);
  std::vector<double> column(m);
  for (std::size_t r = 0; r < m; ++r) {
    column_of(basic_[r], column);
    // Stored by rows: entry (i, r) belongs to constraint i and to the variable at basis position
    // r.
    for (std::size_t i = 0; i < m; ++i)
      b[i * m + r] = column[i];
  }
  inverse_.assign(m * m, 0.0);
  for (std::size_t i = 0; i < m; ++i)
    inverse_[i * m + i] = 1.0;
  // After step k, column k of b is a unit vector. Row swaps are applied to both halves, so no
  // permutation has to be kept and row r of the inverse belongs to basis position r.
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t p = k;
    double largest = std::fabs(b[k * m + k]);
    for (std::size_t i = k + 1; i < m; ++i)
      if (std::fabs(b[i * m + k]) > largest) {
        largest = std::fabs(b[i * m + k]);
        p = i;
      }
    // No usable pivot is left in this column, so the basis counts as singular.
    if (largest < 1e-11)
      return false;
    if (p != k) {
      std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(p * m),
                       b.begin() + static_cast<std::ptrdiff_t>(p * m + m),
                       b.begin() + static_cast<std::ptrdiff_t>(k * m));
      std::swap_ranges(inverse_.begin() + static_cast<std::ptrdiff_t>(p * m),
                       inverse_.begin() + static_cast<std::ptrdiff_t>(p * m + m),
                       inverse_.begin() + static_cast<std::ptrdiff_t>(k * m));
    }
    // Copied out before the loop, because dividing the row turns the pivot entry itself into 1
    // halfway through. The factor f below is copied for the same reason.
    const double pivot_value = b[k * m + k];
    double* bk = &b[k * m];
    double* ik = &inverse_[k * m];
    for (std::size_t j = 0; j < m; ++j) {
      bk[j] /= pivot_value;
      ik[j] /= pivot_value;
    }
    for (std::size_t i = 0; i < m; ++i) {
      if (i == k)
        continue;
      const double f = b[i * m + k];
      if (f == 0.0)
        continue;
      double* bi = &b[i * m];
      double* ii = &inverse_[i * m];
      for (std::size_t j = 0; j < m; ++j) {
        bi[j] -= f * bk[j];
        ii[j] -= f * ik[j];
      }
      pending_work_ += 2 * static_cast<std::int64_t>(m);
    }
    pending_work_ += 3 * static_cast<std::int64_t>(m);
  }
  refactor_ = false;
  since_factor_ = 0;
  return true;
}

// Each value is a row of the inverse times the demand: one row with 3 pieces per pattern and
// demand 12 has inverse 1/3 and value 4. Negative results are kept, as they tell solve's first
// phase which rows to mend.
void t_pattern_master::compute_primal()
{
  const auto m = static_cast<std::size_t>(m_);
  x_.assign(m, 0.0);
  for (std::size_t r = 0; r < m; ++r) {
    const double* row = &inverse_[r * m];
    double v = 0.0;
    for (std::size_t i = 0; i < m; ++i)
      v += row[i] * demand_[i];
    x_[r] = v;
  }
}

// The duals are the basic costs times the inverse. If the pattern with 3 pieces costs 6, its row's
// dual is 6 / 3 = 2. Surpluses cost nothing and add nothing.
void t_pattern_master::compute_duals()
{
  const auto m = static_cast<std::size_t>(m_);
  y_.assign(m, 0.0);
  for (std::size_t r = 0; r < m; ++r) {
    const int v = basic_[r];
    const double c = v >= 0 ? columns_[static_cast<std::size_t>(v)].cost : 0.0;
    if (c == 0.0)
      continue;
    const double* row = &inverse_[r * m];
    for (std::size_t i = 0; i < m; ++i)
      y_[i] += c * row[i];
  }
}

double t_pattern_master::reduced_cost(int var) const
{
  // A surplus has cost 0 and entry -1, so 0 - y * (-1) leaves the dual itself. A negative dual
  // thus means that letting the surplus enter would lower the cost.
  if (var < 0)
    return y_[static_cast<std::size_t>(-var - 1)];
  const auto& c = columns_[static_cast<std::size_t>(var)];
  // A pattern of cost 6 with 2 pieces at a dual of 3.5 comes to 6 - 7 = -1 and is worth entering.
  double d = c.cost;
  for (const auto& e : c.entries)
    d -= y_[static_cast<std::size_t>(e.row)] * e.value;
  return d;
}

// Expresses a variable's column in the current basis: when the variable rises by one unit, the
// basic value in row r falls by alpha[r].
void t_pattern_master::ftran(int var, std::vector<double>& alpha) const
{
  const auto m = static_cast<std::size_t>(m_);
  alpha.assign(m, 0.0);
  if (var < 0) {
    const auto i = static_cast<std::size_t>(-var - 1);
    for (std::size_t r = 0; r < m; ++r)
      alpha[r] = -inverse_[r * m + i];
    return;
  }
  const auto& entries = columns_[static_cast<std::size_t>(var)].entries;
  for (std::size_t r = 0; r < m; ++r) {
    const double* row = &inverse_[r * m];
    double v = 0.0;
    for (const auto& e : entries)
      v += row[e.row] * e.value;
    alpha[r] = v;
  }
}

double& t_pattern_master::weight_of(int var)
{
  return var < 0 ? surplus_weight_[static_cast<std::size_t>(-var - 1)] : weight_[static_cast<std::size_t>(var)];
}

// Devex: every non-basic weight grows to cover the entering edge's share in
// it, read from the pivot row; the leaving variable starts from the entering
// weight over the pivot squared. Weights that grew too large start again.
void t_pattern_master::update_weights(int row, int entering, double pivot_value)
{
  // Has to run before pivot, since it needs the old row of the inverse and still finds the leaving
  // variable in basic_.
  const auto m = static_cast<std::size_t>(m_);
  const double* rho = &inverse_[static_cast<std::size_t>(row) * m];
  const double wq = weight_of(entering);
  double largest = 0.0;
  auto grow = [&](int var) {
    const double ratio = row_dot(rho, var) / pivot_value;
    double& w = weight_of(var);
    w = std::max(w, ratio * ratio * wq);
    largest = std::max(largest, w);
  };
  for (std::size_t j = 0; j < columns_.size(); ++j)
    if (position_[j] < 0 && static_cast<int>(j) != entering)
      grow(static_cast<int>(j));
  for (int i = 0; i < m_; ++i)
    if (surplus_position_[static_cast<std::size_t>(i)] < 0 && -(i + 1) != entering)
      grow(-(i + 1));
  const int leaving = basic_[static_cast<std::size_t>(row)];
  // With an entering weight of 1, a pivot of 0.5 gives the leaving variable 4, while a pivot of 2
  // would give 0.25 and is raised to 1.
  weight_of(leaving) = std::max(wq / (pivot_value * pivot_value), 1.0);
  if (largest > 1e6) {
    std::fill(weight_.begin(), weight_.end(), 1.0);
    std::fill(surplus_weight_.begin(), surplus_weight_.end(), 1.0);
  }
}

// Gives the entry of a variable in the pivot row without computing its whole column, which is what
// makes scanning all candidates affordable.
double t_pattern_master::row_dot(const double* rho, int var) const
{
  if (var < 0)
    return -rho[-var - 1];
  double v = 0.0;
  for (const auto& e : columns_[static_cast<std::size_t>(var)].entries)
    v += rho[e.row] * e.value;
  return v;
}

std::int64_t t_pattern_master::pivot(int row, int var, const std::vector<double>& alpha)
{
  std::int64_t updated = 0;
  const auto m = static_cast<std::size_t>(m_);
  const auto r = static_cast<std::size_t>(row);
  const double a = alpha[r];
  // The entering variable's new value: 6 over a pivot of 2 gives 3, and a row with alpha 1 falls
  // by 3.
  const double theta = x_[r] / a;
  for (std::size_t i = 0; i < m; ++i)
    if (i != r)
      x_[i] -= theta * alpha[i];
  x_[r] = theta;
  // New duals: y + (d_q / alpha_r) times row r of the old inverse.
  const double step = reduced_cost(var) / a;
  double* pr = &inverse_[r * m];
  if (step != 0.0)
    for (std::size_t i = 0; i < m; ++i)
      y_[i] += step * pr[i];
  // Scaled only after the duals have used the unscaled row; the other rows then subtract multiples
  // of the scaled one.
  for (std::size_t j = 0; j < m; ++j)
    pr[j] /= a;
  for (std::size_t i = 0; i < m; ++i) {
    // A row with alpha 0 does not change, so sparse columns make cheap pivots. The rows that do
    // change are counted for the work total.
    if (i == r || alpha[i] == 0.0)
      continue;
    const double f = alpha[i];
    double* pi = &inverse_[i * m];
    for (std::size_t j = 0; j < m; ++j)
      pi[j] -= f * pr[j];
    ++updated;
  }
  // The leaving variable is unmarked before the entering one is recorded, so that basic_ and the
  // position maps keep naming the same basis.
  const int leaving = basic_[r];
  if (leaving >= 0)
    position_[static_cast<std::size_t>(leaving)] = -1;
  else
    surplus_position_[static_cast<std::size_t>(-leaving - 1)] = -1;
  basic_[r] = var;
  if (var >= 0)
    position_[static_cast<std::size_t>(var)] = row;
  else
    surplus_position_[static_cast<std::size_t>(-var - 1)] = row;
  ++pivots_;
  ++since_factor_;
  return (updated + 4) * static_cast<std::int64_t>(m);
}

// Multiplies the original column entries by the current values, without the inverse, so errors
// gathered in the inverse show up. With a largest demand of 500 a row may be off by 5e-5.
bool t_pattern_master::drifted() const
{
  const auto m = static_cast<std::size_t>(m_);
  std::vector<double> bx(m, 0.0);
  for (std::size_t r = 0; r < m; ++r) {
    const int v = basic_[r];
    if (v < 0) {
      bx[static_cast<std::size_t>(-v - 1)] -= x_[r];
      continue;
    }
    for (const auto& e : columns_[static_cast<std::size_t>(v)].entries)
      bx[static_cast<std::size_t>(e.row)] += e.value * x_[r];
  }
  double scale = 1.0;
  for (double d : demand_)
    scale = std::max(scale, std::fabs(d));
  for (std::size_t i = 0; i < m; ++i)
    if (std::fabs(bx[i] - demand_[i]) > 1e-7 * scale)
      return true;
  return false;
}

// Every few pivots: when the values no longer meet the demand closely, the
// inverse is computed again. False when the basis turned out singular.
bool t_pattern_master::keep_accurate()
{
  // The residual is measured at 32, 64 and so on pivots since the last factorisation; while it
  // stays small the updated inverse is kept.
  if (since_factor_ % k_check_every != 0 || !drifted())
    return true;
  if (!factorise())
    return false;
  // Both values and duals were carried along with the old inverse, so both are computed again from
  // the new one.
  compute_primal();
  compute_duals();
  return true;
}

// False tells the caller to stop. The work limit counts only with a counter present and a limit
// above 0, and hitting it exactly still passes; the stop flag is looked at in either case.
bool t_pattern_master::spend(const t_master_limits& limits, std::int64_t units)
{
  // Factorisations since the last count are paid here too.
  units += pending_work_;
  pending_work_ = 0;
  if (limits.work != nullptr) {
    *limits.work += units;
    if (limits.work_limit > 0 && *limits.work > limits.work_limit)
      return false;
  }
  return limits.stop == nullptr || limits.stop->load() == 0;
}

t_lp_status t_pattern_master::dual_phase(const t_master_limits& limits)
{
  // Repeatedly takes the most negative basic value out of the basis. When no value is negative
  // beyond the tolerance it returns at once, without a pivot.
  const auto m = static_cast<std::size_t>(m_);
  std::vector<double> alpha;
  const std::int64_t start = pivots_;
  for (;;) {
    double scale = 1.0;
    for (double d : demand_)
      scale = std::max(scale, std::fabs(d));
    int r = -1;
    double worst = -1e-9 * scale;
    for (std::size_t i = 0; i < m; ++i)
      if (x_[i] < worst) {
        worst = x_[i];
        r = static_cast<int>(i);
      }
    if (r < 0)
      return t_lp_status::optimal;
    if (pivots_ - start >= limits.max_pivots)
      return t_lp_status::unsolved;
    const double* rho = &inverse_[static_cast<std::size_t>(r) * m];
    int entering = k_none;
    double best_ratio = 0.0;
    double best_alpha = 0.0;
    auto consider = [&](int var) {
      const double a = row_dot(rho, var);
      // The leaving value is negative, so only a negative pivot entry gives the entering variable
      // a value above 0.
      if (a >= -k_tolerance)
        return;
      const double ratio = std::max(reduced_cost(var), 0.0) / -a;
      // The smallest ratio keeps the other reduced costs from turning negative. Ratios within
      // 1e-12 of each other are settled by the larger pivot, which is better for accuracy.
      if (entering == k_none || ratio < best_ratio - 1e-12 || (ratio <= best_ratio + 1e-12 && -a > best_alpha)) {
        entering = var;
        best_ratio = ratio;
        best_alpha = -a;
      }
    };
    std::int64_t nonzeros = 0;
    for (std::size_t j = 0; j < columns_.size(); ++j)
      if (position_[j] < 0) {
        consider(static_cast<int>(j));
        nonzeros += static_cast<std::int64_t>(columns_[j].entries.size());
      }
    for (int i = 0; i < m_; ++i)
      if (surplus_position_[static_cast<std::size_t>(i)] < 0)
        consider(-(i + 1));
    // Nothing outside the basis can raise this row, so no non-negative solution meets the demand.
    if (entering == k_none)
      return t_lp_status::infeasible;
    ftran(entering, alpha);
    // The same entry was just read from the pivot row; if the full column shows it as almost 0,
    // dividing by it would ruin the inverse.
    if (std::fabs(alpha[static_cast<std::size_t>(r)]) < k_tolerance)
      return t_lp_status::unsolved;
    const std::int64_t updated = pivot(r, entering, alpha);
    // Values are still infeasible at this point, so an early stop gives unsolved rather than
    // not_optimal.
    if (!spend(limits, 2 * nonzeros + updated + static_cast<std::int64_t>(m)) || !keep_accurate())
      return t_lp_status::unsolved;
  }
}

// Uses the same scaled threshold as primal_phase, so true means that phase would find nothing to
// enter. It stops at the first violation, and `work` grows only by the columns looked at.
bool t_pattern_master::dual_feasible(std::int64_t& work) const
{
  for (int i = 0; i < m_; ++i)
    if (surplus_position_[static_cast<std::size_t>(i)] < 0 &&
        y_[static_cast<std::size_t>(i)] / cost_scale_ < -k_tolerance * 100.0)
      return false;
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    if (position_[j] >= 0)
      continue;
    work += 2 * static_cast<std::int64_t>(columns_[j].entries.size());
    if (reduced_cost(static_cast<int>(j)) / cost_scale_ < -k_tolerance * 100.0)
      return false;
  }
  return true;
}

// Phase 1 from the basis at hand: the values below 0 are summed, and a
// column enters that lowers that sum; the step ends at the first row that
// would turn negative or at the first value below 0 that reaches 0, which
// then leaves. The sum never grows, and rows already feasible stay so.
t_lp_status t_pattern_master::primal_restore(const t_master_limits& limits)
{
  const auto m = static_cast<std::size_t>(m_);
  const std::int64_t start = pivots_;
  std::vector<double> alpha;
  std::vector<double> w(m);
  int stalled = 0;
  for (;;) {
    double scale = 1.0;
    for (double d : demand_)
      scale = std::max(scale, std::fabs(d));
    const double below = -1e-9 * scale;
    // w = minus the sum of the inverse's rows of the values below 0: the
    // phase's prices, under which column a lowers the sum by w.a.
    std::fill(w.begin(), w.end(), 0.0);
    std::int64_t infeasible = 0;
    for (std::size_t r = 0; r < m; ++r) {
      if (x_[r] >= below)
        continue;
      ++infeasible;
      const double* row = &inverse_[r * m];
      for (std::size_t i = 0; i < m; ++i)
        w[i] -= row[i];
    }
    if (infeasible == 0)
      return t_lp_status::optimal;
    if (pivots_ - start >= limits.max_pivots)
      return t_lp_status::unsolved;
    // In careful mode the first improving variable in index order enters and ties in the leaving
    // row go to the smallest key, trading speed for an end to the stall.
    const bool careful = stalled >= k_stall_limit;
    int entering = k_none;
    double best = 0.0;
    std::int64_t nonzeros = 0;
    auto consider = [&](int var, double d) {
      if (d >= -k_tolerance)
        return;
      if (careful) {
        if (entering == k_none)
          entering = var;
        return;
      }
      const double score = d * d / weight_of(var);
      if (score > best) {
        best = score;
        entering = var;
      }
    };
    for (int i = 0; i < m_ && !(careful && entering != k_none); ++i)
      if (surplus_position_[static_cast<std::size_t>(i)] < 0)
        consider(-(i + 1), w[static_cast<std::size_t>(i)]);
    for (std::size_t j = 0; j < columns_.size() && !(careful && entering != k_none); ++j)
      if (position_[j] < 0) {
        const auto& entries = columns_[j].entries;
        nonzeros += static_cast<std::int64_t>(entries.size());
        // Equals minus the rate at which the sum of infeasibilities shrinks, so a negative d is an
        // improvement. For a surplus this comes down to w of its row.
        double d = 0.0;
        for (const auto& e : entries)
          d -= w[static_cast<std::size_t>(e.row)] * e.value;
        consider(static_cast<int>(j), d);
      }
    if (entering == k_none)
      return t_lp_status::infeasible;
    ftran(entering, alpha);
    int r = -1;
    double r_step = 0.0;
    double r_alpha = 0.0;
    int r_key = 0;
    for (std::size_t i = 0; i < m; ++i) {
      // A feasible row blocks when it falls to 0, an infeasible one when it rises to 0; an
      // infeasible row that sinks further does not block. With x = 3, alpha = 3 and x = -4, alpha
      // = -2 the steps are 1 and 2, so the first row leaves.
      double step = 0.0;
      if (x_[i] >= below) {
        if (alpha[i] <= k_tolerance)
          continue;
        step = std::max(x_[i], 0.0) / alpha[i];
      } else {
        if (alpha[i] >= -k_tolerance)
          continue;
        step = x_[i] / alpha[i];
      }
      const int b = basic_[i];
      // With 10 rows the surplus of row 3 gets key 3 and column 2 gets key 12, the order in which
      // the entering scan runs.
      const int key = b < 0 ? -b - 1 : m_ + b;
      bool take = r < 0 || step < r_step - 1e-12;
      if (!take && step <= r_step + 1e-12)
        take = careful ? key < r_key : std::fabs(alpha[i]) > r_alpha;
      if (take) {
        r = static_cast<int>(i);
        r_step = step;
        r_alpha = std::fabs(alpha[i]);
        r_key = key;
      }
    }
    if (r < 0)
      return t_lp_status::infeasible;
    // A tiny negative value counts as feasible but would make the step negative, so it is set to 0
    // before pivot divides it.
    if (x_[static_cast<std::size_t>(r)] < 0.0 && x_[static_cast<std::size_t>(r)] >= below)
      x_[static_cast<std::size_t>(r)] = 0.0;
    update_weights(r, entering, alpha[static_cast<std::size_t>(r)]);
    const std::int64_t updated = pivot(r, entering, alpha);
    for (double& v : x_)
      if (v < 0.0 && v >= below)
        v = 0.0;
    // A step of 0 changes the basis but not the sum; enough of these in a row switch to careful
    // mode.
    stalled = r_step > 1e-12 ? 0 : stalled + 1;
    if (!spend(limits, 2 * nonzeros + updated + (infeasible + 1) * static_cast<std::int64_t>(m)) || !keep_accurate())
      return t_lp_status::unsolved;
  }
}

t_lp_status t_pattern_master::primal_phase(const t_master_limits& limits)
{
  // Expects feasible values and keeps them so within the tolerance, while each step lowers the
  // cost or leaves it unchanged.
  const auto m = static_cast<std::size_t>(m_);
  const std::int64_t start = pivots_;
  std::vector<double> alpha;
  int stalled = 0;
  for (;;) {
    const bool careful = stalled >= k_stall_limit;
    int entering = k_none;
    double best = 0.0;
    double entering_d = 0.0;
    std::int64_t nonzeros = 0;
    // Devex pricing: the reduced cost squared over the reference weight,
    // an estimate of the edge's length, so that steep edges win.
    auto consider = [&](int var, double d) {
      // Reduced costs are compared relative to the largest cost: costs may
      // be lengths of many digits.
      if (d >= -k_tolerance * 100.0)
        return;
      if (careful) {
        if (entering == k_none) {
          entering = var;
          entering_d = d;
        }
        return;
      }
      const double score = d * d / weight_of(var);
      if (score > best) {
        best = score;
        entering = var;
        entering_d = d;
      }
    };
    for (int i = 0; i < m_ && !(careful && entering != k_none); ++i)
      if (surplus_position_[static_cast<std::size_t>(i)] < 0)
        consider(-(i + 1), y_[static_cast<std::size_t>(i)] / cost_scale_);
    for (std::size_t j = 0; j < columns_.size() && !(careful && entering != k_none); ++j)
      if (position_[j] < 0) {
        nonzeros += static_cast<std::int64_t>(columns_[j].entries.size());
        consider(static_cast<int>(j), reduced_cost(static_cast<int>(j)) / cost_scale_);
      }
    (void)entering_d;
    if (entering == k_none)
      return t_lp_status::optimal;
    // Tested after optimality, so a run that is optimal exactly at its last allowed pivot still
    // reports optimal. The values are feasible here, hence not_optimal.
    if (pivots_ - start >= limits.max_pivots)
      return t_lp_status::not_optimal;
    ftran(entering, alpha);
    // Harris' two passes: the largest step any row allows within the
    // feasibility tolerance, then among the rows reaching it the largest
    // pivot, which keeps the inverse well conditioned.
    double step_bound = 1.7e308;
    // The slack of 1e-9 widens the choice: a row with value 2 and alpha 1 allows a step of
    // 2.000000001, letting a nearly tied row with a larger pivot be picked.
    for (std::size_t i = 0; i < m; ++i)
      if (alpha[i] > k_tolerance)
        step_bound = std::min(step_bound, (std::max(x_[i], 0.0) + 1e-9) / alpha[i]);
    // No basic value falls as the variable enters, so the cost can be lowered without end.
    if (step_bound >= 1.7e308)
      return t_lp_status::unbounded;
    int r = -1;
    double r_alpha = 0.0;
    int r_key = 0;
    for (std::size_t i = 0; i < m; ++i) {
      if (alpha[i] <= k_tolerance || std::max(x_[i], 0.0) / alpha[i] > step_bound)
        continue;
      // The order of the smallest-index rule: surpluses by row, then columns.
      const int b = basic_[i];
      const int key = b < 0 ? -b - 1 : m_ + b;
      const bool take = careful ? (r < 0 || key < r_key) : alpha[i] > r_alpha;
      if (take) {
        r = static_cast<int>(i);
        r_alpha = alpha[i];
        r_key = key;
      }
    }
    if (r < 0)
      return t_lp_status::unbounded;
    if (x_[static_cast<std::size_t>(r)] < 0.0)
      x_[static_cast<std::size_t>(r)] = 0.0;
    const double theta = x_[static_cast<std::size_t>(r)] / alpha[static_cast<std::size_t>(r)];
    update_weights(r, entering, alpha[static_cast<std::size_t>(r)]);
    const std::int64_t updated = pivot(r, entering, alpha);
    // The wider step may push other rows slightly below 0; they are put back to 0 so that later
    // ratio tests start from feasible values.
    for (double& v : x_)
      if (v < 0.0 && v > -1e-9)
        v = 0.0;
    stalled = theta > 1e-12 ? 0 : stalled + 1;
    if (!spend(limits, 2 * nonzeros + updated + static_cast<std::int64_t>(m)))
      return t_lp_status::not_optimal;
    // Unlike a spent limit, a singular basis leaves no values to rely on, so the result is
    // unsolved.
    if (!keep_accurate())
      return t_lp_status::unsolved;
  }
}

t_lp_status t_pattern_master::solve(const t_master_limits& limits)
{
  if (!has_basis_)
    return t_lp_status::unsolved;
  // A basic column was replaced since the last factorisation. If the new entries make the basis
  // singular it is given up, and a new start_basis is needed.
  if (refactor_ && !factorise()) {
    has_basis_ = false;
    return t_lp_status::unsolved;
  }
  compute_primal();
  compute_duals();
  if (!spend(limits, static_cast<std::int64_t>(m_) * m_))
    return t_lp_status::not_optimal;
  std::int64_t check = 0;
  // The primal restore runs only when asked for and when some reduced cost is negative; with dual
  // feasible prices the dual phase is used even then.
  const t_lp_status feasible =
      limits.primal_restore && !dual_feasible(check) ? primal_restore(limits) : dual_phase(limits);
  // The pricing check ran before the phase but is paid for here. It stays 0 when the restore was
  // not asked for.
  if (check > 0 && !spend(limits, check))
    return t_lp_status::unsolved;
  if (feasible != t_lp_status::optimal)
    return feasible;
  return primal_phase(limits);
}

double t_pattern_master::objective() const
{
  double z = 0.0;
  // Surpluses cost nothing. Any column still in the basis counts at its own cost, an artificial
  // one included.
  for (std::size_t r = 0; r < basic_.size(); ++r)
    if (basic_[r] >= 0)
      z += columns_[static_cast<std::size_t>(basic_[r])].cost * x_[r];
  return z;
}

double t_pattern_master::value(int j) const
{
  const int r = position_[static_cast<std::size_t>(j)];
  // A column outside the basis is 0, and a basic value slightly below 0 from rounding is reported
  // as 0.
  return r < 0 ? 0.0 : std::max(x_[static_cast<std::size_t>(r)], 0.0);
}
