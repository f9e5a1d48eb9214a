/*
 * Checks the fixed table of message texts and the loading of languages over it. The table is
 * shared state: load_texts_english and load_texts write into it and the tests read it back through
 * message_texts, so a test that relies on its contents first loads English or marker entries of
 * its own. A load changes only the messages it has entries for, which is why English, filling all
 * of them, serves as the reset. The selection tests then go from a language name to its position
 * in the list, and from a name to the texts that end up in the table, with English as the
 * fallback.
 */
#include "texts/languages.h"
#include "texts/message_table.h"
#include "text_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

TEST(MessageTable, CapacitiesAndReservedIndices)
{
  // Buffer sizes by how many messages have them; reserved indices have none.
  const std::map<int, int> expected_counts = {
      {350, 523}, {100, 65}, {50, 23}, {200, 24}, {30, 14},  {150, 25},
      {300, 5},   {500, 6},  {250, 1}, {600, 1},  {1000, 1}, {64, 1},
  };
  // These 26 indices and the 689 messages counted above add up to message_count, 715. Making an
  // index reserved, or giving it a buffer, means changing both tables here.
  const std::set<int> reserved = {77,  139, 140, 141, 142, 143, 144, 145, 207, 252, 273, 277, 361,
                                  392, 393, 394, 421, 503, 504, 507, 544, 583, 600, 601, 616, 617};
  std::map<int, int> counts;
  for (int i = 0; i < message_count; ++i) {
    EXPECT_EQ(message_is_reserved(i), reserved.count(i) == 1) << i;
    if (!message_is_reserved(i))
      ++counts[static_cast<int>(message_capacity(i))];
  }
  EXPECT_EQ(counts, expected_counts);
  EXPECT_EQ(message_capacity(msg_save_all), 64u);
  // One step outside the table at either end gives capacity 0, not a read past the array.
  EXPECT_EQ(message_capacity(-1), 0u);
  EXPECT_EQ(message_capacity(message_count), 0u);
}

TEST(MessageTable, EnglishFillsEveryMessageExactly)
{
  load_texts_english();
  // A set, so that an index listed twice counts once: 689 distinct indices are needed to reach all
  // the messages that have a buffer.
  std::set<int> written;
  for (const t_message_entry& e : english_texts.entries) {
    EXPECT_STREQ(message_texts[e.index], e.text) << e.index;
    written.insert(e.index);
  }
  EXPECT_EQ(written.size(), 689u);
  for (int i = 0; i < message_count; ++i) {
    if (message_is_reserved(i)) {
      EXPECT_STREQ(message_texts[i], "") << i;
    }
  }

  // Texts whose bytes are easy to get wrong when typed in.
  EXPECT_STREQ(message_texts[594],
               "You may not have enough rights. Please check or change the working directory from menu "
               "Settings | Working directory to a folder where you have rights to write (for instance c:\\temp).");
  // The two blanks after "edges" belong to the text; tidying them away fails here.
  EXPECT_NE(std::strstr(message_texts[202], "edges  will"), nullptr);
  EXPECT_EQ(std::strlen(message_texts[448]), 210u);
  EXPECT_EQ(message_capacity(448), 1000u);
  EXPECT_STREQ(message_texts[msg_printing], "Printing");
  EXPECT_STREQ(message_texts[msg_centering], "Centering");

  // Pairs of messages that share their English text.
  for (auto [a, b] : {std::pair{16, 311}, {80, 418}, {114, 641}, {352, 569}, {366, 372}, {436, 463}, {482, 494}})
    EXPECT_STREQ(message_texts[a], message_texts[b]) << a << " " << b;
  // The loop above would also pass if both texts of a pair were empty, so one pair is pinned to
  // its actual text.
  EXPECT_STREQ(message_texts[482], "Length");
}

// The English texts keep the rules every language's texts are checked
// against at build time: one line of valid UTF-8, fitting, no '%'.
TEST(MessageTable, EnglishTextsKeepTheTextRules)
{
  // Comparing with an empty list, rather than testing for emptiness, prints the problems
  // themselves on failure.
  for (const t_message_entry& e : english_texts.entries)
    EXPECT_EQ(text_problems("english", e.index, e.text), std::vector<std::string>{}) << e.index;
}

TEST(MessageTable, IndexOutsideTheTableReadsEmpty)
{
  load_texts_english();
  EXPECT_STREQ(message_texts[-1], "");
  EXPECT_STREQ(message_texts[message_count], "");
}

TEST(LanguageTexts, ValidityCheckRejectsBadEntries)
{
  // msg_dot has a 30-byte buffer: 29 characters and the terminator fill it exactly, while the 30
  // characters in too_long would need 31.
  const t_message_entry fits[] = {{msg_dot, "12345678901234567890123456789"}};
  const t_message_entry too_long[] = {{msg_dot, "123456789012345678901234567890"}};
  // An entry for a reserved index is refused even when its text is empty.
  const t_message_entry reserved[] = {{77, ""}};
  const t_message_entry out_of_range[] = {{message_count, "x"}};
  // Indices must rise strictly from entry to entry: 5 then 4 is refused, and so is 4 then 4.
  const t_message_entry unordered[] = {{5, "a"}, {4, "b"}};
  const t_message_entry repeated[] = {{4, "a"}, {4, "b"}};
  const t_message_entry null_text[] = {{4, nullptr}};
  EXPECT_TRUE(language_entries_are_valid(fits));
  EXPECT_FALSE(language_entries_are_valid(too_long));
  EXPECT_FALSE(language_entries_are_valid(reserved));
  EXPECT_FALSE(language_entries_are_valid(out_of_range));
  EXPECT_FALSE(language_entries_are_valid(unordered));
  EXPECT_FALSE(language_entries_are_valid(repeated));
  EXPECT_FALSE(language_entries_are_valid(null_text));
}

