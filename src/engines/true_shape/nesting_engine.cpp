#include "engines/true_shape/nesting_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engines/true_shape/grid_placement.h"
#include "foundation/compare.h"

void init_nesting_engine(t_nesting_engine& engine)
{
  clear_engine_work(engine);
  init_nesting_parameters(engine.parameters);
  engine.scale = 1.0;
  engine.preparation_seconds = 0;
  engine.reverse_rotation = 0;
  engine.mirror_vertically = 0;
  engine.stop_flag = true;
  engine.ended_flag = true;
}

void clear_engine_work(t_nesting_engine& engine)
{
  free_nesting_part_array(engine.parts);
  free_nesting_stock_array(engine.sheets);
  engine.orientation_grids.clear();
  engine.plain_orientation_grids.clear();
  engine.sheet_grids.clear();
  engine.stock_order.clear();
  engine.part_order.clear();
  engine.results = t_nesting_results{};
  engine.num_grids = 0;
}

void copy_prepared_engine(const t_nesting_engine& from, t_nesting_engine& to)
{
  to.num_grids = from.num_grids;
  to.parameters = from.parameters;
  to.orientation_grids = from.orientation_grids;
  to.plain_orientation_grids = from.plain_orientation_grids;
  to.sheet_grids = from.sheet_grids;
  to.stock_order = from.stock_order;
  to.part_order = from.part_order;
  to.scale = from.scale;
  to.preparation_seconds = from.preparation_seconds;
  to.parts.records.clear();
  for (const t_nesting_part& part : from.parts.records)
    to.parts.records.push_back(copy_nesting_part(part));
  to.parts.identity_group = from.parts.identity_group;
  to.parts.num_distinct = from.parts.num_distinct;
  to.parts.num_repeated_runs = from.parts.num_repeated_runs;
  to.sheets.records.clear();
  for (const t_nesting_stock& sheet : from.sheets.records)
    to.sheets.records.push_back(copy_nesting_stock(sheet));
  to.sheets.identity_group = from.sheets.identity_group;
  to.sheets.num_distinct = from.sheets.num_distinct;
  to.sheets.num_priority_groups = from.sheets.num_priority_groups;
  to.sheets.priority_group_last = from.sheets.priority_group_last;
  to.sheets.priority_group_of = from.sheets.priority_group_of;
  to.results = copy_nesting_results(from.results);
  to.reverse_rotation = from.reverse_rotation;
  to.mirror_vertically = from.mirror_vertically;
  to.stop_flag = false;
  to.ended_flag = false;
}

double engine_cutter_offset(const t_nesting_engine& engine)
{
  return nesting_cutter_offset(engine.parameters);
}

