/*
 * Turns parts and stock records into table rows and back on tables held in memory, and checks each
 * row rule without a window. A test fills a table from a list or from cell texts, runs one rule
 * (reading, writing, appending, sorting, marking or recolouring) and compares cells, records or
 * positions. The cells show less than a record holds, so the record kept with a row has to bring
 * the rest back. A table row and a list position are different numbers: positions count filled
 * rows only, so a free row shifts every position after it.
 */
#include "grids/record_rows.h"

#include "foundation/number_text.h"
#include "project/project_document.h"
#include "table_fixtures.h"

#include <gtest/gtest.h>

namespace {

const t_parts_column_map parts = standard_parts_columns();
const t_stock_column_map stock = standard_stock_columns();

// A text that does not parse fails the test through EXPECT, yet the fraction is still returned:
// ASSERT cannot be used in a function that returns a value.
t_fraction fraction(const char* text)
{
  t_fraction f;
  EXPECT_TRUE(parse_fraction_text(f, text));
  return f;
}

// A part holding a value in every field the table does not show.
t_part part_with_hidden_fields()
{
  t_part p;
  p.length = fraction("10 3/16");
  p.width = fraction("12.3456789");  // more decimals than a cell shows
  p.quantity = 4;
  p.grain = 255;  // never set: the cell shows a blank
  p.allow_rotation = 0;
  p.label.assign_wide(L"Tür links");
  p.material.assign_wide(L"oak");
  p.customer.assign_wide(L"Müller");
  // Needs more than 32 bits, so an id narrowed on its way through the table would show.
  p.id = 1234567890123;
  p.edge_band.top_thick = fraction("2");
  p.edge_band.top_name.assign_wide(L"ABS white");
  p.grinding.left_thick = fraction("0.5");
  p.angle_1 = 45;
  p.rotation_step = 7.5;
  p.rotation_table = {0, 90};
  p.allow_mirror = 1;
  // The three bytes differ, so a swap of red and blue on the way to the cell background and back
  // would show.
  p.color = 0x3366cc;
  p.use_it = 0;
  return p;
}

TEST(PartsRows, UntouchedRowsReadBackEveryField)
{
  t_parts_list list;
  list.parts = {part_with_hidden_fields(), t_part()};
  list.parts[1].length = fraction("500");
  list.parts[1].width = fraction("300");
  t_memory_cell_table table(50, k_grid_columns);
  parts_list_to_grid(table, parts, list);

  // The width 12.3456789 is rounded to six decimals, grain 255 becomes a blank, and use_it 0 an
  // empty cell. The Color cell has no text: its value is the background checked next.
  EXPECT_EQ(row_texts(table, 0),
            (t_row_texts{L"10 3/16", L"12.345679", L"4", L"oak", L" ", L"Tür links", L"Müller", L"", L""}));
  EXPECT_EQ(table.background(0, parts.Color), 0x3366cc);
  EXPECT_EQ(table.text_colour(0, parts.Label), t_text_colour::grey);
  EXPECT_EQ(table.text_colour(1, parts.Label), t_text_colour::normal);

  t_parts_list back;
  grid_to_parts_list(table, parts, back);
  ASSERT_EQ(back.size(), 2);
  EXPECT_TRUE(back.parts[0].equals(list.parts[0]));
  // These fields are compared one by one as well, so the test does not depend on which fields
  // equals looks at.
  EXPECT_EQ(back.parts[0].id, 1234567890123);
  EXPECT_EQ(back.parts[0].grain, 255);
  // The exact value and not the shown 12.345679: a cell left as it was written must not be parsed
  // again, or each pass through the table would lose decimals.
  EXPECT_EQ(back.parts[0].width.to_double(), 12.3456789);
  EXPECT_EQ(back.parts[0].rotation_table, (std::vector<double>{0, 90}));
  EXPECT_EQ(back.parts[1].row_index, 1);
}

// Editing shown cells changes those fields only; the hidden ones stay.
TEST(PartsRows, EditedRowKeepsHiddenFields)
{
  t_parts_list list;
  list.parts = {part_with_hidden_fields()};
  t_memory_cell_table table(50, k_grid_columns);
  parts_list_to_grid(table, parts, list);
  // Each new text differs from what was written into its cell, so these four fields are read from
  // the cells and the rest from the record.
  table.set_text(0, parts.Width, L"600");
  table.set_text(0, parts.Grain, L"||");
  table.set_text(0, parts.Quantity, L"9");
  table.set_text(0, parts.use_it, L"1");

  t_parts_list back;
  grid_to_parts_list(table, parts, back);
  ASSERT_EQ(back.size(), 1);
  const t_part& p = back.parts[0];
  EXPECT_EQ(p.width.to_double(), 600);
  EXPECT_EQ(p.grain, 2);
  EXPECT_EQ(p.quantity, 9);
  EXPECT_EQ(p.use_it, 1);
  EXPECT_EQ(p.id, 1234567890123);
  EXPECT_EQ(p.edge_band.top_name.str(), L"ABS white");
  EXPECT_EQ(p.grinding.left_thick.to_double(), 0.5);
  EXPECT_EQ(p.angle_1, 45);
  EXPECT_EQ(p.rotation_step, 7.5);
  EXPECT_EQ(p.allow_mirror, 1);
  EXPECT_EQ(p.allow_rotation, 0);
}

// Each row is read alone from a table filled with texts only, so the values come from the cells or
// from a part's defaults. A row counts as a part only if both Length and Width hold something;
// blanks alone do not count.
TEST(PartsRows, ReadsCellsByTheirRules)
{
  struct t_case {
    const char* name;
    t_row_texts row;
    bool filled;
    int quantity;
    std::uint8_t grain;
    std::uint8_t use_it;
    const wchar_t* label;
  };
  // Numbers are read as far as they go: "5 pcs" gives 5, "abc" gives 0, and 3000000000 is held at
  // the largest int, 2147483647. A label loses its trailing blanks but keeps the leading ones. An
  // unknown grain letter reads as 0, while "y" ticks the part.
  const t_case cases[] = {
      {"BlanksAroundDimensions",
       {L"12 ", L" 8", L"5 pcs", L"", L"||", L"  door  ", L"", L"", L"1"},
       true,
       5,
       2,
       1,
       L"  door"},
      {"EmptyQuantityIsZero", {L"12", L"8", L"", L"", L" ", L"", L"", L"", L"0"}, true, 0, 0, 0, L""},
      {"LetterGrainAndUseIt", {L"12", L"8", L"abc", L"", L"x", L"", L"", L"", L"y"}, true, 0, 0, 1, L""},
      {"QuantityBeyondIntHeld",
       {L"12", L"8", L"3000000000", L"", L"=", L"", L"", L"", L""},
       true,
       2147483647,
       1,
       0,
       L""},
      {"OnlyLength", {L"12", L"", L"3"}, false, 0, 0, 0, L""},
      {"BlankLength", {L"   ", L"8", L"3"}, false, 0, 0, 0, L""},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_memory_cell_table table = make_table({c.row});
    t_parts_list list;
    grid_to_parts_list(table, parts, list);
    ASSERT_EQ(list.size(), c.filled ? 1 : 0);
    if (!c.filled)
      continue;
    EXPECT_EQ(list.parts[0].quantity, c.quantity);
    EXPECT_EQ(list.parts[0].grain, c.grain);
    EXPECT_EQ(list.parts[0].use_it, c.use_it);
    EXPECT_EQ(list.parts[0].label.str(), c.label);
    // No cell was painted, so the colour is the default white.
    EXPECT_EQ(list.parts[0].color, 0xffffff);
  }
}

// Writing a list touches the rows it needs and adds rows only when there are too few: 3 parts
// leave row 10 of 50 alone, 60 parts make the table 60 rows long.
TEST(PartsRows, WritingKeepsRowsBelowAndGrowsTheTable)
{
  t_parts_list three;
  three.parts.resize(3);
  t_memory_cell_table table(50, k_grid_columns);
  table.set_text(10, parts.Label, L"kept");
  parts_list_to_grid(table, parts, three);
  EXPECT_EQ(table.row_count(), 50);
  EXPECT_EQ(table.text(10, parts.Label), L"kept");

  t_parts_list sixty;
  sixty.parts.resize(60);
  parts_list_to_grid(table, parts, sixty);
  EXPECT_EQ(table.row_count(), 60);
  // A default part has a length of zero, which is written as "0" and not as an empty cell.
  EXPECT_EQ(table.text(59, parts.Length), L"0");
}

// A part appended into a gap would move every later part one place down
// in the list, and results made from the table would then point at the
// wrong parts: appending goes below the last part.
TEST(PartsRows, AppendGoesBelowTheLastPart)
{
  t_memory_cell_table table = make_table({{L""}, {L"5", L"5"}, {L"12"}, {L""}}, 0);
  t_part p;
  p.length = fraction("7");
  p.width = fraction("8");
  EXPECT_EQ(append_part_row(table, parts, p), 3);  // row 2 holds only a Length: not free
  // Only row 1 is filled above row 3. The half-typed row 2 takes no position, so the new part is
  // number 1 in the list.
  EXPECT_EQ(list_position_of_row(table, row_columns(parts), 3), 1);
  // No free row is left below the last part now, so the table grows from 4 rows to 5.
  EXPECT_EQ(append_part_row(table, parts, p), 4);
  EXPECT_EQ(table.row_count(), 5);
}

TEST(StockRows, AppendTakesTheFirstFreeRow)
{
  // Row 0 has neither dimension and so is free in spite of its leftovers. The new entry must
  // overwrite every one of them, or the old label and price would pass to it.
  t_memory_cell_table table = make_table({{L"", L"", L"9", L"old", L"", L"x", L"5", L"5"}, {L"1", L"1"}}, 0);
  t_stock entry;
  entry.length = fraction("2800");
  entry.width = fraction("2070");
  entry.price = 12.5;
  EXPECT_EQ(append_stock_row(table, stock, entry), 0);
  EXPECT_EQ(row_texts(table, 0), (t_row_texts{L"2800", L"2070", L"1", L"", L" ", L"", L"12.5", L"0", L"1"}));
  EXPECT_EQ(append_stock_row(table, stock, entry), 2);
}

TEST(StockRows, PriceTextsAndHiddenFields)
{
  // At most six decimals, without trailing zeros: 12.5 stays "12.5" and 3 has no decimal point.
  const std::pair<double, const wchar_t*> prices[] = {{12.5, L"12.5"}, {3, L"3"}, {1.0 / 3, L"0.333333"}};
  for (const auto& [price, text] : prices)
    EXPECT_EQ(price_text(price), text);

  t_stock s;
  s.length = fraction("2800");
  s.width = fraction("2070");
  s.price = 1.0 / 3;
  s.trim.top_thick = fraction("10");
  s.id = 77;
  s.kind = 2;
  t_stock_list list;
  list.stock = {s};
  list.up_to_date = 1;
  t_memory_cell_table table(50, k_grid_columns);
  stock_list_to_grid(table, stock, list);
  t_stock_list back;
  // Set beforehand so that the reading is seen to clear it.
  back.up_to_date = 1;
  grid_to_stock_list(table, stock, back);
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.stock[0].price, 1.0 / 3);  // the cell shows six decimals only
  EXPECT_EQ(back.stock[0].trim.top_thick.to_double(), 10);
  EXPECT_EQ(back.stock[0].id, 77);
  EXPECT_EQ(back.up_to_date, 0);

