/*
 * Checks the texts of a parts or stock table and tidies them in place, and judges single cells as
 * they are typed. Both table validators turn their column map into one t_checked_columns and hand
 * it to validate_rows, which goes down the rows and returns the first cell it cannot accept.
 * Within a row, trimming must come before the checks, because they take an empty text as the sign
 * of a missing value. The typed-cell functions share typed_cell_problem, which gets no table,
 * changes nothing and answers with finished message text.
 */
#include "grids/grid_validation.h"

#include "foundation/compare.h"
#include "foundation/number_text.h"
#include "foundation/wide_string.h"
#include "grids/dimension_text.h"
#include "grids/grid_columns.h"
#include "project/value_checks.h"
#include "texts/message_table.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr long long k_int32_max = std::numeric_limits<std::int32_t>::max();

// What one table checks, by column; -1 for a column it does not have.
struct t_checked_columns {
  t_row_columns rows;
  int quantity = -1;
  int grain = -1;
  int price = -1;
  int priority = -1;
  std::vector<int> check_boxes;  // left alone entirely
  int table_word = -1;
};

bool is_check_box(const t_checked_columns& columns, int column)
{
  for (int c : columns.check_boxes)
    if (c == column)
      return true;
  return false;
}

// The values follow the member order of t_grid_problem, table word before column word; both are
// plain ints, so a swap would compile and name the wrong things.
t_grid_problem problem_at(const t_checked_columns& columns, int row, int column, int word, std::wstring text)
{
  return {row, column, columns.table_word, word, std::move(text)};
}

// A Length must be positive; a Width may be 0, which makes the row a bar
// part or bar stock. Neither may exceed what a run can handle.
std::optional<t_grid_problem> check_dimension(t_cell_table& table, const t_checked_columns& columns, int row,
                                              int column, int word, bool zero_allowed, int precision_index,
                                              t_fraction& scratch)
{
  const std::wstring text(table.text(row, column));
  std::wstring normal;
  const t_dimension_check check = zero_allowed
                                      ? check_non_negative_dimension_text(text, precision_index, scratch, normal)
                                      : check_positive_dimension_text(text, precision_index, scratch, normal);
  // A value equal to the limit is still taken. The early return leaves a refused text in its cell,
  // not yet brought to normal form.
  if (check != t_dimension_check::valid || scratch.to_double() > k_largest_dimension)
    return problem_at(columns, row, column, word, text);
  table.set_text(row, column, normal);
  return std::nullopt;
}

// An empty cell takes `fallback`; otherwise the text must be a canonical
// integer within [low, high].
std::optional<t_grid_problem> check_integer(t_cell_table& table, const t_checked_columns& columns, int row, int column,
                                            int word, long long low, std::wstring_view fallback)
{
  if (column < 0)
    return std::nullopt;
  // validate_rows has trimmed the cell already, so one that held blanks alone counts as empty here
  // and takes the fallback.
  const std::wstring& text = table.text(row, column);
  if (text.empty()) {
    table.set_text(row, column, fallback);
    return std::nullopt;
  }
  if (!is_canonical_integer(text, low, k_int32_max))
    return problem_at(columns, row, column, word, text);
  return std::nullopt;
}

std::optional<t_grid_problem> check_grain(t_cell_table& table, const t_checked_columns& columns, int row)
{
  if (columns.grain < 0)
    return std::nullopt;
  const std::wstring text(table.text(row, columns.grain));
  if (text.empty() || text == k_grain_choices[1] || text == k_grain_choices[2])
    return std::nullopt;
  // The widest range is passed because the value does not matter yet: "7" passes and ends as an
  // empty cell, "01" or "x" is reported.
  if (!is_canonical_integer(text, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()))
    return problem_at(columns, row, columns.grain, msg_texture, text);
  const std::uint8_t grain = text == L"1" ? 1 : text == L"2" ? 2 : 0;
  // Code 0 becomes an empty text, not the blank grain_text gives, so the cell stays free of
  // trailing white space.
  table.set_text(row, columns.grain, grain == 0 ? std::wstring_view() : grain_text(grain));
  return std::nullopt;
}

std::optional<t_grid_problem> check_price(t_cell_table& table, const t_checked_columns& columns, int row)
{
  if (columns.price < 0)
    return std::nullopt;
  const std::wstring text(table.text(row, columns.price));
  if (text.empty()) {
    table.set_text(row, columns.price, L"0");
    return std::nullopt;
  }
  std::string utf8;
  double price = 0;
  if (!wide_to_utf8(text, utf8) || !parse_double_text(utf8.c_str(), &price) || price < 0)
    return problem_at(columns, row, columns.price, msg_price, text);
  return std::nullopt;
}

