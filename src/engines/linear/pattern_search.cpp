// The cutting-pattern LP search: piece and stock kinds, pattern enumeration,
// exhaustive and bounded choice, column generation with greedy and knapsack
// pricing, cutting whole repetitions, and the remainder by a plain strategy.

#include "engines/linear/bar_sorts.h"
#include "engines/linear/bar_strategies.h"
#include "engines/linear/pattern_dive.h"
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
  // Uncut pieces left of the kind. place_next_piece lowers it as it raises `first`, so the records
  // from first to first + count - 1 are exactly the ones still to cut.
  std::int32_t count = 0;
  std::int32_t first = 0;  // position of the next uncut piece in the working list
  double angle_1 = 90.0;
  double angle_2 = 90.0;
};

// Stock bars with equal records, kept like the pieces: `first` is the position of the next unused
// bar in the bar list, `count` the bars left from there on. append_cut_bar moves both together.
struct t_merged_stock {
  std::int64_t length = 0;
  std::int32_t count = 0;
  double price = 0.0;
  std::int32_t first = 0;
};

// The working state of a search. Cutting lowers the counts and prune_kinds removes whole kinds,
// while the two maps keep the numbering group_kinds gave, so the maps may be read only as long as
// nothing has been pruned.
struct t_kinds {
  std::vector<t_merged_piece> pieces;
  std::vector<t_merged_stock> stock;
  std::vector<int> piece_map;  // record index -> kind
  std::vector<int> stock_map;
};

// False when a stop of the run ended it early (millions of records take a while).
bool group_kinds(const t_piece_list& pieces, const t_bar_list& bars, std::int32_t blade, t_kinds& k,
                 t_bar_optimizer* run)
{
  int top = -1;
  const bool pieces_grouped = for_each_record(pieces.size(), run, [&](std::size_t i) {
    const t_demand_piece& p = pieces[i];
    // A record is compared just with the one before it, so equal pieces must stand next to each
    // other in the list. Equal pieces apart from each other would become two kinds, and first plus
    // count can describe a kind only because its records are consecutive.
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
  });
  if (!pieces_grouped)
    return false;
  // Sized by the largest record index seen, not by the number of records, since the list may hold
  // a part of the indexes. An index that does not occur keeps -1, which pattern_pool_search takes
  // as unknown.
  k.piece_map.assign(static_cast<std::size_t>(top + 1), -1);
  // The second pass repeats the comparison of the first one, so this counter runs in step with the
  // positions in k.pieces. The two conditions must stay the same.
  int piece_kind = -1;
  const bool pieces_mapped = for_each_record(pieces.size(), run, [&](std::size_t i) {
    if (i == 0 || !demand_pieces_equal(pieces[i], pieces[i - 1]))
      ++piece_kind;
    k.piece_map[pieces[i].index] = piece_kind;
  });
  if (!pieces_mapped)
    return false;
  top = -1;
  const bool bars_grouped = for_each_record(bars.size(), run, [&](std::size_t i) {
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
  });
  if (!bars_grouped)
    return false;
  k.stock_map.assign(static_cast<std::size_t>(top + 1), -1);
  int stock_kind = -1;
  return for_each_record(bars.size(), run, [&](std::size_t i) {
    if (i == 0 || !repository_bars_equal(bars[i], bars[i - 1]))
      ++stock_kind;
    k.stock_map[bars[i].index] = stock_kind;
  });
}

// ---------------------------------------------------------------- generation

constexpr std::size_t k_enumeration_cap = 1000;

// What stays the same through the recursion of enumerate_from. last_use gives, per piece kind, the
// position of the last listed pattern that contains it, or -1.
struct t_enumeration {
  const std::vector<t_merged_piece>* kinds = nullptr;
  std::vector<t_cutting_pattern>* list = nullptr;
  std::vector<int>* last_use = nullptr;
};

