// The data files that hold each language's message texts
// (src/texts/languages/<key>.txt): reading, checking and turning them into the
// constant tables of the program. Shared by the build-time tool
// (ketrano_texts_tool) and the tests, so both apply the same rules.
//
// A data file is UTF-8 without a byte-order mark, lines ended by LF. Empty
// lines and lines starting with '#' are comments. Every other line is
//
//   index<TAB>text
//
// in increasing index order, one line per message at most. In a text, "\\"
// stands for a backslash and "\s" for a blank; a blank at either end of a text
// must be written "\s", so that no editor drops it unseen. Three whole-field
// forms stand for more than their letters:
//   \empty    the language stores the empty text;
//   \english  the language stores the English text of the message unchanged;
//   \absent   the language does not store the message (its buffer keeps the
//             text that it held).
// A message of the table without a line is one whose text is still to be
// written: the language builds and loads without it, and the tool counts it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class t_text_kind {
  text,     // the line's own text (possibly empty)
  english,  // the English text of the message
  absent,   // not stored by the language
};

struct t_text_line {
  int line = 0;  // 1-based line number in its file
  int index = -1;
  t_text_kind kind = t_text_kind::text;
  std::string text;  // the bytes stored: decoded text, or the English text
};

struct t_text_problem {
  int line = 0;  // 0 when the problem is not tied to a line
  std::string message;
};

struct t_language_file {
  std::string key;
  std::vector<t_text_line> lines;  // messages named by the file, in file order
  std::vector<t_text_problem> problems;

  // Messages of the table that no line names yet: texts still to write.
  std::vector<int> to_write() const;
  int stored_count() const;
  int absent_count() const;
};

// The English text of a message ("" for a reserved or unknown index).
std::string_view english_text(int index);

// Decodes one text field of a data file. False with a reason in `error` for a
// backslash that starts no escape, a raw blank at either end, a raw tab, or an
// empty field (written "\empty").
bool decode_text_field(std::string_view field, t_text_kind& kind, std::string& text, std::string& error);
// The field that decodes to `text` (the inverse of decode_text_field for
// t_text_kind::text).
std::string encode_text_field(std::string_view text);

// What is wrong with `text` as the text of message `index` in language `key`:
// invalid UTF-8, control, invisible or direction-control characters, a
// per-cent sign outside the one place that allows it, a text that does not fit
// its buffer with its terminator, or characters that break the places where
// the text is written unquoted (CSV titles, file names). Empty when none.
std::vector<std::string> text_problems(std::string_view key, int index, std::string_view text);

// True when key can name a language: lower-case ASCII letters and '_'.
bool is_language_key(std::string_view key);

// Reads and checks the content of a data file.
t_language_file read_language_file(std::string_view key, std::string_view content);

// Lines of a translator's sheet: "index<TAB>text" or
// "index<TAB>capacity<TAB>text" (the form of the worksheets, the capacity
// checked against the message's), comments and empty lines skipped.
std::vector<t_text_line> read_translation_sheet(std::string_view content, std::vector<t_text_problem>& problems);

// The data file of `file` with `additions` merged in, in index order. An
// addition for a message that the file already names is a problem.
std::string merge_into_language_file(std::string_view content, const std::vector<t_text_line>& additions,
                                     std::vector<t_text_problem>& problems);

// C++ source of the language's constant table, its loader
// load_texts_<key>() and its t_language_data record <key>_language.
std::string language_source(const t_language_file& file);
// C++ source of the list of every language made from a data file.
std::string registry_source(const std::vector<std::string>& keys);
