// Print on the parts and stock toolbars and in the statistics window: each
// prints its table through the print dialog, titled as the table, over as
// many pages as the table's filled rows need.

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/print.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawing/grid_print_pages.h"
#include "drawing/wx/grid_printout.h"
#include "project/project_document.h"
#include "statistics/statistics_tables.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"
#include "windows/main/wx/statistics_answers.h"

namespace {

// Page `number` of the printout on a white A4 page at the screen's
// resolution (794 x 1123 pixels at 96 per inch).
wxImage render_page(t_printout_grid_window& printout, int number)
{
  wxBitmap bitmap(794, 1123, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize ppi = dc.GetPPI();
    printout.SetPPIScreen(ppi.x, ppi.y);
    printout.SetPPIPrinter(ppi.x, ppi.y);
    printout.SetPageSizePixels(794, 1123);
    printout.SetDC(&dc);
    int min = 0, max = 0, from = 0, to = 0;
    printout.GetPageInfo(&min, &max, &from, &to);
    EXPECT_TRUE(printout.OnPrintPage(number));
    printout.SetDC(nullptr);
  }
  return bitmap.ConvertToImage();
}

// Stands in for the print dialog and the printer: each printout handed to
// it is laid out on an A4 page and remembered; it answers `outcome`.
struct t_printer_stand_in {
  struct t_job {
    std::string title;
    int last_row = -1;
    int pages = 0;
    wxImage first_page;
  };
  std::vector<t_job> jobs;
  t_print_outcome outcome = t_print_outcome::printed;

