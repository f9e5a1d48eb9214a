#pragma once
// Small tables for the row-rule tests: rows given as the texts of their
// cells in column order (missing cells stay empty).

#include "grids/cell_table.h"
#include "grids/grid_columns.h"

#include <initializer_list>
#include <string>
#include <vector>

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
