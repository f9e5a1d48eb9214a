/*
 * Checks what build_drawing and its relatives put into a layered drawing for rectangular sheets,
 * shaped sheets, single shapes, editor documents and bars. The tests build a small layout with
 * known coordinates, draw it, and then read back the layers, the order of the figures inside them,
 * and their colours and fill styles. Figures are found by index, so the drawing order is itself
 * part of what is tested. Bars go two steps further: the drawing is rendered onto a recording
 * canvas to compare corners in pixels, and annotated to compare the texts.
 */
#include "drawing/drawers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing/annotations.h"
#include "drawing/recording_canvas.h"
#include "drawing/render.h"
#include "drawing_fixtures.h"
#include "support/true_shape_shapes.h"

namespace {

using true_shape_shapes::circle;
using true_shape_shapes::polygon;
using true_shape_shapes::rectangle;

// Only the colour option differs from the defaults, so a pair of cases shows the effect of that
// option alone.
t_display_options_2d colour_mode(bool on)
{
  t_display_options_2d options;
  options.show_color_pieces_2d = on ? 1 : 0;
  return options;
}

// Names in layer order, which lets one comparison check the number, the names and the order of the
// layers.
std::vector<std::string> layer_names(const t_layered_drawing& d)
{
  std::vector<std::string> names;
  for (const t_drawing_layer& l : d.layers)
    names.push_back(l.name);
  return names;
}

// 1000 x 500 board:
//   +---------+----+--------------+
//   | piece 1 |    |              |
//   | 400x300 | cut| waste        |
//   +---------+ x  | 596 x 500    |
//   | piece 2 |=400|              |
//   +---------+----+--------------+
t_sheet_result small_sheet()
{
  // Cuts take 4 units: the second piece starts at 300 + 4 = 304 and ends at 304 + 196 = 500, and
  // the waste starts at 404 and ends at 404 + 596 = 1000.
  t_sheet_result s = board_of(1000, 500);
  s.cuts = {cut_of(400, 0, 400, 500), cut_of(0, 300, 400, 300)};
  add_piece(s, placed_piece(0, 0, 400, 300, L"A", L"", 0x0000ff));
  add_piece(s, placed_piece(0, 304, 400, 196));  // no colour: white
  s.wastes = {waste_of(404, 0, 596, 500)};
  return s;
}

TEST(SheetDrawer, DrawsBoardCutsPiecesAndWastesInOneLayer)
{
  struct t_case {
    const char* name;
    bool colour;
    int piece_fill, waste_fill, waste_style;
  };
  // The waste is what tells the modes apart most: solid light grey in colour mode, a black hatch
  // in plain mode, where pieces are plain white.
  const t_case cases[] = {
      {"colour mode", true, 0x0000ff, colour_light_grey, fill_solid},
      {"plain", false, colour_white, colour_black, fill_hatch},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_layered_drawing d;
    // A layer from an earlier drawing must be gone afterwards, as build_drawing for a sheet starts
    // afresh.
    d.add_layer("left from before");
    EXPECT_DOUBLE_EQ(build_drawing(small_sheet(), d, colour_mode(c.colour)), 1000);
    ASSERT_EQ(layer_names(d), std::vector<std::string>{"draw"});
    const t_drawing_layer& l = d.layers[0];
    // The board, two pieces and one waste, in that order; the indices below rely on it.
    ASSERT_EQ(l.num_rectangles(), 4);
    const t_drawing_rectangle& board = l.rectangles[0];
    EXPECT_EQ((std::vector<double>{board.x, board.y, board.width, board.height}),
              (std::vector<double>{0, 0, 1000, 500}));
    EXPECT_EQ(board.fill_style, fill_none);
    const t_drawing_rectangle& piece = l.rectangles[1];
    EXPECT_EQ((std::vector<double>{piece.x, piece.y, piece.width, piece.height}),
              (std::vector<double>{0, 0, 400, 300}));
    EXPECT_EQ(piece.fill_colour, c.piece_fill);
    EXPECT_EQ(piece.fill_style, fill_solid);
    // The second piece was added without a colour and is white in both modes.
    EXPECT_EQ(l.rectangles[2].fill_colour, colour_white);
    const t_drawing_rectangle& waste = l.rectangles[3];
    EXPECT_EQ((std::vector<double>{waste.x, waste.width}), (std::vector<double>{404, 596}));
    EXPECT_EQ(waste.fill_colour, c.waste_fill);
    EXPECT_EQ(waste.fill_style, c.waste_style);
    // Cuts are kept as lines in a list of their own, so they do not shift the indices of the
    // rectangles.
    ASSERT_EQ(l.num_lines(), 2);
    EXPECT_EQ(l.lines[0].colour, colour_green);
    EXPECT_EQ((std::vector<double>{l.lines[1].x1, l.lines[1].y1, l.lines[1].x2, l.lines[1].y2}),
              (std::vector<double>{0, 300, 400, 300}));
    EXPECT_DOUBLE_EQ(d.bounds.max_y, 500);
  }
}

TEST(SheetDrawer, AnEmptyLayoutIsTheBoardOutline)
{
  t_layered_drawing d;
  // Without pieces, cuts or wastes the board is still drawn and its length of 2800 returned.
  EXPECT_DOUBLE_EQ(build_drawing(board_of(2800, 2070), d, colour_mode(true)), 2800);
  ASSERT_EQ(d.layer_count(), 1);
  EXPECT_EQ(d.layers[0].num_rectangles(), 1);
  EXPECT_EQ(d.layers[0].num_lines(), 0);
}

t_hole hole_of(t_shape shape)
{
  t_hole h;
  h.shape = std::move(shape);
  return h;
}

// Takes the outline and holes by value and moves them in, so callers can pass temporaries without
// a copy. The index groups pieces into parts, and the colour is used as the fill in colour mode.
t_shaped_piece shaped_piece(t_shape outer, std::vector<t_hole> holes, int index, int color)
{
  t_shaped_piece p;
  p.main_shape = std::move(outer);
  p.holes = std::move(holes);
  p.index = index;
  p.color = color;
  return p;
}

// A 1000 x 600 sheet with a round and a square hole; a slot with rounded ends
// holding a round hole (part 4), and a disc (part 0).
t_shaped_sheet_result shaped_sheet()
{
  t_shaped_sheet_result s;
  s.quantity = 1;
  s.sheet_shape.main_shape = rectangle(0, 0, 1000, 600);
  s.sheet_shape.holes = {hole_of(circle(900, 500, 40)), hole_of(rectangle(800, 100, 900, 200))};
  // Part 4 is listed before part 0 on purpose of the order checks: plain mode keeps this order,
  // colour mode sorts by index.
  s.pieces.push_back(
      shaped_piece(true_shape_shapes::stadium(100, 400, 150, 100), {hole_of(circle(250, 150, 30))}, 4, 0x00ff00));
  s.pieces.push_back(shaped_piece(circle(600, 400, 80), {}, 0, 0xff0000));
  return s;
}

TEST(ShapedSheetDrawer, PlainModeDrawsOutlinesIntoTheSheetLayer)
{
  t_layered_drawing d;
  EXPECT_DOUBLE_EQ(build_drawing(shaped_sheet(), d, colour_mode(false)), 1000);
  ASSERT_EQ(layer_names(d), std::vector<std::string>{"sheet"});
  const t_drawing_layer& l = d.layers[0];
  // Sheet, slot, sheet's square hole; discs: piece's hole, part 0, sheet's round hole.
  ASSERT_EQ(l.num_polygons(), 3);
  // Circles and polygons are kept in separate lists, so each index below gives the order among
  // figures of one kind only.
  ASSERT_EQ(l.num_circles(), 3);
  EXPECT_EQ(l.polygons[0].fill_style, fill_none);
  // The slot has two straight sides and two arcs, four edges in all. The ends stay true arcs and
  // are not broken up into short lines.
  EXPECT_EQ(l.polygons[1].polygon.count, 4);
  EXPECT_TRUE(l.polygons[1].polygon.edges[1].is_arc);
  EXPECT_EQ(l.polygons[1].fill_style, fill_none);
  EXPECT_EQ(l.circles[0].outline_colour, colour_blue);  // the slot's hole, right after it
  EXPECT_EQ(l.circles[1].outline_colour, colour_black);
  EXPECT_EQ(l.circles[2].outline_colour, colour_red);  // the sheet's holes last, filled white
  EXPECT_EQ(l.circles[2].fill_style, fill_solid);
  EXPECT_EQ(l.polygons[2].outline_colour, colour_red);
}

TEST(ShapedSheetDrawer, ColourModeGivesOneLayerPairPerPartIndexPresent)
{
  t_layered_drawing d;
  build_drawing(shaped_sheet(), d, colour_mode(true));
  // Parts come in ascending order of index, and only those present get layers: nothing for 1 to 3.
  // Holes follow their own part, which matters because they are filled and not just outlined.
  ASSERT_EQ(layer_names(d), (std::vector<std::string>{"sheet", "p#0", "h#0", "p#4", "h#4", "sheet_holes"}));
  EXPECT_EQ(d.layers[0].num_polygons(), 1);  // the sheet only
  EXPECT_EQ(d.layers[1].num_circles(), 1);
  EXPECT_EQ(d.layers[1].circles[0].fill_colour, 0xff0000);
  EXPECT_EQ(d.layers[3].num_polygons(), 1);
  EXPECT_EQ(d.layers[3].polygons[0].fill_colour, 0x00ff00);
  EXPECT_EQ(d.layers[3].polygons[0].fill_style, fill_solid);
  // The slot's hole is in the hole layer of its part, apart from the slot itself, which is the
  // only polygon of layer 3.
  ASSERT_EQ(d.layers[4].num_circles(), 1);
  EXPECT_EQ(d.layers[4].circles[0].outline_colour, colour_blue);
  EXPECT_EQ(d.layers[4].circles[0].fill_style, fill_solid);
  // One round and one square hole, so the two lists hold one figure each or two together.
  EXPECT_EQ(d.layers[5].num_circles() + d.layers[5].num_polygons(), 2);
}

TEST(ShapedSheetDrawer, LayerCountFollowsThePiecesNotTheLargestIndex)
{
  struct t_case {
    const char* name;
    std::vector<int> indices;
    std::vector<std::string> layers;
  };
  // Two pieces with index INT_MAX share one pair of layers. A count derived from the largest index
  // would overflow at INT_MAX + 1 or ask for billions of layers, and a negative index must still
  // get its pair.
  const t_case cases[] = {
      {"no pieces", {}, {"sheet", "sheet_holes"}},
      {"the largest index an int holds",
       {INT_MAX, 3, INT_MAX},
       {"sheet", "p#3", "h#3", "p#2147483647", "h#2147483647", "sheet_holes"}},
      {"no part index", {-1}, {"sheet", "p#-1", "h#-1", "sheet_holes"}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_shaped_sheet_result s;
    s.sheet_shape.main_shape = rectangle(0, 0, 100, 100);
    // The pieces lie on top of each other, which does no harm here because only the names of the
    // layers are compared.
    for (int index : c.indices)
      s.pieces.push_back(shaped_piece(circle(50, 50, 10), {}, index, 0));
    t_layered_drawing d;
    build_drawing(s, d, colour_mode(true));
    EXPECT_EQ(layer_names(d), c.layers);
  }
}

TEST(ShapeDrawers, ShapeWithHolesAndTheShapeEditorsDocument)
{
  // A new shape already owns a main shape, so the next line can assign through the pointer.
  // Resetting it, as further down, makes a shape without an outline.
  t_shape_with_holes shape;
  *shape.main_shape = rectangle(0, 0, 80, 40);
  shape.add_hole(circle(20, 20, 5));
  t_layered_drawing d;
  d.add_layer("kept");
  // Unlike the sheet drawers this one keeps existing layers and adds its own behind them. The
  // third argument is the result for when there is nothing to draw, so -1 must not come back here.
  EXPECT_DOUBLE_EQ(build_drawing(shape, d, -1), 80);
  ASSERT_EQ(layer_names(d), (std::vector<std::string>{"kept", "first layer"}));
  EXPECT_EQ(d.layers[0].num_polygons(), 1);  // into layer 0, the drawing's first
  EXPECT_EQ(d.layers[0].num_circles(), 1);

  t_shape_with_holes no_outer;
  no_outer.main_shape.reset();
  t_layered_drawing untouched;
  // Without an outline the fallback 123 is returned and not even a layer is added.
  EXPECT_DOUBLE_EQ(build_drawing(no_outer, untouched, 123), 123);
  EXPECT_EQ(untouched.layer_count(), 0);

  const t_shape a = rectangle(0, 0, 10, 10), b = circle(30, 5, 5), c = rectangle(50, 0, 60, 10);
  // An entry holds a pointer to the shape, then the flags for current and for selected. The shapes
  // must outlive the call, which is why they are named variables above.
  const t_document_entry entries[] = {{&a, true, true}, {&b, false, true}, {&c, false, false}};
  t_layered_drawing doc;
  // 60 is the right edge of the last rectangle.
  EXPECT_DOUBLE_EQ(build_document_drawing(entries, doc, 0), 60);
  ASSERT_EQ(doc.layers[0].num_polygons(), 2);
  EXPECT_EQ(doc.layers[0].polygons[0].outline_colour, colour_red);  // current wins over selected
  EXPECT_EQ(doc.layers[0].circles[0].outline_colour, colour_green);
  EXPECT_EQ(doc.layers[0].polygons[1].outline_colour, colour_black);
  // An empty document returns the fallback, here 7, even though the drawing still held figures
  // from the call before.
  EXPECT_DOUBLE_EQ(build_document_drawing({}, doc, 7), 7);
}

// ---- Bars ------------------------------------------------------------------------

TEST(BarDrawer, AngledEndsAreDrawnAsTheDxfCutsThemAndTheRemainderAsAnOffcut)
{
  struct t_case {
    const char* name;
    bool colour;
    int piece_fill, offcut_fill, offcut_style;
  };
  const t_case cases[] = {
      {"colour mode", true, 0x0000ff, colour_light_blue, fill_solid},
      {"plain", false, colour_white, colour_blue, fill_hatch},
  };
  // Along each bar the angled piece takes 10 to 310, the square one 314 to 714, and the offcut the
  // rest up to 1000, which is 286.
  const t_bar_result bar = angled_bar();  // two bars of 1000 x 40
  // How far a 60 degree end moves in over the bar's width: 40 / tan 60 is about 23.09. acos(-1)
  // supplies pi for the change to radians.
  const double shift = 40 / std::tan(60 * std::acos(-1.0) / 180);
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_layered_drawing d;
    EXPECT_DOUBLE_EQ(build_drawing(bar, d, colour_mode(c.colour)), 1000);
    ASSERT_EQ(layer_names(d), std::vector<std::string>{"draw"});
    const t_drawing_layer& l = d.layers[0];
    // Asks for the same strip layout that the expected positions depend on, so the test does not
    // repeat the spacing between strips.
    const t_bar_strips strips = bar_strips(bar);
    ASSERT_EQ(strips.count, 2);
    EXPECT_DOUBLE_EQ(strips.strip_height, 40);
    // A frame, then per strip its outline, the square piece and the offcut.
    ASSERT_EQ(l.num_rectangles(), 1 + 2 * 3);
    // One angled piece per strip. It cannot be a rectangle, so it is missing from the rectangle
    // count above.
    ASSERT_EQ(l.num_polygons(), 2);
    const t_drawing_rectangle& square = l.rectangles[2];
    EXPECT_EQ((std::vector<double>{square.x, square.y, square.width, square.height}),
              (std::vector<double>{314, 0, 400, 40}));
    const t_drawing_rectangle& offcut = l.rectangles[3];
    EXPECT_EQ((std::vector<double>{offcut.x, offcut.width}), (std::vector<double>{714, 286}));
    EXPECT_EQ(offcut.fill_colour, c.offcut_fill);
    EXPECT_EQ(offcut.fill_style, c.offcut_style);
    EXPECT_EQ(l.polygons[0].fill_colour, c.piece_fill);
    // Index 0 is the frame and 1 to 3 belong to the first strip, so 4 is the outline of the second
    // strip, one step further down.
    EXPECT_DOUBLE_EQ(l.rectangles[4].y, strips.step());

    // Rendered at 2 pixels per unit, y downward: the corners of the 60/120
    // piece are those of the DXF drawing (right bottom, right top, left top,
    // left bottom), the left top and right bottom moved in by 40 / tan 60.
    t_recording_canvas canvas;
    render_layered_drawing(d, canvas, 0, 0, 2400, 2400, 2, 1, 0, 0, false, false);
    const std::vector<t_recorded_call> polygons = canvas.of(t_canvas_call::polygon);
    ASSERT_EQ(polygons.size(), 2u);
    ASSERT_EQ(polygons[0].points.size(), 4u);
    // Follows the order in the comment above, in drawing units: the two corners at y = 40 and y =
    // 0 that move in are 10 + 23.09 and 310 - 23.09.
    const double corners[4][2] = {{310 - shift, 0}, {310, 40}, {10 + shift, 40}, {10, 0}};
    for (int k = 0; k < 4; ++k) {
      // The factor 2 is the rendering scale. A tolerance of one pixel allows for rounding to whole
      // pixels.
      EXPECT_NEAR(polygons[0].points[k].x, 2 * corners[k][0], 1) << k;
      EXPECT_NEAR(polygons[0].points[k].y, 2 * corners[k][1], 1) << k;
    }
    EXPECT_EQ(polygons[0].brush.colour, c.piece_fill);
  }
}

TEST(BarDrawer, ScrapRemaindersAreSheetWasteAndABarWithoutWidthGetsAStrip)
{
  t_bar_result bar = angled_bar();
  bar.quantity = 50;  // more than are drawn
  // With a width of 0 the strip height cannot come from the bar, so it is taken as a fortieth of
  // the length: 1000 / 40 = 25.
  bar.width = decimal(0);
  // Setting the scrap equal to the whole waste turns the remainder from a usable offcut into
  // scrap, which plain mode shows as a black hatch instead of a blue one.
  bar.garbage_waste = bar.waste;
  t_layered_drawing d;
  build_drawing(bar, d, colour_mode(false));
  const t_bar_strips strips = bar_strips(bar);
  EXPECT_EQ(strips.count, max_drawn_bars);
  EXPECT_DOUBLE_EQ(strips.strip_height, 1000.0 / 40);
  const t_drawing_rectangle& scrap = d.layers[0].rectangles[3];
  EXPECT_EQ(scrap.fill_colour, colour_black);
  EXPECT_EQ(scrap.fill_style, fill_hatch);
  // The strips alone would take max_drawn_bars x 25, so a larger extent shows that there is also
  // space between or around them.
  EXPECT_GT(d.bounds.max_y - d.bounds.min_y, max_drawn_bars * 1000.0 / 40);

  // A bar cut to its very end has no remainder to draw.
  t_bar_result full = angled_bar();
  full.quantity = 1;
  // The square piece starts at 314, and 314 + 686 = 1000 reaches the end of the bar.
  full.pieces[1].length = decimal(686);
  full.waste = decimal(0);
  build_drawing(full, d, colour_mode(false));
  // The frame, the one strip's outline and the square piece. The angled piece is a polygon, and
  // there is no rectangle for an offcut of length 0.
  EXPECT_EQ(d.layers[0].num_rectangles(), 1 + 2);
}

TEST(BarDrawer, TextsFollowTheDisplayOptionsAndLeaveOutWhatIsLongerThanItsPiece)
{
  const t_bar_result bar = angled_bar();
  t_fixed_text_metrics metrics(8, 12);
  t_font_description font;
  struct t_case {
    const char* name;
    bool size, label, customer, waste;
    // Piece by piece: length, label, customer, then the length of the remainder. The second piece
    // shows no customer even with the option on.
    std::vector<std::wstring> piece_texts;  // over the first strip, after the two header lines
  };
  const t_case cases[] = {
      {"everything", true, true, true, true, {L"300", L"A", L"Smith", L"400", L"B", L"286"}},
      {"labels only", false, true, false, false, {L"A", L"B"}},
      {"nothing", false, false, false, false, {}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_display_options_2d options;
    options.show_part_size_2d = c.size;
    options.show_part_label_2d = c.label;
    options.show_customer_name_2d = c.customer;
    options.show_waste_size_2d = c.waste;
    t_layered_drawing d;
    build_drawing(bar, d, options);
    add_bar_result_texts(metrics, bar, d, options, font, 1, 1);
    const int text = d.find_layer("text");
    // A missing layer gives a negative result, which the cast below would turn into a huge index,
    // so the test must stop here.
    ASSERT_GE(text, 0);
    const std::vector<t_drawing_text>& texts = d.layers[static_cast<std::size_t>(text)].texts;
    // Two header lines, then the same texts once for each of the two strips. The header lines stay
    // even with all options off.
    ASSERT_EQ(texts.size(), 2 + 2 * c.piece_texts.size());
    EXPECT_EQ(texts[1].text, L"1000x40");
    for (std::size_t k = 0; k < c.piece_texts.size(); ++k)
      EXPECT_EQ(texts[2 + k].text, c.piece_texts[k]);
    if (c.label) {
      // Over the angled piece from where its left end has moved in.
      const auto a = std::find_if(texts.begin(), texts.end(), [](const t_drawing_text& t) { return t.text == L"A"; });
      // The left end moves in by about 23.09, so the label starts near x = 33.09 and not at the
      // piece's own start of 10.
      EXPECT_NEAR(a->x, 10 + 40 / std::tan(60 * std::acos(-1.0) / 180), 1e-9);
      EXPECT_GT(a->y, 40);
    }
  }
  // At a scale where the customer is longer than its piece, it is left out.
  t_display_options_2d all;
  all.show_customer_name_2d = 1;
  t_layered_drawing d;
  build_drawing(bar, d, all);
  // At scale 0.1 the piece of 300 is 30 pixels long, less than the 40 that Smith needs; at scale
  // 1, as above, it had 300.
  add_bar_result_texts(metrics, bar, d, all, font, 0.1, 1);
  for (const t_drawing_layer& l : d.layers)
    for (const t_drawing_text& t : l.texts)
      EXPECT_NE(t.text, L"Smith");
}

}
