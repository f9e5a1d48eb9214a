/*
 * Implements the parts and stock tables as grid windows. The shared base handles layout,
 * clipboard, keys and events, and asks the derived grid for its columns, its checks and what a
 * click does. A typed text first passes on_cell_changing, which vetoes it or calls edited() to
 * have the host drop its results, and on_cell_changed then applies the row rules. The work on rows
 * is done by free functions, often of the same name as the method; the methods add a paint lock, a
 * repaint and wider row labels. setup_grid creates the table, so it must run before any method
 * that touches cells.
 */
#include "grids/wx/table_grids.h"

#include "messages/message_reporter.h"
#include "foundation/wide_string.h"
#include "grids/clipboard_text.h"
#include "grids/column_layout.h"
#include "grids/record_rows.h"
#include "project/import_fields.h"
#include "project/project_document.h"
#include "project/value_checks.h"
#include "settings/interface_settings.h"
#include "settings/wx/font_conversions.h"
#include "texts/message_table.h"

#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// The maps start-up gives the settings; used when no settings exist.
const t_interface_settings& start_up_maps()
{
  // Built at the first call and kept until the program ends, so the references columns() returns
  // from it stay valid.
  static const t_interface_settings settings = [] {
    t_interface_settings s;
    init_grid_column_maps(s);
    define_import_columns(s);
    return s;
  }();
  return settings;
}

const t_interface_settings& settings()
{
  // Looked up at each call, so the grids follow the_settings as soon as it is set.
  return the_settings != nullptr ? *the_settings : start_up_maps();
}

wxString message(int index)
{
  return wxString::FromUTF8(message_texts[index]);
}

}  // namespace

// ---- Shared ---------------------------------------------------------------------------

t_table_grid::t_table_grid(wxWindow* parent, t_grid_host& host, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED, "grid"), host_(host)
{
  for (std::wstring_view choice : k_grain_choices)
    grain_choices.Add(wxString(choice.data(), choice.size()));
  // Both tables share these handlers; each stands for the two tables' own:
  // on_left_click for on_parts_grid_cell_left_click and
  // on_stock_grid_left_click, on_right_click for on_parts_grid_right_click
  // and on_stock_grid_right_click, on_cell_changed for
  // on_parts_grid_cell_changed and on_stock_grid_cell_changed, on_key_down
  // for on_parts_grid_key_down and on_stock_grid_key_down.
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, &t_table_grid::on_left_click, this);
  Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &t_table_grid::on_right_click, this);
  Bind(wxEVT_GRID_CELL_CHANGING, &t_table_grid::on_cell_changing, this);
  Bind(wxEVT_GRID_CELL_CHANGED, &t_table_grid::on_cell_changed, this);
  Bind(wxEVT_KEY_DOWN, &t_table_grid::on_key_down, this);
}

// Must run once the derived grid is fully constructed: it calls column_set and row_rule_columns,
// and a call from the base constructor would not reach the derived versions.
void t_table_grid::setup_grid()
{
  SetDefaultColSize(65);
  table_ = new t_grid_row_table(k_grid_start_rows, k_grid_columns);
  // The true makes the grid own the table and delete it; table_ is only a second way to reach the
  // cells.
  SetTable(table_, true, wxGridSelectCells);
  const auto columns = column_set();
  for (int c = 0; c < k_grid_columns; ++c) {
    // SetColAttr takes over the reference to the attribute, so each column needs a new one and
    // nothing is released here.
    auto* attr = new wxGridCellAttr;
    switch (columns[static_cast<std::size_t>(c)].editor) {
    case t_column_editor::text: attr->SetEditor(new wxGridCellTextEditor); break;
    case t_column_editor::grain: attr->SetEditor(new wxGridCellChoiceEditor(grain_choices, false)); break;
    case t_column_editor::check_box:
      attr->SetEditor(new wxGridCellBoolEditor);
      attr->SetRenderer(new wxGridCellBoolRenderer);
      // Read-only keeps the grid's own editor from changing the box; a tick changes through
      // left_click, and so does the colour cell below.
      attr->SetReadOnly(true);
      break;
    case t_column_editor::colour: attr->SetReadOnly(true); break;
    }
    SetColAttr(c, attr);
  }
  EnableDragColMove(false);
  EnableDragGridSize(false);
  DisableDragRowSize();
  tick_every_row(*table_, row_rule_columns());
  SetRowLabelSize(35);
  SetColMinimalAcceptableWidth(k_minimal_column_width);
  SetRowMinimalAcceptableHeight(20);
  use_grid_font(true);
}

