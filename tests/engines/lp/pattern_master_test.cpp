#include "engines/lp/pattern_lp.h"
#include "engines/lp/pattern_master.h"
#include "engines/lp/simplex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

t_master_column column_of(std::vector<double> quantities, double cost)
{
  t_master_column c;
  c.cost = cost;
  for (std::size_t i = 0; i < quantities.size(); ++i)
    if (quantities[i] > 0)
      c.entries.push_back({static_cast<std::int32_t>(i), quantities[i]});
  return c;
}

t_master_limits plenty()
{
  t_master_limits limits;
  limits.max_pivots = 100000;
  return limits;
}

}  // namespace

TEST(PatternMaster, SingleKindBasisNeedsNoFirstPhase)
{
  // One row of demand 7, one column of 3 at price 10: x = 7/3, dual 10/3.
  t_pattern_master master;
  master.reset(1);
  master.add_column(column_of({3}, 10.0));
  master.set_demand({7.0});
  ASSERT_TRUE(master.start_basis({0}));
  ASSERT_EQ(master.solve(plenty()), t_lp_status::optimal);
  EXPECT_EQ(master.pivots(), 0);
  EXPECT_NEAR(master.objective(), 70.0 / 3.0, 1e-9);
  EXPECT_NEAR(master.value(0), 7.0 / 3.0, 1e-9);
  EXPECT_NEAR(master.duals()[0], 10.0 / 3.0, 1e-9);
}

TEST(PatternMaster, ColumnsAddedLaterArePricedInFromTheKeptBasis)
{
  // Demands 4 and 2; single-kind columns cost 6, then the pair (1, 1) at 1
  // and (1, 0) at 1 arrive: 2 x (1, 1) + 2 x (1, 0) costs 4.
  t_pattern_master master;
  master.reset(2);
  master.add_column(column_of({1, 0}, 1.0));
  master.add_column(column_of({0, 1}, 1.0));
  master.set_demand({4.0, 2.0});
  ASSERT_TRUE(master.start_basis({0, 1}));
  ASSERT_EQ(master.solve(plenty()), t_lp_status::optimal);
  EXPECT_NEAR(master.objective(), 6.0, 1e-9);
  const int pair = master.add_column(column_of({1, 1}, 1.0));
  ASSERT_EQ(master.solve(plenty()), t_lp_status::optimal);
  EXPECT_NEAR(master.objective(), 4.0, 1e-9);
  EXPECT_NEAR(master.value(pair), 2.0, 1e-9);
  EXPECT_NEAR(master.value(0), 2.0, 1e-9);
  // Optimal duals price every column at most its cost.
  EXPECT_LE(master.duals()[0] + master.duals()[1], 1.0 + 1e-9);
}

TEST(PatternMaster, ChangedDemandIsReoptimisedFromTheSameBasis)
{
  struct t_case {
    const char* name;
    std::vector<double> demand;
  };
  const t_case cases[] = {{"smaller", {1.0, 3.0, 0.0}}, {"larger", {9.0, 4.0, 6.0}}, {"zero", {0.0, 0.0, 0.0}}};
  const std::vector<std::vector<double>> columns = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 1, 0}, {0, 1, 2}, {1, 1, 1}};
  const std::vector<double> costs = {1.0, 1.0, 1.0, 1.5, 1.8, 1.2};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_pattern_master warm;
    warm.reset(3);
    for (std::size_t j = 0; j < columns.size(); ++j)
      warm.add_column(column_of(columns[j], costs[j]));
    warm.set_demand({5.0, 5.0, 5.0});
    ASSERT_TRUE(warm.start_basis({0, 1, 2}));
    ASSERT_EQ(warm.solve(plenty()), t_lp_status::optimal);
    warm.set_demand(c.demand);
    ASSERT_EQ(warm.solve(plenty()), t_lp_status::optimal);

    // The same LP solved afresh by the dense two-phase simplex.
    std::vector<std::vector<double>> rows(3);
    for (int i = 0; i < 3; ++i) {
      for (const auto& col : columns)
        rows[static_cast<std::size_t>(i)].push_back(col[static_cast<std::size_t>(i)]);
      rows[static_cast<std::size_t>(i)].push_back(c.demand[static_cast<std::size_t>(i)]);
    }
    t_simplex_solver dense;
    t_lp_solution fresh;
    ASSERT_EQ(dense.solve_dense_lp(static_cast<int>(columns.size()), 3, costs, rows, fresh), t_lp_status::optimal);
    EXPECT_NEAR(warm.objective(), fresh.objective, 1e-9);
  }
}

