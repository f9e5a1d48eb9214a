// Label margins read from a settings or project file: whatever the file
// says, the labels keep room on the page (the printout divides the room
// left between the margins by the rows and columns).
#include <gtest/gtest.h>

#include "settings/label_layout.h"
#include "settings_test_helpers.h"

namespace {

TEST(LabelLayoutMargins, MarginsThatLeaveNoRoomReadAsAbsent)
{
  const struct {
    const char* name;
    const char* xml;
    double top, bottom, left, right, label;
  } cases[] = {
      {"usable values stay",
       "<l><paper_top_margin_percent>10</paper_top_margin_percent>"
       "<paper_bottom_margin_percent>89.5</paper_bottom_margin_percent>"
       "<paper_left_margin_percent>2</paper_left_margin_percent>"
       "<paper_right_margin_percent>3</paper_right_margin_percent>"
       "<label_margin_percent>150e-2</label_margin_percent></l>",
       10, 89.5, 2, 3, 1.5},
      // Exactly 100 leaves a page of height 0: both go, the other pair stays.
      {"top and bottom fill the page",
       "<l><paper_top_margin_percent>50</paper_top_margin_percent>"
       "<paper_bottom_margin_percent>50</paper_bottom_margin_percent>"
       "<paper_left_margin_percent>4</paper_left_margin_percent></l>",
       0, 0, 4, 0, 0},
      {"left and right overlap",
       "<l><paper_left_margin_percent>70</paper_left_margin_percent>"
       "<paper_right_margin_percent>40</paper_right_margin_percent>"
       "<paper_top_margin_percent>7</paper_top_margin_percent></l>",
       7, 0, 0, 0, 0},
      // A negative margin would let its partner pass 100.
      {"negative partner",
       "<l><paper_top_margin_percent>-20</paper_top_margin_percent>"
       "<paper_bottom_margin_percent>99</paper_bottom_margin_percent></l>",
       0, 99, 0, 0, 0},
      {"not numbers",
       "<l><paper_top_margin_percent>nan</paper_top_margin_percent>"
       "<paper_right_margin_percent>inf</paper_right_margin_percent>"
       "<paper_left_margin_percent>1e400</paper_left_margin_percent></l>",
       0, 0, 0, 0, 0},
      {"label margin of the whole width", "<l><label_margin_percent>100</label_margin_percent></l>", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_label_layout layout;
    auto document = parse_xml(c.xml);
    read_label_layout_xml(layout, document.first_child());
    EXPECT_EQ(layout.paper_top_margin_percent, c.top);
    EXPECT_EQ(layout.paper_bottom_margin_percent, c.bottom);
    EXPECT_EQ(layout.paper_left_margin_percent, c.left);
    EXPECT_EQ(layout.paper_right_margin_percent, c.right);
    EXPECT_EQ(layout.label_margin_percent, c.label);
  }
}

}  // namespace
