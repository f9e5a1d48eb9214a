#pragma once

// A table of text cells read from a delimited text file (the import dialog
// fills it; the parts import reads it). Cells are byte texts, UTF-8 expected;
// a cell is either absent or a text, possibly empty. Rows are kept as long
// as their last cell set (a wide first row does not widen every other row);
// on access every row has column_count() cells, the missing ones absent.

#include "project/delimited_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Receiver of the cells a delimited-text reader produces.
class t_setter_data_base {
public:
  virtual ~t_setter_data_base() = default;
  // The reader's only call: store `text` at (row, column).
  virtual void set_cell(std::uint32_t row, std::uint32_t column, const char* text) = 0;
  // Like set_cell for a row that already exists.
  virtual void set_cell_in_row(std::uint32_t row, std::uint32_t column, const char* text) = 0;
};

class t_text_table : public t_setter_data_base {
public:
  t_text_table() = default;

  std::uint32_t column_count() const { return column_count_; }
  std::uint32_t row_count() const { return static_cast<std::uint32_t>(rows_.size()); }
  // The cell's text, or null for an absent cell or a position outside the table.
  const char* cell(std::uint32_t row, std::uint32_t column) const;
  char separator() const { return separator_; }
  void set_separator(char separator) { separator_ = separator; }

  // Grows the table to hold (row, column), then stores a copy of `text`
  // without leading and trailing white space; a null text only grows it.
  void set_cell(std::uint32_t row, std::uint32_t column, const char* text) override;
  // Grows only the columns; ignored for a row that does not exist.
  void set_cell_in_row(std::uint32_t row, std::uint32_t column, const char* text) override;

  // Reads the file at `path` (project/delimited_text.h) into the table in
  // place of what it held, then removes the empty rows. A file that cannot
  // be opened changes nothing; on any other fault the table is left empty.
  t_delimited_text_result load(const char* path, char separator);

  // Releases every cell and row; both counts 0; the separator stays.
  void clear();
  // Drops every row without a cell holding at least one byte; the column
  // count does not change.
  void remove_empty_rows();
  // Keeps the rows whose flag byte is not 0, in order; `flags` has one byte
  // per row.
  void keep_rows(const char* flags);
  // Exchanges the whole content, separator included.
  void swap(t_text_table& other);
  // Back to the state after construction (separator ';').
  void reset();

private:
  void store(std::uint32_t row, std::uint32_t column, const char* text);

  std::uint32_t column_count_ = 0;
  std::vector<std::vector<std::optional<std::string>>> rows_;
  char separator_ = ';';
};
