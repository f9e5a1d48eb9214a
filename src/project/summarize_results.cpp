/*
 * Rebuilds the project's summary lists from its optimisation results: used parts, used stock,
 * leftovers, material totals and edge bands. Each function first clears the lists it fills, so it
 * can be run again without counting twice. What a layout contributes is weighted by its quantity.
 * Rectangular and linear results are turned back into parts and stock from their own data, whereas
 * true-shape results look up their sources in the project's parts and stock lists by index.
 */
#include "project/summarize_results.h"

#include "project/project_document.h"

void summarize_rectangular_results(t_project_document& project)
{
  project.used_sheets.clear();
  project.used_sheet_parts.clear();
  project.sheet_reusable_wastes.clear();
  project.sheet_scrap.clear();
  project.sheet_material_summary.clear();
  const t_rectangular_parameters& p = project.technical_parameters.rectangular;
  // The indexes take in what the lists hold when they are built, so they must come after the
  // clearing. From here on these two lists may change only through them.
  t_parts_list_index used_parts(project.used_sheet_parts);
  t_stock_list_index used_sheets(project.used_sheets);
  for (const t_sheet_result& sheet : project.sheet_results) {
    for (const t_placed_piece& piece : sheet.pieces) {
      t_part part;
      // The run's size changes are undone: band thickness is added back if it was subtracted, and
      // grinding is taken off if it was added. The used parts then have the sizes of the parts
      // list.
      piece.to_part(part, p.subtract_band_thickness_from_part_size != 0, p.add_grinding_thickness_to_part_size != 0);
      part.material = sheet.board.material;
      // Three equal pieces on a sheet of quantity 4 add 4 each time, 12 in all.
      used_parts.add_or_increase(part, sheet.quantity);
    }
    for (const t_waste& waste : sheet.wastes) {
      // A rectangle with a zero or negative side has no area to record.
      if (!waste.width.is_greater_than_double(0) || !waste.length.is_greater_than_double(0))
        continue;
      // Scrap and reusable waste are given the same rectangle and the same minimal size; no choice
      // between them is made here.
      project.sheet_scrap.add_sheet_waste(waste, p.minimal_useful_size, sheet.board.material, sheet.board.grain,
                                          sheet.quantity, sheet.board.sheet_price);
      project.sheet_reusable_wastes.add_sheet_waste(waste, p.minimal_useful_size, sheet.board.material,
                                                    sheet.board.grain, sheet.quantity, sheet.board.sheet_price);
    }
    t_stock entry;
    sheet.board.to_stock(entry);
    used_sheets.add_or_increase(entry, sheet.quantity);
    project.sheet_material_summary.add_sheet_result(sheet);
  }
}

void summarize_edge_band_usage(t_project_document& project)
{
  project.edge_band_usage.clear();
  for (const t_sheet_result& sheet : project.sheet_results) {
    // The bands of a placed piece are already turned with it, so they go with its placed length
    // and width and not with those of the part.
    for (const t_placed_piece& piece : sheet.pieces)
      project.edge_band_usage.add_part_edges(piece.edge_band, piece.length, piece.width, sheet.quantity);
  }
}

void summarize_linear_results(t_project_document& project)
{
  project.used_bars.clear();
  project.used_bar_parts.clear();
  project.bar_reusable_wastes.clear();
  project.bar_scrap.clear();
  project.bar_material_summary.clear();
  const t_linear_parameters& p = project.technical_parameters.linear;
  // Runs of millions of pieces of thousands of parts: a search of the whole
  // list for every piece would take longer than the run.
  t_parts_list_index used_parts(project.used_bar_parts);
  t_stock_list_index used_bars(project.used_bars);
  for (const t_bar_result& bar : project.bar_results) {
    for (const t_bar_piece& piece : bar.pieces) {
      t_part part;
      piece.to_part(part);
      // Width and material are taken from the bar, since its pieces are cut across its whole
      // width.
      part.width = bar.width;
      part.material = bar.material;
      used_parts.add_or_increase(part, bar.quantity);
    }
    // A remainder shorter than the precision is not recorded as waste at all.
    if (bar.waste.is_at_least_double(p.precision)) {
      project.bar_scrap.add_bar_waste(bar.waste, p.minimal_useful_size, bar.material, bar.quantity, bar.width,
                                      bar.bar_price);
      project.bar_reusable_wastes.add_bar_waste(bar.waste, p.minimal_useful_size, bar.material, bar.quantity, bar.width,
                                                bar.bar_price);
    }
    t_stock entry;
    bar.to_stock(entry);
    used_bars.add_or_increase(entry, bar.quantity);
    project.bar_material_summary.add_bar_result(bar);
  }
}

void summarize_true_shape_results(t_project_document& project)
{
  project.used_shaped_sheets.clear();
  project.used_shaped_parts.clear();
  project.shaped_material_summary.clear();
  t_parts_list_index used_parts(project.used_shaped_parts);
  t_stock_list_index used_sheets(project.used_shaped_sheets);
  for (const t_shaped_sheet_result& sheet : project.shaped_sheet_results) {
    t_stock entry;
    bool known = sheet.copy_source_stock(entry, project.stock);
    for (const t_shaped_piece& piece : sheet.pieces) {
      t_part part;
      // The test of the sheet comes first, so no piece is looked up once its sheet is unknown. One
      // failed piece ends the loop and rejects the whole sheet.
      if (!known || !piece.copy_source_part(part, project.parts)) {
        known = false;
        break;
      }
      part.material = sheet.sheet_shape.material;
      used_parts.add_or_increase(part, sheet.quantity);
    }
    // A result that names no part or sheet of the lists (they were edited)
    // leaves the used lists empty rather than wrong.
    if (!known) {
      // The indexes still describe the entries dropped here, so the function must return without
      // using them again.
      project.used_shaped_sheets.clear();
      project.used_shaped_parts.clear();
      return;
    }
    // The sheet is counted only after all its pieces have been found.
    used_sheets.add_or_increase(entry, sheet.quantity);
    project.shaped_material_summary.add_shaped_sheet_result(sheet);
  }
}
