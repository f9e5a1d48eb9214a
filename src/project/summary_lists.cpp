/*
 * Merges single results into short lists: wastes by size and material, totals by material. An
 * adding call builds a key from the new item, has find_first_entry update and search the list's
 * lookup, then raises the entry found or appends one. The two waste lists share their templates
 * and differ only in the test a new entry must pass. Removing calls find the entry the same way
 * and subtract what the matching add put in. The lookup stores positions, so entries and lookup
 * must be cleared together, and an entry's material and size must not change once it is indexed.
 */
#include "project/summary_lists.h"

#include "foundation/compare.h"
#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double k_zero_size = 1e-6;

// Counts from a damaged file may be huge; a summary saturates instead of
// wrapping.
std::int32_t saturated(std::int64_t v)
{
  // The clamp has to come before the cast: 3,000,000,000 becomes 2,147,483,647 here, where a plain
  // cast would give a negative count.
  if (v > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// With a minimum of 300, 500 x 400 and 500 x 0 are reusable, while 500 x 200 fails on its width
// and 200 x 400 on its length.
bool sheet_waste_is_reusable(const t_fraction& length, const t_fraction& width, const t_fraction& minimum)
{
  return length.is_at_least(minimum) && (width.is_at_least(minimum) || width.is_at_most_double(k_zero_size));
}

// The reusable test turned round: each comparison is the opposite one, and "and" trades places
// with "or". With a minimum of 300, 500 x 200 is scrap for its width and 200 x 0 for its length.
// Change both tests together, or a waste could qualify for both lists or for neither.
bool sheet_waste_is_scrap(const t_fraction& length, const t_fraction& width, const t_fraction& minimum)
{
  return length.is_less(minimum) || (width.is_less(minimum) && width.is_greater_than_double(k_zero_size));
}

// The second condition matters when the minimum is 0: a left-over of 0 would reach it, yet must
// not become an entry.
bool bar_waste_is_reusable(const t_fraction& length, const t_fraction& minimum)
{
  return length.is_at_least(minimum) && length.is_at_least_double(k_zero_size);
}

bool bar_waste_is_scrap(const t_fraction& length, const t_fraction& minimum)
{
  return length.is_less(minimum) && length.is_at_least_double(k_zero_size);
}

// Starts at 1 because a cleared t_summary_lookup has kind 0, so the first search after a clear
// sets the kind.
enum t_lookup_kind : int { k_sheet_waste_lookup = 1, k_bar_waste_lookup, k_material_lookup };

// What the index compares before the entries themselves are looked at. A part that a kind of
// search ignores is 0 both in the stored keys and in the wanted one.
struct t_lookup_key {
  std::uint64_t exact = 0;
  double length = 0;
  double width = 0;
};

// Different names can share a hash, so each search still compares the text. The reverse is a
// requirement: names that wide_strings_equal accepts must hash alike, or the entry is missed and a
// second one is made.
std::uint64_t material_hash(const t_wide_string& material)
{
  std::uint64_t seed = 0;
  hash_mix_text(seed, material);
  return seed;
}

// Brings the lookup up to date with the entries for searches of this kind
// and returns the index of the first entry that is_equal accepts among those
// whose key can match; -1 when there is none.
template <class Entry, class KeyOf, class Equal>
int find_first_entry(std::vector<Entry>& entries, t_summary_lookup& lookup, t_lookup_kind kind, KeyOf key_of,
                     const t_lookup_key& wanted, Equal is_equal)
{
  // Keys of another kind cannot be searched, and an index covering more entries than exist holds
  // stale positions; both cases start again from entry 0. A list emptied and refilled to the same
  // length would go unnoticed, which is why the lists' clear() resets the lookup too.
  if (lookup.kind != kind || lookup.indexed > entries.size()) {
    lookup.clear();
    lookup.kind = kind;
  }
  // Only entries appended since the last search are added. With positions 0 to 999 indexed and one
  // more entry pushed, the next search of the same kind adds just position 1000.
  for (; lookup.indexed < entries.size(); ++lookup.indexed) {
    const t_lookup_key key = key_of(entries[lookup.indexed]);
    lookup.index.add(key.exact, key.length, key.width, static_cast<int>(lookup.indexed));
  }
  return lookup.index.find_first(wanted.exact, wanted.length, wanted.width,
                                 [&](int i) { return is_equal(entries[static_cast<std::size_t>(i)]); });
}

t_lookup_key sheet_waste_key(const t_waste_summary_entry& entry)
{
  return {material_hash(entry.material), entry.length.to_double(), entry.width.to_double()};
}

// The width stays 0 although the entry records one, because bar left-overs merge by length and
// material alone.
t_lookup_key bar_waste_key(const t_waste_summary_entry& entry)
{
  return {material_hash(entry.material), entry.length.to_double(), 0};
}

// The bar width is left out so that sheet and bar searches can share one index; add_bar_result
// compares the width in its own test.
t_lookup_key material_key(const t_material_summary_entry& entry)
{
  return {material_hash(entry.material), 0, 0};
}

// An entry that is found takes only the quantity. Its grain and value stay those of the first
// waste added, even when a later one comes with another grain or price.
template <class Qualifies>
void add_sheet_waste_to(std::vector<t_waste_summary_entry>& entries, t_summary_lookup& lookup, const t_waste& waste,
                        const t_fraction& minimum, const t_wide_string& material, std::uint8_t grain, int quantity,
                        double price, Qualifies qualifies)
{
  const t_lookup_key wanted{material_hash(material), waste.length.to_double(), waste.width.to_double()};
  const int first = find_first_entry(entries, lookup, k_sheet_waste_lookup, sheet_waste_key, wanted,
                                     [&](const t_waste_summary_entry& entry) {
                                       return entry.same_size(waste) && wide_strings_equal(entry.material, material);
                                     });
  if (first >= 0) {
    t_waste_summary_entry& entry = entries[static_cast<std::size_t>(first)];
    entry.quantity = saturated(std::int64_t{entry.quantity} + quantity);
    return;
  }
  if (!qualifies(waste.length, waste.width, minimum))
    return;
  t_waste_summary_entry entry;
  entry.init_from_waste(waste);
  entry.quantity = quantity;
  entry.material = material;
  entry.grain = grain;
  // The value of a single remainder: 2 x 3 at a price of 5 gives 30, whether the quantity is 1 or
  // 10.
  entry.value = waste.width.to_double() * price * waste.length.to_double();
  entries.push_back(std::move(entry));
}

// The bar width is stored but not compared: a left-over of 350 from a bar of width 40, then one of
// 350 from a bar of width 60 in the same material, share one entry that keeps width 40.
template <class Qualifies>
void add_bar_waste_to(std::vector<t_waste_summary_entry>& entries, t_summary_lookup& lookup, const t_fraction& length,
                      const t_fraction& minimum, const t_wide_string& material, int quantity,
                      const t_fraction& bar_width, double price, Qualifies qualifies)
{
  const t_lookup_key wanted{material_hash(material), length.to_double(), 0};
  const int first = find_first_entry(
      entries, lookup, k_bar_waste_lookup, bar_waste_key, wanted, [&](const t_waste_summary_entry& entry) {
        return fraction_equals(entry.length, length) && wide_strings_equal(entry.material, material);
      });
  if (first >= 0) {
    t_waste_summary_entry& entry = entries[static_cast<std::size_t>(first)];
    entry.quantity = saturated(std::int64_t{entry.quantity} + quantity);
    return;
  }
  if (!qualifies(length, minimum))
    return;
  t_waste_summary_entry entry;
  entry.length = length;
  entry.quantity = quantity;
  entry.material = material;
  entry.width = bar_width;
  entry.value = length.to_double() * price;
  entries.push_back(std::move(entry));
}

// Matches by material alone, whatever the entry's bar_width. The pointer leads into the vector, so
// it must not be used after a push_back, which may move the entries.
t_material_summary_entry* find_material(std::vector<t_material_summary_entry>& entries, t_summary_lookup& lookup,
                                        const t_wide_string& material)
{
  const int first = find_first_entry(
      entries, lookup, k_material_lookup, material_key, {material_hash(material), 0, 0},
      [&](const t_material_summary_entry& entry) { return wide_strings_equal(entry.material, material); });
  return first >= 0 ? &entries[static_cast<std::size_t>(first)] : nullptr;
}

// The seven amounts one sheet result adds to its material.
struct t_sheet_amounts {
  t_fraction covered, reusable, garbage, stock, cuts;
  std::int64_t pieces = 0;
  double cost = 0;
};

// Adding and removing both go through here, so the fractions taken off equal those put on as long
// as the sheet has not changed in between.
t_sheet_amounts sheet_amounts(const t_sheet_result& sheet)
{
  const int q = sheet.quantity;
  t_sheet_amounts a;
  fraction_times_int(a.covered, sheet.area_covered, q);
  t_fraction reusable;
  // Garbage is part of the waste surface and is taken out first: waste 5 with garbage 2 on 3
  // sheets gives 9 reusable and 6 garbage.
  fraction_subtract(reusable, sheet.waste_surface, sheet.garbage_waste);
  fraction_times_int(a.reusable, reusable, q);
  fraction_times_int(a.garbage, sheet.garbage_waste, q);
  t_fraction board_area;
  fraction_multiply(board_area, sheet.board.length, sheet.board.width);
  fraction_times_int(a.stock, board_area, q);
  fraction_times_int(a.cuts, sheet.cut_length, q);
  // Widened before multiplying: 100,000 sheets of 50,000 pieces make 5,000,000,000, too many for
  // 32 bits.
  a.pieces = std::int64_t{q} * sheet.num_pieces();
  a.cost = q * sheet.solution_cost;
  return a;
}

// True area of a contour, whatever its orientation and stored fields say.
double shape_area(const t_shape& shape)
{
  // A polygon goes before a circle. A contour with neither has area 0, so its sheet still adds
  // pieces and cost but no stock or covered area.
  if (shape.polygon)
    return std::fabs(shape.polygon->compute_area());
  if (shape.circle)
    return k_pi * shape.circle->radius * shape.circle->radius;
  return 0;
}

}  // namespace

void t_waste_summary_entry::init_from_waste(const t_waste& waste)
{
  // Resets length and width as well, so it has to come before the two assignments.
  init();
  length = waste.length;
  width = waste.width;
}

bool t_waste_summary_entry::same_size(const t_waste& waste) const
{
  return fraction_equals(length, waste.length) && fraction_equals(width, waste.width);
}

// Only the test passed on sets this list apart from the scrap list. With both lists empty and a
// minimum of 300, a 500 x 200 waste adds nothing here but makes an entry there.
void t_reused_waste_list::add_sheet_waste(const t_waste& waste, const t_fraction& minimal_useful_size,
                                          const t_wide_string& material, std::uint8_t grain, int quantity, double price)
{
  add_sheet_waste_to(entries, lookup, waste, minimal_useful_size, material, grain, quantity, price,
                     sheet_waste_is_reusable);
}

void t_reused_waste_list::add_bar_waste(const t_fraction& length, const t_fraction& minimal_useful_size,
                                        const t_wide_string& material, int quantity, const t_fraction& bar_width,
                                        double price)
{
  add_bar_waste_to(entries, lookup, length, minimal_useful_size, material, quantity, bar_width, price,
                   bar_waste_is_reusable);
}

void t_disposed_scrap_list::add_sheet_waste(const t_waste& waste, const t_fraction& minimal_useful_size,
                                            const t_wide_string& material, std::uint8_t grain, int quantity,
                                            double price)
{
  add_sheet_waste_to(entries, lookup, waste, minimal_useful_size, material, grain, quantity, price,
                     sheet_waste_is_scrap);
}

void t_disposed_scrap_list::add_bar_waste(const t_fraction& length, const t_fraction& minimal_useful_size,
                                          const t_wide_string& material, int quantity, const t_fraction& bar_width,
                                          double price)
{
  add_bar_waste_to(entries, lookup, length, minimal_useful_size, material, quantity, bar_width, price,
                   bar_waste_is_scrap);
}

void t_material_summary_list::add_sheet_result(const t_sheet_result& sheet)
{
  const t_sheet_amounts a = sheet_amounts(sheet);
  t_material_summary_entry* entry = find_material(entries, lookup, sheet.board.material);
  if (entry == nullptr) {
    t_material_summary_entry fresh;
    fresh.material = sheet.board.material;
    fresh.covered_area = a.covered;
    fresh.reusable_waste = a.reusable;
    fresh.garbage_waste = a.garbage;
    fresh.stock_area = a.stock;
    fresh.cut_length = a.cuts;
    fresh.piece_count = saturated(a.pieces);
    fresh.cost = a.cost;
    entries.push_back(std::move(fresh));
    return;
  }
  entry->covered_area.add(a.covered);
  entry->reusable_waste.add(a.reusable);
  entry->garbage_waste.add(a.garbage);
  entry->stock_area.add(a.stock);
  entry->cut_length.add(a.cuts);
  entry->piece_count = saturated(entry->piece_count + a.pieces);
  entry->cost += a.cost;
}

// Undoes add_sheet_result only while the sheet's quantity and amounts are as they were when added,
// so a sheet about to change has to be removed before the change and added again after it.
void t_material_summary_list::remove_sheet_result(const t_sheet_result& sheet)
{
  t_material_summary_entry* entry = find_material(entries, lookup, sheet.board.material);
  if (entry == nullptr)
    return;
  const t_sheet_amounts a = sheet_amounts(sheet);
  entry->covered_area.subtract(a.covered);
  entry->reusable_waste.subtract(a.reusable);
  entry->garbage_waste.subtract(a.garbage);
  entry->stock_area.subtract(a.stock);
  entry->cut_length.subtract(a.cuts);
  entry->piece_count = saturated(entry->piece_count - a.pieces);
  // Unlike the fractions, the cost is a double and may end slightly off 0 when the last sheet is
  // gone.
  entry->cost -= a.cost;
}

// Does its own search because find_material ignores the width: bars of one material with widths 40
// and 60 need two entries. The lookup kind is the same, since the stored keys are.
void t_material_summary_list::add_bar_result(const t_bar_result& bar)
{
  const int q = bar.quantity;
  t_fraction covered, reusable, left_over, garbage, stock;
  fraction_times_int(covered, bar.utilized_length, q);
  // A waste of 70 with 20 of garbage on 4 bars gives 200 reusable and 80 garbage.
  fraction_subtract(left_over, bar.waste, bar.garbage_waste);
  fraction_times_int(reusable, left_over, q);
  fraction_times_int(garbage, bar.garbage_waste, q);
  fraction_times_int(stock, bar.length, q);
  const std::int64_t pieces = std::int64_t{q} * bar.num_pieces();
  const double cost = q * bar.solution_cost;

  const int first = find_first_entry(entries, lookup, k_material_lookup, material_key,
                                     {material_hash(bar.material), 0, 0}, [&](const t_material_summary_entry& entry) {
                                       return wide_strings_equal(entry.material, bar.material) &&
                                              fraction_equals(entry.bar_width, bar.width);
                                     });
  if (first >= 0) {
    t_material_summary_entry& entry = entries[static_cast<std::size_t>(first)];
    entry.covered_area.add(covered);
    entry.reusable_waste.add(reusable);
    entry.garbage_waste.add(garbage);
    entry.stock_area.add(stock);
    entry.piece_count = saturated(entry.piece_count + pieces);
    entry.cost += cost;
    return;
  }
  t_material_summary_entry fresh;
  fresh.material = bar.material;
  fresh.bar_width = bar.width;
  fresh.covered_area = covered;
  fresh.reusable_waste = reusable;
  fresh.garbage_waste = garbage;
  fresh.stock_area = stock;
  fresh.piece_count = saturated(pieces);
  fresh.cost = cost;
  entries.push_back(std::move(fresh));
}

// Two sheets of area 10 with a covered ratio of 0.8 add 20 to the stock and 16 to the covered
// area. The waste and cut fields are left alone, so the uncovered 4 shows only as the difference.
void t_material_summary_list::add_shaped_sheet_result(const t_shaped_sheet_result& shaped)
{
  const double q = shaped.quantity;
  const double area = shape_area(shaped.sheet_shape.main_shape);
  const double stock = q * area;
  const double covered = q * area * shaped.area_covered;
  const std::int64_t pieces = std::int64_t{shaped.quantity} * shaped.num_pieces();
  const double cost = q * shaped.sheet_shape.solution_cost;

  t_material_summary_entry* entry = find_material(entries, lookup, shaped.sheet_shape.material);
  if (entry == nullptr) {
    t_material_summary_entry fresh;
    fresh.material = shaped.sheet_shape.material;
    fresh.stock_area.set_double(stock);
    fresh.covered_area.set_double(covered);
    fresh.piece_count = saturated(pieces);
    fresh.cost = cost;
    entries.push_back(std::move(fresh));
    return;
  }
  entry->stock_area.add_double(stock);
  entry->covered_area.add_double(covered);
  entry->piece_count = saturated(entry->piece_count + pieces);
  entry->cost += cost;
}

// Recomputes the products of add_shaped_sheet_result and adds them negated, so quantity, contour
// and ratio must still be those that were added. As decimals they may leave a tiny remainder.
void t_material_summary_list::remove_shaped_sheet_result(const t_shaped_sheet_result& shaped)
{
  t_material_summary_entry* entry = find_material(entries, lookup, shaped.sheet_shape.material);
  if (entry == nullptr)
    return;
  const double q = shaped.quantity;
  const double area = shape_area(shaped.sheet_shape.main_shape);
  const std::int64_t pieces = std::int64_t{shaped.quantity} * shaped.num_pieces();
  entry->stock_area.add_double(-(q * area));
  entry->covered_area.add_double(-(q * area * shaped.area_covered));
  entry->piece_count = saturated(entry->piece_count - pieces);
  entry->cost -= q * shaped.sheet_shape.solution_cost;
}