// Reads the font option anew at each call, so a changed option shows after the next one. The label
// font changes only when labels_too is set.
void t_table_grid::use_grid_font(bool labels_too)
{
  wxFont font = GetFont();
  apply_font_description(font, settings().interface_options.font_grid);
  if (labels_too) {
    SetLabelFont(font);
    fit_row_labels();
  }
  // Set before the measuring below, which reads the default cell font back.
  SetDefaultCellFont(font);
  // Every cell uses the grid font, so every row wants the same height;
  // measuring it once keeps writing ten thousand rows quick.
  wxMemoryDC dc;
  dc.SetFont(GetDefaultCellFont());
  const int height = dc.GetTextExtent("Wg|").GetHeight() + 6;
  // The true resizes the existing rows as well. A text 12 pixels high gives 18, which is raised to
  // 20, the minimum height setup_grid also sets.
  SetDefaultRowSize(std::max(height, 20), true);
}

void t_table_grid::set_column_labels()
{
  const auto columns = column_set();
  for (int c = 0; c < k_grid_columns; ++c) {
    const int title = columns[static_cast<std::size_t>(c)].title;
    // A negative title index stands for a column without a title.
    SetColLabelValue(c, title >= 0 ? message(title) : wxString());
  }
  fit_column_titles(*this);
}

void t_table_grid::clear_grid()
{
  wxGridUpdateLocker batch(this);
  ::clear_grid(*table_, row_rule_columns());
  ForceRefresh();
}

void t_table_grid::restore_column_widths(std::span<int> stored)
{
  const std::vector<int> widths = widths_to_restore(stored, GetNumberCols());
  if (widths.empty())
    return;
  // The first width belongs to the row labels, so widths[3] goes to column 2; store_column_widths
  // hands over the same two kinds of width. The fits afterwards widen whatever is too narrow for
  // the present labels and font.
  SetRowLabelSize(widths[0]);
  for (std::size_t i = 1; i < widths.size(); ++i)
    SetColSize(static_cast<int>(i) - 1, widths[i]);
  fit_row_labels();
  fit_column_titles(*this);
}

void t_table_grid::store_column_widths(std::span<int> stored) const
{
  std::vector<int> widths;
  for (int c = 0; c < GetNumberCols(); ++c)
    widths.push_back(GetColSize(c));
  store_widths(stored, GetRowLabelSize(), widths);
}

void t_table_grid::show_column(int column, bool shown)
{
  // A column the table does not have is negative in its map, and callers pass it on unchecked.
  if (column < 0 || column >= GetNumberCols())
    return;
  if (shown) {
    ShowCol(column);
    // Hidden columns are left out when titles are fitted, so a column coming back may be too
    // narrow for its title.
    fit_column_titles(*this);
  } else {
    HideCol(column);
  }
}

int t_table_grid::fraction_step() const
{
  return host_.grid_project().technical_parameters.round_to_fractional_index;
}

double t_table_grid::smallest_dimension() const
{
  return host_.grid_project().technical_parameters.rectangular.precision;
}

void t_table_grid::report(const std::optional<t_grid_problem>& problem)
{
  if (!problem)
    return;
  report_message(grid_problem_text(*problem), "Message", t_message_icon::error);
  SelectBlock(problem->row, problem->column, problem->row, problem->column);
  MakeCellVisible(problem->row, problem->column);
}

bool t_table_grid::validate_cells()
{
  // The open editor's text is not in the table yet. Saving it sends the changing event, so a text
  // on_cell_changing refuses never reaches the table and the check then sees the old one.
  if (IsCellEditControlEnabled())
    SaveEditControlValue();
  // Declared outside the block so that the paint lock is gone before report shows its message and
  // scrolls to the cell.
  std::optional<t_grid_problem> problem;
  {
    wxGridUpdateLocker batch(this);
    problem = check_cells();
  }
  ForceRefresh();
  report(problem);
  return !problem;
}

void t_table_grid::edited()
{
  // The derived versions call this first and then set their own modified flag.
  host_.grid_dropped_results();
}

