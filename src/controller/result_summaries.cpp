// The per-kind summaries of a run that the statistics read: the stock and
// parts used, scrap and reusable remainders, and totals per material.
#include "controller/run_controller.h"

void t_run_controller::summarize_rectangular_results()
{
  used_sheets.clear();
  used_sheet_parts.clear();
  sheet_reusable_wastes.clear();
  sheet_scrap.clear();
  sheet_material_summary.clear();
  const t_rectangular_parameters& p = technical_parameters.rectangular;
  for (const t_pointer_node* node = sheet_results.head; node != nullptr; node = node->next) {
    const auto& sheet = *static_cast<const t_sheet_result*>(node->item);
    for (const t_waste& waste : sheet.wastes) {
      if (!waste.width.is_greater_than_double(0) || !waste.length.is_greater_than_double(0))
        continue;
      sheet_scrap.add_sheet_waste(waste, p.minimal_useful_size, sheet.board.material, sheet.board.grain,
                                  sheet.quantity, sheet.board.sheet_price);
      sheet_reusable_wastes.add_sheet_waste(waste, p.minimal_useful_size, sheet.board.material, sheet.board.grain,
                                            sheet.quantity, sheet.board.sheet_price);
    }
    sheet_material_summary.add_sheet_result(sheet);
  }
}

void t_run_controller::summarize_edge_band_usage()
{
  edge_band_usage.clear();
  for (const t_pointer_node* node = sheet_results.head; node != nullptr; node = node->next) {
    const auto& sheet = *static_cast<const t_sheet_result*>(node->item);
    for (const t_placed_piece& piece : sheet.pieces)
      edge_band_usage.add_part_edges(piece.edge_band, piece.length, piece.width, sheet.quantity);
  }
}

void t_run_controller::summarize_linear_results()
{
  used_bars.clear();
  used_bar_parts.clear();
  bar_reusable_wastes.clear();
  bar_scrap.clear();
  bar_material_summary.clear();
  const t_linear_parameters& p = technical_parameters.linear;
  for (const t_pointer_node* node = bar_results.head; node != nullptr; node = node->next) {
    const auto& bar = *static_cast<const t_bar_result*>(node->item);
    if (bar.waste.is_at_least_double(p.precision)) {
      bar_scrap.add_bar_waste(bar.waste, p.minimal_useful_size, bar.material, bar.quantity, bar.width, bar.bar_price);
      bar_reusable_wastes.add_bar_waste(bar.waste, p.minimal_useful_size, bar.material, bar.quantity, bar.width,
                                        bar.bar_price);
    }
    bar_material_summary.add_bar_result(bar);
  }
}

void t_run_controller::summarize_true_shape_results()
{
  used_shaped_sheets.clear();
  used_shaped_parts.clear();
  shaped_material_summary.clear();
  for (const t_pointer_node* node = shaped_sheet_results.head; node != nullptr; node = node->next)
    shaped_material_summary.add_shaped_sheet_result(*static_cast<const t_shaped_sheet_result*>(node->item));
}