TEST(PatternMaster, DemandNoColumnCoversIsInfeasible)
{
  t_pattern_master master;
  master.reset(2);
  master.add_column(column_of({1, 0}, 1.0));
  master.set_demand({1.0, 2.0});
  // The surplus of row 1 is basic: its value -2 cannot be lifted.
  ASSERT_TRUE(master.start_basis({0, -1}));
  EXPECT_EQ(master.solve(plenty()), t_lp_status::infeasible);
}

TEST(PatternMaster, SingularBasisIsRefused)
{
  t_pattern_master master;
  master.reset(2);
  master.add_column(column_of({1, 1}, 1.0));
  master.add_column(column_of({2, 2}, 1.0));
  EXPECT_FALSE(master.start_basis({0, 1}));
  EXPECT_FALSE(master.has_basis());
  EXPECT_EQ(master.solve(plenty()), t_lp_status::unsolved);
}

TEST(PatternMaster, RandomCoveringProgrammesMatchTheDenseSimplex)
{
  // Degenerate programmes with many columns: small integer coefficients,
  // costs and demands, started from the single-kind columns.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const int m = 2 + static_cast<int>(random() % 5);
    const int n = 3 + static_cast<int>(random() % 12);
    std::vector<std::vector<double>> columns;
    std::vector<double> costs;
    for (int i = 0; i < m; ++i) {
      std::vector<double> single(static_cast<std::size_t>(m), 0.0);
      single[static_cast<std::size_t>(i)] = 1.0 + static_cast<double>(random() % 3);
      columns.push_back(single);
      costs.push_back(2.0);
    }
    for (int j = 0; j < n; ++j) {
      std::vector<double> q(static_cast<std::size_t>(m));
      for (auto& v : q)
        v = static_cast<double>(random() % 3);
      columns.push_back(q);
      costs.push_back(1.0 + static_cast<double>(random() % 2));
    }
    std::vector<double> demand(static_cast<std::size_t>(m));
    for (auto& d : demand)
      d = static_cast<double>(random() % 6);

    t_pattern_master master;
    master.reset(m);
    std::vector<int> basis;
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const int k = master.add_column(column_of(columns[j], costs[j]));
      if (static_cast<int>(j) < m)
        basis.push_back(k);
    }
    master.set_demand(demand);
    ASSERT_TRUE(master.start_basis(basis));
    ASSERT_EQ(master.solve(plenty()), t_lp_status::optimal);

    std::vector<std::vector<double>> rows(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
      for (const auto& col : columns)
        rows[static_cast<std::size_t>(i)].push_back(col[static_cast<std::size_t>(i)]);
      rows[static_cast<std::size_t>(i)].push_back(demand[static_cast<std::size_t>(i)]);
    }
    t_simplex_solver dense(100000);
    t_lp_solution fresh;
    ASSERT_EQ(dense.solve_dense_lp(static_cast<int>(columns.size()), m, costs, rows, fresh), t_lp_status::optimal);
    EXPECT_NEAR(master.objective(), fresh.objective, 1e-7);
    // The duals are feasible: no column is worth more than it costs.
    for (std::size_t j = 0; j < columns.size(); ++j) {
      double worth = 0.0;
      for (int i = 0; i < m; ++i)
        worth += master.duals()[static_cast<std::size_t>(i)] * columns[j][static_cast<std::size_t>(i)];
      EXPECT_LE(worth, costs[j] + 1e-7);
    }
  }
}

namespace {

// Entries of `quantities` no larger than `demand`.
std::vector<t_master_entry> clipped_entries(const std::vector<double>& quantities, const std::vector<double>& demand)
{
  std::vector<t_master_entry> entries;
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    const double q = std::min(quantities[i], demand[i]);
    if (q > 0)
      entries.push_back({static_cast<std::int32_t>(i), q});
  }
  return entries;
}

