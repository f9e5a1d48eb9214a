/*
 * Pins down how numbers in settings text are read and written. The readers take the leading number
 * of a text and fall back to 0 when there is none, and what the double writer produces has to come
 * back through the double reader as the same value. The final test repeats both directions under a
 * decimal-comma locale, where C library formatting would otherwise write a comma.
 */
#include "settings/xml_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "settings_test_helpers.h"

namespace {

TEST(XmlValues, IntegerTextReadsItsLeadingNumber)
{
  const struct {
    const char* text;
    int value;
  } cases[] = {
    {"42", 42}, {"  -17", -17}, {"+8", 8}, {"12abc", 12}, {"3.9", 3}, {"abc", 0}, {"", 0}, {"-", 0},
    {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"4294967295", INT_MAX},
    {"99999999999999999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999999", INT_MIN},
    {"1e9", 1},  // not an integer text beyond its first digit
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_int_text(c.text), c.value) << '"' << c.text << '"';
  // Null is checked apart from the table, whose failure message streams the text.
  EXPECT_EQ(parse_int_text(nullptr), 0);
}

TEST(XmlValues, DoubleTextReadsItsLeadingNumberAndRefusesNonFinite)
{
  const struct {
    const char* text;
    double value;
  } cases[] = {
    {"12.5", 12.5}, {" -0.25", -0.25}, {"+3", 3.0}, {"1e3", 1000.0}, {"7.5mm", 7.5},
    {"12,5", 12.0},  // a comma is not a decimal separator in these files
    {"abc", 0.0}, {"", 0.0}, {"nan", 0.0}, {"inf", 0.0}, {"-inf", 0.0}, {"1e999", 0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_double_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(XmlValues, DoubleTextKeepsSixDecimalsWhereExactAndLosesNothingElsewhere)
{
  EXPECT_EQ(format_settings_double(0.1), "0.100000");
  EXPECT_EQ(format_settings_double(100.0), "100.000000");
  EXPECT_EQ(format_settings_double(-2.5), "-2.500000");
  for (double v : {0.1234567891, 1e300, -1e-300, DBL_MAX, DBL_MIN, 1.0 / 3.0}) {
    const std::string text = format_settings_double(v);
    // 24 characters is one sign, 17 significant digits, a point and an exponent such as e-308,
    // enough to restore a double exactly.
    EXPECT_LE(text.size(), 24u) << text;
    EXPECT_EQ(parse_double_text(text.c_str()), v) << text;
  }
}

TEST(XmlValues, NumbersIgnoreADecimalCommaLocale)
{
  t_decimal_comma_locale comma;
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale available";
  EXPECT_EQ(format_settings_double(12.5), "12.500000");
  EXPECT_EQ(parse_double_text("12.5"), 12.5);
  EXPECT_EQ(format_int_text(-1234567), "-1234567");
}

} // namespace
