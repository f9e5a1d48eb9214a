#pragma once

// The fields a parts or stock import may fill, the default column positions
// of the grids and statistics tables, and the default column visibility and
// widths of the grids. Start-up calls these once.

#include "settings/column_titles.h"
#include "settings/interface_layout.h"
#include "settings/interface_settings.h"

// The importable part fields (LENGTH, WIDTH, QUANTITY, MATERIAL, GRAIN,
// LABEL, CUSTOMER, COLOR) and stock fields (the first six, PRICE, PRIORITY);
// labels point into the message table, so they follow the language.
extern t_import_field_list parts_import_fields;
extern t_import_field_list stock_import_fields;

// Builds both field lists, gives the settings' import column titles their
// keys and writes the default column positions of the parts and stock grids
// and of the statistics tables (every other position of those maps -1).
void define_import_columns(t_interface_settings& settings);

// Column visibility of the parts and stock grids and the column widths in
// pixels; the interface file read afterwards replaces them.
void set_default_grid_geometry(t_interface_layout& layout);

// The parts table import's column map from the settings' map of the
// imported file's titles.
struct t_parts_table_columns;
t_parts_table_columns parts_table_columns(const t_parts_column_map& map);
