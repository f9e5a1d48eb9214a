/*
 * Cuts demand pieces from stock bars in three ways: pattern by pattern with the engine's builder,
 * piece by piece straight onto bars, and by trying bar orders under a node budget. The builder
 * strategies hand over the unplaced pieces that fit one bar, and the builder's notifications come
 * back through a t_commit_context to add bars to the solution or to note a trial. The solution's
 * piece_stock is the shared memory of what is placed: -1 marks a free piece, so a solution must
 * arrive reset. The direct fills count stock bars into the totals first and take the untouched
 * ones out when they close.
 */
#include "engines/linear/bar_strategies.h"

#include "engines/linear/bar_sorts.h"
#include "foundation/compare.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// What the builder's pattern-ready notification needs to commit bars.
struct t_commit_context {
  t_bar_optimizer* engine = nullptr;
  t_bar_solution* solution = nullptr;
  const t_piece_list* pieces = nullptr;
  const t_bar_list* bars = nullptr;
  std::vector<int> map;  // builder position -> working list position
  // When true, a pattern goes onto consecutive bars of the list, starting at the number of bars
  // already in the solution; when false it goes once onto `chosen`.
  bool repeating = false;
  int chosen = -1;  // bar position of a single commit
  // Reset at the start of a commit, not before a build, so it describes the latest pattern that
  // was reported ready.
  int added = 0;    // bars added by the last builder run
};

// Keeps the running totals in step with the bar list. The stock length in use is not among them;
// finish_strategy or the caller sums it once the bars are complete.
void add_bar_to_solution(t_bar_solution& s, t_solution_bar&& bar)
{
  // Taken before the push, so it is the index the new bar will have, and utilized_stocks can point
  // from the stock bar to it.
  const auto position = static_cast<std::int32_t>(s.bars.size());
  s.utilized_part_length += bar.utilized_part_length;
  s.waste += bar.waste;
  s.cost += bar.cost;
  s.utility += bar.utility;
  if (bar.waste > 0.0)
    ++s.num_wastes;
  if (bar.stock_index >= 0 && static_cast<std::size_t>(bar.stock_index) < s.utilized_stocks.size())
    s.utilized_stocks[bar.stock_index] = position;
  s.bars.push_back(std::move(bar));
}

// Pattern-ready notification that turns the builder's current pattern into solution bars. Length,
// price, waste and value come from the builder, while the stock list supplies only the index of
// each bar, so one pattern can be written onto several bars.
void commit_pattern(void* user, void*)
{
  auto* ctx = static_cast<t_commit_context*>(user);
  t_bar_optimizer& e = *ctx->engine;
  t_bar_pattern_builder& b = e.builder;
  t_bar_solution& s = *ctx->solution;
  const int size = get_pattern_size(b);
  ctx->added = 0;
  int repetitions = 0;
  const int first = static_cast<int>(s.bars.size());
  if (ctx->repeating) {
    repetitions = get_pattern_repetitions(b);
    // Repeating strategies consume the list from the front, one solution bar per list position, so
    // what is left is the list size minus the bars in the solution. With 10 bars, 7 of them used
    // and 5 repetitions reported, 3 are cut.
    const int free_bars = static_cast<int>(ctx->bars->size()) - first;
    if (repetitions > free_bars)
      repetitions = free_bars;
  } else {
    // An empty pattern commits nothing, which leaves `added` at 0 and tells the calling loop that
    // the build brought no progress.
    repetitions = size > 0 ? 1 : 0;
  }
  // The bars of one repeated pattern share this number, the position of the first of them, so they
  // can be recognised as one group.
  const auto sequence = static_cast<std::int32_t>(s.bars.size());
  for (int r = 0; r < repetitions; ++r) {
    // A pattern can repeat over millions of bars: a stop keeps those cut.
    if (r > 0 && r % static_cast<int>(k_records_between_stop_checks) == 0 && bar_stop_asked(e))
      break;
    const int bar_position = ctx->repeating ? first + r : ctx->chosen;
    const t_repository_bar& stock = (*ctx->bars)[bar_position];
    t_solution_bar bar;
    bar.length = b.bar_length;
    bar.last_blade_thick = b.last_blade;
    bar.stock_index = stock.index;
    for (int j = 0; j < size; ++j) {
      t_piece_placement p;
      get_pattern_placement(b, j, r, p);
      // Two translations: the builder's position becomes a working list position through the map,
      // and that piece's own index is what the solution stores. Leaving out either step would mark
      // the wrong piece as placed.
      const t_demand_piece& piece = (*ctx->pieces)[ctx->map[p.piece]];
      p.piece = piece.index;
      bar.placements.push_back(p);
      if (static_cast<std::size_t>(piece.index) < s.piece_stock.size())
        s.piece_stock[piece.index] = stock.index;
      bar.utilized_part_length += piece.length;
    }
    bar.waste = get_pattern_waste(b);
    bar.cost = b.bar_price;
    bar.utility = get_pattern_value(b);
    bar.waste_without_blade = b.waste_without_blade;
    bar.sequence = sequence;
    add_bar_to_solution(s, std::move(bar));
    ++ctx->added;
  }
}

