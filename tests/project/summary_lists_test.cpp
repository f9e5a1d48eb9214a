/*
 * Checks the lists that sum up results: left-overs worth keeping, left-overs to dispose of, and
 * totals per material. A left-over is offered to both waste lists with the same minimal size, and
 * exactly one of them takes it; equal ones merge into the first matching entry. The material
 * totals multiply each result by its quantity, and removing a result subtracts what adding it
 * contributed. The last test compares the indexed waste lists with a plain search from the front,
 * which has to run before each addition.
 */
#include "project/summary_lists.h"

#include "foundation/number_text.h"
#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "project_test_support.h"
#include "result_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

t_waste waste_of(double length, double width)
{
  t_waste w;
  w.length = mixed(length);
  w.width = mixed(width);
  return w;
}

TEST(WasteSummaries, SheetWastesGoToReusedOrScrapBySize)
{
  // The minimum is 100 and both sides must reach it: 400 x 50 fails on the width, 50 x 400 on the
  // length. A width of 0 does not disqualify 400 x 0, and 99.9999995 passes as 100 within the
  // tolerance.
  struct {
    double length, width;
    bool reused, scrap;
  } const cases[] = {
      {400, 300, true, false}, {400, 0, true, false},   {400, 50, false, true},
      {50, 400, false, true},  {100, 100, true, false}, {99.9999995, 100, true, false},
  };
  for (const auto& c : cases) {
    t_reused_waste_list reused;
    t_disposed_scrap_list scrap;
    const t_waste w = waste_of(c.length, c.width);
    reused.add_sheet_waste(w, mixed(100), text(L"A"), 1, 1, 2.0);
    scrap.add_sheet_waste(w, mixed(100), text(L"A"), 1, 1, 2.0);
    EXPECT_EQ(reused.size(), c.reused ? 1 : 0) << c.length << " x " << c.width;
    EXPECT_EQ(scrap.size(), c.scrap ? 1 : 0) << c.length << " x " << c.width;
  }
}

TEST(WasteSummaries, MergeBySizeAndMaterialInFirstSeenOrder)
{
  t_reused_waste_list reused;
  const t_waste w = waste_of(400, 300);
  reused.add_sheet_waste(w, mixed(100), text(L"A"), 2, 1, 0.5);
  reused.add_sheet_waste(w, mixed(100), text(L"B"), 0, 1, 0.5);
  reused.add_sheet_waste(w, mixed(100), text(L"B"), 0, 1, 0.5);
  // The material is part of the key: the three equal sizes give one entry for A and one for B, the
  // latter with quantity 2.
  ASSERT_EQ(reused.size(), 2);
  EXPECT_EQ(reused.entries[0].material.str(), L"A");
  EXPECT_EQ(reused.entries[0].quantity, 1);
  EXPECT_EQ(reused.entries[0].grain, 2);
  // The value is area times price, 400 x 300 x 0.5 = 60000.
  EXPECT_DOUBLE_EQ(reused.entries[0].value, 400 * 300 * 0.5);
  EXPECT_EQ(reused.entries[1].quantity, 2);

  // An existing entry takes the quantity even when the new minimum would
  // no longer let the waste qualify.
  reused.add_sheet_waste(w, mixed(1000), text(L"A"), 2, 5, 0.5);
  EXPECT_EQ(reused.entries[0].quantity, 6);
}

TEST(WasteSummaries, BarLeftOvers)
{
  t_reused_waste_list reused;
  t_disposed_scrap_list scrap;
  for (double length : {100.0, 60.0}) {
    reused.add_bar_waste(mixed(length), mixed(100), text(L"steel"), 2, mixed(40), 3.0);
    scrap.add_bar_waste(mixed(length), mixed(100), text(L"steel"), 2, mixed(40), 3.0);
  }
  ASSERT_EQ(reused.size(), 1);  // exactly the minimal useful size is reusable
  EXPECT_EQ(reused.entries[0].length.to_double(), 100);
  EXPECT_EQ(reused.entries[0].width.to_double(), 40);
  EXPECT_EQ(reused.entries[0].grain, 0);
  // The value is that of one left-over, length times price: 100 x 3.0 = 300. The quantity 2 is not
  // multiplied in.
  EXPECT_DOUBLE_EQ(reused.entries[0].value, 300);
  ASSERT_EQ(scrap.size(), 1);
  EXPECT_EQ(scrap.entries[0].length.to_double(), 60);
}

