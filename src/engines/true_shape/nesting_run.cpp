#include "engines/true_shape/nesting_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

#include "engines/true_shape/exact_check.h"
#include "engines/true_shape/exact_contact.h"
#include "engines/true_shape/exact_fill.h"
#include "engines/true_shape/overlap_search.h"
#include "foundation/bit_mix.h"
#include "foundation/compare.h"

namespace {

using t_clock = std::chrono::steady_clock;

double seconds_since(t_clock::time_point start)
{
  return std::chrono::duration<double>(t_clock::now() - start).count();
}

void reset_results(t_nesting_engine& engine)
{
  t_nesting_results& r = engine.results;
  r.sheets.clear();
  r.sheet_count = engine.sheets.count();
  r.part_count = engine.parts.count();
  r.part_sheet.assign(static_cast<size_t>(r.part_count), r.sheet_count);
  r.sheet_result.assign(static_cast<size_t>(r.sheet_count), r.sheet_count);
  r.placed_total = 0;
  r.placed_area = 0;
}

// The next stock-order position after k holding a different kind of sheet; -1 when none.
int32_t next_different_sheet(const t_nesting_engine& engine, int32_t k)
{
  const std::vector<int32_t>& groups = engine.sheets.identity_group;
  const auto count = static_cast<int32_t>(engine.stock_order.size());
  for (int32_t j = k + 1; j < count; ++j) {
    if (static_cast<size_t>(j) >= groups.size() || groups[static_cast<size_t>(j)] != groups[static_cast<size_t>(k)])
      return j;
  }
  return -1;
}

template <typename t_op>
void for_each_shape(t_nesting_placement& p, t_op op)
{
  if (p.polygon)
    op(*p.polygon);
  if (p.circle)
    op(*p.circle);
  for (t_hole& h : p.holes) {
    if (h.shape.polygon)
      op(*h.shape.polygon);
    if (h.shape.circle)
      op(*h.shape.circle);
  }
}

void mirror_placement(t_nesting_placement& p, bool x_axis_negated)
{
  for_each_shape(p, [&](auto& shape) {
    if (x_axis_negated)
      shape.mirror_x();
    else
      shape.mirror_y();
    shape.update_bounds();
  });
  if (x_axis_negated)
    p.offset_x = -p.offset_x;
  else
    p.offset_y = -p.offset_y;
}

void rotate_placement(t_nesting_placement& p, double degrees)
{
  const t_point origin{0, 0};
  for_each_shape(p, [&](auto& shape) {
    shape.rotate_about(origin, degrees);
    shape.update_bounds();
  });
  t_point offset{p.offset_x, p.offset_y};
  offset.rotate_about(origin, degrees);
  p.offset_x = offset.x;
  p.offset_y = offset.y;
}

}  // namespace

int32_t orientation_entry_of(const t_nesting_part& part, int32_t rotation_index, uint8_t mirrored)
{
  const int32_t entries = std::min<int32_t>(part.num_positions_1x, static_cast<int32_t>(part.index_grid.size()));
  for (int32_t e = 0; e < entries; ++e) {
    const t_orientation_entry& entry = part.index_grid[static_cast<size_t>(e)];
    if (entry.relative_rotation_index == rotation_index && entry.mirrored == (mirrored ? 1 : 0))
      return e;
  }
  return -1;
}

namespace {

// A sheet's placements in exact geometry, as the slide into contact sees
// them: the free area's complement, each part's outline (containing the true
// shape) where it stands, and the distance closer than which two count as
// touching.
struct t_exact_layout {
  t_exact_region container;
  double tolerance = 0;
  double precision = 0;                                 // the run's: the rounding of a coordinate
  std::vector<std::unique_ptr<t_exact_region>> shapes;  // per orientation grid; identical parts share one
  std::vector<t_exact_piece> pieces;                    // per placement
};

bool exact_layout_of(const t_nesting_engine& engine, const t_nesting_stock& sheet, const t_nesting_candidate& layout,
                     t_exact_layout& out)
{
  const t_nesting_parameters& p = engine.parameters;
  const t_orientation_contours sheet_shape = sheet_contours(sheet);
  if (sheet_shape.outer.empty())
    return false;
  const double max_error = 0.01 * p.resolution;
  const t_exact_region free_area = exact_region_of(sheet_shape.outer, sheet_shape.holes, false, max_error);
  out.container = complement_of(free_area);
  const double extent = free_area.box.max_x - free_area.box.min_x + free_area.box.max_y - free_area.box.min_y;
  // Contacts closer than this count as touching: the raster's rows stop
  // short of their lines by the precision, and flattened arcs stray from the
  // true ones by max_error, so a layout may start that close.
  out.tolerance = std::max({4.0 * p.precision, 1.5 * max_error, 1e-10 * extent});
  out.precision = p.precision;
  out.shapes.clear();
  out.shapes.resize(engine.orientation_grids.size());
  out.pieces.assign(static_cast<size_t>(layout.placed_count), {});
  for (int32_t i = 0; i < layout.placed_count; ++i) {
    const t_nesting_placement& pl = layout.placements[static_cast<size_t>(i)];
    const t_nesting_part& part = engine.parts.records[static_cast<size_t>(pl.index)];
    const int32_t e = orientation_entry_of(part, pl.rotation_index, pl.mirrored);
    if (e < 0)
      return false;
    const auto g = static_cast<size_t>(part.index_grid[static_cast<size_t>(e)].grid_index);
    if (g >= out.shapes.size())
      return false;
    if (!out.shapes[g]) {
      const t_orientation_contours c = orientation_contours(engine, part, pl.rotation_index, pl.mirrored != 0, false);
      out.shapes[g] = std::make_unique<t_exact_region>(exact_region_of(c.outer, c.holes, true, max_error));
    }
    out.pieces[static_cast<size_t>(i)] = {out.shapes[g].get(), {pl.x, pl.y}};
  }
  return true;
}

bool boxes_meet(const t_bounds& a, const t_point& a_at, const t_bounds& b, const t_point& b_at)
{
  return a.min_x + a_at.x <= b.max_x + b_at.x && b.min_x + b_at.x <= a.max_x + a_at.x &&
         a.min_y + a_at.y <= b.max_y + b_at.y && b.min_y + b_at.y <= a.max_y + a_at.y;
}

// Directions a part may be moved in to leave another: every sixteenth of a
// turn, from straight down round.
constexpr int apart_directions = 16;

// How far piece m has to go along d (a unit vector) to no more than touch
// each of the pieces `from`. Coming back from far out along d, it first
// touches each of them where it would leave it.
double clearing_shift(const t_exact_layout& x, size_t m, const std::vector<size_t>& from, const t_point& d)
{
  const t_exact_piece& piece = x.pieces[m];
  const t_bounds& own = piece.shape->box;
  double need = 0;
  for (size_t o : from) {
    const t_exact_piece& other = x.pieces[o];
    const t_bounds& box = other.shape->box;
    // Far enough that the boxes are apart along d's larger component, and
    // more: the start of the way back is clear of the other piece.
    const double far =
        2.0 * ((own.max_x - own.min_x) + (box.max_x - box.min_x) + (own.max_y - own.min_y) + (box.max_y - box.min_y) +
               std::fabs(piece.at.x - other.at.x) + std::fabs(piece.at.y - other.at.y)) +
        1.0;
    const t_point start{piece.at.x + far * d.x, piece.at.y + far * d.y};
    // With the slide's tolerance, so that edges in line with each other
    // (parts cut from one sheet have many) slide along each other here as
    // they do there.
    const double back = free_travel(*piece.shape, start, *other.shape, other.at, {-d.x, -d.y}, far, x.tolerance);
    need = std::max(need, far - back);
  }
  // Less than that is touching as far as anything can tell.
  return need > x.precision ? need : 0.0;
}

// Whether piece m can travel `shift` along d without entering the sheet's
// border or any piece but those of `skip`. Where the way ends it may touch
// something, give or take the rounding of a coordinate: a part moved out of
// another by a fraction of a column often ends on the sheet's border or a
// third part.
bool free_way(const t_exact_layout& x, size_t m, const std::vector<size_t>& skip, const t_point& d, double shift)
{
  const t_exact_piece& piece = x.pieces[m];
  const double least = shift - std::min(0.5 * x.tolerance, x.precision);
  if (free_travel(*piece.shape, piece.at, x.container, {0, 0}, d, shift, x.tolerance) < least)
    return false;
  const t_bounds swept = swept_box(piece.shape->box, d, shift);
  for (size_t j = 0; j < x.pieces.size(); ++j) {
    if (j == m || std::find(skip.begin(), skip.end(), j) != skip.end() || !x.pieces[j].shape ||
        x.pieces[j].shape->loops.empty())
      continue;
    if (!boxes_meet(swept, piece.at, x.pieces[j].shape->box, x.pieces[j].at))
      continue;
    if (free_travel(*piece.shape, piece.at, *x.pieces[j].shape, x.pieces[j].at, d, shift, x.tolerance) < least)
      return false;
  }
  return true;
}

// Moves piece m out of the pieces `from` by the shortest way, among the
// directions tried, that enters nothing else and takes it no higher than
// `top` (in y); false when there is none.
bool move_out_of(t_exact_layout& x, size_t m, const std::vector<size_t>& from, double top)
{
  t_exact_piece& piece = x.pieces[m];
  double best = std::numeric_limits<double>::infinity();
  t_point best_d{0, 0};
  for (int k = 0; k < apart_directions; ++k) {
    const double angle = -0.5 * std::numbers::pi + 2.0 * std::numbers::pi * k / apart_directions;
    t_point d{std::cos(angle), std::sin(angle)};
    // Straight along an axis exactly, not the rounding of pi off it.
    if (std::fabs(d.x) < 1e-12)
      d.x = 0;
    if (std::fabs(d.y) < 1e-12)
      d.y = 0;
    const double shift = clearing_shift(x, m, from, d);
    if (shift >= best || piece.at.y + piece.shape->box.max_y + d.y * shift > top)
      continue;
    if (shift == 0 || free_way(x, m, from, d, shift))
      best = shift, best_d = d;
  }
  if (!std::isfinite(best))
    return false;
  piece.at.x += best_d.x * best;
  piece.at.y += best_d.y * best;
  return true;
}

}  // namespace

