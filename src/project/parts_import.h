#pragma once

// The parts import from a delimited text file, without the toolkit. The file
// is read once into a table, with the line of the file where each row
// starts; the import dialog shows that table and hands it back. The rows the
// user ticks are checked and turned into parts in one pass, and every
// refusal is worded here, as the user reads it: the file, the line and the
// reason (the reader's cause, the system's error, the refused cell).

#include "project/delimited_text.h"
#include "project/import_data_check.h"
#include "project/part.h"
#include "project/parts_stock_csv.h"
#include "project/text_table.h"
#include "settings/column_titles.h"

#include <cstdint>
#include <string>
#include <vector>

struct t_import_table {
  t_text_table table;                    // the rows that hold some text
  std::vector<std::uint32_t> row_lines;  // entry r: the 1-based line of the file where row r starts
  std::string path;                      // the file read (UTF-8)

  // The line of row r; 0 when unknown.
  std::uint32_t row_line(std::uint32_t row) const { return row < row_lines.size() ? row_lines[row] : 0; }
};

struct t_import_table_read {
  t_delimited_text_result text;
  std::string system_error;  // the system's reason when the file cannot be opened or read
  explicit operator bool() const { return static_cast<bool>(text); }
};

// Reads the file at `path` with `separator` into `into` in place of what it
// held; rows without text are dropped. On any fault the table is left empty:
// half a file is never offered.
t_import_table_read read_import_table(const std::string& path, char separator, t_import_table& into);

// "Error loading file.", the path with the line of the fault, and the
// reason, one per line.
std::string import_read_refusal(const std::string& path, const t_import_table_read& read);

// The reader's cause in words ("A quoted cell is not closed." and so on);
// empty for ok, and for a file that cannot be opened or read (the system
// says why).
std::string delimited_text_cause(t_delimited_text_status status);

// Checks the ticked rows as parse_import_data does and, when they pass,
// puts the parts they give into `parts` (replacing what it held): the rows
// are read once. `parts` is left as it was on a refusal.
t_import_data_check import_parts_from_table(const t_import_table& read, const char* row_flags,
                                            const t_column_titles& titles, const t_import_field_list& fields,
                                            char decimal_separator, t_parts_list& parts);

// A parts text file of the program's own form (Open+Append) that gave
// `result` when read with `separator`: "Error loading file.", the path with
// the line, the reason, and the list separator the reading expected.
std::string parts_csv_refusal(const std::string& path, const t_csv_import_result& result, char separator,
                              const std::string& system_error = std::string());
