// Choosing the scale of a group (see integer_scale.h).
#include "controller/run_controller.h"

#include "controller/integer_scale.h"

#include <vector>

namespace {

// The values of a group that must become whole at one scale, in the order
// they are examined.
std::vector<const t_fraction*> scaled_values(const std::vector<const t_part*>& parts,
                                             const std::vector<const t_stock*>& stock,
                                             const t_technical_parameters& parameters, int kind)
{
  std::vector<const t_fraction*> values;
  const t_rectangular_parameters& r = parameters.rectangular;
  const t_linear_parameters& l = parameters.linear;
  for (const t_part* part : parts) {
    values.push_back(&part->length);
    values.push_back(&part->width);
    if (kind == 2 && r.subtract_band_thickness_from_part_size) {
      const t_edge_band_sides& b = part->edge_band;
      values.insert(values.end(), {&b.top_thick, &b.left_thick, &b.bottom_thick, &b.right_thick});
    }
    if (kind == 2 && r.add_grinding_thickness_to_part_size) {
      const t_grinding& g = part->grinding;
      values.insert(values.end(), {&g.top_thick, &g.left_thick, &g.bottom_thick, &g.right_thick});
    }
    // The linear length takes its end grinding too, so it must scale with
    // the rest or the engine would receive it rounded.
    if (kind == 1 && l.add_grinding_thickness_to_part_size) {
      const t_grinding& g = part->grinding;
      values.insert(values.end(), {&g.left_thick, &g.right_thick});
    }
  }
  for (const t_stock* entry : stock) {
    const t_trim& t = entry->trim;
    values.insert(values.end(),
                  {&entry->length, &entry->width, &t.top_thick, &t.left_thick, &t.right_thick, &t.bottom_thick});
  }
  if (kind == 2)
    values.insert(values.end(), {&r.cutter_thickness, &r.minimal_break_width, &r.minimal_break_length_2d,
                                 &r.size_tolerance, &r.maximal_cut_length, &r.minimal_useful_size});
  else if (kind == 1)
    values.insert(values.end(),
                  {&l.cutter_thickness, &l.waste_less_equal_to, &l.waste_greater_equal_to, &l.minimal_useful_size});
  return values;
}

bool scale_values(const std::vector<const t_fraction*>& values, double& scale, std::int32_t& digits,
                  t_fraction& failing)
{
  scale = 1.0;
  digits = 0;
  for (const t_fraction* v : values)
    if (!scale_to_integer(*v, scale, digits, failing))
      return false;
  for (const t_fraction* v : values)
    if (!fits_scale_limit(*v, failing, scale))
      return false;
  return true;
}

}  // namespace

bool compute_run_scale(const t_parts_list& parts, const t_stock_list& stock, const t_technical_parameters& parameters,
                       int kind, double& scale, std::int32_t& digits, t_fraction& failing)
{
  std::vector<const t_part*> used_parts;
  for (const t_part& part : parts.parts)
    if (part.quantity != 0 && part.use_it)
      used_parts.push_back(&part);
  std::vector<const t_stock*> used_stock;
  for (const t_stock& entry : stock.stock)
    if (entry.quantity != 0 && entry.use_it)
      used_stock.push_back(&entry);
  return scale_values(scaled_values(used_parts, used_stock, parameters, kind), scale, digits, failing);
}

bool t_run_controller::compute_group_scale(const t_group& group, int kind, double& scale, std::int32_t& digits,
                                           t_fraction& failing) const
{
  std::vector<const t_part*> group_parts;
  for (const t_group_part& entry : group.parts)
    group_parts.push_back(entry.part);
  std::vector<const t_stock*> group_stock;
  for (const t_group_stock& entry : group.stock)
    group_stock.push_back(entry.stock);
  return scale_values(scaled_values(group_parts, group_stock, technical_parameters, kind), scale, digits, failing);
}

void t_run_controller::run_material_group(t_solution_totals& result, const t_group& group,
                                          const t_wide_string& material, int scale_kind, double* scale,
                                          std::int32_t* digits, const std::function<std::int64_t()>& run)
{
  if (group.parts.empty())
    return;
  if (group.stock.empty() || !group.fits_engine()) {
    raise_status(result, run_status_not_all_placed);
    return;
  }
  if (scale_kind != 0) {
    t_fraction failing;
    if (!compute_group_scale(group, scale_kind, *scale, *digits, failing)) {
      raise_scale_failure(result, failing);
      return;
    }
  }
  current_material_ = material;
  if (group.demanded != run())
    raise_status(result, run_status_not_all_placed);
  if (stop_wanted())
    raise_status(result, run_status_stopped);
}

namespace {

std::vector<const t_fraction*> sheet_values(const t_sheet_result& sheet, const t_part* part,
                                            const t_technical_parameters& parameters)
{
  const t_rectangular_parameters& r = parameters.rectangular;
  const t_board& board = sheet.board;
  std::vector<const t_fraction*> values{
      &board.length,          &board.width, &board.trim.top_thick, &board.trim.left_thick, &board.trim.bottom_thick,
      &board.trim.right_thick};
  for (const t_placed_piece& piece : sheet.pieces) {
    const t_edge_band_sides& b = piece.edge_band;
    const t_grinding& g = piece.grinding;
    values.insert(values.end(), {&piece.width, &piece.length, &b.top_thick, &b.left_thick, &b.bottom_thick,
                                 &b.right_thick, &g.top_thick, &g.left_thick, &g.bottom_thick, &g.right_thick});
  }
  values.insert(values.end(), {&r.cutter_thickness, &r.minimal_break_width, &r.minimal_break_length_2d,
                               &r.size_tolerance, &r.maximal_cut_length, &r.minimal_useful_size});
  if (part != nullptr) {
    values.insert(values.end(), {&part->length, &part->width});
    if (r.subtract_band_thickness_from_part_size) {
      const t_edge_band_sides& b = part->edge_band;
      values.insert(values.end(), {&b.top_thick, &b.left_thick, &b.bottom_thick, &b.right_thick});
    }
    if (r.add_grinding_thickness_to_part_size) {
      const t_grinding& g = part->grinding;
      values.insert(values.end(), {&g.top_thick, &g.left_thick, &g.bottom_thick, &g.right_thick});
    }
  }
  return values;
}

}  // namespace

bool compute_integer_scale(const t_sheet_result& sheet, const t_part& part, const t_technical_parameters& parameters,
                           double& scale, std::int32_t& digits, t_fraction& failing)
{
  return scale_values(sheet_values(sheet, &part, parameters), scale, digits, failing);
}

bool compute_integer_scale_for_sheet(const t_sheet_result& sheet, const t_technical_parameters& parameters,
                                     double& scale, std::int32_t& digits, t_fraction& failing)
{
  return scale_values(sheet_values(sheet, nullptr, parameters), scale, digits, failing);
}
