/*
 * Turns selected cells into tab-separated lines and writes such lines back into a table. A paste
 * first splits the whole text into lines of cells, then goes down the table one row per line,
 * adding rows where allowed and counting what found no place.
 */
#include "grids/clipboard_text.h"

std::wstring join_selected_cells(const t_cell_table& table, const std::function<bool(int, int)>& is_selected)
{
  std::wstring text;
  for (int r = 0; r < table.row_count(); ++r) {
    bool first_of_row = true;
    for (int c = 0; c < table.column_count(); ++c) {
      if (!is_selected(r, c))
        continue;
      if (!first_of_row)
        text += L'\t';
      else if (!text.empty())
        text += L'\n';
      first_of_row = false;
      text += table.text(r, c);
    }
  }
  return text;
}

std::vector<std::vector<std::wstring>> split_pasted_text(std::wstring_view text)
{
  std::vector<std::vector<std::wstring>> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos)
      end = text.size();
    const std::wstring_view line = text.substr(start, end - start);
    // A carriage return followed by a line feed ends one line, not two.
    start = end + 1;
    if (end < text.size() && text[end] == L'\r' && start < text.size() && text[start] == L'\n')
      ++start;
    if (line.empty())
      continue;
    std::vector<std::wstring> cells;
    std::size_t cell_start = 0;
    // A line with n tabs gives n + 1 cells: "a", tab, tab, "b" gives "a", an empty cell and "b". A
    // line of tabs alone is not empty and is kept.
    while (true) {
      const std::size_t tab = line.find(L'\t', cell_start);
      cells.emplace_back(line.substr(cell_start, tab == std::wstring_view::npos ? line.npos : tab - cell_start));
      if (tab == std::wstring_view::npos)
        break;
      cell_start = tab + 1;
    }
    lines.push_back(std::move(cells));
  }
  return lines;
}

t_paste_outcome paste_text_into_table(t_cell_table& table, std::wstring_view text, int row, int column,
                                      bool may_append_rows, int check_column)
{
  t_paste_outcome outcome;
  if (row < 0 || column < 0)
    return outcome;
  const auto lines = split_pasted_text(text);
  for (const auto& cells : lines) {
    if (row >= table.row_count()) {
      if (!may_append_rows) {
        // The loop goes on after a line without a row, so the cells of later lines are counted as
        // well.
        outcome.cells_dropped += static_cast<int>(cells.size());
        ++row;
        continue;
      }
      table.append_rows(1);
      ++outcome.rows_appended;
      // The mark is set before the line's cells are written, so a pasted cell that lands in
      // check_column replaces it.
      if (check_column >= 0)
        table.set_text(table.row_count() - 1, check_column, L"1");
    }
    int c = column;
    for (const auto& cell : cells) {
      // With 5 columns and a paste starting at column 3, a line of 4 cells stores two and drops
      // two.
      if (c < table.column_count())
        table.set_text(row, c, cell);
      else
        ++outcome.cells_dropped;
      ++c;
    }
    ++outcome.rows_written;
    ++row;
  }
  return outcome;
}
