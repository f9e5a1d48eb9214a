#include "engines/lp/pattern_lp.h"
#include "engines/lp/simplex.h"

#include <gtest/gtest.h>

namespace {

t_cutting_pattern pattern_of(std::vector<int> q)
{
  t_cutting_pattern p;
  p.quantities.assign(q.begin(), q.end());
  return p;
}

double value_of_column(const t_lp_solution& s, int column)
{
  for (std::size_t r = 0; r < s.basis.size(); ++r)
    if (s.basis[r] == column)
      return s.basic_values[r];
  return 0.0;
}

}  // namespace

TEST(Simplex, SingleRowSingleColumnGivesFractionalValueAndDual)
{
  t_simplex_solver solver;
  t_lp_solution s;
  std::vector<t_cutting_pattern> patterns{pattern_of({3})};
  ASSERT_EQ(solver.solve_pattern_lp(patterns, 1, {10.0}, {7.0}, {-1}, s), t_lp_status::optimal);
  EXPECT_NEAR(s.objective, 70.0 / 3.0, 1e-9);
  EXPECT_NEAR(s.duals[0], 10.0 / 3.0, 1e-9);
  EXPECT_NEAR(value_of_column(s, 0), 7.0 / 3.0, 1e-9);
}

TEST(Simplex, TwoRowProgrammeHasKnownOptimumAndDuals)
{
  // min x + y  s.t. 2x + y >= 4, x + 3y >= 6: optimum at (6/5, 8/5), duals (2/5, 1/5).
  t_simplex_solver solver;
  t_lp_solution s;
  ASSERT_EQ(solver.solve_dense_lp(2, 2, {1.0, 1.0}, {{2, 1, 4}, {1, 3, 6}}, s), t_lp_status::optimal);
  EXPECT_NEAR(s.objective, 14.0 / 5.0, 1e-9);
  EXPECT_NEAR(value_of_column(s, 0), 6.0 / 5.0, 1e-9);
  EXPECT_NEAR(value_of_column(s, 1), 8.0 / 5.0, 1e-9);
  EXPECT_NEAR(s.duals[0], 2.0 / 5.0, 1e-9);
  EXPECT_NEAR(s.duals[1], 1.0 / 5.0, 1e-9);
}

