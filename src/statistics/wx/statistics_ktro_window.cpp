/*
 * Shows a project's statistics in one grid per notebook page and exports, prints or copies what
 * the grids hold. Nearly everything loops over table_kinds, which ties a grid member to its table,
 * page title and column titles. Each showing runs rebuild, which relabels, empties and refills the
 * grids and then settles their widths. The CSV export reads texts back from the grids, not from
 * the project, so it depends on a rebuild having filled them. Options and column widths come from
 * the_settings, which may be null.
 */
#include "statistics/wx/statistics_ktro_window.h"

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/intl.h>

#include <algorithm>
#include <vector>

#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "drawing/wx/grid_printout.h"
#include "foundation/number_text.h"
#include "grids/column_layout.h"
#include "grids/wx/table_grids.h"
#include "settings/interface_settings.h"
#include "settings/wx/font_conversions.h"
#include "statistics/statistics_csv.h"
#include "statistics/wx/print_statistics_options_window.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

wxString title_text(const t_statistics_title& title)
{
  return wxString::FromUTF8(statistics_title_text(title));
}

// What each table is: its grid, page title and column titles. The Materials
// table's titles name the sheets' figures or the bars' (fill_tables sets
// them); the Other statistics rows are titled by what they hold.
struct t_table_kind {
  // Bound to a window with ->*, so the shared list holds no pointer into a particular window.
  wxGrid* t_statistics_ktro_window::*grid;
  t_statistics_table table;
  int page_title;
  // Its size is also the number of columns the constructor gives the grid.
  std::vector<t_statistics_title> column_titles;
};

const std::vector<t_table_kind>& table_kinds()
{
  using W = t_statistics_ktro_window;
  using T = t_statistics_table;
  using t_titles = std::vector<t_statistics_title>;
  // Built on the first call and then shared by all windows. It holds titles by message, not
  // finished texts, so it stays valid when the language changes. The order of the rows is the
  // order of the notebook's pages.
  static const std::vector<t_table_kind> kinds = {
      {&W::utilized_parts_grid, T::utilized_parts, msg_utilized_parts,
       t_titles{{msg_length_482},
                {msg_width},
                {msg_quantity},
                {msg_material},
                {msg_texture},
                {msg_label},
                {msg_customer},
                {msg_color}}},
      {&W::utilized_stock_grid, T::utilized_sheets, msg_utilized_sheets,
       t_titles{{msg_length_482},
                {msg_width},
                {msg_quantity},
                {msg_material},
                {msg_texture},
                {msg_label},
                {msg_price},
                {msg_priority}}},
      {&W::cuts_grid, T::cuts, msg_cuts,
       t_titles{{msg_length_482}, {msg_width}, {msg_quantity}, {msg_material}, {msg_label}, {msg_cuts}}},
      {&W::reused_waste_grid, T::reused_waste, msg_reused_waste,
       t_titles{{msg_length_482}, {msg_width}, {msg_quantity}, {msg_material}, {msg_texture}}},
      {&W::garbage_waste_grid, T::disposed_scrap, msg_disposed_scrap,
       t_titles{{msg_length_482}, {msg_width}, {msg_quantity}, {msg_material}, {msg_texture}}},
      {&W::materials_grid, T::materials, msg_materials,
       t_titles(sheet_materials_titles().begin(), sheet_materials_titles().end())},
      {&W::misc_grid, T::misc, msg_other_statistics_436, t_titles{{msg_value}}},
  };
  return kinds;
}

// The width list of a table in the interface layout.
std::span<int> width_list(t_interface_layout& layout, t_statistics_table table)
{
  // The span refers to the layout's own storage, so restore_column_widths and save_column_widths
  // work on the same list for a table.
  switch (table) {
  case t_statistics_table::utilized_parts: return layout.DemandUtilizationColsWidth2D.in_use();
  case t_statistics_table::utilized_sheets: return layout.InventoryUtilizationColsWidth2D.in_use();
  case t_statistics_table::cuts: return layout.CutsColsWidth2D.in_use();
  case t_statistics_table::reused_waste: return layout.ReusedWasteColsWidth2D.in_use();
  case t_statistics_table::disposed_scrap: return layout.GarbageWasteColsWidth2D.in_use();
  case t_statistics_table::materials: return layout.MaterialStatisticsColsWidth2D.in_use();
  case t_statistics_table::misc: return layout.MiscelColsWidth2D.in_use();
  }
  return {};
}

