// The cutting-pattern LP search: piece and stock kinds, pattern enumeration,
// exhaustive and bounded choice, column generation with greedy and knapsack
// pricing, cutting whole repetitions, and the remainder by a plain strategy.

#include "engines/linear/bar_sorts.h"
#include "engines/linear/bar_strategies.h"
#include "engines/lp/pattern_lp.h"
#include "foundation/compare.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <numeric>

namespace {

// Kind lengths carry one blade each, and so does the stock length, so that
// "pieces plus one blade each fit the bar plus one blade" is the same test as
// "pieces with a blade between each two fit the bar".
struct t_merged_piece {
  std::int64_t length = 0;
  std::int32_t count = 0;
  std::int32_t first = 0;  // position of the next uncut piece in the working list
  double angle_1 = 90.0;
  double angle_2 = 90.0;
};

struct t_merged_stock {
  std::int64_t length = 0;
  std::int32_t count = 0;
  double price = 0.0;
  std::int32_t first = 0;
};

struct t_kinds {
  std::vector<t_merged_piece> pieces;
  std::vector<t_merged_stock> stock;
  std::vector<int> piece_map;  // record index -> kind
  std::vector<int> stock_map;
};

void group_kinds(const t_piece_list& pieces, const t_bar_list& bars, std::int32_t blade, t_kinds& k)
{
  int top = -1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const t_demand_piece& p = pieces[i];
    if (i == 0 || !demand_pieces_equal(p, pieces[i - 1])) {
      t_merged_piece kind;
      kind.length = std::int64_t{p.length} + blade;
      kind.count = 1;
      kind.first = static_cast<std::int32_t>(i);
      kind.angle_1 = p.angle_1;
      kind.angle_2 = p.angle_2;
      k.pieces.push_back(kind);
    } else {
      ++k.pieces.back().count;
    }
    top = std::max(top, p.index);
  }
  k.piece_map.assign(static_cast<std::size_t>(top + 1), -1);
  {
    int kind = -1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i == 0 || !demand_pieces_equal(pieces[i], pieces[i - 1]))
        ++kind;
      k.piece_map[pieces[i].index] = kind;
    }
  }
  top = -1;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const t_repository_bar& b = bars[i];
    if (i == 0 || !repository_bars_equal(b, bars[i - 1])) {
      t_merged_stock kind;
      kind.length = std::int64_t{b.length} + blade;
      kind.count = 1;
      kind.price = b.price;
      kind.first = static_cast<std::int32_t>(i);
      k.stock.push_back(kind);
    } else {
      ++k.stock.back().count;
    }
    top = std::max(top, b.index);
  }
  k.stock_map.assign(static_cast<std::size_t>(top + 1), -1);
  int kind = -1;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (i == 0 || !repository_bars_equal(bars[i], bars[i - 1]))
      ++kind;
    k.stock_map[bars[i].index] = kind;
  }
}

// ---------------------------------------------------------------- generation

constexpr std::size_t k_enumeration_cap = 1000;

struct t_enumeration {
  const std::vector<t_merged_piece>* kinds = nullptr;
  std::vector<t_cutting_pattern>* list = nullptr;
  std::vector<int>* last_use = nullptr;
};

void enumerate_from(t_enumeration& en, t_cutting_pattern& p, std::size_t d)
{
  auto& list = *en.list;
  if (list.size() > k_enumeration_cap)
    return;
  const auto& kinds = *en.kinds;
  if (d == kinds.size()) {
    list.push_back(p);
    for (std::size_t k = 0; k < kinds.size(); ++k)
      if (p.quantities[k] > 0)
        (*en.last_use)[k] = static_cast<int>(list.size()) - 1;
    return;
  }
  const double w = p.waste;
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(w / kinds[d].length), kinds[d].count);
  const std::int64_t from = d + 1 == kinds.size() ? n : 0;
  for (std::int64_t q = from; q <= n; ++q) {
    p.quantities[d] = static_cast<std::int32_t>(q);
    p.utilized_length += q * kinds[d].length;
    p.waste -= q * kinds[d].length;
    enumerate_from(en, p, d + 1);
    p.utilized_length -= q * kinds[d].length;
    p.waste += q * kinds[d].length;
    p.quantities[d] = 0;
    if (list.size() > k_enumeration_cap)
      return;
  }
}

