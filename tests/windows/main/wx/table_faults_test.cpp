// The parts and stock tables in the main window, as the user works them:
// the stock kept across a restart, the red rows after a run, bars typed
// into the tables, the Delete key, dimensions beyond what a run can take,
// and the row numbers of a long table.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "controller/run_controller.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "drawing/results_view.h"
#include "project/parts_stock_xml.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "wx/window_test.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

// The result ends in a slash, so callers append a file or folder name directly, as in
// program_folder() + "stock.xml".
std::string program_folder()
{
  return test_documents_folder() + "/Ketrano/";
}

// Gives bare file names in whatever order the directory iterator yields them, which is
// unspecified; a test that expects several copies has to sort them first.
std::vector<std::string> dated_stock_copies()
{
  std::vector<std::string> names;
  // The directory_iterator constructor throws on a folder that does not exist, so a missing backup
  // folder is answered with an empty list instead.
  if (!fs::exists(program_folder() + "backup"))
    return names;
  for (const auto& entry : fs::directory_iterator(program_folder() + "backup"))
    names.push_back(entry.path().filename().string());
  return names;
}

// The press helpers hand their events straight to the control's own handlers, so a test needs
// neither keyboard focus nor a mouse position. They return after the handlers have run, and the
// outcome can be checked on the next line.
class TableWindow : public t_main_window_test<> {
protected:
  void press_delete(t_table_grid& grid)
  {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    // The wxKeyEvent constructor takes only the event type; the key itself goes into the public
    // member.
    event.m_keyCode = WXK_DELETE;
    event.SetEventObject(&grid);
    grid.ProcessWindowEvent(event);
  }

  // Start as the user presses it; the run timer ends the progress dialog.
  void press_start(t_dialog_answers& dialogs)
  {
    // The answer has to be queued before the button event, because the dialog opens while that
    // event is being processed. wxID_NONE stands for no button at all.
    dialogs.then([](wxDialog&) { return wxID_NONE; });
    wxCommandEvent event(wxEVT_BUTTON, window->start_page->start_button->GetId());
    event.SetEventObject(window->start_page->start_button);
    window->start_page->start_button->ProcessWindowEvent(event);
    // A fatal assertion in a helper leaves only the helper: the calling test goes on with its next
    // line even when the run is still in progress.
    ASSERT_FALSE(window->run_in_progress());
  }

  // Looks at the text colour, not the background, and only in column 0, which stands for the whole
  // row here.
  bool red(t_table_grid& grid, int row) { return grid.GetCellTextColour(row, 0) == *wxRED; }
};

// ---- The stock file -------------------------------------------------------------------

