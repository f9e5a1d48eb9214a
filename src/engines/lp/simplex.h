#pragma once
// Dense two-phase tableau simplex for covering programmes:
//   minimise c.x subject to A.x >= b, x >= 0, b >= 0,
// with the dual price of every row. Used by the cutting-pattern LP of the bar
// optimiser and by the rectangular optimiser's pattern path.

#include <cstdint>
#include <vector>

struct t_cutting_pattern;

// A dense row-major matrix of `t_value`.
template <typename t_value>
struct t_dense_matrix_of {
  int rows = 0;
  int columns = 0;
  std::vector<t_value> data;

  // Zeroed storage only when both counts are above 0.
  void init(int r, int c)
  {
    rows = r;
    columns = c;
    data.clear();
    if (r > 0 && c > 0)
      data.assign(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), t_value{});
  }
  void clear()
  {
    rows = 0;
    columns = 0;
    data.clear();
    data.shrink_to_fit();
  }
  t_value& at(int r, int c) { return data[static_cast<std::size_t>(r) * columns + c]; }
  t_value at(int r, int c) const { return data[static_cast<std::size_t>(r) * columns + c]; }
};

using t_dense_matrix = t_dense_matrix_of<double>;
using t_dense_int_matrix = t_dense_matrix_of<std::int32_t>;

// How a solve ended. Only `optimal` is success; `not_optimal` still carries a
// feasible basic solution (values usable, duals not trustworthy).
enum class t_lp_status {
  optimal,
  not_optimal,  // phase 2 stopped at its pivot limit
  unbounded,    // phase 2 found an entering column without a leaving row
  infeasible,   // phase 1 ended with a positive artificial sum
  unsolved,     // phase 1 stopped at its pivot limit before reaching feasibility
  too_large,    // the tableau would exceed the memory cap, or allocation failed
};

struct t_lp_solution {
  double objective = 0.0;
  std::vector<double> duals;         // one per row
  std::vector<double> basic_values;  // value of the basic column of each row
  std::vector<int> basis;            // basic column of each row
  std::vector<int> column_map;       // per structural column: the pattern it stands for
  int structural_columns = 0;        // n; columns from n on are surplus or artificial
};

class t_simplex_solver {
public:
  // Pivots per phase; a phase that reaches it stops with the basis it has.
  static constexpr int k_pivot_limit = 201;
  explicit t_simplex_solver(int pivot_limit = k_pivot_limit) : pivot_limit_(pivot_limit) {}
  // Entries of the tableau A (m x (n + 2m)); beyond this the solve refuses
  // rather than allocate hundreds of megabytes.
  static constexpr std::int64_t k_max_tableau_entries = std::int64_t{1} << 23;
  static constexpr double k_tolerance = 1e-6;

  // Columns are the free patterns (fixed[j] < 0) in list order; a fixed
  // pattern takes fixed[j] times its quantities off the demand.
  t_lp_status solve_pattern_lp(const std::vector<t_cutting_pattern>& patterns, int m, const std::vector<double>& cost,
                               const std::vector<double>& demand, const std::vector<int>& fixed, t_lp_solution& out);

  // rows[i] holds n coefficients followed by the right-hand side of row i.
  t_lp_status solve_dense_lp(int n, int m, const std::vector<double>& costs,
                             const std::vector<std::vector<double>>& rows, t_lp_solution& out);

  const char* version_text() const { return "1.0.0.1"; }

private:
  bool build(int n, int m);
  void pivot(int r, int c);
  int choose_entering_phase1() const;
  int choose_entering_phase2() const;
  int ratio_test(int c) const;
  t_lp_status run_two_phase(t_lp_solution& out);
  void free_matrices();

  int pivot_limit_;
  int m_ = 0;
  int n_ = 0;
  t_dense_matrix a_;          // m x (n + 2m)
  t_dense_matrix objective_;  // 1 x columns: phase-1 row, later the reduced costs
  t_dense_matrix cost_;       // 1 x columns
  std::vector<double> rhs_;   // m values, then the cost row's and the objective's value slots
  t_dense_int_matrix basis_;  // 1 x m
  double cost_slot_ = 0.0;
  double objective_slot_ = 0.0;
  bool phase2_ = false;
};
