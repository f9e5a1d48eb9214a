#include "engines/rectangular/pool_cover.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>

#include "engines/lp/pattern_master.h"
#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/strip_knapsack.h"

namespace {

using i64 = std::int64_t;

// Steps of the LP and cells of the knapsack tables counted as one unit of
// the cover's work.
constexpr i64 lp_steps_per_unit = 16;
constexpr i64 knapsack_cells_per_unit = 16;
// Searches of the cover: after each but the last, the sheets the knapsacks
// offered where it could not cover a kind join the pool; at most this many
// such offers per search, each with strips of this many heights tried, in
// at most this many cells.
constexpr int cover_rounds = 4;
constexpr int supply_limit = 1000;
constexpr std::size_t supply_heights = 6;
constexpr i64 pricing_cells = i64{1} << 23;

struct t_entry {
  std::int32_t kind;
  std::int32_t count;
};

// A pattern that may still be taken at a node, with the area of the
// pieces it would cover there.
struct t_live {
  std::uint32_t pattern;
  i64 fill;
  double value = 0;  // at the prices, of the pieces it would cover
};

// Slack on the prices' bound for rounding in the LP that set them.
constexpr double price_tolerance = 1e-6;

class t_cover_search {
public:
  t_cover_search(const t_cover_request& request, const std::vector<std::vector<std::int32_t>>& pool,
                 const std::atomic<bool>* stop, const t_cover_supply& supply)
      : request_(request), stop_(stop), supply_(supply), n_(request.demand.size())
  {
    patterns_.resize(pool.size());
    for (std::size_t p = 0; p < pool.size(); ++p)
      for (std::size_t k = 0; k < std::min(n_, pool[p].size()); ++k)
        if (pool[p][k] > 0)
          patterns_[p].push_back({static_cast<std::int32_t>(k), pool[p][k]});
    rest_.resize(n_);
    // Fixed keys per kind: the hash of the pieces left is their sum, kept
    // up to date as patterns are taken and given back.
    std::uint64_t z = 0x9e3779b97f4a7c15ULL;
    for (std::size_t k = 0; k < n_; ++k) {
      z += 0x9e3779b97f4a7c15ULL;
      std::uint64_t h = z;
      h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
      h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
      keys_.push_back(h ^ (h >> 31));
      rest_[k] = std::max(request.demand[k], 0);
      left_area_ += request.area[k] * rest_[k];
      pieces_left_ += rest_[k];
      hash_ += keys_[k] * static_cast<std::uint64_t>(rest_[k]);
      valued_ += price(k) * rest_[k];
    }
    slack_ = request.sheets * request.sheet_area - left_area_;
  }

  t_cover_outcome run()
  {
    outcome_.fewest_left = pieces_left_;
    if (slack_ >= 0 && request_.sheet_area > 0) {
      std::vector<t_live> all;
      for (std::size_t p = 0; p < patterns_.size(); ++p)
        if (!patterns_[p].empty())
          all.push_back({static_cast<std::uint32_t>(p), 0});
      // Rounds of limited discrepancy: a branch other than the first at a
      // node spends one; a round that never had to leave a branch out for
      // want of them has searched the whole tree.
      for (int discrepancies = 0; !outcome_.found && !aborted_; ++discrepancies) {
        const auto cuts = cuts_;
        outcome_.found = node(all, 0, discrepancies);
        if (cuts_ == cuts)
          break;
      }
    }
    outcome_.work = work_;
    if (outcome_.found)
      for (const auto& p : chosen_) {
        outcome_.chosen.push_back(p.pattern);
        outcome_.used.push_back(p.used);
      }
    return outcome_;
  }

private:
  struct t_taken {
    std::size_t pattern;
    std::vector<std::int32_t> used;  // per kind
  };

  double price(std::size_t k) const { return k < request_.prices.size() ? std::max(request_.prices[k], 0.0) : 0.0; }

  t_live live_of(std::uint32_t p) const
  {
    t_live live{p, 0, 0};
    for (const auto& e : patterns_[p]) {
      const auto k = static_cast<std::size_t>(e.kind);
      const auto c = std::min(e.count, rest_[k]);
      live.fill += request_.area[k] * c;
      live.value += price(k) * c;
    }
    return live;
  }