TEST_F(TableWindow, AStockEditIsThereAfterARestartWithADatedCopyInTheBackupFolder)
{
  start_with_parts_from_their_file();
  const t_stock_column_map columns = the_settings->stock_columns;  // the settings go with the program
  // The two times bracket the close. They count whole seconds, as the file name does, so the
  // comparisons below must include equality: a close within one second gives the same value three
  // times.
  const std::time_t before = std::time(nullptr);
  type_into(*window->stock_page->stock_grid, 0, columns.Quantity, "7");
  type_into(*window->stock_page->stock_grid, 1, columns.Label, "offcut");
  EXPECT_TRUE(window->stock_page->stock_grid->modified);
  // Counted while the first session still holds its project; the backup copy and the restarted
  // program are both measured against it.
  const int entries = the_project->stock.size();
  ASSERT_TRUE(close());  // the parts are unchanged: no question
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(reporter.messages.empty());
  finish_window_program();

  // One dated copy, named by the moment of the close.
  const std::vector<std::string> copies = dated_stock_copies();
  ASSERT_EQ(copies.size(), 1u);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // sscanf returns the number of fields converted, so 6 says nothing about the ".xml" that follows
  // the last one, and %d reads "05" as readily as "5". Rebuilding the name from the numbers covers
  // both.
  ASSERT_EQ(std::sscanf(copies[0].c_str(), "stock_%d_%d_%d_%d_%d_%d.xml", &year, &month, &day, &hour, &minute, &second),
            6)
      << copies[0];
  // Written back without leading zeros, the numbers give the name again.
  EXPECT_EQ(copies[0], "stock_" + std::to_string(year) + "_" + std::to_string(month) + "_" + std::to_string(day) + "_" +
                           std::to_string(hour) + "_" + std::to_string(minute) + "_" + std::to_string(second) + ".xml");
  std::tm named{};
  // std::tm counts years from 1900 and months from 0, so the year 2000 is stored as 100 and March
  // as 2.
  named.tm_year = year - 1900;
  named.tm_mon = month - 1;
  named.tm_mday = day;
  named.tm_hour = hour;
  named.tm_min = minute;
  named.tm_sec = second;
  // With -1 mktime works out for itself whether daylight saving applied. A fixed 0 would move a
  // summer close by an hour and out of the bracket.
  named.tm_isdst = -1;
  const std::time_t moment = std::mktime(&named);
  EXPECT_GE(moment, before);
  EXPECT_LE(moment, after);
  t_stock_list copy;
  ASSERT_TRUE(load_stock_file(copy, program_folder() + "backup/" + copies[0]));
  // The copy has to hold the whole table, not just the two edited rows, and the quantity 7 shows
  // that it was taken with the new values.
  ASSERT_EQ(copy.size(), entries);
  EXPECT_EQ(copy.stock[0].quantity, 7);

  // The next start, without a project, shows the stock as it was left.
  start({});
  // These cells can only come from disk, since the first session has ended. The label "window" in
  // row 0 was never typed here and shows that an untouched cell survives beside the edited ones.
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, columns.Quantity), "7");
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(1, columns.Label), "offcut");
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, columns.Label), "window");
  EXPECT_EQ(the_project->stock.size(), entries);
  // Filling the table from the file must not count as an edit.
  EXPECT_FALSE(window->stock_page->stock_grid->modified);
}

TEST_F(TableWindow, AStockThatCannotBeWrittenIsNotLetGoSilently)
{
  // A folder where the stock file belongs: no file can replace it.
  fs::create_directories(program_folder() + "stock.xml");
  start_with_parts_in_no_file();
  type_into(*window->stock_page->stock_grid, 0, the_settings->stock_columns.Quantity, "9");

  // Answers are used up in the order the questions appear, and both must be queued before close()
  // asks. The same "no" works differently: for the parts it lets the close go on, for the failed
  // stock file it stops it.
  reporter.answer_next(t_message_answer::no);  // the parts
  reporter.answer_next(t_message_answer::no);  // do not close
  EXPECT_FALSE(close());
  ASSERT_EQ(reporter.messages.size(), 2u);
  const t_recorded_message& question = reporter.messages[1];
  EXPECT_EQ(question.buttons, t_message_buttons::yes_no);
  EXPECT_EQ(question.caption, "Error");
  // The path, the system's reason, then the question.
  const std::string head = "Cannot save the file: " + program_folder() + "stock.xml\n";
  EXPECT_EQ(question.text.substr(0, head.size()), head);
  // Strictly greater, so some text must stand between the path and the question. Its wording comes
  // from the system and is not compared.
  EXPECT_GT(question.text.size(), head.size() + std::string("\n\nClose window?").size()) << question.text;
  // 15 is the length of the ending: two line breaks and the 13 characters of "Close window?".
  EXPECT_EQ(question.text.substr(question.text.size() - 15), "\n\nClose window?");
  EXPECT_FALSE(the_project->stock.up_to_date) << "the next save tries the stock file again";

  // The stock file can be written again: the close goes through quietly.
  fs::remove(program_folder() + "stock.xml");
  // One answer is enough this time. The message count goes from 2 to 3, for the parts alone; a
  // second stock question would make it 4.
  reporter.answer_next(t_message_answer::no);
  EXPECT_TRUE(close());
  EXPECT_EQ(reporter.messages.size(), 3u);
  t_stock_list saved;
  ASSERT_TRUE(load_stock_file(saved, program_folder() + "stock.xml"));
  EXPECT_EQ(saved.stock[0].quantity, 9);
}

