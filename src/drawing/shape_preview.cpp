/*
 * Builds a temporary drawing of the shape, scales it to the cell and passes it to the plain
 * renderer.
 */
#include "drawing/shape_preview.h"

#include "drawing/drawers.h"
#include "drawing/pixel_mapping.h"
#include "drawing/render.h"

void draw_shape_preview(const t_shape_with_holes& shape, t_canvas& canvas, int cell_x, int cell_y, int cell_width,
                        int cell_height, bool mirror)
{
  t_layered_drawing drawing;
  build_drawing(shape, drawing, 0);
  const double scale = fit_drawing_scale(cell_width - 2, cell_height - 2, 1, drawing);
  // Brings the smallest x to pixel 1: with min_x -10 and scale 2 the offset is 21, which cancels
  // the -20.
  const int offset_x = clamp_to_pixel(1.0 - drawing.bounds.min_x * scale);
  const int offset_y = clamp_to_pixel(1.0 - drawing.bounds.min_y * scale);
  render_layered_drawing(drawing, canvas, cell_x, cell_y, cell_width, cell_height, scale, 1.0, offset_x, offset_y,
                         mirror, false);
}
