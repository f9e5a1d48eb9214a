// The sheets printout and the drawing printout driven as the toolkit's print
// machinery drives them, on a memory bitmap standing in for the page: their
// page ranges, which way a page is turned, where the cuts land, mirroring,
// and pictures of printed pages (build/screenshots).
#include "drawing/wx/sheet_printouts.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <memory>

#include "../drawing_fixtures.h"
#include "controller/run_controller.h"
#include "drawing/drawers.h"
#include "drawing/sheet_print_pages.h"
#include "support/true_shape_shapes.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

int colour_at(const wxImage& image, int x, int y)
{
  return image.GetRed(x, y) | image.GetGreen(x, y) << 8 | image.GetBlue(x, y) << 16;
}

// The page as a bitmap of that size in device pixels; the screen and the
// printer both at the memory context's own resolution, so texts keep their
// screen size.
wxImage print_page(wxPrintout& printout, int page, int width, int height)
{
  wxBitmap bitmap(width, height, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);  // the page must clear itself white
    dc.Clear();
    const wxSize ppi = dc.GetPPI();
    printout.SetDC(&dc);
    printout.SetPageSizePixels(width, height);
    printout.SetPPIScreen(ppi.x, ppi.y);
    printout.SetPPIPrinter(ppi.x, ppi.y);
    EXPECT_TRUE(printout.OnPrintPage(page));
    printout.SetDC(nullptr);
  }
  return bitmap.ConvertToImage();
}

// The smallest box holding every pixel of the colour.
struct t_box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

t_box box_of(const wxImage& image, int colour)
{
  t_box b;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (colour_at(image, x, y) == colour) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// 2 true-shape sheets, then 3 rectangular ones.
void fill_five_sheets(t_project_document& project)
{
  for (int k = 0; k < 2; ++k) {
    auto sheet = std::make_unique<t_shaped_sheet_result>();
    sheet->quantity = 1;
    sheet->sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, 300, 200);
    project.shaped_sheet_results.append(std::move(sheet));
  }
  for (int k = 0; k < 3; ++k)
    project.sheet_results.append(std::make_unique<t_sheet_result>(board_of(2000, 1000)));
}

TEST(SheetsPrintout, OnePagePerSheetLayoutCountedWhenAsked)
{
  t_project_document project;
  t_interface_options options;
  t_printout_sheets_window printout("sheets", print_direction_automatic, project, options);
  int min = -1, max = -1, from = -1, to = -1;
  printout.GetPageInfo(&min, &max, &from, &to);
  EXPECT_EQ((std::vector<int>{min, max, from, to}), (std::vector<int>{1, 0, 1, 0})) << "no results: no page";
  EXPECT_FALSE(printout.HasPage(1));

  fill_five_sheets(project);
  printout.GetPageInfo(&min, &max, &from, &to);
  EXPECT_EQ((std::vector<int>{min, max, from, to}), (std::vector<int>{1, 5, 1, 5}));
  for (const auto& [page, has] : {std::pair{0, false}, {1, true}, {5, true}, {6, false}})
    EXPECT_EQ(printout.HasPage(page), has) << page;
  project.sheet_results.append(std::make_unique<t_sheet_result>(board_of(100, 100)));
  EXPECT_TRUE(printout.HasPage(6));
}

TEST(SheetsPrintout, NoDeviceContextDrawsNothing)
{
  t_project_document project;
  fill_five_sheets(project);
  t_interface_options options;
  t_printout_sheets_window sheets("sheets", 0, project, options);
  EXPECT_FALSE(sheets.OnPrintPage(1));
  t_layered_drawing drawing;
  t_printout_cad_window cad("drawing", 0, drawing, options);
  EXPECT_FALSE(cad.OnPrintPage(1));
}

// A sheet twice as long as wide, cut across its length in the middle, with
// a red piece in its corner at the origin.
t_sheet_result cut_sheet()
{
  t_sheet_result sheet = board_of(2000, 1000);
  sheet.cuts.push_back(cut_of(1000, 0, 1000, 1000));
  add_piece(sheet, placed_piece(0, 0, 400, 300, L"", L"", colour_red));
  return sheet;
}