  t_printer_stand_in()
  {
    set_printer_stand_in([this](wxWindow*, wxPrintout& printout) {
      auto* grid_printout = dynamic_cast<t_printout_grid_window*>(&printout);
      EXPECT_NE(grid_printout, nullptr);
      if (grid_printout != nullptr) {
        wxImage page = render_page(*grid_printout, 1);
        jobs.push_back({grid_printout->GetTitle().utf8_string(), grid_printout->last_printed_row(),
                        grid_printout->page_count(), page});
      }
      return outcome;
    });
  }
  ~t_printer_stand_in() { set_printer_stand_in({}); }
  t_printer_stand_in(const t_printer_stand_in&) = delete;
  t_printer_stand_in& operator=(const t_printer_stand_in&) = delete;
};

// Page `number` of the printout printed to a PostScript file on A4, as a
// printer gets it: a device context with no native theme behind it (a
// toolkit assertion fails the test). The file is drawn as a picture by
// Ghostscript at 100 pixels per inch; an empty image when it cannot be.
wxImage print_page_to_postscript(t_printout_grid_window& printout, int number, const std::string& name)
{
  const std::string folder = test_home() + "/printed";
  std::filesystem::create_directories(folder);
  const std::string ps = folder + "/" + name + ".ps", png = folder + "/" + name + ".png";
  {
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(wxString::FromUTF8(ps));
    wxPostScriptDC dc(data);
    EXPECT_TRUE(dc.IsOk());
    EXPECT_TRUE(dc.StartDoc(name));
    dc.StartPage();
    const wxSize ppi = dc.GetPPI();
    const wxSize size = dc.GetSize();
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(ppi.x, ppi.y);
    printout.SetPageSizePixels(size.x, size.y);
    printout.SetDC(&dc);
    int min = 0, max = 0, from = 0, to = 0;
    printout.GetPageInfo(&min, &max, &from, &to);
    EXPECT_TRUE(printout.OnPrintPage(number));
    printout.SetDC(nullptr);
    dc.EndPage();
    dc.EndDoc();
  }
  std::filesystem::remove(png);
  const std::string command =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile='" + png + "' '" + ps + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  wxImage image;
  if (std::filesystem::exists(png))
    image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
  return image;
}

// Pixels darker than mid grey in the rectangle (clipped to the image).
int dark_pixels(const wxImage& image, const wxRect& area)
{
  const wxRect inside = area.Intersect(wxRect(image.GetSize()));
  int dark = 0;
  for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
    for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
      dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128 ? 1 : 0;
  return dark;
}

using PrintTables = t_main_window_test<>;

// Parts and stock printed as a printer gets them. The check boxes ("Use
// it") are drawn without the native theme: a ticked table carries more ink
// than the same table unticked. Nothing is drawn in the top margin: a text
// too long for its cell once made the toolkit redraw the neighbouring cells
// (a shape picture among them) at their screen places, over the labels.
TEST_F(PrintTables, PrintedOnPaperEveryCellIsDrawnAtItsPlace)
{
  start({KETRANO_TRUE_SHAPE_EXAMPLE_PROJECT});
  struct t_case {
    const char* name;
    wxGrid* grid;
    int use_column;
  };
  const t_case cases[] = {
      {"parts", window->parts_page->parts_grid, window->parts_page->parts_grid->columns().use_it},
      {"stock", window->stock_page->stock_grid, window->stock_page->stock_grid->columns().use_it},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(c.use_column, 0);
    wxGrid& grid = *c.grid;
    t_printout_grid_window printout(grid, c.name);
    ASSERT_GE(printout.last_printed_row(), 0);
    const auto tick_all = [&](const char* value) {
      for (int row = 0; row <= printout.last_printed_row(); ++row)
        grid.GetTable()->SetValue(row, c.use_column, value);
    };
    tick_all("1");
    const wxImage ticked = print_page_to_postscript(printout, 1, std::string(c.name) + "_ticked");
    tick_all("");
    const wxImage unticked = print_page_to_postscript(printout, 1, std::string(c.name) + "_unticked");
    tick_all("1");
    ASSERT_TRUE(ticked.IsOk());
    ASSERT_TRUE(unticked.IsOk());
    EXPECT_GE(distinct_colours(ticked), 2);
    const wxRect page(ticked.GetSize());
    EXPECT_GT(dark_pixels(ticked, page), dark_pixels(unticked, page) + 10 * (printout.last_printed_row() + 1));
    // The margin is a hundredth of the page's height.
    const wxRect top_margin(0, 0, ticked.GetWidth(), ticked.GetHeight() / 100);
    EXPECT_EQ(dark_pixels(ticked, top_margin), 0);
    save_screenshot(ticked, std::string("grid_printout_paper_") + c.name);
  }
}

TEST_F(PrintTables, PictureOfAPartsPage)
{
  start();
  load_screenshot_language();
  window->set_texts();
  t_printout_grid_window printout(*window->parts_page->parts_grid, wxString::FromUTF8(message_texts[msg_pieces_434]));
  const wxImage page = render_page(printout, 1);
  EXPECT_GE(distinct_colours(page), 3);
  save_screenshot(page, "grid_printout_parts");
  load_texts_english();
}

TEST_F(PrintTables, PartsAndStockPrintTheirTableAndTellAPrinterError)
{
  start();
  // A parts table longer than a page: the example's parts and 150 more.
  const int example_parts = the_project->parts.size();
  ASSERT_GT(example_parts, 0);
  window->parts_page->parts_grid->AppendRows(150);
  for (int row = example_parts; row < example_parts + 150; ++row) {
    window->parts_page->parts_grid->SetCellValue(row, 0, "100");
    window->parts_page->parts_grid->SetCellValue(row, 1, "50");
  }
  const int stock_rows = the_project->stock.size();
  ASSERT_GT(stock_rows, 0);

  struct t_case {
    const char* name;
    wxButton* button;
    const char* title;
    int last_row;
    bool several_pages;
  };
  const t_case cases[] = {
      {"parts", window->parts_page->print_parts_button, message_texts[msg_pieces_434], example_parts + 149, true},
      {"stock", window->stock_page->print_stock_button, message_texts[msg_stock_502], stock_rows - 1, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_printer_stand_in printer;
    press(c.button);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].title, c.title);
    EXPECT_EQ(printer.jobs[0].last_row, c.last_row);
    EXPECT_GE(printer.jobs[0].pages, 1);
    EXPECT_EQ(printer.jobs[0].pages > 1, c.several_pages) << printer.jobs[0].pages;
    EXPECT_TRUE(reporter.messages.empty());

    // A cancelled print dialog says nothing; a printer error is told.
    printer.outcome = t_print_outcome::cancelled;
    press(c.button);
    EXPECT_TRUE(reporter.messages.empty());
    printer.outcome = t_print_outcome::failed;
    press(c.button);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, printing_problem_text);
    reporter.messages.clear();
  }
  // Printing reads nothing into the project.
  EXPECT_EQ(the_project->parts.size(), example_parts);
}

class StatisticsPrint : public t_main_window_test<> {
protected:
  void start_and_run()
  {
    start();
    the_project->technical_parameters.rectangular.optimization_level = 1;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    press(window->start_page->start_button);
    ASSERT_FALSE(the_project->sheet_results.empty());
  }

  t_dialog_answers dialogs;
};

TEST_F(StatisticsPrint, PrintPrintsTheShownTableAndNothingForAnEmptyOne)
{
  start_and_run();
  open_statistics(*window, dialogs, [&](t_statistics_ktro_window& w) {
    t_printer_stand_in printer;
    // Other statistics: its nine rows, under the page's title, on one page.
    w.notebook->SetSelection(6);
    press(w.print_button);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].title, w.notebook->GetPageText(6).utf8_string());
    EXPECT_EQ(printer.jobs[0].last_row, w.misc_grid->GetNumberRows() - 1);
    EXPECT_EQ(printer.jobs[0].pages, 1);

    // The Cuts table, whatever its length.
    w.notebook->SetSelection(2);
    press(w.print_button);
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(printer.jobs[1].last_row, w.cuts_grid->GetNumberRows() - 1);

    // A table without rows: nothing is printed, nothing is said.
    if (w.garbage_waste_grid->GetNumberRows() > 0)
      w.garbage_waste_grid->DeleteRows(0, w.garbage_waste_grid->GetNumberRows());
    w.notebook->SetSelection(4);
    press(w.print_button);
    EXPECT_EQ(printer.jobs.size(), 2u);
    EXPECT_TRUE(reporter.messages.empty());

    // A printer error is told.
    printer.outcome = t_print_outcome::failed;
    w.notebook->SetSelection(6);
    press(w.print_button);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, printing_problem_text);
  });
}

