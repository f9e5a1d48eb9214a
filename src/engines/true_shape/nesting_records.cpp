/*
 * Resets, deep-copies and compares the part and stock records, and picks orientations of a
 * prepared part by the bounds or angle of its rotations. Identity is judged on the shapes, holes
 * and settings as they were given, not on the working or normalized shapes derived from them. The
 * orientation queries need the prepared tables instead: they choose a rotation from
 * normalized_polygons, then translate it to an entry through index_grid. Nothing here keeps state
 * between calls.
 */
#include "engines/true_shape/nesting_records.h"

#include <cmath>

#include "foundation/compare.h"

void init_nesting_part(t_nesting_part& part)
{
  // Move-assigning a fresh record also destroys whatever shapes the old one owned, so a record
  // already in use may be passed.
  part = t_nesting_part{};
}

void free_nesting_part(t_nesting_part& part)
{
  // These three values are saved across the reset. Afterwards num_positions_1x can be larger than
  // the emptied index_grid, so it must not be used alone as a loop bound.
  double cx = part.rot_center_x, cy = part.rot_center_y;
  int32_t positions = part.num_positions_1x;
  part = t_nesting_part{};
  part.rot_center_x = cx, part.rot_center_y = cy;
  part.num_positions_1x = positions;
}

// The unique_ptr members make the record move-only, hence the copy field by field. A field added
// to the struct must be added here too, or copies silently keep its default.
t_nesting_part copy_nesting_part(const t_nesting_part& from)
{
  t_nesting_part to;
  to.type = from.type;
  to.holes = from.holes;
  to.working_holes = from.working_holes;
  to.normalized_holes = from.normalized_holes;
  to.offset_holes = from.offset_holes;
  to.initial_polygon = copy_owned(from.initial_polygon);
  to.working_polygon = copy_owned(from.working_polygon);
  to.normalized_polygons = from.normalized_polygons;
  to.offset_polygons = from.offset_polygons;
  to.initial_circle = copy_owned(from.initial_circle);
  to.working_circle = copy_owned(from.working_circle);
  to.normalized_circle = copy_owned(from.normalized_circle);
  to.offset_circle = copy_owned(from.offset_circle);
  to.index_grid = from.index_grid;
  to.allow_mirror = from.allow_mirror;
  to.UserDefinedData = from.UserDefinedData;
  to.num_rotations = from.num_rotations;
  to.num_positions_1x = from.num_positions_1x;
  to.index = from.index;
  to.absolute_rotation_index = from.absolute_rotation_index;
  to.rotation_angles = from.rotation_angles;
  to.area = from.area;
  to.area_without_holes = from.area_without_holes;
  to.rotation_step = from.rotation_step;
  to.perimeter = from.perimeter;
  to.rot_center_x = from.rot_center_x;
  to.rot_center_y = from.rot_center_y;
  return to;
}

// Written out by hand for the same reason as the part copy, and to be extended with each new field
// of the stock record.
t_nesting_stock copy_nesting_stock(const t_nesting_stock& from)
{
  t_nesting_stock to;
  to.type = from.type;
  to.initial_polygon = copy_owned(from.initial_polygon);
  to.working_polygon = copy_owned(from.working_polygon);
  to.normalized_polygon = copy_owned(from.normalized_polygon);
  to.initial_circle = copy_owned(from.initial_circle);
  to.working_circle = copy_owned(from.working_circle);
  to.normalized_circle = copy_owned(from.normalized_circle);
  to.UserDefinedData = from.UserDefinedData;
  to.holes = from.holes;
  to.working_holes = from.working_holes;
  to.normalized_holes = from.normalized_holes;
  to.index_grid = from.index_grid;
  to.priority = from.priority;
  to.index = from.index;
  to.TrimMargin = from.TrimMargin;
  to.area = from.area;
  to.area_without_holes = from.area_without_holes;
  return to;
}

void init_nesting_stock(t_nesting_stock& sheet)
{
  sheet = t_nesting_stock{};
}

void free_nesting_stock(t_nesting_stock& sheet)
{
  sheet = t_nesting_stock{};
}