// Pattern-ready notification for trials. It writes only the engine's trial fields, so the solution
// stays untouched while trial_search compares bars.
void record_trial(void* user, void*)
{
  auto* ctx = static_cast<t_commit_context*>(user);
  t_bar_optimizer& e = *ctx->engine;
  e.trial_pieces = get_pattern_size(e.builder);
  e.trial_waste = get_pattern_waste(e.builder);
  e.trial_cost = e.builder.bar_price;
  e.trial_utility = get_pattern_value(e.builder);
}

// Iteration notification that ends a build once stagnation_limit iterations in a row brought no
// improvement, or when a stop was asked for. An improvement starts the count again from 0.
void stagnation_poll(void* user, void*)
{
  auto* ctx = static_cast<t_commit_context*>(user);
  t_bar_optimizer& e = *ctx->engine;
  if (pattern_improved(e.builder))
    e.stagnation_counter = 0;
  else
    ++e.stagnation_counter;
  if (e.stagnation_counter >= e.stagnation_limit || poll_bar_stop(e)) {
    stop_pattern_builder(e.builder);
    // Without this the next build would start with the count at its limit and could end at its
    // first iteration without an improvement.
    e.stagnation_counter = 0;
  }
}

// Ends the build at its first iteration notification, so the first-pattern strategy takes an early
// pattern instead of a searched one.
void stop_first_iteration(void* user, void*)
{
  auto* ctx = static_cast<t_commit_context*>(user);
  stop_pattern_builder(ctx->engine->builder);
}

// Copies the engine's parameters and the unplaced pieces that fit the bar into
// the builder. Returns the number of unplaced pieces (fitting or not), or -1
// when a stop came first: the lists can hold millions of pieces, so the stop
// is looked at between blocks of them, and a stop leaves the builder without
// pieces.
int prepare_builder(t_bar_optimizer& e, const t_bar_solution& s, const t_repository_bar& bar, int level, bool repeat,
                    t_pattern_notification iteration, t_pattern_notification ready, t_commit_context& ctx)
{
  t_bar_pattern_builder& b = e.builder;
  b.bar_length = bar.length;
  b.bar_price = bar.price;
  b.optimization_level = level;
  b.ox_allowed = e.OxRotationAllowed;
  b.oy_allowed = e.OyRotationAllowed;
  b.oz_allowed = e.OzRotationAllowed;
  b.random_seed = e.RandomSeed;
  b.width = e.Width;
  b.space_between_cuts = e.SpaceBetweenCuts;
  b.blade_width = e.BladeWidth;
  b.max_pieces_per_bar = e.MaxPiecesPerBar;
  b.max_garbage_waste = e.MaxGarbageWaste;
  b.min_reused_waste = e.MinReusedWaste;
  b.value_mode = e.OptimizationType == 2 ? 1 : 0;
  b.repeat = repeat ? 1 : 0;
  // The builder gets the address of ctx and hands it back as `user`, so ctx must live until the
  // build is over. The strategies keep it as a local around both calls.
  set_pattern_callbacks(b, &ctx, iteration, ready, nullptr);
  b.stop_asked = [](void* engine) { return bar_stop_asked(*static_cast<t_bar_optimizer*>(engine)); };
  b.stop_user = &e;
  const t_piece_list& pieces = *ctx.pieces;
  int unplaced = 0;
  // map[i] is the working position of b.pieces[i]. Both are cleared and filled together, and
  // commit_pattern relies on that match.
  ctx.map.clear();
  b.pieces.clear();
  const bool mapped = for_each_record(pieces.size(), &e, [&](std::size_t k) {
    const t_demand_piece& p = pieces[k];
    if (s.piece_stock[p.index] != -1)
      return;
    // Counted before the length test, so callers can tell two cases apart: 0 means everything is
    // placed, while a positive count with an empty map means that pieces remain but none fits this
    // bar.
    ++unplaced;
    if (p.length <= bar.length)
      ctx.map.push_back(static_cast<int>(k));
  });
  if (mapped) {
    b.pieces.reserve(ctx.map.size());
    const bool copied = for_each_record(ctx.map.size(), &e, [&](std::size_t i) {
      t_demand_piece copy = pieces[ctx.map[i]];
      // The copy belongs to the builder, so its counter starts at zero for each build and the
      // working list is not changed.
      copy.placed_counter = 0;
      b.pieces.push_back(copy);
    });
    if (copied)
      return unplaced;
  }
  ctx.map.clear();
  b.pieces.clear();
  return -1;
}

