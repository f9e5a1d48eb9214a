/*
 * Draws the pages of two printouts, one for a project's results and one for a single ready
 * drawing. Both OnPrintPage methods take the same path: read the page's measures from the device
 * context, obtain a view with offsets, scales and turn for that page, and draw through a
 * t_dc_canvas. The methods here store nothing between pages.
 */
#include "drawing/wx/sheet_printouts.h"

#include "drawing/render.h"
#include "drawing/sheet_print_pages.h"
#include "drawing/wx/dc_canvas.h"
#include "project/project_document.h"

namespace {

// The page as the device context has it: its size and resolution, and the
// screen resolution the printout's texts are sized for.
t_print_page_setup page_setup(wxPrintout& printout, wxDC& dc)
{
  t_print_page_setup page;
  dc.GetSize(&page.width, &page.height);
  page.device_ppi_y = dc.GetPPI().y;
  // The device context knows only its own resolution, so the screen's is asked of the printout.
  printout.GetPPIScreen(&page.screen_ppi_x, &page.screen_ppi_y);
  return page;
}

// The view must have been worked out for this same page setup. Mirroring is left to the caller
// because the two printouts differ in it.
void draw_on_page(const t_layered_drawing& drawing, t_canvas& canvas, const t_print_page_setup& page,
                  const t_page_view& view, bool mirror)
{
  draw_layered_drawing(drawing, canvas, page.width, page.height, view.offset_x, view.offset_y, view.scale,
                       view.text_scale, view.turned, mirror, false);
}

}

// ---- Sheets -------------------------------------------------------------------------

t_printout_sheets_window::t_printout_sheets_window(const wxString& title, int print_direction,
                                                   const t_project_document& project,
                                                   const t_interface_options& options)
    : wxPrintout(title), direction(print_direction), project_(project), options_(options)
{}

int t_printout_sheets_window::page_count() const
{
  // Counted afresh from the three result lists on each call, not stored.
  return sheet_print_page_count(project_.shaped_sheet_results.size(), project_.sheet_results.size(),
                                project_.bar_results.size());
}

bool t_printout_sheets_window::HasPage(int page)
{
  // Pages are numbered from 1: with three pages, 1 to 3 are accepted and 0 and 4 refused. With a
  // count of 0 no page is accepted.
  return page >= 1 && page <= page_count();
}

void t_printout_sheets_window::GetPageInfo(int* min_page, int* max_page, int* selected_from, int* selected_to)
{
  // Read once so that the page limits and the preselected range agree.
  const int pages = page_count();
  *min_page = 1;
  *max_page = pages;
  *selected_from = 1;
  *selected_to = pages;
}

bool t_printout_sheets_window::OnPrintPage(int page)
{
  wxDC* dc = GetDC();
  if (dc == nullptr)
    return false;
  const t_print_page_setup setup = page_setup(*this, *dc);
  // The same canvas serves composing and drawing, so both work on this page's context.
  t_dc_canvas canvas(*dc);
  const t_printed_sheet_page printed =
      compose_sheet_print_page(canvas, project_, page, setup, direction, options_.show_info_2d, options_.font_print);
  // Sheet pages keep the drawing's own axes (y downward) whatever the screen
  // shows: the "mirror" option is not read here.
  draw_on_page(printed.drawing, canvas, setup, printed.view, false);
  return true;
}

// ---- One drawing ------------------------------------------------------------------------

t_printout_cad_window::t_printout_cad_window(const wxString& title, int print_direction,
                                             const t_layered_drawing& drawing, const t_interface_options& options)
    : wxPrintout(title), direction(print_direction), drawing_(drawing), options_(options)
{}

void t_printout_cad_window::GetPageInfo(int* min_page, int* max_page, int* selected_from, int* selected_to)
{
  *min_page = 1;
  *max_page = 1;
  *selected_from = 1;
  *selected_to = 1;
}

// The page number is ignored, since GetPageInfo offers page 1 alone.
bool t_printout_cad_window::OnPrintPage(int)
{
  wxDC* dc = GetDC();
  if (dc == nullptr)
    return false;
  const t_print_page_setup setup = page_setup(*this, *dc);
  t_dc_canvas canvas(*dc);
  const t_page_view view = place_drawing_on_page(canvas, drawing_, setup, direction, options_.font_print);
  // Unlike the sheet pages, a single drawing follows the mirror option; any value other than 0
  // turns it on.
  draw_on_page(drawing_, canvas, setup, view, options_.mirror != 0);
  return true;
}