void t_table_grid::copy_selection_to_clipboard()
{
  const std::wstring text = join_selected_cells(*table_, [this](int r, int c) { return IsInSelection(r, c); });
  wxClipboardLocker locker;
  if (!locker)
    return;
  wxTheClipboard->Clear();
  // The clipboard takes ownership of the data object, so it is not deleted here.
  wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
}

bool t_table_grid::paste_from_clipboard()
{
  wxString text;
  {
    // The clipboard is released at the end of this block, before validate_cells may open a
    // message; kept open, it would be closed to other programs for as long as the message stands.
    wxClipboardLocker locker;
    if (!locker)
      return false;
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
      wxTheClipboard->GetData(data);
    text = data.GetText();
  }
  if (text.empty())
    return false;
  // Saved before the paste, because a text saved afterwards would overwrite what was pasted into
  // that cell.
  if (IsCellEditControlEnabled())
    SaveEditControlValue();
  {
    wxGridUpdateLocker batch(this);
    // Without a cursor the grid gives -1, and the paste then starts at row or column 0.
    paste_text_into_table(*table_, text.ToStdWstring(), std::max(GetGridCursorRow(), 0),
                          std::max(GetGridCursorCol(), 0), true, row_rule_columns().use_it);
    fit_row_labels();
  }
  ForceRefresh();
  // The outcome does not undo the paste: pasted texts stay in the table and the user is shown the
  // problem. The true returned below means that text was pasted, not that it passed the check.
  validate_cells();
  edited();
  return true;
}

void t_table_grid::delete_row(int row)
{
  if (row < 0 || row >= GetNumberRows())
    return;
  DeleteRows(row, 1);
  edited();
}

void t_table_grid::clear_selected_cells()
{
  // While an editor is open, the key belongs to the text in it.
  if (IsCellEditControlEnabled())
    return;
  const bool selection = IsSelection();
  const int cursor_row = GetGridCursorRow();
  const int cursor_column = GetGridCursorCol();
  bool changed = false;
  {
    wxGridUpdateLocker batch(this);
    changed = clear_cells(*table_, row_rule_columns(), column_set(), [&](int row, int column) {
      // Hidden columns are passed over even inside a selection, so clearing a whole row leaves the
      // values the user cannot see.
      if (!IsColShown(column))
        return false;
      return selection ? IsInSelection(row, column) : row == cursor_row && column == cursor_column;
    });
  }
  ForceRefresh();
  if (changed)
    edited();
}

// Call this after anything that may add rows: going from 999 to 1000 rows needs a fourth digit.
// The last row's number has the most digits, so it alone is measured. The width only grows, which
// keeps a wider one set by the user.
void t_table_grid::fit_row_labels()
{
  wxMemoryDC dc;
  dc.SetFont(GetLabelFont());
  // The label is drawn inside a margin of a few pixels on each side.
  const int needed = dc.GetTextExtent(wxString::Format("%d", GetNumberRows())).GetWidth() + 12;
  if (GetRowLabelSize() < needed)
    SetRowLabelSize(needed);
}

void fit_column_titles(wxGrid& grid)
{
  wxMemoryDC dc;
  dc.SetFont(grid.GetLabelFont());
  for (int c = 0; c < grid.GetNumberCols(); ++c) {
    // Giving a hidden column a width would show it again.
    if (!grid.IsColShown(c))
      continue;
    // The title is drawn inside a margin of a few pixels on each side.
    const int needed = dc.GetTextExtent(grid.GetColLabelValue(c)).GetWidth() + 12;
    // Widths only grow: with 90 needed, a column of 65 becomes 90 and one of 120 stays.
    if (grid.GetColSize(c) < needed)
      grid.SetColSize(c, needed);
  }
}

void fit_row_titles(wxGrid& grid)
{
  wxMemoryDC dc;
  dc.SetFont(grid.GetLabelFont());
  int needed = 0;
  // Row titles can be any text here, so each is measured, unlike the plain numbers in
  // fit_row_labels.
  for (int r = 0; r < grid.GetNumberRows(); ++r)
    needed = std::max(needed, dc.GetTextExtent(grid.GetRowLabelValue(r)).GetWidth() + 12);
  if (grid.GetRowLabelSize() < needed)
    grid.SetRowLabelSize(needed);
}