// The paste reports the bad number but leaves it in the cell, so the close meets it again. The
// messages then run in this order: 0 from the paste, 1 for the parts, 2 naming the bad cell, 3
// asking whether to close.
TEST_F(TableWindow, ABadStockCellIsPointedAtAndTheUserMayStillClose)
{
  start_with_parts_in_no_file();
  {
    // The locker keeps the clipboard open until the end of this block; it must be closed again
    // before the grid opens it for the paste. SetData takes ownership of the data object, so
    // nothing deletes it here.
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTheClipboard->SetData(new wxTextDataObject("12abc\t100"));
  }
  // The paste starts at the cursor. The tab splits the text over two cells, so "12abc" lands in
  // row 10, the row whose selection is checked below.
  window->stock_page->stock_grid->SetGridCursor(10, 0);
  window->stock_page->stock_grid->paste_from_clipboard();
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_TRUE(window->stock_page->stock_grid->modified) << "a paste is an edit";

  reporter.answer_next(t_message_answer::no);  // the parts
  reporter.answer_next(t_message_answer::no);  // do not close
  EXPECT_FALSE(close());
  ASSERT_EQ(reporter.messages.size(), 4u);
  EXPECT_EQ(reporter.messages[2].text, "Invalid number: STOCK| Length: 12abc");
  EXPECT_EQ(reporter.messages[3].buttons, t_message_buttons::yes_no);
  EXPECT_TRUE(window->stock_page->stock_grid->IsInSelection(10, the_settings->stock_columns.Length));
  EXPECT_FALSE(fs::exists(program_folder() + "stock.xml")) << "nothing half read is written";

  reporter.answer_next(t_message_answer::no);   // the parts
  reporter.answer_next(t_message_answer::yes);  // close all the same
  EXPECT_TRUE(close());
}

// ---- The red rows after a run -----------------------------------------------------------

TEST_F(TableWindow, OnlyThePartsTheRunLeftOutTurnRed)
{
  // Three rows stand for three outcomes: row 0 is cut, row 1 is too long for any sheet, and row 2
  // is taken out of use before the run.
  start();
  const t_parts_column_map& columns = the_settings->parts_columns;
  the_project->technical_parameters.rectangular.optimization_level = 1;
  type_into(*window->parts_page->parts_grid, 1, columns.Length, "100000");  // longer than every sheet
  // The tick is changed by a left click on the cell, so the click event is built by hand with row
  // and column. An unticked cell holds an empty text and a ticked one "1"; the assertion after it
  // makes sure the click really unticked the row.
  wxGridEvent untick(window->parts_page->parts_grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK,
                     window->parts_page->parts_grid, 2, columns.use_it);
  window->parts_page->parts_grid->ProcessWindowEvent(untick);
  ASSERT_EQ(window->parts_page->parts_grid->GetCellValue(2, columns.use_it), "");
  t_dialog_answers dialogs;
  press_start(dialogs);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, message_texts[msg_not_all_pieces_have_been_optimized]);
  // Rows count from 0, so the entry 1 is the second line of the table, the same row that is red
  // below.
  EXPECT_EQ(window->parts_page->unplaced_parts, std::vector<int>{1});
  EXPECT_FALSE(red(*window->parts_page->parts_grid, 0));
  EXPECT_TRUE(red(*window->parts_page->parts_grid, 1));
  EXPECT_FALSE(red(*window->parts_page->parts_grid, 2)) << "a part not in use was not asked for";
}

