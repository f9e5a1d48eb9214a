/*
 * Turns a candidate's part order and orientation choices into a measured layout on one sheet. The
 * general path copies the sheet's raster grid into the thread's workspace, searches a position for
 * one part after another and paints what it places into that copy, so later parts see earlier
 * ones. Lists of identical circles on a plain rectangle take a second path, which computes rows
 * directly and keeps the better of two patterns. Both paths fill the same totals in the candidate,
 * so their results can be compared.
 */
#include "engines/true_shape/nesting_evaluation.h"

#include <algorithm>
#include <cmath>

#include "foundation/compare.h"

// A prepared circular sheet is measured by its normalized radius, which already has the trim
// margin taken off; the input circle serves only as a fallback. With no usable shape the height is
// 0, and place_candidate_on_sheet then refuses positions from row 0 upward.
double prepared_sheet_height(const t_nesting_stock& sheet)
{
  if (sheet.type == 1) {
    if (sheet.normalized_circle)
      return 2.0 * sheet.normalized_circle->radius;
    return sheet.initial_circle ? 2.0 * sheet.initial_circle->radius : 0.0;
  }
  if (!sheet.normalized_polygon)
    return 0.0;
  return sheet.normalized_polygon->bounds.max_y - sheet.normalized_polygon->bounds.min_y;
}

t_point prepared_size(const t_nesting_part& part, int32_t rotation)
{
  const t_bounds* b = nullptr;
  // A circle has one offset shape for all its rotations, so the rotation index is ignored for it.
  // Polygons are looked up by kept rotation, and an index out of range gives a zero size.
  if (part.type == 1 && part.offset_circle)
    b = &part.offset_circle->bounds;
  else if (rotation >= 0 && rotation < static_cast<int32_t>(part.offset_polygons.size()))
    b = &part.offset_polygons[static_cast<size_t>(rotation)].bounds;
  if (!b)
    return {0, 0};
  return {b->max_x - b->min_x, b->max_y - b->min_y};
}

namespace {

bool same_pass_entries(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int pass)
{
  if (a.size() != b.size())
    return false;
  for (size_t k = 0; k < a.size(); ++k)
    if ((a[k] != 0) != (b[k] != 0))
      return false;
  (void)pass;
  return true;
}

// The vector only grows, so a reused candidate may hold stale entries at its end; placed_count
// tells how many are valid.
void make_room_for_placements(t_nesting_candidate& c)
{
  const auto n = static_cast<size_t>(std::max<int32_t>(c.part_count, 0));
  if (c.placements.size() < n)
    c.placements.resize(n);
}

}  // namespace

