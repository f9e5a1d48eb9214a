// Areas, orders and groups of the input, and the preparation of every part
// and sheet in the engine's working frame.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engines/true_shape/nesting_engine.h"
#include "foundation/compare.h"

namespace {

// The starting-corner transform, about the origin: a turn and/or a reflection
// that lets the search always fill from the bottom left.
template <typename t_shape_like>
void apply_corner_transform(t_shape_like& shape, int corner, int direction)
{
  // The key is twice the corner plus one for a nonzero direction, so corner 2 with direction 1
  // gives 5. Key 0 and keys outside the table leave the shape as it is. Keys 1, 2, 5 and 6 contain
  // one reflection and the others are pure turns; set_orientation_flags depends on this split, so
  // the two must change together.
  const t_point origin{0, 0};
  switch (corner * 2 + (direction ? 1 : 0)) {
  case 1:
    shape.rotate_about(origin, 90);
    shape.mirror_x();
    break;
  case 2: shape.mirror_x(); break;
  case 3: shape.rotate_about(origin, -90); break;
  case 4: shape.rotate_about(origin, 180); break;
  case 5:
    shape.rotate_about(origin, 90);
    shape.mirror_y();
    break;
  case 6: shape.mirror_y(); break;
  case 7: shape.rotate_about(origin, 90); break;
  default: break;
  }
}

// Brings the derived values of an input hole up to date before it is copied, so that the working
// and normalized copies made from it start from current arc angles, bounds and area.
void refresh_hole(t_hole& hole, double precision)
{
  if (hole.shape.polygon) {
    hole.shape.polygon->update_arc_angles(precision);
    hole.shape.polygon->update_bounds();
    hole.shape.polygon->update_area();
  } else if (hole.shape.circle) {
    hole.shape.circle->update_area();
    hole.shape.circle->update_bounds();
  }
}

double hole_area(t_hole& hole)
{
  if (hole.shape.polygon) {
    hole.shape.polygon->update_bounds();
    hole.shape.polygon->update_area();
    // The absolute value makes the result independent of the contour's winding, so callers can
    // simply subtract it.
    return std::fabs(hole.shape.polygon->area);
  }
  if (hole.shape.circle) {
    hole.shape.circle->update_area();
    hole.shape.circle->update_bounds();
    return hole.shape.circle->area;
  }
  return 0.0;
}

// Circles have no winding and pass through unchanged.
void make_hole_counter_clockwise(t_hole& hole, double precision)
{
  if (hole.shape.polygon) {
    hole.shape.polygon->make_counter_clockwise(precision);
    hole.shape.polygon->update_area();
  }
}

void update_hole_bounds(t_hole& hole)
{
  hole.shape.update_bounds();
}

// Holes are compared position by position, so the same holes listed in another order count as
// different. Two empty lists are equal.
bool holes_equal(const std::vector<t_hole>& a, const std::vector<t_hole>& b, double precision)
{
  if (a.size() != b.size())
    return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (!t_hole::equals(a[k], b[k], precision))
      return false;
  return true;
}

t_bounds box_of(const t_polygon& polygon)
{
  return polygon.bounds;
}

}  // namespace

// Also refreshes the bounds of the input shape, which order_nesting_parts reads without updating,
// so this has to run before the ordering.
void compute_part_areas(t_nesting_part& part)
{
  if (part.type == 1 && part.initial_circle) {
    part.initial_circle->update_bounds();
    part.initial_circle->update_area();
    part.area_without_holes = part.initial_circle->area;
    part.perimeter = 2.0 * std::numbers::pi * part.initial_circle->radius;
  } else if (part.type == 0 && part.initial_polygon) {
    part.initial_polygon->update_bounds();
    part.initial_polygon->update_area();
    part.initial_polygon->update_perimeter();
    part.area_without_holes = part.initial_polygon->area;
    part.perimeter = part.initial_polygon->perimeter;
  }
  // area_without_holes keeps the sign it got from the contour while area starts from its
  // magnitude. A signed area of -5000 with one hole of 300 leaves -5000 in the first field and
  // 4700 in the second.
  part.area = std::fabs(part.area_without_holes);
  for (t_hole& hole : part.holes)
    part.area -= hole_area(hole);
}

