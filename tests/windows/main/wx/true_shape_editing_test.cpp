// A nested (true-shape) result edited by hand in the main window, through the
// pointer over the drawing panel: a piece deleted from the context menu, and
// pieces dragged to a free place and onto another piece, on the shipped
// true-shape example.

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks/shaped_sheet_check.h"
#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "drawing/pixel_mapping.h"
#include "drawing/results_view.h"
#include "layout_editor/shaped_sheet_edits.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

struct t_pixel {
  int x = -1, y = -1;
};

class TrueShapeEditing : public t_main_window_test<> {
protected:
  // The example run from the window, its first nested sheet shown in a
  // drawing panel of a fixed size, "Manual arrange" ticked.
  void start_and_run()
  {
    start({KETRANO_TRUE_SHAPE_EXAMPLE_PROJECT});
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    wxCommandEvent start_event(wxEVT_BUTTON, window->start_page->start_button->GetId());
    start_event.SetEventObject(window->start_page->start_button);
    window->start_page->start_button->ProcessWindowEvent(start_event);
    ASSERT_FALSE(the_project->shaped_sheet_results.empty());
    page = window->results_panel;
    panel = page->results_drawing_panel;
    panel->SetSize(760, 520);
    wxSizeEvent size(panel->GetSize(), panel->GetId());
    size.SetEventObject(panel);
    panel->ProcessWindowEvent(size);
    sheet = view_drawing.shown_layout.shaped_sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_GE(sheet->num_pieces(), 2);
    page->editing->pop_up_menu = [this](wxMenu& menu) { popped = &menu; };
    wxCheckBox* box = page->manual_arrange_check;
    box->SetValue(true);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(1);
    box->ProcessWindowEvent(event);
    ASSERT_TRUE(page->editing->editing_allowed());
  }

  void mouse(wxEventType type, int x, int y, bool left_down = false)
  {
    wxMouseEvent event(type);
    event.SetEventObject(panel);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = left_down;
    panel->ProcessWindowEvent(event);
  }

  void drag(t_pixel from, int dx, int dy)
  {
    mouse(wxEVT_LEFT_DOWN, from.x, from.y, true);
    mouse(wxEVT_MOTION, from.x + dx / 2, from.y + dy / 2, true);
    mouse(wxEVT_MOTION, from.x + dx, from.y + dy, true);
    mouse(wxEVT_LEFT_UP, from.x + dx, from.y + dy);
  }

  void command(int id)
  {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(page);
    page->ProcessWindowEvent(event);
  }

  bool hits(int x, int y, const t_shaped_piece& piece) const
  {
    const t_results_view& v = view_drawing;
    return point_in_shaped_piece(x, y, piece, v.view_offset_x, v.view_offset_y, panel->GetClientSize().y, v.view_zoom,
                                 the_settings->interface_options.mirror != 0);
  }

  // The box of a contour as it lies now.
  static t_bounds box_of(const t_shape& contour)
  {
    t_shape shape = contour;
    shape.update_bounds();
    return *shape.bounds();
  }

