// Geometry of the main window and its tables kept between runs: splitter
// positions, the two-panel choice, which optional columns are shown and the
// column widths. Exists only when the program runs with windows.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <initializer_list>
#include <span>

// Column widths of one table in pixels: entry 0 is the row-label column,
// entries 1 onwards the table's columns. The count of entries in use is set
// at start-up and never exceeds the capacity.
template <int N>
struct t_width_list {
  std::array<int, N> widths{};
  int count = 0;

  static constexpr int capacity = N;
  std::span<int> in_use() { return {widths.data(), static_cast<std::size_t>(count)}; }
  // Sets the count (held within the capacity) and fills the entries in use.
  void set(std::initializer_list<int> entries);
  bool operator==(const t_width_list&) const = default;
};

template <int N>
void t_width_list<N>::set(std::initializer_list<int> entries)
{
  count = 0;
  for (int w : entries) {
    if (count == N)
      break;
    widths[static_cast<std::size_t>(count++)] = w;
  }
}

struct t_interface_layout {
  unsigned char two_panels = 0;  // 1 the notebook layout, 0 the split layout
  int PartsPanelHeight = 400;    // splitter between the parts and the stock table
  int BasicDataWidth = 500;      // splitter between the tables and the results side
  int products_panel_width = 300;

  // Visibility of optional table columns, 1 shown.
  unsigned char show_parts_index = 0;
  unsigned char show_parts_shape = 0;
  unsigned char show_parts_length = 1;
  unsigned char show_parts_width = 1;
  unsigned char show_parts_grain = 1;
  unsigned char show_parts_edge_bands = 0;
  unsigned char show_parts_grinding = 0;
  unsigned char show_parts_customer = 1;
  unsigned char show_parts_color = 1;
  unsigned char show_parts_angles = 0;
  unsigned char show_parts_mirror = 0;
  unsigned char spare_flag_1 = 1;
  unsigned char show_parts_use_it = 1;
  unsigned char show_parts_material = 1;
  unsigned char show_parts_label = 1;
  unsigned char show_parts_quantity = 1;
  unsigned char show_stock_shape = 1;
  unsigned char spare_flag_2 = 0;
  unsigned char show_stock_length = 1;
  unsigned char show_stock_width = 1;
  unsigned char show_stock_grain = 1;
  unsigned char show_stock_priority = 1;
  unsigned char show_stock_price = 1;
  unsigned char spare_flag_3 = 0;
  unsigned char show_stock_material = 1;
  unsigned char show_stock_label = 1;
  unsigned char show_stock_use_it = 1;
  unsigned char show_stock_quantity = 1;

  t_width_list<23> PartsColsWidth;
  t_width_list<16> StockColsWidth;
  t_width_list<5> products_cols_width;
  t_width_list<23> products_PartsColsWidth;
  t_width_list<23> DemandUtilizationColsWidth1D;
  t_width_list<16> InventoryUtilizationColsWidth1D;
  t_width_list<5> ReusedWasteColsWidth1D;
  t_width_list<5> GarbageWasteColsWidth1D;
  t_width_list<11> MaterialStatisticsColsWidth1D;
  t_width_list<8> CutsColsWidth1D;
  t_width_list<2> MiscelColsWidth1D;
  t_width_list<8> GraphicColsWidth1D;
  t_width_list<23> DemandUtilizationColsWidth2D;
  t_width_list<16> InventoryUtilizationColsWidth2D;
  t_width_list<6> ReusedWasteColsWidth2D;
  t_width_list<6> GarbageWasteColsWidth2D;
  t_width_list<12> MaterialStatisticsColsWidth2D;
  t_width_list<8> CutsColsWidth2D;
  t_width_list<2> MiscelColsWidth2D;
  t_width_list<8> DiagramColsWidth2D;
  t_width_list<4> edge_bands_stats_cols_width;
  t_width_list<5> extra_components_stats_cols_width;
  t_width_list<2> misc_extra_stats_cols_width;
  t_width_list<19> ImportPartsColsWidth;
  t_width_list<7> ManualPolygonColsWidth;

  int OpenDemandFilterIndex = 1;
  int SaveDemandFilterIndex = 1;
  int OpenInventoryFilterIndex = 1;

  bool operator==(const t_interface_layout&) const = default;
};

// Start-up values: panel sizes 400, 500, 300, every width list empty, filter
// indices 1, every column flag its start-up value.
void init_interface_layout(t_interface_layout& layout);

// Fills the given "interface_layout" element. The switches choose which
// groups of width lists (and of the flags of optional columns for
// rectangular and true-shape parts) are written; the program writes with
// linear off, rectangular and true shape on.
bool write_interface_layout_xml(const t_interface_layout& layout, pugi::xml_node element, bool with_linear,
                                bool with_rectangular, bool with_true_shape);

// Absent elements leave their fields, except the column flags, which take
// fixed values for a missing key. A width list reads only the entries within
// its current count (a missing entry gives 65); the count is not stored.
bool read_interface_layout_xml(t_interface_layout& layout, pugi::xml_node element);