// Works like compute_part_areas: the outer area keeps its sign, and the hole areas are taken from
// its magnitude. If the type has no matching shape, the area is derived from the value already
// stored in area_without_holes.
void compute_sheet_areas(t_nesting_stock& sheet)
{
  if (sheet.type == 1 && sheet.initial_circle) {
    sheet.initial_circle->update_bounds();
    sheet.initial_circle->update_area();
    sheet.area_without_holes = sheet.initial_circle->area;
  } else if (sheet.type == 0 && sheet.initial_polygon) {
    sheet.initial_polygon->update_bounds();
    sheet.initial_polygon->update_area();
    sheet.area_without_holes = sheet.initial_polygon->area;
  }
  sheet.area = std::fabs(sheet.area_without_holes);
  for (t_hole& hole : sheet.holes)
    sheet.area -= hole_area(hole);
}

// Sorts record indexes by descending area of the input bounding box, so large parts come first.
// Boxes of 20, 50 and 20 with ascending index fields give the order 1, 0, 2. This order also feeds
// the identity grouping, which compares neighbours only.
void order_nesting_parts(const t_nesting_part_array& parts, std::vector<int32_t>& order, double precision)
{
  std::vector<double> box_area(parts.records.size(), 0.0);
  for (size_t i = 0; i < parts.records.size(); ++i) {
    const t_nesting_part& p = parts.records[i];
    const t_bounds* b = nullptr;
    if (p.type == 1 && p.initial_circle)
      b = &p.initial_circle->bounds;
    else if (p.type == 0 && p.initial_polygon)
      b = &p.initial_polygon->bounds;
    // An empty box has its maximum below its minimum; it keeps area 0 and sorts behind the real
    // shapes instead of yielding a meaningless product.
    if (b && b->max_x >= b->min_x)
      box_area[i] = (b->max_x - b->min_x) * (b->max_y - b->min_y);
  }
  order.resize(parts.records.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<int32_t>(i);
  // Merge sort: it stays in bounds even though a tolerance compare is not a
  // strict ordering.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    double da = box_area[static_cast<size_t>(a)], db = box_area[static_cast<size_t>(b)];
    if (da > db + precision)
      return true;
    if (db > da + precision)
      return false;
    // Areas within the tolerance count as equal, and the part's own index then decides, which
    // keeps the result repeatable.
    return parts.records[static_cast<size_t>(a)].index < parts.records[static_cast<size_t>(b)].index;
  });
}

// Numbers the runs of identical neighbours in the given order. Equal parts that are not adjacent
// there get different groups, so a shared number proves identity but different numbers do not
// disprove it.
void assign_part_identity_groups(t_nesting_part_array& parts, const std::vector<int32_t>& order, double precision)
{
  parts.identity_group.assign(parts.records.size(), 0);
  int32_t group = 0;
  for (size_t i = 1; i < order.size(); ++i) {
    const auto& a = parts.records[static_cast<size_t>(order[i])];
    const auto& b = parts.records[static_cast<size_t>(order[i - 1])];
    if (!nesting_parts_identical(a, b, false, precision))
      ++group;
    // The result is stored by record index, not by position in the order. With order 2, 0, 1 and
    // records 2 and 0 identical, records 0, 1 and 2 get groups 0, 1 and 0.
    parts.identity_group[static_cast<size_t>(order[i])] = group;
  }
}

// Splits the ordered sheets into runs of equal priority; sheets of one priority must be adjacent
// in the order or they form several groups. Priorities 5, 5, 3 give group numbers 0, 0, 1, last
// positions 1 and 2, and two groups.
void make_priority_groups(t_nesting_stock_array& sheets, const std::vector<int32_t>& order)
{
  sheets.priority_group_of.assign(order.size(), 0);
  sheets.priority_group_last.clear();
  if (order.empty()) {
    sheets.num_priority_groups = 0;
    return;
  }
  int32_t group = 0;
  for (size_t i = 1; i < order.size(); ++i) {
    if (sheets.records[static_cast<size_t>(order[i])].priority !=
        sheets.records[static_cast<size_t>(order[i - 1])].priority) {
      // The stored position is inclusive: it is the last sheet of the run that has just ended. The
      // final run has no successor to close it, so it is added after the loop.
      sheets.priority_group_last.push_back(static_cast<int32_t>(i - 1));
      ++group;
    }
    sheets.priority_group_of[i] = group;
  }
  sheets.priority_group_last.push_back(static_cast<int32_t>(order.size() - 1));
  sheets.num_priority_groups = group + 1;
}

