/*
 * Fills a capacity with bounded numbers of weighted items so that their value, or their total
 * weight, is as large as possible. Weights are divided by their common divisor and bounds split
 * into binary chunks; then one table serves all requested capacities, or, when that table would
 * pass the cell limit, each capacity gets its own depth-first search. The excluding variant runs
 * this plain solve first and searches further only when the answer is on the excluded list. The
 * fullest-fill variant uses bit rows of reachable totals and treats values as priorities. Counts
 * are indexed by the caller's item order throughout.
 */
#include "engines/lp/bounded_knapsack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Adding a finite value to minus infinity leaves it unchanged, so an unreached total can never
// produce a candidate that passes a comparison.
constexpr double k_unreached = -std::numeric_limits<double>::infinity();
// Words of the fullest fill's bit rows (16 MB).
constexpr double k_max_fill_words = 2.0 * 1024 * 1024;

// The margin grows with the candidate: at 1000 a gain must exceed about 1e-9. This keeps rounding
// noise from counting as progress. Any finite candidate improves on k_unreached.
bool improves(double candidate, double current)
{
  return candidate > current + 1e-12 * (1.0 + (candidate < 0 ? -candidate : candidate));
}

// Items without a real gain stay at count zero. The weight test also protects the divisions and
// the common divisor computed from the items that pass.
bool taken(const t_knapsack_item& item)
{
  return item.value > 1e-12 && item.bound > 0 && item.weight > 0;
}

// One 0/1 piece of an item after binary splitting of its bound.
struct t_chunk {
  std::size_t item = 0;
  std::int64_t count = 0;
  std::int64_t weight = 0;  // in units of the common divisor
  double value = 0.0;
};

