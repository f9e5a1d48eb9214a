/*
 * Supplies filled-in result records for sheets, bars and nested sheets, together with comparisons
 * that go through them field by field. The sample builders are deterministic, so a test can build
 * a record, send it through a file form and compare the outcome with the original. The values are
 * picked to strain a writer: mixed fractions, non-ASCII text, separators and quotes inside text,
 * and ids wider than 32 bits. The comparisons report through gtest and name the differing field,
 * and a count mismatch ends the comparison of that record early.
 */
#include "result_fixtures.h"

#include "foundation/number_text.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

// Goes through a bounds box because set_rectangle takes one. The box needs init() before the
// rectangle is added, and the polygon's bounds, area and perimeter are refreshed once its corners
// are set.
t_shape rectangle_contour(double x, double y, double length, double width)
{
  t_bounds box;
  box.init();
  box.add_rectangle(x, y, length, width);
  // init_polygon receives the raw pointer and the shape holds the polygon from then on, so nothing
  // is deleted here.
  auto* polygon = new t_polygon;
  polygon->set_rectangle(box);
  polygon->update_bounds();
  polygon->update_area();
  polygon->update_perimeter();
  t_shape shape;
  shape.init_polygon(polygon);
  return shape;
}

t_shape circle_contour(double cx, double cy, double radius)
{
  t_shape shape;
  shape.circle = std::make_unique<t_circle>();
  shape.circle->set(cx, cy, radius);
  // set() is followed by update_bounds() so that the bounds belong to the new centre and radius.
  shape.circle->update_bounds();
  return shape;
}

t_hole hole_of(const t_shape& shape)
{
  t_hole hole;
  // init() runs before the shape is assigned, so it cannot disturb the contour stored below.
  hole.init();
  hole.shape = shape;
  return hole;
}

// n shifts some of the values so that two pieces in one sheet can be told apart: piece 0 is 300
// 1/2 long with row_index 4, piece 1 is 301 1/2 long with row_index 5. A reader that swaps or
// repeats pieces is then caught.
t_placed_piece sample_piece(int n)
{
  t_placed_piece p;
  p.length = mixed(300 + n, 1, 2);
  p.width = mixed(200, 3, 16);
  p.top_corner.x = mixed(10 * n);
  p.top_corner.y = mixed(5, 1, 4);
  p.bottom_corner.x = mixed(310 + 10 * n, 1, 2);
  // The y values add up: 5 1/4 plus the width 200 3/16 gives 205 7/16.
  p.bottom_corner.y = mixed(205, 7, 16);
  p.grain = 2;
  p.allow_rotation = 255;
  p.rotated = 1;
  p.manually_rotated = 1;
  // Piece 0 carries characters from outside ASCII, piece 1 a plain label.
  p.label = text(n == 0 ? L"Tür ä 中" : L"side");
  // The semicolon and the quotes make a CSV writer quote this field and double the inner quotes.
  p.customer = text(L"Müller; \"A\"");
  p.edge_band.top_name = text(L"oak 2mm");
  p.edge_band.left_name = text(L"ABS");
  p.edge_band.top_thick = mixed(2);
  p.edge_band.left_thick = mixed(0, 1, 32);
  p.edge_band.rotated = 1;
  p.grinding.bottom_thick = mixed(1, 1, 2);
  // A decimal held in the whole part, next to the true fraction 1 1/2 above, so both ways of
  // storing a part of a unit are exercised.
  p.grinding.right_thick = mixed(0.25);
  p.grinding.rotated = 1;
  // For n = 0 this is 1193046 in decimal, the number the CSV test looks for.
  p.color = 0x123456 + n;
  p.row_index = 4 + n;
  return p;
}

