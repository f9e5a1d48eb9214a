/*
 * Builds small drawings out of indexed layers and checks where added entities end up, what
 * removing texts and clearing leave behind, and how the bounds turn into a display scale. An
 * entity goes to a layer by index, so a layer has to exist before anything can be stored. The
 * bounds tests call update_bounds after adding shapes, and the scale tests do so before asking for
 * a fit.
 */
#include "drawing/layered_drawing.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/true_shape_shapes.h"

namespace {

TEST(LayeredDrawing, AddsGoToTheFirstLayerForIndicesBelowOneAndNowhereFarther)
{
  t_layered_drawing d;
  d.add_text(0, L"lost", t_font_description{}, colour_black, 0, 0, 0, 12);  // no layer yet
  EXPECT_EQ(d.layer_count(), 0);
  d.add_layer("a");
  d.add_layer("b");
  d.add_text(5, L"past the end", t_font_description{}, colour_black, 0, 0, 0, 12);
  // With two layers the valid indices are 0 and 1, so 2 is the nearest index that must be dropped.
  // Only indices below 0 are redirected, to layer 0.
  d.add_text(2, L"one past the end", t_font_description{}, colour_black, 0, 0, 0, 12);
  d.add_text(-3, L"negative", t_font_description{}, colour_black, 0, 0, 0, 12);
  d.add_line(1, 0, 0, 1, 1);
  ASSERT_EQ(d.layers[0].num_texts(), 1);
  EXPECT_EQ(d.layers[0].texts[0].text, L"negative");
  EXPECT_EQ(d.layers[1].num_texts(), 0);
  EXPECT_EQ(d.layers[1].num_lines(), 1);
}

TEST(LayeredDrawing, RemoveTextsKeepsLayersAndGeometry)
{
  t_layered_drawing d;
  d.add_layer("draw");
  d.add_layer("text");
  d.add_rectangle(0, 0, 0, 10, 10);
  d.add_text(0, L"a", t_font_description{}, colour_black, 0, 0, 0, 12);
  d.add_text(1, L"b", t_font_description{}, colour_black, 0, 0, 0, 12);
  d.remove_texts();
  ASSERT_EQ(d.layer_count(), 2);
  // The layer named "text" survives although it is now empty, so layer indices taken before the
  // call still hold.
  EXPECT_EQ(d.find_layer("text"), 1);
  EXPECT_EQ(d.layers[0].num_rectangles(), 1);
  EXPECT_EQ(d.layers[0].num_texts() + d.layers[1].num_texts(), 0);
}

TEST(LayeredDrawing, ClearTwiceLeavesNoLayersAndEmptyBounds)
{
  t_layered_drawing d;
  d.add_layer("x");
  d.add_circle(0, colour_black, colour_white, fill_solid, 0, 0, 10);
  // Gives the bounds a real extent first, so that clear() has something to reset. Empty bounds are
  // inverted, with the minimum above the maximum.
  d.update_bounds();
  d.clear();
  d.clear();
  EXPECT_EQ(d.layer_count(), 0);
  EXPECT_GT(d.bounds.min_x, d.bounds.max_x);
  d.add_layer("y");
  d.add_line(0, 1, 2, 3, 4);
  EXPECT_EQ(d.layers[0].num_lines(), 1);
}

TEST(LayeredDrawing, BoundsCountClosedEntitiesOnly)
{
  {
    SCOPED_TRACE("a circle of radius 10 at the origin");
    t_layered_drawing d;
    d.add_layer("x");
    d.add_circle(0, colour_black, colour_white, fill_solid, 0, 0, 10);
    EXPECT_DOUBLE_EQ(d.update_bounds(), 20);
    EXPECT_DOUBLE_EQ(d.bounds.min_x, -10);
    EXPECT_DOUBLE_EQ(d.bounds.max_y, 10);
  }
  {
    SCOPED_TRACE("lines and texts only: the empty box");
    t_layered_drawing d;
    d.add_layer("x");
    d.add_line(0, -50, -50, 50, 50);
    d.add_text(0, L"t", t_font_description{}, colour_black, 100, 100, 0, 12);
    // The inverted empty box makes maximum less minimum hugely negative, so callers cannot take
    // the result for a size without checking it.
    EXPECT_LT(d.update_bounds(), -1e300);
  }
  {
    SCOPED_TRACE("a polygon counts by its own stored box, not its vertices");
    t_layered_drawing d;
    d.add_layer("x");
    t_shape square = true_shape_shapes::rectangle(0, 0, 10, 10);
    square.polygon->bounds.min_x = -5;  // a box wider than the vertices
    square.polygon->bounds.max_y = 30;
    d.add_polygon(0, *square.polygon, colour_black, colour_white, fill_none);
    d.add_rectangle(0, 2, 2, 1, 1);
    d.update_bounds();
    EXPECT_DOUBLE_EQ(d.bounds.min_x, -5);
    EXPECT_DOUBLE_EQ(d.bounds.max_y, 30);
    // L is the extent along x, 10 - (-5) = 15, even though the box is 30 high. The small rectangle
    // lies inside the box and changes nothing.
    EXPECT_DOUBLE_EQ(d.bounds.L, 15);
  }
}

TEST(LayeredDrawing, FitScalesNeverDivideByZeroNorGoNegative)
{
  struct t_case {
    const char* name;
    double x0, y0, x1, y1;  // one rectangle; none when x0 > x1
    int width, height, margin;
    double fit, fit_to_height;
  };
  // Each extent is fitted into the area less two margins, and the smaller scale wins: for the
  // circle example 200 / 20 = 10 and 100 / 20 = 5 give 5. An extent of zero sets no limit, so a
  // horizontal stroke gets 200 / 100 = 2, but 0 when only the height counts. A margin of -5 gives
  // (100 + 10) / 10 = 11.
  const t_case cases[] = {
      {"the circle example", -10, -10, 10, 10, 220, 120, 10, 5, 5},
      {"limited by the width", 0, 0, 100, 10, 220, 120, 10, 2, 10},
      {"empty drawing", 1, 0, 0, 0, 220, 120, 10, 0, 0},
      {"a single point", 5, 5, 5, 5, 220, 120, 10, 0, 0},
      {"a horizontal stroke fits its length", 0, 0, 100, 0, 220, 120, 10, 2, 0},
      {"a vertical stroke fits its height", 0, 0, 0, 50, 220, 120, 10, 2, 2},
      {"area just twice the margin", 0, 0, 10, 10, 20, 20, 10, 0, 0},
      {"area smaller than twice the margin", 0, 0, 10, 10, 15, 15, 10, 0, 0},
      {"a margin that would wrap an int", 0, 0, 10, 10, 100, 100, INT_MAX, 0, 0},
      {"a negative margin widens the room", 0, 0, 10, 10, 100, 100, -5, 11, 11},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_layered_drawing d;
    d.add_layer("x");
    // Skipping the rectangle leaves a layer without shapes, so the fit functions meet the inverted
    // box and must return 0, not a negative scale.
    if (c.x0 <= c.x1)
      d.add_rectangle(0, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0);
    d.update_bounds();
    EXPECT_DOUBLE_EQ(fit_drawing_scale(c.width, c.height, c.margin, d), c.fit);
    EXPECT_DOUBLE_EQ(fit_drawing_scale_to_height(c.height, c.margin, d), c.fit_to_height);
  }
}

}