// A 0/1 knapsack over the chunks, run once for the largest capacity; each capacity then scans the
// totals up to its own limit. The rules are consulted only in that scan, so the table does not
// depend on them.
std::vector<t_knapsack_fill> fill_by_table(const std::vector<t_knapsack_item>& items,
                                           const std::vector<std::int64_t>& capacities,
                                           const std::vector<t_total_rule>& allowed, const std::vector<t_chunk>& chunks,
                                           std::int64_t unit, std::int64_t top, const t_knapsack_limits& limits)
{
  const auto cells = static_cast<std::size_t>(top) + 1;
  // best[t] is for a total of exactly t, not at most t, because a rule may accept one total and
  // refuse its neighbour.
  std::vector<double> best(cells, k_unreached);
  best[0] = 0.0;
  const std::size_t words = (cells + 63) / 64;
  // One row of bits per chunk: bit t says that this chunk improved total t. The values are
  // overwritten chunk after chunk, so these bits are what the read-back relies on.
  std::vector<std::uint64_t> take(chunks.size() * words, 0);
  // An improvement must exceed the rounding of sums of these values.
  double scale = 1.0;
  for (const auto& c : chunks)
    scale += c.value;
  const double epsilon = 1e-12 * scale;
  // Totals above `reach` are not reached yet: the loop starts below them.
  std::int64_t reach = 0;
  std::int64_t steps = 0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const std::int64_t w = chunks[c].weight;
    const double v = chunks[c].value;
    std::uint64_t* bits = &take[c * words];
    // With chunk weights 3 and 5 the reach goes 0, 3, 8, capped at top. A chunk weighs at most
    // top, so high is never below w.
    const std::int64_t high = std::min<std::int64_t>(top, reach + w);
    // Totals run downwards so that best[t - w] still excludes this chunk. Running upwards would
    // let the same chunk be taken twice.
    for (std::int64_t t = high; t >= w; --t) {
      const double candidate = best[static_cast<std::size_t>(t - w)] + v;
      if (candidate > best[static_cast<std::size_t>(t)] + epsilon) {
        best[static_cast<std::size_t>(t)] = candidate;
        bits[static_cast<std::size_t>(t) / 64] |= std::uint64_t{1} << (static_cast<std::size_t>(t) % 64);
      }
    }
    steps += high - w + 1;
    reach = high;
  }
  if (limits.work != nullptr)
    *limits.work += 3 * steps + static_cast<std::int64_t>(cells);

  // The counts of the fill that ends at total t, read back chunk by chunk.
  auto read_back = [&](std::int64_t total, std::vector<std::int64_t>& counts) {
    // Starts at the last chunk because row c describes the best fill using chunks up to c; once c
    // is taken, the remaining total must be looked up in the earlier rows. Counts are added to,
    // since one item can own several chunks, so the vector must come in zeroed.
    auto t = static_cast<std::size_t>(total);
    for (std::size_t c = chunks.size(); c-- > 0;)
      if ((take[c * words + t / 64] >> (t % 64)) & 1U) {
        counts[chunks[c].item] += chunks[c].count;
        t -= static_cast<std::size_t>(chunks[c].weight);
      }
  };
  std::vector<t_knapsack_fill> out(capacities.size());
  for (std::size_t s = 0; s < capacities.size(); ++s) {
    t_knapsack_fill& fill = out[s];
    fill.counts.assign(items.size(), 0);
    // Rounds down to whole units: capacity 10 with unit 3 gives limit 3, a total of 9.
    const std::int64_t limit = std::min(capacities[s] / unit, top);
    std::int64_t chosen = -1;
    for (std::int64_t t = 0; t <= limit; ++t) {
      const double v = best[static_cast<std::size_t>(t)];
      // The scan rises, so among totals of practically equal value the smallest one is kept.
      if (v == k_unreached || (chosen >= 0 && !improves(v, fill.value)))
        continue;
      if (!allowed.empty() && allowed[s] && !allowed[s](t * unit))
        continue;
      chosen = t;
      fill.value = v;
    }
    if (chosen < 0) {
      fill.value = 0.0;
      fill.upper_bound = 0.0;
      continue;
    }
    fill.total = chosen * unit;
    read_back(chosen, fill.counts);
    // Every reachable total within the limit was looked at, so the value found is its own upper
    // bound.
    fill.upper_bound = fill.value;
    if (limits.other_fills <= 0)
      continue;
    std::vector<std::pair<double, std::int64_t>> others;
    for (std::int64_t t = 0; t <= limit; ++t) {
      const double v = best[static_cast<std::size_t>(t)];
      if (t == chosen || v == k_unreached || v <= limits.other_fills_above)
        continue;
      if (!allowed.empty() && allowed[s] && !allowed[s](t * unit))
        continue;
      others.emplace_back(v, t);
    }
    // Runners-up are other totals, each with its best fill, so two different fills of the same
    // total do not both appear. They are ordered by value, then by larger total.
    const auto keep = std::min<std::size_t>(others.size(), static_cast<std::size_t>(limits.other_fills));
    std::partial_sort(
        others.begin(), others.begin() + static_cast<std::ptrdiff_t>(keep), others.end(),
        [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second > b.second); });
    for (std::size_t o = 0; o < keep; ++o) {
      fill.others.emplace_back(items.size(), 0);
      read_back(others[o].second, fill.others.back());
    }
  }
  return out;
}

struct t_branch_state {
  std::vector<std::size_t> order;  // items by value per length, best first
  std::vector<std::int64_t> most;  // per position: the bound, at most what the capacity takes
  // Per position p: weight and value of all items before p at their bounds.
  std::vector<std::int64_t> weight_before;
  std::vector<double> value_before;
  // Borrowed from the caller, like the rule below; both must outlive the search.
  const std::vector<t_knapsack_item>* items = nullptr;
  const t_total_rule* allowed = nullptr;
  // When few pieces fit (at most `slots`): per position the largest values
  // of the items from there on, and the lightest weight from there on.
  std::size_t slots = 0;
  std::vector<double> top_values;  // position x slots, largest first
  std::vector<std::int64_t> lightest;
  std::vector<std::int64_t> counts;
  std::vector<std::int64_t> best_counts;
  // Starts unreached so that even the empty fill, worth 0, is accepted as the first best when the
  // rule allows total 0.
  double best_value = k_unreached;
  std::int64_t best_total = 0;
  std::int64_t nodes = 0;
  std::int64_t max_nodes = 0;
  std::int64_t steps = 0;
  bool aborted = false;
  // Fills met on the way that are worth more than `others_above`, the
  // latest last (each beat the best of its time).
  std::size_t others_wanted = 0;
  double others_above = 0.0;
  std::vector<std::vector<std::int64_t>> others;
};

