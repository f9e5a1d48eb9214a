#include <gtest/gtest.h>

#include <vector>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/pattern_pricing.h"

namespace {

t_part_group kind(int length, int width, int kerf, std::uint8_t allow_rotation = 0, std::uint8_t grain = rect_not_set)
{
  t_part_group g;
  g.length = length + kerf;
  g.width = width + kerf;
  g.quantity = 100;
  g.allow_rotation = allow_rotation;
  g.grain = grain;
  return g;
}

t_stock_group sheet(int length, int width, int kerf, double price, t_rect_sides trim = {},
                    std::uint8_t grain = rect_not_set)
{
  t_stock_group g;
  g.length = length + kerf;
  g.width = width + kerf;
  g.price = price;
  g.trim = trim;
  g.grain = grain;
  g.quantity = 10;
  return g;
}

// The checker sees one job part per piece, with the size and rules of the
// piece's kind, on the one stock sheet the pattern was made for.
void expect_layout_valid(const t_sheet_pattern& pattern, const std::vector<t_part_group>& parts,
                         const t_stock_group& stock, int kerf)
{
  ASSERT_TRUE(pattern.layout.has_value());
  t_layout_sheet layout = *pattern.layout;
  layout.stock_index = 0;
  t_rect_check_job job;
  job.cutter_thickness = kerf;
  t_rect_stock s;
  s.length = stock.length - kerf;
  s.width = stock.width - kerf;
  s.trim = stock.trim;
  s.grain = stock.grain;
  job.stock.push_back(s);
  std::vector<int> per_kind(parts.size(), 0);
  for (auto& piece : layout.pieces) {
    const auto& k = parts[static_cast<std::size_t>(piece.part_index)];
    per_kind[static_cast<std::size_t>(piece.part_index)] += 1;
    t_rect_part p;
    p.length = k.length - kerf;
    p.width = k.width - kerf;
    p.allow_rotation = k.allow_rotation;
    p.grain = k.grain;
    p.index = static_cast<int>(job.parts.size());
    piece.part_index = p.index;
    job.parts.push_back(p);
  }
  for (std::size_t k = 0; k < parts.size(); ++k)
    EXPECT_EQ(per_kind[k], pattern.quantities[k]) << "kind " << k;
  const auto violations = check_rect_layout(job, {layout}, layout.piece_count());
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
}

TEST(KnapsackFill, TakesTheBestCombinationOfUnboundedItems)
{
  // Capacity 10: 4 + 3 + 3 is worth 14, more than 4 + 4 (12) or 3 + 3 + 3 (12).
  t_cutting_pattern p;
  ASSERT_TRUE(knapsack_fill({4.0, 6.0}, {3, 4}, 10, 0, 0, p));
  EXPECT_EQ(p.quantities, (std::vector<std::int32_t>{2, 1}));
  EXPECT_DOUBLE_EQ(p.shadow_cost, 14.0);
  EXPECT_DOUBLE_EQ(p.utilized_length, 10.0);
  EXPECT_DOUBLE_EQ(p.waste, 0.0);
}

TEST(KnapsackFill, LeftoverMustBeAKerfOrLeaveRoomForTheMargin)
{
  // Kerf 2, margin 5, capacity 100: totals 98..100 and up to 93 are fine,
  // 94..97 leave a break too small to use.
  for (int size = 90; size <= 100; ++size) {
    t_cutting_pattern p;
    ASSERT_TRUE(knapsack_fill({1.0}, {size}, 100, 2, 5, p));
    const bool eligible = size >= 98 || size <= 93;
    EXPECT_EQ(p.quantities[0], eligible ? 1 : 0) << "size " << size;
    EXPECT_DOUBLE_EQ(p.shadow_cost, eligible ? 1.0 : 0.0) << "size " << size;
  }
  // Nothing eligible at all: the empty fill leaves 4, inside the bad band.
  t_cutting_pattern p;
  EXPECT_FALSE(knapsack_fill({1.0}, {5}, 4, 2, 5, p));
}

TEST(KnapsackFill, SkipsWorthlessAndEmptyItemsAndHugeCapacities)
{
  t_cutting_pattern p;
  // A size of 0 would be taken forever; a value at 0 is never worth a place.
  ASSERT_TRUE(knapsack_fill({5.0, 0.0, 1.0}, {0, 7, 7}, 20, 0, 0, p));
  EXPECT_EQ(p.quantities, (std::vector<std::int32_t>{0, 0, 2}));
  // A scaled sheet length: the reachable totals stay few.
  ASSERT_TRUE(knapsack_fill({1.0}, {50000000}, 214748364, 0, 0, p));
  EXPECT_EQ(p.quantities[0], 4);
}

TEST(GreedyKnapsackFill, FillsByValuePerSize)
{
  t_cutting_pattern p;
  greedy_knapsack_fill({4.0, 6.0, 0.0}, {3, 4, 1}, 10, p);
  // 6/4 beats 4/3: two of the second item; a 3 no longer fits into the last 2.
  EXPECT_EQ(p.quantities, (std::vector<std::int32_t>{0, 2, 0}));
  EXPECT_DOUBLE_EQ(p.shadow_cost, 12.0);
  EXPECT_DOUBLE_EQ(p.waste, 2.0);
  EXPECT_EQ(sort_by_ratio({1.0, 2.0, 1.0}, {1, 2, 1}), (std::vector<int>{0, 1, 2}));
}

// Sheet 100 x 60 at price 1, kinds A 50 x 50 (dual 0.6) and B 30 x 20 (dual
// 0.3), no turning, no kerf. Strips across the sheet:
//   led by A (height 50): A + A = 1.2;  led by B (height 20): 3 x B = 0.9.
// Across the width 60: one A strip (1.2) or three B strips (2.7); A + B needs
// 70. The best pattern is nine B pieces, worth 2.7 > 1.
TEST(PriceSheetPatterns, FindsTheHandComputedBestPattern)
{
  const std::vector<t_part_group> parts{kind(50, 50, 0), kind(30, 20, 0)};
  const std::vector<t_stock_group> stock{sheet(100, 60, 0, 1.0)};
  t_sheet_pattern pattern;
  bool found = false;
  EXPECT_EQ(price_sheet_patterns({0.6, 0.3}, parts, stock, {}, pattern, found), 0);
  EXPECT_TRUE(found);
  EXPECT_NEAR(pattern.shadow_cost, 2.7, 1e-9);
  EXPECT_EQ(pattern.quantities, (std::vector<std::int32_t>{0, 9}));
  EXPECT_EQ(pattern.merged_stock, 0);
  expect_layout_valid(pattern, parts, stock[0], 0);
}

TEST(PriceSheetPatterns, PatternWorthNoMoreThanThePriceIsNotFound)
{
  const std::vector<t_part_group> parts{kind(50, 50, 0), kind(30, 20, 0)};
  for (double price : {2.7, 2.7 + 5e-7, 10.0}) {
    const std::vector<t_stock_group> stock{sheet(100, 60, 0, price)};
    t_sheet_pattern pattern;
    bool found = false;
    EXPECT_EQ(price_sheet_patterns({0.6, 0.3}, parts, stock, {}, pattern, found), -1) << price;
    EXPECT_FALSE(found);
  }
}

TEST(PriceSheetPatterns, PartAsLongAsTheSheetIsNoItem)
{
  const std::vector<t_part_group> parts{kind(100, 20, 0)};
  const std::vector<t_stock_group> stock{sheet(100, 60, 0, 0.5)};
  t_sheet_pattern pattern;
  bool found = false;
  EXPECT_EQ(price_sheet_patterns({1.0}, parts, stock, {}, pattern, found), -1);
  // The same part on a longer sheet is one.
  const std::vector<t_stock_group> longer{sheet(101, 60, 0, 0.5)};
  EXPECT_EQ(price_sheet_patterns({1.0}, parts, longer, {}, pattern, found), 0);
  EXPECT_EQ(pattern.quantities[0], 3);
}

TEST(PriceSheetPatterns, StockKindsAreTriedFromTheLast)
{
  const std::vector<t_part_group> parts{kind(30, 20, 0)};
  const std::vector<t_stock_group> stock{sheet(100, 60, 0, 0.1), sheet(200, 60, 0, 0.1), sheet(100, 60, 0, 100.0)};
  t_sheet_pattern pattern;
  bool found = false;
  EXPECT_EQ(price_sheet_patterns({0.3}, parts, stock, {}, pattern, found), 1);
  EXPECT_EQ(pattern.quantities[0], 18);
}

// A cut limit between the sheet's width and length leaves only strips down
// the sheet; their long cuts are as long as the width.
TEST(PriceSheetPatterns, CutLimitLeavesOnlyColumnStrips)
{
  const int kerf = 3;
  const std::vector<t_part_group> parts{kind(70, 40, kerf, 1), kind(25, 25, kerf)};
  const std::vector<t_stock_group> stock{sheet(400, 150, kerf, 1.0, {4, 6, 0, 5})};
  t_pattern_limits limits{kerf, 0, 0, 200};
  t_sheet_pattern pattern;
  bool found = false;
  ASSERT_EQ(price_sheet_patterns({1.0, 0.3}, parts, stock, limits, pattern, found), 0);
  expect_layout_valid(pattern, parts, stock[0], kerf);
  for (const auto& cut : pattern.layout->cuts)
    EXPECT_LE((cut.x2 - cut.x1) + (cut.y2 - cut.y1), 200);
  // Shorter than both sides: nothing can be cut.
  limits.maximal_cut_length = 140;
  found = false;
  EXPECT_EQ(price_sheet_patterns({1.0, 0.3}, parts, stock, limits, pattern, found), -1);
}

// Kerf, trims, breaks, turning and grain: every priced pattern must be a
// layout a saw can cut, with the counts it claims.
TEST(PriceSheetPatterns, PricedLayoutsPassTheChecker)
{
  struct t_case {
    const char* name;
    int kerf;
    std::vector<t_part_group> parts;
    std::vector<double> duals;
    t_stock_group stock;
    t_pattern_limits limits;
  };
  const std::vector<t_case> cases = {
      {"kerf and trims",
       4,
       {kind(120, 70, 4, 1), kind(50, 30, 4, 1), kind(33, 33, 4)},
       {1.0, 0.3, 0.2},
       sheet(600, 400, 4, 1.0, {10, 12, 8, 6}),
       {4, 0, 0, 0}},
      {"trims below a kerf",
       5,
       {kind(90, 60, 5, 1), kind(40, 35, 5)},
       {1.0, 0.25},
       sheet(500, 300, 5, 1.0, {2, 3, 4, 1}),
       {5, 0, 0, 0}},
      {"break sizes",
       3,
       {kind(100, 80, 3, 1), kind(60, 45, 3, 1)},
       {1.0, 0.5},
       sheet(500, 300, 3, 1.0, {5, 5, 5, 5}),
       {3, 25, 15, 0}},
      {"grain forces turning",
       2,
       {kind(80, 30, 2, 0, 1), kind(40, 40, 2, 0, 0)},
       {1.0, 0.4},
       sheet(300, 200, 2, 1.0, {}, 2),
       {2, 0, 0, 0}},
      {"exact fit", 0, {kind(50, 25, 0)}, {1.0}, sheet(200, 100, 0, 1.0), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int maker = 0; maker < 2; ++maker) {
      t_sheet_pattern pattern;
      const bool priced = maker == 0 ? make_row_strip_pattern(c.duals, c.parts, c.stock, 0, c.limits, pattern)
                                     : make_column_strip_pattern(c.duals, c.parts, c.stock, 0, c.limits, pattern);
      EXPECT_TRUE(priced) << "maker " << maker;
      expect_layout_valid(pattern, c.parts, c.stock, c.kerf);
      double value = 0;
      for (std::size_t k = 0; k < c.parts.size(); ++k)
        value += pattern.quantities[k] * c.duals[k];
      EXPECT_NEAR(value, pattern.shadow_cost, 1e-9);
    }
  }
}

}  // namespace
