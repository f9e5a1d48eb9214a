/*
 * Sums the band lengths that pieces need and debits an inventory, both keyed by band name. The
 * searches are linear and take the first match; a new record is appended only when none is found.
 */
#include "project/edge_bands.h"

#include "project/four_side_records.h"

t_edge_band& t_edge_band::assign(const t_edge_band& other)
{
  // valid is set after the copy, which brings the other band's flag along. Assigning a band to
  // itself leaves the flag as it was.
  if (&other != this) {
    *this = other;
    valid = 1;
  }
  return *this;
}

void t_edge_band_list::append_band(const t_wide_string& name, const t_fraction& quantity)
{
  // The new band itself keeps valid 0 until another one is appended.
  for (t_edge_band& band : bands)
    band.valid = 1;
  t_edge_band band;
  band.name = name;
  band.quantity = quantity;
  bands.push_back(std::move(band));
}

void t_edge_band_list::add_part_edges(const t_edge_band_sides& sides, const t_fraction& length, const t_fraction& width,
                                      int quantity)
{
  const struct {
    const t_wide_string& name;
    const t_fraction& size;
  } order[] = {
      {sides.top_name, length}, {sides.bottom_name, length}, {sides.left_name, width}, {sides.right_name, width}};
  // With one new band on all four sides, two pieces of 500 by 300 append 1000, then add 1000, 600
  // and 600, making 3200.
  for (const auto& side : order) {
    if (side.name.length() == 0)
      continue;
    t_edge_band* found = nullptr;
    for (t_edge_band& band : bands) {
      if (wide_strings_equal(band.name, side.name)) {
        found = &band;
        break;
      }
    }
    if (found != nullptr) {
      found->quantity.add_double(side.size.to_double() * quantity);
    } else {
      t_fraction amount = side.size;
      amount.multiply_by_int(quantity);
      append_band(side.name, amount);
    }
  }
}

int t_edge_band_stock_list::find(const t_wide_string& name) const
{
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (wide_strings_equal(entries[i].name, name))
      return static_cast<int>(i);
  return -1;
}

void t_edge_band_stock_list::subtract_quantity(const t_wide_string& name, const t_fraction& amount)
{
  const int index = find(name);
  if (index >= 0) {
    t_edge_band_stock_entry& entry = entries[static_cast<std::size_t>(index)];
    entry.quantity.subtract(amount);
    entry.saved = 0;
    return;
  }
  // Taking 12 of an unknown band leaves an entry of -12.
  t_edge_band_stock_entry entry;
  entry.name = name;
  entry.quantity.set_double(-amount.to_double());
  entry.saved = 0;
  entries.push_back(std::move(entry));
  changed = 1;
}
