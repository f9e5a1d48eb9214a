// The results page's drawing area: the shown sheet fitted to the panel,
// fitted again on every size change, mirrored as the option says, and drawn
// anew when a display option changes. What a paint would show is recorded
// through the canvas seam; the texts are measured by the toolkit.
#include "drawing/wx/sheet_view_panel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "controller/run_controller.h"
#include "drawing/drawing_fixtures.h"
#include "drawing/recording_canvas.h"
#include "drawing/results_view.h"
#include "drawing/view_navigation.h"
#include "drawing/pixel_mapping.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

using enum t_canvas_call;

struct t_pixel_box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  void add(int x, int y)
  {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// The pixel box of every rectangle, circle and polygon drawn.
t_pixel_box geometry_box(const t_recording_canvas& canvas)
{
  t_pixel_box box;
  for (const t_recorded_call& c : canvas.calls) {
    if (c.call == rectangle) {
      box.add(c.x, c.y);
      box.add(c.x + c.width, c.y + c.height);
    } else if (c.call == circle) {
      box.add(c.x - c.width, c.y - c.width);
      box.add(c.x + c.width, c.y + c.width);
    } else if (c.call == polygon) {
      for (const t_pixel_point& p : c.points)
        box.add(p.x, p.y);
    }
  }
  return box;
}

bool has_text(const t_recording_canvas& canvas, const std::wstring& text)
{
  const auto texts = canvas.of(t_canvas_call::text);
  return std::any_of(texts.begin(), texts.end(), [&](const t_recorded_call& c) { return c.text == text; });
}

bool has_fill(const t_recording_canvas& canvas, int colour)
{
  return std::any_of(canvas.calls.begin(), canvas.calls.end(), [&](const t_recorded_call& c) {
    return (c.call == rectangle || c.call == polygon) && c.brush.style == t_brush_style::solid &&
           c.brush.colour == colour;
  });
}

class SheetViewPanel : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    the_settings = &settings;
    frame = new wxFrame(nullptr, wxID_ANY, "sheet");
    panel = new t_sheet_view_panel(frame, view);
    frame->SetClientSize(640, 480);
    frame->Show();
    pump_events();
  }
  void TearDown() override
  {
    frame->Destroy();
    pump_events();
    the_settings = nullptr;
  }

  t_recording_canvas paint() const
  {
    t_recording_canvas canvas;
    const wxSize size = panel->GetClientSize();
    panel->paint(canvas, size.x, size.y);
    return canvas;
  }

  // The panel's client area changes as the toolkit reports it.
  void resize(int width, int height)
  {
    panel->SetSize(width, height);
    wxSizeEvent event(panel->GetSize(), panel->GetId());
    event.SetEventObject(panel);
    panel->ProcessWindowEvent(event);
  }

  // The drawn geometry fills the panel less the margin on one axis and lies
  // within it on the other, its lower corner at the margin from the left and
  // from the bottom (y upward) or the top.
  void expect_fitted(const t_recording_canvas& canvas, bool mirror)
  {
    const wxSize size = panel->GetClientSize();
    const int margin = settings.interface_options.image_margin_2d;
    const t_pixel_box box = geometry_box(canvas);
    EXPECT_NEAR(box.left, margin, 1);
    if (mirror)
      EXPECT_NEAR(box.bottom, size.y - margin, 1);
    else
      EXPECT_NEAR(box.top, margin, 1);
    EXPECT_LE(box.right, size.x - margin + 1);
    EXPECT_GE(box.top, margin - 1);
    EXPECT_LE(box.bottom, size.y - margin + 1);
    EXPECT_TRUE(std::abs(box.right - (size.x - margin)) <= 1 ||
                std::abs(box.bottom - box.top - (size.y - 2 * margin)) <= 1)
        << box.left << " " << box.top << " " << box.right << " " << box.bottom;
  }

  t_interface_settings settings;
  // The panel's own view record, not the program's: nothing here goes
  // through the global one.
  t_results_view view;
  wxFrame* frame = nullptr;
  t_sheet_view_panel* panel = nullptr;
};

