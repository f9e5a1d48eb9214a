#include "shape_editor/drawing_import.h"

#include "import_export/dxf_importer.h"

int copy_shapes_to_list(const std::vector<t_assembled_layer>& layers, t_manual_drawing& drawing)
{
  int appended = 0;
  auto append = [&](const t_shape& shape) {
    t_drawing_entry entry;
    entry.shape = shape;
    if (drawing.append(std::move(entry)))
      ++appended;
  };
  for (const t_assembled_layer& layer : layers) {
    for (const t_shape_with_holes& shape : layer.shapes) {
      if (shape.main_shape)
        append(*shape.main_shape);
      const int holes = shape.holes ? shape.holes->length : 0;
      for (int i = 0; i < holes; ++i)
        if (const t_shape* hole = shape.hole_at(i))
          append(*hole);
    }
  }
  return appended;
}

int copy_shapes_to_list(const t_dxf_importer& importer, t_manual_drawing& drawing)
{
  return copy_shapes_to_list(importer.layers(), drawing);
}
