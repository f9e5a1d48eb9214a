#pragma once
// Column widths and visibility of the parts and stock tables as the
// interface settings keep them: per table a width list (entry 0 the
// row-label column, entry i + 1 column i) and one shown/hidden flag per
// column, flipped by the tables' Columns menus.

#include "settings/column_maps.h"
#include "settings/interface_layout.h"

#include <array>
#include <span>
#include <vector>

// Narrowest width kept in the settings; the toolkit grid itself refuses
// widths below its minimum (30), which leaves such a column as it is.
inline constexpr int k_minimal_stored_width = 25;
inline constexpr int k_minimal_column_width = 30;

// The widths to give a table of `columns` columns: entry 0 the row labels,
// then one per column present in both the list and the table (never more
// columns than the table has, whatever count the settings file held).
// Stored entries below the minimum are raised in the list first.
std::vector<int> widths_to_restore(std::span<int> stored, int columns);
// Stores the row-label width and the column widths (0 for a hidden
// column) into the entries the list has room for.
void store_widths(std::span<int> stored, int row_label_width, std::span<const int> column_widths);

// One Columns-menu entry: the column (through the map), the flag that keeps
// it shown and the message that titles it.
template <class Map>
struct t_column_flag {
  int Map::*column;
  unsigned char t_interface_layout::*flag;
  int title;
};

// The nine columns of each table, in menu order: Length, Width, Quantity,
// Material, Texture, Label, then Customer, Color, Use it (parts) or Price,
// Priority, Use it (stock).
const std::array<t_column_flag<t_parts_column_map>, 9>& parts_column_flags();
const std::array<t_column_flag<t_stock_column_map>, 9>& stock_column_flags();

// Flips the flag; returns the new state (true: shown).
bool toggle_column_flag(t_interface_layout& layout, unsigned char t_interface_layout::*flag);