void t_table_grid::append_ticked_rows(int count)
{
  if (count <= 0)
    return;
  // Taken before the append, so it is the first new row: 5 rows added to 40 are rows 40 to 44.
  const int first = GetNumberRows();
  {
    wxGridUpdateLocker batch(this);
    AppendRows(count);
    for (int row = first; row < GetNumberRows(); ++row)
      table_->set_text(row, row_rule_columns().use_it, use_it_text(true));
    fit_row_labels();
  }
  ForceRefresh();
}

void t_table_grid::append_ticked_row()
{
  AppendRows(1);
  table_->set_text(GetNumberRows() - 1, row_rule_columns().use_it, use_it_text(true));
  fit_row_labels();
}

// ---- Events ------------------------------------------------------------------------------

void t_table_grid::on_left_click(wxGridEvent& event)
{
  if (event.GetRow() >= 0 && event.GetRow() < GetNumberRows())
    left_click(event.GetRow(), event.GetCol());
  // Without Skip the grid would take the click as dealt with and not move its cursor to the cell.
  event.Skip();
}

void t_table_grid::on_right_click(wxGridEvent& event)
{
  // A click below the last row (or beside the last column) names no row.
  const int row = event.GetRow();
  if (row < 0 || row >= GetNumberRows())
    return;
  host_.grid_context_menu(*this, row);
}

void t_table_grid::on_cell_changing(wxGridEvent& event)
{
  // The event carries the new text while the table still holds the old one; the veto makes the
  // grid keep the old.
  if (const auto problem = typed_problem(event.GetString().ToStdWstring(), event.GetCol())) {
    report_message(*problem, "Message", t_message_icon::error);
    event.Veto();
    return;
  }
  // Runs before the new text is stored, so whatever the host does in response cannot read it from
  // the table yet.
  edited();
}

void t_table_grid::on_cell_changed(wxGridEvent& event)
{
  // The row rules read the cells, so they have to wait until the new text is stored, which is the
  // case only in this second event.
  release_free_row(*table_, row_rule_columns(), event.GetRow());
  event.Skip();
}

void t_table_grid::on_key_down(wxKeyEvent& event)
{
  const int key = event.GetKeyCode();
  if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && !event.HasAnyModifiers() && !IsCellEditControlEnabled()) {
    // Not passed on: the grid would open the cell's editor and delete its
    // first character.
    clear_selected_cells();
    return;
  }
  // The new row is added before Skip passes the key on, so the grid can then move the cursor down
  // into it. In a table without rows both sides are -1, and the key adds the first row.
  if (event.GetKeyCode() == WXK_DOWN && GetGridCursorRow() == GetNumberRows() - 1) {
    append_ticked_row();
  } else if (event.ControlDown() && (event.GetKeyCode() == 'C' || event.GetUnicodeKey() == 'C')) {
    copy_selection_to_clipboard();
  } else if (event.ControlDown() && (event.GetKeyCode() == 'V' || event.GetUnicodeKey() == 'V')) {
    paste_from_clipboard();
  }
  event.Skip();
}

// ---- Parts ---------------------------------------------------------------------------------

t_parts_grid::t_parts_grid(wxWindow* parent, t_grid_host& host, wxWindowID id) : t_table_grid(parent, host, id) {}

const t_parts_column_map& t_parts_grid::columns() const
{
  return settings().parts_columns;
}

t_row_columns t_parts_grid::row_rule_columns() const
{
  return row_columns(columns());
}

std::array<t_grid_column, k_grid_columns> t_parts_grid::column_set() const
{
  return parts_grid_columns(columns());
}

std::optional<t_grid_problem> t_parts_grid::check_cells()
{
  return ::validate_parts_grid(*table_, columns(), fraction_step());
}

std::optional<std::string> t_parts_grid::typed_problem(std::wstring_view text, int column) const
{
  return typed_parts_cell_problem(text, column, columns(), smallest_dimension());
}

void t_parts_grid::edited()
{
  t_table_grid::edited();
  modified = true;
  host_.grid_parts_modified();
}

