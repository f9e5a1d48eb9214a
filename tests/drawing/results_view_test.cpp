#include "drawing/results_view.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts how often it is deleted.
class t_counted_shape : public t_screen_shape {
public:
  explicit t_counted_shape(int& deletions) : t_screen_shape(t_kind::polygon), deletions_(deletions) {}
  ~t_counted_shape() override { ++deletions_; }
  void rotate(int, int, double) override {}

private:
  int& deletions_;
};

TEST(ResultsView, StartsWithNothingShownAndDrawsTheEmptyDrawing)
{
  const t_results_view& v = view_drawing;
  EXPECT_EQ(v.shown_result_index, -1);
  EXPECT_EQ(v.shown_sheet_result, nullptr);
  EXPECT_EQ(v.shown_shaped_sheet_result, nullptr);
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
    v.drawing.add_layer("draw");
    v.dragged_piece_shape = std::make_unique<t_counted_shape>(deletions);
    v.shown_result_index = 4;
    v.clicked_waste_index = 2;
    v.results_state = results_accepted;
    v.results_from_file = true;
    v.view_offset_x = 30;
    v.mouse_down_y = 9;
    v.view_zoom = 3.5;
    v.saved_offset_x = 11;
    v.destroy();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(v.dragged_piece_shape, nullptr);
    EXPECT_EQ(v.drawing.layer_count(), 0);
    EXPECT_EQ(v.shown_result_index, -1);
    EXPECT_EQ(v.clicked_waste_index, -1);
    EXPECT_EQ(v.results_state, no_results_shown);
    EXPECT_FALSE(v.results_from_file);
    EXPECT_EQ(v.view_offset_x, 0);
    EXPECT_EQ(v.mouse_down_y, 0);
    // Kept for the next showing.
    EXPECT_EQ(v.view_zoom, 3.5);
    EXPECT_EQ(v.saved_offset_x, 11);
    v.destroy();
  }
  EXPECT_EQ(deletions, 1);
}

}
