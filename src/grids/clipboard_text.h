#pragma once
// Table cells as clipboard text and back: cells of a row separated by tabs,
// rows by line feeds, no quoting (a tab or line break inside a cell cannot
// be carried). Spreadsheets give and take the same form.

#include "grids/cell_table.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The selected cells, row by row and column by column: a tab before every
// selected cell but the first of its row, a line feed before the first
// selected cell of a row when text came before; nothing after the last row.
std::wstring join_selected_cells(const t_cell_table& table, const std::function<bool(int, int)>& is_selected);

// The lines of pasted text, each cut at its tabs. Line feeds, carriage
// return plus line feed and lone carriage returns all end a line; empty lines
// are dropped, so blank lines between rows take no row and a text ending in
// a line break gives no extra row.
std::vector<std::vector<std::wstring>> split_pasted_text(std::wstring_view text);

struct t_paste_outcome {
  int rows_written = 0;   // lines stored
  int rows_appended = 0;  // rows added at the end of the table
  int cells_dropped = 0;  // cells that fell right of the last column or below the last row
};

// Writes the pasted text into the table with its first cell at (row, column).
// Every cell of a line is written, an empty one included (it clears the
// cell), so a copied block comes back cell for cell; cells beyond the last
// column are not stored. When rows may be appended a line that reaches past
// the last row adds one, with "1" in `check_column` (when it is 0 or more);
// otherwise such lines are not stored.
t_paste_outcome paste_text_into_table(t_cell_table& table, std::wstring_view text, int row, int column,
                                      bool may_append_rows, int check_column);
