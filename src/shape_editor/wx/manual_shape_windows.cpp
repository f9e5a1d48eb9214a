/*
 * Runs the dialogs in which the user types the numbers of a shape. One shared window builds a
 * column of labelled fields, and the circle, rectangle, regular polygon and L and J windows supply
 * labels, starting values and the check that OK runs. Each showing rewrites the labels from the
 * message table; OK closes a window only when its check finds no fault, and callers then read the
 * values back from the texts. The polygon window follows the same course with a grid, whose rows
 * travel as text to and from a polygon or a vertex file.
 */
#include "shape_editor/wx/manual_shape_windows.h"

#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include <algorithm>
#include <array>
#include <utility>

#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "foundation/geometry/polygon.h"
#include "settings/interface_layout.h"
#include "texts/message_table.h"

namespace {

// The table is read at each call, so a label set again later shows whatever the table holds by
// then.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

std::string utf8(const wxString& value)
{
  return value.utf8_string();
}

// Keeps the dialog at least as large as its contents after a relabelling,
// so a language with longer words is not cut off.
void grow_to_contents(wxDialog& dialog)
{
  dialog.Layout();
  const wxSize best = dialog.GetBestSize();
  const wxSize now = dialog.GetSize();
  if (best.x > now.x || best.y > now.y) {
    // Each direction grows on its own: a best size of 320 x 200 against a current 300 x 260 gives
    // 320 x 260, so nothing shrinks.
    const wxSize grown(std::max(best.x, now.x), std::max(best.y, now.y));
    dialog.SetMinSize(grown);
    dialog.SetSize(grown);
  }
}

}  // namespace

// ---- One column of number fields ---------------------------------------------------

t_manual_number_window::t_manual_number_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                               const wxSize& size, const wxIcon& icon,
                                               std::span<const char* const> created,
                                               std::span<const char* const> initial, bool expand_buttons)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  if (icon.IsOk())
    SetIcon(icon);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Labels and fields are stored in step, so one index names a field here, in the texts given to
  // check and in the fault it returns. A field without an initial text starts empty.
  for (std::size_t i = 0; i < created.size(); ++i) {
    auto* label = new wxStaticText(this, wxID_ANY, created[i], wxDefaultPosition, wxDefaultSize, 0, "staticText");
    auto* field = new wxTextCtrl(this, wxID_ANY, i < initial.size() ? initial[i] : "", wxDefaultPosition, wxDefaultSize,
                                 0, wxDefaultValidator, "text");
    labels.push_back(label);
    fields.push_back(field);
    column->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(field, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  }
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(column, 1, wxEXPAND, 0);
  whole->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, (expand_buttons ? wxEXPAND : 0) | wxALL, 5);
  // Fitting replaces the size passed to the constructor with the one the contents need.
  SetSizerAndFit(whole);

  Bind(wxEVT_SHOW, &t_manual_number_window::on_show, this);
  // These handlers take the place of the dialog's own button handling, which would close the
  // window on OK without running check. They do not skip the event, so that handling stays out.
  Bind(wxEVT_BUTTON, &t_manual_number_window::on_ok, this, wxID_OK);
  Bind(wxEVT_BUTTON, &t_manual_number_window::on_cancel, this, wxID_CANCEL);
}

std::vector<std::string> t_manual_number_window::field_texts() const
{
  std::vector<std::string> texts;
  texts.reserve(fields.size());
  for (const wxTextCtrl* field : fields)
    texts.push_back(utf8(field->GetValue()));
  return texts;
}

// ChangeValue sends no text event, unlike SetValue. The text has six significant digits, so
// 1234.5678 is shown, and later read back, as 1234.57.
void t_manual_number_window::write_number(int field, double value)
{
  fields[static_cast<std::size_t>(field)]->ChangeValue(wxString::FromUTF8(format_general(value)));
}

// Reads whatever the field holds now, without checking it; the result is meaningful once OK has
// accepted the texts. The index must be that of an existing field.
double t_manual_number_window::read_number(int field) const
{
  return read_number_text(utf8(fields[static_cast<std::size_t>(field)]->GetValue()));
}

