// Result sheets rendered through the toolkit into memory bitmaps: the pixels
// the canvas adapter produces, and pictures of real sheets for people to look
// at (build/screenshots).
#include "drawing/wx/dc_canvas.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "controller/run_controller.h"
#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/render.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

int colour_at(const wxImage& image, int x, int y)
{
  return image.GetRed(x, y) | image.GetGreen(x, y) << 8 | image.GetBlue(x, y) << 16;
}

// Draws into a fresh bitmap of that size, starting from black so that the
// renderer's white clear shows.
template <class Draw>
wxImage render(int width, int height, Draw draw)
{
  wxBitmap bitmap(width, height, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    draw(dc);
  }
  return bitmap.ConvertToImage();
}

TEST(DcCanvas, ClearsWhiteAndDrawsCutsHatchesAndMirroredFills)
{
  t_layered_drawing d;
  d.add_layer("x");
  d.add_rectangle(0, colour_black, colour_blue, fill_hatch, 10, 10, 80, 30);
  d.add_rectangle(0, colour_red, colour_red, fill_solid, 120, 0, 40, 10);
  d.add_line(0, colour_green, 100, 5, 100, 45);
  const wxImage image = render(200, 100, [&](wxDC& dc) {
    t_dc_canvas canvas(dc);
    draw_layered_drawing(d, canvas, 200, 100, 0, 0, 1, 1, false, true, false);
  });
  ASSERT_EQ(image.GetWidth(), 200);
  EXPECT_EQ(colour_at(image, 195, 50), colour_white);
  EXPECT_EQ(colour_at(image, 100, 100 - 25), colour_green);
  // Mirrored: the red box at drawing y 0..10 lies at the bottom of the picture.
  EXPECT_EQ(colour_at(image, 140, 95), colour_red);
  EXPECT_EQ(colour_at(image, 140, 5), colour_white);
  // The hatched box (pixel rows 60..90) holds both its lines (blue, their
  // edges smoothed) and white between them.
  int blue = 0, white = 0;
  for (int y = 62; y < 88; ++y)
    for (int x = 12; x < 88; ++x) {
      blue += image.GetBlue(x, y) == 255 && image.GetRed(x, y) < 0x40 && image.GetGreen(x, y) < 0x40;
      white += colour_at(image, x, y) == colour_white;
    }
  EXPECT_GT(blue, 100);
  EXPECT_GT(white, 100);
}

TEST(DcCanvas, NothingToFitLeavesTheAreaWhite)
{
  t_layered_drawing d;
  d.add_layer("x");
  d.add_circle(0, colour_red, colour_red, fill_solid, 5, 5, 0);
  d.update_bounds();
  const double scale = fit_drawing_scale(64, 48, 20, d);  // a single point: nothing to fit
  EXPECT_EQ(scale, 0);
  const wxImage image = render(64, 48, [&](wxDC& dc) {
    t_dc_canvas canvas(dc);
    draw_layered_drawing(d, canvas, 64, 48, 0, 0, scale, 1, false, true, true);
  });
  EXPECT_EQ(distinct_colours(image), 1);
  EXPECT_EQ(colour_at(image, 0, 0), colour_white);
}

TEST(DcTextMetrics, MeasuresInTheFontAndSizeAsked)
{
  wxBitmap bitmap(10, 10, 24);
  wxMemoryDC dc(bitmap);
  t_dc_text_metrics metrics(dc);
  const t_font_description font;
  const t_text_extent w = metrics.text_extent(L"W", font, 10);
  EXPECT_GT(w.width, 0);
  EXPECT_GT(w.height, 0);
  EXPECT_GT(metrics.text_extent(L"WWWW", font, 10).width, 3 * w.width);
  EXPECT_GT(metrics.text_extent(L"W", font, 30).height, 2 * w.height);
  EXPECT_EQ(metrics.text_extent(L"", font, 10).width, 0);
}

// A sheet fitted into a picture the way the results view shows it: margin
// 20, texts measured on the picture's own context at the fit scale.
template <class Sheet>
wxImage sheet_picture(const Sheet& sheet, const t_display_options_2d& options, bool mirror, int width, int height)
{
  return render(width, height, [&](wxDC& dc) {
    t_layered_drawing drawing;
    build_drawing(sheet, drawing, options);
    constexpr int margin = 20;
    const double scale = fit_drawing_scale(width, height, margin, drawing);
    ASSERT_GT(scale, 0);
    const int offset_x = margin - static_cast<int>(std::trunc(drawing.bounds.min_x * scale));
    const int offset_y = margin - static_cast<int>(std::trunc(drawing.bounds.min_y * scale));
    t_font_description font;
    font.size = 9;
    t_dc_text_metrics metrics(dc);
    if constexpr (std::is_same_v<Sheet, t_sheet_result>)
      add_sheet_result_texts(metrics, sheet, drawing, options, font, scale, 1);
    else
      add_shaped_sheet_result_texts(metrics, sheet, drawing, options, font, scale, 1);
    t_dc_canvas canvas(dc);
    draw_layered_drawing(drawing, canvas, width, height, offset_x, offset_y, scale, 1, false, mirror, true);
  });
}

t_display_options_2d every_annotation()
{
  t_display_options_2d options;
  options.show_part_size_2d = 1;
  options.show_part_label_2d = 1;
  options.show_customer_name_2d = 1;
  options.show_waste_size_2d = 1;
  options.show_color_pieces_2d = 1;
  return options;
}

TEST(SheetPictures, ExampleProjectSheetWithEveryAnnotation)
{
  // The texts of the drawing in the language of the pictures.
  load_screenshot_language();
  t_run_controller project;
  project.fill_example_project();
  project.prepare_run();
  project.run_optimization([] {});
  ASSERT_FALSE(project.sheet_results.empty());
  const t_sheet_result* sheet = &project.sheet_results[0];
  const wxImage image = sheet_picture(*sheet, every_annotation(), true, 1000, 700);
  save_screenshot(image, "drawing_sheet");
  ASSERT_EQ(image.GetWidth(), 1000);
  ASSERT_EQ(image.GetHeight(), 700);
  EXPECT_GE(distinct_colours(image), 5);
  EXPECT_EQ(colour_at(image, 999, 350), colour_white);
  // The mirrored axis marker: the y arrow's shaft at the lower left corner.
  EXPECT_EQ(colour_at(image, 5, 700 - 12), colour_black);
  load_texts_english();
}

TEST(SheetPictures, TrueShapeSheetWithHolesAndArcsPlainAndMirrored)
{
  load_screenshot_language();
  t_run_controller project;
  project.fill_example_project_true_shape();
  for (int i = 0; i < project.parts.size(); ++i)  // labels, to show where they find room
    project.parts.parts[static_cast<size_t>(i)].label.assign_wide((L"P" + std::to_wstring(i + 1)).c_str());
  project.prepare_run();
  project.run_optimization([] {});
  ASSERT_FALSE(project.shaped_sheet_results.empty());
  const t_shaped_sheet_result* sheet = &project.shaped_sheet_results[0];
  for (bool mirror : {false, true}) {
    const wxImage image = sheet_picture(*sheet, every_annotation(), mirror, 1000, 700);
    save_screenshot(image, mirror ? "drawing_shaped_sheet_mirrored" : "drawing_shaped_sheet");
    EXPECT_GE(distinct_colours(image), 5);
  }
  load_texts_english();
}

}
