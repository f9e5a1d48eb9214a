// The check of a parts import before anything is imported: which ticked
// cells are refused under which decimal separator and mapping, which one is
// named first, and what the user is told.
#include "project/import_data_check.h"

#include "project/import_fields.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the English texts and defines the import columns before each test; the last test compares
// complete English messages.
class ImportDataCheck : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    t_interface_settings settings;
    define_import_columns(settings);
  }
};

// One import attempt with its expected outcome. row is compared just for a refused cell, while key
// is compared in all cases and is empty when the check passes.
struct t_case {
  const char* name;
  const char* text;                 // ';' separated
  std::vector<const char*> titles;  // the mapping, column by column
  // Zero-based row indexes.
  std::vector<int> unticked;        // rows left out
  char decimal;
  t_import_data_status status;
  std::uint32_t row;  // of a refused cell
  const char* key;    // of the refused cell or the unmapped field
};

// The mapping may name more columns than the table has: rows with two cells use it too, as long as
// Length and Width are among the columns present.
const std::vector<const char*> usual = {"LENGTH", "WIDTH", "QUANTITY", "GRAIN", "LABEL"};
constexpr auto ok = t_import_data_status::ok;
constexpr auto invalid = t_import_data_status::invalid_value;
constexpr auto unmapped = t_import_data_status::field_not_mapped;