  // Pieces of pattern p's kind k that could still be covered by it.
  std::int32_t holds(std::size_t p, std::int32_t kind) const
  {
    const auto& entries = patterns_[p];
    const auto it = std::lower_bound(entries.begin(), entries.end(), kind,
                                     [](const t_entry& e, std::int32_t k) { return e.kind < k; });
    return it != entries.end() && it->kind == kind ? std::min(it->count, rest_[static_cast<std::size_t>(kind)]) : 0;
  }

  // True when pattern q covers at least what pattern p covers now.
  bool covers(std::size_t q, std::size_t p) const
  {
    for (const auto& e : patterns_[p]) {
      const auto k = static_cast<std::size_t>(e.kind);
      const auto c = std::min(e.count, rest_[k]);
      if (c > 0 && holds(q, e.kind) < c)
        return false;
    }
    return true;
  }

  bool out_of_work()
  {
    if (work_ >= request_.budget || (stop_ != nullptr && stop_->load()))
      aborted_ = true;
    return aborted_;
  }

  // `alive`: the patterns the parent allowed (with their fills there);
  // `least_waste`: the least waste any of them has, which no sheet left
  // goes under.
  bool node(const std::vector<t_live>& alive, i64 least_waste, int discrepancies)
  {
    const auto m = static_cast<i64>(chosen_.size());
    if (pieces_left_ < outcome_.fewest_left || m > outcome_.deepest) {
      outcome_.fewest_left = std::min(outcome_.fewest_left, pieces_left_);
      outcome_.deepest = std::max(outcome_.deepest, static_cast<int>(m));
    }
    if (pieces_left_ == 0)
      return true;
    const i64 sheets_left = request_.sheets - m;
    if (m >= request_.sheets || out_of_work() || valued_ > static_cast<double>(sheets_left) + price_tolerance)
      return false;
    const auto failed = failed_.find(hash_);
    if (failed != failed_.end() && failed->second.sheets <= m && failed->second.discrepancies >= discrepancies) {
      // A failure for want of discrepancies leaves branches out here too.
      if (failed->second.discrepancies != std::numeric_limits<int>::max())
        ++cuts_;
      return false;
    }
    const auto cuts = cuts_;
    const bool found = expand(alive, least_waste, m, discrepancies);
    if (!found && !aborted_) {
      // Without cuts below, no number of discrepancies would have helped.
      const t_failure failure{m, cuts_ == cuts ? std::numeric_limits<int>::max() : discrepancies};
      const auto [at, fresh] = failed_.emplace(hash_, failure);
      if (!fresh && failure.sheets <= at->second.sheets && failure.discrepancies >= at->second.discrepancies)
        at->second = failure;
    }
    return found;
  }

  bool expand(const std::vector<t_live>& alive, i64 least_waste, i64 m, int discrepancies)
  {
    const i64 S = request_.sheet_area;
    const i64 sheets_left = request_.sheets - m;
    // The most this sheet may waste so that every later one may still waste
    // the least.
    const i64 allowed = slack_ - waste_ - (sheets_left - 1) * least_waste;
    if (allowed < 0)
      return false;
    std::vector<t_live> kept;
    std::vector<std::int32_t> options(n_, 0);
    i64 most_fill = 0;
    // What the pieces left are worth at the prices beyond the sheets after
    // this one: no less than the sheet taken now must be worth.
    const double worth = valued_ - static_cast<double>(sheets_left - 1) - price_tolerance;
    for (const auto& alive_one : alive) {
      ++work_;
      const auto live = live_of(alive_one.pattern);
      if (live.fill == 0 || S - live.fill > allowed || live.value < worth)
        continue;
      kept.push_back(live);
      most_fill = std::max(most_fill, live.fill);
      for (const auto& e : patterns_[live.pattern])
        if (rest_[static_cast<std::size_t>(e.kind)] > 0)
          ++options[static_cast<std::size_t>(e.kind)];
    }
    if (left_area_ > sheets_left * most_fill)
      return false;
    // The kind with the fewest patterns left, the larger piece on a tie.
    std::size_t pick = n_;
    for (std::size_t k = 0; k < n_; ++k) {
      if (rest_[k] == 0)
        continue;
      if (options[k] == 0) {
        if (supply_)
          supply_(rest_, static_cast<std::int32_t>(k), work_);
        return false;
      }
      if (pick == n_ || options[k] < options[pick] ||
          (options[k] == options[pick] && request_.area[k] > request_.area[pick]))
        pick = k;
    }
    std::vector<t_live> branches;
    for (const auto& live : kept)
      if (holds(live.pattern, static_cast<std::int32_t>(pick)) > 0)
        branches.push_back(live);
    // The most value at the prices first (the least reduced cost), then
    // the least waste.
    std::stable_sort(branches.begin(), branches.end(), [](const t_live& a, const t_live& b) {
      return a.value != b.value ? a.value > b.value : a.fill > b.fill;
    });
    // A pattern whose pieces (as far as still asked for) another branch
    // before it covers as well is left out: that one leaves less to place.
    std::vector<t_live> distinct;
    for (const auto& b : branches) {
      bool covered = false;
      for (const auto& d : distinct) {
        ++work_;
        if (covers(d.pattern, b.pattern)) {
          covered = true;
          break;
        }
      }
      if (!covered)
        distinct.push_back(b);
    }
    i64 next_least = S;
    for (const auto& live : kept)
      next_least = std::min(next_least, S - live.fill);
    for (std::size_t i = 0; i < distinct.size(); ++i) {
      const auto& b = distinct[i];
      if (i > 0 && discrepancies == 0) {
        ++cuts_;
        break;
      }
      take(b);
      if (node(kept, next_least, i > 0 ? discrepancies - 1 : discrepancies))
        return true;
      give_back(b);
      if (aborted_)
        return false;
    }
    return false;
  }