TEST(SheetsPrintout, PortraitPageTurnsAWideSheetUnlessAskedNotTo)
{
  t_project_document project;
  project.sheet_results.append(std::make_unique<t_sheet_result>(cut_sheet()));
  t_interface_options options;
  options.show_info_2d.show_color_pieces_2d = 1;
  options.mirror = 1;  // the screen's y upward: never followed on sheet pages
  struct t_case {
    const char* name;
    int direction;
    bool turned;
  };
  const t_case cases[] = {
      {"automatic: larger turned", print_direction_automatic, true},
      {"rotated", print_direction_turned, true},
      {"as it is", print_direction_upright, false},
  };
  constexpr int width = 400, height = 600;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_printout_sheets_window printout("sheets", c.direction, project, options);
    const wxImage page = print_page(printout, 1, width, height);
    EXPECT_EQ(colour_at(page, 0, 0), colour_white);
    const t_box cut = box_of(page, colour_green);
    ASSERT_FALSE(cut.empty());
    const t_box piece = box_of(page, colour_red);
    ASSERT_FALSE(piece.empty());
    if (c.turned) {
      // The sheet's length runs down the page: the cut crosses the page
      // half way down, the piece at the origin is in the top left corner.
      EXPECT_GT(cut.width(), width / 2);
      EXPECT_LE(cut.height(), 6);
      EXPECT_NEAR((cut.top + cut.bottom) / 2, height / 2, 10);
      EXPECT_GT(piece.height(), piece.width()) << "400 x 300 turned";
    } else {
      // Upright the cut stands in the middle of the page's width.
      EXPECT_GT(cut.height(), width / 4);
      EXPECT_LE(cut.width(), 6);
      EXPECT_NEAR((cut.left + cut.right) / 2, width / 2, 10);
      EXPECT_GT(piece.width(), piece.height());
    }
    // Never mirrored: the piece at the origin lies at the page's top left.
    EXPECT_LT(piece.left, width / 4);
    EXPECT_LT(piece.top, height / 4);
  }
}

TEST(DrawingPrintout, OnePageMirroredAsTheOptionSays)
{
  // The shape editor's document: a square with a small current entry in
  // its corner at the origin, drawn red.
  const t_shape outer = true_shape_shapes::rectangle(0, 0, 100, 100);
  const t_shape corner = true_shape_shapes::rectangle(0, 0, 20, 20);
  const t_document_entry entries[] = {{&outer, false, false}, {&corner, true, false}};
  t_layered_drawing drawing;
  build_document_drawing(entries, drawing, 0);
  drawing.update_bounds();
  t_interface_options options;
  t_printout_cad_window printout("drawing", print_direction_automatic, drawing, options);
  int min = -1, max = -1, from = -1, to = -1;
  printout.GetPageInfo(&min, &max, &from, &to);
  EXPECT_EQ((std::vector<int>{min, max, from, to}), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(printout.HasPage(1));
  EXPECT_FALSE(printout.HasPage(2));

  constexpr int side = 300;
  for (bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "mirrored" : "plain");
    options.mirror = mirror ? 1 : 0;
    const wxImage page = print_page(printout, 1, side, side);
    const t_box red = box_of(page, colour_red);
    ASSERT_FALSE(red.empty());
    EXPECT_LT(red.left, side / 4);
    if (mirror)
      EXPECT_GT(red.top, side / 2) << "y grows upward: the origin at the bottom";
    else
      EXPECT_LT(red.bottom, side / 2);
  }
}

// A page of a real result: the example project's first sheet, on an A4 page
// at the screen's resolution.
TEST(SheetsPrintout, PicturesOfAPageUprightAndTurned)
{
  load_screenshot_language();
  t_run_controller project;
  project.fill_example_project();
  project.technical_parameters.rectangular.optimization_level = 1;
  project.prepare_run();
  project.run_optimization([] {});
  ASSERT_FALSE(project.sheet_results.empty());
  t_interface_options options;
  options.show_info_2d.show_part_size_2d = 1;
  options.show_info_2d.show_part_label_2d = 1;
  options.show_info_2d.show_waste_size_2d = 1;
  options.show_info_2d.show_color_pieces_2d = 1;
  options.font_print.size = 9;
  const int first_rectangular = project.shaped_sheet_results.size() + 1;
  for (const auto& [direction, name] : {std::pair{print_direction_upright, "sheet_print_page_upright"},
                                        {print_direction_turned, "sheet_print_page_turned"}}) {
    t_printout_sheets_window printout("sheets", direction, project, options);
    const wxImage page = print_page(printout, first_rectangular, 794, 1123);
    save_screenshot(page, name);
    EXPECT_GE(distinct_colours(page), 5);
    EXPECT_FALSE(box_of(page, colour_green).empty()) << "the cuts";
  }
  load_texts_english();
}

}
