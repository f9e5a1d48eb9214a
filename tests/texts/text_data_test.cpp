// The rules that the build applies to every language data file.
#include "texts/message_table.h"
#include "text_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives one "line: message" row per problem and an empty string for a file without any, so
// comparing the result with "" shows the whole list when a test fails.
std::string problems_of(const t_language_file& file)
{
  std::string out;
  for (const t_text_problem& p : file.problems)
    out += std::to_string(p.line) + ": " + p.message + "\n";
  return out;
}

TEST(TextData, AWellFormedFileReadsAsWritten)
{
  const t_language_file file = read_language_file("afrikaans", "# comment\n"
                                                               "\n"
                                                               "2\t\\absent\n"
                                                               "39\t\\english\n"
                                                               "146\tTabelle\\s\n"
                                                               "326\tSpesifiseer,\\s\n"
                                                               "441\t\\empty\n"
                                                               "482\tLengte\n"
                                                               "594\tc:\\\\temp\n"
                                                               "651\t\\sMidde in die\\sblad\\s\n");
  ASSERT_EQ(problems_of(file), "");
  // \english is replaced on reading by the English text of that message, here "Level" for 39. Both
  // \absent and \empty read as an empty text.
  const std::vector<std::pair<int, std::string>> expected = {
      {2, ""},   {39, "Level"},   {146, "Tabelle "}, {326, "Spesifiseer, "},
      {441, ""}, {482, "Lengte"}, {594, "c:\\temp"}, {651, " Midde in die blad "},
  };
  // This has to stop the test on a mismatch, because the loop and the checks after it index
  // file.lines without testing the size.
  ASSERT_EQ(file.lines.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(file.lines[k].index, expected[k].first);
    EXPECT_EQ(file.lines[k].text, expected[k].second);
  }
  EXPECT_EQ(file.lines[0].kind, t_text_kind::absent);
  EXPECT_EQ(file.lines[1].kind, t_text_kind::english);
  EXPECT_EQ(file.lines[4].kind, t_text_kind::text);
  EXPECT_EQ(file.lines[2].line, 5);
  // Of the eight entries, all but the absent one are stored, the \english and \empty ones
  // included.
  EXPECT_EQ(file.stored_count(), 7);
  EXPECT_EQ(file.absent_count(), 1);
  // What is left to write is the 689 messages less the eight that have a line. An absent message
  // counts as dealt with, although nothing is stored for it.
  EXPECT_EQ(file.to_write().size(), 689u - 8u);
}