void t_manual_number_window::on_ok(wxCommandEvent&)
{
  // The texts are read once, so the check judges one consistent set.
  const std::vector<std::string> texts = field_texts();
  const t_field_fault fault = check(texts);
  if (!fault.ok()) {
    report_message(fault.message, "Message");
    // The focus moves to the field at fault and the window stays open with everything typed still
    // in place. An index outside the fields just leaves the focus alone.
    if (fault.field >= 0 && fault.field < static_cast<int>(fields.size()))
      fields[static_cast<std::size_t>(fault.field)]->SetFocus();
    return;
  }
  end_with(wxID_OK);
}

// Nothing is checked or restored: the typed texts stay in the fields until they are written again.
void t_manual_number_window::on_cancel(wxCommandEvent&)
{
  end_with(wxID_CANCEL);
}

void t_manual_number_window::on_show(wxShowEvent& event)
{
  event.Skip();
  // The event also arrives when the window is hidden, and then there is nothing to prepare.
  if (!event.IsShown())
    return;
  // The labels belong to the derived window, which the shared constructor cannot reach, so they
  // are set here. Growing must follow, because it measures the new labels.
  set_texts();
  grow_to_contents(*this);
  if (!fields.empty())
    fields.front()->SetFocus();
}

void t_manual_number_window::end_with(int code)
{
  // EndModal is valid only while the dialog runs modally. A window shown with Show keeps the code
  // for its caller and is hidden, not destroyed, so its fields can still be read.
  if (IsModal())
    EndModal(code);
  else {
    SetReturnCode(code);
    Hide();
  }
}

// ---- Circle ------------------------------------------------------------------------

namespace {
// Placeholders until set_texts replaces them at the first showing; their number decides how many
// fields are created.
constexpr std::array<const char*, 3> circle_labels{"Center X", "Center Y", "Radius"};
// The constructor overwrites these through reset_values, so a change of default has to be made
// there as well.
constexpr std::array<const char*, 3> circle_defaults{"0", "0", "10"};
}  // namespace

t_manual_circle_window::t_manual_circle_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                               const wxSize& size, const wxIcon& icon)
    : t_manual_number_window(parent, title, position, size, icon, circle_labels, circle_defaults)
{
  reset_values();
}

// The field order, centre x, centre y, radius, is the one check_circle_texts expects; set_values,
// get_values and set_texts must keep to it.
void t_manual_circle_window::set_values(double center_x, double center_y, double radius)
{
  write_number(0, center_x);
  write_number(1, center_y);
  write_number(2, radius);
}

void t_manual_circle_window::reset_values()
{
  set_values(0, 0, 10);
}

// Every pointer is written without a test, so none may be null. The same holds for the other
// number windows.
void t_manual_circle_window::get_values(double* center_x, double* center_y, double* radius) const
{
  *center_x = read_number(0);
  *center_y = read_number(1);
  *radius = read_number(2);
}

void t_manual_circle_window::set_texts()
{
  labels[0]->SetLabel(text(msg_center) + " X");
  labels[1]->SetLabel(text(msg_center) + " Y");
  labels[2]->SetLabel(text(msg_radius));
}

t_field_fault t_manual_circle_window::check(std::span<const std::string> texts) const
{
  return check_circle_texts(texts);
}

// ---- Rectangle ---------------------------------------------------------------------

namespace {
// Four entries make four fields, in the order check_rectangle_texts reads them.
constexpr std::array<const char*, 4> rectangle_labels{"X", "Y", "Length", "Width"};
constexpr std::array<const char*, 4> rectangle_defaults{"0", "0", "10", "20"};
}  // namespace

// The final false leaves the button row at its own width; the other number windows stretch it
// across the dialog.
t_manual_rectangle_window::t_manual_rectangle_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                     const wxSize& size, const wxIcon& icon)
    : t_manual_number_window(parent, title, position, size, icon, rectangle_labels, rectangle_defaults, false)
{
  reset_values();
}

void t_manual_rectangle_window::set_values(double x, double y, double length, double width)
{
  write_number(0, x);
  write_number(1, y);
  write_number(2, length);
  write_number(3, width);
}

// Also the state after construction, so a new window and a reset one show the same numbers.
void t_manual_rectangle_window::reset_values()
{
  set_values(0, 0, 10, 20);
}