TEST(MaterialSummary, SheetsAddAndRemoveTheirQuantityTimesTheirTotals)
{
  t_sheet_result s = sample_sheet_result();  // quantity 3, 2 pieces
  s.area_covered = mixed(10, 1, 2);
  s.waste_surface = mixed(20);
  s.garbage_waste = mixed(5, 1, 4);
  s.board.length = mixed(100, 1, 2);
  s.board.width = mixed(10);
  s.cut_length = mixed(7, 1, 3);
  s.solution_cost = 2.5;
  t_material_summary_list list;
  list.add_sheet_result(s);
  ASSERT_EQ(list.size(), 1);
  const t_material_summary_entry& e = list.entries[0];
  // Three sheets with 10 1/2 covered each give 31 1/2, kept as an exact fraction.
  EXPECT_EQ(fraction_to_narrow_text(e.covered_area), "31 1/2");
  // The reusable part is the waste surface less the garbage: 20 - 5 1/4 = 14 3/4, times 3 sheets
  // is 44 1/4.
  EXPECT_EQ(fraction_to_narrow_text(e.reusable_waste), "44 1/4");
  EXPECT_EQ(fraction_to_narrow_text(e.garbage_waste), "15 3/4");
  // 100 1/2 x 10 = 1005 per sheet, times 3.
  EXPECT_EQ(e.stock_area.to_double(), 3015);
  EXPECT_EQ(fraction_to_narrow_text(e.cut_length), "22");
  EXPECT_EQ(e.piece_count, 6);
  EXPECT_DOUBLE_EQ(e.cost, 7.5);

  list.add_sheet_result(s);
  EXPECT_EQ(fraction_to_narrow_text(list.entries[0].covered_area), "63");
  list.remove_sheet_result(s);
  list.remove_sheet_result(s);
  ASSERT_EQ(list.size(), 1);  // stays, at zero
  EXPECT_EQ(list.entries[0].covered_area.to_double(), 0);
  EXPECT_EQ(list.entries[0].stock_area.to_double(), 0);
  EXPECT_EQ(list.entries[0].piece_count, 0);
  // The cost is a floating-point sum, so it is compared with a margin, unlike the areas.
  EXPECT_NEAR(list.entries[0].cost, 0, 1e-12);

  s.board.material = text(L"other");
  list.remove_sheet_result(s);  // no entry of that material: nothing
  EXPECT_EQ(list.size(), 1);
}

TEST(MaterialSummary, BarsAreKeyedByMaterialAndWidth)
{
  t_bar_result b = sample_bar_result();  // quantity 4, 2 pieces
  t_material_summary_list list;
  list.add_bar_result(b);
  b.width = mixed(80);
  list.add_bar_result(b);
  list.add_bar_result(b);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.entries[0].bar_width.to_double(), 60);
  EXPECT_EQ(fraction_to_narrow_text(list.entries[0].covered_area), "9802");
  // For a bar the stock counts as length, not area: 6000 x 4 = 24000, without the width of 60. The
  // waste below follows the same rule, 530 x 4 = 2120.
  EXPECT_EQ(list.entries[0].stock_area.to_double(), 24000);
  EXPECT_EQ(list.entries[0].reusable_waste.to_double(), 2120);
  // Two additions of 4 bars with 2 pieces each: 2 x 4 x 2 = 16.
  EXPECT_EQ(list.entries[1].piece_count, 16);
  EXPECT_EQ(list.entries[1].cut_length.to_double(), 0);
}

TEST(MaterialSummary, ShapedSheetsUseTheTrueContourArea)
{
  t_shaped_sheet_result s;
  s.quantity = 2;
  s.area_covered = 0.75;
  s.sheet_shape.material = text(L"alu");
  s.sheet_shape.main_shape = rectangle_contour(0, 0, 2, 1);
  s.sheet_shape.main_shape.polygon->reverse();  // clockwise: the stored area is stale
  s.sheet_shape.main_shape.polygon->area = 99;
  t_material_summary_list list;
  list.add_shaped_sheet_result(s);
  list.add_shaped_sheet_result(s);
  ASSERT_EQ(list.size(), 1);
  // The contour measures 2 x 1 = 2, taken for 2 sheets and 2 additions: 8. The stored 99 must not
  // show up.
  EXPECT_DOUBLE_EQ(list.entries[0].stock_area.to_double(), 8);
  // Here area_covered is a share of the sheet, not an area: 0.75 x 8 = 6.
  EXPECT_DOUBLE_EQ(list.entries[0].covered_area.to_double(), 6);

  // A circle read from a file carries no stored area.
  s.sheet_shape.main_shape = circle_contour(0, 0, 1);
  s.sheet_shape.main_shape.circle->area = 0;
  s.sheet_shape.material = text(L"disc");
  list.add_shaped_sheet_result(s);
  EXPECT_NEAR(list.entries[1].stock_area.to_double(), 2 * k_pi, 1e-9);
}

TEST(MaterialSummary, HugeQuantitiesFromADamagedFileSaturate)
{
  t_sheet_result s = sample_sheet_result();
  s.quantity = 2147483647;
  t_material_summary_list list;
  list.add_sheet_result(s);
  list.add_sheet_result(s);
  // Two pieces per sheet already exceed the int range in the first addition. The count has to stay
  // at the largest int instead of wrapping to a negative number, also when more is added.
  EXPECT_EQ(list.entries[0].piece_count, 2147483647);
}

}  // namespace

