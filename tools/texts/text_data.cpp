/*
 * Turns the tab-separated text files of the languages into C++ source and back up to date. A
 * file's lines are split, decoded into entries of index, kind and text, then checked for order,
 * repetition and content; a translation sheet takes the same reading path, and its entries can be
 * merged into an existing language file. Bad lines are collected as problems with their line
 * numbers and do not stop the reading. The two functions that write source report nothing and take
 * their input as it is, so a caller has to look at the collected problems before it uses their
 * output.
 */
#include "text_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>

#include "foundation/wide_string.h"
#include "texts/message_table.h"

namespace {

// Texts written into files unquoted: the titles, column labels and row labels
// of the statistics CSV file, and the column titles of the parts, stock and
// results files. A ';' or '"' in one of them would shift the columns of the
// file for every program that reads it. Both copies of a shared English text
// are listed, as either may be the one a file uses.
const std::set<int> csv_titles = {
    msg_length_482,
    msg_length_494,
    msg_width,
    msg_quantity,
    msg_material,
    msg_texture,
    msg_label,
    msg_customer,
    msg_color,
    msg_price,
    msg_priority,
    msg_sheet,
    msg_pieces_647,
    msg_waste,
    msg_cuts,
    msg_top,
    msg_bottom,
    msg_thickness,
    msg_rotation,
    msg_texture_direction,
    msg_materials,
    msg_value,
    msg_utilized_sheets,
    msg_utilized_parts,
    msg_number_of_utilized_parts,
    msg_total_used_area,
    msg_all_reused_waste,
    msg_all_discarded_scrap,
    msg_running_time,
    msg_reused_waste,
    msg_other_statistics_436,
    msg_other_statistics_463,
    msg_disposed_scrap,
    msg_the_length_of_the_cut,
    msg_area_of_utilized_sheets,
};

// The only texts that hold a per-cent sign: it ends them, as a plain
// character; no text is ever used as a format.
bool per_cent_allowed(std::string_view key, int index)
{
  return (key == "russian" || key == "ukrainian") && index == msg_utilization_of_parts;
}

// Characters that show nothing or change the direction of the text around
// them. The texts are shown as they are, in logical order, and left to the
// toolkit's text layout.
bool is_invisible(char32_t c)
{
  return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
         c == 0xFFFE || c == 0xFFFF;
}

// Pads to at least four hex digits, so a tab gives U+0009. The longest result, eight digits after
// "U+", still fits the buffer with its terminator.
std::string code_point_name(char32_t c)
{
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// Takes one to four decimal digits and nothing else: no sign, no blank. The length limit keeps the
// value at 9999 or less, so it cannot overflow, and the digit test means a parsed index is never
// negative. Leading zeros pass, so "0012" reads as 12.
bool parse_index(std::string_view field, int& index)
{
  if (field.empty() || field.size() > 4 || field.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), index);
  return error == std::errc() && end == field.data() + field.size();
}

// The returned views point into `content`, which must outlive them. Blank lines are kept so that
// counting the result gives true line numbers, but a final newline adds no extra line: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view content)
{
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    lines.push_back(content.substr(0, end));
    if (end == std::string_view::npos)
      break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

// Only a '#' in the first column counts, and only a wholly empty line. A line of blanks is not a
// comment, so the reader reports it as lacking a tab.
bool is_comment(std::string_view line)
{
  return line.empty() || line.front() == '#';
}

// A C++ string literal holding exactly these bytes. Texts are valid UTF-8
// without control characters, so only the quote and the backslash need an
// escape; the source stays readable.
std::string literal(std::string_view text)
{
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Reads the "index<TAB>..." lines of a data file or sheet. With
// `capacity_column`, a line may also be "index<TAB>capacity<TAB>text".
std::vector<t_text_line> read_lines(std::string_view content, bool capacity_column,
                                    std::vector<t_text_problem>& problems)
{
  std::vector<t_text_line> out;
  // The mark is reported but also removed, as otherwise it would stick to the first line and spoil
  // its index or its '#'.
  if (content.starts_with("\xEF\xBB\xBF")) {
    problems.push_back({1, "the file starts with a byte-order mark; save it as UTF-8 without one"});
    content.remove_prefix(3);
  }
  int number = 0;
  for (std::string_view line : split_lines(content)) {
    ++number;
    // Reported, then cut off, so that the rest of the line is still read and the carriage return
    // does not end up in the text.
    if (!line.empty() && line.back() == '\r') {
      problems.push_back({number, "the line ends in a carriage return; save the file with LF line ends"});
      line.remove_suffix(1);
    }
    if (is_comment(line))
      continue;
    const std::size_t tab = line.find('\t');
    t_text_line entry;
    entry.line = number;
    if (tab == std::string_view::npos) {
      problems.push_back({number, "expected an index, a tab and the text"});
      continue;
    }
    // Testing the upper bound is enough, because a parsed index cannot be negative.
    if (!parse_index(line.substr(0, tab), entry.index) || entry.index >= message_count) {
      problems.push_back({number, "\"" + std::string(line.substr(0, tab)) + "\" is not a message index (0 to " +
                                      std::to_string(message_count - 1) + ")"});
      continue;
    }
    if (message_is_reserved(entry.index)) {
      problems.push_back({number, std::to_string(entry.index) + " is a reserved index, not a message"});
      continue;
    }
    std::string_view field = line.substr(tab + 1);
    const std::size_t second_tab = field.find('\t');
    // A text cannot hold a tab, so a second tab can only end a capacity column:
    // "12<TAB>64<TAB>Hello" has the capacity 64. Without `capacity_column` the second tab stays in
    // the field and the decoder rejects it.
    if (capacity_column && second_tab != std::string_view::npos) {
      int capacity = 0;
      // The capacity has to agree with the message table. A mismatch drops the whole line, since
      // the sheet then does not fit the message its index names.
      if (!parse_index(field.substr(0, second_tab), capacity) ||
          static_cast<std::size_t>(capacity) != message_capacity(entry.index)) {
        problems.push_back({number, "the middle column is not the capacity of message " + std::to_string(entry.index) +
                                        " (" + std::to_string(message_capacity(entry.index)) + ")"});
        continue;
      }
      field = field.substr(second_tab + 1);
    }
    std::string error;
    if (!decode_text_field(field, entry.kind, entry.text, error)) {
      problems.push_back({number, error});
      continue;
    }
    // The decoder leaves the text empty for \english. Filling it in here lets the later checks and
    // the source writer handle the entry like any other stored text, while its kind still tells
    // that the English was chosen on purpose.
    if (entry.kind == t_text_kind::english)
      entry.text = english_text(entry.index);
    out.push_back(std::move(entry));
  }
  return out;
}

// Problems of the lines of a language: order, repetition, the texts
// themselves, and a text equal to the English one that is not marked so.
void check_lines(std::string_view key, const std::vector<t_text_line>& lines, std::vector<t_text_problem>& problems)
{
  std::map<int, int> first_line;
  int previous = -1;
  for (const t_text_line& entry : lines) {
    // A repeated index leaves the map as it was, so every repetition is reported against the line
    // that gave the index first.
    const auto [seen, inserted] = first_line.emplace(entry.index, entry.line);
    if (!inserted)
      problems.push_back({entry.line, "message " + std::to_string(entry.index) + " is already given on line " +
                                          std::to_string(seen->second)});
    else if (entry.index < previous)
      problems.push_back({entry.line, "message " + std::to_string(entry.index) + " comes after message " +
                                          std::to_string(previous) + "; keep the lines in index order"});
    // Holds the highest index so far, not the last one. With 5, 9, 7, 8 both 7 and 8 are reported
    // as coming after 9.
    previous = std::max(previous, entry.index);
    // An absent message has no text to check, but its line still counts for order and repetition.
    if (entry.kind == t_text_kind::absent)
      continue;
    for (std::string& problem : text_problems(key, entry.index, entry.text))
      problems.push_back({entry.line, "message " + std::to_string(entry.index) + ": " + problem});
    if (entry.kind == t_text_kind::text && entry.text == english_text(entry.index))
      problems.push_back({entry.line, "message " + std::to_string(entry.index) +
                                          " is the English text; write \\english where the language keeps it, "
                                          "or translate it"});
  }
}

}  // namespace

// Lists the messages that have no line at all. A line marked \absent counts as named and is left
// out here, while a line the reader rejected is not among `lines`, so its message is listed.
std::vector<int> t_language_file::to_write() const
{
  std::set<int> named;
  for (const t_text_line& entry : lines)
    named.insert(entry.index);
  std::vector<int> out;
  for (int i = 0; i < message_count; ++i)
    if (!message_is_reserved(i) && named.count(i) == 0)
      out.push_back(i);
  return out;
}

// Entries marked \english count as stored, as their text is written out too.
int t_language_file::stored_count() const
{
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [](const t_text_line& e) { return e.kind != t_text_kind::absent; }));
}

