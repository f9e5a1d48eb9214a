// The optimisation run: working orders, the strategy driver per pass, the
// angle pass, merging the passes and the finished notification.

#include "engines/linear/angled_layout.h"
#include "engines/linear/bar_optimizer.h"
#include "engines/linear/bar_sorts.h"
#include "engines/linear/bar_strategies.h"
#include "foundation/compare.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr int k_many_pieces = 30000;

// out := list[from, to), copied a block at a time; false when a stop ended
// the copy early.
bool copy_bars(const t_bar_list& list, std::size_t from, std::size_t to, t_bar_list& out, t_bar_optimizer* run)
{
  out.clear();
  out.reserve(to - from);
  return for_each_record(to - from, run, [&](std::size_t i) { out.push_back(list[from + i]); });
}

// The work of prepare_bar_orders; false when a stop ended it early.
bool fill_bar_orders(t_bar_optimizer& e, t_bar_orders& o, t_piece_list& pieces)
{
  t_bar_list& bars = o.ascending;
  bars.clear();
  bars.reserve(e.repository.size());
  const bool copied = for_each_record(e.repository.size(), &e, [&](std::size_t i) {
    const t_repository_bar& bar = e.repository[i];
    if (bar.length <= 0)
      return;  // refused or never set
    bars.push_back(bar);
    if (e.OptimizationType != 1)
      bars.back().price = bar.length;
  });
  if (!copied || bar_stop_asked(e))
    return false;
  if (bars.size() >= 2 && !sort_bars_by_length_price(bars, e.tolerance, &e))
    return false;
  if (bar_stop_asked(e))
    return false;
  if (!pieces.empty() && !bars.empty()) {
    // Bars descend by length, pieces ascend.
    if (bars.back().length < pieces.front().length) {
      std::size_t keep = 0;
      while (keep < bars.size() && bars[keep].length >= pieces.front().length)
        ++keep;
      bars.resize(keep);
    }
    if (!bars.empty() && bars.front().length < pieces.back().length) {
      std::size_t keep = 0;
      while (keep < pieces.size() && pieces[keep].length <= bars.front().length)
        ++keep;
      pieces.resize(keep);
    }
  }
  {
    // Runs of identical bars longer than the number of pieces are cut back
    // to it, in place.
    std::size_t kept = 0;
    std::size_t run = 0;
    t_repository_bar previous;
    const bool done = for_each_record(bars.size(), &e, [&](std::size_t i) {
      const t_repository_bar bar = bars[i];
      const bool continues = i > 0 && bar.length == previous.length && nearly_equal(bar.price, previous.price, 1e-6) &&
                             bar.priority == previous.priority;
      run = continues ? run + 1 : 1;
      previous = bar;
      if (run <= pieces.size())
        bars[kept++] = bar;
    });
    if (!done)
      return false;
    bars.resize(kept);
  }
  if (pieces.size() >= 2 && (bar_stop_asked(e) || !sort_pieces_by_group(pieces, &e)))
    return false;
  if (!copy_bars(bars, 0, bars.size(), o.descending, &e))
    return false;
  if (o.descending.size() >= 2 && (bar_stop_asked(e) || !sort_bars_by_priority_longest(o.descending, e.tolerance, &e)))
    return false;
  if (bars.size() >= 2 && (bar_stop_asked(e) || !sort_bars_by_priority_length_price(bars, e.tolerance, &e)))
    return false;
  e.all_prices_equal = 1;
  o.by_price.clear();
  o.by_unit_price.clear();
  if (e.OptimizationType == 1) {
    if (!copy_bars(bars, 0, bars.size(), o.by_price, &e) || !copy_bars(bars, 0, bars.size(), o.by_unit_price, &e))
      return false;
    if (bars.size() >= 2 && (bar_stop_asked(e) || !sort_bars_by_priority_price(o.by_price, e.tolerance, &e) ||
                             !sort_bars_by_unit_price(o.by_unit_price, e.tolerance, &e)))
      return false;
    for (std::size_t i = 1; i < o.by_price.size(); ++i)
      if (o.by_price[i].price != o.by_price[i - 1].price)
        e.all_prices_equal = 0;
  }
  if (e.OptimizationType == 2 && pieces.size() >= 2 && (bar_stop_asked(e) || !sort_pieces_by_group_value(pieces, &e)))
    return false;
  return true;
}

}  // namespace