void t_manual_rectangle_window::get_values(double* x, double* y, double* length, double* width) const
{
  *x = read_number(0);
  *y = read_number(1);
  *length = read_number(2);
  *width = read_number(3);
}

void t_manual_rectangle_window::set_texts()
{
  labels[0]->SetLabel("X");
  labels[1]->SetLabel("Y");
  labels[2]->SetLabel(text(msg_length_482));
  labels[3]->SetLabel(text(msg_width));
}

t_field_fault t_manual_rectangle_window::check(std::span<const std::string> texts) const
{
  return check_rectangle_texts(texts);
}

// ---- Regular polygon ---------------------------------------------------------------

namespace {
// The first field is a count and the other two are plain numbers, which is why it is written and
// read differently below.
constexpr std::array<const char*, 3> regular_labels{"Num vertices", "Radius", "Start angle"};
constexpr std::array<const char*, 3> regular_defaults{"3", "10", "0"};
}  // namespace

t_manual_regular_polygon_window::t_manual_regular_polygon_window(wxWindow* parent, const wxString& title,
                                                                 const wxPoint& position, const wxSize& size,
                                                                 const wxIcon& icon)
    : t_manual_number_window(parent, title, position, size, icon, regular_labels, regular_defaults)
{
  reset_values();
}

void t_manual_regular_polygon_window::set_values(std::int64_t vertex_count, double radius, double start_angle)
{
  // Written as a whole number: write_number would show 1234567 as 1.23457e+06, which is not a
  // base-10 integer text.
  fields[0]->ChangeValue(wxString::FromUTF8(std::to_string(vertex_count)));
  write_number(1, radius);
  write_number(2, start_angle);
}

void t_manual_regular_polygon_window::reset_values()
{
  set_values(3, 10, 0);
}

// The count goes through read_count_text, so it never passes through a double on its way to the
// caller.
void t_manual_regular_polygon_window::get_values(std::int64_t* vertex_count, double* radius, double* start_angle) const
{
  *vertex_count = read_count_text(utf8(fields[0]->GetValue()));
  *radius = read_number(1);
  *start_angle = read_number(2);
}

void t_manual_regular_polygon_window::set_texts()
{
  labels[0]->SetLabel(text(msg_number_of_vertices));
  labels[1]->SetLabel(text(msg_radius));
  labels[2]->SetLabel(text(msg_starting_angle));
}

t_field_fault t_manual_regular_polygon_window::check(std::span<const std::string> texts) const
{
  return check_regular_polygon_texts(texts);
}

// ---- L and J -----------------------------------------------------------------------

namespace {
constexpr std::array<const char*, 6> l_labels{"X", "Y", "Length", "Width", "Length (interior)", "Width (interior)"};
// The defaults pass the check as they stand: interior length 40 is below length 60, and interior
// width 80 below width 100.
constexpr std::array<const char*, 6> l_defaults{"0", "0", "60", "100", "40", "80"};
}  // namespace

t_manual_l_shape_window::t_manual_l_shape_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                 const wxSize& size, const wxIcon& icon)
    : t_manual_number_window(parent, title, position, size, icon, l_labels, l_defaults)
{
  reset_values();
}

void t_manual_l_shape_window::set_values(double x, double y, double length, double width, double interior_length,
                                         double interior_width)
{
  // The position in this array is the field index, so its order must match l_labels and the
  // outputs in get_values.
  const std::array values{x, y, length, width, interior_length, interior_width};
  for (std::size_t i = 0; i < values.size(); ++i)
    write_number(static_cast<int>(i), values[i]);
}

void t_manual_l_shape_window::reset_values()
{
  set_values(0, 0, 60, 100, 40, 80);
}

void t_manual_l_shape_window::get_values(double* x, double* y, double* length, double* width, double* interior_length,
                                         double* interior_width) const
{
  // Holds the caller's pointers in field order, so the loop stores each number straight into its
  // own output.
  const std::array outputs{x, y, length, width, interior_length, interior_width};
  for (std::size_t i = 0; i < outputs.size(); ++i)
    *outputs[i] = read_number(static_cast<int>(i));
}

