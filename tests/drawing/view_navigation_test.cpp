// Zoom, pan and the pointer's coordinates of a drawing in a panel.
#include "drawing/view_navigation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/pixel_mapping.h"

namespace {

TEST(ViewNavigation, ZoomStepsMultiplyAndStayWithinATenthAndTenTimesTheFit)
{
  struct t_case {
    const char* name;
    double zoom, fit, rotation, expected;
  };
  const t_case cases[] = {
      {"up", 2.0, 2.0, 120, 2.2},
      {"down", 2.0, 2.0, -120, 2.0 / 1.1},
      {"three notches are one step", 2.0, 2.0, 360, 2.2},
      {"a tiny fit still zooms", 0.001, 0.001, 120, 0.0011},
      {"a huge fit steps by the same share", 280, 280, 120, 308},
      {"no rotation counts as up", 1, 1, 0, 1.1},
      {"the last step up lands on the limit", 9.97, 1, 120, 10},
      {"at the upper limit up is refused", 10, 1, 120, 10},
      {"the last step down lands on the limit", 0.105, 1, -120, 0.1},
      {"at the lower limit down is refused", 0.1, 1, -120, 0.1},
      {"beyond the limit (a zoom kept over a resize) comes back within", 12, 1, -120, 10},
      {"no fit: nothing", 1, 0, 120, 1},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(next_zoom(c.zoom, c.fit, c.rotation), c.expected, 1e-9 * c.expected);
  }
}

// The drawing point under the pointer stays under it at every step,
// mirrored or not, in and out. (Over many steps the integer offsets let it
// wander by the pixel each step truncates.)
TEST(ViewNavigation, ZoomKeepsThePointUnderThePointer)
{
  for (const bool mirror : {true, false}) {
    SCOPED_TRACE(mirror ? "mirrored" : "not mirrored");
    t_view_navigation view;
    view.zoom = view.fit_zoom = 0.35;
    view.offset_x = 10;
    view.offset_y = 12;
    const int height = 600, x = 317, y = 211;
    for (int step = 0; step < 30; ++step) {
      const double px = pointer_drawing_x(view, x), py = pointer_drawing_y(view, y, height, mirror);
      const bool changed = zoom_view_at(view, step < 20 ? 120 : -120, x, y, height, mirror);
      EXPECT_TRUE(changed);
      EXPECT_EQ(drawing_to_screen_x(px, view.zoom, view.offset_x), x);
      EXPECT_EQ(drawing_to_screen_y(py, view.zoom, view.offset_y, height, mirror), y);
    }
    // At the limit nothing changes, offsets included.
    view.zoom = view.fit_zoom * max_zoom_of_fit;
    const t_view_navigation before = view;
    EXPECT_FALSE(zoom_view_at(view, 120, x, y, height, mirror));
    EXPECT_EQ(view.offset_x, before.offset_x);
    EXPECT_EQ(view.offset_y, before.offset_y);
  }
}

// Moving the pointer 30 pixels down moves the drawing 30 pixels down,
// mirrored or not; the end of the pan commits the offsets.
TEST(ViewNavigation, PanFollowsThePointer)
{
  for (const bool mirror : {true, false}) {
    SCOPED_TRACE(mirror ? "mirrored" : "not mirrored");
    t_view_navigation view;
    view.zoom = 2;
    view.offset_x = 5;
    view.offset_y = 7;
    const int height = 400;
    const int before_x = drawing_to_screen_x(100, view.zoom, view.offset_x);
    const int before_y = drawing_to_screen_y(50, view.zoom, view.offset_y, height, mirror);
    begin_pan(view, 200, 100);
    pan_to(view, 190, 115, mirror);
    pan_to(view, 220, 130, mirror);
    EXPECT_EQ(drawing_to_screen_x(100, view.zoom, view.offset_x), before_x + 20);
    EXPECT_EQ(drawing_to_screen_y(50, view.zoom, view.offset_y, height, mirror), before_y + 30);
    EXPECT_EQ(view.saved_offset_x, 5);  // not committed while the pan goes on
    end_pan(view, 220, 130, mirror);
    EXPECT_EQ(view.saved_offset_x, view.offset_x);
    EXPECT_EQ(view.saved_offset_y, view.offset_y);
  }
}

TEST(ViewNavigation, FitPutsTheLowerCornerAtTheMargin)
{
  t_view_navigation view;
  view.zoom = 0.5;
  fit_view_offsets(view, -100, 40, 10);
  EXPECT_EQ(view.offset_x, 60);
  EXPECT_EQ(view.offset_y, -10);
  EXPECT_EQ(drawing_to_screen_x(-100, view.zoom, view.offset_x), 10);
  EXPECT_EQ(drawing_to_screen_y(40, view.zoom, view.offset_y, 300, true), 300 - 10);
  EXPECT_EQ(view.saved_offset_x, view.offset_x);
  EXPECT_EQ(view.saved_offset_y, view.offset_y);
}

TEST(ViewNavigation, CoordinatesTextUsesSixSignificantDigits)
{
  EXPECT_EQ(coordinates_text(1250.5, 312), "(1250.5; 312)");
  EXPECT_EQ(coordinates_text(1e6, 1.0 / 3), "(1e+06; 0.333333)");
  EXPECT_EQ(coordinates_text(-0.25, 0), "(-0.25; 0)");
}

}  // namespace