// Sums the two figures that add_bar_to_solution does not keep. Both start from zero, so running it
// again gives the same result.
void finish_strategy(t_bar_solution& s)
{
  s.utilized_stock_length = 0;
  s.waste_fara_lama = 0.0;
  for (const auto& bar : s.bars) {
    s.utilized_stock_length += bar.length;
    s.waste_fara_lama += bar.waste_without_blade;
  }
}

// Takes the next bar of the list, builds one pattern for it and lets commit_pattern repeat that
// pattern over the following bars. The number of bars in the solution is also the position in the
// list, so a round goes on exactly where the last commit ended.
void repeated_pattern(t_bar_optimizer& e, t_bar_solution& s, const t_bar_list& bars, const t_piece_list& pieces,
                      bool first_only)
{
  t_commit_context ctx;
  ctx.engine = &e;
  ctx.solution = &s;
  ctx.pieces = &pieces;
  ctx.bars = &bars;
  ctx.repeating = true;
  while (s.bars.size() < bars.size()) {
    e.bar_progress.call();
    if (e.idle) {
      if (first_only)
        e.strategy_keep_switch = 0;
      break;
    }
    const t_repository_bar& bar = bars[s.bars.size()];
    if (prepare_builder(e, s, bar, first_only ? 1 : e.OptimizationLevel, true,
                        first_only ? stop_first_iteration : stagnation_poll, commit_pattern, ctx) < 0) {
      if (first_only)
        e.strategy_keep_switch = 0;
      break;
    }
    if (ctx.map.empty())
      break;
    const int handed = static_cast<int>(ctx.map.size());
    build_pattern(e.builder);
    // No added bar means the list position did not move, and the next round would build for the
    // same bar again without end. This test comes first because back() needs at least one bar. The
    // second test ends the run when the last bar took all the pieces handed over.
    if (ctx.added == 0 || s.bars.back().num_utilized() >= handed)
      break;
  }
  finish_strategy(s);
}

// Each round builds a trial pattern for the candidate bars, picks one by the chosen measure and
// builds again for that bar, this time committing. The second build is needed because a trial
// keeps only its figures, not its placements.
void trial_search(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars,
                  std::int32_t limit, bool most_used)
{
  t_commit_context ctx;
  ctx.engine = &e;
  ctx.solution = &s;
  ctx.pieces = &pieces;
  ctx.bars = &bars;
  // Per stock bar, its position in the solution, or -1 while it is free. A stock bar is therefore
  // committed at most once.
  std::vector<int> used(bars.size(), -1);
  while (s.bars.size() < bars.size() && !poll_bar_stop(e)) {
    double best_waste = 9.2233720368547758e18;
    double best_used = 0.0;
    int chosen = -1;
    bool nothing_left = false;
    std::int32_t last_length = -1;
    for (std::size_t i = 0; i < bars.size(); ++i) {
      // A bar as long as the one just tried gets the same pieces and the same length, so it is
      // passed over. This saves most when equal lengths stand next to each other in the list.
      if (used[i] >= 0 || bars[i].length == last_length)
        continue;
      if (poll_bar_stop(e))
        break;
      const int unplaced =
          prepare_builder(e, s, bars[i], e.OptimizationLevel, false, stagnation_poll, record_trial, ctx);
      if (unplaced < 0)
        break;  // stopped
      if (unplaced == 0) {
        nothing_left = true;
        break;
      }
      // Set after prepare_builder and before the build, here and again before the committing
      // build, so both searches run under the same limit.
      e.builder.exact_fill_limit = limit;
      last_length = bars[i].length;
      // The notification may not come at all; without the reset the figures of the previous bar
      // would pass for this one's.
      e.trial_pieces = 0;
      build_pattern(e.builder);
      if (e.trial_pieces < 1)
        continue;
      if (!most_used) {
        // The improvement must exceed the tolerance, so among nearly equal wastes the bar earlier
        // in the list stays chosen.
        if (e.trial_waste < best_waste - e.tolerance) {
          chosen = static_cast<int>(i);
          best_waste = e.trial_waste;
        }
      } else {
        // The two measures can disagree. If a bar of 3000 leaves 200 and one of 6000 leaves 900,
        // least waste picks the first, while most used picks the second, since 5100 is more than
        // 2800. Equal use is decided by the smaller waste.
        const double u = bars[i].length - e.trial_waste;
        const int c = compare_with_tolerance(u, best_used, e.tolerance);
        if (c > 0) {
          chosen = static_cast<int>(i);
          best_used = u;
          best_waste = e.trial_waste;
        } else if (c == 0 && e.trial_waste < best_waste - e.tolerance) {
          chosen = static_cast<int>(i);
          best_waste = e.trial_waste;
        }
      }
    }
    if (nothing_left || chosen < 0 || e.idle)
      break;
    ctx.chosen = chosen;
    if (prepare_builder(e, s, bars[chosen], e.OptimizationLevel, false, stagnation_poll, commit_pattern, ctx) <= 0)
      break;  // nothing left, or stopped
    e.builder.exact_fill_limit = limit;
    build_pattern(e.builder);
    if (ctx.added == 0)
      break;  // the same search found nothing this time: avoid spinning
    used[chosen] = static_cast<int>(s.bars.size()) - 1;
  }
  finish_strategy(s);
}

}  // namespace

