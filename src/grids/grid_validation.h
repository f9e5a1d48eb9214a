#pragma once
// The check of a whole parts or stock table before a run, a sort or a save,
// and after a paste. It tidies as it goes: trailing white space leaves every
// text cell, dimensions take their normal form, an empty Quantity becomes 1,
// an empty Price or Priority 0, and grain codes become grain symbols. It
// stops at the first cell it cannot accept and says which. Nothing is undone:
// what it tidied above the bad cell stays tidied.
//
// A row holding only a Length or only a Width is not a record yet; it is
// reported (the empty cell named) and kept as it is, so that text pasted one
// column at a time is never thrown away. Rows with neither are skipped.

#include "grids/cell_table.h"
#include "settings/column_maps.h"

#include <optional>
#include <string>

// The cell the check stopped at, with the words of the message about it.
struct t_grid_problem {
  int row = -1;
  int column = -1;
  int table_word = -1;   // message: "PIECES" or "STOCK"
  int column_word = -1;  // message: "Length", "Width", "Quantity", "Texture", "Price", "Priority"
  std::wstring text;     // the cell's text as checked (empty for a missing dimension)
  bool operator==(const t_grid_problem&) const = default;
};

// `precision_index` is the project's fraction step (see dimension_text.h).
std::optional<t_grid_problem> validate_parts_grid(t_cell_table& table, const t_parts_column_map& columns,
                                                  int precision_index);
std::optional<t_grid_problem> validate_stock_grid(t_cell_table& table, const t_stock_column_map& columns,
                                                  int precision_index);

// "Invalid number: PIECES| Quantity: 05" in the current language (UTF-8).
std::string grid_problem_text(const t_grid_problem& problem);

// A whole-text decimal integer in canonical form ("12", "-3"; not "+5",
// "05", " 5", "5.0", "-0") within [low, high].
bool is_canonical_integer(std::wstring_view text, long long low, long long high);
