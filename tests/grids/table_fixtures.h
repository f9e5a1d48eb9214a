#pragma once
// Small tables for the row-rule tests: rows given as the texts of their
// cells in column order (missing cells stay empty).

#include "grids/cell_table.h"
#include "grids/grid_columns.h"
#include "project/import_fields.h"

#include <initializer_list>
#include <string>
#include <vector>

// The column maps the program sets at start-up.
inline t_interface_settings start_up_column_maps()
{
  t_interface_settings settings;
  init_grid_column_maps(settings);
  define_import_columns(settings);
  return settings;
}
inline t_parts_column_map standard_parts_columns()
{
  return start_up_column_maps().parts_columns;
}
inline t_stock_column_map standard_stock_columns()
{
  return start_up_column_maps().stock_columns;
}

using t_row_texts = std::vector<std::wstring>;

inline t_memory_cell_table make_table(std::initializer_list<t_row_texts> rows, int extra_rows = 0)
{
  t_memory_cell_table table(static_cast<int>(rows.size()) + extra_rows, k_grid_columns);
  int r = 0;
  for (const t_row_texts& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c)
      table.set_text(r, static_cast<int>(c), row[c]);
    ++r;
  }
  return table;
}

inline t_row_texts row_texts(const t_cell_table& table, int row)
{
  t_row_texts texts;
  for (int c = 0; c < table.column_count(); ++c)
    texts.push_back(table.text(row, c));
  return texts;
}
