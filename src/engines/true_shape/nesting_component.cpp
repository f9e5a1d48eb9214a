/*
 * Wraps the nesting engine in a flat interface where parts, sheets, holes, vertices and results
 * are addressed by index. Input has to arrive from the outside in: setting a count discards all
 * records of that kind, setting a shape replaces its whole record, and setting a hole replaces its
 * outline, so vertices come after these and arcs after their vertices. Input setters that check
 * input_locked do nothing while a run is on or the finished handler is being called. Results are
 * read back through optional output pointers, and a bad index raises no error.
 */
#include "engines/true_shape/nesting_component.h"

#include <algorithm>
#include <cstring>

#include "foundation/compare.h"

namespace {

// A caller's angle table, or a step too fine, is capped: beyond this many
// turns the grids alone would exhaust memory.
constexpr int32_t max_rotations = 3600;
// Upper end of the range that set_nesting_num_threads clamps to.
constexpr int64_t max_threads = 256;

// Gives null outside 0..count-1, which the setters and getters take as "do nothing". The pointer
// holds only until the part count is set again, since that rebuilds the records.
t_nesting_part* part_at(t_nesting_component& c, int32_t i)
{
  if (i < 0 || i >= c.engine.parts.count())
    return nullptr;
  return &c.engine.parts.records[static_cast<size_t>(i)];
}

const t_nesting_part* part_at(const t_nesting_component& c, int32_t i)
{
  if (i < 0 || i >= c.engine.parts.count())
    return nullptr;
  return &c.engine.parts.records[static_cast<size_t>(i)];
}

// Same contract as part_at, for sheets.
t_nesting_stock* sheet_at(t_nesting_component& c, int32_t i)
{
  if (i < 0 || i >= c.engine.sheets.count())
    return nullptr;
  return &c.engine.sheets.records[static_cast<size_t>(i)];
}

const t_nesting_stock* sheet_at(const t_nesting_component& c, int32_t i)
{
  if (i < 0 || i >= c.engine.sheets.count())
    return nullptr;
  return &c.engine.sheets.records[static_cast<size_t>(i)];
}

// Also false for circles, which have no polygon, so vertex calls on them are ignored.
bool vertex_ok(const std::unique_ptr<t_polygon>& p, int32_t k)
{
  return p && k >= 0 && k < p->count;
}

// Makes edge k straight again, so an arc on that edge has to be set after its vertex; setting the
// vertex later would undo it.
void set_vertex(t_polygon& p, int32_t k, int64_t tag, double x, double y)
{
  p.vertices[k].set(tag, x, y);
  p.edges[k].is_arc = 0;
  p.edges[k].bulge = 0;
}

// The arc's tag is stored on the edge and leaves the tag of vertex k alone.
void set_arc(t_polygon& p, int32_t k, uint8_t direction, int64_t tag, double cx, double cy)
{
  p.edges[k].is_arc = 1;
  p.edges[k].bulge = 0;
  p.edges[k].direction = direction ? 1 : 0;
  p.edges[k].tag = tag;
  p.edges[k].center.set(cx, cy);
}

// Null as well when the hole is a circle or has no shape yet, so callers need only this one test.
t_polygon* hole_polygon(std::vector<t_hole>& holes, int32_t h, int32_t k)
{
  if (h < 0 || h >= static_cast<int32_t>(holes.size()))
    return nullptr;
  t_polygon* p = holes[static_cast<size_t>(h)].shape.polygon.get();
  return p && k >= 0 && k < p->count ? p : nullptr;
}

void set_hole_shape(t_hole& hole, uint8_t kind, int32_t vertex_count, double cx, double cy, double radius)
{
  // Clearing first keeps at most one of polygon and circle set; the getters tell the two apart by
  // which one exists.
  hole.shape.clear();
  if (kind == 0) {
    hole.shape.polygon = std::make_unique<t_polygon>();
    // A negative count becomes 0 and gives a polygon without vertices.
    hole.shape.polygon->allocate(std::max(vertex_count, 0));
  } else {
    hole.shape.circle = std::make_unique<t_circle>();
    hole.shape.circle->set(cx, cy, std::max(radius, 0.0));
    // The bounds follow from centre and radius, so they are updated after both are set.
    hole.shape.circle->update_bounds();
  }
}

// Steps 1-3 of both part-shape setters.
t_nesting_part* reset_part(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count, int32_t hole_count,
                           uint8_t allow_mirror, double cx, double cy, double radius, double rot_center_x,
                           double rot_center_y, int64_t id)
{
  // Returns null when the index is bad or input is locked; the caller must then leave without
  // touching anything.
  t_nesting_part* part = part_at(c, i);
  // Spells out the test of input_locked, which is declared only further down.
  if (!part || c.delivering || nesting_component_busy(c))
    return nullptr;
  *part = t_nesting_part{};
  // The record has just been replaced by a fresh one, so earlier angles, holes and vertices are
  // gone. Any non-zero type means circle.
  part->type = type == 0 ? 0 : 1;
  part->allow_mirror = allow_mirror ? 1 : 0;
  part->UserDefinedData = id;
  part->index = i;
  part->rot_center_x = rot_center_x;
  part->rot_center_y = rot_center_y;
  if (part->type == 0) {
    part->initial_polygon = std::make_unique<t_polygon>();
    part->initial_polygon->allocate(std::max(vertex_count, 0));
    // Copied before any vertex is set. The vertex setters write to initial_polygon only, so this
    // copy does not follow them.
    part->working_polygon = std::make_unique<t_polygon>(*part->initial_polygon);
  } else {
    part->initial_circle = std::make_unique<t_circle>();
    part->initial_circle->set(cx, cy, std::max(radius, 0.0));
    part->initial_circle->update_bounds();
    part->working_circle = std::make_unique<t_circle>(*part->initial_circle);
  }
  // Both hole lists get the same size, so one index addresses the same hole in each; the holes
  // have no outline until they are set.
  if (hole_count > 0) {
    part->holes.resize(static_cast<size_t>(hole_count));
    part->working_holes.resize(static_cast<size_t>(hole_count));
  }
  return part;
}

// Besides looking up the sheet, a valid index also moves result_cursor, which is why the component
// is not const here. A bad index leaves the cursor alone.
const t_nesting_result_sheet* result_at(t_nesting_component& c, int32_t r)
{
  const t_nesting_results& results = c.engine.results;
  if (r < 0 || r >= static_cast<int32_t>(results.sheets.size()))
    return nullptr;
  c.result_cursor = r;
  return &results.sheets[static_cast<size_t>(r)];
}

// Writes *sheet only on success, so a non-null placement guarantees a non-null sheet to the
// getters.
const t_nesting_placement* placement_at(t_nesting_component& c, int32_t r, int32_t j,
                                        const t_nesting_result_sheet** sheet)
{
  const t_nesting_result_sheet* s = result_at(c, r);
  if (!s || j < 0 || j >= static_cast<int32_t>(s->placements.size()))
    return nullptr;
  *sheet = s;
  return &s->placements[static_cast<size_t>(j)];
}

// Gives -1 for an index without a sheet; a caller that uses -1 as an id of its own cannot tell the
// two apart.
int64_t sheet_id(const t_nesting_component& c, int32_t index)
{
  const t_nesting_stock* s = sheet_at(c, index);
  return s ? s->UserDefinedData : -1;
}

// Null outputs are skipped, so callers can ask for just the values they want. The cast fits the
// value to the output's type, such as a size_t count to int32_t.
template <typename T, typename V>
void put(T* out, V value)
{
  if (out)
    *out = static_cast<T>(value);
}

// Pairs vertex k with edge k. The centre and direction are written for straight edges too and mean
// something only when is_arc is set.
void put_edge(const t_polygon& p, int32_t k, uint8_t* is_arc, double* x, double* y, double* cx, double* cy,
              uint8_t* direction)
{
  put(is_arc, p.edges[k].is_arc);
  put(x, p.vertices[k].x);
  put(y, p.vertices[k].y);
  put(cx, p.edges[k].center.x);
  put(cy, p.edges[k].center.y);
  put(direction, p.edges[k].direction);
}

}  // namespace

