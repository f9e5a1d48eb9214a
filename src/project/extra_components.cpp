/*
 * Takes used hardware off the inventory by name and keeps the usage list with its up_to_date flag.
 * A name missing from the stock is booked as a negative entry, so the demand stays on record.
 */
#include "project/extra_components.h"

int t_extra_component_stock_list::find(const t_wide_string& name) const
{
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (wide_strings_equal(entries[i].name, name))
      return static_cast<int>(i);
  return -1;
}

void t_extra_component_stock_list::subtract_quantity(const t_wide_string& name, const t_fraction& amount)
{
  const int index = find(name);
  if (index >= 0) {
    t_extra_component_stock_entry& entry = entries[static_cast<std::size_t>(index)];
    entry.quantity.subtract(amount);
    entry.saved = 0;
    return;
  }
  t_extra_component_stock_entry entry;
  entry.name = name;
  // Taking 4 of an unknown name leaves -4; a further 2 then finds this entry and leaves -6.
  entry.quantity.set_double(-amount.to_double());
  entry.saved = 0;
  entries.push_back(std::move(entry));
  changed = 1;
}

t_extra_component_usage_list& t_extra_component_usage_list::assign(const t_extra_component_usage_list& other)
{
  if (&other == this)
    return *this;
  entries = other.entries;
  for (t_extra_component_usage_entry& entry : entries)
    entry.valid = 1;
  up_to_date = 0;
  return *this;
}

int t_extra_component_usage_list::clear()
{
  // Counted before the entries go, since both the flag and the result depend on the old size.
  const int held = count();
  entries.clear();
  entries.shrink_to_fit();
  if (held > 0)
    up_to_date = 0;
  return held;
}
