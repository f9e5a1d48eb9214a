// One test over every language the program holds. Each language has a
// fixture, tests/data/texts/<key>.txt, stating what is fixed about its texts;
// one row per line, fields separated by tabs, texts written as in the data
// files (\s for a blank at either end, \\ for a backslash, \empty):
//
//   names     the names that select the language, each in its own field
//   absent    the indices of the messages the language does not store
//   english   the indices whose text is the English text itself (no index: none)
//   text      index, text: the stored text, byte for byte
//   same      index, index: two messages that store one text
//   contains  index, text: the stored text holds this
//   prefix    index, text: the stored text starts with this
//   suffix    index, text: the stored text ends with this
//   nosuffix  index, text: the stored text does not end with this
//   nowhere   text: no stored text holds this
//   rule      full_width_sentences: every inner "。", "！" or "？" is followed
//             by one blank (or by closing punctuation)
//   allowed   code points, blank-separated, each U+XXXX or a range
//             U+XXXX-U+YYYY: the only characters beyond ASCII that the
//             language's texts use (no field: none at all); several rows add
//             up, and without the row any character may occur
//   only_in   text, indices: only these messages may hold the text (a
//             character or a word), which the allowed rows must still admit
//
// A language whose data file still lacks texts runs every check its texts
// allow, and reports the rest as skipped with the number of texts to write.
#include "foundation/compiler_quirks.h"
#include "foundation/wide_string.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "text_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct t_language_fixture {
  std::vector<std::string> names;
  bool has_absent = false;
  std::set<int> absent;
  bool has_english = false;
  std::set<int> english;
  std::map<int, std::string> texts;
  std::vector<std::pair<int, int>> same;
  std::vector<std::pair<int, std::string>> contains, prefix, suffix, nosuffix;
  std::vector<std::string> nowhere;
  std::set<std::string> rules;
  bool has_allowed = false;
  std::vector<std::pair<char32_t, char32_t>> allowed;  // inclusive ranges
  std::vector<std::pair<std::string, std::set<int>>> only_in;
};

std::string fixture_path(std::string_view key)
{
  return std::string(KETRANO_TEST_DATA_DIR) + "/texts/" + std::string(key) + ".txt";
}

std::vector<std::string> split(const std::string& line, char separator)
{
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    out.push_back(line.substr(start, end - start));
    if (end == std::string::npos)
      return out;
    start = end + 1;
  }
}

bool read_index(const std::string& field, int& index)
{
  std::size_t used = 0;
  try {
    index = std::stoi(field, &used);
  } catch (...) {
    return false;
  }
  return used == field.size() && index >= 0 && index < message_count && !message_is_reserved(index);
}

bool read_text(const std::string& field, std::string& text)
{
  t_text_kind kind;
  std::string error;
  return decode_text_field(field, kind, text, error) && kind == t_text_kind::text;
}

// "U+00E4" or "U+0600-U+06FF": four to six hexadecimal digits, a code point
// of Unicode, the range's ends in order.
bool read_code_points(const std::string& item, std::pair<char32_t, char32_t>& range)
{
  const auto one = [](std::string_view s, char32_t& c) {
    if (s.size() < 6 || s.size() > 8 || !s.starts_with("U+"))
      return false;
    unsigned long value = 0;
    for (char d : s.substr(2)) {
      const int digit = d >= '0' && d <= '9' ? d - '0' : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
      if (digit < 0)
        return false;
      value = value * 16 + static_cast<unsigned long>(digit);
    }
    c = static_cast<char32_t>(value);
    return value <= 0x10FFFF;
  };
  const std::size_t dash = item.find('-');
  if (dash == std::string::npos)
    return one(item, range.first) && one(item, range.second);
  return one(std::string_view(item).substr(0, dash), range.first) &&
         one(std::string_view(item).substr(dash + 1), range.second) && range.first <= range.second;
}

