/*
 * Rounds doubles, keeps roots and inverse sines and cosines defined when rounding pushes an
 * argument out of range, and tests integer intervals; the functions are independent of each other.
 */
#include "foundation/compare.h"

#include <cmath>
#include <limits>

double round_to_decimals(int k, double x)
{
  // For k = 1, -1.26 becomes -126, then -131, then -13 after the cut, giving -1.3.
  double a = x * std::pow(10.0, k + 1);
  a = (x < 0) ? a - 5.0 : a + 5.0;
  a = std::trunc(a / 10.0);
  return a / std::pow(10.0, k);
}

double truncate_to_decimals(int k, double x)
{
  static const std::int32_t powers[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  if (k < 0 || k > 9)
    return x;
  const double p = powers[k];
  const double scaled = x * p;
  // A scaled value beyond the 64-bit range has no fraction bits left to
  // cut; returning x keeps it (and NaN) defined.
  if (!(std::fabs(scaled) < 9.2e18))
    return x;
  return static_cast<double>(static_cast<std::int64_t>(scaled)) / p;
}

std::int64_t round_to_long(double x)
{
  // Halves go up, not away from zero: -2.5 gives -2.
  const double r = std::floor(x + 0.5);
  if (std::isnan(r))
    return 0;
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (r >= 9223372036854775808.0)
    return std::numeric_limits<std::int64_t>::max();
  if (r < -9223372036854775808.0)
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

double sqrt_or_zero(double x)
{
  return x <= 0 ? 0.0 : std::sqrt(x);
}

double clamped_asin(double x)
{
  if (x >= 0.99999999999)
    return k_pi / 2;
  if (x <= -0.99999999999)
    return -k_pi / 2;
  return std::asin(x);
}

double clamped_acos(double x)
{
  if (x >= 0.99999999999)
    return 0.0;
  if (x <= -0.99999999999)
    return k_pi;
  return std::acos(x);
}

bool intervals_overlap(int a, int b, int c, int d)
{
  // Touching intervals such as [0, 5] and [5, 9] would score two hits below, so they are ruled out
  // first.
  if (a < d && b == c)
    return false;
  if (a == d && b > c)
    return false;
  // [0, 5] and [3, 9] score two: 5 lies in the second, 3 in the first. Two identical points score
  // four and count as overlapping.
  int hits = 0;
  hits += (c <= b && b <= d);
  hits += (c <= a && a <= d);
  hits += (a <= c && c <= b);
  hits += (a <= d && d <= b);
  return hits >= 2;
}