void fill_bars_by_repeated_pattern(t_bar_optimizer& e, t_bar_solution& s, const t_bar_list& bars,
                                   const t_piece_list& pieces)
{
  repeated_pattern(e, s, bars, pieces, false);
}

void fill_bars_by_first_pattern(t_bar_optimizer& e, t_bar_solution& s, const t_bar_list& bars,
                                const t_piece_list& pieces)
{
  repeated_pattern(e, s, bars, pieces, true);
}

void fill_bars_by_least_waste_bar(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces,
                                  const t_bar_list& bars, std::int32_t limit)
{
  trial_search(e, s, pieces, bars, limit, false);
}

void fill_bars_by_most_used_bar(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces,
                                const t_bar_list& bars, std::int32_t limit)
{
  trial_search(e, s, pieces, bars, limit, true);
}

// Offers each bar of the list once, in order, with a single pattern per bar. A bar that no
// remaining piece fits is passed over and the next one is tried, since it may be longer.
void fill_bars_in_order(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars)
{
  t_commit_context ctx;
  ctx.engine = &e;
  ctx.solution = &s;
  ctx.pieces = &pieces;
  ctx.bars = &bars;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    e.bar_progress.call();
    if (e.idle) {
      e.strategy_keep_switch = 0;
      break;
    }
    ctx.chosen = static_cast<int>(i);
    const int unplaced =
        prepare_builder(e, s, bars[i], e.OptimizationLevel, false, stagnation_poll, commit_pattern, ctx);
    if (unplaced < 0)
      e.strategy_keep_switch = 0;  // stopped, as above
    // Zero means all pieces are placed: the loop ends as well, but the keep switch stays as it
    // was.
    if (unplaced <= 0)
      break;
    if (!ctx.map.empty())
      build_pattern(e.builder);
  }
  finish_strategy(s);
}

// ---------------------------------------------------------------- direct fitting

namespace {

// The bars of a direct fill: one per stock bar of the list, in its order.
// A bar gets its record when its first piece goes onto it; until then it is
// the whole stock bar. The totals count every bar from the start, as if each
// were open. The list can hold millions: `run`, when given, is looked at
// between blocks of bars, and a stop leaves the bars counted so far (the fill
// then ends at its first look and closes them).
struct t_open_bars {
  const t_bar_list& stock;
  // Lower than stock.size() when a stop came during the count. `record` has this size, so loops
  // over the bars must end here and not at the end of the list.
  std::size_t count = 0;             // stock bars counted
  std::vector<std::int32_t> record;  // per stock bar: its position in `open`, -1 none yet
  std::vector<t_solution_bar> open;  // in the order the bars got a piece

