// The shape editor opened on a part and closed with OK: the part's shape
// into the document and back.
#include "shape_editor/part_shape_document.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "project/part.h"
#include "support/polygon_points.h"

namespace {

// The corners run counter-clockwise when x0 < x1 and y0 < y1, so edge 1 is the right side, from
// (x1, y0) to (x1, y1). slot() bends that edge by its index, so the corner order must stay.
t_polygon rectangle(double x0, double y0, double x1, double y1)
{
  return polygon_of({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Bounds and area are updated by hand after set(), so the circle carries a box and an area that
// match its radius before it goes into a shape or an entry.
t_circle circle_of(double x, double y, double r)
{
  t_circle circle;
  circle.set(x, y, r);
  circle.update_bounds();
  circle.update_area();
  return circle;
}

// The L of the L dialog's defaults: 60 by 100 with a notch of 40 by 80, so
// a strip 0..60 x 0..20 and a column 0..20 x 0..100.
t_polygon l_outline()
{
  t_polygon polygon;
  polygon.set_l_shape(0, 0, 60, 100, 40, 80);
  polygon.update_bounds();
  polygon.update_area();
  return polygon;
}

// A 20 x 10 slot whose right end is a half circle bulging to x 25 (about
// (20, 5), counter-clockwise from (20, 0) to (20, 10)).
t_polygon slot()
{
  t_polygon polygon = rectangle(0, 0, 20, 10);
  polygon.edges[1].is_arc = 1;
  polygon.edges[1].direction = 0;
  // The centre is 5 away from both ends of the edge, (20, 0) and (20, 10), so the radius is 5 and
  // the arc reaches x 20 + 5 = 25.
  polygon.edges[1].center = {20, 5};
  // The arc fields have to be in place before the edges are rebuilt, and the box and area come
  // last, so that the box ends at 25 and not at the chord's 20.
  polygon.rebuild_edges(1e-6);
  polygon.update_bounds();
  polygon.update_area();
  return polygon;
}

// The list is taken by value so that its entries can be moved on. Their order becomes the
// document's order, which the tests on hole order and hole indices read back.
t_manual_drawing document_of(std::vector<t_drawing_entry> entries)
{
  t_manual_drawing drawing;
  for (t_drawing_entry& entry : entries)
    drawing.append(std::move(entry));
  return drawing;
}

t_shape_with_holes l_with_two_holes()
{
  t_shape_with_holes shape;
  shape.main_shape->polygon = std::make_unique<t_polygon>(l_outline());
  t_shape hole;
  hole.circle = std::make_unique<t_circle>(circle_of(10, 60, 5));
  shape.add_hole(hole);
  // The same t_shape serves for both holes, so the circle has to go before the polygon is set;
  // otherwise the second hole would carry both kinds of contour.
  hole.circle.reset();
  hole.polygon = std::make_unique<t_polygon>(rectangle(30, 5, 40, 15));
  shape.add_hole(hole);
  shape.update_bounds();
  return shape;
}

}  // namespace

TEST(PartShapeDocument, LShapeWithTwoHolesRoundTrips)
{
  const t_shape_with_holes original = l_with_two_holes();
  t_manual_drawing drawing = document_from_shape(&original);
  // One entry for the outline, which comes first, and one for each hole.
  ASSERT_EQ(drawing.entry_count(), 3u);
  EXPECT_TRUE(drawing.entries().front().is_polygon());

  const t_document_shape back = shape_from_document(drawing);
  ASSERT_TRUE(back.has_shape);
  EXPECT_TRUE(shapes_with_holes_equal(back.shape, original));
  // Length is the extent in x and width the extent in y, both of the outline's box.
  EXPECT_EQ(back.length, 60);
  EXPECT_EQ(back.width, 100);
  EXPECT_EQ(back.left_out, 0);

  // The order of the entries does not decide the outline: the largest does.
  // The holes keep the document's order.
  t_manual_drawing reversed;
  // Walking backwards gives square, circle, L. The L still becomes the outline, as its area is 60
  // * 100 - 40 * 80 = 2800 against 100 for the square and about 79 for the circle. The square now
  // comes before the circle, so the hole indices below are crossed.
  for (auto it = drawing.entries().rbegin(); it != drawing.entries().rend(); ++it)
    reversed.append(*it);
  const t_document_shape from_reversed = shape_from_document(reversed);
  ASSERT_TRUE(from_reversed.has_shape);
  EXPECT_TRUE(shapes_equal(*from_reversed.shape.main_shape, *original.main_shape, 1e-6));
  ASSERT_EQ(from_reversed.shape.holes->length, 2);
  EXPECT_TRUE(shapes_equal(*from_reversed.shape.hole_at(0), *original.hole_at(1), 1e-6));
  EXPECT_TRUE(shapes_equal(*from_reversed.shape.hole_at(1), *original.hole_at(0), 1e-6));
}

TEST(PartShapeDocument, ThroughThePartRecord)
{
  t_part part;
  part.length.set_double(500);
  part.width.set_double(300);
  // A plain rectangle opens an empty document, and an empty document on OK
  // leaves the part as it was.
  EXPECT_TRUE(document_from_part(part).empty());
  EXPECT_FALSE(apply_document_to_part(t_manual_drawing{}, part));
  EXPECT_EQ(part.shape, nullptr);
  EXPECT_EQ(part.length.to_double(), 500);

  // The shape is set while length and width still say 500 by 300, so the 60 by 100 checked at the
  // end can only come from applying the document.
  part.shape = std::make_unique<t_shape_with_holes>(l_with_two_holes());
  t_manual_drawing drawing = document_from_part(part);
  EXPECT_EQ(drawing.entry_count(), 3u);
  // The user moves everything by (5, 5) and deletes the circle.
  drawing.for_each_entry([](t_drawing_entry& entry) { entry.shape.move_by(5, 5); });
  // The entries stand as outline, circle, square, so the one after the first is the circle.
  // Deleting it leaves the outline and the square.
  drawing.select_only(&*std::next(drawing.entries().begin()));
  drawing.delete_selected();

  ASSERT_TRUE(apply_document_to_part(drawing, part));
  ASSERT_NE(part.shape, nullptr);
  // The outline keeps the place it was moved to: its first vertex goes from x 0 to 5 and is not
  // pulled back to the origin.
  EXPECT_EQ(part.shape->main_shape->polygon->vertices[0].x, 5);
  ASSERT_TRUE(part.shape->has_holes());
  EXPECT_EQ(part.shape->holes->length, 1);
  EXPECT_NE(part.shape->hole_at(0)->polygon, nullptr);
  // The size is an extent, not a far corner: the moved L spans x 5..65, which still gives 60.
  EXPECT_EQ(part.length.to_double(), 60);
  EXPECT_EQ(part.width.to_double(), 100);
  EXPECT_TRUE(part.is_true_shape());
}

TEST(PartShapeDocument, DocumentWithoutClosedContourKeepsThePart)
{
  // A polygon of two vertices and one of three in a line bound nothing.
  const t_manual_drawing drawing = document_of(
      {t_drawing_entry(polygon_of({{0, 0}, {10, 0}})), t_drawing_entry(polygon_of({{0, 0}, {5, 5}, {10, 10}}))});
  // The document does hold both entries, so the refusal below comes from turning them into a shape
  // and not from an empty document.
  ASSERT_EQ(drawing.entry_count(), 2u);
  EXPECT_FALSE(shape_from_document(drawing).has_shape);

  t_part part;
  // 40 by 30 differs from the L's own 60 by 100, so a size recomputed from the old shape would
  // show up below.
  part.length.set_double(40);
  part.width.set_double(30);
  part.shape = std::make_unique<t_shape_with_holes>(l_with_two_holes());
  EXPECT_FALSE(apply_document_to_part(drawing, part));
  EXPECT_TRUE(shapes_with_holes_equal(*part.shape, l_with_two_holes()));
  EXPECT_EQ(part.length.to_double(), 40);
  EXPECT_EQ(part.width.to_double(), 30);
}

// Each case pairs an outline with one smaller contour and asks whether that contour becomes a
// hole. Contact counts as not inside: a shared edge or a single touching point is enough to leave
// it out.
TEST(PartShapeDocument, HolesMustLieWhollyInsideTheOutline)
{
  struct t_case {
    const char* what;
    t_drawing_entry outline;
    t_drawing_entry candidate;
    bool taken;
  };
  // The numbers sit close to the limits. The circle at (45, 25) with radius 5 just reaches x 50.
  // In the slot, whose arc ends at x 25, a circle of radius 1 reaches 24 from centre 23, spans
  // 23.5..25.5 from 24.5 and begins at 25.5 from 26.5. In the circle of radius 10, the square's
  // corners lie at 5 * sqrt(2), about 7.07, or at 7.5 * sqrt(2), about 10.6.
  t_case cases[] = {
      {"circle in the middle of a strip, sticking out above and below", t_drawing_entry(rectangle(0, 0, 100, 4)),
       t_drawing_entry(circle_of(50, 2, 5)), false},
      {"small circle in the strip", t_drawing_entry(rectangle(0, 0, 100, 4)), t_drawing_entry(circle_of(50, 2, 1)),
       true},
      // Every vertex lies inside the L; the long edge crosses the notch.
      {"triangle across the notch", t_drawing_entry(l_outline()),
       t_drawing_entry(polygon_of({{5, 5}, {55, 5}, {5, 90}})), false},
      {"triangle in the column", t_drawing_entry(l_outline()), t_drawing_entry(polygon_of({{5, 5}, {15, 5}, {5, 90}})),
       true},
      {"square sharing an edge with the outline", t_drawing_entry(rectangle(0, 0, 50, 50)),
       t_drawing_entry(rectangle(0, 10, 10, 20)), false},
      {"circle touching the outline from inside", t_drawing_entry(rectangle(0, 0, 50, 50)),
       t_drawing_entry(circle_of(45, 25, 5)), false},
      {"square outside the outline", t_drawing_entry(rectangle(0, 0, 50, 50)),
       t_drawing_entry(rectangle(60, 0, 70, 10)), false},
      // Arcs are taken by their arcs, not their chords.
      {"circle in the slot's round end, beyond the chord", t_drawing_entry(slot()),
       t_drawing_entry(circle_of(23, 5, 1)), true},
      {"circle beyond the slot's round end", t_drawing_entry(slot()), t_drawing_entry(circle_of(26.5, 5, 1)), false},
      {"circle crossing the slot's round end", t_drawing_entry(slot()), t_drawing_entry(circle_of(24.5, 5, 1)), false},
      {"square inside a circular outline", t_drawing_entry(circle_of(0, 0, 10)),
       t_drawing_entry(rectangle(-5, -5, 5, 5)), true},
      {"square whose corners stick out of a circular outline", t_drawing_entry(circle_of(0, 0, 10)),
       t_drawing_entry(rectangle(-7.5, -7.5, 7.5, 7.5)), false},
  };
  // The loop variable is not const because the entries are moved out of the table, so each case
  // can be run once only.
  for (t_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<t_drawing_entry> entries;
    entries.push_back(std::move(c.outline));
    entries.push_back(std::move(c.candidate));
    const t_document_shape shape = shape_from_document(document_of(std::move(entries)));
    ASSERT_TRUE(shape.has_shape);
    EXPECT_EQ(shape.shape.has_holes(), c.taken);
    // A refused contour is counted once in left_out, whether it crosses, touches or lies wholly
    // outside, and the outline itself is still delivered.
    EXPECT_EQ(shape.left_out, c.taken ? 0 : 1);
  }
}

TEST(PartShapeDocument, HolesThatOverlapAHoleAreLeftOut)
{
  const t_document_shape shape = shape_from_document(document_of({
      t_drawing_entry(rectangle(0, 0, 100, 100)), t_drawing_entry(circle_of(30, 30, 10)),
      t_drawing_entry(circle_of(30, 30, 3)),       // an island inside the first hole
      t_drawing_entry(rectangle(35, 25, 50, 35)),  // crosses the first hole
      t_drawing_entry(rectangle(60, 60, 80, 80)),  // a second hole of its own
  }));
  ASSERT_TRUE(shape.has_shape);
  ASSERT_TRUE(shape.shape.has_holes());
  // The circle at (30, 30) reaches x 40, so the rectangle starting at 35 cuts it, and the circle
  // of radius 3 lies wholly inside it. Only the first circle and the square at 60..80 remain, in
  // document order.
  ASSERT_EQ(shape.shape.holes->length, 2);
  EXPECT_NE(shape.shape.hole_at(0)->circle, nullptr);
  EXPECT_NE(shape.shape.hole_at(1)->polygon, nullptr);
  EXPECT_EQ(shape.left_out, 2);
  EXPECT_EQ(shape.length, 100);
  EXPECT_EQ(shape.width, 100);
}

TEST(PartShapeDocument, CountsTheSeparateOutlinesOfWhichOnlyTheLargestIsTaken)
{
  struct t_case {
    const char* what;
    std::vector<t_drawing_entry> entries;
    // Expected number of contours that stand as outlines of their own. Holes, islands inside holes
    // and open chains do not add to it; plates that cross count separately, even when their areas
    // are equal.
    int outlines;
  };
  std::vector<t_case> cases;
  cases.push_back({"one outline with holes and an island in a hole",
                   {t_drawing_entry(rectangle(0, 0, 100, 100)), t_drawing_entry(circle_of(30, 30, 10)),
                    t_drawing_entry(circle_of(30, 30, 3)), t_drawing_entry(rectangle(60, 60, 80, 80))},
                   1});
  cases.push_back({"two plates side by side, one with a hole",
                   {t_drawing_entry(rectangle(0, 0, 50, 50)), t_drawing_entry(circle_of(25, 25, 5)),
                    t_drawing_entry(rectangle(60, 0, 90, 50))},
                   2});
  cases.push_back({"two plates that cross",
                   {t_drawing_entry(rectangle(0, 0, 50, 50)), t_drawing_entry(rectangle(40, 40, 90, 90))},
                   2});
  cases.push_back({"an open chain beside a plate",
                   {t_drawing_entry(rectangle(0, 0, 50, 50)), t_drawing_entry(polygon_of({{60, 0}, {70, 0}}))},
                   1});
  std::vector<t_drawing_entry> squares;
  // Squares of side 10 on a pitch of 20 leave gaps of 10, so none touches another. With 40 to a
  // row, i = 999 lands in column 39 and row 24, at (780, 480).
  for (int i = 0; i < 1000; ++i)
    squares.emplace_back(rectangle(i % 40 * 20, i / 40 * 20, i % 40 * 20 + 10, i / 40 * 20 + 10));
  cases.push_back({"1,000 squares", std::move(squares), 1000});
  for (t_case& c : cases) {
    SCOPED_TRACE(c.what);
    const t_document_shape shape = shape_from_document(document_of(std::move(c.entries)));
    ASSERT_TRUE(shape.has_shape);
    EXPECT_EQ(shape.outlines, c.outlines);
  }
}

TEST(PartShapeDocument, ArcsSurviveTheRoundTrip)
{
  t_shape_with_holes original;
  original.main_shape->polygon = std::make_unique<t_polygon>(slot());
  t_shape hole;
  // The hole spans x 22..24, beyond the chord at x 20 but within the arc that ends at 25. It comes
  // back as a hole only if the edge is still an arc after the round trip.
  hole.circle = std::make_unique<t_circle>(circle_of(23, 5, 1));
  original.add_hole(hole);
  original.update_bounds();

  const t_document_shape back = shape_from_document(document_from_shape(&original));
  ASSERT_TRUE(back.has_shape);
  EXPECT_TRUE(shapes_with_holes_equal(back.shape, original));
  EXPECT_NEAR(back.length, 25, 1e-9);
  EXPECT_NEAR(back.width, 10, 1e-9);
}
