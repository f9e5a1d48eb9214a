/*
 * Checks the state behind the results display: its starting values, what destroy() resets or
 * keeps, and the outline drawn while a piece is dragged. The view owns the dragged true-shape
 * outline through a unique_ptr, whereas a dragged rectangular piece is a plain pointer to an
 * object held elsewhere. draw_drag_outline shifts either one by the difference between the last
 * pointer position and the one where the button went down.
 */
#include "drawing/results_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/recording_canvas.h"
#include "project/sheet_result.h"

namespace {

// Counts how often it is deleted.
class t_counted_shape : public t_screen_shape {
public:
  // The counter is held by reference and written in the destructor, so it has to outlive the
  // shape.
  explicit t_counted_shape(int& deletions) : t_screen_shape(t_kind::polygon), deletions_(deletions) {}
  ~t_counted_shape() override { ++deletions_; }
  void rotate(int, int, double) override {}

private:
  int& deletions_;
};

TEST(ResultsView, StartsWithNothingShownAndDrawsTheEmptyDrawing)
{
  // This reads the global view itself and holds only while nothing run earlier in the same process
  // has changed it. The other tests work on local views.
  const t_results_view& v = view_drawing;
  EXPECT_EQ(v.shown_layout.position(), -1);
  EXPECT_EQ(v.shown_layout.sheet(), nullptr);
  EXPECT_EQ(v.shown_layout.shaped_sheet(), nullptr);
  EXPECT_EQ(v.view_zoom, 1.0);
  EXPECT_EQ(v.view_fit_zoom, 1.0);
  EXPECT_EQ(v.layout_edit_digits, 3);
  EXPECT_EQ(v.drawing.layer_count(), 0);
}

TEST(ResultsView, DestroyDropsWhatItOwnsOnceAndKeepsTheViewScale)
{
  int deletions = 0;
  {
    t_results_view v;
    t_sheet_result sheet;
    v.drawing.add_layer("draw");
    v.dragged_piece_shape = std::make_unique<t_counted_shape>(deletions);
    v.shown_layout = {sheet, 4};
    // The fields are set to values that differ from their reset state, such as 2 against -1 here,
    // so a field that destroy() leaves out shows up.
    v.clicked_waste_index = 2;
    v.results_state = results_accepted;
    v.results_from_file = true;
    v.view_offset_x = 30;
    v.mouse_down_y = 9;
    v.view_zoom = 3.5;
    v.saved_offset_x = 11;
    v.destroy();
    // Counted while the view is still alive, so the deletion is the work of destroy() and not of
    // the view's destructor.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(v.dragged_piece_shape, nullptr);
    EXPECT_EQ(v.drawing.layer_count(), 0);
    EXPECT_TRUE(v.shown_layout.empty());
    EXPECT_EQ(v.shown_layout.position(), -1);
    EXPECT_EQ(v.clicked_waste_index, -1);
    EXPECT_EQ(v.results_state, no_results_shown);
    EXPECT_FALSE(v.results_from_file);
    EXPECT_EQ(v.view_offset_x, 0);
    EXPECT_EQ(v.mouse_down_y, 0);
    // Kept for the next showing.
    EXPECT_EQ(v.view_zoom, 3.5);
    EXPECT_EQ(v.saved_offset_x, 11);
    // A second call finds nothing left to delete; neither it nor the destructor that follows may
    // raise the count.
    v.destroy();
  }
  EXPECT_EQ(deletions, 1);
}

}

namespace {

// The outline of a dragged piece is drawn dashed with no fill over what the
// paint drew, moved by the pointer's travel, and is turned about its upper
// left corner; the pen is solid again afterwards.
TEST(ResultsViewDragOutline, DashedOutlineMovedAndTurned)
{
  t_results_view view;
  t_placed_piece piece;
  view.dragged_piece_rectangle = {100, 50, 80, 30};
  view.mouse_down_x = 120;
  view.mouse_down_y = 60;
  // The travel is 135 - 120 = 15 across and 40 - 60 = -20 down, which takes the corner (100, 50)
  // to (115, 30).
  view.mouse_last_x = 135;
  view.mouse_last_y = 40;
  {
    t_recording_canvas canvas;
    draw_drag_outline(view, canvas);
    EXPECT_TRUE(canvas.calls.empty()) << "no drag, no outline";
  }
  view.dragged_piece_index = 0;
  view.dragged_piece = &piece;
  for (const int turned : {0, 1}) {
    SCOPED_TRACE(turned);
    piece.manually_rotated = static_cast<std::uint8_t>(turned);
    t_recording_canvas canvas;
    draw_drag_outline(view, canvas);
    const auto rectangles = canvas.of(t_canvas_call::rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    const t_recorded_call& r = rectangles[0];
    EXPECT_EQ(r.x, 115);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.width, turned ? 30 : 80);
    EXPECT_EQ(r.height, turned ? 80 : 30);
    EXPECT_EQ(r.pen_style, t_pen_style::dashed);
    EXPECT_EQ(r.pen, 0x000000);
    EXPECT_EQ(r.brush.style, t_brush_style::transparent);
    // The canvas records the pen in use with each call, so this extra line reveals the style that
    // draw_drag_outline left behind.
    canvas.draw_line(0, 0, 1, 1);
    EXPECT_EQ(canvas.calls.back().pen_style, t_pen_style::solid);
  }
  // A true-shape outline: every point moved.
  view.dragged_piece = nullptr;
  auto polygon = std::make_unique<t_screen_polygon>();
  polygon->points = {{10, 10}, {50, 10}, {50, 40}};
  view.dragged_piece_shape = std::move(polygon);
  t_recording_canvas canvas;
  draw_drag_outline(view, canvas);
  const auto polygons = canvas.of(t_canvas_call::polygon);
  ASSERT_EQ(polygons.size(), 1u);
  // The same travel of (15, -20) applies: (10, 10) becomes (25, -10), and rows above the canvas
  // stay negative instead of being held at 0.
  EXPECT_EQ(polygons[0].points, (std::vector<t_pixel_point>{{25, -10}, {65, -10}, {65, 20}}));
  EXPECT_EQ(polygons[0].pen_style, t_pen_style::dashed);
}

}  // namespace
