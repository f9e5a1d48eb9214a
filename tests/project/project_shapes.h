#pragma once

// True shapes for the project model tests.

#include "foundation/geometry/shape.h"

#include <memory>

// An axis-parallel rectangle polygon listed from `start` in the given turn.
std::unique_ptr<t_shape_with_holes> rectangle_shape(double length, double width, int start = 0, bool clockwise = false);
// 300 wide, with a half-circle arc on top reaching y = 350, a circular hole
// and a triangular hole.
std::unique_ptr<t_shape_with_holes> arched_shape_with_holes();
std::unique_ptr<t_shape_with_holes> circle_shape(double radius);
