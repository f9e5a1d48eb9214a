/*
 * Exercises the cutting pattern of one sheet: when two layouts count as equal, how the cuts are
 * written as text, and what emptying or copying a result leaves behind. Equality is tested from
 * both sides, first with changes it must ignore, then with changes to single fields it must
 * notice. Pieces and cuts are matched as unordered collections, each piece serving as a partner
 * once.
 */
#include "project/sheet_result.h"

#include "project_test_support.h"
#include "result_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Builds a cut from its two end points and its level; the remaining fields keep their defaults.
t_cut cut_of(double x1, double y1, double x2, double y2, int level)
{
  t_cut c;
  c.top_x = mixed(x1);
  c.top_y = mixed(y1);
  c.bottom_x = mixed(x2);
  c.bottom_y = mixed(y2);
  c.level = level;
  return c;
}

TEST(SheetResult, EqualLayoutsIgnoreOrderOfPiecesAndCutsAndEverythingOutsideThePattern)
{
  const t_sheet_result a = sample_sheet_result();
  t_sheet_result b = a;
  std::swap(b.pieces[0], b.pieces[1]);
  std::swap(b.cuts[0], b.cuts[1]);
  b.cuts[0].thickness = mixed(9);
  b.cuts[0].level = 7;
  b.board.id = 1;
  b.board.top_corner.x = mixed(3);
  b.wastes.clear();
  b.quantity = 9;
  b.accepted = 1;
  b.solution_cost = 99;
  b.area_covered = mixed(1);
  b.garbage_waste = mixed(2);
  EXPECT_TRUE(a.equals(b, 1e-6));
  // The comparison has to give the same answer from either side, so it is asked both ways.
  EXPECT_TRUE(b.equals(a, 1e-6));
}

TEST(SheetResult, LayoutsDifferWhenAPatternFieldDiffers)
{
  const t_sheet_result a = sample_sheet_result();
  const std::pair<const char*, void (*)(t_sheet_result&)> changes[] = {
      {"board length", [](t_sheet_result& s) { s.board.length = mixed(2801); }},
      {"board material", [](t_sheet_result& s) { s.board.material = text(L"mdf 18"); }},
      {"board price", [](t_sheet_result& s) { s.board.sheet_price += 0.01; }},
      {"board trim", [](t_sheet_result& s) { s.board.trim.left_thick = mixed(6); }},
      {"board grain", [](t_sheet_result& s) { s.board.grain = 1; }},
      {"board priority", [](t_sheet_result& s) { s.board.priority = 0; }},
      {"piece corner", [](t_sheet_result& s) { s.pieces[1].top_corner.y = mixed(5.3); }},
      {"piece band", [](t_sheet_result& s) { s.pieces[0].edge_band.left_name = text(L"abs"); }},
      {"piece grinding", [](t_sheet_result& s) { s.pieces[0].grinding.right_thick = mixed(1); }},
      {"piece label", [](t_sheet_result& s) { s.pieces[0].label = text(L"x"); }},
      {"piece row", [](t_sheet_result& s) { s.pieces[0].row_index = 0; }},
      {"cut end", [](t_sheet_result& s) { s.cuts[1].bottom_x = mixed(2799); }},
      {"one piece fewer", [](t_sheet_result& s) { s.pieces.pop_back(); }},
  };
  // Every change starts from an untouched copy, so no difference can hide behind an earlier one.
  for (const auto& [what, change] : changes) {
    t_sheet_result b = a;
    change(b);
    EXPECT_FALSE(a.equals(b, 1e-6)) << what;
  }
}

TEST(SheetResult, APieceIsClaimedOnlyOnce)
{
  t_sheet_result a = sample_sheet_result();
  t_sheet_result b = a;
  a.pieces[1] = a.pieces[0];  // two identical pieces against two different ones
  b.pieces[0] = a.pieces[0];
  // Without claiming, both pieces of a would find b.pieces[0] and the layouts would pass as equal.
  // With it, the second piece of a has just b.pieces[1] left, which differs.
  EXPECT_FALSE(a.equals(b, 1e-6));
  EXPECT_FALSE(b.equals(a, 1e-6));
  b.pieces[1] = a.pieces[0];
  EXPECT_TRUE(a.equals(b, 1e-6));
}

TEST(SheetResult, CutsToText)
{
  t_sheet_result s;
  t_wide_string out = text(L"old");
  // With no cuts the text becomes empty; the old content is replaced, not extended.
  s.cuts_to_text(2, out);
  EXPECT_EQ(out.str(), L"");
  s.cuts = {cut_of(0, 0, 100, 0, 1), cut_of(50, 0, 50, 20, 2)};
  // With 2 each cut is followed by its level in brackets; with 0, as below, the levels are left
  // out.
  s.cuts_to_text(2, out);
  EXPECT_EQ(out.str(), L"(0#0#100#0)[1](50#0#50#20)[2]");
  s.cuts[0].top_x = mixed(10, 3, 16);
  s.cuts_to_text(0, out);
  // The fraction stays a fraction in the text, 10 3/16, and is not turned into a decimal value.
  EXPECT_EQ(out.str(), L"(10 3/16#0#100#0)(50#0#50#20)");
}

TEST(SheetResult, FreeLayoutKeepsBoardQuantityAndOtherTotals)
{
  t_sheet_result s = sample_sheet_result();
  s.free_layout();
  // Counts cannot be negative, so a sum of zero means that all three lists are empty.
  EXPECT_EQ(s.num_pieces() + s.num_cuts() + s.num_wastes(), 0);
  EXPECT_EQ(s.solution_cost, 0);
  EXPECT_EQ(s.area_covered.to_double(), 0);
  EXPECT_EQ(s.quantity, 3);
  EXPECT_EQ(s.board.material.str(), L"MDF 18");
  // The total cut length survives although the cuts are gone, so after this call it no longer
  // describes the cuts in the result.
  EXPECT_EQ(s.cut_length.to_double(), 5600.25);
}

TEST(SheetResult, CopiesAreDeep)
{
  const t_sheet_result original = sample_sheet_result();
  t_sheet_result copy = original;
  copy.pieces[0].label = text(L"changed");
  copy.pieces[0].edge_band.top_name = text(L"changed");
  copy.cuts.clear();
  EXPECT_EQ(original.pieces[0].label.str(), L"Tür ä 中");
  EXPECT_EQ(original.pieces[0].edge_band.top_name.str(), L"oak 2mm");
  EXPECT_EQ(original.num_cuts(), 2);
}

}  // namespace
