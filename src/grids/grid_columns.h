#pragma once
// The columns of the parts and stock tables and the rules every row obeys.
//
// Both tables have nine columns, found through the column maps of the
// interface settings, never by a fixed number. A row holds a record exactly
// when its Length and Width texts are both non-empty once trailing white
// space is removed ("filled"); the k-th filled row holds the k-th record of
// the list. A row whose Length and Width are both empty is free.

#include "grids/cell_table.h"
#include "settings/column_maps.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int k_grid_columns = 9;
inline constexpr int k_grid_start_rows = 50;

// How a column's cells are edited.
enum class t_column_editor : std::uint8_t {
  text,       // typed in place
  grain,      // a choice of " ", "=" and "||"
  check_box,  // "1" or empty, toggled by a click, never edited in place
  colour,     // no text; its background is the colour, chosen by a click
};

struct t_grid_column {
  int title = -1;  // message holding the column's title
  t_column_editor editor = t_column_editor::text;
};

// The columns in grid order; a column the map does not place keeps the
// default (text, no title).
std::array<t_grid_column, k_grid_columns> parts_grid_columns(const t_parts_column_map& map);
std::array<t_grid_column, k_grid_columns> stock_grid_columns(const t_stock_column_map& map);

// The three grain choices, in the order of the choice editor.
inline constexpr std::array<std::wstring_view, 3> k_grain_choices = {L" ", L"=", L"||"};

// The columns the row rules of both tables need.
struct t_row_columns {
  int length = -1;
  int width = -1;
  int use_it = -1;
  int colour = -1;  // -1: the table has no colour column
};
t_row_columns row_columns(const t_parts_column_map& map);
t_row_columns row_columns(const t_stock_column_map& map);

// Text without trailing blanks, tabs, line feeds, vertical tabs, form feeds
// and carriage returns (ASCII only); leading blanks stay.
std::wstring_view trim_right(std::wstring_view text);
std::wstring trimmed_text(const t_cell_table& table, int row, int column);

bool row_is_filled(const t_cell_table& table, const t_row_columns& columns, int row);
bool row_is_free(const t_cell_table& table, const t_row_columns& columns, int row);
// The position in the list of the record a filled row holds: the number of
// filled rows above it. -1 when the row is not filled.
int list_position_of_row(const t_cell_table& table, const t_row_columns& columns, int row);

// "Use it" texts: the empty text and "0" (trailing white space aside) mean
// not in use, anything else in use.
bool use_it_text_is_ticked(std::wstring_view text);
inline std::wstring_view use_it_text(bool used)
{
  return used ? L"1" : L"";
}

// Grain codes to and from their cell texts: 1 "=", 2 "||", anything else a
// blank; "=" 1, "||" 2, anything else 0.
std::wstring_view grain_text(std::uint8_t grain);
std::uint8_t grain_from_text(std::wstring_view text);

// Colours as the tables keep them (red in the low byte) from and to their
// three components.
inline std::int32_t colour_value(int red, int green, int blue)
{
  return red + 256 * green + 65536 * blue;
}

// Every cell of the row takes the colour.
void set_row_text_colour(t_cell_table& table, int row, t_text_colour colour);

// What set-up makes of the rows: "1" in every "Use it" cell.
void tick_every_row(t_cell_table& table, const t_row_columns& columns);
// Empties every row: empty texts, normal text colour, "1" in "Use it", a
// white colour cell, no remembered record. Rows, columns and widths stay.
void clear_grid(t_cell_table& table, const t_row_columns& columns);
// Grey text on rows not in use, normal text on the others; the colour cell
// keeps its text colour.
void grey_rows_not_in_use(t_cell_table& table, const t_row_columns& columns);
// A row whose Length and Width were both emptied no longer holds its record:
// what is typed there next starts afresh. True when a record was dropped.
bool release_free_row(t_cell_table& table, const t_row_columns& columns, int row);
// Empties the chosen cells that hold typed text (check boxes and the colour
// cell stay as they are); a row left without Length and Width lets its
// record go. True when a cell changed.
bool clear_cells(t_cell_table& table, const t_row_columns& columns,
                 const std::array<t_grid_column, k_grid_columns>& kinds,
                 const std::function<bool(int row, int column)>& chosen);
// Ticks an empty or "0" "Use it" cell with normal text, or empties it with
// grey text. Returns the new state.
bool toggle_use_it(t_cell_table& table, const t_row_columns& columns, int row);