// Reads fixture rows; each line that cannot be read adds "line N: ..." to
// `errors`.
t_language_fixture read_fixture_rows(std::istream& in, std::vector<std::string>& errors)
{
  t_language_fixture f;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#')
      continue;
    const std::vector<std::string> field = split(line, '\t');
    const std::string& kind = field[0];
    bool ok = true;
    int a = 0, b = 0;
    std::string text;
    const auto index_list = [&](std::set<int>& into) {
      if (field.size() == 1)
        return true;
      for (const std::string& item : split(field[1], ' '))
        if (!read_index(item, a) || !into.insert(a).second)
          return false;
      return field.size() == 2;
    };
    const auto index_text = [&](std::vector<std::pair<int, std::string>>& into) {
      if (field.size() != 3 || !read_index(field[1], a) || !read_text(field[2], text))
        return false;
      into.emplace_back(a, text);
      return true;
    };
    if (kind == "names") {
      f.names.assign(field.begin() + 1, field.end());
      ok = !f.names.empty();
    } else if (kind == "absent") {
      f.has_absent = true;
      ok = index_list(f.absent);
    } else if (kind == "english") {
      f.has_english = true;
      ok = index_list(f.english);
    } else if (kind == "text") {
      ok = field.size() == 3 && read_index(field[1], a) && read_text(field[2], text) && f.texts.emplace(a, text).second;
    } else if (kind == "same") {
      ok = field.size() == 3 && read_index(field[1], a) && read_index(field[2], b);
      f.same.emplace_back(a, b);
    } else if (kind == "contains") {
      ok = index_text(f.contains);
    } else if (kind == "prefix") {
      ok = index_text(f.prefix);
    } else if (kind == "suffix") {
      ok = index_text(f.suffix);
    } else if (kind == "nosuffix") {
      ok = index_text(f.nosuffix);
    } else if (kind == "nowhere") {
      ok = field.size() == 2 && read_text(field[1], text);
      f.nowhere.push_back(text);
    } else if (kind == "rule") {
      ok = field.size() == 2 && field[1] == "full_width_sentences";
      f.rules.insert(field[1]);
    } else if (kind == "allowed") {
      f.has_allowed = true;
      ok = field.size() <= 2;
      if (field.size() == 2)
        for (const std::string& item : split(field[1], ' ')) {
          std::pair<char32_t, char32_t> range;
          ok = ok && read_code_points(item, range);
          f.allowed.push_back(range);
        }
    } else if (kind == "only_in") {
      std::set<int> indices;
      ok = field.size() == 3 && read_text(field[1], text) && !text.empty();
      if (ok)
        for (const std::string& item : split(field[2], ' '))
          ok = ok && read_index(item, a) && indices.insert(a).second;
      f.only_in.emplace_back(text, indices);
    } else {
      ok = false;
    }
    if (!ok)
      errors.push_back("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
  }
  return f;
}

