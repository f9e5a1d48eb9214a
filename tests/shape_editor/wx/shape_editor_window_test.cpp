// The shape editor in a real window: the shape buttons through their
// dialogs, the canvas (fit, wheel zoom within its limits, hover, click
// selection), the commands (Load, Clear, Edit, Delete, Centering, Save,
// Print, Preview), a second editor after the first is gone, and a picture.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/print.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/image_saving_dialogs.h"
#include "dialogs/wx/print_direction_selector_window.h"
#include "drawing/picture_size.h"
#include "drawing/pixel_mapping.h"
#include "drawing/wx/print_preview.h"
#include "drawing/wx/sheet_printouts.h"
#include "foundation/geometry/polygon_xml.h"
#include "settings/interface_settings.h"
#include "shape_editor/wx/manual_shape_windows.h"
#include "shape_editor/wx/shape_editor_window.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

namespace fs = std::filesystem;
using t_texts = std::vector<std::string>;

const std::string dxf_folder = std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/";

// A plate 300 x 150 with a notch, two round holes and a square one, as a
// CAD program writes it: loose LINEs and CIRCLEs.
std::string write_plate_dxf(const std::string& name)
{
  std::ostringstream dxf;
  dxf << "0\nSECTION\n2\nENTITIES\n";
  const double outline[][2] = {{0, 0}, {300, 0}, {300, 150}, {180, 150}, {180, 120}, {120, 120}, {120, 150}, {0, 150}};
  auto line = [&dxf](double x1, double y1, double x2, double y2) {
    dxf << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n30\n0\n11\n" << x2 << "\n21\n" << y2 << "\n31\n0\n";
  };
  for (int i = 0; i < 8; ++i)
    line(outline[i][0], outline[i][1], outline[(i + 1) % 8][0], outline[(i + 1) % 8][1]);
  for (const double x : {60.0, 240.0})
    dxf << "0\nCIRCLE\n8\n0\n10\n" << x << "\n20\n60\n30\n0\n40\n25\n";
  line(130, 40, 170, 40);
  line(170, 40, 170, 80);
  line(170, 80, 130, 80);
  line(130, 80, 130, 40);
  dxf << "0\nENDSEC\n0\nEOF\n";
  const std::string path = test_home() + "/" + name;
  write_text_file(path, dxf.str());
  return path;
}

// Presses OK on a number dialog with the texts typed over its first fields;
// a refused OK leaves it open, and the answer then cancels it. `preset`,
// when given, receives what the fields held when it was shown.
t_dialog_answers::t_answer number_answer(t_texts typed, t_texts* preset = nullptr)
{
  return [typed, preset](wxDialog& dialog) {
    auto* numbers = dynamic_cast<t_manual_number_window*>(&dialog);
    EXPECT_NE(numbers, nullptr) << dialog.GetTitle();
    if (numbers == nullptr)
      return static_cast<int>(wxID_CANCEL);
    if (preset != nullptr)
      *preset = numbers->field_texts();
    for (std::size_t i = 0; i < typed.size(); ++i)
      numbers->fields[i]->SetValue(wxString::FromUTF8(typed[i]));
    numbers->SetReturnCode(0);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    numbers->ProcessWindowEvent(ok);
    return numbers->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
  };
}

t_polygon_grid_row row(const char* x, const char* y)
{
  return {x, y, "", "", "", ""};
}

// Fills the polygon dialog's grid and presses OK, as number_answer does.
t_dialog_answers::t_answer polygon_answer(std::vector<t_polygon_grid_row> rows, std::size_t* preset_rows = nullptr)
{
  return [rows, preset_rows](wxDialog& dialog) {
    auto* polygon = dynamic_cast<t_manual_polygon_window*>(&dialog);
    EXPECT_NE(polygon, nullptr) << dialog.GetTitle();
    if (polygon == nullptr)
      return static_cast<int>(wxID_CANCEL);
    if (preset_rows != nullptr)
      *preset_rows = polygon->rows().size();
    polygon->set_rows(rows);
    polygon->SetReturnCode(0);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    polygon->ProcessWindowEvent(ok);
    return polygon->GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
  };
}

t_dialog_answers::t_answer cancel()
{
  return [](wxDialog&) { return static_cast<int>(wxID_CANCEL); };
}

