/*
 * Drives the validation of the parts and stock grids, which checks a table and at the same time
 * rewrites its cells into a normal form. The first bad cell ends the run and comes back as a
 * problem that holds its row, its column, the words for the message and the text; a table without
 * one gives an empty optional. The tests fill a table in memory, run a validator and then look at
 * the problem, its message or the cells left behind. The last test pins the strict integer form on
 * its own.
 */
#include "grids/grid_validation.h"

#include "table_fixtures.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const t_parts_column_map parts = standard_parts_columns();
const t_stock_column_map stock = standard_stock_columns();
// An index, not a denominator: the dimension checks take 0 for halves, 2 for eighths and 3 for
// sixteenths.
constexpr int sixteenths = 3;

// Parts columns: Length, Width, Quantity, Material, Texture, Label, Customer, Color, Use it.
struct t_parts_case {
  const char* name;
  // Cells left off at the end are empty in the table. A short row therefore has no tick in Use it
  // and is checked all the same.
  t_row_texts row;
  std::optional<int> bad_column;  // the cell reported, if any
  // Can be given for a refused row too, because what was tidied before the bad cell stays.
  t_row_texts tidied;             // the row afterwards (compared when given)
};

// In the first row 3/4 becomes 0 3/4, the missing Quantity becomes 1, the grain code 1 becomes =
// and the Label loses its last blank but keeps the first. Code 2 becomes || and 7 empties the
// cell, whereas a letter is refused. If just one dimension is filled, the empty one is reported:
// 12 without a Width gives column 1. Quantity is stricter than the dimensions, which accept a
// blank in front.
const t_parts_case parts_cases[] = {
    {"TidiedAndDefaulted",
     {L"3/4  ", L"12", L"", L"wood ", L"1", L" oak ", L"", L"", L"1"},
     {},
     {L"0 3/4", L"12", L"1", L"wood", L"=", L" oak", L"", L"", L"1"}},
    {"LeadingBlankLengthPasses", {L" 12", L"8", L"2"}, {}, {L"12", L"8", L"2", L"", L"", L"", L"", L"", L""}},
    {"GrainCodes", {L"1", L"1", L"1", L"", L"2"}, {}, {L"1", L"1", L"1", L"", L"||", L"", L"", L"", L""}},
    {"OtherGrainCodeEmpties", {L"1", L"1", L"1", L"", L"7"}, {}, {L"1", L"1", L"1", L"", L"", L"", L"", L"", L""}},
    {"BlankGrainChoiceTrimmed", {L"1", L"1", L"1", L"", L" "}, {}, {L"1", L"1", L"1", L"", L"", L"", L"", L"", L""}},
    {"GrainLetter", {L"1", L"1", L"1", L"", L"x"}, 4, {}},
    {"LengthWithoutWidthKept",
     {L"12", L"", L"3", L"", L"", L"door"},
     1,
     {L"12", L"", L"3", L"", L"", L"door", L"", L"", L""}},
    {"WidthWithoutLengthKept", {L"  ", L"8", L"3"}, 0, {L"", L"8", L"3", L"", L"", L"", L"", L"", L""}},
    {"QuantityLeadingZero", {L"1", L"1", L"05"}, 2, {}},
    {"QuantityPlus", {L"1", L"1", L"+5"}, 2, {}},
    {"QuantityDecimal", {L"1", L"1", L"5.0"}, 2, {}},
    {"QuantityZero", {L"1", L"1", L"0"}, 2, {}},
    {"QuantityNegative", {L"1", L"1", L"-2"}, 2, {}},
    {"QuantityLeadingBlank", {L"1", L"1", L" 5"}, 2, {}},
    {"QuantityAboveInt", {L"1", L"1", L"3000000000"}, 2, {}},
    {"QuantityIntMax", {L"1", L"1", L"2147483647"}, {}, {}},
    {"QuantityTrailingBlanks", {L"1", L"1", L"12  "}, {}, {L"1", L"1", L"12", L"", L"", L"", L"", L"", L""}},
    {"LengthText", {L"abc", L"1"}, 0, {}},
    {"LengthNumberThenText", {L"12abc", L"1"}, 0, {}},
    {"LengthNan", {L"nan", L"1"}, 0, {}},
    {"WidthInfinite", {L"1", L"inf"}, 1, {}},
    {"LengthBeyondDouble", {L"1e999", L"1"}, 0, {}},
    {"LengthZero", {L"0", L"1"}, 0, {}},
    // No run can take more than the integer engines' limit.
    {"LengthAboveARun", {L"1e12", L"1"}, 0, {}},
    {"LengthLargest", {L"214748364", L"1"}, {}, {}},
    {"WidthJustAboveARun", {L"1", L"214748364.5"}, 1, {}},
    // A Width of 0 is a bar part; a Length of 0 stays refused.
    {"WidthZeroIsABar", {L"500", L"0", L"2"}, {}, {L"500", L"0", L"2", L"", L"", L"", L"", L"", L""}},
    {"WidthNegative", {L"500", L"-1"}, 1, {}},
    {"ReturnOfPastedLine", {L"5", L"7\r"}, {}, {L"5", L"7", L"1", L"", L"", L"", L"", L"", L""}},
};

