#pragma once
// The toolkit grid's table: the cells, their colours and each row's record
// kept in a t_memory_cell_table, shown through wxGridTableBase. Rows added,
// inserted or deleted through either side (the grid's own calls or the row
// rules) reach the grid through its table messages, so the two never
// disagree on the row count, and a deleted row takes its record with it.
//
// Colours are the table's, not per-cell attribute objects: a table of ten
// thousand coloured rows would otherwise hold ninety thousand of them. They
// are merged into the attribute the grid asks for when it draws a cell.

#include "grids/cell_table.h"

#include <wx/grid.h>

#include <array>

class t_grid_row_table : public wxGridTableBase, public t_memory_cell_table {
public:
  t_grid_row_table(int rows, int columns);

  // ---- wxGridTableBase ------------------------------------------------------
  int GetNumberRows() override { return row_count(); }
  int GetNumberCols() override { return column_count(); }
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  bool IsEmptyCell(int row, int col) override;
  void Clear() override;
  bool InsertRows(size_t position, size_t count) override;
  bool AppendRows(size_t count) override;
  bool DeleteRows(size_t position, size_t count) override;
  wxString GetColLabelValue(int col) override;
  void SetColLabelValue(int col, const wxString& label) override;
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

  // ---- t_cell_table: rows appended here reach the grid too ----------------------
  void append_rows(int count) override;
  void set_background(int row, int column, std::int32_t colour) override;
  void set_text_colour(int row, int column, t_text_colour colour) override;

private:
  void notify(int message, int first, int second);
  void drop_cached_attribute(int row, int column);

  std::array<wxString, 16> labels_;
};

// Colour values of the tables (red in the low byte) to and from the toolkit.
wxColour colour_of_value(std::int32_t value);
std::int32_t value_of_colour(const wxColour& colour);
