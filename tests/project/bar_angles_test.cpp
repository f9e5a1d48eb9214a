/*
 * Checks how turning a bar piece changes its two end angles, and how a cost is worked out from a
 * used amount.
 */
#include "project/bar_angles.h"

#include <gtest/gtest.h>

namespace {

TEST(BarAngles, TurnsFlipAndExchangeTheEnds)
{
  struct t_case {
    const char* name;
    bool ox, oy, oz;
    double a1, a2;
  };
  const t_case cases[] = {
      {"not turned", false, false, false, 45, 90},  {"about x", true, false, false, 135, 90},
      {"about y", false, true, false, 90, 135},     {"about z", false, false, true, 90, 45},
      {"about x and y", true, true, false, 90, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // About x each angle a becomes 180 - a; about z the two change places; about y does both, so
    // 45, 90 gives 90, 135.
    const t_end_angles turned = turned_end_angles(45, 90, c.ox, c.oy, c.oz);
    EXPECT_DOUBLE_EQ(turned.a1, c.a1);
    EXPECT_DOUBLE_EQ(turned.a2, c.a2);
  }
}

TEST(BarAngles, CostIsPerUnitOrAShareOfThePrice)
{
  // 30 * 4500 / 6000 = 22.5.
  EXPECT_DOUBLE_EQ(used_share_cost(30, 0, 4500, 6000), 22.5);
  EXPECT_DOUBLE_EQ(used_share_cost(100, 0, 1000000, 2000.0 * 1000.0), 50);
  // With 1 as second argument the price counts per unit: 0.01 * 4500 = 45.
  EXPECT_DOUBLE_EQ(used_share_cost(0.01, 1, 4500, 6000), 45);
  // A total of 0 gives cost 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(used_share_cost(30, 0, 10, 0), 0);
}

}  // namespace
