/*
 * Draws a part's outline over its colour cell: the base renderer paints the cell, then the row's
 * record is looked up and, if it is a part with an outer shape, a preview goes inside a frame of
 * that colour.
 */
#include "windows/main/wx/part_shape_cell.h"

#include <variant>

#include "drawing/shape_preview.h"
#include "drawing/wx/dc_canvas.h"
#include "grids/wx/table_grids.h"
#include "settings/interface_settings.h"

namespace {

// Pixels of the part's colour left around the shape.
constexpr int colour_frame = 3;

}  // namespace

void t_part_shape_cell_renderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                                      int col, bool isSelected)
{
  wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
  auto* table = dynamic_cast<t_table_grid*>(&grid);
  if (table == nullptr)
    return;
  const auto* part = std::get_if<t_part>(&table->cells().record(row));
  if (part == nullptr || !part->has_outer_shape())
    return;
  // The frame comes off each side: a cell of 40 by 18 leaves 34 by 12, and one under 9 pixels high
  // leaves less than 3 and stays plain.
  const wxRect inner = wxRect(rect).Deflate(colour_frame);
  if (inner.width < 3 || inner.height < 3)
    return;
  // Before the settings exist the option has its default: mirrored.
  const bool mirror = the_settings == nullptr || the_settings->interface_options.mirror != 0;
  t_dc_canvas canvas(dc);
  draw_shape_preview(*part->shape, canvas, inner.x, inner.y, inner.width, inner.height, mirror);
}

void show_part_shapes(t_parts_grid& grid)
{
  const int column = grid.columns().Color;
  if (column < 0 || column >= grid.GetNumberCols())
    return;
  // The grid takes over the attribute, and the attribute the renderer, so neither is deleted here.
  auto* attr = new wxGridCellAttr;
  attr->SetReadOnly();
  attr->SetRenderer(new t_part_shape_cell_renderer);
  grid.SetColAttr(column, attr);
}
