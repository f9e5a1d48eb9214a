/*
 * Moves column widths between the settings list and a table, and ties each column to its
 * visibility flag and title. Both width functions share one layout, the row labels in entry 0 and
 * column i in entry i + 1, and do nothing with an empty list. The flag tables hold member pointers
 * rather than values, so one table serves whichever map and layout object the caller applies it
 * to.
 */
#include "grids/column_layout.h"

#include "texts/message_ids.h"

#include <algorithm>

std::vector<int> widths_to_restore(std::span<int> stored, int columns)
{
  std::vector<int> widths;
  if (stored.empty())
    return widths;
  // The extra entry is for the row labels: 12 stored widths and 9 columns give 10 entries. A
  // negative column count is taken as 0 and leaves the row labels alone.
  const int entries = std::min(static_cast<int>(stored.size()), std::max(columns, 0) + 1);
  widths.push_back(stored[0]);
  for (int i = 1; i < entries; ++i) {
    int& entry = stored[static_cast<std::size_t>(i)];
    // `entry` refers into the caller's list, so the raised width is kept there too. A 0 stored for
    // a hidden column becomes 25; the row-label width in entry 0 is taken as it is.
    entry = std::max(entry, k_minimal_stored_width);
    widths.push_back(entry);
  }
  return widths;
}

void store_widths(std::span<int> stored, int row_label_width, std::span<const int> column_widths)
{
  if (stored.empty())
    return;
  stored[0] = row_label_width;
  // The subtraction cannot wrap, because an empty list has already returned.
  const std::size_t n = std::min(stored.size() - 1, column_widths.size());
  for (std::size_t i = 0; i < n; ++i)
    stored[i + 1] = column_widths[i];
}

const std::array<t_column_flag<t_parts_column_map>, 9>& parts_column_flags()
{
  using M = t_parts_column_map;
  using L = t_interface_layout;
  static const std::array<t_column_flag<M>, 9> flags = {{
      {&M::Length, &L::show_parts_length, msg_length_482},
      {&M::Width, &L::show_parts_width, msg_width},
      {&M::Quantity, &L::show_parts_quantity, msg_quantity},
      {&M::Material, &L::show_parts_material, msg_material},
      {&M::Grain, &L::show_parts_grain, msg_texture},
      {&M::Label, &L::show_parts_label, msg_label},
      {&M::Customer, &L::show_parts_customer, msg_customer},
      {&M::Color, &L::show_parts_color, msg_color},
      {&M::use_it, &L::show_parts_use_it, msg_use_it},
  }};
  return flags;
}

const std::array<t_column_flag<t_stock_column_map>, 9>& stock_column_flags()
{
  using M = t_stock_column_map;
  using L = t_interface_layout;
  static const std::array<t_column_flag<M>, 9> flags = {{
      {&M::Length, &L::show_stock_length, msg_length_482},
      {&M::Width, &L::show_stock_width, msg_width},
      {&M::Quantity, &L::show_stock_quantity, msg_quantity},
      {&M::Material, &L::show_stock_material, msg_material},
      {&M::Grain, &L::show_stock_grain, msg_texture},
      {&M::Label, &L::show_stock_label, msg_label},
      {&M::Price, &L::show_stock_price, msg_price},
      {&M::Priority, &L::show_stock_priority, msg_priority},
      {&M::use_it, &L::show_stock_use_it, msg_use_it},
  }};
  return flags;
}

bool toggle_column_flag(t_interface_layout& layout, unsigned char t_interface_layout::*flag)
{
  // A flag with any value but 0 counts as shown, so 7 becomes 0, and the result is 0 or 1 whatever
  // was stored.
  layout.*flag = layout.*flag != 0 ? 0 : 1;
  return layout.*flag != 0;
}
