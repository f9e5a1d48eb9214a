/*
 * Exercises a circle that stores its centre, radius, area and bounding box side by side, and pins
 * down which calls keep them in step. Setting the circle computes the area but empties the box, so
 * a separate update must follow before the box is read; moving carries the box along, while
 * rotating leaves it behind. Further tests cut the circle into four arcs and send it through its
 * XML and text forms and back.
 */
#include "foundation/geometry/circle.h"

#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "support/geometry_predicates.h"

namespace {

TEST(Circle, LifecycleAndStoredMeasures)
{
  t_circle c;
  c.init();
  EXPECT_EQ(c.bounds.min_x, 0);  // a zero box, not the empty one
  EXPECT_EQ(c.bounds.max_y, 0);

  c.set(1, 2, 3);
  EXPECT_DOUBLE_EQ(c.area, k_pi * 9);
  EXPECT_GT(c.bounds.min_x, 1e300);  // set leaves the empty box
  c.update_bounds();
  EXPECT_EQ(c.bounds.min_x, -2);
  EXPECT_EQ(c.bounds.max_y, 5);
  EXPECT_EQ(c.bounds.L, 6);

  c.move_by(10, 1);
  EXPECT_EQ(c.center.x, 11);
  // move_by shifts the stored box itself, with no update_bounds in between: min_x goes from -2 to
  // 8 and max_y from 5 to 6.
  EXPECT_EQ(c.bounds.min_x, 8);
  EXPECT_EQ(c.bounds.max_y, 6);
  EXPECT_EQ(c.bounds.L, 6);

  t_circle d;
  d.copy_construct(c);
  EXPECT_TRUE(d.equals(c, 1e-9));
  d.center.y += 1e-3;
  EXPECT_FALSE(d.equals(c, 1e-6));
  EXPECT_TRUE(d.equals(c, 1e-2));
  EXPECT_EQ(&c.assign(c), &c);
  // The point is the circle's own centre, so the distance to the outline is the radius, and it is
  // positive for a point inside.
  EXPECT_DOUBLE_EQ(c.distance_to_outline({11, 3}), 3);
}

TEST(Circle, TransformsLeaveBoundsForTheCaller)
{
  t_circle c;
  c.set(10, 0, 1);
  c.update_bounds();
  c.rotate_about({0, 0}, 90);
  EXPECT_NEAR(c.center.x, 0, 1e-12);
  EXPECT_NEAR(c.center.y, 10, 1e-12);
  EXPECT_EQ(c.bounds.min_x, 9);  // still the old position
  rotate_circle_about(c, {0, 0}, -90);
  EXPECT_NEAR(c.center.x, 10, 1e-12);
  c.mirror_x();
  EXPECT_NEAR(c.center.x, -10, 1e-12);
  c.mirror_y();
  c.mirror_y();
  EXPECT_NEAR(c.center.y, 0, 1e-12);

  // Shrinking stops at zero: 3 - 4 would give -1 and 3 - 3 gives exactly 0, and both must end as
  // 0.
  for (double delta : {-4.0, -3.0}) {
    t_circle g;
    g.set(0, 0, 3);
    g.grow_radius(delta);
    EXPECT_EQ(g.radius, 0);
  }
  t_circle g;
  g.set(0, 0, 3);
  g.grow_radius(0.5);
  EXPECT_EQ(g.radius, 3.5);

  t_point centre;
  // The box still spans x 9 to 11 from before the rotations and the mirroring, so its middle is 10
  // although the circle's centre is now at -10. With 0 in place of 1 the passed point is used.
  circle_rotation_center(centre, c, 1, {7, 7});
  EXPECT_EQ(centre.x, 10);  // centre of the stale bounds
  circle_rotation_center(centre, c, 0, {7, 7});
  EXPECT_EQ(centre.x, 7);
}

TEST(Circle, QuarterArcsTraceTheCircleMonotonically)
{
  t_circle c;
  c.set(2, -1, 3);
  t_point points[4];
  t_polygon_edge edges[4];
  int count = 0;
  // The return value is one less than the count written. The points run counter-clockwise from the
  // bottom (2, -4) over the right (5, -1) and the top (2, 2) to the left (-1, -1), so no arc turns
  // in height.
  EXPECT_EQ(c.to_quarter_arcs(points, edges, count), 3);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(points[0].y, -4);
  EXPECT_EQ(points[1].x, 5);
  EXPECT_EQ(points[2].y, 2);
  EXPECT_EQ(points[3].x, -1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(edges[i].is_arc, 1);
    EXPECT_EQ(edges[i].direction, 0);
    EXPECT_EQ(edges[i].end_point.x, points[(i + 1) % 4].x);
    EXPECT_EQ(edges[i].end_point.y, points[(i + 1) % 4].y);
    t_polygon_edge e = edges[i];
    e.update_angles(1e-9);
    EXPECT_NEAR(e.sweep_angle, 90, 1e-9);
    EXPECT_TRUE(points_near_circle(sample_edge(e, e.start_point, e.end_point, 16), c.center, 3, 1e-9));
  }
}

TEST(Circle, XmlRoundTripAndDamagedInput)
{
  t_circle c;
  // The XML form keeps six decimals. These values fit in that exactly, so the round trip can be
  // held to 1e-9.
  c.set(1.5, -2.25, 4);
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("circle");
  EXPECT_TRUE(write_circle_xml(c, node));
  EXPECT_STREQ(node.child("center_x").text().get(), "1.500000");
  EXPECT_EQ(node.first_child().name(), std::string("center_x"));
  EXPECT_EQ(node.last_child().name(), std::string("radius"));

  t_circle r;
  r.init();
  ASSERT_TRUE(read_circle_xml(r, node));
  EXPECT_TRUE(r.equals(c, 1e-9));
  EXPECT_EQ(r.bounds.min_x, -2.5);
  EXPECT_EQ(r.area, 0);  // the reader leaves the area to the caller

  // A missing radius keeps the centre just read and does not refresh the bounds.
  pugi::xml_document broken;
  broken.load_string("<circle><center_x>7</center_x><center_y>8</center_y></circle>");
  t_circle b;
  b.init();
  // A radius other than init's zero shows that the failed read left it alone.
  b.radius = 1;
  EXPECT_FALSE(read_circle_xml(b, broken.child("circle")));
  EXPECT_EQ(b.center.x, 7);
  EXPECT_EQ(b.center.y, 8);
  EXPECT_EQ(b.radius, 1);
  EXPECT_EQ(b.bounds.max_x, 0);

  // Text that is not a number reads as 0; a non-finite number is damage.
  pugi::xml_document odd;
  odd.load_string("<circle><center_x>abc</center_x><center_y> +2.5</center_y><radius>1</radius></circle>");
  // b still holds 7 and 8 from the failed read, so the 0 proves that the unreadable text overwrote
  // the old value. A leading blank and a plus sign are accepted.
  ASSERT_TRUE(read_circle_xml(b, odd.child("circle")));
  EXPECT_EQ(b.center.x, 0);
  EXPECT_EQ(b.center.y, 2.5);
  pugi::xml_document infinite;
  infinite.load_string("<circle><center_x>1</center_x><center_y>1</center_y><radius>inf</radius></circle>");
  EXPECT_FALSE(read_circle_xml(b, infinite.child("circle")));
}

TEST(Circle, TextFormRoundTrip)
{
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  t_circle c;
  c.set(1.25, -3, 0.5);
  c.print_text(f);
  // C requires a reposition between writing to a stream and reading from it, besides the need to
  // start again at the first line.
  std::rewind(f);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "1.250000 -3.000000 0.500000\n");
  std::rewind(f);
  t_circle r;
  r.init();
  EXPECT_TRUE(r.read_text(f));
  EXPECT_TRUE(r.equals(c, 1e-12));
  EXPECT_FALSE(r.read_text(f));  // nothing left
  std::fclose(f);

  t_inflated_circle ic;
  ic.set(1, 1, 1);
  ic.inflated_max_y = 3;
  ic.clear_inflated_bounds();
  EXPECT_EQ(ic.inflated_max_y, 0);
  EXPECT_EQ(ic.radius, 1);
}

}  // namespace
