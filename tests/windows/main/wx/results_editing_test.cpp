// The shown layout edited by hand in the main window, through the pointer
// over the drawing panel: zoom and pan, a piece dragged to a free area or
// onto another piece, turned while dragged, a piece and a cut deleted, a
// cut's direction changed, and the edited sheet kept in the project file.
// Every edit ends with the sheet checked as a saw would cut it and the
// statistics and the parts table compared with what the edit should give.

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "drawing/pixel_mapping.h"
#include "drawing/recording_canvas.h"
#include "drawing/results_view.h"
#include "drawing/view_navigation.h"
#include "foundation/compare.h"
#include "grids/cell_table.h"
#include "layout_editor/layout_transfer.h"
#include "project/integer_scale.h"
#include "settings/interface_settings.h"
#include "support/layout_editor/layout_invariants.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

bool same(const t_fraction& a, const t_fraction& b)
{
  return nearly_equal(a.to_double(), b.to_double(), 1e-9);
}

struct t_box {
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels, top < bottom
  int center_x() const { return (left + right) / 2; }
  int center_y() const { return (top + bottom) / 2; }
};

class ResultsEditing : public t_main_window_test<> {
protected:
  // The example project run from the window at the lowest level, the first
  // (rectangular) layout shown in a drawing panel of a fixed size, and
  // "Manual arrange" ticked.
  void start_and_run()
  {
    start();
    the_project->technical_parameters.rectangular.optimization_level = 1;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    press(window->start_page->start_button);
    ASSERT_FALSE(the_project->sheet_results.empty());
    ASSERT_TRUE(the_project->shaped_sheet_results.empty());
    page = window->results_panel;
    panel = page->results_drawing_panel;
    panel->SetSize(760, 520);
    wxSizeEvent size(panel->GetSize(), panel->GetId());
    size.SetEventObject(panel);
    panel->ProcessWindowEvent(size);
    sheet = view_drawing.shown_layout.sheet();
    ASSERT_NE(sheet, nullptr);
    page->editing->pop_up_menu = [this](wxMenu& menu) { popped = &menu; };
  }

  void arrange_by_hand(bool on)
  {
    wxCheckBox* box = page->manual_arrange_check;
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->ProcessWindowEvent(event);
  }