void slide_into_contact(const t_nesting_engine& engine, const t_nesting_stock& sheet, t_nesting_candidate& layout)
{
  const t_nesting_parameters& p = engine.parameters;
  // With cutter type 1 the search keeps the clearance on the raster alone;
  // those layouts stay as found. So does a stopped run's: the raster's
  // places are valid, and a stop must not wait for the polish.
  if (p.cutter_type != 0 || layout.placed_count == 0 || engine.stop_flag.load())
    return;
  t_exact_layout exact;
  if (!exact_layout_of(engine, sheet, layout, exact))
    return;
  compact_layout(exact.pieces, exact.container, exact.tolerance, &engine.stop_flag);
  layout.bounds.reset();
  for (int32_t i = 0; i < layout.placed_count; ++i) {
    t_nesting_placement& pl = layout.placements[static_cast<size_t>(i)];
    pl.x = exact.pieces[static_cast<size_t>(i)].at.x;
    pl.y = exact.pieces[static_cast<size_t>(i)].at.y;
    const t_point size = prepared_size(engine.parts.records[static_cast<size_t>(pl.index)], pl.rotation_index);
    layout.bounds.add_rectangle(pl.x, pl.y, size.x, size.y);
  }
}

bool move_pairs_apart(const t_nesting_engine& engine, const t_nesting_stock& sheet, t_nesting_candidate& layout,
                      const std::vector<std::pair<int32_t, int32_t>>& pairs, double top)
{
  if (engine.parameters.cutter_type != 0 || pairs.empty())
    return false;
  t_exact_layout exact;
  if (!exact_layout_of(engine, sheet, layout, exact))
    return false;
  const auto n = static_cast<int32_t>(exact.pieces.size());
  for (const auto& [a, b] : pairs) {
    if (a < 0 || b < 0 || a >= n || b >= n || a == b)
      return false;
    // The one part of the pair, else the other; each leaves whatever it
    // meets among the pairs.
    bool moved = false;
    for (const int32_t m : {a, b}) {
      std::vector<size_t> from;
      for (const auto& [c, e] : pairs)
        if (c == m || e == m)
          from.push_back(static_cast<size_t>(c == m ? e : c));
      if (move_out_of(exact, static_cast<size_t>(m), from, top)) {
        moved = true;
        break;
      }
    }
    if (!moved)
      return false;
  }
  for (int32_t i = 0; i < layout.placed_count; ++i) {
    t_nesting_placement& pl = layout.placements[static_cast<size_t>(i)];
    pl.x = exact.pieces[static_cast<size_t>(i)].at.x;
    pl.y = exact.pieces[static_cast<size_t>(i)].at.y;
  }
  return true;
}

std::vector<int32_t> select_parts_for_sheet(const t_nesting_engine& engine, int32_t position)
{
  std::vector<int32_t> list;
  const t_nesting_stock& sheet =
      engine.sheets.records[static_cast<size_t>(engine.stock_order[static_cast<size_t>(position)])];
  const std::vector<int32_t>& order = engine.part_order;
  const std::vector<int32_t>& groups = engine.parts.identity_group;
  const double precision = engine.parameters.precision;
  const auto unplaced = [&](int32_t index) {
    return engine.results.part_sheet[static_cast<size_t>(index)] == engine.results.sheet_count;
  };
  size_t i = 0;
  while (i < order.size()) {
    if (!unplaced(order[i])) {
      ++i;
      continue;
    }
    double sum = 0;
    size_t j = i;
    do {
      const int32_t index = order[j];
      if (unplaced(index)) {
        const double area = engine.parts.records[static_cast<size_t>(index)].area_without_holes;
        if (compare_with_tolerance(sum + area, sheet.area, precision) != 1) {
          list.push_back(index);
          sum += area;
        }
      }
      ++j;
    } while (j < order.size() && groups[static_cast<size_t>(order[j])] == groups[static_cast<size_t>(order[j - 1])]);
    i = j;
  }
  return list;
}