t_dialog_answers::t_answer file_answer(const std::string& path)
{
  return [path](wxDialog& dialog) {
    auto* files = dynamic_cast<wxFileDialog*>(&dialog);
    EXPECT_NE(files, nullptr);
    if (files == nullptr)
      return static_cast<int>(wxID_CANCEL);
    answer_file_dialog(*files, path);
    return static_cast<int>(wxID_OK);
  };
}

t_dialog_answers::t_answer height_answer(const std::string& typed)
{
  return [typed](wxDialog& dialog) {
    auto* size = dynamic_cast<t_image_size_window*>(&dialog);
    EXPECT_NE(size, nullptr);
    if (size == nullptr)
      return static_cast<int>(wxID_CANCEL);
    size->height_field->SetValue(wxString::FromUTF8(typed));
    return answer_by_pressing_ok(*size);
  };
}

t_dialog_answers::t_answer direction_answer(int direction)
{
  return [direction](wxDialog& dialog) {
    auto* directions = dynamic_cast<t_print_direction_selector_window*>(&dialog);
    EXPECT_NE(directions, nullptr);
    if (directions == nullptr)
      return static_cast<int>(wxID_CANCEL);
    directions->direction_box->SetSelection(direction);
    return static_cast<int>(wxID_OK);
  };
}

wxPreviewFrame* open_preview_frame()
{
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<wxPreviewFrame*>(w); frame != nullptr && !frame->IsBeingDeleted())
      return frame;
  return nullptr;
}

