// The results page: one toggle per sheet layout of the result, the shown
// layout drawn fitted to the drawing panel, and the display options that
// change what the drawing shows.
#include "windows/main/wx/main_window.h"

#include <algorithm>

#include "controller/run_controller.h"
#include "drawing/results_view.h"
#include "project/integer_scale.h"
#include "settings/interface_settings.h"
#include "windows/main/results_list.h"
#include "windows/main/wx/application.h"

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
  results_drawing_panel->show_sheet();
}

void t_main_ktro_window::add_shown_layout_texts()
{
  results_drawing_panel->relay_texts();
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
  results_drawing_panel->rebuild_drawing();
}

void t_main_ktro_window::on_centering_button_clicked(wxCommandEvent&)
{
  results_drawing_panel->fit_to_panel();
}

void t_main_ktro_window::on_xy_button_clicked(wxCommandEvent&)
{
  unsigned char& mirror = the_settings->interface_options.mirror;
  mirror = mirror ? 0 : 1;
  xy_button->SetBitmap(mirror ? xy_picture_y_up : xy_picture_y_down, wxLEFT);
  results_drawing_panel->Refresh(false);
}
