#pragma once
// Growing a contour by the cutter offset: every edge moves outward by the distance,
// corners are joined by arcs about the source vertices, and where the moved edges
// cross (concave corners, narrow places) the loops are cut away by walking the outer
// boundary. t_polygon::offset_in_place and t_polygon::remove_degenerate_edges are
// declared with the polygon.

#include <memory>

#include "foundation/geometry/polygon.h"

// The source grown by d to the right of every edge (outward for a counter-clockwise
// contour), as a new counter-clockwise contour with its bounds computed and the four
// inflated values 0. When the walk cannot give a contour at least as large as the
// source's box grown by d on every side, or the source is degenerate (no area, fewer
// than two vertices after cleaning), the result is that grown box as four straight
// edges, with its bounds left as the empty box. An empty source gives an empty result.
// With diagnostics set, the intermediate contours are saved as polygon files in the
// system's temporary folder.
std::unique_ptr<t_inflated_polygon> offset_polygon(const t_polygon& source, bool diagnostics, double d,
                                                   double tolerance, double angle_tolerance);