// The value of the room filled greedily from position k on, the last item
// fractionally: no fill of that room is worth more. It does not grow as k
// grows.
double fractional_bound(const t_branch_state& b, std::size_t k, std::int64_t room)
{
  // Prefix sums turn the greedy fill into one binary search. They rise strictly because each
  // position holds at least one piece of positive weight. Room must not be negative, or the
  // position found could lie before k. Example: with room 8, a first item weighing 6 in all fits
  // whole, and the next, in pieces of weight 2 and value 5, adds 2 * 5 / 2 = 5.
  const std::int64_t base = b.weight_before[k];
  // The last position p whose items before it (from k) all fit.
  const auto it =
      std::upper_bound(b.weight_before.begin() + static_cast<std::ptrdiff_t>(k), b.weight_before.end(), base + room);
  const auto p = static_cast<std::size_t>(it - b.weight_before.begin()) - 1;
  double v = b.value_before[p] - b.value_before[k];
  if (p < b.order.size()) {
    const auto& item = (*b.items)[b.order[p]];
    const std::int64_t rest = base + room - b.weight_before[p];
    v += static_cast<double>(rest) * item.value / static_cast<double>(item.weight);
  }
  return v;
}

// Depth first over the fills: each child takes one more piece of an item at
// or after the last one taken, so every fill is met once; the children stop
// at the first whose bound cannot beat the best fill.
void branch(t_branch_state& b, std::size_t start, std::int64_t room, double value, std::int64_t total)
{
  // Once the node budget is spent, the flag ends the loops of all callers up the stack; the best
  // fill met so far stays in the state.
  if (++b.nodes > b.max_nodes) {
    b.aborted = true;
    return;
  }
  // Each node is a complete fill in itself, not just the leaves, so it is compared before any
  // further piece is added. The rule is asked only about fills that would improve.
  if (improves(value, b.best_value) && (b.allowed == nullptr || !*b.allowed || (*b.allowed)(total))) {
    if (b.others_wanted > 0 && b.best_value > b.others_above) {
      // The replaced best becomes a runner-up. When the list is too long its first entry goes,
      // which is the least valuable. The initial unreached value fails the test above, so no empty
      // vector is stored.
      b.others.push_back(b.best_counts);
      if (b.others.size() > b.others_wanted)
        b.others.erase(b.others.begin());
    }
    b.best_value = value;
    b.best_total = total;
    b.best_counts = b.counts;
  }
  for (std::size_t p = start; p < b.order.size() && !b.aborted; ++p) {
    ++b.steps;
    const std::size_t i = b.order[p];
    const auto& item = (*b.items)[i];
    // Skips rather than stops: the order is by value per length, so a later item may still be
    // light enough.
    if (b.counts[i] >= b.most[p] || item.weight > room)
      continue;
    // The bound ignores pieces already taken at p, which can only make it too high, so it stays
    // valid. Since it does not grow with p, the later siblings cannot do better either and the
    // loop ends.
    if (!improves(value + fractional_bound(b, p, room), b.best_value))
      break;
    if (b.slots > 0) {
      // No more pieces than the lightest one fits times: their best values.
      const auto fit =
          static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(b.slots), room / b.lightest[p]));
      double v = value;
      for (std::size_t t = 0; t < fit; ++t)
        v += b.top_values[p * b.slots + t];
      if (!improves(v, b.best_value))
        continue;
    }
    // The count is raised for the subtree and restored afterwards. Passing p rather than p + 1
    // allows another piece of the same item, while never going back to earlier positions avoids
    // meeting a fill in two orders.
    ++b.counts[i];
    branch(b, p, room - item.weight, value + item.value, total + item.weight);
    --b.counts[i];
  }
}

