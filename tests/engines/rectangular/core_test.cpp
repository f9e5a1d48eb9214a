/*
 * Pins down the low-level rules of the rectangular engine by calling its functions directly on
 * small hand-made records instead of running whole jobs. The tests share no state: two helpers
 * build parts and free regions, and each test fills its own sheet, parameters or solution and
 * reads the result from a return value or from the record passed in. Fit rules come first, then
 * part orders, solution totals, copies of a layout, cut lists, lookup tables and progress figures.
 * Where strategy state is used, it is initialised and given its part count before parts or results
 * are written, and the copy count is computed before copies are asked for.
 */
#include <gtest/gtest.h>

#include "engines/rectangular/rect_fit.h"
#include "engines/rectangular/rect_orders.h"
#include "engines/rectangular/rect_solution.h"
#include "engines/rectangular/strategy_state.h"

namespace {

// Turning is allowed unless a test passes 0, so cases about forbidden turns must say so. Fields
// not set here keep the record's defaults.
t_rect_part make_part(int length, int width, std::uint8_t allow_rotation = 1)
{
  t_rect_part part;
  part.length = length;
  part.width = width;
  part.allow_rotation = allow_rotation;
  return part;
}

// Takes two corners, not a corner and a size: region(900, 0, 1000, 500) is 100 long and 500 wide.
t_layout_waste region(int x1, int y1, int x2, int y2)
{
  t_layout_waste w;
  set_layout_waste(w, x1, y1, x2, y2);
  return w;
}

// Along x with kerf 3 and break 10: the remainder after the piece must hold
// a kerf and a break (or the far trim), or be at most one kerf; a piece
// never reaches into the far trim.
TEST(RectFit, LengthRulesWithTrimsKerfAndBreak)
{
  t_rect_stock sheet;
  sheet.length = 1000;
  sheet.width = 500;
  t_cut_parameters parameters;
  parameters.cutter_thickness = 3;
  parameters.minimal_break_length_2d = 10;
  struct t_case {
    const char* name;
    t_rect_sides trim;
    t_layout_waste room;
    int length;
    bool fits;
  };
  // The first five cases start at the sheet edge, so the near trim of 5 leaves 95 of the 100.
  // Length 82 leaves 13, exactly kerf 3 plus break 10; 83 leaves 12, too little for both and more
  // than a kerf; 92 leaves 3, which the kerf uses up; 95 leaves nothing. In the far trim cases the
  // room ends at the sheet edge, so a piece may reach x = 980: 80 ends there, while 98 would end
  // at 998 and fails although its rest of 2 is below the kerf.
  const t_case cases[] = {
      {"break left", {0, 5, 0, 0}, region(0, 0, 100, 500), 82, true},
      {"break too small", {0, 5, 0, 0}, region(0, 0, 100, 500), 83, false},
      {"kerf-sized rest", {0, 5, 0, 0}, region(0, 0, 100, 500), 92, true},
      {"fills the rest", {0, 5, 0, 0}, region(0, 0, 100, 500), 95, true},
      {"too long", {0, 5, 0, 0}, region(0, 0, 100, 500), 96, false},
      {"far trim covered", {0, 0, 0, 20}, region(900, 0, 1000, 500), 80, true},
      {"into the far trim", {0, 0, 0, 20}, region(900, 0, 1000, 500), 98, false},
      {"zero length", {}, region(0, 0, 100, 500), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet.trim = c.trim;
    EXPECT_EQ(part_fits_in_waste(make_part(c.length, 100), c.room, 0, sheet, parameters), c.fits);
  }
  // Across the width the same rules, with the bottom trim.
  sheet.trim = {0, 0, 20, 0};
  parameters.minimal_break_width = 0;
  // Width 498 would leave 2, less than a kerf, but the bottom trim of 20 ends the usable width at
  // 480. The next two calls use exactly 480, once unturned and once by turning a 480 x 600 part,
  // which shows that the turn flag swaps the sides before the same rules apply.
  EXPECT_FALSE(part_fits_in_waste(make_part(600, 498), region(0, 0, 1000, 500), 0, sheet, parameters));
  EXPECT_TRUE(part_fits_in_waste(make_part(600, 480), region(0, 0, 1000, 500), 0, sheet, parameters));
  EXPECT_TRUE(part_fits_in_waste(make_part(480, 600), region(0, 0, 1000, 500), 1, sheet, parameters));
}

TEST(RectFit, FittingListCapsByAreaAndSkipsForbiddenTurns)
{
  t_rect_stock sheet;
  sheet.length = sheet.width = 2000;
  t_cut_parameters parameters;
  std::vector<t_rect_part> parts(10, make_part(1000, 1000));
  parts.push_back(make_part(2500, 300, 0));  // fits only turned, may not turn
  parts.push_back(make_part(2500, 300, 1));  // fits turned
  t_rect_part_list list;
  // Starts at a value no valid result has, so the check for 4 below can pass only if the call
  // writes the capacity.
  std::int32_t capacity = -1;
  build_fitting_part_list(parts, region(0, 0, 2000, 2000), list, capacity, sheet, parameters);
  // Ten squares fit one by one, but the region's area of 4,000,000 holds only four of 1,000,000
  // each, so the list stops at four entries.
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(capacity, 4);

  build_fitting_part_list(std::vector<t_rect_part>(parts.begin() + 10, parts.end()), region(0, 0, 2000, 2000), list,
                          capacity, sheet, parameters);
  ASSERT_EQ(list.count(), 0);  // 300 x 2500 still too long turned

  parts = {make_part(300, 1500, 0), make_part(1500, 300, 1)};
  sheet.length = 1000;
  build_fitting_part_list(parts, region(0, 0, 1000, 2000), list, capacity, sheet, parameters);
  ASSERT_EQ(list.count(), 2);
  // The list holds sizes as placed: the 1500 x 300 part is too long for a sheet of 1000, so its
  // entry carries length 300 and the turned flag.
  EXPECT_EQ(list.items[1].length, 300);
  EXPECT_EQ(list.items[1].rotated, 1);

  // Without parts both outputs must be reset, since list and capacity still hold the values of the
  // call before.
  build_fitting_part_list({}, region(0, 0, 1000, 2000), list, capacity, sheet, parameters);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(capacity, 0);
}

TEST(RectOrders, GeneratorSeedsAndRanges)
{
  t_random_generator a, b;
  init_random_generator(a);
  seed_random_generator(b, 0, 0);
  EXPECT_EQ(a.z1, b.z1);
  EXPECT_EQ(a.z4, b.z4);
  seed_random_generator(b, INT32_MAX, INT32_MIN);  // wraps in 32 bits
  for (int i = 0; i < 2000; ++i) {
    // Both ends of the range can be drawn, so a range of one value gives that value back.
    EXPECT_EQ(random_int(b, 0, 0), 0);
    const int v = random_int(b, 3, 5);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 5);
  }
}

TEST(RectOrders, GroupOrdersMoveWholeGroups)
{
  // Groups in list order: A (1 entry), B (3 entries), C (2 large entries),
  // then A again, which is a group of its own because it is not adjacent.
  std::vector<t_rect_part> parts = {make_part(10, 10), make_part(5, 5),   make_part(5, 5),  make_part(5, 5),
                                    make_part(50, 50), make_part(50, 50), make_part(10, 10)};
  std::vector<int> order;
  order_groups_by_count(parts, order, 7);
  // Larger groups come first: B with three entries, C with two, then the two single A groups,
  // which tie and keep their list order.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 0, 6}));
  order_groups_by_area(parts, order, 7);
  // C leads with 2500 per part, then A with 100. B comes last even when its three parts of 25 are
  // added up to 75.
  EXPECT_EQ(order, (std::vector<int>{4, 5, 0, 6, 1, 2, 3}));

  std::vector<t_rect_part> same(4, make_part(7, 7));
  t_random_generator g;
  // Four equal neighbours form a single group, so a shuffle has nothing to move and must not mix
  // the entries inside it. The order still holds seven entries from above and must come back with
  // four.
  shuffle_groups(same, order, 4, g);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(RectSolution, TotalsUse64BitProductsAndTheGarbageThreshold)
{
  t_layout_solution solution;
  solution.num_parts = 1;
  solution.num_stocks = 1;
  reset_layout_solution(solution);
  t_layout_sheet sheet;
  sheet.length = 280000;  // a scaled 2800 x 2070 sheet: the area needs 64 bits
  sheet.width = 207000;
  // With the threshold of 10 passed below, the first region is garbage because its length is 9,
  // giving 900. The second is 10 x 10, sits exactly on the threshold and does not count.
  sheet.wastes = {region(0, 0, 9, 100), region(0, 200, 10, 210)};
  t_layout_cut cut;
  cut.x1 = 0;
  cut.y1 = 5;
  cut.x2 = 200000;
  cut.y2 = 5;
  cut.thickness = 20000;
  sheet.cuts = {cut};
  solution.sheets.push_back(sheet);
  compute_solution_totals(solution, 10);
  EXPECT_DOUBLE_EQ(solution.total_area, 280000.0 * 207000.0);
  EXPECT_DOUBLE_EQ(solution.sheets[0].garbage_waste, 900);
  EXPECT_DOUBLE_EQ(solution.sheets[0].cut_length, 200000);
  // Cut waste is length times thickness, 200000 x 20000, which is already beyond 32 signed bits.
  EXPECT_DOUBLE_EQ(solution.sheets[0].cut_waste, 4e9);

  t_layout_solution empty;
  t_comparison_options options;
  EXPECT_TRUE(solution_is_better(solution, empty, options) == (solution.num_pieces > 0));
}

TEST(RectStrategy, CopyCountOfAnEmptyLayoutIsOne)
{
  t_strategy_state state;
  init_strategy_state(state);
  set_strategy_part_count(state, 3);
  // -1 marks a part that no copy uses.
  state.result.per_part.assign(3, -1);
  compute_copy_count(state);
  EXPECT_EQ(state.copy_count, 1);
}

TEST(RectStrategy, CopyCountCountsOnlyCompleteCopiesAndAcceptsTurnedParts)
{
  t_strategy_state state;
  init_strategy_state(state);
  set_strategy_part_count(state, 5);
  // Layout: parts 0 (20 x 10) and 1 (30 x 30). Parts 2 (10 x 20, may turn)
  // and 3 (30 x 30) make one more copy; part 4 starts an incomplete one.
  set_strategy_part(state, 0, 20, 10, 1, 100, 1, 0);
  set_strategy_part(state, 1, 30, 30, 1, 101, 1, 0);
  set_strategy_part(state, 2, 10, 20, 1, 102, 1, 0);
  set_strategy_part(state, 3, 30, 30, 1, 103, 1, 0);
  set_strategy_part(state, 4, 20, 10, 1, 104, 1, 0);
  t_layout_piece a;
  a.x2 = 20;
  a.y2 = 10;
  a.part_index = 0;
  t_layout_piece b;
  b.x1 = 30;
  b.x2 = 60;
  b.y2 = 30;
  b.part_index = 1;
  state.result.pieces = {a, b};
  // Holds the number of the copy each part belongs to: parts 0 and 1 are the layout itself, copy
  // 0, and the rest are still free.
  state.result.per_part = {0, 0, -1, -1, -1};
  compute_copy_count(state);
  EXPECT_EQ(state.copy_count, 2);
  // Part 2 stands in for part 0 and part 3 for part 1. Part 4 could replace part 0 again, but no
  // 30 x 30 is left to complete a third copy, so it stays at -1.
  EXPECT_EQ(state.result.per_part, (std::vector<std::int32_t>{0, 0, 1, 1, -1}));
  t_layout_piece copy;
  // Copy numbers start at 0, so 1 is the second copy. Its part 2 measures 10 x 20 but takes a 20 x
  // 10 place, hence the turned flag; asking for copy 2 fails because only two exist.
  ASSERT_TRUE(get_strategy_piece_of_copy(state, 0, 1, copy));
  EXPECT_EQ(copy.part_index, 2);
  EXPECT_EQ(copy.rotated, 1);
  EXPECT_FALSE(get_strategy_piece_of_copy(state, 0, 2, copy));
}

TEST(RectStrategy, GuillotineOrderAndCoveredCuts)
{
  t_strategy_sheet sheet;
  auto make_cut = [](int x1, int y1, int x2, int y2) {
    t_layout_cut c;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.thickness = 2;
    return c;
  };
  // Inner cut first, then the cut across the sheet, plus a covered copy.
  sheet.cuts = {make_cut(40, 0, 40, 50), make_cut(0, 50, 100, 50), make_cut(20, 50, 60, 50)};
  remove_covered_cuts(sheet);
  ASSERT_EQ(sheet.cuts.size(), 2U);
  // The cut at x = 40 ends at y = 50, so it crosses a whole region only after the sheet has been
  // split there. The cut at y = 50 must therefore move to the front.
  ASSERT_TRUE(order_cuts_for_guillotine(sheet, 0, 0, 100, 100));
  EXPECT_EQ(sheet.cuts[0].y1, 50);
  EXPECT_EQ(sheet.cuts[1].x1, 40);

  // After the split at y = 50 this cut lies in the part below, which reaches to y = 100, and
  // touches neither of its edges. No order can make it a guillotine cut, so the call reports
  // failure and must not lose cuts.
  sheet.cuts.push_back(make_cut(70, 60, 70, 80));  // spans nothing
  const auto before = sheet.cuts;
  EXPECT_FALSE(order_cuts_for_guillotine(sheet, 0, 0, 100, 100));
  EXPECT_EQ(sheet.cuts.size(), before.size());

  sheet.cuts = {make_cut(10, 10, 30, 10), make_cut(10, 10, 30, 10)};
  remove_covered_cuts(sheet);
  EXPECT_EQ(sheet.cuts.size(), 1U);
}

// Of the cuts along one line only those no other cut holds stay; of cuts
// with the same ends exactly one stays, whatever their thickness.
TEST(RectStrategy, CoveredCutsLeaveOnlyTheLongestOfEachLine)
{
  auto cut = [](int x1, int y1, int x2, int y2, int thickness = 2) {
    t_layout_cut c;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.thickness = thickness;
    return c;
  };
  struct t_case {
    const char* name;
    std::vector<t_layout_cut> cuts;
    std::vector<std::size_t> kept;  // indexes into cuts, in list order
  };
  // Of cuts with equal ends the first in the list stays, as in the thickness and vertical cases.
  // Overlapping cuts are not joined: 0 to 60 and 40 to 100 both remain.
  const t_case cases[] = {
      {"nested on one line", {cut(20, 5, 40, 5), cut(0, 5, 100, 5), cut(10, 5, 90, 5)}, {1}},
      {"same ends, other thickness", {cut(0, 5, 50, 5, 2), cut(0, 5, 50, 5, 3)}, {0}},
      {"overlapping, neither holds the other", {cut(0, 5, 60, 5), cut(40, 5, 100, 5)}, {0, 1}},
      {"other lines", {cut(0, 5, 100, 5), cut(0, 6, 50, 6), cut(5, 0, 5, 50)}, {0, 1, 2}},
      {"vertical inside vertical", {cut(7, 10, 7, 20), cut(7, 0, 7, 50), cut(7, 0, 7, 50)}, {1}},
      {"sharing an end", {cut(0, 5, 30, 5), cut(30, 5, 60, 5), cut(0, 5, 60, 5)}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_strategy_sheet sheet;
    sheet.cuts = c.cuts;
    remove_covered_cuts(sheet);
    ASSERT_EQ(sheet.cuts.size(), c.kept.size());
    // Survivors keep their input order, so they can be compared position by position.
    for (std::size_t k = 0; k < c.kept.size(); ++k)
      EXPECT_TRUE(layout_cuts_equal(sheet.cuts[k], c.cuts[c.kept[k]])) << k;
  }
}

TEST(RectRecords, DivisorTableAndIdenticalStock)
{
  t_divisor_table table;
  ensure_divisor_table(table, 6);
  // Growing the table must leave earlier entries intact: entry 6 still has its four ordered pairs,
  // 1x6, 2x3, 3x2 and 6x1, and does not get them a second time.
  ensure_divisor_table(table, 12);
  ASSERT_EQ(table.entries[6].size(), 4U);
  EXPECT_EQ(table.entries[12],
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 12}, {2, 6}, {3, 4}, {4, 3}, {6, 2}, {12, 1}}));
  t_rect_stock a, b;
  a.length = b.length = 100;
  a.id = 1;
  b.id = 2;
  b.price = 1e-7;
  // Sheets count as identical despite different ids and a price that is off by a tiny amount,
  // while one unit of trim is enough to tell them apart.
  EXPECT_TRUE(rect_stocks_identical(a, b));
  b.trim.right = 1;
  EXPECT_FALSE(rect_stocks_identical(a, b));
  // The second region has no length and the fourth no width, so both go; the others keep their
  // order, which puts the one starting at 1 at index 1.
  std::vector<t_layout_waste> wastes = {region(0, 0, 5, 5), region(0, 0, 0, 5), region(1, 1, 2, 2), region(3, 3, 9, 3)};
  drop_empty_wastes(wastes);
  ASSERT_EQ(wastes.size(), 2U);
  EXPECT_EQ(wastes[1].x1, 1);
}

}  // namespace

