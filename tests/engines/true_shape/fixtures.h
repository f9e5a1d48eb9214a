/*
 * Builds engine records directly, without going through the component's setter calls. A vertex
 * list becomes a polygon, which is moved into a hole, part or sheet; circles are built in place
 * from centre and radius. Type 0 marks a record that carries a polygon and type 1 one that carries
 * a circle. The finished record is then moved into an engine's arrays, so each shape has a single
 * owner throughout.
 */
#pragma once
// Small builders of engine input for the true-shape tests.
#include <cmath>
#include <utility>
#include <vector>

#include "engines/true_shape/nesting_engine.h"

namespace fixtures {

// The defaults let a plain {x, y} pair stand for a corner followed by a straight edge, which is
// how rectangle() uses it.
struct t_vertex {
  double x, y;
  bool arc = false;  // the edge leaving this vertex is an arc
  bool clockwise = false;
  double cx = 0, cy = 0;  // its centre
};

inline std::unique_ptr<t_polygon> polygon(const std::vector<t_vertex>& vertices)
{
  auto p = std::make_unique<t_polygon>();
  p->allocate(static_cast<int>(vertices.size()));
  for (size_t i = 0; i < vertices.size(); ++i) {
    p->vertices[i].set(static_cast<int64_t>(i), vertices[i].x, vertices[i].y);
    // Edge i leaves vertex i, so both share an index; for a straight edge the centre and direction
    // given are ignored.
    if (vertices[i].arc) {
      p->edges[i].is_arc = 1;
      p->edges[i].direction = vertices[i].clockwise ? 1 : 0;
      p->edges[i].center.set(vertices[i].cx, vertices[i].cy);
    }
  }
  // The edges, bounds and area are worked out last, once every vertex and arc field is in place.
  p->rebuild_edges(1e-6);
  p->update_bounds();
  p->update_area();
  return p;
}

inline std::unique_ptr<t_polygon> rectangle(double x0, double y0, double x1, double y1)
{
  return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline t_hole polygon_hole(std::unique_ptr<t_polygon> p, bool fill)
{
  t_hole h;
  h.shape.polygon = std::move(p);
  h.AllowFillHole = h._AllowFillHole = fill ? 1 : 0;
  return h;
}

inline t_hole circle_hole(double cx, double cy, double r, bool fill)
{
  t_hole h;
  h.shape.circle = std::make_unique<t_circle>();
  h.shape.circle->set(cx, cy, r);
  h.AllowFillHole = h._AllowFillHole = fill ? 1 : 0;
  return h;
}

// A part with the allowed angles k * step (or the single angle 0).
inline t_nesting_part polygon_part(std::unique_ptr<t_polygon> p, double step, bool mirror = false,
                                   std::vector<t_hole> holes = {})
{
  t_nesting_part part;
  part.type = 0;
  part.initial_polygon = std::move(p);
  part.allow_mirror = mirror ? 1 : 0;
  part.rotation_step = step;
  // The division truncates and the full turn is left out: a step of 90 gives 0, 90, 180 and 270,
  // and a step of 100 gives 0, 100 and 200.
  int n = step > 0 ? static_cast<int>(360.0 / step) : 1;
  for (int k = 0; k < n; ++k)
    part.rotation_angles.push_back(k * (step > 0 ? step : 0));
  part.num_rotations = n;
  part.holes = std::move(holes);
  return part;
}

inline t_nesting_part circle_part(double cx, double cy, double r, double step, bool mirror = false,
                                  std::vector<t_hole> holes = {})
{
  t_nesting_part part;
  part.type = 1;
  part.initial_circle = std::make_unique<t_circle>();
  part.initial_circle->set(cx, cy, r);
  part.allow_mirror = mirror ? 1 : 0;
  part.rotation_step = step;
  // Turning a disc changes nothing unless it has holes, so without them the step is stored but the
  // only angle is 0.
  int n = (step > 0 && !holes.empty()) ? static_cast<int>(360.0 / step) : 1;
  for (int k = 0; k < n; ++k)
    part.rotation_angles.push_back(holes.empty() ? 0.0 : k * step);
  part.num_rotations = n;
  part.holes = std::move(holes);
  return part;
}

inline t_nesting_stock polygon_sheet(std::unique_ptr<t_polygon> p, std::vector<t_hole> holes = {})
{
  t_nesting_stock sheet;
  sheet.type = 0;
  sheet.initial_polygon = std::move(p);
  sheet.holes = std::move(holes);
  return sheet;
}

inline t_nesting_stock circle_sheet(double cx, double cy, double r, double trim = 0)
{
  t_nesting_stock sheet;
  sheet.type = 1;
  sheet.initial_circle = std::make_unique<t_circle>();
  sheet.initial_circle->set(cx, cy, r);
  sheet.TrimMargin = trim;
  return sheet;
}

inline void add_part(t_nesting_engine& engine, t_nesting_part part)
{
  // The index is read before the push, so it equals the record's position in the array.
  part.index = engine.parts.count();
  engine.parts.records.push_back(std::move(part));
  // One group entry per record keeps the two arrays the same length; every part added here shares
  // group 0.
  engine.parts.identity_group.push_back(0);
}

inline void add_sheet(t_nesting_engine& engine, t_nesting_stock sheet)
{
  sheet.index = engine.sheets.count();
  engine.sheets.records.push_back(std::move(sheet));
  engine.sheets.identity_group.push_back(0);
}

}  // namespace fixtures
