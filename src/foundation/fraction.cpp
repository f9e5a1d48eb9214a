#include "foundation/fraction.h"

#include "foundation/compare.h"

#include <cmath>
#include <limits>

namespace {

__extension__ typedef __int128 wide_int;

constexpr double k_tolerance = 1e-6;
// Doubles up to 2^53 hold every integer exactly.
constexpr double k_exact_limit = 9007199254740992.0;

constexpr wide_int k_i64_max = std::numeric_limits<std::int64_t>::max();

wide_int abs_wide(wide_int v)
{
  return v < 0 ? -v : v;
}

wide_int gcd_wide(wide_int a, wide_int b)
{
  a = abs_wide(a);
  b = abs_wide(b);
  while (b != 0) {
    const wide_int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

bool fits_i64(wide_int v)
{
  return v <= k_i64_max && v >= -k_i64_max;
}

// The whole part as an exact integer, when it is one.
bool integral_whole(double w, wide_int& out)
{
  if (!(std::fabs(w) <= k_exact_limit) || w != std::trunc(w))
    return false;
  out = static_cast<wide_int>(w);
  return true;
}

void set_decimal(t_fraction& f, double v)
{
  f.numerator = 0;
  f.denominator = 1;
  f.whole = v;
}

double wide_to_double(wide_int v)
{
  return static_cast<double>(v);
}

// f := w + n / d exactly where the fraction form can hold it, else the
// nearest double in decimal form. n is signed; d must not be 0.
void set_mixed(t_fraction& f, double w, wide_int n, wide_int d)
{
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (d == 0) {
    set_decimal(f, w + wide_to_double(n) / 0.0);
    return;
  }
  const wide_int g = gcd_wide(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  const double fallback = w + wide_to_double(n) / wide_to_double(d);
  wide_int iw = 0;
  if (integral_whole(w, iw) && fits_i64(d)) {
    // Fold everything into one rational t / d, then split it again;
    // t / d stays reduced because gcd(iw * d + n, d) = gcd(n, d) = 1.
    wide_int t = 0;
    if (__builtin_mul_overflow(iw, d, &t) || __builtin_add_overflow(t, n, &t)) {
      set_decimal(f, fallback);
      return;
    }
    const wide_int q = abs_wide(t) / d;
    const wide_int r = abs_wide(t) % d;
    if (t < 0 && q == 0 && r != 0) {  // in (-1, 0): no fraction form exists
      set_decimal(f, fallback);
      return;
    }
    if (wide_to_double(q) > k_exact_limit) {
      set_decimal(f, fallback);
      return;
    }
    f.whole = t < 0 ? -wide_to_double(q) : wide_to_double(q);
    f.numerator = static_cast<std::int64_t>(r);
    f.denominator = r == 0 ? 1 : static_cast<std::int64_t>(d);
    return;
  }
  // A whole part with decimals: keep the fraction part beside it when it
  // points the same way as the whole part's sign.
  const wide_int signed_n = sign_of(w) < 0 ? -n : n;
  if (signed_n < 0 || !fits_i64(signed_n) || !fits_i64(d)) {
    set_decimal(f, fallback);
    return;
  }
  f.whole = w;
  f.numerator = static_cast<std::int64_t>(signed_n);
  f.denominator = static_cast<std::int64_t>(d);
  fraction_reduce(f);
}

// The signed fraction part's numerator: sign_of(whole) * numerator.
wide_int signed_numerator(const t_fraction& f)
{
  return sign_of(f.whole) < 0 ? -static_cast<wide_int>(f.numerator) : static_cast<wide_int>(f.numerator);
}

// result := whole + (a's fraction part + sign * b's fraction part).
t_fraction& combine(t_fraction& result, const t_fraction& a, const t_fraction& b, double whole, int sign)
{
  const wide_int left = signed_numerator(a) * b.denominator;
  const wide_int right = signed_numerator(b) * a.denominator * sign;
  wide_int n = 0;
  if (__builtin_add_overflow(left, right, &n)) {  // only near the 64-bit limits
    const double value = sign > 0 ? a.to_double() + b.to_double() : a.to_double() - b.to_double();
    set_decimal(result, value);
    return result;
  }
  set_mixed(result, whole, n, static_cast<wide_int>(a.denominator) * b.denominator);
  return result;
}

int compare_values(double a, double b)
{
  return compare_with_tolerance(a, b, k_tolerance);
}

}  // namespace

// ---- construction and conversion --------------------------------------------

double t_fraction::set_int(int k)
{
  set_decimal(*this, k);
  return k;
}

t_fraction& t_fraction::set_double(double x)
{
  set_decimal(*this, x);
  return *this;
}

t_fraction& t_fraction::assign(const t_fraction& other)
{
  if (&other != this)
    *this = other;
  return *this;
}

double t_fraction::to_double() const
{
  double n = static_cast<double>(numerator);
  if (sign_of(whole) < 0)
    n = -n;
  return n / static_cast<double>(denominator) + whole;
}

// ---- arithmetic with doubles -------------------------------------------------

t_fraction& t_fraction::add_double(double x)
{
  return set_double(to_double() + x);
}
t_fraction& t_fraction::multiply_by_double(double x)
{
  return set_double(to_double() * x);
}

t_fraction& fraction_plus_double(t_fraction& result, const t_fraction& a, double x)
{
  return result.set_double(a.to_double() + x);
}

t_fraction& fraction_minus_double(t_fraction& result, const t_fraction& a, double x)
{
  return result.set_double(a.to_double() - x);
}

t_fraction& fraction_times_double(t_fraction& result, const t_fraction& a, double x)
{
  return result.set_double(a.to_double() * x);
}

// ---- exact arithmetic ---------------------------------------------------------

t_fraction& fraction_add(t_fraction& result, const t_fraction& a, const t_fraction& b)
{
  return combine(result, a, b, a.whole + b.whole, 1);
}

t_fraction& fraction_subtract(t_fraction& result, const t_fraction& a, const t_fraction& b)
{
  return combine(result, a, b, a.whole - b.whole, -1);
}

t_fraction& fraction_multiply(t_fraction& result, const t_fraction& a, const t_fraction& b)
{
  wide_int wa = 0, wb = 0;
  const wide_int da = a.denominator, db = b.denominator;
  if (integral_whole(a.whole, wa) && integral_whole(b.whole, wb) && da > 0 && db > 0) {
    // (wa*da + na)/da * (wb*db + nb)/db, all in integers.
    const wide_int ta = wa * da + signed_numerator(a);
    const wide_int tb = wb * db + signed_numerator(b);
    wide_int p = 0;
    if (!__builtin_mul_overflow(ta, tb, &p)) {
      set_mixed(result, 0.0, p, da * db);
      return result;
    }
    return result.set_double(a.to_double() * b.to_double());
  }
  // A whole part with decimals: the cross terms are doubles. Keep the
  // fraction form only when they come out as whole numbers of the common
  // denominator, so the value is never cut.
  const double na = static_cast<double>(signed_numerator(a));
  const double nb = static_cast<double>(signed_numerator(b));
  const double cross = nb * a.whole * static_cast<double>(da) + na * b.whole * static_cast<double>(db) + na * nb;
  if (std::fabs(cross) <= k_exact_limit && cross == std::trunc(cross) && da > 0 && db > 0) {
    set_mixed(result, a.whole * b.whole, static_cast<wide_int>(cross), da * db);
    return result;
  }
  return result.set_double(a.to_double() * b.to_double());
}

t_fraction& fraction_times_int(t_fraction& result, const t_fraction& a, int k)
{
  set_mixed(result, k * a.whole, signed_numerator(a) * k, a.denominator);
  return result;
}

t_fraction& t_fraction::add(const t_fraction& other)
{
  const t_fraction copy = other;  // other may be *this
  return fraction_add(*this, *this, copy);
}

t_fraction& t_fraction::subtract(const t_fraction& other)
{
  if (&other == this) {
    init();
    return *this;
  }
  return fraction_subtract(*this, *this, other);
}

t_fraction& t_fraction::multiply_by_int(int k)
{
  if (k == 1)
    return *this;
  return fraction_times_int(*this, *this, k);
}

// ---- reduction and grids -----------------------------------------------------

bool fraction_reduce(t_fraction& f)
{
  if (f.denominator <= 0)
    return false;
  if (f.numerator < 0) {
    // Not a stored form: fold the sign into the value and split again.
    const t_fraction before = f;
    set_mixed(f, f.whole, signed_numerator(f), f.denominator);
    return f.numerator != before.numerator || f.denominator != before.denominator || f.whole != before.whole;
  }
  const std::int64_t g = static_cast<std::int64_t>(gcd_wide(f.numerator, f.denominator));
  f.numerator /= g;
  f.denominator /= g;
  if (f.numerator < f.denominator)
    return g > 1;
  const double units = static_cast<double>(f.numerator / f.denominator);
  f.whole += sign_of(f.whole) < 0 ? -units : units;
  f.numerator %= f.denominator;
  return true;
}

bool t_fraction::round_up_to_denominator(int d)
{
  fraction_reduce(*this);
  if (numerator == 0 || denominator == d || d <= 0 || denominator <= 0)
    return false;
  // Smallest k with k/d >= numerator/denominator, in exact integers.
  const wide_int scaled = static_cast<wide_int>(numerator) * d;
  const std::int64_t k = static_cast<std::int64_t>((scaled + denominator - 1) / denominator);
  if (k >= d) {
    numerator = 0;
    denominator = d;
    whole += sign_of(whole) < 0 ? -1.0 : 1.0;
  } else {
    numerator = k;
    denominator = d;
    fraction_reduce(*this);
  }
  return true;
}

bool t_fraction::round_down_to_denominator(int d)
{
  fraction_reduce(*this);
  if (numerator == 0 || denominator == d || d <= 0 || denominator <= 0)
    return false;
  const wide_int scaled = static_cast<wide_int>(numerator) * d;
  const std::int64_t k = static_cast<std::int64_t>(scaled / denominator);
  numerator = k;
  denominator = d;
  if (k != 0)
    fraction_reduce(*this);
  return true;
}

namespace {

// The grid numerator of a decimal value's fraction part: floor(0.5 + |frac| * d).
// False when the value or d cannot be split safely.
bool split_for_grid(const t_fraction& f, double d, double& truncated, std::int64_t& k, std::int64_t& den)
{
  const double v = f.to_double();
  if (!(std::fabs(v) < k_exact_limit) || !(d >= 1.0) || !(d <= 1e15))
    return false;
  truncated = std::trunc(v);
  k = static_cast<std::int64_t>(std::floor(0.5 + std::fabs(v - truncated) * d));
  den = static_cast<std::int64_t>(d);
  return true;
}

}  // namespace

void t_fraction::decimal_to_fraction(double d)
{
  if (numerator != 0)
    return;
  double t = 0;
  std::int64_t k = 0, den = 1;
  if (!split_for_grid(*this, d, t, k, den))
    return;
  const bool negative = to_double() < 0;
  set_mixed(*this, t, negative ? -static_cast<wide_int>(k) : k, den);
}

bool t_fraction::fits_fraction_grid(int count, double d)
{
  if (numerator != 0)
    return true;
  double t = 0;
  std::int64_t k = 0, den = 1;
  if (count <= 0 || !split_for_grid(*this, d, t, k, den))
    return false;
  whole = std::floor(to_double() + 0.5);
  numerator = k;
  denominator = den;
  fraction_reduce(*this);
  // The nearest multiple of 1/count is the only candidate worth testing.
  const double part = static_cast<double>(numerator) / static_cast<double>(denominator);
  const double i = std::floor(part * count + 0.5);
  return i >= 0 && i <= count - 1 && std::fabs(i / count - part) <= k_tolerance;
}

// ---- comparisons ---------------------------------------------------------------

bool fraction_equals(const t_fraction& a, const t_fraction& b)
{
  return nearly_equal(a.to_double(), b.to_double(), k_tolerance);
}

bool fraction_differs(const t_fraction& a, const t_fraction& b)
{
  return !fraction_equals(a, b);
}

bool t_fraction::is_less(const t_fraction& other) const
{
  return compare_values(to_double(), other.to_double()) < 0;
}
bool t_fraction::is_at_least(const t_fraction& other) const
{
  return compare_values(to_double(), other.to_double()) >= 0;
}
bool t_fraction::is_at_most_double(double x) const
{
  return compare_values(to_double(), x) <= 0;
}
bool t_fraction::is_less_than_double(double x) const
{
  return compare_values(to_double(), x) < 0;
}
bool t_fraction::is_at_least_double(double x) const
{
  return compare_values(to_double(), x) >= 0;
}
bool t_fraction::is_greater_than_double(double x) const
{
  return compare_values(to_double(), x) > 0;
}