// Reads the fixture; each malformed line is a test failure.
t_language_fixture read_fixture(std::string_view key)
{
  std::ifstream in(fixture_path(key), std::ios::binary);
  EXPECT_TRUE(in) << fixture_path(key) << " is missing";
  std::vector<std::string> errors;
  t_language_fixture f = read_fixture_rows(in, errors);
  for (const std::string& error : errors)
    ADD_FAILURE() << fixture_path(key) << ": " << error;
  EXPECT_FALSE(f.names.empty()) << fixture_path(key) << " names no language name";
  EXPECT_TRUE(f.has_absent) << fixture_path(key) << " has no absent row";
  EXPECT_TRUE(f.has_english) << fixture_path(key) << " has no english row";
  return f;
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
std::string list_of(const std::vector<int>& indices, std::size_t most = 12)
{
  std::string out;
  for (std::size_t k = 0; k < indices.size() && k < most; ++k)
    out += (k ? " " : "") + std::to_string(indices[k]);
  if (indices.size() > most)
    out += " ...";
  return out;
}
KETRANO_GCC12_RESTRICT_ON

std::string code_point_name(char32_t c)
{
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// What the fixture's allowed and only_in rows find in the stored texts, one
// line per message and character (or word).
std::vector<std::string> character_faults(const t_language_fixture& f, const std::map<int, std::string>& stored)
{
  std::vector<std::string> out;
  const auto allowed = [&](char32_t c) {
    return c < 0x80 || !f.has_allowed || std::any_of(f.allowed.begin(), f.allowed.end(), [c](const auto& r) {
             return r.first <= c && c <= r.second;
           });
  };
  for (const auto& [index, text] : stored) {
    const std::string where = "message " + std::to_string(index) + ": ";
    std::wstring wide;
    if (!utf8_to_wide(text, wide)) {
      out.push_back(where + "not valid UTF-8");
      continue;
    }
    std::set<char32_t> seen;
    for (wchar_t w : wide) {
      const auto c = static_cast<char32_t>(w);
      std::string one;
      if (!allowed(c) && seen.insert(c).second && wide_to_utf8(std::wstring(1, w), one))
        out.push_back(where + code_point_name(c) + " \"" + one + "\" is not among the allowed characters");
    }
    for (const auto& [part, indices] : f.only_in)
      if (!indices.count(index) && text.find(part) != std::string::npos)
        out.push_back(where + "\"" + part + "\" belongs only in messages " +
                      list_of(std::vector<int>(indices.begin(), indices.end()), indices.size()));
  }
  return out;
}

std::string_view english(int index)
{
  for (const t_message_entry& e : english_texts.entries)
    if (e.index == index)
      return e.text;
  return {};
}

std::map<int, std::string> stored_texts(const t_language_data& language)
{
  std::map<int, std::string> out;
  for (const t_message_entry& e : language.texts->entries)
    out.emplace(e.index, e.text);
  return out;
}

// Every byte of every buffer, terminators and what lies behind them included.
std::vector<std::string> snapshot()
{
  std::vector<std::string> out;
  for (int i = 0; i < message_count; ++i)
    out.emplace_back(message_texts[i], message_capacity(i));
  return out;
}

constexpr char sentinel = '\xAA';

// Fills every message's buffer with sentinel bytes up to its terminator, so
// that any byte a loader writes shows.
void fill_with_sentinels()
{
  static const std::vector<std::string> fills = [] {
    std::vector<std::string> out;
    for (int i = 0; i < message_count; ++i)
      out.emplace_back(message_is_reserved(i) ? 0 : message_capacity(i) - 1, sentinel);
    return out;
  }();
  std::vector<t_message_entry> entries;
  for (int i = 0; i < message_count; ++i)
    if (!message_is_reserved(i))
      entries.push_back({i, fills[i].c_str()});
  load_texts(t_language_texts{entries});
}

// The parameter of the language tests; printed as its key.
struct t_language_param {
  const t_language_data* data;
};

void PrintTo(const t_language_param& param, std::ostream* out)
{
  *out << param.data->key;
}

std::vector<t_language_param> every_language()
{
  std::vector<t_language_param> out;
  for (const t_language_data* language : language_data)
    out.push_back({language});
  return out;
}

std::string key_name(const ::testing::TestParamInfo<t_language_param>& info)
{
  std::string name;
  bool upper = true;
  for (char c : std::string_view(info.param.data->key)) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return name;
}

class LanguageTexts : public ::testing::TestWithParam<t_language_param> {
protected:
  const t_language_data& language() const { return *GetParam().data; }
};

// One load writes each stored text whole with its terminator at the start of
// its buffer and no other byte; a second load changes nothing.
TEST_P(LanguageTexts, WritesEachTextWholeAndNothingElse)
{
  const std::map<int, std::string> stored = stored_texts(language());
  const t_language_fixture fixture = read_fixture(language().key);
  fill_with_sentinels();
  const std::vector<std::string> before = snapshot();
  language().load();
  const std::vector<std::string> after = snapshot();
  std::vector<int> untouched;
  for (int i = 0; i < message_count; ++i) {
    SCOPED_TRACE(i);
    if (message_is_reserved(i)) {
      EXPECT_STREQ(message_texts[i], "");
      continue;
    }
    const auto text = stored.find(i);
    if (text == stored.end()) {
      EXPECT_EQ(after[i], before[i]);
      untouched.push_back(i);
      continue;
    }
    ASSERT_LT(text->second.size(), message_capacity(i));
    std::string expected = before[i];
    expected.replace(0, text->second.size() + 1, text->second + '\0');
    EXPECT_EQ(after[i], expected);
  }
  language().load();
  EXPECT_EQ(snapshot(), after);

  // Whatever is still to write, no message the language lacks is written.
  for (int i : fixture.absent)
    EXPECT_TRUE(std::find(untouched.begin(), untouched.end(), i) != untouched.end()) << i << " is written";
  EXPECT_EQ(untouched.size(), fixture.absent.size() + static_cast<std::size_t>(language().texts_to_write));
  load_texts_english();
}

// The texts that the language's description fixes, byte for byte, and the
// forms it gives.
TEST_P(LanguageTexts, FixedTextsAndFormsHold)
{
  const std::map<int, std::string> stored = stored_texts(language());
  const t_language_fixture f = read_fixture(language().key);
  const auto text_of = [&](int index) -> const std::string* {
    const auto it = stored.find(index);
    return it == stored.end() ? nullptr : &it->second;
  };
  for (const auto& [index, text] : f.texts) {
    const std::string* t = text_of(index);
    ASSERT_NE(t, nullptr) << "message " << index << " is not stored";
    EXPECT_EQ(*t, text) << "message " << index;
  }
  for (const auto& [a, b] : f.same) {
    if (text_of(a) && text_of(b)) {
      EXPECT_EQ(*text_of(a), *text_of(b)) << "messages " << a << " and " << b;
    }
  }
  const auto each = [&](const std::vector<std::pair<int, std::string>>& rows, auto holds, const char* what) {
    for (const auto& [index, part] : rows)
      if (const std::string* t = text_of(index)) {
        EXPECT_TRUE(holds(*t, part)) << "message " << index << " \"" << *t << "\" " << what << " \"" << part << "\"";
      }
  };
  each(
      f.contains, [](const std::string& t, const std::string& p) { return t.find(p) != std::string::npos; },
      "does not contain");
  each(
      f.prefix, [](const std::string& t, const std::string& p) { return t.starts_with(p); }, "does not start with");
  each(
      f.suffix, [](const std::string& t, const std::string& p) { return t.ends_with(p); }, "does not end with");
  each(
      f.nosuffix, [](const std::string& t, const std::string& p) { return !t.ends_with(p); }, "ends with");

  for (const auto& [index, text] : stored) {
    SCOPED_TRACE("message " + std::to_string(index) + " \"" + text + "\"");
    EXPECT_EQ(f.absent.count(index), 0u) << "the language does not store this message";
    // The set of texts equal to their English text is exactly the fixture's.
    EXPECT_EQ(text == english(index), f.english.count(index) == 1);
    for (const std::string& part : f.nowhere)
      EXPECT_EQ(text.find(part), std::string::npos) << "holds \"" << part << "\"";
    // A blank at either end only where a fixture row gives it.
    const auto given = [&](bool at_end) {
      const auto covers = [&](const std::string& p) { return !p.empty() && (at_end ? p.back() : p.front()) == ' '; };
      if (f.texts.count(index) && covers(f.texts.at(index)))
        return true;
      for (const auto& [i, p] : at_end ? f.suffix : f.prefix)
        if (i == index && covers(p))
          return true;
      return false;
    };
    if (!text.empty() && text.front() == ' ') {
      EXPECT_TRUE(given(false)) << "starts with a blank";
    }
    if (!text.empty() && text.back() == ' ') {
      EXPECT_TRUE(given(true)) << "ends with a blank";
    }
    if (f.rules.count("full_width_sentences")) {
      for (std::string_view stop : {"。", "！", "？"}) {
        for (std::size_t at = text.find(stop); at != std::string::npos; at = text.find(stop, at + 1)) {
          const std::string_view rest = std::string_view(text).substr(at + stop.size());
          const bool ok = rest.empty() || (rest.starts_with(" ") && !rest.starts_with("  ")) || rest.starts_with("”") ||
                          rest.starts_with("」") || rest.starts_with("）") || rest.starts_with("。") ||
                          rest.starts_with("！") || rest.starts_with("？");
          EXPECT_TRUE(ok) << "a sentence inside the text is not followed by one blank";
        }
      }
    }
  }
  for (int index : f.english)
    EXPECT_NE(text_of(index), nullptr) << "message " << index << " keeps its English text but is not stored";
  EXPECT_THAT(character_faults(f, stored), ::testing::IsEmpty());
}

// Exactly the messages the language stores are stored, and the texts equal
// to English are exactly the fixture's: checked once every text is written.
TEST_P(LanguageTexts, StoresEveryMessageButTheAbsentOnes)
{
  const std::map<int, std::string> stored = stored_texts(language());
  const t_language_fixture f = read_fixture(language().key);
  std::vector<int> lacking;
  for (int i = 0; i < message_count; ++i)
    if (!message_is_reserved(i) && !f.absent.count(i) && !stored.count(i))
      lacking.push_back(i);
  EXPECT_EQ(lacking.size(), static_cast<std::size_t>(language().texts_to_write));
  if (!lacking.empty())
    GTEST_SKIP() << language().key << ": " << lacking.size() << " texts still to write (" << list_of(lacking)
                 << "); ketrano_texts_tool worksheet src/texts/languages/" << language().key << ".txt lists them";
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(english_texts.entries.size()) - f.absent.size());
  std::set<int> equal_to_english;
  for (const auto& [index, text] : stored)
    if (text == english(index))
      equal_to_english.insert(index);
  EXPECT_EQ(equal_to_english, f.english);
}

// The names that select the language are exactly the fixture's; a name that
// differs in letter case or by a blank selects English.
TEST_P(LanguageTexts, SelectedByItsNamesExactly)
{
  const t_language_fixture f = read_fixture(language().key);
  std::set<std::string> names;
  for (int k = 0; k < language_loader_count; ++k)
    if (language_loaders[k].key != nullptr && std::string_view(language_loaders[k].key) == language().key)
      names.insert(language_loaders[k].name);
  EXPECT_EQ(names, std::set<std::string>(f.names.begin(), f.names.end()));
  const std::map<int, std::string> stored = stored_texts(language());
  for (const std::string& name : f.names) {
    EXPECT_EQ(selected_language(name.c_str()), &language()) << name;
    load_texts_english();
    load_language_texts(name.c_str());
    for (const auto& [index, text] : stored)
      ASSERT_EQ(message_texts[index], text) << name << ": message " << index;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    for (const std::string& other : {lower, name + " ", " " + name}) {
      EXPECT_EQ(selected_language(other.c_str()), nullptr) << "\"" << other << "\"";
    }
  }
  load_texts_english();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageTexts, ::testing::ValuesIn(every_language()), key_name);

TEST(LanguageData, EveryLanguageHasAFixtureAndEveryFixtureALanguage)
{
  std::set<std::string> fixtures, languages;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KETRANO_TEST_DATA_DIR) + "/texts"))
    if (entry.path().extension() == ".txt")
      fixtures.insert(entry.path().stem().string());
  for (const t_language_data* language : language_data) {
    languages.insert(language->key);
    EXPECT_EQ(find_language_data(language->key), language);
  }
  EXPECT_EQ(fixtures, languages);
  EXPECT_FALSE(languages.empty());
  EXPECT_EQ(find_language_data("english"), nullptr);
}