void enumerate_patterns(const t_kinds& k, std::vector<t_cutting_pattern>& list, std::vector<int>& last_use)
{
  last_use.assign(k.pieces.size(), -1);
  t_enumeration en{&k.pieces, &list, &last_use};
  for (std::size_t s = 0; s < k.stock.size() && list.size() <= 999; ++s) {
    t_cutting_pattern p = make_cutting_pattern(static_cast<int>(k.pieces.size()));
    p.merged_stock = static_cast<std::int32_t>(s);
    p.waste = static_cast<double>(k.stock[s].length);
    enumerate_from(en, p, 0);
  }
}

std::int64_t ceil_div(std::int64_t a, std::int64_t b)
{
  return a <= 0 ? 0 : (a + b - 1) / b;
}

struct t_exhaustive {
  const t_kinds* k = nullptr;
  std::vector<t_cutting_pattern>* list = nullptr;
  const std::vector<int>* last_use = nullptr;
  std::vector<std::int64_t> covered;
  std::vector<std::int32_t> current;
  double cost = 0.0;
  double best = 1.7e308;
};

void exhaustive_from(t_exhaustive& x, std::size_t depth)
{
  const auto& kinds = x.k->pieces;
  bool all = true;
  for (std::size_t i = 0; i < kinds.size() && all; ++i)
    all = x.covered[i] >= kinds[i].count;
  if (all) {
    if (x.cost <= x.best - 1e-6) {
      x.best = x.cost;
      for (std::size_t j = 0; j < x.list->size(); ++j)
        (*x.list)[j].repetitions = j < depth ? x.current[j] : 0;
    }
    return;
  }
  if (depth == x.list->size())
    return;
  const t_cutting_pattern& p = (*x.list)[depth];
  std::int64_t hi = 0;
  std::int64_t lo = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (p.quantities[i] <= 0)
      continue;
    const std::int64_t need = ceil_div(kinds[i].count - x.covered[i], p.quantities[i]);
    hi = std::max(hi, need);
    if ((*x.last_use)[i] == static_cast<int>(depth))
      lo = std::max(lo, need);
  }
  const double price = x.k->stock[p.merged_stock].price;
  for (std::int64_t c = lo; c <= hi; ++c) {
    for (std::size_t i = 0; i < kinds.size(); ++i)
      x.covered[i] += c * p.quantities[i];
    x.cost += c * price;
    x.current[depth] = static_cast<std::int32_t>(c);
    exhaustive_from(x, depth + 1);
    for (std::size_t i = 0; i < kinds.size(); ++i)
      x.covered[i] -= c * p.quantities[i];
    x.cost -= c * price;
  }
  x.current[depth] = 0;
}

bool choose_patterns_exhaustively(const t_kinds& k, std::vector<t_cutting_pattern>& list, int level)
{
  std::vector<int> last_use;
  enumerate_patterns(k, list, last_use);
  if (list.size() > k_enumeration_cap)
    return false;
  const double limit = level * 100000.0;
  double product = 1.0;
  for (const auto& p : list) {
    std::int64_t m = 0;
    for (std::size_t i = 0; i < k.pieces.size(); ++i)
      if (p.quantities[i] > 0)
        m = std::max(m, ceil_div(k.pieces[i].count, p.quantities[i]));
    product *= static_cast<double>(m + 1);
    if (product > limit)
      return false;
  }
  t_exhaustive x;
  x.k = &k;
  x.list = &list;
  x.last_use = &last_use;
  x.covered.assign(k.pieces.size(), 0);
  x.current.assign(list.size(), 0);
  exhaustive_from(x, 0);
  return true;
}

struct t_bounded {
  const t_kinds* k = nullptr;
  std::vector<t_cutting_pattern>* list = nullptr;
  std::vector<std::int64_t> covered;
  std::vector<std::int64_t> used;
  std::vector<std::int32_t> current;
  double covered_length = 0.0;
  double cost = 0.0;
  double best_length = 0.0;
  double best_cost = 0.0;
  std::int64_t leaves = 0;
  std::int64_t limit = 0;
};

