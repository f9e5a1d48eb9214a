/*
 * Arranges parts, stock sheets and areas, and draws the random numbers that shuffle and mutate
 * such arrangements. The range sorts rearrange part indices already in an order vector, while the
 * group functions discard that vector's content and rebuild it from runs of equal neighbours in
 * the part list. The last three sorts move the records themselves and carry a parallel vector
 * along. Random state lives in the caller's generator, so equal seeds and equal calls repeat a
 * result unless a stop cuts a shuffle short.
 */
#include "engines/rectangular/rect_orders.h"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "foundation/compare.h"

void init_random_generator(t_random_generator& generator)
{
  generator = t_random_generator{};
}

void seed_random_generator(t_random_generator& generator, std::int32_t a, std::int32_t b)
{
  // Unsigned arithmetic: the product wraps instead of overflowing.
  const std::uint32_t first = static_cast<std::uint32_t>(a) * 1000000U + 987654321U;
  // The product is even and the offset odd, so no state word starts at zero, even for seeds of 0;
  // a zero word would stay zero through every step of random_unit.
  const std::uint32_t second = static_cast<std::uint32_t>(b) * 1000000U + 987654321U;
  generator.z1 = generator.z2 = first;
  generator.z3 = generator.z4 = second;
}

double random_unit(t_random_generator& g)
{
  // Each word advances on its own by shifts and masks; only the result mixes the four.
  g.z1 = ((g.z1 << 18) & 0xFFF80000U) ^ (((g.z1 << 6) ^ g.z1) >> 13);
  g.z2 = ((g.z2 << 2) & 0xFFFFFFE0U) ^ (((g.z2 << 2) ^ g.z2) >> 27);
  g.z3 = ((g.z3 << 7) & 0xFFFFF800U) ^ (((g.z3 << 13) ^ g.z3) >> 21);
  g.z4 = ((g.z4 << 13) & 0xFFF00000U) ^ (((g.z4 << 3) ^ g.z4) >> 12);
  // The factor is 2 to the power -32, so the largest 32-bit value lands just below 1 and the
  // result lies in [0, 1).
  return static_cast<double>(g.z1 ^ g.z2 ^ g.z3 ^ g.z4) * 2.3283064365386963e-10;
}

int random_bit(t_random_generator& generator)
{
  return random_unit(generator) > 0.5 ? 1 : 0;
}

int random_int(t_random_generator& generator, int a, int b)
{
  // Worked out in double, so a wide range cannot overflow int. With a = 2 and b = 5 the span is 4,
  // and a draw of 0.5 gives 0.5 * 4 + 2 = 4.
  const double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
  const int value = static_cast<int>(random_unit(generator) * span + a);
  return std::min(std::max(value, a), b);
}

double random_real(t_random_generator& generator, double a, double b)
{
  return random_unit(generator) * (b - a) + a;
}

namespace {

double part_area(const t_rect_part& part)
{
  return static_cast<double>(rect_area(part.length, part.width));
}

// Sorts positions low..high of the order by a "before" comparison (negative
// when the first belongs before the second). The foundation's record sort is
// stable and stays in bounds with tolerance keys, which are not strict weak
// orders; equal keys keep their current order.
template <typename Before>
void sort_order_range(std::vector<int>& order, int low, int high, Before before)
{
  // Both ends are inclusive. A range that reaches outside the order is not clamped: nothing is
  // sorted at all. Callers passing n - 1 for n = 0 or 1 end here too.
  if (low < 0 || high >= static_cast<int>(order.size()) || high <= low)
    return;
  sort_records(order.data() + low, high - low + 1, [&](int x, int y) { return -before(x, y); });
}

int compare_fit_count(const t_rect_part& a, const t_rect_part& b)
{
  return a.fit_count < b.fit_count ? -1 : (a.fit_count > b.fit_count ? 1 : 0);
}

int descending(std::int64_t a, std::int64_t b)
{
  // Compares instead of subtracting, since a 64-bit difference would not fit the int result.
  return a > b ? -1 : (a < b ? 1 : 0);
}

}  // namespace

// The lowest fit_count comes first, and area decides only between equal counts, larger first.
// Areas within the tolerance count as equal and keep their incoming order, so the order passed in
// matters.
void sort_order_by_area(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high)
{
  sort_order_range(order, low, high, [&](int x, int y) {
    const auto& a = parts[static_cast<std::size_t>(x)];
    const auto& b = parts[static_cast<std::size_t>(y)];
    if (int c = compare_fit_count(a, b))
      return c;
    return -compare_with_tolerance(part_area(a), part_area(b), 0.001);
  });
}

