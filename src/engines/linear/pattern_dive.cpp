#include "engines/linear/pattern_dive.h"

#include "engines/lp/bounded_knapsack.h"
#include "engines/lp/pattern_master.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include <time.h>

namespace {

using i64 = std::int64_t;
// Piece kind and how many of it, sorted by kind.
using t_entries = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Work units of the lowest level, and the share every further level adds:
// about a third of a second at level 1 and four and a half seconds at level
// 200 on a machine doing a thousand million multiply-adds a second. A job
// whose bound cannot be met spends all of it.
constexpr i64 k_base_work = 400'000'000;
constexpr i64 k_work_per_level = 20'000'000;
// The processor-time guard: ten times what the work units take on a machine
// doing a thousand million of them a second, and never below two seconds.
// It counts the processor time of the searching thread, so a busy machine
// (or a slower build) does not reach it; only a search whose work was
// misjudged does.
constexpr double k_units_per_second = 1e9;
constexpr double k_guard_factor = 10.0;
constexpr double k_least_guard_seconds = 2.0;
// Work between two readings of the processor time.
constexpr i64 k_clock_work = 1'000'000;
// Single bars handled between two looks at a stop where the loops over the
// bars of a solution count no work (large jobs have millions of bars).
constexpr std::size_t k_bars_between_stop_checks = std::size_t{1} << 12;
// Value tables of one bar up to this many cells; larger ones take the
// fullest fill instead.
constexpr double k_bar_table_cells = 400000.0;
// Residual problems needing more bars than this cut every whole LP value at
// once in a dive; smaller ones go column by column.
constexpr double k_bulk_bars = 20.0;
// Work for the column generation of the root and of every later node: the
// LP then guides the dive even where its slow last steps are not taken.
constexpr i64 k_root_lp_work = 400'000'000;
constexpr i64 k_node_lp_work = 60'000'000;
// Work between two progress calls.
constexpr i64 k_tick_work = 20'000'000;
// Work a knapsack call costs besides its table or nodes.
constexpr i64 k_call_work = 500;
// Work of the improvement search after every dive.
constexpr i64 k_improve_work = 10'000'000;
// How far pricing duals are drawn towards those of the best bound.
constexpr double k_smoothing = 0.5;
// Branching levels (from the root) where a dive may take another column.
constexpr int k_branching_depth = 6;
// Dives (with their improvement search) before the completion search, and
// the work the completion search may spend (about all a default run has
// after its root LP); the dives go on with the rest. Being the same for
// every level, a run with more work makes the same steps as one with less
// before going further, so it never ends costlier.
constexpr int k_dives_before_branching = 2;
constexpr i64 k_branching_work = 1'900'000'000;
// Piece kinds from which the root LP has its exchange columns: below,
// column generation ends quickly without them.
constexpr int k_exchange_kinds = 200;
// The completion search completes a node bar by bar (besides branching)
// when its residual needs at most this many bars.
constexpr double k_complete_bars = 12.0;
// Nodes deeper than this in the completion search are completed bar by bar,
// which keeps its recursion within a thread's stack.
constexpr int k_max_branch_depth = 2000;
// Columns a pricing round may add per stock kind besides the best one.
constexpr int k_columns_per_round = 4;

double thread_seconds()
{
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
    return 0.0;
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double price_step(const std::vector<double>& prices)
{
  if (prices.empty())
    return 0.0;
  bool equal = true;
  bool whole = true;
  for (double p : prices) {
    equal = equal && std::fabs(p - prices.front()) <= 1e-9 * std::max(1.0, std::fabs(p));
    whole = whole && p >= 1.0 && p < 1e15 && std::fabs(p - std::round(p)) <= 1e-9;
  }
  if (equal)
    return prices.front();
  if (!whole)
    return 0.0;
  i64 g = 0;
  for (double p : prices)
    g = std::gcd(g, static_cast<i64>(std::llround(p)));
  return static_cast<double>(g);
}

double round_up_to_step(double bound, double step)
{
  if (step <= 0.0 || bound <= 0.0)
    return std::max(bound, 0.0);
  return std::ceil(bound / step - 1e-7) * step;
}

// The stock of a column that exchanges the cover of two piece kinds.
constexpr std::int32_t k_exchange_column = -2;

struct t_column_record {
  // -1: the artificial column of a row (a piece left uncut), or k_exchange_column.
  std::int32_t stock = -1;
  t_entries original;  // the pattern as generated, before clipping to the demand
};

struct t_bar {
  std::int32_t stock = 0;
  t_entries pieces;
  i64 total = 0;  // widened length of the pieces
  i64 copies = 1;
};

struct t_lp_result {
  bool solved = false;   // a basis with values exists
  bool optimal = false;  // no column prices out
  double bound = 0.0;    // on the cost of the residual (0 unknown)
  double objective = 0.0;
};

// The LP as the first dive left it: its columns and basis.
struct t_lp_state {
  t_pattern_master master;
  std::vector<t_column_record> columns;
  std::map<std::pair<std::int32_t, t_entries>, int> known;
  std::vector<std::uint8_t> priced_out;
  std::vector<double> center;
  double center_bound = 0.0;
  bool exchanges_on = false;
};

struct t_node_state {
  std::vector<i64> residual;
  std::vector<i64> available;
  std::size_t fixed_size = 0;
  double fixed_cost = 0.0;
};

class t_diver {
public:
  explicit t_diver(const t_dive_input& in) : in_(in) {}
  t_dive_output run();

private:
  bool allowed(int s, i64 total) const
  {
    if (in_.garbage == 0 && in_.reused == 0)
      return true;
    const i64 rest = in_.stock_lengths[static_cast<std::size_t>(s)] - total - in_.blade;
    return rest <= in_.garbage || rest >= in_.reused;
  }
  // Whether a node whose LP has this bound cannot beat the complete
  // solution already held: the fixed bars plus the bound rounded up.
  bool cannot_improve(double lp_bound) const
  {
    const double node_bound = fixed_cost_ + round_up_to_step(lp_bound, step_);
    return incumbent_complete_ && node_bound >= incumbent_cost_ - 1e-9 * (1.0 + incumbent_cost_);
  }
  bool out_of_budget()
  {
    if (in_.progress && work_ >= next_tick_) {
      next_tick_ = work_ + k_tick_work;
      in_.progress();
    }
    if (work_ > work_limit_)
      return true;
    if (in_.stop != nullptr && in_.stop->load() != 0)
      return true;
    if (work_ < next_clock_)
      return false;
    next_clock_ = work_ + k_clock_work;
    if (thread_seconds() <= deadline_)
      return false;
    guard_fired_ = true;
    return true;
  }
  // For the loops over single bars: every so many calls, passes the
  // progress on and says whether a stop was asked for. Unlike
  // out_of_budget it leaves the work and time limits alone, so a run that
  // is not stopped makes the same steps.
  bool stop_seen(std::size_t& count) const
  {
    if (++count < k_bars_between_stop_checks)
      return false;
    count = 0;
    return stop_seen_now();
  }
  // The same at every call, for loops whose every step solves a knapsack:
  // four thousand of those take seconds on large jobs.
  bool stop_seen_now() const
  {
    if (in_.progress)
      in_.progress();
    return in_.stop != nullptr && in_.stop->load() != 0;
  }
  i64 entries_total(const t_entries& e) const
  {
    i64 t = 0;
    for (const auto& [k, q] : e)
      t += in_.piece_lengths[static_cast<std::size_t>(k)] * q;
    return t;
  }
  int add_pattern(int s, t_entries entries);
  t_entries clipped(const t_column_record& c) const;
  void clip_columns();
  bool crash_basis();
  // Column generation spends at most `work_share` units.
  t_lp_result solve_lp(i64 work_share);
  std::vector<t_master_entry> master_entries(const t_entries& e) const;
  void fix(int s, const t_entries& pieces, i64 copies);
  bool complete_greedily(std::vector<t_bar>& bars, std::vector<i64>& residual, std::vector<i64>& available,
                         i64 node_limit);
  void consider_solution(const std::vector<t_bar>& bars, const std::vector<i64>& residual);
  t_node_state save() const;
  t_lp_state save_lp() const { return {master_, columns_, known_, priced_out_, center_, center_bound_, exchanges_on_}; }
  void restore_lp(t_lp_state st)
  {
    master_ = std::move(st.master);
    columns_ = std::move(st.columns);
    known_ = std::move(st.known);
    priced_out_ = std::move(st.priced_out);
    center_ = std::move(st.center);
    center_bound_ = st.center_bound;
    exchanges_on_ = st.exchanges_on;
  }
  void restore(const t_node_state& st);
  bool dive(int depth, int discrepancies, double bulk_above);
  bool branch(int depth, int discrepancies);
  // Prices the exchange columns out of the LP for good.
  void drop_exchanges()
  {
    exchanges_on_ = false;
    for (int j = exchange_first_; j < exchange_end_; ++j)
      master_.set_cost(j, 4.0 * big_m_);
  }
  bool complete_here();
  t_knapsack_fill fill_bar(const std::vector<t_knapsack_item>& items, int s, i64 node_limit);
  int price(const std::vector<double>& pi, const std::vector<double>& y, const std::vector<std::int64_t>& capacities,
            const std::vector<int>& capacity_stock, const std::vector<t_total_rule>& rules, double& bound);
  bool fix_column(int j, i64 copies);
  // Bars column j's pattern (as the residual clips it now) in the current
  // branch, or lifts the last bar set on it.
  void set_tabu(int j, bool on);
  // Whether column j cuts a barred pattern, as the residual clips it now.
  bool is_tabu(int j) const;
  // Prices the columns that cut a barred pattern out of the LP, and the
  // others back in.
  void price_barred();
  bool improve(i64 work_share);
  double bars_cost(const std::vector<t_bar>& bars) const;
  // When the fixed patterns cut every piece, offers them as a solution.
  bool every_piece_fixed()
  {
    for (i64 r : residual_)
      if (r > 0)
        return false;
    consider_solution(fixed_, residual_);
    return true;
  }
  bool reached_target() const { return incumbent_complete_ && incumbent_cost_ <= target_ + 1e-9 * (1.0 + target_); }

  const t_dive_input& in_;
  int m_ = 0;
  int stocks_ = 0;
  i64 work_ = 0;
  i64 work_limit_ = 0;
  i64 next_tick_ = 0;
  double deadline_ = 0.0;  // processor seconds of the thread
  bool guard_fired_ = false;
  i64 branch_stop_at_ = 0;  // work at which the completion search ends
  int exchange_first_ = 0;  // the exchange columns, when there are any
  int exchange_end_ = 0;
  bool exchanges_on_ = false;
  double top_price_ = 0.0;
  i64 next_clock_ = 0;
  t_pattern_master master_;
  std::vector<t_column_record> columns_;
  std::map<std::pair<std::int32_t, t_entries>, int> known_;
  std::vector<i64> residual_;
  std::vector<i64> available_;
  std::vector<t_bar> fixed_;
  double fixed_cost_ = 0.0;
  double step_ = 0.0;
  double big_m_ = 0.0;
  double target_ = 0.0;
  double root_bound_ = 0.0;
  std::vector<t_bar> incumbent_;
  double incumbent_cost_ = 0.0;
  i64 incumbent_uncut_ = 0;
  bool incumbent_complete_ = false;
  bool have_incumbent_ = false;
  t_linear_random random_;
  // Patterns the current branch must not cut (stock kind and pieces), with
  // how many bars hold each, and per column the patterns its bars named.
  std::map<std::pair<std::int32_t, t_entries>, int> barred_;
  std::map<int, std::vector<std::pair<std::int32_t, t_entries>>> bars_of_column_;
  std::vector<std::uint8_t> priced_out_;  // per column: at the barring price
  // A pricing round met a stock kind whose best fill outside the barred
  // patterns it could not find: the LP may then not be at its optimum.
  bool pricing_inexact_ = false;
  // The completion search left a barring out for want of discrepancies.
  bool barring_refused_ = false;
  // Duals of the best bound of the current residual, towards which pricing
  // duals are smoothed (cleared when the demand changes).
  std::vector<double> center_;
  double center_bound_ = 0.0;
};

std::vector<t_master_entry> t_diver::master_entries(const t_entries& e) const
{
  std::vector<t_master_entry> out;
  out.reserve(e.size());
  for (const auto& [k, q] : e)
    out.push_back({k, static_cast<double>(q)});
  return out;
}

int t_diver::add_pattern(int s, t_entries entries)
{
  std::sort(entries.begin(), entries.end());
  const auto key = std::make_pair(static_cast<std::int32_t>(s), entries);
  const auto it = known_.find(key);
  if (it != known_.end())
    return it->second;
  t_column_record record;
  record.stock = s;
  record.original = entries;
  t_master_column column;
  column.cost = in_.stock_prices[static_cast<std::size_t>(s)];
  column.entries = master_entries(clipped(record));
  const int j = master_.add_column(std::move(column));
  columns_.push_back(std::move(record));
  known_.emplace(key, j);
  return j;
}

// The column as the residual demand and the stock left allow it: no more of
// a kind than is still to cut, nothing from a used-up stock kind, nothing
// whose remainder the waste bounds forbid.
t_entries t_diver::clipped(const t_column_record& c) const
{
  t_entries out;
  if (c.stock < 0 || available_[static_cast<std::size_t>(c.stock)] <= 0)
    return out;
  for (const auto& [k, q] : c.original) {
    const i64 left = residual_[static_cast<std::size_t>(k)];
    if (left > 0)
      out.emplace_back(k, static_cast<std::int32_t>(std::min<i64>(q, left)));
  }
  if (!out.empty() && !allowed(c.stock, entries_total(out)))
    out.clear();
  return out;
}

// Basic columns keep their entries: they still cover their rows in the LP
// (a cover may exceed the demand), and the basis stays factorised, so the
// next solve only restores feasibility. They are clipped once they leave.
void t_diver::clip_columns()
{
  for (std::size_t j = 0; j < columns_.size(); ++j) {
    if (columns_[j].stock < 0 || master_.basic(static_cast<int>(j)))
      continue;
    const t_entries now = clipped(columns_[j]);
    const auto& old = master_.column(static_cast<int>(j)).entries;
    bool same = old.size() == now.size();
    for (std::size_t i = 0; same && i < now.size(); ++i)
      same = old[i].row == now[i].first && old[i].value == static_cast<double>(now[i].second);
    if (!same)
      master_.replace_column(static_cast<int>(j), master_entries(now));
    work_ += static_cast<i64>(old.size() + 1);
  }
  price_barred();
}

// A basis that is always feasible: per row still to cut the cheapest pattern
// of that kind alone (as many pieces as one bar takes), else the row's
// artificial column; the surplus of a row already cut.
bool t_diver::crash_basis()
{
  std::vector<int> basic(static_cast<std::size_t>(m_), -1);
  for (int i = 0; i < m_; ++i) {
    const i64 left = residual_[static_cast<std::size_t>(i)];
    if (left <= 0)
      continue;
    const i64 w = in_.piece_lengths[static_cast<std::size_t>(i)];
    int best_s = -1;
    i64 best_q = 0;
    double best_unit = 0.0;
    for (int s = 0; s < stocks_; ++s) {
      if (available_[static_cast<std::size_t>(s)] <= 0)
        continue;
      i64 q = std::min(left, in_.stock_lengths[static_cast<std::size_t>(s)] / w);
      while (q > 0 && !allowed(s, q * w))
        --q;
      if (q <= 0)
        continue;
      const double unit = in_.stock_prices[static_cast<std::size_t>(s)] / static_cast<double>(q);
      if (best_s < 0 || unit < best_unit) {
        best_s = s;
        best_q = q;
        best_unit = unit;
      }
    }
    if (best_s < 0) {
      basic[static_cast<std::size_t>(i)] = i;  // the artificial column
      continue;
    }
    const int j = add_pattern(best_s, {{i, static_cast<std::int32_t>(best_q)}});
    // The same single-kind pattern may have been clipped differently before.
    master_.replace_column(j, master_entries(clipped(columns_[static_cast<std::size_t>(j)])));
    basic[static_cast<std::size_t>(i)] = j;
  }
  std::vector<double> demand(residual_.begin(), residual_.end());
  master_.set_demand(demand);
  return master_.start_basis(basic);
}

// Prices every stock kind with the duals pi by the exact bounded knapsack,
// adds the fills whose reduced cost under the master's duals y is negative
// and returns how many it added. `bound` receives Farley's bound for pi: the
// duals scaled down by the largest ratio of a pattern's dual value to its
// price are feasible for every pattern.
int t_diver::price(const std::vector<double>& pi, const std::vector<double>& y,
                   const std::vector<std::int64_t>& capacities, const std::vector<int>& capacity_stock,
                   const std::vector<t_total_rule>& rules, double& bound)
{
  double dual_value = 0.0;
  std::vector<t_knapsack_item> items(static_cast<std::size_t>(m_));
  for (int i = 0; i < m_; ++i) {
    auto& item = items[static_cast<std::size_t>(i)];
    const i64 left = residual_[static_cast<std::size_t>(i)];
    dual_value += pi[static_cast<std::size_t>(i)] * static_cast<double>(left);
    item.weight = in_.piece_lengths[static_cast<std::size_t>(i)];
    item.value = left > 0 ? pi[static_cast<std::size_t>(i)] : 0.0;
    item.bound = left;
  }
  t_knapsack_limits knapsack;
  knapsack.work = &work_;
  // Several columns per round: fills of other totals (or met on the way)
  // that price out too, so that fewer rounds are needed.
  knapsack.other_fills = k_columns_per_round;
  knapsack.other_fills_above = *std::min_element(in_.stock_prices.begin(), in_.stock_prices.end());
  // Stock kinds with barred patterns that the residual still allows take
  // the best fill outside them; the others are priced together.
  std::vector<std::vector<std::vector<std::int64_t>>> excluded(capacities.size());
  for (const auto& [key, holders] : barred_) {
    std::vector<std::int64_t> counts(static_cast<std::size_t>(m_), 0);
    bool fits = true;
    for (const auto& [k, q] : key.second) {
      counts[static_cast<std::size_t>(k)] = q;
      fits = fits && q <= residual_[static_cast<std::size_t>(k)];
    }
    for (std::size_t f = 0; fits && f < capacities.size(); ++f)
      if (capacity_stock[f] == key.first)
        excluded[f].push_back(counts);
  }
  std::vector<std::int64_t> plain_capacities;
  std::vector<t_total_rule> plain_rules;
  for (std::size_t f = 0; f < capacities.size(); ++f)
    if (excluded[f].empty()) {
      plain_capacities.push_back(capacities[f]);
      if (!rules.empty())
        plain_rules.push_back(rules[f]);
    }
  std::vector<t_knapsack_fill> fills(capacities.size());
  if (!plain_capacities.empty()) {
    auto plain = solve_bounded_knapsacks(items, plain_capacities, plain_rules, knapsack);
    for (std::size_t f = 0, p = 0; f < capacities.size(); ++f)
      if (excluded[f].empty())
        fills[f] = std::move(plain[p++]);
  }
  for (std::size_t f = 0; f < capacities.size(); ++f) {
    if (excluded[f].empty())
      continue;
    work_ += k_call_work;
    fills[f] = solve_bounded_knapsack_excluding(items, capacities[f], rules.empty() ? t_total_rule() : rules[f],
                                                excluded[f], knapsack);
    pricing_inexact_ = pricing_inexact_ || !fills[f].exact;
  }
  double ratio = 1.0;
  int added = 0;
  for (std::size_t f = 0; f < fills.size(); ++f) {
    const int s = capacity_stock[f];
    const double price = in_.stock_prices[static_cast<std::size_t>(s)];
    ratio = std::max(ratio, fills[f].upper_bound / price);
    auto add = [&](const std::vector<std::int64_t>& counts) {
      double v = 0.0;
      t_entries e;
      for (int i = 0; i < m_; ++i)
        if (counts[static_cast<std::size_t>(i)] > 0) {
          e.emplace_back(i, static_cast<std::int32_t>(counts[static_cast<std::size_t>(i)]));
          v += y[static_cast<std::size_t>(i)] * static_cast<double>(counts[static_cast<std::size_t>(i)]);
        }
      if (v <= price * (1.0 + 1e-9))
        return;
      const int before = master_.column_count();
      add_pattern(s, e);
      added += master_.column_count() > before ? 1 : 0;
    };
    if (fills[f].total > 0) {
      add(fills[f].counts);
      for (const auto& other : fills[f].others)
        add(other);
    }
  }
  bound = dual_value / ratio;
  return added;
}

// Column generation on the residual demand: solve, price every stock kind by
// the exact bounded knapsack, add what prices out; stop when nothing does, or
// when the bound rounded up to the price step meets the objective rounded up,
// since no further column can then lower the bound that matters.
t_lp_result t_diver::solve_lp(i64 work_share)
{
  t_lp_result result;
  center_.clear();
  const i64 stop_at = std::min(work_limit_, work_ + work_share);
  std::vector<double> demand(residual_.begin(), residual_.end());
  master_.set_demand(demand);
  bool any = false;
  for (i64 r : residual_)
    any = any || r > 0;
  if (!any) {
    result.solved = true;
    result.optimal = true;
    return result;
  }
  std::vector<std::int64_t> capacities;
  std::vector<int> capacity_stock;
  std::vector<t_total_rule> rules;
  for (int s = 0; s < stocks_; ++s)
    if (available_[static_cast<std::size_t>(s)] > 0) {
      capacities.push_back(in_.stock_lengths[static_cast<std::size_t>(s)]);
      capacity_stock.push_back(s);
      if (in_.garbage != 0 || in_.reused != 0)
        rules.push_back([this, s](std::int64_t total) { return allowed(s, total); });
    }
  bool restarted = false;
  for (;;) {
    t_master_limits limits;
    limits.max_pivots = 20 * (static_cast<i64>(m_) + master_.column_count()) + 1000;
    limits.work = &work_;
    limits.work_limit = stop_at;
    limits.stop = in_.stop;
    t_lp_status status = master_.has_basis() ? master_.solve(limits) : t_lp_status::unsolved;
    if (status == t_lp_status::unsolved || status == t_lp_status::infeasible || status == t_lp_status::unbounded) {
      if (restarted || !crash_basis())
        return result;
      restarted = true;
      status = master_.solve(limits);
      if (status != t_lp_status::optimal && status != t_lp_status::not_optimal)
        return result;
    }
    result.solved = true;
    result.objective = master_.objective();
    if (status != t_lp_status::optimal || out_of_budget() || work_ > stop_at)
      return result;
    std::vector<double> y = master_.duals();
    for (double& v : y)
      v = std::max(v, 0.0);
    // Smoothed pricing: the duals moved part of the way towards the ones
    // of the best bound so far, which damps their swings between rounds.
    // When those price nothing out under the master's own duals, the own
    // duals price once more.
    int added = 0;
    for (int attempt = 0; attempt < 2 && added == 0; ++attempt) {
      const double keep = attempt == 0 && !center_.empty() ? k_smoothing : 0.0;
      std::vector<double> pi(static_cast<std::size_t>(m_));
      for (int i = 0; i < m_; ++i)
        pi[static_cast<std::size_t>(i)] = keep * (center_.empty() ? 0.0 : center_[static_cast<std::size_t>(i)]) +
                                          (1.0 - keep) * y[static_cast<std::size_t>(i)];
      double bound = 0.0;
      pricing_inexact_ = false;
      added = price(pi, y, capacities, capacity_stock, rules, bound);
      result.bound = std::max(result.bound, bound);
      if (center_.empty() || bound > center_bound_) {
        center_ = pi;
        center_bound_ = bound;
      }
      if (keep == 0.0)
        break;
    }
    if (added == 0 && pricing_inexact_)
      return result;
    if (added == 0) {
      double dual_value = 0.0;
      for (int i = 0; i < m_; ++i)
        dual_value += y[static_cast<std::size_t>(i)] * static_cast<double>(residual_[static_cast<std::size_t>(i)]);
      result.bound = std::max(result.bound, std::min(result.objective, dual_value));
      if (!exchanges_on_) {
        result.optimal = true;
        return result;
      }
    }
    // Once the bound and the objective round up to the same whole step no
    // column can change what the LP says. An objective a hair above a whole
    // step must go on: on jobs whose bound is met exactly, that hair is what
    // tells a node that cannot reach the bound from one that can.
    const bool close = round_up_to_step(result.bound, step_) >= round_up_to_step(result.objective, step_) - 1e-9;
    // The values are read as bars of patterns: once the exchanges have
    // given the root's bound they leave, and the patterns solve on alone.
    if ((added == 0 || close) && exchanges_on_) {
      drop_exchanges();
      continue;
    }
    if (close)
      return result;
  }
}

// The best fill of one bar of stock kind s: by the value table when it is
// small, else the fullest fill preferring the items of higher value (values
// close to the lengths make the branch and bound slow). The value is that
// of the items taken.
t_knapsack_fill t_diver::fill_bar(const std::vector<t_knapsack_item>& items, int s, i64 node_limit)
{
  const i64 capacity = in_.stock_lengths[static_cast<std::size_t>(s)];
  // Setting up a call costs its allocations however small the table.
  work_ += k_call_work + 4 * static_cast<i64>(items.size());
  const t_total_rule rule = in_.garbage != 0 || in_.reused != 0
                                ? t_total_rule([this, s](i64 total) { return allowed(s, total); })
                                : t_total_rule();
  t_knapsack_fill fill;
  if (knapsack_table_cells(items, capacity) <= k_bar_table_cells) {
    t_knapsack_limits limits;
    limits.max_nodes = node_limit;
    limits.work = &work_;
    fill = solve_bounded_knapsack(items, capacity, rule, limits);
  } else {
    fill = solve_max_fill(items, capacity, rule, &work_);
  }
  fill.value = 0.0;
  for (std::size_t i = 0; i < items.size(); ++i)
    fill.value += items[i].value * static_cast<double>(fill.counts[i]);
  return fill;
}

void t_diver::fix(int s, const t_entries& pieces, i64 copies)
{
  t_bar bar;
  bar.stock = s;
  bar.pieces = pieces;
  bar.total = entries_total(pieces);
  bar.copies = copies;
  for (const auto& [k, q] : pieces)
    residual_[static_cast<std::size_t>(k)] -= static_cast<i64>(q) * copies;
  available_[static_cast<std::size_t>(s)] -= copies;
  fixed_cost_ += in_.stock_prices[static_cast<std::size_t>(s)] * static_cast<double>(copies);
  fixed_.push_back(std::move(bar));
}

double t_diver::bars_cost(const std::vector<t_bar>& bars) const
{
  double c = 0.0;
  for (const auto& b : bars)
    c += in_.stock_prices[static_cast<std::size_t>(b.stock)] * static_cast<double>(b.copies);
  return c;
}

// Bar after bar, each filled as fully as its stock kind allows by the exact
// knapsack (longer pieces first among equal fills), the stock kind with the
// lowest price per filled length first; a bar is repeated while the same
// pieces are left. False when pieces remain that no stock left can take.
bool t_diver::complete_greedily(std::vector<t_bar>& bars, std::vector<i64>& residual, std::vector<i64>& available,
                                i64 node_limit)
{
  i64 longest = 1;
  for (i64 w : in_.piece_lengths)
    longest = std::max(longest, w);
  for (;;) {
    std::vector<t_knapsack_item> items(static_cast<std::size_t>(m_));
    bool any = false;
    for (int i = 0; i < m_; ++i) {
      auto& item = items[static_cast<std::size_t>(i)];
      const i64 w = in_.piece_lengths[static_cast<std::size_t>(i)];
      item.weight = w;
      item.bound = residual[static_cast<std::size_t>(i)];
      // The length itself, and a share below one unit for the longer pieces.
      item.value = static_cast<double>(w) * (1.0 + 1e-10 * static_cast<double>(w) / static_cast<double>(longest));
      any = any || item.bound > 0;
    }
    if (!any)
      return true;
    int best_s = -1;
    t_knapsack_fill best;
    double best_rate = 0.0;
    for (int s = 0; s < stocks_; ++s) {
      if (available[static_cast<std::size_t>(s)] <= 0)
        continue;
      t_knapsack_fill fill = fill_bar(items, s, node_limit);
      if (fill.total <= 0)
        continue;
      const double rate = in_.stock_prices[static_cast<std::size_t>(s)] / static_cast<double>(fill.total);
      if (best_s < 0 || rate < best_rate - 1e-12) {
        best_s = s;
        best = std::move(fill);
        best_rate = rate;
      }
    }
    if (best_s < 0)
      return false;
    t_bar bar;
    bar.stock = best_s;
    i64 copies = available[static_cast<std::size_t>(best_s)];
    for (int i = 0; i < m_; ++i) {
      const i64 q = best.counts[static_cast<std::size_t>(i)];
      if (q <= 0)
        continue;
      bar.pieces.emplace_back(i, static_cast<std::int32_t>(q));
      copies = std::min(copies, residual[static_cast<std::size_t>(i)] / q);
    }
    copies = std::max<i64>(copies, 1);
    bar.total = best.total;
    bar.copies = copies;
    for (const auto& [k, q] : bar.pieces)
      residual[static_cast<std::size_t>(k)] -= static_cast<i64>(q) * copies;
    available[static_cast<std::size_t>(best_s)] -= copies;
    bars.push_back(std::move(bar));
  }
}

void t_diver::consider_solution(const std::vector<t_bar>& bars, const std::vector<i64>& residual)
{
  i64 uncut = 0;
  for (int i = 0; i < m_; ++i)
    uncut += residual[static_cast<std::size_t>(i)] * in_.piece_lengths[static_cast<std::size_t>(i)];
  const double cost = bars_cost(bars);
  const bool better = !have_incumbent_ || uncut < incumbent_uncut_ ||
                      (uncut == incumbent_uncut_ && cost < incumbent_cost_ - 1e-9 * (1.0 + cost));
  if (!better)
    return;
  // The improvement search hands over millions of single bars on large
  // jobs: a stop during their copy keeps the incumbent there was.
  std::vector<t_bar> copy;
  copy.reserve(bars.size());
  std::size_t checked = 0;
  for (const auto& b : bars) {
    if (stop_seen(checked))
      return;
    copy.push_back(b);
  }
  incumbent_ = std::move(copy);
  incumbent_cost_ = cost;
  incumbent_uncut_ = uncut;
  incumbent_complete_ = uncut == 0;
  have_incumbent_ = true;
}

t_node_state t_diver::save() const
{
  t_node_state st;
  st.residual = residual_;
  st.available = available_;
  st.fixed_size = fixed_.size();
  st.fixed_cost = fixed_cost_;
  return st;
}

void t_diver::restore(const t_node_state& st)
{
  residual_ = st.residual;
  available_ = st.available;
  fixed_.resize(st.fixed_size);
  fixed_cost_ = st.fixed_cost;
  // The basis of wherever the search was stays: it is still dual feasible
  // for the larger demand, so the next solve only restores feasibility.
  clip_columns();
}

// Leaves the search here: what is fixed, completed bar by bar.
bool t_diver::complete_here()
{
  std::vector<t_bar> bars = fixed_;
  std::vector<i64> residual = residual_;
  std::vector<i64> available = available_;
  complete_greedily(bars, residual, available, 20000);
  consider_solution(bars, residual);
  return reached_target();
}

// Fixes `copies` bars of column j as the demand and stock allow; false when
// the column can cut nothing any more.
bool t_diver::fix_column(int j, i64 copies)
{
  const t_entries pieces = clipped(columns_[static_cast<std::size_t>(j)]);
  if (pieces.empty())
    return false;
  const int s = columns_[static_cast<std::size_t>(j)].stock;
  copies = std::min(copies, available_[static_cast<std::size_t>(s)]);
  for (const auto& [k, q] : pieces)
    copies = std::min(copies, residual_[static_cast<std::size_t>(k)] / q);
  if (copies <= 0)
    return false;
  fix(s, pieces, copies);
  return true;
}

// A column the current branch must not use: priced above an uncut piece, so
// the LP drops it, and never fixed.
void t_diver::set_tabu(int j, bool on)
{
  auto& named = bars_of_column_[j];
  if (on) {
    const auto key =
        std::make_pair(columns_[static_cast<std::size_t>(j)].stock, clipped(columns_[static_cast<std::size_t>(j)]));
    ++barred_[key];
    named.push_back(key);
  } else if (!named.empty()) {
    const auto it = barred_.find(named.back());
    if (it != barred_.end() && --it->second <= 0)
      barred_.erase(it);
    named.pop_back();
  }
  if (named.empty())
    bars_of_column_.erase(j);
  price_barred();
}

bool t_diver::is_tabu(int j) const
{
  if (barred_.empty())
    return false;
  const auto& c = columns_[static_cast<std::size_t>(j)];
  return c.stock >= 0 && barred_.count({c.stock, clipped(c)}) != 0;
}

// A barred pattern is priced above an uncut piece, so the LP drops it; a
// column whose pattern the residual has since clipped to another one cuts
// that one, which is free again.
void t_diver::price_barred()
{
  priced_out_.resize(columns_.size(), 0);
  if (barred_.empty() && std::find(priced_out_.begin(), priced_out_.end(), 1) == priced_out_.end())
    return;
  for (std::size_t j = static_cast<std::size_t>(m_); j < columns_.size(); ++j) {
    const int s = columns_[j].stock;
    if (s < 0)
      continue;
    const bool out = is_tabu(static_cast<int>(j));
    work_ += static_cast<i64>(columns_[j].original.size() + 1);
    if (out == (priced_out_[j] != 0))
      continue;
    priced_out_[j] = out ? 1 : 0;
    master_.set_cost(static_cast<int>(j), out ? 4.0 * big_m_ : in_.stock_prices[static_cast<std::size_t>(s)]);
  }
}

// One dive from the current state: the LP of what is left, then (at the
// root only) every whole value cut at once, then one column at a time: the
// one closest to a whole number of bars, rounded to it. In the first levels
// of branching the next columns are tried on the way back while
// discrepancies are left, each with the columns tried before it barred.
// True when a solution at the target was found.
bool t_diver::dive(int depth, int discrepancies, double bulk_above)
{
  bool bulk = depth == 0;
  for (;;) {
    if (out_of_budget())
      return complete_here();
    const t_lp_result lp = solve_lp(k_node_lp_work);
    if (!lp.solved)
      return complete_here();
    if (cannot_improve(lp.bound))
      return false;
    if (bulk || lp.objective > bulk_above) {
      bulk = false;
      bool rounded = false;
      for (int j = m_; j < master_.column_count(); ++j) {
        const double x = master_.value(j);
        if (x >= 1.0 - 1e-6 && !is_tabu(j))
          rounded = fix_column(j, static_cast<i64>(std::floor(x + 1e-6))) || rounded;
      }
      if (rounded) {
        clip_columns();
        continue;
      }
    }
    if (every_piece_fixed())
      return reached_target();
    if (complete_here())
      return true;
    // Candidates by their distance to the nearest whole number of bars (at
    // least one), the larger value first among equals.
    struct t_candidate {
      double distance;
      double value;
      int column;
      i64 copies;
    };
    std::vector<t_candidate> candidates;
    for (int j = m_; j < master_.column_count(); ++j) {
      const double x = master_.value(j);
      if (x <= 1e-6 || is_tabu(j) || clipped(columns_[static_cast<std::size_t>(j)]).empty())
        continue;
      const i64 k = std::max<i64>(1, std::llround(x));
      candidates.push_back({std::fabs(x - static_cast<double>(k)), x, j, k});
    }
    if (candidates.empty())
      return complete_here();
    std::stable_sort(candidates.begin(), candidates.end(), [](const t_candidate& a, const t_candidate& b) {
      if (a.distance != b.distance)
        return a.distance < b.distance;
      return a.value > b.value;
    });
    const std::size_t width =
        depth < k_branching_depth
            ? std::min<std::size_t>(candidates.size(), static_cast<std::size_t>(discrepancies) + 1)
            : 1;
    const t_node_state here = save();
    bool found = false;
    for (std::size_t c = 0; c < width && !found; ++c) {
      if (c > 0) {
        restore(here);
        set_tabu(candidates[c - 1].column, true);
        if (out_of_budget())
          break;
      }
      if (!fix_column(candidates[c].column, candidates[c].copies))
        continue;
      clip_columns();
      found = dive(depth + 1, discrepancies - static_cast<int>(c), bulk_above);
    }
    for (std::size_t c = 1; c < width; ++c)
      set_tabu(candidates[c - 1].column, false);
    return found;
  }
}

// The completion search after the dives: depth first over the residual LP,
// each node branching on one pattern: first its value rounded up to a whole
// number of bars (at least one) is cut, then, when that subtree holds no
// solution at the target, the pattern is barred from the rest of the node's
// subtree (pricing then finds the best pattern but the barred ones, so the
// node's LP bound holds for what the subtree may still cut). A path takes
// at most `discrepancies` barrings. A node whose LP bound (rounded up) plus
// what is fixed cannot beat the incumbent is left, so the search ends as
// soon as a solution meets the bound, or when the tree or the work is
// exhausted. Returns whether the target was reached.
bool t_diver::branch(int depth, int discrepancies)
{
  if (out_of_budget())
    return reached_target();
  if (depth > k_max_branch_depth)
    return complete_here();
  if (work_ > branch_stop_at_)
    return false;
  const t_lp_result lp = solve_lp(k_node_lp_work);
  if (!lp.solved)
    return complete_here();
  if (cannot_improve(lp.bound))
    return false;
  if (every_piece_fixed())
    return reached_target();
  if (lp.objective <= k_complete_bars * top_price_ && complete_here())
    return true;
  // The pattern of the largest fractional part (closest to its next whole
  // number of bars), the larger value first among equals; whole values
  // come after every fractional one.
  int column = -1;
  double best_key = 0.0;
  double best_value = 0.0;
  for (int j = m_; j < master_.column_count(); ++j) {
    const double x = master_.value(j);
    if (x <= 1e-6 || is_tabu(j) || clipped(columns_[static_cast<std::size_t>(j)]).empty())
      continue;
    const double fraction = x - std::floor(x);
    const double key = fraction > 1e-6 && fraction < 1.0 - 1e-6 ? fraction : -1.0 + 1e-3 * std::min(x, 100.0);
    if (column < 0 || key > best_key + 1e-12 || (key > best_key - 1e-12 && x > best_value)) {
      column = j;
      best_key = key;
      best_value = x;
    }
  }
  if (column < 0)
    return false;
  const double x = master_.value(column);
  const i64 copies = std::max<i64>(1, std::llround(std::ceil(x - 1e-6)));
  const t_node_state here = save();
  if (fix_column(column, copies)) {
    clip_columns();
    if (branch(depth + 1, discrepancies))
      return true;
    restore(here);
  }
  if (out_of_budget())
    return reached_target();
  if (discrepancies == 0) {
    barring_refused_ = true;
    return false;
  }
  set_tabu(column, true);
  const bool found = branch(depth + 1, discrepancies - 1);
  set_tabu(column, false);
  return found;
}

// The loose-piece search: two bars are emptied (the least filled one and one
// drawn at random) and every other bar in turn takes the best weighted fill
// of its own pieces and the loose ones. A kind that stays loose weighs a
// little more after every round, so that it pushes other pieces out in its
// place. The search succeeds when the loose pieces fit in bars cheaper than
// the two emptied ones; then it goes on from the better solution.
bool t_diver::improve(i64 work_share)
{
  if (!incumbent_complete_ || reached_target())
    return false;
  const i64 stop_at = std::min(work_limit_, work_ + work_share);
  std::size_t checked = 0;
  std::vector<t_bar> bars;
  for (const auto& b : incumbent_)
    for (i64 c = 0; c < b.copies; ++c) {
      if (stop_seen(checked))
        return false;
      t_bar one = b;
      one.copies = 1;
      bars.push_back(std::move(one));
    }
  i64 longest = 1;
  for (i64 w : in_.piece_lengths)
    longest = std::max(longest, w);
  std::vector<double> penalty(static_cast<std::size_t>(m_), 0.0);
  auto value_of = [&](int k) {
    const auto w = static_cast<double>(in_.piece_lengths[static_cast<std::size_t>(k)]);
    return w * (1.0 + 0.02 * penalty[static_cast<std::size_t>(k)] + 1e-10 * w / static_cast<double>(longest));
  };
  auto filled = [&](const t_bar& b) {
    return static_cast<double>(b.total) / static_cast<double>(in_.stock_lengths[static_cast<std::size_t>(b.stock)]);
  };
  bool improved = false;
  while (bars.size() >= 2 && work_ < stop_at && !out_of_budget() && !reached_target()) {
    std::size_t least = 0;
    for (std::size_t i = 1; i < bars.size(); ++i) {
      if (stop_seen(checked))
        return improved;
      if (filled(bars[i]) < filled(bars[least]))
        least = i;
    }
    std::size_t other = static_cast<std::size_t>(random_.next()) % (bars.size() - 1);
    if (other >= least)
      ++other;
    std::vector<t_bar> trial;
    std::vector<i64> loose(static_cast<std::size_t>(m_), 0);
    std::vector<i64> left(in_.stock_counts.begin(), in_.stock_counts.end());
    double emptied_cost = 0.0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
      if (stop_seen(checked))
        return improved;
      if (i == least || i == other) {
        for (const auto& [k, q] : bars[i].pieces)
          loose[static_cast<std::size_t>(k)] += q;
        emptied_cost += in_.stock_prices[static_cast<std::size_t>(bars[i].stock)];
        continue;
      }
      trial.push_back(bars[i]);
      --left[static_cast<std::size_t>(bars[i].stock)];
    }
    std::fill(penalty.begin(), penalty.end(), 0.0);
    bool success = false;
    for (int round = 0; round < 200 && !success && work_ < stop_at && !out_of_budget(); ++round) {
      const std::size_t start = static_cast<std::size_t>(random_.next()) % trial.size();
      for (std::size_t step = 0; step < trial.size(); ++step) {
        if (stop_seen_now())
          return improved;
        t_bar& b = trial[(start + step) % trial.size()];
        std::vector<t_knapsack_item> items;
        std::vector<int> kind_of;
        std::vector<i64> in_bar(static_cast<std::size_t>(m_), 0);
        for (const auto& [k, q] : b.pieces)
          in_bar[static_cast<std::size_t>(k)] = q;
        double old_value = 0.0;
        for (const auto& [k, q] : b.pieces)
          old_value += value_of(k) * q;
        for (int i = 0; i < m_; ++i) {
          const i64 n = in_bar[static_cast<std::size_t>(i)] + loose[static_cast<std::size_t>(i)];
          if (n <= 0)
            continue;
          items.push_back({in_.piece_lengths[static_cast<std::size_t>(i)], value_of(i), n});
          kind_of.push_back(i);
        }
        const t_knapsack_fill fill = fill_bar(items, b.stock, 5000);
        if (fill.total <= 0 || fill.value <= old_value * (1.0 + 1e-12) + 1e-12)
          continue;
        t_entries now;
        for (std::size_t t = 0; t < items.size(); ++t) {
          const int k = kind_of[t];
          const i64 q = fill.counts[t];
          loose[static_cast<std::size_t>(k)] += in_bar[static_cast<std::size_t>(k)] - q;
          if (q > 0)
            now.emplace_back(k, static_cast<std::int32_t>(q));
        }
        b.pieces = std::move(now);
        b.total = fill.total;
      }
      std::vector<t_bar> extra;
      std::vector<i64> rest = loose;
      std::vector<i64> avail = left;
      if (complete_greedily(extra, rest, avail, 5000) &&
          bars_cost(extra) < emptied_cost - 1e-9 * (1.0 + emptied_cost)) {
        for (auto& x : extra)
          for (i64 c = 0; c < x.copies; ++c) {
            t_bar one = x;
            one.copies = 1;
            trial.push_back(one);
          }
        success = true;
        break;
      }
      for (int i = 0; i < m_; ++i)
        if (loose[static_cast<std::size_t>(i)] > 0)
          penalty[static_cast<std::size_t>(i)] += 1.0;
    }
    if (!success)
      continue;
    bars = std::move(trial);
    std::vector<i64> none(static_cast<std::size_t>(m_), 0);
    consider_solution(bars, none);
    improved = true;
  }
  return improved;
}

t_dive_output t_diver::run()
{
  t_dive_output out;
  m_ = static_cast<int>(in_.piece_lengths.size());
  stocks_ = static_cast<int>(in_.stock_lengths.size());
  if (m_ == 0 || stocks_ == 0 || m_ > t_pattern_master::k_max_rows)
    return out;
  work_limit_ = in_.work > 0 ? in_.work : dive_work_budget(in_.level);
  deadline_ = thread_seconds() + (in_.guard_seconds > 0.0 ? in_.guard_seconds : dive_guard_seconds(work_limit_));
  random_.seed(in_.seed);
  step_ = price_step(in_.stock_prices);
  double top_price = 0.0;
  for (double p : in_.stock_prices)
    top_price = std::max(top_price, p);
  big_m_ = 2.0 * top_price + 1.0;
  top_price_ = top_price;
  residual_ = in_.piece_counts;
  available_ = in_.stock_counts;

  master_.reset(m_);
  for (int i = 0; i < m_; ++i) {
    t_master_column artificial;
    artificial.entries.push_back({i, 1.0});
    artificial.cost = big_m_;
    master_.add_column(std::move(artificial));
    columns_.push_back(t_column_record{});
  }
  // A slot of a longer piece can hold a shorter one: an exchange column per
  // neighbour in length order moves cover from the longer kind to the
  // shorter at no cost. The LP bound stays valid (every cut of the pieces
  // is still a solution) and the duals keep the order of the lengths, which
  // makes column generation on many kinds far quicker. They serve the root
  // LP only: its values are then read as bars, where a longer piece
  // standing for a shorter would mislead the rounding, so they leave once
  // they have given the bound. A remainder rule would break the exchange
  // (a shorter piece changes the remainder), so it then has none.
  exchange_first_ = exchange_end_ = master_.column_count();
  if (in_.garbage == 0 && in_.reused == 0 && m_ >= k_exchange_kinds) {
    std::vector<int> order(static_cast<std::size_t>(m_));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
      return in_.piece_lengths[static_cast<std::size_t>(a)] > in_.piece_lengths[static_cast<std::size_t>(b)];
    });
    for (std::size_t t = 0; t + 1 < order.size(); ++t) {
      t_master_column exchange;
      exchange.entries.push_back({order[t], -1.0});
      exchange.entries.push_back({order[t + 1], 1.0});
      exchange.cost = 0.0;
      master_.add_column(std::move(exchange));
      t_column_record record;
      record.stock = k_exchange_column;
      columns_.push_back(std::move(record));
    }
    exchange_end_ = master_.column_count();
    exchanges_on_ = true;
  }
  for (std::size_t p = 0; p < in_.start_quantities.size() && p < in_.start_stock.size(); ++p) {
    t_entries e;
    for (int i = 0; i < m_ && i < static_cast<int>(in_.start_quantities[p].size()); ++i)
      if (in_.start_quantities[p][static_cast<std::size_t>(i)] > 0)
        e.emplace_back(i, in_.start_quantities[p][static_cast<std::size_t>(i)]);
    if (!e.empty() && in_.start_stock[p] >= 0 && in_.start_stock[p] < stocks_)
      add_pattern(in_.start_stock[p], e);
  }
  // A first solution bar by bar; its bars are columns from the start, so the
  // LP begins near that solution's cost rather than at one kind per bar.
  {
    std::vector<t_bar> bars;
    std::vector<i64> residual = residual_;
    std::vector<i64> available = available_;
    complete_greedily(bars, residual, available, 20000);
    consider_solution(bars, residual);
    for (const auto& b : bars)
      add_pattern(b.stock, b.pieces);
  }
  if (!crash_basis())
    return out;

  const t_lp_result root = solve_lp(k_root_lp_work);
  root_bound_ = std::max(round_up_to_step(root.solved ? root.bound : 0.0, step_), simple_cost_bound(in_));
  target_ = root_bound_;
  // Dives with 0, 1, 2, ... discrepancies, each followed by a spell of the
  // improvement search, until the target is met or the work runs out.
  const t_node_state start = save();
  // The first dive cuts every whole value at every node, which is quick on
  // large problems; the later ones do so only while the residual needs more
  // than a few bars, and then take one column at a time.
  // After the first dives, the completion search takes the work left; when
  // it exhausts its tree without meeting the target the dives go on.
  // The completion search starts from the LP the first dive left, whatever
  // the dives after it added: its path then does not hang on them.
  bool branched = false;
  t_lp_state after_first_dive;
  for (int round = 0; !reached_target() && !out_of_budget(); ++round) {
    if (round > 0)
      restore(start);
    if (round == 1)
      after_first_dive = save_lp();
    if (round == k_dives_before_branching && !branched) {
      branched = true;
      restore_lp(std::move(after_first_dive));
      after_first_dive = t_lp_state{};
      branch_stop_at_ = work_ + k_branching_work;
      // Passes that allow ever more barring decisions on a path: a wrong
      // pattern fixed near the root is then mended before the search sinks
      // its work into the deep end of one subtree.
      // A pass that never refused a barring searched the whole tree.
      barring_refused_ = true;
      for (int barrings = 0; barring_refused_ && !reached_target() && work_ <= branch_stop_at_ && !out_of_budget();
           ++barrings) {
        restore(start);
        barring_refused_ = false;
        branch(0, barrings);
      }
      continue;
    }
    const int discrepancies = std::max(round - 1, 0);
    dive(0, discrepancies, round == 0 ? 0.0 : k_bulk_bars * top_price);
    if (!reached_target())
      improve(k_improve_work);
    if (round > 64)
      break;
  }

  out.lower_bound = root_bound_;
  out.work = work_;
  out.guard_fired = guard_fired_;
  if (!have_incumbent_)
    return out;
  // Equal bars together.
  // Neighbours are often equal (millions of single bars after the
  // improvement search), so the last group is tried before the map.
  std::map<std::pair<std::int32_t, t_entries>, i64> grouped;
  auto last = grouped.end();
  for (const auto& b : incumbent_) {
    if (last == grouped.end() || last->first.first != b.stock || last->first.second != b.pieces)
      last = grouped.try_emplace({b.stock, b.pieces}, 0).first;
    last->second += b.copies;
  }
  for (const auto& [key, copies] : grouped) {
    t_dive_bars bars;
    bars.stock = key.first;
    bars.quantities.assign(static_cast<std::size_t>(m_), 0);
    for (const auto& [k, q] : key.second)
      bars.quantities[static_cast<std::size_t>(k)] = q;
    bars.copies = copies;
    out.bars.push_back(std::move(bars));
  }
  out.cost = incumbent_cost_;
  out.complete = true;
  return out;
}

}  // namespace

