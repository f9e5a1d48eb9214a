/*
 * Keeps text cells in rows of uneven length, with one column count that covers the widest cell
 * position set. Both setters end in store(), which trims and copies the text. load() passes the
 * table itself to the delimited reader as the receiver of its cells, then drops the rows without
 * text. Reading goes through cell(), which answers null past the end of a short row.
 */
#include "project/text_table.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

bool is_white(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

const char* t_text_table::cell(std::uint32_t row, std::uint32_t column) const
{
  if (row >= rows_.size() || column >= rows_[row].size())
    return nullptr;
  const auto& value = rows_[row][column];
  return value ? value->c_str() : nullptr;
}

// The row must exist; both callers see to that. Text of white space alone becomes an empty text,
// which is present, not absent.
void t_text_table::store(std::uint32_t row, std::uint32_t column, const char* text)
{
  // Counted before the null test, so a null text still widens the table while the row keeps its
  // length.
  if (column >= column_count_)
    column_count_ = column + 1;
  if (text == nullptr)
    return;
  if (column >= rows_[row].size())
    rows_[row].resize(std::size_t{column} + 1);
  const char* begin = text;
  const char* end = text + std::strlen(text);
  while (begin < end && is_white(*begin))
    ++begin;
  while (end > begin && is_white(end[-1]))
    --end;
  rows_[row][column] = std::string(begin, end);
}

void t_text_table::set_cell(std::uint32_t row, std::uint32_t column, const char* text)
{
  if (row >= rows_.size())
    rows_.resize(std::size_t{row} + 1);
  store(row, column, text);
}

void t_text_table::set_cell_in_row(std::uint32_t row, std::uint32_t column, const char* text)
{
  if (row >= rows_.size())
    return;
  store(row, column, text);
}

t_delimited_text_result t_text_table::load(const char* path, char separator)
{
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    t_delimited_text_result result;
    result.status = t_delimited_text_status::cannot_open;
    return result;
  }
  separator_ = separator;
  // Cleared only once the file is open, so a failed open leaves rows and separator as they were.
  clear();
  const t_delimited_text_result result = read_delimited_text(file, separator, *this);
  std::fclose(file);
  if (!result)
    clear();
  // Returns at once after a failed read, the table being empty by then.
  remove_empty_rows();
  return result;
}

void t_text_table::clear()
{
  rows_.clear();
  column_count_ = 0;
}

void t_text_table::remove_empty_rows()
{
  if (rows_.empty() || column_count_ == 0)
    return;
  std::vector<std::vector<std::optional<std::string>>> kept;
  for (auto& cells : rows_) {
    bool has_text = false;
    for (const auto& value : cells)
      has_text = has_text || (value && !value->empty());
    if (has_text)
      kept.push_back(std::move(cells));
  }
  rows_ = std::move(kept);
}

void t_text_table::keep_rows(const char* flags)
{
  if (flags == nullptr)
    return;
  std::vector<std::vector<std::optional<std::string>>> kept;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (flags[i] != 0)
      kept.push_back(std::move(rows_[i]));
  rows_ = std::move(kept);
}

void t_text_table::swap(t_text_table& other)
{
  std::swap(column_count_, other.column_count_);
  rows_.swap(other.rows_);
  std::swap(separator_, other.separator_);
}

void t_text_table::reset()
{
  clear();
  separator_ = ';';
}
