/*
 * Turns a delimited text file into an in-memory table and words the messages shown when reading or
 * importing fails. read_import_table fills the table and notes the file line of each row that
 * stays; the ticked rows of that table then go through import_parts_from_table, which leaves
 * checking and conversion to parse_import_data. The two refusal functions build their text from
 * the status the reading gave, sharing the location format and the wording of the reader's faults.
 * The system's error text has to be captured during the read, because the refusals are worded
 * later, when errno may have changed.
 */
#include "project/parts_import.h"

#include "texts/message_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A cell counts as text from its first character, so a row holding just a space is kept.
bool row_has_text(const t_text_table& table, std::uint32_t row)
{
  for (std::uint32_t column = 0; column < table.column_count(); ++column) {
    const char* cell = table.cell(row, column);
    if (cell != nullptr && *cell != '\0')
      return true;
  }
  return false;
}

std::string file_and_line(const std::string& path, int line)
{
  return path + (line > 0 ? ":" + std::to_string(line) : std::string());
}

// "List separator: Semicolon (;)", in the words of the import dialog.
std::string expected_separator(char separator)
{
  // A space or a tab would be invisible in the message, so these are named; a separator without a
  // case here, such as '|', is shown as itself.
  std::string name;
  switch (separator) {
  case ';': name = std::string(message_texts[msg_semicolon]) + " (;)"; break;
  case ',': name = std::string(message_texts[msg_comma]) + " (,)"; break;
  case ' ': name = std::string(message_texts[msg_space]) + " ( )"; break;
  case '\t': name = "Tab"; break;
  default: name = std::string(1, separator); break;
  }
  return std::string(message_texts[msg_list_separator]) + ": " + name;
}

}  // namespace

std::string delimited_text_cause(t_delimited_text_status status)
{
  switch (status) {
  case t_delimited_text_status::ok:
  case t_delimited_text_status::cannot_open:
  case t_delimited_text_status::read_error: return std::string();
  case t_delimited_text_status::unclosed_quote: return message_texts[msg_a_quoted_cell_is_not_closed];
  case t_delimited_text_status::too_many_columns: return message_texts[msg_a_row_has_too_many_cells];
  case t_delimited_text_status::too_many_rows: return message_texts[msg_the_file_has_too_many_rows];
  case t_delimited_text_status::cell_too_long: return message_texts[msg_a_cell_is_too_long];
  }
  // Reached just for a value outside the enumerators, since the switch covers each of them.
  return std::string();
}

t_import_table_read read_import_table(const std::string& path, char separator, t_import_table& into)
{
  t_import_table_read read;
  into.table.clear();
  into.table.set_separator(separator);
  into.row_lines.clear();
  into.path = path;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    read.text.status = t_delimited_text_status::cannot_open;
    read.system_error = std::strerror(errno);
    return read;
  }
  std::vector<std::uint32_t> lines;
  // Cleared so that a value left by an earlier call is not reported as the reason; if the reader
  // fails without setting errno, EIO stands in. The text is taken before fclose, which may change
  // errno itself.
  errno = 0;
  read.text = read_delimited_text(file, separator, into.table, &lines);
  if (read.text.status == t_delimited_text_status::read_error)
    read.system_error = std::strerror(errno != 0 ? errno : EIO);
  std::fclose(file);
  if (!read) {
    into.table.clear();
    return read;
  }
  // The lines of the rows that stay once the empty ones go.
  for (std::uint32_t row = 0; row < into.table.row_count(); ++row)
    if (row_has_text(into.table, row))
      into.row_lines.push_back(row < lines.size() ? lines[row] : 0);
  // The line numbers were collected before this call because removal shifts the rows. If the two
  // disagree about which rows are empty, the counts differ and the lines are dropped: row_line
  // then gives 0 instead of a wrong line.
  into.table.remove_empty_rows();
  if (into.row_lines.size() != into.table.row_count())
    into.row_lines.clear();
  return read;
}

std::string import_read_refusal(const std::string& path, const t_import_table_read& read)
{
  // The system's reason comes first, since delimited_text_cause is empty for a file that could not
  // be opened or read.
  const std::string cause = !read.system_error.empty() ? read.system_error : delimited_text_cause(read.text.status);
  return std::string(message_texts[msg_error_loading_file]) + "\n" +
         file_and_line(path, static_cast<int>(read.text.line)) + (cause.empty() ? std::string() : "\n" + cause);
}

t_import_data_check import_parts_from_table(const t_import_table& read, const char* row_flags,
                                            const t_column_titles& titles, const t_import_field_list& fields,
                                            char decimal_separator, t_parts_list& parts)
{
  return parse_import_data(read.table, row_flags, titles, fields, decimal_separator, &parts);
}

std::string parts_csv_refusal(const std::string& path, const t_csv_import_result& result, char separator,
                              const std::string& system_error)
{
  std::string cause;
  switch (result.status) {
  case t_csv_import_status::ok: return std::string();
  case t_csv_import_status::cannot_open: cause = system_error; break;
  case t_csv_import_status::malformed_text: cause = delimited_text_cause(result.text); break;
  case t_csv_import_status::invalid_value:
    // The stored column is 0-based and the user counts from 1, so a bad quantity in column 2 is
    // shown as 3.
    cause = std::string(message_texts[msg_incorrect_value]) + "[" + message_texts[msg_column] + "=" +
            std::to_string(result.column + 1) + "]";
    break;
  case t_csv_import_status::nothing_to_import: cause = message_texts[msg_the_data_cannot_be_empty]; break;
  }
  return std::string(message_texts[msg_error_loading_file]) + "\n" + file_and_line(path, result.line) +
         (cause.empty() ? std::string() : "\n" + cause) + "\n" + expected_separator(separator);
}
