#include "grids/clipboard_text.h"

#include "table_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using t_cells = std::set<std::pair<int, int>>;

std::wstring join(const t_cell_table& table, const t_cells& selected)
{
  return join_selected_cells(table, [&](int r, int c) { return selected.count({r, c}) != 0; });
}

TEST(ClipboardCopy, JoinsSelectedCellsWithTabsAndLineFeeds)
{
  const t_memory_cell_table table = make_table({{L"a", L"b", L"e"}, {L"c", L"d", L"f"}, {L"", L"x"}, {L"", L"y"}});
  struct t_case {
    const char* name;
    t_cells selected;
    const wchar_t* text;
  };
  const t_case cases[] = {
      {"Block", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, L"a\tb\nc\td"},
      {"Nothing", {}, L""},
      // Two blocks in the same rows: no placeholders for the cells between.
      {"TwoBlocks", {{0, 0}, {0, 2}, {1, 0}, {1, 2}}, L"a\te\nc\tf"},
      // An empty first cell of a one-column selection leaves no trace.
      {"EmptyFirstCell", {{1, 0}, {2, 1}, {3, 1}}, L"c\nx\ny"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(join(table, c.selected), c.text);
  }
}

TEST(ClipboardPaste, LineEndsAndBlankLines)
{
  const std::vector<std::vector<std::wstring>> two_rows = {{L"1", L"2"}, {L"3", L"4"}};
  const std::pair<const char*, const wchar_t*> texts[] = {
      {"LineFeeds", L"1\t2\n3\t4"},
      {"ReturnLineFeeds", L"1\t2\r\n3\t4\r\n"},
      {"Returns", L"1\t2\r3\t4\r"},
      {"BlankLines", L"\n1\t2\n\n\n3\t4\n\n"},
      {"BlankLinesWithReturns", L"1\t2\r\n\r\n3\t4\r\n\r\n"},
  };
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(split_pasted_text(text), two_rows);
  }
  EXPECT_EQ(split_pasted_text(L"a\t\tb\t"), (std::vector<std::vector<std::wstring>>{{L"a", L"", L"b", L""}}));
}

// A blank line in text with carriage returns must not write a lone return
// into a row (the check that follows a paste would then see half a record).
TEST(ClipboardPaste, BlankLineErasesNothing)
{
  t_memory_cell_table table = make_table({{L"1", L"1"}, {L"5", L"6", L"2", L"keep"}, {}});
  const t_paste_outcome outcome = paste_text_into_table(table, L"7\t8\r\n\r\n9\t10\r\n", 0, 0, true, 8);
  EXPECT_EQ(outcome.rows_written, 2);
  EXPECT_EQ(row_texts(table, 0)[1], L"8");
  EXPECT_EQ(row_texts(table, 1), (t_row_texts{L"9", L"10", L"2", L"keep", L"", L"", L"", L"", L""}));
}

TEST(ClipboardPaste, AppendsRowsAtTheEndWithTheCheckColumnTicked)
{
  t_memory_cell_table table(50, k_grid_columns);
  const t_paste_outcome outcome = paste_text_into_table(table, L"a\tb\nc\td\n", 49, 0, true, 8);
  EXPECT_EQ(outcome.rows_appended, 1);
  EXPECT_EQ(table.row_count(), 51);
  EXPECT_EQ(row_texts(table, 49)[0], L"a");
  EXPECT_EQ(row_texts(table, 50), (t_row_texts{L"c", L"d", L"", L"", L"", L"", L"", L"", L"1"}));

  t_memory_cell_table fixed(2, k_grid_columns);
  const t_paste_outcome kept = paste_text_into_table(fixed, L"a\nb\nc", 1, 0, false, 8);
  EXPECT_EQ(fixed.row_count(), 2);
  EXPECT_EQ(kept.rows_written, 1);
  EXPECT_EQ(kept.cells_dropped, 2);
}

TEST(ClipboardPaste, CellsPastTheLastColumnAreDropped)
{
  t_memory_cell_table table(3, k_grid_columns);
  const t_paste_outcome outcome = paste_text_into_table(table, L"1\t2\t3\t4\t5\n6\t7\t8\t9\t10", 0, 7, true, 8);
  EXPECT_EQ(outcome.cells_dropped, 6);
  EXPECT_EQ(table.text(0, 7), L"1");
  EXPECT_EQ(table.text(0, 8), L"2");
  EXPECT_EQ(table.text(1, 8), L"7");
}

// Copy then paste gives the same cells back: tabs between cells, letters
// beyond ASCII, empty cells in the middle and at the end of a row (which
// clear the cells they land on).
TEST(ClipboardPaste, CopiedBlockComesBackCellForCell)
{
  const t_memory_cell_table source = make_table({
      {L"600", L"400", L"2", L"Eiche", L"=", L"Tür — links", L"Žofie", L"", L"1"},
      {L"1 3/16", L"", L"", L"", L"||", L"日本語", L"", L"", L""},
  });
  t_cells all;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < k_grid_columns; ++c)
      all.insert({r, c});
  const std::wstring text = join(source, all);

  t_memory_cell_table target = make_table({{}, {L"x", L"x", L"x", L"x", L"x", L"x", L"x", L"x", L"x"}}, 48);
  paste_text_into_table(target, text, 0, 0, true, 8);
  EXPECT_EQ(row_texts(target, 0), row_texts(source, 0));
  EXPECT_EQ(row_texts(target, 1), row_texts(source, 1));
}

}  // namespace