  // The pixel box of a contour on the panel, `grow` pixels larger all round.
  struct t_pixel_box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  };
  t_pixel_box pixel_box(const t_shape& contour, int grow) const
  {
    const t_results_view& v = view_drawing;
    const bool mirror = the_settings->interface_options.mirror != 0;
    const int h = panel->GetClientSize().y;
    const t_bounds b = box_of(contour);
    const int x0 = drawing_to_screen_x(b.min_x, v.view_zoom, v.view_offset_x);
    const int x1 = drawing_to_screen_x(b.max_x, v.view_zoom, v.view_offset_x);
    const int y0 = drawing_to_screen_y(b.min_y, v.view_zoom, v.view_offset_y, h, mirror);
    const int y1 = drawing_to_screen_y(b.max_y, v.view_zoom, v.view_offset_y, h, mirror);
    return {std::min(x0, x1) - grow, std::min(y0, y1) - grow, std::max(x0, x1) + grow, std::max(y0, y1) + grow};
  }

  // A pixel well inside piece i's material (its neighbours hit it too) and in
  // no other piece. The candidates lie on a grid over the piece's box, nearest
  // its middle first; only the pieces whose boxes hold a pixel can hit it.
  t_pixel pixel_in(int i) const
  {
    std::vector<t_pixel_box> boxes;
    for (const t_shaped_piece& p : sheet->pieces)
      boxes.push_back(pixel_box(p.main_shape, 3));
    const t_pixel_box& own = boxes[static_cast<std::size_t>(i)];
    const int cx = (own.left + own.right) / 2, cy = (own.top + own.bottom) / 2;
    std::vector<t_pixel> candidates;
    for (int gy = 1; gy < 16; ++gy)
      for (int gx = 1; gx < 16; ++gx)
        candidates.push_back({own.left + (own.right - own.left) * gx / 16, own.top + (own.bottom - own.top) * gy / 16});
    std::stable_sort(candidates.begin(), candidates.end(), [&](const t_pixel& a, const t_pixel& b) {
      return std::hypot(a.x - cx, a.y - cy) < std::hypot(b.x - cx, b.y - cy);
    });
    for (const t_pixel& c : candidates) {
      bool alone = true;
      for (int j = 0; j < sheet->num_pieces() && alone; ++j)
        for (const auto& [nx, ny] : {std::pair{0, 0}, {-2, 0}, {2, 0}, {0, -2}, {0, 2}}) {
          const bool near = boxes[static_cast<std::size_t>(j)].holds(c.x + nx, c.y + ny);
          if ((near && hits(c.x + nx, c.y + ny, sheet->pieces[static_cast<std::size_t>(j)])) != (j == i))
            alone = false;
        }
      if (alone)
        return c;
    }
    return {};
  }

  // A pointer travel of at least 30 pixels that puts piece i where it lies
  // well: its box is moved over a grid of places on the sheet, clear of every
  // other piece's box, and the first place the checker accepts is taken.
  bool free_travel(int i, int& dx, int& dy) const
  {
    const double zoom = view_drawing.view_zoom;
    const bool mirror = the_settings->interface_options.mirror != 0;
    const t_bounds s = box_of(sheet->sheet_shape.main_shape);
    const t_bounds p = box_of(sheet->pieces[static_cast<std::size_t>(i)].main_shape);
    const double margin = 4 / zoom;
    const int steps = 20;
    for (int gy = 0; gy <= steps; ++gy)
      for (int gx = 0; gx <= steps; ++gx) {
        const double x = s.min_x + margin + (s.max_x - s.min_x - (p.max_x - p.min_x) - 2 * margin) * gx / steps;
        const double y = s.min_y + margin + (s.max_y - s.min_y - (p.max_y - p.min_y) - 2 * margin) * gy / steps;
        const double w = p.max_x - p.min_x, h = p.max_y - p.min_y;
        bool clear = true;
        for (int j = 0; j < sheet->num_pieces() && clear; ++j) {
          if (j == i)
            continue;
          const t_bounds o = box_of(sheet->pieces[static_cast<std::size_t>(j)].main_shape);
          clear = x + w + margin < o.min_x || o.max_x + margin < x || y + h + margin < o.min_y || o.max_y + margin < y;
        }
        if (!clear)
          continue;
        const int tx = static_cast<int>(std::lround((x - p.min_x) * zoom));
        const int ty = static_cast<int>(std::lround((y - p.min_y) * zoom)) * (mirror ? -1 : 1);
        if (std::abs(tx) < 30 && std::abs(ty) < 30)
          continue;
        t_shaped_sheet_result trial = *sheet;
        trial.pieces[static_cast<std::size_t>(i)].move(travel_x(tx), travel_y(ty));
        if (check_shaped_piece_on_sheet(trial, i).empty()) {
          dx = tx;
          dy = ty;
          return true;
        }
      }
    return false;
  }

  // The sheet travel of a pointer travel, as the drop takes it.
  double travel_x(int dx) const { return dx / view_drawing.view_zoom; }
  double travel_y(int dy) const
  {
    return (the_settings->interface_options.mirror != 0 ? -dy : dy) / view_drawing.view_zoom;
  }

  static double left_of(const t_shaped_piece& piece)
  {
    t_shape shape = piece.main_shape;
    shape.update_bounds();
    return shape.bounds()->min_x;
  }

  t_results_page* page = nullptr;
  t_sheet_view_panel* panel = nullptr;
  t_shaped_sheet_result* sheet = nullptr;
  wxMenu* popped = nullptr;
  t_dialog_answers dialogs;
};

