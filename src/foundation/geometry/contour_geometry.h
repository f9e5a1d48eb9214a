#pragma once
// Distances, crossings and containment of contours: the shape editor's
// document and the readers' checks of the holes of true shapes. Every edge
// is read from the polygon's vertices and its arc's centre and direction,
// not from the angles and end points stored in the edge record, which the
// producers of a polygon do not always refresh.

#include <vector>

#include "foundation/geometry/point.h"
#include "foundation/geometry/shape.h"

// One edge from a to b: straight, or an arc about c in the given direction.
struct t_contour_edge {
  t_point a;
  t_point b;
  bool is_arc = false;
  bool clockwise = false;
  t_point c;
  double r = 0;
  double start = 0;                                   // degrees, angle of a about c, in [0, 360)
  double sweep = 0;                                   // degrees covered in the edge's direction, (0, 360]
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // box of the edge

  // Whether the angle (degrees) lies on the arc, within the tolerance.
  bool on_arc(double angle, double angle_tolerance) const;
};

// The edges of polygon edge i (from vertex i to vertex (i + 1) mod count).
t_contour_edge contour_edge(const t_polygon& polygon, int i);
// A polygon's edges; a circle as two half arcs. Empty for an empty shape or
// a polygon without vertices.
std::vector<t_contour_edge> contour_edges(const t_shape& shape);

// The hit test's distance: for a straight edge, the perpendicular distance
// when its foot lies on the edge and false otherwise (an edge of no length is
// never near); for an arc, the distance to the arc point at the point's angle
// when that angle lies on the arc, else to the nearer end.
bool edge_hit_distance(const t_contour_edge& edge, const t_point& p, double angle_tolerance, double& distance);

// Whether the two edges touch or cross anywhere, within the tolerance.
bool edges_meet(const t_contour_edge& e, const t_contour_edge& f, double tolerance);

// Whether the point lies inside the closed contour (points on the outline
// may go either way).
bool point_in_contour(const t_point& p, const std::vector<t_contour_edge>& edges);

// Whether the inner contour lies wholly inside the outer one: no edge of the
// two touches or crosses the other, and a point of the inner one lies
// inside the outer one.
bool contour_inside(const std::vector<t_contour_edge>& inner, const std::vector<t_contour_edge>& outer,
                    double tolerance);

// Whether no point of the inner contour lies outside the outer one by more
// than the tolerance: a hole within its outline passes, touching it or
// not; one that lies elsewhere, stands out of the outline or is larger than
// it fails. Points along every edge of the inner contour are looked at.
// False when either contour is empty.
bool contour_within(const t_shape& inner, const t_shape& outer, double tolerance);

// The area the shape encloses (never negative); 0 for an empty shape.
double enclosed_area(const t_shape& shape);
