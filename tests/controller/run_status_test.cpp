/*
 * Checks three small calculations with fixed values, without running a project: which of two
 * statuses wins, what turning a bar does to its end angles, and what a used share of stock costs.
 */
#include "controller/bar_angles.h"
#include "controller/run_status.h"

#include <gtest/gtest.h>

namespace {

TEST(RunStatus, TheMostSevereStatusWinsWhateverTheOrder)
{
  struct t_case {
    int a, b, expected;
  };
  // Unplaced pieces against a failed scale appear in both orders, so a rule that just kept the
  // first or last status would fail.
  const t_case cases[] = {
      {run_status_ok, run_status_not_all_placed, run_status_not_all_placed},
      // A group that could not be scaled is not hidden by unplaced pieces.
      {run_status_not_all_placed, run_status_scale_failed, run_status_scale_failed},
      {run_status_scale_failed, run_status_not_all_placed, run_status_scale_failed},
      {run_status_not_all_placed, run_status_stopped, run_status_stopped},
      {run_status_stopped, run_status_ok, run_status_stopped},
      {run_status_scale_failed, run_status_mixed_notation, run_status_mixed_notation},
      {run_status_ok, run_status_ok, run_status_ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " with " << c.b);
    EXPECT_EQ(more_severe_status(c.a, c.b), c.expected);
  }
}

TEST(BarAngles, TurnsFlipAndExchangeTheEnds)
{
  struct t_case {
    const char* name;
    bool ox, oy, oz;
    double a1, a2;
  };
  // About x each angle becomes 180 minus itself, about z the ends change places, and about y both
  // happen: 45 and 90 give 90 and 135. Turns about x and y together equal one about z.
  const t_case cases[] = {
      {"not turned", false, false, false, 45, 90},  {"about x", true, false, false, 135, 90},
      {"about y", false, true, false, 90, 135},     {"about z", false, false, true, 90, 45},
      {"about x and y", true, true, false, 90, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_end_angles turned = turned_end_angles(45, 90, c.ox, c.oy, c.oz);
    EXPECT_DOUBLE_EQ(turned.a1, c.a1);
    EXPECT_DOUBLE_EQ(turned.a2, c.a2);
  }
}

TEST(BarAngles, CostIsPerUnitOrAShareOfThePrice)
{
  // With 0 as second argument the price is shared out: 30 * 4500 / 6000 = 22.5. With 1 it is a
  // price per unit: 0.01 * 4500 = 45. A total of 0 costs 0 instead of dividing.
  EXPECT_DOUBLE_EQ(used_share_cost(30, 0, 4500, 6000), 22.5);
  EXPECT_DOUBLE_EQ(used_share_cost(100, 0, 1000000, 2000.0 * 1000.0), 50);
  EXPECT_DOUBLE_EQ(used_share_cost(0.01, 1, 4500, 6000), 45);
  EXPECT_DOUBLE_EQ(used_share_cost(30, 0, 10, 0), 0);
}

}  // namespace
