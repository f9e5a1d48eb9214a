/*
 * Checks the functions that judge text typed or imported by a user: values by field type, cells of
 * the parts and stock grids by column, and program version strings, along with the strict number
 * parsers and the UTF-8 conversions. Most checks come in pairs on either side of a limit, so a
 * changed limit shows up as one failing line. Several also pin what is left in the output variable
 * after a refusal, which differs from function to function.
 */
#include "project/value_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call of validate_import_value with its expected result. The members are filled by position,
// so their order has to match the rows of the table.
struct t_value_case {
  const char* text;
  std::uint8_t type;
  bool required;
  bool valid;
};

TEST(ValueChecks, ImportValueByType)
{
  // The limits are not all exact zeros: for type 9, 1/64 = 0.015625 passes, but 0.0000005 is
  // refused although it is above 0. For type 10 the largest 32-bit integer, 2147483647, passes and
  // 3000000000 does not.
  const t_value_case cases[] = {
      // type 7: -1 to 2
      {"-1", 7, false, true},
      {"2", 7, false, true},
      {"3", 7, false, false},
      {"-2", 7, false, false},
      {"1x", 7, false, false},
      // type 9: fraction above 0
      {"0", 9, true, false},
      {"1/64", 9, true, true},
      {"2 1/2", 9, true, true},
      {"", 9, true, false},
      {"0.0000005", 9, true, false},
      // type 8: any fraction; empty passes even when required
      {"", 8, true, true},
      {"abc", 8, false, false},
      {"10 3/16x", 8, false, false},
      // types 5 and 10, 4, 2
      {"0", 10, false, true},
      {"-1", 10, false, false},
      {"0", 5, false, true},
      {"-1", 5, false, false},
      {"0.0", 4, false, true},
      {"-0.5", 4, false, false},
      {"1", 2, false, false},
      {"", 2, false, true},
      // non-finite and out-of-range input never passes
      {"inf", 3, false, false},
      {"nan", 3, false, false},
      {"-inf", 4, false, false},
      {"1e999", 3, false, false},
      {"inf", 9, false, false},
      {"nan", 8, false, false},
      {"1e400", 9, false, false},
      {"3000000000", 10, false, false},
      {"2147483647", 10, false, true},
      {"-2147483649", 1, false, false},
      {"0x10", 1, false, false},
      {"0x1p3", 3, false, false},
      // empty required integer or real reads as 0 and passes
      {"", 1, true, true},
      {"", 3, true, true},
  };
  for (const t_value_case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" type " + std::to_string(c.type));
    EXPECT_EQ(validate_import_value(c.text, c.type, c.required), c.valid);
  }
  // A null text of a required field passes only any-text and fraction types.
  EXPECT_TRUE(validate_import_value(nullptr, 0, true));
  EXPECT_TRUE(validate_import_value(nullptr, 8, true));
  // Null is stricter than empty here: the table above lets an empty required text of type 1 pass.
  EXPECT_FALSE(validate_import_value(nullptr, 1, true));
  EXPECT_FALSE(validate_import_value(nullptr, 9, true));
}

TEST(ValueChecks, StrictWholeTextParses)
{
  std::int64_t integer = -5;
  // A trailing space makes the parse fail, yet the number read so far is stored. Callers must go
  // by the return value, not by whether the variable changed.
  EXPECT_FALSE(parse_integer_text("12 ", &integer));
  EXPECT_EQ(integer, 12);
  // Empty text is a success and gives 0, so a caller that needs a number has to test for emptiness
  // itself.
  EXPECT_TRUE(parse_integer_text("", &integer));
  EXPECT_EQ(integer, 0);
  EXPECT_TRUE(parse_integer_text("  -42", &integer));
  EXPECT_EQ(integer, -42);
  EXPECT_TRUE(parse_integer_text("+7", &integer));
  EXPECT_EQ(integer, 7);
  EXPECT_FALSE(parse_integer_text("99999999999999999999", &integer));
  // Set again because the failed call before may have written to it; null text must leave the 3
  // alone.
  integer = 3;
  EXPECT_FALSE(parse_integer_text(nullptr, &integer));
  EXPECT_EQ(integer, 3);

  double real = 0;
  EXPECT_TRUE(parse_double_text("12.5", &real));
  EXPECT_DOUBLE_EQ(real, 12.5);
  EXPECT_FALSE(parse_double_text("12,5", &real));  // '.' is the decimal point here
  EXPECT_FALSE(parse_double_text("inf", &real));
  EXPECT_FALSE(parse_double_text("nan", &real));
  EXPECT_FALSE(parse_double_text("1e309", &real));
  EXPECT_TRUE(parse_double_text("1e-7", &real));
  EXPECT_DOUBLE_EQ(real, 1e-7);
}