// Chooses the quantity of kind d and recurses to the next kind. The pattern p is shared by all
// levels: its waste holds the length still free, and each level undoes its own change before it
// tries the next quantity.
void enumerate_from(t_enumeration& en, t_cutting_pattern& p, std::size_t d)
{
  auto& list = *en.list;
  // The test is "above the cap", so an overfull listing ends with more patterns than the cap. The
  // callers recognise an unusable list by that size.
  if (list.size() > k_enumeration_cap)
    return;
  const auto& kinds = *en.kinds;
  if (d == kinds.size()) {
    list.push_back(p);
    // Later patterns overwrite earlier positions, which leaves the last pattern with the kind.
    // exhaustive_from needs this to know when a kind has its final chance to be covered.
    for (std::size_t k = 0; k < kinds.size(); ++k)
      if (p.quantities[k] > 0)
        (*en.last_use)[k] = static_cast<int>(list.size()) - 1;
    return;
  }
  const double w = p.waste;
  // As many as fit in the free length, but no more than are left to cut: with 1000 free, a length
  // of 300 and 2 pieces left this is min(3, 2) = 2.
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(w / kinds[d].length), kinds[d].count);
  // The last kind is taken at its largest quantity only, as fewer would just leave room unused.
  // With a stock length of 1000, lengths 400 and 300 and 5 pieces of each, the patterns are (0,3),
  // (1,2) and (2,0).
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

// Lists the patterns of one stock kind after the other. The free length starts at the widened
// stock length, to match the blade that each piece length carries.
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

// Quotient rounded up, for b above 0. A demand that is already met or exceeded gives 0 instead of
// a negative number of bars; 7 pieces at 3 per bar give 3 bars.
std::int64_t ceil_div(std::int64_t a, std::int64_t b)
{
  return a <= 0 ? 0 : (a + b - 1) / b;
}

// State of the search for the cheapest cover. Covered amounts may exceed the demand here, and the
// stock counts are not looked at: cut_patterns limits the bars to those there are, and
// cutting_pattern_search plans again for what is left.
struct t_exhaustive {
  const t_kinds* k = nullptr;
  std::vector<t_cutting_pattern>* list = nullptr;
  const std::vector<int>* last_use = nullptr;
  std::vector<std::int64_t> covered;
  std::vector<std::int32_t> current;
  double cost = 0.0;
  // Near the largest double, so that the first full cover found is accepted whatever it costs.
  double best = 1.7e308;
};

