// The polygon dialog in a real window: typing vertices, ticking arcs by
// click, the row commands, reading a vertex file, OK taking and refusing
// grids, the polygon shown and read back, the stored column widths and its
// picture.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/wx/file_choice.h"
#include "foundation/geometry/polygon.h"
#include "foundation/geometry/polygon_xml.h"
#include "settings/interface_layout.h"
#include "shape_editor/wx/manual_shape_windows.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

using t_pairs = std::vector<std::pair<std::string, std::string>>;

// Drives one real polygon dialog per test by sending wxWidgets events straight to its controls,
// then checks the grid cells, the polygon built from them and the messages reported. The helpers
// go through the same buttons, keys and cell clicks a user would, so the dialog's own handlers do
// the work, and each has finished when the helper returns. Grid contents are compared as text
// because the dialog keeps what was typed even when it makes no polygon. The dialog works on the
// fixture's layout, and the reporter collects what would otherwise be message boxes.
class PolygonDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    dialog =
        new t_manual_polygon_window(nullptr, "Manual Polygon", wxPoint(50, 50), wxSize(650, 340), wxNullIcon, &layout);
    dialog->reset_values();
  }
  void TearDown() override
  {
    // wxWidgets postpones deleting a top-level window, so events are pumped here, while the layout
    // the dialog was given still exists.
    dialog->Destroy();
    pump_events();
  }

  // Resetting leaves one empty row, so Append is clicked only when the next row is not there yet:
  // four pairs take three clicks. Only X and Y are filled; the arc columns stay empty.
  void type_rows(const t_pairs& rows)
  {
    dialog->reset_values();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (static_cast<int>(r) >= dialog->grid->GetNumberRows())
        click(dialog->append_button);
      type_into(*dialog->grid, static_cast<int>(r), k_polygon_column_x, wxString::FromUTF8(rows[r].first));
      type_into(*dialog->grid, static_cast<int>(r), k_polygon_column_y, wxString::FromUTF8(rows[r].second));
    }
  }
  void click(wxButton* button)
  {
    // A hand-made event carries no sender, so the button is set as its source before the event is
    // processed.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  void click_cell(int row, int column)
  {
    wxGridEvent event(dialog->grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, dialog->grid, row, column);
    dialog->grid->ProcessWindowEvent(event);
  }
  void press_down()
  {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DOWN;
    key.SetEventObject(dialog->grid);
    dialog->grid->ProcessWindowEvent(key);
  }
  // Returns wxID_OK when the dialog accepted the grid and 0 when it refused. The code is zeroed
  // first because an accepted OK earlier in the same test would otherwise still be there and hide
  // a refusal.
  int press_ok()
  {
    dialog->SetReturnCode(0);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog->ProcessWindowEvent(event);
    return dialog->GetReturnCode();
  }
  std::string cell(int row, int column) const { return dialog->grid->GetCellValue(row, column).utf8_string(); }
  // Takes every row, empty ones included, so comparing the result also checks the number of rows.
  t_pairs coordinates() const
  {
    t_pairs out;
    for (int r = 0; r < dialog->grid->GetNumberRows(); ++r)
      out.emplace_back(cell(r, k_polygon_column_x), cell(r, k_polygon_column_y));
    return out;
  }
  std::string write(const std::string& name, const std::string& content)
  {
    const std::string path = test_home() + "/" + name;
    write_text_file(path, content);
    return path;
  }

  t_interface_layout layout;
  t_manual_polygon_window* dialog = nullptr;
  t_recording_reporter reporter;
};