  // An emptied cell is an edit too: the price becomes 0 and does not fall back to the third kept
  // in the record.
  table.set_text(0, stock.Price, L"");
  table.set_text(0, stock.Priority, L"");
  grid_to_stock_list(table, stock, back);
  EXPECT_EQ(back.stock[0].price, 0);
  EXPECT_EQ(back.stock[0].priority, 0);

  // back still holds the entry read before, so an empty table has to clear the list and not just
  // add nothing.
  t_memory_cell_table none(0, k_grid_columns);
  back.up_to_date = 1;
  grid_to_stock_list(none, stock, back);
  EXPECT_EQ(back.size(), 0);
  EXPECT_EQ(back.up_to_date, 0);
}

TEST(SortParts, StableByLengthAndClosesGaps)
{
  // 5 1/2 and 5.5 are equal lengths: they keep their order.
  t_memory_cell_table table = make_table({{L"10", L"1", L"1", L"", L"", L"a"},
                                          {},
                                          {L"5 1/2", L"1", L"1", L"", L"", L"b"},
                                          {L"5.5", L"1", L"1", L"", L"", L"c"}});
  const t_sort_outcome outcome = sort_parts(table, parts, parts.Length, true, 3);
  EXPECT_FALSE(outcome.problem);
  EXPECT_TRUE(outcome.indicated);
  // The lengths are now 5 1/2, 5.5 and 10 in rows 0 to 2. The free row moved to the end, emptied
  // but ticked.
  EXPECT_EQ(table.text(0, parts.Label), L"b");
  EXPECT_EQ(table.text(1, parts.Label), L"c");
  EXPECT_EQ(table.text(2, parts.Label), L"a");
  EXPECT_EQ(table.text(3, parts.Label), L"");
  EXPECT_EQ(table.text(3, parts.use_it), L"1");
}