t_sheet_result sample_sheet_result()
{
  t_sheet_result s;
  s.area_covered = mixed(123456, 3, 8);
  s.pieces = {sample_piece(0), sample_piece(1)};
  t_cut cut;
  cut.top_x = mixed(0);
  cut.top_y = mixed(200, 3, 16);
  cut.bottom_x = mixed(2800);
  cut.bottom_y = mixed(200, 3, 16);
  cut.thickness = mixed(4.2);
  cut.level = 1;
  s.cuts.push_back(cut);
  // The same cut object is changed and pushed again. The second cut therefore differs from the
  // first in level and top_x and shares the other values.
  cut.level = 2;
  cut.top_x = mixed(310, 1, 2);
  s.cuts.push_back(cut);
  t_waste waste;
  waste.width = mixed(50);
  waste.length = mixed(2800);
  waste.top_corner.x = mixed(0);
  // The offcut is the strip from y = 2020 to y = 2070 across the full 2800 length, which agrees
  // with its width of 50.
  waste.top_corner.y = mixed(2020);
  waste.bottom_corner.x = mixed(2800);
  waste.bottom_corner.y = mixed(2070);
  waste.label = text(L"offcut");
  s.wastes.push_back(waste);
  s.board.length = mixed(2800);
  s.board.width = mixed(2070);
  s.board.top_corner.x = mixed(0);
  s.board.top_corner.y = mixed(0);
  // The board starts at the origin, so its bottom corner equals its length and width.
  s.board.bottom_corner.x = s.board.length;
  s.board.bottom_corner.y = s.board.width;
  // 45.125 is exact in binary, so it can be compared with EXPECT_EQ, and its text shows whether a
  // writer used a decimal point or a comma.
  s.board.sheet_price = 45.125;
  s.board.grain = 255;
  s.board.trim.top_thick = mixed(10);
  s.board.trim.left_thick = mixed(5, 1, 2);
  // 0.1 has no exact binary form, while 0.015625 is exactly 1/64. Together they test how a writer
  // prints decimals.
  s.board.trim.bottom_thick = mixed(0.1);
  s.board.trim.right_thick = mixed(0.015625);
  s.board.priority = 3;
  s.board.label = text(L"Plat\u0103");
  s.board.material = text(L"MDF 18");
  // Larger than a 32-bit integer can hold, so a reader that narrows ids is caught.
  s.board.id = 5000000000LL;
  s.quantity = 3;
  s.solution_cost = 1e-7;
  s.garbage_waste = mixed(12, 1, 2);
  s.waste_surface = mixed(140000.75);
  s.cut_length = mixed(5600, 1, 4);
  s.cut_waste = mixed(7);
  return s;
}

t_bar_result sample_bar_result()
{
  t_bar_result b;
  // Equals the two piece lengths added below: 1200 1/4 + 1250 1/4 = 2450 1/2.
  b.utilized_length = mixed(2450, 1, 2);
  b.waste = mixed(530);
  t_bar_piece p;
  p.length = mixed(1200, 1, 4);
  p.label = text(L"rail ä");
  p.original_a1 = 45;
  p.original_a2 = 90;
  // The laid angle differs from the entered 45, so a mix-up of the two pairs shows. The second
  // angle is 90 in both.
  p.a1 = 135;
  p.a2 = 90;
  p.rotated_ox = 1;
  p.rotated_oz = 1;
  p.customer = text(L"Smith");
  p.priority = 2;
  p.id = 7000000001LL;
  p.color = 0xff00;
  p.start_x = mixed(10);
  b.pieces.push_back(p);
  // The first piece is reused as a template. Label, customer, id, priority, colour and rotated_oz
  // carry over to the second piece, while its length, start, first laid angle and the other two
  // turn flags change.
  p.length = mixed(1250, 1, 4);
  p.rotated_ox = 0;
  p.rotated_oy = 1;
  // The first piece ends at 10 + 1200 1/4 = 1210 1/4, so this start leaves a gap of 4.
  p.start_x = mixed(1214, 1, 4);
  p.a1 = 22.5;
  b.pieces.push_back(p);
  b.garbage_waste = mixed(0);
  b.quantity = 4;
  b.length = mixed(6000);
  b.width = mixed(60);
  b.material = text(L"steel 40x40");
  b.solution_cost = 12.75;
  b.bar_price = 51;
  b.label = text(L"bar stock");
  b.priority = 1;
  b.id = 42;
  b.trim.left_thick = mixed(5);
  b.trim.right_thick = mixed(2, 1, 2);
  b.trim.top_thick = mixed(1);
  return b;
}

