// The separators of the CSV export options: the character of each item and
// the rule that keeps the comma from separating fields and decimals at once.
#include "dialogs/csv_export_choices.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvExportChoices, EachItemStandsForItsCharacter)
{
  const struct {
    int item;
    char list;
    char decimal;
  } cases[] = {
      {0, ';', '.'}, {1, ',', ','}, {2, ' ', '.'}, {3, '\t', '.'}, {-1, ';', '.'},  // no item chosen
      {4, ';', '.'},                                                                // past the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(list_separator_of_item(c.item), c.list);
    EXPECT_EQ(decimal_separator_of_item(c.item), c.decimal);
  }
}

TEST(CsvExportChoices, TheCommaIsNeverBothSeparators)
{
  const struct {
    const char* name;
    bool list_chosen;  // which box the user just changed
    int list, decimal;
    int list_after, decimal_after;
  } cases[] = {
      {"comma as list separator moves the decimal comma to dot", true, 1, 1, 1, 0},
      {"comma as decimal separator moves the list comma to semicolon", false, 1, 1, 0, 1},
      {"decimal comma with semicolon stays", false, 0, 1, 0, 1},
      {"decimal comma with space stays", false, 2, 1, 2, 1},
      {"decimal comma with tab stays", true, 3, 1, 3, 1},
      {"comma list with dot stays", true, 1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_separator_items after = c.list_chosen ? after_list_separator_chosen(c.list, c.decimal)
                                                  : after_decimal_separator_chosen(c.list, c.decimal);
    EXPECT_EQ(after.list, c.list_after);
    EXPECT_EQ(after.decimal, c.decimal_after);
    // What the file then gets never has the same character twice.
    EXPECT_NE(list_separator_of_item(after.list), decimal_separator_of_item(after.decimal));
  }
}

}  // namespace
