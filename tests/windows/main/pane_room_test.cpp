// Room in the split panes: wrapping toolbar rows, and which sash positions
// a splitter may be given.
#include "windows/main/pane_room.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PaneRoom, AWrappingRowIsAsTallAsItsLines)
{
  const std::vector<t_item_size> buttons = {{50, 20}, {60, 24}, {40, 20}, {90, 30}};
  struct t_case {
    const char* name;
    int width;
    int height;
  };
  // A line takes buttons as long as their widths sum to no more than the row, and is as tall as
  // its tallest. At 150 the first three fill it exactly, 50+60+40, with height 24, and the fourth
  // adds a line of 30. At 60 no two neighbours fit together.
  const t_case cases[] = {
      {"all on one line", 240, 30},
      {"exactly the width still fits", 240, 30},
      {"two lines", 150, 24 + 30},
      {"one button a line", 60, 20 + 24 + 20 + 30},
      {"a button wider than the row stands alone", 10, 20 + 24 + 20 + 30},
      {"no width at all", 0, 20 + 24 + 20 + 30},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrapped_height(buttons, c.width), c.height);
  }
  EXPECT_EQ(wrapped_height({}, 100), 0);
}

TEST(PaneRoom, TheLeastWidthForSoManyLines)
{
  const std::vector<t_item_size> buttons = {{50, 20}, {60, 24}, {40, 20}, {90, 30}};
  EXPECT_EQ(least_width_for_lines(buttons, 1), 240);
  // At 129 the last two buttons would part and make a third line.
  EXPECT_EQ(least_width_for_lines(buttons, 2), 130);  // 50+60 | 40+90
  EXPECT_EQ(least_width_for_lines(buttons, 4), 90);   // the widest button
  // Allowing more lines than there are buttons gains nothing, as no row can be narrower than its
  // widest button.
  EXPECT_EQ(least_width_for_lines(buttons, 9), 90);
  EXPECT_EQ(least_width_for_lines({}, 2), 0);
}

// A splitter 1000 long whose panes need 300 and 200: positions 300 .. 800
// leave both their least.
TEST(PaneRoom, OnlyAPositionThatLeavesBothPanesTheirLeastIsApplied)
{
  const t_split_room room{1000, 300, 200};
  EXPECT_TRUE(room.holds_both());
  struct t_case {
    const char* name;
    int stored;
    int applied;
  };
  // The default is 450, which equals none of the stored positions. So stored and applied agree
  // exactly when the stored position was kept, and the check of fits below relies on that.
  const t_case cases[] = {
      {"fits", 500, 500},
      {"the first pane at its least", 300, 300},
      {"the second pane at its least", 800, 800},
      {"a collapsed first pane gets the default", 141, 450},
      {"a collapsed second pane gets the default", 990, 450},
      {"stored on a bigger screen", 2500, 450},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sash_to_apply(c.stored, 450, room), c.applied);
    EXPECT_EQ(room.fits(c.stored), c.stored == c.applied);
  }
  // A default that does not fit either is held within the room.
  EXPECT_EQ(sash_to_apply(141, 100, room), 300);
  EXPECT_EQ(sash_to_apply(141, 950, room), 800);
}

TEST(PaneRoom, ASplitterTooShortForBothPanesGivesTheFirstItsLeastUpToHalf)
{
  EXPECT_FALSE((t_split_room{400, 300, 200}).holds_both());
  // The panes need 450 of the 400 there are. The first gets the smaller of its least and half the
  // length: 150 here, and 200 in the next case, where its least of 300 is over the half.
  EXPECT_EQ(sash_to_apply(500, 450, {400, 150, 300}), 150);
  EXPECT_EQ(sash_to_apply(500, 450, {400, 300, 200}), 200);
  // Position 250 is under the first pane's 300 and leaves the second only 150 of its 200.
  EXPECT_FALSE((t_split_room{400, 300, 200}).fits(250));
}

}  // namespace