void fill_rows(wxGrid& grid, const t_text_rows& rows)
{
  // With no rows there is nothing to append, and the grid stays as it is.
  if (rows.empty())
    return;
  // New rows go below those already there: with 3 rows present, two more become rows 3 and 4.
  // Cells beyond the grid's last column are dropped, and a short row leaves its remaining cells
  // empty.
  const int first = grid.GetNumberRows();
  grid.AppendRows(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size() && static_cast<int>(c) < grid.GetNumberCols(); ++c)
      grid.SetCellValue(first + static_cast<int>(r), static_cast<int>(c), wxString::FromUTF8(rows[r][c]));
}

void show_column(wxGrid& grid, int column, unsigned char flag)
{
  if (flag != 0) {
    // ShowCol is called only for a hidden column, so one already on screen keeps the width it was
    // just given.
    if (!grid.IsColShown(column))
      grid.ShowCol(column);
  } else {
    grid.HideCol(column);
  }
}

}  // namespace

t_statistics_ktro_window::t_statistics_ktro_window(wxWindow* parent, const t_project_document& project,
                                                   const wxString& title, const wxPoint& position, const wxSize& size,
                                                   const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog"), project_(&project),
      icon_(icon)
{
  SetIcon(icon);
  save_button =
      new wxButton(this, wxID_ANY, text(msg_save), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  print_button =
      new wxButton(this, wxID_ANY, text(msg_print), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  save_button->SetBitmap(wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON), wxLEFT);
  print_button->SetBitmap(wxArtProvider::GetBitmap(wxART_PRINT, wxART_BUTTON), wxLEFT);
  save_button->Bind(wxEVT_BUTTON, &t_statistics_ktro_window::OnSaveClicked, this);
  print_button->Bind(wxEVT_BUTTON, &t_statistics_ktro_window::OnPrintClicked, this);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(save_button, 0);
  buttons->Add(print_button, 0);

  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(800, 600), 0, "notebook");
  for (const t_table_kind& kind : table_kinds()) {
    auto* g = new wxGrid(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED, "grid");
    // Starts without rows; fill_tables appends them at each showing.
    g->CreateGrid(0, static_cast<int>(kind.column_titles.size()));
    g->EnableEditing(false);
    // With the columns fixed in place, the index order used by the width lists and the CSV export
    // is also the order on screen.
    g->EnableDragColMove(false);
    g->SetColMinimalAcceptableWidth(k_minimal_column_width);
    g->SetRowMinimalAcceptableHeight(20);
    this->*kind.grid = g;
    // The true flag selects the page, so the window opens on the utilized parts.
    notebook->AddPage(g, title_text({kind.page_title}), kind.table == t_statistics_table::utilized_parts);
  }
  utilized_parts_grid->SetWindowVariant(wxWINDOW_VARIANT_LARGE);
  // The cut lists wrap at the column's width.
  auto* wrapping = new wxGridCellAttr;
  // The attribute takes over the renderer, and SetColAttr below takes over the attribute, so
  // neither is deleted here.
  wrapping->SetRenderer(new wxGridCellAutoWrapStringRenderer);
  cuts_grid->SetColAttr(cuts_cuts, wrapping);
  cuts_grid->Bind(wxEVT_GRID_COL_SIZE, &t_statistics_ktro_window::OnCutsColumnSize, this);
  cuts_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &t_statistics_ktro_window::OnCutsCellRightClick, this);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(buttons, 0, wxEXPAND | wxALL, 10);
  outer->Add(notebook, 1, wxEXPAND);
  outer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);

  // The item's text is the same in every language.
  cuts_context_menu = new wxMenu;
  wxMenuItem* copy = new wxMenuItem(cuts_context_menu, id_statistics_copy, "Copy");
  copy->SetBitmap(wxArtProvider::GetBitmap(wxART_COPY, wxART_MENU));
  // The menu owns the item from here on.
  cuts_context_menu->Append(copy);
  // PopupMenu is called on this dialog, so the menu's command arrives here and not at the grid
  // that was clicked.
  Bind(wxEVT_MENU, &t_statistics_ktro_window::OnCopyClicked, this, id_statistics_copy);

  SetSizerAndFit(outer);
  Bind(wxEVT_SHOW, &t_statistics_ktro_window::OnShow, this);
  Bind(wxEVT_SIZE, &t_statistics_ktro_window::OnSize, this);
}

