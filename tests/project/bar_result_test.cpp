/*
 * Pins down when two cut bars count as the same pattern, and what follows from that. The
 * comparison and the pattern key are tested against changes to a common sample bar, and grouping
 * relies on both to merge equal bars by adding their quantities. Ungrouping reverses this into
 * bars of quantity 1. Further tests cover the corner geometry of angled pieces, the cut positions
 * along a bar and the clearing of a bar's pieces.
 */
#include "project/bar_result.h"

#include "project/project_document.h"
#include "project/sheet_grouping.h"

#include "project_test_support.h"
#include "result_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

TEST(BarResult, PatternsCompareInOrderAndIgnoreCountsCostsAndPositions)
{
  const t_bar_result a = sample_bar_result();
  t_bar_result b = a;
  // These fields describe how often a pattern is cut, what it costs and where its pieces lie. None
  // of them may influence equals(), or identical patterns would stay apart in the list.
  b.quantity = 1;
  b.waste = mixed(1);
  b.garbage_waste = mixed(3);
  b.solution_cost = 0;
  b.id = 9;
  b.stock_index = 2;
  b.pieces[0].start_x = mixed(0);
  b.pieces[0].rotated_ox = 0;
  b.pieces[0].original_a1 = 60;
  EXPECT_TRUE(a.equals(b));

  t_bar_result swapped = a;
  // Both pieces are still present, just in the other order, and that alone makes a different
  // pattern.
  std::swap(swapped.pieces[0], swapped.pieces[1]);
  EXPECT_FALSE(a.equals(swapped));

  // The counterpart of the list above: a difference in one of these fields must separate two bars.
  // A field newly added to the comparison belongs here as well.
  const std::pair<const char*, void (*)(t_bar_result&)> changes[] = {
      {"material", [](t_bar_result& r) { r.material = text(L"Steel 40x40"); }},
      {"width", [](t_bar_result& r) { r.width = mixed(61); }},
      {"utilized", [](t_bar_result& r) { r.utilized_length = mixed(2450); }},
      {"label", [](t_bar_result& r) { r.label = text(L""); }},
      {"trim", [](t_bar_result& r) { r.trim.right_thick = mixed(2); }},
      {"price", [](t_bar_result& r) { r.bar_price = 52; }},
      {"piece angle", [](t_bar_result& r) { r.pieces[1].a2 = 45; }},
      {"piece customer", [](t_bar_result& r) { r.pieces[1].customer = text(L"x"); }},
      {"piece part", [](t_bar_result& r) { r.pieces[1].part_index = 3; }},
      {"piece length", [](t_bar_result& r) { r.pieces[1].length = mixed(1250, 1, 2); }},
  };
  for (const auto& [what, change] : changes) {
    // A fresh copy for each entry keeps one change from hiding the effect of the next.
    t_bar_result c = a;
    change(c);
    EXPECT_FALSE(a.equals(c)) << what;
  }
}

TEST(BarResult, EveryBarThatEqualsFindsTheSameHasTheSameKey)
{
  // Bars are grouped by their key before equals() is asked, so a bar the
  // comparison finds the same (within its tolerance, or differing only in
  // what it ignores) must never land in another group.
  const t_bar_result a = sample_bar_result();
  // Changes equals() must overlook. The 1e-7 entries matter most: a key built from unrounded
  // values would differ for them although the comparison accepts them.
  const std::pair<const char*, void (*)(t_bar_result&)> changes[] = {
      {"nothing", [](t_bar_result&) {}},
      {"counts, costs and ids",
       [](t_bar_result& r) {
         r.quantity = 7;
         r.waste = mixed(1);
         r.garbage_waste = mixed(3);
         r.solution_cost = 0;
         r.id = 9;
         r.stock_index = 2;
         r.accepted = 1;
         r.priority = 4;
       }},
      {"piece positions and turns",
       [](t_bar_result& r) {
         r.pieces[0].start_x = mixed(0);
         r.pieces[0].rotated_ox = 1;
         r.pieces[1].original_a1 = 60;
         r.pieces[1].id = 33;
         r.pieces[1].color = 0;
       }},
      {"length within tolerance", [](t_bar_result& r) { r.length.set_double(r.length.to_double() + 1e-7); }},
      {"price within tolerance", [](t_bar_result& r) { r.bar_price += 1e-7; }},
      {"piece length within tolerance",
       [](t_bar_result& r) { r.pieces[1].length.set_double(r.pieces[1].length.to_double() - 1e-7); }},
      {"piece angle within tolerance", [](t_bar_result& r) { r.pieces[0].a2 += 1e-7; }},
  };
  for (const auto& [what, change] : changes) {
    t_bar_result c = a;
    change(c);
    // Equality is asserted first, since equal keys are demanded just for bars that compare equal.
    // If a change stopped being overlooked, the key check would prove nothing.
    ASSERT_TRUE(a.equals(c)) << what;
    EXPECT_EQ(a.pattern_key(), c.pattern_key()) << what;
  }
}

TEST(BarResult, FreePiecesClearsPiecesUtilizationAndLabel)
{
  t_bar_result b = sample_bar_result();
  b.free_pieces();
  EXPECT_EQ(b.num_pieces(), 0);
  EXPECT_EQ(b.utilized_length.to_double(), 0);
  EXPECT_EQ(b.label.length(), 0u);
  // The bar itself stays described: its material survives the clearing.
  EXPECT_EQ(b.material.str(), L"steel 40x40");
}

}  // namespace

