/*
 * Empties a project's result lists and summaries, and drops the copies kept for undoing an
 * acceptance.
 */
#include "project/project_document.h"

void t_project_document::clear_results()
{
  // The grouping flag, scales and times are not reset here and keep their last values.
  sheet_results.clear();
  bar_results.clear();
  shaped_sheet_results.clear();
  used_sheets.clear();
  used_sheet_parts.clear();
  sheet_reusable_wastes.clear();
  sheet_scrap.clear();
  sheet_material_summary.clear();
  used_bars.clear();
  used_bar_parts.clear();
  bar_reusable_wastes.clear();
  bar_scrap.clear();
  bar_material_summary.clear();
  used_shaped_sheets.clear();
  used_shaped_parts.clear();
  shaped_material_summary.clear();
}

void t_project_document::release_undo_copies()
{
  saved_parts_list.reset();
  saved_stock_list.reset();
  inventory_debit.release();
}