void sort_order_by_longer_side(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high)
{
  sort_order_range(order, low, high, [&](int x, int y) {
    const auto& a = parts[static_cast<std::size_t>(x)];
    const auto& b = parts[static_cast<std::size_t>(y)];
    if (int c = compare_fit_count(a, b))
      return c;
    return descending(std::max(a.length, a.width), std::max(b.length, b.width));
  });
}

// For equal fit counts a 20 x 20 part precedes a 30 x 10 one here (20 against 10), while the
// longer side sort puts them the other way round (20 against 30).
void sort_order_by_shorter_side(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high)
{
  sort_order_range(order, low, high, [&](int x, int y) {
    const auto& a = parts[static_cast<std::size_t>(x)];
    const auto& b = parts[static_cast<std::size_t>(y)];
    if (int c = compare_fit_count(a, b))
      return c;
    return descending(std::min(a.length, a.width), std::min(b.length, b.width));
  });
}

// Uses the sides as stored, without regard to turning: 20 x 5 precedes 10 x 30.
void sort_order_by_length(const std::vector<t_rect_part>& parts, std::vector<int>& order, int low, int high)
{
  sort_order_range(order, low, high, [&](int x, int y) {
    const auto& a = parts[static_cast<std::size_t>(x)];
    const auto& b = parts[static_cast<std::size_t>(y)];
    if (int c = compare_fit_count(a, b))
      return c;
    if (int c = descending(a.length, b.length))
      return c;
    return descending(a.width, b.width);
  });
}

