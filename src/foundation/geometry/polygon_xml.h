#pragma once
// XML form of a polygon (the "polygon" element embedded in every file holding true
// shapes) and the polygon file: root "data" holding one "polygon".

#include <pugixml.hpp>

#include "foundation/geometry/polygon.h"

// Appends "num_vertices" and one "vertex" per vertex ("x", "y", "bulge" when it is
// not 0, and "is_arc" with its "arc" for arc edges); true.
bool write_polygon_xml(const t_polygon& polygon, pugi::xml_node node);

// Reads the element into the polygon, then rebuilds the edges from the vertices
// (bulge-only arcs included) and only then measures bounds and area. The count in
// the file is not trusted: the polygon holds every "vertex" child present, also when
// "num_vertices" says fewer (0 included) or is not there at all. A negative or
// out-of-range "num_vertices", fewer "vertex" children than it announces, a missing
// required value or a number that is not finite make the result false and leave
// the polygon empty.
bool read_polygon_xml(t_polygon& polygon, pugi::xml_node node);

// Writes the polygon file through a temporary file renamed over the path; false when
// anything could not be written.
bool save_polygon_file(const t_polygon& polygon, const char* path);
// True only when the file parses, holds "data"/"polygon" and that polygon reads
// completely; otherwise false and the polygon is left as it was.
bool load_polygon_file(t_polygon& polygon, const char* path);
