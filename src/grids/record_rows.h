#pragma once
// The parts table and the parts list, the stock table and the stock list:
// each row's text form of each field in both directions, reading a table
// into a list, writing a list into a table, appending, sorting the parts,
// and marking the parts a run left unplaced.
//
// Cell texts: dimensions in their normal text ("12.5", "10 3/16"),
// quantities and priorities in decimal, prices with the fewest decimals
// (0 to 6) that show them, grain as " ", "=" or "||", "Use it" as "1" or
// empty. Numbers use '.' whatever the locale, as everywhere in the program.
//
// Every row written from a record remembers it (cell_table.h), and a
// read-back starts from that record, so the fields the table does not show
// survive. A cell whose text is still the text its record wrote keeps the
// record's exact value (a length with more than six decimals, a grain that
// was never set), so reading back a table nobody touched changes nothing.

#include "grids/cell_table.h"
#include "grids/grid_validation.h"
#include "settings/column_maps.h"

#include <cstdint>
#include <optional>

struct t_project_document;

// ---- Parts --------------------------------------------------------------------------

// Replaces the list's entries by the parts of the filled rows, in table
// order, each with row_index its position. The list's up-to-date flag stays
// as it was.
void grid_to_parts_list(const t_cell_table& table, const t_parts_column_map& columns, t_parts_list& list);
// Writes the part into the row: its nine cells, the row's text colour
// (normal in use, grey not), and the remembered record.
void set_part_row(t_cell_table& table, const t_parts_column_map& columns, const t_part& part, int row);
// Part i into row i, adding rows when the table is too short; rows below
// the last part keep what they hold.
void parts_list_to_grid(t_cell_table& table, const t_parts_column_map& columns, const t_parts_list& list);
// Writes the part into the first free row below the last filled row, or a
// new last row, and returns that row. Parts already in the table keep their
// list positions, so results made from them still point at the right parts.
int append_part_row(t_cell_table& table, const t_parts_column_map& columns, const t_part& part);
void append_parts_list(t_cell_table& table, const t_parts_column_map& columns, const t_parts_list& list);

struct t_sort_outcome {
  std::optional<t_grid_problem> problem;  // the table did not pass its check: nothing sorted
  bool rewritten = false;                 // the table was rebuilt from its parts
  bool indicated = false;                 // the column is one the parts can be sorted by
};
// Checks the table first (a sort must not throw away half-typed rows or
// read "12abc" as 12); then sorts its parts by the column (Length, Width,
// Quantity, Label, Customer or Material; another column keeps table order),
// stable, and rewrites the table from row 0, which closes gaps.
t_sort_outcome sort_parts(t_cell_table& table, const t_parts_column_map& columns, int column, bool ascending,
                          int precision_index);

// Red text (the colour cell aside) on the rows of the parts the project's
// results left short (unplaced_parts.h): the k-th filled row holds the k-th
// part of the list the run read.
void mark_unplaced_parts(t_cell_table& table, const t_parts_column_map& columns, const t_project_document& project);

// Gives every piece of the part at `position` in the list (rectangular and
// true-shape results; bars carry no colour) the colour. Returns the pieces
// changed.
int recolour_part_pieces(t_project_document& project, int position, std::int32_t colour);

// ---- Stock ----------------------------------------------------------------------------

// As for parts; the list's up-to-date flag is cleared.
void grid_to_stock_list(const t_cell_table& table, const t_stock_column_map& columns, t_stock_list& list);
void set_stock_row(t_cell_table& table, const t_stock_column_map& columns, const t_stock& entry, int row);
void stock_list_to_grid(t_cell_table& table, const t_stock_column_map& columns, const t_stock_list& list);
// The first free row of the table, or a new last row.
int append_stock_row(t_cell_table& table, const t_stock_column_map& columns, const t_stock& entry);
void append_stock_list(t_cell_table& table, const t_stock_column_map& columns, const t_stock_list& list);

// ---- Cell reading ---------------------------------------------------------------------

// The leading decimal integer of a text as the C library reads it (leading
// blanks and a sign, then digits; "5 pcs" gives 5, "abc" 0), held within the
// 32-bit range.
std::int32_t leading_integer(std::wstring_view text);
// The price text: the fewest decimals (0 to 6) that show the value.
std::wstring price_text(double price);
