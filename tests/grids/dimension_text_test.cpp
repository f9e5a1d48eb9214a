/*
 * Runs one table of texts through two dimension checks, one that demands a value above zero and
 * one that also takes zero, and compares the verdict and the normal text written back. Each case
 * holds two verdicts but a single normal text, because the form is the same whichever check
 * accepts it. A second test covers the empty text, where the value passed in decides.
 */
#include "grids/dimension_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct t_case {
  const char* name;
  const wchar_t* text;
  // Selects the finest step for fractions: 0 halves, 2 eighths, 3 sixteenths. A fraction between
  // two steps goes up, not to the nearest: 1/3 is 5.33 sixteenths and becomes 6, which is written
  // 3/8. Decimals are not stepped.
  int precision_index;
  t_dimension_check positive;
  // Differs from positive just for values at zero or within the tolerance around it, such as 5e-7
  // and -5e-7.
  t_dimension_check non_negative;
  const wchar_t* normal;  // for the variants that accept the text
};

using enum t_dimension_check;

// Sixteenths (index 3) unless the case says otherwise.
const t_case cases[] = {
    {"FractionAlone", L"3/4", 3, valid, valid, L"0 3/4"},
    {"ThirdsRaisedToEighths", L"1 1/3", 3, valid, valid, L"1 3/8"},
    {"CarryIntoWholePart", L"2 31/32", 3, valid, valid, L"3"},
    {"TrailingZeroDropped", L"12.50", 3, valid, valid, L"12.5"},
    {"DecimalKept", L"0.3", 3, valid, valid, L"0.3"},
    {"Zero", L"0", 3, out_of_range, valid, L"0"},
    {"Negative", L"-4", 3, out_of_range, out_of_range, L""},
    {"ZeroDenominator", L"1/0", 3, not_a_number, not_a_number, L""},
    {"Unit", L"12 mm", 3, not_a_number, not_a_number, L""},
    {"ThirdAtHalves", L"1/3", 0, valid, valid, L"0 1/2"},
    {"FiveSixteenthsAtEighths", L"5/16", 2, valid, valid, L"0 3/8"},
    {"FiveSixteenthsKept", L"5/16", 3, valid, valid, L"0 5/16"},
    {"DecimalNeverStepped", L"12.34", 0, valid, valid, L"12.34"},
    {"SevenDecimalsRoundedToSix", L"1.1234567", 3, valid, valid, L"1.123457"},
    {"BelowTolerance", L"5e-7", 3, out_of_range, valid, L"0"},
    {"NegativeWithinTolerance", L"-5e-7", 3, out_of_range, valid, L"-0"},
    {"MixedDecimalAndFraction", L"1.5 1/2", 3, valid, valid, L"1.5 1/2"},
    {"Infinity", L"inf", 3, not_a_number, not_a_number, L""},
    {"NotANumber", L"nan", 3, not_a_number, not_a_number, L""},
    {"BeyondDouble", L"1e999", 3, not_a_number, not_a_number, L""},
    {"Exponent", L"1e3", 3, valid, valid, L"1000"},
};

TEST(DimensionText, ChecksRangeStepAndNormalText)
{
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool positive : {true, false}) {
      t_fraction value;
      // A marker that shows whether a refused text leaves the output as it was.
      std::wstring normal = L"untouched";
      const t_dimension_check result =
          positive ? check_positive_dimension_text(c.text, c.precision_index, value, normal)
                   : check_non_negative_dimension_text(c.text, c.precision_index, value, normal);
      const t_dimension_check expected = positive ? c.positive : c.non_negative;
      EXPECT_EQ(result, expected) << (positive ? "positive" : "not negative");
      EXPECT_EQ(normal, expected == valid ? std::wstring(c.normal) : L"untouched");
    }
  }
}

// An empty text reads as no number and checks the value passed in.
TEST(DimensionText, EmptyTextChecksTheValuePassedIn)
{
  t_fraction fresh;
  std::wstring normal;
  EXPECT_EQ(check_positive_dimension_text(L"", 3, fresh, normal), out_of_range);
  EXPECT_EQ(check_non_negative_dimension_text(L"", 3, fresh, normal), valid);
  EXPECT_EQ(normal, L"0");
  t_fraction earlier;
  // Set as a double, the value is printed as a decimal, 7.25, and not as 7 1/4.
  earlier.set_double(7.25);
  EXPECT_EQ(check_positive_dimension_text(L"", 3, earlier, normal), valid);
  EXPECT_EQ(normal, L"7.25");
}

}  // namespace
