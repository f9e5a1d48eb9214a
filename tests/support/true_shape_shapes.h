#pragma once
// Contours for the true-shape layout checks: polygons with arc edges, circles
// and regions built from them.
#include <memory>
#include <vector>

#include "foundation/geometry/shape.h"

namespace true_shape_shapes {

struct t_vertex {
  double x, y;
  bool arc = false;  // the edge leaving this vertex is an arc about (cx, cy)
  bool clockwise = false;
  double cx = 0, cy = 0;
};

inline t_shape polygon(const std::vector<t_vertex>& vertices)
{
  t_shape s;
  s.polygon = std::make_unique<t_polygon>();
  t_polygon& p = *s.polygon;
  p.allocate(static_cast<int>(vertices.size()));
  for (size_t i = 0; i < vertices.size(); ++i) {
    p.vertices[i].set(static_cast<int64_t>(i), vertices[i].x, vertices[i].y);
    if (vertices[i].arc) {
      p.edges[i].is_arc = 1;
      p.edges[i].direction = vertices[i].clockwise ? 1 : 0;
      p.edges[i].center.set(vertices[i].cx, vertices[i].cy);
    }
  }
  p.rebuild_edges(1e-6);
  p.update_bounds();
  p.update_area();
  return s;
}

inline t_shape rectangle(double x0, double y0, double x1, double y1)
{
  return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline t_shape circle(double cx, double cy, double r)
{
  t_shape s;
  s.circle = std::make_unique<t_circle>();
  s.circle->set(cx, cy, r);
  s.circle->update_bounds();
  return s;
}

// A slot: a rectangle from x0 to x1 with half circles of radius r at both ends,
// centred on y = cy.
inline t_shape stadium(double x0, double x1, double cy, double r)
{
  return polygon({{x0, cy - r}, {x1, cy - r, true, false, x1, cy}, {x1, cy + r}, {x0, cy + r, true, false, x0, cy}});
}

}  // namespace true_shape_shapes
