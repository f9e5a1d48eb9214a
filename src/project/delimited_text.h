#pragma once

// The program's one reader of delimited text (CSV, TSV and the like, as
// spreadsheets and ERP exports write them). It knows nothing of tables: it
// hands every finished cell, with its row and column, to a receiver.
//
// Reading rules (standard CSV, with the leniency spreadsheet files need):
// - a UTF-8 byte-order mark at the very start is skipped;
// - lines end at LF, CR LF or a lone CR;
// - a quotation mark is special only as the first byte of a field: the
//   field then runs to the closing quotation mark ("" inside is one) and
//   keeps separators, CR and LF byte for byte; bytes between the closing
//   mark and the next separator are taken as they are;
// - a separator at the start of a line gives an empty first cell;
// - one separator that directly follows a non-empty field and ends its line
//   is dropped (x; gives one cell, x;; gives x and two empty cells);
// - NUL bytes are dropped (cells are NUL-terminated texts);
// - cells are handed over untrimmed; an empty line gives one empty cell.
// A damaged or hostile file gives a status with its row, never a crash or
// an unbounded allocation: at most max_delimited_columns cells per row,
// max_delimited_rows rows and max_delimited_cell_bytes bytes per cell.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

class t_setter_data_base;

inline constexpr std::uint32_t max_delimited_columns = 1024;
inline constexpr std::uint32_t max_delimited_rows = 1000000;
inline constexpr std::size_t max_delimited_cell_bytes = 64 * 1024;

enum class t_delimited_text_status {
  ok,
  cannot_open,       // the file could not be opened
  read_error,        // reading the file failed part way
  unclosed_quote,    // a quoted field runs to the end of the file
  too_many_columns,  // a row holds more than max_delimited_columns cells
  too_many_rows,     // more than max_delimited_rows rows
  cell_too_long,     // a cell holds more than max_delimited_cell_bytes bytes
};

struct t_delimited_text_result {
  t_delimited_text_status status = t_delimited_text_status::ok;
  std::uint32_t row = 0;   // 0-based row of the fault (where an unclosed quote opens)
  std::uint32_t line = 0;  // 1-based line of the file of the fault
  explicit operator bool() const { return status == t_delimited_text_status::ok; }
};

// Reads `file` from its current position to its end (it is not closed).
// With `row_lines`, entry r is the 1-based line where row r starts.
// On a fault the receiver may hold the cells read before it.
t_delimited_text_result read_delimited_text(std::FILE* file, char separator, t_setter_data_base& receiver,
                                            std::vector<std::uint32_t>* row_lines = nullptr);
// The same over text in memory.
t_delimited_text_result read_delimited_text(std::string_view text, char separator, t_setter_data_base& receiver,
                                            std::vector<std::uint32_t>* row_lines = nullptr);