TEST_F(SheetViewPanel, NothingShownPaintsWhiteOnly)
{
  const t_recording_canvas canvas = paint();
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].call, clear);
  panel->show_sheet();
  EXPECT_EQ(paint().calls.size(), 1u);
}

TEST_F(SheetViewPanel, ShowsEitherKindOfSheetFittedWithTextsAndFitsAgainOnResize)
{
  struct t_case {
    const char* name;
    std::function<void(t_run_controller&)> fill;
    bool shaped;
  };
  const t_case cases[] = {
      {"rectangular", [](t_run_controller& p) { p.fill_example_project(); }, false},
      {"true shape", [](t_run_controller& p) { p.fill_example_project_true_shape(); }, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_run_controller project;
    c.fill(project);
    project.prepare_run();
    project.run_optimization([] {});
    if (c.shaped) {
      ASSERT_FALSE(project.shaped_sheet_results.empty());
      view.shown_layout = {project.shaped_sheet_results[0], 0};
    } else {
      ASSERT_FALSE(project.sheet_results.empty());
      view.shown_layout = {project.sheet_results[0], 0};
    }
    for (unsigned char mirror : {1, 0}) {
      SCOPED_TRACE(mirror ? "y upward" : "y downward");
      settings.interface_options.mirror = mirror;
      resize(640, 480);
      panel->show_sheet();
      const t_recording_canvas shown = paint();
      expect_fitted(shown, mirror != 0);
      EXPECT_GT(view.view_zoom, 0);
      EXPECT_EQ(view.view_zoom, view.view_fit_zoom);
      EXPECT_EQ(view_drawing.drawing.layer_count(), 0) << "the program's view record is not this panel's";
      EXPECT_FALSE(shown.of(text).empty());

      // A zoom and a pan are lost when the panel changes size.
      const double fitted = view.view_zoom;
      view.view_zoom *= 3;
      view.view_offset_x += 70;
      resize(320, 300);
      EXPECT_LT(view.view_zoom, fitted);
      EXPECT_EQ(view.saved_offset_x, view.view_offset_x);
      expect_fitted(paint(), mirror != 0);
    }
    view.shown_layout = {};
    panel->show_sheet();
  }
}

TEST_F(SheetViewPanel, APanelWithoutRoomDrawsNothingUntilItHasSome)
{
  t_sheet_result sheet = board_of(1000, 600);
  add_piece(sheet, placed_piece(0, 0, 400, 300, L"Door"));
  view.shown_layout = {sheet, 0};
  resize(30, 30);  // less than the margins
  panel->show_sheet();
  EXPECT_EQ(view.view_zoom, 0);
  EXPECT_TRUE(view.drawing.layers[0].texts.empty());
  EXPECT_TRUE(paint().of(rectangle).empty());
  resize(400, 300);
  EXPECT_GT(view.view_zoom, 0);
  expect_fitted(paint(), true);
  view.shown_layout = {};
}

TEST_F(SheetViewPanel, EachDisplayOptionChangesThePicture)
{
  // A board with a labelled, coloured piece of a customer, a waste and a
  // cut; each option alone, off and then on, must make its difference.
  t_sheet_result sheet = board_of(1000, 600);
  add_piece(sheet, placed_piece(0, 0, 400, 300, L"Door", L"Smith", 0x3080c0));
  sheet.wastes.push_back(waste_of(404, 0, 596, 300));
  sheet.cuts.push_back(cut_of(400, 0, 400, 600));
  view.shown_layout = {sheet, 0};

  using t_option = unsigned char t_display_options_2d::*;
  struct t_case {
    const char* name;
    t_option option;
    std::function<bool(const t_recording_canvas&)> shows;
  };
  const t_case cases[] = {
      {"sizes", &t_display_options_2d::show_part_size_2d, [](auto& c) { return has_text(c, L"400"); }},
      {"waste", &t_display_options_2d::show_waste_size_2d, [](auto& c) { return has_text(c, L"596"); }},
      {"label", &t_display_options_2d::show_part_label_2d, [](auto& c) { return has_text(c, L"Door"); }},
      {"customer", &t_display_options_2d::show_customer_name_2d, [](auto& c) { return has_text(c, L"Smith"); }},
      {"colour", &t_display_options_2d::show_color_pieces_2d, [](auto& c) { return has_fill(c, 0x3080c0); }},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_display_options_2d& shown = settings.interface_options.show_info_2d;
    shown = t_display_options_2d{};
    shown.show_part_size_2d = shown.show_waste_size_2d = shown.show_part_label_2d = shown.show_customer_name_2d =
        shown.show_color_pieces_2d = 0;
    panel->show_sheet();
    const double zoom = view.view_zoom;
    EXPECT_FALSE(c.shows(paint()));
    shown.*c.option = 1;
    panel->rebuild_drawing();
    EXPECT_TRUE(c.shows(paint()));
    EXPECT_EQ(view.view_zoom, zoom);  // at the zoom shown
  }
  view.shown_layout = {};
}

}  // namespace

