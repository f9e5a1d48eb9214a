/*
 * Describes the columns of the parts and stock tables and holds the row rules they share: which
 * rows count as entries, which are in use, and when a remembered record is dropped. The two column
 * maps are reduced to one t_row_columns, so the row functions serve both tables. Length and Width
 * decide whether a row is filled or free, and the use-it text decides its colour. Functions that
 * empty cells also see to the record, since a read-back starts from it.
 */
#include "grids/grid_columns.h"

#include "texts/message_ids.h"

#include <algorithm>

namespace {

// A column whose map index lies outside the grid is left out. If two columns share an index, the
// one placed later wins.
void place(std::array<t_grid_column, k_grid_columns>& columns, int index, int title,
           t_column_editor editor = t_column_editor::text)
{
  if (index >= 0 && index < k_grid_columns)
    columns[static_cast<std::size_t>(index)] = {title, editor};
}

}  // namespace

std::array<t_grid_column, k_grid_columns> parts_grid_columns(const t_parts_column_map& map)
{
  std::array<t_grid_column, k_grid_columns> columns{};
  place(columns, map.Length, msg_length_482);
  place(columns, map.Width, msg_width);
  place(columns, map.Quantity, msg_quantity);
  place(columns, map.Material, msg_material);
  place(columns, map.Grain, msg_texture, t_column_editor::grain);
  place(columns, map.Label, msg_label);
  place(columns, map.Customer, msg_customer);
  place(columns, map.Color, msg_color, t_column_editor::colour);
  place(columns, map.use_it, msg_use_it, t_column_editor::check_box);
  return columns;
}

std::array<t_grid_column, k_grid_columns> stock_grid_columns(const t_stock_column_map& map)
{
  std::array<t_grid_column, k_grid_columns> columns{};
  place(columns, map.Length, msg_length_482);
  place(columns, map.Width, msg_width);
  place(columns, map.Quantity, msg_quantity);
  place(columns, map.Material, msg_material);
  place(columns, map.Grain, msg_texture, t_column_editor::grain);
  place(columns, map.Label, msg_label);
  place(columns, map.Price, msg_price);
  place(columns, map.Priority, msg_priority);
  place(columns, map.use_it, msg_use_it, t_column_editor::check_box);
  return columns;
}

t_row_columns row_columns(const t_parts_column_map& map)
{
  return {map.Length, map.Width, map.use_it, map.Color};
}

t_row_columns row_columns(const t_stock_column_map& map)
{
  // Stock has no colour column. The -1 matches no column index, and clear_grid tests for it before
  // it sets a background.
  return {map.Length, map.Width, map.use_it, -1};
}

// Returns a view into the caller's text, valid only as long as that text. Leading blanks stay.
std::wstring_view trim_right(std::wstring_view text)
{
  std::size_t end = text.size();
  while (end > 0) {
    const wchar_t c = text[end - 1];
    if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\v' && c != L'\f' && c != L'\r')
      break;
    --end;
  }
  return text.substr(0, end);
}

std::wstring trimmed_text(const t_cell_table& table, int row, int column)
{
  return std::wstring(trim_right(table.text(row, column)));
}

// A row with only one of the two dimensions is neither filled nor free: it takes no list position,
// yet it keeps its record.
bool row_is_filled(const t_cell_table& table, const t_row_columns& columns, int row)
{
  return !trim_right(table.text(row, columns.length)).empty() && !trim_right(table.text(row, columns.width)).empty();
}

bool row_is_free(const t_cell_table& table, const t_row_columns& columns, int row)
{
  return trim_right(table.text(row, columns.length)).empty() && trim_right(table.text(row, columns.width)).empty();
}

// Counts the filled rows above, since the list holds no entry for the others. With rows 0 and 2
// filled and row 1 lacking a width, row 2 has position 1; a row that is not filled gives -1.
int list_position_of_row(const t_cell_table& table, const t_row_columns& columns, int row)
{
  if (row < 0 || row >= table.row_count() || !row_is_filled(table, columns, row))
    return -1;
  int position = 0;
  for (int r = 0; r < row; ++r)
    if (row_is_filled(table, columns, r))
      ++position;
  return position;
}

// Any text but an empty one or "0" counts as ticked. Trailing blanks are ignored, so "0 " is not
// ticked, but " 0" is.
bool use_it_text_is_ticked(std::wstring_view text)
{
  const std::wstring_view t = trim_right(text);
  return !t.empty() && t != L"0";
}

