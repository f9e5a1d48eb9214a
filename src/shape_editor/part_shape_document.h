#pragma once
// The shape editor opened on a part: the part's true shape becomes the
// document's entries, and after OK the document becomes the part's shape.

#include <string>

#include "foundation/geometry/shape.h"
#include "shape_editor/manual_drawing.h"

struct t_part;

// The document the editor opens with: the outline of the shape as the first
// entry and each hole as a further entry. Empty for a part without an outer
// contour (a plain rectangle given by its length and width).
t_manual_drawing document_from_shape(const t_shape_with_holes* shape);
t_manual_drawing document_from_part(const t_part& part);

struct t_document_shape {
  // False when the document holds no closed contour: the part keeps the
  // shape and the sizes it had.
  bool has_shape = false;
  // The closed entry of largest area as the outline, and every other closed
  // entry that lies wholly inside it as a hole.
  t_shape_with_holes shape;
  // The outline's extents.
  double length = 0;
  double width = 0;
  // Closed entries that were not taken: outside the outline or crossing it,
  // or inside one of its holes.
  int left_out = 0;
  // Closed entries that lie inside no other closed entry: the separate parts
  // the drawing shows, of which only the largest becomes the outline.
  int outlines = 0;
};

// A closed entry is one that encloses an area: a circle of positive radius,
// or a polygon whose edges (arcs counted by their arcs) enclose one, so two
// straight edges or vertices in a line do not. A hole lies inside the
// outline when no edge of the two touches or crosses the other and a point
// of it lies inside the outline. Holes are taken from the largest down; one
// that overlaps a hole taken before, or lies inside it, is left out. The
// holes keep the order of their entries.
t_document_shape shape_from_document(const t_manual_drawing& drawing);

// Writes the document's shape into the part: shape, length and width. A
// document without a closed contour leaves the part as it was; the result
// says which happened.
bool apply_document_to_part(const t_manual_drawing& drawing, t_part& part);