namespace {

bool stopped(const t_nesting_engine& engine)
{
  return engine.stop_flag.load(std::memory_order_relaxed);
}

// The holes a part grid leaves free: only those other parts may fill.
std::vector<t_raster_contour> fillable_hole_contours(const std::vector<t_hole>& holes)
{
  std::vector<t_raster_contour> out;
  for (const t_hole& h : holes)
    if (h._AllowFillHole)
      out.push_back(raster_contour_of(h.shape));
  return out;
}

// A mirrored orientation is rasterised from the mirrored contour (across a
// vertical axis when placement runs along rows, a horizontal one otherwise),
// moved back to the origin. Mirroring the grid itself would misplace rows
// whenever the height is not a whole number of rows.
void mirror_contour(t_raster_contour& contour, bool vertically)
{
  for (t_raster_edge& e : contour) {
    if (vertically) {
      e.start_y = -e.start_y, e.end_y = -e.end_y, e.center_y = -e.center_y;
    } else {
      e.start_x = -e.start_x, e.end_x = -e.end_x, e.center_x = -e.center_x;
    }
    e.clockwise = !e.clockwise;
  }
}

void move_contour(t_raster_contour& contour, double dx, double dy)
{
  for (t_raster_edge& e : contour) {
    e.start_x += dx, e.end_x += dx, e.center_x += dx;
    e.start_y += dy, e.end_y += dy, e.center_y += dy;
  }
}

// The box of a grid: rows and columns.
struct t_grid_room {
  double rows = 0;
  double columns = 0;
};

// Builds a part grid no larger than `room`: a part that cannot fit the
// largest sheet gets an empty grid, however far its contour reaches.
void build_part_grid(t_raster_grid& grid, const t_orientation_contours& contours, const t_nesting_engine& engine,
                     const t_grid_room& room)
{
  const t_nesting_parameters& p = engine.parameters;
  if (room.rows > 0 && room.columns > 0)
    rasterize_shape(grid, contours.outer, contours.holes, p.resolution, p.precision, engine.scale, true, room.rows,
                    room.columns, &engine.stop_flag);
  else
    free_raster_grid(grid);
  update_max_span_end(grid);
}

// The room of the largest sheet grid, one row and column more for rounding.
t_grid_room largest_sheet_room(const t_nesting_engine& engine)
{
  t_grid_room room;
  for (const t_raster_grid& g : engine.sheet_grids) {
    room.rows = std::max(room.rows, static_cast<double>(g.num_rows) + 1.0);
    room.columns = std::max(room.columns, static_cast<double>(g.scaled_width) + 1.0);
  }
  return room;
}

// The footprint a part leaves with cutter type 1: its plain grid grown by k
// rows up and down and by the offset's columns left and right, moved so that
// it starts at the origin. Growing the raster, rather than the contour, also
// shrinks the part's own holes by the offset, so a part nested in a hole keeps
// its clearance there too.
// A large offset on fine rows makes this long: it looks at the stop flag as
// it goes and leaves the grid empty when stopped.
void dilate_grid(t_raster_grid& out, const t_raster_grid& plain, int32_t rows, int32_t columns,
                 const t_nesting_engine& engine)
{
  out = t_raster_grid{};
  out.step = plain.step;
  out.scale = plain.scale;
  out.scaled_width = plain.scaled_width + 2 * columns;
  if (plain.num_rows == 0) {
    free_raster_grid(out);
    return;
  }
  out.num_rows = plain.num_rows + 2 * rows;
  out.row_begin.assign(static_cast<size_t>(out.num_rows) + 1, 0);
  std::vector<t_span> row;
  uint64_t work = 0;
  for (int32_t r = 0; r < out.num_rows; ++r) {
    work += 2 * static_cast<uint64_t>(rows) + 1;
    if (work >= stop_check_work) {
      work = 0;
      if (stopped(engine)) {
        free_raster_grid(out);
        return;
      }
    }
    row.clear();
    for (int32_t source = std::max(0, r - 2 * rows); source <= std::min(plain.num_rows - 1, r); ++source)
      for (const t_span& s : plain.row(source))
        row.push_back({s.start, s.end + 2 * columns});
    merge_overlaps(row);
    out.row_begin[static_cast<size_t>(r)] = static_cast<int32_t>(out.spans.size());
    out.spans.insert(out.spans.end(), row.begin(), row.end());
  }
  out.row_begin[static_cast<size_t>(out.num_rows)] = static_cast<int32_t>(out.spans.size());
  for (const t_probe_cell& c : plain.probe_cells)
    out.probe_cells.push_back({c.row < 0 ? -1 : c.row + rows, c.column + columns});
  update_max_span_end(out);
}

}  // namespace

t_orientation_contours orientation_contours(const t_nesting_engine& engine, const t_nesting_part& part,
                                            int32_t rotation, bool mirrored, bool plain)
{
  t_orientation_contours out;
  const auto k = static_cast<size_t>(rotation);
  const t_bounds* box = nullptr;
  const std::vector<t_hole>* holes = nullptr;
  if (part.type == 1) {
    if (plain && part.normalized_circle) {
      out.outer = raster_contour_of(*part.normalized_circle);
      box = &part.normalized_circle->bounds;
    } else if (!plain && part.offset_circle) {
      out.outer = raster_contour_of(static_cast<const t_circle&>(*part.offset_circle));
      box = &part.offset_circle->bounds;
    }
  } else if (plain && k < part.normalized_polygons.size()) {
    out.outer = raster_contour_of(part.normalized_polygons[k]);
    box = &part.normalized_polygons[k].bounds;
  } else if (!plain && k < part.offset_polygons.size()) {
    out.outer = raster_contour_of(static_cast<const t_polygon&>(part.offset_polygons[k]));
    box = &part.offset_polygons[k].bounds;
  }
  if (plain && k < part.normalized_holes.size())
    holes = &part.normalized_holes[k];
  else if (!plain && k < part.offset_holes.size())
    holes = &part.offset_holes[k];
  if (holes)
    out.holes = fillable_hole_contours(*holes);
  if (mirrored && box) {
    // Mirrored across a vertical axis when placement runs along rows, a
    // horizontal one otherwise, and moved so that the box starts at the
    // origin again. Mirroring the contour rather than the grid keeps rows
    // right when the height is not a whole number of rows.
    const bool vertically = engine.mirror_vertically != 0;
    const double dx = vertically ? 0.0 : box->max_x + box->min_x;
    const double dy = vertically ? box->max_y + box->min_y : 0.0;
    mirror_contour(out.outer, vertically);
    move_contour(out.outer, dx, dy);
    for (auto& h : out.holes) {
      mirror_contour(h, vertically);
      move_contour(h, dx, dy);
    }
  }
  return out;
}