void t_manual_l_shape_window::set_texts()
{
  // The suffix sets the interior sizes apart from the outer ones, which use the same two words.
  const wxString interior = " (" + text(msg_interior) + ")";
  labels[0]->SetLabel("X");
  labels[1]->SetLabel("Y");
  labels[2]->SetLabel(text(msg_length_482));
  labels[3]->SetLabel(text(msg_width));
  labels[4]->SetLabel(text(msg_length_482) + interior);
  labels[5]->SetLabel(text(msg_width) + interior);
}

t_field_fault t_manual_l_shape_window::check(std::span<const std::string> texts) const
{
  return check_l_shape_texts(texts);
}

// The constructor adds nothing to the six-field window, so the fields, their order and their
// defaults are those of t_manual_l_shape_window. The same goes for t_manual_J_window.
t_manual_L_window::t_manual_L_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size, const wxIcon& icon)
    : t_manual_l_shape_window(parent, title, position, size, icon)
{}

t_manual_J_window::t_manual_J_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size, const wxIcon& icon)
    : t_manual_l_shape_window(parent, title, position, size, icon)
{}

// ---- Polygon -----------------------------------------------------------------------

t_manual_polygon_window::t_manual_polygon_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                 const wxSize& size, const wxIcon& icon, t_interface_layout* layout)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog"), layout_(layout)
{
  if (icon.IsOk())
    SetIcon(icon);
  // Each handler is bound to its own button, so the buttons need no fixed ids to be told apart.
  auto button = [this](const char* created, const wxArtID& picture,
                       void (t_manual_polygon_window::*handler)(wxCommandEvent&)) {
    auto* made =
        new wxButton(this, wxID_ANY, created, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    made->SetBitmap(wxArtProvider::GetBitmap(picture, wxART_BUTTON, wxSize(16, 16)), wxLEFT);
    made->Bind(wxEVT_BUTTON, handler, this);
    return made;
  };
  append_button = button("Add", wxART_PLUS, &t_manual_polygon_window::on_append);
  delete_button = button("Delete", wxART_MINUS, &t_manual_polygon_window::on_delete);
  insert_button = button("Insert", wxART_GO_DOWN, &t_manual_polygon_window::on_insert);
  clear_button = button("Clear", wxART_DELETE, &t_manual_polygon_window::on_clear);
  open_button = button("Load", wxART_FILE_OPEN, &t_manual_polygon_window::on_load);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // This order sets the places on screen, while the order of creation above sets the order in
  // which Tab visits the buttons.
  for (wxButton* each : {append_button, insert_button, delete_button, clear_button, open_button})
    buttons->Add(each, 0, 0, 0);

  grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(600, 400), wxBORDER_RAISED, "grid");
  grid->SetWindowVariant(wxWINDOW_VARIANT_LARGE);
  grid->SetDefaultColSize(65);
  // The table must exist before column attributes and labels can be set. It starts with one empty
  // row, ready for typing.
  grid->CreateGrid(1, k_polygon_column_count, wxGrid::wxGridSelectCells);
  // The tick columns change only by a click, never by typing.
  for (int column : {k_polygon_column_is_arc, k_polygon_column_clockwise}) {
    // The grid takes over the attribute, and the attribute its renderer and editor, so none of
    // them is deleted here. Each column needs an attribute of its own.
    auto* tick = new wxGridCellAttr;
    tick->SetRenderer(new wxGridCellBoolRenderer);
    tick->SetEditor(new wxGridCellBoolEditor);
    tick->SetReadOnly();
    grid->SetColAttr(column, tick);
  }
  for (int column = 0; column < k_polygon_column_count; ++column)
    grid->DisableColResize(column);
  grid->DisableDragColMove();
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &t_manual_polygon_window::on_cell_changed, this);
  grid->Bind(wxEVT_GRID_CELL_CHANGING, &t_manual_polygon_window::on_cell_changing, this);
  grid->Bind(wxEVT_KEY_DOWN, &t_manual_polygon_window::on_grid_key_down, this);
  grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &t_manual_polygon_window::on_cell_left_click, this);
  grid->SetRowLabelSize(35);
  // Also the floor that apply_column_widths respects when it restores stored widths.
  grid->SetColMinimalAcceptableWidth(30);
  grid->SetRowMinimalAcceptableHeight(20);
  grid->AutoSizeRows(false);

  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(buttons, 0, wxEXPAND, 0);
  whole->Add(grid, 1, wxEXPAND, 0);
  whole->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(whole);

  Bind(wxEVT_SHOW, &t_manual_polygon_window::on_show, this);
  Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_ok, this, wxID_OK);
  Bind(wxEVT_BUTTON, &t_manual_polygon_window::on_cancel, this, wxID_CANCEL);

  // The file dialog is a child of this window, which destroys it, and it serves every load. The
  // filter only narrows the list; read_vertex_file decides by the file's extension how to read it.
  file_dialog = new wxFileDialog(this, wxGetTranslation("Open files"), wxString(), wxString(),
                                 "CSV (.csv)|*.csv|Text (.txt)|*.txt|Polygon (.xml)|*.xml",
                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
}