TEST(PartsGridValidation, ChecksAndTidiesOneRow)
{
  for (const t_parts_case& c : parts_cases) {
    SCOPED_TRACE(c.name);
    t_memory_cell_table table = make_table({c.row});
    const auto problem = validate_parts_grid(table, parts, sixteenths);
    // An ASSERT because the lines below read *c.bad_column whenever there is a problem, which
    // needs both to be present together. A mismatch also ends the whole table, not just this case.
    ASSERT_EQ(problem.has_value(), c.bad_column.has_value());
    if (problem) {
      EXPECT_EQ(problem->row, 0);
      EXPECT_EQ(problem->column, *c.bad_column);
    }
    if (!c.tidied.empty()) {
      EXPECT_EQ(row_texts(table, 0), c.tidied);
    }
  }
}

TEST(PartsGridValidation, MessageNamesTableColumnAndText)
{
  // The message is put together from the loaded texts, so the language must be chosen before
  // wording is compared.
  load_texts_english();
  t_memory_cell_table table = make_table({{L"1", L"1", L"05"}});
  const auto quantity = validate_parts_grid(table, parts, sixteenths);
  ASSERT_TRUE(quantity);
  EXPECT_EQ(grid_problem_text(*quantity), "Invalid number: PIECES| Quantity: 05");

  t_memory_cell_table half = make_table({{L"12", L"", L"1"}});
  const auto width = validate_parts_grid(half, parts, sixteenths);
  ASSERT_TRUE(width);
  // The quoted cell is empty, so the message ends after the colon and its blank.
  EXPECT_EQ(grid_problem_text(*width), "Invalid number: PIECES| Width: ");

  t_memory_cell_table grain = make_table({{L"1", L"1", L"1", L"", L"x"}});
  EXPECT_EQ(grid_problem_text(*validate_parts_grid(grain, parts, sixteenths)), "Invalid number: PIECES| Texture: x");
}

// The check stops at the first bad cell: what it tidied before stays, rows
// below are not touched.
TEST(PartsGridValidation, StopsAtFirstBadCellKeepingWhatItTidied)
{
  // The second row loses its trailing blank although it has no dimensions, so trimming does not
  // depend on the row being a record.
  t_memory_cell_table table = make_table({
      {L"1/2 ", L"3", L"", L"m "},
      {L"", L"", L"", L"only a label "},
      {L"3/4", L"x"},
      {L"7 ", L"8 ", L"", L"below "},
  });
  const auto problem = validate_parts_grid(table, parts, sixteenths);
  ASSERT_TRUE(problem);
  // Rows and columns count from 0, and the skipped row still counts, so the third row is 2 and its
  // Width is 1.
  EXPECT_EQ(*problem, (t_grid_problem{2, 1, msg_pieces_434, msg_width, L"x"}));
  EXPECT_EQ(row_texts(table, 0), (t_row_texts{L"0 1/2", L"3", L"1", L"m", L"", L"", L"", L"", L""}));
  // A row with neither dimension is no record: skipped, its text kept.
  EXPECT_EQ(table.text(1, 3), L"only a label");
  // The Length of the bad row already has its normal form.
  EXPECT_EQ(table.text(2, 0), L"0 3/4");
  EXPECT_EQ(row_texts(table, 3), (t_row_texts{L"7 ", L"8 ", L"", L"below ", L"", L"", L"", L"", L""}));
}

TEST(PartsGridValidation, CheckBoxColumnsAndColoursLeftAlone)
{
  // The blank after the 0 would vanish if this column were trimmed like the text columns.
  t_memory_cell_table table = make_table({{L"1", L"1", L"1", L"", L"", L"", L"", L"", L"0 "}});
  table.set_background(0, parts.Color, 0x0000ff);
  EXPECT_FALSE(validate_parts_grid(table, parts, sixteenths));
  EXPECT_EQ(table.text(0, parts.use_it), L"0 ");
  EXPECT_EQ(table.background(0, parts.Color), 0x0000ff);
}

TEST(PartsGridValidation, EmptyTableAndEmptyRowsPass)
{
  // Neither a table without rows nor fifty blank rows may yield a problem; a blank row is not
  // reported for its missing dimensions.
  t_memory_cell_table none(0, k_grid_columns);
  EXPECT_FALSE(validate_parts_grid(none, parts, sixteenths));
  t_memory_cell_table blank(50, k_grid_columns);
  EXPECT_FALSE(validate_parts_grid(blank, parts, sixteenths));
}