int t_language_file::absent_count() const
{
  return static_cast<int>(lines.size()) - stored_count();
}

// Gives an empty view when the table has no entry for the index.
std::string_view english_text(int index)
{
  for (const t_message_entry& e : english_texts.entries)
    if (e.index == index)
      return e.text;
  return {};
}

// Decodes one field; `kind` and `text` are reset first, so nothing from an earlier call remains.
// The three markers are compared with the whole field before any escape is read. A text that
// really reads \empty is written \\empty and so cannot be taken for the marker. On failure `error`
// is set and `text` may hold the part decoded so far.
bool decode_text_field(std::string_view field, t_text_kind& kind, std::string& text, std::string& error)
{
  kind = t_text_kind::text;
  text.clear();
  if (field == "\\empty")
    return true;
  if (field == "\\english") {
    kind = t_text_kind::english;
    return true;
  }
  if (field == "\\absent") {
    kind = t_text_kind::absent;
    return true;
  }
  if (field.empty()) {
    error = "the text is missing; write \\empty for the empty text";
    return false;
  }
  // Blanks at the ends are hard to see and easily lost in an editor, so they must be spelled out;
  // blanks inside a text stay plain.
  if (field.front() == ' ' || field.back() == ' ') {
    error = "a blank at either end of a text must be written \\s";
    return false;
  }
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '\t') {
      error = "a text cannot hold a tab";
      return false;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash at the very end gets '\0' as its successor and so falls into the error branch
    // instead of reading past the field.
    const char next = i + 1 < field.size() ? field[i + 1] : '\0';
    if (next == '\\')
      text += '\\';
    else if (next == 's')
      text += ' ';
    else {
      error = "a backslash starts \\\\ (a backslash) or \\s (a blank); write a backslash of the text as \\\\";
      return false;
    }
    // Skips the second character of the escape; the loop itself steps over the backslash.
    ++i;
  }
  return true;
}