void free_nesting_part_array(t_nesting_part_array& parts)
{
  // The grouping table and its counts are cleared along with the records, so no group index
  // outlives the part it refers to.
  parts = t_nesting_part_array{};
}

void free_nesting_stock_array(t_nesting_stock_array& sheets)
{
  sheets = t_nesting_stock_array{};
}

namespace {

// Holes are matched by position: the same holes listed in another order count as different.
bool holes_equal(const std::vector<t_hole>& a, const std::vector<t_hole>& b, double precision)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!t_hole::equals(a[i], b[i], precision))
      return false;
  return true;
}

// Compares position by position, so {0, 90} and {90, 0} differ although they allow the same
// angles.
bool angles_equal(const t_nesting_part& a, const t_nesting_part& b, double precision)
{
  if (a.rotation_angles.size() != b.rotation_angles.size())
    return false;
  for (size_t i = 0; i < a.rotation_angles.size(); ++i)
    if (std::fabs(a.rotation_angles[i] - b.rotation_angles[i]) > precision)
      return false;
  return true;
}

}  // namespace

bool nesting_parts_identical(const t_nesting_part& a, const t_nesting_part& b, bool centre_from_shape, double precision)
{
  if (a.type != b.type || a.holes.size() != b.holes.size())
    return false;
  // Circles skip the rotation step and rotation centre, which are compared for polygons only.
  if (a.type == 1) {
    if (!a.initial_circle || !b.initial_circle || !a.initial_circle->equals(*b.initial_circle, precision))
      return false;
    if (a.allow_mirror != b.allow_mirror || !angles_equal(a, b, precision))
      return false;
  } else {
    if (!nearly_equal(a.rotation_step, b.rotation_step, precision) || a.allow_mirror != b.allow_mirror ||
        !angles_equal(a, b, precision))
      return false;
    if (!centre_from_shape && (!nearly_equal(a.rot_center_x, b.rot_center_x, precision) ||
                               !nearly_equal(a.rot_center_y, b.rot_center_y, precision)))
      return false;
    // A missing contour means not identical, so two parts whose type is not set never match, even
    // with all their fields equal.
    if (!a.initial_polygon || !b.initial_polygon || !a.initial_polygon->equals(*b.initial_polygon, precision))
      return false;
  }
  return holes_equal(a.holes, b.holes, precision);
}

// Only type, initial shape and holes count; sheets differing in priority, trim margin or caller's
// id still match.
bool nesting_sheets_identical(const t_nesting_stock& a, const t_nesting_stock& b, double precision)
{
  if (a.type != b.type)
    return false;
  if (a.type == 1) {
    if (!a.initial_circle || !b.initial_circle || !a.initial_circle->equals(*b.initial_circle, precision))
      return false;
  } else if (!a.initial_polygon || !b.initial_polygon || !a.initial_polygon->equals(*b.initial_polygon, precision)) {
    return false;
  }
  return holes_equal(a.holes, b.holes, precision);
}

// Compares neighbours in the list only, so small differences can add up: with precision 0.5,
// angles 0, 0.4 and 0.8 pass although the ends differ by 0.8. A list of one or none gives true.
// The list must hold valid positions in parts.records, as they are not checked.
bool nesting_parts_all_identical(const t_nesting_part_array& parts, const std::vector<int32_t>& list,
                                 bool centre_from_shape, double precision)
{
  for (size_t i = 1; i < list.size(); ++i)
    if (!nesting_parts_identical(parts.records[static_cast<size_t>(list[i - 1])],
                                 parts.records[static_cast<size_t>(list[i])], centre_from_shape, precision))
      return false;
  return true;
}

namespace {

// Finds the first entry at or after `from` that uses the rotation, mirrored or not. When there is
// none, the rotation number itself comes back, not -1, so the result need not be an entry that
// exists.
int32_t first_entry_of_rotation(const t_nesting_part& part, int32_t rotation, int32_t from)
{
  int32_t filled = std::min<int32_t>(part.num_positions_1x, static_cast<int32_t>(part.index_grid.size()));
  for (int32_t e = from; e < filled; ++e)
    if (part.index_grid[static_cast<size_t>(e)].relative_rotation_index == rotation)
      return e;
  return rotation;
}

}  // namespace

