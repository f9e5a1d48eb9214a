/*
 * Builds small true shapes for tests from plain corner tables. A file-local helper turns a point
 * list into a finished polygon, and the public builders hand that polygon or a circle to a new
 * shape with holes. Derived data such as area and bounds is refreshed after the coordinates are in
 * place.
 */
#include "project_shapes.h"

namespace {

std::unique_ptr<t_polygon> polygon_of(const double (*points)[2], int count, int arc_edge = -1, double bulge = 0)
{
  auto polygon = std::make_unique<t_polygon>();
  polygon->allocate(count);
  for (int i = 0; i < count; ++i) {
    polygon->vertices[i].x = points[i][0];
    polygon->vertices[i].y = points[i][1];
  }
  // A negative arc_edge leaves the bulges untouched. The bulge has to be set before the three
  // calls below, since they work on the finished outline.
  if (arc_edge >= 0)
    polygon->edges[arc_edge].bulge = bulge;
  polygon->rebuild_edges(1e-6);
  polygon->update_area();
  polygon->update_bounds();
  return polygon;
}

}  // namespace

std::unique_ptr<t_shape_with_holes> rectangle_shape(double length, double width, int start, bool clockwise)
{
  double corners[4][2] = {{0, 0}, {length, 0}, {length, width}, {0, width}};
  double points[4][2];
  for (int i = 0; i < 4; ++i) {
    // Adding 8 keeps the left operand of % from going negative for the starts 0 to 3: clockwise
    // from 1 gives the corners 1, 0, 3, 2.
    const int k = clockwise ? (start - i + 8) % 4 : (start + i) % 4;
    points[i][0] = corners[k][0];
    points[i][1] = corners[k][1];
  }
  auto shape = std::make_unique<t_shape_with_holes>();
  shape->main_shape->init_polygon(polygon_of(points, 4).release());
  return shape;
}

std::unique_ptr<t_shape_with_holes> arched_shape_with_holes()
{
  const double outer[4][2] = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
  auto shape = std::make_unique<t_shape_with_holes>();
  // Edge 2 runs from (300, 200) to (0, 200); a bulge of 1 is a counter-clockwise half circle.
  shape->main_shape->init_polygon(polygon_of(outer, 4, 2, 1.0).release());

  t_shape round;
  round.circle = std::make_unique<t_circle>();
  round.circle->set(100, 100, 20);
  round.circle->update_bounds();
  shape->add_hole(round);

  const double triangle[3][2] = {{200, 50}, {250, 50}, {225, 90}};
  t_shape three;
  three.init_polygon(polygon_of(triangle, 3).release());
  shape->add_hole(three);
  return shape;
}

std::unique_ptr<t_shape_with_holes> circle_shape(double radius)
{
  auto shape = std::make_unique<t_shape_with_holes>();
  shape->main_shape->circle = std::make_unique<t_circle>();
  shape->main_shape->circle->set(radius, radius, radius);
  shape->main_shape->circle->update_bounds();
  return shape;
}