TEST(Simplex, DegenerateProgrammesSolveWithArtificialsPivotedOut)
{
  struct t_case {
    const char* name;
    int n, m;
    std::vector<double> costs;
    std::vector<std::vector<double>> rows;
    double objective;
  };
  const t_case cases[] = {
      // Two equal rows: one artificial stays basic at zero after phase 1.
      {"duplicate rows", 2, 2, {1, 2}, {{1, 1, 3}, {1, 1, 3}}, 3.0},
      // A row of demand 0 that no column covers.
      {"uncovered zero demand", 1, 2, {5}, {{2, 4}, {0, 0}}, 10.0},
      // Zero demand in the first row, covered.
      {"zero demand covered", 2, 2, {1, 1}, {{1, 0, 0}, {0, 1, 2}}, 2.0},
      // All rows tie in the first ratio test.
      {"tied ratios", 3, 3, {3, 1, 1}, {{1, 1, 0, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}}, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_simplex_solver solver;
    t_lp_solution s;
    ASSERT_EQ(solver.solve_dense_lp(c.n, c.m, c.costs, c.rows, s), t_lp_status::optimal);
    EXPECT_NEAR(s.objective, c.objective, 1e-9);
    // Duals of a covering LP are a feasible dual: b.y equals the optimum.
    double by = 0.0;
    for (int k = 0; k < c.m; ++k)
      by += c.rows[k][c.n] * s.duals[k];
    EXPECT_NEAR(by, c.objective, 1e-9);
  }
}

TEST(Simplex, UncoveredPositiveDemandIsInfeasible)
{
  t_simplex_solver solver;
  t_lp_solution s;
  EXPECT_EQ(solver.solve_dense_lp(1, 2, {1}, {{1, 3}, {0, 5}}, s), t_lp_status::infeasible);
}

TEST(Simplex, PhaseOneStoppedAtItsPivotLimitIsUnsolved)
{
  const int m = 250;
  {
    // Phase 1 needs one pivot per row: it stops unsolved at the limit.
    std::vector<std::vector<double>> rows(m, std::vector<double>(m + 1, 0.0));
    for (int k = 0; k < m; ++k) {
      rows[k][k] = 1.0;
      rows[k][m] = 1.0;
    }
    t_simplex_solver solver;
    t_lp_solution s;
    EXPECT_EQ(solver.solve_dense_lp(m, m, std::vector<double>(m, 1.0), rows, s), t_lp_status::unsolved);
  }
}

TEST(Simplex, PhaseTwoStoppedAtItsPivotLimitIsNotOptimal)
{
  // One row, demand 6. Phase 1 takes the column with the largest sum (3, cost
  // 10); phase 2 then needs two pivots to reach the cheapest cover (cost 0.5).
  const std::vector<std::vector<double>> rows{{3, 2, 1, 6}};
  const std::vector<double> costs{10, 2, 0.5};
  t_lp_solution s;
  t_simplex_solver limited(1);
  EXPECT_EQ(limited.solve_dense_lp(3, 1, costs, rows, s), t_lp_status::not_optimal);
  EXPECT_NEAR(s.objective, 6.0, 1e-9);  // feasible, but not the optimum
  t_simplex_solver solver;
  EXPECT_EQ(solver.solve_dense_lp(3, 1, costs, rows, s), t_lp_status::optimal);
  EXPECT_NEAR(s.objective, 3.0, 1e-9);
}

TEST(Simplex, OversizedTableauIsRefused)
{
  t_simplex_solver solver;
  t_lp_solution s;
  const int m = 3000;  // 3000 x 6000 entries exceed the cap
  std::vector<std::vector<double>> rows(m, std::vector<double>{1.0});
  EXPECT_EQ(solver.solve_dense_lp(0, m, {}, rows, s), t_lp_status::too_large);
}

TEST(PatternLp, RootValuesAreKeptWithBudgetOne)
{
  struct t_case {
    const char* name;
    std::vector<t_cutting_pattern> patterns;
    std::vector<double> cost, demand;
    std::vector<double> repetitions;
  };
  const t_case cases[] = {
      {"fraction 7/3 kept", {pattern_of({3})}, {10}, {7}, {7.0 / 3.0}},
      {"whole counts used directly", {pattern_of({2, 0}), pattern_of({0, 1})}, {1, 1}, {4, 3}, {2.0, 3.0}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    t_simplex_solver solver;
    std::vector<double> duals(c.demand.size(), -1.0);
    EXPECT_EQ(
        solve_patterns_with_rounding(solver, c.patterns, static_cast<int>(c.demand.size()), c.cost, c.demand, 1, duals),
        t_lp_status::optimal);
    for (std::size_t j = 0; j < c.patterns.size(); ++j)
      EXPECT_NEAR(c.patterns[j].repetitions, c.repetitions[j], 1e-9);
  }
  t_simplex_solver solver;
  std::vector<t_cutting_pattern> one{pattern_of({3})};
  std::vector<double> duals{0.0};
  solve_patterns_with_rounding(solver, one, 1, {10}, {7}, 1, duals);
  EXPECT_NEAR(duals[0], 10.0 / 3.0, 1e-9);
}

TEST(PatternLp, LargerBudgetRoundsByFixing)
{
  // Fixing pattern 0 to floor(7/3) = 2 leaves demand 1 for the single pattern.
  t_simplex_solver solver;
  std::vector<t_cutting_pattern> patterns{pattern_of({3}), pattern_of({1})};
  std::vector<double> duals{0.0};
  EXPECT_EQ(solve_patterns_with_rounding(solver, patterns, 1, {10, 4}, {7}, 5, duals), t_lp_status::optimal);
  EXPECT_DOUBLE_EQ(patterns[0].repetitions, 2.0);
  EXPECT_DOUBLE_EQ(patterns[1].repetitions, 1.0);
}

TEST(PatternLp, UncoverableDemandWritesNothing)
{
  t_simplex_solver solver;
  std::vector<t_cutting_pattern> patterns{pattern_of({1, 0})};
  patterns[0].repetitions = 0.0;
  std::vector<double> duals{9.0, 9.0};
  EXPECT_EQ(solve_patterns_with_rounding(solver, patterns, 2, {1}, {2, 1}, 1, duals), t_lp_status::infeasible);
  EXPECT_EQ(patterns[0].repetitions, 0.0);
  EXPECT_EQ(duals[0], 9.0);
}