void init_nesting_component(t_nesting_component& c)
{
  init_nesting_engine(c.engine);
  c.progress_notification = {};
  c.finished_notification = {};
  c.preparation_done_notification = {};
  c.prepare_only_finished_notification = {};
  std::memset(c.version_text, 0, sizeof c.version_text);
  // Copying one byte less than the buffer holds, after zeroing it, keeps the text terminated.
  std::strncpy(c.version_text, "2022.12.29.0", sizeof c.version_text - 1);
  c.result_cursor = -1;
}

// Leaves the notifications and the version text in place.
void destroy_nesting_component(t_nesting_component& c)
{
  clear_engine_work(c.engine);
  c.result_cursor = -1;
}

const char* nesting_component_version_text(const t_nesting_component& c)
{
  return c.version_text;
}

bool nesting_component_busy(const t_nesting_component& c)
{
  // Idle needs both flags set. After a stop request stop_flag is true, but the component stays
  // busy until ended_flag is set too.
  return !(c.engine.stop_flag.load() && c.engine.ended_flag.load());
}

namespace {

// Wider than busy alone: it also covers the time the finished handler runs, whatever the engine's
// flags say by then.
bool input_locked(const t_nesting_component& c)
{
  return c.delivering || nesting_component_busy(c);
}

// Stands between the engine and the caller's finished handler. While the handler runs, delivering
// keeps the guarded setters from replacing records that the handler may be reading.
void deliver_results(void* data)
{
  auto* c = static_cast<t_nesting_component*>(data);
  c->delivering = true;
  c->finished_notification.call();
  c->delivering = false;
}

}  // namespace

// Gathers the callbacks and hands over to the engine.
void run_nesting(t_nesting_component& c, t_progress_function progress_function, t_progress_function end_function)
{
  c.result_cursor = -1;
  t_run_callbacks callbacks;
  callbacks.progress = progress_function;
  callbacks.end = end_function;
  callbacks.progress_notification = c.progress_notification;
  // The engine gets the wrapper rather than the caller's handler, with the component as its data,
  // so the component must stay at the same address until the run has finished.
  callbacks.finished_notification = {deliver_results, &c};
  callbacks.preparation_done_notification = c.preparation_done_notification;
  callbacks.start_thread = c.start_thread;
  engine_run(c.engine, callbacks);
  // Handlers that read results during the run may have moved the cursor, so it is reset again.
  c.result_cursor = -1;
}