namespace {

struct t_part_run {
  int start = 0;  // position in the order
  int count = 0;
  t_rect_area area = 0;
};

// Only neighbours in the part list join a group, so equal parts standing apart form separate
// groups. Size alone decides; rotation and fit_count are not compared. The area is the sum over
// the group, and n may not exceed the number of parts.
std::vector<t_part_run> build_groups(const std::vector<t_rect_part>& parts, int n)
{
  std::vector<t_part_run> groups;
  for (int i = 0; i < n; ++i) {
    const auto& part = parts[static_cast<std::size_t>(i)];
    if (!groups.empty()) {
      const auto& first = parts[static_cast<std::size_t>(groups.back().start)];
      if (first.length == part.length && first.width == part.width) {
        groups.back().count += 1;
        groups.back().area += rect_area(part.length, part.width);
        continue;
      }
    }
    groups.push_back({i, 1, rect_area(part.length, part.width)});
  }
  return groups;
}

void identity(std::vector<int>& order, int n)
{
  order.resize(static_cast<std::size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
}

// The order of the groups' blocks, group after group.
void write_groups(const std::vector<t_part_run>& groups, std::vector<int>& order)
{
  // Expects the order to hold as many entries as all group counts together, which identity has
  // arranged.
  std::size_t at = 0;
  for (const auto& group : groups)
    for (int k = 0; k < group.count; ++k)
      order[at++] = group.start + k;
}

// Whole groups in a stable order, `before` telling which group comes first:
// what exchanging neighbouring groups until none is out of order gives, in
// n log n rather than n squared.
template <typename Before>
void sort_groups(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n, Before before)
{
  identity(order, n);
  if (n < 2)
    return;
  auto groups = build_groups(parts, n);
  std::stable_sort(groups.begin(), groups.end(), before);
  write_groups(groups, order);
}

}  // namespace

void order_groups_by_count(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n)
{
  // Three pieces of area 20 (total 60) precede three of area 10 (total 30), and both follow any
  // group of four.
  sort_groups(parts, order, n, [](const t_part_run& a, const t_part_run& b) {
    return a.count > b.count || (a.count == b.count && a.area > b.area);
  });
}

void order_groups_by_area(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n)
{
  sort_groups(parts, order, n, [](const t_part_run& a, const t_part_run& b) { return a.area > b.area; });
}

void shuffle_groups(const std::vector<t_rect_part>& parts, std::vector<int>& order, int n,
                    t_random_generator& generator, const std::atomic<bool>* stop)
{
  identity(order, n);
  if (n < 2)
    return;
  auto groups = build_groups(parts, n);
  const auto m = static_cast<int>(groups.size());
  if (m < 2)
    return;
  // m (m - 1) / 2 exchanges of neighbouring groups: with thousands of
  // groups that is long, so the stop is looked at as they go; a shuffle
  // cut short is still an order of every part.
  const std::int64_t swaps = static_cast<std::int64_t>(m) * (m - 1) / 2;
  // The product is taken in 64 bits because 50000 groups already exceed int. The stop is read at s
  // = 0 as well, so one set beforehand leaves the groups unshuffled and draws nothing.
  for (std::int64_t s = 0; s < swaps; ++s) {
    if (stop != nullptr && (s & 0xFFFF) == 0 && stop->load())
      break;
    // The upper bound m - 2 keeps g + 1 within the groups.
    const auto g = static_cast<std::size_t>(random_int(generator, 0, m - 2));
    std::swap(groups[g], groups[g + 1]);
  }
  write_groups(groups, order);
}

// Kinds 0, 3 and 4 refine the order passed in, so ties keep it; kinds 1 and 2 overwrite it. Any
// other kind leaves it as it is.
void sort_order_by_kind(int kind, const std::vector<t_rect_part>& parts, std::vector<int>& order, int n)
{
  switch (kind) {
  case 0: sort_order_by_area(parts, order, 0, n - 1); break;
  case 1: order_groups_by_count(parts, order, n); break;
  case 2: order_groups_by_area(parts, order, n); break;
  case 3: sort_order_by_longer_side(parts, order, 0, n - 1); break;
  case 4: sort_order_by_shorter_side(parts, order, 0, n - 1); break;
  default: break;
  }
}

int mutation_steps(double rate, int n)
{
  // A rate of 0 still gives one step, and 0.1 with 25 parts gives 2.5, cut to 2, plus 1 = 3. Only
  // a negative share gives none.
  const double share = rate * n;
  return share < 0 ? 0 : static_cast<int>(share) + 1;
}

// Needs n of at least 1, as the draws serve directly as indices. Both places may coincide, which
// leaves the order unchanged.
void mutation_step(std::vector<int>& order, std::vector<std::uint8_t>& turn, int n, bool swap_places,
                   const std::vector<t_rect_part>& parts, t_random_generator& generator)
{
  if (swap_places) {
    const int a = random_int(generator, 0, n - 1);
    const int b = random_int(generator, 0, n - 1);
    std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
  }
  // Here j is a part index, not a place in the order, so turn flags stay with their parts when
  // places are swapped. The draw happens even if the part cannot turn.
  const int j = random_int(generator, 0, n - 1);
  if (turnable(parts[static_cast<std::size_t>(j)]))
    turn[static_cast<std::size_t>(j)] ^= 1U;
}

namespace {

template <typename T, typename Before>
void sort_with_parallel(std::vector<T>& records, std::vector<int>& order, Before before)
{
  // Sorting indices first lets one permutation rearrange both vectors: areas 5, 2, 9 with order 0,
  // 1, 2 become 2, 5, 9 with 1, 0, 2 under sort_areas.
  std::vector<int> permutation(records.size());
  std::iota(permutation.begin(), permutation.end(), 0);
  sort_records(permutation, [&](int x, int y) {
    return -before(records[static_cast<std::size_t>(x)], records[static_cast<std::size_t>(y)]);
  });
  std::vector<T> sorted;
  std::vector<int> sorted_order;
  sorted.reserve(records.size());
  for (int p : permutation) {
    sorted.push_back(records[static_cast<std::size_t>(p)]);
    if (static_cast<std::size_t>(p) < order.size())
      sorted_order.push_back(order[static_cast<std::size_t>(p)]);
  }
  records = std::move(sorted);
  // An order longer than the records cannot be filled from them and stays as it was, although the
  // records are sorted.
  if (sorted_order.size() == order.size())
    order = std::move(sorted_order);
}

}  // namespace

void sort_parts_by_area(std::vector<t_rect_part>& parts, std::vector<int>& order)
{
  sort_with_parallel(parts, order, [](const t_rect_part& a, const t_rect_part& b) {
    if (int c = compare_fit_count(a, b))
      return c;
    return -compare_with_tolerance(part_area(a), part_area(b), 0.001);
  });
}

// Lower priority numbers come first, then smaller sheets; index settles what is left.
void sort_stock_by_priority(std::vector<t_rect_stock>& stock, std::vector<int>& order)
{
  sort_with_parallel(stock, order, [](const t_rect_stock& a, const t_rect_stock& b) {
    if (a.priority != b.priority)
      return a.priority < b.priority ? -1 : 1;
    if (int c = compare_with_tolerance(static_cast<double>(rect_area(a.length, a.width)),
                                       static_cast<double>(rect_area(b.length, b.width)), 0.0001))
      return c;
    return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
  });
}

// Ascending, which build_fitting_part_list relies on: filling the sheet's area from the smallest
// pieces up gives the highest piece count.
void sort_areas(std::vector<double>& areas, std::vector<int>& order)
{
  sort_with_parallel(areas, order, [](double a, double b) { return compare_with_tolerance(a, b, 0.01); });
}