std::int64_t dive_work_budget(std::int32_t level)
{
  const i64 l = std::clamp<i64>(level, 1, 200);
  return k_base_work + k_work_per_level * (l - 1);
}

double dive_guard_seconds(std::int64_t work)
{
  return std::max(k_least_guard_seconds, k_guard_factor * static_cast<double>(work) / k_units_per_second);
}

double simple_cost_bound(const t_dive_input& input)
{
  if (input.stock_lengths.empty())
    return 0.0;
  i64 total = 0;
  i64 count = 0;
  for (std::size_t i = 0; i < input.piece_lengths.size(); ++i) {
    total += input.piece_lengths[i] * input.piece_counts[i];
    count += input.piece_counts[i];
  }
  if (count == 0)
    return 0.0;
  double cheapest_rate = 0.0;
  double lowest_price = 0.0;
  i64 longest = 0;
  for (std::size_t s = 0; s < input.stock_lengths.size(); ++s) {
    const double rate = input.stock_prices[s] / static_cast<double>(input.stock_lengths[s]);
    if (s == 0 || rate < cheapest_rate)
      cheapest_rate = rate;
    if (s == 0 || input.stock_prices[s] < lowest_price)
      lowest_price = input.stock_prices[s];
    longest = std::max(longest, input.stock_lengths[s]);
  }
  const double by_length = static_cast<double>(total) * cheapest_rate;
  const double by_count = static_cast<double>((total + longest - 1) / longest) * lowest_price;
  return round_up_to_step(std::max(by_length, by_count), price_step(input.stock_prices));
}

t_dive_output choose_patterns_by_diving(const t_dive_input& input)
{
  t_diver diver(input);
  return diver.run();
}