void fill_result_sheet(t_nesting_engine& engine, const t_nesting_candidate& best, t_nesting_result_sheet& result,
                       int32_t sheet_index)
{
  const t_nesting_parameters& p = engine.parameters;
  t_nesting_stock& sheet = engine.sheets.records[static_cast<size_t>(sheet_index)];
  double ox = 0, oy = 0;
  if (sheet.type == 1 && sheet.working_circle) {
    sheet.working_circle->update_bounds();
    ox = sheet.working_circle->bounds.min_x;
    oy = sheet.working_circle->bounds.min_y;
  } else if (sheet.working_polygon) {
    sheet.working_polygon->update_bounds();
    ox = sheet.working_polygon->bounds.min_x;
    oy = sheet.working_polygon->bounds.min_y;
  }
  const bool plain_search = p.cutter_type != 0;
  result.placements.clear();
  result.placements.resize(static_cast<size_t>(best.placed_count));
  for (int32_t i = 0; i < best.placed_count; ++i) {
    t_nesting_placement& pl = result.placements[static_cast<size_t>(i)];
    const t_nesting_placement& from = best.placements[static_cast<size_t>(i)];
    pl.kind = from.kind;
    pl.mirrored = from.mirrored;
    pl.rotation_index = from.rotation_index;
    pl.index = from.index;
    pl.UserDefinedData = from.UserDefinedData;
    pl.x = from.x;
    pl.y = from.y;
    const t_nesting_part& part = engine.parts.records[static_cast<size_t>(pl.index)];
    engine.results.part_sheet[static_cast<size_t>(pl.index)] = sheet_index;
    const double angle =
        (pl.rotation_index >= 0 && pl.rotation_index < static_cast<int32_t>(part.absolute_rotation_index.size()))
            ? part.absolute_rotation_index[static_cast<size_t>(pl.rotation_index)]
            : 0.0;
    const double turn = engine.reverse_rotation ? -angle : angle;
    // Where the true contour's box starts: the searched grid's box starts at
    // the position found; a cutter-offset grid holds the contour inset by the
    // offset on every side.
    double inset_x = 0, inset_y = 0;
    if (!plain_search) {
      if (part.type == 1 && part.offset_circle && part.normalized_circle) {
        inset_x = inset_y = part.offset_circle->radius - part.normalized_circle->radius;
      } else if (pl.rotation_index >= 0 && pl.rotation_index < static_cast<int32_t>(part.offset_polygons.size()) &&
                 pl.rotation_index < static_cast<int32_t>(part.normalized_polygons.size())) {
        const t_bounds& o = part.offset_polygons[static_cast<size_t>(pl.rotation_index)].bounds;
        const t_bounds& n = part.normalized_polygons[static_cast<size_t>(pl.rotation_index)].bounds;
        inset_x = ((o.max_x - o.min_x) - (n.max_x - n.min_x)) / 2.0;
        inset_y = ((o.max_y - o.min_y) - (n.max_y - n.min_y)) / 2.0;
      }
    }
    const double target_x = ox + pl.x + inset_x;
    const double target_y = oy + pl.y + inset_y;
    const bool mirror = pl.mirrored != 0;
    const bool vertically = engine.mirror_vertically != 0;
    t_point centre{part.rot_center_x, part.rot_center_y};
    const t_bounds* box = nullptr;
    if (part.type == 1 && part.working_circle) {
      pl.circle = std::make_unique<t_circle>(*part.working_circle);
      centre = part.working_circle->center;
      if (mirror)
        vertically ? pl.circle->mirror_y() : pl.circle->mirror_x();
      pl.circle->update_bounds();
      box = &pl.circle->bounds;
    } else if (part.working_polygon) {
      pl.polygon = std::make_unique<t_polygon>(*part.working_polygon);
      pl.polygon->rotate_about(centre, turn);
      if (mirror)
        vertically ? pl.polygon->mirror_y() : pl.polygon->mirror_x();
      pl.polygon->update_bounds();
      box = &pl.polygon->bounds;
    }
    if (!box)
      continue;
    pl.offset_x = target_x - box->min_x;
    pl.offset_y = target_y - box->min_y;
    if (pl.polygon) {
      pl.polygon->move_by(pl.offset_x, pl.offset_y);
      pl.polygon->update_bounds();
    }
    if (pl.circle) {
      pl.circle->move_by(pl.offset_x, pl.offset_y);
      pl.circle->update_bounds();
    }
    pl.holes = part.working_holes;
    for (t_hole& h : pl.holes) {
      h.rotate_about(centre, turn);
      if (mirror)
        vertically ? h.mirror_y() : h.mirror_x();
      h.shape.move_by(pl.offset_x, pl.offset_y);
      h.shape.update_bounds();
    }
  }
  result.placed_area = best.placed_area;
}

t_nesting_placement position_of(const t_nesting_placement& from)
{
  t_nesting_placement pl;
  pl.kind = from.kind;
  pl.index = from.index;
  pl.UserDefinedData = from.UserDefinedData;
  pl.rotation_index = from.rotation_index;
  pl.mirrored = from.mirrored;
  pl.x = from.x;
  pl.y = from.y;
  return pl;
}

t_nesting_placement placement_of(const t_nesting_part& part, const t_orientation_entry& entry, double x, double y)
{
  t_nesting_placement pl;
  pl.kind = part.type == 1 ? 1 : 0;
  pl.index = part.index;
  pl.UserDefinedData = part.UserDefinedData;
  pl.rotation_index = entry.relative_rotation_index;
  pl.mirrored = entry.mirrored;
  pl.x = x;
  pl.y = y;
  return pl;
}

int32_t append_result_sheet(t_nesting_engine& engine, const t_nesting_candidate& best, int32_t sheet_index,
                            t_nesting_results& results)
{
  t_nesting_result_sheet sheet;
  fill_result_sheet(engine, best, sheet, sheet_index);
  sheet.sheet_index = sheet_index;
  const auto result_index = static_cast<int32_t>(results.sheets.size());
  results.sheet_result[static_cast<size_t>(sheet_index)] = result_index;
  results.placed_total += static_cast<int32_t>(sheet.placements.size());
  results.placed_area += sheet.placed_area;
  results.sheets.push_back(std::move(sheet));
  return result_index;
}

int32_t repeat_on_identical_sheets(t_nesting_engine& engine, int32_t result_index, int32_t count, int32_t position)
{
  const t_nesting_parameters& p = engine.parameters;
  t_nesting_results& results = engine.results;
  for (int32_t i = 1; i < count; ++i) {
    const int32_t s = engine.stock_order[static_cast<size_t>(position + i)];
    t_nesting_result_sheet copy = copy_nesting_result_sheet(results.sheets[static_cast<size_t>(result_index)]);
    for (t_nesting_placement& pl : copy.placements) {
      const t_nesting_part& model = engine.parts.records[static_cast<size_t>(pl.index)];
      int32_t found = -1;
      for (int32_t u = 0; u < engine.parts.count() && found < 0; ++u)
        if (results.part_sheet[static_cast<size_t>(u)] == results.sheet_count &&
            nesting_parts_identical(engine.parts.records[static_cast<size_t>(u)], model, p.rotation_center != 0,
                                    p.precision))
          found = u;
      if (found < 0) {
        for (int32_t& sheet_of : results.part_sheet)
          if (sheet_of == s)
            sheet_of = results.sheet_count;
        return i;
      }
      const t_nesting_part& part = engine.parts.records[static_cast<size_t>(found)];
      pl.index = found;
      pl.UserDefinedData = part.UserDefinedData;
      for (size_t h = 0; h < pl.holes.size() && h < part.holes.size(); ++h)
        pl.holes[h].UserDefinedData = part.holes[h].UserDefinedData;
      results.part_sheet[static_cast<size_t>(found)] = s;
    }
    copy.sheet_index = s;
    results.sheet_result[static_cast<size_t>(s)] = static_cast<int32_t>(results.sheets.size());
    results.placed_total += static_cast<int32_t>(copy.placements.size());
    results.placed_area += copy.placed_area;
    results.sheets.push_back(std::move(copy));
  }
  return count;
}

void transform_to_starting_corner(t_nesting_engine& engine)
{
  const int corner = engine.parameters.starting_corner;
  const int direction = engine.parameters.starting_direction;
  for (t_nesting_result_sheet& sheet : engine.results.sheets)
    for (t_nesting_placement& p : sheet.placements) {
      switch (corner * 2 + direction) {
      case 1:
        mirror_placement(p, true);
        rotate_placement(p, -90);
        break;
      case 2: mirror_placement(p, true); break;
      case 3: rotate_placement(p, 90); break;
      case 4: rotate_placement(p, -180); break;
      case 5:
        mirror_placement(p, false);
        rotate_placement(p, -90);
        break;
      case 6: mirror_placement(p, false); break;
      case 7: rotate_placement(p, -90); break;
      default: break;
      }
    }
}