  t_open_bars(t_bar_solution& s, const t_bar_list& bars, t_bar_optimizer* run) : stock(bars)
  {
    for_each_record(bars.size(), run, [&](std::size_t p) {
      ++s.num_wastes;
      s.waste += bars[p].length;
      s.cost += bars[p].price;
      ++count;
    });
    record.assign(count, -1);
  }
  double waste(std::size_t p) const
  {
    return record[p] < 0 ? static_cast<double>(stock[p].length) : open[record[p]].waste;
  }
  int pieces(std::size_t p) const { return record[p] < 0 ? 0 : open[record[p]].num_utilized(); }
  bool can_take(std::size_t p, const t_demand_piece& x, std::int32_t limit) const
  {
    // The blade is left out on purpose: the last piece of a bar may end so close to the bar's end
    // that a full cut no longer fits, and place_piece handles that case. A limit of 0 means no
    // piece limit.
    return waste(p) >= x.length && (limit == 0 || pieces(p) < limit);
  }
  // Opens the bar on first use. The reference is good only until another bar is opened, because
  // the growing vector may move its records.
  t_solution_bar& bar(std::size_t p)
  {
    if (record[p] < 0) {
      t_solution_bar bar;
      bar.length = stock[p].length;
      bar.waste = stock[p].length;
      bar.cost = stock[p].price;
      bar.stock_index = stock[p].index;
      bar.sequence = static_cast<std::int32_t>(p);
      record[p] = static_cast<std::int32_t>(open.size());
      open.push_back(std::move(bar));
    }
    return open[record[p]];
  }
};

// Needs a bar with room for the piece itself, as can_take checks. Waste is lowered in the bar and
// in the solution by the same amount, so the totals stay the sum over the bars. With a blade of 4,
// a bar of 1000 has 396 left after a piece of 600.
void place_piece(t_bar_solution& s, t_solution_bar& bar, const t_demand_piece& x, std::int32_t blade)
{
  const double need = static_cast<double>(x.length) + blade;
  if (bar.waste >= need) {
    bar.waste -= need;
    s.waste -= need;
    bar.last_blade_thick = blade;
    if (bar.waste == 0.0)
      --s.num_wastes;
  } else {
    // The piece fits but a full blade behind it does not. With 396 left, a piece of 394 and a
    // blade of 4, the last cut is recorded as 2 wide and the bar has no waste.
    s.waste -= bar.waste;
    bar.last_blade_thick = bar.waste - x.length;
    bar.waste = 0.0;
    --s.num_wastes;
  }
  bar.utility += x.value;
  s.utility += x.value;
  bar.utilized_part_length += x.length;
  if (static_cast<std::size_t>(x.index) < s.piece_stock.size())
    s.piece_stock[x.index] = bar.stock_index;
  t_piece_placement p;
  p.piece = x.index;
  bar.placements.push_back(p);
}

// Gives the solution (reset, without bars) the bars with pieces in stock
// order and takes the others out of the totals.
void close_bars(t_bar_solution& s, t_open_bars& o, bool refill_piece_map)
{
  std::fill(s.utilized_stocks.begin(), s.utilized_stocks.end(), -1);
  s.utilized_part_length = 0;
  s.utilized_stock_length = 0;
  s.bars.reserve(o.open.size());
  for (std::size_t p = 0; p < o.count; ++p) {
    if (o.record[p] < 0) {
      s.waste -= o.stock[p].length;
      --s.num_wastes;
      s.cost -= o.stock[p].price;
      continue;
    }
    t_solution_bar& bar = o.open[o.record[p]];
    if (bar.stock_index >= 0 && static_cast<std::size_t>(bar.stock_index) < s.utilized_stocks.size())
      s.utilized_stocks[bar.stock_index] = static_cast<std::int32_t>(s.bars.size());
    s.utilized_part_length += bar.utilized_part_length;
    s.utilized_stock_length += bar.length;
    s.bars.push_back(std::move(bar));
  }
  if (refill_piece_map) {
    std::fill(s.piece_stock.begin(), s.piece_stock.end(), -1);
    for (const auto& bar : s.bars)
      for (const auto& p : bar.placements)
        if (static_cast<std::size_t>(p.piece) < s.piece_stock.size())
          s.piece_stock[p.piece] = bar.stock_index;
  }
  // Material lost to the blade counts in this figure. The bar of 1000 with pieces of 600 and 394
  // adds 6 here although its waste is 0.
  s.waste_fara_lama = static_cast<double>(s.utilized_stock_length - s.utilized_part_length);
}

// Finds the first bar that takes a piece without walking every bar before
// it: the room each bar offers to one more piece (-1 where the piece limit
// is reached), and per block of bars the most of them, in a tree whose nodes
// hold the most of their children. The first block with room enough holds
// the bar. Rooms are whole lengths, so they are kept as such.
class t_first_fit_index {
public:
  // Holds a reference to the open bars, which must outlive it. The tree is an array with its root
  // at 1 and the children of n at 2n and 2n+1. For 40 bars there are 3 blocks, rounded up to 4
  // leaves at places 4 to 7; the spare leaf keeps -1 and is never chosen. With no bars the root
  // alone is left at -1.
  t_first_fit_index(const t_open_bars& o, std::int32_t limit) : o_(o), limit_(limit), room_(o.count)
  {
    for (std::size_t p = 0; p < o.count; ++p)
      room_[p] = room_of(p);
    const std::size_t blocks = (o.count + k_block - 1) / k_block;
    while (leaves_ < blocks)
      leaves_ *= 2;
    most_.assign(2 * leaves_, -1);
    for (std::size_t b = 0; b < blocks; ++b)
      most_[leaves_ + b] = block_most(b);
    for (std::size_t n = leaves_ - 1; n >= 1; --n)
      most_[n] = std::max(most_[2 * n], most_[2 * n + 1]);
  }