// Works on the original weights, without the common divisor, and on a single capacity. If the node
// budget runs out, the result is the best fill met, marked as not exact.
t_knapsack_fill fill_by_branching(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                                  const t_total_rule& allowed, const t_knapsack_limits& limits)
{
  t_branch_state b;
  b.items = &items;
  b.allowed = &allowed;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (taken(items[i]) && items[i].weight <= capacity)
      b.order.push_back(i);
  // Compares value per weight by cross-multiplying, which is valid because kept weights are
  // positive. Both bounds in the search depend on this order or on the arrays built from it.
  std::stable_sort(b.order.begin(), b.order.end(), [&](std::size_t x, std::size_t y) {
    return items[x].value * static_cast<double>(items[y].weight) >
           items[y].value * static_cast<double>(items[x].weight);
  });
  b.most.resize(b.order.size());
  b.weight_before.assign(b.order.size() + 1, 0);
  b.value_before.assign(b.order.size() + 1, 0.0);
  for (std::size_t p = 0; p < b.order.size(); ++p) {
    const auto& item = items[b.order[p]];
    b.most[p] = std::min(item.bound, capacity / item.weight);
    b.weight_before[p + 1] = b.weight_before[p] + b.most[p] * item.weight;
    b.value_before[p + 1] = b.value_before[p] + static_cast<double>(b.most[p]) * item.value;
  }
  std::int64_t lightest = capacity + 1;
  for (std::size_t i : b.order)
    lightest = std::min(lightest, items[i].weight);
  // The count bound pays when few pieces fit in a bar.
  if (!b.order.empty() && capacity / lightest <= 16) {
    // Capacity 5000 with a lightest piece of 300 gives 16 slots. At 290 it would be 17, so slots
    // stays 0 and the count bound is switched off.
    b.slots = static_cast<std::size_t>(capacity / lightest);
    const std::size_t n = b.order.size();
    // The extra row after the last position stays zero, so the merge below needs no special case
    // for its start.
    b.top_values.assign((n + 1) * b.slots, 0.0);
    b.lightest.assign(n + 1, capacity + 1);
    for (std::size_t p = n; p-- > 0;) {
      const auto& item = items[b.order[p]];
      b.lightest[p] = std::min(b.lightest[p + 1], item.weight);
      // Merge the item's copies into the largest values after it.
      const double* after = &b.top_values[(p + 1) * b.slots];
      double* here = &b.top_values[p * b.slots];
      std::int64_t copies = b.most[p];
      std::size_t a = 0;
      // If the row after holds 7, 4, 0 and this item is worth 5 with two copies, the row becomes
      // 7, 5, 5.
      for (std::size_t t = 0; t < b.slots; ++t) {
        if (copies > 0 && (a >= b.slots || item.value >= after[a])) {
          here[t] = item.value;
          --copies;
        } else {
          here[t] = a < b.slots ? after[a++] : 0.0;
        }
      }
    }
  }
  b.counts.assign(items.size(), 0);
  b.max_nodes = limits.max_nodes;
  b.others_wanted = static_cast<std::size_t>(std::max(limits.other_fills, 0));
  b.others_above = limits.other_fills_above;
  const double root_bound = fractional_bound(b, 0, capacity);
  branch(b, 0, capacity, 0.0, 0);
  if (limits.work != nullptr)
    *limits.work += 2 * b.steps + 8 * b.nodes + static_cast<std::int64_t>(items.size());
  t_knapsack_fill fill;
  if (b.best_value == k_unreached) {
    fill.counts.assign(items.size(), 0);
    fill.exact = !b.aborted;
    fill.upper_bound = b.aborted ? root_bound : 0.0;
    return fill;
  }
  fill.value = b.best_value;
  fill.total = b.best_total;
  fill.counts = b.best_counts;
  // Reversed, so the latest and therefore most valuable runner-up comes first.
  fill.others.assign(b.others.rbegin(), b.others.rend());
  fill.exact = !b.aborted;
  // After an abort only the bound for the whole capacity holds. The maximum keeps rounding from
  // putting it below the value found.
  fill.upper_bound = b.aborted ? std::max(root_bound, b.best_value) : b.best_value;
  return fill;
}

}  // namespace

