/*
 * Picks the pieces for one bar, then repeats that choice over the equal pieces left, keeping its
 * settings, tables, piece list and results in one builder struct. A build narrows the list to
 * candidates, fills the bar by one of three methods, writes each piece's state back to the list
 * and then looks for further rows. Candidate positions and piece positions are separate index
 * spaces, and the translation happens once, near the end of the build. Callers set up the builder
 * and its pieces first, read the pattern inside the ready notification, and may consume finished
 * rows afterwards. The idle flag ties these together: it gates several accessors and also ends the
 * angled search.
 */
#include "engines/linear/pattern_builder.h"

#include "foundation/compare.h"

#include <algorithm>
#include <new>
#include <numeric>

// Resets settings, results and the stop hook, but leaves the notifications, their arguments and
// the random generator as they are.
void init_pattern_builder(t_bar_pattern_builder& b)
{
  free_pattern_builder(b);
  b.rows = 0;
  b.size = 0;
  b.exact_fill_limit = 200000;
  b.pattern.clear();
  b.repetition_rows.clear();
  b.improved = 0;
  b.idle = true;
  b.waste = 0.0;
  b.value = 0.0;
  b.angled_last_cut = 0;
  b.repeat = 1;
  b.waste_without_blade = 0.0;
  b.value_mode = 0;
  b.optimization_level = 1;
  b.bar_price = 0.0;
  b.space_between_cuts = 0.0;
  b.ox_allowed = b.oy_allowed = b.oz_allowed = 1;
  b.tolerance = 1e-6;
  b.random_seed = 0;
  b.max_pieces_per_bar = 0;
  b.bar_length = 0;
  b.width = 0;
  b.blade_width = 0;
  b.max_garbage_waste = 0;
  b.min_reused_waste = 0;
  b.last_blade = 0;
  b.stop_asked = nullptr;
  b.stop_user = nullptr;
  b.candidates_between_stop_checks = k_candidates_between_stop_checks;
}

// Drops the piece list along with the exact-fill tables. The table length of -1 matches no bar of
// zero or more units, so the next exact fill allocates its tables again instead of trusting
// emptied ones.
void free_pattern_builder(t_bar_pattern_builder& b)
{
  b.pieces.clear();
  b.pieces.shrink_to_fit();
  b.reach.clear();
  b.reach.shrink_to_fit();
  b.predecessor.clear();
  b.predecessor.shrink_to_fit();
  b.reached.clear();
  b.reached.shrink_to_fit();
  b.reached_count = 0;
  b.table_length = -1;
  b.table_unit = 0;
}

void set_pattern_callbacks(t_bar_pattern_builder& b, void* user_data, t_pattern_notification iteration,
                           t_pattern_notification ready, void* argument)
{
  b.user_data = user_data;
  b.iteration_notification = iteration;
  b.ready_notification = ready;
  b.argument = argument;
}

// Ignored during a build, whose candidates refer to pieces by position. The list is replaced by
// default pieces even when it only grows, so each piece has to be set again afterwards.
void set_pattern_piece_count(t_bar_pattern_builder& b, int n)
{
  if (!b.idle)
    return;
  b.pieces.clear();
  if (n < 1) {
    b.pattern.clear();
    return;
  }
  b.pieces.assign(static_cast<std::size_t>(n), t_demand_piece{});
}

// Takes effect in the angled search, which reads the flag after each iteration notification; the
// square fills do not look at it.
void stop_pattern_builder(t_bar_pattern_builder& b)
{
  b.idle = true;
}

t_layout_parameters builder_layout_parameters(const t_bar_pattern_builder& b)
{
  t_layout_parameters lp;
  lp.bar_length = b.bar_length;
  lp.blade_width = b.blade_width;
  lp.width = b.width;
  lp.space_between_cuts = b.space_between_cuts;
  lp.max_pieces_per_bar = b.max_pieces_per_bar;
  lp.max_garbage_waste = b.max_garbage_waste;
  lp.min_reused_waste = b.min_reused_waste;
  lp.angled_last_cut = b.angled_last_cut;
  lp.tolerance = b.tolerance;
  lp.ox_allowed = b.ox_allowed;
  lp.oy_allowed = b.oy_allowed;
  lp.oz_allowed = b.oz_allowed;
  return lp;
}