// The notification goes to the engine as it is, not through deliver_results, so delivering is not
// set while it runs.
void prepare_nesting_only(t_nesting_component& c)
{
  engine_prepare_only(c.engine, c.prepare_only_finished_notification.function,
                      c.prepare_only_finished_notification.user_data);
}

// Only raises the flag and returns without waiting. The component counts as busy until ended_flag
// is set as well.
void stop_nesting(t_nesting_component& c)
{
  c.engine.stop_flag.store(true);
}

// Levels of 0 or less become 1.
void set_nesting_optimization_level(t_nesting_component& c, int32_t level)
{
  if (!input_locked(c))
    c.engine.parameters.optimization_level = level <= 0 ? 1 : level;
}

// Values of 1e-8 or less, and NaN, fall back to 1e-6 instead of being raised to the limit: 1e-9
// becomes 1e-6, while 2e-8 is kept.
void set_nesting_precision(t_nesting_component& c, double precision)
{
  c.engine.parameters.precision = precision > 1e-8 ? precision : 1e-6;
}

// Negative values and NaN become 0.
void set_nesting_cutter_diameter(t_nesting_component& c, double diameter)
{
  if (!input_locked(c))
    c.engine.parameters.cutter_diameter = diameter > 0 ? diameter : 0.0;
}

// Modes above 1 are taken as 1.
void set_nesting_rotation_center(t_nesting_component& c, uint8_t mode)
{
  if (!input_locked(c))
    c.engine.parameters.rotation_center = mode <= 1 ? mode : 1;
}

// Zero, negative values and NaN become 1.0, so the stored resolution is always above 0.
void set_nesting_resolution(t_nesting_component& c, double resolution)
{
  if (!input_locked(c))
    c.engine.parameters.resolution = resolution > 0 ? resolution : 1.0;
}

// Corners run from 0 to 3; anything else becomes 0.
void set_nesting_starting_corner(t_nesting_component& c, uint8_t corner)
{
  if (!input_locked(c))
    c.engine.parameters.starting_corner = corner <= 3 ? corner : 0;
}

void set_nesting_starting_direction(t_nesting_component& c, uint8_t direction)
{
  if (!input_locked(c))
    c.engine.parameters.starting_direction = direction <= 1 ? direction : 0;
}

// An unknown type is ignored and the old one kept, unlike the corner and direction setters, which
// fall back to 0.
void set_nesting_cutter_type(t_nesting_component& c, uint8_t type)
{
  if (!input_locked(c) && type <= 1)
    c.engine.parameters.cutter_type = type;
}

void set_nesting_random_seed(t_nesting_component& c, int32_t seed)
{
  c.engine.parameters.random_seed = seed;
}

// A request for 0 gives 1 thread and one for 1000 gives 256.
void set_nesting_num_threads(t_nesting_component& c, int64_t threads)
{
  c.engine.parameters.num_threads = std::clamp<int64_t>(threads, 1, max_threads);
}

// The value comes back both ways, so out may be null.
double get_nesting_precision(const t_nesting_component& c, double* out)
{
  put(out, c.engine.parameters.precision);
  return c.engine.parameters.precision;
}

void set_nesting_part_count(t_nesting_component& c, int32_t n)
{
  if (input_locked(c))
    return;
  // The old parts go before n is checked, so a count of 0, a negative one or one above
  // max_nesting_records leaves an empty list.
  free_nesting_part_array(c.engine.parts);
  if (n <= 0 || n > max_nesting_records)
    return;
  c.engine.parts.records.resize(static_cast<size_t>(n));
  // New records start as polygons without an outline; each needs a shape call before its vertices
  // can be set.
  for (int32_t k = 0; k < n; ++k) {
    c.engine.parts.records[static_cast<size_t>(k)].type = 0;
    c.engine.parts.records[static_cast<size_t>(k)].index = k;
  }
  // Kept at one entry per part, all in group 0 to begin with.
  c.engine.parts.identity_group.assign(static_cast<size_t>(n), 0);
}

void set_nesting_stock_count(t_nesting_component& c, int32_t n)
{
  if (input_locked(c))
    return;
  // As with parts, a count that is refused still empties the list.
  free_nesting_stock_array(c.engine.sheets);
  if (n <= 0 || n > max_nesting_records)
    return;
  c.engine.sheets.records.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    c.engine.sheets.records[static_cast<size_t>(k)].type = 0;
    c.engine.sheets.records[static_cast<size_t>(k)].index = k;
    c.engine.sheets.records[static_cast<size_t>(k)].priority = 0;
  }
  c.engine.sheets.identity_group.assign(static_cast<size_t>(n), 0);
}

