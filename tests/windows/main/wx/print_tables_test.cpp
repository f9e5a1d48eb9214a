// Print on the parts and stock toolbars and in the statistics window: each
// opens the print preview of its table, titled as the table, over as many
// pages as the table's filled rows need.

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

std::vector<wxPreviewFrame*> preview_frames()
{
  std::vector<wxPreviewFrame*> frames;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<wxPreviewFrame*>(window); frame != nullptr && !frame->IsBeingDeleted())
      frames.push_back(frame);
  return frames;
}

wxPrintPreviewBase& preview_of(wxPreviewFrame& frame)
{
  return *frame.GetControlBar()->GetPrintPreview();
}

// The one preview frame open, its first page rendered (which counts the
// pages); null, with a failure, when there is not exactly one.
wxPreviewFrame* the_preview()
{
  pump_events();
  const std::vector<wxPreviewFrame*> frames = preview_frames();
  EXPECT_EQ(frames.size(), 1u);
  if (frames.size() != 1)
    return nullptr;
  preview_of(*frames[0]).SetCurrentPage(1);
  return frames[0];
}

const t_printout_grid_window* shown_printout(wxPreviewFrame& frame)
{
  return dynamic_cast<const t_printout_grid_window*>(preview_of(frame).GetPrintout());
}

void close_preview(wxPreviewFrame& frame)
{
  frame.Close(true);
  pump_events();
  EXPECT_TRUE(preview_frames().empty());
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

using PrintTables = t_main_window_test<>;

TEST_F(PrintTables, PictureOfAPartsPage)
{
  start();
  load_screenshot_language();
  window->set_texts();
  t_printout_grid_window printout(*window->parts_grid, wxString::FromUTF8(message_texts[msg_pieces_434]));
  const wxImage page = render_page(printout, 1);
  EXPECT_GE(distinct_colours(page), 3);
  save_screenshot(page, "grid_printout_parts");
  load_texts_english();
}

TEST_F(PrintTables, PartsAndStockPrintOpenThePreviewOfTheirTable)
{
  start();
  // A parts table longer than a page: the example's parts and 150 more.
  const int example_parts = the_project->parts.size();
  ASSERT_GT(example_parts, 0);
  window->parts_grid->AppendRows(150);
  for (int row = example_parts; row < example_parts + 150; ++row) {
    window->parts_grid->SetCellValue(row, 0, "100");
    window->parts_grid->SetCellValue(row, 1, "50");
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
      {"parts", window->print_parts_button, message_texts[msg_pieces_434], example_parts + 149, true},
      {"stock", window->print_stock_button, message_texts[msg_stock_502], stock_rows - 1, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    press(c.button);
    wxPreviewFrame* frame = the_preview();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle().utf8_string(), c.title);
    const t_printout_grid_window* printout = shown_printout(*frame);
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->GetTitle().utf8_string(), c.title);
    EXPECT_EQ(printout->last_printed_row(), c.last_row);
    EXPECT_GE(printout->page_count(), 1);
    EXPECT_EQ(preview_of(*frame).GetMaxPage(), printout->page_count());
    EXPECT_EQ(printout->page_count() > 1, c.several_pages) << printout->page_count();
    save_screenshot(capture_window(*frame), std::string("print_preview_") + c.name);
    close_preview(*frame);
  }
  EXPECT_TRUE(reporter.messages.empty());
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
    press(window->start_button);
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

TEST_F(StatisticsPrint, PrintPreviewsTheShownTableAndNothingForAnEmptyOne)
{
  start_and_run();
  with_statistics([&](t_statistics_ktro_window& w) {
    // Other statistics: its nine rows, under the page's title.
    w.notebook->SetSelection(6);
    press(w.print_button);
    wxPreviewFrame* frame = the_preview();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), w.notebook->GetPageText(6));
    const t_printout_grid_window* printout = shown_printout(*frame);
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->last_printed_row(), misc_rows - 1);
    EXPECT_EQ(preview_of(*frame).GetMaxPage(), 1);
    close_preview(*frame);

    // The Cuts table, whatever its length.
    w.notebook->SetSelection(2);
    press(w.print_button);
    frame = the_preview();
    ASSERT_NE(frame, nullptr);
    printout = shown_printout(*frame);
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->last_printed_row(), w.cuts_grid->GetNumberRows() - 1);
    EXPECT_EQ(preview_of(*frame).GetMaxPage(), printout->page_count());
    close_preview(*frame);

    // A table without rows: nothing opens, nothing is said.
    if (w.garbage_waste_grid->GetNumberRows() > 0)
      w.garbage_waste_grid->DeleteRows(0, w.garbage_waste_grid->GetNumberRows());
    w.notebook->SetSelection(4);
    press(w.print_button);
    pump_events();
    EXPECT_TRUE(preview_frames().empty());
  });
  EXPECT_TRUE(reporter.messages.empty());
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