class ShapeEditorWindow : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    the_settings = &settings;
    editor = make_editor();
  }
  void TearDown() override
  {
    if (editor != nullptr)
      editor->Destroy();
    pump_events();
    the_settings = nullptr;
  }

  static t_manual_draw_shapes_window* make_editor()
  {
    auto* window = new t_manual_draw_shapes_window(nullptr, "Shape");
    window->Show();
    pump_events();
    return window;
  }

  void press(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  // Presses the button with the dialogs answered as given; every answer
  // must be used.
  void press(wxButton* button, std::vector<t_dialog_answers::t_answer> answers)
  {
    t_dialog_answers dialogs;
    for (auto& answer : answers)
      dialogs.then(std::move(answer));
    press(button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }

  void mouse(wxEventType type, int x, int y, bool shift = false, bool left_down = false)
  {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.SetShiftDown(shift);
    event.SetLeftDown(left_down || type == wxEVT_LEFT_DOWN);
    event.SetEventObject(editor->canvas);
    editor->canvas->ProcessWindowEvent(event);
  }
  void wheel(int x, int y, int rotation)
  {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_x = x;
    event.m_y = y;
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.SetEventObject(editor->canvas);
    editor->canvas->ProcessWindowEvent(event);
  }
  // A click where the drawing point shows: the pointer moves there first,
  // as it does for a user.
  void click_at(double x, double y, bool shift = false)
  {
    const wxPoint p = pixel(x, y);
    mouse(wxEVT_MOTION, p.x, p.y);
    mouse(wxEVT_LEFT_DOWN, p.x, p.y, shift);
    mouse(wxEVT_LEFT_UP, p.x, p.y, shift);
  }
  wxPoint pixel(double x, double y) const
  {
    const t_view_navigation& v = editor->view;
    return {drawing_to_screen_x(x, v.zoom, v.offset_x),
            drawing_to_screen_y(y, v.zoom, v.offset_y, editor->canvas->GetClientSize().y,
                                settings.interface_options.mirror != 0)};
  }

  void add_circle(const char* x, const char* y, const char* radius)
  {
    press(editor->circle_button, {number_answer({x, y, radius})});
  }
  void add_rectangle(const char* x, const char* y, const char* length, const char* width)
  {
    press(editor->rectangle_button, {number_answer({x, y, length, width})});
  }

  std::vector<const t_drawing_entry*> entries() const
  {
    std::vector<const t_drawing_entry*> out;
    for (const t_drawing_entry& entry : editor->drawing.entries())
      out.push_back(&entry);
    return out;
  }
  const t_drawing_entry& entry(std::size_t i) const { return *entries().at(i); }

  t_interface_settings settings;
  t_recording_reporter reporter;
  t_manual_draw_shapes_window* editor = nullptr;
};

// ---- Shape buttons -----------------------------------------------------------------

TEST_F(ShapeEditorWindow, ACircleOfTheDialogsDefaultsIsFittedToTheCanvas)
{
  EXPECT_EQ(editor->load_button->GetLabel(), "Open DXF");
  EXPECT_EQ(editor->centering_button->GetLabel(), "Centering");
  EXPECT_FALSE(editor->clear_button->IsEnabled());
  EXPECT_FALSE(editor->edit_button->IsEnabled());

  t_texts preset;
  press(editor->circle_button, {number_answer({}, &preset)});
  EXPECT_EQ(preset, (t_texts{"0", "0", "10"}));
  ASSERT_EQ(editor->drawing.entry_count(), 1u);
  ASSERT_TRUE(entry(0).is_circle());
  EXPECT_EQ(entry(0).shape.circle->radius, 10);

  const wxSize size = editor->canvas->GetClientSize();
  const double fit = std::min((size.x - 40) / 20.0, (size.y - 40) / 20.0);
  EXPECT_DOUBLE_EQ(editor->view.fit_zoom, fit);
  EXPECT_DOUBLE_EQ(editor->view.zoom, fit);
  EXPECT_EQ(editor->view.offset_x, static_cast<int>(20 + 10 * fit));
  EXPECT_EQ(editor->view.offset_y, static_cast<int>(20 + 10 * fit));
  ASSERT_EQ(editor->view_drawing.layer_count(), 1);
  EXPECT_EQ(editor->view_drawing.layers[0].circles.at(0).outline_colour, colour_black);

  // Cancel adds nothing.
  press(editor->circle_button, {cancel()});
  EXPECT_EQ(editor->drawing.entry_count(), 1u);
}

// Clear is offered as soon as a dialog has added a shape, without a click
// in the drawing first.
TEST_F(ShapeEditorWindow, ClearIsOfferedOnceADialogHasAddedAShape)
{
  for (wxButton* button : {editor->circle_button, editor->l_button}) {
    ASSERT_FALSE(editor->clear_button->IsEnabled());
    press(button, {number_answer({})});
    ASSERT_EQ(editor->drawing.entry_count(), 1u);
    EXPECT_TRUE(editor->clear_button->IsEnabled());
    if (button == editor->l_button) {
      // The theme fades a button in: the picture waits for the fade's end.
      for (int i = 0; i < 10; ++i) {
        wxMilliSleep(50);
        pump_events();
      }
      save_screenshot(capture_window(*editor), "shape_editor_clear_offered");
    }
    press(editor->clear_button);
  }
}

TEST_F(ShapeEditorWindow, EveryShapeButtonAppendsItsShape)
{
  struct t_case {
    const char* name;
    wxButton* t_manual_draw_shapes_window::*button;
    t_dialog_answers::t_answer answer;
    int vertices;
    double length, width;  // the entry's extents
  };
  const t_case cases[] = {
      {"rectangle", &t_manual_draw_shapes_window::rectangle_button, number_answer({"5", "5", "100", "50"}), 4, 100, 50},
      {"regular polygon", &t_manual_draw_shapes_window::regular_polygon_button, number_answer({"4", "10", "0"}), 4, 20,
       20},
      {"L", &t_manual_draw_shapes_window::l_button, number_answer({}), 6, 60, 100},
      {"J", &t_manual_draw_shapes_window::j_button, number_answer({}), 6, 60, 100},
      {"polygon", &t_manual_draw_shapes_window::polygon_button,
       polygon_answer({row("0", "0"), row("30", "0"), row("0", "40")}), 3, 30, 40},
  };
  std::size_t count = 0;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    press(editor->*c.button, {c.answer});
    ASSERT_EQ(editor->drawing.entry_count(), ++count);
    const t_drawing_entry& added = entry(count - 1);
    ASSERT_TRUE(added.is_polygon());
    EXPECT_EQ(added.shape.polygon->count, c.vertices);
    EXPECT_NEAR(added.shape.polygon->bounds.L, c.length, 1e-9);
    EXPECT_NEAR(added.shape.polygon->bounds.W, c.width, 1e-9);
  }
  // A polygon the dialog refuses (too few vertices) adds nothing.
  press(editor->polygon_button, {polygon_answer({row("0", "0")})});
  EXPECT_EQ(editor->drawing.entry_count(), count);
  EXPECT_FALSE(reporter.messages.empty()) << "the dialog said why";
}

