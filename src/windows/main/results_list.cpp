#include "windows/main/results_list.h"

#include "texts/message_table.h"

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

std::string result_toggle_label(int combined_index, int quantity)
{
  return "# " + std::to_string(static_cast<long long>(combined_index) + 1) + " (" + std::to_string(quantity) + "x)";
}

std::string result_toggle_tooltip(int quantity)
{
  return std::string(message_texts[msg_quantity]) + ":" + std::to_string(quantity);
}