void t_manual_polygon_window::append_empty_row()
{
  grid->AppendRows(1);
  grid->AutoSizeRows(false);
}

// Leaves exactly one empty row, so there is a cell to type in.
void t_manual_polygon_window::reset_values()
{
  set_rows({});
  append_empty_row();
}

// Reads the stored cell values. Text still in an open cell editor is not among them, so on_ok
// saves the editor before calling this.
std::vector<t_polygon_grid_row> t_manual_polygon_window::rows() const
{
  std::vector<t_polygon_grid_row> out(static_cast<std::size_t>(grid->GetNumberRows()));
  for (int r = 0; r < grid->GetNumberRows(); ++r)
    for (int c = 0; c < k_polygon_column_count; ++c)
      polygon_grid_cell(out[static_cast<std::size_t>(r)], c) = utf8(grid->GetCellValue(r, c));
  return out;
}

void t_manual_polygon_window::set_rows(std::span<const t_polygon_grid_row> rows)
{
  // An open editor belongs to a cell that is about to disappear, so it is closed before the rows
  // are deleted.
  if (grid->IsCellEditControlEnabled())
    grid->DisableCellEditControl();
  if (grid->GetNumberRows() > 0)
    grid->DeleteRows(0, grid->GetNumberRows());
  // No rows in means no rows shown; callers that want a row to type in append it themselves.
  if (rows.empty())
    return;
  grid->AppendRows(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < k_polygon_column_count; ++c)
      grid->SetCellValue(static_cast<int>(r), c, wxString::FromUTF8(polygon_grid_cell(rows[r], c)));
  grid->AutoSizeRows(false);
}

bool t_manual_polygon_window::set_polygon(const t_polygon* polygon)
{
  const std::vector<t_polygon_grid_row> shown = grid_rows_from_polygon(polygon);
  set_rows(shown);
  // A polygon that yields no rows still leaves one empty row. The result is true in either case.
  if (shown.empty())
    append_empty_row();
  return true;
}

bool t_manual_polygon_window::get_polygon(t_polygon* polygon) const
{
  if (polygon == nullptr)
    return false;
  // Built aside, so that a grid without a polygon never empties the one
  // the caller holds (an edited entry).
  t_polygon built;
  // Two vertices are enough for this conversion, whereas the check behind OK asks for three usable
  // rows.
  if (!polygon_from_grid_rows(rows(), built))
    return false;
  *polygon = std::move(built);
  return true;
}

// Judges the stored cells without a message and without closing an open editor.
bool t_manual_polygon_window::has_acceptable_polygon() const
{
  return polygon_grid_is_acceptable(rows());
}

// Runs at each showing, before the columns are widened to fit these labels.
void t_manual_polygon_window::set_texts()
{
  append_button->SetLabel(text(msg_append_114));
  insert_button->SetLabel(text(msg_insert));
  delete_button->SetLabel(text(msg_delete));
  clear_button->SetLabel(text(msg_clear));
  open_button->SetLabel(text(msg_open));
  grid->SetColLabelValue(k_polygon_column_x, "X");
  grid->SetColLabelValue(k_polygon_column_y, "Y");
  grid->SetColLabelValue(k_polygon_column_is_arc, text(msg_is_arc));
  grid->SetColLabelValue(k_polygon_column_clockwise, text(msg_clockwise) + "?");
  grid->SetColLabelValue(k_polygon_column_center_x, text(msg_center) + " X");
  grid->SetColLabelValue(k_polygon_column_center_y, text(msg_center) + " Y");
}

