/*
 * Works out which result goes on which printed page and with what scale, offsets and direction,
 * without touching a canvas. A page number leads to one result record, which is laid out both
 * upright and turned before one of the two is chosen by their scales and the requested direction.
 * Within a direction the order is fixed: the text scale gives the margin, the margin and the
 * geometry give the drawing scale, and only then can the texts be added. The caller receives the
 * finished drawing together with the view to render it by.
 */
#include "drawing/sheet_print_pages.h"

#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/pixel_mapping.h"
#include "drawing/render.h"
#include "project/project_document.h"

int sheet_print_page_count(int shaped_count, int rectangular_count, int bar_count)
{
  // A negative count voids the whole sum instead of lowering it: 3, -1 and 2 give 0 pages, not 4.
  if (shaped_count < 0 || rectangular_count < 0 || bar_count < 0)
    return 0;
  return shaped_count + rectangular_count + bar_count;
}

t_layout_position sheet_on_print_page(int page, int shaped_count, int rectangular_count, int bar_count)
{
  // Pages count from 1 and layouts from 0, so page 1 is layout 0. A page below 1 gets a default
  // position without a lookup.
  return page < 1 ? t_layout_position{} : locate_layout(page - 1, shaped_count, rectangular_count, bar_count);
}

double print_text_scale(const t_print_page_setup& page, bool turned)
{
  // Only the screen resolution depends on the direction; the device's vertical one is used either
  // way. With 600 on the device and 96 on the screen the scale is 6.25.
  const int screen = turned ? page.screen_ppi_x : page.screen_ppi_y;
  // Also keeps the division below from meeting a zero; a scale of 1 leaves point sizes as they
  // are.
  if (page.device_ppi_y <= 0 || screen <= 0)
    return 1;
  return static_cast<double>(page.device_ppi_y) / screen;
}

int print_margin(t_text_metrics& metrics, const t_font_description& font, double text_scale)
{
  // The margin follows the printed font: one letter is measured at the scaled size and 10 pixels
  // are added, so a height of 40 gives 50. Only the text and font matter for the measurement.
  t_drawing_text w;
  w.text = L"W";
  w.font = font;
  w.height = -1;
  return text_height_on_dc(metrics, w, text_scale) + 10;
}

t_page_view fit_drawing_on_page(const t_layered_drawing& drawing, const t_print_page_setup& page, int margin,
                                double text_scale, bool turned)
{
  t_page_view view;
  view.turned = turned;
  view.margin = margin;
  view.text_scale = text_scale;
  // Turned, the drawing's x extent runs along the page's height.
  view.scale = turned ? fit_drawing_scale(page.height, page.width, margin, drawing)
                      : fit_drawing_scale(page.width, page.height, margin, drawing);
  // Without a usable scale the offsets are not computed, so callers have to check the scale before
  // relying on them.
  if (view.scale <= 0)
    return view;
  const double min_x = drawing.bounds.min_x, min_y = drawing.bounds.min_y;
  // Turned, pixel x comes from drawing y, so the two minimums change places. Upright with margin
  // 50, min_x 20 and scale 2, the offset is 10, and 20 * 2 + 10 lands on the margin.
  view.offset_x = clamp_to_pixel(margin - (turned ? min_y : min_x) * view.scale);
  view.offset_y = clamp_to_pixel(margin - (turned ? min_x : min_y) * view.scale);
  return view;
}

bool print_turned(int direction, double upright_scale, double turned_scale)
{
  switch (direction) {
  case print_direction_upright: return false;
  // The comparison is strict, so equal scales, including two that are both 0, stay upright.
  case print_direction_automatic: return turned_scale > upright_scale;
  // Any value other than the two above counts as turned.
  default: return true;
  }
}

t_page_view place_drawing_on_page(t_text_metrics& metrics, const t_layered_drawing& drawing,
                                  const t_print_page_setup& page, int direction, const t_font_description& font)
{
  // The text scales differ when the screen's two resolutions do, and the margins with them, so
  // each direction is fitted with its own pair.
  const double upright_text_scale = print_text_scale(page, false);
  const t_page_view upright =
      fit_drawing_on_page(drawing, page, print_margin(metrics, font, upright_text_scale), upright_text_scale, false);
  const double turned_text_scale = print_text_scale(page, true);
  const t_page_view turned =
      fit_drawing_on_page(drawing, page, print_margin(metrics, font, turned_text_scale), turned_text_scale, true);
  return print_turned(direction, upright.scale, turned.scale) ? turned : upright;
}