TEST(ValueChecks, GridCells)
{
  t_parts_column_map columns;
  columns.Length = 0;
  columns.Width = 1;
  columns.Quantity = 2;
  columns.Material = 3;
  t_stock_column_map stock_columns;
  stock_columns.Quantity = 2;
  stock_columns.Price = 6;
  stock_columns.Priority = 7;
  // The last argument is a lower limit for the length with a small tolerance: 4.9999995 falls
  // short of 5 by 0.0000005 and passes, 4.99 falls short by 0.01 and does not.
  EXPECT_TRUE(validate_parts_grid_cell("4.9999995", 0, columns, 5));
  EXPECT_FALSE(validate_parts_grid_cell("4.99", 0, columns, 5));
  EXPECT_FALSE(validate_parts_grid_cell("abc", 1, columns, 5));
  EXPECT_TRUE(validate_parts_grid_cell("abc", 3, columns, 5));
  EXPECT_FALSE(validate_parts_grid_cell("0", 2, columns, 5));
  EXPECT_FALSE(validate_parts_grid_cell("3000000000", 2, columns, 5));
  EXPECT_FALSE(validate_parts_grid_cell("inf", 0, columns, 5));
  EXPECT_TRUE(validate_parts_grid_cell("", 0, columns, 5));

  // A price may be 0, while a quantity of 0 is refused in the last check of this test.
  EXPECT_TRUE(validate_stock_grid_cell("0", 6, stock_columns, 0));
  EXPECT_FALSE(validate_stock_grid_cell("-0.5", 6, stock_columns, 0));
  EXPECT_FALSE(validate_stock_grid_cell("nan", 6, stock_columns, 0));
  EXPECT_FALSE(validate_stock_grid_cell("-1", 7, stock_columns, 0));
  EXPECT_FALSE(validate_stock_grid_cell("0", 2, stock_columns, 0));
}

TEST(ValueChecks, Versions)
{
  int v[4] = {9, 9, 9, 9};
  ASSERT_TRUE(parse_version_string("2023.4.8.4", v));
  EXPECT_EQ(v[0], 2023);
  EXPECT_EQ(v[3], 4);
  // The nines are markers that show whether a failed parse wrote anything.
  int untouched[4] = {9, 9, 9, 9};
  EXPECT_FALSE(parse_version_string("1.2.3", untouched));
  EXPECT_FALSE(parse_version_string("", untouched));
  EXPECT_FALSE(parse_version_string("a.1.2.3", untouched));
  EXPECT_FALSE(parse_version_string("99999999999.1.2.3", untouched));  // would overflow an int
  EXPECT_EQ(untouched[0], 9);
  // A fifth number is ignored, while fewer than four are refused.
  ASSERT_TRUE(parse_version_string("1.2.3.4.5", v));
  EXPECT_EQ(v[3], 4);

  // True means the first version is strictly newer; equal versions give false. The earliest number
  // that differs decides, so 2024.0.0.0 beats 2023.12.31.9.
  EXPECT_TRUE(compare_versions(2023, 4, 8, 5, 2023, 4, 8, 4));
  EXPECT_FALSE(compare_versions(2023, 4, 8, 4, 2023, 4, 8, 5));
  EXPECT_FALSE(compare_versions(2023, 4, 8, 4, 2023, 4, 8, 4));
  EXPECT_TRUE(compare_versions(2024, 0, 0, 0, 2023, 12, 31, 9));
}

TEST(ValueChecks, TextConversionsAreUtf8WhateverTheLocale)
{
  EXPECT_EQ(wide_text_to_new_multibyte(nullptr), nullptr);
  EXPECT_EQ(multibyte_text_to_new_wide(nullptr), nullptr);
  // Each result owns its text and lives until the end of the statement, so the pointer from get()
  // must not be kept beyond it.
  EXPECT_STREQ(wide_text_to_new_multibyte(L"ä中").get(), "\xC3\xA4\xE4\xB8\xAD");
  EXPECT_STREQ(multibyte_text_to_new_wide("\xC3\xA4\xE4\xB8\xAD").get(), L"ä中");
  // The byte FF cannot occur in UTF-8; it becomes the replacement character U+FFFD instead of
  // failing the whole text.
  EXPECT_STREQ(multibyte_text_to_new_wide("a\xFF").get(), L"a\xFFFD");
  EXPECT_STREQ(wide_text_to_new_multibyte(L"").get(), "");
}

}  // namespace