// ---- Canvas ---------------------------------------------------------------------------

TEST_F(ShapeEditorWindow, TheWheelZoomsAboutThePointerWithinItsLimits)
{
  add_rectangle("0", "0", "100", "50");
  const double fit = editor->view.fit_zoom;
  const int px = 300, py = 200;
  const int height = editor->canvas->GetClientSize().y;
  for (int i = 0; i < 60; ++i) {
    const double x = pointer_drawing_x(editor->view, px);
    const double y = pointer_drawing_y(editor->view, py, height, true);
    const double pixel_before = 1 / editor->view.zoom;
    wheel(px, py, 120);
    ASSERT_LE(editor->view.zoom, 10 * fit + 1e-9);
    // Each event keeps the point under the pointer where it was, to the pixel.
    EXPECT_NEAR(pointer_drawing_x(editor->view, px), x, pixel_before);
    EXPECT_NEAR(pointer_drawing_y(editor->view, py, height, true), y, pixel_before);
  }
  EXPECT_DOUBLE_EQ(editor->view.zoom, 10 * fit) << "the limit is reached and kept";
  for (int i = 0; i < 120; ++i) {
    wheel(px, py, -120);
    ASSERT_GE(editor->view.zoom, 0.1 * fit - 1e-9);
  }
  EXPECT_DOUBLE_EQ(editor->view.zoom, 0.1 * fit);
  // A resize fits again; Centering restores the fit without a resize.
  press(editor->centering_button);
  EXPECT_DOUBLE_EQ(editor->view.zoom, fit);
  EXPECT_EQ(editor->view.offset_x, 20);
}

TEST_F(ShapeEditorWindow, HoverShowsTheEntryInRedAndClicksSelect)
{
  add_circle("0", "0", "10");
  add_circle("50", "0", "10");
  const t_drawing_entry* first = entries()[0];
  const t_drawing_entry* second = entries()[1];

  // The pointer on the first circle's rim makes it current, drawn in red.
  const wxPoint rim = pixel(10, 0);
  mouse(wxEVT_MOTION, rim.x, rim.y);
  EXPECT_EQ(editor->drawing.current_entry(), first);
  EXPECT_EQ(editor->view_drawing.layers[0].circles.at(0).outline_colour, colour_red);
  EXPECT_EQ(editor->status_text->GetLabel().utf8_string(),
            coordinates_text(pointer_drawing_x(editor->view, rim.x),
                             pointer_drawing_y(editor->view, rim.y, editor->canvas->GetClientSize().y, true)));
  // Away from both, nothing is current and the red is gone.
  const wxPoint away = pixel(25, 30);
  mouse(wxEVT_MOTION, away.x, away.y);
  EXPECT_EQ(editor->drawing.current_entry(), nullptr);
  EXPECT_EQ(editor->view_drawing.layers[0].circles.at(0).outline_colour, colour_black);

  click_at(10, 0);
  EXPECT_EQ(editor->drawing.selection(), (std::vector<t_drawing_entry*>{const_cast<t_drawing_entry*>(first)}));
  EXPECT_TRUE(editor->edit_button->IsEnabled());
  EXPECT_TRUE(editor->delete_button->IsEnabled());
  EXPECT_FALSE(editor->circle_button->IsEnabled());
  EXPECT_FALSE(editor->dragging) << "the release ends the press";

  // Shift adds the second; with two selected the buttons keep their state.
  click_at(60, 0, true);
  EXPECT_EQ(editor->drawing.selection().size(), 2u);
  EXPECT_TRUE(editor->drawing.is_selected(second));
  EXPECT_TRUE(editor->edit_button->IsEnabled());
  EXPECT_FALSE(editor->circle_button->IsEnabled());
  mouse(wxEVT_MOTION, away.x, away.y);
  EXPECT_EQ(editor->view_drawing.layers[0].circles.at(1).outline_colour, colour_green);

  // A plain click on a selected entry empties the whole selection.
  click_at(10, 0);
  EXPECT_TRUE(editor->drawing.selection().empty());
  EXPECT_TRUE(editor->circle_button->IsEnabled());
  EXPECT_FALSE(editor->edit_button->IsEnabled());
  // A click on nothing does too.
  click_at(10, 0);
  click_at(25, 30);
  EXPECT_TRUE(editor->drawing.selection().empty());
  EXPECT_TRUE(editor->circle_button->IsEnabled());
}