void place_candidate_on_sheet(t_nesting_candidate& c, const t_sheet_search& s, t_evaluation_workspace& w)
{
  const t_nesting_parameters& p = *s.parameters;
  const t_nesting_part_array& parts = *s.parts;
  const std::vector<int32_t>& list = *s.part_list;
  const bool plain_search = p.cutter_type != 0 && s.plain_grids && !s.plain_grids->empty();
  c.placed_count = 0;
  c.placed_area = 0;
  c.top_sum = 0;
  c.bounds.reset();
  make_room_for_placements(c);
  const int32_t sheet_grid = s.sheet->index_grid;
  if (sheet_grid >= 0 && sheet_grid < static_cast<int32_t>(s.sheet_grids->size()))
    w.working = (*s.sheet_grids)[static_cast<size_t>(sheet_grid)];
  else
    w.working = t_raster_grid{};
  if (w.working.row_begin.empty())
    w.working.row_begin.push_back(0);
  t_position_cache& cache = plain_search ? w.plain_cache : w.cache;
  // The cache is reset once per candidate and carried from pass 0 into pass 1, during which the
  // layout only gains parts.
  cache.assign(static_cast<size_t>(s.num_grids), t_grid_position{0, -1});
  const int32_t n = c.part_count;
  w.placed.assign(static_cast<size_t>(n), 0);
  const double h = prepared_sheet_height(*s.sheet);

  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && c.placed_count == n)
      break;
    // Failures count for one pass only, while the placed flags last through both, so pass 1
    // retries just the parts that are still missing.
    w.failed.assign(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
      if (w.placed[static_cast<size_t>(i)])
        continue;
      // Two lookups are chained here: order gives a position in the part list, and the list gives
      // the record index. Choices are stored by list position but identity groups by record index,
      // so the two must not be swapped.
      const int32_t list_position = c.order[static_cast<size_t>(i)];
      const int32_t index = list[static_cast<size_t>(list_position)];
      const t_nesting_part& part = parts.records[static_cast<size_t>(index)];
      const std::vector<uint8_t>& choices = c.choices[static_cast<size_t>(list_position)];
      // An identical part that has just failed with the same orientations on
      // the same layout cannot fit either.
      if (i > 0 && w.failed[static_cast<size_t>(i - 1)]) {
        const int32_t before_position = c.order[static_cast<size_t>(i - 1)];
        const int32_t before = list[static_cast<size_t>(before_position)];
        if (parts.identity_group[static_cast<size_t>(before)] == parts.identity_group[static_cast<size_t>(index)] &&
            same_pass_entries(c.choices[static_cast<size_t>(before_position)], choices, pass)) {
          // Passing the mark on lets a whole run of equal parts fail after a single search.
          // Nothing is painted between the two parts, so the earlier failure still holds.
          w.failed[static_cast<size_t>(i)] = 1;
          continue;
        }
      }
      s.signals.step();
      // This leaves only the inner loop; the check after it ends the passes. Parts placed so far
      // stay in the candidate.
      if (s.signals.stopped())
        break;
      const int32_t entries = std::min<int32_t>(static_cast<int32_t>(choices.size()), part.num_positions_1x);
      if (entries <= 0)
        continue;
      t_placement_request q;
      q.kind = part.type == 1 ? 1 : 0;
      q.entry_count = entries;
      q.first_grid = part.index_grid[0].grid_index;
      q.grids = plain_search ? s.plain_grids : s.grids;
      q.cache = &cache;
      q.resolution = p.resolution;
      q.sheet_height = h;
      q.scale = s.scale;
      q.choices = choices.data();
      q.pass = pass;
      q.precision = p.precision;
      t_placement_found f;
      bool ok = false;
      if (c.strategy == 0)
        ok = place_first_fit(w.working, q, c.bounds, f, s.signals);
      else if (c.strategy == 1)
        ok = place_smallest_box(w.working, q, c.bounds, f, s.signals);
      const double y = f.row * p.resolution;
      // A strategy other than 0 or 1 leaves ok false, so the part counts as failed. A position
      // whose lower edge lies exactly at the sheet height is refused too.
      if (!ok || !(y < h)) {
        w.failed[static_cast<size_t>(i)] = 1;
        continue;
      }
      const t_orientation_entry& e = part.index_grid[static_cast<size_t>(f.entry)];
      t_nesting_placement& placement = c.placements[static_cast<size_t>(c.placed_count)];
      placement.index = part.index;
      placement.UserDefinedData = part.UserDefinedData;
      placement.kind = part.type == 1 ? 1 : 0;
      placement.rotation_index = e.relative_rotation_index;
      placement.mirrored = e.mirrored;
      // Columns are in scaled units and are divided by the scale, while rows are multiplied by the
      // resolution.
      placement.x = f.column / s.scale;
      placement.y = y;
      const t_point size = prepared_size(part, e.relative_rotation_index);
      c.bounds.add_rectangle(placement.x, placement.y, size.x, size.y);
      c.top_sum += placement.y + size.y;
      ++c.placed_count;
      c.placed_area += part.area;
      const t_raster_grid& paint = (*s.grids)[static_cast<size_t>(e.grid_index)];
      int32_t pc = f.column, pr = f.row;
      if (plain_search) {
        // The painted footprint is the searched shape grown on every side;
        // centre it on the position found.
        const t_raster_grid& searched = (*s.plain_grids)[static_cast<size_t>(e.grid_index)];
        // With a painted grid 14 columns wide and a searched one 10 wide, the paint starts (14 -
        // 10) / 2 = 2 columns further left. The recorded placement keeps the position found.
        pc -= (paint.scaled_width - searched.scaled_width) / 2;
        pr -= (paint.num_rows - searched.num_rows) / 2;
      }
      paint_grid(w.working, paint, pc, pr);
      w.placed[static_cast<size_t>(i)] = 1;
    }
    if (s.signals.stopped())
      break;
  }
  c.evaluated = 1;
}

