/*
 * Carries part and stock records between the tables and their lists. Reading starts from the
 * record a filled row remembers and overwrites the fields that have a cell, so fields without one
 * survive; a dimension, price or grain whose cell still shows the record's own text keeps its
 * stored value. Writing fills the cells and then stores the record with the row for the next
 * reading. A record's place in the list is the number of filled rows above its row, and
 * mark_unplaced_parts and recolour_part_pieces work by that position.
 */
#include "grids/record_rows.h"

#include "foundation/number_text.h"
#include "foundation/wide_string.h"
#include "grids/grid_columns.h"
#include "grids/unplaced_parts.h"
#include "project/project_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// ---- Cell texts --------------------------------------------------------------------------

std::string narrow_number_text(std::wstring_view text)
{
  std::size_t start = 0;
  while (start < text.size() && (text[start] == L' ' || (text[start] >= L'\t' && text[start] <= L'\r')))
    ++start;
  std::string narrow;
  // Takes the run of printable ASCII up to the first blank, so "12 mm" gives "12".
  for (std::size_t k = start; k < text.size() && text[k] > L' ' && text[k] <= L'~'; ++k)
    narrow.push_back(static_cast<char>(text[k]));
  // from_chars refuses a leading plus, so "+5" becomes "5"; "+-5" keeps its plus and so reads as
  // no number.
  if (narrow.size() > 1 && narrow[0] == '+' && narrow[1] != '-' && narrow[1] != '+')
    narrow.erase(0, 1);
  return narrow;
}

double leading_double(std::wstring_view text)
{
  const std::string narrow = narrow_number_text(text);
  double value = 0;
  const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value))
    return 0;
  return value;
}

std::wstring integer_text(std::int32_t value)
{
  return std::to_wstring(value);
}

// The record a row remembers, or a fresh one.
template <class Record>
Record remembered_record(const t_cell_table& table, int row)
{
  if (const Record* record = std::get_if<Record>(&table.record(row)))
    return *record;
  return Record();
}

template <class Record>
bool has_record(const t_cell_table& table, int row)
{
  return std::holds_alternative<Record>(table.record(row));
}

// A dimension cell: the record's exact value while the cell still shows the
// text written from it, else the text read afresh.
void read_dimension(std::wstring_view cell, bool remembered, t_fraction& value)
{
  if (remembered && cell == fraction_to_text(value))
    return;
  // Cleared first, so a cell that cannot be read leaves the default and not the old record's
  // number.
  value = t_fraction();
  std::string utf8;
  wide_to_utf8(cell, utf8);
  t_fraction read;
  if (parse_fraction_text(read, utf8.c_str()) || std::isfinite(read.to_double()))
    value = read;
}

void read_text(std::wstring_view cell, t_wide_string& value)
{
  value.assign_wide(std::wstring(cell).c_str());
}

void read_grain(std::wstring_view cell, bool remembered, std::uint8_t& grain)
{
  // grain_text gives a blank for codes other than 1 and 2, which trims to empty. A remembered 3
  // over an empty cell therefore stays 3, where a fresh reading would make it 0.
  if (remembered && cell == trim_right(grain_text(grain)))
    return;
  grain = grain_from_text(cell);
}

std::uint8_t read_use_it(std::wstring_view cell)
{
  return use_it_text_is_ticked(cell) ? 1 : 0;
}

void write_use_it(t_cell_table& table, const t_row_columns& rc, int row, std::uint8_t use_it)
{
  if (rc.use_it < 0 || rc.use_it >= table.column_count())
    return;
  table.set_text(row, rc.use_it, use_it_text(use_it != 0));
  set_row_text_colour(table, row, use_it != 0 ? t_text_colour::normal : t_text_colour::grey);
}

// ---- Shared list walks -----------------------------------------------------------------

