// True-shape driver: every material with a true-shape part or sheet in use
// goes, as a whole, to the nesting engine.
#include "controller/run_controller.h"

#include <algorithm>

t_solution_totals t_run_controller::optimize_true_shape(const t_run_progress& progress_function)
{
  t_solution_totals result{};
  progress_callback_ = progress_function;
  std::vector<const t_wide_string*> handled;
  for (int i = 0; i < parts.size(); ++i) {
    progress();
    if (stop_wanted()) {
      raise_status(result, run_status_stopped);
      break;
    }
    nesting_placed_count = 0;
    const t_wide_string& material = parts.parts[static_cast<std::size_t>(i)].material;
    if (std::any_of(handled.begin(), handled.end(),
                    [&](const t_wide_string* m) { return wide_strings_equal(*m, material); }))
      continue;
    if (!parts.has_used_true_shape_of_material(material) && !stock.has_used_true_shape_of_material(material))
      continue;
    handled.push_back(&material);
    t_group group = collect_group(
        [&](const t_part& p) { return wide_strings_equal(p.material, material) && p.is_true_shape_or_rectangular(); },
        [&](const t_stock& s) { return wide_strings_equal(s.material, material) && s.is_true_shape_or_rectangular(); });
    if (group.parts.empty())
      continue;
    // The nesting engine is not part of this version: the material's parts
    // stay unplaced and the run says so.
    raise_status(result, run_status_not_all_placed);
  }
  summarize_true_shape_results();
  progress();
  return result;
}