void prepare_bar_orders(t_bar_optimizer& e, t_bar_orders& o, t_piece_list& pieces)
{
  // Sorting and copying very large lists takes a while: a stop that ends
  // them leaves no bars to cut.
  if (!fill_bar_orders(e, o, pieces))
    o = t_bar_orders{};
}

namespace {

// ---------------------------------------------------------------- driver

struct t_driver {
  t_bar_optimizer& e;
  t_bar_solution& best;
  const t_piece_list& pieces;
  const t_bar_orders& o;
  t_bar_solution candidate;
  std::vector<t_solution_bar> pool;
  bool square = true;
  std::int64_t n = 0;             // pieces of the pass
  std::int32_t exact_limit = 0;   // the exact fill's budget for this pass
  std::int64_t piece_length = 0;  // of every piece of the pass
  double bound = 0.0;             // no way of cutting every piece costs less
  // The first-fit plan made before any search (make_first_plan). Without
  // waste bounds it is a result like any other; with them it only stands in
  // for a search that places less, since it leaves remainders of any length.
  t_bar_solution first{};
  bool first_is_a_result = true;

  // A stop request, or a plan that cuts every piece at the lower bound: no
  // strategy can do better, so none runs any more.
  bool stopped() const { return e.idle != 0 || at_bound(best) || (first_is_a_result && at_bound(first)); }
  bool at_bound(const t_bar_solution& s) const
  {
    if (bound <= 0.0 || s.bars.empty() || s.utilized_part_length < piece_length)
      return false;
    const double cost = e.OptimizationType == 1 ? s.cost : static_cast<double>(s.utilized_stock_length);
    return cost <= bound * (1.0 + 1e-9);
  }
  void tick() { e.progress.call(); }

