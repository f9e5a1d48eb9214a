#include "engines/lp/bounded_knapsack.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

constexpr double k_unreached = -std::numeric_limits<double>::infinity();

bool improves(double candidate, double current)
{
  return candidate > current + 1e-12 * (1.0 + (candidate < 0 ? -candidate : candidate));
}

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

std::vector<t_knapsack_fill> fill_by_table(const std::vector<t_knapsack_item>& items,
                                           const std::vector<std::int64_t>& capacities,
                                           const std::vector<t_total_rule>& allowed, const std::vector<t_chunk>& chunks,
                                           std::int64_t unit, std::int64_t top, const t_knapsack_limits& limits)
{
  const auto cells = static_cast<std::size_t>(top) + 1;
  std::vector<double> best(cells, k_unreached);
  best[0] = 0.0;
  const std::size_t words = (cells + 63) / 64;
  std::vector<std::uint64_t> take(chunks.size() * words, 0);
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const auto w = static_cast<std::size_t>(chunks[c].weight);
    const double v = chunks[c].value;
    std::uint64_t* bits = &take[c * words];
    for (std::size_t t = cells - 1; t >= w && t < cells; --t) {
      const double from = best[t - w];
      if (from == k_unreached)
        continue;
      if (improves(from + v, best[t])) {
        best[t] = from + v;
        bits[t / 64] |= std::uint64_t{1} << (t % 64);
      }
      if (t == w)
        break;
    }
  }
  if (limits.work != nullptr)
    *limits.work += static_cast<std::int64_t>(chunks.size() * cells);

  // The counts of the fill that ends at total t, read back chunk by chunk.
  auto read_back = [&](std::int64_t total, std::vector<std::int64_t>& counts) {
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
    const std::int64_t limit = std::min(capacities[s] / unit, top);
    std::int64_t chosen = -1;
    for (std::int64_t t = 0; t <= limit; ++t) {
      const double v = best[static_cast<std::size_t>(t)];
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
  const std::vector<t_knapsack_item>* items = nullptr;
  const t_total_rule* allowed = nullptr;
  std::vector<std::int64_t> counts;
  std::vector<std::int64_t> best_counts;
  double best_value = k_unreached;
  std::int64_t best_total = 0;
  std::int64_t nodes = 0;
  std::int64_t max_nodes = 0;
  std::int64_t steps = 0;
  bool aborted = false;
};

// The value of the remaining room filled greedily from position k on, the
// last item fractionally: no fill of that room is worth more.
double fractional_bound(t_branch_state& b, std::size_t k, std::int64_t room)
{
  double v = 0.0;
  for (; k < b.order.size() && room > 0; ++k) {
    ++b.steps;
    const auto& item = (*b.items)[b.order[k]];
    const std::int64_t whole = std::min(item.bound, room / item.weight);
    v += static_cast<double>(whole) * item.value;
    room -= whole * item.weight;
    if (whole < item.bound && room > 0) {
      v += static_cast<double>(room) * item.value / static_cast<double>(item.weight);
      break;
    }
  }
  return v;
}

void branch(t_branch_state& b, std::size_t k, std::int64_t room, double value, std::int64_t total)
{
  if (b.aborted)
    return;
  if (++b.nodes > b.max_nodes) {
    b.aborted = true;
    return;
  }
  if (improves(value, b.best_value) && (b.allowed == nullptr || !*b.allowed || (*b.allowed)(total))) {
    b.best_value = value;
    b.best_total = total;
    b.best_counts = b.counts;
  }
  if (k == b.order.size())
    return;
  if (!improves(value + fractional_bound(b, k, room), b.best_value))
    return;
  const std::size_t i = b.order[k];
  const auto& item = (*b.items)[i];
  const std::int64_t most = std::min(item.bound, room / item.weight);
  for (std::int64_t q = most; q >= 0 && !b.aborted; --q) {
    b.counts[i] = q;
    branch(b, k + 1, room - q * item.weight, value + static_cast<double>(q) * item.value, total + q * item.weight);
  }
  b.counts[i] = 0;
}

t_knapsack_fill fill_by_branching(const std::vector<t_knapsack_item>& items, std::int64_t capacity,
                                  const t_total_rule& allowed, const t_knapsack_limits& limits)
{
  t_branch_state b;
  b.items = &items;
  b.allowed = &allowed;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (taken(items[i]) && items[i].weight <= capacity)
      b.order.push_back(i);
  std::stable_sort(b.order.begin(), b.order.end(), [&](std::size_t x, std::size_t y) {
    return items[x].value * static_cast<double>(items[y].weight) >
           items[y].value * static_cast<double>(items[x].weight);
  });
  b.counts.assign(items.size(), 0);
  b.max_nodes = limits.max_nodes;
  const double root_bound = fractional_bound(b, 0, capacity);
  branch(b, 0, capacity, 0.0, 0);
  if (limits.work != nullptr)
    *limits.work += b.nodes + b.steps;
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
  fill.exact = !b.aborted;
  fill.upper_bound = b.aborted ? std::max(root_bound, b.best_value) : b.best_value;
  return fill;
}

}  // namespace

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
  if (static_cast<double>(chunks.size()) * static_cast<double>(top_units + 1) <=
      static_cast<double>(limits.table_cells))
    return fill_by_table(items, capacities, allowed, chunks, unit, top_units, limits);
  std::vector<t_knapsack_fill> out;
  for (std::size_t s = 0; s < capacities.size(); ++s)
    out.push_back(fill_by_branching(items, capacities[s], allowed.empty() ? t_total_rule{} : allowed[s], limits));
  return out;
}