bool build_orientation_grids(t_nesting_engine& engine, t_progress_function progress)
{
  const t_nesting_parameters& p = engine.parameters;
  const bool type_1 = p.cutter_type == 1;
  const double offset = engine_cutter_offset(engine);
  const t_grid_room sheet_room = largest_sheet_room(engine);
  // With cutter type 1 the grown grid must fit the room: the plain grid has
  // the room less the growth. An offset larger than every sheet leaves no
  // room, and its row and column counts are never turned into integers.
  const double growth_rows = type_1 ? std::round(offset / p.resolution) : 0.0;
  const double growth_columns = type_1 ? std::ceil(offset * engine.scale - 1e-6) : 0.0;
  t_grid_room plain_room = sheet_room;
  plain_room.rows -= 2.0 * growth_rows;
  plain_room.columns -= 2.0 * growth_columns;
  if (!(plain_room.rows > 0 && plain_room.columns > 0))
    plain_room = {};
  const int32_t offset_rows = plain_room.rows > 0 ? static_cast<int32_t>(growth_rows) : 0;
  const int32_t offset_columns = plain_room.columns > 0 ? static_cast<int32_t>(growth_columns) : 0;
  engine.orientation_grids.assign(static_cast<size_t>(engine.num_grids), t_raster_grid{});
  engine.plain_orientation_grids.assign(type_1 ? static_cast<size_t>(engine.num_grids) : 0, t_raster_grid{});

  int32_t g = 0;
  const t_nesting_part* previous = nullptr;
  for (int32_t position : engine.part_order) {
    t_nesting_part& part = engine.parts.records[static_cast<size_t>(position)];
    if (previous && nesting_parts_identical(part, *previous, p.rotation_center != 0, p.precision)) {
      part.num_positions_1x = previous->num_positions_1x;
      part.index_grid = previous->index_grid;
      previous = &part;
      continue;
    }
    previous = &part;
    part.num_positions_1x = 0;
    make_orientation_table(part);
    for (int32_t k = 0; k < part.num_rotations; ++k) {
      if (progress)
        progress();
      if (stopped(engine))
        return false;
      const int copies = part.allow_mirror ? 2 : 1;
      if (g + copies > engine.num_grids)
        return true;
      for (int m = 0; m < copies; ++m) {
        const bool mirrored = m == 1;
        if (type_1)
          build_part_grid(engine.plain_orientation_grids[static_cast<size_t>(g)],
                          orientation_contours(engine, part, k, mirrored, true), engine, plain_room);
        else
          build_part_grid(engine.orientation_grids[static_cast<size_t>(g)],
                          orientation_contours(engine, part, k, mirrored, false), engine, sheet_room);
        if (type_1)
          dilate_grid(engine.orientation_grids[static_cast<size_t>(g)],
                      engine.plain_orientation_grids[static_cast<size_t>(g)], offset_rows, offset_columns, engine);
        part.index_grid[static_cast<size_t>(part.num_positions_1x)] = {g, k, static_cast<uint8_t>(m)};
        ++part.num_positions_1x;
        ++g;
      }
    }
  }
  return true;
}

t_orientation_contours sheet_contours(const t_nesting_stock& sheet)
{
  t_orientation_contours c;
  for (const t_hole& h : sheet.normalized_holes)
    c.holes.push_back(raster_contour_of(h.shape));
  if (sheet.type == 1 && sheet.normalized_circle)
    c.outer = raster_contour_of(static_cast<const t_circle&>(*sheet.normalized_circle));
  else if (sheet.type == 0 && sheet.normalized_polygon)
    c.outer = raster_contour_of(static_cast<const t_polygon&>(*sheet.normalized_polygon));
  return c;
}