// Works row by row, so on a problem the rows above are fully tidied, the bad row has its text
// cells trimmed and the rows below are untouched. The order of the checks decides which of several
// bad cells in a row is named: Length, Width, Quantity, Grain, Price, Priority.
std::optional<t_grid_problem> validate_rows(t_cell_table& table, const t_checked_columns& columns, int precision_index)
{
  const int rows = table.row_count();
  const int column_count = table.column_count();
  const t_row_columns& rc = columns.rows;
  for (int row = 0; row < rows; ++row) {
    for (int c = 0; c < column_count; ++c) {
      if (is_check_box(columns, c))
        continue;
      const std::wstring_view text = table.text(row, c);
      const std::wstring_view trimmed = trim_right(text);
      // trim_right cuts at the end alone, so equal sizes mean equal texts and the write can be
      // skipped. The trimmed view points into the cell itself, hence the new string for set_text.
      if (trimmed.size() != text.size())
        table.set_text(row, c, std::wstring(trimmed));
    }
    const bool no_length = table.text(row, rc.length).empty();
    const bool no_width = table.text(row, rc.width).empty();
    if (no_length && no_width) {
      // Drops the remembered record, so that a record typed here later does not inherit fields
      // from the old one.
      release_free_row(table, rc, row);
      continue;
    }
    // Half a record: name the missing dimension and keep what was typed.
    if (no_length)
      return problem_at(columns, row, rc.length, msg_length_482, L"");
    if (no_width)
      return problem_at(columns, row, rc.width, msg_width, L"");
    t_fraction scratch;
    if (auto p = check_dimension(table, columns, row, rc.length, msg_length_482, false, precision_index, scratch))
      return p;
    if (auto p = check_dimension(table, columns, row, rc.width, msg_width, true, precision_index, scratch))
      return p;
    if (auto p = check_integer(table, columns, row, columns.quantity, msg_quantity, 1, L"1"))
      return p;
    if (auto p = check_grain(table, columns, row))
      return p;
    if (auto p = check_price(table, columns, row))
      return p;
    // A parts table has neither Price nor Priority; their columns stay -1 there and both checks
    // pass at once.
    if (auto p = check_integer(table, columns, row, columns.priority, msg_priority, 0, L"0"))
      return p;
  }
  return std::nullopt;
}

}  // namespace

// Reads the number, prints it again and compares: "05" reads as 5 and prints as "5", "-0" prints
// as "0", so both differ from their text and are refused.
bool is_canonical_integer(std::wstring_view text, long long low, long long high)
{
  std::string narrow;
  for (wchar_t c : text) {
    // Printable ASCII without the blank is all that goes on, so the cast to char loses nothing and
    // a digit from another script is refused.
    if (c < L'!' || c > L'~')
      return false;
    narrow.push_back(static_cast<char>(c));
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, 10);
  // from_chars reports an error for an empty text, a leading plus and a number beyond long long;
  // the end test refuses leftovers such as the ".0" of "5.0".
  if (error != std::errc() || end != narrow.data() + narrow.size())
    return false;
  return std::to_string(value) == narrow && value >= low && value <= high;
}

std::optional<t_grid_problem> validate_parts_grid(t_cell_table& table, const t_parts_column_map& map,
                                                  int precision_index)
{
  t_checked_columns columns;
  columns.rows = row_columns(map);
  columns.quantity = map.Quantity;
  columns.grain = map.Grain;
  columns.check_boxes = {map.use_it, map.Mirror};
  columns.table_word = msg_pieces_434;
  return validate_rows(table, columns, precision_index);
}

std::optional<t_grid_problem> validate_stock_grid(t_cell_table& table, const t_stock_column_map& map,
                                                  int precision_index)
{
  t_checked_columns columns;
  columns.rows = row_columns(map);
  columns.quantity = map.Quantity;
  columns.grain = map.Grain;
  columns.price = map.Price;
  columns.priority = map.Priority;
  columns.check_boxes = {map.use_it};
  columns.table_word = msg_stock_502;
  return validate_rows(table, columns, precision_index);
}

std::string grid_problem_text(const t_grid_problem& problem)
{
  std::string text = message_texts[msg_invalid_number];
  text += ": ";
  text += message_texts[problem.table_word];
  text += "| ";
  text += message_texts[problem.column_word];
  text += ": ";
  std::string cell;
  wide_to_utf8(problem.text, cell);
  return text + shortened_for_message(cell);
}

