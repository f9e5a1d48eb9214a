/*
 * Turns one running index over three result lists into a list and a position within it, the
 * document variants only supplying the list sizes.
 */
#include "project/layout_order.h"

#include "project/project_document.h"

t_layout_position locate_layout(int combined_index, int shaped_count, int rectangular_count, int bar_count)
{
  if (combined_index < 0 || shaped_count < 0 || rectangular_count < 0 || bar_count < 0)
    return {};
  // With 2 shaped, 3 rectangular and 1 bar result, index 4 gives rectangular position 2 and index
  // 5 gives bar position 0. Subtracting the counts, rather than adding them up, cannot overflow.
  if (combined_index < shaped_count)
    return {t_layout_position::t_kind::shaped, combined_index};
  if (combined_index - shaped_count < rectangular_count)
    return {t_layout_position::t_kind::rectangular, combined_index - shaped_count};
  if (combined_index - shaped_count - rectangular_count < bar_count)
    return {t_layout_position::t_kind::bar, combined_index - shaped_count - rectangular_count};
  return {};
}

int result_layout_count(const t_project_document& project)
{
  return static_cast<int>(project.shaped_sheet_results.size() + project.sheet_results.size() +
                          project.bar_results.size());
}

t_layout_position locate_layout(const t_project_document& project, int combined_index)
{
  return locate_layout(combined_index, static_cast<int>(project.shaped_sheet_results.size()),
                       static_cast<int>(project.sheet_results.size()), static_cast<int>(project.bar_results.size()));
}
