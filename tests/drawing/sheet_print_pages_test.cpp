#include "drawing/sheet_print_pages.h"

#include <gtest/gtest.h>

#include "drawing/recording_canvas.h"
#include "drawing/render.h"
#include "drawing_fixtures.h"
#include "project/project_document.h"
#include "support/true_shape_shapes.h"

namespace {

using t_kind = t_layout_position::t_kind;

TEST(SheetPrintPages, TrueShapeSheetsFirstThenRectangularInListOrder)
{
  struct t_case {
    const char* name;
    int shaped, rectangular, page;
    t_layout_position expected;
  };
  const t_case cases[] = {
      {"first true-shape sheet", 2, 3, 1, {t_kind::shaped, 0}},
      {"last true-shape sheet", 2, 3, 2, {t_kind::shaped, 1}},
      {"first rectangular sheet follows them", 2, 3, 3, {t_kind::rectangular, 0}},
      {"last page", 2, 3, 5, {t_kind::rectangular, 2}},
      {"past the last page", 2, 3, 6, {}},
      {"page 0: pages count from 1", 2, 3, 0, {}},
      {"only rectangular sheets", 0, 2, 1, {t_kind::rectangular, 0}},
      {"no results: no page at all", 0, 0, 1, {}},
      {"a negative count is no list", -1, 2, 1, {}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheet_on_print_page(c.page, c.shaped, c.rectangular), c.expected);
  }
  EXPECT_EQ(sheet_print_page_count(2, 3), 5);
  EXPECT_EQ(sheet_print_page_count(0, 0), 0);
  EXPECT_EQ(sheet_print_page_count(-1, 3), 0);
}

TEST(SheetPrintPages, DirectionChoosesUprightTurnedOrTheLargerFit)
{
  struct t_case {
    const char* name;
    int direction;
    double upright, turned;
    bool expected;
  };
  const t_case cases[] = {
      {"as it is, though turned is larger", print_direction_upright, 1, 2, false},
      {"turned, though upright is larger", print_direction_turned, 2, 1, true},
      {"automatic: turned is larger", print_direction_automatic, 1, 2, true},
      {"automatic: upright is larger", print_direction_automatic, 2, 1, false},
      {"automatic: a tie stays upright", print_direction_automatic, 1.5, 1.5, false},
      {"an unknown direction prints turned", 7, 2, 1, true},
      {"a negative one too", -1, 2, 1, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(print_turned(c.direction, c.upright, c.turned), c.expected);
  }
}

TEST(SheetPrintPages, TextScaleIsTheDeviceResolutionOverTheScreens)
{
  // The screen's x resolution governs a turned page: its x runs down the page.
  const t_print_page_setup page{600, 800, 300, 100, 50};
  EXPECT_DOUBLE_EQ(print_text_scale(page, false), 6);
  EXPECT_DOUBLE_EQ(print_text_scale(page, true), 3);
  // An unknown resolution must not divide by zero.
  EXPECT_DOUBLE_EQ(print_text_scale({600, 800, 300, 0, 0}, false), 1);
  EXPECT_DOUBLE_EQ(print_text_scale({600, 800, 0, 96, 96}, true), 1);
}

// Texts as high as their point size: a larger font, or a larger text
// scale, measures higher.
class t_point_size_metrics : public t_text_metrics {
public:
  t_text_extent text_extent(std::wstring_view text, const t_font_description&, int point_size) override
  {
    return {static_cast<int>(text.size()) * point_size, point_size};
  }
};

TEST(SheetPrintPages, MarginIsTheHeightOfWPlusTenAndGrowsWithThePrintFont)
{
  t_point_size_metrics metrics;
  t_font_description font;
  font.size = 12;
  EXPECT_EQ(print_margin(metrics, font, 1), 22);
  EXPECT_EQ(print_margin(metrics, font, 2.5), 40);
  font.size = 30;
  EXPECT_EQ(print_margin(metrics, font, 1), 40);
}

t_layered_drawing box_drawing(double x, double y, double length, double width)
{
  t_layered_drawing d;
  d.add_layer("x");
  d.add_rectangle(0, x, y, length, width);
  d.update_bounds();
  return d;
}

// The box's pixel rectangle as the renderer draws it with this view.
t_recorded_call rendered_box(const t_layered_drawing& d, const t_print_page_setup& page, const t_page_view& view)
{
  t_recording_canvas canvas;
  draw_layered_drawing(d, canvas, page.width, page.height, view.offset_x, view.offset_y, view.scale, view.text_scale,
                       view.turned, false, false);
  for (const t_recorded_call& c : canvas.calls)
    if (c.call == t_canvas_call::rectangle)
      return c;
  ADD_FAILURE() << "no rectangle drawn";
  t_recorded_call none{};
  none.call = t_canvas_call::clear;
  return none;
}

TEST(SheetPrintPages, DrawingSitsOneMarginInFromTheCornerAndFitsThePage)
{
  // A box twice as long as wide, away from the origin, on a portrait page:
  // upright it fills the width, turned it fills the height.
  const t_layered_drawing d = box_drawing(10, 20, 200, 100);
  const t_print_page_setup page{600, 800, 96, 96, 96};
  constexpr int margin = 22;
  struct t_case {
    const char* name;
    bool turned;
    double scale;
    int length_px, width_px;  // the rectangle's extent across and down the page
  };
  const t_case cases[] = {
      {"upright: (600 - 44) / 200", false, 2.78, 556, 278},
      {"turned: the box's length runs down the page, (800 - 44) / 200", true, 3.78, 378, 756},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_page_view view = fit_drawing_on_page(d, page, margin, 1, c.turned);
    EXPECT_EQ(view.turned, c.turned);
    EXPECT_NEAR(view.scale, c.scale, 1e-9);
    const t_recorded_call box = rendered_box(d, page, view);
    // Offsets are truncated: the box starts within a pixel of the margin.
    EXPECT_NEAR(box.x, margin, 1);
    EXPECT_NEAR(box.y, margin, 1);
    EXPECT_NEAR(box.width, c.length_px, 1);
    EXPECT_NEAR(box.height, c.width_px, 1);
    EXPECT_LE(box.x + box.width, page.width - margin + 1);
    EXPECT_LE(box.y + box.height, page.height - margin + 1);
  }
}

TEST(SheetPrintPages, NothingToFitGivesNoScale)
{
  t_layered_drawing empty;
  const t_page_view view = fit_drawing_on_page(empty, {600, 800, 96, 96, 96}, 22, 1, false);
  EXPECT_EQ(view.scale, 0);
  // A page smaller than its margins.
  EXPECT_EQ(fit_drawing_on_page(box_drawing(0, 0, 10, 10), {40, 40, 96, 96, 96}, 22, 1, true).scale, 0);
}

TEST(SheetPrintPages, DrawingPlacedInTheChosenDirection)
{
  t_fixed_text_metrics metrics(8, 12);
  const t_font_description font;
  const t_print_page_setup portrait{600, 800, 96, 96, 96};
  const t_layered_drawing wide = box_drawing(0, 0, 200, 100);
  EXPECT_TRUE(place_drawing_on_page(metrics, wide, portrait, print_direction_automatic, font).turned);
  EXPECT_FALSE(place_drawing_on_page(metrics, wide, portrait, print_direction_upright, font).turned);
  // Equal scales: a square on a square page stays upright.
  const t_layered_drawing square = box_drawing(0, 0, 100, 100);
  EXPECT_FALSE(place_drawing_on_page(metrics, square, {700, 700, 96, 96, 96}, print_direction_automatic, font).turned);
  // A tall drawing fits best upright, but is turned when asked.
  const t_page_view turned =
      place_drawing_on_page(metrics, box_drawing(0, 0, 100, 200), portrait, print_direction_turned, font);
  EXPECT_TRUE(turned.turned);
  EXPECT_EQ(turned.margin, 22);
}

int count_texts(const t_layered_drawing& d)
{
  int n = 0;
  for (const t_drawing_layer& layer : d.layers)
    n += layer.num_texts();
  return n;
}

TEST(SheetPrintPages, SheetPageCarriesTheTextsOfItsOwnDirection)
{
  t_sheet_result sheet = board_of(2000, 1000, L"board");
  add_piece(sheet, placed_piece(0, 0, 600, 400, L"door"));
  t_display_options_2d options;
  options.show_part_label_2d = 1;
  t_fixed_text_metrics metrics(8, 12);
  t_font_description font;
  // Upright texts are scaled by 300 / 50, turned ones by 300 / 100.
  const t_print_page_setup page{600, 800, 300, 100, 50};
  const t_printed_sheet_page turned =
      compose_sheet_page(metrics, sheet, page, print_direction_automatic, options, font);
  EXPECT_TRUE(turned.view.turned);
  EXPECT_DOUBLE_EQ(turned.view.text_scale, 3);
  EXPECT_GT(count_texts(turned.drawing), 2);  // the header, the board's sizes, the piece's texts
  EXPECT_DOUBLE_EQ(turned.drawing.bounds.max_x, 2000);
  const t_printed_sheet_page upright = compose_sheet_page(metrics, sheet, page, print_direction_upright, options, font);
  EXPECT_FALSE(upright.view.turned);
  EXPECT_DOUBLE_EQ(upright.view.text_scale, 6);
  EXPECT_EQ(count_texts(upright.drawing), count_texts(turned.drawing));
  // The turned page is larger here: that is why automatic chose it.
  EXPECT_GT(turned.view.scale, upright.view.scale);
}

TEST(SheetPrintPages, ProjectPagesFollowThePageList)
{
  // 2 true-shape sheets and 3 rectangular ones make 5 pages; each sheet is
  // told apart by its length.
  t_project_document project;
  for (double length : {110.0, 120.0}) {
    t_shaped_sheet_result s;
    s.quantity = 1;
    s.sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, length, 50);
    project.shaped_sheet_results.append(std::make_unique<t_shaped_sheet_result>(std::move(s)));
  }
  for (double length : {210.0, 220.0, 230.0})
    project.sheet_results.append(std::make_unique<t_sheet_result>(board_of(length, 50)));
  t_fixed_text_metrics metrics(8, 12);
  const double lengths[] = {110, 120, 210, 220, 230};
  for (int page = 1; page <= 5; ++page) {
    SCOPED_TRACE(page);
    const t_printed_sheet_page printed =
        compose_sheet_print_page(metrics, project, page, {600, 800, 96, 96, 96}, print_direction_upright, {}, {});
    EXPECT_DOUBLE_EQ(printed.drawing.bounds.max_x, lengths[page - 1]);
    EXPECT_GT(printed.view.scale, 0);
  }
  EXPECT_EQ(compose_sheet_print_page(metrics, project, 6, {600, 800, 96, 96, 96}, 0, {}, {}).drawing.layer_count(), 0);
}

}
