/*
 * Draws a grid cell as text and then, if the renderer owns a shape, paints that shape over it
 * through a canvas made for the one call.
 */
#include "drawing/wx/grid_cell_renderer.h"

#include "drawing/shape_preview.h"
#include "drawing/wx/dc_canvas.h"
#include "settings/interface_settings.h"

MyGridCellRenderer::MyGridCellRenderer(const MyGridCellRenderer& other) : wxGridCellStringRenderer(other)
{
  // The shape is held by a unique_ptr, so a copy gets a shape of its own; Clone relies on this.
  if (other.shape)
    shape = std::make_unique<t_shape_with_holes>(*other.shape);
}

void MyGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                              bool isSelected)
{
  wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
  if (!shape)
    return;
  // Before the settings exist the option has its default: mirrored.
  const bool mirror = the_settings == nullptr || the_settings->interface_options.mirror != 0;
  // A new canvas remembers no pen or brush, so nothing carries over from earlier cells.
  t_dc_canvas canvas(dc);
  draw_shape_preview(*shape, canvas, rect.x, rect.y, rect.width, rect.height, mirror);
}

wxGridCellRenderer* MyGridCellRenderer::Clone() const
{
  return new MyGridCellRenderer(*this);
}