// Sorting reads the parts from the table; half-typed rows would vanish and
// "12abc" would become 12, so the table is checked first and a bad cell
// stops the sort with the table as it was.
TEST(SortParts, RefusedWhileTheTableDoesNotPass)
{
  t_memory_cell_table table = make_table({{L"20", L"1"}, {L"12abc", L"1"}, {L"12", L""}});
  const t_sort_outcome outcome = sort_parts(table, parts, parts.Length, true, 3);
  // ASSERT, because the next line looks into the problem and must not do so when there is none.
  ASSERT_TRUE(outcome.problem);
  EXPECT_EQ(outcome.problem->row, 1);
  EXPECT_FALSE(outcome.rewritten);
  EXPECT_EQ(table.text(1, parts.Length), L"12abc");
  EXPECT_EQ(table.text(2, parts.Length), L"12");

  // A Length without a Width is enough to stop the sort, even in the only row.
  t_memory_cell_table widthless = make_table({{L"12", L""}});
  EXPECT_TRUE(sort_parts(widthless, parts, parts.Length, true, 3).problem);
  t_memory_cell_table empty(5, k_grid_columns);
  const t_sort_outcome nothing = sort_parts(empty, parts, parts.Length, true, 3);
  EXPECT_FALSE(nothing.rewritten);
  EXPECT_FALSE(nothing.indicated);
}