void t_manual_polygon_window::apply_column_widths(t_interface_layout* layout)
{
  if (layout == nullptr)
    return;
  // Slot 0 of the table is the row-label width and slot i + 1 the width of column i. A count of 4
  // therefore restores the row labels and columns 0 to 2.
  auto& table = layout->ManualPolygonColsWidth;
  // Keeps every index below inside the table, whatever count was stored.
  const int count = std::clamp(table.count, 0, table.capacity);
  // A stored row-label width of nothing keeps the one the grid has.
  if (count > 0 && table.widths[0] > 0)
    grid->SetRowLabelSize(table.widths[0]);
  for (int i = 0; i + 1 < count && i < k_polygon_column_count; ++i) {
    // Taken by reference, so a width that is too small is corrected in the layout too: a stored 10
    // becomes 25 there, while the grid shows its minimum of 30.
    int& width = table.widths[static_cast<std::size_t>(i + 1)];
    if (width <= 24)
      width = 25;
    // The grid ignores widths below its smallest; show those as narrow as
    // it allows.
    grid->SetColSize(i, std::max(width, grid->GetColMinimalAcceptableWidth()));
  }
}

void t_manual_polygon_window::save_column_widths(t_interface_layout* layout) const
{
  if (layout == nullptr)
    return;
  auto& table = layout->ManualPolygonColsWidth;
  // Only slots the count already covers are written; the count itself stays as it is.
  const int count = std::clamp(table.count, 0, table.capacity);
  if (count > 0)
    table.widths[0] = grid->GetRowLabelSize();
  for (int i = 0; i + 1 < count && i < k_polygon_column_count; ++i)
    table.widths[static_cast<std::size_t>(i + 1)] = grid->GetColSize(i);
}

void t_manual_polygon_window::on_append(wxCommandEvent&)
{
  // Stores a value still being typed before the rows change.
  grid->SaveEditControlValue();
  append_empty_row();
}

void t_manual_polygon_window::on_insert(wxCommandEvent&)
{
  // An empty row above the cursor's row, or at the end when there is none.
  grid->SaveEditControlValue();
  const int row = grid->GetGridCursorRow();
  // The cursor row is -1 when the grid has no current cell, for example after every row was
  // deleted.
  if (row < 0 || row >= grid->GetNumberRows()) {
    append_empty_row();
    return;
  }
  grid->InsertRows(row, 1);
  grid->AutoSizeRows(false);
}

void t_manual_polygon_window::on_delete(wxCommandEvent&)
{
  // Closed first, since the row being edited may be among those deleted.
  if (grid->IsCellEditControlEnabled())
    grid->DisableCellEditControl();
  const wxGridCellCoordsArray tops = grid->GetSelectionBlockTopLeft();
  const wxGridCellCoordsArray bottoms = grid->GetSelectionBlockBottomRight();
  int first = -1;
  int last = -1;
  // A selected block takes precedence, then whole columns, then whole rows, and last the cursor's
  // row.
  if (!tops.empty() && !bottoms.empty()) {
    // Only the first selected block counts.
    first = tops[0].GetRow();
    last = bottoms[0].GetRow();
  } else {
    const wxArrayInt whole_rows = grid->GetSelectedRows();
    const wxArrayInt whole_columns = grid->GetSelectedCols();
    // A whole column runs through every row, so all rows go.
    if (!whole_columns.empty()) {
      first = 0;
      last = grid->GetNumberRows() - 1;
    } else if (!whole_rows.empty()) {
      // Only the first of several selected rows is deleted.
      first = last = whole_rows[0];
    } else {
      // Nothing selected: the row holding the cursor goes.
      first = last = grid->GetGridCursorRow();
    }
  }
  // Without a cursor both values are -1; they become 0 and -1 here, and the test below then ends
  // the deletion.
  first = std::max(first, 0);
  last = std::min(last, grid->GetNumberRows() - 1);
  if (first > last)
    return;
  // The selection is dropped while the rows it refers to still exist.
  grid->ClearSelection();
  // Both ends are included: rows 2 to 4 give a count of 3. Deleting every row is allowed and
  // leaves the grid without any.
  grid->DeleteRows(first, last - first + 1);
}

