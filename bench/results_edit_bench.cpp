// Hand editing of a shown sheet of 2,000 pieces (50 columns by 40 rows of
// 190 x 115 pieces, 4 wide cuts):
// - the redraw while a piece is dragged: the whole drawing and the dashed
//   outline painted for each pointer move, on a canvas that draws nothing,
//   so the figure is the drawing core's share of a frame (the toolkit's
//   raster time is in ketrano_bench_drawing);
// - one edit through the model: a piece moved into the hole another one
//   left, through the layout transfer (load, move, write-back, statistics),
//   followed by the rectangular layout checker on the edited sheet.
// Prints the median and the slowest of each; fails when a checked sheet
// breaks a rule.
//
//   ketrano_bench results_edit [frames=200] [edits=40]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_layout_check.h"
#include "drawing/drawers.h"
#include "drawing/layered_drawing.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "layout_editor/layout_editor.h"
#include "layout_editor/layout_transfer.h"
#include "project/project_document.h"
#include "registry.h"

namespace {

int option(const std::vector<std::string>& arguments, const char* name, int fallback)
{
  const std::size_t n = std::strlen(name);
  for (const auto& a : arguments)
    if (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=')
      return static_cast<int>(std::strtol(a.c_str() + n + 1, nullptr, 10));
  return fallback;
}

t_fraction decimal(double x)
{
  t_fraction f;
  f.set_double(x);
  return f;
}

// A guillotine sheet: full-width cuts between the columns, and in each
// column a cut under every piece.
void fill_sheet(t_sheet_result& s)
{
  const double kerf = 4;
  s.quantity = 1;
  s.board.length = decimal(50 * 194);
  s.board.width = decimal(40 * 119);
  s.board.bottom_corner = {s.board.length, s.board.width};
  for (int column = 0; column < 50; ++column) {
    const double x = column * 194.0;
    t_cut cut;
    cut.top_x = cut.bottom_x = decimal(x + 190);
    cut.bottom_y = s.board.width;
    cut.thickness = decimal(kerf);
    s.cuts.push_back(cut);
    for (int row = 0; row < 40; ++row) {
      const double y = row * 119.0;
      t_placed_piece p;
      p.length = decimal(190);
      p.width = decimal(115);
      p.top_corner = {decimal(x), decimal(y)};
      p.bottom_corner = {decimal(x + 190), decimal(y + 115)};
      p.label.assign_wide((L"part " + std::to_wstring(column * 40 + row)).c_str());
      p.row_index = 0;
      s.pieces.push_back(p);
      t_cut between;
      between.top_x = decimal(x);
      between.bottom_x = decimal(x + 190);
      between.top_y = between.bottom_y = decimal(y + 115);
      between.thickness = decimal(kerf);
      s.cuts.push_back(between);
      fraction_add(s.area_covered, s.area_covered, decimal(190 * 115));
    }
  }
}

// Draws nothing: what remains of a frame is the drawing core's work.
class t_null_canvas : public t_canvas {
public:
  t_text_extent text_extent(std::wstring_view text, const t_font_description&, int size) override
  {
    return {static_cast<int>(text.size()) * size / 2, size};
  }
  void set_clip(int, int, int, int) override {}
  void remove_clip() override {}
  void clear() override {}
  using t_canvas::set_pen;
  void set_pen(int, t_pen_style) override {}
  void set_brush(const t_brush&) override {}
  void draw_line(int, int, int, int) override { ++calls; }
  void draw_rectangle(int, int, int, int) override { ++calls; }
  void draw_circle(int, int, int) override { ++calls; }
  void draw_polygon(std::span<const t_pixel_point>) override { ++calls; }
  void set_font(const t_font_description&, int) override {}
  void set_text_colour(int) override {}
  void draw_text(std::wstring_view, int, int, double) override { ++calls; }
  long calls = 0;
};

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void print_times(const char* what, std::vector<double> times)
{
  if (times.empty())
    return;
  std::sort(times.begin(), times.end());
  std::printf("%-28s median %8.3f ms  slowest %8.3f ms  (%zu runs)\n", what, times[times.size() / 2], times.back(),
              times.size());
}

int results_edit(const std::vector<std::string>& arguments)
{
  const int frames = std::max(1, option(arguments, "frames", 200));
  const int edits = std::max(1, option(arguments, "edits", 40));

  t_project_document project;
  project.technical_parameters.rectangular.cutter_thickness = decimal(4);
  t_sheet_result& sheet = project.sheet_results.append(std::make_unique<t_sheet_result>());
  fill_sheet(sheet);
  project.sheet_material_summary.add_sheet_result(sheet);

  // Redraw while dragging: the view as the panel holds it mid-drag.
  t_results_view view;
  t_display_options_2d show;
  build_drawing(sheet, view.drawing, show);
  const int width = 1920, height = 1080;
  view.view_zoom = fit_drawing_scale(width, height, 20, view.drawing);
  view.dragged_piece_index = 0;
  view.dragged_piece = &sheet.pieces[0];
  view.dragged_piece_rectangle = {20, 20, 40, 25};
  std::vector<double> frame_times;
  t_null_canvas canvas;
  for (int f = 0; f < frames; ++f) {
    view.mouse_last_x = f % 500;
    view.mouse_last_y = f % 300;
    const auto start = std::chrono::steady_clock::now();
    draw_layered_drawing(view.drawing, canvas, width, height, 20, 20, view.view_zoom, 1, false, true, true);
    draw_drag_outline(view, canvas);
    frame_times.push_back(milliseconds_since(start));
  }
  view.dragged_piece = nullptr;
  view.dragged_piece_index = -1;

  // One edit through the model, then the checker.
  t_layout_editor editor;
  t_layout_edit_view edit_view;
  edit_view.layout_edit_scale = 1;
  edit_view.layout_edit_digits = 0;
  t_layout_transfer transfer;
  transfer.editor = &editor;
  transfer.project = &project;
  transfer.view = &edit_view;
  // A hole in the middle of the sheet; the piece of the last column's
  // first row goes into it and back, each a move through the transfer.
  if (!remove_piece_at(transfer, sheet, 25 * 40 + 20)) {
    std::fprintf(stderr, "the sheet does not load\n");
    return 1;
  }
  const double hole_x = 25 * 194.0 + 1, hole_y = 20 * 119.0 + 1;
  std::vector<double> edit_times, check_times;
  int failures = 0;
  for (int e = 0; e < edits; ++e) {
    const int piece = 49 * 40;
    const double x = e % 2 == 0 ? hole_x : 49 * 194.0 + 1;
    const double y = e % 2 == 0 ? hole_y : 1;
    auto start = std::chrono::steady_clock::now();
    const bool moved = move_piece_to_point(transfer, sheet, piece, x, y, false);
    edit_times.push_back(milliseconds_since(start));
    start = std::chrono::steady_clock::now();
    if (!moved || !load_sheet_into_layout_editor(transfer, sheet) || !layout_passes_checker(editor))
      ++failures;
    check_times.push_back(milliseconds_since(start));
  }
  std::printf("sheet of %d pieces, %d cuts; %ld drawing calls a frame\n", sheet.num_pieces(), sheet.num_cuts(),
              canvas.calls / frames);
  print_times("redraw while dragging", frame_times);
  print_times("one edit (move)", edit_times);
  print_times("load and layout checker", check_times);
  if (failures != 0)
    std::printf("%d edits refused or failed the checker\n", failures);
  return failures == 0 ? 0 : 1;
}

const t_bench_registration registration("results_edit", results_edit);

}  // namespace