// An empty list counts as square.
bool all_ends_square(const t_bar_pattern_builder& b)
{
  for (const auto& p : b.pieces)
    if (!piece_is_square(p, b.tolerance))
      return false;
  return true;
}

int get_pattern_size(const t_bar_pattern_builder& b)
{
  return b.idle ? b.size : 0;
}

int get_pattern_repetitions(const t_bar_pattern_builder& b)
{
  return b.rows;
}

// The row is also checked against the stored rows because a build clears those after its ready
// notification while `rows` and `size` keep their values; a later call therefore returns false
// instead of reading past the end.
bool get_pattern_placement(const t_bar_pattern_builder& b, int column, int row, t_piece_placement& out)
{
  if (!b.idle || column < 0 || column >= b.size || b.pieces.empty() || row < 0 || row >= b.rows ||
      row >= static_cast<int>(b.repetition_rows.size()))
    return false;
  out = b.repetition_rows[row][column];
  return true;
}

// Not gated by idle, so an iteration notification can read the waste of the best layout so far,
// whereas the value reads as 0 until the build is done.
double get_pattern_waste(const t_bar_pattern_builder& b)
{
  return b.waste;
}

double get_pattern_value(const t_bar_pattern_builder& b)
{
  return b.idle ? b.value : 0.0;
}

bool pattern_improved(const t_bar_pattern_builder& b)
{
  return b.improved != 0;
}

