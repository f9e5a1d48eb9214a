#pragma once
// The parts table shows a part's true shape in the row's Color cell: the
// cell keeps the part's colour as a frame, and inside it the outline and
// its holes are drawn small on white. A row whose part has no shape (a
// plain rectangle, a bar, a row typed by hand) shows its colour only.
//
// The shape is read from the row's remembered record whenever the cell is
// drawn, so a shape written into a row shows at the next repaint.

#include <wx/grid.h>

class t_parts_grid;

class t_part_shape_cell_renderer : public wxGridCellStringRenderer {
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new t_part_shape_cell_renderer; }
};

// Gives the parts table's Color column that renderer (the column stays
// read-only).
void show_part_shapes(t_parts_grid& grid);