t_statistics_ktro_window::~t_statistics_ktro_window()
{
  // A pop-up menu belongs to no menu bar or parent window that would delete it. The grids, buttons
  // and options dialog are child windows and go with the dialog.
  delete cuts_context_menu;
}

// Searches table_kinds and returns null for a table without a row there. write_statistics_csv uses
// the result directly, so every table the options can choose must have its row.
wxGrid* t_statistics_ktro_window::grid(t_statistics_table table) const
{
  for (const t_table_kind& kind : table_kinds())
    if (kind.table == table)
      return this->*kind.grid;
  return nullptr;
}

// ---- Every showing ---------------------------------------------------------------

void t_statistics_ktro_window::set_labels()
{
  SetTitle(text(msg_statistics));
  save_button->SetLabel(text(msg_save));
  print_button->SetLabel(text(msg_print));
  // Pages were added in the order of table_kinds, so a running count gives the page number: cuts
  // is the third row and therefore page 2.
  int page = 0;
  for (const t_table_kind& kind : table_kinds()) {
    notebook->SetPageText(static_cast<std::size_t>(page++), title_text({kind.page_title}));
    wxGrid* g = this->*kind.grid;
    // For the Materials grid this sets the sheets' titles; fill_tables later replaces them with
    // those that suit the job.
    for (std::size_t c = 0; c < kind.column_titles.size(); ++c)
      g->SetColLabelValue(static_cast<int>(c), title_text(kind.column_titles[c]));
  }
  // New texts change the width the buttons need, so the sizers are run again.
  Layout();
}

void t_statistics_ktro_window::set_fonts()
{
  if (the_settings == nullptr)
    return;
  // Starts from the dialog's font and applies the stored description to this copy; the dialog's
  // own font stays.
  wxFont font = GetFont();
  apply_font_description(font, the_settings->interface_options.font_grid);
  for (const t_table_kind& kind : table_kinds()) {
    wxGrid* g = this->*kind.grid;
    g->SetLabelFont(font);
    g->SetDefaultCellFont(font);
    g->AutoSizeRows();
  }
}

void t_statistics_ktro_window::clear_tables()
{
  for (const t_table_kind& kind : table_kinds()) {
    wxGrid* g = this->*kind.grid;
    // DeleteRows at position 0 needs a row there, so an empty grid is passed over. Columns and
    // their titles stay.
    if (g->GetNumberRows() > 0)
      g->DeleteRows(0, g->GetNumberRows());
  }
}

