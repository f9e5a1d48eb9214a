// One material group of a driver: its scale and its run (see
// project/integer_scale.h for the scale).
#include "controller/run_controller.h"

#include "project/integer_scale.h"

#include <vector>

// Only the records go on, without their positions and unit counts, since the scale follows from
// the values alone. On false, `failing` holds the value that run_material_group reports.
bool t_run_controller::compute_group_scale(const t_group& group, int kind, double& scale, std::int32_t& digits,
                                           t_fraction& failing) const
{
  std::vector<const t_part*> group_parts;
  for (const t_group_part& entry : group.parts)
    group_parts.push_back(entry.part);
  std::vector<const t_stock*> group_stock;
  for (const t_group_stock& entry : group.stock)
    group_stock.push_back(entry.stock);
  return compute_records_scale(group_parts, group_stock, technical_parameters, kind, scale, digits, failing);
}

void t_run_controller::run_material_group(t_solution_totals& result, const t_group& group,
                                          const t_wide_string& material, int scale_kind, double* scale,
                                          std::int32_t* digits, const std::function<std::int64_t()>& run)
{
  if (group.parts.empty())
    return;
  // This check must come before the run: fill_nesting_job narrows both sums to 32 bits, and
  // 2147483648 wanted pieces would no longer fit.
  if (group.stock.empty() || !group.fits_engine()) {
    raise_status(result, t_run_status::not_all_placed);
    return;
  }
  if (scale_kind != 0) {
    t_fraction failing;
    if (!compute_group_scale(group, scale_kind, *scale, *digits, failing)) {
      raise_scale_failure(result, failing);
      return;
    }
  }
  // Set before `run`, because convert_nesting_solution reads it for the sheets it builds.
  current_material_ = material;
  if (group.demanded != run())
    raise_status(result, t_run_status::not_all_placed);
  if (stop_wanted())
    raise_status(result, t_run_status::stopped);
}