void t_parts_grid::left_click(int row, int column)
{
  // A negative entry means that the table lacks the column, hence the >= 0 beside each comparison.
  const t_parts_column_map& m = columns();
  if (column == m.Color && m.Color >= 0) {
    choose_row_colour(row);
  } else if (column == m.use_it && m.use_it >= 0) {
    toggle_use_it(*table_, row_rule_columns(), row);
    // The text colour of the whole row depends on Use it, so the whole row is repainted; a Mirror
    // tick below touches its own cell alone.
    RefreshBlock(row, 0, row, GetNumberCols() - 1);
    edited();
  } else if (column == m.Mirror && m.Mirror >= 0) {
    table_->set_text(row, m.Mirror, use_it_text(!use_it_text_is_ticked(table_->text(row, m.Mirror))));
    RefreshBlock(row, m.Mirror, row, m.Mirror);
    edited();
  }
  // Reached for a click on any cell, changed or not. After a tick, edited() has already made the
  // same call, so the host's handler must cope with two in a row.
  host_.grid_parts_modified();
}

void t_parts_grid::choose_row_colour(int row)
{
  const int column = columns().Color;
  if (column < 0 || row < 0 || row >= GetNumberRows())
    return;
  wxColourData data;
  data.SetColour(colour_of_value(table_->background(row, column)));
  wxColourDialog dialog(wxGetTopLevelParent(this), &data);
  if (dialog.ShowModal() != wxID_OK)
    return;
  const std::int32_t colour = value_of_colour(dialog.GetColourData().GetColour());
  table_->set_background(row, column, colour);
  RefreshBlock(row, column, row, column);
  // A colour changes no layout: the results stay, their pieces recoloured.
  const int position = list_position_of_row(*table_, row_rule_columns(), row);
  // The position counts filled rows, not table rows: with rows 0 and 3 filled, row 3 is part 1.
  // The host hears of it only if at least one piece changed colour.
  if (recolour_part_pieces(host_.grid_project(), position, colour) > 0)
    host_.grid_pieces_recoloured();
  // Set directly and not through edited(), which would make the host drop the results.
  modified = true;
  host_.grid_parts_modified();
}

void t_parts_grid::grid_to_parts_list(t_parts_list& list) const
{
  ::grid_to_parts_list(*table_, columns(), list);
}

bool t_parts_grid::checked_grid_to_parts_list(t_parts_list& list)
{
  // Returns before the list is touched, so on false it still holds its former parts.
  if (!validate_cells())
    return false;
  grid_to_parts_list(list);
  return true;
}

void t_parts_grid::parts_list_to_grid(const t_parts_list& list)
{
  {
    wxGridUpdateLocker batch(this);
    ::parts_list_to_grid(*table_, columns(), list);
    // Fits the rows, including those just added, to the cell font and leaves the label font alone.
    use_grid_font(false);
    fit_row_labels();
  }
  ForceRefresh();
}

int t_parts_grid::append_part_row(const t_part& part)
{
  // Without the :: the name would find this method, which hides the free function.
  const int row = ::append_part_row(*table_, columns(), part);
  fit_row_labels();
  RefreshBlock(row, 0, row, GetNumberCols() - 1);
  return row;
}

void t_parts_grid::append_parts_list(const t_parts_list& list)
{
  {
    wxGridUpdateLocker batch(this);
    ::append_parts_list(*table_, columns(), list);
    fit_row_labels();
  }
  ForceRefresh();
}

bool t_parts_grid::sort_parts(int column, bool ascending)
{
  // The sort moves parts between rows, so a text saved only afterwards could land on a different
  // part.
  if (IsCellEditControlEnabled())
    SaveEditControlValue();
  t_sort_outcome outcome;
  {
    wxGridUpdateLocker batch(this);
    outcome = ::sort_parts(*table_, columns(), column, ascending, fraction_step());
  }
  ForceRefresh();
  report(outcome.problem);
  // A column the parts cannot be sorted by gets no arrow, though the table may still be rewritten
  // in its old order. The return value tells only about the rewriting.
  if (outcome.indicated)
    SetSortingColumn(column, ascending);
  return outcome.rewritten;
}

void t_parts_grid::mark_unplaced_parts()
{
  ::mark_unplaced_parts(*table_, columns(), host_.grid_project());
  // Setting a text colour drops the cached attribute but draws nothing, so the repaint has to be
  // asked for.
  ForceRefresh();
}

void t_parts_grid::grey_rows_not_in_use()
{
  ::grey_rows_not_in_use(*table_, row_rule_columns());
  ForceRefresh();
}

// ---- Stock ---------------------------------------------------------------------------------