// A bar job typed into the tables: Width 0 makes bar parts and bar stock.
TEST_F(TableWindow, BarsTypedIntoTheTablesAreCutWithNoRowMarked)
{
  start({});
  const t_parts_column_map& parts = the_settings->parts_columns;
  const t_stock_column_map& stock = the_settings->stock_columns;
  // Each entry is Length, Width, Quantity. Three pieces of 500 and two of 800 make 3100, which
  // leaves ample room even in a single bar of 6000, so nothing may be left over.
  const char* typed_parts[][3] = {{"500", "0", "3"}, {"800", "0", "2"}};
  for (int row = 0; row < 2; ++row) {
    type_into(*window->parts_page->parts_grid, row, parts.Length, typed_parts[row][0]);
    type_into(*window->parts_page->parts_grid, row, parts.Width, typed_parts[row][1]);
    type_into(*window->parts_page->parts_grid, row, parts.Quantity, typed_parts[row][2]);
  }
  type_into(*window->stock_page->stock_grid, 0, stock.Length, "6000");
  type_into(*window->stock_page->stock_grid, 0, stock.Width, "0");
  type_into(*window->stock_page->stock_grid, 0, stock.Quantity, "2");
  // The text after << is evaluated only when the check fails, that is when there is a message, so
  // messages[0] is not touched on an empty list.
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  t_dialog_answers dialogs;
  press_start(dialogs);
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  ASSERT_FALSE(the_project->bar_results.empty());
  int pieces = 0;
  // One result can stand for several bars cut alike, so its pieces count once per bar. The total
  // must be the 3 + 2 pieces typed above.
  for (const t_bar_result& bar : the_project->bar_results)
    pieces += static_cast<int>(bar.pieces.size()) * bar.quantity;
  EXPECT_EQ(pieces, 5);
  EXPECT_TRUE(the_project->sheet_results.empty());
  EXPECT_TRUE(window->parts_page->unplaced_parts.empty());
  EXPECT_FALSE(red(*window->parts_page->parts_grid, 0));
  EXPECT_FALSE(red(*window->parts_page->parts_grid, 1));
  EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(0, parts.Width), "0");
}

// ---- The Delete key ------------------------------------------------------------------------

TEST_F(TableWindow, DeleteClearsTheSelectedCellsAsAnEdit)
{
  start();
  const t_parts_column_map& columns = the_settings->parts_columns;
  t_parts_grid& grid = *window->parts_page->parts_grid;
  // The run is driven without the start button and its dialog: prepare, optimize with an empty
  // callback, then show. The order matters, as each step works on what the one before left in the
  // project.
  the_project->prepare_run();
  the_project->run_optimization([] {});
  window->show_run_outcome();
  // Without results on show, finding none after the Delete would prove nothing.
  ASSERT_FALSE(window->results_panel->result_toggles.empty());
  window->parts_page->parts_modified = false;  // as after a save

  // The cursor on "john", nothing selected: the cell is emptied, not edited.
  grid.SetGridCursor(0, columns.Label);
  press_delete(grid);
  EXPECT_EQ(grid.GetCellValue(0, columns.Label), "");
  EXPECT_FALSE(grid.IsCellEditControlEnabled());
  EXPECT_TRUE(window->results_panel->result_toggles.empty()) << "the results are dropped";
  EXPECT_TRUE(window->parts_page->parts_modified);

  // A block: every selected text cell is emptied, check boxes stay.
  grid.SelectBlock(1, columns.Quantity, 2, columns.use_it);
  press_delete(grid);
  for (int row : {1, 2}) {
    EXPECT_EQ(grid.GetCellValue(row, columns.Quantity), "") << row;
    EXPECT_EQ(grid.GetCellValue(row, columns.Material), "") << row;
    EXPECT_EQ(grid.GetCellValue(row, columns.use_it), "1") << row;
    EXPECT_NE(grid.GetCellValue(row, columns.Length), "") << row;
  }
  EXPECT_EQ(grid.GetCellValue(0, columns.Quantity), "10");

  // In the stock table Delete marks the stock for the stock file.
  window->stock_page->stock_grid->SetGridCursor(0, the_settings->stock_columns.Label);
  press_delete(*window->stock_page->stock_grid);
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, the_settings->stock_columns.Label), "");
  // The two tables keep their edits apart: the parts flag belongs to the page, the stock flag to
  // the grid.
  EXPECT_TRUE(window->stock_page->stock_grid->modified);
  EXPECT_TRUE(reporter.messages.empty());
}