namespace {

// Work of the improvement phase for a level: part moves, in proportion to
// the level and the number of parts. At level 100, 160 moves per part and
// level squeeze a strip of a hundred parts in about a minute on four
// threads. A tenth of that left the classic strips
// 4 % longer on average than this does: the last rows are the dear ones.
uint64_t improvement_moves(int32_t level, int32_t parts)
{
  const auto per_level = static_cast<uint64_t>(std::max(parts, 10)) * 160u;
  const auto l = static_cast<uint64_t>(std::max(level, 1));
  return l > std::numeric_limits<uint64_t>::max() / per_level ? std::numeric_limits<uint64_t>::max() : l * per_level;
}

// Work of the improvement phase below level 100, in the units the
// moves count (spans, rows and occupants looked at), in proportion to the
// level. Part moves cost more the larger and more ragged the parts are and
// the more of them share a row, so a count of moves alone would let a job
// of large parts run many times as long as one of small ones: this bound
// holds the phase to a like time whatever the job. A level's unit is about
// a second of one thread's work; at a new project's level the largest
// strips then take some twenty seconds on four threads.
// Up to this level a level's search is not cut short by the work bound:
// its moves are made and its exact fill looks at its corners, as they
// always were; every higher level gets at least as much.
constexpr int32_t sure_level = 5;

uint64_t bounded_work(int32_t level)
{
  constexpr uint64_t unit = 400'000'000;
  return static_cast<uint64_t>(std::max(level, 1)) * unit;
}

// Points each sheet of a layout at its grid among the engine's sheet grids,
// which building the grids again replaces; false when a sheet has none.
bool point_at_sheet_grids(const t_nesting_engine& engine, t_overlap_layout& layout)
{
  for (t_overlap_sheet& s : layout.sheets) {
    const int32_t g = engine.sheets.records[static_cast<size_t>(s.sheet_index)].index_grid;
    if (g < 0 || g >= static_cast<int32_t>(engine.sheet_grids.size()))
      return false;
    s.grid = &engine.sheet_grids[static_cast<size_t>(g)];
  }
  return true;
}

// The rows of the engine's raster: their height and the grids built on
// them. Grids go out of the engine and back in only through these.
struct t_raster_rows {
  double resolution = 0;
  t_raster_grid_array sheets, parts, plain;
};

t_raster_rows copy_rows(const t_nesting_engine& engine)
{
  return {engine.parameters.resolution, engine.sheet_grids, engine.orientation_grids, engine.plain_orientation_grids};
}

t_raster_rows take_rows(t_nesting_engine& engine)
{
  return {engine.parameters.resolution, std::move(engine.sheet_grids), std::move(engine.orientation_grids),
          std::move(engine.plain_orientation_grids)};
}

// Puts rows into the engine, and their length in columns into the context.
// A layout whose sheets pointed at other grids must be pointed at these.
void put_rows(t_nesting_engine& engine, t_raster_rows rows, t_overlap_context& context)
{
  engine.parameters.resolution = rows.resolution;
  engine.sheet_grids = std::move(rows.sheets);
  engine.orientation_grids = std::move(rows.parts);
  engine.plain_orientation_grids = std::move(rows.plain);
  context.row_columns = rows.resolution * engine.scale;
}

// The result sheets as grid items; false when a placement has no grid
// position (none of the engine's layouts do that).
bool layout_of_results(const t_nesting_engine& engine, const t_overlap_context& context, t_overlap_layout& layout)
{
  const t_nesting_parameters& p = engine.parameters;
  layout = t_overlap_layout{};
  for (const t_nesting_result_sheet& r : engine.results.sheets) {
    const t_nesting_stock& sheet = engine.sheets.records[static_cast<size_t>(r.sheet_index)];
    if (sheet.index_grid < 0 || sheet.index_grid >= static_cast<int32_t>(engine.sheet_grids.size()))
      return false;
    t_overlap_sheet s;
    s.sheet_index = r.sheet_index;
    s.grid = &engine.sheet_grids[static_cast<size_t>(sheet.index_grid)];
    s.row_limit = s.grid->num_rows;
    const auto sheet_position = static_cast<int32_t>(layout.sheets.size());
    layout.sheets.push_back(s);
    for (const t_nesting_placement& pl : r.placements) {
      const t_nesting_part& part = engine.parts.records[static_cast<size_t>(pl.index)];
      t_grid_item it;
      it.part = pl.index;
      it.sheet = sheet_position;
      it.entry = orientation_entry_of(part, pl.rotation_index, pl.mirrored);
      if (it.entry < 0)
        return false;
      it.row = static_cast<int32_t>(std::lround(pl.y / p.resolution));
      it.column = static_cast<int32_t>(std::llround(pl.x * engine.scale));
      // A layout not made on the grid (a regular circle packing) stays as
      // it is.
      if (std::fabs(it.row * p.resolution - pl.y) > p.precision ||
          std::fabs(it.column / engine.scale - pl.x) > p.precision)
        return false;
      layout.items.push_back(it);
    }
  }
  return layout_overlap(context, layout) == 0;
}

// Slides the parts of every result sheet into contact, as they are.
void compact_results(t_nesting_engine& engine)
{
  for (t_nesting_result_sheet& sheet : engine.results.sheets) {
    t_nesting_candidate best;
    best.tolerance = engine.parameters.precision;
    best.evaluated = 1;
    for (const t_nesting_placement& from : sheet.placements)
      best.placements.push_back(position_of(from));
    best.placed_count = static_cast<int32_t>(best.placements.size());
    best.part_count = best.placed_count;
    best.placed_area = sheet.placed_area;
    const int32_t sheet_index = sheet.sheet_index;
    slide_into_contact(engine, engine.sheets.records[static_cast<size_t>(sheet_index)], best);
    fill_result_sheet(engine, best, sheet, sheet_index);
    sheet.sheet_index = sheet_index;
  }
}

// Replaces the result sheets by the layout's, each slid into contact; the
// sheet whose used length was shortened comes last. The overlaps `apart`,
// when given, are the pairs left in a layout nearly without overlap: before
// the slide one part of each moves out of the other in exact geometry,
// staying below `top`. False when that fails (the results are then
// incomplete).
bool results_of_layout(t_nesting_engine& engine, const t_overlap_layout& layout, int32_t last_sheet,
                       const std::vector<t_item_overlap>* apart = nullptr, double top = 0)
{
  const t_nesting_parameters& p = engine.parameters;
  t_nesting_results& results = engine.results;
  std::vector<int32_t> used_sheets;
  for (const t_nesting_result_sheet& r : results.sheets)
    used_sheets.push_back(r.sheet_index);
  results.sheets.clear();
  results.part_sheet.assign(static_cast<size_t>(results.part_count), results.sheet_count);
  results.sheet_result.assign(static_cast<size_t>(results.sheet_count), results.sheet_count);
  results.placed_total = 0;
  results.placed_area = 0;
  // Sheets in stock order, the shortened one last; identical sheets take
  // the stock positions in that order, so the used sheets stay the first.
  std::vector<int32_t> order;
  for (int32_t s = 0; s < static_cast<int32_t>(layout.sheets.size()); ++s)
    if (s != last_sheet)
      order.push_back(s);
  if (last_sheet >= 0 && last_sheet < static_cast<int32_t>(layout.sheets.size()))
    order.push_back(last_sheet);
  std::vector<int32_t> stock_position(static_cast<size_t>(results.sheet_count), 0);
  for (size_t k = 0; k < engine.stock_order.size(); ++k)
    stock_position[static_cast<size_t>(engine.stock_order[k])] = static_cast<int32_t>(k);
  std::vector<int32_t> indexes;
  for (int32_t s : order)
    indexes.push_back(layout.sheets[static_cast<size_t>(s)].sheet_index);
  std::sort(indexes.begin(), indexes.end(), [&](int32_t a, int32_t b) {
    return stock_position[static_cast<size_t>(a)] < stock_position[static_cast<size_t>(b)];
  });
  bool all_identical = true;
  for (int32_t index : indexes)
    all_identical =
        all_identical && nesting_sheets_identical(engine.sheets.records[static_cast<size_t>(index)],
                                                  engine.sheets.records[static_cast<size_t>(indexes[0])], p.precision);
  for (size_t k = 0; k < order.size(); ++k) {
    const int32_t s = order[k];
    const int32_t sheet_index = all_identical ? indexes[k] : layout.sheets[static_cast<size_t>(s)].sheet_index;
    t_nesting_candidate best;
    best.tolerance = p.precision;
    best.evaluated = 1;
    std::vector<int32_t> placement_of_item(layout.items.size(), -1);
    for (size_t i = 0; i < layout.items.size(); ++i) {
      const t_grid_item& it = layout.items[i];
      if (it.sheet != s)
        continue;
      const t_nesting_part& part = engine.parts.records[static_cast<size_t>(it.part)];
      placement_of_item[i] = static_cast<int32_t>(best.placements.size());
      best.placements.push_back(placement_of(part, part.index_grid[static_cast<size_t>(it.entry)],
                                             it.column / engine.scale, it.row * p.resolution));
      best.placed_area += part.area;
    }
    best.placed_count = static_cast<int32_t>(best.placements.size());
    best.part_count = best.placed_count;
    if (best.placed_count == 0)
      continue;
    const t_nesting_stock& stock = engine.sheets.records[static_cast<size_t>(sheet_index)];
    if (apart) {
      std::vector<std::pair<int32_t, int32_t>> pairs;
      // A part across the border by the rounding stays where it is; the
      // exact check that follows judges it.
      for (const t_item_overlap& o : *apart) {
        if (o.b < 0)
          continue;
        const int32_t a = placement_of_item[static_cast<size_t>(o.a)], b = placement_of_item[static_cast<size_t>(o.b)];
        if (a >= 0 && b >= 0)
          pairs.emplace_back(a, b);
      }
      if (!pairs.empty() && !move_pairs_apart(engine, stock, best, pairs, top))
        return false;
    }
    slide_into_contact(engine, stock, best);
    append_result_sheet(engine, best, sheet_index, results);
  }
  return true;
}

// The level up to which the whole improvement runs on the rows the run was
// prepared with, and the last whose search is not bounded by its work.
constexpr int32_t coarse_rows_level = 100;
// Beyond it the rows get finer: each refinement halves their height, up to
// this many times (and never beyond the rows a sheet may have). A strip
// that sticks on one length is mostly held by two parts that meet only in
// the rounding of a row; on rows half as high they may pass.
constexpr int max_refinements = 4;
// The part moves of each refinement but the last, in units of the coarse
// phase's moves; the finest rows reached take whatever the level leaves.
// The third gets no more than the second: a strip still shortening there
// goes on doing so on the finer rows, and one that is stuck is freed
// sooner. Where the rows may not be halved a fourth time, the search
// starts afresh on the same rows, with small attempts and a new seed,
// which also frees a strip that the ever longer attempts keep in one
// arrangement.
constexpr uint64_t refinement_share[max_refinements - 1] = {1, 2, 2};
// Lanes of an attempt on finer rows. There a length is often tried again
// and again, and a lane that clears it is rarer: twice the lanes of the
// coarse rows find one more often for the work, and keep more threads busy
// while the slowest lane of an attempt ends. A fixed count, so that the
// layout does not depend on the threads.
constexpr int refined_lanes = 8;

// Above this loss a strip is improved on finer rows from the start. At
// 200 rows across, the parts of the classic and real-world strips lose 1 to
// 9 %; of those losing more, the curved sets end up to 2 % shorter on half
// rows for the same work, the others about as long.
constexpr double finer_start_loss = 0.03;
// How much more work, in percent of what is left, a strip improved on
// finer rows from the start is given.
constexpr uint64_t finer_start_extra_work = 10;

// The improvement phase over the finished result sheets, phase by phase:
// the result sheets become grid items; sheets are dropped while all parts
// are placed; the least filled sheet is shortened, on rows half as high
// when it is a strip whose parts lose much of their area to the rows.
// Above level 100 a strip then goes on being shortened on finer and finer
// rows, with level 100's layout as the one to beat. The improvement leaves
// the engine on the rows and grids the run was prepared with, which the
// exact fill and the overlap check that follow work on.
class t_improvement {
public:
  t_improvement(t_nesting_engine& engine, t_search_pool& pool, const t_search_report& report,
                const t_search_signals& signals)
      : engine_(engine), p_(engine.parameters), results_(engine.results), pool_(pool), report_(report)
  {
    context_.parts = &engine.parts;
    const bool plain_search = p_.cutter_type != 0 && !engine.plain_orientation_grids.empty();
    context_.search_grids = plain_search ? &engine.plain_orientation_grids : &engine.orientation_grids;
    context_.paint_grids = &engine.orientation_grids;
    context_.row_columns = p_.resolution * engine.scale;
    context_.signals = signals;
  }