t_shaped_sheet_result sample_shaped_result()
{
  t_shaped_sheet_result s;
  // 0.4375 is exactly 7/16, so the exact comparison in expect_same_shaped holds after a round
  // trip.
  s.area_covered = 0.4375;
  s.quantity = 2;
  s.sheet_shape.main_shape = rectangle_contour(0, 0, 1000, 500);
  // One round and one polygonal hole, so both contour kinds pass through the hole code. Both lie
  // inside the 1000 x 500 sheet.
  s.sheet_shape.holes = {hole_of(circle_contour(900, 400, 30)), hole_of(rectangle_contour(10, 10, 20, 20))};
  s.sheet_shape.material = text(L"steel 2mm");
  s.sheet_shape.label = text(L"sheet ä");
  s.sheet_shape.trim = 2.5;
  s.sheet_shape.index = 3;
  s.sheet_shape.solution_cost = 80.5;
  s.sheet_shape.priority = 4;

  t_shaped_piece frame;
  frame.main_shape = rectangle_contour(100, 100, 300, 300);
  // The outer square spans 100 to 400 and the hole 150 to 350 on both axes, which leaves a border
  // 50 wide.
  frame.holes = {hole_of(rectangle_contour(150, 150, 200, 200))};
  frame.rotated_angle = 22.5;
  frame.offset_x = 100;
  frame.offset_y = 100.125;
  frame.mirrored = 0;
  frame.label = text(L"frame");
  frame.customer = text(L"Tom");
  frame.rotation_step = 22.5;
  frame.color = 0x0000ff;
  frame.index = 0;
  s.pieces.push_back(frame);

  t_shaped_piece disc;
  // The disc spans 210 to 290 on both axes and so lies within the frame's hole, in line with
  // inside_other_part below. Its offsets are the lower ends of that span, 250 - 40 = 210.
  disc.main_shape = circle_contour(250, 250, 40);
  disc.rotated_angle = 0;
  disc.offset_x = 210;
  disc.offset_y = 210;
  disc.mirrored = 1;
  disc.label = text(L"disc 中");
  disc.rotation_step = 90;
  disc.inside_other_part = 1;
  disc.index = 1;
  s.pieces.push_back(disc);
  return s;
}

// Compares the printed form as well as the numeric value. The caller passes the field name because
// a failure is reported at these shared lines, which alone would not tell which field differed.
void expect_same_fraction(const t_fraction& a, const t_fraction& b, const char* what)
{
  EXPECT_EQ(fraction_to_narrow_text(a), fraction_to_narrow_text(b)) << what;
  EXPECT_DOUBLE_EQ(a.to_double(), b.to_double()) << what;
}

namespace {

void expect_same_text(const t_wide_string& a, const t_wide_string& b, const char* what)
{
  EXPECT_EQ(a.str(), b.str()) << what;
}

// Leaves the rotated flag out, so a caller that needs it compares it separately, as
// expect_same_sheet does.
void expect_same_sides(const t_edge_band_sides& a, const t_edge_band_sides& b)
{
  expect_same_text(a.top_name, b.top_name, "band top");
  expect_same_text(a.left_name, b.left_name, "band left");
  expect_same_text(a.bottom_name, b.bottom_name, "band bottom");
  expect_same_text(a.right_name, b.right_name, "band right");
  expect_same_fraction(a.top_thick, b.top_thick, "band top thickness");
  expect_same_fraction(a.left_thick, b.left_thick, "band left thickness");
  expect_same_fraction(a.bottom_thick, b.bottom_thick, "band bottom thickness");
  expect_same_fraction(a.right_thick, b.right_thick, "band right thickness");
}

void expect_same_trim(const t_trim& a, const t_trim& b)
{
  expect_same_fraction(a.top_thick, b.top_thick, "trim top");
  expect_same_fraction(a.left_thick, b.left_thick, "trim left");
  expect_same_fraction(a.bottom_thick, b.bottom_thick, "trim bottom");
  expect_same_fraction(a.right_thick, b.right_thick, "trim right");
}

// The size check must come first because the loop indexes b by the size of a. ASSERT_EQ returns
// from this function only, so the calling comparison goes on with its remaining fields.
void expect_same_holes(const std::vector<t_hole>& a, const std::vector<t_hole>& b)
{
  ASSERT_EQ(a.size(), b.size());
  // Contours are compared with a tolerance of 1e-9, since their coordinates are doubles that may
  // have passed through text.
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(shapes_equal(a[i].shape, b[i].shape, 1e-9)) << "hole " << i;
}

}  // namespace