// ---- Dimensions beyond a run ---------------------------------------------------------------

TEST_F(TableWindow, ADimensionARunCannotTakeIsRefusedAsItIsTyped)
{
  start();
  const int length = the_settings->parts_columns.Length;
  const std::string range = " (0 < Length \u2264 214748364)";
  // A 1 with 308 zeros is the same value as 1e308, which a double still holds. This case is about
  // the message, which must shorten the long text with an ellipsis.
  const std::string long_number = "1" + std::string(308, '0');
  struct t_case {
    const char* name;
    std::string typed;
    std::string message;  // empty: taken
  };
  // The upper limit itself is allowed: 214748364 is taken and 214748364.5 refused. 1e400 overflows
  // a double but must still be called too big, while the words inf and nan are no numbers at all
  // and get a message without the range.
  const t_case cases[] = {
      {"AboveEveryRun", "1e308", "The number is too big! Length: 1e308" + range},
      {"AboveEveryDouble", "1e400", "The number is too big! Length: 1e400" + range},
      {"Digits", long_number, "The number is too big! Length: 10000000000000000000\u2026" + range},
      {"Infinite", "inf", "Invalid number:inf"},
      {"NotANumber", "nan", "Invalid number:nan"},
      {"Negative", "-1", "Invalid number: Length: -1" + range},
      {"JustAbove", "214748364.5", "The number is too big! Length: 214748364.5" + range},
      {"Largest", "214748364", ""},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    // SetCellValue writes without the events of a user's edit, so each case starts from a known
    // 500 and a refusal shows as that value coming back.
    window->parts_page->parts_grid->SetCellValue(0, length, "500");
    type_into(*window->parts_page->parts_grid, 0, length, wxString::FromUTF8(c.typed));
    if (c.message.empty()) {
      EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
      EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(0, length).utf8_string(), c.typed);
    } else {
      ASSERT_EQ(reporter.messages.size(), 1u);
      EXPECT_EQ(reporter.messages[0].text, c.message);
      EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(0, length), "500");
    }
  }
}

// ---- Row numbers ---------------------------------------------------------------------------

TEST_F(TableWindow, RowNumbersOfALongPastedTableAreShownWhole)
{
  start({});
  load_screenshot_language();
  // Loading a language changes only the message table; the window takes the texts over here.
  window->set_texts();
  wxString rows;
  // Every line ends in a line break, the last one too. The table must end up with exactly 12000
  // rows, so that final break may not add an empty one.
  for (int k = 0; k < 12000; ++k)
    rows += "100\t50\n";
  {
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTheClipboard->SetData(new wxTextDataObject(rows));
  }
  t_parts_grid& grid = *window->parts_page->parts_grid;
  grid.SetGridCursor(0, 0);
  ASSERT_TRUE(grid.paste_from_clipboard());
  ASSERT_EQ(grid.GetNumberRows(), 12000);
  // The text is measured in the grid's own label font. "12000" is the number of the last row, and
  // 4 pixels are asked for beyond its width.
  wxMemoryDC dc;
  dc.SetFont(grid.GetLabelFont());
  EXPECT_GE(grid.GetRowLabelSize(), dc.GetTextExtent("12000").GetWidth() + 4);

  // Row 11999 is the one labelled 12000, as rows count from 0. Scrolling to it brings the
  // five-digit numbers into the picture.
  grid.MakeCellVisible(11999, 0);
  const wxImage picture = capture_window(grid);
  save_screenshot(picture, "parts_grid_long_table");
  // A blank picture would have a single colour.
  EXPECT_GE(distinct_colours(picture), 3);
}

}  // namespace