// Builds the part's angles from a fixed step. The vertices and holes are only given room here and
// have to be set by later calls.
void set_nesting_part_shape(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count, int32_t hole_count,
                            uint8_t allow_mirror, double cx, double cy, double radius, double rotation_step,
                            double rot_center_x, double rot_center_y, int64_t id)
{
  t_nesting_part* part =
      reset_part(c, i, type, vertex_count, hole_count, allow_mirror, cx, cy, radius, rot_center_x, rot_center_y, id);
  if (!part)
    return;
  part->rotation_step = rotation_step;
  const double precision = c.engine.parameters.precision;
  // One angle is enough for a circle without holes, which looks the same however it is turned.
  int32_t n = 1;
  // The division is cut to a whole number: a step of 90 gives 4 angles, 100 gives 3, and 0.01
  // would give 36000 but is capped at 3600. A step within precision of 0, or a negative one,
  // leaves a single angle. The limit of 1e9 keeps the value inside int32_t before the cast.
  if (!(part->type == 1 && hole_count <= 0) && compare_with_tolerance(rotation_step, 0.0, precision) > 0)
    n = std::clamp(static_cast<int32_t>(std::min(360.0 / rotation_step, 1e9)), 1, max_rotations);
  part->num_rotations = n;
  part->rotation_angles.resize(static_cast<size_t>(n));
  // Multiplying by k avoids the error that adding the step again and again would build up. A step
  // of 400 gives one angle, 0, not 400.
  for (int32_t k = 0; k < n; ++k)
    part->rotation_angles[static_cast<size_t>(k)] = n == 1 ? 0.0 : k * rotation_step;
}

// Makes room for a table of free angles, which are then filled one by one with
// set_nesting_part_rotation_angle.
void set_nesting_part_shape_with_angles(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count,
                                        int32_t hole_count, int32_t angle_count, double cx, double cy, double radius,
                                        double rot_center_x, double rot_center_y, uint8_t allow_mirror, int64_t id)
{
  t_nesting_part* part =
      reset_part(c, i, type, vertex_count, hole_count, allow_mirror, cx, cy, radius, rot_center_x, rot_center_y, id);
  if (!part)
    return;
  part->rotation_step = 0;
  // A plain circle gets one angle whatever count was asked for; otherwise at least 1 and at most
  // max_rotations.
  const int32_t n = (part->type == 1 && hole_count <= 0) ? 1 : std::clamp(angle_count, 1, max_rotations);
  part->num_rotations = n;
  // Angles that are never set stay 0.
  part->rotation_angles.assign(static_cast<size_t>(n), 0.0);
}

// Returns the angle it was given whether or not it was stored, so the return value does not reveal
// a bad index.
double set_nesting_part_rotation_angle(t_nesting_component& c, int32_t i, int32_t k, double angle)
{
  t_nesting_part* part = part_at(c, i);
  if (part && k >= 0 && k < static_cast<int32_t>(part->rotation_angles.size()) && k < part->num_rotations)
    part->rotation_angles[static_cast<size_t>(k)] = angle;
  return angle;
}

void set_nesting_stock_shape(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count, int32_t hole_count,
                             int32_t priority, double cx, double cy, double radius, double trim_margin, int64_t id)
{
  t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || input_locked(c))
    return;
  *sheet = t_nesting_stock{};
  // The old record, with its holes and outline, has just been dropped. Any non-zero type means
  // circle.
  sheet->type = type == 0 ? 0 : 1;
  if (sheet->type == 0) {
    sheet->initial_polygon = std::make_unique<t_polygon>();
    sheet->initial_polygon->allocate(std::max(vertex_count, 0));
    // A copy of the still unset outline; later vertex calls change initial_polygon only.
    sheet->working_polygon = std::make_unique<t_polygon>(*sheet->initial_polygon);
  } else {
    sheet->initial_circle = std::make_unique<t_circle>();
    sheet->initial_circle->set(cx, cy, std::max(radius, 0.0));
    sheet->initial_circle->update_bounds();
    sheet->working_circle = std::make_unique<t_circle>(*sheet->initial_circle);
  }
  if (hole_count > 0) {
    sheet->holes.resize(static_cast<size_t>(hole_count));
    sheet->working_holes.resize(static_cast<size_t>(hole_count));
  }
  sheet->priority = priority;
  sheet->TrimMargin = trim_margin;
  sheet->UserDefinedData = id;
  // The fresh record lost the index it got from set_nesting_stock_count, so it is written again.
  sheet->index = i;
}

// Works only within the vertex count given to the shape call; a larger k is ignored and does not
// extend the outline.
void set_nesting_part_vertex(t_nesting_component& c, int32_t i, int32_t k, int64_t tag, double x, double y)
{
  t_nesting_part* part = part_at(c, i);
  if (part && !input_locked(c) && vertex_ok(part->initial_polygon, k))
    set_vertex(*part->initial_polygon, k, tag, x, y);
}

void set_nesting_stock_vertex(t_nesting_component& c, int32_t i, int32_t k, int64_t tag, double x, double y)
{
  t_nesting_stock* sheet = sheet_at(c, i);
  if (sheet && !input_locked(c) && vertex_ok(sheet->initial_polygon, k))
    set_vertex(*sheet->initial_polygon, k, tag, x, y);
}

// Call it after the vertex with the same k, since setting a vertex turns its edge straight.
void set_nesting_part_vertex_arc(t_nesting_component& c, int32_t i, int32_t k, uint8_t direction, int64_t tag,
                                 double cx, double cy)
{
  t_nesting_part* part = part_at(c, i);
  if (part && !input_locked(c) && vertex_ok(part->initial_polygon, k))
    set_arc(*part->initial_polygon, k, direction, tag, cx, cy);
}

