#pragma once
// Shapes the benchmarks place on their sheets.
#include "foundation/geometry/circle.h"
#include "foundation/geometry/polygon.h"
#include "project/shaped_result.h"

#include <memory>
#include <utility>

// A square of side 180 with four quarter-circle corners of radius 30 and a
// round hole of radius 40, its lower-left corner at (x, y).
inline t_shaped_piece rounded_piece(double x, double y)
{
  const double side = 180, r = 30;
  t_polygon polygon;
  polygon.allocate(8);
  const double corners[8][2] = {
      {x + r, y},        {x + side - r, y}, {x + side, y + r}, {x + side, y + side - r}, {x + side - r, y + side},
      {x + r, y + side}, {x, y + side - r}, {x, y + r}};
  const double centres[4][2] = {
      {x + side - r, y + r}, {x + side - r, y + side - r}, {x + r, y + side - r}, {x + r, y + r}};
  for (int i = 0; i < 8; ++i)
    polygon.vertices[i].set(0, corners[i][0], corners[i][1]);
  for (int k = 0; k < 4; ++k) {
    t_polygon_edge& e = polygon.edges[2 * k + 1];
    e.is_arc = 1;
    e.direction = 0;
    e.center.set(centres[k][0], centres[k][1]);
  }
  polygon.rebuild_edges(1e-6);
  polygon.update_bounds();
  t_shaped_piece piece;
  piece.main_shape.polygon = std::make_unique<t_polygon>(std::move(polygon));
  t_hole hole;
  hole.shape.circle = std::make_unique<t_circle>();
  hole.shape.circle->set(x + side / 2, y + side / 2, 40);
  hole.shape.circle->update_bounds();
  piece.holes.push_back(std::move(hole));
  return piece;
}
