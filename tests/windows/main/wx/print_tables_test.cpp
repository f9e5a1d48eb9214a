// Print on the parts and stock toolbars and in the statistics window: each
// prints its table through the print dialog, titled as the table, over as
// many pages as the table's filled rows need.

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/print.h>

#include <functional>
#include <string>
#include <vector>

#include "drawing/wx/grid_printout.h"
#include "project/project_document.h"
#include "statistics/statistics_tables.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

void press(wxButton* button)
{
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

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
  };
  std::vector<t_job> jobs;
  t_print_outcome outcome = t_print_outcome::printed;

  t_printer_stand_in()
  {
    set_printer_stand_in([this](wxWindow*, wxPrintout& printout) {
      auto* grid_printout = dynamic_cast<t_printout_grid_window*>(&printout);
      EXPECT_NE(grid_printout, nullptr);
      if (grid_printout != nullptr) {
        render_page(*grid_printout, 1);
        jobs.push_back(
            {grid_printout->GetTitle().utf8_string(), grid_printout->last_printed_row(), grid_printout->page_count()});
      }
      return outcome;
    });
  }
  ~t_printer_stand_in() { set_printer_stand_in({}); }
  t_printer_stand_in(const t_printer_stand_in&) = delete;
  t_printer_stand_in& operator=(const t_printer_stand_in&) = delete;
};

using PrintTables = t_main_window_test<>;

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

  // The statistics window shown (so that it fills itself) and handed to
  // `use`, then left with Cancel.
  void with_statistics(std::function<void(t_statistics_ktro_window&)> use)
  {
    dialogs.then([use](wxDialog& dialog) {
      auto* statistics = dynamic_cast<t_statistics_ktro_window*>(&dialog);
      EXPECT_NE(statistics, nullptr);
      if (statistics == nullptr)
        return static_cast<int>(wxID_CANCEL);
      statistics->Show();
      pump_events();
      use(*statistics);
      statistics->Hide();
      return static_cast<int>(wxID_CANCEL);
    });
    press(window->results_panel->statistics_button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }

  t_dialog_answers dialogs;
};

TEST_F(StatisticsPrint, PrintPrintsTheShownTableAndNothingForAnEmptyOne)
{
  start_and_run();
  with_statistics([&](t_statistics_ktro_window& w) {
    t_printer_stand_in printer;
    // Other statistics: its nine rows, under the page's title, on one page.
    w.notebook->SetSelection(6);
    press(w.print_button);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].title, w.notebook->GetPageText(6).utf8_string());
    EXPECT_EQ(printer.jobs[0].last_row, misc_rows - 1);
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
  with_statistics([&](t_statistics_ktro_window& w) {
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
