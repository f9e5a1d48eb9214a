/*
 * Checks a table of optional text cells that grows as cells are set, and how rows are dropped,
 * tables swapped and settings reset. A cell that was never set, or was set to null, reads as null,
 * while blank text reads as an empty string.
 */
#include "project/text_table.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTable, CellsGrowTheTableAndAreTrimmed)
{
  t_text_table table;
  EXPECT_EQ(table.separator(), ';');
  table.set_cell(0, 0, "  a \t");
  table.set_cell(2, 3, "x");
  table.set_cell(1, 1, "   ");
  table.set_cell(1, 0, nullptr);
  ASSERT_EQ(table.row_count(), 3u);
  ASSERT_EQ(table.column_count(), 4u);
  EXPECT_STREQ(table.cell(0, 0), "a");
  EXPECT_STREQ(table.cell(1, 1), "");  // white space alone is an empty text, not absent
  EXPECT_EQ(table.cell(1, 0), nullptr);
  EXPECT_EQ(table.cell(0, 3), nullptr);  // earlier rows are padded
  EXPECT_EQ(table.cell(7, 0), nullptr);
  EXPECT_EQ(table.cell(0, 9), nullptr);

  // Unlike set_cell, this never adds a row, though it may add columns: here four become six.
  table.set_cell_in_row(5, 0, "ignored");
  EXPECT_EQ(table.row_count(), 3u);
  table.set_cell_in_row(0, 5, "y");
  EXPECT_EQ(table.column_count(), 6u);
}

TEST(TextTable, RemovingAndKeepingRows)
{
  t_text_table table;
  table.set_cell(0, 0, "a");
  table.set_cell(1, 0, "");
  table.set_cell(2, 2, "c");
  // Row 1 holds nothing but an empty text and goes, so "c" moves up to row 1.
  table.remove_empty_rows();
  ASSERT_EQ(table.row_count(), 2u);
  EXPECT_EQ(table.column_count(), 3u);
  EXPECT_STREQ(table.cell(1, 2), "c");

  // One flag per row, in order; zero drops the row.
  const char flags[2] = {0, 1};
  table.keep_rows(flags);
  ASSERT_EQ(table.row_count(), 1u);
  EXPECT_STREQ(table.cell(0, 2), "c");

  t_text_table other;
  other.set_separator(',');
  // The separator travels with the rows.
  table.swap(other);
  EXPECT_EQ(table.row_count(), 0u);
  EXPECT_EQ(table.separator(), ',');
  EXPECT_EQ(other.row_count(), 1u);
  other.clear();
  EXPECT_EQ(other.column_count(), 0u);
  table.reset();
  EXPECT_EQ(table.separator(), ';');
}

}  // namespace
