/*
 * Checks mixed-number arithmetic, where a value is a whole part held as a double plus a numerator
 * over a denominator. Tables compare the stored fields for chosen cases, and a seeded random run
 * compares results with an independent integer rational. The fraction takes the sign of the whole
 * part, so values between -1 and 0 have no fraction form and are kept as decimals. Other tests
 * cover operands that are the same object, overflow, rounding to a grid and comparison within a
 * tolerance.
 */
#include "foundation/fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

namespace {

// The whole part comes first here but last in the aggregate. Nothing is reduced or checked, so
// tests can build 6/8 or even 3/0.
t_fraction mixed(double whole, std::int64_t n, std::int64_t d)
{
  return t_fraction{n, d, whole};
}

// Compares the stored form, not the value: 2/8 fails where 1/4 is expected.
void expect_fields(const t_fraction& f, double whole, std::int64_t n, std::int64_t d)
{
  EXPECT_EQ(f.whole, whole);
  EXPECT_EQ(f.numerator, n);
  EXPECT_EQ(f.denominator, d);
}

// Exact rational p / q (q > 0) used as the oracle for the exact arithmetic.
struct rational {
  long long p = 0, q = 1;
};

// Moves the sign to p and reduces, so equal values have equal fields: 6/-8 becomes -3/4. Zero
// becomes 0/1, because gcd(0, q) is q. q must not be zero.
rational normalised(long long p, long long q)
{
  if (q < 0) {
    p = -p;
    q = -q;
  }
  const long long g = std::gcd(p < 0 ? -p : p, q);
  return {p / g, q / g};
}

rational value_of(const t_fraction& f)
{
  // The cast drops decimals, so f.whole must be a whole number here.
  const long long w = static_cast<long long>(f.whole);
  // The fraction moves away from zero with a negative whole part: -2 1/2 is (-2 * 2 - 1) / 2 =
  // -5/2. The small threshold treats a whole part just below zero as positive.
  const long long s = f.whole < -1e-6 ? -1 : 1;
  return normalised(w * f.denominator + s * f.numerator, f.denominator);
}

// Gives a denominator from 1 to 32, a numerator below it that may not be reduced, and a whole part
// from 0 to 39. These ranges keep the oracle's products far inside 64 bits.
t_fraction random_fraction(std::mt19937& gen, bool allow_negative)
{
  const std::int64_t d = 1 + static_cast<std::int64_t>(gen() % 32);
  const std::int64_t n = static_cast<std::int64_t>(gen() % static_cast<unsigned>(d));
  double whole = static_cast<double>(gen() % 40);
  // A whole part of 0 stays as it is, since it cannot carry a minus sign for the fraction.
  if (allow_negative && gen() % 2 == 0 && whole > 0)
    whole = -whole;
  return mixed(whole, n, d);
}

// The result must hold the oracle value: exactly in the reduced fraction form,
// or, between -1 and 0 where no fraction form exists, as the nearest double.
void expect_exact(const t_fraction& r, rational oracle)
{
  // True for -3/4, as 3 < 4, but not for -1, which has a plain whole part.
  const bool in_minus_one_to_zero = oracle.p < 0 && -oracle.p < oracle.q;
  if (in_minus_one_to_zero) {
    EXPECT_EQ(r.numerator, 0);
    EXPECT_DOUBLE_EQ(r.to_double(), static_cast<double>(oracle.p) / static_cast<double>(oracle.q));
    return;
  }
  EXPECT_EQ(r.whole, std::trunc(r.whole));
  EXPECT_GT(r.denominator, 0);
  EXPECT_GE(r.numerator, 0);
  EXPECT_LT(r.numerator, r.denominator);
  // This also fixes the form of a whole result: gcd(0, 8) is 8, so a zero numerator passes with
  // denominator 1 alone.
  EXPECT_EQ(std::gcd(r.numerator, r.denominator), 1);
  const rational got = value_of(r);
  EXPECT_EQ(got.p, oracle.p);
  EXPECT_EQ(got.q, oracle.q);
}

}  // namespace

