/*
 * Renders small layered drawings onto a canvas that records its calls, then checks the order,
 * pixels, pens, brushes and fonts of what was recorded. A rendering sets the clip, clears the
 * area, draws the entities layer by layer and removes the clip. draw_layered_drawing takes an area
 * size and a flag that chooses the upright or the turned form, while render_layered_drawing takes
 * the area's corner as well and draws upright. Tests start from one_layer, whose layer 0 the add
 * calls then fill.
 */
#include "drawing/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/recording_canvas.h"
#include "support/true_shape_shapes.h"

namespace {

using enum t_canvas_call;

t_layered_drawing one_layer()
{
  t_layered_drawing d;
  d.add_layer("x");
  return d;
}

TEST(Render, EmptyDrawingLeavesAWhiteAreaAndNoClip)
{
  t_layered_drawing empty;
  t_recording_canvas canvas;
  // Mirroring and the axis marker are both asked for, yet a drawing without layers gets neither
  // marker nor entity.
  draw_layered_drawing(empty, canvas, 300, 200, 0, 0, 1, 1, false, true, true);
  ASSERT_EQ(canvas.calls.size(), 3u);
  EXPECT_EQ(canvas.calls[0].call, set_clip);
  EXPECT_EQ(canvas.calls[0].width, 300);
  EXPECT_EQ(canvas.calls[1].call, clear);
  EXPECT_EQ(canvas.calls[2].call, remove_clip);
}

TEST(Render, NoScaleToFitDrawsNothingButTheWhiteArea)
{
  // What the fit gives for a zero-extent drawing or a panel smaller than its
  // margins: the renderer must not map anything with it.
  t_layered_drawing d = one_layer();
  d.add_rectangle(0, 0, 0, 10, 10);
  for (double scale : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(scale);
    for (bool turn : {false, true}) {
      t_recording_canvas canvas;
      // The axis marker is asked for as well, so three calls in the upright case show that it is
      // skipped along with the rectangle.
      draw_layered_drawing(d, canvas, 300, 200, 0, 0, scale, 1, turn, false, true);
      ASSERT_EQ(canvas.calls.size(), 3u);
      EXPECT_EQ(canvas.calls[1].call, clear);
    }
  }
}

TEST(Render, EntitiesInLayerAndKindOrderWithTheirPensAndBrushes)
{
  t_layered_drawing d = one_layer();
  d.add_layer("y");
  // The entities are added in the reverse of the expected order, so the sequence checked below can
  // only come from the renderer: layer by layer, and within a layer rectangles, circles, then
  // lines.
  d.add_line(1, colour_red, 0, 0, 1, 1);  // second layer: drawn last
  d.add_line(0, colour_green, 0, 50, 100, 50);
  d.add_circle(0, colour_blue, 0x123456, fill_none, 50, 50, 10.9);
  d.add_rectangle(0, colour_black, 0xabcdef, fill_solid, 10, 20, 30, 40);
  t_recording_canvas canvas;
  render_layered_drawing(d, canvas, 0, 0, 300, 200, 2, 1, 5, 6, false, false);
  std::vector<t_canvas_call> kinds;
  for (const t_recorded_call& c : canvas.calls)
    kinds.push_back(c.call);
  EXPECT_EQ(kinds, (std::vector<t_canvas_call>{set_clip, clear, rectangle, circle, line, line, remove_clip}));
  const t_recorded_call& r = canvas.calls[2];
  // With scale 2 and offsets 5 and 6, 10 x 2 + 5 = 25 and 20 x 2 + 6 = 46. The size 30 x 40 is
  // scaled to 60 x 80 but takes no offset.
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{25, 46, 60, 80}));
  EXPECT_EQ(r.pen, colour_black);
  EXPECT_EQ(r.brush, (t_brush{t_brush_style::solid, 0xabcdef}));
  const t_recorded_call& c = canvas.calls[3];
  // A circle's recorded width is its radius. It is scaled before it is truncated: 10.9 x 2 = 21.8
  // gives 21, where truncating first would give 20.
  EXPECT_EQ((std::vector<int>{c.x, c.y, c.width}), (std::vector<int>{105, 106, 21}));
  EXPECT_EQ(c.brush.style, t_brush_style::transparent);
  EXPECT_EQ(canvas.calls[4].pen, colour_green);
  EXPECT_EQ(canvas.calls[5].pen, colour_red);
}