std::string shortened_for_message(std::string_view utf8)
{
  constexpr std::size_t kept = 20;
  std::size_t characters = 0;
  // Counts code points, not bytes. The start of the 21st finds the counter at 20 and cuts there,
  // so 20 characters pass whole and no UTF-8 sequence is split.
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    // A byte that does not continue a UTF-8 sequence starts a character.
    if ((static_cast<unsigned char>(utf8[k]) & 0xC0) != 0x80 && characters++ == kept)
      return std::string(utf8.substr(0, k)) + "\u2026";
  }
  return std::string(utf8);
}

namespace {

enum class t_typed_dimension { taken, not_a_number, below, too_big };

// Takes up to two readings: as a fraction first, and where that fails as a plain floating-point
// number, to tell a number out of range from a text that is none.
t_typed_dimension check_typed_dimension(const std::string& text, bool zero_allowed, double minimum)
{
  t_fraction fraction;
  double value = 0;
  if (parse_fraction_text(fraction, text.c_str())) {
    value = fraction.to_double();
  } else {
    // Beyond the range of a double ("1e400") is still a number, and far
    // too big: read it wider to tell it from a text that is no number.
    std::string_view rest(text);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
      rest.remove_suffix(1);
    long double wide = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), wide);
    if (error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(wide))
      return t_typed_dimension::not_a_number;
    if (wide > static_cast<long double>(k_largest_dimension))
      return t_typed_dimension::too_big;
    // A number between 0 and the limit that the fraction reader refused is still reported as no
    // number.
    return wide < 0 ? t_typed_dimension::below : t_typed_dimension::not_a_number;
  }
  // A NaN would pass the comparison with the limit below, so values that are not finite go first.
  if (!std::isfinite(value))
    return t_typed_dimension::not_a_number;
  if (value > k_largest_dimension)
    return t_typed_dimension::too_big;
  // Tested before the minimum: with a minimum of 10 a Width of 0 is taken as a bar while 5 is
  // below.
  if (zero_allowed && compare_with_tolerance(value, 0.0, 1e-6) == 0)
    return t_typed_dimension::taken;
  return compare_with_tolerance(value, minimum, 1e-6) >= 0 ? t_typed_dimension::taken : t_typed_dimension::below;
}

// `other_column_taken` checks a column that is neither Length nor Width.
std::optional<std::string> typed_cell_problem(std::wstring_view typed, int column, int length, int width,
                                              double minimum,
                                              const std::function<bool(const char*)>& other_column_taken)
{
  std::string text;
  if (!wide_to_utf8(trim_right(typed), text))
    text.clear();
  // The test for a negative column comes before the comparisons with length and width, because a
  // column the map does not place may be -1 too and would match.
  if (text.empty() || column < 0)
    return std::nullopt;
  const std::string invalid = std::string(message_texts[msg_invalid_number]) + ":";
  if (column != length && column != width) {
    if (other_column_taken(text.c_str()))
      return std::nullopt;
    return invalid + shortened_for_message(text);
  }
  const bool is_width = column == width;
  const t_typed_dimension check = check_typed_dimension(text, is_width, minimum);
  if (check == t_typed_dimension::taken)
    return std::nullopt;
  if (check == t_typed_dimension::not_a_number)
    return invalid + shortened_for_message(text);
  const std::string name = message_texts[is_width ? msg_width : msg_length_482];
  char limit[40];
  format_number_adaptive(limit, sizeof limit, k_largest_dimension);
  // The two ranges differ at 0 alone: a Length must lie above it, a Width may equal it.
  const std::string range = std::string(is_width ? "0 \u2264 " : "0 < ") + name + " \u2264 " + limit;
  const std::string head =
      check == t_typed_dimension::too_big ? std::string(message_texts[msg_the_number_is_too_big]) : invalid;
  return head + " " + name + ": " + shortened_for_message(text) + " (" + range + ")";
}

}  // namespace

// Length and Width are settled inside typed_cell_problem, so the callback is asked about the other
// columns alone.
std::optional<std::string> typed_parts_cell_problem(std::wstring_view text, int column,
                                                    const t_parts_column_map& columns, double minimum)
{
  return typed_cell_problem(text, column, columns.Length, columns.Width, minimum,
                            [&](const char* t) { return validate_parts_grid_cell(t, column, columns, minimum); });
}

std::optional<std::string> typed_stock_cell_problem(std::wstring_view text, int column,
                                                    const t_stock_column_map& columns, double minimum)
{
  return typed_cell_problem(text, column, columns.Length, columns.Width, minimum,
                            [&](const char* t) { return validate_stock_grid_cell(t, column, columns, minimum); });
}
