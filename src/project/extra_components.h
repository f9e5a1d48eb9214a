#pragma once

// Extra components: the hardware a cutting job needs besides panels and edge
// bands (screws, hinges), counted in a unit. The catalogue, the inventory
// (amount on hand per name) and the usage list (what an accepted result takes
// from the inventory). Names are compared whole and case-sensitively.

#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <cstdint>
#include <vector>

struct t_extra_component {
  std::uint8_t valid = 0;  // 1 in a copy
  t_wide_string name;
  t_wide_string unit;
  double price = 0;
  t_fraction quantity;
  t_wide_string label;
};

// The catalogue; only ever made empty and dropped again.
struct t_extra_component_list {
  std::vector<t_extra_component> entries;
  std::uint8_t modified = 0;
  std::uint8_t up_to_date = 1;

  void init() { *this = t_extra_component_list{}; }
  int count() const { return static_cast<int>(entries.size()); }
};

struct t_extra_component_stock_entry {
  t_wide_string name;  // the key
  t_wide_string unit;
  double price = 0;
  t_fraction quantity;     // on hand; may become negative
  std::uint8_t saved = 1;  // 0 once the quantity has been changed
};

// The inventory. Copies are exact (entries and flag), so a copy kept before
// an acceptance restores the inventory as it was.
struct t_extra_component_stock_list {
  std::vector<t_extra_component_stock_entry> entries;
  std::uint8_t changed = 0;  // 1 once an entry has been appended

  void init() { *this = t_extra_component_stock_list{}; }
  void clear() { init(); }
  int count() const { return static_cast<int>(entries.size()); }

  // Index of the first entry of that name, or -1.
  int find(const t_wide_string& name) const;
  // Takes the amount off the entry of that name (exactly) and marks it not
  // saved; a name not in the inventory gets a new entry holding minus the
  // amount (empty unit, price 0), and the list is marked changed.
  void subtract_quantity(const t_wide_string& name, const t_fraction& amount);
};

struct t_extra_component_usage_entry {
  std::uint8_t valid = 0;  // 1 in a copy
  t_wide_string name;
  t_fraction quantity;  // to take from the inventory
};

struct t_extra_component_usage_list {
  std::vector<t_extra_component_usage_entry> entries;
  std::uint8_t up_to_date = 1;

  void init() { *this = t_extra_component_usage_list{}; }
  // Copies of the other's entries (each marked valid); up_to_date 0.
  t_extra_component_usage_list& assign(const t_extra_component_usage_list& other);
  // Drops the entries and returns how many there were; a list that held
  // entries is no longer up to date.
  int clear();
  int count() const { return static_cast<int>(entries.size()); }
};

inline int component_list_count(const t_extra_component_usage_list& list)
{
  return list.count();
}