void assign_sheet_identity_groups(t_nesting_stock_array& sheets, const std::vector<int32_t>& order, double precision)
{
  // Unlike the part groups, these are stored by position in the order, so entry j belongs to the
  // record order[j].
  sheets.identity_group.assign(order.size(), 0);
  for (size_t j = 1; j < order.size(); ++j) {
    bool same = nesting_sheets_identical(sheets.records[static_cast<size_t>(order[j])],
                                         sheets.records[static_cast<size_t>(order[j - 1])], precision);
    sheets.identity_group[j] = sheets.identity_group[j - 1] + (same ? 0 : 1);
  }
}

void set_orientation_flags(t_nesting_engine& engine)
{
  const int corner = engine.parameters.starting_corner;
  const int direction = engine.parameters.starting_direction;
  engine.reverse_rotation = 0;
  engine.mirror_vertically = 0;
  if (corner < 0 || corner > 3 || direction > 1)
    return;
  engine.mirror_vertically = static_cast<uint8_t>(direction);
  // The flag is set exactly when the corner transform contains a reflection, because a reflection
  // turns the sense of rotation around. Corner 1 with direction 0 is a mirror and gives 1; corner
  // 1 with direction 1 is a pure turn and gives 0.
  engine.reverse_rotation = static_cast<uint8_t>(direction ^ (corner & 1));
}

// Builds the prepared shapes in stages: the corner transform gives the working shape, turning and
// moving it to the origin gives one normalized shape per distinct angle, and growing that gives
// the offset shape. The normalized and offset lists, their hole lists and absolute_rotation_index
// share one index, so a slot must be added to or dropped from all of them together.
void prepare_polygon_part(t_nesting_part& part, const t_nesting_parameters& parameters, bool reverse_rotation)
{
  const double precision = parameters.precision;
  const int corner = parameters.starting_corner, direction = parameters.starting_direction;
  const size_t n = part.rotation_angles.size();
  part.normalized_polygons.clear();
  part.offset_polygons.clear();
  part.normalized_holes.clear();
  part.offset_holes.clear();
  part.absolute_rotation_index.clear();
  if (!part.initial_polygon)
    return;

  part.initial_polygon->update_bounds();
  part.working_polygon = std::make_unique<t_polygon>(*part.initial_polygon);
  apply_corner_transform(*part.working_polygon, corner, direction);
  part.working_polygon->update_bounds();

  t_point centre;
  polygon_rotation_center(centre, *part.initial_polygon, parameters.rotation_center,
                          t_point{part.rot_center_x, part.rot_center_y});
  // The centre is taken from the untransformed contour and replaces the value the caller supplied.
  part.rot_center_x = centre.x, part.rot_center_y = centre.y;

  part.working_holes.clear();
  for (t_hole& hole : part.holes) {
    refresh_hole(hole, precision);
    t_hole working = hole;
    apply_corner_transform(working, corner, direction);
    part.working_holes.push_back(std::move(working));
  }

  for (size_t i = 0; i < n; ++i) {
    const double angle = part.rotation_angles[i];
    // In a mirrored frame a turn has to run backwards to come out as the requested angle in the
    // caller's frame. The list of kept angles still records the requested one.
    const double turn = reverse_rotation ? -angle : angle;
    t_polygon contour(*part.working_polygon);
    contour.make_counter_clockwise(precision);
    contour.rotate_about(centre, turn);
    contour.update_bounds();
    // Moves the lower left corner of the turned box to the origin. This also cancels whatever
    // shift the choice of rotation centre introduced, so the centre does not influence the
    // normalized contour.
    const double dx = -contour.bounds.min_x, dy = -contour.bounds.min_y;
    contour.move_by(dx, dy);
    contour.update_bounds();
    contour.update_area();
    std::vector<t_hole> turned_holes;
    for (const t_hole& working : part.working_holes) {
      t_hole h = working;
      make_hole_counter_clockwise(h, precision);
      // Holes need the same centre, turn and shift as the contour, in the same order, or they
      // would drift away from their place in the part.
      h.rotate_about(centre, turn);
      h.shape.move_by(dx, dy);
      update_hole_bounds(h);
      turned_holes.push_back(std::move(h));
    }
    // A turn that gives the same shape as a kept one adds nothing to search.
    bool duplicate = false;
    for (size_t d = 0; d < part.normalized_polygons.size() && !duplicate; ++d)
      duplicate = part.normalized_polygons[d].equals(contour, precision) &&
                  holes_equal(part.normalized_holes[d], turned_holes, precision);
    if (duplicate)
      continue;
    part.normalized_polygons.push_back(std::move(contour));
    part.normalized_holes.push_back(std::move(turned_holes));
    // Only kept turns get a slot. If the third of the angles 0, 90 and 180 repeats the first, the
    // list holds 0 and 90 and num_rotations is 2, so later rotation indexes do not match positions
    // in rotation_angles.
    part.absolute_rotation_index.push_back(angle);
  }
  part.num_rotations = static_cast<int32_t>(part.normalized_polygons.size());

  // Only the first rotation is offset; the others are turned copies of it.
  const double grow = nesting_cutter_offset(parameters);
  // A negative cutter diameter counts as zero.
  const double d = std::max(parameters.cutter_diameter, 0.0);
  for (int32_t j = 0; j < part.num_rotations; ++j) {
    const t_polygon& normalized = part.normalized_polygons[static_cast<size_t>(j)];
    t_inflated_polygon offset;
    if (j == 0) {
      offset.assign_polygon(normalized);
      offset.offset_in_place(false, grow, precision, parameters.offset_tolerance);
    } else {
      offset.assign_polygon(part.offset_polygons[0]);
      // The first offset shape already contains the first kept angle, so only the difference is
      // applied: kept angles 30 and 120 give a turn of 90, or -90 when rotation is reversed.
      double delta = part.absolute_rotation_index[static_cast<size_t>(j)] - part.absolute_rotation_index[0];
      offset.rotate_about(centre, reverse_rotation ? -delta : delta);
    }
    offset.update_bounds();
    // Growing or turning moves the box away from the origin, so the offset shape is brought back
    // there. Its bounds then start at 0, and must be refreshed once more after the move.
    offset.move_by(-offset.bounds.min_x, -offset.bounds.min_y);
    offset.update_bounds();
    const t_bounds box = box_of(normalized);
    // The inflated box is the normalized box widened by the full cutter diameter on all sides. A
    // 100 by 50 shape with diameter 4 gives -4 to 104 and -4 to 54.
    offset.inflated_min_x = -d;
    offset.inflated_min_y = -d;
    offset.inflated_max_x = (box.max_x - box.min_x) + d;
    offset.inflated_max_y = (box.max_y - box.min_y) + d;
    part.offset_polygons.push_back(std::move(offset));

    std::vector<t_hole> moved = part.normalized_holes[static_cast<size_t>(j)];
    for (t_hole& h : moved) {
      // Holes are shifted by the diameter but not resized: a point at (10, 10) with diameter 4
      // moves to (14, 14).
      h.shape.move_by(d, d);
      update_hole_bounds(h);
    }
    part.offset_holes.push_back(std::move(moved));
  }
}