TEST(Fraction, ValueAndSignRule)
{
  t_fraction f;
  // init has to clear a value set earlier, not just fill a new object.
  f.whole = 9;
  f.init();
  expect_fields(f, 0, 0, 1);
  EXPECT_DOUBLE_EQ(mixed(3, 1, 2).to_double(), 3.5);
  EXPECT_DOUBLE_EQ(mixed(-2, 1, 2).to_double(), -2.5);
  EXPECT_DOUBLE_EQ(mixed(0, 1, 2).to_double(), 0.5);
  EXPECT_DOUBLE_EQ(mixed(-0.0000005, 1, 2).to_double(), 0.4999995);  // near zero counts positive
  EXPECT_EQ(f.set_int(-7), -7.0);
  expect_fields(f, -7, 0, 1);
  f.set_double(2.25);
  expect_fields(f, 2.25, 0, 1);
  // Assigning an object to itself must leave its value intact.
  f.assign(f);
  expect_fields(f, 2.25, 0, 1);
}

TEST(Fraction, ExactArithmeticCases)
{
  struct row {
    const char* name;
    char op;
    t_fraction a, b;
    double whole;
    std::int64_t n, d;
  };
  // The borrow row works out as 13/4 - 6/4 = 7/4, stored as 1 3/4. A decimal whole part may stay
  // beside a fraction: 2.5 + 1 1/2 is kept as 3.5 and 1/2, which is 4.
  const row rows[] = {
      {"add mixed", '+', mixed(1, 3, 4), mixed(2, 1, 2), 4, 1, 4},
      {"add decimal and mixed", '+', mixed(2.5, 0, 1), mixed(1, 1, 2), 3.5, 1, 2},
      {"subtract with borrow", '-', mixed(3, 1, 4), mixed(1, 1, 2), 1, 3, 4},
      {"subtract to negative", '-', mixed(5, 0, 1), mixed(10, 1, 2), -5, 1, 2},
      {"subtract negatives", '-', mixed(-2, 1, 4), mixed(1, 1, 2), -3, 3, 4},
      {"add across zero", '+', mixed(-2, 1, 4), mixed(3, 1, 2), 1, 1, 4},
      {"subtract to zero", '-', mixed(3, 1, 4), mixed(3, 2, 8), 0, 0, 1},
      {"multiply", '*', mixed(10, 3, 4), mixed(20, 1, 2), 220, 3, 8},
      {"multiply other", '*', mixed(10, 1, 2), mixed(20, 3, 4), 217, 7, 8},
      {"multiply negative", '*', mixed(-1, 1, 2), mixed(2, 1, 4), -3, 3, 8},
      {"multiply two negatives", '*', mixed(-1, 1, 2), mixed(-2, 0, 1), 3, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    t_fraction result;
    if (r.op == '+')
      fraction_add(result, r.a, r.b);
    else if (r.op == '-')
      fraction_subtract(result, r.a, r.b);
    else
      fraction_multiply(result, r.a, r.b);
    expect_fields(result, r.whole, r.n, r.d);

    // The in-place forms give the same.
    t_fraction in_place = r.a;
    if (r.op == '+') {
      in_place.add(r.b);
      expect_fields(in_place, r.whole, r.n, r.d);
    } else if (r.op == '-') {
      in_place.subtract(r.b);
      expect_fields(in_place, r.whole, r.n, r.d);
    }
  }
}

TEST(Fraction, ExactArithmeticMatchesRationalOracle)
{
  std::mt19937 gen(2024);
  for (int i = 0; i < 3000; ++i) {
    // The first 1000 rounds show failures that have nothing to do with signs.
    const bool negative = i >= 1000;  // first non-negative operands only
    const t_fraction a = random_fraction(gen, negative);
    const t_fraction b = random_fraction(gen, negative);
    const rational va = value_of(a), vb = value_of(b);
    SCOPED_TRACE(testing::Message() << a.whole << " " << a.numerator << "/" << a.denominator << " and " << b.whole
                                    << " " << b.numerator << "/" << b.denominator);
    t_fraction r;
    // r is reused from call to call, so what an earlier result left in it must not affect the next
    // one.
    expect_exact(fraction_add(r, a, b), normalised(va.p * vb.q + vb.p * va.q, va.q * vb.q));
    expect_exact(fraction_subtract(r, a, b), normalised(va.p * vb.q - vb.p * va.q, va.q * vb.q));
    expect_exact(fraction_multiply(r, a, b), normalised(va.p * vb.p, va.q * vb.q));
    // Gives a factor from -3 to 3, zero included; the cast keeps the subtraction signed.
    const int k = static_cast<int>(gen() % 7) - 3;
    expect_exact(fraction_times_int(r, a, k), normalised(va.p * k, va.q));
    t_fraction s = a;
    expect_exact(s.subtract(b), normalised(va.p * vb.q - vb.p * va.q, va.q * vb.q));
    // Stops at the first failing pair, so that one fault does not print thousands of messages.
    if (testing::Test::HasFailure())
      return;
  }
}

TEST(Fraction, AliasingAndSelfOperations)
{
  t_fraction f = mixed(2, 1, 3);
  // The argument is the object being changed, so its fields must be read before they are
  // overwritten: 2 1/3 twice is 4 2/3.
  f.add(f);  // exact, not a rounded decimal
  expect_fields(f, 4, 2, 3);
  f.subtract(f);
  expect_fields(f, 0, 0, 1);

  t_fraction a = mixed(1, 1, 2);
  // Result and both operands are one object: 1 1/2 + 1 1/2 = 3, then 3 * 3 = 9.
  fraction_add(a, a, a);
  expect_fields(a, 3, 0, 1);
  fraction_multiply(a, a, a);
  expect_fields(a, 9, 0, 1);
}

TEST(Fraction, DecimalWholePartsKeepTheirValue)
{
  // 2.5 * 1 1/2 = 3.75: a cross term with decimals must not be cut.
  t_fraction r;
  fraction_multiply(r, mixed(2.5, 0, 1), mixed(1, 1, 2));
  EXPECT_DOUBLE_EQ(r.to_double(), 3.75);
  fraction_subtract(r, mixed(2.5, 0, 1), mixed(1, 3, 4));
  EXPECT_DOUBLE_EQ(r.to_double(), 0.75);
  fraction_add(r, mixed(0.1, 0, 1), mixed(0.2, 0, 1));
  // In doubles 0.1 + 0.2 is not exactly 0.3, so this needs the comparison with a tolerance.
  EXPECT_TRUE(fraction_equals(r, mixed(0.3, 0, 1)));
}

TEST(Fraction, HugeNumbersFallBackToDecimal)
{
  const std::int64_t big = 4000000000000000000;  // products overflow 64 bits
  t_fraction r;
  // The common denominator would be about 1.6e37, far beyond 64 bits. The two fractions are tiny,
  // so the sum must still come out near 2.
  fraction_add(r, mixed(1, 1, big), mixed(1, 1, big - 1));
  EXPECT_NEAR(r.to_double(), 2.0, 1e-12);
  fraction_multiply(r, mixed(3, 1, big), mixed(1e15, 1, big - 1));
  // Dividing by the expected size makes the tolerance relative; doubles near 3e15 are too coarse
  // for an absolute 1e-12.
  EXPECT_NEAR(r.to_double() / 3e15, 1.0, 1e-12);
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // Both fractions are almost 1, so this is about 1 - (-6) = 7.
  fraction_subtract(r, mixed(0, most - 1, most), mixed(-5, most - 2, most - 1));
  EXPECT_NEAR(r.to_double(), 7.0, 1e-9);
}

TEST(Fraction, IntegerMultiples)
{
  t_fraction f = mixed(0, 6, 8);
  f.multiply_by_int(1);
  expect_fields(f, 0, 6, 8);  // untouched, not reduced
  // 6/8 doubled is 12/8, which is reduced and carried to 1 1/2.
  f.multiply_by_int(2);
  expect_fields(f, 1, 1, 2);
  f.multiply_by_int(-3);
  expect_fields(f, -4, 1, 2);
  t_fraction r;
  fraction_times_int(r, mixed(2, 1, 3), 0);
  expect_fields(r, 0, 0, 1);
}

TEST(Fraction, Reduce)
{
  struct row {
    t_fraction in;
    bool changed;
    double whole;
    std::int64_t n, d;
  };
  // The flag reports a change of the fields, not of the value: 5 0/16 becomes 5 0/1 and counts as
  // changed. A zero denominator is left alone. In the carrying row -2 10/8 means -(2 + 1.25),
  // hence -3 1/4.
  const row rows[] = {
      {mixed(0, 6, 8), true, 0, 3, 4},    {mixed(2, 10, 8), true, 3, 1, 4},
      {mixed(-2, 10, 8), true, -3, 1, 4},  // carries away from zero
      {mixed(0, 3, 4), false, 0, 3, 4},   {mixed(5, 0, 16), true, 5, 0, 1},
      {mixed(5, 0, 1), false, 5, 0, 1},   {mixed(5, 3, 0), false, 5, 3, 0},
      {mixed(5, -1, 2), true, 4, 1, 2},  // negative numerator folded into the value
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.in.whole << " " << r.in.numerator << "/" << r.in.denominator);
    t_fraction f = r.in;
    EXPECT_EQ(fraction_reduce(f), r.changed);
    expect_fields(f, r.whole, r.n, r.d);
  }
}

