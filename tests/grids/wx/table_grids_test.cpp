/*
 * Drives the real parts and stock grids in a frame and checks what typing, clicks, keys, pastes,
 * sorts and width changes do. Clicks and keys are built as events and handed straight to a grid,
 * so their handlers have run when the helper returns. A grid answers through its cells and its
 * modified flag, through calls to the host, which are counted here, and through messages the
 * reporter collects. Settings are reached by a global pointer that has to stay set as long as the
 * grids live. Later tests take records through project files and save pictures of filled grids.
 */
#include "grids/wx/table_grids.h"

#include "grids/wx/dimension_fields.h"

#include "grids/column_layout.h"
#include "grids/table_fixtures.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "settings/interface_settings.h"
#include "settings/project_header.h"
#include "settings/wx/font_conversions.h"
#include "support/true_shape_shapes.h"
#include "support/wx/window_test.h"
#include "texts/languages.h"
#include "texts/message_table.h"

#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// The toolkit builds its colour dialog on GTK's colour selection dialog,
// which GTK has deprecated (but still ships).
void set_chooser_colour(GtkWidget* dialog, const GdkRGBA& colour)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The colour is set on the selection widget inside the dialog, since that is where it is read on
  // OK. The handle has to belong to a GTK colour selection dialog, so callers check the type of
  // the wx dialog first.
  GtkWidget* selection = gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(dialog));
  gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &colour);
#pragma GCC diagnostic pop
}

// The window around the grids, as the grids see it.
struct t_recording_host : t_grid_host {
  t_project_document project;
  // Counts the requests only; the project keeps its results, so a test can still look at them
  // afterwards.
  int dropped = 0;
  int modified_calls = 0;
  int redraws = 0;
  std::vector<int> menu_rows;

  // Hands out the project itself and not a copy, so pieces a grid recolours are the ones the test
  // reads later.
  t_project_document& grid_project() override { return project; }
  void grid_dropped_results() override { ++dropped; }
  void grid_parts_modified() override { ++modified_calls; }
  void grid_context_menu(wxGrid&, int row) override { menu_rows.push_back(row); }
  void grid_pieces_recoloured() override { ++redraws; }
};

// Gives each test both grids, set up and shown with English texts and the default geometry. The
// settings, layout and host are members and the grids are children of the frame, so TearDown
// destroys the frame while these members still exist.
class GridWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Loaded before the grids get their titles, and needed for the English messages the tests
    // compare.
    load_texts_english();
    settings = start_up_column_maps();
    init_interface_layout(layout);
    set_default_grid_geometry(layout);
    // The settings only point to the layout, so a test that changes the layout member changes what
    // the settings refer to.
    settings.interface_layout = &layout;
    the_settings = &settings;
    frame = new wxFrame(nullptr, wxID_ANY, "grids", wxDefaultPosition, wxSize(760, 520));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    parts = new t_parts_grid(frame, host);
    stock = new t_stock_grid(frame, host);
    // The casts give the two pointers one common type, which the braced list needs. Within the
    // loop the set-up comes first, as it makes the columns that the labels are written to.
    for (t_table_grid* grid : {static_cast<t_table_grid*>(parts), static_cast<t_table_grid*>(stock)}) {
      grid->setup_grid();
      grid->set_column_labels();
      sizer->Add(grid, 1, wxEXPAND);
    }
    frame->SetSizer(sizer);
    frame->Show();
    // Showing and sizing are finished by events, so they run before a test looks at the grids.
    pump_events();
  }

  // Destroy only schedules the deletion of a frame. The events that follow carry it out, grids
  // included, and only then is the settings pointer cleared; cleared earlier, it could be missed
  // by a grid still at work.
  void TearDown() override
  {
    frame->Destroy();
    pump_events();
    the_settings = nullptr;
  }

  // The row and column are passed on as given, so a test can also name places outside the cells,
  // such as row -1 or row 50 of 50.
  void click(t_table_grid& grid, wxEventType type, int row, int column)
  {
    wxGridEvent event(grid.GetId(), type, &grid, row, column);
    grid.ProcessWindowEvent(event);
  }

  // The character is filled in for codes below 128 only: 'V' and Delete (127) have one, the Down
  // arrow lies above and gets 0.
  void key(t_table_grid& grid, int code, bool control = false)
  {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.m_uniChar = code < 128 ? code : 0;
    event.m_controlDown = control;
    event.SetEventObject(&grid);
    grid.ProcessWindowEvent(event);
  }

  void put_on_clipboard(const wxString& text)
  {
    wxClipboardLocker locker;
    // The locker can only be asked whether it failed, by its operator!, so the double negation
    // turns this into success.
    ASSERT_TRUE(!!locker);
    // The clipboard takes over the data object and deletes it, so it is not freed here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
  }

  // The toolkit's clipboard hands text back with one line feed added.
  wxString clipboard_text()
  {
    wxClipboardLocker locker;
    wxTextDataObject data;
    wxTheClipboard->GetData(data);
    wxString text = data.GetText();
    if (text.EndsWith("\n"))
      text.RemoveLast();
    return text;
  }

  t_interface_settings settings;
  t_interface_layout layout;
  t_recording_host host;
  t_recording_reporter reporter;
  wxFrame* frame = nullptr;
  t_parts_grid* parts = nullptr;
  t_stock_grid* stock = nullptr;
};

