#pragma once
// Filling the shape editor's document from a DXF import.

#include <string>
#include <vector>

#include "import_export/dxf_contours.h"
#include "import_export/dxf_import.h"
#include "shape_editor/manual_drawing.h"

class t_dxf_importer;

// Appends every shape of every layer, in layer order, to the document: the
// outer contour of each shape as one entry and then each of its holes as an
// entry of its own (the document does not link holes to their shape).
// Returns the number of entries appended.
int copy_shapes_to_list(const std::vector<t_assembled_layer>& layers, t_manual_drawing& drawing);

// What one DXF import gave the document.
struct t_drawing_import {
  t_dxf_import_result result;  // status, gap, warnings and the shapes of every layer
  int entries_added = 0;       // entries appended to the document
  std::string error;           // what the user is told (UTF-8); empty when nothing went wrong
};

// The error the shape editor tells the user after an import: the program's
// message for a chain left open, otherwise why the file was refused or not
// read, or that it held no closed contour; empty after an import that made
// shapes.
std::string drawing_import_error(const t_dxf_import_result& result);

// Imports the file (UTF-8 path) on the importer with closing mode 0 (chains
// that do not close are dropped), the linking distance and the all-layers
// flag, and appends every shape it made to the document.
t_drawing_import import_dxf_drawing(t_dxf_importer& importer, const std::string& path, double linking_distance,
                                    bool all_layers, t_manual_drawing& drawing);
