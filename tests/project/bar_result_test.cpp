#include "project/bar_result.h"

#include "project_test_support.h"
#include "result_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(BarResult, PatternsCompareInOrderAndIgnoreCountsCostsAndPositions)
{
  const t_bar_result a = sample_bar_result();
  t_bar_result b = a;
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
  std::swap(swapped.pieces[0], swapped.pieces[1]);
  EXPECT_FALSE(a.equals(swapped));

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
  EXPECT_EQ(b.material.str(), L"steel 40x40");
}

}  // namespace
