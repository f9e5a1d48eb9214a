// Diagram benchmark: a rectangular sheet of 2,000 labelled pieces and a
// true-shape sheet of 500 arc-edged pieces with holes, each fitted,
// annotated and rendered into a 1920 x 1080 memory bitmap as the results
// view does on every resize and zoom, and once more at a zoom far beyond
// what the view allows.
// Needs a display: xvfb-run ketrano_bench_drawing [part of a case name].
// Prints per case the time to build the drawing and, per frame, to place
// the texts and to paint (wall and processor time, median of the frames),
// then the peak memory of the process.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "../bench_shapes.h"
#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/render.h"
#include "drawing/wx/dc_canvas.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "texts/message_table.h"

namespace {

constexpr int frame_width = 1920, frame_height = 1080, margin = 20, frames = 15;

// Runs only the cases whose name holds this text (the first argument).
std::string selected_cases;

t_fraction decimal(double x)
{
  t_fraction f;
  f.set_double(x);
  return f;
}

// 50 columns by 40 rows of 190 x 115 pieces with 4 wide cuts between them.
t_sheet_result large_rectangular_sheet()
{
  t_sheet_result s;
  s.quantity = 1;
  s.board.length = decimal(50 * 194);
  s.board.width = decimal(40 * 119);
  s.board.bottom_corner = {s.board.length, s.board.width};
  for (int column = 0; column < 50; ++column) {
    const double x = column * 194.0;
    t_cut cut;
    cut.top_x = cut.bottom_x = decimal(x + 190);
    cut.bottom_y = s.board.width;
    s.cuts.push_back(cut);
    for (int row = 0; row < 40; ++row) {
      const double y = row * 119.0;
      t_placed_piece p;
      p.length = decimal(190);
      p.width = decimal(115);
      p.top_corner = {decimal(x), decimal(y)};
      p.bottom_corner = {decimal(x + 190), decimal(y + 115)};
      p.label.assign_wide((L"part " + std::to_wstring(column * 40 + row)).c_str());
      p.customer.assign_wide(L"customer");
      p.color = 0x40a0e0 + row * 0x000305;
      s.pieces.push_back(p);
      t_cut between;
      between.top_x = decimal(x);
      between.bottom_x = decimal(x + 190);
      between.top_y = between.bottom_y = decimal(y + 115);
      s.cuts.push_back(between);
    }
  }
  s.area_covered = decimal(2000 * 190.0 * 115.0);
  return s;
}

// The benchmarks' rounded square at (x, y), numbered, coloured and
// labelled as the parts of a real run are.
t_shaped_piece rounded_piece(double x, double y, int index)
{
  t_shaped_piece piece = ::rounded_piece(x, y);
  piece.index = index % 7;
  piece.color = 0x2080ff + (index % 7) * 0x102000;
  piece.label.assign_wide((L"P" + std::to_wstring(index)).c_str());
  return piece;
}

t_shaped_sheet_result large_shaped_sheet()
{
  t_shaped_sheet_result s;
  s.quantity = 1;
  s.area_covered = 0.8;
  t_polygon outline;
  outline.allocate(4);
  const double width = 25 * 190.0, height = 20 * 190.0;
  outline.vertices[0].set(0, 0, 0);
  outline.vertices[1].set(0, width, 0);
  outline.vertices[2].set(0, width, height);
  outline.vertices[3].set(0, 0, height);
  outline.update_bounds();
  s.sheet_shape.main_shape.polygon = std::make_unique<t_polygon>(std::move(outline));
  for (int column = 0; column < 25; ++column)
    for (int row = 0; row < 20; ++row)
      s.pieces.push_back(rounded_piece(column * 190.0 + 5, row * 190.0 + 5, column * 20 + row));
  return s;
}

double process_seconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A case: the sheet at `zoom` times its fit, the drawing point (focus_x,
// focus_y) in the middle of the frame (at zoom 1 the fitted sheet sits at
// the margin instead). Each frame is what the results view does after a
// resize or zoom: the texts measured and placed again at the new scale
// ("texts"), then the whole drawing painted ("paint"), which alone is what a
// plain repaint costs.
struct t_case {
  const char* name;
  double zoom;
  bool texts;
  double focus_x = 0, focus_y = 0;
};

struct t_timing {
  std::vector<double> wall, cpu;
  void add(std::chrono::steady_clock::time_point t0, double c0)
  {
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cpu.push_back((process_seconds() - c0) * 1000);
  }
};

template <class Sheet>
void bench_sheet(const Sheet& sheet, const t_case& c)
{
  if (std::string(c.name).find(selected_cases) == std::string::npos)
    return;
  t_display_options_2d options;
  options.show_customer_name_2d = 1;
  options.show_waste_size_2d = 1;
  wxBitmap bitmap(frame_width, frame_height, 24);
  wxMemoryDC dc(bitmap);
  t_dc_canvas canvas(dc);
  t_font_description font;
  font.size = 9;

  const auto start = std::chrono::steady_clock::now();
  t_layered_drawing drawing;
  build_drawing(sheet, drawing, options);
  const double build_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  const double scale = fit_drawing_scale(frame_width, frame_height, margin, drawing) * c.zoom;
  int offset_x = margin - static_cast<int>(std::trunc(drawing.bounds.min_x * scale));
  int offset_y = margin - static_cast<int>(std::trunc(drawing.bounds.min_y * scale));
  if (c.zoom != 1) {
    offset_x = frame_width / 2 - static_cast<int>(std::trunc(c.focus_x * scale));
    offset_y = frame_height / 2 - static_cast<int>(std::trunc(c.focus_y * scale));
  }
  t_timing texts, paint;
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = process_seconds();
    if (!c.texts)
      drawing.remove_texts();
    else if constexpr (std::is_same_v<Sheet, t_sheet_result>)
      add_sheet_result_texts(canvas, sheet, drawing, options, font, scale, 1);
    else
      add_shaped_sheet_result_texts(canvas, sheet, drawing, options, font, scale, 1);
    texts.add(t0, c0);
    t0 = std::chrono::steady_clock::now();
    c0 = process_seconds();
    draw_layered_drawing(drawing, canvas, frame_width, frame_height, offset_x, offset_y, scale, 1, false, true, true);
    paint.add(t0, c0);
  }
  std::printf("%-44s build %5.1f  texts %6.1f (%6.1f cpu)  paint %6.1f (%6.1f cpu) ms\n", c.name, build_ms,
              median(texts.wall), median(texts.cpu), median(paint.wall), median(paint.cpu));
}

}

int main(int argc, char** argv)
{
  if (argc > 1)
    selected_cases = argv[1];
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "the toolkit did not start: is there a display (xvfb-run)?\n");
    return 1;
  }
  load_texts_english();
  {
    const t_sheet_result rectangular = large_rectangular_sheet();
    const t_shaped_sheet_result shaped = large_shaped_sheet();
    bench_sheet(rectangular, {"2000 pieces, fitted", 1, true});
    bench_sheet(rectangular, {"2000 pieces, x10 (the view's limit)", 10, true, 4850, 2380});
    bench_sheet(shaped, {"500 arc-edged pieces, fitted", 1, true});
    bench_sheet(shaped, {"500 arc-edged pieces, x10", 10, true, 2375, 1900});
    // Far beyond what the view allows, on a corner arc of the first piece:
    // its outline is capped, texts are left out (their spots would be
    // searched on a raster as fine as the zoom).
    bench_sheet(shaped, {"500 arc-edged pieces, x1000 on an arc, no texts", 1000, false, 13.8, 13.8});
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  wxEntryCleanup();
  return 0;
}
