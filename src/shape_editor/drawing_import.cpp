/*
 * Feeds a DXF file through the importer and flattens what comes back into the shape editor's
 * document. Settings go onto the importer first, then the shapes are copied out of the result, and
 * last the status is turned into the text the user sees.
 */
#include "shape_editor/drawing_import.h"

#include "import_export/dxf_importer.h"
#include "texts/message_table.h"

int copy_shapes_to_list(const std::vector<t_assembled_layer>& layers, t_manual_drawing& drawing)
{
  int appended = 0;
  auto append = [&](const t_shape& shape) {
    t_drawing_entry entry;
    entry.shape = shape;
    // A refused entry, one without a contour, is not counted, so the total can be lower than the
    // number of contours visited.
    if (drawing.append(std::move(entry)))
      ++appended;
  };
  for (const t_assembled_layer& layer : layers) {
    for (const t_shape_with_holes& shape : layer.shapes) {
      if (shape.main_shape)
        append(*shape.main_shape);
      // A shape without a hole list counts as having none.
      const int holes = shape.holes ? shape.holes->length : 0;
      for (int i = 0; i < holes; ++i)
        if (const t_shape* hole = shape.hole_at(i))
          append(*hole);
    }
  }
  return appended;
}

std::string drawing_import_error(const t_dxf_import_result& result)
{
  switch (result.status) {
  case t_dxf_import_status::done: return {};
  // This status has a message from the program's own table; the other failures use the importer's
  // description.
  case t_dxf_import_status::open_chain: return message_texts[msg_the_polygon_is_not_closed_try];
  default: return result.description();
  }
}

t_drawing_import import_dxf_drawing(t_dxf_importer& importer, const std::string& path, double linking_distance,
                                    bool all_layers, t_manual_drawing& drawing)
{
  importer.set_linking_distance(linking_distance);
  importer.set_closing_mode(0);
  importer.set_all_layers(all_layers ? 1 : 0);
  t_drawing_import import;
  import.result = importer.import_file(path);
  import.entries_added = copy_shapes_to_list(import.result.layers, drawing);
  import.error = drawing_import_error(import.result);
  return import;
}