void set_nesting_stock_vertex_arc(t_nesting_component& c, int32_t i, int32_t k, uint8_t direction, int64_t tag,
                                  double cx, double cy)
{
  t_nesting_stock* sheet = sheet_at(c, i);
  if (sheet && !input_locked(c) && vertex_ok(sheet->initial_polygon, k))
    set_arc(*sheet->initial_polygon, k, direction, tag, cx, cy);
}

// Replaces the hole's outline, so its vertices must be set afterwards. The hole must lie within
// the count given to the part's shape call.
void set_nesting_part_hole(t_nesting_component& c, int32_t i, int32_t h, uint8_t kind, int32_t vertex_count,
                           uint8_t fill, double cx, double cy, double radius, int64_t id)
{
  t_nesting_part* part = part_at(c, i);
  if (!part || input_locked(c) || h < 0 || h >= part->num_holes())
    return;
  t_hole& hole = part->holes[static_cast<size_t>(h)];
  set_hole_shape(hole, kind, vertex_count, cx, cy, radius);
  hole.UserDefinedData = id;
  // Both fill flags get the same value, reduced to 0 or 1.
  hole.AllowFillHole = hole._AllowFillHole = fill ? 1 : 0;
}

void set_nesting_stock_hole(t_nesting_component& c, int32_t i, int32_t h, uint8_t kind, int32_t vertex_count,
                            int64_t id, double cx, double cy, double radius, double trim)
{
  t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || input_locked(c) || h < 0 || h >= sheet->num_holes())
    return;
  t_hole& hole = sheet->holes[static_cast<size_t>(h)];
  set_hole_shape(hole, kind, vertex_count, cx, cy, radius);
  hole.UserDefinedData = id;
  hole.trim = trim;
  // Sheet holes take no fill option from the caller; both flags are kept at 0.
  hole.AllowFillHole = hole._AllowFillHole = 0;
}

// Does nothing for circular holes, which have no polygon to hold a vertex.
void set_nesting_part_hole_vertex(t_nesting_component& c, int32_t i, int32_t h, int32_t k, int64_t tag, double x,
                                  double y)
{
  t_nesting_part* part = part_at(c, i);
  if (!part || input_locked(c))
    return;
  if (t_polygon* p = hole_polygon(part->holes, h, k))
    set_vertex(*p, k, tag, x, y);
}

void set_nesting_stock_hole_vertex(t_nesting_component& c, int32_t i, int32_t h, int32_t k, int64_t tag, double x,
                                   double y)
{
  t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || input_locked(c))
    return;
  if (t_polygon* p = hole_polygon(sheet->holes, h, k))
    set_vertex(*p, k, tag, x, y);
}

// As with outlines, the hole's vertex k has to be set before its arc.
void set_nesting_part_hole_vertex_arc(t_nesting_component& c, int32_t i, int32_t h, int32_t k, uint8_t direction,
                                      int64_t tag, double cx, double cy)
{
  t_nesting_part* part = part_at(c, i);
  if (!part || input_locked(c))
    return;
  if (t_polygon* p = hole_polygon(part->holes, h, k))
    set_arc(*p, k, direction, tag, cx, cy);
}

void set_nesting_stock_hole_vertex_arc(t_nesting_component& c, int32_t i, int32_t h, int32_t k, uint8_t direction,
                                       int64_t tag, double cx, double cy)
{
  t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || input_locked(c))
    return;
  if (t_polygon* p = hole_polygon(sheet->holes, h, k))
    set_arc(*p, k, direction, tag, cx, cy);
}

// Reads back the outline as the caller entered it, not a prepared or placed one. On a bad index
// the outputs keep their old values.
void get_nesting_part_vertex(const t_nesting_component& c, int32_t i, int32_t k, double* x, double* y, int64_t* tag)
{
  const t_nesting_part* part = part_at(c, i);
  if (!part || !vertex_ok(part->initial_polygon, k))
    return;
  put(x, part->initial_polygon->vertices[k].x);
  put(y, part->initial_polygon->vertices[k].y);
  put(tag, part->initial_polygon->vertices[k].tag);
}

void get_nesting_stock_vertex(const t_nesting_component& c, int32_t i, int32_t k, double* x, double* y, int64_t* tag)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || !vertex_ok(sheet->initial_polygon, k))
    return;
  put(x, sheet->initial_polygon->vertices[k].x);
  put(y, sheet->initial_polygon->vertices[k].y);
  put(tag, sheet->initial_polygon->vertices[k].tag);
}

// Writes the fields of both kinds: a polygon reports centre and radius 0, a circle reports 0
// vertices.
void get_nesting_part_shape(const t_nesting_component& c, int32_t i, uint8_t* type, int32_t* vertex_count, double* cx,
                            double* cy, double* radius, int32_t* hole_count, double* rotation_step,
                            double* rot_center_x, double* rot_center_y, uint8_t* allow_mirror, int32_t* zero,
                            int64_t* id)
{
  const t_nesting_part* part = part_at(c, i);
  if (!part)
    return;
  put(type, part->type);
  put(vertex_count, part->initial_polygon ? part->initial_polygon->count : 0);
  put(cx, part->initial_circle ? part->initial_circle->center.x : 0.0);
  put(cy, part->initial_circle ? part->initial_circle->center.y : 0.0);
  put(radius, part->initial_circle ? part->initial_circle->radius : 0.0);
  put(hole_count, part->num_holes());
  put(rotation_step, part->rotation_step);
  put(rot_center_x, part->rot_center_x);
  put(rot_center_y, part->rot_center_y);
  put(allow_mirror, part->allow_mirror);
  // This output is fixed at 0 for every part.
  put(zero, 0);
  put(id, part->UserDefinedData);
}

