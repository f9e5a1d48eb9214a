/*
 * Pins down where texts land on cutting diagrams: sizes, labels and customers on the pieces and
 * wastes of rectangular boards, the sheet's own size and header texts, and labels on freely shaped
 * pieces. The placement tests build a sheet, draw it with build_drawing and then annotate that
 * same drawing, often twice, to show that a second run replaces the texts of the first. The label
 * spot tests call the search directly. Text widths come from fixed metrics instead of a real font,
 * so the expected positions are arithmetic that can be redone by hand.
 */
#include "drawing/annotations.h"

#include <gtest/gtest.h>

#include "drawing/drawers.h"
#include "drawing/recording_canvas.h"
#include "drawing_fixtures.h"
#include "support/true_shape_shapes.h"
#include "texts/message_table.h"

namespace {

using true_shape_shapes::circle;
using true_shape_shapes::polygon;
using true_shape_shapes::rectangle;

// h = 12, s = 10; other texts 8 pixels per character unless given.
t_fixed_text_metrics metrics_with(std::initializer_list<std::pair<const std::wstring, int>> widths)
{
  // W has to be listed, because a text of one character would otherwise measure 8 and not the 10
  // that the expected positions build on.
  t_fixed_text_metrics m(8, 12);
  m.widths = {{L"W", 10}};
  // insert_or_assign lets a case override W too; a plain insert would keep the 10 already stored.
  for (const auto& w : widths)
    m.widths.insert_or_assign(w.first, w.second);
  return m;
}

t_display_options_2d shown(bool size, bool label, bool customer, bool waste = false)
{
  // Options not set here keep their defaults. A test that depends on colour mode sets that option
  // itself.
  t_display_options_2d o;
  o.show_part_size_2d = size;
  o.show_part_label_2d = label;
  o.show_customer_name_2d = customer;
  o.show_waste_size_2d = waste;
  return o;
}

// The part of a drawing text that placement decides, without colour or font. For a size read
// upward the angle is 90 and the height holds the negated width, so a text 21 wide has height -21.
struct t_placed_text {
  std::wstring text;
  double x, y, angle, height;
  // Compares the doubles exactly. That works because the expected values at scale 1 are whole
  // numbers or halves, which a double holds without rounding.
  bool operator==(const t_placed_text&) const = default;
};

std::ostream& operator<<(std::ostream& os, const t_placed_text& t)
{
  // Used by the test framework to print a mismatch. Each wide character is narrowed by itself,
  // which keeps ASCII readable and nothing beyond it.
  std::string narrow(t.text.begin(), t.text.end());
  return os << '"' << narrow << "\" at (" << t.x << ", " << t.y << ") angle " << t.angle << " height " << t.height;
}

// The texts of the pieces and wastes: those after the three sheet texts.
std::vector<t_placed_text> box_texts(const t_layered_drawing& d)
{
  std::vector<t_placed_text> out;
  const std::vector<t_drawing_text>& texts = d.layers.at(0).texts;
  // Indices 0 to 2 are the sheet's length, width and header. With three texts or fewer the loop
  // does not run and the result is empty.
  for (size_t i = 3; i < texts.size(); ++i)
    out.push_back({texts[i].text, texts[i].x, texts[i].y, texts[i].angle, texts[i].height});
  return out;
}

// One piece on a large board, annotated at scale 1.
std::vector<t_placed_text> annotate_one(const t_placed_piece& piece, const t_display_options_2d& options,
                                        t_fixed_text_metrics metrics)
{
  t_sheet_result sheet = board_of(2800, 2070);
  add_piece(sheet, piece);
  t_layered_drawing d;
  build_drawing(sheet, d, options);
  // At scale 1 a pixel equals a drawing unit, so text widths and piece sizes can be compared
  // directly. The metrics were passed by value, which leaves the const table of cases untouched.
  add_sheet_result_texts(metrics, sheet, d, options, t_font_description{}, 1, 1);
  return box_texts(d);
}

TEST(SheetAnnotations, PieceTextsGoWhereTheFirstFittingRowPutsThem)
{
  struct t_case {
    const char* name;
    t_placed_piece piece;
    t_display_options_2d options;
    t_fixed_text_metrics metrics;
    // Listed in the order in which they are added; empty when nothing fits. Without a size the
    // lines are centred both ways: door, 40 wide, on a 50 x 20 piece sits at ((50 - 40) / 2, (20 -
    // 12) / 2) = (5, 4), and two lines on a 100 x 100 piece begin at (100 - 24) / 2 = 38.
    std::vector<t_placed_text> expected;
  };
  // A length across is centred: 600 with width 21 starts at (600 - 21) / 2 = 289.5. A width read
  // upward starts at its lower end: 400 gets y = (400 + 21) / 2 = 210.5 and runs up to 189.5. When
  // a label joins the size, the lines across move right by half of s, so 600 starts at 294.5 and
  // door at (610 - 40) / 2 = 285. The joined size counts as 30 + 10 + 30 = 70 wide, hence x = 100
  // + (80 - 70) / 2 = 105.
  const t_case cases[] = {
      {"sizes: length centred on the top line, width upward on the left edge",
       placed_piece(0, 0, 600, 400),
       shown(true, false, false),
       metrics_with({{L"600", 21}, {L"400", 21}}),
       {{L"600", 289.5, 0, 0, 12}, {L"400", 0, 210.5, 90, -21}}},
      {"sizes: a narrow piece meets the second clause of the first row",
       placed_piece(0, 0, 25, 400),
       shown(true, false, false),
       metrics_with({{L"25", 21}, {L"400", 21}}),
       {{L"25", 2, 0, 0, 12}, {L"400", 0, 210.5, 90, -21}}},
      {"sizes: too narrow for the length across, both read upward side by side",
       placed_piece(0, 0, 25, 400),
       shown(true, false, false),
       metrics_with({{L"25", 31}, {L"400", 21}}),
       {{L"25", 0, 215.5, 90, -31}, {L"400", 12, 210.5, 90, -21}}},
      {"sizes: only the joined text fits across",
       placed_piece(100, 50, 80, 15),
       shown(true, false, false),
       metrics_with({{L"80", 30}, {L"15", 30}}),
       {{L"80x15", 105, 50, 0, 12}}},
      {"size with label: label on the second line",
       placed_piece(0, 0, 600, 400, L"door"),
       shown(true, true, false),
       metrics_with({{L"600", 21}, {L"400", 21}, {L"door", 40}}),
       {{L"600", 294.5, 0, 0, 12}, {L"400", 0, 210.5, 90, -21}, {L"door", 285, 12, 0, 12}}},
      {"size, label and customer: three lines",
       placed_piece(0, 0, 600, 400, L"door", L"smith"),
       shown(true, true, true),
       metrics_with({{L"600", 21}, {L"400", 21}, {L"door", 40}, {L"smith", 50}}),
       {{L"600", 294.5, 0, 0, 12}, {L"400", 0, 210.5, 90, -21}, {L"door", 285, 12, 0, 12}, {L"smith", 280, 24, 0, 12}}},
      {"no room for the size: the label alone",
       placed_piece(0, 0, 50, 20, L"door"),
       shown(true, true, false),
       metrics_with({{L"50", 45}, {L"20", 45}, {L"door", 40}}),
       {{L"door", 5, 4, 0, 12}}},
      {"label and customer without size: too small for both, the label alone",
       placed_piece(0, 0, 50, 20, L"door", L"smith"),
       shown(false, true, true),
       metrics_with({{L"door", 40}, {L"smith", 40}}),
       {{L"door", 5, 4, 0, 12}}},
      {"label and customer without size: the label does not fit, the customer does",
       placed_piece(0, 0, 50, 20, L"door", L"smith"),
       shown(false, true, true),
       metrics_with({{L"door", 60}, {L"smith", 40}}),
       {{L"smith", 5, 4, 0, 12}}},
      {"label and customer stacked in the middle",
       placed_piece(0, 0, 100, 100, L"door", L"smith"),
       shown(false, true, true),
       metrics_with({{L"door", 40}, {L"smith", 60}}),
       {{L"door", 30, 38, 0, 12}, {L"smith", 20, 50, 0, 12}}},
      {"nothing fits: no text", placed_piece(0, 0, 5, 5, L"door"), shown(true, true, false), metrics_with({}), {}},
      {"empty label and customer count as absent",
       placed_piece(0, 0, 600, 400),
       shown(false, true, true),
       metrics_with({}),
       {}},
  };
  for (const t_case& c : cases) {
    // The rows share one EXPECT line, so the name is what tells a failing row from the others.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(annotate_one(c.piece, c.options, c.metrics), c.expected);
  }
}

TEST(SheetAnnotations, WasteSizesOnlyWithTheirOption)
{
  t_sheet_result sheet = board_of(2800, 2070);
  sheet.wastes = {waste_of(1000, 0, 596, 500), waste_of(0, 1000, 30, 100)};
  t_fixed_text_metrics m = metrics_with({{L"596", 24}, {L"500", 24}, {L"30", 25}, {L"100", 24}});
  t_layered_drawing d;
  build_drawing(sheet, d, shown(true, true, true));
  add_sheet_result_texts(m, sheet, d, shown(true, true, true), {}, 1, 1);
  // Size, label and customer are on here, yet they do not bring out the sizes of the wastes.
  EXPECT_TRUE(box_texts(d).empty());
  // Annotates the same drawing again. The exact comparison below also proves that the first run's
  // texts are gone, since leftovers would show up from index 3 on.
  add_sheet_result_texts(m, sheet, d, shown(false, false, false, true), {}, 1, 1);
  // 596 starts at 1000 + (596 - 24) / 2 = 1286, and 500 at y = (500 + 24) / 2 = 262. The waste 30
  // wide has only 5 left beside its text of 25, less than s, so the text starts at 30 - 25 = 5
  // instead of the centred 2.5.
  const std::vector<t_placed_text> expected = {
      {L"596", 1286, 0, 0, 12},
      {L"500", 1000, 262, 90, -24},
      {L"30", 5, 1000, 0, 12},  // no room for a space after it: flush with the right edge
      {L"100", 0, 1062, 90, -24},
  };
  EXPECT_EQ(box_texts(d), expected);
}

// Widens the message byte by byte, which is right for ASCII texts only. The message table must
// have been loaded before.
std::wstring wide_message(int id)
{
  std::string narrow = message_texts[id];
  return std::wstring(narrow.begin(), narrow.end());
}

TEST(SheetAnnotations, SheetSizesAndHeaderLine)
{
  // Has to come before the wide_message calls below, which read the loaded table.
  load_texts_english();
  struct t_case {
    const char* name;
    double length, width;
    const wchar_t* label;
    std::wstring header;
    // Only x, y and angle are read from it; the text and height given in the table are fillers.
    // The coordinate along the sheet's side is the middle of the line, not its start.
    t_placed_text header_place;
  };
  const std::wstring q = wide_message(msg_quantity), u = wide_message(msg_utilization_16),
                     p = wide_message(msg_pieces_647);
  // The piece covers 240000 of 5796000, which is 4.1407... percent: the digits after the third
  // decimal are dropped, as rounding would give 4.141. On the high board it is 240000 of 2000000,
  // exactly 12. An empty label leaves no empty entry between the semicolons.
  const t_case cases[] = {
      {"wide board: header below it",
       2800,
       2070,
       L"",
       q + L"=1; " + u + L"=4.140%; " + p + L"=1",
       {L"", 1400, 2070, 0, 12}},
      {"high board: header right of it, reading upward",
       1000,
       2000,
       L"oak 18",
       q + L"=1; " + u + L"=12.000%; oak 18; " + p + L"=1",
       {L"", 1000, 1000, 90, 0}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_sheet_result sheet = board_of(c.length, c.width, c.label);
    add_piece(sheet, placed_piece(0, 0, 600, 400));
    t_layered_drawing d;
    build_drawing(sheet, d, shown(false, false, false));
    t_fixed_text_metrics m = metrics_with({});
    add_sheet_result_texts(m, sheet, d, shown(false, false, false), {}, 1, 1);
    const std::vector<t_drawing_text>& texts = d.layers[0].texts;
    // Stops the test here on a wrong count, because the lines below index up to texts[2].
    ASSERT_EQ(texts.size(), 3u);
    // The length above the sheet, the width left of it.
    EXPECT_DOUBLE_EQ(texts[0].y, -12);
    // Adding half the text's width, at 8 per character, turns the start of the text into its
    // centre, so the check does not depend on how many digits the length has.
    EXPECT_DOUBLE_EQ(texts[0].x + 8.0 * texts[0].text.size() / 2, c.length / 2);
    EXPECT_DOUBLE_EQ(texts[1].x, -12);
    EXPECT_EQ(texts[1].angle, 90);
    EXPECT_EQ(texts[2].text, c.header);
    const double half = 8.0 * c.header.size() / 2;
    if (c.header_place.angle == 0) {
      EXPECT_DOUBLE_EQ(texts[2].x, c.header_place.x - half);
      EXPECT_DOUBLE_EQ(texts[2].y, c.header_place.y);
    } else {
      EXPECT_DOUBLE_EQ(texts[2].x, c.header_place.x);
      // y grows downward, so a text read upward starts half its length below the middle of the
      // side, at the larger y.
      EXPECT_DOUBLE_EQ(texts[2].y, c.header_place.y + half);
      EXPECT_EQ(texts[2].angle, 90);
    }
  }
}

TEST(SheetAnnotations, ReannotatingKeepsOneTextLayerAndAnAbsurdLabelIsCut)
{
  // The label becomes part of the header line, so 5000 characters push the header far beyond its
  // limit.
  t_sheet_result sheet = board_of(2800, 2070, std::wstring(5000, L'x').c_str());
  t_layered_drawing d;
  build_drawing(sheet, d, shown(true, true, true));
  t_fixed_text_metrics m = metrics_with({});
  // Runs at scales 1 to 5 on one drawing, as repeated zooming would.
  for (int zoom = 0; zoom < 5; ++zoom)
    add_sheet_result_texts(m, sheet, d, shown(true, true, true), {}, 1.0 + zoom, 1);
  // Still two layers after five runs: the text layer is found again and not added each time. The
  // three sheet texts are in layer 0 and are likewise replaced, not piled up.
  EXPECT_EQ(d.layer_count(), 2);
  EXPECT_EQ(d.layers[1].name, "text");
  ASSERT_EQ(d.layers[0].num_texts(), 3);
  EXPECT_EQ(d.layers[0].texts[2].text.size(), max_header_length);
}

// Makes a piece without holes. In colour mode the index picks its pair of layers and the colour
// decides between black and white text.
t_shaped_piece labelled(t_shape outer, const wchar_t* label, int index, int color)
{
  t_shaped_piece p;
  p.main_shape = std::move(outer);
  p.label = wide(label);
  p.index = index;
  p.color = color;
  return p;
}

TEST(ShapedAnnotations, LabelsGoToTheTopTextLayerInAReadableColour)
{
  t_shaped_sheet_result sheet;
  sheet.quantity = 2;
  sheet.area_covered = 0.7654321;
  sheet.sheet_shape.main_shape = rectangle(0, 0, 3000, 1000);
  // Red is in the lowest byte: 0x000080 is dark red, and 0x00ffff is red plus green, which gives
  // yellow.
  const int colours[] = {0x000080, 0x00ffff, 0xffffff, 0, 0x808080, 0x0000ff};
  for (int i = 0; i < 6; ++i)
    sheet.pieces.push_back(labelled(rectangle(i * 500, 0, i * 500 + 400, 300), L"part", i, colours[i]));
  // Both circles reuse the indices 0 and 1, so there are still six distinct parts for the layer
  // count below.
  sheet.pieces.push_back(labelled(circle(2800, 800, 25), L"long label", 0, 0));  // 60 pixels: too wide
  sheet.pieces.push_back(labelled(circle(2800, 500, 50), L"ring", 1, 0));

  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour mode" : "plain");
    t_display_options_2d options = shown(false, true, false);
    options.show_color_pieces_2d = colour;
    t_layered_drawing d;
    build_drawing(sheet, d, options);
    t_fixed_text_metrics m = metrics_with({{L"long label", 60}});
    add_shaped_sheet_result_texts(m, sheet, d, options, {}, 1, 1);
    add_shaped_sheet_result_texts(m, sheet, d, options, {}, 1, 1);  // again, as after a zoom
    ASSERT_EQ(d.layers.back().name, "text");
    // Colour mode has the sheet, two layers for each of the six part indices, the sheet's holes
    // and the text layer, 15 in all. Plain mode has the sheet and the text layer. The second run
    // must not add another.
    EXPECT_EQ(d.layer_count(), colour ? 1 + 2 * 6 + 1 + 1 : 2);
    const std::vector<t_drawing_text>& texts = d.layers.back().texts;
    // The header, the six rectangles' labels and the ring's label; the label of the small circle
    // is missing.
    ASSERT_EQ(texts.size(), 1u + 6u + 1u);
    // 0.7654321 is shown as a percentage with three decimals.
    EXPECT_NE(texts[0].text.find(L"=76.543%"), std::wstring::npos);
    EXPECT_NE(texts[0].text.find(L"=2; "), std::wstring::npos);
    // Dark red, yellow, white, black, grey, red.
    const bool white[] = {true, false, false, true, false, true};
    // White is for dark fills, and those exist in colour mode only; plain mode draws outlines, so
    // black is expected throughout.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(texts[1 + i].colour, colour && white[i] ? colour_white : colour_black) << i;
    // The ring's label centred on it, the long one left out.
    EXPECT_DOUBLE_EQ(texts[7].x, 2800 - 16);
    // The label ring is 4 x 8 = 32 wide and 12 high, so its start lies 16 and 6 before the
    // circle's centre.
    EXPECT_DOUBLE_EQ(texts[7].y, 500 - 6);
  }
}

TEST(ShapedAnnotations, HeaderFollowsTheSheetsShape)
{
  t_shaped_sheet_result sheet;
  // Higher than long, so the header belongs on the right side, reading upward. With no pieces it
  // is the only text.
  sheet.sheet_shape.main_shape = rectangle(0, 0, 1000, 2000);
  t_layered_drawing d;
  build_drawing(sheet, d, shown(false, true, false));
  t_fixed_text_metrics m = metrics_with({});
  add_shaped_sheet_result_texts(m, sheet, d, shown(false, true, false), {}, 1, 1);
  const t_drawing_text& header = d.layers.back().texts.at(0);
  EXPECT_EQ(header.angle, 90);
  EXPECT_DOUBLE_EQ(header.x, 1000);

  t_shaped_sheet_result no_shape;  // nothing to place the header by
  // Annotates the drawing that still holds the first sheet's header, so a count of 0 shows that
  // old texts are removed even when no new one can be placed.
  add_shaped_sheet_result_texts(m, no_shape, d, shown(false, true, false), {}, 1, 1);
  EXPECT_EQ(d.layers.back().num_texts(), 0);
}

TEST(ShapedAnnotations, LabelSpotLiesInsideThePieceAndOutsideItsHoles)
{
  struct t_case {
    const char* name;
    t_shaped_piece piece;
    double label_width;
    // The corner of the label with the smallest x and y, in drawing units; nullopt when no line
    // has room.
    std::optional<t_point> spot;
  };
  // A step: the lower half-line (y 0..6) runs x 0..100, the upper one x 30..100.
  t_shaped_piece step;
  step.main_shape = polygon({{0, 0}, {100, 0}, {100, 12}, {30, 12}, {30, 6}, {0, 6}});
  // A 100 x 36 plate with a slot hole (x 10..90, y 8..16) across its lower part.
  t_shaped_piece plate;
  plate.main_shape = rectangle(0, 0, 100, 36);
  t_hole slot;
  slot.shape = rectangle(10, 8, 90, 16);
  plate.holes.push_back(slot);
  t_shaped_piece disc;
  disc.main_shape = circle(0, 0, 50);
  // Both halves of the line must be free over the label's whole width. On the step they share x 30
  // to 100, so 50 fits from 30 and 71 is one too wide. On the plate lines are tried half a line
  // apart: those at y 0, 6 and 12 touch the slot at 8 to 16, and 18 is the first that clears it. A
  // label 8 wide fits at once into the strip of 10 beside the slot.
  const t_case cases[] = {
      {"the label starts where both half-lines have room", step, 50, t_point{30, 0}},
      {"too wide for the upper half-line", step, 71, std::nullopt},
      {"above the hole", plate, 50, t_point{0, 18}},
      {"beside the hole", plate, 8, t_point{0, 0}},
      {"a circle is not searched", disc, 10, std::nullopt},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<t_point> spot = find_label_spot_in_shaped_piece(c.piece, c.label_width, 12, 1);
    ASSERT_EQ(spot.has_value(), c.spot.has_value());
    if (spot) {
      EXPECT_DOUBLE_EQ(spot->x, c.spot->x);
      EXPECT_DOUBLE_EQ(spot->y, c.spot->y);
    }
  }
  // A line height or a scale of zero gives no spot, whatever the label's width.
  EXPECT_FALSE(find_label_spot_in_shaped_piece(step, 10, 0, 1).has_value());
  EXPECT_FALSE(find_label_spot_in_shaped_piece(step, 10, 12, 0).has_value());
}

// Where labels land on shapes whose rows cross slanted edges, arcs and
// holes at scales that are not whole: the spots the placement gave when the
// diagrams were first drawn, kept so that a change in how the rows are
// worked out cannot move a label unnoticed.
TEST(ShapedAnnotations, LabelSpotsStayWhereTheyWere)
{
  struct t_case {
    const char* name;
    t_shaped_piece piece;
    // label_width is in pixels and is divided by scale, while h is already in drawing units. The
    // lines therefore advance by h / 2 whatever the scale, and x falls on a whole pixel.
    double label_width, h, scale;
    std::optional<t_point> spot;
  };
  t_shaped_piece hexagon;  // convex, slanted sides
  hexagon.main_shape = polygon({{10, 0}, {50, 0}, {63.3, 23}, {50, 46}, {10, 46}, {-3.3, 23}});
  t_shaped_piece turned;
  turned.main_shape = polygon({{10, 0}, {50, 0}, {63.3, 23}, {50, 46}, {10, 46}, {-3.3, 23}});
  // Turned by 17 degrees about its centre, it has no edge left that is parallel to the text lines.
  turned.main_shape.rotate_about(t_point{30, 23}, 17);
  t_shaped_piece ring;  // round ends and a round hole
  ring.main_shape = true_shape_shapes::stadium(0, 100, 30, 30);
  t_hole round_hole;
  round_hole.shape = circle(50, 30, 12);
  ring.holes.push_back(std::move(round_hole));
  t_shaped_piece fork;  // concave: two arms over a bar, the wider one ending in an arc
  fork.main_shape =
      polygon({{0, 0}, {90, 0}, {90, 60, true, false, 77.5, 60}, {65, 60}, {65, 20}, {15, 20}, {15, 60}, {0, 60}});
  // Hexagon, 140 / 2.5 = 56 units: at y = 10.5 it is about 52 wide, at y = 14 about 56.2, reaching
  // from 1.904, which moves in to the next whole pixel, 5 / 2.5 = 2. Ring, 255 / 1.7 = 150 units:
  // at y = 12 it is 148 wide, at 14 about 150.8, and that line ends at 18, just where the hole
  // begins.
  const t_case cases[] = {
      {"convex", hexagon, 60, 7, 2.5, t_point{10, 0}},
      {"convex, only about the middle", hexagon, 140, 7, 2.5, t_point{2, 14}},
      {"convex, turned", turned, 45, 5.5, 1.3, t_point{9.2307692307692299, 8.25}},
      {"with a hole", ring, 195.5, 9, 1.7, t_point{-15.294117647058824, 4.5}},
      {"with a hole, above or below it", ring, 255, 4, 1.7, t_point{-25.294117647058822, 14}},
      {"concave", fork, 60, 10, 3, t_point{0, 0}},
      {"concave, in the wider arm", fork, 60, 25, 3, t_point{65, 0}},
      {"concave, too wide", fork, 280, 8, 3, std::nullopt},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<t_point> spot = find_label_spot_in_shaped_piece(c.piece, c.label_width, c.h, c.scale);
    ASSERT_EQ(spot.has_value(), c.spot.has_value());
    if (spot) {
      EXPECT_DOUBLE_EQ(spot->x, c.spot->x);
      EXPECT_DOUBLE_EQ(spot->y, c.spot->y);
    }
  }
}

}
