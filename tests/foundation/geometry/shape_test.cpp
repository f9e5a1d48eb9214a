/*
 * Exercises t_shape, t_hole and t_shape_with_holes: copying, equality within a tolerance,
 * transforms, bounds, and the XML reader and writer. Two builders supply a circle or an
 * axis-parallel square with one corner at the origin, so the expected numbers can be worked out by
 * hand. A shape holds its contours through pointers, which is why the copy tests compare addresses
 * as well as values. The XML tests send shapes through the writer and back through the reader,
 * then give the reader hand-written damaged text.
 */
#include "foundation/geometry/shape.h"

#include <gtest/gtest.h>

#include "support/geometry_predicates.h"

namespace {

t_shape circle_shape(double x, double y, double r)
{
  t_shape s;
  s.circle = std::make_unique<t_circle>();
  s.circle->set(x, y, r);
  return s;
}

// The vertices start at the origin and run counter-clockwise: for side 2, vertex 1 is (2, 0) and
// vertex 2 is (2, 2). The transform checks on single vertices rely on this numbering.
t_shape square_shape(double side)
{
  t_shape s;
  s.init_polygon(new t_polygon(make_test_polygon({{0, 0}, {side, 0}, {side, side}, {0, side}})));
  s.polygon->update_area();
  return s;
}

TEST(Shape, AssignCopiesOneContour)
{
  t_shape target = square_shape(2);
  const t_shape source = circle_shape(1, 1, 3);
  target.assign(source);
  EXPECT_FALSE(target.polygon);
  ASSERT_TRUE(target.circle);
  // Equal radius but another address: the circle was cloned, so a later change to one shape leaves
  // the other alone.
  EXPECT_NE(target.circle.get(), source.circle.get());
  EXPECT_EQ(target.circle->radius, 3);

  // An assign that emptied the target before reading the source would lose the circle here.
  target.assign(target);
  EXPECT_TRUE(target.circle);

  target.assign(t_shape{});
  EXPECT_TRUE(target.empty());

  // A shape holding both (as a reader can make it) is copied as its polygon.
  t_shape both = square_shape(1);
  both.circle = std::make_unique<t_circle>();
  t_shape copy(both);
  EXPECT_TRUE(copy.polygon);
  EXPECT_FALSE(copy.circle);
  EXPECT_FALSE(shapes_equal(both, copy, 1e-6));
}

TEST(Shape, EqualityTable)
{
  struct row {
    const char* name;
    t_shape a, b;
    bool equal;
  };
  // With a tolerance of 1e-6, radii 3 and 3 + 1e-7 count as equal while 3 and 3.1 do not.
  const row rows[] = {
      {"polygon vs circle", square_shape(1), circle_shape(0, 0, 1), false},
      {"two empty shapes", t_shape{}, t_shape{}, true},
      {"contour vs empty", circle_shape(0, 0, 1), t_shape{}, false},
      {"equal circles", circle_shape(1, 2, 3), circle_shape(1, 2, 3 + 1e-7), true},
      {"different circles", circle_shape(1, 2, 3), circle_shape(1, 2, 3.1), false},
      {"equal squares", square_shape(2), square_shape(2), true},
      {"different squares", square_shape(2), square_shape(3), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(shapes_equal(r.a, r.b, 1e-6), r.equal);
  }
}

TEST(Shape, TransformsAndBoundsPreferThePolygon)
{
  t_shape empty;
  EXPECT_EQ(empty.bounds(), nullptr);
  empty.move_by(1, 1);  // does nothing, does not crash
  empty.update_bounds();

  t_shape c = circle_shape(10, 0, 1);
  // A quarter turn about the origin takes the centre from (10, 0) to (0, 10), so with radius 1 the
  // lowest y is 9. Mirroring in y then puts the centre at -10. The tolerances absorb the rounding
  // of the rotation.
  c.rotate_about({0, 0}, 90);
  c.update_bounds();
  ASSERT_NE(c.bounds(), nullptr);
  EXPECT_NEAR(c.bounds()->min_y, 9, 1e-12);
  c.mirror_y();
  EXPECT_NEAR(c.circle->center.y, -10, 1e-12);

  t_shape s = square_shape(2);
  s.move_by(1, 0);
  // The move puts the square at x from 1 to 3; the mirroring negates x, so it spans -3 to -1.
  s.mirror_x();
  s.update_bounds();
  // bounds() returns the address of the polygon's own box, not a copy, so the pointer must not
  // outlive the polygon.
  EXPECT_EQ(s.bounds(), &s.polygon->bounds);
  EXPECT_EQ(s.bounds()->min_x, -3);
}

TEST(Hole, InitEqualsAndAssign)
{
  t_hole a;
  a.init();
  EXPECT_EQ(a.UserDefinedData, -1);
  a.shape = circle_shape(0, 0, 1);
  t_hole b;
  b.assign(a);
  EXPECT_TRUE(t_hole::equals(a, b, 1e-6));
  // The contours are still alike, so the changed AllowFillHole alone has to make the holes
  // unequal.
  b.AllowFillHole = 1;
  EXPECT_FALSE(t_hole::equals(a, b, 1e-6));
  b.AllowFillHole = 0;
  b.shape = square_shape(1);
  EXPECT_FALSE(t_hole::equals(a, b, 1e-6));

  t_hole turned;
  turned.shape = square_shape(2);
  // Vertex 1 goes from (2, 0) to (0, 2) and vertex 2 from (2, 2) to (-2, 2); mirroring in x then
  // gives x = 2.
  turned.rotate_about(t_point{0, 0}, 90);
  EXPECT_NEAR(turned.shape.polygon->vertices[1].y, 2, 1e-12);
  turned.mirror_x();
  EXPECT_NEAR(turned.shape.polygon->vertices[2].x, 2, 1e-12);
  turned.destroy();
  EXPECT_TRUE(turned.shape.empty());
}

TEST(ShapeWithHoles, CopyAndEquality)
{
  t_shape_with_holes a;
  *a.main_shape = square_shape(10);
  a.add_hole(circle_shape(3, 3, 1));
  a.add_hole(circle_shape(7, 7, 1));
  EXPECT_TRUE(a.has_holes());

  t_shape_with_holes b(a);
  EXPECT_NE(b.hole_at(0), a.hole_at(0));
  EXPECT_TRUE(shapes_with_holes_equal(a, b));

  t_shape_with_holes swapped;
  *swapped.main_shape = square_shape(10);
  swapped.add_hole(circle_shape(7, 7, 1));
  swapped.add_hole(circle_shape(3, 3, 1));
  EXPECT_FALSE(shapes_with_holes_equal(a, swapped));  // order matters

  // The first holes still agree, so a comparison that stopped after one hole would miss the
  // difference.
  t_shape_with_holes second_differs(a);
  second_differs.hole_at(1)->circle->radius = 2;
  EXPECT_FALSE(shapes_with_holes_equal(a, second_differs));

  t_shape_with_holes fewer;
  *fewer.main_shape = square_shape(10);
  fewer.add_hole(circle_shape(3, 3, 1));
  EXPECT_FALSE(shapes_with_holes_equal(a, fewer));

  // b held two holes and must end with one; a leftover second hole would make the comparison fail.
  b = fewer;
  EXPECT_TRUE(shapes_with_holes_equal(b, fewer));
  b = b;
  EXPECT_TRUE(shapes_with_holes_equal(b, fewer));

  t_shape_with_holes none;
  // After clear even the outer shape and the list are null, not just empty, so comparing and
  // copying must cope with null pointers on either side.
  none.clear();
  EXPECT_FALSE(none.main_shape);
  EXPECT_FALSE(none.holes);
  EXPECT_FALSE(shapes_with_holes_equal(a, none));
  t_shape_with_holes none_too(none);
  EXPECT_TRUE(shapes_with_holes_equal(none, none_too));

  // Equality stays reflexive with empty holes: a part found unequal to
  // itself is never matched when its results are accepted.
  t_shape_with_holes empty_holes;
  *empty_holes.main_shape = square_shape(10);
  // Two kinds of empty hole: one has no contour at all, the other has a polygon that was never
  // given vertices.
  empty_holes.add_hole(t_shape{});
  t_shape empty_polygon;
  empty_polygon.polygon = std::make_unique<t_polygon>();
  empty_holes.add_hole(empty_polygon);
  EXPECT_TRUE(shapes_with_holes_equal(empty_holes, t_shape_with_holes(empty_holes)));
  t_hole empty_hole;
  empty_hole.init();
  EXPECT_TRUE(t_hole::equals(empty_hole, empty_hole, 1e-6));
}

TEST(ShapeWithHoles, XmlRoundTrip)
{
  t_shape_with_holes a;
  *a.main_shape = square_shape(10);
  a.add_hole(circle_shape(5, 5, 2));
  pugi::xml_document doc;
  pugi::xml_node shape = doc.append_child("shape");
  ASSERT_TRUE(write_shape_with_holes_xml(a, shape));
  EXPECT_TRUE(shape.child("main_shape").child("polygon"));
  EXPECT_TRUE(shape.child("holes").child("hole").child("circle"));

  t_shape_with_holes r;
  ASSERT_TRUE(read_shape_with_holes_xml(r, shape));
  ASSERT_TRUE(r.holes);
  EXPECT_EQ(r.holes->length, 1);
  EXPECT_TRUE(shapes_with_holes_equal(a, r));
  // Nothing here updates bounds after the read, so the reader has to deliver them ready: centre 5
  // plus radius 2 gives 7.
  EXPECT_NEAR(r.hole_at(0)->circle->bounds.max_x, 7, 1e-12);

  // Without holes: no "holes" element, and the read shape has no list at all;
  // it still equals the same shape built in memory with an empty list.
  t_shape_with_holes plain;
  *plain.main_shape = circle_shape(0, 0, 4);
  pugi::xml_document doc2;
  pugi::xml_node shape2 = doc2.append_child("shape");
  write_shape_with_holes_xml(plain, shape2);
  EXPECT_FALSE(shape2.child("holes"));
  t_shape_with_holes read_plain;
  ASSERT_TRUE(read_shape_with_holes_xml(read_plain, shape2));
  EXPECT_FALSE(read_plain.holes);
  EXPECT_FALSE(read_plain.has_holes());
  EXPECT_TRUE(shapes_with_holes_equal(read_plain, plain));
  // Copying must keep the null list as it is and not create an empty one.
  t_shape_with_holes copy(read_plain);
  EXPECT_FALSE(copy.holes);
}

// Damaged shapes are reported, whichever contour holds the damage; the hole count is
// the number of "hole" elements, whatever a count in the file says.
TEST(ShapeWithHoles, DamagedXmlTable)
{
  struct row {
    const char* name;
    const char* xml;
    bool ok;
    int holes;
  };
  // In the holes column -1 means that the reader made no list. A damaged hole makes the read fail
  // but still counts in the list, hence false with 1. A missing main shape is not damage, and
  // neither is a hole without a contour.
  const row rows[] = {
      {"good",
       "<shape><main_shape><circle><center_x>0</center_x><center_y>0</center_y><radius>5</radius></circle>"
       "</main_shape><holes count='1'><hole/><hole/><hole/></holes></shape>",
       true, 3},
      {"damaged outer polygon",
       "<shape><main_shape><polygon><num_vertices>3</num_vertices></polygon></main_shape>"
       "</shape>",
       false, -1},
      {"outer circle without radius",
       "<shape><main_shape><circle><center_x>0</center_x><center_y>0</center_y>"
       "</circle></main_shape></shape>",
       false, -1},
      {"damaged hole",
       "<shape><main_shape/><holes><hole><polygon><num_vertices>-1</num_vertices></polygon></hole>"
       "</holes></shape>",
       false, 1},
      {"no main shape", "<shape/>", true, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(r.xml));
    t_shape_with_holes s;
    EXPECT_EQ(read_shape_with_holes_xml(s, doc.child("shape")), r.ok);
    if (r.holes < 0) {
      EXPECT_FALSE(s.holes);
    } else {
      ASSERT_TRUE(s.holes);
      EXPECT_EQ(s.holes->length, r.holes);
    }
  }
}

}  // namespace