namespace {

// The entry a left-over must go to, found by searching the whole list: what
// the summaries did before they were indexed, kept here as the reference.
int first_equal_bar_waste(const std::vector<t_waste_summary_entry>& entries, double length, const wchar_t* material)
{
  // The width is left out of the comparison because the caller gives every bar left-over the same
  // width, 40. The result is -1 when nothing matches.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (fraction_equals(entries[i].length, mixed(length)) && entries[i].material.str() == material)
      return static_cast<int>(i);
  return -1;
}

int first_equal_sheet_waste(const std::vector<t_waste_summary_entry>& entries, const t_waste& waste,
                            const wchar_t* material)
{
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].same_size(waste) && entries[i].material.str() == material)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

// Long runs of left-overs: the index must find the same first equal entry as
// a search of the whole list, across the steps it buckets lengths in, for
// lengths equal only within the tolerance, and after the list is emptied.
TEST(WasteSummaries, ManyLeftOversGoToTheFirstEqualEntry)
{
  struct t_addition {
    double length, width;
    const wchar_t* material;
  };
  // Equality within a tolerance does not chain: 150.0000008 is 0.0000008 from both 150 and
  // 150.0000016, which are twice as far from each other, so the order of entries decides.
  // 150.0009996 and 150.0010004 lie on either side of 150.001. 1e300 is far beyond any integer
  // type, so a bucket number cannot be a plain cast of the length.
  std::vector<t_addition> additions = {
      {150.0, 0, L"steel"},       {150.0000008, 0, L"steel"}, {150.0000016, 0, L"steel"}, {149.9999996, 0, L"steel"},
      {150.0009996, 0, L"alu"},   {150.0010004, 0, L"alu"},   {150.0000004, 0, L"alu"},   {20, 0, L"steel"},
      {20.0000004, 30, L"steel"}, {20, 30.0000009, L"steel"}, {20, 30.001, L"steel"},     {1e300, 5, L"steel"},
  };
  // Seven lengths from 200 to 399.8, five widths from 10 to 10.002 and two materials make at most
  // 70 combinations, so most of the 400 additions must merge.
  for (int i = 0; i < 400; ++i)
    additions.push_back({200 + (i % 7) * 33.3, 10 + (i % 5) * 0.0005, i % 3 ? L"steel" : L"alu"});

  // The minimum of 0 used below lets every bar left-over into the reused list, and 1e9 makes every
  // sheet waste scrap; even the one of length 1e300 fails on its width of 5.
  t_reused_waste_list bars;
  t_disposed_scrap_list sheets;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first pass" : "after clearing");
    // The same list objects serve both passes, so index data kept from the first would refer to
    // entries that are gone.
    bars.clear();
    sheets.clear();
    std::vector<int> bar_quantities, sheet_quantities;
    for (std::size_t i = 0; i < additions.size(); ++i) {
      SCOPED_TRACE("addition " + std::to_string(i));
      const t_addition& a = additions[i];
      // Quantities run through 1, 2 and 3, so an addition that went to the wrong entry shows in
      // the sums.
      const int quantity = 1 + static_cast<int>(i % 3);

      // The search has to come before the addition, otherwise it would find the entry just
      // created.
      const int bar_at = first_equal_bar_waste(bars.entries, a.length, a.material);
      bars.add_bar_waste(mixed(a.length), mixed(0), text(a.material), quantity, mixed(40), 1.0);
      if (bar_at < 0) {
        // The expected quantities grow only when the list did, which keeps position i in both
        // referring to the same entry.
        if (bars.entries.size() > bar_quantities.size())
          bar_quantities.push_back(quantity);
      } else
        bar_quantities[static_cast<std::size_t>(bar_at)] += quantity;

      const t_waste w = waste_of(a.length, a.width);
      const int sheet_at = first_equal_sheet_waste(sheets.entries, w, a.material);
      sheets.add_sheet_waste(w, mixed(1e9), text(a.material), 0, quantity, 1.0);
      if (sheet_at < 0) {
        if (sheets.entries.size() > sheet_quantities.size())
          sheet_quantities.push_back(quantity);
      } else
        sheet_quantities[static_cast<std::size_t>(sheet_at)] += quantity;
    }
    // Equal sizes are required before the loop, which uses one index for both.
    ASSERT_EQ(bars.entries.size(), bar_quantities.size());
    for (std::size_t i = 0; i < bar_quantities.size(); ++i)
      EXPECT_EQ(bars.entries[i].quantity, bar_quantities[i]) << "bar entry " << i;
    ASSERT_EQ(sheets.entries.size(), sheet_quantities.size());
    for (std::size_t i = 0; i < sheet_quantities.size(); ++i)
      EXPECT_EQ(sheets.entries[i].quantity, sheet_quantities[i]) << "sheet entry " << i;
  }
}