TEST(Fraction, GridRounding)
{
  struct row {
    const char* name;
    bool up;
    t_fraction in;
    int d;
    bool result;
    double whole;
    std::int64_t n, den;
  };
  // 3/16 is 1.5 eighths, which goes up to 2/8 and is stored as 1/4. A numerator of zero keeps the
  // grid's denominator, as in 5 0/8. The result can be true with the value unchanged: 3/8 fits
  // sixteenths exactly and stays 3/8. Up means away from zero, so -2 15/16 becomes -3.
  const row rows[] = {
      {"up 3/16 to eighths", true, mixed(0, 3, 16), 8, true, 0, 1, 4},
      {"up 15/16 carries", true, mixed(4, 15, 16), 8, true, 5, 0, 8},
      {"up decimal", true, mixed(4.5, 0, 1), 8, false, 4.5, 0, 1},
      {"up already eighths", true, mixed(1, 3, 8), 8, false, 1, 3, 8},
      {"up 3/8 to sixteenths", true, mixed(1, 3, 8), 16, true, 1, 3, 8},
      {"up zero grid", true, mixed(1, 3, 8), 0, false, 1, 3, 8},
      {"up negative carries away", true, mixed(-2, 15, 16), 8, true, -3, 0, 8},
      {"down 3/32 to sixteenths", false, mixed(10, 3, 32), 16, true, 10, 1, 16},
      {"down 1/64 to zero", false, mixed(10, 1, 64), 16, true, 10, 0, 16},
      {"down 31/32 to halves", false, mixed(0, 31, 32), 2, true, 0, 1, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    t_fraction f = r.in;
    EXPECT_EQ(r.up ? f.round_up_to_denominator(r.d) : f.floor_to_denominator(r.d), r.result);
    expect_fields(f, r.whole, r.n, r.den);
  }
}

TEST(Fraction, DecimalToFractionAndGridFit)
{
  struct row {
    double v;
    double whole;
    std::int64_t n, d;
  };
  // 0.3 * 16 = 4.8 rounds to 5, giving 5/16; 0.99 * 16 = 15.84 rounds to 16 and carries into the
  // whole part. The negative row rounds by size, so it mirrors the positive one.
  const row rows[] = {
      {2.3, 2, 5, 16},
      {2.99, 3, 0, 1},
      {-2.3, -2, 5, 16},
      {7.0, 7, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.v);
    t_fraction f;
    f.set_double(r.v);
    f.decimal_to_fraction(16);
    expect_fields(f, r.whole, r.n, r.d);
  }
  t_fraction f = mixed(1, 1, 3);
  f.decimal_to_fraction(16);
  expect_fields(f, 1, 1, 3);  // already a fraction
  f.set_double(-0.25);
  f.decimal_to_fraction(16);  // no fraction form between -1 and 0
  EXPECT_DOUBLE_EQ(f.to_double(), -0.25);
  f.set_double(3e9);  // beyond 32 bits: still converted
  f.decimal_to_fraction(16);
  expect_fields(f, 3e9, 0, 1);
  // NaN has no nearest sixteenth and must come through as NaN.
  f.set_double(std::nan(""));
  f.decimal_to_fraction(16);
  EXPECT_TRUE(std::isnan(f.whole));
  f.set_double(2.0);
  f.decimal_to_fraction(0);  // no grid: unchanged
  expect_fields(f, 2, 0, 1);

  struct fit {
    double v;
    int count;
    bool fits;
  };
  // The rows agree with rounding to sixteenths before the test: 2.99 becomes 3 and fits, while 2.3
  // becomes 2 5/16, which quarters cannot hold. A number as large as 1e300 is refused.
  const fit fits[] = {
      {2.25, 4, true},  {2.3, 4, false}, {2.3125, 16, true}, {2.3125, 8, false},
      {2.99, 16, true}, {5.0, 2, true},  {1e300, 16, false},
  };
  for (const fit& c : fits) {
    SCOPED_TRACE(testing::Message() << c.v << " in " << c.count << "ths");
    t_fraction copy;
    copy.set_double(c.v);
    EXPECT_EQ(copy.fits_fraction_grid(c.count, 16), c.fits);
  }
  // A value that already has a fraction part is accepted, though 1/3 is not a whole number of
  // sixteenths.
  t_fraction whole_fraction = mixed(1, 1, 3);
  EXPECT_TRUE(whole_fraction.fits_fraction_grid(16, 16));
}

TEST(Fraction, Comparisons)
{
  t_fraction a, b;
  a.set_double(0.1 + 0.2);
  b.set_double(0.3);
  EXPECT_TRUE(fraction_equals(a, b));
  EXPECT_FALSE(fraction_differs(a, b));
  a.set_double(1.0);
  // A gap of 5e-7 counts as equal, so is_less is false; the gap of 1e-5 below is a real
  // difference.
  b.set_double(1.0000005);
  EXPECT_FALSE(a.is_less(b));
  EXPECT_TRUE(a.is_at_least(b));
  b.set_double(1.00001);
  EXPECT_TRUE(a.is_less(b));
  EXPECT_FALSE(a.is_at_least(b));

  // 2 1/2 equals 2.5 exactly, which separates the strict comparisons from those that allow
  // equality.
  const t_fraction f = mixed(2, 1, 2);
  EXPECT_TRUE(f.is_at_most_double(2.5));
  EXPECT_FALSE(f.is_less_than_double(2.5));
  EXPECT_TRUE(f.is_at_least_double(2.5));
  EXPECT_FALSE(f.is_greater_than_double(2.5));
  EXPECT_TRUE(f.is_greater_than_double(2.49));
  EXPECT_TRUE(f.is_less_than_double(2.51));
  EXPECT_TRUE(fraction_equals(mixed(2, 1, 2), mixed(2.5, 0, 1)));
}

TEST(Fraction, DoubleArithmeticGivesDecimalForm)
{
  t_fraction r;
  // The result moves wholly into the whole part, with 0/1 beside it. That is how -0.5 can be held
  // on the next line.
  expect_fields(fraction_plus_double(r, mixed(1, 1, 2), 0.25), 1.75, 0, 1);
  expect_fields(fraction_minus_double(r, mixed(1, 1, 2), 2.0), -0.5, 0, 1);
  expect_fields(fraction_times_double(r, mixed(1, 1, 2), 2.0), 3.0, 0, 1);
  t_fraction f = mixed(1, 1, 4);
  // The calls build on each other: 1.25 + 1 = 2.25, then 2.25 * -2 = -4.5.
  expect_fields(f.add_double(1.0), 2.25, 0, 1);
  expect_fields(f.multiply_by_double(-2.0), -4.5, 0, 1);
}
