#include "engines/linear/bar_sorts.h"

#include "engines/linear/bar_optimizer.h"
#include "foundation/compare.h"

#include <algorithm>

namespace {

// sort_records wants a positive result when x belongs before y.
template <class T>
int ascending(T x, T y)
{
  return x < y ? 1 : (y < x ? -1 : 0);
}

template <class T>
int descending(T x, T y)
{
  return -ascending(x, y);
}

int price_ascending(double x, double y, double tolerance)
{
  return -compare_with_tolerance(x, y, tolerance);
}

// The bottom-up merge sort of sort_records, in steps a stop can come between:
// aligned blocks of k_records_between_stop_checks records are sorted alone
// (the narrower merges lie inside them), then the wider merges go from the
// list into a second one and back, looking at the stop every block of
// records. Every merge is the one sort_records makes, so the order is the
// same, also where tolerance compares are not transitive. A stop leaves
// the list whole, as the last finished merge width left it.
template <class T, class Compare>
bool sort_in_steps(std::vector<T>& v, Compare compare, t_bar_optimizer* run)
{
  const std::size_t n = v.size();
  constexpr std::size_t block = k_records_between_stop_checks;
  const auto stop = [run] { return run != nullptr && bar_stop_asked(*run); };
  for (std::size_t lo = 0; lo < n; lo += block) {
    if (stop())
      return false;
    sort_records(v.data() + lo, static_cast<int>(n - lo < block ? n - lo : block), compare);
  }
  if (n <= block)
    return true;
  const auto behind = [&](const T& x, const T& y) { return compare(x, y) < 0; };
  std::vector<T> merged;
  merged.reserve(n);
  std::size_t since_check = 0;
  const auto due = [&](std::size_t records) {
    since_check += records;
    if (since_check < block)
      return false;
    since_check = 0;
    return stop();
  };
  // Copies [from, to) of v to the merged list, a block at a time.
  const auto copy = [&](std::size_t from, std::size_t to) {
    while (from < to) {
      const std::size_t end = to - from < block ? to : from + block;
      merged.insert(merged.end(), v.begin() + static_cast<std::ptrdiff_t>(from),
                    v.begin() + static_cast<std::ptrdiff_t>(end));
      if (due(end - from))
        return false;
      from = end;
    }
    return true;
  };
  for (std::size_t width = block; width < n; width *= 2) {
    merged.clear();
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = n - lo < width ? n : lo + width;
      const std::size_t hi = n - mid < width ? n : mid + width;
      std::size_t i = lo;
      std::size_t j = mid;
      // A record from the right run goes first only when the left candidate
      // belongs behind it, which keeps equal records stable.
      if (mid < hi && behind(v[mid - 1], v[mid]))
        while (i < mid && j < hi) {
          merged.push_back(behind(v[i], v[j]) ? v[j++] : v[i++]);
          if (due(1))
            return false;
        }
      if (!copy(i, mid) || !copy(j, hi))
        return false;
    }
    v.swap(merged);
  }
  return true;
}

}  // namespace

bool sort_pieces_by_length(std::vector<t_demand_piece>& v, t_bar_optimizer* run)
{
  return sort_in_steps(
      v, [](const t_demand_piece& x, const t_demand_piece& y) { return ascending(x.length, y.length); }, run);
}

bool sort_pieces_by_group(std::vector<t_demand_piece>& v, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [](const t_demand_piece& x, const t_demand_piece& y) {
        if (int c = ascending(x.group_key, y.group_key))
          return c;
        if (int c = descending(x.length, y.length))
          return c;
        return ascending(x.index, y.index);
      },
      run);
}

bool sort_pieces_by_group_value(std::vector<t_demand_piece>& v, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [](const t_demand_piece& x, const t_demand_piece& y) {
        if (int c = ascending(x.group_key, y.group_key))
          return c;
        return -price_ascending(x.value, y.value, 1e-6);
      },
      run);
}

bool sort_bars_by_priority_length_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
        if (int c = ascending(x.priority, y.priority))
          return c;
        if (int c = ascending(x.length, y.length))
          return c;
        return price_ascending(x.price, y.price, tolerance);
      },
      run);
}

bool sort_bars_by_priority_longest(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
        if (int c = ascending(x.priority, y.priority))
          return c;
        if (int c = descending(x.length, y.length))
          return c;
        return price_ascending(x.price, y.price, tolerance);
      },
      run);
}

bool sort_bars_by_length_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
        if (int c = descending(x.length, y.length))
          return c;
        return price_ascending(x.price, y.price, tolerance);
      },
      run);
}

bool sort_bars_by_priority_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
        if (int c = ascending(x.priority, y.priority))
          return c;
        if (int c = price_ascending(x.price, y.price, tolerance))
          return c;
        return ascending(x.length, y.length);
      },
      run);
}

bool sort_bars_by_unit_price(std::vector<t_repository_bar>& v, double tolerance, t_bar_optimizer* run)
{
  return sort_in_steps(
      v,
      [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
        if (int c = ascending(x.priority, y.priority))
          return c;
        // Lengths are above 0 in every working list (the interface refuses others).
        if (int c = price_ascending(x.price / x.length, y.price / y.length, tolerance))
          return c;
        return ascending(x.length, y.length);
      },
      run);
}

bool all_pieces_square(const std::vector<t_demand_piece>& v)
{
  for (const auto& p : v)
    if (!nearly_equal(p.angle_1, 90.0, 1e-5) || !nearly_equal(p.angle_2, 90.0, 1e-5))
      return false;
  return true;
}

bool single_bar_length(const std::vector<t_repository_bar>& v, int& runs)
{
  runs = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (i == 0 || v[i].length != v[i - 1].length)
      ++runs;
  return runs == 1;
}

bool all_pieces_same_length(const std::vector<t_demand_piece>& v)
{
  for (const auto& p : v)
    if (p.length != v.front().length)
      return false;
  return true;
}

void record_strategy_statistics(int id, t_strategy_statistics* table, const t_bar_solution& s, std::clock_t start)
{
  if (id < 0 || id >= k_strategy_slots)
    return;
  t_strategy_statistics& slot = table[id];
  const double seconds = static_cast<double>(std::clock() - start) / 1000000.0;
  const auto add_int = [](std::int64_t& field, std::int64_t v) { field = field == -1 ? v : field + v; };
  const auto add = [](double& field, double v) { field = nearly_equal(field, -1.0, 1e-6) ? v : field + v; };
  add(slot.waste, s.waste);
  add(slot.cost, s.cost);
  add(slot.seconds, seconds);
  add_int(slot.utilized_part_length, s.utilized_part_length);
  add_int(slot.utilized_stock_length, s.utilized_stock_length);
}
