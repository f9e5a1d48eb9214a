/*
 * Joins the toolkit's table interface to the cell store. Texts are read from and written to the
 * store directly; a change in the number of rows is made in the store first and then told to the
 * grid as a table message. A colour change drops the grid's cached attribute, so that GetAttr
 * merges the new colour when the cell is next drawn.
 */
#include "grids/wx/grid_row_table.h"

#include "grids/grid_columns.h"

#include <wx/settings.h>

t_grid_row_table::t_grid_row_table(int rows, int columns) : t_memory_cell_table(rows, columns) {}

wxString t_grid_row_table::GetValue(int row, int col)
{
  return wxString(text(row, col));
}

void t_grid_row_table::SetValue(int row, int col, const wxString& value)
{
  set_text(row, col, value.ToStdWstring());
}

bool t_grid_row_table::IsEmptyCell(int row, int col)
{
  return text(row, col).empty();
}

void t_grid_row_table::Clear()
{
  for (int r = 0; r < row_count(); ++r)
    for (int c = 0; c < column_count(); ++c)
      set_text(r, c, L"");
}

void t_grid_row_table::notify(int message, int first, int second)
{
  // Until SetTable has attached the table there is no view, and the store changes alone.
  if (wxGrid* grid = GetView()) {
    wxGridTableMessage m(this, message, first, second);
    grid->ProcessTableMessage(m);
  }
}

bool t_grid_row_table::InsertRows(size_t position, size_t count)
{
  // A position past the end becomes the end: 12 in a table of 10 rows inserts at 10.
  const int at = std::min(static_cast<int>(position), row_count());
  insert_rows(at, static_cast<int>(count));
  notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, at, static_cast<int>(count));
  return true;
}

bool t_grid_row_table::AppendRows(size_t count)
{
  // The qualified name matters: a plain append_rows would reach the override below, which calls
  // AppendRows again, without end.
  t_memory_cell_table::append_rows(static_cast<int>(count));
  notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(count), 0);
  return true;
}

bool t_grid_row_table::DeleteRows(size_t position, size_t count)
{
  const int at = static_cast<int>(position);
  if (at < 0 || at >= row_count())
    return false;
  // Deleting 5 rows from row 8 of 10 removes 2, and the message carries that 2, so the grid's
  // count falls by the same amount.
  const int n = std::min(static_cast<int>(count), row_count() - at);
  delete_rows(at, n);
  notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, at, n);
  return true;
}

void t_grid_row_table::append_rows(int count)
{
  if (count > 0)
    AppendRows(static_cast<size_t>(count));
}

wxString t_grid_row_table::GetColLabelValue(int col)
{
  if (col >= 0 && col < static_cast<int>(labels_.size()))
    return labels_[static_cast<std::size_t>(col)];
  return wxString();
}

void t_grid_row_table::SetColLabelValue(int col, const wxString& label)
{
  if (col >= 0 && col < static_cast<int>(labels_.size()))
    labels_[static_cast<std::size_t>(col)] = label;
}

void t_grid_row_table::drop_cached_attribute(int row, int column)
{
  // This paints nothing; the caller refreshes the cells it changed.
  if (wxGrid* grid = GetView())
    grid->RefreshAttr(row, column);
}

void t_grid_row_table::set_background(int row, int column, std::int32_t colour)
{
  t_memory_cell_table::set_background(row, column, colour);
  drop_cached_attribute(row, column);
}

void t_grid_row_table::set_text_colour(int row, int column, t_text_colour colour)
{
  t_memory_cell_table::set_text_colour(row, column, colour);
  drop_cached_attribute(row, column);
}

wxGridCellAttr* t_grid_row_table::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind)
{
  wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind);
  const t_text_colour colour = text_colour(row, col);
  const bool coloured = has_background(row, col);
  if (colour == t_text_colour::normal && !coloured)
    return attr;
  // The attribute may be shared by the whole column, so the colours go into a clone. The caller
  // gets the clone's reference, and the one held on the original is released.
  wxGridCellAttr* merged = attr ? attr->Clone() : new wxGridCellAttr;
  if (attr)
    attr->DecRef();
  if (colour == t_text_colour::grey)
    merged->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  else if (colour == t_text_colour::red)
    merged->SetTextColour(*wxRED);
  if (coloured)
    merged->SetBackgroundColour(colour_of_value(background(row, col)));
  return merged;
}

wxColour colour_of_value(std::int32_t value)
{
  return wxColour(static_cast<unsigned char>(value & 0xff), static_cast<unsigned char>((value >> 8) & 0xff),
                  static_cast<unsigned char>((value >> 16) & 0xff));
}

std::int32_t value_of_colour(const wxColour& colour)
{
  return colour_value(colour.Red(), colour.Green(), colour.Blue());
}
