/*
 * Tests turning numbers into text and back: fractions with a whole part, fixed and adaptive
 * decimals, and the time stamp. Tables pair inputs with expected results, and extreme or random
 * values cover what a table cannot. The text must not follow the numeric locale, so one test asks
 * for a decimal comma while it runs. Formatter and parser are also checked against each other,
 * since an accepted text must format to one that reads back as nearly the same value.
 */
#include "foundation/number_text.h"

#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Takes the parts in reading order; t_fraction itself has numerator and denominator before the
// whole part.
t_fraction mixed(double whole, std::int64_t n, std::int64_t d)
{
  return t_fraction{n, d, whole};
}

// Switches the numeric locale to one with a decimal comma when the machine
// has one, and restores "C" afterwards.
struct decimal_comma_locale {
  bool active = false;
  decimal_comma_locale()
  {
    // setlocale returns null and changes nothing when a locale is not installed, so the next name
    // is tried. With none of them present, the test runs under the locale already in force.
    for (const char* name : {"de_DE.UTF-8", "ro_RO.UTF-8", "fr_FR.UTF-8", "de_DE", "ro_RO"})
      if (std::setlocale(LC_NUMERIC, name)) {
        active = true;
        break;
      }
  }
  // The locale belongs to the whole process. Restoring it in the destructor also covers a test
  // that a fatal assertion ends early.
  ~decimal_comma_locale() { std::setlocale(LC_NUMERIC, "C"); }
};

}  // namespace