  // The first bar that takes x; o.count when none does.
  std::size_t first_taking(const t_demand_piece& x) const
  {
    if (most_[1] < x.length)
      return o_.count;
    std::size_t n = 1;
    while (n < leaves_)
      n = most_[2 * n] >= x.length ? 2 * n : 2 * n + 1;
    const std::size_t from = (n - leaves_) * k_block;
    for (std::size_t p = from; p < std::min(from + k_block, o_.count); ++p)
      if (room_[p] >= x.length)
        return p;
    return o_.count;  // not reached: the block's most says one bar takes it
  }

  // After bar p took a piece.
  void update(std::size_t p)
  {
    room_[p] = room_of(p);
    std::size_t n = leaves_ + p / k_block;
    most_[n] = block_most(p / k_block);
    for (n /= 2; n >= 1; n /= 2)
      most_[n] = std::max(most_[2 * n], most_[2 * n + 1]);
  }

private:
  static constexpr std::size_t k_block = 16;

  std::int32_t room_of(std::size_t p) const
  {
    return limit_ == 0 || o_.pieces(p) < limit_ ? static_cast<std::int32_t>(o_.waste(p)) : -1;
  }
  std::int32_t block_most(std::size_t b) const
  {
    std::int32_t most = -1;
    for (std::size_t p = b * k_block; p < std::min((b + 1) * k_block, o_.count); ++p)
      most = std::max(most, room_[p]);
    return most;
  }

  const t_open_bars& o_;
  std::int32_t limit_;
  std::vector<std::int32_t> room_;
  std::size_t leaves_ = 1;
  std::vector<std::int32_t> most_;
};

// Each piece onto the first bar that takes it.
void fill_first_fit(t_bar_solution& s, t_open_bars& o, const t_piece_list& pieces, std::int32_t piece_limit,
                    std::int32_t blade_width, t_bar_optimizer* run)
{
  t_first_fit_index index(o, piece_limit);
  for (const auto& x : pieces) {
    if (run != nullptr && bar_stop_asked(*run))
      break;
    const std::size_t p = index.first_taking(x);
    // No bar has room: the piece stays unplaced and the shorter or later ones still get their
    // turn.
    if (p == o.count)
      continue;
    place_piece(s, o.bar(p), x, blade_width);
    index.update(p);
  }
}

}  // namespace

double fill_bars_first_fit_open(t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars,
                                std::int32_t piece_limit, std::int32_t blade_width, t_bar_optimizer* run)
{
  t_open_bars o(s, bars, run);
  fill_first_fit(s, o, pieces, piece_limit, blade_width, run);
  close_bars(s, o, false);
  return s.waste_fara_lama;
}