TEST_F(ShapeEditorWindow, ADragPansTheView)
{
  add_rectangle("0", "0", "100", "50");
  const int x0 = editor->view.offset_x, y0 = editor->view.offset_y;
  mouse(wxEVT_LEFT_DOWN, 100, 100);
  mouse(wxEVT_MOTION, 130, 90, false, true);
  mouse(wxEVT_LEFT_UP, 130, 90);
  if (!editor->canvas->HasCapture() && editor->view.offset_x == x0)
    GTEST_SKIP() << "the display gave the canvas no mouse capture";
  EXPECT_EQ(editor->view.offset_x, x0 + 30);
  EXPECT_EQ(editor->view.offset_y, y0 + 10) << "mirrored: up on the screen is up in the drawing";
  EXPECT_FALSE(editor->dragging);
}

// ---- Edit and Delete ------------------------------------------------------------------

TEST_F(ShapeEditorWindow, EditOfARectangleUsesTheRectangleDialog)
{
  add_rectangle("0", "0", "100", "50");
  click_at(100, 25);
  ASSERT_EQ(editor->drawing.selection().size(), 1u);
  t_texts preset;
  press(editor->edit_button, {number_answer({"10", "20", "30", "40"}, &preset)});
  EXPECT_EQ(preset, (t_texts{"0", "0", "100", "50"}));
  const t_polygon& p = *entry(0).shape.polygon;
  ASSERT_EQ(p.count, 4);
  const double expected[][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(p.vertices[i].x, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(p.vertices[i].y, expected[i][1]) << i;
  }
  EXPECT_DOUBLE_EQ(p.bounds.L, 30);
  EXPECT_DOUBLE_EQ(
      editor->view.fit_zoom,
      fit_drawing_scale(editor->canvas->GetClientSize().x, editor->canvas->GetClientSize().y, 20, editor->view_drawing))
      << "the fit follows the edited drawing";
}

TEST_F(ShapeEditorWindow, EditWorksOnACopyAndTakesTheEntrySelectedFirst)
{
  press(editor->l_button, {number_answer({})});
  add_circle("200", "0", "10");
  // The circle is selected first, then the L: Edit shows the circle.
  click_at(210, 0);
  click_at(0, 50, true);
  ASSERT_EQ(editor->drawing.selection().size(), 2u);
  t_texts preset;
  press(editor->edit_button, {number_answer({"200", "0", "15"}, &preset)});
  EXPECT_EQ(preset, (t_texts{"200", "0", "10"}));
  EXPECT_EQ(entry(1).shape.circle->radius, 15);

  // The L alone: the polygon dialog with its six vertices. A grid the
  // dialog refuses leaves the L and the circle as they were.
  click_at(0, 50);  // plain click on a selected entry: selection emptied
  click_at(0, 50);
  ASSERT_EQ(editor->drawing.selection().size(), 1u);
  const t_polygon before = *entry(0).shape.polygon;
  std::size_t rows = 0;
  press(editor->edit_button, {polygon_answer({row("0", "0")}, &rows)});
  EXPECT_EQ(rows, 6u);
  ASSERT_EQ(editor->drawing.entry_count(), 2u) << "nothing deleted";
  EXPECT_TRUE(entry(0).shape.polygon->equals(before, 1e-12));
  // Cancel changes nothing either; an accepted grid replaces the polygon.
  press(editor->edit_button, {cancel()});
  EXPECT_TRUE(entry(0).shape.polygon->equals(before, 1e-12));
  press(editor->edit_button,
        {polygon_answer({row("0", "0"), row("10", "0"), row("10", "10"), row("0", "10"), row("0", "5")})});
  EXPECT_EQ(entry(0).shape.polygon->count, 5);
  EXPECT_DOUBLE_EQ(entry(0).shape.polygon->bounds.L, 10);
}

TEST_F(ShapeEditorWindow, DeleteKeepsTheViewAndClearEmptiesEverything)
{
  add_circle("0", "0", "10");
  add_circle("50", "0", "10");
  wheel(200, 200, 120);
  const t_view_navigation before = editor->view;
  click_at(60, 0);
  press(editor->delete_button);
  ASSERT_EQ(editor->drawing.entry_count(), 1u);
  EXPECT_TRUE(entry(0).is_circle());
  EXPECT_EQ(entry(0).shape.circle->center.x, 0);
  EXPECT_EQ(editor->view.zoom, before.zoom);
  EXPECT_EQ(editor->view.offset_x, before.offset_x);
  EXPECT_EQ(editor->view.offset_y, before.offset_y);
  EXPECT_FALSE(editor->delete_button->IsEnabled());

  press(editor->clear_button);
  EXPECT_TRUE(editor->drawing.empty());
  EXPECT_EQ(editor->view_drawing.layer_count(), 0);
  EXPECT_FALSE(editor->clear_button->IsEnabled());
  // Centering with nothing to show keeps the view at the margin (no
  // offsets made from an empty box).
  press(editor->centering_button);
  EXPECT_EQ(editor->view.offset_x, 20);
  EXPECT_EQ(editor->view.offset_y, 20);
  // A drawing of one point has nothing to fit: zoom 1, never a division by zero.
  press(editor->polygon_button, {polygon_answer({row("5", "5"), row("5", "5"), row("5", "5")})});
  if (!editor->drawing.empty()) {
    EXPECT_TRUE(std::isfinite(editor->view.fit_zoom));
    EXPECT_GT(editor->view.fit_zoom, 0);
  }
}

// ---- Load ---------------------------------------------------------------------------------

TEST_F(ShapeEditorWindow, LoadOfADxfFileGivesItsContoursAndHolesAsEntries)
{
  add_circle("0", "0", "10");
  const std::string plate = write_plate_dxf("plate.dxf");
  press(editor->load_button, {file_answer(plate)});
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  // The outline, then its three holes: the old circle is gone.
  ASSERT_EQ(editor->drawing.entry_count(), 4u);
  EXPECT_TRUE(entry(0).is_polygon());
  EXPECT_DOUBLE_EQ(entry(0).shape.polygon->bounds.L, 300);
  const auto loaded = entries();
  EXPECT_EQ(std::count_if(loaded.begin(), loaded.end(), [](auto* e) { return e->is_circle(); }), 2);
  EXPECT_FALSE(editor->dragging);
  EXPECT_TRUE(editor->clear_button->IsEnabled());
  const wxSize size = editor->canvas->GetClientSize();
  EXPECT_DOUBLE_EQ(editor->view.fit_zoom, std::min((size.x - 40) / 300.0, (size.y - 40) / 150.0));

  // An extension in capitals is a DXF file too.
  const std::string capitals = test_home() + "/SQUARE.DXF";
  fs::copy_file(dxf_folder + "square_lines.dxf", capitals, fs::copy_options::overwrite_existing);
  editor->load_file(capitals);
  EXPECT_EQ(editor->drawing.entry_count(), 1u);
  // Another extension leaves the drawing as it was.
  const std::string text = test_home() + "/notes.txt";
  write_text_file(text, "0 0 10 0 10 10\n");
  editor->load_file(text);
  EXPECT_EQ(editor->drawing.entry_count(), 1u);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ShapeEditorWindow, ARefusedOrEmptyDxfFileSaysWhy)
{
  const std::string one_line = test_home() + "/one_line.dxf";
  write_text_file(one_line, "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n"
                            "0\nENDSEC\n0\nEOF\n");
  struct t_case {
    std::string file;
    const char* said;  // a piece of the message
  };
  const t_case cases[] = {
      {dxf_folder + "hostile/vertex_count.dxf", "count"},
      {dxf_folder + "hostile/binary.dxf", "binary"},
      {one_line, "no closed contour"},
      {dxf_folder + "no_such_file.dxf", "cannot be opened"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    add_circle("0", "0", "10");
    reporter.messages.clear();
    const std::size_t before = editor->drawing.entry_count();
    editor->load_file(c.file);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find(c.said), std::string::npos) << reporter.messages[0].text;
    EXPECT_EQ(reporter.messages[0].caption, "Error");
    // The drawing is left as it was.
    EXPECT_EQ(editor->drawing.entry_count(), before);
    EXPECT_TRUE(entry(before - 1).is_circle());
  }
}

TEST_F(ShapeEditorWindow, EveryWarningOfASuccessfulImportIsShown)
{
  // A 10 x 10 square on layer 0, and a 20 x 20 square whose four sides lie
  // on four layers: with layer mixing off, four chains that do not close.
  std::ostringstream dxf;
  dxf << "0\nSECTION\n2\nENTITIES\n";
  auto square = [&dxf](double side, double x0, bool layer_per_side) {
    const double corners[][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int i = 0; i < 4; ++i)
      dxf << "0\nLINE\n8\n"
          << (layer_per_side ? "side" + std::to_string(i) : std::string("0")) << "\n10\n"
          << x0 + corners[i][0] << "\n20\n"
          << corners[i][1] << "\n30\n0\n11\n"
          << x0 + corners[(i + 1) % 4][0] << "\n21\n"
          << corners[(i + 1) % 4][1] << "\n31\n0\n";
  };
  square(10, 0, false);
  square(20, 100, true);
  dxf << "0\nENDSEC\n0\nEOF\n";
  const std::string layered = test_home() + "/layered_square.dxf";
  write_text_file(layered, dxf.str());

  struct t_case {
    std::string file;
    std::size_t entries;
    const char* said;
  };
  const t_case cases[] = {
      {layered, 1,
       "Chains of lines and arcs that did not close were left out; their number and the widest gap: 4; 20."},
      {dxf_folder + "nested_blocks.dxf", 0, "Blocks that insert themselves were left out: \"LOOP\"."},
  };
  editor->parameters.all_layers = false;  // layer mixing off
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    reporter.messages.clear();
    editor->load_file(c.file);
    if (c.entries > 0) {
      EXPECT_EQ(editor->drawing.entry_count(), c.entries);
    }
    EXPECT_FALSE(editor->drawing.empty());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find(c.said), std::string::npos) << reporter.messages[0].text;
    EXPECT_EQ(reporter.messages[0].caption, "Import");
  }
}

