/*
 * Turns the layout named by the view record into a drawing, fits it to the panel, and translates
 * pointer events into zooms, pans and piece drags. Geometry is built first, then the zoom is set,
 * then the texts are laid out, because texts depend on the zoom. Offsets, zoom and drag state live
 * in the view record: pointer handlers copy its navigation, change the copy and write it back. A
 * piece drag runs from a left press through moves to a release, with the editing page making the
 * changes to the sheet.
 */
#include "drawing/wx/sheet_view_panel.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/pixel_mapping.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "drawing/view_navigation.h"
#include "drawing/wx/dc_canvas.h"
#include "project/sheet_result.h"
#include "settings/interface_settings.h"

namespace {

// Looked up at each call, so callers see the current settings; the defaults are static so that the
// returned reference stays valid before settings exist.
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
  Bind(wxEVT_MOUSEWHEEL, &t_sheet_view_panel::on_mouse_wheel, this);
  Bind(wxEVT_LEFT_DOWN, &t_sheet_view_panel::on_left_down, this);
  Bind(wxEVT_LEFT_UP, &t_sheet_view_panel::on_left_up, this);
  Bind(wxEVT_RIGHT_UP, &t_sheet_view_panel::on_right_up, this);
  Bind(wxEVT_MOTION, &t_sheet_view_panel::on_mouse_motion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &t_sheet_view_panel::on_capture_lost, this);
}

bool t_sheet_view_panel::sheet_shown() const
{
  return !view_.shown_layout.empty();
}

// The view's drawing made from its shown sheet, without texts.
void t_sheet_view_panel::build_shown_drawing()
{
  // Cleared before the choice below, so a view that names nothing ends with an empty drawing.
  // Texts go too, which is why callers lay them out again.
  view_.drawing.clear();
  const t_shown_layout& shown = view_.shown_layout;
  if (shown.sheet() != nullptr)
    build_drawing(*shown.sheet(), view_.drawing, options().show_info_2d);
  else if (shown.shaped_sheet() != nullptr)
    build_drawing(*shown.shaped_sheet(), view_.drawing, options().show_info_2d);
  else if (shown.bar() != nullptr)
    build_drawing(*shown.bar(), view_.drawing, options().show_info_2d);
}

void t_sheet_view_panel::show_sheet()
{
  build_shown_drawing();
  fit_to_panel();
  // fit_to_panel returns before its own repaint when no sheet is shown, and the previous sheet
  // would then stay on screen.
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
  // The zoom has to be stored before relay_texts, which reads it, and before the navigation copy
  // is taken, or writing the copy back would restore the old zoom.
  view.view_fit_zoom = fit_drawing_scale(size.x, size.y, margin, view.drawing);
  view.view_zoom = view.view_fit_zoom;
  relay_texts();
  t_view_navigation navigation = navigation_of(view);
  fit_view_offsets(navigation, view.drawing.bounds.min_x, view.drawing.bounds.min_y, margin);
  set_navigation(view, navigation);
  Refresh(false);
}

void t_sheet_view_panel::relay_texts()
{
  t_results_view& view = view_;
  view.drawing.remove_texts();
  // Old texts are already gone here, so a zoom of 0 leaves the drawing without texts. The negated
  // test also turns away a NaN zoom.
  if (!sheet_shown() || !(view.view_zoom > 0))
    return;
  // Measured on a memory context with a bitmap selected: a window's own
  // context is only for painting.
  wxBitmap bitmap(1, 1);
  wxMemoryDC dc(bitmap);
  t_dc_text_metrics metrics(dc);
  const t_interface_options& o = options();
  const t_shown_layout& shown = view.shown_layout;
  // The last branch dereferences the true-shape sheet without a test: it relies on a layout that
  // is not empty holding one of the three kinds.
  if (shown.sheet() != nullptr)
    add_sheet_result_texts(metrics, *shown.sheet(), view.drawing, o.show_info_2d, o.font, view.view_zoom, 1);
  else if (shown.bar() != nullptr)
    add_bar_result_texts(metrics, *shown.bar(), view.drawing, o.show_info_2d, o.font, view.view_zoom, 1);
  else
    add_shaped_sheet_result_texts(metrics, *shown.shaped_sheet(), view.drawing, o.show_info_2d, o.font, view.view_zoom,
                                  1);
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
  // Drawn after the sheet so that the outline lies on top of it.
  draw_drag_outline(view, canvas);
}

bool t_sheet_view_panel::closing()
{
  // While the frame is being torn down the sheets may already be gone.
  const wxWindow* frame = wxGetTopLevelParent(this);
  return IsBeingDeleted() || (frame != nullptr && frame->IsBeingDeleted());
}

void t_sheet_view_panel::on_paint(wxPaintEvent&)
{
  // Created before the closing test because a paint handler must make a paint context even if it
  // draws nothing; otherwise Windows keeps the area invalid and sends paint events again and
  // again.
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
  // Does nothing without a sheet, so the repaint after it covers the empty panel.
  fit_to_panel();
  Refresh(false);
}

// ---- The pointer -------------------------------------------------------------------

bool t_sheet_view_panel::results_exist()
{
  return editing_ != nullptr ? editing_->results_exist() : sheet_shown();
}

void t_sheet_view_panel::zoom_results_view(double rotation)
{
  if (options().move_pieces != 0 || !results_exist())
    return;
  t_view_navigation navigation = navigation_of(view_);
  // A refused zoom leaves the stored navigation untouched.
  if (zoom_view_at(navigation, rotation, view_.mouse_last_x, view_.mouse_last_y, GetClientSize().y,
                   options().mirror != 0))
    set_navigation(view_, navigation);
  relay_texts();
  Refresh(false);
}