template <class Record, class Read>
std::vector<Record> read_filled_rows(const t_cell_table& table, const t_row_columns& rc, Read read)
{
  int filled = 0;
  for (int r = 0; r < table.row_count(); ++r)
    if (row_is_filled(table, rc, r))
      ++filled;
  std::vector<Record> records;
  records.reserve(static_cast<std::size_t>(filled));
  for (int r = 0; r < table.row_count(); ++r) {
    if (!row_is_filled(table, rc, r))
      continue;
    records.push_back(read(r));
    // The position in the list, not the row of the table: with rows 0 and 3 filled the records get
    // 0 and 1. It replaces whatever the remembered record held.
    records.back().row_index = static_cast<std::int32_t>(records.size() - 1);
  }
  return records;
}

template <class Record, class Write>
void write_records(t_cell_table& table, const std::vector<Record>& records, Write write)
{
  const int missing = static_cast<int>(records.size()) - table.row_count();
  if (missing > 0)
    table.append_rows(missing);
  // Record k goes to row k. Rows below the last record keep their contents, so a caller replacing
  // a longer table must clear it first, as sort_parts does.
  for (std::size_t k = 0; k < records.size(); ++k)
    write(records[k], static_cast<int>(k));
}

// The first free row at or below `from`, or a new last row.
int free_row_from(t_cell_table& table, const t_row_columns& rc, int from)
{
  // A row with one dimension typed is not free and is passed over, so half a record is not
  // overwritten.
  for (int r = std::max(from, 0); r < table.row_count(); ++r)
    if (row_is_free(table, rc, r))
      return r;
  table.append_rows(1);
  return table.row_count() - 1;
}

// ---- Parts -------------------------------------------------------------------------------

t_part read_part_row(const t_cell_table& table, const t_parts_column_map& m, int row)
{
  // Nothing is validated here: an unreadable quantity simply becomes 0. That is why sort_parts
  // runs validate_parts_grid before it reads the rows.
  t_part part = remembered_record<t_part>(table, row);
  const bool remembered = has_record<t_part>(table, row);
  auto cell = [&](int column) { return trim_right(table.text(row, column)); };
  read_dimension(cell(m.Length), remembered, part.length);
  read_dimension(cell(m.Width), remembered, part.width);
  part.quantity = leading_integer(cell(m.Quantity));
  read_text(cell(m.Label), part.label);
  read_text(cell(m.Customer), part.customer);
  read_text(cell(m.Material), part.material);
  read_grain(cell(m.Grain), remembered, part.grain);
  part.use_it = read_use_it(cell(m.use_it));
  if (m.Color >= 0)
    part.color = table.background(row, m.Color);
  return part;
}

}  // namespace