void t_statistics_ktro_window::fill_tables()
{
  // All texts are built in one go, with the locale's decimal separator, before any grid is
  // touched. The grids must be empty by now, because fill_rows appends and the loops below address
  // rows from 0.
  const t_statistics_texts texts = build_statistics_texts(*project_, numeric_locale_decimal_separator());
  // Batching holds back repainting until the rows are both filled and sized.
  utilized_stock_grid->BeginBatch();
  fill_rows(*utilized_stock_grid, texts.utilized_sheets);
  utilized_stock_grid->AutoSizeRows();
  utilized_stock_grid->EndBatch();

  utilized_parts_grid->BeginBatch();
  fill_rows(*utilized_parts_grid, texts.utilized_parts);
  for (std::size_t r = 0; r < texts.part_colors.size(); ++r) {
    // The lowest byte is red, the next green, the third blue. For example 0x00804020 gives red 32,
    // green 64 and blue 128; the top byte is ignored.
    const std::int32_t color = texts.part_colors[r];
    // Colour r is painted on row r, which is right only because the part rows start at 0 in the
    // emptied grid.
    utilized_parts_grid->SetCellBackgroundColour(static_cast<int>(r), parts_color,
                                                 wxColour(static_cast<unsigned char>(color & 255),
                                                          static_cast<unsigned char>((color >> 8) & 255),
                                                          static_cast<unsigned char>((color >> 16) & 255)));
  }
  utilized_parts_grid->AutoSizeRows();
  utilized_parts_grid->EndBatch();

  fill_rows(*cuts_grid, texts.cuts);
  cuts_grid->AutoSizeRows();
  fill_rows(*reused_waste_grid, texts.reused_waste);
  reused_waste_grid->AutoSizeRows();
  fill_rows(*garbage_waste_grid, texts.disposed_scrap);
  garbage_waste_grid->AutoSizeRows();
  fill_rows(*materials_grid, texts.materials);
  for (int c = 0; c < materials_columns; ++c)
    materials_grid->SetColLabelValue(c, title_text(texts.materials_titles[static_cast<std::size_t>(c)]));
  // The row of the bars' titles looks like the titles above it and has no
  // number: the rows are numbered by material.
  materials_bar_titles_row_ = texts.materials_bar_titles_row;
  // Only material rows advance the number. With five rows and the bars' titles at row 2, the
  // labels read 1, 2, blank, 3, 4; with -1 no row matches and all five are numbered.
  int number = 0;
  for (int row = 0; row < materials_grid->GetNumberRows(); ++row) {
    const bool titles = row == materials_bar_titles_row_;
    materials_grid->SetRowLabelValue(row, titles ? wxString() : wxString::Format("%d", ++number));
    if (!titles)
      continue;
    for (int c = 0; c < materials_columns; ++c) {
      // Bold() returns a bold copy, so the label font itself is not changed. It is the font
      // set_fonts chose, which is why that runs earlier.
      materials_grid->SetCellFont(row, c, materials_grid->GetLabelFont().Bold());
      materials_grid->SetCellBackgroundColour(row, c, materials_grid->GetLabelBackgroundColour());
    }
  }

  // The titles of this table go into the row labels and the values into its single column, so
  // fill_rows does not fit here.
  misc_grid->AppendRows(static_cast<int>(texts.misc.size()));
  for (std::size_t row = 0; row < texts.misc.size(); ++row) {
    misc_grid->SetRowLabelValue(static_cast<int>(row), title_text(texts.misc[row].title));
    misc_grid->SetCellValue(static_cast<int>(row), 0, wxString::FromUTF8(texts.misc[row].value));
  }
}

void t_statistics_ktro_window::restore_column_widths(t_interface_layout& layout)
{
  for (const t_table_kind& kind : table_kinds()) {
    wxGrid* g = this->*kind.grid;
    // Entry 0 is the width of the row labels and entry i that of column i - 1: {60, 100, 80} gives
    // labels of 60, column 0 of 100 and column 1 of 80. An empty result leaves the grid's widths
    // alone.
    const std::vector<int> widths = widths_to_restore(width_list(layout, kind.table), g->GetNumberCols());
    if (widths.empty())
      continue;
    g->SetRowLabelSize(widths[0]);
    for (std::size_t i = 1; i < widths.size(); ++i)
      g->SetColSize(static_cast<int>(i) - 1, widths[i]);
  }
}

void t_statistics_ktro_window::apply_parts_column_visibility()
{
  // Without a layout there are no flags to follow, and the columns stay as they are.
  if (the_settings == nullptr || the_settings->interface_layout == nullptr)
    return;
  const t_interface_layout& l = *the_settings->interface_layout;
  // Five of the eight columns have a flag; quantity, material and label are left untouched.
  show_column(*utilized_parts_grid, parts_length, l.show_parts_length);
  show_column(*utilized_parts_grid, parts_width, l.show_parts_width);
  show_column(*utilized_parts_grid, parts_texture, l.show_parts_grain);
  show_column(*utilized_parts_grid, parts_customer, l.show_parts_customer);
  show_column(*utilized_parts_grid, parts_color, l.show_parts_color);
}

void t_statistics_ktro_window::apply_stock_column_visibility()
{
  if (the_settings == nullptr || the_settings->interface_layout == nullptr)
    return;
  const t_interface_layout& l = *the_settings->interface_layout;
  // Four of the eight columns have a flag; the others are left untouched.
  show_column(*utilized_stock_grid, sheets_length, l.show_stock_length);
  show_column(*utilized_stock_grid, sheets_width, l.show_stock_width);
  show_column(*utilized_stock_grid, sheets_texture, l.show_stock_grain);
  show_column(*utilized_stock_grid, sheets_priority, l.show_stock_priority);
}