// Best fit over the bars used so far plus one fresh bar. The first piece goes to the first bar
// that takes it; later pieces go where the least length remains, and on equal rests the earlier
// bar wins.
double fill_bars_best_fit_window(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces,
                                 const t_bar_list& bars)
{
  t_open_bars o(s, bars, &e);
  const int count = static_cast<int>(o.count);
  // Highest bar position that holds a piece, -1 before the first placement.
  int reach = -1;
  for (const auto& x : pieces) {
    if (count == 0 || poll_bar_stop(e))
      break;
    double best = static_cast<double>(bars.back().length) + 1.0;
    int choice = -1;
    // With reach at 1 and 5 bars, positions 0 to 2 are looked at. Once the last bar has been
    // reached, the window is the whole list.
    const int end = (reach != -1 && reach + 1 < count) ? reach + 2 : count;
    for (int p = 0; p < end; ++p) {
      if (!o.can_take(p, x, e.MaxPiecesPerBar))
        continue;
      if (reach == -1) {
        choice = p;
        break;
      }
      const double rest = o.waste(p) - x.length;
      if (rest < best) {
        best = rest;
        choice = p;
      }
    }
    if (choice < 0)
      continue;
    // Grows by at most one per piece after the first, because the window ends one bar beyond it. A
    // piece that found no bar leaves it unchanged.
    reach = std::max(reach, choice);
    place_piece(s, o.bar(choice), x, e.BladeWidth);
  }
  close_bars(s, o, false);
  return s.waste_fara_lama;
}

double fill_bars_first_fit(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars)
{
  t_open_bars o(s, bars, &e);
  fill_first_fit(s, o, pieces, e.MaxPiecesPerBar, e.BladeWidth, &e);
  // The piece map is rebuilt here from the final placements, unlike in the other two direct fills.
  close_bars(s, o, true);
  return s.waste_fara_lama;
}

// ---------------------------------------------------------------- exhaustive search

namespace {

struct t_order_search {
  t_bar_optimizer* e = nullptr;
  t_bar_solution* result = nullptr;
  const t_piece_list* pieces = nullptr;
  const t_bar_list* bars = nullptr;
  // Shared by all orders of one search: node_counter is set to zero once, not per order.
  std::int32_t budget = 0;
  std::vector<int> order;
  std::vector<int> bar_used;
  // Pieces taken by earlier bars of the order being evaluated; cleared when the next order starts.
  std::vector<int> piece_used;
  std::vector<int> pattern;  // working positions in the current pattern
  std::vector<int> in_pattern;
};

// Goes depth first through sets of free pieces and keeps the best one in `bar`. Positions only
// increase along a path, so each set is visited once and not in all its arrangements. Until
// evaluate_order translates them, the placements hold working positions and not piece indexes.
void single_bar_search(t_order_search& o, t_solution_bar& bar, int depth, double value, std::int64_t length,
                       std::int64_t used, int last_position)
{
  t_bar_optimizer& e = *o.e;
  const t_piece_list& pieces = *o.pieces;
  if (depth >= 1) {
    // The first pattern is kept without a comparison. After that type 0 looks for less waste and
    // type 2 for more value; with another type the first pattern stays.
    bool take = bar.placements.empty();
    if (!take) {
      if (e.OptimizationType == 0)
        take = static_cast<double>(length - used) < bar.waste;
      else if (e.OptimizationType == 2)
        take = value > bar.utility;
    }
    if (take) {
      bar.placements.clear();
      for (int k = 0; k < depth; ++k) {
        t_piece_placement p;
        p.piece = o.pattern[k];
        bar.placements.push_back(p);
      }
      bar.waste = static_cast<double>(length - used);
      bar.utility = value;
    }
    ++e.node_counter;
  }
  if (e.node_counter >= o.budget || (e.MaxPiecesPerBar > 0 && depth >= e.MaxPiecesPerBar) || used >= length)
    return;
  for (int k = last_position + 1; k < static_cast<int>(pieces.size()); ++k) {
    if (o.piece_used[k] || o.in_pattern[k])
      continue;
    if (e.node_counter >= o.budget)
      break;
    const std::int64_t h = pieces[k].length;
    std::int64_t next = 0;
    // `used` includes a blade per piece. With length 1000 and blade 4, a piece of 600 gives 604; a
    // further piece of 396 fits exactly but leaves no room for its cut, so the bar counts as full
    // at 1000.
    if (length >= used + h + e.BladeWidth)
      next = used + h + e.BladeWidth;
    else if (length >= used + h)
      next = length;
    else
      continue;
    o.pattern.resize(static_cast<std::size_t>(depth) + 1);
    o.pattern[depth] = k;
    o.in_pattern[k] = 1;
    single_bar_search(o, bar, depth + 1, value + pieces[k].value, length, next, k);
    o.in_pattern[k] = 0;
  }
}

// Fills the bars one after another in the given order, each with the best pattern for the pieces
// still free. It works on a local solution, so the best result so far survives an order that turns
// out worse.
void evaluate_order(t_order_search& o)
{
  t_bar_optimizer& e = *o.e;
  const t_piece_list& pieces = *o.pieces;
  const t_bar_list& bars = *o.bars;
  t_bar_solution local;
  set_solution_sizes(local, o.result->num_stock, o.result->num_parts, o.result->allocated_num_stock,
                     o.result->allocated_num_parts);
  reset_bar_solution(local);
  std::fill(o.piece_used.begin(), o.piece_used.end(), 0);
  std::size_t placed = 0;
  for (std::size_t p = 0; p < o.order.size(); ++p) {
    if (placed == pieces.size() || e.node_counter >= o.budget)
      break;
    const t_repository_bar& B = bars[o.order[p]];
    t_solution_bar bar;
    bar.length = B.length;
    bar.stock_index = B.index;
    bar.sequence = static_cast<std::int32_t>(p);
    bar.cost = B.price;
    std::fill(o.in_pattern.begin(), o.in_pattern.end(), 0);
    single_bar_search(o, bar, 0, 0.0, B.length, 0, -1);
    if (bar.placements.empty())
      continue;
    for (auto& pl : bar.placements) {
      const t_demand_piece& x = pieces[pl.piece];
      // The working position is needed for the used mark, so this must come before the placement
      // is overwritten with the piece's own index.
      o.piece_used[pl.piece] = 1;
      pl.piece = x.index;
      local.piece_stock[x.index] = B.index;
      bar.utilized_part_length += x.length;
      ++placed;
    }
    add_bar_to_solution(local, std::move(bar));
  }
  local.utilized_stock_length = 0;
  for (const auto& bar : local.bars)
    local.utilized_stock_length += bar.length;
  // An order during which the budget ran out is not compared, because its last bars were searched
  // only in part or not at all.
  if (e.node_counter < o.budget && better_solution(local, *o.result, e.OptimizationType, e.tolerance))
    *o.result = local;
}

// Builds the orders position by position and evaluates each complete one. bar_used is restored
// after each branch, so the sibling branches start from the same state.
void search_orders(t_order_search& o, std::size_t p)
{
  if (o.e->node_counter >= o.budget)
    return;
  const t_bar_list& bars = *o.bars;
  if (p == bars.size()) {
    evaluate_order(o);
    return;
  }
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (o.bar_used[i])
      continue;
    // Bars of equal length are used only from left to right, which drops orders that differ just
    // by swapping them. Lengths 3000, 3000 and 6000 give 3 orders instead of 6. Equal lengths must
    // be neighbours in the list for this to work.
    if (i == 0 || bars[i - 1].length != bars[i].length || o.bar_used[i - 1]) {
      o.order[p] = static_cast<int>(i);
      o.bar_used[i] = 1;
      search_orders(o, p + 1);
      o.bar_used[i] = 0;
    }
  }
}

}  // namespace

