#pragma once

// Result records with every field away from its default, and field-by-field
// comparisons, for the result, summary and project file tests.

#include "foundation/geometry/shape.h"
#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"

// Contours with fresh bounds and area.
t_shape rectangle_contour(double x, double y, double length, double width);
t_shape circle_contour(double cx, double cy, double radius);
t_hole hole_of(const t_shape& shape);

t_placed_piece sample_piece(int n);
t_sheet_result sample_sheet_result();
t_bar_result sample_bar_result();
t_shaped_sheet_result sample_shaped_result();

// Every field a file form keeps; fractions compared by their exact form.
void expect_same_fraction(const t_fraction& a, const t_fraction& b, const char* what);
void expect_same_sheet(const t_sheet_result& a, const t_sheet_result& b);
void expect_same_bar(const t_bar_result& a, const t_bar_result& b);
void expect_same_shaped(const t_shaped_sheet_result& a, const t_shaped_sheet_result& b);
