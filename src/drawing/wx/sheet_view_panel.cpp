#include "drawing/wx/sheet_view_panel.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/pixel_mapping.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "drawing/wx/dc_canvas.h"
#include "settings/interface_settings.h"

namespace {

const t_interface_options& options()
{
  static const t_interface_options defaults;
  return the_settings != nullptr ? the_settings->interface_options : defaults;
}

}  // namespace

t_sheet_view_panel::t_sheet_view_panel(wxWindow* parent, t_results_view& view, wxWindowID id, long style)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, style | wxFULL_REPAINT_ON_RESIZE, "panel"), view_(view)
{
  // Everything is painted by the paint handler; the toolkit erases nothing.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(wxCursor(wxCURSOR_CROSS));
  Bind(wxEVT_PAINT, &t_sheet_view_panel::on_paint, this);
  Bind(wxEVT_SIZE, &t_sheet_view_panel::on_size, this);
}

bool t_sheet_view_panel::sheet_shown() const
{
  return view_.shown_sheet_result != nullptr || view_.shown_shaped_sheet_result != nullptr;
}

// The view's drawing made from its shown sheet, without texts.
void t_sheet_view_panel::build_shown_drawing()
{
  view_.drawing.clear();
  if (view_.shown_sheet_result != nullptr)
    build_drawing(*view_.shown_sheet_result, view_.drawing, options().show_info_2d);
  else if (view_.shown_shaped_sheet_result != nullptr)
    build_drawing(*view_.shown_shaped_sheet_result, view_.drawing, options().show_info_2d);
}

void t_sheet_view_panel::show_sheet()
{
  build_shown_drawing();
  fit_to_panel();
  Refresh(false);  // also when nothing is shown now
}

void t_sheet_view_panel::rebuild_drawing()
{
  build_shown_drawing();
  relay_texts();
  Refresh(false);
}

void t_sheet_view_panel::fit_to_panel()
{
  if (!sheet_shown())
    return;
  t_results_view& view = view_;
  const wxSize size = GetClientSize();
  const int margin = options().image_margin_2d;
  view.view_fit_zoom = fit_drawing_scale(size.x, size.y, margin, view.drawing);
  view.view_zoom = view.view_fit_zoom;
  relay_texts();
  // The product may be far outside the int range for a sheet placed far
  // from the origin; clamped, it is just far off the panel.
  view.view_offset_x = view.saved_offset_x = clamp_to_pixel(margin - view.drawing.bounds.min_x * view.view_fit_zoom);
  view.view_offset_y = view.saved_offset_y = clamp_to_pixel(margin - view.drawing.bounds.min_y * view.view_fit_zoom);
  Refresh(false);
}

void t_sheet_view_panel::relay_texts()
{
  t_results_view& view = view_;
  view.drawing.remove_texts();
  if (!sheet_shown() || !(view.view_zoom > 0))
    return;
  // Measured on a memory context with a bitmap selected: a window's own
  // context is only for painting.
  wxBitmap bitmap(1, 1);
  wxMemoryDC dc(bitmap);
  t_dc_text_metrics metrics(dc);
  const t_interface_options& o = options();
  if (view.shown_sheet_result != nullptr)
    add_sheet_result_texts(metrics, *view.shown_sheet_result, view.drawing, o.show_info_2d, o.font, view.view_zoom, 1);
  else
    add_shaped_sheet_result_texts(metrics, *view.shown_shaped_sheet_result, view.drawing, o.show_info_2d, o.font,
                                  view.view_zoom, 1);
}

void t_sheet_view_panel::paint(t_canvas& canvas, int width, int height) const
{
  const t_results_view& view = view_;
  if (!sheet_shown()) {
    canvas.clear();
    return;
  }
  draw_layered_drawing(view.drawing, canvas, width, height, view.view_offset_x, view.view_offset_y, view.view_zoom, 1,
                       false, options().mirror != 0, true);
}

bool t_sheet_view_panel::closing()
{
  // While the frame is being torn down the sheets may already be gone.
  const wxWindow* frame = wxGetTopLevelParent(this);
  return IsBeingDeleted() || (frame != nullptr && frame->IsBeingDeleted());
}

void t_sheet_view_panel::on_paint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(this);
  if (closing())
    return;
  t_dc_canvas canvas(dc);
  const wxSize size = GetClientSize();
  paint(canvas, size.x, size.y);
}

void t_sheet_view_panel::on_size(wxSizeEvent& event)
{
  event.Skip();
  if (closing())
    return;
  fit_to_panel();
  Refresh(false);
}