void bounded_from(t_bounded& b, std::size_t depth)
{
  if (b.leaves >= b.limit)
    return;
  auto& list = *b.list;
  if (depth == list.size()) {
    if (b.covered_length > b.best_length + 1e-6 ||
        (nearly_equal(b.covered_length, b.best_length, 1e-6) && b.cost < b.best_cost)) {
      for (std::size_t j = 0; j < list.size(); ++j)
        list[j].repetitions = b.current[j];
      b.best_length = b.covered_length;
      b.best_cost = b.cost;
    }
    ++b.leaves;
    return;
  }
  const t_cutting_pattern& p = list[depth];
  const auto& kinds = b.k->pieces;
  const t_merged_stock& stock = b.k->stock[p.merged_stock];
  std::int64_t e = stock.count - b.used[p.merged_stock];
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (p.quantities[i] > 0)
      e = std::min(e, (kinds[i].count - b.covered[i]) / p.quantities[i]);
  if (e < 1) {
    b.current[depth] = 0;
    bounded_from(b, depth + 1);
    return;
  }
  for (std::int64_t c = 0; c <= e && b.leaves < b.limit; ++c) {
    for (std::size_t i = 0; i < kinds.size(); ++i)
      b.covered[i] += c * p.quantities[i];
    b.covered_length += c * p.utilized_length;
    b.used[p.merged_stock] += c;
    b.cost += c * stock.price;
    b.current[depth] = static_cast<std::int32_t>(c);
    bounded_from(b, depth + 1);
    for (std::size_t i = 0; i < kinds.size(); ++i)
      b.covered[i] -= c * p.quantities[i];
    b.covered_length -= c * p.utilized_length;
    b.used[p.merged_stock] -= c;
    b.cost -= c * stock.price;
  }
  b.current[depth] = 0;
}

bool choose_patterns_bounded(const t_kinds& k, std::vector<t_cutting_pattern>& list, int level)
{
  t_bounded b;
  b.k = &k;
  b.list = &list;
  b.covered.assign(k.pieces.size(), 0);
  b.used.assign(k.stock.size(), 0);
  b.current.assign(list.size(), 0);
  b.limit = std::int64_t{level} * 10000;
  bounded_from(b, 0);
  return b.leaves < b.limit;
}

void make_initial_patterns(const t_kinds& k, std::vector<t_cutting_pattern>& list, std::int32_t garbage,
                           std::int32_t reused)
{
  const std::size_t K = k.pieces.size();
  for (std::size_t i = 0; i < K; ++i) {
    const std::int64_t d = k.pieces[i].length;
    int s = -1;
    for (std::size_t j = 0; j < k.stock.size() && s < 0; ++j) {
      const std::int64_t L = k.stock[j].length;
      if (L >= d && L - d >= reused && (garbage == 0 || L - d <= garbage))
        s = static_cast<int>(j);
    }
    if (s < 0)
      continue;
    t_cutting_pattern p = make_cutting_pattern(static_cast<int>(K));
    p.merged_stock = s;
    p.waste = static_cast<double>(k.stock[s].length);
    const bool bounded = garbage != 0 || reused != 0;
    for (std::size_t step = 0; step < (bounded ? 1 : K); ++step) {
      const std::size_t kind = (i + step) % K;
      std::int64_t q =
          std::min<std::int64_t>(static_cast<std::int64_t>(p.waste / k.pieces[kind].length), k.pieces[kind].count);
      if (bounded)
        q = std::min<std::int64_t>(q, 1);
      p.quantities[kind] = static_cast<std::int32_t>(q);
      p.utilized_length += q * k.pieces[kind].length;
      p.waste -= q * k.pieces[kind].length;
    }
    list.push_back(std::move(p));
  }
}

bool price_pattern_greedy(const std::vector<double>& duals, const t_kinds& k, int s, t_cutting_pattern& p,
                          double& value)
{
  const std::size_t K = k.pieces.size();
  std::vector<int> order(K);
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> ratio(K);
  for (std::size_t i = 0; i < K; ++i)
    ratio[i] = duals[i] / static_cast<double>(k.pieces[i].length);
  sort_records(order, [&](int x, int y) {
    const int c = compare_with_tolerance(ratio[x], ratio[y], 1e-10);
    if (c != 0)
      return c;  // descending: the larger ratio goes first
    return x < y ? 1 : (x > y ? -1 : 0);
  });
  reset_cutting_pattern(p);
  value = 0.0;
  std::int64_t used = 0;
  const std::int64_t L = k.stock[s].length;
  for (int i : order) {
    if (used >= L)
      break;
    const std::int64_t len = k.pieces[i].length;
    if (used + len <= L && compare_with_tolerance(duals[i], 0.0, 1e-6) > 0) {
      const std::int64_t q = (L - used) / len;
      p.quantities[i] = static_cast<std::int32_t>(q);
      value += q * duals[i];
      used += q * len;
    }
  }
  p.waste = static_cast<double>(L - used);
  p.utilized_length = static_cast<double>(used);
  p.shadow_cost = value;
  return value > k.stock[s].price + 1e-6;
}