namespace {

// A copy of a piece offered to the fill, with the way back to the piece.
struct t_candidate {
  std::int32_t length = 0;
  double angle_1 = 90.0;
  double angle_2 = 90.0;
  double value = 0.0;
  int piece = -1;
  bool marked = false;  // in the pattern
  // Filled in by the angled search, where its `piece` is a candidate position; build_pattern
  // replaces that with the position in the builder's list.
  t_piece_placement flags;
};

struct t_fill {
  std::vector<t_candidate> candidates;
  std::vector<int> order;  // pattern in cutting order: candidate positions
  // Sum of the piece lengths alone, without blade widths.
  std::int64_t placed = 0;
};

bool pieces_differ(const t_demand_piece& a, const t_demand_piece& b)
{
  return a.length != b.length || !nearly_equal(a.angle_1, b.angle_1, 1e-6) ||
         !nearly_equal(a.angle_2, b.angle_2, 1e-6) || !nearly_equal(a.value, b.value, 1e-6);
}

// Limits each run of equal neighbours to about what one bar can hold. With a bar of 100 and four
// pieces of 30 without angle allowance, the running sums are 30, 60, 90 and 120, so the fourth is
// left out. Equal pieces that are not adjacent start a new run. Blade widths are not counted, so
// the fills still have to check the fit.
void select_candidates(t_bar_pattern_builder& b, t_fill& fill, t_search_stop& stop)
{
  double running = 0.0;
  for (std::size_t i = 0; i < b.pieces.size(); ++i) {
    // An interrupted choice is emptied, so the build ends without a pattern rather than with one
    // made from part of the list.
    if (stop.look()) {
      fill.candidates.clear();
      return;
    }
    const t_demand_piece& p = b.pieces[i];
    const double own = p.length - angle_allowance(p, b.width, b.tolerance);
    if (i == 0 || pieces_differ(p, b.pieces[i - 1]))
      running = own;
    else
      running += own;
    if (b.bar_length >= running) {
      t_candidate c;
      c.length = p.length;
      c.angle_1 = p.angle_1;
      c.angle_2 = p.angle_2;
      c.value = p.value;
      c.piece = static_cast<int>(i);
      fill.candidates.push_back(c);
    }
  }
}

// Takes candidates in list order and skips those that no longer fit. With a bar of 100, a blade of
// 3 and pieces 50, 40 and 10, the first two bring `used` to 53 and then 96; the 10 would end at
// 106 and is skipped, leaving 4.
void fill_first_fit(t_bar_pattern_builder& b, t_fill& fill)
{
  fill.order.clear();
  fill.placed = 0;
  b.value = 0.0;
  std::int64_t used = 0;
  const std::int64_t length = b.bar_length;
  for (auto& c : fill.candidates)
    c.marked = false;
  int last = -1;
  for (std::size_t i = 0; i < fill.candidates.size(); ++i) {
    t_candidate& c = fill.candidates[i];
    // A limit of 0 means no limit.
    const bool limit_allows = b.max_pieces_per_bar == 0 || static_cast<int>(fill.order.size()) < b.max_pieces_per_bar;
    const std::int64_t e = used + c.length;
    if (e > length || !limit_allows)
      continue;
    if (e == length) {
      b.last_blade = 0;
      used += c.length;
    } else {
      // The blade may run off the end of the bar: with 2 left and a blade of 3 only 2 are charged,
      // so `used` never exceeds the bar length.
      b.last_blade = static_cast<std::int32_t>(std::min<std::int64_t>(b.blade_width, length - used - c.length));
      used += c.length + b.last_blade;
    }
    c.marked = true;
    c.flags = t_piece_placement{};
    fill.order.push_back(static_cast<int>(i));
    fill.placed += c.length;
    b.value += c.value;
    last = static_cast<int>(i);
    if (e == length)
      break;
  }
  const std::int64_t r = length - used;
  if (last >= 0 && b.max_garbage_waste < r && r < b.min_reused_waste) {
    // Too long to be scrap, too short to be reused: give the last piece back.
    t_candidate& c = fill.candidates[last];
    c.marked = false;
    fill.order.pop_back();
    fill.placed -= c.length;
    b.value -= c.value;
    // `last_blade` still belongs to the piece being returned, so this undoes exactly what that
    // piece added. It must run before the next line overwrites the blade.
    used -= c.length + b.last_blade;
    // The piece before it had a full blade behind it, otherwise there would have been no room for
    // another piece.
    b.last_blade = b.blade_width;
  }
  b.waste = static_cast<double>(length - used);
  b.waste_without_blade = static_cast<double>(length - fill.placed);
}

// The exact fill in units of the greatest common divisor of every length
// involved, with the table capped. Returns false when the table cannot be
// had (too long, or no memory): the caller fills first fit instead.
bool fill_exact(t_bar_pattern_builder& b, t_fill& fill)
{
  fill.order.clear();
  fill.placed = 0;
  b.value = 0.0;
  const std::int64_t length = b.bar_length;
  // Starting from the bar length and including the blade makes every division by the unit below
  // exact, so no total is rounded.
  std::int64_t unit = length;
  for (const auto& c : fill.candidates)
    unit = std::gcd(unit, static_cast<std::int64_t>(c.length));
  if (b.blade_width > 0)
    unit = std::gcd(unit, static_cast<std::int64_t>(b.blade_width));
  if (unit <= 0)
    unit = 1;
  const std::int64_t capacity = length / unit;
  // Tested in 64 bits, before the capacity is narrowed and any table is allocated.
  if (capacity + 1 > k_exact_fill_table_cap)
    return false;
  const auto cap = static_cast<std::int32_t>(capacity);
  const auto step_blade = static_cast<std::int32_t>(b.blade_width / unit);

  if (cap != b.table_length || unit != b.table_unit) {
    try {
      b.reach.assign(static_cast<std::size_t>(cap) + 1, 0);
      b.predecessor.assign(static_cast<std::size_t>(cap) + 1, -1);
      b.reached.assign(static_cast<std::size_t>(cap) + 1, 0);
    } catch (const std::bad_alloc&) {
      free_pattern_builder(b);
      return false;
    }
    b.table_length = cap;
    b.table_unit = static_cast<std::int32_t>(unit);
  } else {
    // For the same capacity and unit only the entries touched last time are cleared, which is
    // cheaper than wiping whole tables when few totals were reached. Every total set in `reach`
    // must therefore also be listed in `reached`.
    for (int i = 0; i < b.reached_count; ++i) {
      b.reach[b.reached[i]] = 0;
      b.predecessor[b.reached[i]] = -1;
    }
  }
  b.reach[0] = 1;
  b.reached[0] = 0;
  b.reached_count = 1;
  std::int32_t m = 0;

  for (std::size_t ci = 0; ci < fill.candidates.size() && !b.reach[cap]; ++ci) {
    const t_candidate& c = fill.candidates[ci];
    if (c.marked)
      continue;
    const auto len = static_cast<std::int32_t>(c.length / unit);
    const auto extend = [&](std::int32_t t) {
      // The blade is counted between pieces, so the first piece of a total has none. The cut after
      // the last piece is dealt with when the total is chosen.
      const std::int64_t t2 = t == 0 ? len : std::int64_t{t} + step_blade + len;
      // The first candidate to reach a total keeps it. That total was built on one reached by
      // earlier candidates, so predecessors strictly decrease on the way back and no candidate
      // appears twice. It also means each total enters `reached` once, which keeps that list
      // within its size.
      if (t2 <= cap && !b.reach[t2]) {
        b.reach[t2] = 1;
        b.predecessor[t2] = static_cast<std::int32_t>(ci);
        b.reached[b.reached_count++] = static_cast<std::int32_t>(t2);
        m = std::max(m, static_cast<std::int32_t>(t2));
      }
    };
    // Only totals reached before this candidate are extended, so each
    // candidate is used at most once.
    const int before = b.reached_count;
    const std::int32_t top = m;
    // Walks whichever is shorter, the list of reached totals or the range up to the largest one.
    // The list walk starts below the entries added by this candidate; the range walk goes
    // downwards, so the new, larger totals lie behind it.
    if (before < top) {
      for (int i = before - 1; i >= 0 && !b.reach[cap]; --i)
        extend(b.reached[i]);
    } else {
      for (std::int32_t t = top; t >= 0 && !b.reach[cap]; --t)
        if (b.reach[t])
          extend(t);
    }
  }
  for (auto& c : fill.candidates)
    c.marked = false;
  if (m == 0)
    return true;
  // Tries the fullest total first and accepts the first one whose remainder is allowed. With a bar
  // of 100, a blade of 5, garbage up to 10 and reuse from 50, a total of 70 leaves 25 and is
  // passed over, while 85 leaves 10 and is taken.
  for (std::int32_t k = m; k >= 1; --k) {
    if (!b.reach[k])
      continue;
    // Negative when the last cut has less than a full blade of material left.
    const std::int64_t j = length - std::int64_t{k} * unit - b.blade_width;
    if (!(j <= b.max_garbage_waste || j >= b.min_reused_waste))
      continue;
    std::vector<int> reversed;
    std::int64_t position = k;
    while (position > 0) {
      const int ci = b.predecessor[position];
      t_candidate& c = fill.candidates[ci];
      c.marked = true;
      c.flags = t_piece_placement{};
      reversed.push_back(ci);
      fill.placed += c.length;
      b.value += c.value;
      // Subtracts a blade for the first piece too, although its total had none, so the walk can
      // end below zero: a first piece of 9 with a blade of 1 goes from 9 to -1. The loop therefore
      // tests for a positive position, not for reaching zero.
      position -= c.length / unit + step_blade;
    }
    fill.order.assign(reversed.rbegin(), reversed.rend());
    if (j < 0) {
      b.waste = 0.0;
      // Just the part of the blade that still falls on the bar.
      b.last_blade = static_cast<std::int32_t>(length - std::int64_t{k} * unit);
    } else {
      b.waste = static_cast<double>(j);
      b.last_blade = b.blade_width;
    }
    b.waste_without_blade = static_cast<double>(length - fill.placed);
    return true;
  }
  // No total leaves an allowed remainder. Returning true with an empty order tells the caller that
  // the bar stays uncut, not that it should fill first fit.
  return true;
}

// Keeps eight piece orders, one in list order and the rest shuffled, and improves each separately
// by small changes while tracking the best layout of all. After the starting layouts, rounds go on
// until the iteration notification clears the way by setting idle or a stop is seen.
void search_angled(t_bar_pattern_builder& b, t_fill& fill, t_search_stop& stop)
{
  fill.order.clear();
  fill.placed = 0;
  b.value = 0.0;
  // Reseeding for each build makes the same pieces, settings and number of rounds give the same
  // sequence of orders.
  b.random.seed(b.random_seed);
  const int count = static_cast<int>(fill.candidates.size());
  // A compact copy of the candidates, so the `piece` of every placement made here is a candidate
  // position, valid for both this vector and `fill.candidates`.
  std::vector<t_demand_piece> pieces(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    pieces[i].length = fill.candidates[i].length;
    pieces[i].angle_1 = fill.candidates[i].angle_1;
    pieces[i].angle_2 = fill.candidates[i].angle_2;
    pieces[i].value = fill.candidates[i].value;
  }
  const t_layout_parameters lp = builder_layout_parameters(b);
  constexpr int k_arrangements = 8;
  std::vector<t_piece_arrangement> arrangements(k_arrangements);
  std::vector<std::vector<t_piece_placement>> placements(k_arrangements);
  std::vector<int> placed_counts(k_arrangements, 0);
  t_piece_arrangement best;
  std::vector<t_piece_placement> best_placements;
  int best_count = 0;
  bool have_best = false;

  const auto adopt = [&](int i) {
    best = arrangements[i];
    // Only the first `placed_counts[i]` placements belong to the layout. They are copied because
    // later rounds overwrite the arrangement's own list.
    best_placements.assign(placements[i].begin(), placements[i].begin() + placed_counts[i]);
    best_count = placed_counts[i];
    if (best_count > 0) {
      b.waste = remaining_after_last_cut(lp, b.angled_last_cut, best, pieces[best_placements.back().piece],
                                         best_placements.back(), b.waste_without_blade);
    } else {
      b.waste = b.bar_length;
      b.waste_without_blade = b.bar_length;
    }
    have_best = true;
  };

  // A stop drops the order or layout it interrupts and keeps the best whole
  // layout found before it.
  for (int i = 0; i < k_arrangements; ++i) {
    if (i == 0) {
      arrangements[0].order.resize(static_cast<std::size_t>(count));
      std::iota(arrangements[0].order.begin(), arrangements[0].order.end(), 0);
    } else {
      shuffle_arrangement(b.random, count, arrangements[i], &stop);
    }
    if (stop.stopped)
      break;
    placed_counts[i] = layout_angled_pieces(lp, count, pieces.data(), arrangements[i], placements[i], &stop);
    if (stop.stopped)
      break;
    if (!have_best || better_arrangement(arrangements[i], best, b.tolerance))
      adopt(i);
  }

  // Makes the first notification report the starting layouts as an improvement; later ones report
  // on the round just finished.
  b.improved = 1;
  t_piece_arrangement neighbour;
  std::vector<t_piece_placement> neighbour_placements;
  while (!stop.stopped) {
    if (b.iteration_notification != nullptr)
      b.iteration_notification(b.user_data, b.argument);
    else
      b.idle = true;  // nobody to bound the search: one pass is all
    if (b.idle)
      break;
    b.improved = 0;
    for (int i = 0; i < k_arrangements; ++i) {
      perturb_arrangement(b.random, count, arrangements[i], neighbour, &stop);
      if (stop.stopped)
        break;
      const int n = layout_angled_pieces(lp, count, pieces.data(), neighbour, neighbour_placements, &stop);
      if (stop.stopped)
        break;
      // A neighbour replaces its own parent even if it does not beat the overall best, so the
      // eight searches can progress independently.
      if (better_arrangement(neighbour, arrangements[i], b.tolerance)) {
        arrangements[i] = neighbour;
        placements[i] = neighbour_placements;
        placed_counts[i] = n;
        if (better_arrangement(arrangements[i], best, b.tolerance)) {
          adopt(i);
          b.improved = 1;
        }
      }
    }
  }
  for (int k = 0; k < best_count; ++k) {
    t_candidate& c = fill.candidates[best_placements[k].piece];
    c.marked = true;
    c.flags = best_placements[k];
    fill.order.push_back(best_placements[k].piece);
    fill.placed += c.length;
    b.value += c.value;
  }
  if (best_count > 0) {
    b.last_blade = b.blade_width;
  }
}

// The pattern's pieces are in row 0 and every other piece in none.
void find_repetitions(t_bar_pattern_builder& b, t_search_stop& stop)
{
  b.repetition_rows.clear();
  b.repetition_rows.push_back(std::vector<t_piece_placement>(b.pattern.begin(), b.pattern.begin() + b.size));
  b.rows = 1;
  // Pieces are only ever taken here (the last, incomplete row is given back
  // just before the end), so every piece before a position's cursor that
  // matches its model is taken already: each search goes on where the last
  // one for that position ended instead of starting over, which makes the
  // whole search linear in the pieces instead of growing with the rows.
  std::vector<std::size_t> cursor(static_cast<std::size_t>(std::max(b.size, 0)), 0);
  for (;;) {
    std::vector<t_piece_placement> row;
    std::vector<int> taken;
    bool complete = true;
    for (int j = 0; j < b.size; ++j) {
      const t_demand_piece& model = b.pieces[b.pattern[j].piece];
      int found = -1;
      for (std::size_t i = cursor[static_cast<std::size_t>(j)]; i < b.pieces.size(); ++i) {
        // Leaves `found` at -1, so a stop is handled like a missing piece: the row in progress is
        // undone and the complete ones stay.
        if (stop.look())
          break;
        const t_demand_piece& p = b.pieces[i];
        if (p.placed_counter == -1 && p.length == model.length && nearly_equal(p.angle_1, model.angle_1, b.tolerance) &&
            nearly_equal(p.angle_2, model.angle_2, b.tolerance)) {
          found = static_cast<int>(i);
          break;
        }
      }
      if (found < 0) {
        complete = false;
        break;
      }
      cursor[static_cast<std::size_t>(j)] = static_cast<std::size_t>(found) + 1;
      t_piece_placement pl = b.pattern[j];
      pl.piece = found;
      row.push_back(pl);
      // `rows` is raised only once the row is complete, so at this point it is the index of the
      // row being built.
      b.pieces[found].placed_counter = b.rows;
      taken.push_back(found);
    }
    if (!complete) {
      for (int i : taken)
        b.pieces[i].placed_counter = -1;
      break;
    }
    b.repetition_rows.push_back(std::move(row));
    ++b.rows;
  }
}

}  // namespace