// An unset rule becomes an empty rule list, which the general solver reads as no restriction. One
// capacity gives one result, so taking the front is valid.
t_knapsack_fill solve_bounded_knapsack(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                                       const t_total_rule& allowed, const t_knapsack_limits& limits)
{
  return solve_bounded_knapsacks(items, {capacity},
                                 allowed ? std::vector<t_total_rule>{allowed} : std::vector<t_total_rule>{}, limits)
      .front();
}

std::vector<t_knapsack_fill> solve_bounded_knapsacks(const std::vector<t_knapsack_item>& items,
                                                     const std::vector<std::int64_t>& capacities,
                                                     const std::vector<t_total_rule>& allowed,
                                                     const t_knapsack_limits& limits)
{
  // gcd(0, w) is w, so zero is the right start; if it is still zero after the loop, no item is
  // usable.
  std::int64_t unit = 0;
  std::int64_t top = 0;
  for (const auto& c : capacities)
    top = std::max(top, c);
  std::vector<t_chunk> chunks;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (taken(items[i]) && items[i].weight <= top)
      unit = std::gcd(unit, items[i].weight);
  if (unit > 0) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& item = items[i];
      if (!taken(item) || item.weight > top)
        continue;
      std::int64_t left = std::min(item.bound, top / item.weight);
      // A bound of 10 becomes chunks of 1, 2, 4 and 3. Each count from 0 to 10 is the sum of some
      // of them, and no selection exceeds 10.
      for (std::int64_t k = 1; left > 0; k *= 2) {
        const std::int64_t count = std::min(k, left);
        chunks.push_back({i, count, count * (item.weight / unit), static_cast<double>(count) * item.value});
        left -= count;
      }
    }
  }
  if (unit == 0) {
    std::vector<t_knapsack_fill> out(capacities.size());
    for (std::size_t s = 0; s < capacities.size(); ++s) {
      out[s].counts.assign(items.size(), 0);
      if (!allowed.empty() && allowed[s] && !allowed[s](0))
        out[s].value = 0.0;
    }
    return out;
  }
  const std::int64_t top_units = top / unit;
  // The product is formed in double because it could overflow an integer for large capacities.
  if (static_cast<double>(chunks.size()) * static_cast<double>(top_units + 1) <=
      static_cast<double>(limits.table_cells))
    return fill_by_table(items, capacities, allowed, chunks, unit, top_units, limits);
  std::vector<t_knapsack_fill> out;
  // Nothing is shared between these searches: each capacity has its own node budget.
  for (std::size_t s = 0; s < capacities.size(); ++s)
    out.push_back(fill_by_branching(items, capacities[s], allowed.empty() ? t_total_rule{} : allowed[s], limits));
  return out;
}

namespace {

// Compares whole vectors, so an excluded fill needs one count per item, in the caller's item
// order, including zeros.
bool is_excluded(const std::vector<std::int64_t>& counts, const std::vector<std::vector<std::int64_t>>& excluded)
{
  for (const auto& e : excluded)
    if (e == counts)
      return true;
  return false;
}

// The search for the best fill that is not excluded: items in table order,
// each child taking a count of the item at its row; the table gives the
// exact best value of the rows below for any room, so the first fill met is
// the best one and only the excluded fills make it search further.
struct t_excluding_search {
  const std::vector<t_knapsack_item>* items = nullptr;
  const std::vector<std::vector<std::int64_t>>* excluded = nullptr;
  const t_total_rule* allowed = nullptr;
  std::vector<std::size_t> rows;   // item of each row
  std::vector<std::int64_t> most;  // per row
  std::int64_t unit = 1;
  // Room and top are in units of the common divisor, while best_total is in original weight.
  std::int64_t top = 0;
  std::vector<double> table;  // (rows + 1) x (top + 1): best value of rows r.. in room c
  std::vector<std::int64_t> counts;
  std::vector<std::int64_t> best_counts;
  double best_value = k_unreached;
  std::int64_t best_total = 0;
  std::int64_t nodes = 0;
  std::int64_t max_nodes = 0;
  bool aborted = false;