// Each line holds one fault; the file must be refused with a message that
// names the line and the fault.
TEST(TextData, FaultsFailTheFile)
{
  // The key matters because some rules depend on the language, such as the per-cent sign in
  // message 575. The line is the one the problem must name, 0 when the fault is in the key and not
  // in the content, and the message is a fragment to be found in the report. Capacity is counted
  // in bytes: message 1 has 30, so 28 letters and one two-byte letter come to 30 and leave no room
  // for the terminator.
  const struct {
    const char* name;
    const char* key;
    std::string content;
    int line;
    const char* message;
  } cases[] = {
      {"beyond the table", "czech", "715\tx\n", 1, "not a message index"},
      {"negative index", "czech", "-1\tx\n", 1, "not a message index"},
      {"no index", "czech", "abc\tx\n", 1, "not a message index"},
      {"reserved index", "czech", "1\tx\n77\tx\n", 2, "reserved index"},
      {"no tab", "czech", "5 Hlavicka\n", 1, "expected an index, a tab"},
      {"repeated index", "czech", "5\ta\n6\tb\n5\tc\n", 3, "already given on line 1"},
      {"out of order", "czech", "6\ta\n5\tb\n", 2, "keep the lines in index order"},
      {"text over its capacity", "czech", "1\t" + std::string(30, 'x') + "\n", 1, "30 bytes and the terminator"},
      {"two-byte letter over capacity", "czech", "1\t" + std::string(28, 'a') + "\xC5\xBE\n", 1,
       "30 bytes and the terminator"},
      {"invalid UTF-8", "czech", "5\tHlavi\xC3\x28ka\n", 1, "not valid UTF-8"},
      {"overlong form", "czech", "5\tHlavi\xC0\xAFka\n", 1, "not valid UTF-8"},
      {"encoded surrogate", "czech", "5\tHlavi\xED\xA0\x80ka\n", 1, "not valid UTF-8"},
      {"cut-off character", "czech", "5\tHlavi\xC4\n", 1, "not valid UTF-8"},
      {"control character", "czech", "5\tHlavi\x01ka\n", 1, "control character U+0001"},
      {"delete character", "czech", "5\tHlavi\x7Fka\n", 1, "control character U+007F"},
      {"C1 control", "czech", "5\tHlavi\xC2\x85ka\n", 1, "control character U+0085"},
      {"right-to-left override", "arabic", "5\t\xD8\xB1\xE2\x80\xAE\xD8\xB1\n", 1,
       "direction-control character U+202E"},
      {"right-to-left mark", "arabic", "5\t\xD8\xB1\xE2\x80\x8F\n", 1, "U+200F"},
      {"Arabic letter mark", "arabic", "5\t\xD8\xB1\xD8\x9C\n", 1, "U+061C"},
      {"zero-width non-joiner", "arabic", "5\t\xD8\xB1\xE2\x80\x8C\xD8\xB1\n", 1, "U+200C"},
      {"isolate", "arabic", "5\tx\xE2\x81\xA7x\n", 1, "U+2067"},
      {"byte-order mark inside", "czech", "5\ta\xEF\xBB\xBF\n", 1, "U+FEFF"},
      {"byte-order mark at the start", "czech",
       "\xEF\xBB\xBF"
       "5\ta\n",
       1, "byte-order mark"},
      {"carriage return", "czech", "5\ta\r\n", 1, "carriage return"},
      {"per-cent sign", "czech", "575\tVyuziti 5%\n", 1, "per-cent sign"},
      {"format in the one per-cent text", "russian", "575\t%d\n", 1, "per-cent sign"},
      {"per-cent sign in another Russian text", "russian", "574\tx%\n", 1, "per-cent sign"},
      {"semicolon in a CSV title", "czech", "482\tD;lka\n", 1, "CSV title"},
      {"quote in a CSV title", "czech", "270\tVyu\"zit\n", 1, "CSV title"},
      {"quote in the other copy of a title", "czech", "463\tDal\"\n", 1, "CSV title"},
      {"slash in the file name word", "czech", "323\tStatistika/2\n", 1, "names of statistics files"},
      {"raw blank at the end", "croatian", "146\tTablice \n", 1, "must be written \\s"},
      {"raw blank at the start", "croatian", "146\t Tablice\n", 1, "must be written \\s"},
      {"unknown escape", "czech", "5\ta\\nb\n", 1, "a backslash starts"},
      {"lone backslash at the end", "czech", "5\ta\\\n", 1, "a backslash starts"},
      {"missing text", "czech", "5\t\n", 1, "write \\empty"},
      {"tab in the text", "czech", "5\ta\tb\n", 1, "cannot hold a tab"},
      {"untranslated text", "czech", "47\tStop\n", 1, "write \\english"},
      {"bad key", "Czech", "5\ta\n", 0, "cannot name a language"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_language_file file = read_language_file(c.key, c.content);
    // Exactly one problem is wanted, so a fault must not set off a second report: a reserved
    // index, for instance, is not also reported as out of range. The check also guards the access
    // to problems[0] below.
    ASSERT_EQ(file.problems.size(), 1u) << problems_of(file);
    EXPECT_EQ(file.problems[0].line, c.line);
    EXPECT_NE(file.problems[0].message.find(c.message), std::string::npos) << file.problems[0].message;
  }
}

TEST(TextData, LimitsThatStillPass)
{
  // Most of these sit just inside a rule tested above. 27 letters and a two-byte one make 29
  // bytes, which with the terminator fill the 30 of message 1. The per-cent sign passes in 575 for
  // Russian and Ukrainian when it ends the text, though "%d" there does not. A semicolon passes in
  // 448, which is no CSV title, but not in 482.
  const struct {
    const char* name;
    const char* key;
    std::string content;
  } cases[] = {
      {"29 bytes in a 30-byte buffer", "czech", "1\t" + std::string(29, 'x') + "\n"},
      {"a two-byte letter ending a full 30-byte buffer", "czech", "1\t" + std::string(27, 'a') + "\xC5\xBE" + "\n"},
      {"the per-cent sign ending the Russian text", "russian", "575\t\xD0\x98\xD1\x81\xD0\xBF%\n"},
      {"the per-cent sign ending the Ukrainian text", "ukrainian", "575\t\xD0\x92\xD0\xB8%\n"},
      {"a semicolon where no CSV title is", "czech", "448\tPri\xC4\x8Diny: a; b\n"},
      {"a combining mark kept apart", "vietnamese", "206\tNga\xCC\xA3y\n"},
      {"the English text where it is kept", "czech", "47\t\\english\n"},
      {"the empty text", "polish", "441\t\\empty\n"},
      {"no final line end", "czech", "5\tHlavi\xC4\x8Dka"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(problems_of(read_language_file(c.key, c.content)), "");
  }
}

TEST(TextData, FieldsEncodeAndDecodeBackToTheSameText)
{
  // These are texts that a field cannot hold as they are: the empty one, blanks at either end, and
  // backslashes. The text of a backslash followed by s must come back as those two characters, not
  // as a blank.
  for (const std::string text : {"", " ", "a b", " lead", "end ", "c:\\temp\\", "\\s", "a\\\\b"}) {
    SCOPED_TRACE(text);
    t_text_kind kind;
    std::string decoded, error;
    ASSERT_TRUE(decode_text_field(encode_text_field(text), kind, decoded, error)) << error;
    // Even the empty text must come back as a text, not as absent.
    EXPECT_EQ(kind, t_text_kind::text);
    EXPECT_EQ(decoded, text);
  }
}

// A translator's sheet merges into the data file in index order; comments
// stay, and a message named twice stops the merge.
TEST(TextData, SheetsMergeInIndexOrder)
{
  const std::string file = "# Czech\n2\t\\absent\n# the grids' Length\n482\tD\xC3\xA9lka\n";
  std::vector<t_text_problem> problems;
  // A sheet line may carry the message's capacity between index and text, as the one for 0 does,
  // or leave it out. The sheet need not be in index order: here 651 comes before 5.
  const std::vector<t_text_line> sheet =
      read_translation_sheet("# worksheet\n0\t100\tP\xC5\x99idat\\sdal\xC5\xA1\xC3\xAD\\s\n600\tx\n651\tna "
                             "st\xC5\x99\x65\x64\n5\tHlavi\xC4\x8Dka\n",
                             problems);
  ASSERT_EQ(problems.size(), 1u);  // 600 is reserved: the line is refused
  EXPECT_EQ(problems[0].line, 3);
  // The list still holds the refusal of 600, and the check after the merge expects it to be empty.
  problems.clear();
  ASSERT_EQ(sheet.size(), 3u);
  const std::string merged = merge_into_language_file(file, sheet, problems);
  ASSERT_TRUE(problems.empty());
  // The new lines for 0 and 5 go in at their places and 651 goes to the end, while the comment
  // about Length stays directly above 482. Fields are written afresh: the \s between two words of
  // message 0 becomes a plain blank, and the one at the end stays \s because a raw blank there
  // would be refused.
  EXPECT_EQ(merged, "# Czech\n0\tP\xC5\x99idat dal\xC5\xA1\xC3\xAD\\s\n2\t\\absent\n5\tHlavi\xC4\x8Dka\n"
                    "# the grids' Length\n482\tD\xC3\xA9lka\n651\tna st\xC5\x99\x65\x64\n");
  // The merged file has to pass the same checks as one written by hand.
  EXPECT_EQ(problems_of(read_language_file("czech", merged)), "");

  problems.clear();
  // Reading and merging report into the same list, so the single problem found below also shows
  // that the sheet itself was read without one.
  merge_into_language_file(file, read_translation_sheet("482\tx\n", problems), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("already has a line"), std::string::npos);

  problems.clear();
  // A capacity given in the sheet must agree with the table: 100 for a message of 30 bytes is
  // refused, which catches a text put under the wrong index.
  read_translation_sheet("1\t100\tx\n", problems);  // message 1 has 30 bytes
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("capacity"), std::string::npos);
}

TEST(TextData, SourceListsStoredTextsAndCountsWhatIsLeft)
{
  const t_language_file file = read_language_file("czech", "2\t\\absent\n5\tHlavi\xC4\x8Dka \"A\"\n594\tc:\\\\temp\n");
  ASSERT_EQ(problems_of(file), "");
  const std::string source = language_source(file);
  // Texts become C++ string literals, so a quote in a text is written with a backslash before it.
  EXPECT_NE(source.find("{5, \"Hlavi\xC4\x8Dka \\\"A\\\"\"}"), std::string::npos) << source;
  // The doubled backslash in the data file is read as one and doubled again for the literal.
  EXPECT_NE(source.find("{594, \"c:\\\\temp\"}"), std::string::npos) << source;
  // An absent message gets no entry, so loading the language leaves that message as it was.
  EXPECT_EQ(source.find("{2,"), std::string::npos);
  EXPECT_NE(source.find("void load_texts_czech()"), std::string::npos);
  // 686 is the 689 messages less the three with a line here, the absent one included.
  EXPECT_NE(source.find("&czech_texts, 686}"), std::string::npos) << source;
  // The keys are given as czech, arabic and come out sorted, so the generated list does not depend
  // on the order of the input.
  EXPECT_NE(registry_source({"czech", "arabic"}).find("&arabic_language,\n    &czech_language,"), std::string::npos);
}

}  // namespace