// The builder can be handed millions of pieces: besides the choice of the
// candidates, which looks at the stop, a build makes one pass over them.
void build_pattern(t_bar_pattern_builder& b)
{
  b.rows = 0;
  b.size = 0;
  b.idle = false;
  b.pattern.clear();
  b.repetition_rows.clear();
  b.waste = b.bar_length;
  b.waste_without_blade = b.bar_length;
  b.value = 0.0;
  b.last_blade = 0;

  t_fill fill;
  t_search_stop stop;
  stop.asked = b.stop_asked;
  stop.user = b.stop_user;
  // At least 1, whatever interval the caller has set.
  stop.interval = std::max<std::int64_t>(b.candidates_between_stop_checks, 1);
  select_candidates(b, fill, stop);
  if (!fill.candidates.empty()) {
    bool square = true;
    for (const auto& c : fill.candidates)
      if (!nearly_equal(c.angle_1, 90.0, b.tolerance) || !nearly_equal(c.angle_2, 90.0, b.tolerance))
        square = false;
    // One angled candidate sends the whole bar to the angled search. Square ones are filled
    // exactly unless the bar is longer than the limit or the table is refused.
    if (!square) {
      search_angled(b, fill, stop);
    } else if (b.bar_length > b.exact_fill_limit || !fill_exact(b, fill)) {
      fill_first_fit(b, fill);
    } else if (b.max_pieces_per_bar > 0 && static_cast<int>(fill.order.size()) > b.max_pieces_per_bar) {
      fill_first_fit(b, fill);
    }
  }
  // The pieces' states: 0 in the pattern (its row), -1 in none; a repeating
  // build without a pattern leaves every piece at 0.
  const std::int32_t outside = b.repeat && fill.order.empty() ? 0 : -1;
  for (auto& p : b.pieces)
    p.placed_counter = outside;
  b.pattern.resize(fill.order.size());
  for (std::size_t k = 0; k < fill.order.size(); ++k) {
    const t_candidate& c = fill.candidates[fill.order[k]];
    b.pieces[c.piece].placed_counter = 0;
    t_piece_placement pl = c.flags;
    // Translates the candidate position into the position in the builder's list.
    pl.piece = c.piece;
    b.pattern[k] = pl;
  }
  b.size = static_cast<std::int32_t>(fill.order.size());
  // A fill that ended empty may have left other figures behind, so an uncut bar is reported as all
  // waste.
  if (b.size == 0) {
    b.waste = b.bar_length;
    b.waste_without_blade = b.bar_length;
  }

  // Must come before the ready notification: the size, value and placement getters return nothing
  // useful while the builder is busy.
  b.idle = true;
  if (b.repeat) {
    if (b.size > 0)
      find_repetitions(b, stop);
    else
      b.rows = 0;
  } else {
    // Without repetition the pattern is still stored as row 0, so placements are read the same way
    // in both modes.
    b.repetition_rows.assign(1, std::vector<t_piece_placement>(b.pattern.begin(), b.pattern.begin() + b.size));
    b.rows = 1;
  }
  if (b.ready_notification != nullptr)
    b.ready_notification(b.user_data, b.argument);
  // Placements are gone once the notification returns, so a caller must copy them there. The row
  // count, size, waste and piece states remain, which lets rows be consumed afterwards.
  b.pattern.clear();
  b.repetition_rows.clear();
}

