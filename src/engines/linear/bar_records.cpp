/*
 * Compares stock and piece records, manages a solution's storage and totals, and ranks solutions
 * against each other. A solution gets its sizes first and is then reset, because the reset sizes
 * both index maps from the allocated counts. Strategies fill it, the ranking decides whether it
 * replaces the best one so far, and the results of separate passes are joined by adding up their
 * totals.
 */
#include "engines/linear/bar_records.h"

#include "foundation/compare.h"

#include <algorithm>

// Pieces and bars merge into one kind across differences below 1e-6 in a
// real value: the same angle or price can differ in its last digits after a
// unit conversion, and a split kind would only cost the pattern search time.
bool demand_pieces_equal(const t_demand_piece& a, const t_demand_piece& b)
{
  return a.length == b.length && nearly_equal(a.angle_1, b.angle_1, 1e-6) && nearly_equal(a.angle_2, b.angle_2, 1e-6) &&
         nearly_equal(a.value, b.value, 1e-6);
}

bool repository_bars_equal(const t_repository_bar& a, const t_repository_bar& b)
{
  return a.length == b.length && a.priority == b.priority && nearly_equal(a.price, b.price, 1e-6);
}

void set_solution_sizes(t_bar_solution& s, int num_stock, int num_parts, int allocated_stock, int allocated_parts)
{
  s.num_stock = num_stock;
  s.num_parts = num_parts;
  s.allocated_num_stock = allocated_stock;
  s.allocated_num_parts = allocated_parts;
}

void reset_bar_solution(t_bar_solution& s)
{
  s.bars.clear();
  // A negative count is raised to 0, since the cast to an unsigned size would turn it into a huge
  // allocation.
  s.piece_stock.assign(static_cast<std::size_t>(std::max(0, s.allocated_num_parts)), -1);
  s.utilized_stocks.assign(static_cast<std::size_t>(std::max(0, s.allocated_num_stock)), -1);
  s.utilized_part_length = 0;
  s.utilized_stock_length = 0;
  s.num_wastes = 0;
  s.waste = 0.0;
  s.cost = 0.0;
  s.utility = 0.0;
  s.waste_fara_lama = 0.0;
}

void clear_bar_solution(t_bar_solution& s)
{
  // Assigning a fresh solution wipes every field, so this total is carried across by hand.
  const double kept = s.waste_fara_lama;
  s = t_bar_solution{};
  s.waste_fara_lama = kept;
}

namespace {

double largest_bar_waste(const t_bar_solution& s)
{
  double largest = 0.0;
  for (const auto& bar : s.bars)
    largest = std::max(largest, bar.waste);
  return largest;
}

}  // namespace

bool better_solution(const t_bar_solution& candidate, const t_bar_solution& best, int type, double tolerance)
{
  if (candidate.bars.empty())
    return false;
  if (best.bars.empty())
    return true;
  // Length cut outranks cost and value for every type: 900 cut at cost 50 beats 800 cut at cost
  // 10.
  if (candidate.utilized_part_length != best.utilized_part_length)
    return candidate.utilized_part_length > best.utilized_part_length;
  if (type == 1) {
    const int c = compare_with_tolerance(candidate.cost, best.cost, tolerance);
    if (c != 0)
      return c < 0;
  } else if (type == 2) {
    const int c = compare_with_tolerance(candidate.utility, best.utility, tolerance);
    if (c != 0)
      return c > 0;
  }
  if (candidate.utilized_stock_length != best.utilized_stock_length)
    return candidate.utilized_stock_length < best.utilized_stock_length;
  // Part and stock lengths are equal here, so a larger remainder means less lost to cuts: from
  // 6000 of stock and 5000 of parts, 980 left beats 970.
  const int w = compare_with_tolerance(candidate.waste, best.waste, tolerance);
  if (w != 0)
    return w > 0;
  if (candidate.num_wastes != best.num_wastes)
    return candidate.num_wastes < best.num_wastes;
  // One long remainder is preferred, so 900 and 100 beat 500 and 500. A full tie returns false and
  // the current best stays.
  return compare_with_tolerance(largest_bar_waste(candidate), largest_bar_waste(best), tolerance) > 0;
}

void append_bar_copies(std::vector<t_solution_bar>& target, const std::vector<t_solution_bar>& source)
{
  const auto shift = static_cast<std::int32_t>(target.size());
  // The count is fixed before the loop and bars are read by index, so appending a vector to itself
  // also ends correctly.
  const std::size_t n = source.size();
  for (std::size_t i = 0; i < n; ++i) {
    t_solution_bar copy = source[i];
    copy.sequence += shift;
    target.push_back(std::move(copy));
  }
}

void add_bar_solution_totals(t_bar_solution& target, const t_bar_solution& source)
{
  target.utilized_part_length += source.utilized_part_length;
  target.utilized_stock_length += source.utilized_stock_length;
  target.num_wastes += source.num_wastes;
  target.waste += source.waste;
  target.cost += source.cost;
  target.utility += source.utility;
  target.waste_fara_lama += source.waste_fara_lama;
}