void t_manual_polygon_window::on_clear(wxCommandEvent&)
{
  reset_values();
}

void t_manual_polygon_window::on_load(wxCommandEvent&)
{
  // The folder has to be set before the dialog is shown to have an effect.
  open_in_file_dialog_folder(*file_dialog);
  if (file_dialog->ShowModal() == wxID_CANCEL)
    return;
  load_file(chosen_path(*file_dialog));
}

void t_manual_polygon_window::load_file(const std::string& path)
{
  std::vector<t_polygon_grid_row> read;
  const bool opened = read_vertex_file(path, read);
  // The old rows are replaced even when reading failed, since the rows read are then empty.
  set_rows(read);
  // A file that could not be opened leaves the grid without rows; one that
  // held no pair leaves one empty row.
  if (opened && read.empty())
    append_empty_row();
}

void t_manual_polygon_window::on_grid_key_down(wxKeyEvent& event)
{
  // Down on the last row adds another below it. The key is passed on afterwards, so the grid's own
  // handling finds the new row and can move the cursor into it.
  if (event.GetKeyCode() == WXK_DOWN && grid->GetNumberRows() > 0 &&
      grid->GetGridCursorRow() == grid->GetNumberRows() - 1)
    append_empty_row();
  event.Skip();
}

void t_manual_polygon_window::on_cell_left_click(wxGridEvent& event)
{
  // Passing the click on lets the grid still move its cursor to the cell.
  event.Skip();
  const int row = event.GetRow();
  const int column = event.GetCol();
  if (row < 0 || row >= grid->GetNumberRows())
    return;
  if (column != k_polygon_column_is_arc && column != k_polygon_column_clockwise)
    return;
  wxString cell = grid->GetCellValue(row, column);
  // Trailing blanks are dropped before the test, so a cell holding "0 " counts as unticked.
  cell.Trim(true);
  // Switches between "1" and empty: an empty or "0" cell becomes "1", and any other text becomes
  // empty.
  grid->SetCellValue(row, column, polygon_grid_ticked(utf8(cell)) ? wxString() : wxString("1"));
}

// Values are neither refused nor corrected during typing; the grid is judged as a whole when OK is
// pressed.
void t_manual_polygon_window::on_cell_changing(wxGridEvent& event)
{
  event.Skip();
}

void t_manual_polygon_window::on_cell_changed(wxGridEvent& event)
{
  event.Skip();
}

void t_manual_polygon_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (!event.IsShown())
    return;
  // Order matters: labels first, then the stored widths, then the widening, which compares the
  // two.
  set_texts();
  apply_column_widths(layout_);
  // Columns too narrow for their label in this language grow to it.
  for (int column = 0; column < k_polygon_column_count; ++column) {
    const int width = grid->GetColSize(column);
    grid->AutoSizeColLabelSize(column);
    // Sizing to the label can also narrow a column, so a wider one gets its width back. With a
    // label needing 80, a column of 120 stays at 120 and one of 40 grows to 80.
    if (grid->GetColSize(column) < width)
      grid->SetColSize(column, width);
  }
  grow_to_contents(*this);
  grid->SetFocus();
}

void t_manual_polygon_window::on_ok(wxCommandEvent&)
{
  // Brings a value still being typed into the grid, so that it is checked and converted with the
  // rest.
  grid->SaveEditControlValue();
  const t_grid_fault fault = check_polygon_grid(rows());
  if (!fault.ok()) {
    report_message(fault.message, "Message");
    // The window stays open with the rows untouched, and the message alone tells the user which
    // value to mend.
    grid->SetFocus();
    return;
  }
  end_with(wxID_OK);
}

void t_manual_polygon_window::on_cancel(wxCommandEvent&)
{
  // The editor is closed before the window goes away; the rows themselves are not put back to what
  // they were.
  if (grid->IsCellEditControlEnabled())
    grid->DisableCellEditControl();
  end_with(wxID_CANCEL);
}

void t_manual_polygon_window::end_with(int code)
{
  // Follows the same rule as the number windows: a modal run is ended with the code, otherwise the
  // code is kept and the window hidden.
  if (IsModal())
    EndModal(code);
  else {
    SetReturnCode(code);
    Hide();
  }
}
