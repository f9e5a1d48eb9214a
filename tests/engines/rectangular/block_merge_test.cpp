#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/block_search.h"
#include "rect_job_runner.h"

namespace {

// Builds the recipe "parts in list order, unturned, split bit 1" on a sheet
// without trims.
t_block_layout build_in_order(const std::vector<t_rect_part>& parts, std::int32_t length, std::int32_t width,
                              std::int32_t kerf, t_block_candidate& cand)
{
  const auto n = static_cast<int>(parts.size());
  cand.sheet_length = length;
  cand.sheet_width = width;
  cand.piece_count = cand.capacity = n;
  for (int i = 0; i < n; ++i)
    cand.order.push_back(i);
  cand.turn.assign(static_cast<std::size_t>(n), 0);
  cand.placed.assign(static_cast<std::size_t>(n), 255);
  cand.split.assign(static_cast<std::size_t>(n), 1);
  cand.same_run.assign(static_cast<std::size_t>(n), 1);
  cand.turnable_run.assign(static_cast<std::size_t>(n), 1);
  t_rect_stock sheet;
  sheet.length = length;
  sheet.width = width;
  t_cut_parameters parameters;
  parameters.cutter_thickness = kerf;
  parameters.minimal_break_width = parameters.minimal_break_length_2d = 0;
  t_divisor_table divisors;
  init_divisor_table(divisors);
  ensure_divisor_table(divisors, n);
  t_block_layout layout;
  build_block_layout(cand, parts, sheet, divisors, parameters, layout);
  clear_divisor_table(divisors);
  return layout;
}

t_rect_part fixed_part(std::int32_t length, std::int32_t width, int index)
{
  t_rect_part part;
  part.length = length;
  part.width = width;
  part.allow_rotation = 0;
  part.index = index;
  part.id = 100 + index;
  return part;
}

// Two blocks of the same height side by side, kerf 2, sheet 100 x 60:
//
//   +------+-------+------+
//   |  A   |   B   |      |      A 30x20, B 40x20
//   +------+-------+      |
//   |                     |      the wastes below A and below B become one:
//   |     merged waste    |  N   the cut along the blocks' bottom runs on
//   |                     |      under B, the cut between A and B stops at
//   +---------------------+------+  that line, B's own bottom cut goes.
TEST(RectBlockMerge, WastesBelowEqualBlocksJoinUnderOneCut)
{
  const std::vector<t_rect_part> parts = {fixed_part(30, 20, 0), fixed_part(40, 20, 1)};
  t_block_candidate cand;
  const auto layout = build_in_order(parts, 100, 60, 2, cand);
  ASSERT_EQ(layout.pieces.size(), 2U);

  std::vector<t_layout_waste> wastes;
  for (const auto& w : layout.wastes)
    if (w.length > 0 && w.width > 0)
      wastes.push_back(w);
  ASSERT_EQ(wastes.size(), 2U);
  EXPECT_EQ(std::make_tuple(wastes[0].x1, wastes[0].y1, wastes[0].x2, wastes[0].y2), std::make_tuple(0, 22, 72, 60));
  EXPECT_EQ(std::make_tuple(wastes[1].x1, wastes[1].y1, wastes[1].x2, wastes[1].y2), std::make_tuple(74, 0, 100, 60));

  // Cuts: right of A (now stopping at the bottom line), right of B over the
  // whole sheet, and one bottom line under both blocks.
  ASSERT_EQ(layout.cuts.size(), 3U);
  auto has_cut = [&](int x1, int y1, int x2, int y2) {
    return std::any_of(layout.cuts.begin(), layout.cuts.end(), [&](const t_layout_cut& c) {
      return c.x1 == x1 && c.y1 == y1 && c.x2 == x2 && c.y2 == y2 && c.thickness == 2;
    });
  };
  EXPECT_TRUE(has_cut(30, 0, 30, 20));
  EXPECT_TRUE(has_cut(72, 0, 72, 60));
  EXPECT_TRUE(has_cut(0, 20, 72, 20));
  // The merged waste is bounded by the cuts that are really there.
  const auto& merged = wastes[0];
  ASSERT_GE(merged.link[waste_top], 0);
  ASSERT_GE(merged.link[waste_right], 0);
  const auto& top = layout.cuts[static_cast<std::size_t>(merged.link[waste_top])];
  const auto& right = layout.cuts[static_cast<std::size_t>(merged.link[waste_right])];
  EXPECT_EQ(std::make_tuple(top.x1, top.y1, top.x2, top.y2), std::make_tuple(0, 20, 72, 20));
  EXPECT_EQ(std::make_tuple(right.x1, right.y1, right.x2, right.y2), std::make_tuple(72, 0, 72, 60));
  EXPECT_EQ(merged.link[waste_left], -1);
  EXPECT_EQ(merged.link[waste_bottom], -1);
  EXPECT_DOUBLE_EQ(cand.area_max1, 72.0 * 38.0);

  t_rect_check_job job;
  job.parts = parts;
  t_rect_stock stock;
  stock.length = 100;
  stock.width = 60;
  job.stock = {stock};
  job.cutter_thickness = 2;
  t_layout_sheet sheet;
  sheet.length = 100;
  sheet.width = 60;
  sheet.part_count = 2;
  sheet.stock_index = 0;
  sheet.pieces = layout.pieces;
  sheet.cuts = layout.cuts;
  sheet.wastes = wastes;
  const auto violations = check_rect_layout(job, {sheet}, 2);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
}

// Blocks of different heights leave wastes whose near cuts are not on one
// line: nothing merges and every cut stays.
TEST(RectBlockMerge, WastesUnderBlocksOfDifferentHeightStayApart)
{
  const std::vector<t_rect_part> parts = {fixed_part(30, 20, 0), fixed_part(40, 25, 1)};
  t_block_candidate cand;
  const auto layout = build_in_order(parts, 100, 60, 2, cand);
  ASSERT_EQ(layout.pieces.size(), 2U);
  EXPECT_EQ(layout.cuts.size(), 4U);
  EXPECT_EQ(std::count_if(layout.wastes.begin(), layout.wastes.end(),
                          [](const t_layout_waste& w) { return w.length > 0 && w.width > 0; }),
            3);
}

// Kerf 0, sheet 100 x 100, the pieces of a sheet that once came out with a
// pinwheel of cuts. The last block fills its waste's whole length, so the
// waste beside it has no size and no cut is made there; the waste below the
// block must keep the cut that bounds it on that side (x = 94, from y = 23
// only), or it merges with its neighbour across the cut at x = 87 and the
// cuts no longer split the sheet as a guillotine tree.
TEST(RectBlockMerge, BlockEndingAtItsWasteEdgeKeepsTheBoundingCut)
{
  const std::vector<std::pair<int, int>> sizes = {{41, 99}, {46, 96}, {10, 23}, {1, 95},
                                                  {7, 6},   {2, 96},  {3, 69},  {7, 67}};
  std::vector<t_rect_part> parts;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    parts.push_back(fixed_part(sizes[i].first, sizes[i].second, static_cast<int>(i)));
  t_block_candidate cand;
  const auto layout = build_in_order(parts, 100, 100, 0, cand);
  ASSERT_EQ(layout.pieces.size(), parts.size());
  const auto sheet = single_result_sheet(100, 100, layout.pieces, layout.cuts);
  EXPECT_GE(rect_layout_stage_count(sheet), 1);
  const auto violations = check_single_sheet(parts, sheet, 0, 0);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
}

}  // namespace
