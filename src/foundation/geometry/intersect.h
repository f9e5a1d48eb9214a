#pragma once
// Crossings between contour edges (straight or arc). The edges' end points are passed
// separately (vertices i and i + 1); the records' own start_point and end_point are
// not read. Each operation returns at most one point.

#include "foundation/geometry/edge.h"

// Where the arc `arc` meets the other edge (from s to e, record `other`).
bool intersect_arc_with(const t_polygon_edge& arc, const t_point& s, const t_point& e, const t_polygon_edge& other,
                        t_point& out, double tolerance);

// Walking the straight edge a -> b from c: the crossing with the other edge nearest to
// c between c and b. When the other edge is an arc, out_angle is the crossing's angle
// about its centre; otherwise out_angle is left alone.
bool next_crossing_along_segment(const t_point& a, const t_point& b, const t_point& c, const t_point& s,
                                 const t_point& e, const t_polygon_edge& other, double tolerance, t_point& out,
                                 double& out_angle);

// Walking the arc `current` from angle a0 towards its end: the first crossing with the
// other edge. out_angle is the angle on the current arc; out_other_angle is set only
// when the other edge is an arc.
bool next_crossing_along_arc(const t_polygon_edge& current, double a0, const t_point& s, const t_point& e,
                             const t_polygon_edge& other, double tolerance, t_point& out, double& out_angle,
                             double& out_other_angle);