  double at(std::size_t r, std::int64_t room) const
  {
    return table[r * static_cast<std::size_t>(top + 1) + static_cast<std::size_t>(room)];
  }

  // Decides the count for row r; value covers the rows before it, and room is what they left. The
  // table must be complete before the first call.
  void search(std::size_t r, std::int64_t room, double value)
  {
    if (++nodes > max_nodes) {
      aborted = true;
      return;
    }
    if (r == rows.size()) {
      const std::int64_t total = (top - room) * unit;
      if ((allowed == nullptr || !*allowed || (*allowed)(total)) && !is_excluded(counts, *excluded) &&
          improves(value, best_value)) {
        best_value = value;
        best_total = total;
        best_counts = counts;
      }
      return;
    }
    const auto& item = (*items)[rows[r]];
    const std::int64_t w = item.weight / unit;
    const std::int64_t high = std::min(most[r], room / w);
    std::vector<std::pair<double, std::int64_t>> children;
    children.reserve(static_cast<std::size_t>(high + 1));
    // Each child is rated by what is taken so far, its own pieces, and the table's best for the
    // rows below. Exclusions and the rule can only lower the real result, so this is an upper
    // bound.
    for (std::int64_t q = 0; q <= high; ++q)
      children.emplace_back(value + static_cast<double>(q) * item.value + at(r + 1, room - q * w), q);
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [bound, q] : children) {
      // Children are sorted by falling bound, so the first that cannot improve ends the row. Once
      // a fill equal to its bound is accepted, this closes the levels above quickly.
      if (aborted || !improves(bound, best_value))
        break;
      counts[rows[r]] = q;
      search(r + 1, room - q * w, value + static_cast<double>(q) * item.value);
      counts[rows[r]] = 0;
    }
  }
};

}  // namespace

// Returns the best allowed fill that is not excluded, or a fill marked not exact with a valid
// bound when the limits are too tight.
t_knapsack_fill solve_bounded_knapsack_excluding(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                                                 const t_total_rule& allowed,
                                                 const std::vector<std::vector<std::int64_t>>& excluded,
                                                 const t_knapsack_limits& limits)
{
  t_knapsack_limits plain_limits = limits;
  // If the unrestricted best is not excluded, it is also the best among the remaining fills, and
  // the larger search is avoided.
  t_knapsack_fill plain = solve_bounded_knapsack(items, capacity, allowed, plain_limits);
  auto drop_excluded_others = [&](t_knapsack_fill& fill) {
    fill.others.erase(
        std::remove_if(fill.others.begin(), fill.others.end(), [&](const auto& o) { return is_excluded(o, excluded); }),
        fill.others.end());
  };
  if (!is_excluded(plain.counts, excluded)) {
    drop_excluded_others(plain);
    return plain;
  }
  t_excluding_search x;
  x.items = &items;
  x.excluded = &excluded;
  x.allowed = &allowed;
  std::int64_t unit = 0;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (taken(items[i]) && items[i].weight <= capacity) {
      x.rows.push_back(i);
      unit = std::gcd(unit, items[i].weight);
    }
  // Not exact: no fill, and a bound that holds for every fill.
  t_knapsack_fill fill;
  fill.counts.assign(items.size(), 0);
  fill.exact = false;
  // Excluding fills can only lower the best value, so the plain bound still holds.
  fill.upper_bound = plain.upper_bound;
  if (unit == 0) {
    // Only the empty fill, and it is excluded: no fill at all.
    fill.exact = true;
    fill.upper_bound = 0.0;
    return fill;
  }
  x.unit = unit;
  x.top = capacity / unit;
  const auto width = static_cast<std::size_t>(x.top + 1);
  // Sizes and work are estimated in double before allocating, so that large inputs reach the limit
  // test without integer overflow.
  double cells = static_cast<double>(x.rows.size() + 1) * static_cast<double>(width);
  double steps = 0.0;
  for (std::size_t i : x.rows) {
    const std::int64_t w = items[i].weight / unit;
    x.most.push_back(std::min(items[i].bound, x.top / w));
    steps += static_cast<double>(width) * static_cast<double>(x.most.back() + 1);
  }
  if (cells > static_cast<double>(limits.table_cells) || steps > 4.0 * static_cast<double>(limits.table_cells))
    return fill;
  x.table.assign(static_cast<std::size_t>(cells), 0.0);
  // Rows are built from the last item up, since each needs the row below it. The final row is zero
  // for each room, so here a cell means at most c, and unused room costs nothing.
  for (std::size_t r = x.rows.size(); r-- > 0;) {
    const auto& item = items[x.rows[r]];
    const std::int64_t w = item.weight / unit;
    const double* below = &x.table[(r + 1) * width];
    double* here = &x.table[r * width];
    for (std::int64_t c = 0; c <= x.top; ++c) {
      double v = below[c];
      const std::int64_t high = std::min(x.most[r], c / w);
      // With w = 2, value 3 and c = 5, at most two pieces fit: below[5], below[3] + 3 and below[1]
      // + 6 are compared.
      for (std::int64_t q = 1; q <= high; ++q)
        v = std::max(v, below[c - q * w] + static_cast<double>(q) * item.value);
      here[c] = v;
    }
  }
  x.counts.assign(items.size(), 0);
  x.max_nodes = limits.max_nodes;
  x.search(0, x.top, 0.0);
  if (limits.work != nullptr)
    *limits.work += static_cast<std::int64_t>(2.0 * steps + cells) + 8 * x.nodes;
  if (x.aborted || x.best_value == k_unreached) {
    // Every fill excluded (or the search stopped): the table's bound stands.
    fill.exact = !x.aborted;
    // An aborted search hands back zero counts, even if it had met a fill, with the table's best
    // for the full room as the bound.
    fill.upper_bound = x.aborted ? x.table[0 * width + static_cast<std::size_t>(x.top)] : 0.0;
    return fill;
  }
  fill.value = x.best_value;
  fill.total = x.best_total;
  fill.counts = x.best_counts;
  fill.exact = true;
  fill.upper_bound = fill.value;
  return fill;
}