// Like the part version, fields that do not belong to the sheet's kind are written as 0.
void get_nesting_stock_shape(const t_nesting_component& c, int32_t i, uint8_t* type, int32_t* vertex_count, double* cx,
                             double* cy, double* radius, int32_t* hole_count, double* trim_margin, int32_t* priority,
                             int64_t* id)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet)
    return;
  put(type, sheet->type);
  put(vertex_count, sheet->initial_polygon ? sheet->initial_polygon->count : 0);
  put(cx, sheet->initial_circle ? sheet->initial_circle->center.x : 0.0);
  put(cy, sheet->initial_circle ? sheet->initial_circle->center.y : 0.0);
  put(radius, sheet->initial_circle ? sheet->initial_circle->radius : 0.0);
  put(hole_count, sheet->num_holes());
  put(trim_margin, sheet->TrimMargin);
  put(priority, sheet->priority);
  put(id, sheet->UserDefinedData);
}

// Unlike get_nesting_stock_shape, this stays silent while the component is busy.
void get_nesting_stock_hole(const t_nesting_component& c, int32_t i, int32_t h, int32_t* is_circle,
                            int32_t* vertex_count, double* cx, double* cy, double* radius, double* trim, int64_t* id)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || nesting_component_busy(c) || h < 0 || h >= sheet->num_holes())
    return;
  const t_hole& hole = sheet->holes[static_cast<size_t>(h)];
  // A hole that has no shape yet reports as not a circle, with 0 vertices.
  const bool circle = !hole.shape.polygon && hole.shape.circle;
  put(is_circle, circle ? 1 : 0);
  put(vertex_count, hole.shape.polygon ? hole.shape.polygon->count : 0);
  // For a polygon hole the centre and radius outputs are left untouched, not zeroed.
  if (circle) {
    put(cx, hole.shape.circle->center.x);
    put(cy, hole.shape.circle->center.y);
    put(radius, hole.shape.circle->radius);
  }
  put(trim, hole.trim);
  put(id, hole.UserDefinedData);
}

void get_nesting_stock_hole_vertex(const t_nesting_component& c, int32_t i, int32_t h, int32_t k, double* x, double* y,
                                   int64_t* tag)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || nesting_component_busy(c) || h < 0 || h >= sheet->num_holes())
    return;
  const t_polygon* p = sheet->holes[static_cast<size_t>(h)].shape.polygon.get();
  if (!p || k < 0 || k >= p->count)
    return;
  put(x, p->vertices[k].x);
  put(y, p->vertices[k].y);
  put(tag, p->vertices[k].tag);
}

// No setter here computes the area, so the value is whatever the record holds at the moment; a bad
// index gives 0.
double get_nesting_stock_area(const t_nesting_component& c, int32_t i)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  return sheet ? sheet->area : 0.0;
}

int32_t get_nesting_result_sheet_count(const t_nesting_component& c)
{
  return static_cast<int32_t>(c.engine.results.sheets.size());
}

int32_t get_nesting_placed_count(const t_nesting_component& c)
{
  return c.engine.results.placed_total;
}

void get_nesting_result_sheet_stock(t_nesting_component& c, int32_t r, int32_t* sheet_type, int32_t* sheet_index,
                                    int64_t* id)
{
  if (nesting_component_busy(c))
    return;
  const t_nesting_result_sheet* s = result_at(c, r);
  if (!s) {
    // A bad result index is answered with the number of sheets, one past the last valid sheet
    // index; type and id stay untouched.
    put(sheet_index, c.engine.sheets.count());
    return;
  }
  const t_nesting_stock* sheet = sheet_at(c, s->sheet_index);
  put(sheet_type, sheet ? sheet->type : 0);
  put(sheet_index, s->sheet_index);
  put(id, sheet_id(c, s->sheet_index));
}

void get_nesting_result_sheet_part_count(t_nesting_component& c, int32_t r, int32_t* placements, int32_t* sheet_index,
                                         int64_t* id)
{
  if (nesting_component_busy(c))
    return;
  const t_nesting_result_sheet* s = result_at(c, r);
  if (!s) {
    // A bad result index reads as a sheet with 0 placements, and the other outputs stay untouched.
    put(placements, 0);
    return;
  }
  put(placements, s->placements.size());
  put(sheet_index, s->sheet_index);
  put(id, sheet_id(c, s->sheet_index));
}

void get_nesting_result_sheet_coverage(t_nesting_component& c, int32_t r, double* coverage, int32_t* sheet_index,
                                       int64_t* id)
{
  const t_nesting_result_sheet* s = result_at(c, r);
  if (!s) {
    put(coverage, 0.0);
    return;
  }
  const t_nesting_stock* sheet = sheet_at(c, s->sheet_index);
  const double area = sheet ? sheet->area : 0.0;
  // A fraction, not a percentage: 300 placed on an area of 1200 gives 0.25. A missing or zero area
  // gives 0 instead of a division by zero.
  put(coverage, area > 0 ? s->placed_area / area : 0.0);
  put(sheet_index, s->sheet_index);
  put(id, sheet_id(c, s->sheet_index));
}