// The allowed and only_in rows over a few texts: each stray character is
// named once per message, and a word or character outside its messages is
// named with the messages it belongs in.
TEST(LanguageFixture, AllowedAndOnlyInRowsNameEveryStrayCharacter)
{
  std::istringstream in("allowed\tU+00E4 U+00F6-U+00FC\n"
                        "allowed\tU+00DF\n"
                        "only_in\tß\t3 5\n"
                        "only_in\tStraße\t5\n");
  std::vector<std::string> errors;
  const t_language_fixture f = read_fixture_rows(in, errors);
  EXPECT_THAT(errors, ::testing::IsEmpty());
  const std::map<int, std::string> stored = {
      {1, "Größe ändern"},  // ö and ä allowed, but ß only in 3 and 5
      {2, "Fläche – Übermaß – Ärger"},
      {3, "Maß"},
      {5, "Straße"},
      {6, "Straße zu"},
      {7, "plain ASCII ~ {}"},
  };
  EXPECT_THAT(character_faults(f, stored),
              ::testing::ElementsAre("message 1: \"ß\" belongs only in messages 3 5",
                                     "message 2: U+2013 \"–\" is not among the allowed characters",
                                     "message 2: U+00DC \"Ü\" is not among the allowed characters",
                                     "message 2: U+00C4 \"Ä\" is not among the allowed characters",
                                     "message 2: \"ß\" belongs only in messages 3 5",
                                     "message 6: \"ß\" belongs only in messages 3 5",
                                     "message 6: \"Straße\" belongs only in messages 5"));

  // An allowed row without code points: nothing beyond ASCII. Without the
  // row, any character.
  std::istringstream ascii_only("allowed\n");
  const t_language_fixture ascii = read_fixture_rows(ascii_only, errors);
  EXPECT_THAT(character_faults(ascii, {{3, "Maß"}, {5, "Mass"}}),
              ::testing::ElementsAre("message 3: U+00DF \"ß\" is not among the allowed characters"));
  EXPECT_THAT(character_faults(t_language_fixture{}, {{3, "Maß 🀄"}}), ::testing::IsEmpty());
  EXPECT_THAT(errors, ::testing::IsEmpty());
}