TEST(Render, FillStyles)
{
  // A style outside the named three, here 7, falls back to the hatch. The brush carries the fill
  // colour even when it is transparent, and the comparisons below include it.
  const std::pair<int, t_brush_style> cases[] = {{fill_solid, t_brush_style::solid},
                                                 {fill_hatch, t_brush_style::backward_diagonal_hatch},
                                                 {fill_none, t_brush_style::transparent},
                                                 {7, t_brush_style::backward_diagonal_hatch}};
  for (const auto& [style, brush] : cases) {
    SCOPED_TRACE(style);
    t_layered_drawing d = one_layer();
    d.add_rectangle(0, colour_black, colour_blue, style, 0, 0, 10, 10);
    const t_shape square = true_shape_shapes::rectangle(0, 0, 5, 5);
    d.add_polygon(0, *square.polygon, colour_black, colour_blue, style);
    t_recording_canvas canvas;
    render_layered_drawing(d, canvas, 0, 0, 100, 100, 1, 1, 0, 0, false, false);
    EXPECT_EQ(canvas.of(rectangle).at(0).brush, (t_brush{brush, colour_blue}));
    EXPECT_EQ(canvas.of(polygon).at(0).brush, (t_brush{brush, colour_blue}));
  }
}

TEST(Render, MirrorFlipsRectanglesAndAnchorsTextsAtTheirTop)
{
  t_layered_drawing d = one_layer();
  d.add_rectangle(0, 10, 20, 30, 40);
  d.add_text(0, L"up", t_font_description{}, colour_black, 5, 20, 0, 12);
  t_recording_canvas canvas;
  render_layered_drawing(d, canvas, 0, 0, 300, 400, 1, 1, 0, 10, true, false);
  // of() gathers the recorded calls of one kind, and at(0) throws when there is none, so a missing
  // call fails the test instead of reading past the end. The corner's row is 400 - 20 - 10 = 370.
  const t_recorded_call r = canvas.of(rectangle).at(0);
  // From the first corner upward on the screen.
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{10, 370, 30, -40}));
  const t_recorded_call t = canvas.of(text).at(0);
  // The text's far edge is at drawing y 20 + 12 = 32, which is its top once y points up. Mapping
  // the plain 20 would put the text 12 pixels too low.
  EXPECT_EQ(t.y, 400 - 32 - 10);
  EXPECT_EQ(t.x, 5);
}

TEST(Render, PlainTextsKeepColourAndScaleTheirFont)
{
  struct t_case {
    double text_scale;
    int point_size;
  };
  // The size is 12 x text_scale, truncated and held within 1 to 1000: 0.7 gives 8.4 and so 8, 0.01
  // gives 0.12 and is raised to 1, and 1e12 is cut to 1000.
  for (const t_case& c : {t_case{1, 12}, t_case{0.75, 9}, t_case{0.7, 8}, t_case{0.01, 1}, t_case{1e12, 1000}}) {
    SCOPED_TRACE(c.text_scale);
    t_layered_drawing d = one_layer();
    d.add_text(0, L"label", t_font_description{"Serif", 12, 1, 0}, colour_red, 10, 10, 30, 12);
    t_recording_canvas canvas;
    render_layered_drawing(d, canvas, 0, 0, 100, 100, 1, c.text_scale, 0, 0, false, false);
    const t_recorded_call t = canvas.of(text).at(0);
    EXPECT_EQ(t.point_size, c.point_size);
    EXPECT_EQ(t.font.face, "Serif");
    EXPECT_EQ(t.text_colour, colour_red);
    EXPECT_EQ(t.angle, 30);
    EXPECT_EQ(t.text, L"label");
  }
}

