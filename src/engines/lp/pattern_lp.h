#pragma once
// The cutting-pattern linear programme: how often each pattern is cut so that
// every piece kind is cut at least as often as demanded, at least total cost.
//   minimise sum_j cost[j] x[j]  s.t.  sum_j q[j][k] x[j] >= demand[k], x >= 0

#include "engines/lp/pattern_master.h"
#include "engines/lp/simplex.h"

#include <cstdint>
#include <vector>

// One column: a pattern cut from one stock kind.
struct t_cutting_pattern {
  std::int32_t merged_stock = -1;        // stock kind, -1 unset
  std::vector<std::int32_t> quantities;  // pieces of each kind
  double repetitions = 0.0;              // the LP's value of the column
  double waste = 0.0;
  double utilized_length = 0.0;
  double shadow_cost = 0.0;  // value under the dual prices when priced
};

t_cutting_pattern make_cutting_pattern(int kinds);
void reset_cutting_pattern(t_cutting_pattern& p);

// Solves the pattern LP, then rounds by fixing the first fractional basic
// pattern to its floor and solving again, up to `node_budget` nodes; when the
// budget runs out the root solution stands. Returns the status of the solve
// whose values were written:
// - optimal: repetitions and duals written;
// - not_optimal: repetitions of a feasible (not proven optimal) basis written,
//   duals left as they were, since pricing on them would mislead;
// - anything else: nothing written.
// A pattern the solution does not use keeps its repetitions; callers zero them.
t_lp_status solve_patterns_with_rounding(t_simplex_solver& solver, std::vector<t_cutting_pattern>& patterns, int m,
                                         const std::vector<double>& cost, const std::vector<double>& demand,
                                         int node_budget, std::vector<double>& duals);

// The same LP over a fixed list of patterns, solved to its optimum by the
// revised simplex of the pattern master (no pivot limit but the problem's
// size): it starts from one artificial column per row (a piece left uncut,
// priced above any bar), so every list has a solution; rows no pattern
// covers keep their artificial. Writes every pattern's repetitions (0 when
// not basic) and, when optimal, the dual prices.
t_lp_status solve_fixed_patterns(std::vector<t_cutting_pattern>& patterns, int m, const std::vector<double>& cost,
                                 const std::vector<double>& demand, std::vector<double>& duals,
                                 const std::atomic<std::uint8_t>* stop = nullptr);