void pack_identical_circles(t_nesting_candidate& c, const t_sheet_search& s, int pattern)
{
  const t_nesting_parameters& p = *s.parameters;
  const t_nesting_part_array& parts = *s.parts;
  const std::vector<int32_t>& list = *s.part_list;
  c.placed_count = 0;
  c.placed_area = 0;
  c.top_sum = 0;
  c.bounds.reset();
  c.evaluated = 1;
  make_room_for_placements(c);
  if (list.empty() || p.cutter_type > 1)
    return;
  const t_nesting_part& first = parts.records[static_cast<size_t>(list[0])];
  if (!first.initial_circle || !s.sheet->initial_polygon)
    return;
  const double a = first.initial_circle->radius;
  const double d = std::max(0.0, p.cutter_diameter);
  const t_bounds& box = s.sheet->initial_polygon->bounds;
  double row_length = box.max_x - box.min_x;
  double height = box.max_y - box.min_y;
  if (p.starting_direction == 1)
    std::swap(row_length, height);
  // For radius 10 and cutter diameter 2 the pitch is 24 with cutter type 0 and 22 with type 1.
  const double pitch = p.cutter_type == 0 ? 2.0 * (a + d) : 2.0 * a + d;
  const double row_step = pattern == 1 ? pitch : pitch * std::sqrt(3.0) / 2.0;
  double x = 0, y = 0;
  int parity = 0;
  for (size_t i = 0; i < list.size();) {
    // On a 100 by 50 sheet with pitch 20, staggered rows hold 5 + 4 = 9 circles, since a third row
    // would need 54.64, and square rows hold 10. At height 55 the staggered pattern wins with 14,
    // which is why both are tried.
    if (x + pitch <= row_length + p.precision && y + pitch <= height + p.precision) {
      const t_nesting_part& part = parts.records[static_cast<size_t>(list[i])];
      t_nesting_placement& placement = c.placements[static_cast<size_t>(c.placed_count)];
      placement.index = part.index;
      placement.UserDefinedData = part.UserDefinedData;
      placement.kind = first.type == 1 ? 1 : 0;
      placement.rotation_index = 0;
      placement.mirrored = 0;
      placement.x = x;
      placement.y = y;
      c.bounds.add_rectangle(x, y, 2.0 * a, 2.0 * a);
      c.top_sum += y + 2.0 * a;
      ++c.placed_count;
      c.placed_area += first.area;
      x += pitch;
      ++i;
      continue;
    }
    // A new row, while it still fits.
    if (y + row_step + pitch > height + p.precision)
      break;
    y += row_step;
    if (pattern == 1) {
      x = 0;
    } else {
      x = parity == 0 ? pitch / 2.0 : 0.0;
      parity = 1 - parity;
    }
  }
}

bool try_circle_packing(t_nesting_candidate& c, const t_sheet_search& s)
{
  const t_nesting_parameters& p = *s.parameters;
  c.placed_count = 0;
  c.placed_area = 0;
  const std::vector<int32_t>& list = *s.part_list;
  if (list.empty() || !nesting_parts_all_identical(*s.parts, list, p.rotation_center != 0, p.precision))
    return false;
  const t_nesting_part& first = s.parts->records[static_cast<size_t>(list[0])];
  if (!s.sheet->initial_polygon || !s.sheet->initial_polygon->is_axis_aligned_rectangle(p.precision) ||
      s.sheet->num_holes() != 0 || !first.initial_circle || first.type != 1)
    return false;
  pack_identical_circles(c, s, 0);
  t_nesting_candidate square;
  allocate_candidate(square, *s.parts, list, c.tolerance);
  pack_identical_circles(square, s, 1);
  // A tie keeps the staggered layout.
  if (compare_candidates(square, c) == 1)
    copy_candidate(c, square);
  return true;
}
