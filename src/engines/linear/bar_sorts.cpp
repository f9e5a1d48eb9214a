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

}  // namespace

// The piece orders compare whole numbers only, so the library's stable sort
// gives the same order as sort_records, in a fraction of its time on the
// millions of pieces a large job has.
void sort_pieces_by_length(std::vector<t_demand_piece>& v)
{
  std::stable_sort(v.begin(), v.end(),
                   [](const t_demand_piece& x, const t_demand_piece& y) { return x.length < y.length; });
}

void sort_pieces_by_group(std::vector<t_demand_piece>& v)
{
  std::stable_sort(v.begin(), v.end(), [](const t_demand_piece& x, const t_demand_piece& y) {
    if (x.group_key != y.group_key)
      return x.group_key < y.group_key;
    if (x.length != y.length)
      return x.length > y.length;
    return x.index < y.index;
  });
}

void sort_pieces_by_group_value(std::vector<t_demand_piece>& v)
{
  sort_records(v, [](const t_demand_piece& x, const t_demand_piece& y) {
    if (int c = ascending(x.group_key, y.group_key))
      return c;
    return -price_ascending(x.value, y.value, 1e-6);
  });
}

void sort_bars_by_priority_length_price(std::vector<t_repository_bar>& v, double tolerance)
{
  sort_records(v, [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
    if (int c = ascending(x.priority, y.priority))
      return c;
    if (int c = ascending(x.length, y.length))
      return c;
    return price_ascending(x.price, y.price, tolerance);
  });
}

void sort_bars_by_priority_longest(std::vector<t_repository_bar>& v, double tolerance)
{
  sort_records(v, [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
    if (int c = ascending(x.priority, y.priority))
      return c;
    if (int c = descending(x.length, y.length))
      return c;
    return price_ascending(x.price, y.price, tolerance);
  });
}

void sort_bars_by_length_price(std::vector<t_repository_bar>& v, double tolerance)
{
  sort_records(v, [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
    if (int c = descending(x.length, y.length))
      return c;
    return price_ascending(x.price, y.price, tolerance);
  });
}

void sort_bars_by_priority_price(std::vector<t_repository_bar>& v, double tolerance)
{
  sort_records(v, [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
    if (int c = ascending(x.priority, y.priority))
      return c;
    if (int c = price_ascending(x.price, y.price, tolerance))
      return c;
    return ascending(x.length, y.length);
  });
}

void sort_bars_by_unit_price(std::vector<t_repository_bar>& v, double tolerance)
{
  sort_records(v, [tolerance](const t_repository_bar& x, const t_repository_bar& y) {
    if (int c = ascending(x.priority, y.priority))
      return c;
    // Lengths are above 0 in every working list (the interface refuses others).
    if (int c = price_ascending(x.price / x.length, y.price / y.length, tolerance))
      return c;
    return ascending(x.length, y.length);
  });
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
