// The results page: one toggle per sheet layout of the result, the shown
// layout drawn fitted to the drawing panel, and the display options that
// change what the drawing shows.
#include "windows/main/wx/main_window.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <limits>

#include "controller/run_controller.h"
#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "drawing/wx/dc_canvas.h"
#include "project/integer_scale.h"
#include "settings/interface_settings.h"
#include "windows/main/results_list.h"
#include "windows/main/wx/application.h"

namespace {

// An offset in pixels from a product that may be far outside the int range
// (a sheet placed far from the origin at a large zoom).
int truncated_offset(double value)
{
  if (!std::isfinite(value))
    return 0;
  constexpr double limit = 1e9;
  return static_cast<int>(std::trunc(std::clamp(value, -limit, limit)));
}

}  // namespace

void t_main_ktro_window::build_results_list()
{
  const int shaped = static_cast<int>(the_project->shaped_sheet_results.size());
  const int rectangular = static_cast<int>(the_project->sheet_results.size());
  if (shaped + rectangular == 0)
    return;
  for (int k = 0; k < shaped + rectangular; ++k) {
    const t_layout_position where = locate_layout(k, shaped, rectangular);
    const int quantity = where.kind == t_layout_position::t_kind::shaped
                             ? the_project->shaped_sheet_results[static_cast<std::size_t>(where.position)].quantity
                             : the_project->sheet_results[static_cast<std::size_t>(where.position)].quantity;
    auto* toggle = new wxToggleButton(results_strip, k, wxString::FromUTF8(result_toggle_label(k, quantity)),
                                      wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    toggle->SetToolTip(wxString::FromUTF8(result_toggle_tooltip(quantity)));
    toggle->Bind(wxEVT_TOGGLEBUTTON, &t_main_ktro_window::on_result_toggle_clicked, this);
    results_list_sizer->Add(toggle, 0, wxALL, 0);
    result_toggles.push_back(toggle);
    result_quantities.push_back(quantity);
  }
  results_strip->FitInside();
  results_strip->Layout();
  pressed_result_toggle = result_toggles.front();
  pressed_result_toggle->SetValue(true);
  show_result_layout(0);
}

void t_main_ktro_window::on_result_toggle_clicked(wxCommandEvent& event)
{
  // The toggle that was clicked, by the object itself: ids of windows made
  // at run time may repeat elsewhere.
  auto* clicked = dynamic_cast<wxToggleButton*>(event.GetEventObject());
  const auto found = std::find(result_toggles.begin(), result_toggles.end(), clicked);
  if (found == result_toggles.end())
    return;
  if (clicked == pressed_result_toggle) {
    clicked->SetValue(true);
  } else {
    if (pressed_result_toggle != nullptr)
      pressed_result_toggle->SetValue(false);
    pressed_result_toggle = clicked;
    clicked->SetValue(true);
  }
  show_result_layout(static_cast<int>(found - result_toggles.begin()));
}

void t_main_ktro_window::show_result_layout(int index)
{
  const int shaped = static_cast<int>(the_project->shaped_sheet_results.size());
  const int rectangular = static_cast<int>(the_project->sheet_results.size());
  const t_layout_position where = locate_layout(index, shaped, rectangular);
  switch (where.kind) {
  case t_layout_position::t_kind::shaped:
    view_drawing.shown_shaped_sheet_result =
        &the_project->shaped_sheet_results[static_cast<std::size_t>(where.position)];
    view_drawing.shown_sheet_result = nullptr;
    view_drawing.shown_result_index = where.position;
    // Sizes, wastes and customers are not written on nested sheets.
    show_sizes_check->Hide();
    show_waste_check->Hide();
    show_customer_check->Hide();
    display_options_sizer->Layout();
    break;
  case t_layout_position::t_kind::rectangular: {
    t_sheet_result& sheet = the_project->sheet_results[static_cast<std::size_t>(where.position)];
    view_drawing.shown_sheet_result = &sheet;
    view_drawing.shown_shaped_sheet_result = nullptr;
    view_drawing.shown_result_index = where.position;
    t_fraction failing;
    compute_integer_scale_for_sheet(sheet, the_project->technical_parameters, view_drawing.layout_edit_scale,
                                    view_drawing.layout_edit_digits, failing);
    show_sizes_check->Show();
    show_waste_check->Show();
    show_customer_check->Show();
    display_options_sizer->Layout();
    break;
  }
  case t_layout_position::t_kind::none:
    view_drawing.shown_sheet_result = nullptr;
    view_drawing.shown_shaped_sheet_result = nullptr;
    view_drawing.shown_result_index = -1;
    break;
  }
  shown_combined_index = where.kind == t_layout_position::t_kind::none ? -1 : index;
  view_drawing.drawing.clear();
  if (where.kind != t_layout_position::t_kind::none) {
    const t_interface_options& options = the_settings->interface_options;
    if (view_drawing.shown_sheet_result != nullptr)
      build_drawing(*view_drawing.shown_sheet_result, view_drawing.drawing, options.show_info_2d);
    else
      build_drawing(*view_drawing.shown_shaped_sheet_result, view_drawing.drawing, options.show_info_2d);
    const wxSize size = results_drawing_panel->GetClientSize();
    const int margin = options.image_margin_2d;
    // Zero when the panel has no room (hidden, or smaller than the margins):
    // nothing is drawn until it has.
    view_drawing.view_fit_zoom = fit_drawing_scale(size.x, size.y, margin, view_drawing.drawing);
    view_drawing.view_zoom = view_drawing.view_fit_zoom;
    add_shown_layout_texts();
    view_drawing.view_offset_x = view_drawing.saved_offset_x =
        truncated_offset(margin - view_drawing.drawing.bounds.min_x * view_drawing.view_fit_zoom);
    view_drawing.view_offset_y = view_drawing.saved_offset_y =
        truncated_offset(margin - view_drawing.drawing.bounds.min_y * view_drawing.view_fit_zoom);
  }
  results_drawing_panel->Refresh(false);
}

void t_main_ktro_window::add_shown_layout_texts()
{
  if (view_drawing.view_zoom <= 0 ||
      (view_drawing.shown_sheet_result == nullptr && view_drawing.shown_shaped_sheet_result == nullptr))
    return;
  // Texts are measured on a memory context: a window's own context is only
  // for painting.
  wxBitmap bitmap(1, 1);
  wxMemoryDC dc(bitmap);
  t_dc_text_metrics metrics(dc);
  const t_interface_options& options = the_settings->interface_options;
  if (view_drawing.shown_sheet_result != nullptr)
    add_sheet_result_texts(metrics, *view_drawing.shown_sheet_result, view_drawing.drawing, options.show_info_2d,
                           options.font, view_drawing.view_zoom, 1);
  else
    add_shaped_sheet_result_texts(metrics, *view_drawing.shown_shaped_sheet_result, view_drawing.drawing,
                                  options.show_info_2d, options.font, view_drawing.view_zoom, 1);
  results_drawing_panel->Refresh(false);
}

void t_main_ktro_window::on_results_panel_paint(wxPaintEvent&)
{
  wxAutoBufferedPaintDC dc(results_drawing_panel);
  if (IsBeingDeleted())
    return;
  t_dc_canvas canvas(dc);
  const wxSize size = results_drawing_panel->GetClientSize();
  draw_layered_drawing(view_drawing.drawing, canvas, size.x, size.y, view_drawing.view_offset_x,
                       view_drawing.view_offset_y, view_drawing.view_zoom, 1, false,
                       the_settings->interface_options.mirror != 0, true);
}

void t_main_ktro_window::on_results_panel_size(wxSizeEvent& event)
{
  event.Skip();
  if (IsBeingDeleted())
    return;
  // The shown layout is fitted to the panel's new size.
  if (shown_combined_index >= 0)
    show_result_layout(shown_combined_index);
  else
    results_drawing_panel->Refresh(false);
}

void t_main_ktro_window::on_show_option_checked(wxCommandEvent& event)
{
  t_display_options_2d& shown = the_settings->interface_options.show_info_2d;
  const unsigned char value = event.IsChecked() ? 1 : 0;
  const wxObject* source = event.GetEventObject();
  if (source == show_sizes_check)
    shown.show_part_size_2d = value;
  else if (source == show_waste_check)
    shown.show_waste_size_2d = value;
  else if (source == show_label_check)
    shown.show_part_label_2d = value;
  else if (source == show_customer_check)
    shown.show_customer_name_2d = value;
  else if (source == show_color_check)
    shown.show_color_pieces_2d = value;
  // Redrawn at the current zoom and placement.
  view_drawing.drawing.clear();
  if (view_drawing.shown_sheet_result != nullptr)
    build_drawing(*view_drawing.shown_sheet_result, view_drawing.drawing, shown);
  else if (view_drawing.shown_shaped_sheet_result != nullptr)
    build_drawing(*view_drawing.shown_shaped_sheet_result, view_drawing.drawing, shown);
  add_shown_layout_texts();
  results_drawing_panel->Refresh(false);
}

void t_main_ktro_window::on_centering_button_clicked(wxCommandEvent&)
{
  const int margin = the_settings->interface_options.image_margin_2d;
  view_drawing.view_zoom = view_drawing.view_fit_zoom;
  view_drawing.view_offset_x = view_drawing.saved_offset_x =
      truncated_offset(margin - view_drawing.drawing.bounds.min_x * view_drawing.view_fit_zoom);
  view_drawing.view_offset_y = view_drawing.saved_offset_y =
      truncated_offset(margin - view_drawing.drawing.bounds.min_y * view_drawing.view_fit_zoom);
  view_drawing.drawing.remove_texts();
  add_shown_layout_texts();
  results_drawing_panel->Refresh(false);
}

void t_main_ktro_window::on_xy_button_clicked(wxCommandEvent&)
{
  unsigned char& mirror = the_settings->interface_options.mirror;
  mirror = mirror ? 0 : 1;
  xy_button->SetBitmap(mirror ? xy_picture_y_up : xy_picture_y_down, wxLEFT);
  results_drawing_panel->Refresh(false);
}