void t_sheet_view_panel::on_mouse_wheel(wxMouseEvent& event)
{
  event.Skip();
  if (closing())
    return;
  // The pivot is stored first, since zoom_results_view takes it from the view and not from the
  // event.
  view_.mouse_last_x = event.GetX();
  view_.mouse_last_y = event.GetY();
  zoom_results_view(event.GetWheelRotation());
}

void t_sheet_view_panel::on_left_down(wxMouseEvent& event)
{
  event.Skip();
  if (closing() || !results_exist())
    return;
  // The press point is recorded in both modes: a pan starts from it, and the editing page expects
  // it in the view when begin_piece_drag is called.
  t_view_navigation navigation = navigation_of(view_);
  begin_pan(navigation, event.GetX(), event.GetY());
  set_navigation(view_, navigation);
  if (options().move_pieces == 0) {
    // Capture keeps moves and the release coming when the pointer leaves the panel. It is taken
    // once, to pair with the single ReleaseMouse.
    if (!HasCapture())
      CaptureMouse();
    return;
  }
  // A further press during a drag is ignored, so the dragged piece cannot be replaced halfway.
  if (editing_ == nullptr || view_.dragged_piece_index != -1)
    return;
  view_.mouse_last_x = event.GetX();
  view_.mouse_last_y = event.GetY();
  // The page is asked first, so the drag starts even if the mouse is already captured.
  if (editing_->begin_piece_drag(event.GetX(), event.GetY()) && !HasCapture())
    CaptureMouse();
}

void t_sheet_view_panel::on_mouse_motion(wxMouseEvent& event)
{
  if (closing() || !results_exist())
    return;
  // A move only stores the pointer position and repaints; the piece is not placed until drop_piece
  // runs on release.
  if (view_.dragged_piece_index != -1) {
    view_.mouse_last_x = event.GetX();
    view_.mouse_last_y = event.GetY();
    // Requiring the capture means that a button pressed elsewhere and dragged into the panel does
    // not pan.
    Refresh(false);
  } else if (HasCapture() && event.Dragging() && event.LeftIsDown() && options().move_pieces == 0) {
    t_view_navigation navigation = navigation_of(view_);
    pan_to(navigation, event.GetX(), event.GetY(), options().mirror != 0);
    set_navigation(view_, navigation);
    Refresh(false);
  }
  // Comes after the pan, so the label is worked out from the new offsets.
  show_coordinates(event.GetX(), event.GetY());
  event.Skip();
}

void t_sheet_view_panel::on_left_up(wxMouseEvent& event)
{
  event.Skip();
  if (closing() || !results_exist())
    return;
  // Tests the drag state and not the option, so a drag still ends properly if "move_pieces" was
  // switched off meanwhile. The capture is released before drop_piece, and the drag state is
  // cleared only after it, because the page still needs it.
  if (view_.dragged_piece_index != -1) {
    if (HasCapture())
      ReleaseMouse();
    SetCursor(wxCursor(wxCURSOR_CROSS));
    if (editing_ != nullptr)
      editing_->drop_piece();
    cancel_drag();
    return;
  }
  // Without a drag, holding the capture means that a pan is under way; a plain click in editing
  // mode has none and changes nothing.
  if (HasCapture()) {
    t_view_navigation navigation = navigation_of(view_);
    end_pan(navigation, event.GetX(), event.GetY(), options().mirror != 0);
    set_navigation(view_, navigation);
    ReleaseMouse();
    Refresh(false);
  }
}

void t_sheet_view_panel::on_right_up(wxMouseEvent& event)
{
  if (closing() || !results_exist())
    return;
  if (view_.dragged_piece_index != -1) {
    if (editing_ != nullptr)
      editing_->turn_dragged_piece();
    Refresh(false);
    event.Skip();
    return;
  }
  if (editing_ == nullptr || editing_->context_click(event.GetX(), event.GetY()))
    event.Skip();
}

void t_sheet_view_panel::on_capture_lost(wxMouseCaptureLostEvent&)
{
  // A pan keeps the offsets shown; a drag ends with the sheet unchanged.
  if (view_.dragged_piece_index != -1) {
    // No drop follows, so the turn mark is reset. The pointer can be null, since a drag may carry
    // a shape instead of a rectangle. ReleaseMouse is not called, as the capture is already gone.
    if (view_.dragged_piece != nullptr)
      view_.dragged_piece->manually_rotated = 0;
    cancel_drag();
    SetCursor(wxCursor(wxCURSOR_CROSS));
  }
}

void t_sheet_view_panel::cancel_drag()
{
  view_.dragged_piece = nullptr;
  // -1 means no drag; the handlers test this index and not the pointer.
  view_.dragged_piece_index = -1;
  Refresh(false);
}

void t_sheet_view_panel::show_coordinates(int x, int y)
{
  if (coordinates_label_ == nullptr)
    return;
  const t_view_navigation navigation = navigation_of(view_);
  const double sheet_x = pointer_drawing_x(navigation, x);
  // The client height is needed because y may be counted from the bottom edge, depending on
  // "mirror".
  const double sheet_y = sheet_shown() ? pointer_drawing_y(navigation, y, GetClientSize().y, options().mirror != 0) : 0;
  coordinates_label_->SetLabel(wxString::FromUTF8(coordinates_text(sheet_x, sheet_y)));
}