  static void press(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  void mouse(wxEventType type, int x, int y, bool left_down = false, int rotation = 0)
  {
    wxMouseEvent event(type);
    event.SetEventObject(panel);
    event.SetPosition(wxPoint(x, y));
    event.m_leftDown = left_down;
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    panel->ProcessWindowEvent(event);
  }

  // A left drag from (x, y) by (dx, dy), in steps.
  void drag(int x, int y, int dx, int dy)
  {
    mouse(wxEVT_LEFT_DOWN, x, y, true);
    mouse(wxEVT_MOTION, x + dx / 2, y + dy / 2, true);
    mouse(wxEVT_MOTION, x + dx, y + dy, true);
    mouse(wxEVT_LEFT_UP, x + dx, y + dy);
  }

  void command(int id)
  {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(page);
    page->ProcessWindowEvent(event);
  }

  int height() const { return panel->GetClientSize().y; }
  bool mirror() const { return the_settings->interface_options.mirror != 0; }

  t_box box_of(const t_fraction_point& a, const t_fraction_point& b) const
  {
    const t_results_view& v = view_drawing;
    const int x1 = drawing_to_screen_x(a.x.to_double(), v.view_zoom, v.view_offset_x);
    const int x2 = drawing_to_screen_x(b.x.to_double(), v.view_zoom, v.view_offset_x);
    const int y1 = drawing_to_screen_y(a.y.to_double(), v.view_zoom, v.view_offset_y, height(), mirror());
    const int y2 = drawing_to_screen_y(b.y.to_double(), v.view_zoom, v.view_offset_y, height(), mirror());
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  t_box piece_box(int i) const
  {
    const t_placed_piece& p = sheet->pieces[static_cast<std::size_t>(i)];
    return box_of(p.top_corner, p.bottom_corner);
  }
  t_box waste_box(int i) const
  {
    const t_waste& w = sheet->wastes[static_cast<std::size_t>(i)];
    return box_of(w.top_corner, w.bottom_corner);
  }

  // The largest free area and a piece that fits into it (turned when asked).
  bool free_area_and_piece(bool turned, int& waste, int& piece) const
  {
    waste = -1;
    double best = 0;
    for (int i = 0; i < sheet->num_wastes(); ++i) {
      const t_waste& w = sheet->wastes[static_cast<std::size_t>(i)];
      if (w.length.to_double() * w.width.to_double() > best) {
        best = w.length.to_double() * w.width.to_double();
        waste = i;
      }
    }
    if (waste < 0)
      return false;
    const t_waste& w = sheet->wastes[static_cast<std::size_t>(waste)];
    for (int i = 0; i < sheet->num_pieces(); ++i) {
      const t_placed_piece& p = sheet->pieces[static_cast<std::size_t>(i)];
      const double l = turned ? p.width.to_double() : p.length.to_double();
      const double wd = turned ? p.length.to_double() : p.width.to_double();
      if (l <= w.length.to_double() + 1e-9 && wd <= w.width.to_double() + 1e-9 && (!turned || p.allow_rotation != 0)) {
        piece = i;
        return true;
      }
    }
    return false;
  }

  // As free_area_and_piece; while the sheet has no such pair, its first
  // piece is deleted through the menu's command to make room.
  bool make_room(bool turned, int& waste, int& piece)
  {
    for (int tries = 0; tries < 6; ++tries) {
      if (free_area_and_piece(turned, waste, piece))
        return true;
      view_drawing.clicked_piece_index = 0;
      command(id_delete_piece);
    }
    return false;
  }

  // Drags piece i so that its outline's upper-left corner lands a few
  // pixels inside the box's upper-left corner.
  void drag_piece_into(int i, const t_box& target)
  {
    const t_box from = piece_box(i);
    drag(from.center_x(), from.center_y(), target.left + 3 - from.left, target.top + 3 - from.top);
  }

  // The sheet as written back, checked as the saw would cut it: it loads
  // into a fresh editor and holds every invariant, the rectangular layout
  // checker's included, and its covered area is its pieces' area.
  std::string sheet_failures() const
  {
    t_layout_editor editor;
    t_layout_edit_view edit_view;
    t_fraction failing;
    if (!compute_integer_scale_for_sheet(*sheet, the_project->technical_parameters, edit_view.layout_edit_scale,
                                         edit_view.layout_edit_digits, failing))
      return "no scale";
    t_layout_transfer transfer;
    transfer.editor = &editor;
    transfer.project = the_project;
    transfer.view = &edit_view;
    if (!load_sheet_into_layout_editor(transfer, *sheet))
      return "does not load";
    double used = 0;
    editor.get_used_area(used);
    const double scale = edit_view.layout_edit_scale;
    if (!nearly_equal(used / (scale * scale), sheet->area_covered.to_double(), 1e-6))
      return "area_covered is not the pieces' area";
    t_invariant_options options;
    options.no_loose_cuts = false;
    return layout_invariant_failures(editor, options);
  }

  // The statistics the edits keep equal the ones made afresh from the sheets.
  std::string statistics_mismatch() const
  {
    t_material_summary_list fresh;
    for (const t_sheet_result& s : the_project->sheet_results)
      fresh.add_sheet_result(s);
    const auto& kept = the_project->sheet_material_summary;
    if (kept.size() != fresh.size())
      return "entries differ";
    for (std::size_t i = 0; i < kept.entries.size(); ++i) {
      const auto& a = kept.entries[i];
      const auto& b = fresh.entries[i];
      if (a.piece_count != b.piece_count)
        return "pieces " + std::to_string(a.piece_count) + " against " + std::to_string(b.piece_count);
      if (!nearly_equal(a.covered_area.to_double(), b.covered_area.to_double(), 1e-6) ||
          !nearly_equal(a.cut_length.to_double(), b.cut_length.to_double(), 1e-6) ||
          !nearly_equal(a.cost, b.cost, 1e-6))
        return "totals differ";
    }
    return "";
  }

  void expect_sound(const char* step)
  {
    SCOPED_TRACE(step);
    EXPECT_EQ(sheet_failures(), "");
    EXPECT_EQ(statistics_mismatch(), "");
    EXPECT_EQ(view_drawing.dragged_piece_index, -1);
    EXPECT_FALSE(panel->HasCapture());
  }

  t_dialog_answers dialogs;
  t_results_page* page = nullptr;
  t_sheet_view_panel* panel = nullptr;
  t_sheet_result* sheet = nullptr;
  wxMenu* popped = nullptr;
};

TEST_F(ResultsEditing, WheelZoomsWithinItsLimitsAndALeftDragPans)
{
  start_and_run();
  const double fit = view_drawing.view_fit_zoom;
  for (int i = 0; i < 60; ++i)
    mouse(wxEVT_MOUSEWHEEL, 300, 200, false, 120);
  EXPECT_DOUBLE_EQ(view_drawing.view_zoom, fit * max_zoom_of_fit);
  for (int i = 0; i < 3; ++i)
    mouse(wxEVT_MOUSEWHEEL, 300, 200, false, -120);
  const int x = view_drawing.view_offset_x, y = view_drawing.view_offset_y;
  drag(300, 200, -40, 25);
  EXPECT_EQ(view_drawing.view_offset_x, x - 40);
  EXPECT_EQ(view_drawing.view_offset_y, mirror() ? y - 25 : y + 25);
  EXPECT_FALSE(panel->HasCapture());
  mouse(wxEVT_MOTION, 320, 240);
  const std::string shown = window->results_panel->coordinates_label->GetLabel().utf8_string();
  const t_view_navigation n = navigation_of(view_drawing);
  EXPECT_EQ(shown, coordinates_text(pointer_drawing_x(n, 320), pointer_drawing_y(n, 240, height(), mirror())));

  for (int i = 0; i < 80; ++i)
    mouse(wxEVT_MOUSEWHEEL, 300, 200, false, -120);
  EXPECT_DOUBLE_EQ(view_drawing.view_zoom, fit * min_zoom_of_fit);

  // With Manual arrange the wheel and the left button leave the view alone.
  arrange_by_hand(true);
  const double zoom = view_drawing.view_zoom;
  const int offset = view_drawing.view_offset_x;
  mouse(wxEVT_MOUSEWHEEL, 300, 200, false, 120);
  drag(5, 5, 30, 30);
  EXPECT_EQ(view_drawing.view_zoom, zoom);
  EXPECT_EQ(view_drawing.view_offset_x, offset);

  // A picture: zoomed in on the first piece's corner, the pointer there.
  arrange_by_hand(false);
  panel->fit_to_panel();
  const t_box corner = piece_box(0);
  for (int i = 0; i < 12; ++i)
    mouse(wxEVT_MOUSEWHEEL, corner.left, corner.top, false, 120);
  mouse(wxEVT_MOTION, corner.left + 5, corner.top + 5);
  save_screenshot(capture_window(*window), "results_panel_zoomed");
}

TEST_F(ResultsEditing, APieceDraggedToAFreeAreaMovesAndOntoAnotherPieceStays)
{
  start_and_run();
  arrange_by_hand(true);
  ASSERT_EQ(the_settings->interface_options.move_pieces, 1);
  save_screenshot(capture_window(*window), "results_panel_before_edit");
  int waste = -1, piece = -1;
  ASSERT_TRUE(make_room(false, waste, piece));
  const t_waste target = sheet->wastes[static_cast<std::size_t>(waste)];
  const t_box into = waste_box(waste);
  const double covered = sheet->area_covered.to_double();
  const int pieces = sheet->num_pieces();
  const t_placed_piece was = sheet->pieces[static_cast<std::size_t>(piece)];
  const std::vector<int> unplaced = window->parts_page->unplaced_parts;

  // Half way, the outline follows the pointer, dashed.
  const t_box from = piece_box(piece);
  mouse(wxEVT_LEFT_DOWN, from.center_x(), from.center_y(), true);
  ASSERT_EQ(view_drawing.dragged_piece_index, piece);
  mouse(wxEVT_MOTION, from.center_x() + into.left + 3 - from.left, from.center_y() + into.top + 3 - from.top, true);
  t_recording_canvas canvas;
  panel->paint(canvas, panel->GetClientSize().x, height());
  EXPECT_EQ(canvas.calls.back().pen_style, t_pen_style::dashed);
  EXPECT_EQ(canvas.calls.back().x, into.left + 3);
  panel->Refresh();
  save_screenshot(capture_window(*window), "results_panel_drag");
  mouse(wxEVT_LEFT_UP, from.center_x() + into.left + 3 - from.left, from.center_y() + into.top + 3 - from.top);

  const t_placed_piece& moved = sheet->pieces[static_cast<std::size_t>(piece)];
  EXPECT_EQ(sheet->num_pieces(), pieces);
  EXPECT_FALSE(same(moved.top_corner.x, was.top_corner.x) && same(moved.top_corner.y, was.top_corner.y));
  EXPECT_GE(moved.top_corner.x.to_double(), target.top_corner.x.to_double());
  EXPECT_LE(moved.bottom_corner.x.to_double(), target.bottom_corner.x.to_double());
  EXPECT_TRUE(same(moved.length, was.length));
  EXPECT_TRUE(same(moved.width, was.width));
  EXPECT_DOUBLE_EQ(sheet->area_covered.to_double(), covered);
  EXPECT_EQ(window->parts_page->unplaced_parts, unplaced);
  expect_sound("moved");
  save_screenshot(capture_window(*window), "results_panel_after_edit");

  // Onto another piece: nothing changes.
  const int other = piece == 0 ? 1 : 0;
  const t_sheet_result before = *sheet;
  drag_piece_into(piece, piece_box(other));
  EXPECT_TRUE(sheet->equals(before, 1e-9));
  EXPECT_EQ(sheet->num_wastes(), before.num_wastes());
  expect_sound("refused");
}

// A right click while dragging turns the piece: the outline shows it turned
// and the drop places it turned; two clicks leave it as it was.
TEST_F(ResultsEditing, ARightClickDuringADragTurnsThePiece)
{
  start_and_run();
  arrange_by_hand(true);
  int waste = -1, piece = -1;
  ASSERT_TRUE(make_room(true, waste, piece));
  const t_placed_piece was = sheet->pieces[static_cast<std::size_t>(piece)];
  const t_box from = piece_box(piece);
  const t_box into = waste_box(waste);
  mouse(wxEVT_LEFT_DOWN, from.center_x(), from.center_y(), true);
  mouse(wxEVT_RIGHT_UP, from.center_x(), from.center_y());
  mouse(wxEVT_RIGHT_UP, from.center_x(), from.center_y());
  EXPECT_EQ(sheet->pieces[static_cast<std::size_t>(piece)].manually_rotated, 0);
  mouse(wxEVT_RIGHT_UP, from.center_x(), from.center_y());
  EXPECT_EQ(sheet->pieces[static_cast<std::size_t>(piece)].manually_rotated, 1);
  EXPECT_EQ(popped, nullptr) << "no menu during a drag";
  const int dx = into.left + 3 - from.left, dy = into.top + 3 - from.top;
  mouse(wxEVT_MOTION, from.center_x() + dx, from.center_y() + dy, true);
  t_recording_canvas canvas;
  panel->paint(canvas, panel->GetClientSize().x, height());
  const t_recorded_call& outline = canvas.calls.back();
  EXPECT_EQ(outline.width, view_drawing.dragged_piece_rectangle.height);
  EXPECT_EQ(outline.height, view_drawing.dragged_piece_rectangle.width);
  mouse(wxEVT_LEFT_UP, from.center_x() + dx, from.center_y() + dy);

  const t_placed_piece& turned = sheet->pieces[static_cast<std::size_t>(piece)];
  EXPECT_EQ(turned.rotated, was.rotated == 0 ? 1 : 0);
  EXPECT_EQ(turned.manually_rotated, 0);
  EXPECT_TRUE(same(turned.length, was.width));
  EXPECT_TRUE(same(turned.width, was.length));
  expect_sound("turned");
}

// A right click on a piece offers to delete it: the sheet loses it, its
// part keeps its quantity and is marked short in the parts table.
TEST_F(ResultsEditing, DeletePieceLeavesItsPartShort)
{
  start_and_run();
  arrange_by_hand(true);
  const int pieces = sheet->num_pieces();
  const t_placed_piece gone = sheet->pieces[0];
  const double covered = sheet->area_covered.to_double();
  const int quantity = the_project->parts.parts[static_cast<std::size_t>(gone.row_index)].quantity;
  const t_box box = piece_box(0);
  mouse(wxEVT_RIGHT_UP, box.center_x(), box.center_y());
  ASSERT_EQ(popped, page->editing->delete_piece_menu.get());
  EXPECT_EQ(view_drawing.clicked_piece_index, 0);
  command(id_delete_piece);
  EXPECT_EQ(view_drawing.clicked_piece_index, -1);
  EXPECT_EQ(sheet->num_pieces(), pieces - 1);
  EXPECT_NEAR(sheet->area_covered.to_double(), covered - gone.length.to_double() * gone.width.to_double(), 1e-9);
  EXPECT_EQ(the_project->parts.parts[static_cast<std::size_t>(gone.row_index)].quantity, quantity);
  EXPECT_NE(
      std::find(window->parts_page->unplaced_parts.begin(), window->parts_page->unplaced_parts.end(), gone.row_index),
      window->parts_page->unplaced_parts.end());
  expect_sound("deleted");

  // Without Manual arrange a right click offers nothing.
  arrange_by_hand(false);
  popped = nullptr;
  mouse(wxEVT_RIGHT_UP, box.center_x(), box.center_y());
  EXPECT_EQ(popped, nullptr);
}

// A right click on a cut offers what the sheet allows: a cut between two
// free areas is deleted, a cut beside pieces may change its direction.
// Either leaves a sound sheet.
TEST_F(ResultsEditing, CutsAreDeletedOrTurnedFromTheirMenus)
{
  start_and_run();
  arrange_by_hand(true);
  // Right clicks along the cuts until one offers a change of direction.
  bool turned = false;
  for (int i = 0; i < sheet->num_cuts() && !turned; ++i) {
    const t_cut c = sheet->cuts[static_cast<std::size_t>(i)];
    const t_box b = box_of({c.top_x, c.top_y}, {c.bottom_x, c.bottom_y});
    for (const double at : {0.5, 0.25, 0.75}) {
      popped = nullptr;
      mouse(wxEVT_RIGHT_UP, b.left + static_cast<int>((b.right - b.left) * at),
            b.top + static_cast<int>((b.bottom - b.top) * at));
      EXPECT_NE(popped, page->editing->delete_piece_menu.get()) << "a cut under the pointer wins over a piece";
      if (popped == page->editing->change_direction_menu.get()) {
        const t_sheet_result before = *sheet;
        command(id_change_direction);
        EXPECT_EQ(view_drawing.clicked_cut_index, -1);
        EXPECT_FALSE(sheet->equals(before, 1e-9));
        expect_sound("direction changed");
        turned = true;
        break;
      }
    }
  }
  EXPECT_TRUE(turned);

  // The optimiser leaves no cut between two free areas: one is made by
  // splitting the largest free area across its length.
  int largest = -1;
  double area = 0;
  for (int i = 0; i < sheet->num_wastes(); ++i) {
    const t_waste& w = sheet->wastes[static_cast<std::size_t>(i)];
    if (w.length.to_double() * w.width.to_double() > area) {
      area = w.length.to_double() * w.width.to_double();
      largest = i;
    }
  }
  ASSERT_GE(largest, 0);
  const t_fraction kerf = the_project->technical_parameters.rectangular.cutter_thickness;
  t_material_summary_list& statistics = the_project->sheet_material_summary;
  statistics.remove_sheet_result(*sheet);
  t_waste left = sheet->wastes[static_cast<std::size_t>(largest)];
  ASSERT_GT(left.length.to_double(), 100 + kerf.to_double());
  t_waste right = left;
  t_fraction middle;
  middle.set_double(std::round(left.top_corner.x.to_double() + left.length.to_double() / 2));
  left.bottom_corner.x = middle;
  fraction_subtract(left.length, left.bottom_corner.x, left.top_corner.x);
  fraction_add(right.top_corner.x, middle, kerf);
  fraction_subtract(right.length, right.bottom_corner.x, right.top_corner.x);
  t_cut split;
  split.top_x = split.bottom_x = middle;
  split.top_y = left.top_corner.y;
  split.bottom_y = left.bottom_corner.y;
  split.thickness = kerf;
  sheet->wastes[static_cast<std::size_t>(largest)] = left;
  sheet->wastes.push_back(right);
  sheet->cuts.push_back(split);
  fraction_add(sheet->cut_length, sheet->cut_length, left.width);
  statistics.add_sheet_result(*sheet);
  page->results_drawing_panel->rebuild_drawing();
  ASSERT_EQ(sheet_failures(), "");

  const int cuts = sheet->num_cuts(), wastes = sheet->num_wastes();
  const t_box b = box_of({split.top_x, split.top_y}, {split.bottom_x, split.bottom_y});
  popped = nullptr;
  mouse(wxEVT_RIGHT_UP, b.left, b.center_y());
  ASSERT_EQ(popped, page->editing->delete_cut_menu.get());
  EXPECT_EQ(view_drawing.clicked_cut_index, cuts - 1);
  command(id_delete_cut);
  EXPECT_EQ(view_drawing.clicked_cut_index, -1);
  EXPECT_EQ(sheet->num_cuts(), cuts - 1);
  EXPECT_EQ(sheet->num_wastes(), wastes - 1);
  expect_sound("cut deleted");
  save_screenshot(capture_window(*window), "results_panel_cut_deleted");
}

// The toolkit runs a pop-up menu's command before the call that showed the
// menu returns. The deleted piece leaves a free area under the pointer; the
// same click must not go on to offer a piece there.
TEST_F(ResultsEditing, DeletePieceIsOneCommandWithOneMenu)
{
  start_and_run();
  arrange_by_hand(true);
  std::vector<wxMenu*> menus;
  page->editing->pop_up_menu = [this, &menus](wxMenu& menu) {
    menus.push_back(&menu);
    if (menus.size() == 1)
      command(menu.FindItemByPosition(0)->GetId());
  };
  const int pieces = sheet->num_pieces();
  const t_box box = piece_box(0);
  mouse(wxEVT_RIGHT_UP, box.center_x(), box.center_y());
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0], page->editing->delete_piece_menu.get());
  EXPECT_EQ(sheet->num_pieces(), pieces - 1);
  EXPECT_EQ(view_drawing.clicked_waste_index, -1);
  expect_sound("deleted");
}