TEST(SortParts, SortingKeepsHiddenFields)
{
  t_parts_list list;
  list.parts = {part_with_hidden_fields(), t_part()};
  // Shorter than 10 3/16, so the ascending sort swaps the rows and the hidden fields must turn up
  // at position 1.
  list.parts[1].length = fraction("1");
  list.parts[1].width = fraction("1");
  list.parts[0].grain = 1;
  t_memory_cell_table table(50, k_grid_columns);
  parts_list_to_grid(table, parts, list);
  EXPECT_TRUE(sort_parts(table, parts, parts.Length, true, 3).rewritten);
  t_parts_list back;
  grid_to_parts_list(table, parts, back);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back.parts[1].id, 1234567890123);
  EXPECT_EQ(back.parts[1].edge_band.top_name.str(), L"ABS white");
}

// Three parts around a free row: rows 0, 2 and 3 are list positions 0, 1 and 2, asking for 3, 1
// and 2 pieces.
struct UnplacedParts : ::testing::Test {
  t_project_document project;
  t_memory_cell_table table = make_table({{L"1", L"1", L"3"}, {}, {L"2", L"2", L"1"}, {L"3", L"3", L"2"}});

  // Adds one sheet result with a single piece of the part at this list position. The sheet's
  // quantity multiplies it, so place(0, 2) stands for two pieces cut.
  void place(int position, int sheets)
  {
    auto sheet = std::make_unique<t_sheet_result>();
    sheet->quantity = sheets;
    t_placed_piece piece;
    piece.row_index = position;
    sheet->pieces.push_back(piece);
    project.sheet_results.append(std::move(sheet));
  }
};

TEST_F(UnplacedParts, RowsOfPartsWithPiecesLeftTurnRed)
{
  // The list the run read: every part in use.
  tick_every_row(table, row_columns(parts));
  // Read after the ticking: the rows were made with an empty "Use it" cell, and a part not in use
  // is never short.
  grid_to_parts_list(table, parts, project.parts);
  place(0, 2);   // demanded 3, placed 2: one left
  place(1, 1);   // demanded 1, placed 1
  place(2, 4);   // demanded 2, placed 4: more than asked
  place(17, 1);  // points outside the parts: skipped
  mark_unplaced_parts(table, parts, project);
  EXPECT_EQ(table.text_colour(0, parts.Length), t_text_colour::red);
  // The Color cell is left out of the marking.
  EXPECT_EQ(table.text_colour(0, parts.Color), t_text_colour::normal);
  EXPECT_EQ(table.text_colour(2, parts.Length), t_text_colour::normal);
  EXPECT_EQ(table.text_colour(3, parts.Length), t_text_colour::normal);
}

TEST_F(UnplacedParts, RecolourFollowsListPositions)
{
  // Placed in reverse, so sheet result 0 holds part 1 and a mix-up of the two indexes would show.
  place(1, 1);
  place(0, 1);
  EXPECT_EQ(list_position_of_row(table, row_columns(parts), 2), 1);
  EXPECT_EQ(list_position_of_row(table, row_columns(parts), 1), -1);
  EXPECT_EQ(recolour_part_pieces(project, 1, 0x00ff00), 1);
  EXPECT_EQ(project.sheet_results[0].pieces[0].color, 0x00ff00);
  EXPECT_EQ(project.sheet_results[1].pieces[0].color, 0xffffff);
  // The position of a free row, -1, matches no piece, so nothing is recoloured.
  EXPECT_EQ(recolour_part_pieces(project, -1, 0), 0);
}

}  // namespace