TEST(FractionText, Format)
{
  struct row {
    t_fraction f;
    const char* text;
  };
  // A numerator of 0 drops the fraction, so 10 with 0/16 prints as 10, but a whole part of 0 is
  // written before a fraction, as in 0 3/8. Decimals stop at six places, and negative zero loses
  // its sign.
  const row rows[] = {
      {mixed(3, 1, 2), "3 1/2"}, {mixed(0, 3, 8), "0 3/8"},        {mixed(12.5, 0, 1), "12.5"},
      {mixed(10, 0, 16), "10"},  {mixed(2.0000000001, 0, 1), "2"}, {mixed(1.0 / 3.0, 0, 1), "0.333333"},
      {mixed(-4, 0, 1), "-4"},   {mixed(-4, 1, 4), "-4 1/4"},      {mixed(3000000000.0, 0, 1), "3000000000"},
      {mixed(-0.0, 0, 1), "0"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(fraction_to_narrow_text(r.f), r.text);
    const std::string narrow = r.text;
    EXPECT_EQ(fraction_to_text(r.f), std::wstring(narrow.begin(), narrow.end()));
    t_wide_string s;
    // The string starts with other text, so any leftover of the old content would show.
    s.assign_wide(L"old");
    s.assign_fraction_text(r.f);
    EXPECT_EQ(s.str(), std::wstring(narrow.begin(), narrow.end()));
  }
}

TEST(FractionText, ExtremeValuesStayBounded)
{
  // Every double must format, and the buffer form must stay inside its buffer.
  const double values[] = {
      1e300, -1.7976931348623157e308, 5e-324, 2.5000004, std::numeric_limits<double>::infinity(), std::nan("")};
  for (double v : values) {
    SCOPED_TRACE(v);
    // The largest 64-bit numerator and denominator add as many digits as these fields can give.
    const t_fraction f = mixed(v, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max());
    const std::string text = fraction_to_narrow_text(f);
    EXPECT_FALSE(text.empty());
    char small[12];
    fraction_format_narrow(f, small, sizeof small);
    // The buffer form cuts the text instead of overrunning: of 12 bytes, 11 take the start of the
    // full text and the last the terminator.
    EXPECT_EQ(std::string(small), text.substr(0, sizeof small - 1));
  }
  EXPECT_EQ(fraction_to_narrow_text(mixed(1e300, 0, 1)).size(), 301u);
  char none[1] = {'x'};
  // One byte has room for the terminator only; the 'x' beforehand shows that it really is written.
  fraction_format_narrow(mixed(5, 0, 1), none, 1);
  EXPECT_EQ(none[0], '\0');
}

TEST(FractionText, Parse)
{
  struct row {
    const char* text;
    bool ok;
    double whole;
    std::int64_t n, d;
  };
  // Without a whole part the sign goes to the numerator: -1/2 gives 0 and -1/2, while -3 1/2 gives
  // -3 and 1/2. A missing numerator reads as 0, so /4 is accepted as 0/4. A number too big for 64
  // bits reads as 0 and the text is rejected.
  const row rows[] = {
      {"  10 3/16\r\n", true, 10, 3, 16},
      {"12.5", true, 12.5, 0, 1},
      {"-3 1/2", true, -3, 1, 2},
      {"5/4", true, 0, 5, 4},
      {"-1/2", true, 0, -1, 2},
      {"1 / 2", true, 0, 1, 2},
      {"/4", true, 0, 0, 4},
      {"x 1/2", true, 0, 1, 2},  // whole part read up to where it stops
      {"+7", true, 7, 0, 1},
      {".5", true, 0.5, 0, 1},
      {"1e3", true, 1000, 0, 1},
      {"1/0", false, 0, 1, 0},
      {"abc", false, 0, 0, 1},
      {"10 3/16x", false, 10, 3, 16},
      {"3\t1/2", false, 0, 3, 2},  // only a space separates whole and fraction
      {"3 x/4", false, 3, 0, 4},
      {"2,5", false, 2, 0, 1},  // never the locale's comma
      {"+-5", false, 0, 0, 1},
      {"0x10", false, 0, 0, 1},
      {"inf", false, 0, 0, 1},
      {"-infinity", false, 0, 0, 1},
      {"nan", false, 0, 0, 1},
      {"1e999", false, 0, 0, 1},
      {"inf 1/2", false, 0, 1, 2},
      {"1/99999999999999999999", false, 0, 1, 0},
      {"99999999999999999999/2", false, 0, 0, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    // Starts from 99 1/3, a value no row expects, so a parser that left the fraction untouched
    // would be noticed.
    t_fraction f = mixed(99, 1, 3);
    EXPECT_EQ(parse_fraction_text(f, r.text), r.ok);
    EXPECT_EQ(f.numerator, r.n);
    EXPECT_EQ(f.denominator, r.d);
    // For a rejected text the whole column is not compared; only the numerator and denominator
    // are.
    if (r.ok) {
      EXPECT_EQ(f.whole, r.whole);
    }
    EXPECT_TRUE(std::isfinite(f.whole));  // a rejected text never leaves inf or nan behind
  }
  // Blank text is accepted and leaves the fraction as it was, here 99 1/3. A null pointer is
  // treated the same way.
  for (const char* blank : {"", "   ", " \t\r\n"}) {
    SCOPED_TRACE(blank);
    t_fraction f = mixed(99, 1, 3);
    EXPECT_TRUE(parse_fraction_text(f, blank));
    EXPECT_EQ(fraction_to_narrow_text(f), "99 1/3");
  }
  t_fraction f = mixed(99, 1, 3);
  EXPECT_TRUE(parse_fraction_text(f, nullptr));
  EXPECT_EQ(f.whole, 99);
}

TEST(FractionText, RoundTrip)
{
  // No whole part here needs more than six decimals, so the text loses nothing and the strict
  // comparison below can hold.
  const t_fraction values[] = {mixed(10, 3, 16), mixed(0, 1, 2),           mixed(-7, 5, 8),   mixed(12.5, 0, 1),
                               mixed(0.1, 0, 1), mixed(123456789, 31, 32), mixed(-0.25, 0, 1)};
  for (const t_fraction& v : values) {
    const std::string text = fraction_to_narrow_text(v);
    SCOPED_TRACE(text);
    t_fraction back;
    ASSERT_TRUE(parse_fraction_text(back, text.c_str()));
    EXPECT_EQ(back.numerator, v.numerator);
    EXPECT_EQ(back.denominator, v.denominator);
    EXPECT_DOUBLE_EQ(back.whole, v.whole);
  }
}

TEST(NumberText, NeededDecimalsAndAdaptiveFormat)
{
  EXPECT_EQ(count_needed_decimals(2.0000004, 1e-6), 0);
  EXPECT_EQ(count_needed_decimals(0.1, 1e-6), 1);
  // 2.5 is nearer than 1e-6, yet seven places are needed: the results fit a tolerance applied
  // after the decimal point is shifted. One place along, 25.000004 is still 4e-6 away from a whole
  // number.
  EXPECT_EQ(count_needed_decimals(2.5000004, 1e-6), 7);
  EXPECT_GT(count_needed_decimals(1.0 / 3.0, 1e-6), 6);
  // Values that would run the count forever end at the bound.
  EXPECT_EQ(count_needed_decimals(std::numeric_limits<double>::infinity(), 1e-6), k_max_needed_decimals);
  EXPECT_EQ(count_needed_decimals(std::nan(""), 1e-6), k_max_needed_decimals);
  // A double this large has no fractional part, so no decimals are needed; 5e-324 lies within the
  // tolerance of 0 from the start.
  EXPECT_EQ(count_needed_decimals(1.7e308, 1e-6), 0);
  EXPECT_EQ(count_needed_decimals(5e-324, 1e-6), 0);
  EXPECT_LE(count_needed_decimals(5e-324, 0.0), k_max_needed_decimals);

  struct row {
    double x;
    const char* text;
  };
  // At most six decimals are printed. 2.5000004 needs seven, so it gets the full six and keeps its
  // zeros, while 2.25 needs two and shows just those.
  const row rows[] = {
      {0.1, "0.1"},
      {2.25, "2.25"},
      {7, "7"},
      {0.1234567, "0.123457"},
      {2.5000004, "2.500000"},
      {-1.5, "-1.5"},
      {2.0000004, "2"},
      {1e20, "100000000000000000000"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    char buffer[64];
    const int n = format_number_adaptive(buffer, sizeof buffer, r.x);
    EXPECT_STREQ(buffer, r.text);
    EXPECT_EQ(n, static_cast<int>(std::string(r.text).size()));
    wchar_t wide[64];
    format_number_adaptive_wide(wide, 64, r.x);
    const std::string narrow = r.text;
    EXPECT_EQ(std::wstring(wide), std::wstring(narrow.begin(), narrow.end()));
  }
  char tiny[4];
  // The return value is the length actually written, 3, not the 7 characters of the full text as
  // snprintf would report.
  EXPECT_EQ(format_number_adaptive(tiny, sizeof tiny, 12345.5), 3);
  EXPECT_STREQ(tiny, "123");
  char inf_text[16];
  format_number_adaptive(inf_text, sizeof inf_text, std::numeric_limits<double>::infinity());
  EXPECT_STREQ(inf_text, "inf");
}

TEST(NumberText, FixedTextIsCompleteAndLocaleFree)
{
  decimal_comma_locale comma;  // the numbers must not follow it
  EXPECT_EQ(format_double_text(2.5), "2.500000");
  // Fixed text keeps the minus sign of a value that rounds to zero, unlike the fraction text,
  // which prints -0.0 as 0.
  EXPECT_EQ(format_double_text(-0.0000004), "-0.000000");
  // Large values are written in full, not cut to a fixed width.
  EXPECT_EQ(format_double_text(1e30), "1000000000000000019884624838656.000000");
  EXPECT_EQ(fraction_to_narrow_text(mixed(12.5, 0, 1)), "12.5");
  t_fraction f;
  EXPECT_TRUE(parse_fraction_text(f, "12.5"));
  EXPECT_EQ(f.whole, 12.5);
  t_wide_string s;
  s.init_from_double(2.5);
  EXPECT_EQ(s.str(), L"2.500000");
}

TEST(NumberText, TimeStampShape)
{
  const std::string stamp = make_time_stamp();
  // The time differs from run to run, so only the pattern is compared: d stands for a digit, and
  // the other places must be underscores.
  const std::string shape = "dddd_dd_dd_dd_dd_dd";
  ASSERT_EQ(stamp.size(), shape.size()) << stamp;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd')
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    else
      EXPECT_EQ(stamp[i], '_') << stamp;
  }
}

TEST(FractionText, RandomTextsNeverMisbehave)
{
  // Random texts from the characters that matter to the reader: whatever
  // they hold, parsing ends, and an accepted text gives a finite value
  // whose own text reads back to the same value.
  const std::string alphabet = "0123456789 /.-+eEinfa\t\r\nx";
  std::mt19937 gen(31);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int n = static_cast<int>(gen() % 14);
    for (int k = 0; k < n; ++k)
      text += alphabet[gen() % alphabet.size()];
    SCOPED_TRACE(text);
    t_fraction f;
    if (!parse_fraction_text(f, text.c_str()))
      continue;
    ASSERT_TRUE(std::isfinite(f.whole));
    ASSERT_NE(f.denominator, 0);
    t_fraction back;
    ASSERT_TRUE(parse_fraction_text(back, fraction_to_narrow_text(f).c_str()));
    EXPECT_EQ(back.numerator, f.numerator);
    // With a numerator of 0 the text drops the fraction, so 0/4 reads back with denominator 1.
    if (f.numerator != 0) {
      EXPECT_EQ(back.denominator, f.denominator);
    }
    // The text keeps six decimals, which can shift a small value by up to half of 1e-6; the factor
    // widens the tolerance for large values.
    EXPECT_NEAR(back.to_double(), f.to_double(), 1e-6 * (1 + std::fabs(f.to_double())));
  }
}
