#pragma once
// A part's shape drawn small into a rectangle of a table (a grid cell): the
// outline and its holes in black, fitted with a pixel to spare on every
// side, on white.

#include "drawing/canvas.h"
#include "foundation/geometry/shape.h"

// Clips to the cell, clears it to white and draws the shape fitted into it.
// A shape without an outer shape (or one too small to fit) leaves the cell
// white.
void draw_shape_preview(const t_shape_with_holes& shape, t_canvas& canvas, int cell_x, int cell_y, int cell_width,
                        int cell_height, bool mirror);
