#pragma once

// The check of a parts import before anything is imported: the ticked rows
// of a delimited-text table, read through a column mapping, must give parts.
// It runs without the toolkit and without any locale: a decimal comma is
// read by swapping the separators, never by switching LC_NUMERIC.

#include <cstdint>
#include <string>

#include "project/part.h"

#include "project/text_table.h"
#include "settings/column_titles.h"

enum class t_import_data_status {
  ok,
  field_not_mapped,  // a required field (Length, Width) has no column
  invalid_value,     // a ticked row's mapped cell is refused
};

struct t_import_data_check {
  t_import_data_status status = t_import_data_status::ok;
  std::uint32_t row = 0;  // 0-based table row of the refused cell
  int column = -1;        // 0-based data column of the refused cell; -1 for an unmapped field
  std::string key;        // key of the field that is unmapped or whose cell is refused

  explicit operator bool() const { return status == t_import_data_status::ok; }
};

// Checks what t_parts_list::load_from_table would import: `row_flags` has
// one byte per table row (0: not imported), title i of `titles` is the key
// of the field of data column i, `decimal_separator` is '.' or ','.
// A table without rows or columns passes (it imports nothing). Otherwise
// every required field of `fields` must have a column; then every ticked
// row's mapped cells are checked, rows in order and in a row the columns in
// order: first against their field's value type (a number with the other
// decimal separator is refused), then against what the parts list accepts
// (lengths it can keep, quantities and grain in range, the list's total
// quantity). The first refused cell is the result.
// With `parts`, the parts of rows that pass replace what it held (none when
// the table is empty); it is left as it was on a refusal.
t_import_data_check parse_import_data(const t_text_table& table, const char* row_flags, const t_column_titles& titles,
                                      const t_import_field_list& fields, char decimal_separator,
                                      t_parts_list* parts = nullptr);

// What the user is told, in the current language: for a refused cell
// "Incorrect value[Row=3][Column=Length]:abc" (the row counted from 1), for
// an unmapped field "[Column=Length] cannot be empty!".
std::string import_data_check_message(const t_import_data_check& check, const t_text_table& table,
                                      const t_import_field_list& fields);
