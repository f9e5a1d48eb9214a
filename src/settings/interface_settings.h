// Everything the program remembers about its interface between two runs, and
// the file "interface.xml" that holds it.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "settings/column_maps.h"
#include "settings/column_titles.h"
#include "settings/interface_layout.h"
#include "settings/interface_options.h"
#include "settings/label_layout.h"

// A stored list of column positions; empty when it has no values.
struct t_import_order {
  std::vector<int> values;
  bool operator==(const t_import_order&) const = default;
};

inline constexpr int program_version_capacity = 300;

struct t_interface_settings {
  // Column maps of the tables; not stored in any file.
  t_parts_column_map parts_columns;
  t_parts_column_map parts_import_columns;  // refilled from parts_import_titles on import
  t_parts_column_map spare_parts_columns;
  t_parts_column_map utilized_parts_columns;
  t_stock_column_map stock_columns;
  t_stock_column_map spare_stock_columns[2];
  t_stock_column_map utilized_stock_columns;
  t_waste_column_map reused_waste_columns;
  t_waste_column_map disposed_scrap_columns;
  t_waste_column_map spare_waste_columns[2];
  t_edge_band_column_map edge_band_columns[2];
  t_extra_component_column_map extra_component_columns[2];
  t_edge_band_type_column_map edge_band_type_columns[2];
  t_cuts_column_map cuts_columns;
  t_cuts_column_map spare_cuts_columns;
  t_material_statistics_column_map material_statistics_columns;
  t_material_statistics_column_map spare_material_statistics_columns[2];
  t_summary_column_map summary_rows;
  t_summary_column_map spare_summary_rows[2];
  t_pattern_column_map pattern_columns;
  t_polygon_column_map polygon_columns;

  // Import column titles and orders; stored under "columns".
  t_column_titles parts_import_titles;
  t_column_titles stock_import_titles;
  t_import_order import_parts_order;
  t_import_order import_stock_order;
  t_import_order import_edge_bands_order;
  t_import_order import_extra_components_order;
  t_import_order import_sheets_bars_order;

  t_interface_options interface_options;
  // Not owned; null in a batch run, where the layout is neither read nor written.
  t_interface_layout* interface_layout = nullptr;
  t_label_layout demand_labels;                         // labels of the parts list
  t_label_layout inventory_labels;                      // labels of the stock
  char program_version[program_version_capacity] = {};  // not stored in this file
  unsigned char first_start = 1;

  // Compares every member; the window layouts by their contents.
  bool operator==(const t_interface_settings& other) const;
};

// Every map -1 except polygon_columns (0 to 5); title tables and orders empty.
void init_grid_column_maps(t_interface_settings& settings);

// Five import orders ("count", "i0", ...), then the two title tables.
void write_import_columns_xml(const t_interface_settings& settings, pugi::xml_node element);
// An order whose element is absent keeps its values; a count below 0 or
// above max_stored_columns empties the order.
void read_import_columns_xml(t_interface_settings& settings, pugi::xml_node element);

// Writes the whole holder to path (UTF-8) through a temporary file that
// replaces it only when complete. The switches go to the layout writer.
// Returns false, with the reason in error when given, when it cannot write.
bool save_interface_settings_file(const t_interface_settings& settings, const char* path, bool with_linear,
                                  bool with_rectangular, bool with_true_shape, std::string* error = nullptr);

// Reads path into the holder. False, with nothing changed, when the file
// cannot be read or parsed or has no root "data"; true otherwise, whatever
// elements were missing (those leave their members as they were).
bool load_interface_settings_file(t_interface_settings& settings, const char* path);

// The one holder of the running program; created and deleted by the
// application.
extern t_interface_settings* the_settings;