// Follows the polygon preparation, but the outline is the same at all angles, so one normalized
// and one offset circle serve all rotations and only the hole lists differ between slots.
void prepare_circle_part(t_nesting_part& part, const t_nesting_parameters& parameters, bool reverse_rotation)
{
  const double precision = parameters.precision;
  const int corner = parameters.starting_corner, direction = parameters.starting_direction;
  part.normalized_holes.clear();
  part.offset_holes.clear();
  part.absolute_rotation_index.clear();
  if (!part.initial_circle)
    return;
  part.initial_circle->update_bounds();
  t_point centre;
  circle_rotation_center(centre, *part.initial_circle, parameters.rotation_center,
                         t_point{part.rot_center_x, part.rot_center_y});
  part.rot_center_x = centre.x, part.rot_center_y = centre.y;

  part.working_circle = std::make_unique<t_circle>(*part.initial_circle);
  apply_corner_transform(*part.working_circle, corner, direction);
  part.working_circle->update_bounds();
  part.normalized_circle = std::make_unique<t_circle>(*part.working_circle);
  const double bx = part.normalized_circle->bounds.min_x, by = part.normalized_circle->bounds.min_y;
  part.normalized_circle->move_by(-bx, -by);
  part.normalized_circle->update_bounds();
  // Read after the move to the origin, because the holes are moved by the same amount before they
  // are turned. Turning about the circle's own centre keeps the outline in place, so one shift
  // fits all angles.
  const t_point turn_centre = part.normalized_circle->center;

  part.working_holes.clear();
  for (t_hole& hole : part.holes) {
    refresh_hole(hole, precision);
    t_hole working = hole;
    apply_corner_transform(working, corner, direction);
    part.working_holes.push_back(std::move(working));
  }
  for (double angle : part.rotation_angles) {
    // Turned the same way as polygon parts, so the reported angle is the one
    // the placed piece shows.
    const double turn = reverse_rotation ? -angle : angle;
    std::vector<t_hole> turned_holes;
    for (const t_hole& working : part.working_holes) {
      t_hole h = working;
      make_hole_counter_clockwise(h, precision);
      h.shape.move_by(-bx, -by);
      h.rotate_about(turn_centre, turn);
      update_hole_bounds(h);
      turned_holes.push_back(std::move(h));
    }
    bool duplicate = false;
    for (size_t d = 0; d < part.normalized_holes.size() && !duplicate; ++d)
      duplicate = holes_equal(part.normalized_holes[d], turned_holes, precision);
    if (duplicate)
      continue;
    part.normalized_holes.push_back(std::move(turned_holes));
    part.absolute_rotation_index.push_back(angle);
  }
  part.num_rotations = static_cast<int32_t>(part.normalized_holes.size());

  const double grow = nesting_cutter_offset(parameters);
  const double d = std::max(parameters.cutter_diameter, 0.0);
  part.offset_circle = std::make_unique<t_inflated_circle>();
  // Assigns only the plain circle part of the object; the inflated limits are filled in separately
  // below.
  static_cast<t_circle&>(*part.offset_circle) = *part.normalized_circle;
  part.offset_circle->grow_radius(grow);
  part.offset_circle->update_bounds();
  // Growing the radius pushes the box below zero, so the circle is moved until its box starts at
  // the origin again.
  part.offset_circle->move_by(-part.offset_circle->bounds.min_x, -part.offset_circle->bounds.min_y);
  part.offset_circle->update_bounds();
  const double diameter = 2.0 * part.normalized_circle->radius;
  part.offset_circle->inflated_min_x = -d;
  part.offset_circle->inflated_min_y = -d;
  part.offset_circle->inflated_max_x = diameter + d;
  part.offset_circle->inflated_max_y = diameter + d;
  for (const auto& slot : part.normalized_holes) {
    std::vector<t_hole> moved = slot;
    for (t_hole& h : moved) {
      h.shape.move_by(d, d);
      update_hole_bounds(h);
    }
    part.offset_holes.push_back(std::move(moved));
  }
}