// Predicts the chunk count times table width that solve_bounded_knapsacks compares with its cell
// limit, for one capacity and without building anything. A usable count of 10 gives
// floor(log2(10)) + 1 = 4, matching the chunks 1, 2, 4, 3.
double knapsack_table_cells(const std::vector<t_knapsack_item>& items, std::int64_t capacity)
{
  std::int64_t unit = 0;
  for (const auto& item : items)
    if (taken(item) && item.weight <= capacity)
      unit = std::gcd(unit, item.weight);
  if (unit == 0)
    return 0.0;
  double chunks = 0.0;
  for (const auto& item : items)
    if (taken(item) && item.weight <= capacity)
      chunks += std::floor(std::log2(static_cast<double>(std::min(item.bound, capacity / item.weight)))) + 1.0;
  return chunks * static_cast<double>(capacity / unit + 1);
}

// Maximises the total weight; an item's value only decides between fills of the same total. Items
// with zero or negative value therefore take part, unlike in the other solvers.
t_knapsack_fill solve_max_fill(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                               const t_total_rule& allowed, std::int64_t* work)
{
  t_knapsack_fill fill;
  fill.counts.assign(items.size(), 0);
  std::int64_t unit = 0;
  for (const auto& item : items)
    if (item.bound > 0 && item.weight > 0 && item.weight <= capacity)
      unit = std::gcd(unit, item.weight);
  if (unit == 0)
    return fill;
  // Chunks in rising priority; the read-back from the last chunk then takes
  // the high priorities first.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].bound > 0 && items[i].weight > 0 && items[i].weight <= capacity)
      order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return items[x].value < items[y].value; });
  std::vector<t_chunk> chunks;
  for (std::size_t i : order) {
    std::int64_t left = std::min(items[i].bound, capacity / items[i].weight);
    for (std::int64_t k = 1; left > 0; k *= 2) {
      const std::int64_t count = std::min(k, left);
      chunks.push_back({i, count, count * (items[i].weight / unit), 0.0});
      left -= count;
    }
  }
  const std::int64_t top = capacity / unit;
  const auto words = static_cast<std::size_t>(top / 64 + 1);
  if (static_cast<double>(chunks.size() + 1) * static_cast<double>(words) > k_max_fill_words) {
    // Too large a bit table: a bounded branch and bound on the lengths, the
    // priorities breaking ties, gives a fill (not always the fullest).
    std::vector<t_knapsack_item> by_length = items;
    double top_priority = 1.0;
    for (const auto& item : items)
      top_priority = std::max(top_priority, std::fabs(item.value));
    // The nudge is at most one part in 1e9: weight 1000 at the top priority counts as 1000.000001.
    // Starting top_priority at 1 avoids dividing by zero.
    for (auto& item : by_length)
      item.value = static_cast<double>(item.weight) * (1.0 + 1e-9 * item.value / top_priority);
    t_knapsack_limits limits;
    limits.table_cells = 0;
    limits.max_nodes = 20000;
    limits.work = work;
    t_knapsack_fill branched = fill_by_branching(by_length, capacity, allowed, limits);
    // The nudged values were only for the search; the reported value is the plain total.
    branched.value = static_cast<double>(branched.total);
    branched.upper_bound = branched.value;
    return branched;
  }
  // Row c: the totals reachable with the chunks before c.
  std::vector<std::uint64_t> rows((chunks.size() + 1) * words, 0);
  // Without chunks, only total 0 is reachable.
  rows[0] = 1;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const std::uint64_t* from = &rows[c * words];
    std::uint64_t* to = &rows[(c + 1) * words];
    const auto shift = static_cast<std::size_t>(chunks[c].weight);
    const std::size_t word_shift = shift / 64;
    const std::size_t bit_shift = shift % 64;
    // Shifts the whole row by the chunk weight, then joins it with the unshifted row. A shift of
    // 70 is one word and 6 bits, so word 2 takes from[1] << 6 and from[0] >> 58.
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t moved = 0;
      if (w >= word_shift) {
        moved = from[w - word_shift] << bit_shift;
        // A bit shift of zero has no carry, and shifting a 64-bit word by 64 would be undefined.
        if (bit_shift != 0 && w > word_shift)
          moved |= from[w - word_shift - 1] >> (64 - bit_shift);
      }
      to[w] = from[w] | moved;
    }
    // Clears totals above top in the last word. For top = 70 the tail is 7, keeping bits 64 to 70.
    // A full word needs no mask, and building one would shift by 64.
    const std::size_t tail = static_cast<std::size_t>(top % 64) + 1;
    if (tail < 64)
      to[words - 1] &= (std::uint64_t{1} << tail) - 1;
  }
  if (work != nullptr)
    *work += static_cast<std::int64_t>((chunks.size() + 1) * words);
  auto reached = [&](std::size_t row, std::int64_t t) {
    return ((rows[row * words + static_cast<std::size_t>(t) / 64] >> (static_cast<std::size_t>(t) % 64)) & 1U) != 0;
  };
  std::int64_t chosen = -1;
  // Descending from top makes the first reachable, allowed total the fullest.
  for (std::int64_t t = top; t >= 0 && chosen < 0; --t)
    if (reached(chunks.size(), t) && (!allowed || allowed(t * unit)))
      chosen = t;
  if (chosen <= 0)
    return fill;
  std::int64_t t = chosen;
  for (std::size_t c = chunks.size(); c-- > 0;) {
    // Row c knows only the chunks before c, so this one is taken when they can make up the
    // remainder. Otherwise t is reachable without it. Either way t stays reachable in row c, and
    // it ends at 0.
    if (t >= chunks[c].weight && reached(c, t - chunks[c].weight)) {
      fill.counts[chunks[c].item] += chunks[c].count;
      t -= chunks[c].weight;
    }
  }
  fill.total = chosen * unit;
  fill.value = static_cast<double>(fill.total);
  fill.upper_bound = fill.value;
  return fill;
}
