/*
 * Applies a hand edit straight to the contours of a nested sheet and then brings the derived
 * figures back in line with them. Both edits check their input before touching anything and end by
 * counting the pieces inside holes again. A removal also takes the sheet out of the material
 * summary first and adds it back once area and cost are final. Note that area_covered is a share
 * of the sheet's area, not an area.
 */
#include "layout_editor/shaped_sheet_edits.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "project/project_document.h"
#include "project/shaped_result.h"

namespace {

double contour_area(const t_shape& shape)
{
  // The sign of the polygon's area is dropped, so the direction in which the contour runs does not
  // matter.
  if (shape.polygon)
    return std::fabs(shape.polygon->compute_area());
  if (shape.circle)
    return M_PI * shape.circle->radius * shape.circle->radius;
  return 0;
}

bool valid_index(const t_shaped_sheet_result& sheet, int index)
{
  return index >= 0 && index < sheet.num_pieces();
}

void count_nesting(const t_project_document& project, t_shaped_sheet_result& sheet)
{
  sheet.count_pieces_inside_holes(project.technical_parameters.true_shape.precision);
}

}  // namespace

double shaped_piece_area(const t_shaped_piece& piece)
{
  double area = contour_area(piece.main_shape);
  for (const t_hole& hole : piece.holes)
    area -= contour_area(hole.shape);
  return area > 0 ? area : 0;
}

bool remove_shaped_piece(t_project_document& project, t_shaped_sheet_result& sheet, int index)
{
  if (!valid_index(sheet, index))
    return false;
  project.shaped_material_summary.remove_shaped_sheet_result(sheet);

  const double sheet_area = contour_area(sheet.sheet_shape.main_shape);
  // The old share is kept because the cost is scaled by new over old: with 0.8 covered and a piece
  // of 0.2 removed, a cost of 40 becomes 30.
  const double before = sheet.area_covered;
  const double removed =
      sheet_area > 0 ? shaped_piece_area(sheet.pieces[static_cast<std::size_t>(index)]) / sheet_area : 0;
  std::swap(sheet.pieces[static_cast<std::size_t>(index)], sheet.pieces.back());
  sheet.pieces.pop_back();
  // An empty sheet covers nothing, whatever rounding the engine's figure had.
  sheet.area_covered = sheet.pieces.empty() ? 0 : std::fmax(before - removed, 0);
  // The cost is the sheet's price shared out by the covered area.
  if (before > 0)
    sheet.sheet_shape.solution_cost *= sheet.area_covered / before;

  project.shaped_material_summary.add_shaped_sheet_result(sheet);
  count_nesting(project, sheet);
  return true;
}

bool move_shaped_piece(t_project_document& project, t_shaped_sheet_result& sheet, int index, const t_point& centre,
                       double angle, double dx, double dy)
{
  if (!valid_index(sheet, index) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(angle) ||
      !std::isfinite(dx) || !std::isfinite(dy))
    return false;
  t_shaped_piece& piece = sheet.pieces[static_cast<std::size_t>(index)];
  // The turn comes before the shift because the centre is given for the piece where it lies now.
  if (angle != 0)
    piece.rotate_about(centre, angle);
  piece.move(dx, dy);
  // The boxes the drawing and the hit tests read follow the contours.
  piece.main_shape.update_bounds();
  for (t_hole& hole : piece.holes)
    hole.shape.update_bounds();
  count_nesting(project, sheet);
  return true;
}