void t_statistics_ktro_window::rebuild()
{
  // The order matters. Labels come before filling, or the sheets' titles would overwrite the
  // Materials titles that fill_tables picks. Fonts come before filling because row heights are
  // measured with them, and clearing comes before it because rows are appended.
  set_labels();
  set_fonts();
  clear_tables();
  fill_tables();
  // Widths come before visibility: SetColSize can show or hide a column, and the show flags must
  // have the last word.
  if (the_settings != nullptr && the_settings->interface_layout != nullptr)
    restore_column_widths(*the_settings->interface_layout);
  apply_parts_column_visibility();
  apply_stock_column_visibility();
  for (const t_table_kind& kind : table_kinds())
    fit_column_titles(*(this->*kind.grid));
  // The Materials table has a row per material (and, in a job of sheets and
  // bars, a bold row of the bars' titles): its cells are shown whole too.
  wxMemoryDC dc;
  for (int r = 0; r < materials_grid->GetNumberRows(); ++r) {
    // Each row is measured in its own font; the bold titles row would come out too narrow in the
    // plain one.
    dc.SetFont(materials_grid->GetCellFont(r, 0));
    for (int c = 0; c < materials_grid->GetNumberCols(); ++c) {
      // The text's width plus 12 pixels. A text of 90 needs 102, so a column of 80 grows to 102
      // while one of 120 stays. Columns only ever grow here, so the widest cell decides.
      const int needed = dc.GetTextExtent(materials_grid->GetCellValue(r, c)).GetWidth() + 12;
      if (materials_grid->GetColSize(c) < needed)
        materials_grid->SetColSize(c, needed);
    }
  }
  // The Other statistics rows are titled with long texts; a language's
  // longer words must not be cut at the left of the value column.
  fit_row_titles(*misc_grid);
}

void t_statistics_ktro_window::save_column_widths(t_interface_layout& layout) const
{
  for (const t_table_kind& kind : table_kinds()) {
    const wxGrid* g = this->*kind.grid;
    std::vector<int> widths;
    // The mirror of restore_column_widths: sizes are gathered by column index, and the row labels'
    // width is passed beside them.
    for (int c = 0; c < g->GetNumberCols(); ++c)
      widths.push_back(g->GetColSize(c));
    store_widths(width_list(layout, kind.table), g->GetRowLabelSize(), widths);
  }
}

// ---- The CSV file ---------------------------------------------------------------------

bool t_statistics_ktro_window::write_statistics_csv(const std::string& path, char separator, std::string* error) const
{
  // A copy, with a default record standing in when there are no settings.
  const t_statistics_print_options options = the_settings != nullptr
                                                 ? the_settings->interface_options.print_statistics_options_2d
                                                 : t_statistics_print_options{};
  std::vector<t_shown_table> tables;
  // Each chosen grid is copied out as text, so the file carries the labels and number formats on
  // screen.
  for (const t_statistics_table table : statistics_csv_tables(options)) {
    const wxGrid* g = grid(table);
    t_shown_table shown;
    shown.table = table;
    for (const t_table_kind& kind : table_kinds())
      if (kind.table == table)
        shown.title = message_texts[kind.page_title];
    for (int c = 0; c < g->GetNumberCols(); ++c) {
      shown.column_labels.push_back(g->GetColLabelValue(c).utf8_string());
      // A hidden column has size 0. It is marked, not left out, so labels, marks and cells keep
      // the same index.
      shown.column_shown.push_back(g->GetColSize(c) > 0);
    }
    for (int r = 0; r < g->GetNumberRows(); ++r) {
      shown.row_labels.push_back(g->GetRowLabelValue(r).utf8_string());
      std::vector<std::string> cells;
      for (int c = 0; c < g->GetNumberCols(); ++c)
        cells.push_back(g->GetCellValue(r, c).utf8_string());
      shown.cells.push_back(std::move(cells));
    }
    tables.push_back(std::move(shown));
  }
  // The leading :: reaches the free function; without it the name would find this method, which
  // takes other arguments.
  return ::write_statistics_csv(path, statistics_csv_text(tables, options.title != 0, separator), error);
}

// ---- Handlers ---------------------------------------------------------------------------

void t_statistics_ktro_window::OnShow(wxShowEvent& event)
{
  // Hiding the window also sends this event, and must not rebuild.
  if (event.IsShown())
    rebuild();
  event.Skip();
}