double search_bar_orders(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars)
{
  t_order_search o;
  o.e = &e;
  o.result = &s;
  o.pieces = &pieces;
  o.bars = &bars;
  o.budget = e.OptimizationLevel * 1000;
  o.order.assign(bars.size(), 0);
  o.bar_used.assign(bars.size(), 0);
  o.piece_used.assign(pieces.size(), 0);
  o.in_pattern.assign(pieces.size(), 0);
  e.node_counter = 0;
  search_orders(o, 0);
  s.waste_fara_lama = static_cast<double>(s.utilized_stock_length - s.utilized_part_length);
  return s.waste_fara_lama;
}

// Uses piece indexes to look into the engine's demand, so it needs finished placements and not
// working positions. Only the order inside a bar changes; the totals stay valid.
void order_pieces_in_bars(const t_bar_optimizer& e, t_bar_solution& s)
{
  const auto& d = e.demand;
  for (auto& bar : s.bars) {
    if (bar.placements.empty())
      continue;
    bool square = true;
    // A single piece with another angle leaves the whole bar in the order it was built.
    for (const auto& p : bar.placements)
      square = square && d[p.piece].angle_1 == 90.0 && d[p.piece].angle_2 == 90.0;
    if (!square)
      continue;
    // Whole placements are exchanged, so whatever else a placement carries moves with its piece.
    auto& pl = bar.placements;
    for (std::size_t i = 0; i < pl.size(); ++i)
      for (std::size_t j = i + 1; j < pl.size(); ++j)
        if (d[pl[i].piece].length < d[pl[j].piece].length)
          std::swap(pl[i], pl[j]);
  }
}