// The reverse of the decoder for a text. Only the first and last characters can be a blank needing
// \s, so " a b " becomes "\sa b\s". Doubling each backslash keeps a text from looking like a
// marker.
std::string encode_text_field(std::string_view text)
{
  if (text.empty())
    return "\\empty";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == ' ' && (i == 0 || i + 1 == text.size()))
      out += "\\s";
    else
      out += c;
  }
  return out;
}

std::vector<std::string> text_problems(std::string_view key, int index, std::string_view text)
{
  std::vector<std::string> problems;
  std::wstring wide;
  if (!utf8_to_wide(text, wide))
    problems.push_back("the text is not valid UTF-8");
  // Each offending character is reported once per text, however often it occurs.
  std::set<char32_t> reported;
  for (wchar_t w : wide) {
    const auto c = static_cast<char32_t>(w);
    if ((c < 0x20 || (c >= 0x7F && c <= 0x9F)) && reported.insert(c).second)
      problems.push_back("control character " + code_point_name(c) + "; a text is one line of visible characters");
    else if (is_invisible(c) && reported.insert(c).second)
      problems.push_back("invisible or direction-control character " + code_point_name(c) +
                         "; texts are stored in logical order without marks");
  }
  // The first '%' must also be the last byte, which rules out a second one: "50%" passes where
  // allowed, as 2 + 1 equals its size of 3, but "5%%" does not.
  const std::size_t per_cent = text.find('%');
  if (per_cent != std::string_view::npos && !(per_cent_allowed(key, index) && per_cent + 1 == text.size()))
    problems.push_back("per-cent sign; texts are never formats and hold no '%'");
  // Counted in UTF-8 bytes, not characters, so a text in a non-Latin script fills its buffer
  // sooner than its length suggests.
  const std::size_t capacity = message_capacity(index);
  if (text.size() + 1 > capacity)
    problems.push_back(std::to_string(text.size()) + " bytes and the terminator do not fit the buffer of " +
                       std::to_string(capacity) + " bytes");
  if (csv_titles.count(index) && text.find_first_of(";\"") != std::string_view::npos)
    problems.push_back("';' or '\"' in a text written unquoted as a CSV title");
  if (index == msg_statistics && text.find('/') != std::string_view::npos)
    problems.push_back("'/' in the text that starts the names of statistics files");
  return problems;
}

