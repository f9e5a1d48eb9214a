#include "project/layout_order.h"

t_layout_position locate_layout(int combined_index, int shaped_count, int rectangular_count)
{
  if (combined_index < 0 || shaped_count < 0 || rectangular_count < 0)
    return {};
  if (combined_index < shaped_count)
    return {t_layout_position::t_kind::shaped, combined_index};
  if (combined_index - shaped_count < rectangular_count)
    return {t_layout_position::t_kind::rectangular, combined_index - shaped_count};
  return {};
}