TEST(LanguageFixture, MalformedAllowedAndOnlyInRowsAreRefused)
{
  for (const char* line : {
           "allowed\t",                // an empty field
           "allowed\tU+00E4  U+00F6",  // two blanks
           "allowed\tu+00e4",          // small letters
           "allowed\tU+E4",            // too few digits
           "allowed\tU+0041x",         // not hexadecimal
           "allowed\tU+110000",        // beyond Unicode
           "allowed\tU+00FC-U+00E4",   // a range backwards
           "allowed\tU+00E4-",         // a range without its end
           "allowed\tU+00E4\tU+00F6",  // a second field
           "only_in\tß",               // no indices
           "only_in\tß\t",             // an empty list
           "only_in\t\\empty\t3",      // the empty text
           "only_in\tß\t3 3",          // an index twice
           "only_in\tß\t715",          // beyond the table
           "only_in\tß\t3 x",          // not a number
       }) {
    SCOPED_TRACE(line);
    std::istringstream in(line);
    std::vector<std::string> errors;
    read_fixture_rows(in, errors);
    EXPECT_EQ(errors.size(), 1u);
  }
}

// Start in A (English, then A), then switch to B: B's texts where B has them,
// A's where only A has them, English elsewhere. Every ordered pair of the
// languages held, the same language twice included.
TEST(LanguageSwitching, GapsKeepThePreviousLanguage)
{
  for (const t_language_data* a : language_data) {
    for (const t_language_data* b : language_data) {
      SCOPED_TRACE(std::string(a->key) + " then " + b->key);
      const std::map<int, std::string> a_texts = stored_texts(*a), b_texts = stored_texts(*b);
      load_texts_english();
      a->load();
      b->load();
      for (const t_message_entry& e : english_texts.entries) {
        const auto from_b = b_texts.find(e.index);
        const auto from_a = a_texts.find(e.index);
        const std::string expected = from_b != b_texts.end()   ? from_b->second
                                     : from_a != a_texts.end() ? from_a->second
                                                               : std::string(e.text);
        ASSERT_EQ(message_texts[e.index], expected) << "message " << e.index;
      }
    }
  }
  // English while the program runs gives every message its English text again.
  load_texts_english();
  for (const t_message_entry& e : english_texts.entries)
    ASSERT_STREQ(message_texts[e.index], e.text);
}

