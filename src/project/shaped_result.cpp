/*
 * Compares, moves, clears and analyses the pieces nested on a true-shape sheet. A piece is an
 * outer contour plus its holes, and every operation treats the two together. Sheet equality builds
 * on piece equality, and the nesting count works from freshly measured boxes.
 */
#include "project/shaped_result.h"

#include "foundation/compare.h"

namespace {

// Holes are compared by position, so the same holes in another order count as different.
bool holes_equal(const std::vector<t_hole>& a, const std::vector<t_hole>& b, double tolerance)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!t_hole::equals(a[i], b[i], tolerance))
      return false;
  return true;
}

// The box of a contour, measured afresh: stored bounds may be stale, and a
// circle read from a file carries none worth trusting.
bool fresh_bounds(const t_shape& shape, t_bounds& out)
{
  if (shape.empty())
    return false;
  // Measuring a copy leaves the const contour and its stored bounds untouched.
  t_shape copy(shape);
  copy.update_bounds();
  const t_bounds* box = copy.bounds();
  if (box == nullptr)
    return false;
  out = *box;
  return true;
}

}  // namespace

void t_shaped_piece::free_holes()
{
  // Clears the outer contour as well as the holes; shrink_to_fit asks for the memory back, since
  // clear alone keeps the capacity.
  main_shape.clear();
  holes.clear();
  holes.shrink_to_fit();
}

// inside_other_part is not compared: it is derived from the other pieces on the sheet, not a
// property of the piece itself.
bool t_shaped_piece::equals(const t_shaped_piece& other, double tolerance) const
{
  return shapes_equal(main_shape, other.main_shape, tolerance) && holes.size() == other.holes.size() &&
         wide_strings_equal(customer, other.customer) && wide_strings_equal(label, other.label) &&
         color == other.color && mirrored == other.mirrored &&
         nearly_equal(rotated_angle, other.rotated_angle, tolerance) &&
         nearly_equal(rotation_step, other.rotation_step, tolerance) && holes_equal(holes, other.holes, tolerance);
}

// Holes have their own coordinates, so they must be shifted by the same amount or they would stay
// behind.
void t_shaped_piece::move(double dx, double dy)
{
  main_shape.move_by(dx, dy);
  for (t_hole& hole : holes)
    hole.shape.move_by(dx, dy);
}

// Contour and holes turn about the same centre, which keeps each hole in its place within the
// piece. rotated_angle is not changed here.
void t_shaped_piece::rotate_about(const t_point& centre, double angle)
{
  main_shape.rotate_about(centre, angle);
  for (t_hole& hole : holes)
    hole.shape.rotate_about(centre, angle);
}

// Material, label and the other plain fields of the sheet shape keep their values.
void t_shaped_sheet_result::free_contents()
{
  pieces.clear();
  pieces.shrink_to_fit();
  sheet_shape.main_shape.clear();
  sheet_shape.holes.clear();
  sheet_shape.holes.shrink_to_fit();
  area_covered = 0;
}

// Pieces are matched by index, so order matters. area_covered is not compared.
bool t_shaped_sheet_result::equals(const t_shaped_sheet_result& other, double tolerance) const
{
  const t_sheet_shape& a = sheet_shape;
  const t_sheet_shape& b = other.sheet_shape;
  if (!shapes_equal(a.main_shape, b.main_shape, tolerance) || a.holes.size() != b.holes.size() ||
      pieces.size() != other.pieces.size() || !wide_strings_equal(a.material, b.material) ||
      !wide_strings_equal(a.label, b.label) || a.priority != b.priority || !nearly_equal(a.trim, b.trim, tolerance) ||
      !nearly_equal(a.solution_cost, b.solution_cost, tolerance) || !holes_equal(a.holes, b.holes, tolerance))
    return false;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!pieces[i].equals(other.pieces[i], tolerance))
      return false;
  return true;
}

// Counts, for each piece, how many other pieces have a hole whose box takes in the piece's box. If
// C lies in a hole of B and B in a hole of A, C gets 2, B 1 and A 0. Boxes are compared, not the
// contours themselves.
void t_shaped_sheet_result::count_pieces_inside_holes(double tolerance)
{
  const std::size_t n = pieces.size();
  std::vector<t_bounds> piece_box(n);
  std::vector<bool> has_box(n, false);
  std::vector<std::vector<t_bounds>> hole_boxes(n);
  // All boxes are measured once here, because the pairwise loop below reads them repeatedly.
  for (std::size_t i = 0; i < n; ++i) {
    has_box[i] = fresh_bounds(pieces[i].main_shape, piece_box[i]);
    for (const t_hole& hole : pieces[i].holes) {
      t_bounds box;
      if (fresh_bounds(hole.shape, box))
        hole_boxes[i].push_back(box);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Starting from zero makes repeated calls give the same count; a piece without a box keeps 0.
    pieces[i].inside_other_part = 0;
    if (!has_box[i])
      continue;
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i)
        continue;
      for (const t_bounds& hole_box : hole_boxes[j]) {
        if (piece_box[i].fits_inside(hole_box, tolerance)) {
          ++pieces[i].inside_other_part;
          // One fitting hole is enough, so each other piece adds at most 1.
          break;
        }
      }
    }
  }
}