TEST_F(ResultsEditing, NothingIsEditedInResultsFromAFile)
{
  start_and_run();
  arrange_by_hand(true);
  view_drawing.results_from_file = true;
  const t_sheet_result before = *sheet;
  const t_box box = piece_box(0);
  mouse(wxEVT_LEFT_DOWN, box.center_x(), box.center_y(), true);
  EXPECT_EQ(view_drawing.dragged_piece_index, -1);
  mouse(wxEVT_LEFT_UP, box.center_x() + 50, box.center_y());
  mouse(wxEVT_RIGHT_UP, box.center_x(), box.center_y());
  EXPECT_EQ(popped, nullptr);
  EXPECT_TRUE(sheet->equals(before, 1e-9));
}

// Layouts made by the engines that follow contours or stages cannot be
// arranged by hand: ticking the box says so and leaves it cleared.
TEST_F(ResultsEditing, ManualArrangeOnlyForEdgeToEdgeLayouts)
{
  start_and_run();
  arrange_by_hand(true);
  EXPECT_EQ(the_settings->interface_options.move_pieces, 1);
  arrange_by_hand(false);
  EXPECT_EQ(the_settings->interface_options.move_pieces, 0);
  the_project->technical_parameters.rectangular.which_optimization_engine = 2;
  arrange_by_hand(true);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "This function is not implemented yet.");
  EXPECT_EQ(the_settings->interface_options.move_pieces, 0);
  EXPECT_FALSE(page->manual_arrange_check->GetValue());
}