TEST_F(PolygonDialog, TypedRectangleIsTakenAsFourStraightEdges)
{
  EXPECT_EQ(dialog->grid->GetNumberRows(), 1);
  EXPECT_EQ(dialog->grid->GetNumberCols(), 6);
  type_rows({{"0", "0"}, {"100", "0"}, {"100", "50"}, {"0", "50"}});
  EXPECT_TRUE(dialog->has_acceptable_polygon());
  ASSERT_EQ(press_ok(), wxID_OK);
  EXPECT_TRUE(reporter.messages.empty());
  t_polygon polygon;
  ASSERT_TRUE(dialog->get_polygon(&polygon));
  ASSERT_EQ(polygon.count, 4);
  EXPECT_EQ(polygon.vertices[2].x, 100);
  EXPECT_EQ(polygon.vertices[2].y, 50);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(polygon.edges[i].is_arc, 0);
}

TEST_F(PolygonDialog, ClicksTickArcsAndTheArcIsBuilt)
{
  // Edge i starts at the vertex of row i. Row 0 therefore describes the side from (100, 0) to
  // (100, 50), and row 2 the side that closes the outline.
  type_rows({{"100", "0"}, {"100", "50"}, {"0", "50"}});
  // Clicks elsewhere change nothing; a tick column toggles "1" and empty.
  click_cell(0, k_polygon_column_x);
  EXPECT_EQ(cell(0, k_polygon_column_x), "100");
  click_cell(0, k_polygon_column_is_arc);
  EXPECT_EQ(cell(0, k_polygon_column_is_arc), "1");
  click_cell(0, k_polygon_column_is_arc);
  EXPECT_EQ(cell(0, k_polygon_column_is_arc), "");
  click_cell(0, k_polygon_column_is_arc);
  click_cell(1, k_polygon_column_clockwise);
  EXPECT_EQ(cell(1, k_polygon_column_clockwise), "1");
  // A tick column cannot be typed into.
  EXPECT_TRUE(dialog->grid->IsReadOnly(0, k_polygon_column_is_arc));

  // An arc without its centre is refused; with it, taken.
  EXPECT_EQ(press_ok(), 0);
  // Both centre cells are empty, yet one message comes, not one per cell. The text after its colon
  // is the cell's content, here nothing.
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: ");
  EXPECT_EQ(reporter.messages[0].caption, "Message");
  type_into(*dialog->grid, 0, k_polygon_column_center_x, "100");
  type_into(*dialog->grid, 0, k_polygon_column_center_y, "25");
  ASSERT_EQ(press_ok(), wxID_OK);
  t_polygon polygon;
  ASSERT_TRUE(dialog->get_polygon(&polygon));
  ASSERT_EQ(polygon.count, 3);
  EXPECT_EQ(polygon.edges[0].is_arc, 1);
  EXPECT_EQ(polygon.edges[0].direction, 0);
  // The radius is never typed; it follows from the centre: (100, 25) lies 25 from (100, 0) and 25
  // from (100, 50).
  EXPECT_DOUBLE_EQ(polygon.edges[0].radius, 25);
  EXPECT_EQ(polygon.edges[1].is_arc, 0) << "the clockwise tick alone makes no arc";

  // A "0" that set_polygon wrote ticks at the first click.
  dialog->set_polygon(&polygon);
  // An unticked cell can hold two texts: "0" from set_polygon or empty after a click. The toggle
  // has to treat both as unticked, or the first click here would only change "0" to empty.
  EXPECT_EQ(cell(1, k_polygon_column_is_arc), "0");
  click_cell(1, k_polygon_column_is_arc);
  EXPECT_EQ(cell(1, k_polygon_column_is_arc), "1");
}