  // The result sheets as grid items, and the work the level allows; false
  // when the run was stopped or its layout was not made on the grid.
  bool take_results()
  {
    if (context_.signals.stopped() || !layout_of_results(engine_, context_, layout_))
      return false;
    set_budget();
    return true;
  }

  // Empties sheets into the others while all parts are placed.
  void save_sheets()
  {
    if (results_.placed_total == results_.part_count)
      drop_sheets(context_, layout_, seed(), budget_, pool_, report_);
  }

  // Shortens the least filled sheet, which goes last, and makes the result
  // sheets of the layout. A strip whose parts lose much to the rows is
  // shortened on half rows. Levels up to 100 end here.
  void shorten_last_sheet()
  {
    pick_last_sheet();
    // Above level 100 the run's rows get what level 100 spends, the finer
    // rows the rest.
    if (refining())
      budget_.limit = std::min(budget_.limit, budget_.used + coarse_moves());
    // A strip of parts whose rows cost them much of their area (curved and
    // slanted outlines on rows high against them) is improved on rows half
    // as high, at every level alike, so that a higher level still never
    // ends longer. Each move costs more, but the search no longer gives up
    // what the rounding of the rows takes.
    const bool finer_start = layout_.sheets.size() == 1 && raster_loss(engine_, context_, layout_) > finer_start_loss;
    if (finer_start || refining())
      run_rows_ = copy_rows(engine_);
    // The layout the improvement starts from, for the levels above 100 to
    // start again from on the run's rows.
    if (refining() && finer_start) {
      start_ = layout_;
      start_budget_ = budget_;
    }
    started_finer_ = finer_start && shorten_on_half_rows();
    shorten_sheet(context_, layout_, last_sheet_, seed(), budget_, pool_, report_);
    results_of_layout(engine_, layout_, last_sheet_);
  }

  // Whether a strip goes on being shortened on finer rows: above level 100.
  bool refining() const { return layout_.sheets.size() == 1 && p_.optimization_level > coarse_rows_level; }

  // Above level 100: the layout of level 100 is kept as the one to beat,
  // so that these levels never end longer than it; the strip is then
  // shortened from the run's rows on finer and finer rows, and the
  // shortest layout after contact is kept.
  void refine_strip()
  {
    best_ = copy_nesting_results(results_);
    best_length_ = last_sheet_length(engine_, results_);
    if (started_finer_ && !context_.signals.stopped() && !start_again_on_run_rows()) {
      results_ = std::move(best_);
      return;
    }
    keep_results_if_shorter();
    refine_rows_in_turn();
    results_ = std::move(best_);
  }

  // Leaves the engine on the run's rows and grids, whatever rows the
  // improvement ended on.
  void end_on_run_rows()
  {
    if (run_rows_)
      to_run_rows(false);
  }

private:
  t_nesting_engine& engine_;
  const t_nesting_parameters& p_;
  t_nesting_results& results_;
  t_search_pool& pool_;
  const t_search_report& report_;
  t_overlap_context context_;
  t_overlap_layout layout_;
  t_overlap_budget budget_;
  uint64_t whole_ = 0;  // the level's moves
  int32_t last_sheet_ = 0;
  // The run's rows and grids while the improvement works on others.
  std::optional<t_raster_rows> run_rows_;
  bool started_finer_ = false;
  t_overlap_layout start_;
  t_overlap_budget start_budget_;
  t_nesting_results best_;
  double best_length_ = 0;

