#pragma once
// Tolerance compares, rounding, angle helpers, integer range tests and the
// stable in-place record sort. Plain free functions without state: the
// engines call the compares from several threads at once.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr double k_pi = 3.141592653589793;

// |a - b| <= tolerance; false when either operand is not a number.
inline bool nearly_equal(double a, double b, double tolerance)
{
  const double d = a - b;
  return (d < 0 ? -d : d) <= tolerance;
}

// 0 when within the tolerance, -1 when a < b, +1 otherwise (also +1 when
// either operand is not a number, so callers must reject NaN themselves).
inline int compare_with_tolerance(double a, double b, double tolerance)
{
  if (nearly_equal(a, b, tolerance))
    return 0;
  return a < b ? -1 : 1;
}

// Sign convention of fractions: values within 1e-6 of zero count as positive.
inline int sign_of(double x)
{
  if (x >= -1e-6 && x <= 1e-6)
    return 1;
  return x < 0 ? -1 : 1;
}

// x rounded half away from zero to k decimals. The extra decimal and the
// "+5, /10" step keep 2.345 (stored just below) rounding up to 2.35.
double round_to_decimals(int k, double x);
// x truncated toward zero to k decimals for k in 0..9; x itself for k > 9,
// for k < 0 and when x scaled by 10^k lies beyond the 64-bit range.
double truncate_to_decimals(int k, double x);
// floor(x + 0.5); saturates at the 64-bit limits, and NaN gives 0.
std::int64_t round_to_long(double x);
// 0 for x <= 0 (rounding can push a squared distance just below zero).
double sqrt_or_zero(double x);

inline double degrees_to_radians(double x)
{
  return x * k_pi / 180.0;
}
inline double radians_to_degrees(double x)
{
  return x * 180.0 / k_pi;
}
// asin/acos with the argument clamped: quotients that rounding pushed just
// beyond +-1 must still give an angle, not NaN.
double clamped_asin(double x);
double clamped_acos(double x);

inline bool int_in_range(int v, int low, int high)
{
  return low <= v && v <= high;
}
inline bool int_strictly_in_range(int v, int low, int high)
{
  return low < v && v < high;
}
// Whether [a, b] and [c, d] (a <= b, c <= d) share more than an end point.
bool intervals_overlap(int a, int b, int c, int d);

// Resets every field of an integer rectangle record (an aggregate of ints).
template <class R>
void clear_int_rectangle(R& r)
{
  r = R{};
}

// Stable in-place sort of records. compare(x, y) returns an int; a negative
// result means x belongs BEHIND y (the reverse of qsort), so afterwards
// compare(r[i], r[i + 1]) >= 0 for every neighbouring pair. Records that
// compare equal keep their order. Records are moved as objects, so types
// owning memory are safe. The sort stays within the array whatever the
// comparator answers (tolerance compares are not transitive). Returns true
// when at least one record moved.
template <class T, class Compare>
bool sort_records(T* base, int count, Compare compare)
{
  if (base == nullptr || count < 2)
    return false;
  const auto behind = [&](const T& x, const T& y) { return compare(x, y) < 0; };
  bool ordered = true;
  for (int i = 0; i + 1 < count && ordered; ++i)
    ordered = !behind(base[i], base[i + 1]);
  if (ordered)
    return false;

  // Bottom-up merge sort: a record from the right run goes first only when
  // the left candidate belongs behind it, which keeps equal records stable.
  const auto n = static_cast<std::size_t>(count);
  std::vector<T> buffer;
  buffer.reserve(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo + width < n; lo += 2 * width) {
      const std::size_t mid = lo + width;
      const std::size_t hi = (mid + width < n) ? mid + width : n;
      if (!behind(base[mid - 1], base[mid]))
        continue;  // already in order across the seam
      buffer.clear();
      std::size_t i = lo, j = mid;
      while (i < mid && j < hi) {
        if (behind(base[i], base[j]))
          buffer.push_back(std::move(base[j++]));
        else
          buffer.push_back(std::move(base[i++]));
      }
      while (i < mid)
        buffer.push_back(std::move(base[i++]));
      while (j < hi)
        buffer.push_back(std::move(base[j++]));
      for (std::size_t k = 0; k < buffer.size(); ++k)
        base[lo + k] = std::move(buffer[k]);
    }
  }
  return true;
}

template <class T, class Compare>
bool sort_records(std::vector<T>& records, Compare compare)
{
  if (records.size() > static_cast<std::size_t>(INT32_MAX))
    return false;
  return sort_records(records.data(), static_cast<int>(records.size()), compare);
}