bool is_language_key(std::string_view key)
{
  // The key becomes part of C++ names in the generated source, hence the narrow set of characters.
  // The empty key needs its own test because all_of is true for an empty range.
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

t_language_file read_language_file(std::string_view key, std::string_view content)
{
  t_language_file file;
  file.key = key;
  if (!is_language_key(key))
    file.problems.push_back({0, "\"" + std::string(key) + "\" cannot name a language: use lower-case letters and _"});
  file.lines = read_lines(content, false, file.problems);
  check_lines(key, file.lines, file.problems);
  return file;
}

// Does not check order, repetition or the texts themselves; a repeated index only shows when the
// entries are merged.
std::vector<t_text_line> read_translation_sheet(std::string_view content, std::vector<t_text_problem>& problems)
{
  return read_lines(content, true, problems);
}

std::string merge_into_language_file(std::string_view content, const std::vector<t_text_line>& additions,
                                     std::vector<t_text_problem>& problems)
{
  // Problems of the existing file are dropped here; `problems` receives only the additions that
  // clash with a line already there or with an earlier addition, which wins.
  std::vector<t_text_problem> ignored;
  std::set<int> named;
  for (const t_text_line& entry : read_lines(content, false, ignored))
    named.insert(entry.index);
  // Sorted by index, so the additions may come in any order. The pointers refer into `additions`.
  std::map<int, const t_text_line*> pending;
  for (const t_text_line& entry : additions) {
    if (named.count(entry.index) || !pending.emplace(entry.index, &entry).second)
      problems.push_back({entry.line, "message " + std::to_string(entry.index) + " already has a line"});
  }
  const auto field = [](const t_text_line& entry) {
    switch (entry.kind) {
    case t_text_kind::english: return std::string("\\english");
    case t_text_kind::absent: return std::string("\\absent");
    case t_text_kind::text: break;
    }
    return encode_text_field(entry.text);
  };
  // Each addition goes before the first line of a higher index, and before
  // the comments that lead to that line; the file's opening comments stay
  // first, and every line already there keeps its place.
  std::string out, comments;
  bool opening = true;
  auto next = pending.begin();
  for (std::string_view line : split_lines(content)) {
    int index = -1;
    const std::size_t tab = line.find('\t');
    // A line whose index cannot be parsed is carried along like a comment, so nothing of the file
    // is lost.
    if (is_comment(line) || tab == std::string_view::npos || !parse_index(line.substr(0, tab), index)) {
      (opening ? out : comments) += std::string(line) + "\n";
      continue;
    }
    opening = false;
    for (; next != pending.end() && next->first < index; ++next)
      out += std::to_string(next->first) + "\t" + field(*next->second) + "\n";
    out += comments;
    comments.clear();
    out += std::string(line) + "\n";
  }
  // What is left has a higher index than every line of the file, and goes before the comments that
  // close it.
  for (; next != pending.end(); ++next)
    out += std::to_string(next->first) + "\t" + field(*next->second) + "\n";
  out += comments;
  return out;
}

std::string language_source(const t_language_file& file)
{
  const std::string& key = file.key;
  std::vector<const t_text_line*> stored;
  for (const t_text_line& entry : file.lines)
    if (entry.kind != t_text_kind::absent)
      stored.push_back(&entry);
  // The generated table is in index order even if the data file was not.
  std::sort(stored.begin(), stored.end(), [](auto* a, auto* b) { return a->index < b->index; });

  std::string out;
  out += "// Made by ketrano_texts_tool from texts/languages/" + key + ".txt: edit that file, not this one.\n";
  out += "#include \"texts/languages.h\"\n\n";
  // A const object at namespace scope is local to its source file unless it was declared extern
  // before, so these declarations let the registry refer to it.
  out += "extern const t_language_texts " + key + "_texts;\n";
  out += "extern const t_language_data " + key + "_language;\n";
  out += "void load_texts_" + key + "();\n\n";
  // C++ has no arrays of size zero, so a language without stored texts gets an empty value and no
  // table.
  if (stored.empty()) {
    out += "const t_language_texts " + key + "_texts{};\n\n";
  } else {
    out += "namespace {\n\nconstexpr t_message_entry entries[] = {\n";
    for (const t_text_line* entry : stored)
      out += "    {" + std::to_string(entry->index) + ", " + literal(entry->text) + "},\n";
    out += "};\n\nstatic_assert(language_entries_are_valid(entries));\n\n}  // namespace\n\n";
    out += "const t_language_texts " + key + "_texts{entries};\n\n";
  }
  out += "void load_texts_" + key + "()\n{\n  load_texts(" + key + "_texts);\n}\n\n";
  // The last field is the number of messages that have no line in the data file.
  out += "const t_language_data " + key + "_language{\"" + key + "\", &load_texts_" + key + ", &" + key + "_texts, " +
         std::to_string(file.to_write().size()) + "};\n";
  return out;
}

// Sorting a copy makes the output independent of the order in which the keys were found.
std::string registry_source(const std::vector<std::string>& keys)
{
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  std::string out = "// Made by ketrano_texts_tool from the list of data files in texts/languages.\n";
  out += "#include \"texts/languages.h\"\n\n";
  for (const std::string& key : sorted)
    out += "extern const t_language_data " + key + "_language;\n";
  // An empty list again cannot become an array, so the span is left empty.
  if (sorted.empty()) {
    out += "\nconst std::span<const t_language_data* const> language_data{};\n";
    return out;
  }
  out += "\nnamespace {\n\nconstexpr const t_language_data* languages[] = {\n";
  for (const std::string& key : sorted)
    out += "    &" + key + "_language,\n";
  out += "};\n\n}  // namespace\n\nconst std::span<const t_language_data* const> language_data{languages};\n";
  return out;
}