TEST_F(PolygonDialog, OkRefusesWhatMakesNoPolygonAndKeepsTheGrid)
{
  // The last case shows that a row with an empty Y is not counted as a vertex and is not reported
  // as a bad number: three rows leave two vertices, so the complaint is about the count.
  const struct {
    const char* name;
    t_pairs rows;
    const char* message;
  } cases[] = {
      {"LettersInX", {{"0", "0"}, {"abc", "0"}, {"0", "5"}}, "Invalid number: abc"},
      {"InfiniteY", {{"0", "0"}, {"1", "inf"}, {"0", "5"}}, "Invalid number: inf"},
      {"OneRow", {{"1", "2"}}, "A polygon must have at least 3 vertices!"},
      {"TwoRowsAndARowWithoutY", {{"1", "2"}, {"3", "4"}, {"5", ""}}, "A polygon must have at least 3 vertices!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type_rows(c.rows);
    reporter.messages.clear();
    EXPECT_EQ(press_ok(), 0);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, c.message);
    // A refusal must leave the typed text untouched, bad cells included, so that the user can
    // correct it.
    EXPECT_EQ(coordinates(), c.rows);
    EXPECT_FALSE(dialog->has_acceptable_polygon());
  }
  // Blanks around numbers and an exponent are fine.
  type_rows({{" 12", "0"}, {"1e2", "0  "}, {"0", "5"}});
  reporter.messages.clear();
  EXPECT_EQ(press_ok(), wxID_OK);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(PolygonDialog, RowCommands)
{
  // Both cells of a row hold its original index, so the rows left after each deletion show which
  // ones went.
  type_rows({{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}});

  // Rows 2 to 4 (from 1) selected: exactly those go.
  dialog->grid->SelectBlock(1, 0, 3, 5);
  click(dialog->delete_button);
  EXPECT_EQ(coordinates(), (t_pairs{{"0", "0"}, {"4", "4"}, {"5", "5"}}));

  // Two blocks: only the first counts.
  dialog->grid->ClearSelection();
  dialog->grid->SelectBlock(0, 0, 0, 1);
  // The last argument adds this block to the selection; without it the first block would be
  // replaced. Each block covers only columns 0 and 1, yet the whole row is deleted.
  dialog->grid->SelectBlock(2, 0, 2, 1, true);
  click(dialog->delete_button);
  EXPECT_EQ(coordinates(), (t_pairs{{"4", "4"}, {"5", "5"}}));

  // Nothing selected: the cursor's row goes.
  dialog->grid->ClearSelection();
  dialog->grid->SetGridCursor(1, 0);
  click(dialog->delete_button);
  EXPECT_EQ(coordinates(), (t_pairs{{"4", "4"}}));

  // Insert puts an empty row above the cursor's row; Append one at the end.
  dialog->grid->SetGridCursor(0, 0);
  click(dialog->insert_button);
  click(dialog->append_button);
  EXPECT_EQ(coordinates(), (t_pairs{{"", ""}, {"4", "4"}, {"", ""}}));

  // Down on the last row appends one and moves there; elsewhere it only
  // moves.
  dialog->grid->SetGridCursor(0, 0);
  press_down();
  EXPECT_EQ(dialog->grid->GetNumberRows(), 3);
  EXPECT_EQ(dialog->grid->GetGridCursorRow(), 1);
  dialog->grid->SetGridCursor(2, 0);
  press_down();
  EXPECT_EQ(dialog->grid->GetNumberRows(), 4);
  EXPECT_EQ(dialog->grid->GetGridCursorRow(), 3);

  // Clear leaves one empty row.
  click(dialog->clear_button);
  EXPECT_EQ(coordinates(), (t_pairs{{"", ""}}));

  // Delete with every row gone does no harm.
  dialog->grid->SelectBlock(0, 0, 0, 5);
  click(dialog->delete_button);
  EXPECT_EQ(dialog->grid->GetNumberRows(), 0);
  click(dialog->delete_button);
  // With no rows there is no cursor row to insert above, and Insert must still give the user a row
  // to type in.
  click(dialog->insert_button);
  EXPECT_EQ(dialog->grid->GetNumberRows(), 1);
}

TEST_F(PolygonDialog, OpenReadsTheChosenFile)
{
  t_dialog_answers answers;
  // The answer is queued before the click because the file dialog is modal: the click does not
  // return until that dialog has been closed.
  auto choose = [&](const std::string& path) {
    answers.then([path](wxDialog& shown) {
      answer_file_dialog(dynamic_cast<wxFileDialog&>(shown), path);
      return static_cast<int>(wxID_OK);
    });
    click(dialog->open_button);
  };
  type_rows({{"7", "7"}});

  // Cancelled: the grid stays.
  answers.then([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
  click(dialog->open_button);
  EXPECT_EQ(coordinates(), (t_pairs{{"7", "7"}}));

  choose(write("square.txt", "0 0\n100 0\n100 50\n0 50\n"));
  EXPECT_EQ(coordinates(), (t_pairs{{"0", "0"}, {"100", "0"}, {"100", "50"}, {"0", "50"}}));
  choose(write("digits.csv", "12.34567 1.5e6 3"));
  // Numbers are read in pairs, so the 3 without a partner is dropped. The cells show six
  // significant digits: 12.34567 becomes 12.3457, and 1.5e6 is written as 1.5e+06.
  EXPECT_EQ(coordinates(), (t_pairs{{"12.3457", "1.5e+06"}}));
  // Nothing readable: one empty row; a file that cannot be opened: none.
  choose(write("header.txt", "x y\n1 2\n"));
  // Reading stops at the first text that is not a number, so the valid pair on the second line is
  // not reached.
  EXPECT_EQ(coordinates(), (t_pairs{{"", ""}}));
  choose(test_home() + "/missing.txt");
  EXPECT_EQ(dialog->grid->GetNumberRows(), 0);

  // A polygon file brings its arcs.
  dialog->set_rows(std::vector<t_polygon_grid_row>{
      {"100", "0", "1", "1", "100", "25"}, {"100", "50", "", "", "", ""}, {"0", "50", "", "", "", ""}});
  t_polygon polygon;
  ASSERT_TRUE(dialog->get_polygon(&polygon));
  polygon.update_bounds();
  const std::string xml = test_home() + "/arc.xml";
  ASSERT_TRUE(save_polygon_file(polygon, xml.c_str()));
  // The grid is emptied so that the rows checked below can only have come from the file.
  dialog->reset_values();
  choose(xml);
  ASSERT_EQ(dialog->grid->GetNumberRows(), 3);
  EXPECT_EQ(dialog->rows()[0], (t_polygon_grid_row{"100", "0", "1", "1", "100", "25"}));
  EXPECT_EQ(answers.unanswered(), 0u);
  // One cancelled dialog and five chosen files make six.
  EXPECT_EQ(answers.titles().size(), 6u);
}

TEST_F(PolygonDialog, EditedPolygonComesBackAndAFailedReadKeepsIt)
{
  t_polygon polygon;
  // Built without the dialog, so the first X keeps all its digits until set_polygon turns it into
  // text.
  ASSERT_TRUE(polygon_from_grid_rows(std::vector<t_polygon_grid_row>{{"0.1234567", "0", "", "", "", ""},
                                                                     {"100", "0", "1", "1", "100", "25"},
                                                                     {"100", "50", "", "", "", ""},
                                                                     {"0", "50", "", "", "", ""}},
                                     polygon));
  EXPECT_TRUE(dialog->set_polygon(&polygon));
  EXPECT_EQ(cell(0, k_polygon_column_x), "0.123457");
  EXPECT_EQ(cell(1, k_polygon_column_clockwise), "1");
  EXPECT_EQ(cell(0, k_polygon_column_clockwise), "");
  ASSERT_EQ(press_ok(), wxID_OK);
  t_polygon back;
  ASSERT_TRUE(dialog->get_polygon(&back));
  ASSERT_EQ(back.count, 4);
  // The polygon is rebuilt from the cell text, so showing and accepting it rounds 0.1234567 to
  // 0.123457 even when nobody edits the cell.
  EXPECT_EQ(back.vertices[0].x, 0.123457);
  EXPECT_EQ(back.edges[1].direction, 1);
  EXPECT_EQ(back.edges[1].center.x, 100);

  // A grid that makes no polygon leaves the caller's polygon whole.
  dialog->reset_values();
  EXPECT_FALSE(dialog->get_polygon(&back));
  // A failed read must not clear or partly fill the target, since callers may pass the polygon
  // they are still using.
  EXPECT_EQ(back.count, 4);
  EXPECT_FALSE(dialog->get_polygon(nullptr));

  EXPECT_TRUE(dialog->set_polygon(nullptr));
  EXPECT_EQ(coordinates(), (t_pairs{{"", ""}}));
}

TEST_F(PolygonDialog, ColumnWidthsAreAppliedAtShowingAndSavedOnRequest)
{
  // Slot 0 is the row label's width and slot i + 1 belongs to column i: 90 goes to column 0, and
  // the 10 in slot 3 to column 2.
  layout.ManualPolygonColsWidth.set({50, 90, 80, 10, 60, 70, 75});
  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->grid->GetRowLabelSize(), 50);
  EXPECT_EQ(dialog->grid->GetColSize(0), 90);
  EXPECT_GE(dialog->grid->GetColSize(2), 30) << "shown no narrower than the grid's smallest";
  EXPECT_LT(dialog->grid->GetColSize(2), 65) << "nor wider than its label needs";
  // The raised width is written back into the layout's table, not just used for display.
  EXPECT_EQ(layout.ManualPolygonColsWidth.widths[3], 25) << "a width of 24 or less is raised";
  dialog->grid->SetColSize(1, 111);
  dialog->save_column_widths(&layout);
  // Column 1 is stored in slot 2, after the row label and column 0.
  EXPECT_EQ(layout.ManualPolygonColsWidth.widths[2], 111);
  EXPECT_EQ(layout.ManualPolygonColsWidth.count, 7);
  dialog->Hide();

  // An empty table changes nothing and stores nothing.
  t_interface_layout empty;
  // A count of zero marks a table with no stored widths. Applying it must leave the grid's sizes
  // alone, and saving must not fill it.
  empty.ManualPolygonColsWidth.count = 0;
  dialog->apply_column_widths(&empty);
  dialog->save_column_widths(&empty);
  EXPECT_EQ(dialog->grid->GetRowLabelSize(), 50);
  EXPECT_EQ(empty.ManualPolygonColsWidth.widths[0], 0);
}

TEST_F(PolygonDialog, LabelsAndPicture)
{
  load_screenshot_language();
  // The two arcs differ in their clockwise cell, so the picture shows both directions.
  dialog->set_rows(std::vector<t_polygon_grid_row>{{"0", "0", "0", "", "", ""},
                                                   {"100", "0", "1", "", "100", "25"},
                                                   {"100", "50", "0", "", "", ""},
                                                   {"0", "50", "1", "1", "0", "25"}});
  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->GetTitle(), "Manual Polygon");
  // The expected texts are looked up in the loaded table, so these checks hold for whichever
  // language the screenshots use.
  EXPECT_EQ(dialog->append_button->GetLabel().utf8_string(), message_texts[msg_append_114]);
  EXPECT_EQ(dialog->open_button->GetLabel().utf8_string(), message_texts[msg_open]);
  EXPECT_EQ(dialog->grid->GetColLabelValue(k_polygon_column_clockwise).utf8_string(),
            std::string(message_texts[msg_clockwise]) + "?");
  EXPECT_EQ(dialog->grid->GetColLabelValue(k_polygon_column_center_y).utf8_string(),
            std::string(message_texts[msg_center]) + " Y");
  const wxImage image = capture_window(*dialog);
  EXPECT_GE(distinct_colours(image), 4);
  EXPECT_GE(image.GetWidth(), 400);
  save_screenshot(image, "shape_polygon_dialog");
  dialog->Hide();
  // The message table is shared by the whole program, so the language is set back for whatever
  // runs next.
  load_texts_english();
}

}  // namespace
