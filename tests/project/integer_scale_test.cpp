/*
 * Pins down how decimal lengths become integers and come back. A group of values shares one scale,
 * a power of ten that grows from value to value until each is whole; the digits count its
 * exponent. Whether the scaled values stay inside the limit is a separate question, asked once the
 * scale is final. The way back rounds to a wanted number of decimals or, in fractional projects,
 * yields a reduced fraction.
 */
#include "project/integer_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct t_scale_case {
  const char* name;
  std::vector<double> values;
  bool ok;
  double scale;
  int digits;
};

TEST(IntegerScale, ChoosesTheSmallestPowerOfTenForAllValues)
{
  const t_scale_case cases[] = {
      {"whole values keep scale 1", {2000, 1000, 3}, true, 1, 0},
      {"half and quarter need 100", {0.5, 0.25}, true, 100, 2},
      {"a sixteenth needs 10000", {0.0625}, true, 10000, 4},
      {"later whole values do not lower it", {0.001, 5, 7}, true, 1000, 3},
      {"a negative value only adds its decimals", {-0.5}, true, 10, 1},
      // One third never becomes whole: the scale grows past the limit.
      {"one third fails", {1.0 / 3.0}, false, 1e9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double scale = 1.0;
    std::int32_t digits = 0;
    bool ok = true;
    // Scale and digits carry over between values: 0.5 raises the scale to 10, then 0.25 raises it
    // to 100. After a failure the && skips the rest, so the scale stays where the failing value
    // left it.
    for (double v : c.values)
      ok = ok && scale_value_to_integer(v, scale, digits);
    EXPECT_EQ(ok, c.ok);
    EXPECT_DOUBLE_EQ(scale, c.scale);
    EXPECT_EQ(digits, c.digits);
  }
}

TEST(IntegerScale, LimitIsInclusive)
{
  // The limit applies to value times scale, so 21474836.4 at scale 10 lands exactly on 214748364
  // and still fits.
  EXPECT_TRUE(value_fits_scale(214748364.0, 1.0));
  EXPECT_TRUE(value_fits_scale(21474836.4, 10.0));
  EXPECT_FALSE(value_fits_scale(214748365.0, 1.0));
  // 300000 with a width of 0.001 in the same group: scale 1000, then the
  // length no longer fits.
  double scale = 1.0;
  std::int32_t digits = 0;
  ASSERT_TRUE(scale_value_to_integer(300000, scale, digits));
  ASSERT_TRUE(scale_value_to_integer(0.001, scale, digits));
  EXPECT_DOUBLE_EQ(scale, 1000.0);
  EXPECT_FALSE(value_fits_scale(300000, scale));
  EXPECT_TRUE(value_fits_scale(-3e9, 1.0));
}

TEST(IntegerScale, ScaledIntegersRoundToNearest)
{
  EXPECT_EQ(to_scaled_integer(0.29, 100), 29);  // 28.999999999999996 before rounding
  EXPECT_EQ(to_scaled_integer(32.3, 10), 323);
  EXPECT_EQ(to_scaled_integer(1.001, 1000), 1001);
  EXPECT_EQ(to_scaled_integer(5980, 1), 5980);
  EXPECT_EQ(to_scaled_integer(3e12, 1000), 3000000000000000);  // beyond 32 bits, no wrap
}

TEST(IntegerScale, IntegersComeBackRoundedNotTruncated)
{
  struct t_case {
    std::int64_t value;
    int digits;
    int keep;
    double expected;
  };
  const t_case cases[] = {
      {29, 2, 2, 0.29},    {323, 1, 3, 32.3},
      {1001, 3, 3, 1.001}, {1237, 2, 1, 12.4},                   // rounded to one decimal, not cut to 12.3
      {1234, 2, 1, 12.3},  {-1235, 2, 1, -12.4},                 // half away from zero
      {5980, 0, 3, 5980},  {4000000000000, 3, 1, 4000000000.0},  // far beyond 32 bits
      {29, 2, -1, 0.29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Compared exactly, not within a tolerance: the result must be the very double that the
    // literal gives. For 1237 with 2 digits the value is 12.37, and keeping 1 decimal gives 12.4;
    // a keep of -1 drops nothing.
    EXPECT_EQ(scaled_integer_to_decimal(c.value, c.digits, c.keep), c.expected);
  }
}

}  // namespace

namespace {

TEST(IntegerScale, FractionsScaleThroughTheirValueAndReportTheFailingValue)
{
  t_fraction sixteenth;
  sixteenth.numerator = 1;
  sixteenth.denominator = 16;
  double scale = 1.0;
  std::int32_t digits = 0;
  t_fraction failing;
  ASSERT_TRUE(scale_to_integer(sixteenth, scale, digits, failing));
  EXPECT_DOUBLE_EQ(scale, 10000.0);

  t_fraction third;
  third.numerator = 1;
  third.denominator = 3;
  // Scaling goes on from the scale it is handed, so both values are reset before an unrelated
  // fraction.
  scale = 1.0;
  digits = 0;
  EXPECT_FALSE(scale_to_integer(third, scale, digits, failing));
  EXPECT_EQ(failing.numerator, 1);
  EXPECT_EQ(failing.denominator, 3);

  t_fraction big;
  big.set_double(300000);
  // 300000 times 1000 is 300000000, above the limit, and the value that broke it is handed back
  // for the message.
  EXPECT_FALSE(fits_scale_limit(big, failing, 1000.0));
  EXPECT_DOUBLE_EQ(failing.to_double(), 300000.0);
}

TEST(IntegerScale, IntegersBecomeExactFractionsInFractionalProjects)
{
  // Scale 10000: 625 is 1/16 with no whole part.
  t_fraction f = scaled_integer_to_fraction(625, 4, true);
  EXPECT_EQ(f.whole, 0.0);
  EXPECT_EQ(f.numerator, 1);
  EXPECT_EQ(f.denominator, 16);
  // 105000 over 10000 is 10 with 5000/10000 left, which reduces to 1/2.
  f = scaled_integer_to_fraction(105000, 4, true);  // 10 1/2
  EXPECT_EQ(f.whole, 10.0);
  EXPECT_EQ(f.numerator, 1);
  EXPECT_EQ(f.denominator, 2);
  f = scaled_integer_to_fraction(120000, 4, true);  // whole
  EXPECT_EQ(f.whole, 12.0);
  EXPECT_EQ(f.numerator, 0);
  // Without fractions the entire decimal number sits in whole and the numerator stays 0.
  f = scaled_integer_to_fraction(1237, 2, false, 1);
  EXPECT_EQ(f.whole, 12.4);
  EXPECT_EQ(f.numerator, 0);
}

}  // namespace