// Compared with the bar length as given, not with the length divided by the common unit; the table
// cap applies separately to the latter.
void set_exact_fill_limit(t_bar_pattern_builder& b, std::int32_t n)
{
  b.exact_fill_limit = n;
}

std::int32_t get_exact_fill_limit(const t_bar_pattern_builder& b)
{
  return b.exact_fill_limit;
}

void set_angled_last_cut(t_bar_pattern_builder& b, std::int32_t n)
{
  if (b.idle)
    b.angled_last_cut = n;
}

std::int32_t get_angled_last_cut(const t_bar_pattern_builder& b)
{
  return b.angled_last_cut;
}

void set_pattern_piece(t_bar_pattern_builder& b, int i, std::int32_t length, double angle_1, double angle_2)
{
  if (i < 0 || static_cast<std::size_t>(i) >= b.pieces.size())
    return;
  // Written as a negated range test so that a NaN angle is rejected as well.
  if (!(angle_1 >= 0.0 && angle_1 <= 180.0 && angle_2 >= 0.0 && angle_2 <= 180.0))
    return;
  t_demand_piece& p = b.pieces[i];
  p.length = length;
  p.angle_1 = angle_1;
  p.angle_2 = angle_2;
  p.placed_counter = 0;
}

// On false the output arguments are left untouched.
bool get_pattern_piece(const t_bar_pattern_builder& b, int i, std::int32_t& length, double& angle_1, double& angle_2)
{
  if (i < 0 || static_cast<std::size_t>(i) >= b.pieces.size())
    return false;
  length = b.pieces[i].length;
  angle_1 = b.pieces[i].angle_1;
  angle_2 = b.pieces[i].angle_2;
  return true;
}

