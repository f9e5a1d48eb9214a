#pragma once
// Filling the shape editor's document from a DXF import.

#include <vector>

#include "import_export/dxf_contours.h"
#include "shape_editor/manual_drawing.h"

class t_dxf_importer;

// Appends every shape of every layer, in layer order, to the document: the
// outer contour of each shape as one entry and then each of its holes as an
// entry of its own (the document does not link holes to their shape).
// Returns the number of entries appended.
int copy_shapes_to_list(const std::vector<t_assembled_layer>& layers, t_manual_drawing& drawing);
// The same for the layers of the importer's import in progress (call it
// from the end-of-import callback).
int copy_shapes_to_list(const t_dxf_importer& importer, t_manual_drawing& drawing);
