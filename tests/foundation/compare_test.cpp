/*
 * Pins down the edge behaviour of the comparison, rounding, angle and range helpers, then of a
 * record sort that the fraction code's small tolerances do not touch. The helper tests call one
 * function at a time with literal inputs, chosen at the limits: NaN, infinity, halves and touching
 * ends. The sort tests use a record that owns memory and check the order, the return value and
 * that whole records move. Their random data comes from fixed seeds, so a failure can be repeated.
 */
#include "foundation/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

TEST(Compare, ToleranceCompares)
{
  // With a tolerance of 1e-6 a difference of 5e-7 counts as equal and one of 2e-6 does not.
  EXPECT_TRUE(nearly_equal(1.0, 1.0000005, 1e-6));
  EXPECT_FALSE(nearly_equal(1.0, 1.000002, 1e-6));
  EXPECT_EQ(compare_with_tolerance(1.0, 1.000002, 1e-6), -1);
  EXPECT_EQ(compare_with_tolerance(1.000002, 1.0, 1e-6), 1);
  EXPECT_EQ(compare_with_tolerance(1.0, 1.0000005, 1e-6), 0);

  // NaN equals nothing, even under a tolerance of 1e300. The three-way compare answers 1 whichever
  // side holds the NaN, so swapping the arguments does not flip the sign there.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(nearly_equal(nan, nan, 1e-6));
  EXPECT_FALSE(nearly_equal(1.0, nan, 1e300));
  EXPECT_EQ(compare_with_tolerance(nan, 1.0, 1e-6), 1);
  EXPECT_EQ(compare_with_tolerance(1.0, nan, 1e-6), 1);

  // A negative number as small as -5e-7 still counts as positive, and zero gives 1, not 0.
  EXPECT_EQ(sign_of(-0.0000005), 1);
  EXPECT_EQ(sign_of(-0.5), -1);
  EXPECT_EQ(sign_of(0.0), 1);
  EXPECT_EQ(sign_of(-0.0), 1);
  EXPECT_EQ(sign_of(7.0), 1);
}

TEST(Compare, Rounding)
{
  struct row {
    int k;
    double x;
    double expected;
  };
  // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  const row rounds[] = {
      {2, 2.345, 2.35}, {2, -2.345, -2.35}, {0, 2.5, 3.0},  {0, -2.5, -3.0},
      {0, 2.4999, 2.0}, {3, 1.0005, 1.001}, {1, 0.04, 0.0},
  };
  for (const row& r : rounds) {
    SCOPED_TRACE(r.x);
    EXPECT_DOUBLE_EQ(round_to_decimals(r.k, r.x), r.expected);
  }
  EXPECT_TRUE(std::isinf(round_to_decimals(2, HUGE_VAL)));

  // Truncation cuts towards zero, so -2.99 becomes -2.9 and not -3.0.
  EXPECT_DOUBLE_EQ(truncate_to_decimals(1, 2.99), 2.9);
  EXPECT_DOUBLE_EQ(truncate_to_decimals(1, -2.99), -2.9);
  EXPECT_DOUBLE_EQ(truncate_to_decimals(0, 7.9), 7.0);
  EXPECT_DOUBLE_EQ(truncate_to_decimals(12, 2.99), 2.99);
  // Far beyond the 64-bit range: must stay defined (no integer conversion).
  EXPECT_DOUBLE_EQ(truncate_to_decimals(9, 1e300), 1e300);

  // Here a half goes up, so -2.5 gives -2, while round_to_decimals gives -3 for it. Values outside
  // the 64-bit range stop at its ends, and NaN gives 0.
  EXPECT_EQ(round_to_long(-2.5), -2);
  EXPECT_EQ(round_to_long(2.5), 3);
  EXPECT_EQ(round_to_long(-2.6), -3);
  EXPECT_EQ(round_to_long(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(round_to_long(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(round_to_long(std::nan("")), 0);

  EXPECT_EQ(sqrt_or_zero(-1e-12), 0.0);
  EXPECT_DOUBLE_EQ(sqrt_or_zero(9.0), 3.0);
}

TEST(Compare, Angles)
{
  // Rounding errors can push a cosine or sine just past 1, where the standard functions return
  // NaN; the clamped ones give the angle at the limit.
  EXPECT_EQ(clamped_acos(1.0000000001), 0.0);
  EXPECT_EQ(clamped_acos(-1.0000000001), k_pi);
  EXPECT_EQ(clamped_asin(-1.0000000001), -k_pi / 2);
  EXPECT_EQ(clamped_asin(1.0000000001), k_pi / 2);
  EXPECT_DOUBLE_EQ(clamped_asin(0.5), std::asin(0.5));
  EXPECT_DOUBLE_EQ(degrees_to_radians(180.0), k_pi);
  EXPECT_DOUBLE_EQ(radians_to_degrees(k_pi / 2), 90.0);
}

TEST(Compare, IntegerRanges)
{
  struct row {
    int a, b, c, d;
    bool overlap;
  };
  // The rows agree with a < d && c < b: {0, 3, 3, 5} fails because 3 < 3 is false, while the empty
  // interval {3, 3, 0, 5} passes with 3 < 5 and 0 < 3.
  const row rows[] = {
      {0, 10, 2, 5, true},  // nested
      {0, 5, 3, 8, true},   // partial
      {3, 8, 0, 5, true},   // partial, other order
      {0, 3, 3, 5, false},  // first ends where second begins
      {3, 5, 0, 3, false},  // second ends where first begins
      {0, 2, 3, 5, false},  // disjoint
      {3, 3, 0, 5, true},   // point inside
      {0, 5, 0, 5, true},   // equal
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << ' ' << r.b << ' ' << r.c << ' ' << r.d);
    EXPECT_EQ(intervals_overlap(r.a, r.b, r.c, r.d), r.overlap);
  }
  EXPECT_TRUE(int_in_range(5, 5, 10));
  EXPECT_FALSE(int_strictly_in_range(5, 5, 10));
  EXPECT_TRUE(int_strictly_in_range(6, 5, 10));

  struct rect {
    int x1, y1, x2, y2, a, b;
  };
  rect r{1, 2, 3, 4, 5, 6};
  clear_int_rectangle(r);
  // The OR of the six values is zero just when all of them are.
  EXPECT_EQ(r.x1 | r.y1 | r.x2 | r.y2 | r.a | r.b, 0);
}

namespace {

// A record that owns memory: a byte-wise swap would corrupt its members.
struct owning_record {
  int key = 0;
  std::wstring label;
  std::vector<int> payload;
};

// A negative answer means that x belongs behind y, the reverse of the qsort convention. For keys 1
// and 3 it gives -2, so the 3 comes first.
int by_key_descending(const owning_record& x, const owning_record& y)
{
  return x.key - y.key;
}

}  // namespace

TEST(SortRecords, ComparatorSignAndResult)
{
  std::vector<owning_record> r = {{3, L"c", {3}}, {1, L"a", {1}}, {2, L"b", {2}}};
  // The return value tells whether the order had to change.
  EXPECT_TRUE(sort_records(r, by_key_descending));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].key, 3);
  EXPECT_EQ(r[1].key, 2);
  EXPECT_EQ(r[2].key, 1);
  EXPECT_EQ(r[1].label, L"b");
  EXPECT_EQ(r[2].payload, std::vector<int>{1});

  EXPECT_FALSE(sort_records(r, by_key_descending));  // already ordered
  std::vector<owning_record> one = {{1, L"x", {}}};
  EXPECT_FALSE(sort_records(one, by_key_descending));
  // A null array with count 0 and a negative count are both accepted as nothing to sort.
  EXPECT_FALSE(sort_records(static_cast<owning_record*>(nullptr), 0, by_key_descending));
  EXPECT_FALSE(sort_records(r.data(), -4, by_key_descending));
}