// The Materials table printed: its long column titles each keep to their
// own column, as the table shows them, instead of running into the next.
TEST_F(StatisticsPrint, ColumnTitlesOfAPrintedTableKeepToTheirColumns)
{
  start_and_run();
  open_statistics(*window, dialogs, [&](t_statistics_ktro_window& w) {
    t_printer_stand_in printer;
    w.notebook->SetSelection(static_cast<std::size_t>(t_statistics_table::materials));
    press(w.print_button);
    ASSERT_EQ(printer.jobs.size(), 1u);
    const wxImage& page = printer.jobs[0].first_page;
    save_screenshot(page, "statistics_printout_materials");

    // Where the columns end on the page: the page is as wide as the screen
    // at the screen's resolution, the table shrunk only when wider.
    const wxGrid& grid = *w.materials_grid;
    const t_grid_print_page a4{page.GetWidth(), page.GetHeight(), 1.0f};
    int table_width = grid.GetRowLabelSize();
    for (int c = 0; c < grid.GetNumberCols(); ++c)
      table_width += grid.GetColSize(c);
    std::vector<int> heights;
    for (int r = 0; r < grid.GetNumberRows(); ++r)
      heights.push_back(grid.GetRowSize(r));
    const std::vector<t_grid_page_rows> pages = paginate_grid_rows(heights, grid.GetColLabelSize(), a4);
    ASSERT_FALSE(pages.empty());
    const double scale = fit_grid_page_scale(table_width, pages[0].content_height, a4);
    const double margin = a4.margin();
    const int top = static_cast<int>(margin);
    const int bottom = static_cast<int>(margin + grid.GetColLabelSize() * scale);
    double x = margin + grid.GetRowLabelSize() * scale;
    int ink_in_title_row = 0;
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
      x += grid.GetColSize(c) * scale;
      const int end = static_cast<int>(x);
      // No title's ink on the last pixel of its column or the first of the
      // next one.
      for (int px = end - 1; px <= end && px < page.GetWidth(); ++px)
        for (int py = top; py < bottom; ++py)
          EXPECT_GT(page.GetRed(px, py), 128) << "column " << c << " at " << px << ", " << py;
      for (int px = static_cast<int>(x - grid.GetColSize(c) * scale); px < end - 1; ++px)
        for (int py = top; py < bottom; ++py)
          ink_in_title_row += page.GetRed(px, py) < 128 ? 1 : 0;
    }
    EXPECT_GT(ink_in_title_row, 0) << "the titles are printed";
  });
}

void put_on_clipboard(const wxString& text)
{
  wxClipboardLocker locker;
  ASSERT_TRUE(!!locker);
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

// Copy in the Cuts table's menu: exactly the right-clicked cell, for the
// Cuts column the whole list of cuts; before any right click, nothing.
TEST_F(StatisticsPrint, CopyPutsTheClickedCutsCellOnTheClipboard)
{
  start_and_run();
  const t_statistics_texts expected = build_statistics_texts(*the_project, '.');
  ASSERT_FALSE(expected.cuts.empty());
  open_statistics(*window, dialogs, [&](t_statistics_ktro_window& w) {
    const auto copy = [&w] {
      wxCommandEvent event(wxEVT_MENU, id_statistics_copy);
      event.SetEventObject(&w);
      w.ProcessWindowEvent(event);
    };
    put_on_clipboard("before");
    w.clicked_row = -1;
    w.clicked_column = -1;
    copy();
    EXPECT_EQ(clipboard_text(), "before");

    const int last = static_cast<int>(expected.cuts.size()) - 1;
    struct t_case {
      const char* name;
      int row, column;
    };
    const t_case cases[] = {{"the list of cuts", 0, cuts_cuts}, {"a length", last, cuts_length}};
    for (const t_case& c : cases) {
      SCOPED_TRACE(c.name);
      w.clicked_row = c.row;
      w.clicked_column = c.column;
      copy();
      const std::string& cell = expected.cuts[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)];
      ASSERT_FALSE(cell.empty());
      EXPECT_EQ(clipboard_text().utf8_string(), cell);
    }
  });
}

}  // namespace
