#pragma once

// Tests on the true shape of a part or stock entry, shared by the kind tests
// of both records.

#include "foundation/geometry/shape.h"

#include <memory>

// The holder exists and has an outer contour (a polygon or a circle).
bool has_outer_contour(const t_shape_with_holes* shape);
// The outer contour is an axis-parallel rectangle: a polygon of four straight
// edges, no holes (tolerance 1e-6 on the coordinates).
bool outer_contour_is_rectangle(const t_shape_with_holes& shape);
// Width and height of the outer contour's bounding box; false without one.
bool outer_contour_extents(t_shape_with_holes& shape, double& length, double& width);
// Deep copy; null for null.
std::unique_ptr<t_shape_with_holes> copy_shape_with_holes(const t_shape_with_holes* shape);
// Both without an outer contour (no holder, or an empty one), or both with
// one and equal within 1e-6. A missing hole list and an empty one are the
// same: both mean "no holes".
bool optional_shapes_equal(const t_shape_with_holes* a, const t_shape_with_holes* b);