int32_t orientation_of_least_height(const t_nesting_part& part, double precision)
{
  int32_t best = 0;
  if (part.type == 0 && !part.normalized_polygons.empty()) {
    double height = part.normalized_polygons[0].bounds.max_y - part.normalized_polygons[0].bounds.min_y;
    for (int32_t r = 1; r < static_cast<int32_t>(part.normalized_polygons.size()); ++r) {
      const t_bounds& b = part.normalized_polygons[static_cast<size_t>(r)].bounds;
      // A later rotation must be lower by more than the precision, so near ties keep the earlier
      // one: with precision 0.01, height 9.995 does not replace 10, but 9.98 does.
      if (b.max_y - b.min_y < height - precision)
        best = r, height = b.max_y - b.min_y;
    }
  }
  return first_entry_of_rotation(part, best, 0);
}

int32_t orientation_of_least_width(const t_nesting_part& part, double precision)
{
  int32_t best = 0;
  if (part.type == 0 && !part.normalized_polygons.empty()) {
    double width = part.normalized_polygons[0].bounds.max_x - part.normalized_polygons[0].bounds.min_x;
    for (int32_t r = 1; r < static_cast<int32_t>(part.normalized_polygons.size()); ++r) {
      const t_bounds& b = part.normalized_polygons[static_cast<size_t>(r)].bounds;
      if (b.max_x - b.min_x < width - precision)
        best = r, width = b.max_x - b.min_x;
    }
  }
  if (part.num_positions_1x < 2)
    return best;
  // The lookup starts at entry 1, so entry 0 is reached only through the fallback: with entries
  // for rotations {0, 1} and best 0, nothing is found from 1 on and 0 is returned.
  return first_entry_of_rotation(part, best, 1);
}

int32_t orientation_of_least_box(const t_nesting_part& part)
{
  int32_t best = 0;
  if (part.type == 0 && !part.normalized_polygons.empty()) {
    auto area = [](const t_bounds& b) { return (b.max_x - b.min_x) * (b.max_y - b.min_y); };
    double best_area = area(part.normalized_polygons[0].bounds);
    for (int32_t r = 1; r < static_cast<int32_t>(part.normalized_polygons.size()); ++r) {
      double a = area(part.normalized_polygons[static_cast<size_t>(r)].bounds);
      // No tolerance here: any smaller area wins, and an equal one, such as 2 x 10 after 4 x 5,
      // leaves the earlier rotation.
      if (a < best_area)
        best = r, best_area = a;
    }
  }
  return first_entry_of_rotation(part, best, 0);
}

int32_t orientation_turned_by(const t_nesting_part& part, int32_t e, double delta, double precision)
{
  int32_t filled = std::min<int32_t>(part.num_positions_1x, static_cast<int32_t>(part.index_grid.size()));
  if (e < 0 || e >= filled)
    return -1;
  // An entry whose rotation has no angle in the table counts as 0 degrees.
  auto angle_of = [&](int32_t entry) {
    int32_t r = part.index_grid[static_cast<size_t>(entry)].relative_rotation_index;
    return (r >= 0 && r < static_cast<int32_t>(part.absolute_rotation_index.size()))
               ? part.absolute_rotation_index[static_cast<size_t>(r)]
               : 0.0;
  };
  // The target is not wrapped at a full turn: 270 plus 180 looks for 450, not 90.
  double target = angle_of(e) + delta;
  for (int32_t k = e + 1; k < filled; ++k) {
    double angle = angle_of(k);
    if (std::fabs(angle - target) <= precision)
      return k;
    // Stops at the first angle beyond the target, which relies on entries being in ascending order
    // of angle. With 0, 90, 180 and a target of 45, the scan ends at 90 with -1.
    if (compare_with_tolerance(target, angle, precision) < 0)
      return -1;
  }
  return -1;
}