// Returns nothing because ASSERT_EQ needs a void function. If the number of pieces, cuts or wastes
// differs, the function stops there and later fields go unreported; other differences are
// collected and the comparison continues.
void expect_same_sheet(const t_sheet_result& a, const t_sheet_result& b)
{
  expect_same_fraction(a.area_covered, b.area_covered, "area_covered");
  ASSERT_EQ(a.num_pieces(), b.num_pieces());
  for (int i = 0; i < a.num_pieces(); ++i) {
    const t_placed_piece& p = a.pieces[static_cast<std::size_t>(i)];
    const t_placed_piece& q = b.pieces[static_cast<std::size_t>(i)];
    expect_same_fraction(p.length, q.length, "piece length");
    expect_same_fraction(p.width, q.width, "piece width");
    expect_same_fraction(p.top_corner.x, q.top_corner.x, "piece top x");
    expect_same_fraction(p.top_corner.y, q.top_corner.y, "piece top y");
    expect_same_fraction(p.bottom_corner.x, q.bottom_corner.x, "piece bottom x");
    expect_same_fraction(p.bottom_corner.y, q.bottom_corner.y, "piece bottom y");
    EXPECT_EQ(p.grain, q.grain);
    EXPECT_EQ(p.allow_rotation, q.allow_rotation);
    EXPECT_EQ(p.rotated, q.rotated);
    EXPECT_EQ(p.manually_rotated, q.manually_rotated);
    expect_same_text(p.label, q.label, "piece label");
    expect_same_text(p.customer, q.customer, "piece customer");
    expect_same_sides(p.edge_band, q.edge_band);
    // The turn flag is compared next to the sides: equal names and thicknesses with a different
    // flag would still describe a different piece.
    EXPECT_EQ(p.edge_band.rotated, q.edge_band.rotated);
    expect_same_fraction(p.grinding.top_thick, q.grinding.top_thick, "grinding top");
    expect_same_fraction(p.grinding.left_thick, q.grinding.left_thick, "grinding left");
    expect_same_fraction(p.grinding.bottom_thick, q.grinding.bottom_thick, "grinding bottom");
    expect_same_fraction(p.grinding.right_thick, q.grinding.right_thick, "grinding right");
    EXPECT_EQ(p.grinding.rotated, q.grinding.rotated);
    EXPECT_EQ(p.color, q.color);
    EXPECT_EQ(p.row_index, q.row_index);
  }
  ASSERT_EQ(a.num_cuts(), b.num_cuts());
  for (std::size_t i = 0; i < a.cuts.size(); ++i) {
    expect_same_fraction(a.cuts[i].top_x, b.cuts[i].top_x, "cut top x");
    expect_same_fraction(a.cuts[i].top_y, b.cuts[i].top_y, "cut top y");
    expect_same_fraction(a.cuts[i].bottom_x, b.cuts[i].bottom_x, "cut bottom x");
    expect_same_fraction(a.cuts[i].bottom_y, b.cuts[i].bottom_y, "cut bottom y");
    expect_same_fraction(a.cuts[i].thickness, b.cuts[i].thickness, "cut thickness");
    EXPECT_EQ(a.cuts[i].level, b.cuts[i].level);
  }
  ASSERT_EQ(a.num_wastes(), b.num_wastes());
  for (std::size_t i = 0; i < a.wastes.size(); ++i) {
    expect_same_fraction(a.wastes[i].length, b.wastes[i].length, "waste length");
    expect_same_fraction(a.wastes[i].width, b.wastes[i].width, "waste width");
    expect_same_fraction(a.wastes[i].top_corner.x, b.wastes[i].top_corner.x, "waste top x");
    expect_same_fraction(a.wastes[i].top_corner.y, b.wastes[i].top_corner.y, "waste top y");
    expect_same_fraction(a.wastes[i].bottom_corner.x, b.wastes[i].bottom_corner.x, "waste bottom x");
    expect_same_fraction(a.wastes[i].bottom_corner.y, b.wastes[i].bottom_corner.y, "waste bottom y");
    expect_same_text(a.wastes[i].label, b.wastes[i].label, "waste label");
  }
  const t_board& x = a.board;
  const t_board& y = b.board;
  expect_same_fraction(x.length, y.length, "board length");
  expect_same_fraction(x.width, y.width, "board width");
  expect_same_fraction(x.top_corner.x, y.top_corner.x, "board top x");
  expect_same_fraction(x.top_corner.y, y.top_corner.y, "board top y");
  expect_same_fraction(x.bottom_corner.x, y.bottom_corner.x, "board bottom x");
  expect_same_fraction(x.bottom_corner.y, y.bottom_corner.y, "board bottom y");
  // Price and cost are plain doubles and must come back bit for bit equal in value, without a
  // tolerance.
  EXPECT_EQ(x.sheet_price, y.sheet_price);
  EXPECT_EQ(x.grain, y.grain);
  expect_same_trim(x.trim, y.trim);
  EXPECT_EQ(x.priority, y.priority);
  expect_same_text(x.label, y.label, "board label");
  expect_same_text(x.material, y.material, "board material");
  EXPECT_EQ(x.id, y.id);
  EXPECT_EQ(a.quantity, b.quantity);
  EXPECT_EQ(a.solution_cost, b.solution_cost);
  expect_same_fraction(a.garbage_waste, b.garbage_waste, "garbage_waste");
  expect_same_fraction(a.waste_surface, b.waste_surface, "waste_surface");
  expect_same_fraction(a.cut_length, b.cut_length, "cut_length");
  expect_same_fraction(a.cut_waste, b.cut_waste, "cut_waste");
}