// The edited sheet is saved with the project and comes back after a restart.
TEST_F(ResultsEditing, TheEditedSheetIsSavedAndComesBack)
{
  start_and_run();
  arrange_by_hand(true);
  const t_box box = piece_box(0);
  mouse(wxEVT_RIGHT_UP, box.center_x(), box.center_y());
  ASSERT_EQ(popped, page->editing->delete_piece_menu.get());
  command(id_delete_piece);
  const t_sheet_result edited = *sheet;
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
  ASSERT_FALSE(the_project->sheet_results.empty());
  const t_sheet_result& back = the_project->sheet_results[0];
  EXPECT_EQ(back.num_pieces(), edited.num_pieces());
  EXPECT_TRUE(back.equals(edited, 1e-9));
}

// A plan edited by hand, saved, and read again (at start, and with Open)
// marks the parts it leaves short exactly as the session that edited it did:
// a user must not cut from it believing every piece is placed.
TEST_F(ResultsEditing, AReopenedEditedPlanMarksThePartsItLeavesShort)
{
  start_and_run();
  arrange_by_hand(true);
  ASSERT_TRUE(window->parts_page->unplaced_parts.empty()) << "the run placed every piece";
  // A piece of one part, then a piece of another, from the layouts that
  // hold them.
  std::vector<int> expected;
  for (int layout = 0; layout < static_cast<int>(the_project->sheet_results.size()) && expected.size() < 2; ++layout) {
    window->show_result_layout(layout);
    sheet = view_drawing.shown_layout.sheet();
    ASSERT_NE(sheet, nullptr);
    for (int i = 0; i < sheet->num_pieces(); ++i) {
      const int part = sheet->pieces[static_cast<std::size_t>(i)].row_index;
      if (std::find(expected.begin(), expected.end(), part) != expected.end())
        continue;
      const t_box box = piece_box(i);
      popped = nullptr;
      mouse(wxEVT_RIGHT_UP, box.center_x(), box.center_y());
      ASSERT_EQ(popped, page->editing->delete_piece_menu.get());
      command(id_delete_piece);
      expected.push_back(part);
      break;
    }
  }
  ASSERT_EQ(expected.size(), 2u);
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(window->parts_page->unplaced_parts, expected);
  ASSERT_EQ(red_rows(), expected);

  const std::string path = test_home() + "/edited.xml";
  dialogs.then([path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return static_cast<int>(wxID_OK);
  });
  window->start_page->save_project();
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  ASSERT_TRUE(close());
  finish_window_program();

  // Named at start.
  start({path});
  EXPECT_EQ(window->parts_page->unplaced_parts, expected);
  EXPECT_EQ(red_rows(), expected);
  // Parts read from a project belong to no file: closing offers to save
  // them.
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();

  // Opened from the start page, over a project without results.
  start();
  ASSERT_TRUE(red_rows().empty());
  dialogs.then([path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return static_cast<int>(wxID_OK);
  });
  dialogs.then([](wxDialog&) { return static_cast<int>(wxID_OK); });  // every section
  reporter.answer_next(t_message_answer::no);                         // the parts read at start are not saved
  window->start_page->open_project();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  ASSERT_FALSE(the_project->sheet_results.empty());
  EXPECT_EQ(window->parts_page->unplaced_parts, expected);
  EXPECT_EQ(red_rows(), expected);
}

}  // namespace