// Reads as much as it can and saturates: "12.7" gives 12, "abc" gives 0 and "99999999999", which
// fits a long long, is clamped to 2147483647.
std::int32_t leading_integer(std::wstring_view text)
{
  const std::string narrow = narrow_number_text(text);
  long long value = 0;
  const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, 10);
  if (result.ec == std::errc::result_out_of_range)
    return narrow[0] == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
  if (result.ec != std::errc())
    return 0;
  return static_cast<std::int32_t>(
      std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Writes the price cell and also serves read_stock_row as the text to compare with; both must use
// the same format, or an untouched price would be read back from its text.
std::wstring price_text(double price)
{
  char buffer[30];
  format_number_adaptive(buffer, sizeof buffer, price);
  std::wstring text;
  utf8_to_wide(buffer, text);
  return text;
}

void grid_to_parts_list(const t_cell_table& table, const t_parts_column_map& columns, t_parts_list& list)
{
  list.parts = read_filled_rows<t_part>(table, row_columns(columns),
                                        [&](int row) { return read_part_row(table, columns, row); });
}

void set_part_row(t_cell_table& table, const t_parts_column_map& m, const t_part& part, int row)
{
  table.set_text(row, m.Length, fraction_to_text(part.length));
  table.set_text(row, m.Width, fraction_to_text(part.width));
  table.set_text(row, m.Quantity, integer_text(part.quantity));
  table.set_text(row, m.Label, part.label.str());
  table.set_text(row, m.Material, part.material.str());
  table.set_text(row, m.Customer, part.customer.str());
  if (m.Color >= 0)
    table.set_background(row, m.Color, part.color);
  table.set_text(row, m.Grain, grain_text(part.grain));
  write_use_it(table, row_columns(m), row, part.use_it);
  table.set_record(row, part);
}

void parts_list_to_grid(t_cell_table& table, const t_parts_column_map& columns, const t_parts_list& list)
{
  write_records(table, list.parts, [&](const t_part& part, int row) { set_part_row(table, columns, part, row); });
}

// Goes below the last filled row, not into a gap: with rows 0, 1 and 4 filled the part lands in
// row 5. The parts already there keep their list positions, which recolour_part_pieces matches
// against.
int append_part_row(t_cell_table& table, const t_parts_column_map& columns, const t_part& part)
{
  const t_row_columns rc = row_columns(columns);
  int last_filled = -1;
  for (int r = 0; r < table.row_count(); ++r)
    if (row_is_filled(table, rc, r))
      last_filled = r;
  const int row = free_row_from(table, rc, last_filled + 1);
  set_part_row(table, columns, part, row);
  return row;
}

void append_parts_list(t_cell_table& table, const t_parts_column_map& columns, const t_parts_list& list)
{
  for (const t_part& part : list.parts)
    append_part_row(table, columns, part);
}

// Rewrites the table from a sorted list. On a problem the rows stay where they are, tidied as far
// as the bad cell; a table without records is not rewritten either.
t_sort_outcome sort_parts(t_cell_table& table, const t_parts_column_map& m, int column, bool ascending,
                          int precision_index)
{
  t_sort_outcome outcome;
  outcome.problem = validate_parts_grid(table, m, precision_index);
  if (outcome.problem)
    return outcome;
  t_parts_list list;
  grid_to_parts_list(table, m, list);
  if (list.size() == 0)
    return outcome;
  using t_sort = void (t_parts_list::*)();
  struct t_key {
    int column;
    t_sort up, down;
  };
  const t_key keys[] = {
      {m.Length, &t_parts_list::sort_by_length_ascending, &t_parts_list::sort_by_length_descending},
      {m.Width, &t_parts_list::sort_by_width_ascending, &t_parts_list::sort_by_width_descending},
      {m.Quantity, &t_parts_list::sort_by_quantity_ascending, &t_parts_list::sort_by_quantity_descending},
      {m.Label, &t_parts_list::sort_by_label_ascending, &t_parts_list::sort_by_label_descending},
      {m.Customer, &t_parts_list::sort_by_customer_ascending, &t_parts_list::sort_by_customer_descending},
      {m.Material, &t_parts_list::sort_by_material_ascending, &t_parts_list::sort_by_material_descending},
  };
  // A column without a sort key, such as Grain, matches nothing: the records keep their order and
  // indicated is not set, but the table is still rewritten without gaps. The test for -1 keeps an
  // unplaced column from matching a column of -1.
  for (const t_key& key : keys) {
    if (key.column >= 0 && key.column == column) {
      (list.*(ascending ? key.up : key.down))();
      outcome.indicated = true;
      break;
    }
  }
  // Records from rows 0, 1 and 4 are written back to rows 0 to 2; without the clearing, row 4
  // would remain as a duplicate.
  clear_grid(table, row_columns(m));
  parts_list_to_grid(table, m, list);
  outcome.rewritten = true;
  return outcome;
}

void mark_unplaced_parts(t_cell_table& table, const t_parts_column_map& columns, const t_project_document& project)
{
  const std::vector<int> unplaced = unplaced_part_positions(project);
  const t_row_columns rc = row_columns(columns);
  std::size_t next = 0;  // the next unplaced position to find (they ascend)
  int position = 0;
  // Both sequences ascend, so one pass is enough: with filled rows 0, 2, 3 and 5 and unplaced
  // positions 1 and 3, rows 2 and 5 turn red. A position listed twice would stop the marking,
  // because the count has already passed it.
  for (int r = 0; r < table.row_count() && next < unplaced.size(); ++r) {
    if (!row_is_filled(table, rc, r))
      continue;
    if (position++ != unplaced[next])
      continue;
    ++next;
    for (int c = 0; c < table.column_count(); ++c)
      if (c != rc.colour)
        table.set_text_colour(r, c, t_text_colour::red);
  }
}

int recolour_part_pieces(t_project_document& project, int position, std::int32_t colour)
{
  // list_position_of_row gives -1 for a row that is not filled; such a row has no pieces to
  // colour.
  if (position < 0)
    return 0;
  int changed = 0;
  for (auto& sheet : project.sheet_results)
    for (auto& piece : sheet.pieces)
      if (piece.row_index == position) {
        piece.color = colour;
        ++changed;
      }
  // These pieces keep the list position in index, those above in row_index.
  for (auto& sheet : project.shaped_sheet_results)
    for (auto& piece : sheet.pieces)
      if (piece.index == position) {
        piece.color = colour;
        ++changed;
      }
  return changed;
}

// ---- Stock ---------------------------------------------------------------------------------

namespace {

t_stock read_stock_row(const t_cell_table& table, const t_stock_column_map& m, int row)
{
  t_stock entry = remembered_record<t_stock>(table, row);
  const bool remembered = has_record<t_stock>(table, row);
  auto cell = [&](int column) { return trim_right(table.text(row, column)); };
  read_dimension(cell(m.Length), remembered, entry.length);
  read_dimension(cell(m.Width), remembered, entry.width);
  entry.quantity = leading_integer(cell(m.Quantity));
  read_text(cell(m.Label), entry.label);
  read_text(cell(m.Material), entry.material);
  // The cell may show fewer digits than the price has, so an unchanged text keeps the stored
  // number.
  if (!(remembered && cell(m.Price) == price_text(entry.price)))
    entry.price = leading_double(cell(m.Price));
  entry.priority = leading_integer(cell(m.Priority));
  entry.use_it = read_use_it(cell(m.use_it));
  read_grain(cell(m.Grain), remembered, entry.grain);
  return entry;
}

}  // namespace

void grid_to_stock_list(const t_cell_table& table, const t_stock_column_map& columns, t_stock_list& list)
{
  list.stock = read_filled_rows<t_stock>(table, row_columns(columns),
                                         [&](int row) { return read_stock_row(table, columns, row); });
  // Reset at every reading, whether or not a record differs from before.
  list.up_to_date = 0;
}

void set_stock_row(t_cell_table& table, const t_stock_column_map& m, const t_stock& entry, int row)
{
  table.set_text(row, m.Length, fraction_to_text(entry.length));
  table.set_text(row, m.Width, fraction_to_text(entry.width));
  table.set_text(row, m.Quantity, integer_text(entry.quantity));
  table.set_text(row, m.Label, entry.label.str());
  table.set_text(row, m.Material, entry.material.str());
  table.set_text(row, m.Priority, integer_text(entry.priority));
  table.set_text(row, m.Price, price_text(entry.price));
  table.set_text(row, m.Grain, grain_text(entry.grain));
  write_use_it(table, row_columns(m), row, entry.use_it);
  table.set_record(row, entry);
}

void stock_list_to_grid(t_cell_table& table, const t_stock_column_map& columns, const t_stock_list& list)
{
  write_records(table, list.stock, [&](const t_stock& entry, int row) { set_stock_row(table, columns, entry, row); });
}

// Unlike a part, an entry takes the first free row from the top: with rows 0, 1 and 4 filled it
// lands in row 2 and becomes the third of the list, moving the one in row 4 to fourth.
int append_stock_row(t_cell_table& table, const t_stock_column_map& columns, const t_stock& entry)
{
  const int row = free_row_from(table, row_columns(columns), 0);
  set_stock_row(table, columns, entry, row);
  return row;
}

// The entries fill the gaps from the top down, so they may end up between the existing ones.
void append_stock_list(t_cell_table& table, const t_stock_column_map& columns, const t_stock_list& list)
{
  for (const t_stock& entry : list.stock)
    append_stock_row(table, columns, entry);
}