// The objective of the covering LP over the master's columns as they are,
// solved afresh by the dense two-phase simplex.
double fresh_objective(const t_pattern_master& master)
{
  const int m = master.rows();
  const int n = master.column_count();
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(m), std::vector<double>(n + 1, 0.0));
  std::vector<double> costs;
  for (int j = 0; j < n; ++j) {
    costs.push_back(master.column(j).cost);
    for (const auto& e : master.column(j).entries)
      rows[static_cast<std::size_t>(e.row)][static_cast<std::size_t>(j)] += e.value;
  }
  for (int i = 0; i < m; ++i)
    rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(n)] = master.demand()[static_cast<std::size_t>(i)];
  t_simplex_solver dense(100000);
  t_lp_solution fresh;
  EXPECT_EQ(dense.solve_dense_lp(n, m, costs, rows, fresh), t_lp_status::optimal);
  return fresh.objective;
}

}  // namespace

TEST(PatternMaster, RepairedBasisAfterAFixReachesTheFreshOptimum)
{
  // As a dive does: fix the column of largest value, take its pieces off
  // the demands, clip every column (basic ones too, so the basis may turn
  // singular: columns that become equal or empty), keep what is regular of
  // the basis with the single-kind columns as fillers, and solve again.
  // Each LP on the way must equal a fresh solve of the same columns.
  for (const bool primal : {true, false}) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (primal ? " primal" : " dual"));
      std::mt19937 random(seed);
      const int m = 2 + static_cast<int>(random() % 6);
      const int n = 4 + static_cast<int>(random() % 16);
      std::vector<std::vector<double>> columns;
      for (int i = 0; i < m; ++i) {
        std::vector<double> single(static_cast<std::size_t>(m), 0.0);
        single[static_cast<std::size_t>(i)] = 1.0;
        columns.push_back(single);
      }
      for (int j = 0; j < n; ++j) {
        std::vector<double> q(static_cast<std::size_t>(m));
        for (auto& v : q)
          v = static_cast<double>(random() % 4);
        columns.push_back(q);
      }
      std::vector<double> demand(static_cast<std::size_t>(m));
      for (auto& d : demand)
        d = static_cast<double>(1 + random() % 5);

      t_pattern_master master;
      master.reset(m);
      for (const auto& q : columns) {
        t_master_column c;
        c.cost = 1.0;
        c.entries = clipped_entries(q, demand);
        master.add_column(std::move(c));
      }
      master.set_demand(demand);
      std::vector<int> singles(static_cast<std::size_t>(m));
      for (int i = 0; i < m; ++i)
        singles[static_cast<std::size_t>(i)] = i;
      ASSERT_TRUE(master.start_basis(singles));
      t_master_limits limits = plenty();
      limits.primal_restore = primal;
      ASSERT_EQ(master.solve(limits), t_lp_status::optimal);
      EXPECT_NEAR(master.objective(), fresh_objective(master), 1e-7);

      for (int fix = 0; fix < 4; ++fix) {
        int best = -1;
        for (int j = m; j < master.column_count(); ++j)
          if (master.value(j) > 1e-9 && (best < 0 || master.value(j) > master.value(best) + 1e-9))
            best = j;
        if (best < 0)
          break;
        for (const auto& e : master.column(best).entries)
          demand[static_cast<std::size_t>(e.row)] -= e.value;
        master.set_demand(demand);
        std::vector<int> fill(static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i)
          fill[static_cast<std::size_t>(i)] = demand[static_cast<std::size_t>(i)] > 0 ? i : -1;
        for (int j = 0; j < master.column_count(); ++j)
          master.replace_column(j, clipped_entries(columns[static_cast<std::size_t>(j)], demand));
        ASSERT_TRUE(master.repair_basis({best}, fill));
        EXPECT_FALSE(master.basic(best));
        ASSERT_EQ(master.solve(limits), t_lp_status::optimal);
        EXPECT_NEAR(master.objective(), fresh_objective(master), 1e-7);
      }
    }
  }
}