// Decides how many bars to cut of the pattern at position depth, then recurses to the next
// pattern. A branch ends when the demand is covered or the patterns run out; the latter records
// nothing.
void exhaustive_from(t_exhaustive& x, std::size_t depth)
{
  const auto& kinds = x.k->pieces;
  bool all = true;
  for (std::size_t i = 0; i < kinds.size() && all; ++i)
    all = x.covered[i] >= kinds[i].count;
  if (all) {
    // A cover must be cheaper by at least 1e-6 to replace the best one, so among equal costs the
    // first found stays and rounding in the running cost does not swap them.
    if (x.cost <= x.best - 1e-6) {
      x.best = x.cost;
      // Patterns from depth on have not been decided in this branch and are not needed, so they
      // get 0 and overwrite what an earlier, dearer cover left there.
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
    // More bars than the largest need would add cost without covering anything new. If this is the
    // last pattern with the kind, its need is also the least number, since no later pattern can
    // make up for it. With 10 pieces uncovered at 3 per bar the need is 4: c runs from 0 to 4, or
    // is 4 alone if this is the last chance and no other kind needs more.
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

// Returns false when there are too many patterns or too many combinations of them. In the second
// case the list stays filled, and the bounded search and the dive make use of it.
bool choose_patterns_exhaustively(const t_kinds& k, std::vector<t_cutting_pattern>& list, int level)
{
  std::vector<int> last_use;
  enumerate_patterns(k, list, last_use);
  if (list.size() > k_enumeration_cap)
    return false;
  // The product of (m + 1) over the patterns is an upper bound on the combinations, as a pattern
  // is used 0 to m times. At level 1 five patterns with m = 9 give 100000 and are still searched;
  // a sixth gives 1000000 and the search is refused.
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

// State of the second search, which works the other way round from t_exhaustive: it stays within
// both the demand and the stock counts, and looks for the greatest piece length covered, then for
// the lower cost.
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
  // Complete choices looked at so far, compared with `limit` to end the search.
  std::int64_t leaves = 0;
  std::int64_t limit = 0;
};

// Tries the possible numbers of bars of the pattern at position depth. A choice is judged once a
// number is set for every pattern, so pieces may remain uncovered in the result.
void bounded_from(t_bounded& b, std::size_t depth)
{
  if (b.leaves >= b.limit)
    return;
  auto& list = *b.list;
  if (depth == list.size()) {
    // More covered length wins outright; cost decides only between lengths within 1e-6 of each
    // other. best_length starts at 0, so a choice that covers something replaces the initial
    // state.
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
  // The most bars that neither run out of stock nor cut more pieces than are left. With 7 pieces
  // left at 2 per bar and 5 bars in stock this is 3; the odd piece is left to other patterns.
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (p.quantities[i] > 0)
      e = std::min(e, (kinds[i].count - b.covered[i]) / p.quantities[i]);
  // Nothing can be cut of this pattern here, but the recursion must still go on, because a choice
  // is recorded only at the end of the list.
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

// True only if the search ended below its limit. On reaching it the repetitions found so far are
// not used: the caller goes on to the dive, which takes just the stock kind and quantities from
// the list.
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

// The dive's view of the kinds: widened lengths, counts, prices. Pieces whose
// ends differ make millions of kinds: the stop is looked at between blocks of
// them, and false means it came first.
bool dive_input(t_bar_optimizer& e, const t_kinds& k, t_dive_input& in)
{
  in.piece_lengths.reserve(k.pieces.size());
  in.piece_counts.reserve(k.pieces.size());
  const bool pieces_copied = for_each_record(k.pieces.size(), &e, [&](std::size_t i) {
    in.piece_lengths.push_back(k.pieces[i].length);
    in.piece_counts.push_back(k.pieces[i].count);
  });
  if (!pieces_copied)
    return false;
  in.stock_lengths.reserve(k.stock.size());
  in.stock_counts.reserve(k.stock.size());
  in.stock_prices.reserve(k.stock.size());
  const bool stock_copied = for_each_record(k.stock.size(), &e, [&](std::size_t i) {
    const t_merged_stock& kind = k.stock[i];
    in.stock_lengths.push_back(kind.length);
    in.stock_counts.push_back(kind.count);
    // The dive requires prices above 0, so a stock kind without a price gets a tiny one that
    // hardly counts beside real prices.
    in.stock_prices.push_back(kind.price > 0.0 ? kind.price : 1e-9);
  });
  if (!stock_copied)
    return false;
  in.blade = e.BladeWidth;
  in.garbage = e.MaxGarbageWaste;
  in.reused = e.MinReusedWaste;
  in.level = e.OptimizationLevel;
  in.seed = e.RandomSeed;
  // The dive gets a pointer to the run's own flag, so a stop set while it is searching, also from
  // within the progress call, is visible to it.
  in.stop = &e.idle;
  // The bar progress notification (at most every few tens of
  // milliseconds): the owner may answer it with a stop.
  in.progress = [&e] { poll_bar_stop(e); };
  return true;
}

// Column generation and residual diving (the dive starts from the listed
// patterns, when there are any). The list then holds the bars of the dive,
// each pattern with its number of bars as repetitions. Returns the dive's
// lower bound on the cost of cutting every piece (0 when none is known).
double choose_patterns_by_dive(t_bar_optimizer& e, const t_kinds& k, std::vector<t_cutting_pattern>& list)
{
  t_dive_input in;
  if (!dive_input(e, k, in)) {
    list.clear();  // stopped: no pattern is cut
    return 0.0;
  }
  // A list above the cap was cut short, so it is not handed over as a start. With waste bounds set
  // nothing was listed, and the dive starts without patterns.
  if (list.size() <= k_enumeration_cap)
    for (const auto& p : list) {
      in.start_stock.push_back(p.merged_stock);
      in.start_quantities.push_back(p.quantities);
    }
  list.clear();
  const t_dive_output out = choose_patterns_by_diving(in);
  if (out.guard_fired)
    ++e.time_guard_fired;
  for (const auto& bars : out.bars) {
    t_cutting_pattern p = make_cutting_pattern(static_cast<int>(k.pieces.size()));
    p.merged_stock = bars.stock;
    p.quantities = bars.quantities;
    // The dive returns quantities only, so used length and waste are worked out again from widened
    // lengths. With blade 3, a bar of 1000 and two pieces of 400 this gives 806 used and 1003 -
    // 806 = 197 left.
    for (std::size_t i = 0; i < k.pieces.size(); ++i)
      p.utilized_length += static_cast<double>(p.quantities[i]) * static_cast<double>(k.pieces[i].length);
    p.waste = static_cast<double>(k.stock[static_cast<std::size_t>(bars.stock)].length) - p.utilized_length;
    p.repetitions = static_cast<double>(bars.copies);
    list.push_back(std::move(p));
  }
  return out.lower_bound;
}

// ---------------------------------------------------------------- cutting

struct t_cut_state {
  // Bars cut, summed over the passes. The two flags below belong to one pass:
  // cutting_pattern_search clears them before cutting, and prune_kinds reads them to see which
  // kinds are worth filtering.
  int bars_made = 0;
  bool piece_kind_used_up = false;
  bool stock_kind_used_up = false;
};

// Adds a finished bar, cut from the stock kind's next bar, to the solution:
// the stock map, the totals, the list; the stock kind moves on by one bar.
void append_cut_bar(t_bar_solution& s, t_solution_bar bar, const t_bar_list& bars, t_merged_stock& stock,
                    std::int32_t sequence)
{
  const t_repository_bar& stock_bar = bars[stock.first];
  ++stock.first;
  --stock.count;
  bar.sequence = sequence;
  bar.stock_index = stock_bar.index;
  // The map stores the position the bar is about to get in s.bars, so it must be written before
  // the push_back at the end.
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

// Takes one piece of the kind off its kind and places it on the bar.
void place_next_piece(t_bar_solution& s, const t_piece_list& pieces, t_kinds& k, std::size_t kind,
                      const t_repository_bar& stock_bar, t_solution_bar& bar, t_cut_state& st)
{
  // The kind must have a piece left. Pieces are taken in list order, and the record is read before
  // `first` moves on.
  const t_demand_piece& x = pieces[k.pieces[kind].first];
  ++k.pieces[kind].first;
  if (--k.pieces[kind].count == 0)
    st.piece_kind_used_up = true;
  t_piece_placement pl;
  pl.piece = x.index;
  bar.placements.push_back(pl);
  bar.utility += x.value;
  s.piece_stock[x.index] = stock_bar.index;
}

// Books `cut` bars of the pattern: its repetitions left, the stock kind used
// up, the bars made. Returns `cut`.
int count_cut_bars(t_cutting_pattern& p, const t_merged_stock& stock, std::int64_t cut, t_cut_state& st)
{
  // The repetitions that could not be cut stay in the pattern, where any_repetition_left finds
  // them and so learns that the plan was not carried out in full.
  p.repetitions -= static_cast<double>(cut);
  if (cut > 0 && stock.count == 0)
    st.stock_kind_used_up = true;
  st.bars_made += static_cast<int>(cut);
  return static_cast<int>(cut);
}

// Cuts the whole part of every pattern's repetitions, at most as many bars as
// its stock kind has left. A pattern that asks for more pieces of a kind than
// are left is cut with the pieces there are (a cover that cuts more than the
// demand is cut as the demand), and no bar is cut empty.
int cut_patterns(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars, t_kinds& k,
                 std::vector<t_cutting_pattern>& list, t_cut_state& st)
{
  const std::int32_t blade = e.BladeWidth;
  int made = 0;
  // Millions of bars can be cut here: a stop is looked at every block of
  // pieces placed and keeps the bars cut so far.
  std::size_t placed = 0;
  bool stopped = false;
  {
    // Room for every bar the patterns can cut, so that the list does not
    // move millions of bars as it grows.
    std::int64_t stock_left = 0;
    for (const auto& kind : k.stock)
      stock_left += kind.count;
    std::int64_t wanted = 0;
    // Several patterns may ask for the same stock kind, so their sum can exceed the bars there
    // are: two patterns of 5 bars on a single kind with 6 left want 10, and room is made for 6.
    for (const t_cutting_pattern& p : list)
      if (p.repetitions >= 1.0 && p.merged_stock >= 0)
        wanted +=
            std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(p.repetitions)), k.stock[p.merged_stock].count);
    s.bars.reserve(s.bars.size() + static_cast<std::size_t>(std::min(wanted, stock_left)));
  }
  for (t_cutting_pattern& p : list) {
    if (stopped)
      break;
    if (p.repetitions < 1.0 || p.merged_stock < 0)
      continue;
    t_merged_stock& stock = k.stock[p.merged_stock];
    const std::int64_t t = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(p.repetitions)), stock.count);
    // The bars cut from one pattern share this number. It is the position of the first of them, so
    // it grows from pattern to pattern.
    const auto sequence = static_cast<std::int32_t>(s.bars.size());
    std::int64_t cut = 0;
    for (; cut < t; ++cut) {
      // Counted in pieces, not bars, as the work of a bar grows with its pieces. The test comes
      // before a bar is begun, so a stop leaves no half-booked bar.
      if (placed >= k_records_between_stop_checks) {
        placed = 0;
        stopped = poll_bar_stop(e);
        if (stopped)
          break;
      }
      bool any = false;
      for (std::size_t i = 0; i < k.pieces.size() && !any; ++i)
        any = p.quantities[i] > 0 && k.pieces[i].count > 0;
      if (!any)
        break;
      const t_repository_bar& stock_bar = bars[stock.first];
      t_solution_bar bar;
      std::int64_t used = 0;
      // When a kind runs out in the middle of a bar, the bar is finished with the other kinds, so
      // the used length is summed from the pieces really placed and not taken from the pattern.
      for (std::size_t i = 0; i < k.pieces.size(); ++i)
        for (std::int32_t l = 0; l < p.quantities[i] && k.pieces[i].count > 0; ++l) {
          place_next_piece(s, pieces, k, i, stock_bar, bar, st);
          used += k.pieces[i].length;
        }
      bar.length = static_cast<std::int32_t>(stock.length - blade);
      bar.cost = stock.price;
      bar.utilized_part_length = used - std::int64_t{blade} * bar.num_utilized();
      // The free length after one blade per piece, on a stock length that holds one blade extra.
      // With bar 1000 and blade 3, pieces of 400 and 400 leave 1003 - 806 = 197: a last cut of 3
      // and a waste of 194. Pieces of 500 and 495 leave 1003 - 1001 = 2, less than a blade: no
      // waste, and a last cut 2 thick.
      const double R = static_cast<double>(stock.length - used);
      if (R < blade) {
        bar.waste = 0.0;
        bar.last_blade_thick = R;
      } else {
        bar.waste = R - blade;
        bar.last_blade_thick = blade;
      }
      bar.waste_without_blade = static_cast<double>(bar.length - bar.utilized_part_length);
      placed += bar.placements.size();
      append_cut_bar(s, std::move(bar), bars, stock, sequence);
    }
    // Reached after a stop as well, so the bars cut before it are booked.
    made += count_cut_bars(p, stock, cut, st);
  }
  return made;
}

// The pool's patterns: each bar copies its source bar and keeps the kind of
// piece at each position, so its turns and lengths stay those of the source.
int cut_pool_patterns(t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars, t_kinds& k,
                      std::vector<t_cutting_pattern>& list, const std::vector<const t_solution_bar*>& sources,
                      t_cut_state& st)
{
  int made = 0;
  for (std::size_t j = 0; j < list.size(); ++j) {
    t_cutting_pattern& p = list[j];
    if (p.repetitions < 1.0 || p.merged_stock < 0)
      continue;
    t_merged_stock& stock = k.stock[p.merged_stock];
    // Unlike cut_patterns, a bar is cut here only if its pieces are all there, because it must
    // match its source. With 5 bars wanted, 2 pieces per bar and 7 left, t falls to 3.
    std::int64_t t = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(p.repetitions)), stock.count);
    for (std::size_t i = 0; i < k.pieces.size(); ++i) {
      const std::int64_t q = p.quantities[i];
      if (q > 0 && k.pieces[i].count < t * q)
        t = k.pieces[i].count / q;
    }
    if (t <= 0)
      continue;
    const auto sequence = static_cast<std::int32_t>(s.bars.size());
    for (std::int64_t b = 0; b < t; ++b) {
      const t_repository_bar& stock_bar = bars[stock.first];
      // list[j] and sources[j] must belong together. The copy brings the measures of the bar,
      // while its placements are taken out and placed again one by one with uncut pieces of the
      // same kinds.
      t_solution_bar bar = *sources[j];
      std::vector<t_piece_placement> placements = std::move(bar.placements);
      bar.placements.clear();
      bar.utility = 0.0;
      for (auto& pl : placements) {
        // The map can be read without a check, as pattern_pool_search dropped the bars with
        // unknown pieces and pruning comes after this cutting.
        const auto kind = static_cast<std::size_t>(k.piece_map[pl.piece]);
        place_next_piece(s, pieces, k, kind, stock_bar, bar, st);
        bar.placements.back().rotated_ox = pl.rotated_ox;
        bar.placements.back().rotated_oy = pl.rotated_oy;
        bar.placements.back().rotated_oz = pl.rotated_oz;
      }
      append_cut_bar(s, std::move(bar), bars, stock, sequence);
    }
    made += count_cut_bars(p, stock, t, st);
  }
  return made;
}