// -1 stands both for a piece in no row and for a position out of range.
int get_pattern_piece_state(const t_bar_pattern_builder& b, int i)
{
  if (i < 0 || static_cast<std::size_t>(i) >= b.pieces.size())
    return -1;
  return b.pieces[i].placed_counter;
}

int get_pattern_piece_count(const t_bar_pattern_builder& b)
{
  return static_cast<int>(b.pieces.size());
}

// With k = 2, states 0 and 1 are removed, 2 and 3 become 0 and 1, and -1 stays. The remaining
// pieces move up in the list, so positions taken from earlier placements no longer apply.
void consume_pattern_rows(t_bar_pattern_builder& b, int k)
{
  if (!b.idle || k <= 0 || b.rows < k)
    return;
  std::vector<t_demand_piece> kept;
  for (auto& p : b.pieces) {
    if (p.placed_counter == -1) {
      kept.push_back(p);
    } else if (p.placed_counter >= k) {
      p.placed_counter -= k;
      kept.push_back(p);
    }
  }
  b.pieces = std::move(kept);
  b.rows -= k;
}

// Both turned angles go into locals first, because the piece is the input of the turn and must not
// change until both are known.
void apply_rotations(std::uint8_t ox, std::uint8_t oy, std::uint8_t oz, t_demand_piece& p)
{
  double leading = 0.0, trailing = 0.0;
  turned_angles(ox, oy, oz, p, leading, trailing);
  p.angle_1 = leading;
  p.angle_2 = trailing;
}
