// The parts table's Shape item: the shape editor opened on a row's part,
// the drawn shape written back into the row (outline, holes, Length and
// Width), the results dropped and the parts marked changed; Cancel, or a
// drawing without a closed contour, changing nothing; and the shape kept
// through a save and a restart.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/menu.h>

#include <sstream>
#include <string>
#include <variant>

#include "dialogs/wx/file_choice.h"
#include "drawing/results_view.h"
#include "settings/interface_settings.h"
#include "shape_editor/wx/shape_editor_window.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "wx/window_test.h"

namespace {

// A plate 300 x 150 with two round holes and a square one, as loose LINEs
// and CIRCLEs.
std::string write_plate_dxf()
{
  std::ostringstream dxf;
  dxf << "0\nSECTION\n2\nENTITIES\n";
  auto line = [&dxf](double x1, double y1, double x2, double y2) {
    dxf << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n" << y2 << "\n31\n0\n";
  };
  auto square = [&line](double x0, double y0, double x1, double y1) {
    line(x0, y0, x1, y0);
    line(x1, y0, x1, y1);
    line(x1, y1, x0, y1);
    line(x0, y1, x0, y0);
  };
  square(0, 0, 300, 150);
  square(130, 40, 170, 80);
  for (const double x : {60.0, 240.0})
    dxf << "0\nCIRCLE\n8\n0\n10\n" << x << "\n20\n75\n30\n0\n40\n25\n";
  dxf << "0\nENDSEC\n0\nEOF\n";
  const std::string path = test_home() + "/plate.dxf";
  write_text_file(path, dxf.str());
  return path;
}

class PartShapeCommand : public t_main_window_test<> {
protected:
  // The editor, shown modally from the row's Shape item, answered by
  // `answer` (which drives the editor and returns how it ends).
  void edit_shape(int row, std::function<int(t_manual_draw_shapes_window&)> answer)
  {
    t_dialog_answers dialogs;
    dialogs.then([&answer](wxDialog& dialog) {
      auto* editor = dynamic_cast<t_manual_draw_shapes_window*>(&dialog);
      EXPECT_NE(editor, nullptr) << dialog.GetTitle();
      return editor != nullptr ? answer(*editor) : static_cast<int>(wxID_CANCEL);
    });
    window->parts_page->context_menu_row = row;
    wxCommandEvent event(wxEVT_MENU, id_shape_parts);
    window->parts_page->ProcessWindowEvent(event);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }

  std::string cell(int row, int column) const
  {
    return window->parts_page->parts_grid->GetCellValue(row, column).utf8_string();
  }

  const t_part* row_part(int row) const
  {
    return std::get_if<t_part>(&window->parts_page->parts_grid->cells().record(row));
  }
};

TEST_F(PartShapeCommand, TheMenuHasAShapeItemRelabelledWithTheOthers)
{
  start();
  wxMenuItem* item = window->parts_page->parts_context_menu->FindItem(id_shape_parts);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabelText().utf8_string(), message_texts[msg_shape]);
  EXPECT_EQ(window->parts_page->parts_context_menu->GetMenuItemCount(), 4u);
  EXPECT_EQ(window->stock_page->stock_context_menu->FindItem(id_shape_parts), nullptr) << "stock has no shapes";
}