// Leaves out stock_index, which the round trip test checks separately. As with sheets, a different
// number of pieces ends the comparison early.
void expect_same_bar(const t_bar_result& a, const t_bar_result& b)
{
  expect_same_fraction(a.utilized_length, b.utilized_length, "utilized_length");
  expect_same_fraction(a.waste, b.waste, "waste");
  ASSERT_EQ(a.num_pieces(), b.num_pieces());
  for (std::size_t i = 0; i < a.pieces.size(); ++i) {
    const t_bar_piece& p = a.pieces[i];
    const t_bar_piece& q = b.pieces[i];
    expect_same_fraction(p.length, q.length, "bar piece length");
    expect_same_text(p.label, q.label, "bar piece label");
    // Entered and laid angles are compared as separate pairs, so a reader that fills one from the
    // other fails on the first sample piece, 45 against 135.
    EXPECT_EQ(p.original_a1, q.original_a1);
    EXPECT_EQ(p.original_a2, q.original_a2);
    EXPECT_EQ(p.a1, q.a1);
    EXPECT_EQ(p.a2, q.a2);
    EXPECT_EQ(p.rotated_ox, q.rotated_ox);
    EXPECT_EQ(p.rotated_oy, q.rotated_oy);
    EXPECT_EQ(p.rotated_oz, q.rotated_oz);
    expect_same_text(p.customer, q.customer, "bar piece customer");
    EXPECT_EQ(p.priority, q.priority);
    EXPECT_EQ(p.id, q.id);
    EXPECT_EQ(p.part_index, q.part_index);
    EXPECT_EQ(p.color, q.color);
    expect_same_fraction(p.start_x, q.start_x, "start_x");
  }
  expect_same_fraction(a.garbage_waste, b.garbage_waste, "bar garbage");
  EXPECT_EQ(a.quantity, b.quantity);
  expect_same_fraction(a.length, b.length, "bar length");
  expect_same_fraction(a.width, b.width, "bar width");
  expect_same_text(a.material, b.material, "bar material");
  EXPECT_EQ(a.solution_cost, b.solution_cost);
  EXPECT_EQ(a.bar_price, b.bar_price);
  expect_same_text(a.label, b.label, "bar label");
  EXPECT_EQ(a.priority, b.priority);
  EXPECT_EQ(a.id, b.id);
  expect_same_trim(a.trim, b.trim);
}

// Contours may differ by 1e-9, but angles, offsets, trim and cost must be equal exactly. The
// fixture values for these, such as 22.5 and 100.125, are exact in binary.
void expect_same_shaped(const t_shaped_sheet_result& a, const t_shaped_sheet_result& b)
{
  EXPECT_EQ(a.area_covered, b.area_covered);
  EXPECT_EQ(a.quantity, b.quantity);
  const t_sheet_shape& s = a.sheet_shape;
  const t_sheet_shape& t = b.sheet_shape;
  EXPECT_TRUE(shapes_equal(s.main_shape, t.main_shape, 1e-9));
  expect_same_holes(s.holes, t.holes);
  expect_same_text(s.material, t.material, "sheet material");
  expect_same_text(s.label, t.label, "sheet label");
  EXPECT_EQ(s.trim, t.trim);
  EXPECT_EQ(s.index, t.index);
  EXPECT_EQ(s.solution_cost, t.solution_cost);
  EXPECT_EQ(s.priority, t.priority);
  // Guards the indexing of b.pieces in the loop below.
  ASSERT_EQ(a.num_pieces(), b.num_pieces());
  for (std::size_t i = 0; i < a.pieces.size(); ++i) {
    const t_shaped_piece& p = a.pieces[i];
    const t_shaped_piece& q = b.pieces[i];
    EXPECT_TRUE(shapes_equal(p.main_shape, q.main_shape, 1e-9)) << "piece " << i;
    EXPECT_EQ(p.rotated_angle, q.rotated_angle);
    EXPECT_EQ(p.offset_x, q.offset_x);
    EXPECT_EQ(p.offset_y, q.offset_y);
    EXPECT_EQ(p.mirrored, q.mirrored);
    expect_same_text(p.label, q.label, "shaped label");
    expect_same_text(p.customer, q.customer, "shaped customer");
    EXPECT_EQ(p.rotation_step, q.rotation_step);
    EXPECT_EQ(p.color, q.color);
    EXPECT_EQ(p.inside_other_part, q.inside_other_part);
    expect_same_holes(p.holes, q.holes);
    EXPECT_EQ(p.index, q.index);
  }
}
