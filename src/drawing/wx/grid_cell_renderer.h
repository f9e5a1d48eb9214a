#pragma once
// A table cell that shows a part's shape: the cell is drawn as a text cell,
// then, when the renderer holds a shape, the shape with its holes is drawn
// over it, fitted to the cell on white. The drawing follows the interface
// option "mirror" as it is at the time of drawing.

#include <wx/grid.h>

#include <memory>

#include "foundation/geometry/shape.h"

class MyGridCellRenderer : public wxGridCellStringRenderer {
public:
  MyGridCellRenderer() = default;
  explicit MyGridCellRenderer(const t_shape_with_holes& shape_to_show)
      : shape(std::make_unique<t_shape_with_holes>(shape_to_show))
  {}
  MyGridCellRenderer(const MyGridCellRenderer& other);
  MyGridCellRenderer& operator=(const MyGridCellRenderer&) = delete;

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override;

  // The shape drawn over the cell; null draws the text cell only.
  std::unique_ptr<t_shape_with_holes> shape;
};