TEST_F(TrueShapeEditing, DeletePieceTakesItsAreaOffAndMarksThePartShort)
{
  start_and_run();
  EXPECT_TRUE(window->parts_page->unplaced_parts.empty());
  const int index = 0;
  const t_pixel at = pixel_in(index);
  ASSERT_GE(at.x, 0);
  const t_shaped_piece removed = sheet->pieces[static_cast<std::size_t>(index)];
  const int pieces = sheet->num_pieces();
  const double covered = sheet->area_covered;
  const double cost = sheet->sheet_shape.solution_cost;
  t_shape outline = sheet->sheet_shape.main_shape;
  const double sheet_area = std::fabs(outline.polygon ? outline.polygon->compute_area()
                                                      : M_PI * outline.circle->radius * outline.circle->radius);

  mouse(wxEVT_RIGHT_UP, at.x, at.y);
  ASSERT_EQ(popped, page->editing->delete_piece_menu.get());
  command(id_delete_piece);

  EXPECT_EQ(sheet->num_pieces(), pieces - 1);
  EXPECT_NEAR(sheet->area_covered, covered - shaped_piece_area(removed) / sheet_area, 1e-12);
  EXPECT_NEAR(sheet->sheet_shape.solution_cost, cost * sheet->area_covered / covered, 1e-9);
  // The statistics are what summing up the edited results gives.
  t_material_summary_list fresh;
  for (const t_shaped_sheet_result& s : the_project->shaped_sheet_results)
    fresh.add_shaped_sheet_result(s);
  const t_material_summary_list& kept = the_project->shaped_material_summary;
  ASSERT_EQ(kept.size(), fresh.size());
  for (int i = 0; i < kept.size(); ++i) {
    const auto& a = kept.entries[static_cast<std::size_t>(i)];
    const auto& b = fresh.entries[static_cast<std::size_t>(i)];
    EXPECT_NEAR(a.stock_area.to_double(), b.stock_area.to_double(), 1e-6);
    EXPECT_NEAR(a.covered_area.to_double(), b.covered_area.to_double(), 1e-6);
    EXPECT_EQ(a.piece_count, b.piece_count);
    EXPECT_NEAR(a.cost, b.cost, 1e-6);
  }
  // The part keeps its quantity, so the table marks it short.
  EXPECT_EQ(window->parts_page->unplaced_parts, std::vector<int>{removed.index});
  EXPECT_EQ(view_drawing.clicked_piece_index, -1);
  EXPECT_TRUE(reporter.messages.empty());

  // The edit is kept with the project and comes back after a restart.
  const t_shaped_sheet_result edited = *sheet;
  const std::string path = test_home() + "/edited.xml";
  dialogs.then([path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return static_cast<int>(wxID_OK);
  });
  window->start_page->save_project();
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  ASSERT_TRUE(close());
  finish_window_program();
  start({path});
  ASSERT_FALSE(the_project->shaped_sheet_results.empty());
  EXPECT_TRUE(the_project->shaped_sheet_results[0].equals(edited, 1e-9));
}