bool build_sheet_grids(t_nesting_engine& engine, t_progress_function progress)
{
  const t_nesting_parameters& p = engine.parameters;
  engine.sheet_grids.assign(static_cast<size_t>(engine.sheets.num_distinct), t_raster_grid{});
  int32_t next = 0;
  for (size_t j = 0; j < engine.stock_order.size(); ++j) {
    t_nesting_stock& sheet = engine.sheets.records[static_cast<size_t>(engine.stock_order[j])];
    if (j > 0) {
      const t_nesting_stock& before = engine.sheets.records[static_cast<size_t>(engine.stock_order[j - 1])];
      if (nesting_sheets_identical(sheet, before, p.precision)) {
        sheet.index_grid = before.index_grid;
        continue;
      }
      if (progress)
        progress();
      if (stopped(engine))
        return false;
    }
    if (next >= static_cast<int32_t>(engine.sheet_grids.size()))
      return true;
    const t_orientation_contours c = sheet_contours(sheet);
    // A sheet the grid cannot hold (no usable scale, far too many rows) stays
    // without rows, and nothing is ever placed on it.
    if (engine.scale > 0.0)
      rasterize_shape(engine.sheet_grids[static_cast<size_t>(next)], c.outer, c.holes, p.resolution, p.precision,
                      engine.scale, false, 0, 0, &engine.stop_flag);
    sheet.index_grid = next++;
  }
  return true;
}

namespace {

void stop_preparation(t_nesting_engine& engine)
{
  clear_engine_work(engine);
  engine.ended_flag = true;
}

// Prepares every part, then every sheet, in index order; `after_each` runs
// after each of them and ends the walk by returning false.
template <typename t_after_each>
bool prepare_parts_and_sheets(t_nesting_engine& engine, bool with_tables, t_after_each after_each)
{
  const t_nesting_parameters& p = engine.parameters;
  for (size_t i = 0; i < engine.parts.records.size(); ++i) {
    t_nesting_part& part = engine.parts.records[i];
    if (part.type == 1) {
      prepare_circle_part(part, p, engine.reverse_rotation != 0);
    } else if (i > 0 && part.type == 0 &&
               nesting_parts_identical(part, engine.parts.records[i - 1], p.rotation_center != 0, p.precision) &&
               engine.parts.records[i - 1].working_polygon) {
      copy_part_preparation(part, engine.parts.records[i - 1]);
    } else {
      prepare_polygon_part(part, p, engine.reverse_rotation != 0);
    }
    if (with_tables)
      make_orientation_table(part);
    if (!after_each())
      return false;
  }
  for (t_nesting_stock& sheet : engine.sheets.records) {
    sheet.index_grid = -1;
    if (sheet.type == 1)
      prepare_circle_sheet(sheet, p);
    else
      prepare_polygon_sheet(sheet, p);
    if (!after_each())
      return false;
  }
  return true;
}

}  // namespace

bool prepare_nesting_input(t_nesting_engine& engine, t_progress_function progress)
{
  t_nesting_parameters& p = engine.parameters;
  for (t_nesting_part& part : engine.parts.records) {
    if (part.initial_polygon)
      part.initial_polygon->rebuild_edges(p.precision);
    for (t_hole& h : part.holes)
      if (h.shape.polygon)
        h.shape.polygon->rebuild_edges(p.precision);
  }
  for (t_nesting_stock& sheet : engine.sheets.records) {
    if (sheet.initial_polygon)
      sheet.initial_polygon->rebuild_edges(p.precision);
    for (t_hole& h : sheet.holes)
      if (h.shape.polygon)
        h.shape.polygon->rebuild_edges(p.precision);
  }
  for (t_nesting_part& part : engine.parts.records)
    compute_part_areas(part);
  for (t_nesting_stock& sheet : engine.sheets.records)
    compute_sheet_areas(sheet);

  engine.stock_order.resize(engine.sheets.records.size());
  for (size_t i = 0; i < engine.stock_order.size(); ++i)
    engine.stock_order[i] = static_cast<int32_t>(i);
  order_nesting_parts(engine.parts, engine.part_order, p.precision);
  if (engine.parts.records.empty() || engine.sheets.records.empty())
    return false;

  assign_part_identity_groups(engine.parts, engine.part_order, p.precision);
  engine.results.sheet_count = engine.sheets.count();
  engine.results.part_count = engine.parts.count();
  make_priority_groups(engine.sheets, engine.stock_order);
  assign_sheet_identity_groups(engine.sheets, engine.stock_order, p.precision);
  set_orientation_flags(engine);

  auto checkpoint = [&]() {
    if (progress)
      progress();
    if (stopped(engine)) {
      stop_preparation(engine);
      return false;
    }
    return true;
  };
  // The stop flag is polled between parts and between sheets.
  if (!prepare_parts_and_sheets(engine, true, checkpoint))
    return false;

  mark_fillable_holes(engine.parts, engine.sheets);
  for (t_nesting_part& part : engine.parts.records) {
    part.area = std::fabs(part.area);
    part.area_without_holes = std::fabs(part.area_without_holes);
  }
  for (t_nesting_stock& sheet : engine.sheets.records) {
    sheet.area = std::fabs(sheet.area);
    sheet.area_without_holes = std::fabs(sheet.area_without_holes);
  }

  hold_raster_rows(engine);

  // Columns resolve 1e-8 of the widest sheet. Without a sheet of any width
  // there is no usable scale; every sheet grid then stays empty.
  const double widest = widest_prepared_sheet(engine.sheets);
  engine.scale = (widest > p.precision && std::isfinite(widest)) ? 1e8 / widest : 0.0;

  count_distinct_sheets(engine.sheets, engine.stock_order, p.precision);
  if (!build_sheet_grids(engine, progress) || !checkpoint())
    return false;
  engine.num_grids = count_orientation_grids(engine.parts, engine.part_order, p.rotation_center != 0, p.precision);
  if (engine.scale > 0.0) {
    if (!build_orientation_grids(engine, progress)) {
      stop_preparation(engine);
      return false;
    }
  }
  for (int i = 0; i < 3; ++i)
    if (!checkpoint())
      return false;
  return true;
}