// Unbounded knapsack over the reachable totals, in units of the common
// divisor of the lengths and with a capped table, so that long bars do not
// allocate one slot per unit of length.
bool price_pattern_exact(const std::vector<double>& duals, const t_kinds& k, int s, t_cutting_pattern& p, double& value,
                         std::int32_t garbage, std::int32_t reused, std::int32_t blade)
{
  const std::int64_t L = k.stock[s].length;
  std::int64_t unit = 0;
  for (std::size_t i = 0; i < k.pieces.size(); ++i)
    if (duals[i] > 1e-6)
      unit = std::gcd(unit, k.pieces[i].length);
  if (unit <= 0)
    return false;
  const std::int64_t cap = L / unit;
  if (cap + 1 > k_exact_fill_table_cap)
    return false;
  std::vector<double> best;
  std::vector<std::int32_t> last;
  std::vector<std::int64_t> reached;
  try {
    best.assign(static_cast<std::size_t>(cap) + 1, -1.0);
    last.assign(static_cast<std::size_t>(cap) + 1, -1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  best[0] = 0.0;
  reached.push_back(0);
  std::int64_t chosen = -1;
  double chosen_value = 0.0;
  for (std::size_t kind = 0; kind < k.pieces.size(); ++kind) {
    if (duals[kind] <= 1e-6)
      continue;
    const std::int64_t len = k.pieces[kind].length / unit;
    for (std::size_t r = 0; r < reached.size(); ++r) {
      const std::int64_t t = reached[r];
      const std::int64_t t2 = t + len;
      if (t2 > cap)
        continue;
      if (nearly_equal(best[t2], -1.0, 1e-6))
        reached.push_back(t2);
      if (nearly_equal(best[t2], -1.0, 1e-6) || best[t2] < best[t] + duals[kind] - 1e-6) {
        best[t2] = best[t] + duals[kind];
        last[t2] = static_cast<std::int32_t>(kind);
        const std::int64_t rest = L - t2 * unit - blade;
        if (best[t2] > chosen_value && (rest <= garbage || rest >= reused)) {
          chosen = t2;
          chosen_value = best[t2];
        }
      }
    }
  }
  if (chosen < 0 || compare_with_tolerance(chosen_value, k.stock[s].price, 1e-5) <= 0)
    return false;
  reset_cutting_pattern(p);
  p.shadow_cost = chosen_value;
  value = chosen_value;
  std::int64_t used = 0;
  for (std::int64_t t = chosen; t > 0;) {
    const int kind = last[t];
    ++p.quantities[kind];
    used += k.pieces[kind].length;
    t -= k.pieces[kind].length / unit;
  }
  p.utilized_length = static_cast<double>(used);
  p.waste = static_cast<double>(L - used);
  return true;
}

int find_improving_pattern(const std::vector<double>& duals, const t_kinds& k, t_cutting_pattern& p,
                           std::int32_t garbage, std::int32_t reused, std::int32_t blade)
{
  double value = 0.0;
  if (garbage == 0 && reused == 0)
    for (int s = static_cast<int>(k.stock.size()) - 1; s >= 0; --s)
      if (price_pattern_greedy(duals, k, s, p, value))
        return s;
  for (int s = static_cast<int>(k.stock.size()) - 1; s >= 0; --s)
    if (price_pattern_exact(duals, k, s, p, value, garbage, reused, blade))
      return s;
  return -1;
}

constexpr int k_generated_cap = 301;

void generate_and_solve_patterns(const t_kinds& k, std::vector<t_cutting_pattern>& list, int level,
                                 std::int32_t garbage, std::int32_t reused, std::int32_t blade,
                                 const std::atomic<std::uint8_t>& stop)
{
  bool exhaustive = false;
  const auto kinds = static_cast<std::int64_t>(k.pieces.size());
  if (list.size() > k_enumeration_cap || garbage != 0 || reused != 0) {
    list.clear();
    // So many kinds that the programme over their initial patterns would
    // be refused: building those patterns (kinds squared quantities)
    // would only cost memory.
    if (kinds * 3 * kinds > t_simplex_solver::k_max_tableau_entries)
      return;
    make_initial_patterns(k, list, garbage, reused);
  } else {
    if (choose_patterns_bounded(k, list, level))
      return;
    exhaustive = true;
  }
  if (list.empty())
    return;
  const int m = static_cast<int>(k.pieces.size());
  t_simplex_solver solver;
  std::vector<double> demand(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i)
    demand[i] = k.pieces[i].count;
  std::vector<double> duals(static_cast<std::size_t>(m), 0.0);
  int appended = 0;
  for (;;) {
    for (auto& p : list)
      p.repetitions = 0.0;
    std::vector<double> cost(list.size());
    for (std::size_t j = 0; j < list.size(); ++j)
      cost[j] = k.stock[list[j].merged_stock].price;
    const t_lp_status status = solve_patterns_with_rounding(solver, list, m, cost, demand, 1, duals);
    // Only a proven optimum gives duals worth pricing on; a stop request
    // keeps the values of the last solve.
    if (status != t_lp_status::optimal || exhaustive || stop)
      return;
    t_cutting_pattern fresh = make_cutting_pattern(m);
    const int s = find_improving_pattern(duals, k, fresh, garbage, reused, blade);
    if (s < 0)
      return;
    fresh.merged_stock = s;
    list.push_back(std::move(fresh));
    if (++appended >= k_generated_cap) {
      // The last column is not solved for: the values of the solve
      // before it stand, and the new column is not cut.
      list.back().repetitions = 0.0;
      return;
    }
  }
}

// ---------------------------------------------------------------- cutting

struct t_cut_state {
  int bars_made = 0;
  bool piece_kind_used_up = false;
  bool stock_kind_used_up = false;
};

// Cuts the whole part of every pattern's repetitions. With a source bar per
// pattern (the pool), each bar copies its source and keeps the kind of piece
// at each position, so its turns and lengths stay those of the source.
int cut_patterns(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars, t_kinds& k,
                 std::vector<t_cutting_pattern>& list, const std::vector<const t_solution_bar*>* sources,
                 t_cut_state& st)
{
  const std::int32_t blade = e.BladeWidth;
  int made = 0;
  for (std::size_t j = 0; j < list.size(); ++j) {
    t_cutting_pattern& p = list[j];
    if (p.repetitions < 1.0 || p.merged_stock < 0)
      continue;
    t_merged_stock& stock = k.stock[p.merged_stock];
    std::int64_t t = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(p.repetitions)), stock.count);
    for (std::size_t i = 0; i < k.pieces.size(); ++i) {
      const std::int64_t q = p.quantities[i];
      if (q > 0 && k.pieces[i].count < t * q)
        t = k.pieces[i].count / q;
    }
    if (t <= 0)
      continue;
    const auto sequence = static_cast<std::int32_t>(s.bars.size());
    int num = 0;
    for (auto q : p.quantities)
      num += q;
    for (std::int64_t b = 0; b < t; ++b) {
      const t_repository_bar& stock_bar = bars[stock.first + b];
      t_solution_bar bar;
      std::vector<int> next_of_kind(k.pieces.size(), 0);
      const auto piece_for = [&](int kind) -> const t_demand_piece& {
        const std::int64_t q = p.quantities[kind];
        const std::int64_t pos = k.pieces[kind].first + b * q + next_of_kind[kind]++;
        return pieces[pos];
      };
      if (sources != nullptr) {
        bar = *(*sources)[j];
        bar.utility = 0.0;
        for (auto& pl : bar.placements) {
          const int kind = k.piece_map[pl.piece];
          const t_demand_piece& x = piece_for(kind);
          pl.piece = x.index;
          bar.utility += x.value;
          s.piece_stock[x.index] = stock_bar.index;
        }
      } else {
        for (std::size_t i = 0; i < k.pieces.size(); ++i)
          for (std::int32_t l = 0; l < p.quantities[i]; ++l) {
            const t_demand_piece& x = piece_for(static_cast<int>(i));
            t_piece_placement pl;
            pl.piece = x.index;
            bar.placements.push_back(pl);
            bar.utility += x.value;
            s.piece_stock[x.index] = stock_bar.index;
          }
        bar.length = static_cast<std::int32_t>(stock.length - blade);
        bar.cost = stock.price;
        bar.utilized_part_length = static_cast<std::int64_t>(std::floor(p.utilized_length)) - std::int64_t{blade} * num;
        const double R = p.waste;
        if (R < blade) {
          bar.waste = 0.0;
          bar.last_blade_thick = R;
        } else {
          bar.waste = R - blade;
          bar.last_blade_thick = blade;
        }
        bar.waste_without_blade = static_cast<double>(bar.length - bar.utilized_part_length);
      }
      bar.stock_index = stock_bar.index;
      bar.sequence = sequence;
      if (static_cast<std::size_t>(stock_bar.index) < s.utilized_stocks.size())
        s.utilized_stocks[stock_bar.index] = static_cast<std::int32_t>(s.bars.size());
      s.utilized_part_length += bar.utilized_part_length;
      s.utilized_stock_length += bar.length;
      if (bar.waste > 1e-6)
        ++s.num_wastes;
      s.waste += bar.waste;
      s.cost += bar.cost;
      s.utility += bar.utility;
      s.waste_fara_lama += bar.waste_without_blade;
      s.bars.push_back(std::move(bar));
    }
    for (std::size_t i = 0; i < k.pieces.size(); ++i) {
      const std::int64_t q = p.quantities[i];
      if (q <= 0)
        continue;
      k.pieces[i].first += static_cast<std::int32_t>(t * q);
      k.pieces[i].count -= static_cast<std::int32_t>(t * q);
      if (k.pieces[i].count == 0)
        st.piece_kind_used_up = true;
    }
    p.repetitions -= static_cast<double>(t);
    stock.count -= static_cast<std::int32_t>(t);
    stock.first += static_cast<std::int32_t>(t);
    if (stock.count == 0)
      st.stock_kind_used_up = true;
    st.bars_made += static_cast<int>(t);
    made += static_cast<int>(t);
  }
  return made;
}