  void take(const t_live& b)
  {
    t_taken taken{b.pattern, std::vector<std::int32_t>(n_, 0)};
    for (const auto& e : patterns_[b.pattern]) {
      const auto k = static_cast<std::size_t>(e.kind);
      const auto c = std::min(e.count, rest_[k]);
      taken.used[k] = c;
      rest_[k] -= c;
      pieces_left_ -= c;
      left_area_ -= request_.area[k] * c;
      hash_ -= keys_[k] * static_cast<std::uint64_t>(c);
      valued_ -= price(k) * c;
    }
    waste_ += request_.sheet_area - b.fill;
    chosen_.push_back(std::move(taken));
  }

  void give_back(const t_live& b)
  {
    const auto& taken = chosen_.back();
    for (std::size_t k = 0; k < n_; ++k) {
      const auto c = taken.used[k];
      rest_[k] += c;
      pieces_left_ += c;
      left_area_ += request_.area[k] * c;
      hash_ += keys_[k] * static_cast<std::uint64_t>(c);
      valued_ += price(k) * c;
    }
    waste_ -= request_.sheet_area - b.fill;
    chosen_.pop_back();
  }

  const t_cover_request& request_;
  const std::atomic<bool>* stop_;
  const t_cover_supply& supply_;
  std::size_t n_;
  std::vector<std::vector<t_entry>> patterns_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> rest_;
  i64 left_area_ = 0, pieces_left_ = 0, waste_ = 0, slack_ = 0, work_ = 0;
  std::uint64_t hash_ = 0;
  double valued_ = 0;  // the pieces left at the prices
  bool aborted_ = false;
  std::vector<t_taken> chosen_;
  // Pieces left (by their hash) that no cover completes from the fewest
  // patterns taken so far with which that was found.
  struct t_failure {
    i64 sheets;
    int discrepancies;
  };
  std::unordered_map<std::uint64_t, t_failure> failed_;
  i64 cuts_ = 0;
  t_cover_outcome outcome_;
};

// Takes extra[k] pieces of each kind k off the sheet, the last of their
// kind first: out of its strips when they keep the rules without them (the
// layout is then laid out from them again), or else as waste where they lay.
void drop_pieces(const t_staged_frame& frame, const std::vector<t_staged_option>& options,
                 const t_staged_settings& settings, std::vector<std::int32_t> extra, t_tree_sheet& sheet)
{
  auto strips = sheet.strips;
  auto left = extra;
  for (auto s = strips.size(); s-- > 0;) {
    auto& stacks = strips[s].stacks;
    for (auto t = stacks.size(); t-- > 0;) {
      auto& stack = stacks[t].options;
      for (auto i = stack.size(); i-- > 0;) {
        const auto k = static_cast<std::size_t>(options[static_cast<std::size_t>(stack[i])].kind);
        if (k < left.size() && left[k] > 0) {
          --left[k];
          stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      if (stack.empty())
        stacks.erase(stacks.begin() + static_cast<std::ptrdiff_t>(t));
    }
    if (stacks.empty())
      strips.erase(strips.begin() + static_cast<std::ptrdiff_t>(s));
  }
  const bool all_out = std::all_of(left.begin(), left.end(), [](std::int32_t c) { return c == 0; });
  if (all_out && !strips.empty() && staged_strips_valid(frame, options, settings, strips)) {
    sheet.strips = std::move(strips);
    sheet.layout = {};
    emit_staged_strips(frame, options, sheet.strips, sheet.layout);
    return;
  }
  auto& pieces = sheet.layout.pieces;
  for (auto i = pieces.size(); i-- > 0;) {
    const auto& piece = pieces[i];
    const auto k = static_cast<std::size_t>(piece.kind);
    if (k >= extra.size() || extra[k] == 0)
      continue;
    --extra[k];
    t_layout_waste waste;
    init_layout_waste(waste);
    set_layout_waste(waste, piece.x1, piece.y1, piece.x2, piece.y2);
    sheet.layout.wastes.push_back(waste);
    sheet.layout.area -= rect_area(piece.x2 - piece.x1, piece.y2 - piece.y1);
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

t_cover_outcome cover_by_patterns(const t_cover_request& request, const std::vector<std::vector<std::int32_t>>& pool,
                                  const std::atomic<bool>* stop, const t_cover_supply& supply)
{
  t_cover_search search(request, pool, stop, supply);
  return search.run();
}

std::vector<double> pool_prices(const t_cover_request& request, const std::vector<std::vector<std::int32_t>>& pool,
                                std::int64_t& work)
{
  const auto n = request.demand.size();
  if (n == 0 || n > static_cast<std::size_t>(t_pattern_master::k_max_rows))
    return {};
  auto clipped = [&](const std::vector<std::int32_t>& counts) {
    std::vector<t_master_entry> entries;
    for (std::size_t k = 0; k < std::min(n, counts.size()); ++k) {
      const auto c = std::min(counts[k], request.demand[k]);
      if (c > 0)
        entries.push_back({static_cast<std::int32_t>(k), static_cast<double>(c)});
    }
    return entries;
  };
  t_pattern_master master;
  master.reset(static_cast<int>(n));
  std::vector<int> basic(n);
  for (std::size_t k = 0; k < n; ++k) {
    master.add_column({{{static_cast<std::int32_t>(k), 1.0}}, 1.0});
    basic[k] = static_cast<int>(k);
  }
  for (const auto& counts : pool) {
    auto entries = clipped(counts);
    if (!entries.empty())
      master.add_column({std::move(entries), 1.0});
  }
  master.set_demand(std::vector<double>(request.demand.begin(), request.demand.end()));
  i64 steps = 0;
  t_master_limits limits;
  limits.max_pivots = 20 * (static_cast<i64>(n) + master.column_count()) + 1000;
  limits.work = &steps;
  const auto status = master.start_basis(basic) ? master.solve(limits) : t_lp_status::unsolved;
  work += steps / lp_steps_per_unit;
  if (status != t_lp_status::optimal && status != t_lp_status::not_optimal)
    return {};
  std::vector<double> prices(n);
  double most = 1;
  for (std::size_t k = 0; k < n; ++k) {
    prices[k] = std::max(master.duals()[k], 0.0);
    most = std::max(most, prices[k]);
  }
  for (const auto& counts : pool) {
    double value = 0;
    for (const auto& e : clipped(counts))
      value += prices[static_cast<std::size_t>(e.row)] * e.value;
    most = std::max(most, value);
  }
  for (auto& price : prices)
    price /= most;
  return prices;
}

bool t_sheet_pool::add(const t_tree_sheet& sheet)
{
  std::vector<std::int32_t> counts(kinds_, 0);
  for (const auto& piece : sheet.layout.pieces)
    if (piece.kind >= 0 && static_cast<std::size_t>(piece.kind) < kinds_)
      counts[static_cast<std::size_t>(piece.kind)] += 1;
  if (!known_.emplace(counts, sheets_.size()).second)
    return false;
  sheets_.push_back(sheet);
  sheets_.back().sheet_kind = 0;
  counts_.push_back(std::move(counts));
  return true;
}

bool plan_from_pool(const t_tree_problem& problem, std::int64_t sheets, t_sheet_pool& pool, std::int64_t work,
                    const std::atomic<bool>* stop, t_tree_solution& plan)
{
  if (problem.sheets.size() != 1 || problem.directions.empty() || sheets <= 0 || pool.sheets().empty())
    return false;
  t_cover_request request;
  for (const auto& kind : problem.kinds) {
    request.demand.push_back(std::max(kind.count, 0));
    request.area.push_back(rect_area(kind.length, kind.width));
  }
  const auto& shape = problem.sheets[0].shape;
  request.sheet_area = rect_area(shape.length, shape.width);
  request.sheets = sheets;
  t_tree_problem single = problem;
  single.sheets[0].available = 1;
  const t_staged_tree tree(single);
  std::vector<std::unique_ptr<t_strip_knapsack>> pricers;
  for (const int d : single.directions)
    pricers.push_back(
        std::make_unique<t_strip_knapsack>(tree.frame(0, d), tree.options(0, d), single.settings, pricing_cells));
  const auto n = request.demand.size();
  i64 spent = 0;
  t_cover_outcome outcome;
  for (int round = 0; round < cover_rounds; ++round) {
    request.prices = pool_prices(request, pool.counts(), spent);
    request.budget = std::max<i64>(work - spent, 0) / (cover_rounds - round);
    std::vector<double> values(n);
    for (std::size_t k = 0; k < n; ++k)
      values[k] = (request.prices.empty() ? 0.0 : request.prices[k]) +
                  1e-4 * static_cast<double>(request.area[k]) / static_cast<double>(request.sheet_area);
    // A sheet of the pieces left that holds the kind no pattern may cover
    // any more (its value raised so that the knapsacks take it), each way
    // and with each stack rule.
    std::vector<t_tree_sheet> offered;
    int offers = 0;
    auto supply = [&](const std::vector<std::int32_t>& left, std::int32_t kind, std::int64_t& units) {
      if (offers >= supply_limit)
        return;
      ++offers;
      auto raised = values;
      raised[static_cast<std::size_t>(kind)] += 1.0;
      i64 cells = 0;
      for (std::size_t i = 0; i < pricers.size(); ++i) {
        const int d = single.directions[i];
        for (const auto rule : {t_stack_rule::value_per_width, t_stack_rule::length_plan}) {
          t_tree_sheet sheet;
          pricers[i]->set_rule(rule);
          pricers[i]->build(raised, left, {t_strip_heights::t_pick::most_value, supply_heights}, sheet.strips, cells);
          if (sheet.strips.empty() ||
              !staged_strips_valid(tree.frame(0, d), tree.options(0, d), single.settings, sheet.strips))
            continue;
          sheet.direction = d;
          emit_staged_strips(tree.frame(0, d), tree.options(0, d), sheet.strips, sheet.layout);
          offered.push_back(std::move(sheet));
        }
      }
      units += cells / knapsack_cells_per_unit;
    };
    const bool last = round + 1 == cover_rounds;
    outcome = cover_by_patterns(request, pool.counts(), stop, last ? t_cover_supply{} : t_cover_supply(supply));
    spent += outcome.work;
    std::size_t fresh = 0;
    for (const auto& sheet : offered)
      fresh += pool.add(sheet) ? 1 : 0;
    if (outcome.found || fresh == 0 || spent >= work || (stop != nullptr && stop->load()))
      break;
  }
  if (!outcome.found)
    return false;
  t_tree_solution found;
  for (std::size_t i = 0; i < outcome.chosen.size(); ++i) {
    auto sheet = pool.sheets()[outcome.chosen[i]];
    auto extra = pool.counts()[outcome.chosen[i]];
    bool whole = true;
    for (std::size_t k = 0; k < extra.size(); ++k) {
      extra[k] -= outcome.used[i][k];
      whole = whole && extra[k] == 0;
    }
    if (!whole)
      drop_pieces(tree.frame(0, sheet.direction), tree.options(0, sheet.direction), problem.settings, extra, sheet);
    sheet.sheet_kind = 0;
    found.sheets.push_back(std::move(sheet));
  }
  count_tree_solution(found, problem.sheets);
  plan = std::move(found);
  return true;
}