TEST_F(PartShapeCommand, OkWritesTheShapeIntoTheRowAndItSurvivesARestart)
{
  start();
  const t_parts_column_map& columns = the_settings->parts_columns;
  const std::string plate = write_plate_dxf();
  const std::string quantity = cell(0, columns.Quantity);
  const std::string material = cell(0, columns.Material);
  view_drawing.results_state = run_results_shown;

  edit_shape(0, [&](t_manual_draw_shapes_window& editor) {
    EXPECT_TRUE(editor.drawing.empty()) << "a plain rectangle has no entries";
    editor.load_file(plate);
    EXPECT_EQ(editor.drawing.entry_count(), 4u);
    return static_cast<int>(wxID_OK);
  });
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  EXPECT_EQ(cell(0, columns.Length), "300");
  EXPECT_EQ(cell(0, columns.Width), "150");
  EXPECT_EQ(cell(0, columns.Quantity), quantity) << "the other fields stay";
  EXPECT_EQ(cell(0, columns.Material), material);
  const t_part* part = row_part(0);
  ASSERT_NE(part, nullptr);
  ASSERT_TRUE(part->has_outer_shape());
  ASSERT_TRUE(part->shape->has_holes());
  EXPECT_EQ(part->shape->holes->length, 3);
  EXPECT_TRUE(part->is_true_shape());
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_EQ(view_drawing.results_state, no_results_shown) << "the results are dropped";

  // The Color cell shows the shape inside the part's colour.
  window->parts_page->parts_grid->MakeCellVisible(0, columns.Color);
  pump_events();
  const wxImage picture = capture_window(*window->parts_page->parts_grid);
  save_screenshot(picture, "parts_table_shape");
  EXPECT_GE(distinct_colours(picture), 3);

  // Saved with the parts (into a file of their own: the project they came
  // from is not theirs), read back after a restart, and the editor opens
  // on it with its outline and holes.
  const std::string path = test_home() + "/shaped_parts.xml";
  {
    t_dialog_answers dialogs;
    dialogs.then([path](wxDialog& dialog) {
      answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
      return static_cast<int>(wxID_OK);
    });
    wxCommandEvent save(wxEVT_BUTTON, window->parts_page->save_parts_button->GetId());
    save.SetEventObject(window->parts_page->save_parts_button);
    window->parts_page->save_parts_button->ProcessWindowEvent(save);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  EXPECT_FALSE(window->parts_page->parts_modified);
  ASSERT_TRUE(close());
  finish_window_program();

  // Opened again with the parts' Open.
  start({});
  {
    t_dialog_answers dialogs;
    dialogs.then([path](wxDialog& dialog) {
      answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
      return static_cast<int>(wxID_OK);
    });
    wxCommandEvent open(wxEVT_BUTTON, window->parts_page->open_parts_button->GetId());
    open.SetEventObject(window->parts_page->open_parts_button);
    window->parts_page->open_parts_button->ProcessWindowEvent(open);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  const t_part& read = the_project->parts.parts.at(0);
  ASSERT_TRUE(read.has_outer_shape());
  ASSERT_TRUE(read.shape->has_holes());
  EXPECT_EQ(read.shape->holes->length, 3);
  EXPECT_DOUBLE_EQ(read.length.to_double(), 300);
  EXPECT_DOUBLE_EQ(read.width.to_double(), 150);
  edit_shape(0, [](t_manual_draw_shapes_window& editor) {
    EXPECT_EQ(editor.drawing.entry_count(), 4u);
    return static_cast<int>(wxID_CANCEL);
  });
  EXPECT_FALSE(window->parts_page->parts_modified);
}

TEST_F(PartShapeCommand, CancelOrADrawingWithoutAClosedContourChangesNothing)
{
  start_with_parts_from_their_file();
  const t_parts_column_map& columns = the_settings->parts_columns;
  const std::string length = cell(1, columns.Length);
  const std::string plate = write_plate_dxf();
  edit_shape(1, [&](t_manual_draw_shapes_window& editor) {
    editor.load_file(plate);
    return static_cast<int>(wxID_CANCEL);
  });
  // OK on an empty drawing: the part keeps what it had.
  edit_shape(1, [](t_manual_draw_shapes_window&) { return static_cast<int>(wxID_OK); });
  EXPECT_EQ(cell(1, columns.Length), length);
  const t_part* part = row_part(1);
  EXPECT_TRUE(part == nullptr || !part->has_outer_shape());
  EXPECT_FALSE(window->parts_page->parts_modified);
  EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