// Drops kinds that are used up or can no longer be matched. The limits rely on the order of the
// lists: the last stock kind with bars left has to be the longest, and the last piece kind with
// pieces left the shortest.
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
  // Read before k.pieces is replaced below, since h is a position in the old list.
  const std::int64_t h_length = h >= 0 ? k.pieces[h].length : 0;
  // If no piece is left, h is -1 and the used-up flag lets the filter run all the same. It then
  // empties k.pieces, which ends the loop in cutting_pattern_search.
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
    // Moves the source's sequence numbers past the last one of the target, so that groups of equal
    // bars from the two solutions are not taken for one.
    const std::int32_t shift = target.bars.back().sequence + 1;
    for (auto& bar : source.bars)
      bar.sequence += shift;
  }
  // Must be taken before the source's bars are appended: positions in its stock map count from its
  // own first bar and are shifted by this number.
  const auto before = static_cast<std::int32_t>(target.bars.size());
  target.bars.reserve(target.bars.size() + source.bars.size());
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

// Fills the bars still free with the pieces still uncut, in a solution of its own that is merged
// at the end. A stop during the preparation returns before the merge and leaves s as it was.
void remainder(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars,
               const t_kinds& k, bool always_least_waste)
{
  // The lists can hold millions of bars: a stop is looked at before they are
  // built and again before the fill.
  if (poll_bar_stop(e))
    return;
  t_piece_list left;
  for (const auto& kind : k.pieces)
    if (!for_each_record(static_cast<std::size_t>(kind.count), &e,
                         [&](std::size_t i) { left.push_back(pieces[kind.first + i]); }))
      return;
  t_bar_list free_bars;
  for (const auto& kind : k.stock)
    if (!for_each_record(static_cast<std::size_t>(kind.count), &e,
                         [&](std::size_t i) { free_bars.push_back(bars[kind.first + i]); }))
      return;
  if (left.empty() || free_bars.empty())
    return;
  if (free_bars.size() >= 2 && !sort_bars_by_unit_price(free_bars, 1e-6, &e))
    return;
  if (poll_bar_stop(e))
    return;
  t_bar_solution temp;
  // The same sizes as s, so that the piece and stock maps of both solutions have the same indexes
  // when they are merged.
  set_solution_sizes(temp, s.num_stock, s.num_parts, s.allocated_num_stock, s.allocated_num_parts);
  reset_bar_solution(temp);
  // The first-fit fill is not given the waste bounds, so it serves only when neither is set and
  // the caller does not insist on least waste.
  if (always_least_waste || e.MaxGarbageWaste != 0 || e.MinReusedWaste != 0)
    fill_bars_by_least_waste_bar(e, temp, left, free_bars, 1000000000);
  else
    fill_bars_first_fit_open(temp, left, free_bars, 0, e.BladeWidth, &e);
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

// Plans the whole demand, cuts the plan, prunes the kinds and plans again for what is left. The
// loop ends when no pieces or bars remain, on a stop, when a pass cuts nothing, or when a plan is
// cut in full for the second time. What is then left goes to remainder.
void cutting_pattern_search(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars)
{
  // 0 stands for "nothing known". It stays so when the first pass needs no dive.
  e.pattern_bound = 0.0;
  t_kinds k;
  if (!group_kinds(pieces, bars, e.BladeWidth, k, &e))
    return;
  std::vector<t_cutting_pattern> list;
  bool second_chance = false;
  bool first_pass = true;
  t_cut_state st;
  bool do_remainder = true;
  while (!k.pieces.empty()) {
    if (k.stock.empty() || e.idle) {
      do_remainder = !k.stock.empty();
      break;
    }
    list.clear();
    // Small problems: every pattern listed and the cheapest choice searched
    // exhaustively, or within a bound on the choices; otherwise (or when the
    // search gives up) column generation and diving.
    const bool bounded = e.MaxGarbageWaste != 0 || e.MinReusedWaste != 0;
    // The listing does not test remainders against the waste bounds, so with bounds set both small
    // searches are skipped and the dive, which gets the bounds, does the choosing.
    bool chosen = !bounded && choose_patterns_exhaustively(k, list, e.OptimizationLevel);
    if (!chosen && !bounded && list.size() <= k_enumeration_cap)
      chosen = choose_patterns_bounded(k, list, e.OptimizationLevel);
    if (!chosen) {
      const double bound = choose_patterns_by_dive(e, k, list);
      // A later pass sees just the pieces and bars that are left, so its bound would not hold for
      // the whole order.
      if (first_pass)
        e.pattern_bound = bound;
    }
    first_pass = false;
    st.piece_kind_used_up = false;
    st.stock_kind_used_up = false;
    const int made = cut_patterns(e, s, pieces, bars, k, list, st);
    // Without a bar cut the next pass would face the same kinds again, so this is also what
    // guarantees an end.
    if (made == 0)
      break;
    // A plan cut in full may still leave pieces uncovered, so it earns one more plan. A plan with
    // whole repetitions left over goes round again without using up that chance.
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

// Needs no search, only the grouped kinds. A stop during the grouping or copying gives 0, which
// means that no bound is known.
double pattern_cost_bound(t_bar_optimizer& e, const t_piece_list& pieces, const t_bar_list& bars)
{
  t_kinds k;
  t_dive_input in;
  if (!group_kinds(pieces, bars, e.BladeWidth, k, &e) || !dive_input(e, k, in))
    return 0.0;
  return simple_cost_bound(in);
}

// Chooses among finished bars instead of new patterns: each usable pool bar becomes a pattern, the
// fixed-pattern LP weighs them, and copies of the source bars are cut. Pieces not covered that way
// go to remainder.
void pattern_pool_search(t_bar_optimizer& e, t_bar_solution& s, const std::vector<t_solution_bar>& pool,
                         const t_piece_list& pieces, const t_bar_list& bars)
{
  t_kinds k;
  if (!group_kinds(pieces, bars, e.BladeWidth, k, &e) || k.stock.empty() || pool.empty())
    return;
  const int K = static_cast<int>(k.pieces.size());
  std::vector<t_cutting_pattern> list;
  std::vector<const t_solution_bar*> sources;
  for (const auto& bar : pool) {
    t_cutting_pattern p = make_cutting_pattern(K);
    // A bar whose stock or pieces do not occur in the current lists cannot be copied, so it is
    // left out as a whole. The range tests must come before the map is read.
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
    // Points into the caller's pool, which must stay unchanged until the cutting is done. It is
    // added together with the pattern, so both lists keep the same positions.
    sources.push_back(&bar);
  }
  if (list.empty())
    return;
  {
    std::vector<double> demand(static_cast<std::size_t>(K));
    for (int i = 0; i < K; ++i)
      demand[i] = k.pieces[i].count;
    std::vector<double> cost(list.size());
    for (std::size_t j = 0; j < list.size(); ++j)
      cost[j] = k.stock[list[j].merged_stock].price;
    std::vector<double> duals(static_cast<std::size_t>(K), 0.0);
    solve_fixed_patterns(list, K, cost, demand, duals, &e.idle);
  }
  t_cut_state st;
  const int made = cut_pool_patterns(s, pieces, bars, k, list, sources, st);
  if (made > 0)
    prune_kinds(k, st);
  // Runs even when no pool bar was cut, and then fills everything. The last argument asks for the
  // least-waste fill even without waste bounds.
  remainder(e, s, pieces, bars, k, true);
}