t_stock_grid::t_stock_grid(wxWindow* parent, t_grid_host& host, wxWindowID id) : t_table_grid(parent, host, id) {}

const t_stock_column_map& t_stock_grid::columns() const
{
  return settings().stock_columns;
}

t_row_columns t_stock_grid::row_rule_columns() const
{
  return row_columns(columns());
}

std::array<t_grid_column, k_grid_columns> t_stock_grid::column_set() const
{
  return stock_grid_columns(columns());
}

std::optional<t_grid_problem> t_stock_grid::check_cells()
{
  return ::validate_stock_grid(*table_, columns(), fraction_step());
}

std::optional<std::string> t_stock_grid::typed_problem(std::wstring_view text, int column) const
{
  return typed_stock_cell_problem(text, column, columns(), smallest_dimension());
}

void t_stock_grid::edited()
{
  // The host is told only that results are dropped; there is no further call as for parts.
  t_table_grid::edited();
  modified = true;
}

void t_stock_grid::left_click(int row, int column)
{
  // Clicks on other stock columns change nothing and are not passed to the host.
  if (column == columns().use_it && column >= 0) {
    toggle_use_it(*table_, row_rule_columns(), row);
    RefreshBlock(row, 0, row, GetNumberCols() - 1);
    edited();
  }
}

void t_stock_grid::grid_to_stock_list(t_stock_list& list) const
{
  ::grid_to_stock_list(*table_, columns(), list);
}

bool t_stock_grid::checked_grid_to_stock_list(t_stock_list& list)
{
  // As for parts, a failed check leaves the list as it was.
  if (!validate_cells())
    return false;
  grid_to_stock_list(list);
  return true;
}

void t_stock_grid::stock_list_to_grid(const t_stock_list& list)
{
  {
    wxGridUpdateLocker batch(this);
    ::stock_list_to_grid(*table_, columns(), list);
    use_grid_font(false);
    fit_row_labels();
  }
  ForceRefresh();
}

int t_stock_grid::append_stock_row(const t_stock& entry)
{
  // Declared outside the block because the repaint and the return come after the paint lock has
  // ended.
  int row = 0;
  {
    wxGridUpdateLocker batch(this);
    row = ::append_stock_row(*table_, columns(), entry);
    fit_row_labels();
  }
  RefreshBlock(row, 0, row, GetNumberCols() - 1);
  return row;
}

void t_stock_grid::append_stock_list(const t_stock_list& list)
{
  {
    wxGridUpdateLocker batch(this);
    ::append_stock_list(*table_, columns(), list);
    fit_row_labels();
  }
  ForceRefresh();
}

// ---- Columns menus -------------------------------------------------------------------------

void apply_column_visibility(t_parts_grid& grid, const t_interface_layout& layout)
{
  // Each entry pairs two member pointers, one to the column's position in the map and one to its
  // flag in the layout; a flag of 0 hides the column.
  for (const auto& f : parts_column_flags())
    grid.show_column(grid.columns().*f.column, layout.*f.flag != 0);
}

void apply_column_visibility(t_stock_grid& grid, const t_interface_layout& layout)
{
  for (const auto& f : stock_column_flags())
    grid.show_column(grid.columns().*f.column, layout.*f.flag != 0);
}

void toggle_parts_column(t_parts_grid& grid, t_interface_layout& layout, int item)
{
  // The item is an index into the flag list, so the menu must keep that list's order; an index
  // outside it is ignored.
  if (item < 0 || item >= static_cast<int>(parts_column_flags().size()))
    return;
  const auto& f = parts_column_flags()[static_cast<std::size_t>(item)];
  // The result of toggling the layout's flag is used as the column's new state, which keeps the
  // two in step. For a column the table lacks, the flag still changes and show_column does
  // nothing.
  grid.show_column(grid.columns().*f.column, toggle_column_flag(layout, f.flag));
}

void toggle_stock_column(t_stock_grid& grid, t_interface_layout& layout, int item)
{
  // Here the item counts in the stock table's own list, so an index from the parts menu must not
  // be passed.
  if (item < 0 || item >= static_cast<int>(stock_column_flags().size()))
    return;
  const auto& f = stock_column_flags()[static_cast<std::size_t>(item)];
  grid.show_column(grid.columns().*f.column, toggle_column_flag(layout, f.flag));
}