namespace {

// These overloads give the differently named text functions one name, so that the template below
// can call the right one by the type of the record.
void add_texts(t_text_metrics& metrics, const t_sheet_result& sheet, t_layered_drawing& drawing,
               const t_display_options_2d& options, const t_font_description& font, const t_page_view& view)
{
  add_sheet_result_texts(metrics, sheet, drawing, options, font, view.scale, view.text_scale);
}

void add_texts(t_text_metrics& metrics, const t_shaped_sheet_result& sheet, t_layered_drawing& drawing,
               const t_display_options_2d& options, const t_font_description& font, const t_page_view& view)
{
  add_shaped_sheet_result_texts(metrics, sheet, drawing, options, font, view.scale, view.text_scale);
}

void add_texts(t_text_metrics& metrics, const t_bar_result& bar, t_layered_drawing& drawing,
               const t_display_options_2d& options, const t_font_description& font, const t_page_view& view)
{
  add_bar_result_texts(metrics, bar, drawing, options, font, view.scale, view.text_scale);
}

// The sheet drawn and written for one direction. Its texts depend on the
// scale, so each direction gets a drawing of its own; the margin is measured
// first, and the texts follow it at once with the same text scale.
template <class Sheet>
t_printed_sheet_page sheet_page_in_direction(t_text_metrics& metrics, const Sheet& sheet,
                                             const t_print_page_setup& page, bool turned,
                                             const t_display_options_2d& options, const t_font_description& font)
{
  t_printed_sheet_page printed;
  const double text_scale = print_text_scale(page, turned);
  const int margin = print_margin(metrics, font, text_scale);
  // Must come before the fit, which reads the bounds of this drawing.
  build_drawing(sheet, printed.drawing, options);
  // Texts never count in the bounds: the scale is the geometry's.
  printed.view = fit_drawing_on_page(printed.drawing, page, margin, text_scale, turned);
  // When nothing fits, the page keeps its geometry but gets no texts, as there is no scale to lay
  // them out by; the renderers leave such a page white.
  if (printed.view.scale > 0)
    add_texts(metrics, sheet, printed.drawing, options, font, printed.view);
  return printed;
}

template <class Sheet>
t_printed_sheet_page compose(t_text_metrics& metrics, const Sheet& sheet, const t_print_page_setup& page, int direction,
                             const t_display_options_2d& options, const t_font_description& font)
{
  // Both directions are built in full, since the choice needs both scales. The turned one measures
  // last, so `metrics` keeps its font even when the upright page is returned.
  t_printed_sheet_page upright = sheet_page_in_direction(metrics, sheet, page, false, options, font);
  t_printed_sheet_page turned = sheet_page_in_direction(metrics, sheet, page, true, options, font);
  // Both are named locals inside a conditional, so without the moves the chosen drawing would be
  // copied.
  return print_turned(direction, upright.view.scale, turned.view.scale) ? std::move(turned) : std::move(upright);
}

}

// The template is local to this file, and these overloads are its way out. A further kind of
// record needs one here, plus its own add_texts and build_drawing.
t_printed_sheet_page compose_sheet_page(t_text_metrics& metrics, const t_sheet_result& sheet,
                                        const t_print_page_setup& page, int direction,
                                        const t_display_options_2d& options, const t_font_description& font)
{
  return compose(metrics, sheet, page, direction, options, font);
}

t_printed_sheet_page compose_sheet_page(t_text_metrics& metrics, const t_shaped_sheet_result& sheet,
                                        const t_print_page_setup& page, int direction,
                                        const t_display_options_2d& options, const t_font_description& font)
{
  return compose(metrics, sheet, page, direction, options, font);
}

t_printed_sheet_page compose_sheet_page(t_text_metrics& metrics, const t_bar_result& bar,
                                        const t_print_page_setup& page, int direction,
                                        const t_display_options_2d& options, const t_font_description& font)
{
  return compose(metrics, bar, page, direction, options, font);
}

t_printed_sheet_page compose_sheet_print_page(t_text_metrics& metrics, const t_project_document& project, int page,
                                              const t_print_page_setup& setup, int direction,
                                              const t_display_options_2d& options, const t_font_description& font)
{
  // The counts go in as shaped, rectangular, bar. They are plain numbers, so a swapped pair would
  // still compile but pick the wrong record.
  const t_layout_position where = sheet_on_print_page(page, project.shaped_sheet_results.size(),
                                                      project.sheet_results.size(), project.bar_results.size());
  switch (where.kind) {
  case t_layout_position::t_kind::shaped:
    return compose_sheet_page(metrics, project.shaped_sheet_results[where.position], setup, direction, options, font);
  case t_layout_position::t_kind::rectangular:
    return compose_sheet_page(metrics, project.sheet_results[where.position], setup, direction, options, font);
  case t_layout_position::t_kind::bar:
    return compose_sheet_page(metrics, project.bar_results[where.position], setup, direction, options, font);
  case t_layout_position::t_kind::none: break;
  }
  // A page number that leads to no result gives a default page instead of an error.
  return {};
}
