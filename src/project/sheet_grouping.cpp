/*
 * Turns repeated layouts into one counted entry and back again, for sheets and for bars. Each
 * function takes all results out of the project's list and appends them again one by one, so the
 * order of first appearance is kept. Sheets are compared with every kept entry, bars only with
 * kept ones of the same key.
 */
#include "project/sheet_grouping.h"

#include "project/project_document.h"

#include <memory>
#include <unordered_map>
#include <vector>

bool ungroup_sheet_results(t_project_document& project)
{
  std::vector<std::unique_ptr<t_sheet_result>> grouped = project.sheet_results.take_all();
  bool changed = false;
  // The count is read before it is set to 1, because the extra entries are copied from the one
  // already in the list. A count of 3 gives the moved entry and two copies; a count of 0 still
  // leaves one entry and reports a change.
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
    // The null test keeps the first match even though the loop runs on. Counts 2 and 3 of equal
    // sheets become one entry of 5.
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

bool ungroup_bar_results(t_project_document& project)
{
  std::vector<std::unique_ptr<t_bar_result>> grouped = project.bar_results.take_all();
  bool changed = false;
  for (std::unique_ptr<t_bar_result>& bar : grouped) {
    const int count = bar->quantity;
    bar->quantity = 1;
    if (count != 1)
      changed = true;
    t_bar_result& single = project.bar_results.append(std::move(bar));
    for (int k = 1; k < count; ++k)
      project.bar_results.append(std::make_unique<t_bar_result>(single));
  }
  return changed;
}

bool group_bar_results(t_project_document& project)
{
  bool merged = false;
  std::vector<std::unique_ptr<t_bar_result>> single = project.bar_results.take_all();
  // Only bars of the same pattern key can be equal: each bar searches its
  // key's group, not the whole list.
  std::unordered_map<std::size_t, std::vector<t_bar_result*>> kept_by_key;
  for (std::unique_ptr<t_bar_result>& bar : single) {
    // A new key starts with an empty group. The groups point at entries owned by the project's
    // list, so entries must not move while it grows.
    std::vector<t_bar_result*>& group = kept_by_key[bar->pattern_key()];
    t_bar_result* equal = nullptr;
    for (t_bar_result* kept : group)
      if (equal == nullptr && kept->equals(*bar))
        equal = kept;
    if (equal != nullptr) {
      equal->quantity += bar->quantity;
      merged = true;
    } else {
      group.push_back(&project.bar_results.append(std::move(bar)));
    }
  }
  return merged;
}