// Shape, offsets and id come from the placement itself; the part record adds only the angle and
// the hole count.
void get_nesting_placement(t_nesting_component& c, int32_t r, int32_t j, uint8_t* part_type, int32_t* vertex_count,
                           double* cx, double* cy, double* radius, double* rotation_angle, uint8_t* mirrored,
                           int32_t* hole_count, double* offset_x, double* offset_y, int32_t* sheet_index,
                           int32_t* part_index, int64_t* sheet_id_out, int64_t* part_id)
{
  if (nesting_component_busy(c))
    return;
  const t_nesting_result_sheet* s = nullptr;
  const t_nesting_placement* p = placement_at(c, r, j, &s);
  if (!p)
    return;
  const t_nesting_part* part = part_at(c, p->index);
  put(part_type, p->kind);
  put(vertex_count, p->polygon ? p->polygon->count : 0);
  put(cx, p->circle ? p->circle->center.x : 0.0);
  put(cy, p->circle ? p->circle->center.y : 0.0);
  put(radius, p->circle ? p->circle->radius : 0.0);
  double angle = 0;
  // The placement stores an index into the part's angle table. If the part is missing or the index
  // lies outside the table, the angle is reported as 0.
  if (part && p->rotation_index >= 0 && p->rotation_index < static_cast<int32_t>(part->absolute_rotation_index.size()))
    angle = part->absolute_rotation_index[static_cast<size_t>(p->rotation_index)];
  put(rotation_angle, angle);
  put(mirrored, p->mirrored);
  put(hole_count, part ? part->num_holes() : 0);
  put(offset_x, p->offset_x);
  put(offset_y, p->offset_y);
  put(sheet_index, s->sheet_index);
  put(part_index, p->index);
  put(sheet_id_out, sheet_id(c, s->sheet_index));
  put(part_id, p->UserDefinedData);
}

void get_nesting_placed_vertex(t_nesting_component& c, int32_t r, int32_t j, int32_t k, uint8_t* is_arc, double* x,
                               double* y, double* cx, double* cy, uint8_t* direction, int32_t* sheet_index,
                               int32_t* part_index, int64_t* sheet_id_out, int64_t* part_id, int64_t* tag)
{
  if (nesting_component_busy(c))
    return;
  const t_nesting_result_sheet* s = nullptr;
  const t_nesting_placement* p = placement_at(c, r, j, &s);
  // Placed circles have no polygon, so nothing is written for them; get_nesting_placement gives
  // their centre and radius.
  if (!p || !p->polygon || k < 0 || k >= p->polygon->count)
    return;
  put_edge(*p->polygon, k, is_arc, x, y, cx, cy, direction);
  put(sheet_index, s->sheet_index);
  put(part_index, p->index);
  put(sheet_id_out, sheet_id(c, s->sheet_index));
  put(part_id, p->UserDefinedData);
  put(tag, p->polygon->vertices[k].tag);
}

void get_nesting_placed_hole(t_nesting_component& c, int32_t r, int32_t j, int32_t h, int32_t* is_circle,
                             int32_t* vertex_count, double* cx, double* cy, double* radius, int32_t* sheet_index,
                             int32_t* part_index, int64_t* sheet_id_out, int64_t* part_id, int64_t* hole_id)
{
  if (nesting_component_busy(c))
    return;
  const t_nesting_result_sheet* s = nullptr;
  const t_nesting_placement* p = placement_at(c, r, j, &s);
  if (!p || h < 0 || h >= static_cast<int32_t>(p->holes.size()))
    return;
  const t_hole& hole = p->holes[static_cast<size_t>(h)];
  const bool circle = !hole.shape.polygon && hole.shape.circle;
  put(is_circle, circle ? 1 : 0);
  put(vertex_count, hole.shape.polygon ? hole.shape.polygon->count : 0);
  // For a polygon hole these three are written as 0, where get_nesting_stock_hole leaves them
  // alone.
  put(cx, circle ? hole.shape.circle->center.x : 0.0);
  put(cy, circle ? hole.shape.circle->center.y : 0.0);
  put(radius, circle ? hole.shape.circle->radius : 0.0);
  put(sheet_index, s->sheet_index);
  put(part_index, p->index);
  put(sheet_id_out, sheet_id(c, s->sheet_index));
  put(part_id, p->UserDefinedData);
  put(hole_id, hole.UserDefinedData);
}

// Narrows down step by step, from result sheet to placement, hole and vertex, and writes nothing
// if one of them is missing or the hole is a circle.
void get_nesting_placed_hole_vertex(t_nesting_component& c, int32_t r, int32_t j, int32_t h, int32_t k, uint8_t* is_arc,
                                    double* x, double* y, double* cx, double* cy, uint8_t* direction,
                                    int32_t* sheet_index, int32_t* part_index, int64_t* sheet_id_out, int64_t* part_id,
                                    int64_t* hole_id, int64_t* tag)
{
  if (nesting_component_busy(c))
    return;
  const t_nesting_result_sheet* s = nullptr;
  const t_nesting_placement* p = placement_at(c, r, j, &s);
  if (!p || h < 0 || h >= static_cast<int32_t>(p->holes.size()))
    return;
  const t_polygon* poly = p->holes[static_cast<size_t>(h)].shape.polygon.get();
  if (!poly || k < 0 || k >= poly->count)
    return;
  put_edge(*poly, k, is_arc, x, y, cx, cy, direction);
  put(sheet_index, s->sheet_index);
  put(part_index, p->index);
  put(sheet_id_out, sheet_id(c, s->sheet_index));
  put(part_id, p->UserDefinedData);
  put(hole_id, p->holes[static_cast<size_t>(h)].UserDefinedData);
  // The tag of the vertex, not that of the edge starting with it.
  put(tag, poly->vertices[k].tag);
}