// Stock columns: Length, Width, Quantity, Material, Texture, Label, Price, Priority, Use it.
TEST(StockGridValidation, PriceAndPriority)
{
  struct t_case {
    const char* name;
    t_row_texts row;
    std::optional<int> bad_column;
    // Null in the refused cases, where it is not read: the loop moves on to the next case before
    // comparing the cells.
    const wchar_t* price_after;
    const wchar_t* priority_after;
  };
  // Empty Price and Priority cells are filled with 0. An accepted Price keeps its spelling, so 1e2
  // stays 1e2, unlike a dimension, which is rewritten. Priority must fit an int: 2147483648 is one
  // more than the largest and is refused. As in the parts grid, a Width of 0 passes and a Length
  // of 0 does not.
  const t_case cases[] = {
      {"EmptyBecomeZero", {L"1", L"1", L"1", L"", L"", L"", L"", L""}, {}, L"0", L"0"},
      {"ZeroPasses", {L"1", L"1", L"1", L"", L"", L"", L"0", L"0"}, {}, L"0", L"0"},
      {"ExponentKeepsText", {L"1", L"1", L"1", L"", L"", L"", L"1e2", L"3"}, {}, L"1e2", L"3"},
      {"NegativePrice", {L"1", L"1", L"1", L"", L"", L"", L"-0.01"}, 6, nullptr, nullptr},
      {"NanPrice", {L"1", L"1", L"1", L"", L"", L"", L"nan"}, 6, nullptr, nullptr},
      {"InfinitePrice", {L"1", L"1", L"1", L"", L"", L"", L"inf"}, 6, nullptr, nullptr},
      {"PriceWithText", {L"1", L"1", L"1", L"", L"", L"", L"12 EUR"}, 6, nullptr, nullptr},
      {"NegativePriority", {L"1", L"1", L"1", L"", L"", L"", L"0", L"-1"}, 7, nullptr, nullptr},
      {"PriorityAboveInt", {L"1", L"1", L"1", L"", L"", L"", L"0", L"2147483648"}, 7, nullptr, nullptr},
      {"StockQuantityAboveInt", {L"1", L"1", L"99999999999"}, 2, nullptr, nullptr},
      {"BarStock", {L"6000", L"0", L"1"}, {}, L"0", L"0"},
      {"NegativeWidth", {L"6000", L"-0.5", L"1"}, 1, nullptr, nullptr},
      {"LengthZero", {L"0", L"6000", L"1"}, 0, nullptr, nullptr},
      {"LengthAboveARun", {L"1e308", L"1", L"1"}, 0, nullptr, nullptr},
  };
  load_texts_english();
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_memory_cell_table table = make_table({c.row});
    const auto problem = validate_stock_grid(table, stock, sixteenths);
    ASSERT_EQ(problem.has_value(), c.bad_column.has_value());
    if (problem) {
      EXPECT_EQ(problem->column, *c.bad_column);
      EXPECT_EQ(problem->table_word, msg_stock_502);
      continue;
    }
    EXPECT_EQ(table.text(0, stock.Price), c.price_after);
    EXPECT_EQ(table.text(0, stock.Priority), c.priority_after);
  }
  t_memory_cell_table table = make_table({{L"1", L"1", L"1", L"", L"", L"", L"-1"}});
  EXPECT_EQ(grid_problem_text(*validate_stock_grid(table, stock, sixteenths)), "Invalid number: STOCK| Price: -1");
  // A pasted number of hundreds of digits is quoted shortened.
  t_memory_cell_table long_number = make_table({{L"1" + std::wstring(308, L'0'), L"1", L"1"}});
  // The cell holds 1 and 308 zeros, that is 1e308. This still fits a double, so it is refused for
  // its size and not as unreadable text. The message quotes the first digits and an ellipsis.
  EXPECT_EQ(grid_problem_text(*validate_stock_grid(long_number, stock, sixteenths)),
            "Invalid number: STOCK| Length: 10000000000000000000\u2026");
}

TEST(CanonicalInteger, AcceptsOnlyTheFormItPrints)
{
  // The last two arguments are the smallest and the largest value allowed.
  EXPECT_TRUE(is_canonical_integer(L"12", 1, 100));
  EXPECT_TRUE(is_canonical_integer(L"-3", -5, 5));
  // The limits are wide so that the form decides: 05 would print as 5 and -0 as 0, so neither
  // matches its own printed text. A digit from outside ASCII is refused as well. The last text
  // exceeds 64 bits and must not wrap round into the limits.
  for (const wchar_t* text : {L"", L"+5", L"05", L" 5", L"5 ", L"5.0", L"-0", L"1e2", L"٣", L"99999999999999999999"})
    EXPECT_FALSE(is_canonical_integer(text, -1000, 1000)) << std::wstring(text).size();
  // Well formed, so the upper limit alone refuses it.
  EXPECT_FALSE(is_canonical_integer(L"101", 1, 100));
}

}  // namespace