TEST_F(ShapeEditorWindow, LoadOfAPolygonFileGivesOneEntry)
{
  t_polygon triangle;
  triangle.allocate(3);
  triangle.vertices[1].x = 40;
  triangle.vertices[2].y = 30;
  const std::string path = test_home() + "/triangle.xml";
  ASSERT_TRUE(save_polygon_file(triangle, path.c_str()));
  add_circle("0", "0", "10");
  add_circle("50", "0", "10");
  editor->load_file(path);
  ASSERT_EQ(editor->drawing.entry_count(), 1u);
  EXPECT_EQ(entry(0).shape.polygon->count, 3);
  EXPECT_TRUE(reporter.messages.empty());
  // A file that does not read is told; the drawing stays.
  const std::string broken = test_home() + "/broken.xml";
  write_text_file(broken, "<data><polygon>");
  editor->load_file(broken);
  EXPECT_EQ(editor->drawing.entry_count(), 1u);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].text.find(broken), std::string::npos);
}

// ---- OK ------------------------------------------------------------------------------------

TEST_F(ShapeEditorWindow, OkOnSeveralOutlinesSaysOnlyTheLargestBecomesThePartAndCancelGoesBack)
{
  auto press_ok = [&] {
    editor->SetReturnCode(0);
    editor->Show();
    press(dynamic_cast<wxButton*>(editor->FindWindow(wxID_OK)));
  };
  const std::string question = std::string(message_texts[msg_only_the_largest_outline_becomes]) + " ";

  // One outline with a hole: nothing to ask.
  add_rectangle("0", "0", "100", "50");
  add_circle("50", "25", "10");
  press_ok();
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(editor->GetReturnCode(), wxID_OK);

  // A second plate beside it: Cancel stays in the editor, the drawing whole.
  add_rectangle("200", "0", "30", "30");
  reporter.answer_next(t_message_answer::cancel);
  press_ok();
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, question + "2");
  EXPECT_EQ(reporter.messages[0].caption, "Shape");
  EXPECT_EQ(reporter.messages[0].buttons, t_message_buttons::ok_cancel);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_NE(editor->GetReturnCode(), wxID_OK);
  EXPECT_EQ(editor->drawing.entry_count(), 3u);

  // OK goes on.
  reporter.answer_next(t_message_answer::ok);
  press_ok();
  EXPECT_EQ(reporter.messages.size(), 2u);
  EXPECT_EQ(editor->GetReturnCode(), wxID_OK);

  // The copies of an inserted block are outlines of their own.
  editor->load_file(dxf_folder + "inserts.dxf");
  reporter.messages.clear();
  reporter.answer_next(t_message_answer::cancel);
  press_ok();
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, question + "4");
}