  uint32_t seed() const { return static_cast<uint32_t>(p_.random_seed); }
  uint64_t coarse_moves() const { return improvement_moves(coarse_rows_level, engine_.parts.count()); }

  // Below level 100 the work of the phase is bounded by the level as well as
  // its moves, so that a level takes a like time whatever the size and the
  // corners of the parts. A strip gets twice the level's moves (up to level
  // 100's; level 1, a single quick pass, keeps its own): at a new project's
  // level a strip of small parts gets the moves of level 100 and one of
  // large parts what its work allows. The moves of the lowest levels are
  // made whatever the work, so a layout of those levels is never cut short,
  // and every level higher makes at least as many. All three bounds grow
  // with the level and the attempts are the very ones of level 100, so a
  // higher level never ends longer.
  void set_budget()
  {
    const bool bounded = p_.optimization_level < coarse_rows_level;
    const int32_t level = std::max(p_.optimization_level, 1);
    const int32_t move_level =
        bounded && engine_.sheets.count() == 1 && level > 1 ? std::min(2 * level, coarse_rows_level) : level;
    whole_ = improvement_moves(move_level, engine_.parts.count());
    budget_.limit = whole_;
    if (bounded) {
      budget_.work_limit = bounded_work(level);
      budget_.sure_moves = improvement_moves(std::min(level, sure_level), engine_.parts.count());
    }
    budget_.first_attempt_moves = static_cast<uint64_t>(std::max(engine_.parts.count(), 10));
  }

  // The least filled sheet is the one to shorten. Squeezing a strip is the
  // whole job and gets the whole budget; on a job of several sheets it
  // only shortens the remnant of the least filled one, which a tenth of the
  // moves does nearly as well.
  void pick_last_sheet()
  {
    std::vector<double> filled(layout_.sheets.size(), 0.0);
    for (const t_grid_item& it : layout_.items)
      filled[static_cast<size_t>(it.sheet)] += engine_.parts.records[static_cast<size_t>(it.part)].area;
    last_sheet_ = static_cast<int32_t>(std::min_element(filled.begin(), filled.end()) - filled.begin());
    if (layout_.sheets.size() > 1) {
      budget_.limit = std::min(budget_.limit, budget_.used + budget_.limit / 10);
      budget_.sure_moves = std::min(budget_.sure_moves, budget_.used + budget_.sure_moves / 10);
      if (budget_.work_limit != 0)
        budget_.work_limit = std::min(budget_.work_limit, budget_.work_used + budget_.work_limit / 10);
    }
  }

  // Halves the rows for the shortening that follows; false, on the rows as
  // they were, when they may not be halved. The lanes search as on the rows
  // they started on; only the rows halved after that count as refinements.
  // A move on half rows is charged for twice the rows, so the same bound
  // would make far fewer moves: the work left grows by a tenth, enough for
  // the strips of slanted outlines to close as far as on the run's rows,
  // and little enough that the slowest strips of a new project still end
  // within half a minute on four threads.
  bool shorten_on_half_rows()
  {
    if (!refine_rows(engine_, context_, layout_))
      return false;
    context_.refinements = 0;
    if (budget_.work_limit > budget_.work_used)
      budget_.work_limit += (budget_.work_limit - budget_.work_used) * finer_start_extra_work / 100;
    return true;
  }

  // Puts the run's rows and grids back into the engine, keeping a copy of
  // them when `again`: the one place the improvement swaps them back. A
  // layout to be searched on them must be pointed at their sheet grids.
  void to_run_rows(bool again)
  {
    put_rows(engine_, again ? t_raster_rows(*run_rows_) : std::move(*run_rows_), context_);
    if (!again)
      run_rows_.reset();
    context_.refinements = 0;
  }

  // A strip first shortened on half rows starts again from the layout the
  // improvement started from, on the run's rows, with the same work: a
  // strip shortened on half rows and then halved four times more ends on
  // rows so fine that the long runs of the highest levels lose more than
  // the half rows gained them. False when the start layout finds no grid
  // on the run's rows.
  bool start_again_on_run_rows()
  {
    to_run_rows(true);
    layout_ = start_;
    if (!point_at_sheet_grids(engine_, layout_))
      return false;
    budget_ = start_budget_;
    shorten_sheet(context_, layout_, last_sheet_, seed(), budget_, pool_, report_);
    results_of_layout(engine_, layout_, last_sheet_);
    return true;
  }

  void keep_results_if_shorter()
  {
    const double length = last_sheet_length(engine_, results_);
    if (length < best_length_ - p_.precision) {
      best_ = copy_nesting_results(results_);
      best_length_ = length;
    }
  }

  // Each refinement halves the rows and takes its share of the moves, the
  // last one whatever is left. Whether the rows may be halved again is
  // known only once the stage before has shortened the strip (a shorter
  // strip has fewer rows to halve); when they may not, the rows reached go
  // on with what is left.
  void refine_rows_in_turn()
  {
    uint64_t spent = budget_.used;
    context_.lanes = refined_lanes;
    // Every shorter layout of the finer rows is slid into contact and kept
    // when it is the shortest so far, as soon as it is found: a run stopped
    // partway through a refinement keeps what that refinement gained.
    const std::function<void(const t_overlap_layout&)> keep_if_shorter = [&](const t_overlap_layout& shorter) {
      results_of_layout(engine_, shorter, last_sheet_);
      keep_results_if_shorter();
    };
    // An attempt on finer rows that fails often ends with all parts in place
    // but for two that meet by a column or so in a row or two: the rounding
    // of the rows, which the raster cannot resolve. The search hands such a
    // layout over with the pair excused (and later layouts while they keep
    // it): one part of each pair moved out of the other in exact geometry,
    // the layout is taken when the exact check finds it valid, and kept
    // when it is the shortest so far.
    const std::function<bool(const t_overlap_layout&)> finish_exactly = [&](const t_overlap_layout& near) {
      t_overlap_layout plain = near;
      plain.excused.clear();
      const std::vector<t_item_overlap> left = layout_overlaps(context_, plain);
      const double top = used_rows(context_, plain, last_sheet_) * p_.resolution;
      bool valid = results_of_layout(engine_, plain, last_sheet_, &left, top);
      for (size_t k = 0; valid && k < results_.sheets.size(); ++k)
        valid = overlapping_placements(engine_, results_.sheets[k]).empty();
      if (valid)
        keep_results_if_shorter();
      return valid;
    };
    for (int k = 0; spent < whole_ && !context_.signals.stopped(); ++k) {
      const bool finer = k < max_refinements && refine_rows(engine_, context_, layout_);
      if (!finer && k == 0)
        break;
      t_overlap_budget fine;
      fine.first_attempt_moves = budget_.first_attempt_moves;
      const uint64_t left = whole_ - spent;
      const bool finest = !finer || k + 1 == max_refinements;
      fine.limit = finest ? left : std::min(left, refinement_share[k] * coarse_moves());
      shorten_sheet(context_, layout_, last_sheet_,
                    static_cast<uint32_t>(mix_bits(seed() + 0x9e3779b9ull * static_cast<uint64_t>(k + 1))), fine, pool_,
                    report_, keep_if_shorter, finish_exactly);
      spent += fine.used;
      if (!finer)
        break;
    }
  }
};

void improve_results(t_nesting_engine& engine, t_search_pool& pool, const t_search_report& report,
                     const t_search_signals& signals)
{
  if (engine.results.sheets.empty())
    return;
  t_improvement improvement(engine, pool, report, signals);
  if (!improvement.take_results()) {
    compact_results(engine);
    return;
  }
  improvement.save_sheets();
  improvement.shorten_last_sheet();
  if (improvement.refining())
    improvement.refine_strip();
  improvement.end_on_run_rows();
}

// Corners the exact fill looks at per sheet, in proportion to the level.
uint64_t fill_nodes(int32_t level)
{
  return 200u * static_cast<uint64_t>(std::clamp(level, 1, 1000000));
}

// Work of the exact fill's corners per sheet and level below 100, in the
// units it counts (outlines, vertices and pieces looked at). On parts of
// many corners the fill is the longest step of a run that one thread
// makes: the corners of level 50 took minutes on a strip of fifty such
// parts. The bound holds a level's fill to a like time whatever the parts,
// while the corners of parts of few corners cost so little that a sheet
// cut from rectangles or simple polygons gets the level's corners, which
// an exact tiling of its sheets needs. A unit took 12-38 ns of one thread
// on the strips and Terashima sheets measured: level 50's bound is about
// half a second of one thread for a sheet (three times that for a whole
// sheet), and parts of many corners still get the lowest levels' corners.
constexpr uint64_t fill_work_unit = 500'000;

}  // namespace

