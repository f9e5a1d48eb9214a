/*
 * Checks the rules behind the parts and stock grids: column titles and editors, what counts as a
 * ticked row, how rows are greyed, cleared and released, and how column widths and visibility are
 * kept. Column numbers come from the two standard maps, and the row functions take a set derived
 * from one of them with row_columns. The layout tests need no table: they work on lists of widths,
 * which restoring may correct in place, and on the flags of a layout.
 */
#include "grids/column_layout.h"
#include "grids/grid_columns.h"
#include "texts/message_ids.h"

#include "table_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const t_parts_column_map parts = standard_parts_columns();
const t_stock_column_map stock = standard_stock_columns();

TEST(GridColumns, NineColumnsWithTheirEditors)
{
  const auto p = parts_grid_columns(parts);
  EXPECT_EQ(p[4].title, msg_texture);
  EXPECT_EQ(p[4].editor, t_column_editor::grain);
  EXPECT_EQ(p[7].editor, t_column_editor::colour);
  EXPECT_EQ(p[8].editor, t_column_editor::check_box);
  const auto s = stock_grid_columns(stock);
  EXPECT_EQ(s[6].title, msg_price);
  EXPECT_EQ(s[7].title, msg_priority);
  EXPECT_EQ(s[8].editor, t_column_editor::check_box);
  // Covers the parts columns not named above as well: no title may be negative.
  for (const auto& c : p)
    EXPECT_GE(c.title, 0);
  // One blank, not an empty text, so a cell can hold L" " until the validation trims it.
  EXPECT_EQ(k_grain_choices[0], L" ");
}

TEST(GridColumns, UseItTexts)
{
  // Blanks at the end are ignored but not those in front: "0  " is off like 0, while " 0" is on.
  // Whatever else remains counts as ticked, even x.
  const std::pair<const wchar_t*, bool> cases[] = {{L"1", true},  {L"", false}, {L"0", false}, {L"0  ", false},
                                                   {L" 0", true}, {L"x", true}, {L"\t", false}};
  for (const auto& [text, ticked] : cases)
    EXPECT_EQ(use_it_text_is_ticked(text), ticked) << std::wstring(text).size();
}

TEST(GridColumns, ClearingEmptiesRowsAndForgetsRecords)
{
  t_memory_cell_table table = make_table({{L"1", L"2", L"3", L"m", L"=", L"l", L"c", L"", L"0"}});
  const t_row_columns rc = row_columns(parts);
  // Gives the row a colour and a record to lose; the 0 in its last cell is what lets it be greyed.
  table.set_background(0, parts.Color, 0x112233);
  table.set_record(0, t_part());
  grey_rows_not_in_use(table, rc);
  EXPECT_EQ(table.text_colour(0, parts.Length), t_text_colour::grey);
  EXPECT_EQ(table.text_colour(0, parts.Color), t_text_colour::normal);

  clear_grid(table, rc);
  // The check column goes back to 1, not to empty, so a cleared row counts as in use.
  EXPECT_EQ(row_texts(table, 0), (t_row_texts{L"", L"", L"", L"", L"", L"", L"", L"", L"1"}));
  EXPECT_EQ(table.text_colour(0, parts.Length), t_text_colour::normal);
  EXPECT_EQ(table.background(0, parts.Color), k_white);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(table.record(0)));
}

TEST(GridColumns, ToggleAndReleaseOfRows)
{
  t_memory_cell_table table = make_table({{L"1", L"2", L"", L"", L"", L"", L"", L"", L"0"}});
  const t_row_columns rc = row_columns(parts);
  // The result is the new state. Switching off writes an empty text instead of the 0 the row began
  // with; both read as not ticked.
  EXPECT_TRUE(toggle_use_it(table, rc, 0));
  EXPECT_EQ(table.text(0, parts.use_it), L"1");
  EXPECT_FALSE(toggle_use_it(table, rc, 0));
  EXPECT_EQ(table.text(0, parts.use_it), L"");
  EXPECT_EQ(table.text_colour(0, parts.Label), t_text_colour::grey);

  table.set_record(0, t_part());
  // A row is released only when Length and Width are both blank, and a single space counts as
  // blank.
  EXPECT_FALSE(release_free_row(table, rc, 0));
  table.set_text(0, parts.Length, L"");
  EXPECT_FALSE(release_free_row(table, rc, 0));  // the Width is still there
  table.set_text(0, parts.Width, L" ");
  EXPECT_TRUE(release_free_row(table, rc, 0));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(table.record(0)));
}

TEST(ColumnLayout, RestoredWidthsHeldToTheTable)
{
  struct t_case {
    const char* name;
    // The first entry stands apart from the columns, so nine columns take ten entries. It may be
    // 0, while a column narrower than 25 is raised to 25.
    std::vector<int> stored;
    int columns;
    std::vector<int> restored;
    // Left empty when the list should end up equal to restored. The longer list is spelled out
    // because its surplus entries stay although ten are restored.
    std::vector<int> stored_after;
  };
  const t_case cases[] = {
      {"FirstStart", {30, 65, 65, 65, 65, 65, 65, 65, 65, 65}, 9, {30, 65, 65, 65, 65, 65, 65, 65, 65, 65}, {}},
      {"NarrowRaised", {0, 10, 29, 0, 65, 65, 65, 65, 65, 65}, 9, {0, 25, 29, 25, 65, 65, 65, 65, 65, 65}, {}},
      {"MoreEntriesThanColumns",
       {30, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70},
       9,
       {30, 70, 70, 70, 70, 70, 70, 70, 70, 70},
       {30, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70}},
      {"FewerEntries", {40, 80}, 9, {40, 80}, {}},
      {"Empty", {}, 9, {}, {}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> stored = c.stored;
    EXPECT_EQ(widths_to_restore(stored, c.columns), c.restored);
    EXPECT_EQ(stored, c.stored_after.empty() ? c.restored : c.stored_after);
  }
}

TEST(ColumnLayout, StoresIntoTheRoomTheListHas)
{
  // The list does not grow: 35 takes the first of ten places, nine widths follow, and 150 and 160
  // are dropped. The 0 is stored as it is, since the minimum applies on restoring.
  std::vector<int> stored(10, 65);
  const std::vector<int> widths = {70, 0, 80, 90, 100, 110, 120, 130, 140, 150, 160};
  store_widths(stored, 35, widths);
  EXPECT_EQ(stored, (std::vector<int>{35, 70, 0, 80, 90, 100, 110, 120, 130, 140}));
}

TEST(ColumnLayout, FlagsNameEveryColumnOnce)
{
  t_interface_layout layout;
  // A column named twice would leave the set short of nine.
  std::set<int> columns;
  for (const auto& f : parts_column_flags())
    columns.insert(parts.*f.column);
  EXPECT_EQ(columns.size(), 9u);
  columns.clear();
  for (const auto& f : stock_column_flags())
    columns.insert(stock.*f.column);
  EXPECT_EQ(columns.size(), 9u);
  const auto& label = stock_column_flags()[5];
  EXPECT_EQ(stock.*label.column, stock.Label);
  // The first toggle gives false, so a fresh layout starts with this column shown.
  EXPECT_FALSE(toggle_column_flag(layout, label.flag));
  EXPECT_EQ(layout.show_stock_label, 0);
  EXPECT_TRUE(toggle_column_flag(layout, label.flag));
}

}  // namespace
