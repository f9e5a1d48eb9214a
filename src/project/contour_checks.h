#pragma once

// Checks of the true shapes that a project, parts, stock or result file
// holds, made where the file is read: a damaged contour is refused with the
// place it stands in the file (the row or record, and the path of the
// element below it), never nested as another shape or as none.
// - On the text: the counts, coordinates and radii of each contour element
//   ("polygon" with "num_vertices" and its "vertex" elements, "circle"). A
//   count may announce fewer vertices than the element holds (the vertices
//   are the contour), never more.
// - On the contours read: an outline and each hole enclose an area, and a
//   hole lies within its outline.
//
// Paths name the k-th of repeated elements as "name[k]", counting from 1:
// "shape/holes/hole[2]/circle/radius" (see element_path in
// project/value_ranges.h).

#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

struct t_shape;
struct t_invalid_value;

// The numbers of the contour in `element` (its "polygon" and "circle"
// children), whose path is `path`. False, with invalid.field and
// invalid.text set, at the first number refused or required number missing.
bool check_contour_element(const pugi::xml_node& element, const std::string& path, t_invalid_value& invalid);

// The contours of a shape element: "main_shape" and every "holes"/"hole"
// of `element`, whose path is `path`.
bool check_shape_elements(const pugi::xml_node& element, const std::string& path, t_invalid_value& invalid);

// Whether the contour can enclose anything: three corners, or two joined by
// an arc, that are not all on one line, or a circle.
bool contour_encloses_area(const t_shape& shape);

// The contours as read: the outline (at `path`/main_shape) and every hole
// (at `path`/holes/hole[k]) enclose an area, and every hole lies within
// the outline. False, with invalid.field the contour's path and
// invalid.text the reason in the current language, at the first that does
// not.
bool check_outline_and_holes(const t_shape& outline, const std::vector<const t_shape*>& holes, const std::string& path,
                             t_invalid_value& invalid);