TEST_F(ImportDataCheck, RefusesTheFirstBadTickedCell)
{
  // Each row's quantity of 1000000 is acceptable by itself. Ten rows total 10000000 and pass; the
  // eleventh, at index 10, takes the sum over the limit and is the one refused.
  std::string eleven_full_rows;
  for (int i = 0; i < 11; ++i)
    eleven_full_rows += "100;50;1000000\n";
  // Rows are grouped by rule: decimal separator, cells that are skipped, value types, limits of
  // the parts list, order of faults and finally the mapping. Where a row holds two faults, the
  // expected key shows which one has to win. With "5;5;0" before "abc;5" the quantity is named, so
  // range checks cannot wait until all types have been checked.
  const t_case cases[] = {
      {"plain rows pass", "600.5;400;2;1;side\n300;200;;;top\n", usual, {}, '.', ok, 0, ""},
      // Without any locale: the chosen separator decides, both ways.
      {"decimal comma passes with Comma", "12,5;3,25;2;0;a,b\n", usual, {}, ',', ok, 0, ""},
      {"decimal comma refused with Dot", "600;400\n12,5;3\n", usual, {}, '.', invalid, 1, "LENGTH"},
      {"decimal dot refused with Comma", "12;3.5\n", usual, {}, ',', invalid, 0, "WIDTH"},
      {"a fraction reads with either", "10 3/16;5\n", usual, {}, ',', ok, 0, ""},
      {"unticked bad row is not looked at", "abc;1\n5;5\n", usual, {0}, '.', ok, 0, ""},
      {"empty optional cells pass", "5;5;;;\n", usual, {}, '.', ok, 0, ""},
      {"empty required cell refused", "5;;2\n", usual, {}, '.', invalid, 0, "WIDTH"},
      {"unmapped column is not looked at", "5;5;junk\n", {"LENGTH", "WIDTH", ""}, {}, '.', ok, 0, ""},
      {"title of no parts field is not looked at", "5;5;junk\n", {"LENGTH", "WIDTH", "PRICE"}, {}, '.', ok, 0, ""},
      {"not a number", "inf;5\n", usual, {}, '.', invalid, 0, "LENGTH"},
      {"quantity beyond 32 bits", "5;5;99999999999999999999\n", usual, {}, '.', invalid, 0, "QUANTITY"},
      // What the parts list refuses beyond the value types.
      {"quantity 0", "5;5;0\n", usual, {}, '.', invalid, 0, "QUANTITY"},
      {"grain outside -1 to 2", "5;5;1;5\n", usual, {}, '.', invalid, 0, "GRAIN"},
      {"grain -1 is not set", "5;5;1;-1\n", usual, {}, '.', ok, 0, ""},
      {"total quantity of the list", eleven_full_rows.c_str(), usual, {}, '.', invalid, 10, "QUANTITY"},
      // The first fault in row order, whichever kind it is; in a row the
      // first in column order.
      {"range fault before type fault", "5;5;0\nabc;5\n", usual, {}, '.', invalid, 0, "QUANTITY"},
      {"type fault before range fault", "abc;5\n5;5;0\n", usual, {}, '.', invalid, 0, "LENGTH"},
      {"columns in order", "x;y\n", {"WIDTH", "LENGTH"}, {}, '.', invalid, 0, "WIDTH"},
      // Length and Width must each have a column of the table.
      {"length not mapped", "5;5\n", {"", "WIDTH"}, {}, '.', unmapped, 0, "LENGTH"},
      {"width only beyond the table's columns", "5;5\n", {"LENGTH", "", "", "WIDTH"}, {}, '.', unmapped, 0, "WIDTH"},
      {"nothing mapped", "5;5\n", {}, {}, '.', unmapped, 0, "LENGTH"},
      {"every row unticked still needs the mapping", "5;5\n", {"LENGTH"}, {0}, '.', unmapped, 0, "WIDTH"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_text_table table;
    ASSERT_TRUE(read_delimited_text(std::string_view(c.text), ';', table));
    // One flag per table row, 1 for ticked; the check gets a bare pointer, so the size has to
    // match the row count.
    std::vector<char> flags(table.row_count(), 1);
    for (const int row : c.unticked)
      flags[static_cast<std::size_t>(row)] = 0;
    t_column_titles titles;
    // Sized to the mapping and not to the table, so a title can lie beyond the last column, as in
    // the case where WIDTH is in the fourth position of a two-column table.
    titles.resize(static_cast<int>(c.titles.size()));
    for (std::size_t i = 0; i < c.titles.size(); ++i)
      titles.set_title(static_cast<int>(i), c.titles[i]);
    const t_import_data_check check = parse_import_data(table, flags.data(), titles, parts_import_fields, c.decimal);
    EXPECT_EQ(check.status, c.status);
    EXPECT_EQ(check.key, c.key);
    // An unmapped field has a key but no cell, so row and column are examined for refused values
    // alone.
    if (c.status == invalid) {
      EXPECT_EQ(check.row, c.row);
      // Stops here on a negative column, which must not be used as an index in the next line.
      ASSERT_GE(check.column, 0);
      // The reported column has to lead back to the same field through the mapping, so column and
      // key cannot disagree.
      EXPECT_STREQ(titles.title(check.column), c.key);
    }
  }
}

TEST_F(ImportDataCheck, AnEmptyTableImportsNothingAndPasses)
{
  t_text_table table;
  t_column_titles titles;
  // With no rows there are no flags to read, so null is accepted, and the empty mapping is not
  // held against it. A table whose rows are all unticked is different: it still needs Length and
  // Width.
  EXPECT_TRUE(parse_import_data(table, nullptr, titles, parts_import_fields, '.'));
  ASSERT_TRUE(read_delimited_text(std::string_view("\n\n"), ';', table));
  // Two blank lines leave nothing once the empty rows are removed, so this table has to behave
  // like the one never filled.
  table.remove_empty_rows();
  EXPECT_TRUE(parse_import_data(table, nullptr, titles, parts_import_fields, '.'));
}

TEST_F(ImportDataCheck, TheMessageNamesTheRowTheFieldAndTheCell)
{
  t_text_table table;
  // The padding around abc is there to show that the message quotes the cell without it.
  ASSERT_TRUE(read_delimited_text(std::string_view("5;5\n6;6\n abc ;7\n"), ';', table));
  t_column_titles titles;
  // Maps the columns in the order of the import fields, which puts Length first and Width second.
  titles.set_from_import_fields(&parts_import_fields);
  const std::vector<char> flags(3, 1);
  const t_import_data_check bad = parse_import_data(table, flags.data(), titles, parts_import_fields, '.');
  // The check counts rows from 0 and the message from 1, so index 2 is shown as Row=3. The field
  // appears under its displayed title, Length, and not its key LENGTH.
  EXPECT_EQ(import_data_check_message(bad, table, parts_import_fields), "Incorrect value[Row=3][Column=Length]:abc");

  // A null title removes the mapping of the second column, Width.
  titles.set_title(1, nullptr);
  // The table still contains the bad cell abc, yet the unmapped field is reported: the mapping is
  // judged before any cell.
  const t_import_data_check unmapped_width = parse_import_data(table, flags.data(), titles, parts_import_fields, '.');
  EXPECT_EQ(import_data_check_message(unmapped_width, table, parts_import_fields), "[Column=Width] cannot be empty!");
}

}  // namespace