void hold_raster_rows(t_nesting_engine& engine)
{
  double tallest = 0;
  for (const t_nesting_stock& s : engine.sheets.records) {
    if (s.type == 0 && s.normalized_polygon)
      tallest = std::max(tallest, s.normalized_polygon->bounds.max_y);
    else if (s.type == 1 && s.normalized_circle)
      tallest = std::max(tallest, s.normalized_circle->bounds.max_y);
  }
  double& resolution = engine.parameters.resolution;
  if (std::isfinite(tallest) && tallest / resolution > max_sheet_rows)
    resolution = tallest / max_sheet_rows;
}

void engine_prepare_only(t_nesting_engine& engine, void (*finished)(void*), void* user_data)
{
  engine.preparation_seconds = 0;
  engine.stop_flag = false;
  for (t_nesting_part& part : engine.parts.records)
    compute_part_areas(part);
  for (t_nesting_stock& sheet : engine.sheets.records)
    compute_sheet_areas(sheet);
  if (!engine.parts.records.empty() && !engine.sheets.records.empty()) {
    engine.results.sheet_count = engine.sheets.count();
    engine.results.part_count = engine.parts.count();
    engine.parameters.starting_corner = 0;
    engine.parameters.starting_direction = 0;
    engine.reverse_rotation = 0;
    engine.mirror_vertically = 0;
    prepare_parts_and_sheets(engine, false, [] { return true; });
  }
  // Back at rest whatever the input was, so the owner is never left waiting.
  engine.stop_flag = true;
  if (finished)
    finished(user_data);
  clear_engine_work(engine);
}

namespace {

void copy_placement(t_nesting_placement& to, const t_nesting_placement& from)
{
  to.kind = from.kind;
  to.polygon = copy_owned(from.polygon);
  to.circle = copy_owned(from.circle);
  to.holes = from.holes;
  to.mirrored = from.mirrored;
  to.rotation_index = from.rotation_index;
  to.index = from.index;
  to.UserDefinedData = from.UserDefinedData;
  to.offset_x = from.offset_x;
  to.offset_y = from.offset_y;
  to.x = from.x;
  to.y = from.y;
}

}  // namespace

t_nesting_result_sheet copy_nesting_result_sheet(const t_nesting_result_sheet& from)
{
  t_nesting_result_sheet to;
  to.placements.resize(from.placements.size());
  for (size_t i = 0; i < from.placements.size(); ++i)
    copy_placement(to.placements[i], from.placements[i]);
  to.sheet_index = from.sheet_index;
  to.placed_area = from.placed_area;
  return to;
}

t_nesting_results copy_nesting_results(const t_nesting_results& from)
{
  t_nesting_results out;
  out.placed_total = from.placed_total;
  out.part_sheet = from.part_sheet;
  out.sheet_result = from.sheet_result;
  out.sheet_count = from.sheet_count;
  out.part_count = from.part_count;
  out.placed_area = from.placed_area;
  out.nesting_seconds = from.nesting_seconds;
  for (const t_nesting_result_sheet& s : from.sheets)
    out.sheets.push_back(copy_nesting_result_sheet(s));
  return out;
}