// Spares an identical part the turning, duplicate check and offsetting. The previous part must
// already be prepared, including its orientation table, since the grid entries are copied as well.
void copy_part_preparation(t_nesting_part& part, const t_nesting_part& previous)
{
  // The part keeps its own contour and vertex tags; only the prepared shapes,
  // which are equal for identical parts, are taken over.
  if (previous.working_polygon)
    part.working_polygon = std::make_unique<t_polygon>(*previous.working_polygon);
  part.rot_center_x = previous.rot_center_x;
  part.rot_center_y = previous.rot_center_y;
  part.normalized_polygons = previous.normalized_polygons;
  part.offset_polygons = previous.offset_polygons;
  part.absolute_rotation_index = previous.absolute_rotation_index;
  part.num_rotations = previous.num_rotations;
  part.num_positions_1x = previous.num_positions_1x;
  part.index_grid = previous.index_grid;
  // The table length follows this part's own mirror setting, with one block of rotations and a
  // second one if mirroring is allowed.
  part.index_grid.resize(static_cast<size_t>((part.allow_mirror + 1) * part.num_rotations));
  part.working_holes = previous.working_holes;
  // The holes were copied from the other part, so the user data of this part's own holes is
  // written back, matched by position.
  for (size_t k = 0; k < part.working_holes.size() && k < part.holes.size(); ++k)
    part.working_holes[k].UserDefinedData = part.holes[k].UserDefinedData;
  part.normalized_holes = previous.normalized_holes;
  part.offset_holes = previous.offset_holes;
}

// Needs the final num_rotations, so it belongs after the duplicate turns are dropped. Three kept
// rotations with mirroring allowed give 6 blank entries.
void make_orientation_table(t_nesting_part& part)
{
  part.index_grid.assign(static_cast<size_t>((part.allow_mirror ? 2 : 1) * part.num_rotations), t_orientation_entry{});
}