TEST_F(TrueShapeEditing, DragToAFreePlaceKeepsFractionsAndWarnsOfNothing)
{
  start_and_run();
  const int index = 0;
  const t_pixel at = pixel_in(index);
  ASSERT_GE(at.x, 0);
  int dx = 0, dy = 0;
  ASSERT_TRUE(free_travel(index, dx, dy));
  const double before = left_of(sheet->pieces[index]);
  const double covered = sheet->area_covered;

  drag(at, dx, dy);

  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  EXPECT_EQ(view_drawing.dragged_piece_index, -1);
  // Moved by the pointer's travel exactly, not rounded to whole units.
  EXPECT_NEAR(left_of(sheet->pieces[index]) - before, travel_x(dx), 1e-9);
  EXPECT_TRUE(check_shaped_piece_on_sheet(*sheet, index).empty());
  EXPECT_EQ(sheet->area_covered, covered);

  load_screenshot_language();
  window->set_texts();
  pump_events();
  save_screenshot(capture_window(*window), "true_shape_after_hand_edit");
  load_texts_english();
}

TEST_F(TrueShapeEditing, DropOffTheSheetOrOntoAnotherPieceWarnsAndLeavesItThere)
{
  start_and_run();
  const t_pixel_box sheet_box = pixel_box(sheet->sheet_shape.main_shape, 0);
  t_pixel from = pixel_in(0);
  ASSERT_GE(from.x, 0);
  double before = left_of(sheet->pieces[0]);

  // Wholly beyond the sheet's right edge.
  const int beyond = sheet_box.right - sheet_box.left + 20;
  drag(from, beyond, 0);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, message_texts[msg_the_piece_overlaps_another_piece]);
  EXPECT_NEAR(left_of(sheet->pieces[0]) - before, travel_x(beyond), 1e-9);
  EXPECT_GT(left_of(sheet->pieces[0]), box_of(sheet->sheet_shape.main_shape).max_x);

  // Brought back from there onto another piece.
  from = pixel_in(0);
  const t_pixel onto = pixel_in(1);
  ASSERT_GE(from.x, 0);
  ASSERT_GE(onto.x, 0);
  before = left_of(sheet->pieces[0]);
  drag(from, onto.x - from.x, onto.y - from.y);
  ASSERT_EQ(reporter.messages.size(), 2u);
  EXPECT_EQ(reporter.messages[1].text, message_texts[msg_the_piece_overlaps_another_piece]);
  EXPECT_NEAR(left_of(sheet->pieces[0]) - before, travel_x(onto.x - from.x), 1e-9);
  EXPECT_FALSE(check_shaped_piece_on_sheet(*sheet, 0).empty());
}

TEST_F(TrueShapeEditing, RightClickDuringADragTurnsThePieceByItsStep)
{
  start_and_run();
  const bool mirror = the_settings->interface_options.mirror != 0;
  const int h = panel->GetClientSize().y;
  // One click turns the piece once, each further click once more.
  for (const int clicks : {1, 2}) {
    SCOPED_TRACE(clicks);
    const t_pixel at = pixel_in(0);
    ASSERT_GE(at.x, 0);
    const double step = sheet->pieces[0].rotation_step;
    ASSERT_NE(step, 0);
    t_shape expected = sheet->pieces[0].main_shape;
    popped = nullptr;
    mouse(wxEVT_LEFT_DOWN, at.x, at.y, true);
    for (int c = 0; c < clicks; ++c)
      mouse(wxEVT_RIGHT_UP, at.x, at.y, true);
    ASSERT_NE(view_drawing.dragged_piece_shape, nullptr);
    EXPECT_EQ(view_drawing.dragged_piece_shape->rotation, clicks * step);
    EXPECT_EQ(popped, nullptr);
    mouse(wxEVT_LEFT_UP, at.x, at.y);
    // Turned about the pressed point, in the sheet's sense of turning.
    const t_results_view& v = view_drawing;
    expected.rotate_about({screen_to_drawing_x(at.x, v.view_offset_x, v.view_zoom),
                           screen_to_drawing_y(at.y, v.view_offset_y, h, mirror, v.view_zoom)},
                          (mirror ? 1 : -1) * clicks * step);
    EXPECT_TRUE(shapes_equal(sheet->pieces[0].main_shape, expected, 1e-9));
  }
}

}  // namespace