// The column numbers are written out here on purpose, not taken from the maps: 8 is "Use it", and
// a changed order would show.
TEST_F(GridWindow, SetUpGivesFiftyTickedRowsOfNineTitledColumns)
{
  for (t_table_grid* grid : {static_cast<t_table_grid*>(parts), static_cast<t_table_grid*>(stock)}) {
    EXPECT_EQ(grid->GetNumberRows(), 50);
    EXPECT_EQ(grid->GetNumberCols(), 9);
    EXPECT_EQ(grid->GetCellValue(49, 8), "1");
    EXPECT_EQ(grid->GetCellValue(0, 0), "");
    // "Use it" and Color cells cannot be typed into; they change by a click.
    EXPECT_TRUE(grid->IsReadOnly(0, 8));
  }
  EXPECT_EQ(parts->GetColLabelValue(4), "Texture");
  EXPECT_EQ(stock->GetColLabelValue(6), "Price");
  EXPECT_TRUE(parts->IsReadOnly(3, settings.parts_columns.Color));
}

TEST_F(GridWindow, BadEditIsVetoedWithTheMessageAndTheOldTextKept)
{
  // Setting a cell from code is no user edit: it is neither checked nor reported to the host, so
  // the counter stays at 0.
  parts->SetCellValue(0, 0, "500");
  type_into(*parts, 0, 0, "abc");
  EXPECT_EQ(parts->GetCellValue(0, 0), "500");
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number:abc");
  EXPECT_EQ(reporter.messages[0].caption, "Message");
  EXPECT_EQ(host.dropped, 0);
  EXPECT_FALSE(parts->modified);

  struct t_case {
    const char* name;
    t_table_grid* grid;
    int column;
    const char* text;
    bool accepted;
  };
  // An empty cell is accepted where a zero is not: Quantity may be empty but not 0, while Priority
  // may be 0. 3000000000 is refused because it does not fit an int.
  const t_case cases[] = {
      {"Fraction", parts, 0, "10 3/16", true},
      {"NegativeLength", parts, 0, "-1", false},
      {"EmptyLength", parts, 0, "", true},
      {"ZeroQuantity", parts, 2, "0", false},
      {"HugeQuantity", parts, 2, "3000000000", false},
      {"EmptyQuantity", parts, 2, "", true},
      {"NanWidth", parts, 1, "nan", false},
      {"NegativePrice", stock, 6, "-1", false},
      {"ZeroPriority", stock, 7, "0", true},
      {"NegativePriority", stock, 7, "-1", false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A known start for each case: a refused text leaves "7", and no accepted text is "7".
    c.grid->SetCellValue(1, c.column, "7");
    // Remembered per case, as the counter runs on through the whole test.
    const int dropped = host.dropped;
    type_into(*c.grid, 1, c.column, c.text);
    EXPECT_EQ(c.grid->GetCellValue(1, c.column), c.accepted ? c.text : "7");
    EXPECT_EQ(host.dropped, dropped + (c.accepted ? 1 : 0));
  }
  EXPECT_TRUE(parts->modified);
}

TEST_F(GridWindow, UseItClickTogglesTheRowAndDropsResults)
{
  const int use_it = settings.parts_columns.use_it;
  // "0" and an empty cell both mean off. The first click turns "0" into "1", the second empties
  // the cell and does not bring "0" back.
  parts->SetCellValue(3, use_it, "0");
  click(*parts, wxEVT_GRID_CELL_LEFT_CLICK, 3, use_it);
  EXPECT_EQ(parts->GetCellValue(3, use_it), "1");
  click(*parts, wxEVT_GRID_CELL_LEFT_CLICK, 3, use_it);
  EXPECT_EQ(parts->GetCellValue(3, use_it), "");
  // Column 0 stands for the row here: a part not in use is greyed in the other cells too.
  EXPECT_EQ(parts->GetCellTextColour(3, 0), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  EXPECT_EQ(host.dropped, 2);
  EXPECT_TRUE(parts->modified);

  // Set-up ticked this row, so a single click takes the tick away.
  click(*stock, wxEVT_GRID_CELL_LEFT_CLICK, 0, settings.stock_columns.use_it);
  EXPECT_EQ(stock->GetCellValue(0, settings.stock_columns.use_it), "");
  EXPECT_EQ(host.dropped, 3);
  // In any other column a left click must not toggle the row or drop results.
  click(*stock, wxEVT_GRID_CELL_LEFT_CLICK, 0, 0);
  EXPECT_EQ(host.dropped, 3);
}

// Every edit of the stock table marks it for the stock file; filling it
// from a list does not.
TEST_F(GridWindow, EveryStockEditMarksTheStockTable)
{
  t_stock_list list;
  list.stock.resize(2);
  for (t_stock& entry : list.stock) {
    entry.length.set_double(2800);
    entry.width.set_double(2070);
  }
  struct t_case {
    const char* name;
    std::function<void()> edit;
  };
  const t_case cases[] = {
      {"Typed", [&] { type_into(*stock, 0, settings.stock_columns.Quantity, "4"); }},
      {"UseIt", [&] { click(*stock, wxEVT_GRID_CELL_LEFT_CLICK, 1, settings.stock_columns.use_it); }},
      {"Pasted",
       [&] {
         // Row 5 lies below the two filled rows, so the paste adds an entry and replaces none.
         put_on_clipboard("1000\t500");
         stock->SetGridCursor(5, 0);
         key(*stock, 'V', true);
       }},
      {"RowDeleted", [&] { stock->delete_row(0); }},
      {"DeleteKey",
       [&] {
         stock->SetGridCursor(0, settings.stock_columns.Quantity);
         key(*stock, WXK_DELETE);
       }},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same two entries, since a deleted row or cleared cell would
    // otherwise carry over. The flag is reset after the filling, so that only the edit can set it.
    stock->clear_grid();
    stock->stock_list_to_grid(list);
    stock->modified = false;
    c.edit();
    EXPECT_TRUE(stock->modified);
  }
  stock->modified = false;
  stock->stock_list_to_grid(list);
  stock->append_stock_list(list);
  EXPECT_FALSE(stock->modified);
  // The streamed text is evaluated only when the check fails, so messages[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
}

// Row -1 is a click on the titles and row 50 lies just below the last row, 49. Neither reaches the
// host, so only the two clicks on row 6 are listed.
TEST_F(GridWindow, RightClickNamesItsRowAndBelowTheLastRowNothing)
{
  click(*parts, wxEVT_GRID_CELL_RIGHT_CLICK, 6, 3);
  click(*stock, wxEVT_GRID_CELL_RIGHT_CLICK, 6, 0);
  click(*parts, wxEVT_GRID_CELL_RIGHT_CLICK, -1, 2);
  click(*stock, wxEVT_GRID_CELL_RIGHT_CLICK, 50, 2);
  EXPECT_EQ(host.menu_rows, (std::vector<int>{6, 6}));
}

// From row 10 the key adds nothing. From row 49 it adds row 50, ticked and as high as the others,
// and the cursor moves there.
TEST_F(GridWindow, DownOnTheLastRowAddsATickedRow)
{
  parts->SetGridCursor(10, 0);
  key(*parts, WXK_DOWN);
  EXPECT_EQ(parts->GetNumberRows(), 50);
  parts->SetGridCursor(49, 0);
  key(*parts, WXK_DOWN);
  EXPECT_EQ(parts->GetNumberRows(), 51);
  EXPECT_EQ(parts->GetCellValue(50, settings.parts_columns.use_it), "1");
  EXPECT_EQ(parts->GetGridCursorRow(), 50);
  EXPECT_EQ(parts->GetRowSize(50), parts->GetRowSize(0));
}

// A paste is an edit: the results drop and the parts count as modified.
// Line ends of every kind paste the same rows; blank lines erase nothing.
TEST_F(GridWindow, CtrlVPastesChecksAndDropsResults)
{
  parts->SetCellValue(49, 3, "keep");
  put_on_clipboard(L"600\t400\t2\tEiche\r\n\r\n1 1/3\t300\t\tTür\r\n");
  parts->SetGridCursor(48, 0);
  key(*parts, 'V', true);
  // The two filled lines go to rows 48 and 49. If the blank line between them or the line end
  // after the last one took a row, the table would have grown.
  EXPECT_EQ(parts->GetNumberRows(), 50);
  EXPECT_EQ(parts->GetCellValue(48, 3), "Eiche");
  // A third is not kept as such: 1 1/3 becomes 1 3/8, the nearest eighth.
  EXPECT_EQ(parts->GetCellValue(49, 0), "1 3/8");  // checked: normal form
  EXPECT_EQ(parts->GetCellValue(49, 1), "300");
  // The Quantity field was empty in the pasted line and has become 1.
  EXPECT_EQ(parts->GetCellValue(49, 2), "1");
  EXPECT_EQ(parts->GetCellValue(49, 3), wxString::FromUTF8("Tür"));
  EXPECT_EQ(host.dropped, 1);
  EXPECT_TRUE(parts->modified);

  // Three lines from row 49 on need rows 49 to 51, so two rows are added to the 50, ticked like
  // those of the set-up.
  put_on_clipboard("1\t2\n3\t4\n5\t6");
  stock->SetGridCursor(49, 0);
  key(*stock, 'V', true);
  EXPECT_EQ(stock->GetNumberRows(), 52);
  EXPECT_EQ(stock->GetCellValue(51, 1), "6");
  EXPECT_EQ(stock->GetCellValue(51, settings.stock_columns.use_it), "1");
  EXPECT_EQ(host.dropped, 2);
  EXPECT_TRUE(reporter.messages.empty());
}

// Half a record pasted (the Length column first) is kept and reported.
TEST_F(GridWindow, PastedLengthsWithoutWidthsAreKept)
{
  put_on_clipboard("600\n700\n");
  parts->SetGridCursor(0, 0);
  parts->paste_from_clipboard();
  EXPECT_EQ(parts->GetCellValue(0, 0), "600");
  EXPECT_EQ(parts->GetCellValue(1, 0), "700");
  ASSERT_EQ(reporter.messages.size(), 1u);
  // The text after the last colon is that of the bad cell, here empty. Two rows lack a Width, but
  // only the first is reported and selected.
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: PIECES| Width: ");
  EXPECT_TRUE(parts->IsInSelection(0, 1));
  EXPECT_EQ(parts->GetGridCursorRow(), 0);
  EXPECT_EQ(parts->GetGridCursorCol(), 0);
}

TEST_F(GridWindow, CopyThenPasteGivesTheSameCells)
{
  const wxString cells[2][4] = {{"600", "400", "", wxString::FromUTF8("Tür — 日本")}, {"1 3/16", "", "3", "x"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      parts->SetCellValue(r, c, cells[r][c]);
  parts->SelectBlock(0, 0, 1, 3);
  key(*parts, 'C', true);
  // Tabs stand between cells and a line feed between rows. An empty cell keeps its tab, so two
  // tabs in a row mean a gap, and the cells to its right stay in their columns.
  EXPECT_EQ(clipboard_text(), wxString::FromUTF8("600\t400\t\tTür — 日本\n1 3/16\t\t3\tx"));
  // Pasted well away from the source rows, so that equal cells can only come from the clipboard.
  parts->SetGridCursor(20, 0);
  parts->paste_from_clipboard();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(parts->GetCellValue(20 + r, c), cells[r][c]) << r << "," << c;
}

TEST_F(GridWindow, ColourChoiceRecoloursThePiecesAndKeepsTheResults)
{
  const int colour_column = settings.parts_columns.Color;
  parts->SetCellValue(2, 0, "5");
  parts->SetCellValue(2, 1, "5");
  auto sheet = std::make_unique<t_sheet_result>();
  sheet->quantity = 1;
  t_placed_piece piece;
  piece.row_index = 0;  // the part of row 2: the first filled row
  sheet->pieces = {piece, piece};
  // Position 1 has no part in the table, so this piece must keep its colour when the first one is
  // recoloured.
  sheet->pieces[1].row_index = 1;
  host.project.sheet_results.append(std::move(sheet));

  // The answers are used in the order given: the first dialog is accepted with a colour, the
  // second cancelled.
  t_dialog_answers answers;
  answers.then([](wxDialog& dialog) {
    auto* chooser = dynamic_cast<wxColourDialog*>(&dialog);
    // EXPECT and not ASSERT, as the answer has to return a value; the null check below keeps a
    // wrong dialog from being used as a chooser.
    EXPECT_NE(chooser, nullptr) << typeid(dialog).name();
    // The native chooser hands its own widget's colour back on OK.
    const GdkRGBA orange = {1.0, 128.0 / 255.0, 0.0, 1.0};
    if (chooser != nullptr)
      set_chooser_colour(chooser->GetHandle(), orange);
    return wxID_OK;
  });
  answers.then([](wxDialog&) { return wxID_CANCEL; });
  click(*parts, wxEVT_GRID_CELL_LEFT_CLICK, 2, colour_column);
  EXPECT_EQ(parts->GetCellBackgroundColour(2, colour_column), wxColour(255, 128, 0));
  // Colours are stored with red in the lowest byte: red 255, green 128 and blue 0 give 0x0080ff.
  EXPECT_EQ(host.project.sheet_results[0].pieces[0].color, 0x0080ff);
  EXPECT_EQ(host.project.sheet_results[0].pieces[1].color, 0xffffff);
  EXPECT_EQ(host.redraws, 1);
  // A colour does not change where pieces lie, so the results are redrawn and not dropped.
  EXPECT_EQ(host.dropped, 0);
  EXPECT_TRUE(parts->modified);

  click(*parts, wxEVT_GRID_CELL_LEFT_CLICK, 2, colour_column);  // cancelled
  EXPECT_EQ(parts->GetCellBackgroundColour(2, colour_column), wxColour(255, 128, 0));
  // Both dialogs really opened; a click that opened none would leave an answer over.
  EXPECT_EQ(answers.unanswered(), 0u);

  t_parts_list list;
  parts->grid_to_parts_list(list);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.parts[0].color, 0x0080ff);
}

TEST_F(GridWindow, ColumnsMenuHidesAndShowsExactlyItsColumn)
{
  toggle_stock_column(*stock, layout, 5);  // Label
  EXPECT_EQ(layout.show_stock_label, 0);
  for (int c = 0; c < 9; ++c)
    EXPECT_EQ(stock->IsColShown(c), c != settings.stock_columns.Label) << c;
  toggle_stock_column(*stock, layout, 5);
  EXPECT_EQ(layout.show_stock_label, 1);
  EXPECT_TRUE(stock->IsColShown(settings.stock_columns.Label));
  // Hiding does not lose the width: the column comes back with the 65 pixels it had.
  EXPECT_EQ(stock->GetColSize(settings.stock_columns.Label), 65);

  // The flags alone change nothing in the grid; apply_column_visibility carries them over.
  layout.show_parts_quantity = 0;
  layout.show_parts_color = 0;
  apply_column_visibility(*parts, layout);
  for (int c = 0; c < 9; ++c)
    EXPECT_EQ(parts->IsColShown(c), c != settings.parts_columns.Quantity && c != settings.parts_columns.Color) << c;
}

// Widths go to the settings when the window closes and come back at the
// next start, hidden columns hidden again by their flags.
TEST_F(GridWindow, WidthsStoredAndRestored)
{
  parts->SetColSize(3, 120);
  toggle_parts_column(*parts, layout, 5);  // Label hidden
  parts->SetRowLabelSize(44);
  parts->store_column_widths(layout.PartsColsWidth.in_use());
  // Entry 0 is the width of the row labels, so column c is stored at c + 1: column 3 at 4, and the
  // hidden column 5 at 6 with width 0.
  EXPECT_EQ(layout.PartsColsWidth.widths[0], 44);
  EXPECT_EQ(layout.PartsColsWidth.widths[4], 120);
  EXPECT_EQ(layout.PartsColsWidth.widths[6], 0);

  // A second grid stands for the next start. It is a child of the same frame and goes with it.
  auto* next = new t_parts_grid(frame, host);
  next->setup_grid();
  next->restore_column_widths(layout.PartsColsWidth.in_use());
  // Comes after the widths, so that the flags have the last word on which columns are hidden.
  apply_column_visibility(*next, layout);
  EXPECT_EQ(next->GetRowLabelSize(), 44);
  EXPECT_EQ(next->GetColSize(3), 120);
  EXPECT_FALSE(next->IsColShown(5));
  EXPECT_EQ(layout.PartsColsWidth.widths[6], 25);  // raised in the settings
  toggle_parts_column(*next, layout, 5);
  // The stored 0 was raised to 25 in the settings, but the column opens with the default 65 and
  // not with 25.
  EXPECT_EQ(next->GetColSize(5), 65);

  // A width list longer than the grid (another program's file) touches
  // nine columns only; one of 10 pixels is raised and leaves the default.
  const int length_width = stock->GetColSize(0);
  layout.StockColsWidth.set({30, 10, 65, 65, 65, 65, 65, 65, 65, 65, 80, 80, 80});
  stock->restore_column_widths(layout.StockColsWidth.in_use());
  EXPECT_EQ(stock->GetNumberCols(), 9);
  EXPECT_EQ(stock->GetColSize(0), length_width);
  EXPECT_EQ(layout.StockColsWidth.widths[1], 25);
}

// A language whose words are longer than the English ones, or a larger
// title font, must not cut a column's title: the column grows to show it,
// whether the title changes or narrow widths are restored; it never shrinks.
TEST_F(GridWindow, EveryShownColumnIsWideEnoughForItsTitle)
{
  // Measures the title in the font the grid draws it with. The column has to be wider than the
  // text, not just equal, so some margin is left.
  const auto title_fits = [](t_table_grid& grid, int c) {
    wxMemoryDC dc;
    dc.SetFont(grid.GetLabelFont());
    return grid.GetColSize(c) > dc.GetTextExtent(grid.GetColLabelValue(c)).GetWidth();
  };
  load_language_texts("Greek");
  for (t_table_grid* grid : {static_cast<t_table_grid*>(parts), static_cast<t_table_grid*>(stock)}) {
    grid->set_column_labels();
    // Both grids are restored from this one list, filled anew for each because restoring may
    // change its entries. Every column gets 40 pixels, whatever its title needs.
    layout.PartsColsWidth.set({30, 40, 40, 40, 40, 40, 40, 40, 40, 40});
    grid->restore_column_widths(layout.PartsColsWidth.in_use());
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
      SCOPED_TRACE(grid->GetColLabelValue(c).utf8_string());
      EXPECT_TRUE(title_fits(*grid, c));
    }
  }
  // A wide column stays as wide as it was.
  parts->SetColSize(3, 300);
  parts->set_column_labels();
  EXPECT_EQ(parts->GetColSize(3), 300);
  load_texts_english();
}

TEST_F(GridWindow, SortIsRefusedWhileACellIsBad)
{
  parts->SetCellValue(0, 0, "20");
  parts->SetCellValue(0, 1, "1");
  parts->SetCellValue(1, 0, "12abc");
  parts->SetCellValue(1, 1, "1");
  // The bad cell is in row 1. The sort would have to read it as a number, so it refuses, reports
  // the cell and leaves both the rows and the sort mark alone.
  EXPECT_FALSE(parts->sort_parts(0, true));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: PIECES| Length: 12abc");
  EXPECT_EQ(parts->GetCellValue(1, 0), "12abc");
  EXPECT_EQ(parts->GetSortingColumn(), wxNOT_FOUND);
  parts->SetCellValue(1, 0, "12");
  EXPECT_TRUE(parts->sort_parts(0, true));
  // 12 is less than 20, so the corrected row moves to the top and column 0 now carries the sort
  // mark.
  EXPECT_EQ(parts->GetCellValue(0, 0), "12");
  EXPECT_EQ(parts->GetSortingColumn(), 0);
}

// Row deletion through the grid takes the row's record with it.
TEST_F(GridWindow, DeletedRowTakesItsRecord)
{
  t_parts_list list;
  list.parts.resize(3);
  for (int k = 0; k < 3; ++k) {
    list.parts[static_cast<std::size_t>(k)].length.set_double(k + 1);
    list.parts[static_cast<std::size_t>(k)].width.set_double(1);
    // Each record gets its own id, so it can be told which one came back with which row.
    list.parts[static_cast<std::size_t>(k)].id = 100 + k;
  }
  parts->parts_list_to_grid(list);
  parts->delete_row(1);
  t_parts_list back;
  parts->grid_to_parts_list(back);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back.parts[0].id, 100);
  // If the records stayed behind while the rows moved up, 101 would appear here.
  EXPECT_EQ(back.parts[1].id, 102);
  EXPECT_EQ(parts->GetNumberRows(), 49);
}

// Parts and stock holding every field the grids do not show go through a
// project file, the grids (edited there), a save and a load, and keep
// those fields.
TEST_F(GridWindow, HiddenFieldsSurviveEditingSavingAndReloading)
{
  t_part part;
  part.length.set_double(600);
  part.width.set_double(400);
  part.quantity = 2;
  part.allow_rotation = 0;
  part.label.assign_wide(L"side");
  // This is 2 to the power of 53 plus 1, which a double cannot hold, so an id that passes through
  // a double anywhere would come back changed.
  part.id = 9007199254740993;
  part.edge_band.top_name.assign_wide(L"ABS");
  part.edge_band.top_thick.set_double(2);
  part.edge_band.left_name.assign_wide(L"PVC");
  part.edge_band.left_thick.set_double(0.5);
  part.grinding.bottom_thick.set_double(1.5);
  part.angle_1 = 45;
  part.angle_2 = 60;
  part.rotation_step = 7.5;
  part.allow_mirror = 1;
  part.color = 0x3366cc;
  part.shape = std::make_unique<t_shape_with_holes>();
  *part.shape->main_shape = true_shape_shapes::rectangle(0, 0, 600, 400);
  part.shape->add_hole(true_shape_shapes::rectangle(100, 100, 200, 200));
  t_stock entry;
  entry.length.set_double(2800);
  entry.width.set_double(2070);
  entry.id = 42;
  entry.trim.top_thick.set_double(10);
  entry.trim.right_thick.set_double(5);
  // More decimals than the price cell shows, so the exact value can only come from the record and
  // the file.
  entry.price = 12.345678912;

  t_project_document original;
  // The lists take copies; part and entry stay unchanged, and the reloaded records are compared
  // with their values.
  original.parts.parts = {part};
  original.stock.stock = {entry};
  const std::string first = test_home() + "/first.xml";
  const std::string second = test_home() + "/second.xml";
  t_project_sections sections;
  // Both sections have to be chosen, for saving and for loading alike, as the same choice is
  // passed to all four file calls.
  sections.parts_chosen = sections.stock_chosen = 1;
  ASSERT_TRUE(save_project_xml(first, sections, original));
  t_project_document loaded;
  ASSERT_TRUE(load_project_xml(first, sections, loaded));

  parts->parts_list_to_grid(loaded.parts);
  stock->stock_list_to_grid(loaded.stock);
  // Typed as a user would, so the edits pass the cell check and the grid's own handlers before the
  // rows are read.
  type_into(*parts, 0, settings.parts_columns.Quantity, "5");
  type_into(*parts, 0, settings.parts_columns.Label, wxString::FromUTF8("Seite links"));
  type_into(*stock, 0, settings.stock_columns.Quantity, "3");
  t_project_document edited;
  ASSERT_TRUE(parts->checked_grid_to_parts_list(edited.parts));
  ASSERT_TRUE(stock->checked_grid_to_stock_list(edited.stock));
  ASSERT_TRUE(save_project_xml(second, sections, edited));
  t_project_document reloaded;
  ASSERT_TRUE(load_project_xml(second, sections, reloaded));

  ASSERT_EQ(reloaded.parts.size(), 1);
  ASSERT_EQ(reloaded.stock.size(), 1);
  const t_part& p = reloaded.parts.parts[0];
  t_part expected = part;
  expected.label.assign_wide(L"Seite links");
  // The expected part still has quantity 2 while the reloaded one has 5: equals leaves the
  // quantity out, so it is checked separately.
  EXPECT_TRUE(p.equals(expected));
  EXPECT_EQ(p.quantity, 5);
  EXPECT_EQ(p.id, part.id);
  EXPECT_EQ(p.edge_band.left_thick.to_double(), 0.5);
  EXPECT_EQ(p.grinding.bottom_thick.to_double(), 1.5);
  EXPECT_EQ(p.angle_2, 60);
  // ASSERT, because the shape is dereferenced on the next line.
  ASSERT_TRUE(p.shape);
  EXPECT_TRUE(shapes_with_holes_equal(*p.shape, *part.shape));
  const t_stock& s = reloaded.stock.stock[0];
  EXPECT_EQ(s.quantity, 3);
  EXPECT_EQ(s.id, 42);
  EXPECT_EQ(s.trim.right_thick.to_double(), 5);
  EXPECT_EQ(s.price, 12.345678912);
}

// Dialog fields: the refused text is told as typed, after ": ".
TEST_F(GridWindow, DimensionFieldsTellTheUser)
{
  t_fraction value;
  // A marker text: a refused input must leave it alone, and only the valid one may replace it.
  wxString normal = "kept";
  EXPECT_EQ(validate_positive_dimension_text("-4", 3, value, normal), t_dimension_check::out_of_range);
  EXPECT_EQ(validate_non_negative_dimension_text("12 mm", 3, value, normal), t_dimension_check::not_a_number);
  EXPECT_EQ(normal, "kept");
  EXPECT_EQ(validate_non_negative_dimension_text("1 1/3", 3, value, normal), t_dimension_check::valid);
  EXPECT_EQ(normal, "1 3/8");
  // One message for each refused text and none for the valid one, even though that was changed to
  // its normal form.
  ASSERT_EQ(reporter.messages.size(), 2u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: -4");
  EXPECT_EQ(reporter.messages[1].text, "Invalid number: 12 mm");
  EXPECT_EQ(reporter.messages[1].caption, "Message");
}

// ---- Pictures ---------------------------------------------------------------------------

// Each grid in a window of its own, filled from the example project: the
// parts with a coloured part and one not in use, the stock with the check
// pointing at a price typed with its unit.
TEST_F(GridWindow, PicturesOfTheFilledGrids)
{
  // Replaces the English texts of the set-up. The grids of the fixture keep their titles; those
  // made below take theirs from the new language.
  load_screenshot_language();
  t_project_document example;
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = 1;
  ASSERT_TRUE(load_project_xml(KETRANO_EXAMPLE_PROJECT, sections, example));
  // The example project needs at least three parts, as positions 1 and 2 are changed without a
  // check.
  example.parts.parts[1].color = 0x4080ff;
  example.parts.parts[2].use_it = 0;
  // The program starts with the system's font for the tables, not the
  // settings record's built-in face; the pictures show what a user sees.
  settings.interface_options.font_grid.face.clear();
  validate_font_description(settings.interface_options.font_grid);

  // Takes the making and the filling of a grid as functions, so both grid types pass through the
  // same steps. The filling comes after the set-up, which provides the rows and columns.
  auto picture_of = [&](auto make_grid, auto fill, const char* name) {
    auto* window = new wxFrame(nullptr, wxID_ANY, name, wxDefaultPosition, wxSize(700, 320));
    auto* grid = make_grid(window);
    grid->setup_grid();
    grid->set_column_labels();
    fill(*grid);
    window->Show();
    // The window has to be drawn before it is captured, and drawing happens in events.
    pump_events();
    const wxImage picture = capture_window(*window);
    // A window captured blank or before its cells were drawn would have fewer colours.
    EXPECT_GE(distinct_colours(picture), 4) << name;
    EXPECT_EQ(picture.GetWidth(), window->GetSize().GetWidth()) << name;
    save_screenshot(picture, name);
    window->Destroy();
    pump_events();
  };
  picture_of([&](wxWindow* w) { return new t_parts_grid(w, host); },
             [&](t_parts_grid& grid) { grid.parts_list_to_grid(example.parts); }, "parts_grid");
  picture_of([&](wxWindow* w) { return new t_stock_grid(w, host); },
             [&](t_stock_grid& grid) {
               grid.stock_list_to_grid(example.stock);
               // Set from code, the text skips the check a typed one would meet, so the bad cell
               // is there for the validation to find and select.
               grid.SetCellValue(1, settings.stock_columns.Price, "12 EUR");
               EXPECT_FALSE(grid.validate_stock_grid());
               EXPECT_TRUE(grid.IsInSelection(1, settings.stock_columns.Price));
             },
             "stock_grid_invalid_cell");
  ASSERT_EQ(reporter.messages.size(), 1u);
  // In the language of the pictures: "Invalid number: STOCK| Price: 12 EUR" in English.
  EXPECT_EQ(reporter.messages[0].text, std::string(message_texts[msg_invalid_number]) + ": " +
                                           message_texts[msg_stock_502] + "| " + message_texts[msg_price] + ": 12 EUR");
}

}  // namespace
