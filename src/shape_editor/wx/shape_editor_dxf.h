#pragma once
// The shape editor's DXF import: the importer the editor owns, run on one
// file into the document, telling the user what the import gave. The
// window's header names only this class, not the DXF reader's records.

#include <memory>
#include <string>

class t_dxf_importer;
class t_manual_drawing;

class t_shape_editor_dxf_import {
public:
  t_shape_editor_dxf_import();
  ~t_shape_editor_dxf_import();
  t_shape_editor_dxf_import(const t_shape_editor_dxf_import&) = delete;
  t_shape_editor_dxf_import& operator=(const t_shape_editor_dxf_import&) = delete;

  // Imports the file (UTF-8 path) with closing mode 0: chains that do not
  // close are dropped. At the end of the import an open chain (which only
  // closing mode 2 reports) is told with the program's message, a file that
  // was refused or not read, or that holds no closed contour, is told why,
  // and every shape the import made joins the document: the outer contour
  // and each hole as entries of their own. Returns the entries added.
  int import_file(const std::string& path, double linking_distance, bool all_layers, t_manual_drawing& drawing);

  t_dxf_importer& importer() { return *importer_; }

private:
  std::unique_ptr<t_dxf_importer> importer_;
  t_manual_drawing* target_ = nullptr;  // the document of the import under way
  int added_ = 0;
};
