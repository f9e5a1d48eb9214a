#include "drawing/results_view.h"

t_results_view view_drawing;

void t_results_view::init()
{
  drawing.init();
  dragged_piece = nullptr;
  shown_sheet_result = nullptr;
  shown_shaped_sheet_result = nullptr;
  dragged_piece_shape.reset();
  dragged_piece_rectangle = {};
  shown_result_index = -1;
  dragged_piece_index = -1;
  clicked_piece_index = -1;
  clicked_waste_index = -1;
  results_state = no_results_shown;
  layout_edit_scale = 1.0;
  layout_edit_digits = 3;
  results_from_file = false;
  view_offset_x = view_offset_y = 0;
  saved_offset_x = saved_offset_y = 0;
  mouse_last_x = mouse_last_y = 0;
  mouse_down_x = mouse_down_y = 0;
  view_zoom = 1.0;
  view_fit_zoom = 1.0;
}

void t_results_view::destroy()
{
  shown_result_index = -1;
  dragged_piece_index = -1;
  clicked_piece_index = -1;
  clicked_waste_index = -1;
  dragged_piece = nullptr;
  shown_sheet_result = nullptr;
  shown_shaped_sheet_result = nullptr;
  results_state = no_results_shown;
  results_from_file = false;
  view_offset_x = view_offset_y = 0;
  mouse_last_x = mouse_last_y = 0;
  mouse_down_x = mouse_down_y = 0;
  dragged_piece_shape.reset();
  drawing.destroy();
}