// Sheets go through the same corner transform as the parts, so both live in one frame, and the
// normalized contour is then moved so that its box starts at the origin. A sheet has a single
// orientation, hence no rotation slots.
void prepare_polygon_sheet(t_nesting_stock& sheet, const t_nesting_parameters& parameters)
{
  const double precision = parameters.precision;
  if (!sheet.initial_polygon)
    return;
  sheet.initial_polygon->update_bounds();
  sheet.working_polygon = std::make_unique<t_polygon>(*sheet.initial_polygon);
  apply_corner_transform(*sheet.working_polygon, parameters.starting_corner, parameters.starting_direction);
  sheet.working_polygon->update_bounds();
  sheet.normalized_polygon = std::make_unique<t_inflated_polygon>();
  sheet.normalized_polygon->assign_polygon(*sheet.working_polygon);
  sheet.normalized_polygon->make_counter_clockwise(precision);
  sheet.normalized_polygon->update_bounds();
  const double mx = sheet.normalized_polygon->bounds.min_x, my = sheet.normalized_polygon->bounds.min_y;
  sheet.normalized_polygon->move_by(-mx, -my);
  sheet.normalized_polygon->update_bounds();
  sheet.working_holes.clear();
  sheet.normalized_holes.clear();
  for (t_hole& hole : sheet.holes) {
    refresh_hole(hole, precision);
    t_hole working = hole;
    apply_corner_transform(working, parameters.starting_corner, parameters.starting_direction);
    t_hole normalized = working;
    make_hole_counter_clockwise(normalized, precision);
    // The holes take the shift measured on the outer contour, not one of their own, which keeps
    // their position within the sheet.
    normalized.shape.move_by(-mx, -my);
    update_hole_bounds(normalized);
    sheet.working_holes.push_back(std::move(working));
    sheet.normalized_holes.push_back(std::move(normalized));
  }
}

void prepare_circle_sheet(t_nesting_stock& sheet, const t_nesting_parameters& parameters)
{
  if (!sheet.initial_circle)
    return;
  sheet.initial_circle->update_bounds();
  sheet.working_circle = std::make_unique<t_circle>(*sheet.initial_circle);
  apply_corner_transform(*sheet.working_circle, parameters.starting_corner, parameters.starting_direction);
  sheet.working_circle->update_bounds();
  sheet.normalized_circle = std::make_unique<t_inflated_circle>();
  static_cast<t_circle&>(*sheet.normalized_circle) = *sheet.working_circle;
  // The trim margin shrinks the usable circle: radius 500 with margin 10 becomes 490, a prepared
  // height of 980. The shift is measured after this, so the holes are placed relative to the
  // shrunken circle.
  sheet.normalized_circle->grow_radius(-sheet.TrimMargin);
  sheet.normalized_circle->update_bounds();
  const double mx = sheet.normalized_circle->bounds.min_x, my = sheet.normalized_circle->bounds.min_y;
  sheet.normalized_circle->move_by(-mx, -my);
  sheet.normalized_circle->update_bounds();
  sheet.working_holes.clear();
  sheet.normalized_holes.clear();
  for (t_hole& hole : sheet.holes) {
    refresh_hole(hole, parameters.precision);
    t_hole working = hole;
    apply_corner_transform(working, parameters.starting_corner, parameters.starting_direction);
    t_hole normalized = working;
    normalized.shape.move_by(-mx, -my);
    update_hole_bounds(normalized);
    sheet.working_holes.push_back(std::move(working));
    sheet.normalized_holes.push_back(std::move(normalized));
  }
}

namespace {

void extents_of(const t_shape& shape, double& width, double& height)
{
  width = height = 0;
  const t_bounds* b = shape.bounds();
  // A missing or empty box yields zero width and height.
  if (b && b->max_x >= b->min_x) {
    width = b->max_x - b->min_x;
    height = b->max_y - b->min_y;
  }
}

}  // namespace