namespace {

TEST(BarPieceOutline, AnAngledEndMovesItsTopCornerBelowNinetyDegreesAndItsBottomCornerAbove)
{
  // A piece of 100 from x 10 in a bar 20 wide; corners in the order right
  // bottom, right top, left top, left bottom.
  struct t_case {
    const char* name;
    double a1, a2;
    double x[4];
    double text_x;
    bool square;
  };
  // Horizontal shift of a corner at a 60 degree end across the width of 20: 20 / tan(60°), about
  // 11.55. At 45 degrees the shift is the full 20.
  const double s60 = 20 / std::tan(60 * std::acos(-1.0) / 180);
  // With both ends at 45, the right top corner moves from 110 to 90 and the left top from 10 to
  // 30. a1 belongs to the left end and a2 to the right. The text starts at the larger of the two
  // left corners, so it stays clear of the slope. In the last row a true slope would shift a
  // corner by about 3.5e-8, more than the 1e-9 allowed below, so such an end has to be drawn
  // exactly square.
  const t_case cases[] = {
      {"square", 90, 90, {110, 110, 10, 10}, 10, true},
      {"both 45", 45, 45, {110, 90, 30, 10}, 30, false},
      {"both 135", 135, 135, {90, 110, 10, 30}, 30, false},
      {"45 then 135", 45, 135, {90, 110, 30, 10}, 30, false},
      {"60 then 120", 60, 120, {110 - s60, 110, 10 + s60, 10}, 10 + s60, false},
      {"within the tolerance of square", 90.0000001, 89.9999999, {110, 110, 10, 10}, 10, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_bar_piece piece;
    piece.start_x = mixed(10);
    piece.length = mixed(100);
    piece.a1 = c.a1;
    piece.a2 = c.a2;
    const t_bar_piece_outline o = bar_piece_outline(piece, 20);
    EXPECT_EQ(o.square, c.square);
    const double y[4] = {0, 20, 20, 0};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(o.x[k], c.x[k], 1e-9) << k;
      EXPECT_DOUBLE_EQ(o.y[k], y[k]) << k;
    }
    EXPECT_NEAR(o.text_x, c.text_x, 1e-9);
  }
}

TEST(BarResult, CutsStandAtTheEndOfEachPieceShortOfTheBarsEnd)
{
  t_bar_result bar;
  bar.length = mixed(1000);
  t_bar_piece piece;
  piece.start_x = mixed(0);
  piece.length = mixed(300, 1, 2);
  bar.pieces.push_back(piece);
  piece.start_x = mixed(304);
  piece.length = mixed(696);  // ends at the bar's end: no cut there
  bar.pieces.push_back(piece);
  // The first piece ends at 0 + 300 1/2, which gives the single cut; the second ends at 304 + 696
  // = 1000, the bar's own end.
  const std::vector<t_fraction> cuts = bar.cut_positions();
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_DOUBLE_EQ(cuts[0].to_double(), 300.5);
  // With a longer bar the end at 1000 has material after it, so it needs a cut too.
  bar.length = mixed(1200);
  EXPECT_EQ(bar.cut_positions().size(), 2u);
  bar.pieces.clear();
  EXPECT_TRUE(bar.cut_positions().empty());
}

}  // namespace

namespace {

TEST(BarGrouping, EqualBarsMergeWithTheirCountsAndSplitBackIntoSingleBars)
{
  t_project_document project;
  t_bar_result other = sample_bar_result();
  other.pieces[1].label = text(L"other");
  // Both entries point to the same bar on purpose: two passes append sample, other, sample, other,
  // so equal bars are never neighbours and merging cannot rely on adjacency.
  for (const t_bar_result* bar : {&other, &other}) {
    project.bar_results.append(std::make_unique<t_bar_result>(sample_bar_result()));
    project.bar_results.append(std::make_unique<t_bar_result>(*bar));
  }
  // 4 + 4 + 4 + 4 bars of two patterns, interleaved.
  EXPECT_TRUE(group_bar_results(project));
  ASSERT_EQ(project.bar_results.size(), 2);
  EXPECT_EQ(project.bar_results[0].quantity, 8);
  EXPECT_EQ(project.bar_results[1].quantity, 8);
  EXPECT_EQ(project.bar_results[1].pieces[1].label.str(), L"other");
  // The return value tells whether the list changed; a second grouping finds nothing to merge.
  EXPECT_FALSE(group_bar_results(project));

  EXPECT_TRUE(ungroup_bar_results(project));
  ASSERT_EQ(project.bar_results.size(), 16);
  for (const t_bar_result& bar : project.bar_results)
    EXPECT_EQ(bar.quantity, 1);
  // The first pattern's bars first, in the list's order.
  EXPECT_TRUE(project.bar_results[7].equals(sample_bar_result()));
  // Indexes 0 to 7 hold the first pattern and 8 starts the second, so these two lines check the
  // boundary between them.
  EXPECT_FALSE(project.bar_results[8].equals(sample_bar_result()));
  EXPECT_FALSE(ungroup_bar_results(project));
}

}  // namespace
