/*
 * Builds the label and tooltip texts of the result toggles.
 */
#include "windows/main/results_list.h"

#include "texts/message_table.h"

std::string result_toggle_label(int combined_index, int quantity)
{
  // Widened before adding one, so the largest int cannot overflow.
  return "# " + std::to_string(static_cast<long long>(combined_index) + 1) + " (" + std::to_string(quantity) + "x)";
}

std::string result_toggle_tooltip(int quantity)
{
  return std::string(message_texts[msg_quantity]) + ":" + std::to_string(quantity);
}
