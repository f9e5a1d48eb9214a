/*
 * Keeps a table's texts, colours and records in a vector of rows. Reads and writes test their
 * indices first, so a place outside the table reads as empty text, white, normal colour or no
 * record, and a write there changes nothing. Rows are added through insert_rows, for the
 * constructor and append_rows too, and come from make_row, so each has the column count fixed at
 * construction.
 */
#include "grids/cell_table.h"

#include <algorithm>

namespace {

// text() and record() return references, so their answers for a place outside the table must be
// objects that outlive the call.
const std::wstring empty_text;
const t_row_record no_record;

}  // namespace

t_memory_cell_table::t_memory_cell_table(int rows, int columns) : columns_(std::max(columns, 0))
{
  append_rows(rows);
}

bool t_memory_cell_table::inside(int row, int column) const
{
  return row >= 0 && row < row_count() && column >= 0 && column < columns_;
}

t_memory_cell_table::t_row t_memory_cell_table::make_row() const
{
  t_row row;
  row.cells.resize(static_cast<std::size_t>(columns_));
  return row;
}

const std::wstring& t_memory_cell_table::text(int row, int column) const
{
  if (!inside(row, column))
    return empty_text;
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].text;
}

void t_memory_cell_table::set_text(int row, int column, std::wstring_view text)
{
  if (inside(row, column))
    rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].text.assign(text);
}

std::int32_t t_memory_cell_table::background(int row, int column) const
{
  if (!has_background(row, column))
    return k_white;
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].background;
}

bool t_memory_cell_table::has_background(int row, int column) const
{
  return inside(row, column) &&
         rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].background >= 0;
}

void t_memory_cell_table::set_background(int row, int column, std::int32_t colour)
{
  // The mask keeps the low 24 bits, so a stored colour is never negative and cannot be taken for
  // the -1 of an unset cell. Passing -1 stores 0xffffff, a white that counts as set.
  if (inside(row, column))
    rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].background = colour & 0xffffff;
}

t_text_colour t_memory_cell_table::text_colour(int row, int column) const
{
  if (!inside(row, column))
    return t_text_colour::normal;
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].colour;
}

void t_memory_cell_table::set_text_colour(int row, int column, t_text_colour colour)
{
  if (inside(row, column))
    rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].colour = colour;
}

void t_memory_cell_table::append_rows(int count)
{
  insert_rows(row_count(), count);
}

void t_memory_cell_table::insert_rows(int position, int count)
{
  if (count <= 0)
    return;
  // A position outside the table goes to the nearer end: with 5 rows, 9 appends and -2 inserts at
  // the top.
  position = std::clamp(position, 0, row_count());
  std::vector<t_row> added;
  added.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    added.push_back(make_row());
  // The rows must be moved: each holds a unique_ptr and cannot be copied.
  rows_.insert(rows_.begin() + position, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

void t_memory_cell_table::delete_rows(int position, int count)
{
  if (position < 0 || position >= row_count() || count <= 0)
    return;
  // With 10 rows, position 8 and count 5 deletes 2, so the erase ends at the last row.
  count = std::min(count, row_count() - position);
  rows_.erase(rows_.begin() + position, rows_.begin() + position + count);
}

const t_row_record& t_memory_cell_table::record(int row) const
{
  if (row < 0 || row >= row_count() || !rows_[static_cast<std::size_t>(row)].record)
    return no_record;
  return *rows_[static_cast<std::size_t>(row)].record;
}

void t_memory_cell_table::set_record(int row, t_row_record record)
{
  if (row < 0 || row >= row_count())
    return;
  auto& slot = rows_[static_cast<std::size_t>(row)].record;
  // No record is kept as a null pointer, which record() answers with no_record; a row typed by
  // hand thus needs no allocation.
  if (std::holds_alternative<std::monostate>(record))
    slot.reset();
  else
    slot = std::make_unique<t_row_record>(std::move(record));
}