TEST(PatternMaster, RepairKeepsARegularBasisAndFillsTheRowsItLeaves)
{
  // Demands (2, 2) met by (2, 1) and (1, 2); once one sheet of each kind is
  // cut, both clip to (1, 1) and the basis is singular. One of them stays,
  // the other row takes its single-kind column; one sheet does.
  t_pattern_master master;
  master.reset(2);
  master.add_column(column_of({1, 0}, 1.0));
  master.add_column(column_of({0, 1}, 1.0));
  const int a = master.add_column(column_of({2, 1}, 1.0));
  const int b = master.add_column(column_of({1, 2}, 1.0));
  master.set_demand({2.0, 2.0});
  ASSERT_TRUE(master.start_basis({a, b}));
  ASSERT_EQ(master.solve(plenty()), t_lp_status::optimal);
  EXPECT_NEAR(master.objective(), 4.0 / 3.0, 1e-9);

  master.set_demand({1.0, 1.0});
  master.replace_column(a, {{0, 1.0}, {1, 1.0}});
  master.replace_column(b, {{0, 1.0}, {1, 1.0}});
  ASSERT_TRUE(master.repair_basis({}, {0, 1}));
  EXPECT_TRUE(master.basic(a));
  EXPECT_FALSE(master.basic(b));
  t_master_limits limits = plenty();
  limits.primal_restore = true;
  ASSERT_EQ(master.solve(limits), t_lp_status::optimal);
  EXPECT_NEAR(master.objective(), 1.0, 1e-9);

  // A basis nothing changed in stays as it is, without work.
  const auto basis = master.basis();
  const auto pivots = master.pivots();
  ASSERT_TRUE(master.repair_basis({}, {0, 1}));
  EXPECT_EQ(master.basis(), basis);
  ASSERT_EQ(master.solve(limits), t_lp_status::optimal);
  EXPECT_EQ(master.pivots(), pivots);

  // A filler that is no single-kind column of its row gives way to the
  // row's surplus; a column asked to leave goes, even while regular.
  ASSERT_TRUE(master.repair_basis({a}, {b, b}));
  EXPECT_FALSE(master.basic(a));
  EXPECT_FALSE(master.basic(b));
  ASSERT_EQ(master.solve(limits), t_lp_status::optimal);
  EXPECT_NEAR(master.objective(), 1.0, 1e-9);
}

TEST(PatternMaster, PivotLimitEndsWithAFeasibleBasis)
{
  t_pattern_master master;
  master.reset(2);
  master.add_column(column_of({1, 0}, 1.0));
  master.add_column(column_of({0, 1}, 1.0));
  master.add_column(column_of({1, 1}, 1.0));
  master.set_demand({3.0, 3.0});
  ASSERT_TRUE(master.start_basis({0, 1}));
  t_master_limits none;
  none.max_pivots = 0;
  EXPECT_EQ(master.solve(none), t_lp_status::not_optimal);
  EXPECT_NEAR(master.objective(), 6.0, 1e-9);
}

TEST(FixedPatterns, TheLpOverAListIsSolvedWhateverItsSize)
{
  // More columns than the dense simplex's pivot limit allows: every pair
  // of 30 kinds, each kind demanded twice. The optimum pairs every kind.
  const int m = 30;
  std::vector<t_cutting_pattern> patterns;
  for (int a = 0; a < m; ++a)
    for (int b = a + 1; b < m; ++b) {
      t_cutting_pattern p = make_cutting_pattern(m);
      p.quantities[static_cast<std::size_t>(a)] = 1;
      p.quantities[static_cast<std::size_t>(b)] = 1;
      patterns.push_back(p);
    }
  std::vector<double> cost(patterns.size(), 1.0);
  std::vector<double> demand(static_cast<std::size_t>(m), 2.0);
  std::vector<double> duals;
  ASSERT_EQ(solve_fixed_patterns(patterns, m, cost, demand, duals), t_lp_status::optimal);
  double total = 0.0;
  for (const auto& p : patterns)
    total += p.repetitions;
  EXPECT_NEAR(total, m, 1e-7);
  ASSERT_EQ(duals.size(), static_cast<std::size_t>(m));
}