void prune_kinds(t_kinds& k, const t_cut_state& st)
{
  int g = -1;
  for (int i = static_cast<int>(k.stock.size()) - 1; i >= 0 && g < 0; --i)
    if (k.stock[i].count > 0)
      g = i;
  int h = -1;
  for (int i = static_cast<int>(k.pieces.size()) - 1; i >= 0 && h < 0; --i)
    if (k.pieces[i].count > 0)
      h = i;
  const std::int64_t h_length = h >= 0 ? k.pieces[h].length : 0;
  if (g >= 0 && (h >= 0 || st.piece_kind_used_up)) {
    const std::int64_t limit = k.stock[g].length;
    std::vector<t_merged_piece> kept;
    for (const auto& kind : k.pieces)
      if (kind.count > 0 && kind.length <= limit)
        kept.push_back(kind);
    k.pieces = std::move(kept);
  }
  if (h >= 0 && st.stock_kind_used_up) {
    std::vector<t_merged_stock> kept;
    for (const auto& kind : k.stock)
      if (kind.count > 0 && kind.length >= h_length)
        kept.push_back(kind);
    k.stock = std::move(kept);
  }
}

void merge_bar_solution(t_bar_solution& target, t_bar_solution& source)
{
  if (!target.bars.empty()) {
    const std::int32_t shift = target.bars.back().sequence + 1;
    for (auto& bar : source.bars)
      bar.sequence += shift;
  }
  const auto before = static_cast<std::int32_t>(target.bars.size());
  for (auto& bar : source.bars)
    target.bars.push_back(std::move(bar));
  source.bars.clear();
  for (std::size_t i = 0; i < target.utilized_stocks.size() && i < source.utilized_stocks.size(); ++i)
    if (target.utilized_stocks[i] == -1 && source.utilized_stocks[i] != -1)
      target.utilized_stocks[i] = source.utilized_stocks[i] + before;
  for (std::size_t i = 0; i < target.piece_stock.size() && i < source.piece_stock.size(); ++i)
    if (target.piece_stock[i] == -1)
      target.piece_stock[i] = source.piece_stock[i];
  add_bar_solution_totals(target, source);
}

