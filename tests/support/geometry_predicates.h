#pragma once
// Sampling oracles and predicates for contour tests. They walk arcs by their own
// definition (centre, radius, start angle, sweep, direction) and never call the
// measuring code under test, so they can catch its faults.

#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/polygon.h"

// n + 1 points from start to end along the edge (both ends included).
std::vector<t_point> sample_edge(const t_polygon_edge& edge, const t_point& start, const t_point& end, int n);
// The closed outline as a polyline (the first point is not repeated at the end).
std::vector<t_point> sample_outline(const t_polygon& polygon, int per_edge);
// Shoelace area of a closed polyline.
double polyline_area(const std::vector<t_point>& points);
// Distance from p to the closed polyline.
double distance_to_polyline(const std::vector<t_point>& points, const t_point& p);
// Winding test of p against the closed polyline (points on the line are unreliable).
bool inside_polyline(const std::vector<t_point>& points, const t_point& p);

// Every point lies within tolerance of the circle about centre of radius r.
::testing::AssertionResult points_near_circle(const std::vector<t_point>& points, const t_point& centre, double r,
                                              double tolerance);
// Same count, vertices and edges (kind; for arcs centre, radius, direction and sweep)
// in the same order from the same first vertex, each value within the tolerance.
::testing::AssertionResult polygons_equal_within(const t_polygon& a, const t_polygon& b, double tolerance);

// A polygon from points, all edges straight.
t_polygon make_test_polygon(const std::vector<t_point>& points);
// Sets edge i of polygon to an arc about centre in the given direction (0 ccw, 1 cw)
// and completes it from the vertices (points, radius, angles, sweep).
void make_test_arc(t_polygon& polygon, int i, const t_point& centre, int direction);