void get_nesting_part_vertex_arc(const t_nesting_component& c, int32_t i, int32_t k, uint8_t* is_arc, double* cx,
                                 double* cy, uint8_t* direction, int64_t* tag)
{
  const t_nesting_part* part = part_at(c, i);
  if (!part || nesting_component_busy(c) || !vertex_ok(part->initial_polygon, k))
    return;
  // The two nulls leave out the vertex position, which get_nesting_part_vertex provides.
  put_edge(*part->initial_polygon, k, is_arc, nullptr, nullptr, cx, cy, direction);
  // The tag given with the arc, which is stored apart from the vertex's own.
  put(tag, part->initial_polygon->edges[k].tag);
}

void get_nesting_stock_vertex_arc(const t_nesting_component& c, int32_t i, int32_t k, uint8_t* is_arc, double* cx,
                                  double* cy, uint8_t* direction, int64_t* tag)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || nesting_component_busy(c) || !vertex_ok(sheet->initial_polygon, k))
    return;
  put_edge(*sheet->initial_polygon, k, is_arc, nullptr, nullptr, cx, cy, direction);
  put(tag, sheet->initial_polygon->edges[k].tag);
}

// A circular hole has no edges, so nothing is written for it.
void get_nesting_stock_hole_vertex_arc(const t_nesting_component& c, int32_t i, int32_t h, int32_t k, uint8_t* is_arc,
                                       double* cx, double* cy, uint8_t* direction, int64_t* tag)
{
  const t_nesting_stock* sheet = sheet_at(c, i);
  if (!sheet || nesting_component_busy(c) || h < 0 || h >= sheet->num_holes())
    return;
  const t_polygon* p = sheet->holes[static_cast<size_t>(h)].shape.polygon.get();
  if (!p || k < 0 || k >= p->count)
    return;
  put_edge(*p, k, is_arc, nullptr, nullptr, cx, cy, direction);
  put(tag, p->edges[k].tag);
}

// Reports the offset shape where the other part getters report the entered one. A part with
// neither an offset circle nor an offset polygon writes nothing, not even the id.
void get_nesting_part_prepared_shape(const t_nesting_component& c, int32_t i, int32_t* is_circle, int32_t* vertex_count,
                                     double* cx, double* cy, double* radius, double* inflated_min_x,
                                     double* inflated_min_y, int64_t* id)
{
  const t_nesting_part* part = part_at(c, i);
  if (!part)
    return;
  // The type alone does not decide: a circle part without an offset circle is reported by its
  // first offset polygon if there is one.
  if (part->type == 1 && part->offset_circle) {
    put(is_circle, 1);
    put(vertex_count, 0);
    put(cx, part->offset_circle->center.x);
    put(cy, part->offset_circle->center.y);
    put(radius, part->offset_circle->radius);
    put(inflated_min_x, part->offset_circle->inflated_min_x);
    put(inflated_min_y, part->offset_circle->inflated_min_y);
  } else if (!part->offset_polygons.empty()) {
    put(is_circle, 0);
    // Only the first offset polygon is reported, even if there are several.
    put(vertex_count, part->offset_polygons[0].count);
    put(cx, 0.0);
    put(cy, 0.0);
    put(radius, 0.0);
    put(inflated_min_x, part->offset_polygons[0].inflated_min_x);
    put(inflated_min_y, part->offset_polygons[0].inflated_min_y);
  } else {
    return;
  }
  put(id, part->UserDefinedData);
}

// Reads the same first offset polygon whose count get_nesting_part_prepared_shape reports, so that
// count is the limit for k.
void get_nesting_part_prepared_vertex(const t_nesting_component& c, int32_t i, int32_t k, uint8_t* is_arc, double* x,
                                      double* y, double* cx, double* cy, uint8_t* direction, int64_t* id)
{
  const t_nesting_part* part = part_at(c, i);
  if (!part || part->offset_polygons.empty() || k < 0 || k >= part->offset_polygons[0].count)
    return;
  put_edge(part->offset_polygons[0], k, is_arc, x, y, cx, cy, direction);
  put(id, part->UserDefinedData);
}

// Accepts the call and does nothing; the output byte is not written.
void ignore_nesting_result_sheet(t_nesting_component&, int32_t, uint8_t*) {}

// Like result_at but for a const component: it leaves result_cursor where it is. The pointer leads
// into the engine's own results and must not be kept once they are replaced.
const t_nesting_result_sheet* nesting_result_sheet(const t_nesting_component& c, int32_t r)
{
  const t_nesting_results& results = c.engine.results;
  if (r < 0 || r >= static_cast<int32_t>(results.sheets.size()))
    return nullptr;
  return &results.sheets[static_cast<size_t>(r)];
}