void remainder(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars,
               const t_kinds& k, bool always_least_waste)
{
  t_piece_list left;
  for (const auto& kind : k.pieces)
    for (std::int32_t i = 0; i < kind.count; ++i)
      left.push_back(pieces[kind.first + i]);
  t_bar_list free_bars;
  for (const auto& kind : k.stock)
    for (std::int32_t i = 0; i < kind.count; ++i)
      free_bars.push_back(bars[kind.first + i]);
  if (left.empty() || free_bars.empty())
    return;
  if (free_bars.size() >= 2)
    sort_bars_by_unit_price(free_bars, 1e-6);
  t_bar_solution temp;
  set_solution_sizes(temp, s.num_stock, s.num_parts, s.allocated_num_stock, s.allocated_num_parts);
  reset_bar_solution(temp);
  if (always_least_waste || e.MaxGarbageWaste != 0 || e.MinReusedWaste != 0)
    fill_bars_by_least_waste_bar(e, temp, left, free_bars, 1000000000);
  else
    fill_bars_first_fit_open(temp, left, free_bars, 0, e.BladeWidth);
  merge_bar_solution(s, temp);
}

bool any_repetition_left(const std::vector<t_cutting_pattern>& list)
{
  for (const auto& p : list)
    if (p.repetitions >= 1.0)
      return true;
  return false;
}

}  // namespace