// Runs after the parts are prepared, because it reads the offset polygons and writes its result
// into the normalized and offset hole lists.
void mark_fillable_holes(t_nesting_part_array& parts, const t_nesting_stock_array& sheets)
{
  // Every box that could go into a hole: each part's prepared rotations (a
  // circle by its diameter) and each sheet hole.
  std::vector<std::pair<double, double>> boxes;
  for (const t_nesting_part& p : parts.records) {
    if (p.type == 1 && p.initial_circle) {
      double diameter = 2.0 * p.initial_circle->radius;
      boxes.push_back({diameter, diameter});
    }
    for (const t_inflated_polygon& o : p.offset_polygons)
      boxes.push_back({o.bounds.max_x - o.bounds.min_x, o.bounds.max_y - o.bounds.min_y});
  }
  for (const t_nesting_stock& s : sheets.records)
    for (const t_hole& h : s.holes) {
      double w, hgt;
      extents_of(h.shape, w, hgt);
      boxes.push_back({w, hgt});
    }
  for (t_nesting_part& p : parts.records) {
    for (size_t m = 0; m < p.holes.size(); ++m) {
      if (!p.holes[m].AllowFillHole)
        continue;
      double w, h;
      extents_of(p.holes[m].shape, w, h);
      // Width is compared with width and height with height, without trying a turn, because a
      // polygon's kept rotations each contribute a box. A 50 by 30 box passes for a 60 by 40 hole
      // and a 30 by 50 box does not. Only boxes are compared, so a set flag does not prove that
      // the real shape fits.
      bool fillable = std::any_of(boxes.begin(), boxes.end(),
                                  [&](const std::pair<double, double>& b) { return b.first <= w && b.second <= h; });
      uint8_t flag = fillable ? 1 : 0;
      p.holes[m]._AllowFillHole = flag;
      // Holes keep their input position in all rotation slots, so the same index finds this hole
      // in each list.
      for (auto& slot : p.normalized_holes)
        if (m < slot.size())
          slot[m]._AllowFillHole = flag;
      for (auto& slot : p.offset_holes)
        if (m < slot.size())
          slot[m]._AllowFillHole = flag;
    }
  }
}

double widest_prepared_sheet(const t_nesting_stock_array& sheets)
{
  double widest = 0;
  for (const t_nesting_stock& s : sheets.records) {
    if (s.type == 0 && s.normalized_polygon)
      widest = std::max(widest, s.normalized_polygon->bounds.max_x);
    else if (s.type == 1 && s.normalized_circle)
      widest = std::max(widest, s.normalized_circle->bounds.max_x);
  }
  return widest;
}

// Counts changes between neighbours in the order, so equal sheets must be adjacent to count once.
// For the same order and precision the result is one more than the last number given by
// assign_sheet_identity_groups, or 0 for an empty order.
int32_t count_distinct_sheets(t_nesting_stock_array& sheets, const std::vector<int32_t>& order, double precision)
{
  int32_t count = order.empty() ? 0 : 1;
  for (size_t j = 1; j < order.size(); ++j)
    if (!nesting_sheets_identical(sheets.records[static_cast<size_t>(order[j])],
                                  sheets.records[static_cast<size_t>(order[j - 1])], precision))
      ++count;
  sheets.num_distinct = count;
  return count;
}

// Adds up the orientation entries of the first part in each run of identical neighbours, since the
// rest of a run can share its grids. The rotation counts must be final by then.
int32_t count_orientation_grids(t_nesting_part_array& parts, const std::vector<int32_t>& order, bool centre_from_shape,
                                double precision)
{
  parts.num_distinct = 0;
  parts.num_repeated_runs = 0;
  if (order.empty())
    return 0;
  auto entries = [&](int32_t i) {
    const t_nesting_part& p = parts.records[static_cast<size_t>(i)];
    return (p.allow_mirror ? 2 : 1) * p.num_rotations;
  };
  parts.num_distinct = 1;
  int32_t result = entries(order[0]);
  bool previous_identical = false;
  for (size_t i = 1; i < order.size(); ++i) {
    bool identical =
        nesting_parts_identical(parts.records[static_cast<size_t>(order[i])],
                                parts.records[static_cast<size_t>(order[i - 1])], centre_from_shape, precision);
    if (!identical) {
      ++parts.num_distinct;
      result += entries(order[i]);
    } else if (!previous_identical) {
      // Counted at the second member of a run only, so a longer run is not counted again. An order
      // A A A B C C gives 3 distinct parts and 2 repeated runs; with 2 rotations each and
      // mirroring for A alone the result is 4 + 2 + 2 = 8.
      ++parts.num_repeated_runs;
    }
    previous_identical = identical;
  }
  return result;
}
