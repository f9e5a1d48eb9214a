#include "project/sheet_grouping.h"

#include "project/project_document.h"

#include <memory>
#include <vector>

bool ungroup_sheet_results(t_project_document& project)
{
  std::vector<std::unique_ptr<t_sheet_result>> grouped = project.sheet_results.take_all();
  bool changed = false;
  for (std::unique_ptr<t_sheet_result>& sheet : grouped) {
    const int count = sheet->quantity;
    sheet->quantity = 1;
    if (count != 1)
      changed = true;
    t_sheet_result& single = project.sheet_results.append(std::move(sheet));
    for (int k = 1; k < count; ++k)
      project.sheet_results.append(std::make_unique<t_sheet_result>(single));
  }
  project.sheet_results_grouped = 0;
  return changed;
}

bool group_sheet_results(t_project_document& project)
{
  project.sheet_results_grouped = 0;
  std::vector<std::unique_ptr<t_sheet_result>> single = project.sheet_results.take_all();
  for (std::unique_ptr<t_sheet_result>& sheet : single) {
    t_sheet_result* equal = nullptr;
    for (t_sheet_result& kept : project.sheet_results)
      if (equal == nullptr && kept.equals(*sheet, 1e-6))
        equal = &kept;
    if (equal != nullptr) {
      // The merged entry stands for all of the sheets of both.
      equal->quantity += sheet->quantity;
      project.sheet_results_grouped = 1;
    } else {
      project.sheet_results.append(std::move(sheet));
    }
  }
  return project.sheet_results_grouped != 0;
}