t_corner_bound fill_bound(const t_nesting_engine& engine)
{
  const int32_t level = std::max(engine.parameters.optimization_level, 1);
  t_corner_bound bound;
  bound.nodes = fill_nodes(level);
  if (level < coarse_rows_level) {
    bound.sure_nodes = fill_nodes(std::min(level, sure_level));
    bound.work = static_cast<uint64_t>(level) * fill_work_unit;
  }
  return bound;
}

bool refine_rows(t_nesting_engine& engine, t_overlap_context& context, t_overlap_layout& layout)
{
  t_nesting_parameters& p = engine.parameters;
  int32_t used = 0;
  for (int32_t s = 0; s < static_cast<int32_t>(layout.sheets.size()); ++s)
    used = std::max(used, used_rows(context, layout, s));
  if (p.cutter_type != 0 || engine.scale <= 0 || 2.0 * used > max_sheet_rows || engine.stop_flag.load())
    return false;
  const t_overlap_layout before = layout;
  t_raster_rows coarse = take_rows(engine);
  // The layout pointed at the coarse grids, which go back as they were.
  const auto restore = [&] {
    put_rows(engine, std::move(coarse), context);
    layout = before;
    return false;
  };
  p.resolution = coarse.resolution / 2;
  if (!build_sheet_grids(engine, nullptr) || !build_orientation_grids(engine, nullptr) || engine.stop_flag.load())
    return restore();
  context.row_columns = p.resolution * engine.scale;
  if (!point_at_sheet_grids(engine, layout))
    return restore();
  for (t_overlap_sheet& s : layout.sheets)
    s.row_limit = std::min(2 * s.row_limit, s.grid->num_rows);
  for (t_grid_item& it : layout.items)
    it.row *= 2;
  for (t_excused_overlap& e : layout.excused)
    e.rows *= 2;
  if (layout_overlap(context, layout) != 0)
    return restore();
  ++context.refinements;
  return true;
}

double raster_loss(const t_nesting_engine& engine, const t_overlap_context& context, const t_overlap_layout& layout)
{
  double raster = 0, own = 0;
  for (const t_grid_item& it : layout.items) {
    for (const t_span& s : item_grid(context, it).spans)
      raster += std::max(0, s.end - s.start);
    own += engine.parts.records[static_cast<size_t>(it.part)].area;
  }
  own *= engine.scale / engine.parameters.resolution;
  return own > 0 ? raster / own - 1 : 0;
}