namespace {

// Both progress figures are placed area over the frame, in percent, and 0 for
// an empty frame instead of a division by zero. The large frame checks that
// the frame area is formed without i32 overflow.
TEST(RectProgress, UsedPercentageOfStagedAndContourCandidates)
{
  struct t_case {
    std::int32_t length, width;
    double used, expected;
  };
  // In the large case the frame is 2e10, so 5e9 used gives 25 percent.
  const t_case cases[] = {
      {1000, 500, 0, 0}, {1000, 500, 125000, 25},   {1000, 500, 500000, 100}, {0, 500, 0, 0},
      {1000, 0, 0, 0},   {200000, 100000, 5e9, 25}, {3, 3, 3, 100.0 / 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " x " << c.width << " used " << c.used);
    // The two records keep the same figures under different fields, so each case is loaded into
    // both and must give the same percentage.
    t_multi_stage_search search;
    search.best.sheet_length = c.length;
    search.best.sheet_width = c.width;
    search.best.used_area = c.used;
    EXPECT_DOUBLE_EQ(multi_stage_used_percentage(search), c.expected);
    t_contour_candidate candidate;
    candidate.length = c.length;
    candidate.width = c.width;
    candidate.placed_area = c.used;
    EXPECT_DOUBLE_EQ(contour_fill_percent(candidate), c.expected);
  }
}

}  // namespace