std::wstring_view grain_text(std::uint8_t grain)
{
  switch (grain) {
  case 1: return k_grain_choices[1];
  case 2: return k_grain_choices[2];
  default: return k_grain_choices[0];
  }
}

// The text must match a choice exactly, without trimming; anything else reads as 0, just as
// grain_text shows an unknown code as choice 0.
std::uint8_t grain_from_text(std::wstring_view text)
{
  if (text == k_grain_choices[1])
    return 1;
  if (text == k_grain_choices[2])
    return 2;
  return 0;
}

void set_row_text_colour(t_cell_table& table, int row, t_text_colour colour)
{
  for (int c = 0; c < table.column_count(); ++c)
    table.set_text_colour(row, c, colour);
}

// Changes the texts only; a row that was grey stays so until its colour is set again, as
// grey_rows_not_in_use does.
void tick_every_row(t_cell_table& table, const t_row_columns& columns)
{
  for (int r = 0; r < table.row_count(); ++r)
    table.set_text(r, columns.use_it, use_it_text(true));
}

void clear_grid(t_cell_table& table, const t_row_columns& columns)
{
  for (int r = 0; r < table.row_count(); ++r) {
    for (int c = 0; c < table.column_count(); ++c)
      table.set_text(r, c, L"");
    set_row_text_colour(table, r, t_text_colour::normal);
    // The tick must follow the loop above, which empties the use-it column along with the others.
    // The rows themselves stay, so the table keeps its length.
    table.set_text(r, columns.use_it, use_it_text(true));
    if (columns.colour >= 0)
      table.set_background(r, columns.colour, k_white);
    // Without this, a part typed into the cleared row would take over the hidden fields of the old
    // one.
    table.set_record(r, std::monostate{});
  }
}

void grey_rows_not_in_use(t_cell_table& table, const t_row_columns& columns)
{
  for (int r = 0; r < table.row_count(); ++r) {
    const t_text_colour colour =
        use_it_text_is_ticked(table.text(r, columns.use_it)) ? t_text_colour::normal : t_text_colour::grey;
    // The colour column keeps its text colour. For stock the index is -1, so no column is skipped.
    for (int c = 0; c < table.column_count(); ++c)
      if (c != columns.colour)
        table.set_text_colour(r, c, colour);
  }
}

// Returns true only when a record was dropped; a free row without one gives false.
bool release_free_row(t_cell_table& table, const t_row_columns& columns, int row)
{
  if (!row_is_free(table, columns, row) || std::holds_alternative<std::monostate>(table.record(row)))
    return false;
  table.set_record(row, std::monostate{});
  return true;
}

// The new state comes from the cell's text, so an empty cell becomes ticked. Text and row colour
// are changed together to keep them in step.
bool toggle_use_it(t_cell_table& table, const t_row_columns& columns, int row)
{
  const bool used = !use_it_text_is_ticked(table.text(row, columns.use_it));
  table.set_text(row, columns.use_it, use_it_text(used));
  set_row_text_colour(table, row, used ? t_text_colour::normal : t_text_colour::grey);
  return used;
}

bool clear_cells(t_cell_table& table, const t_row_columns& columns,
                 const std::array<t_grid_column, k_grid_columns>& kinds,
                 const std::function<bool(int row, int column)>& chosen)
{
  // `kinds` describes k_grid_columns columns; a wider table has its further columns left alone, as
  // indexing past the array would be undefined.
  const int column_count = std::min(table.column_count(), k_grid_columns);
  bool changed = false;
  for (int r = 0; r < table.row_count(); ++r) {
    bool row_changed = false;
    for (int c = 0; c < column_count; ++c) {
      const t_column_editor editor = kinds[static_cast<std::size_t>(c)].editor;
      // Cells already empty are passed over before `chosen` is asked, so the result is true only
      // when some text was removed.
      if (editor == t_column_editor::check_box || editor == t_column_editor::colour || table.text(r, c).empty() ||
          !chosen(r, c))
        continue;
      table.set_text(r, c, std::wstring_view());
      row_changed = true;
    }
    if (row_changed) {
      // Done after the whole row, because Length and Width may both be cleared in this pass. If
      // one of them still has text, the record stays.
      release_free_row(table, columns, r);
      changed = true;
    }
  }
  return changed;
}