namespace {

// One run of the job with the engine's seed: the sheet loop over the stock
// order, then the improvement of its results and the exact fill, the layout
// leaving only after the exact check. `between_sheets` and `report` are
// called on the calling thread only.
void fill_sheets(t_nesting_engine& engine, t_search_pool& pool, std::atomic<uint64_t>& steps,
                 const t_search_report& report, const std::function<void()>& between_sheets)
{
  const t_nesting_parameters& p = engine.parameters;
  t_nesting_random random(static_cast<uint32_t>(p.random_seed));
  t_nesting_results& results = engine.results;
  const int32_t sheet_count = engine.sheets.count();
  const int32_t part_count = engine.parts.count();

  int32_t k = 0;
  while (static_cast<int32_t>(results.sheets.size()) < sheet_count && k < sheet_count &&
         results.placed_total < part_count) {
    between_sheets();
    if (engine.stop_flag.load())
      break;
    engine.ended_flag = false;
    const std::vector<int32_t> list = select_parts_for_sheet(engine, k);
    if (list.empty()) {
      k = next_different_sheet(engine, k);
      if (k < 0)
        break;
      continue;
    }
    const int32_t sheet_index = engine.stock_order[static_cast<size_t>(k)];
    t_sheet_search search;
    search.parts = &engine.parts;
    search.sheet = &engine.sheets.records[static_cast<size_t>(sheet_index)];
    search.part_list = &list;
    search.parameters = &p;
    search.scale = engine.scale;
    search.plain_grids = &engine.plain_orientation_grids;
    search.grids = &engine.orientation_grids;
    search.sheet_grids = &engine.sheet_grids;
    search.num_grids = engine.num_grids;
    search.signals = {&engine.stop_flag, &engine.ended_flag, &steps};

    t_nesting_candidate best;
    allocate_candidate(best, engine.parts, list, p.precision);
    try_circle_packing(best, search);
    if (!engine.stop_flag.load()) {
      t_nesting_candidate second;
      allocate_candidate(second, engine.parts, list, p.precision);
      int32_t generations = 0;
      search_layout(generations, second, search, random, pool, report);
      if (compare_candidates(second, best) == 1)
        copy_candidate(best, second);
    }
    if (best.evaluated && best.placed_count > 0 && best.placed_area > 0) {
      const int32_t result_index = append_result_sheet(engine, best, sheet_index, results);
      int32_t j = k + 1;
      while (j < sheet_count &&
             nesting_sheets_identical(
                 engine.sheets.records[static_cast<size_t>(engine.stock_order[static_cast<size_t>(j)])],
                 engine.sheets.records[static_cast<size_t>(sheet_index)], p.precision))
        ++j;
      k += j > k + 1 ? repeat_on_identical_sheets(engine, result_index, j - k, k) : 1;
    } else {
      const int32_t next = next_different_sheet(engine, k);
      k = next < 0 ? sheet_count : next;
    }
    if (engine.stop_flag.load())
      break;
  }
  improve_results(engine, pool, report, {&engine.stop_flag, &engine.ended_flag, &steps});
  keep_exact_fill_if_better(engine, [&] {
    steps.fetch_add(1, std::memory_order_relaxed);
    report();
  });
  // Whatever road the layout took, it leaves only after the exact check.
  repair_overlaps(engine, &pool);
}

// Above level 100 a job of one sheet (a strip) is nested on several
// roads side by side: the whole run of the level, each road from its own
// seed (the run's seed, and the next ones). Where a strip ends depends much
// on where its search starts: a layout that has settled into columns is
// seldom taken apart again, however long the search goes on, while another
// start interlocks the same parts. The best road's layout is kept (more
// parts, then the shorter strip; on a tie the lower road), so the layout
// depends on the seed alone, not on the threads nor on which road ended
// first, and is never worse than the first road's, which is the run of a
// single road.
constexpr int road_count = 4;

bool nests_on_roads(const t_nesting_engine& engine)
{
  return engine.sheets.count() == 1 && engine.parameters.optimization_level > coarse_rows_level;
}

// The road engines of a strip above level 100: the engine itself
// and copies of it with the next seeds. Empty copies when the job runs on
// one road.
struct t_roads {
  std::vector<std::unique_ptr<t_nesting_engine>> copies;
  std::vector<t_nesting_engine*> engines;
};

t_roads make_roads(t_nesting_engine& engine)
{
  t_roads roads;
  roads.engines.push_back(&engine);
  if (!nests_on_roads(engine))
    return roads;
  const t_nesting_parameters& p = engine.parameters;
  for (int r = 1; r < road_count; ++r) {
    roads.copies.push_back(std::make_unique<t_nesting_engine>());
    copy_prepared_engine(engine, *roads.copies.back());
    roads.copies.back()->parameters.random_seed =
        static_cast<int32_t>(static_cast<uint32_t>(p.random_seed) + static_cast<uint32_t>(r));
    roads.engines.push_back(roads.copies.back().get());
  }
  return roads;
}

// A stop of the run reaches every road.
void pass_stop(const t_nesting_engine& engine, const t_roads& roads)
{
  if (!engine.stop_flag.load())
    return;
  for (t_nesting_engine* road : roads.engines)
    if (!road->stop_flag.load())
      road->stop_flag = true;
}

// The roads share the threads: as many run at once as there are threads
// (the calling thread running one), each with an equal share of them; the
// others wait for a thread to come free.
void nest_on_roads(t_nesting_engine& engine, const t_roads& roads, const t_run_callbacks& callbacks,
                   std::atomic<uint64_t>& steps, const t_search_report& progress)
{
  const t_nesting_parameters& p = engine.parameters;
  const int64_t threads = std::max<int64_t>(p.num_threads, 1);
  t_search_threads road_threads;
  road_threads.count = std::clamp<int64_t>(threads / road_count, 1, population_size());
  road_threads.start = callbacks.start_thread;
  std::atomic<int> next_road{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  const auto run_roads = [&](const t_search_report& report) {
    try {
      for (int r = next_road++; r < road_count; r = next_road++) {
        t_nesting_engine& road = *roads.engines[static_cast<size_t>(r)];
        // A road not begun when the run is stopped is not begun at all.
        if (r > 0 && engine.stop_flag.load())
          continue;
        const t_search_report road_report = [&] {
          pass_stop(engine, roads);
          if (report)
            report();
        };
        t_search_pool_lease lease(road_threads);
        fill_sheets(road, lease.pool(), steps, road_report, road_report);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure)
        failure = std::current_exception();
      for (t_nesting_engine* road : roads.engines)
        road->stop_flag = true;
    }
  };
  const std::function<bool(std::thread&, std::function<void()>)> start =
      callbacks.start_thread ? callbacks.start_thread : start_search_thread;
  std::vector<std::thread> runners;
  std::atomic<int> running{0};
  for (int64_t k = 1; k < std::min<int64_t>(road_count, threads); ++k) {
    std::thread t;
    ++running;
    if (start(t, [&] {
          run_roads(nullptr);
          --running;
        }))
      runners.push_back(std::move(t));
    else
      --running;
  }
  const t_search_report calling_report = [&] {
    pass_stop(engine, roads);
    progress();
  };
  run_roads(calling_report);
  while (running.load() > 0) {
    calling_report();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (std::thread& t : runners)
    if (t.joinable())
      t.join();
  if (failure)
    std::rethrow_exception(failure);
  size_t best = 0;
  for (size_t r = 1; r < roads.engines.size(); ++r)
    if (better_results(engine, roads.engines[r]->results, roads.engines[best]->results))
      best = r;
  if (best != 0)
    engine.results = std::move(roads.engines[best]->results);
}

// How often the calling thread looks at a stop while the search runs on
// its own thread: well within the second a stop may take.
constexpr auto watch_interval = std::chrono::milliseconds(20);

}  // namespace

// The search runs on a thread of its own while the calling thread only
// watches: every few milliseconds it polls the caller's progress function
// (where a Stop is looked at), passes a stop on to every road and sends the
// progress notification when steps were made. However long a single step
// of the search takes (a candidate of hundreds of parts, a slide, a
// refinement of the rows), a stop is seen at once, and every phase of the
// search looks at the stop flag often. Progress reaches the caller from the
// calling thread only. When no thread can be started, the search runs on
// the calling thread and reports between its steps.
void nest_stock_sheets(t_nesting_engine& engine, const t_run_callbacks& callbacks)
{
  const t_nesting_parameters& p = engine.parameters;
  std::atomic<uint64_t> steps{0};
  const t_roads roads = make_roads(engine);
  uint64_t reported_steps = 0;
  t_clock::time_point reported_at = t_clock::now();
  // The progress notification goes out at most every 50 ms, when steps were made.
  const auto notify = [&](bool with_progress) {
    const uint64_t now_steps = steps.load(std::memory_order_relaxed);
    const t_clock::time_point now = t_clock::now();
    if (now_steps == reported_steps || now - reported_at < std::chrono::milliseconds(50))
      return;
    reported_steps = now_steps;
    reported_at = now;
    callbacks.progress_notification.call();
    if (with_progress && callbacks.progress)
      callbacks.progress();
  };
  const auto search = [&](const t_search_report& report, const std::function<void()>& between_sheets) {
    if (roads.engines.size() > 1) {
      nest_on_roads(engine, roads, callbacks, steps, report);
      return;
    }
    t_search_threads threads;
    // More workers than population members would only sleep.
    threads.count = std::clamp<int64_t>(p.num_threads, 1, population_size());
    threads.start = callbacks.start_thread;
    t_search_pool_lease lease(threads);
    fill_sheets(engine, lease.pool(), steps, report, between_sheets);
  };

  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread searcher;
  const std::function<bool(std::thread&, std::function<void()>)> start =
      callbacks.start_thread ? callbacks.start_thread : start_search_thread;
  const t_search_report quiet = [] {};
  const bool started = start(searcher, [&] {
    try {
      search(quiet, quiet);
    } catch (...) {
      failure = std::current_exception();
      for (t_nesting_engine* road : roads.engines)
        road->stop_flag = true;
    }
    done.store(true, std::memory_order_release);
  });
  if (!started || !searcher.joinable()) {
    search(
        [&] {
          pass_stop(engine, roads);
          notify(true);
        },
        [&] {
          if (callbacks.progress)
            callbacks.progress();
        });
    return;
  }
  while (!done.load(std::memory_order_acquire)) {
    std::this_thread::sleep_for(watch_interval);
    // The caller's progress function is where its Stop is looked at: it is
    // called at every look, not only when the search has moved on.
    if (callbacks.progress && !done.load(std::memory_order_acquire))
      callbacks.progress();
    notify(false);
    pass_stop(engine, roads);
  }
  searcher.join();
  if (failure)
    std::rethrow_exception(failure);
}

void engine_run(t_nesting_engine& engine, const t_run_callbacks& callbacks)
{
  engine.preparation_seconds = 0;
  engine.stop_flag = false;
  engine.ended_flag = false;
  const t_clock::time_point prepared_from = t_clock::now();
  const bool prepared = prepare_nesting_input(engine, callbacks.progress);
  engine.preparation_seconds = seconds_since(prepared_from);
  callbacks.preparation_done_notification.call(engine.preparation_seconds);
  if (callbacks.progress)
    callbacks.progress();
  if (!prepared || engine.parts.count() == 0 || engine.sheets.count() == 0) {
    // Nothing to nest, or stopped while preparing: back at rest with nothing held.
    clear_engine_work(engine);
    engine.stop_flag = true;
    engine.ended_flag = true;
    return;
  }
  if (!engine.stop_flag.load()) {
    reset_results(engine);
    const t_clock::time_point nested_from = t_clock::now();
    nest_stock_sheets(engine, callbacks);
    transform_to_starting_corner(engine);
    engine.results.nesting_seconds = seconds_since(nested_from);
  }
  engine.stop_flag = true;
  engine.ended_flag = true;
  engine.stock_order.clear();
  engine.part_order.clear();
  callbacks.finished_notification.call();
  if (callbacks.end)
    callbacks.end();
  clear_engine_work(engine);
}