void t_statistics_ktro_window::OnSize(wxSizeEvent& event)
{
  // Row heights of the wrapped cut lists are worked out anew when the window changes size.
  if (cuts_grid != nullptr)
    cuts_grid->AutoSizeRows();
  event.Skip();
}

void t_statistics_ktro_window::OnSaveClicked(wxCommandEvent&)
{
  if (the_settings == nullptr)
    return;
  // A reference, so get_options below writes straight into the settings.
  t_statistics_print_options& options = the_settings->interface_options.print_statistics_options_2d;
  // The dialog is made once and reused, so set_options must run before each ShowModal to replace
  // the ticks left from last time, including those of a cancelled run.
  if (options_dialog == nullptr)
    options_dialog = new t_print_statistics_options_window(this, "Print Statistics Options", wxPoint(50, 50),
                                                           wxSize(450, 340), icon_);
  options_dialog->set_options(options);
  options_dialog->CentreOnScreen(wxBOTH);
  if (options_dialog->ShowModal() != wxID_OK)
    return;
  // Kept even when no file is chosen next.
  options_dialog->get_options(options);

  std::string name = std::string(message_texts[msg_statistics]) + "_" + make_time_stamp();
  // The translated word may hold characters unfit for a file name, so slashes and control
  // characters become underscores. The cast matters for UTF-8: the bytes of an accented letter are
  // 128 or more, and as signed chars they would be negative and be replaced too.
  for (char& c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  wxFileDialog dialog(this, wxGetTranslation("Save files"), wxString(), wxString::FromUTF8(name),
                      "CSV files (.csv)|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                      "filedlg");
  open_in_file_dialog_folder(dialog);
  if (show_file_dialog(dialog) != wxID_OK)
    return;
  const std::string path = chosen_path(dialog);
  // Stays false for an empty or relative path, so that case is reported just like a failed write.
  bool written = false;
  // Nothing is ever written relative to the current folder.
  if (!path.empty() && path.front() == '/') {
    // Lives to the end of this block, so the normal cursor is back before any message appears.
    wxBusyCursor busy;
    written = write_statistics_csv(path, ';');
  }
  if (!written)
    report_message(message_texts[msg_cannot_save_the_file], message_texts[msg_info], t_message_icon::error);
}

void t_statistics_ktro_window::OnPrintClicked(wxCommandEvent&)
{
  const int page = notebook->GetSelection();
  if (page == wxNOT_FOUND)
    return;
  // Null if the page is not a grid, which the test below treats like an empty table.
  auto* table = dynamic_cast<wxGrid*>(notebook->GetPage(static_cast<std::size_t>(page)));
  // A table without rows prints nothing and says nothing.
  if (table == nullptr || table->GetNumberRows() == 0)
    return;
  // Only a failure is reported; any other outcome ends quietly.
  if (print_grid(this, *table, notebook->GetPageText(static_cast<std::size_t>(page))) == t_print_outcome::failed)
    report_message(printing_problem_text, message_texts[msg_error], t_message_icon::error);
}

void t_statistics_ktro_window::OnCopyClicked(wxCommandEvent&)
{
  // Covers the initial -1 and a cell remembered from an earlier filling, since a rebuild may leave
  // fewer rows than there were at the click.
  if (clicked_row < 0 || clicked_column < 0 || clicked_row >= cuts_grid->GetNumberRows() ||
      clicked_column >= cuts_grid->GetNumberCols())
    return;
  if (!wxTheClipboard->Open())
    return;
  // The clipboard takes ownership of the data object, so it is not deleted here. Close must follow
  // a successful Open, or the clipboard stays held.
  wxTheClipboard->SetData(new wxTextDataObject(cuts_grid->GetCellValue(clicked_row, clicked_column)));
  wxTheClipboard->Close();
}

void t_statistics_ktro_window::OnCutsColumnSize(wxGridSizeEvent& event)
{
  // For this event the value is a column index. Only the cuts column wraps, so resizing another
  // column leaves the heights alone.
  if (event.GetRowOrCol() == cuts_cuts)
    cuts_grid->AutoSizeRows();
  event.Skip();
}

void t_statistics_ktro_window::OnCutsCellRightClick(wxGridEvent& event)
{
  // Stored before the menu opens, because the Copy command carries no cell and OnCopyClicked reads
  // these fields.
  clicked_row = event.GetRow();
  clicked_column = event.GetCol();
  PopupMenu(cuts_context_menu);
}