  template <class F>
  void run(int id, F&& strategy)
  {
    reset_bar_solution(candidate);
    const std::clock_t start = std::clock();
    e.builder.random.seed(e.RandomSeed);
    strategy();
    record_strategy_statistics(id, e.statistics.data(), candidate, start);
  }
  // The candidate is reset before the next strategy fills it, so the two
  // swap: copying millions of bars would hold a stop up for seconds, and the
  // candidate keeps maps it need not allocate again.
  void take(int id)
  {
    std::swap(best, candidate);
    e.best_strategy_id = id;
  }
  void keep(int id)
  {
    // An empty best is replaced by any candidate with bars: a pass never
    // ends without bars when some strategy cut some.
    const bool wanted = e.strategy_keep_switch != 0 || best.bars.empty();
    if (wanted && better_solution(candidate, best, e.OptimizationType, e.tolerance))
      take(id);
  }
  void add_to_pool()
  {
    if (!square)
      append_bar_copies(pool, candidate.bars);
  }
};

std::int32_t exact_limit_for(std::int64_t pieces, std::int64_t groups)
{
  const std::int64_t product = pieces * (groups > 0 ? groups : 1);
  if (product <= 0)
    return 1000000000;
  return static_cast<std::int32_t>(1000000000LL / product);
}

// Square-ended copies of the pieces, each longer by what the slanted cuts at
// its ends may take beyond the blade: a square fit of the copies leaves room
// for the real angles when the bars are laid out again. False when a stop
// ended the copying.
bool widen_for_angled_cuts(t_bar_optimizer& e, const t_piece_list& pieces, t_piece_list& widened)
{
  widened = pieces;
  // A fractional space is rounded up: rounding down could leave too little
  // room for the real angles when the bars are laid out again.
  const double space = std::ceil(e.SpaceBetweenCuts - e.tolerance);
  return for_each_record(widened.size(), &e, [&](std::size_t i) {
    double c = 0.0;
    if (e.BladeWidth != 0) {
      const double s = sharpest_end_angle(pieces[i], e.tolerance);
      const double q = e.BladeWidth / std::cos(degrees_to_radians(90.0 - s));
      c = std::trunc(q);
      if (q - c > e.tolerance)
        c += 1.0;
    }
    const double grown = pieces[i].length + space + c - e.BladeWidth;
    // A near-zero angle makes the slant enormous; such a copy fits no bar.
    widened[i].length = grown >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
                            ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(grown);
    widened[i].angle_1 = 90.0;
    widened[i].angle_2 = 90.0;
  });
}

// The plan every pass starts from, before any search: each piece, in the
// working order (longest first, or most valuable first when values count),
// onto the first bar of the ascending order that takes it, with the kerf
// and the piece limit. Pieces with angled ends are fitted as copies
// lengthened by what their slanted cuts may take and then laid out again
// with their real angles. It takes milliseconds where the search takes
// minutes, so a stop at any moment keeps at least it.
void make_first_plan(t_driver& d)
{
  t_bar_optimizer& e = d.e;
  t_first_plan_work work(e);
  if (d.square) {
    d.run(23, [&] { fill_bars_first_fit(e, d.candidate, d.pieces, d.o.ascending); });
  } else {
    t_piece_list widened;
    if (!widen_for_angled_cuts(e, d.pieces, widened))
      return;
    d.run(23, [&] {
      fill_bars_first_fit(e, d.candidate, widened, d.o.ascending);
      // The layout keeps a remainder out of the waste band as the
      // strategies' layouts do.
      e.builder.max_garbage_waste = e.MaxGarbageWaste;
      e.builder.min_reused_waste = e.MinReusedWaste;
      relayout_solution_bars(e, d.candidate);
    });
  }
  d.first = std::move(d.candidate);
}

// The first plan in the strategy's place: for square pieces it is what the
// first fits over the ascending order (18 and 23) give.
void offer_first_plan(t_driver& d, int id)
{
  d.candidate = d.first;
  d.keep(id);
}

// The cutting-pattern search (16), only where a bar may take any number of
// pieces. It replaces the best only while the keep switch is on, for large
// jobs, or when nothing was cut yet.
void try_pattern_search(t_driver& d)
{
  t_bar_optimizer& e = d.e;
  if (e.MaxPiecesPerBar != 0)
    return;
  d.tick();
  if (d.stopped())
    return;
  d.run(16, [&] { cutting_pattern_search(e, d.candidate, d.pieces, d.o.ascending); });
  d.bound = std::max(d.bound, e.pattern_bound);
  if (e.strategy_keep_switch || d.n > k_many_pieces || d.best.bars.empty())
    if (better_solution(d.candidate, d.best, e.OptimizationType, e.tolerance))
      d.take(16);
}

// The piece orders search on the best (25), timed as one strategy.
void try_piece_orders_on_best(t_driver& d)
{
  const std::clock_t start = std::clock();
  if (try_piece_orders(d.e, d.best))
    d.e.best_strategy_id = 25;
  record_strategy_statistics(25, d.e.statistics.data(), d.best, start);
}

// With a waste limit set: one exact strategy per bar mix, then the piece
// orders (angled pieces) or the pattern search; the tail does not follow.
void run_waste_limited(t_driver& d, bool one_length)
{
  t_bar_optimizer& e = d.e;
  const auto& asc = d.o.ascending;
  bool finish = false;
  if (one_length) {
    d.tick();
    if (d.stopped()) {
      finish = true;
    } else {
      e.builder.exact_fill_limit = 1000000000;
      d.run(0, [&] { fill_bars_by_repeated_pattern(e, d.candidate, asc, d.pieces); });
      d.take(0);
    }
  } else {
    d.tick();
    reset_bar_solution(d.candidate);
    if (!d.stopped()) {
      d.run(7, [&] { fill_bars_by_least_waste_bar(e, d.candidate, d.pieces, asc, 1000000000); });
      d.take(7);
      e.strategy_keep_switch = 1;
    }
    d.tick();
    if (!d.stopped()) {
      d.run(26, [&] { fill_bars_by_most_used_bar(e, d.candidate, d.pieces, asc, d.exact_limit); });
      d.add_to_pool();
      d.take(26);
    }
    reset_bar_solution(d.candidate);
  }
  if (finish || d.stopped())
    return;
  if (!d.square) {
    try_piece_orders_on_best(d);
    return;
  }
  try_pattern_search(d);
}

// One bar length: the repeated pattern with the exact fill, then quickly,
// then the first pattern. False when a stop ended the steps.
bool run_one_length(t_driver& d)
{
  t_bar_optimizer& e = d.e;
  const auto& asc = d.o.ascending;
  d.tick();
  if (d.stopped())
    return false;
  e.builder.exact_fill_limit = exact_limit_for(d.n, 1);
  d.run(0, [&] { fill_bars_by_repeated_pattern(e, d.candidate, asc, d.pieces); });
  d.add_to_pool();
  d.take(0);
  const auto quick = [&](int id, auto fill) {
    if (d.stopped())
      return false;
    e.strategy_keep_switch = 1;
    d.tick();
    e.builder.exact_fill_limit = 0;
    d.run(id, [&] { fill(e, d.candidate, asc, d.pieces); });
    d.add_to_pool();
    d.keep(id);
    return true;
  };
  return quick(2, fill_bars_by_repeated_pattern) && quick(4, fill_bars_by_first_pattern);
}

// Several bar lengths: least waste and most used bar, least waste from the
// longest bar (with and without the exact fill), then the fills in bar
// order, by price too when prices differ. False when a stop ended the steps.
bool run_several_lengths(t_driver& d)
{
  t_bar_optimizer& e = d.e;
  const auto& asc = d.o.ascending;
  const auto& desc = d.o.descending;
  const std::int32_t L = d.exact_limit;
  const auto least_waste = [&](const t_bar_list& bars, std::int32_t limit) {
    return [&, limit] { fill_bars_by_least_waste_bar(e, d.candidate, d.pieces, bars, limit); };
  };
  d.tick();
  reset_bar_solution(d.candidate);
  if (!d.stopped()) {
    d.run(7, least_waste(asc, L));
    d.add_to_pool();
    d.take(7);
    e.strategy_keep_switch = 1;
  }
  if (!d.stopped()) {
    d.run(26, [&] { fill_bars_by_most_used_bar(e, d.candidate, d.pieces, asc, L); });
    d.add_to_pool();
    d.take(26);
  }
  if (!d.stopped()) {
    d.run(8, least_waste(desc, L));
    d.add_to_pool();
    d.keep(8);
  }
  d.tick();
  if (!d.stopped()) {
    d.run(10, least_waste(desc, 0));
    d.add_to_pool();
    d.keep(10);
  }
  reset_bar_solution(d.candidate);
  if (d.stopped())
    return false;
  const auto in_order = [&](int id, const t_bar_list& bars) {
    e.builder.exact_fill_limit = L;
    d.run(id, [&] { fill_bars_in_order(e, d.candidate, d.pieces, bars); });
    d.add_to_pool();
    d.keep(id);
  };
  e.strategy_keep_switch = 1;
  d.tick();
  in_order(11, asc);
  d.tick();
  if (!d.stopped())
    in_order(12, desc);
  reset_bar_solution(d.candidate);
  if (d.stopped())
    return false;
  if (e.OptimizationType == 1 && !e.all_prices_equal) {
    e.strategy_keep_switch = 1;
    d.tick();
    in_order(13, d.o.by_price);
    reset_bar_solution(d.candidate);
    if (d.stopped())
      return false;
    e.strategy_keep_switch = 1;
    d.tick();
    in_order(14, d.o.by_unit_price);
    reset_bar_solution(d.candidate);
  }
  return true;
}

// Angled pieces: the pattern pool gathered so far, then the piece orders.
void run_pool_tail(t_driver& d)
{
  t_bar_optimizer& e = d.e;
  const std::clock_t start = std::clock();
  e.builder.random.seed(e.RandomSeed);
  d.tick();
  reset_bar_solution(d.candidate);
  e.builder.random.seed(e.RandomSeed);
  pattern_pool_search(e, d.candidate, d.pool, d.pieces, d.o.ascending);
  if (better_solution(d.candidate, d.best, e.OptimizationType, e.tolerance))
    d.best = d.candidate;
  if (try_piece_orders(e, d.best))
    e.best_strategy_id = 25;
  record_strategy_statistics(25, e.statistics.data(), d.best, start);
}

// Square pieces: the pattern search, the value orders, the first-fit fills
// and, as the level allows, the best-fit window and the plain first fit.
void run_square_tail(t_driver& d)
{
  t_bar_optimizer& e = d.e;
  const auto& asc = d.o.ascending;
  const auto& desc = d.o.descending;
  const std::int64_t n = d.n;
  try_pattern_search(d);
  if (e.OptimizationType == 2) {
    d.tick();
    if (!d.stopped() && n <= k_many_pieces) {
      d.run(17, [&] { search_bar_orders(e, d.candidate, d.pieces, asc); });
      d.keep(17);
    }
  }
  d.tick();
  if (!d.stopped() && n <= k_many_pieces)
    offer_first_plan(d, 18);
  d.tick();
  if (!d.stopped() && n <= k_many_pieces && !desc.empty() && desc.front().length != desc.back().length) {
    d.run(19, [&] { fill_bars_first_fit_open(d.candidate, d.pieces, desc, e.MaxPiecesPerBar, e.BladeWidth, &e); });
    if (better_solution(d.candidate, d.best, e.OptimizationType, e.tolerance))
      d.take(19);
  }
  // The window and the plain first fit cost time per bar and piece: the
  // level buys them only where it covers the job's size.
  const std::int64_t bars = static_cast<std::int64_t>(asc.size());
  if (!d.stopped() && std::int64_t{e.OptimizationLevel} * 100 >= bars + n) {
    d.tick();
    d.run(22, [&] { fill_bars_best_fit_window(e, d.candidate, d.pieces, asc); });
    d.keep(22);
  }
  if (!d.stopped() && std::int64_t{e.OptimizationLevel} * 10 >= bars) {
    d.tick();
    offer_first_plan(d, 23);
  }
}

// The search's best gives way to the first plan where that is better; true
// when it did.
bool settle_with_first_plan(t_driver& d)
{
  if (!better_solution(d.first, d.best, d.e.OptimizationType, d.e.tolerance))
    return false;
  if (!d.first_is_a_result && d.first.utilized_part_length <= d.best.utilized_part_length)
    return false;
  std::swap(d.best, d.first);
  d.e.best_strategy_id = 23;
  return true;
}

bool longest_first(const t_piece_list& pieces)
{
  return std::is_sorted(pieces.begin(), pieces.end(),
                        [](const t_demand_piece& a, const t_demand_piece& b) { return a.length > b.length; });
}

void run_bar_strategies(t_bar_optimizer& e, t_bar_solution& best, const t_piece_list& pieces, const t_bar_orders& o)
{
  t_driver d{e, best, pieces, o, {}, {}, true};
  set_solution_sizes(d.candidate, best.num_stock, best.num_parts, best.allocated_num_stock, best.allocated_num_parts);
  d.square = all_pieces_square(pieces);
  d.first_is_a_result = e.MaxGarbageWaste == 0 && e.MinReusedWaste == 0;
  e.strategy_keep_switch = 0;
  int groups = 0;
  const bool one_length = single_bar_length(o.ascending, groups);
  d.n = static_cast<std::int64_t>(pieces.size());
  d.exact_limit = exact_limit_for(d.n, groups);
  for (const auto& p : pieces)
    d.piece_length += p.length;
  make_first_plan(d);
  if (!d.stopped()) {
    d.bound = pattern_cost_bound(e, pieces, o.ascending);
    reset_bar_solution(d.candidate);

    // Past this many pieces only the tail's cheap strategies run.
    bool tail = d.n > k_many_pieces;
    if (!d.first_is_a_result) {
      run_waste_limited(d, one_length);
      tail = false;
    } else if (!tail) {
      tail = one_length ? run_one_length(d) : run_several_lengths(d);
    }
    if (tail && !d.stopped()) {
      if (!d.square)
        run_pool_tail(d);
      else
        run_square_tail(d);
    }
  }
  // The first plan's bars hold their pieces in the working order: when that
  // is longest first, they already are in the order given to the others,
  // and the pass over millions of them would only keep a stop waiting.
  if (!settle_with_first_plan(d) || !longest_first(pieces))
    order_pieces_in_bars(e, best);
}

// ---------------------------------------------------------------- run

void angle_pass(t_bar_optimizer& e, const t_piece_list& pieces, const t_bar_orders& o, t_bar_solution& result,
                const t_bar_solution& sizes)
{
  // After a stop the pass could only find nothing; its copies of millions of
  // pieces would keep the stop waiting.
  if (bar_stop_asked(e))
    return;
  t_piece_list widened;
  if (!widen_for_angled_cuts(e, pieces, widened))
    return;
  t_bar_solution trial;
  set_solution_sizes(trial, sizes.num_stock, sizes.num_parts, sizes.allocated_num_stock, sizes.allocated_num_parts);
  reset_bar_solution(trial);
  run_bar_strategies(e, trial, widened, o);
  // A stop keeps the result there was: laying out again every bar of an
  // interrupted pass would keep the stop waiting for nothing better.
  if (bar_stop_asked(e))
    return;
  relayout_solution_bars(e, trial);
  if (better_solution(trial, result, 0, e.tolerance))
    result = std::move(trial);
}

// Moves the pass's bars onto the target.
void merge_pass(t_bar_solution& target, t_bar_solution& pass)
{
  add_bar_solution_totals(target, pass);
  for (std::size_t i = 0; i < pass.piece_stock.size() && i < target.piece_stock.size(); ++i)
    if (pass.piece_stock[i] != -1)
      target.piece_stock[i] = pass.piece_stock[i];
  const auto before = static_cast<std::int32_t>(target.bars.size());
  for (std::size_t i = 0; i < pass.utilized_stocks.size() && i < target.utilized_stocks.size(); ++i)
    if (pass.utilized_stocks[i] != -1)
      target.utilized_stocks[i] = pass.utilized_stocks[i] + before;
  target.bars.reserve(target.bars.size() + pass.bars.size());
  for (auto& bar : pass.bars)
    target.bars.push_back(std::move(bar));
  pass.bars.clear();
}

// The working orders and the empty result, made as part of the first plan.
// False when a stop ended them: nothing is cut then.
bool prepare_repository_run(t_bar_optimizer& e, t_piece_list& pieces, t_bar_orders& o)
{
  t_first_plan_work work(e);
  if (pieces.size() >= 2 && (bar_stop_asked(e) || !sort_pieces_by_length(pieces, &e)))
    pieces.clear();
  prepare_bar_orders(e, o, pieces);
  group_repository_by_priority(e, o.ascending);
  group_demand_by_key(e, pieces);
  // The result's maps of millions of entries are not worth the wait then.
  if (bar_stop_asked(e))
    return false;
  set_solution_sizes(e.solution, static_cast<int>(o.ascending.size()), static_cast<int>(pieces.size()),
                     static_cast<int>(e.repository.size()), static_cast<int>(e.demand.size()));
  reset_bar_solution(e.solution);
  return true;
}

// A later priority run's bars (positions [from, to) of every order) and the
// pieces the runs before left; false when a stop ended the copying.
bool prepare_priority_run(t_bar_optimizer& e, const t_piece_list& pieces, const t_bar_orders& o, std::size_t from,
                          std::size_t to, t_bar_orders& po, t_piece_list& remaining)
{
  t_first_plan_work work(e);
  bool copied =
      copy_bars(o.ascending, from, to, po.ascending, &e) && copy_bars(o.descending, from, to, po.descending, &e);
  if (e.OptimizationType == 1)
    copied = copied && copy_bars(o.by_price, from, to, po.by_price, &e) &&
             copy_bars(o.by_unit_price, from, to, po.by_unit_price, &e);
  return copied && for_each_record(pieces.size(), &e, [&](std::size_t i) {
           if (e.solution.piece_stock[pieces[i].index] == -1)
             remaining.push_back(pieces[i]);
         });
}

void repository_mode(t_bar_optimizer& e, t_piece_list& pieces)
{
  t_bar_orders o;
  if (!prepare_repository_run(e, pieces, o) || o.ascending.empty() || pieces.empty())
    return;
  if (e.priority_run_ends.size() <= 1) {
    run_bar_strategies(e, e.solution, pieces, o);
    if (!bar_stop_asked(e) && !all_pieces_square(pieces))
      angle_pass(e, pieces, o, e.solution, e.solution);
    return;
  }
  std::size_t from = 0;
  for (const std::int32_t last : e.priority_run_ends) {
    const auto to = static_cast<std::size_t>(last) + 1;
    t_bar_solution pass;
    set_solution_sizes(pass, e.solution.num_stock, e.solution.num_parts, e.solution.allocated_num_stock,
                       e.solution.allocated_num_parts);
    reset_bar_solution(pass);
    t_bar_orders po;
    t_piece_list remaining;
    const bool prepared = prepare_priority_run(e, pieces, o, from, to, po, remaining);
    from = to;
    if (!prepared || remaining.empty())
      break;  // a stop keeps the passes made
    run_bar_strategies(e, pass, remaining, po);
    if (!bar_stop_asked(e) && !all_pieces_square(remaining))
      angle_pass(e, remaining, po, pass, pass);
    merge_pass(e.solution, pass);
  }
}

void range_mode(t_bar_optimizer& e, t_piece_list& pieces)
{
  const int n = static_cast<int>(e.demand.size());
  set_solution_sizes(e.solution, n, n, n, n);
  reset_bar_solution(e.solution);
  t_bar_solution best;
  set_solution_sizes(best, n, n, n, n);
  reset_bar_solution(best);
  e.priority_run_ends.assign(1, n - 1);
  e.repository.assign(static_cast<std::size_t>(n), t_repository_bar{});
  e.repository_rejected.assign(static_cast<std::size_t>(n), 0);
  e.all_prices_equal = 1;
  e.all_values_equal = 1;
  if (pieces.size() >= 2)
    sort_pieces_by_group(pieces);
  std::int32_t best_length = -1;
  if (!pieces.empty()) {
    std::int32_t t = std::max(e.range_start, pieces.back().length);
    const bool square = all_pieces_square(pieces);
    while (t <= e.range_end && !e.idle) {
      t_bar_orders o;
      for (int j = 0; j < n; ++j) {
        t_repository_bar bar;
        bar.length = t;
        bar.priority = 0;
        bar.id = static_cast<std::uint64_t>(j);
        bar.index = j;
        bar.price = 0.0;
        e.repository[j] = bar;
        bar.price = t;
        o.ascending.push_back(bar);
      }
      o.descending = o.ascending;
      if (e.OptimizationType == 1) {
        o.by_price = o.ascending;
        o.by_unit_price = o.ascending;
      }
      reset_bar_solution(e.solution);
      run_bar_strategies(e, e.solution, pieces, o);
      if (better_solution(e.solution, best, 0, e.tolerance)) {
        best = e.solution;
        best_length = t;
      }
      if (!square) {
        angle_pass(e, pieces, o, e.solution, e.solution);
        if (better_solution(e.solution, best, 0, e.tolerance)) {
          best = e.solution;
          best_length = t;
        }
      }
      e.idle = 1;
      e.trial_length.call();
      if (t > e.range_end - e.range_step)
        break;
      t += e.range_step;
      if (e.stopped)
        break;
      e.idle = 0;
    }
  }
  e.solution = best;
  e.priority_run_ends.clear();
  if (best_length != -1) {
    // One bar of the best length per result bar; the result bars are
    // renumbered onto them so every result bar has its repository entry.
    const std::size_t count = e.solution.bars.size();
    e.repository.assign(count, t_repository_bar{});
    e.repository_rejected.assign(count, 0);
    e.solution.utilized_stocks.assign(count, -1);
    for (std::size_t j = 0; j < count; ++j) {
      t_repository_bar& bar = e.repository[j];
      bar.length = best_length;
      bar.price = 0.0;
      bar.priority = 0;
      bar.id = j;
      bar.index = static_cast<std::int32_t>(j);
      t_solution_bar& result = e.solution.bars[j];
      for (const auto& p : result.placements)
        e.solution.piece_stock[p.piece] = static_cast<std::int32_t>(j);
      result.stock_index = static_cast<std::int32_t>(j);
      e.solution.utilized_stocks[j] = static_cast<std::int32_t>(j);
    }
    e.solution.allocated_num_stock = static_cast<std::int32_t>(count);
  }
}

}  // namespace

