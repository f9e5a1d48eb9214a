// The per-kind summaries of a run that the statistics read: the stock and
// parts used, scrap and reusable remainders, and totals per material.
#include "controller/run_controller.h"

// Rebuilds its five lists from sheet_results alone, clearing them first so that a repeated call
// does not count twice. Identical layouts were merged by add_or_merge_sheet, so each record's
// contents are weighted by its quantity: a layout with quantity 3 that holds two pieces of one
// part passes 3 twice, for 6 parts.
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
    for (const t_placed_piece& piece : sheet.pieces) {
      t_part part;
      // The piece holds the size it was cut to, so to_part is also given the band and grinding
      // settings.
      piece.to_part(part, p.subtract_band_thickness_from_part_size != 0, p.add_grinding_thickness_to_part_size != 0);
      part.material = sheet.board.material;
      used_sheet_parts.add_or_increase(part, sheet.quantity);
    }
    for (const t_waste& waste : sheet.wastes) {
      // A waste with a zero or negative side has no area and goes to neither list, for example 500
      // by 0.
      if (!waste.width.is_greater_than_double(0) || !waste.length.is_greater_than_double(0))
        continue;
      // Both lists are offered the same waste with the same minimal useful size; the choice
      // between scrap and reusable is not made here.
      sheet_scrap.add_sheet_waste(waste, p.minimal_useful_size, sheet.board.material, sheet.board.grain, sheet.quantity,
                                  sheet.board.sheet_price);
      sheet_reusable_wastes.add_sheet_waste(waste, p.minimal_useful_size, sheet.board.material, sheet.board.grain,
                                            sheet.quantity, sheet.board.sheet_price);
    }
    t_stock entry;
    sheet.board.to_stock(entry);
    used_sheets.add_or_increase(entry, sheet.quantity);
    sheet_material_summary.add_sheet_result(sheet);
  }
}

// read_pieces has already turned the bands with a rotated piece, so the sides match the length and
// width as placed.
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
    for (const t_bar_piece& piece : bar.pieces) {
      t_part part;
      piece.to_part(part);
      // Width and material are taken from the bar and must be set before the part is added to the
      // list.
      part.width = bar.width;
      part.material = bar.material;
      used_bar_parts.add_or_increase(part, bar.quantity);
    }
    // A remainder shorter than the precision is left out of both lists: with a precision of 0.01,
    // 0.004 is dropped and 0.01 is kept.
    if (bar.waste.is_at_least_double(p.precision)) {
      bar_scrap.add_bar_waste(bar.waste, p.minimal_useful_size, bar.material, bar.quantity, bar.width, bar.bar_price);
      bar_reusable_wastes.add_bar_waste(bar.waste, p.minimal_useful_size, bar.material, bar.quantity, bar.width,
                                        bar.bar_price);
    }
    t_stock entry;
    bar.to_stock(entry);
    used_bars.add_or_increase(entry, bar.quantity);
    bar_material_summary.add_bar_result(bar);
  }
}

// Looks up each sheet and piece in the present stock and parts lists, and one failed lookup ends
// the whole summary. optimize_rectangular also calls this when it kept nested layouts.
void t_run_controller::summarize_true_shape_results()
{
  used_shaped_sheets.clear();
  used_shaped_parts.clear();
  shaped_material_summary.clear();
  for (const t_pointer_node* node = shaped_sheet_results.head; node != nullptr; node = node->next) {
    const auto& sheet = *static_cast<const t_shaped_sheet_result*>(node->item);
    t_stock entry;
    bool known = sheet.copy_source_stock(entry, stock);
    for (const t_shaped_piece& piece : sheet.pieces) {
      t_part part;
      // An unknown sheet stops at its first piece, before any of its parts are added.
      if (!known || !piece.copy_source_part(part, parts)) {
        known = false;
        break;
      }
      part.material = sheet.sheet_shape.material;
      used_shaped_parts.add_or_increase(part, sheet.quantity);
    }
    // A result that names no part or sheet of the lists (they were edited)
    // leaves the used lists empty rather than wrong.
    if (!known) {
      used_shaped_sheets.clear();
      used_shaped_parts.clear();
      return;
    }
    used_shaped_sheets.add_or_increase(entry, sheet.quantity);
    shaped_material_summary.add_shaped_sheet_result(sheet);
  }
}