TEST(LanguageTexts, OverlayKeepsOtherMessagesAndShorterTextReadsWhole)
{
  load_texts_english();
  const t_message_entry first_entries[] = {{msg_stop, "Halt die Arbeit"}, {msg_printing, "Drucken der Seiten"}};
  // "Stopp" is shorter than the "Halt die Arbeit" it replaces, so a load that left out the
  // terminator would show the tail of the old text.
  const t_message_entry second_entries[] = {{msg_stop, "Stopp"}};
  load_texts(t_language_texts{first_entries});
  load_texts(t_language_texts{second_entries});
  EXPECT_STREQ(message_texts[msg_stop], "Stopp");
  EXPECT_STREQ(message_texts[msg_printing], "Drucken der Seiten");  // second lacks it
  EXPECT_STREQ(message_texts[msg_start], "Start");                  // neither has it
  // Loading English undoes the overlays, since it has an entry for both changed messages.
  load_texts_english();
  EXPECT_STREQ(message_texts[msg_printing], "Printing");
}

TEST(LanguageTexts, OverLongTextIsCutAtACharacterBoundaryInsideItsBuffer)
{
  load_texts_english();
  // 20 two-byte characters: 40 bytes for a 30-byte buffer. The cut must not
  // split a character and must not touch the next message.
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "\xC3\xA9";
  // The entries point into text, which must stay unchanged until the load is done. Both entries
  // would fail the validity check; load_texts copes with them itself, cutting the first and
  // skipping the second.
  const t_message_entry entries[] = {{msg_dot, text.c_str()}, {77, "reserved stays empty"}};
  ASSERT_EQ(message_capacity(msg_dot), 30u);
  load_texts(t_language_texts{entries});
  // 29 bytes are left beside the terminator, but byte 29 would be the first half of the fifteenth
  // character, so the cut falls back to 28 bytes, 14 whole characters.
  EXPECT_EQ(std::string(message_texts[msg_dot]), text.substr(0, 28));
  EXPECT_STREQ(message_texts[msg_dot + 1], "Space");
  EXPECT_STREQ(message_texts[77], "");
  load_texts_english();
}

TEST(LanguageSelection, PositionsInTheLanguageList)
{
  // Names must match exactly, letter case and trailing blanks included. A name without a match
  // gives -1, and so does a null pointer.
  const struct {
    const char* name;
    int position;
  } cases[] = {
      {"English", 10},  {"Vietnamese", 36}, {"Afrikaans", 0}, {"Chinese (Traditional)", 5},
      {"Chinese", 4},  // alias of the simplified texts
      {"Romana", 27},  // Romanian is stored under this name
      {"Romanian", -1}, {"Hindi", -1},      {"english", -1},  {"Czech ", -1},
      {"", -1},         {nullptr, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(language_index(c.name), c.position) << (c.name ? c.name : "(null)");
  // A name listed twice would fail here, because its two positions cannot both be returned.
  for (int i = 0; i < language_count; ++i)
    EXPECT_EQ(language_index(language_name_table[i]), i);
}

TEST(LanguageSelection, LoaderNamesCoverTheListPlusAliases)
{
  std::set<std::string> loader_names;
  // insert reports false in second when the name is already in the set, so this also proves that
  // no two loaders share a name.
  for (int k = 0; k < language_loader_count; ++k)
    EXPECT_TRUE(loader_names.insert(language_loaders[k].name).second) << language_loaders[k].name;
  for (int i = 0; i < language_count; ++i)
    EXPECT_EQ(loader_names.count(language_name_table[i]), 1u) << language_name_table[i];
  EXPECT_EQ(loader_names.count("Chinese"), 1u);
  EXPECT_EQ(loader_names.count("Hindi"), 1u);
  // Two more than the list: "Chinese" and "Hindi" have loaders without being listed under those
  // names.
  EXPECT_EQ(loader_names.size(), static_cast<std::size_t>(language_count) + 2);
}

TEST(LanguageSelection, UnknownNamesLoadEnglish)
{
  const t_message_entry other[] = {{msg_printing, "X"}, {msg_centering, "Y"}};
  for (const char* name : {"", "english", "Romanian", "Czech ", "afrikaans", static_cast<const char*>(nullptr)}) {
    // The markers go in again on each round; otherwise the English left by the round before would
    // let a load that does nothing pass.
    load_texts(t_language_texts{other});
    load_language_texts(name);
    EXPECT_STREQ(message_texts[msg_printing], "Printing") << (name ? name : "(null)");
    EXPECT_STREQ(message_texts[msg_centering], "Centering");
  }
}

TEST(LanguageSelection, LanguagesWithoutTextsYetLoadEnglish)
{
  const t_message_entry other[] = {{msg_printing, "X"}};
  for (int k = 0; k < language_loader_count; ++k) {
    // A loader with a null key, or with a key that has no data, must fall back to English.
    // Languages that have data are passed over, so this test needs no change when a language gains
    // its texts.
    if (language_loaders[k].key != nullptr && find_language_data(language_loaders[k].key) != nullptr)
      continue;
    load_texts(t_language_texts{other});
    load_language_texts(language_loaders[k].name);
    EXPECT_STREQ(message_texts[msg_printing], "Printing") << language_loaders[k].name;
  }
}

}  // namespace
