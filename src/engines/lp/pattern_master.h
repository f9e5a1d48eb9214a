#pragma once
// The restricted master of a cutting-pattern LP, solved by a revised simplex
// that keeps its basis from one solve to the next:
//   minimise sum_j cost[j] x[j]  s.t.  sum_j a[i][j] x[j] - s[i] = demand[i],  x, s >= 0.
// Column generation adds columns and solves again from the basis it has; a
// change of the demands keeps the basis and restores feasibility by dual
// simplex pivots. The basis inverse is kept dense (rows x rows) and updated
// per pivot; it is computed again only when the residual says it drifted.

#include "engines/lp/simplex.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct t_master_entry {
  std::int32_t row = 0;
  double value = 0.0;  // not 0; below 0 where a column takes cover off a row
};

struct t_master_column {
  std::vector<t_master_entry> entries;
  double cost = 0.0;
};

// What one solve may spend: pivots, and work units (about one per
// multiply-add) shared with the caller's other steps. A stop request ends
// the solve with the basis it has.
struct t_master_limits {
  std::int64_t max_pivots = 0;
  std::int64_t* work = nullptr;  // counted up; may be null
  std::int64_t work_limit = 0;   // 0: none
  const std::atomic<std::uint8_t>* stop = nullptr;
  // When the basis is not dual feasible (after a repair, say), feasibility
  // is restored by primal pivots that lower the sum of the values below 0,
  // rather than by dual pivots, which need many small steps from there.
  bool primal_restore = false;
};

class t_pattern_master {
public:
  // Rows at most this many: the inverse then stays within 32 MB.
  static constexpr int k_max_rows = 2000;
  static constexpr double k_tolerance = 1e-9;

  // Empties the master and gives it `rows` rows of demand 0.
  void reset(int rows);
  int rows() const { return m_; }
  int column_count() const { return static_cast<int>(columns_.size()); }
  const t_master_column& column(int j) const { return columns_[static_cast<std::size_t>(j)]; }

  // A new column, not basic. Returns its number.
  int add_column(t_master_column column);
  // Changes a column's entries; a basic column makes the next solve start
  // from a new factorisation.
  void replace_column(int j, std::vector<t_master_entry> entries);

  // A new price for a column; the next solve prices again from it.
  void set_cost(int j, double cost) { columns_[static_cast<std::size_t>(j)].cost = cost; }
  void set_demand(const std::vector<double>& demand);
  const std::vector<double>& demand() const { return demand_; }

  // The basic variable of each row: a column number, or -1 for the row's
  // surplus. False (and no basis) when that basis is singular.
  bool start_basis(const std::vector<int>& basic);
  // Keeps what it can of the basis after columns changed (the next solve
  // then needs few pivots rather than a start from scratch): the columns in
  // `leave` go out, and so does each basic column or surplus that depends
  // on the ones before it; a row that none of the rest covers takes
  // fill[row], a column whose only entry lies on that row, or its surplus
  // when that is -1. False (and no basis) when no such basis could be
  // formed; true without work while the basis is unchanged.
  bool repair_basis(const std::vector<int>& leave, const std::vector<int>& fill);
  bool has_basis() const { return has_basis_; }
  std::vector<int> basis() const;

  // Restores feasibility (dual simplex) when the demands changed, then
  // minimises (primal simplex). optimal, not_optimal (a limit ended it:
  // values feasible), infeasible (no column can meet a demand) or unsolved
  // (no basis).
  t_lp_status solve(const t_master_limits& limits);

  double objective() const;
  // Dual price of each row, valid after a solve that ended optimal or
  // not_optimal.
  const std::vector<double>& duals() const { return y_; }
  double value(int j) const;
  bool basic(int j) const { return position_[static_cast<std::size_t>(j)] >= 0; }
  std::int64_t pivots() const { return pivots_; }

private:
  bool factorise();
  void compute_primal();
  void compute_duals();
  double reduced_cost(int var) const;
  void column_of(int var, std::vector<double>& dense) const;
  void ftran(int var, std::vector<double>& alpha) const;
  double row_dot(const double* rho, int var) const;
  double& weight_of(int var);
  void update_weights(int row, int entering, double pivot_value);
  // Returns the work done (about one unit per multiply-add).
  std::int64_t pivot(int row, int var, const std::vector<double>& alpha);
  bool drifted() const;
  bool keep_accurate();
  bool spend(const t_master_limits& limits, std::int64_t units);
  t_lp_status dual_phase(const t_master_limits& limits);
  bool dual_feasible(std::int64_t& work) const;
  t_lp_status primal_restore(const t_master_limits& limits);
  t_lp_status primal_phase(const t_master_limits& limits);

  int m_ = 0;
  std::vector<t_master_column> columns_;
  std::vector<double> demand_;
  std::vector<int> basic_;     // per row: column number, or -(row + 1) for a surplus
  std::vector<int> position_;  // per column: its row when basic, else -1
  std::vector<int> surplus_position_;
  std::vector<double> weight_;  // devex reference weights per column
  std::vector<double> surplus_weight_;
  std::vector<double> inverse_;  // m x m, row-major
  std::vector<double> x_;        // value of each row's basic variable
  std::vector<double> y_;        // dual prices
  double cost_scale_ = 1.0;      // the largest cost, at least 1
  bool has_basis_ = false;
  bool refactor_ = false;
  std::int64_t pivots_ = 0;
  std::int64_t since_factor_ = 0;
  std::int64_t pending_work_ = 0;  // of factorisations, not counted yet
};
