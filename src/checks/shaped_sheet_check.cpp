#include "checks/shaped_sheet_check.h"

#include <cstddef>

#include "project/shaped_result.h"

std::vector<t_true_shape_violation> check_shaped_piece_on_sheet(const t_shaped_sheet_result& sheet, int index,
                                                                double tolerance)
{
  std::vector<t_true_shape_violation> found;
  if (index < 0 || index >= sheet.num_pieces())
    return found;
  t_checked_region region;
  region.outer = sheet.sheet_shape.main_shape;
  for (const t_hole& hole : sheet.sheet_shape.holes)
    region.holes.push_back(hole.shape);
  std::vector<t_checked_region> pieces(sheet.pieces.size());
  for (std::size_t i = 0; i < sheet.pieces.size(); ++i) {
    pieces[i].outer = sheet.pieces[i].main_shape;
    for (const t_hole& hole : sheet.pieces[i].holes)
      pieces[i].holes.push_back(hole.shape);
  }
  t_true_shape_check_options options;
  options.tolerance = tolerance;
  for (t_true_shape_violation& v : check_true_shape_sheet(region, pieces, options))
    if (v.piece == index || v.other == index)
      found.push_back(std::move(v));
  return found;
}
