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
#include "project/integer_scale.h"
#include "settings/column_maps.h"

#include <optional>
#include <string>
#include <string_view>

// The largest Length or Width the tables take: the largest dimension a run
// can handle (the integer engines' limit, the range the project and batch
// files are held to). A larger one would only fail at Start.
inline constexpr double k_largest_dimension = scale_limit;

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

// "Invalid number: PIECES| Quantity: 05" in the current language (UTF-8),
// the cell's text shortened (shortened_for_message).
std::string grid_problem_text(const t_grid_problem& problem);

// The check of one cell as the user ends typing it (an empty cell passes):
// nullopt when it is taken, else the message that says why not. A Length
// must be at least `minimum` (the project's smallest dimension), a Width at
// least `minimum` or 0 (a bar), both at most k_largest_dimension; a number
// outside that is refused with the column and its range named ("The number
// is too big! Length: 1e308 (0 < Length ≤ 214748364)"), a text that is no
// number with "Invalid number:" and the text. The other columns keep their
// rules (value_checks.h).
std::optional<std::string> typed_parts_cell_problem(std::wstring_view text, int column,
                                                    const t_parts_column_map& columns, double minimum);
std::optional<std::string> typed_stock_cell_problem(std::wstring_view text, int column,
                                                    const t_stock_column_map& columns, double minimum);

// A text as a message quotes it: its first 20 characters, then "…" when
// there were more, so that a message never grows wider than the screen.
std::string shortened_for_message(std::string_view utf8);

// A whole-text decimal integer in canonical form ("12", "-3"; not "+5",
// "05", " 5", "5.0", "-0") within [low, high].
bool is_canonical_integer(std::wstring_view text, long long low, long long high);