namespace {

// The pointer over the panel, as the toolkit reports it.
class SheetViewPanelPointer : public SheetViewPanel {
protected:
  void SetUp() override
  {
    SheetViewPanel::SetUp();
    label = new wxStaticText(frame, wxID_ANY, "         ");
    panel->set_coordinates_label(label);
    add_piece(sheet, placed_piece(0, 0, 400, 300, L"Door"));
    view.shown_layout = {sheet, 0};
    resize(640, 480);
    panel->show_sheet();
  }
  void TearDown() override
  {
    if (panel->HasCapture())
      panel->ReleaseMouse();
    SheetViewPanel::TearDown();
  }

  void send(wxEventType type, int x, int y, bool left_down = false, int rotation = 0)
  {
    wxMouseEvent event(type);
    event.SetEventObject(panel);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = left_down;
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    panel->ProcessWindowEvent(event);
  }
  void wheel(int x, int y, int rotation) { send(wxEVT_MOUSEWHEEL, x, y, false, rotation); }

  t_sheet_result sheet = board_of(1000, 600);
  wxStaticText* label = nullptr;
};

TEST_F(SheetViewPanelPointer, WheelZoomsAboutThePointerWithinTheLimits)
{
  const double fit = view.view_fit_zoom;
  const int x = 300, y = 200;
  const int height = panel->GetClientSize().y;
  const double px = screen_to_drawing_x(x, view.view_offset_x, view.view_zoom);
  const double py = screen_to_drawing_y(y, view.view_offset_y, height, true, view.view_zoom);
  wheel(x, y, 3 * 120);  // three notches in one event are one step
  EXPECT_NEAR(view.view_zoom, fit * zoom_step_factor, 1e-12);
  EXPECT_EQ(drawing_to_screen_x(px, view.view_zoom, view.view_offset_x), x);
  EXPECT_EQ(drawing_to_screen_y(py, view.view_zoom, view.view_offset_y, height, true), y);
  for (int i = 0; i < 100; ++i)
    wheel(x, y, 120);
  EXPECT_DOUBLE_EQ(view.view_zoom, fit * max_zoom_of_fit);
  for (int i = 0; i < 200; ++i)
    wheel(x, y, -120);
  EXPECT_DOUBLE_EQ(view.view_zoom, fit * min_zoom_of_fit);
  EXPECT_EQ(view.mouse_last_x, x);

  // With hand arrangement on, the wheel only notes where the pointer is.
  settings.interface_options.move_pieces = 1;
  const double zoom = view.view_zoom;
  const int offset = view.view_offset_x;
  wheel(100, 120, 120);
  EXPECT_EQ(view.view_zoom, zoom);
  EXPECT_EQ(view.view_offset_x, offset);
  EXPECT_EQ(view.mouse_last_x, 100);
  EXPECT_EQ(view.mouse_last_y, 120);

  // A resize fits again.
  settings.interface_options.move_pieces = 0;
  resize(600, 460);
  EXPECT_EQ(view.view_zoom, view.view_fit_zoom);
  EXPECT_EQ(view.saved_offset_x, view.view_offset_x);
}

// A left drag moves the drawing with the pointer (down is down with y
// upward too); the release keeps it there and the label follows the pointer.
TEST_F(SheetViewPanelPointer, LeftDragPansAndTheLabelShowsTheSheetPoint)
{
  const int height = panel->GetClientSize().y;
  const int corner_y = drawing_to_screen_y(0, view.view_zoom, view.view_offset_y, height, true);
  const int corner_x = drawing_to_screen_x(0, view.view_zoom, view.view_offset_x);
  send(wxEVT_LEFT_DOWN, 200, 200, true);
  EXPECT_TRUE(panel->HasCapture());
  send(wxEVT_MOTION, 210, 215, true);
  send(wxEVT_MOTION, 240, 230, true);
  EXPECT_EQ(drawing_to_screen_x(0, view.view_zoom, view.view_offset_x), corner_x + 40);
  EXPECT_EQ(drawing_to_screen_y(0, view.view_zoom, view.view_offset_y, height, true), corner_y + 30);
  send(wxEVT_LEFT_UP, 240, 230);
  EXPECT_FALSE(panel->HasCapture());
  EXPECT_EQ(view.saved_offset_x, view.view_offset_x);
  EXPECT_EQ(view.saved_offset_y, view.view_offset_y);
  // A move without the button pans nothing.
  const int offset = view.view_offset_x;
  send(wxEVT_MOTION, 10, 10);
  EXPECT_EQ(view.view_offset_x, offset);

  // The pointer on the sheet's corner reads (0; 0).
  const int x0 = drawing_to_screen_x(0, view.view_zoom, view.view_offset_x);
  const int y0 = drawing_to_screen_y(0, view.view_zoom, view.view_offset_y, height, true);
  send(wxEVT_MOTION, x0, y0);
  EXPECT_EQ(label->GetLabel(), "(0; 0)");
  // No sheet shown: no results, the pointer does nothing.
  view.shown_layout = {};
  send(wxEVT_MOTION, x0 + 50, y0);
  EXPECT_EQ(label->GetLabel(), "(0; 0)");
}

// A drag outline is painted dashed over the drawing, and losing the capture
// ends the drag with the piece unturned.
TEST_F(SheetViewPanelPointer, DragOutlineIsPaintedAndCaptureLossEndsTheDrag)
{
  view.dragged_piece_index = 0;
  view.dragged_piece = &sheet.pieces[0];
  view.dragged_piece_rectangle = placed_piece_screen_rectangle(sheet.pieces[0], view.view_offset_x, view.view_offset_y,
                                                               panel->GetClientSize().y, true, view.view_zoom);
  view.mouse_down_x = view.mouse_last_x = 50;
  view.mouse_down_y = view.mouse_last_y = 50;
  send(wxEVT_MOTION, 80, 60, true);
  const t_recording_canvas canvas = paint();
  const t_recorded_call& last = canvas.calls.back();
  ASSERT_EQ(last.call, rectangle);
  EXPECT_EQ(last.pen_style, t_pen_style::dashed);
  EXPECT_EQ(last.x, view.dragged_piece_rectangle.x + 30);
  EXPECT_EQ(last.y, view.dragged_piece_rectangle.y + 10);
  sheet.pieces[0].manually_rotated = 1;
  wxMouseCaptureLostEvent lost(panel->GetId());
  lost.SetEventObject(panel);
  panel->ProcessWindowEvent(lost);
  EXPECT_EQ(view.dragged_piece_index, -1);
  EXPECT_EQ(view.dragged_piece, nullptr);
  EXPECT_EQ(sheet.pieces[0].manually_rotated, 0);
  EXPECT_NE(paint().calls.back().pen_style, t_pen_style::dashed);
}

}  // namespace
