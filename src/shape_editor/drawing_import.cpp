#include "shape_editor/drawing_import.h"

#include "import_export/dxf_importer.h"

int copy_shapes_to_list(const std::vector<t_assembled_layer>& layers, t_manual_drawing& drawing)
{
  int appended = 0;
  for (const t_assembled_layer& layer : layers) {
    for (const t_shape_with_holes& shape : layer.shapes) {
      if (shape.main_shape && drawing.append(t_drawing_entry{}) != nullptr)
        ++appended;
    }
  }
  return appended;
}

int copy_shapes_to_list(const t_dxf_importer& importer, t_manual_drawing& drawing)
{
  return copy_shapes_to_list(importer.layers(), drawing);
}