void optimize_bars(t_bar_optimizer& e)
{
  e.stop_asked_ms = 0;
  e.stopped = 0;
  e.last_poll_ms = 0;  // the first poll of the run passes the notification on
  free_priority_groups(e);
  e.idle = 0;
  t_piece_list pieces;
  pieces.reserve(e.demand.size());
  {
    // The first look at a stop comes within the copy: ten million pieces
    // take longer than a stop may wait.
    t_first_plan_work work(e);
    if (!for_each_record(e.demand.size(), &e, [&](std::size_t i) {
          if (e.demand[i].length > 0)  // refused or never set pieces stay unplaced
            pieces.push_back(e.demand[i]);
        }))
      pieces.clear();  // stopped: nothing is cut
  }
  e.builder.random.seed(e.RandomSeed);
  e.builder.random_seed = e.RandomSeed;
  e.statistics.fill(t_strategy_statistics{});
  e.best_strategy_id = -1;
  e.time_guard_fired = 0;
  try {
    if (e.range_start < 1 || e.range_end < e.range_start)
      repository_mode(e, pieces);
    else
      range_mode(e, pieces);
  } catch (const std::bad_alloc&) {
    // Out of memory: the owner gets an empty result (every piece
    // unplaced) and its finished notification, not a dead program.
    t_bar_solution& s = e.solution;
    s.bars.clear();
    std::fill(s.piece_stock.begin(), s.piece_stock.end(), -1);
    std::fill(s.utilized_stocks.begin(), s.utilized_stocks.end(), -1);
    s.utilized_part_length = s.utilized_stock_length = 0;
    s.num_wastes = 0;
    s.waste = s.cost = s.utility = s.waste_fara_lama = 0.0;
  }

  e.idle = 1;
  e.placed_piece_total = 0;
  for (const auto& bar : e.solution.bars)
    e.placed_piece_total += bar.num_utilized();
  e.finished.call();
  clear_bar_solution(e.solution);
  e.range_start = 0;
  e.range_end = 0;
  e.range_step = 1;
}