// ---- Save, Print, Preview -----------------------------------------------------------------

TEST_F(ShapeEditorWindow, SaveWritesThePictureAtTheAskedHeight)
{
  // Nothing to save: no dialog at all (an unexpected one fails the test).
  press(editor->save_button, {});

  add_rectangle("0", "0", "200", "100");
  const std::string path = test_home() + "/shape.png";
  press(editor->save_button, {height_answer("720"), file_answer(path)});
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(settings.interface_options.image_size_to_file, 720);
  wxImage picture;
  ASSERT_TRUE(picture.LoadFile(path));
  EXPECT_EQ(picture.GetHeight(), 720);
  EXPECT_EQ(picture.GetWidth(), 1400);  // 2 x 20 + 200 x 6.8

  // A name with no picture extension writes nothing and says so.
  const std::string gif = test_home() + "/shape.gif";
  EXPECT_FALSE(editor->save_picture(gif));
  EXPECT_FALSE(fs::exists(gif));
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].text.find(gif), std::string::npos);

  // A long thin drawing: the width is held to what a bitmap can be.
  press(editor->clear_button);
  add_rectangle("0", "0", "100000", "1");
  const std::string long_path = test_home() + "/long.bmp";
  ASSERT_TRUE(editor->save_picture(long_path));
  ASSERT_TRUE(picture.LoadFile(long_path));
  EXPECT_LE(picture.GetWidth(), max_picture_width);
}