void cutting_pattern_search(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars)
{
  t_kinds k;
  group_kinds(pieces, bars, e.BladeWidth, k);
  std::vector<t_cutting_pattern> list;
  bool second_chance = false;
  t_cut_state st;
  bool do_remainder = true;
  while (!k.pieces.empty()) {
    if (k.stock.empty() || e.idle) {
      do_remainder = !k.stock.empty();
      break;
    }
    list.clear();
    const bool bounded = e.MaxGarbageWaste != 0 || e.MinReusedWaste != 0;
    if (bounded || !choose_patterns_exhaustively(k, list, e.OptimizationLevel))
      generate_and_solve_patterns(k, list, e.OptimizationLevel, e.MaxGarbageWaste, e.MinReusedWaste, e.BladeWidth,
                                  e.idle);
    st.piece_kind_used_up = false;
    st.stock_kind_used_up = false;
    const int made = cut_patterns(e, s, pieces, bars, k, list, nullptr, st);
    if (made == 0)
      break;
    if (!any_repetition_left(list)) {
      if (second_chance)
        break;
      list.clear();
      second_chance = true;
    }
    prune_kinds(k, st);
    list.clear();
    if (k.pieces.empty())
      do_remainder = false;
  }
  if (do_remainder)
    remainder(e, s, pieces, bars, k, false);
}

void pattern_pool_search(t_bar_optimizer& e, t_bar_solution& s, const std::vector<t_solution_bar>& pool,
                         const t_piece_list& pieces, const t_bar_list& bars)
{
  t_kinds k;
  group_kinds(pieces, bars, e.BladeWidth, k);
  if (k.stock.empty() || pool.empty())
    return;
  const int K = static_cast<int>(k.pieces.size());
  std::vector<t_cutting_pattern> list;
  std::vector<const t_solution_bar*> sources;
  for (const auto& bar : pool) {
    t_cutting_pattern p = make_cutting_pattern(K);
    bool mapped = bar.stock_index >= 0 && static_cast<std::size_t>(bar.stock_index) < k.stock_map.size() &&
                  k.stock_map[bar.stock_index] >= 0;
    for (const auto& pl : bar.placements) {
      if (pl.piece < 0 || static_cast<std::size_t>(pl.piece) >= k.piece_map.size() || k.piece_map[pl.piece] < 0) {
        mapped = false;
        break;
      }
      ++p.quantities[k.piece_map[pl.piece]];
    }
    if (!mapped)
      continue;
    p.merged_stock = k.stock_map[bar.stock_index];
    p.waste = bar.waste;
    p.utilized_length = static_cast<double>(bar.utilized_part_length);
    list.push_back(std::move(p));
    sources.push_back(&bar);
  }
  if (list.empty())
    return;
  {
    t_simplex_solver solver;
    std::vector<double> demand(static_cast<std::size_t>(K));
    for (int i = 0; i < K; ++i)
      demand[i] = k.pieces[i].count;
    std::vector<double> cost(list.size());
    for (std::size_t j = 0; j < list.size(); ++j)
      cost[j] = k.stock[list[j].merged_stock].price;
    std::vector<double> duals(static_cast<std::size_t>(K), 0.0);
    solve_patterns_with_rounding(solver, list, K, cost, demand, 1, duals);
  }
  t_cut_state st;
  const int made = cut_patterns(e, s, pieces, bars, k, list, &sources, st);
  if (made > 0)
    prune_kinds(k, st);
  remainder(e, s, pieces, bars, k, true);
}