TEST(SortRecords, StableAgainstOracle)
{
  std::mt19937 gen(12345);
  for (int round = 0; round < 200; ++round) {
    // Up to 39 records share five keys, so ties are frequent. Label and payload hold the starting
    // index, which makes a swap of equal keys visible.
    const int n = static_cast<int>(gen() % 40);
    std::vector<owning_record> r;
    for (int i = 0; i < n; ++i)
      r.push_back({static_cast<int>(gen() % 5), std::to_wstring(i), {i}});
    // Ascending by key: first belongs behind when its key is larger.
    const auto ascending = [](const owning_record& x, const owning_record& y) { return y.key - x.key; };
    std::vector<owning_record> expected = r;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const owning_record& x, const owning_record& y) { return x.key < y.key; });
    // This has to be asked before sort_records reorders r in place.
    const bool was_sorted = std::is_sorted(
        r.begin(), r.end(), [](const owning_record& x, const owning_record& y) { return x.key < y.key; });
    EXPECT_EQ(sort_records(r, ascending), !was_sorted);
    ASSERT_EQ(r.size(), expected.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].key, expected[i].key);
      EXPECT_EQ(r[i].label, expected[i].label) << "equal keys changed order";
      EXPECT_EQ(r[i].payload, expected[i].payload);
    }
  }
}

TEST(SortRecords, InconsistentComparatorStaysInBounds)
{
  // A comparator that answers at random must not break the array: every
  // record is still there exactly once.
  std::mt19937 gen(7);
  std::vector<owning_record> r;
  for (int i = 0; i < 100; ++i)
    r.push_back({i, std::to_wstring(i), {i, i}});
  // The cast comes before the subtraction because gen() is unsigned; the answers are -1, 0 or 1.
  sort_records(r, [&](const owning_record&, const owning_record&) { return static_cast<int>(gen() % 3) - 1; });
  std::vector<int> keys;
  for (const owning_record& x : r) {
    // A label that still matches its key shows that the record moved as a whole; the sorted keys
    // below show that none was lost or doubled.
    EXPECT_EQ(x.label, std::to_wstring(x.key));
    keys.push_back(x.key);
  }
  std::sort(keys.begin(), keys.end());
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(keys[static_cast<std::size_t>(i)], i);
}
