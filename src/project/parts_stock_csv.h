#pragma once

// Parts and stock as delimited text. The parts columns that the export
// writes are the columns the parts text file reader takes, so a parts file
// the program writes loads back into the same parts:
//
//   0 length, 1 width, 2 quantity, 3 material, 4 allow_rotation, 5 label,
//   6-9 edge-band names top, left, bottom, right,
//   10-13 grinding thicknesses top, left, bottom, right, 14 customer,
//   15 grain, 16 color
//
// Files are UTF-8 with a byte-order mark, one record per line ended by LF;
// a field holding the separator, a quote or a line break is quoted (quotes
// doubled). Numbers never go through the process locale: with a decimal
// comma the formatted '.' is replaced by ','.

#include "project/delimited_text.h"
#include "project/part.h"
#include "project/stock.h"
#include "project/text_table.h"

#include <string>

// False, with the reason in `error` when given, when the file was not
// written completely.
bool export_parts_csv(const t_parts_list& list, const std::string& path, char separator, char decimal_separator,
                      bool header, std::string* error = nullptr);
// Columns: length, width, quantity, material, grain, label, price, priority.
bool export_stock_csv(const t_stock_list& list, const std::string& path, char separator, char decimal_separator,
                      bool header, std::string* error = nullptr);

enum class t_csv_import_status {
  ok,
  cannot_open,        // the file could not be opened or read
  invalid_value,      // a number is malformed, not finite, out of range, or not positive where it must be
  malformed_text,     // the text breaks the reading rules or their caps (`text` says which)
  nothing_to_import,  // no row is ticked, or the table holds none
};

struct t_csv_import_result {
  t_csv_import_status status = t_csv_import_status::ok;
  int line = 0;    // 1-based line (table import: row) of the record with the fault
  int column = 0;  // 0-based column of the invalid value; -1 for a required field without a column
  t_delimited_text_status text = t_delimited_text_status::ok;  // with malformed_text

  explicit operator bool() const { return status == t_csv_import_status::ok; }
};

// Reads a parts text file into `list` (which it replaces; the caller appends
// it to the project's parts) through read_delimited_text, whose faults
// (an unclosed quote, the caps) give malformed_text with their line. Records whose fields are all empty are
// skipped; a first record whose length is not a number is taken as the
// column titles. Empty fields and missing trailing fields keep the
// constructor's values. Either separator, '.' or ',', is taken as decimal
// point. Length must be a length the files keep (at least 1e-5) and the
// integer scale holds; width and grinding such a length or 0; quantity
// above 0 and at most max_row_quantity, all records together at most
// max_list_quantity; allow_rotation and grain -1 (not set) to 2; color not
// below 0 (project/value_ranges.h). On any invalid value the list is left
// unchanged.
t_csv_import_result import_parts_csv_file(t_parts_list& list, const std::string& path, char separator);
