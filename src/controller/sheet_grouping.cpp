// Showing equal rectangular sheet results as one entry with a count, or as
// one entry per sheet.
#include "controller/run_controller.h"

bool t_run_controller::ungroup_sheet_results()
{
  t_pointer_list single;
  bool changed = false;
  while (sheet_results.length > 0) {
    auto* sheet = static_cast<t_sheet_result*>(sheet_results.first_item());
    sheet_results.remove_first();
    const int count = sheet->quantity;
    sheet->quantity = 1;
    single.append(sheet);
    if (count != 1)
      changed = true;
    for (int k = 1; k < count; ++k) {
      auto* copy = new t_sheet_result(*sheet);
      copy->quantity = 1;
      single.append(copy);
    }
  }
  sheet_results = std::move(single);
  sheet_results_grouped = 0;
  return changed;
}

bool t_run_controller::group_sheet_results()
{
  sheet_results_grouped = 0;
  t_pointer_list grouped;
  while (sheet_results.length > 0) {
    auto* sheet = static_cast<t_sheet_result*>(sheet_results.first_item());
    sheet_results.remove_first();
    t_sheet_result* equal = nullptr;
    for (t_pointer_node* node = grouped.head; node != nullptr && equal == nullptr; node = node->next)
      if (static_cast<t_sheet_result*>(node->item)->equals(*sheet, 1e-6))
        equal = static_cast<t_sheet_result*>(node->item);
    if (equal != nullptr) {
      // The merged entry stands for all of the sheets of both.
      equal->quantity += sheet->quantity;
      sheet_results_grouped = 1;
      delete sheet;
    } else {
      grouped.append(sheet);
    }
  }
  sheet_results = std::move(grouped);
  return sheet_results_grouped != 0;
}