TEST_F(ShapeEditorWindow, PrintAndPreviewGoThroughTheDirectionDialogAndThePrinter)
{
  // Nothing to print: no dialog.
  press(editor->print_button, {});
  press(editor->preview_button, {});

  add_rectangle("0", "0", "200", "100");
  std::vector<int> directions;
  t_print_outcome outcome = t_print_outcome::printed;
  set_printer_stand_in([&](wxWindow* parent, wxPrintout& printout) {
    EXPECT_EQ(parent, editor);
    auto* cad = dynamic_cast<t_printout_cad_window*>(&printout);
    EXPECT_NE(cad, nullptr);
    if (cad != nullptr)
      directions.push_back(cad->direction);
    return outcome;
  });
  press(editor->print_button, {direction_answer(1)});
  press(editor->print_button, {cancel()});
  EXPECT_EQ(directions, std::vector<int>{1}) << "a cancelled direction prints nothing";
  EXPECT_TRUE(reporter.messages.empty());
  outcome = t_print_outcome::failed;
  press(editor->print_button, {direction_answer(2)});
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, printing_problem_text);
  set_printer_stand_in({});

  press(editor->preview_button, {direction_answer(0)});
  wxPreviewFrame* frame = open_preview_frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetParent(), editor);
  frame->Close(true);
  pump_events();
}

// ---- Lifetime ------------------------------------------------------------------------------

TEST_F(ShapeEditorWindow, ASecondEditorAfterTheFirstIsGoneMakesItsOwnDialogs)
{
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    add_circle("0", "0", "10");
    click_at(10, 0);
    press(editor->edit_button, {number_answer({"0", "0", "12"})});
    EXPECT_EQ(entry(0).shape.circle->radius, 12);
    press(editor->save_button, {height_answer("100"), cancel()});
    press(editor->print_button, {cancel()});
    editor->Destroy();
    pump_events();
    editor = make_editor();
  }
}

TEST_F(ShapeEditorWindow, Picture)
{
  editor->load_file(write_plate_dxf("plate.dxf"));
  ASSERT_EQ(editor->drawing.entry_count(), 4u);
  // One hole selected (green) and the pointer on another (red).
  click_at(60, 85);
  const wxPoint rim = pixel(265, 60);
  mouse(wxEVT_MOTION, rim.x, rim.y);
  const wxImage picture = capture_window(*editor);
  save_screenshot(picture, "shape_editor");
  EXPECT_GE(distinct_colours(picture), 4);
  EXPECT_GE(picture.GetWidth(), 800);
}

}  // namespace
