#pragma once
// A straight-edged polygon from its corners, with its box and area, for
// tests that build contours by hand.
#include <initializer_list>
#include <utility>

#include "foundation/geometry/polygon.h"

inline t_polygon polygon_of(std::initializer_list<std::pair<double, double>> points)
{
  t_polygon polygon;
  polygon.allocate(static_cast<int>(points.size()));
  int i = 0;
  for (auto [x, y] : points)
    polygon.vertices[i++].set_point({x, y});
  polygon.update_bounds();
  polygon.update_area();
  return polygon;
}