TEST(Render, AxisMarkerSitsAtTheCanvasCorner)
{
  t_layered_drawing d = one_layer();
  for (bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirrored" : "plain");
    t_recording_canvas canvas;
    render_layered_drawing(d, canvas, 40, 50, 300, 200, 1, 1, 0, 0, mirror, true);
    // The layer holds no entities, so these lines belong to the marker. A line's width and height
    // hold its end point, not a size: the mirrored shaft runs from row 200 - 5 = 195 to 200 - 20 =
    // 180.
    const std::vector<t_recorded_call> lines = canvas.of(line);
    ASSERT_EQ(lines.size(), 6u);
    // The y arrow's shaft, not shifted by the origin.
    EXPECT_EQ((std::vector<int>{lines[1].x, lines[1].y, lines[1].width, lines[1].height}),
              mirror ? (std::vector<int>{5, 195, 5, 180}) : (std::vector<int>{5, 5, 5, 20}));
    EXPECT_EQ(lines[0].pen, colour_black);
  }
}

TEST(Render, OriginShiftsEntitiesAndTheClip)
{
  t_layered_drawing d = one_layer();
  d.add_line(0, 1, 2, 3, 4);
  t_recording_canvas canvas;
  render_layered_drawing(d, canvas, 100, 200, 50, 60, 1, 1, 0, 0, false, false);
  const t_recorded_call clip = canvas.calls[0];
  EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.width, clip.height}), (std::vector<int>{100, 200, 50, 60}));
  const t_recorded_call l = canvas.of(line).at(0);
  // Both ends move by the area's corner (100, 200), so (1, 2) becomes (101, 202) and (3, 4)
  // becomes (103, 204).
  EXPECT_EQ((std::vector<int>{l.x, l.y, l.width, l.height}), (std::vector<int>{101, 202, 103, 204}));
  // The clip must still be in force when the entity is drawn, so it has to be set before the
  // entities and removed after them.
  EXPECT_TRUE(l.clipped);
}

TEST(Render, TurnedRendererExchangesAxesAndDrawsTextsBlack)
{
  t_layered_drawing d = one_layer();
  d.add_rectangle(0, 10, 20, 30, 40);
  d.add_text(0, L"across", t_font_description{}, colour_red, 100, 50, 90, -48);
  d.add_text(0, L"upward", t_font_description{}, colour_red, 100, 50, 0, 12);
  t_recording_canvas canvas;
  canvas.metrics.char_width = 8;  // both texts are 48 pixels wide
  draw_layered_drawing(d, canvas, 300, 400, 0, 0, 1, 1, true, false, true);
  EXPECT_TRUE(canvas.of(line).empty());  // no axis marker when turned
  const t_recorded_call r = canvas.of(rectangle).at(0);
  // Position and size both exchange their axes: (10, 20) with 30 x 40 is drawn at (20, 10) with 40
  // x 30.
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{20, 10, 40, 30}));
  const std::vector<t_recorded_call> texts = canvas.of(text);
  ASSERT_EQ(texts.size(), 2u);
  // Read upward before: now horizontal, ending at the pixel x of its y.
  EXPECT_EQ((std::vector<int>{texts[0].x, texts[0].y}), (std::vector<int>{50 - 48, 100}));
  EXPECT_EQ(texts[0].angle, 0);
  // Horizontal before: now reads upward from (px, py + w).
  EXPECT_EQ((std::vector<int>{texts[1].x, texts[1].y}), (std::vector<int>{50, 100 + 48}));
  EXPECT_EQ(texts[1].angle, 90);
  EXPECT_EQ(texts[1].text_colour, colour_black);

  // Drawn upright, the same drawing keeps its red text, so the black above comes from the turned
  // renderer and not from the drawing.
  t_recording_canvas plain;
  draw_layered_drawing(d, plain, 300, 400, 0, 0, 1, 1, false, false, false);
  EXPECT_EQ(plain.of(text).at(1).text_colour, colour_red);
}

