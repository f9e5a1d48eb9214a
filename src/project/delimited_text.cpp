/*
 * Cuts a stream of bytes into cells, one byte at a time. feed strips a leading byte-order mark and
 * passes the rest to take, which runs the state machine; emit hands a finished cell to the
 * receiver, and end_line moves on to the next row. finish has to follow the last feed, because it
 * deals with held-back first bytes, an open quote and a last line without a line end. The first
 * fault stays in result_ and stops all further reading.
 */
#include "project/delimited_text.h"

#include "project/text_table.h"

#include <array>
#include <string>

namespace {

// A push state machine, so that a file is read in blocks and text in memory
// in one piece through the same rules; no byte needs looking ahead at.
class t_delimited_reader {
public:
  t_delimited_reader(char separator, t_setter_data_base& receiver, std::vector<std::uint32_t>* row_lines)
      : separator_(separator), receiver_(receiver), row_lines_(row_lines)
  {}

  bool failed() const { return !result_; }

  void feed(std::string_view bytes)
  {
    for (const char c : bytes) {
      if (failed())
        return;
      // Bytes that match the start of the mark are held in head_. At the first mismatch they are
      // replayed through take: a plain letter at once, EF BB x as three bytes.
      if (head_.size() < 3 && !head_done_) {
        // The byte-order mark is only recognised as the file's first bytes.
        head_.push_back(c);
        if (head_.size() < 3 && head_ == std::string_view(k_bom, head_.size()))
          continue;
        head_done_ = true;
        if (head_ != k_bom)
          for (const char h : std::string(head_))
            take(h);
        continue;
      }
      take(c);
    }
  }

  t_delimited_text_result finish()
  {
    // A text shorter than three bytes that matches the start of the mark is still held back here.
    if (!head_done_) {
      head_done_ = true;
      if (head_ != k_bom)
        for (const char h : std::string(head_))
          take(h);
    }
    if (failed())
      return result_;
    if (state_ == t_state::quoted) {
      fail(t_delimited_text_status::unclosed_quote, quote_row_, quote_line_);
      return result_;
    }
    // In a;b without a line end, b is still pending. cell_quoted_ does the same for a final empty
    // quoted field.
    if (!cell_.empty() || cell_quoted_)
      emit();
    return result_;
  }

private:
  enum class t_state { field_start, unquoted, quoted, quote_in_quoted };
  static constexpr char k_bom[] = "\xEF\xBB\xBF";

  void fail(t_delimited_text_status status, std::uint32_t row, std::uint32_t line)
  {
    if (failed())
      return;
    result_.status = status;
    result_.row = row;
    result_.line = line;
  }

  void append(char c)
  {
    if (c == '\0')
      return;
    // Tested before the byte is added, so a cell may hold exactly max_delimited_cell_bytes.
    if (cell_.size() >= max_delimited_cell_bytes) {
      fail(t_delimited_text_status::cell_too_long, row_, line_);
      return;
    }
    cell_.push_back(c);
  }

  void emit()
  {
    if (row_ >= max_delimited_rows) {
      fail(t_delimited_text_status::too_many_rows, row_, row_line_);
      return;
    }
    if (column_ >= max_delimited_columns) {
      fail(t_delimited_text_status::too_many_columns, row_, row_line_);
      return;
    }
    // The first cell of a row adds its entry, and later cells find it there. Entries already in
    // the vector are not overwritten, so it must come in empty for entry r to belong to row r.
    if (row_lines_ != nullptr && row_lines_->size() <= row_)
      row_lines_->resize(std::size_t{row_} + 1, row_line_);
    receiver_.set_cell(row_, column_, cell_.c_str());
    cell_.clear();
    cell_quoted_ = false;
  }

  // The last cell goes out before row_ and column_ move on, since emit uses them. An empty line
  // emits one empty cell; a line holding a lone separator gives two, because nothing stood before
  // that separator.
  void end_line()
  {
    // One separator closing a non-empty field at the end of the line makes
    // no further empty cell.
    if (!(after_separator_ && separator_ended_content_))
      emit();
    cell_.clear();
    cell_quoted_ = false;
    ++row_;
    ++line_;
    row_line_ = line_;
    column_ = 0;
    state_ = t_state::field_start;
    after_separator_ = false;
    separator_ended_content_ = false;
  }

  void take(char c)
  {
    if (failed())
      return;
    // A CR has already ended the line, so an LF right after it is swallowed. The flag outlives a
    // call to feed, so the pair may be split between two blocks.
    if (skip_line_feed_) {
      skip_line_feed_ = false;
      if (c == '\n')
        return;
    }
    switch (state_) {
    case t_state::quoted:
      if (c == '"') {
        state_ = t_state::quote_in_quoted;
        return;
      }
      if (c == '\n')
        ++line_;
      append(c);
      return;
    case t_state::quote_in_quoted:
      // A doubled quote stands for one: "a""b" gives a"b.
      if (c == '"') {
        append('"');
        state_ = t_state::quoted;
        return;
      }
      // The quote before this byte closed the field, so the byte is handled below as unquoted. A
      // later quote is then plain text.
      state_ = t_state::unquoted;
      break;
    case t_state::field_start:
      if (c == '"') {
        state_ = t_state::quoted;
        cell_quoted_ = true;
        quote_row_ = row_;
        quote_line_ = line_;
        // Cleared even if the quotes turn out to be empty, so x;"" still gives two cells.
        after_separator_ = false;
        return;
      }
      state_ = t_state::unquoted;
      break;
    case t_state::unquoted: break;
    }
    if (c == separator_) {
      // Must be noted before emit, which clears both values.
      separator_ended_content_ = !cell_.empty() || cell_quoted_;
      emit();
      ++column_;
      after_separator_ = true;
      state_ = t_state::field_start;
    } else if (c == '\n') {
      end_line();
    } else if (c == '\r') {
      end_line();
      skip_line_feed_ = true;
    } else {
      append(c);
      after_separator_ = false;
    }
  }

  char separator_;
  t_setter_data_base& receiver_;
  std::vector<std::uint32_t>* row_lines_;
  t_delimited_text_result result_;
  std::string head_;
  bool head_done_ = false;
  std::string cell_;
  bool cell_quoted_ = false;
  t_state state_ = t_state::field_start;
  bool skip_line_feed_ = false;
  bool after_separator_ = false;
  bool separator_ended_content_ = false;
  std::uint32_t row_ = 0;
  std::uint32_t column_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t row_line_ = 1;
  std::uint32_t quote_row_ = 0;
  std::uint32_t quote_line_ = 1;
};

}  // namespace

t_delimited_text_result read_delimited_text(std::FILE* file, char separator, t_setter_data_base& receiver,
                                            std::vector<std::uint32_t>* row_lines)
{
  t_delimited_reader reader(separator, receiver, row_lines);
  std::array<char, 65536> block;
  while (!reader.failed()) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file);
    reader.feed(std::string_view(block.data(), got));
    if (got < block.size())
      break;
  }
  // Returning without finish keeps a cell cut off by the read error from reaching the receiver.
  if (!reader.failed() && std::ferror(file) != 0) {
    t_delimited_text_result result;
    result.status = t_delimited_text_status::read_error;
    return result;
  }
  return reader.finish();
}

t_delimited_text_result read_delimited_text(std::string_view text, char separator, t_setter_data_base& receiver,
                                            std::vector<std::uint32_t>* row_lines)
{
  t_delimited_reader reader(separator, receiver, row_lines);
  reader.feed(text);
  return reader.finish();
}