// Names as settings files may hold them: the language they load, or English.
TEST(LanguageSwitching, NamesSelectByteForByte)
{
  const struct {
    const char* name;
    const char* key;  // null: English
  } cases[] = {
      {"Romana", "romanian"},
      {"Romanian", nullptr},
      {"Chinese", "chinese_simplified"},
      {"Chinese (Simplified)", "chinese_simplified"},
      {"Chinese (Traditional)", "chinese_traditional"},
      {"chinese", nullptr},
      {"Hindi", "hindi"},
      {"", nullptr},
      {"afrikaans", nullptr},
      {"Afrikaans", "afrikaans"},
      {"Czech ", nullptr},
      {"English", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    // A language whose data file does not exist yet loads English too.
    const t_language_data* expected = c.key ? find_language_data(c.key) : nullptr;
    EXPECT_EQ(selected_language(c.name), expected);
    fill_with_sentinels();
    load_language_texts(c.name);
    if (expected == nullptr) {
      for (const t_message_entry& e : english_texts.entries)
        ASSERT_STREQ(message_texts[e.index], e.text);
    } else {
      for (const t_message_entry& e : expected->texts->entries)
        ASSERT_STREQ(message_texts[e.index], e.text);
    }
  }
  load_texts_english();
}

}  // namespace