TEST(Render, MeasuringScalesTheFontLikeDrawing)
{
  // These metrics give 7 pixels a character and a height of 13 whatever the font, so the width is
  // 3 x 7 = 21. It is last_point_size, 20 x 0.5 = 10, that shows the font was scaled.
  t_fixed_text_metrics metrics(7, 13);
  t_drawing_text t;
  t.text = L"abc";
  t.font.size = 20;
  EXPECT_EQ(text_width_on_dc(metrics, t, 0.5), 21);
  EXPECT_EQ(text_height_on_dc(metrics, t, 0.5), 13);
  EXPECT_EQ(metrics.last_point_size, 10);
}

}

TEST(Render, WhatLiesWhollyOutsideTheAreaIsNotHandedToTheCanvas)
{
  // Area 100 x 100 at scale 1; "in" entities reach into it, "out" ones do not.
  t_layered_drawing d = one_layer();
  d.add_rectangle(0, -50, 10, 51, 10);                                  // in: its right edge is at x 1
  d.add_rectangle(0, -50, 10, 40, 10);                                  // out: left of the area
  d.add_circle(0, colour_black, colour_white, fill_solid, 105, 50, 6);  // in: its rim reaches x 99
  d.add_circle(0, colour_black, colour_white, fill_solid, 150, 50, 6);  // out
  d.add_line(0, -10, 50, 200, 50);                                      // in: crosses the area
  d.add_line(0, 0, 150, 100, 150);                                      // out: below it
  t_shape turned = true_shape_shapes::rectangle(40, 40, 60, 60);
  turned.polygon->bounds.min_x = 500;  // a stale box off the area: the contour decides
  turned.polygon->bounds.max_x = 600;
  d.add_polygon(0, *turned.polygon, colour_black, colour_white, fill_solid);
  const t_shape far = true_shape_shapes::rectangle(300, 300, 310, 310);
  d.add_polygon(0, *far.polygon, colour_black, colour_white, fill_solid);
  d.add_text(0, L"from the left", t_font_description{}, colour_black, -80, 50, 0, 12);  // may reach in: drawn
  d.add_text(0, L"right of it", t_font_description{}, colour_black, 120, 50, 0, 12);
  d.add_text(0, L"below it", t_font_description{}, colour_black, 10, 120, 0, 12);
  // The last argument is the extent along y: -20 + 12 = -8 ends above the area, while -10 + 12 = 2
  // reaches into it. For a text that reads upward it is negative: 130 - 104 = 26 reaches in from
  // below, and one starting at -20 only moves further away.
  d.add_text(0, L"above it", t_font_description{}, colour_black, 10, -20, 0, 12);
  d.add_text(0, L"its box reaches in", t_font_description{}, colour_black, 10, -10, 0, 12);
  d.add_text(0, L"up from below", t_font_description{}, colour_black, 10, 130, 90, -104);  // reads up into it
  d.add_text(0, L"up from above", t_font_description{}, colour_black, 10, -20, 90, -104);
  t_recording_canvas canvas;
  render_layered_drawing(d, canvas, 0, 0, 100, 100, 1, 1, 0, 0, false, false);
  // Each of these kinds has one entity inside and one outside, so a count of 1 catches dropping
  // too much as well as too little.
  EXPECT_EQ(canvas.of(rectangle).size(), 1u);
  EXPECT_EQ(canvas.of(circle).size(), 1u);
  EXPECT_EQ(canvas.of(line).size(), 1u);
  EXPECT_EQ(canvas.of(polygon).size(), 1u);
  std::vector<std::wstring> texts;
  for (const t_recorded_call& t : canvas.of(text))
    texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"from the left", L"its box reaches in", L"up from below"}));
}
