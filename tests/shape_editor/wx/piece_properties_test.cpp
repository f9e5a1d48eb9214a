// The piece properties dialog in a real window: what it shows of a piece,
// which rows can be edited, what OK takes and refuses, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/geometry/circle.h"
#include "foundation/geometry/polygon.h"
#include "project/shaped_result.h"
#include "shape_editor/wx/piece_properties_window.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

using t_rows = t_piece_properties_window;

// Each test gets a fresh dialog and a circle with centre (50, 40) and radius 10, whose box is
// 40..60 x 30..50. The angle has seven digits, so that rounding to six can be seen in the cell.
class PiecePropertiesDialog : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    dialog = new t_piece_properties_window(nullptr, "Piece", wxPoint(50, 50), wxSize(400, 420));
    circle_piece.main_shape.circle = std::make_unique<t_circle>();
    circle_piece.main_shape.circle->set(50, 40, 10);
    circle_piece.main_shape.circle->update_bounds();
    circle_piece.rotation_step = 90;
    circle_piece.rotated_angle = 123.4567;
    circle_piece.mirrored = 0;
  }
  void TearDown() override
  {
    // The dialog is released through Destroy() and not deleted; the pumped events let wxWidgets
    // finish a deletion it has put off.
    dialog->Destroy();
    pump_events();
  }
  std::string cell(int row) const { return dialog->grid->GetCellValue(row, 0).utf8_string(); }
  int press_ok()
  {
    // Cleared so that the code of an earlier press cannot be taken for this one; 0 afterwards
    // means OK was refused.
    dialog->SetReturnCode(0);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog->ProcessWindowEvent(event);
    return dialog->GetReturnCode();
  }

  t_shaped_piece circle_piece;
  t_piece_properties_window* dialog = nullptr;
  t_recording_reporter reporter;
};

TEST_F(PiecePropertiesDialog, ShowsThePieceAndLetsOnlyPositionAndAngleBeEdited)
{
  dialog->set_piece(&circle_piece);
  EXPECT_EQ(cell(t_rows::k_row_type), "Circle");
  // X and Y are the low corner of the box, not the centre: 50 - 10 = 40 and 40 - 10 = 30.
  EXPECT_EQ(cell(t_rows::k_row_x), "40");
  EXPECT_EQ(cell(t_rows::k_row_y), "30");
  EXPECT_EQ(cell(t_rows::k_row_length), "20");
  EXPECT_EQ(cell(t_rows::k_row_width), "20");
  EXPECT_EQ(cell(t_rows::k_row_rotation_step), "90");
  EXPECT_EQ(cell(t_rows::k_row_rotation_angle), "123.457");
  EXPECT_EQ(cell(t_rows::k_row_mirror), "0");
  for (int row = 0; row < t_rows::k_row_count; ++row) {
    const bool editable = row == t_rows::k_row_x || row == t_rows::k_row_y || row == t_rows::k_row_rotation_angle;
    EXPECT_EQ(dialog->grid->IsReadOnly(row, 0), !editable) << row;
  }

  // OK on what is shown gives the shown values back.
  ASSERT_EQ(press_ok(), wxID_OK);
  double x = 0, y = 0, angle = 0;
  dialog->get_values(&x, &y, &angle);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  // The angle is read from the cell, so it comes back rounded as shown and not as the piece's
  // 123.4567.
  EXPECT_EQ(angle, 123.457);

  t_shaped_piece polygon_piece;
  polygon_piece.main_shape.polygon = std::make_unique<t_polygon>();
  // Four vertices at distance 10, turned by 45 degrees, make a square with sides along the axes.
  // Its side is 10 * sqrt(2), shown as 14.1421.
  polygon_piece.main_shape.polygon->make_regular(4, 10, 45);
  polygon_piece.main_shape.polygon->update_bounds();
  dialog->set_piece(&polygon_piece);
  EXPECT_EQ(cell(t_rows::k_row_type), "Polygon");
  EXPECT_EQ(cell(t_rows::k_row_length), "14.1421");
  // This piece never had its mirror flag set, and the row shows 1; the fixture sets the flag to 0
  // itself to get the other value.
  EXPECT_EQ(cell(t_rows::k_row_mirror), "1");

  // A piece without a shape shows no kind and zero sizes instead of
  // reading a box it does not have.
  t_shaped_piece empty;
  dialog->set_piece(&empty);
  EXPECT_EQ(cell(t_rows::k_row_type), "");
  EXPECT_EQ(cell(t_rows::k_row_length), "0");
}

TEST_F(PiecePropertiesDialog, OkRefusesPositionOrAngleThatIsNoNumber)
{
  // Blanks around a number are accepted, but an empty cell is not. With x empty and y bad, the
  // message is the one for x, so x is checked first. "nan" is refused although common number
  // parsers accept it.
  const struct {
    const char* name;
    const char* x;
    const char* y;
    const char* angle;
    const char* message;  // null: taken
  } cases[] = {
      {"TrailingBlanks", "12  ", "0", "0", nullptr},
      {"LeadingBlanks", "  12", "0", "0", nullptr},
      {"Letters", "12a", "0", "0", "Invalid number: 12a"},
      {"EmptyXBeforeBadY", "", "y", "0", "Invalid number: "},
      {"NotANumberAngle", "1", "2", "nan", "Invalid number: nan"},
  };
  dialog->set_piece(&circle_piece);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three editable cells are written in every case, so nothing typed for one case reaches
    // the next.
    type_into(*dialog->grid, t_rows::k_row_x, 0, c.x);
    type_into(*dialog->grid, t_rows::k_row_y, 0, c.y);
    type_into(*dialog->grid, t_rows::k_row_rotation_angle, 0, c.angle);
    reporter.messages.clear();
    const int code = press_ok();
    if (c.message == nullptr) {
      EXPECT_EQ(code, wxID_OK);
      EXPECT_TRUE(reporter.messages.empty());
      continue;
    }
    EXPECT_EQ(code, 0);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, c.message);
    EXPECT_EQ(reporter.messages[0].caption, "Message");
    EXPECT_EQ(cell(t_rows::k_row_x), c.x) << "a refused OK keeps the cells";
  }

  // Cancel takes whatever the cells hold.
  dialog->SetReturnCode(0);
  // The last case left "nan" in the angle cell, which OK refuses, so closing here shows that
  // Cancel makes no such check.
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  dialog->ProcessWindowEvent(cancel);
  EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

TEST_F(PiecePropertiesDialog, LabelsAndPicture)
{
  load_screenshot_language();
  dialog->set_piece(&circle_piece);
  dialog->Show();
  pump_events();
  // The expected headings come from the table of the language just loaded, so the check holds
  // whichever language the pictures use.
  EXPECT_EQ(dialog->grid->GetColLabelValue(0).utf8_string(), message_texts[msg_value]);
  EXPECT_EQ(dialog->grid->GetRowLabelValue(t_rows::k_row_x), "X");
  EXPECT_EQ(dialog->grid->GetRowLabelValue(t_rows::k_row_rotation_angle).utf8_string(),
            message_texts[msg_rotation_angle]);
  const wxImage image = capture_window(*dialog);
  EXPECT_GE(distinct_colours(image), 4);
  save_screenshot(image, "shape_piece_properties_dialog");
  dialog->Hide();
  // This fixture's TearDown does not restore the texts, so the test puts English back itself.
  load_texts_english();
}

}  // namespace
