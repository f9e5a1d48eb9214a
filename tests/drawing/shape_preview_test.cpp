/*
 * Draws one shape with its holes into a small cell of a recording canvas and checks where it
 * lands. The preview clips to the cell, clears it, scales the shape to fit inside the margins,
 * draws the outline and the holes unfilled, and removes the clip. When there is nothing to draw,
 * the clip and the clear still happen.
 */
#include "drawing/shape_preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/layered_drawing.h"
#include "drawing/recording_canvas.h"
#include "support/true_shape_shapes.h"

namespace {

using enum t_canvas_call;
namespace shapes = true_shape_shapes;

// 100 x 50 with a round hole of radius 10 about (25, 25).
t_shape_with_holes plate_with_hole()
{
  t_shape_with_holes plate;
  plate.main_shape = std::make_unique<t_shape>(shapes::rectangle(0, 0, 100, 50));
  plate.add_hole(shapes::circle(25, 25, 10));
  return plate;
}

TEST(ShapePreview, FitsTheShapeIntoTheCellWithAPixelToSpareAndItsHolesOnWhite)
{
  // Cell (10, 20) 54 x 30: the fit leaves 50 x 26 pixels, so the scale is
  // 0.5 and the shape starts one pixel inside the cell's corner.
  struct t_case {
    const char* name;
    bool mirror;
    int top, bottom;  // pixel rows of drawing y 0 and 50
    int hole_y;       // pixel row of the hole's centre
  };
  // The scale is the smaller of 50 / 100 and 26 / 50. With y down, y 0 is on row 20 + 1 = 21 and y
  // 50 on 21 + 25 = 46; with y up they are 20 + 30 - 1 = 49 and 49 - 25 = 24. The hole's 25 x 0.5
  // = 12.5 is cut to 12 first, giving 21 + 12 = 33 or 49 - 12 = 37.
  for (const t_case& c : {t_case{"y down", false, 21, 46, 33}, t_case{"y up", true, 49, 24, 37}}) {
    SCOPED_TRACE(c.name);
    t_recording_canvas canvas;
    draw_shape_preview(plate_with_hole(), canvas, 10, 20, 54, 30, c.mirror);
    ASSERT_GE(canvas.calls.size(), 5u);
    EXPECT_EQ(canvas.calls[0].call, set_clip);
    EXPECT_EQ((std::vector{canvas.calls[0].x, canvas.calls[0].y, canvas.calls[0].width, canvas.calls[0].height}),
              (std::vector{10, 20, 54, 30}));
    EXPECT_EQ(canvas.calls[1].call, clear);
    EXPECT_EQ(canvas.calls.back().call, remove_clip);

    const auto outlines = canvas.of(polygon);
    ASSERT_EQ(outlines.size(), 1u);
    const auto& points = outlines[0].points;
    const auto [left, right] =
        std::minmax_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.x < b.x; });
    EXPECT_EQ(left->x, 11);
    EXPECT_EQ(right->x, 61);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](auto& p) { return p.y == c.top; }));
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](auto& p) { return p.y == c.bottom; }));
    EXPECT_EQ(outlines[0].pen, colour_black);
    EXPECT_EQ(outlines[0].brush.style, t_brush_style::transparent);

    const auto holes = canvas.of(circle);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0].x, 23);
    EXPECT_EQ(holes[0].y, c.hole_y);
    // For a circle the recorded width is the radius, 10 x 0.5 = 5.
    EXPECT_EQ(holes[0].width, 5);
    EXPECT_EQ(holes[0].brush.style, t_brush_style::transparent);
  }
}

TEST(ShapePreview, NothingToDrawLeavesTheCellWhite)
{
  struct t_case {
    const char* name;
    bool with_outline;
    int cell_width;
  };
  // The margins take 4 pixels, as 54 leaves 50, so a cell 3 wide has less than nothing left and no
  // usable scale. The other case has no main_shape at all.
  for (const t_case& c : {t_case{"no outer shape", false, 54}, t_case{"cell narrower than its margins", true, 3}}) {
    SCOPED_TRACE(c.name);
    t_shape_with_holes shape = c.with_outline ? plate_with_hole() : t_shape_with_holes{};
    t_recording_canvas canvas;
    draw_shape_preview(shape, canvas, 0, 0, c.cell_width, 30, true);
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].call, set_clip);
    EXPECT_EQ(canvas.calls[1].call, clear);
    EXPECT_EQ(canvas.calls[2].call, remove_clip);
  }
}

}  // namespace
