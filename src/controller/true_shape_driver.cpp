// True-shape driver: every material with a true-shape part or sheet in use
// goes, as a whole, to the nesting engine, in the project's own units.
#include "controller/run_controller.h"

#include "project/bar_angles.h"
#include "engines/true_shape/nesting_component.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The engine's run-wide progress function takes no user data; it reaches
// the controller whose run is under way through this. The engine may call
// it from its evaluation threads.
std::atomic<t_run_controller*> nesting_run_owner{nullptr};

// Sends one outline to the engine through the part calls or the stock calls, as `part` says, so
// both kinds share the same loops. It holds a reference to the engine and sends straight on; the
// shape or hole itself must already have been declared with its vertex count, as pass_nesting_part
// and pass_nesting_sheet do.
struct t_outline_setter {
  t_nesting_component& c;
  std::int32_t index;
  bool part;  // false: a stock sheet
  // Vertices, then the arc edges, of a polygon; tags as given.
  void polygon(const t_polygon& p, bool tag_by_vertex, std::int64_t tag) const
  {
    for (std::int32_t k = 0; k < p.count; ++k) {
      const t_polygon_vertex& v = p.vertices[static_cast<std::size_t>(k)];
      // With tag_by_vertex each vertex carries its own number, otherwise all carry the one given.
      // A five-sided part gets the tags 0 to 4; a shaped sheet passed as record 3 gets 3 five
      // times.
      const std::int64_t t = tag_by_vertex ? k : tag;
      if (part)
        set_nesting_part_vertex(c, index, k, t, v.x, v.y);
      else
        set_nesting_stock_vertex(c, index, k, t, v.x, v.y);
    }
    for (std::int32_t k = 0; k < p.count; ++k) {
      const t_polygon_edge& e = p.edges[static_cast<std::size_t>(k)];
      // Edge k leaves vertex k, so a straight edge is already settled by the vertices. Only an arc
      // needs its centre and direction as well.
      if (!e.is_arc)
        continue;
      const std::int64_t t = tag_by_vertex ? k : tag;
      if (part)
        set_nesting_part_vertex_arc(c, index, k, e.direction, t, e.center.x, e.center.y);
      else
        set_nesting_stock_vertex_arc(c, index, k, e.direction, t, e.center.x, e.center.y);
    }
  }
  // Holes are tagged by vertex number, for parts and sheets alike. `h` is the hole's place in the
  // list from holes_of, and must be the number under which the hole was declared.
  void hole_polygon(std::int32_t h, const t_polygon& p) const
  {
    for (std::int32_t k = 0; k < p.count; ++k) {
      const t_polygon_vertex& v = p.vertices[static_cast<std::size_t>(k)];
      if (part)
        set_nesting_part_hole_vertex(c, index, h, k, k, v.x, v.y);
      else
        set_nesting_stock_hole_vertex(c, index, h, k, k, v.x, v.y);
    }
    for (std::int32_t k = 0; k < p.count; ++k) {
      const t_polygon_edge& e = p.edges[static_cast<std::size_t>(k)];
      if (!e.is_arc)
        continue;
      if (part)
        set_nesting_part_hole_vertex_arc(c, index, h, k, e.direction, k, e.center.x, e.center.y);
      else
        set_nesting_stock_hole_vertex_arc(c, index, h, k, e.direction, k, e.center.x, e.center.y);
    }
  }
};

// Collects pointers that stay owned by the shape, so they hold only while its hole list is
// unchanged. Empty entries are dropped and the rest close up: a list of A, null, B gives A as hole
// 0 and B as hole 1. A shape without a hole list gives an empty vector.
std::vector<const t_shape*> holes_of(const t_shape_with_holes& shape)
{
  std::vector<const t_shape*> holes;
  if (shape.holes)
    for (const t_pointer_node* node = shape.holes->head; node != nullptr; node = node->next)
      if (node->item != nullptr)
        holes.push_back(static_cast<const t_shape*>(node->item));
  return holes;
}

// Corners run (x1,y1), (x2,y1), (x2,y2), (x1,y2), numbered 0 to 3, and the last edge closes back
// to corner 0. Area, bounds and edge end points are not filled in here. That is enough for passing
// it to the engine; a rectangle kept in a result must go through finish_polygon first, as in
// read_sheet_outline.
t_polygon rectangle(double x1, double y1, double x2, double y2)
{
  t_polygon p;
  p.allocate(4);
  p.vertices[0].set(0, x1, y1);
  p.vertices[1].set(1, x2, y1);
  p.vertices[2].set(2, x2, y2);
  p.vertices[3].set(3, x1, y2);
  return p;
}

// Completes the arc edges of a polygon read back from the engine and its
// area and bounds.
void finish_polygon(t_polygon& p, double precision)
{
  for (std::int32_t k = 0; k < p.count; ++k) {
    t_polygon_edge& e = p.edges[static_cast<std::size_t>(k)];
    const t_polygon_vertex& from = p.vertices[static_cast<std::size_t>(k)];
    // The remainder closes the contour: with four vertices, edge 3 runs from vertex 3 to vertex 0.
    const t_polygon_vertex& to = p.vertices[static_cast<std::size_t>((k + 1) % p.count)];
    e.start_point = from.point();
    e.end_point = to.point();
    // The end points are written first because the arc calls take no coordinates and must work
    // from what the edge holds. The centre has to be there too; read_contour sets it before it
    // calls finish_polygon.
    if (e.is_arc) {
      e.update_radius();
      e.update_angles(precision);
    }
  }
  p.update_area();
  p.update_bounds();
}

// One vertex of a contour read back from the engine, with its outgoing edge.
struct t_contour_vertex {
  // (x, y) is the vertex and (ax, ay) the centre of the arc leaving it. Everything starts at zero,
  // so a field that a reader leaves alone means a straight edge or tag 0.
  std::uint8_t is_arc = 0, direction = 0;
  double x = 0, y = 0, ax = 0, ay = 0;
  std::int64_t tag = 0;
};

// Fills shape with a contour read back from the engine: a circle from its
// centre and radius, or a polygon of vertex_count vertices, vertex k filled
// by read_vertex(k, vertex).
template <typename F>
void read_contour(t_shape& shape, bool is_circle, double cx, double cy, double radius, std::int32_t vertex_count,
                  double precision, F&& read_vertex)
{
  // A circle has no vertices: vertex_count is ignored and read_vertex is not called, which is why
  // a caller that knows it has a circle may pass 0 and an empty function.
  if (is_circle) {
    auto circle = std::make_unique<t_circle>();
    circle->set(cx, cy, radius);
    circle->update_bounds();
    shape.circle = std::move(circle);
    return;
  }
  auto p = std::make_unique<t_polygon>();
  p->allocate(vertex_count);
  for (std::int32_t k = 0; k < vertex_count; ++k) {
    t_contour_vertex v;
    read_vertex(k, v);
    p->vertices[static_cast<std::size_t>(k)].set(v.tag, v.x, v.y);
    t_polygon_edge& e = p->edges[static_cast<std::size_t>(k)];
    e.is_arc = v.is_arc;
    e.direction = v.direction;
    e.center = {v.ax, v.ay};
  }
  // Has to wait until all vertices are in, because each edge takes its end from the following
  // vertex and the last edge from the first.
  finish_polygon(*p, precision);
  shape.polygon = std::move(p);
}

// The outline and holes of the sheet behind a nested result. A rectangular
// sheet is given whole, its trims included, since the engine only saw the
// part inside them. Returns the sheet's area.
double read_sheet_outline(t_nesting_component& c, std::int32_t sheet_index, const t_stock& entry, double precision,
                          t_sheet_shape& sheet)
{
  std::uint8_t type = 0;
  std::int32_t vertices = 0, holes = 0, priority = 0;
  double cx = 0, cy = 0, radius = 0, trim = 0;
  std::int64_t id = 0;
  get_nesting_stock_shape(c, sheet_index, &type, &vertices, &cx, &cy, &radius, &holes, &trim, &priority, &id);
  // The engine's own area stands for shaped sheets, which it was given whole. For a rectangular
  // sheet it covers only the part inside the trims and is replaced below.
  double whole_area = get_nesting_stock_area(c, sheet_index);
  if (entry.is_rectangular()) {
    // Rebuilt from the stock entry, not from the engine, whose outline lacks the trims. A 1000 by
    // 500 sheet with trims of 10 on every side went in as 980 by 480, but is shown as 1000 by 500
    // with an area of 500000.
    const double length = entry.length.to_double(), width = entry.width.to_double();
    auto outline = std::make_unique<t_polygon>(rectangle(0, 0, length, width));
    finish_polygon(*outline, precision);
    sheet.main_shape.polygon = std::move(outline);
    whole_area = length * width;
  } else if (type == 1) {
    read_contour(sheet.main_shape, true, cx, cy, radius, 0, precision, [](std::int32_t, t_contour_vertex&) {});
  } else {
    read_contour(sheet.main_shape, false, cx, cy, radius, vertices, precision,
                 [&](std::int32_t k, t_contour_vertex& v) {
                   std::int64_t edge_tag = 0;
                   get_nesting_stock_vertex(c, sheet_index, k, &v.x, &v.y, &v.tag);
                   get_nesting_stock_vertex_arc(c, sheet_index, k, &v.is_arc, &v.ax, &v.ay, &v.direction, &edge_tag);
                 });
    // Only the magnitude is kept, so that an outline whose area comes out negative still counts as
    // a positive sheet area. It must follow read_contour, which creates the polygon and computes
    // its area.
    sheet.main_shape.polygon->area = std::fabs(sheet.main_shape.polygon->area);
    for (std::int32_t h = 0; h < holes; ++h) {
      std::int32_t is_circle = 0, hole_vertices = 0;
      double hx = 0, hy = 0, hr = 0, hole_trim = 0;
      std::int64_t hole_id = 0;
      get_nesting_stock_hole(c, sheet_index, h, &is_circle, &hole_vertices, &hx, &hy, &hr, &hole_trim, &hole_id);
      t_hole hole;
      read_contour(
          hole.shape, is_circle != 0, hx, hy, hr, hole_vertices, precision, [&](std::int32_t k, t_contour_vertex& v) {
            std::int64_t edge_tag = 0;
            get_nesting_stock_hole_vertex(c, sheet_index, h, k, &v.x, &v.y, &v.tag);
            get_nesting_stock_hole_vertex_arc(c, sheet_index, h, k, &v.is_arc, &v.ax, &v.ay, &v.direction, &edge_tag);
          });
      sheet.holes.push_back(std::move(hole));
    }
  }
  return whole_area;
}

// One placed piece of result sheet r: its place, turn and mirroring, the
// labels of its part, and its outline and holes as placed.
void read_placed_piece(t_nesting_component& c, std::int32_t r, std::int32_t j, double precision,
                       const t_parts_list& parts, t_shaped_piece& piece)
{
  // These variables serve as outputs for the placement call and again for every vertex and hole
  // call below, which write the ids anew. The piece therefore takes its ids and labels before the
  // contour is read.
  std::int32_t si = 0;
  std::int64_t sid = 0;
  std::uint8_t piece_type = 0, mirrored = 0;
  std::int32_t piece_vertices = 0, piece_holes = 0, part_index = 0;
  double pcx = 0, pcy = 0, pr = 0, angle = 0, ox = 0, oy = 0;
  std::int64_t part_id = -1;
  get_nesting_placement(c, r, j, &piece_type, &piece_vertices, &pcx, &pcy, &pr, &angle, &mirrored, &piece_holes, &ox,
                        &oy, &si, &part_index, &sid, &part_id);
  piece.rotated_angle = angle;
  piece.mirrored = mirrored;
  piece.offset_x = ox;
  piece.offset_y = oy;
  piece.index = static_cast<std::int32_t>(part_id);
  piece.part_id = part_id;
  // The id is the part's position in the project's list, as fill_nesting_job handed it over. An id
  // outside the list, such as the initial -1, leaves label, customer, colour and rotation step at
  // their defaults, while the outline is still read.
  if (part_id >= 0 && part_id < parts.size()) {
    const t_part& part = parts.parts[static_cast<std::size_t>(part_id)];
    piece.label = part.label;
    piece.customer = part.customer;
    piece.color = part.color;
    piece.rotation_step = part.rotation_step;
  }
  read_contour(piece.main_shape, piece_type == 1, pcx, pcy, pr, piece_vertices, precision,
               [&](std::int32_t k, t_contour_vertex& v) {
                 get_nesting_placed_vertex(c, r, j, k, &v.is_arc, &v.x, &v.y, &v.ax, &v.ay, &v.direction, &si,
                                           &part_index, &sid, &part_id, &v.tag);
               });
  for (std::int32_t h = 0; h < piece_holes; ++h) {
    std::int32_t is_circle = 0, hole_vertices = 0;
    double hx = 0, hy = 0, hr = 0;
    std::int64_t hole_id = 0;
    get_nesting_placed_hole(c, r, j, h, &is_circle, &hole_vertices, &hx, &hy, &hr, &si, &part_index, &sid, &part_id,
                            &hole_id);
    t_hole hole;
    read_contour(hole.shape, is_circle != 0, hx, hy, hr, hole_vertices, precision,
                 [&](std::int32_t k, t_contour_vertex& v) {
                   get_nesting_placed_hole_vertex(c, r, j, h, k, &v.is_arc, &v.x, &v.y, &v.ax, &v.ay, &v.direction, &si,
                                                  &part_index, &sid, &part_id, &hole_id, &v.tag);
                 });
    piece.holes.push_back(std::move(hole));
  }
}

}  // namespace

// Copies the true-shape settings into the engine, and must run before fill_nesting_job, which also
// starts the run. The part-in-part setting is absent here because pass_nesting_part hands it over
// with each hole.
void t_run_controller::set_nesting_parameters()
{
  const t_nesting_parameters& n = technical_parameters.true_shape;
  t_nesting_component& c = *nesting_component_;
  set_nesting_cutter_diameter(c, n.cutter_diameter);
  set_nesting_cutter_type(c, n.cutter_type);
  set_nesting_optimization_level(c, n.optimization_level);
  set_nesting_starting_corner(c, n.starting_corner);
  set_nesting_starting_direction(c, n.starting_direction);
  set_nesting_precision(c, n.precision);
  set_nesting_random_seed(c, n.random_seed);
  set_nesting_resolution(c, n.resolution);
  set_nesting_rotation_center(c, n.rotation_center);
  set_nesting_num_threads(c, n.num_threads);
}

// Declares engine part `r` with its vertex and hole counts, then fills in the outline and the
// holes. `r` numbers single pieces, while `position` is the part's place in the project's list and
// goes along as its id, by which results find their part again. Copies of one part thus differ in
// `r` and share `position`.
void t_run_controller::pass_nesting_part(std::int32_t r, const t_part& part, std::int32_t position, bool preview)
{
  t_nesting_component& c = *nesting_component_;
  const std::uint8_t fill = technical_parameters.true_shape.allow_part_in_part;
  const bool has_holes = part.has_outer_shape() && !holes_of(*part.shape).empty();
  const t_shape* outer = part.has_outer_shape() ? part.shape->main_shape.get() : nullptr;
  std::vector<const t_shape*> holes = has_holes ? holes_of(*part.shape) : std::vector<const t_shape*>{};
  // Lives at function level because `polygon` may point to it until the outline has been sent
  // further down.
  t_polygon box;
  const t_polygon* polygon = nullptr;
  const t_circle* circle = nullptr;
  // The preview shows a part as the run would see it: only a part the
  // rectangular optimiser would take goes in as its plain rectangle.
  if ((preview ? part.is_rectangular() : part.is_rectangle()) && !has_holes) {
    box = rectangle(0, 0, part.length.to_double(), part.width.to_double());
    polygon = &box;
  } else if (outer != nullptr) {
    polygon = outer->polygon.get();
    circle = outer->circle.get();
  }
  const std::uint8_t type = circle != nullptr ? 1 : 0;
  const std::int32_t vertices = polygon != nullptr ? polygon->count : 0;
  const double cx = circle != nullptr ? circle->center.x : 0, cy = circle != nullptr ? circle->center.y : 0;
  const double radius = circle != nullptr ? circle->radius : 0;
  const auto hole_count = static_cast<std::int32_t>(holes.size());
  // A table of angles replaces the rotation step: with the entries 0, 90 and 180 the engine gets
  // exactly these three angles. The preview leaves the table aside and passes the step.
  if (!part.rotation_table.empty() && !preview) {
    set_nesting_part_shape_with_angles(c, r, type, vertices, hole_count, part.rotation_count(), cx, cy, radius, 0, 0,
                                       part.allow_mirror, position);
    for (std::int32_t k = 0; k < part.rotation_count(); ++k)
      set_nesting_part_rotation_angle(c, r, k, part.rotation_table[static_cast<std::size_t>(k)]);
  } else {
    set_nesting_part_shape(c, r, type, vertices, hole_count, part.allow_mirror, cx, cy, radius, part.rotation_step, 0,
                           0, position);
  }
  const t_outline_setter set{c, r, true};
  if (polygon != nullptr)
    set.polygon(*polygon, true, 0);
  for (std::int32_t h = 0; h < hole_count; ++h) {
    const t_shape& hole = *holes[static_cast<std::size_t>(h)];
    if (hole.circle) {
      set_nesting_part_hole(c, r, h, 1, 0, fill, hole.circle->center.x, hole.circle->center.y, hole.circle->radius, h);
    } else if (hole.polygon) {
      set_nesting_part_hole(c, r, h, 0, hole.polygon->count, fill, 0, 0, 0, h);
      set.hole_polygon(h, *hole.polygon);
    }
  }
}

// A rectangular sheet goes in less its trims, so that nothing is nested on
// them; a shaped sheet has no sides to trim and goes in whole.
void t_run_controller::pass_nesting_sheet(std::int32_t r, const t_stock& entry, std::int32_t position,
                                          std::int32_t group_position)
{
  t_nesting_component& c = *nesting_component_;
  const t_outline_setter set{c, r, false};
  if (entry.is_rectangular()) {
    const t_trim& t = entry.trim;
    // On a 1000 by 500 sheet with trims of 10 all round, the rectangle runs from (10, 10) to (990,
    // 490). The trims are cut off in place and the origin stays at the sheet's corner, so
    // placements need no shift when the whole sheet is drawn around them.
    const t_polygon inner = rectangle(t.left_thick.to_double(), t.top_thick.to_double(),
                                      entry.length.to_double() - t.right_thick.to_double(),
                                      entry.width.to_double() - t.bottom_thick.to_double());
    set_nesting_stock_shape(c, r, 0, 4, 0, entry.priority, 0, 0, 0, 0, position);
    set.polygon(inner, true, 0);
    return;
  }
  const t_shape* outer = entry.has_outer_shape() ? entry.shape->main_shape.get() : nullptr;
  const std::vector<const t_shape*> holes = entry.shape ? holes_of(*entry.shape) : std::vector<const t_shape*>{};
  const auto hole_count = static_cast<std::int32_t>(holes.size());
  if (outer != nullptr && outer->circle) {
    set_nesting_stock_shape(c, r, 1, 0, hole_count, entry.priority, outer->circle->center.x, outer->circle->center.y,
                            outer->circle->radius, 0, position);
  } else if (outer != nullptr && outer->polygon) {
    set_nesting_stock_shape(c, r, 0, outer->polygon->count, hole_count, entry.priority, 0, 0, 0, 0, position);
    // Unlike a part or a trimmed rectangle, a shaped sheet has all its vertices and arcs tagged
    // with its record number `r`.
    set.polygon(*outer->polygon, false, r);
  }
  for (std::int32_t h = 0; h < hole_count; ++h) {
    const t_shape& hole = *holes[static_cast<std::size_t>(h)];
    if (hole.circle) {
      set_nesting_stock_hole(c, r, h, 1, 0, group_position, hole.circle->center.x, hole.circle->center.y,
                             hole.circle->radius, 0);
    } else if (hole.polygon) {
      set_nesting_stock_hole(c, r, h, 0, hole.polygon->count, group_position, 0, 0, 0, 0);
      set.hole_polygon(h, *hole.polygon);
    }
  }
}

// Expands the group into single records and runs the engine on them. Quantities 2 and 3 become the
// part records 0 to 4: the first two carry the first part's position as id, the other three the
// second's. Both counts fit 32 bits because run_material_group has checked the group beforehand.
void t_run_controller::fill_nesting_job(const t_group& group)
{
  if (group.demanded == 0 || group.stock_units == 0)
    return;
  t_nesting_component& c = *nesting_component_;
  set_nesting_part_count(c, static_cast<std::int32_t>(group.demanded));
  std::int32_t r = 0;
  for (const t_group_part& entry : group.parts)
    for (std::int32_t k = 0; k < entry.part->quantity; ++k, ++r)
      pass_nesting_part(r, *entry.part, entry.position);
  set_nesting_stock_count(c, static_cast<std::int32_t>(group.stock_units));
  r = 0;
  // Counts stock entries, not sheets: `r` moves on with every copy, while all copies of one entry
  // share the same group position.
  std::int32_t group_position = 0;
  for (const t_group_stock& entry : group.stock) {
    for (std::int32_t k = 0; k < entry.units; ++k, ++r)
      pass_nesting_sheet(r, *entry.stock, entry.position, group_position);
    ++group_position;
  }
  // Published before the run, so that a progress report from an evaluation thread finds this
  // controller, and cleared after it, so that a later report finds null and does nothing. With a
  // single owner for the whole program, two controllers must not nest at the same time.
  nesting_run_owner.store(this, std::memory_order_release);
  run_nesting(c, &on_nesting_run_progress, nullptr);
  nesting_run_owner.store(nullptr, std::memory_order_release);
}

// May run on several evaluation threads at once, so it must not touch the document or the results.
// The stop is passed to the engine before the caller's function is called, and again at each later
// report while the request stands.
void t_run_controller::on_nesting_progress(void* user_data)
{
  auto* self = static_cast<t_run_controller*>(user_data);
  if (self->stop_wanted())
    stop_nesting(*self->nesting_component_);
  self->progress();
}

void t_run_controller::on_nesting_run_progress()
{
  if (t_run_controller* self = nesting_run_owner.load(std::memory_order_acquire))
    on_nesting_progress(self);
}

void t_run_controller::on_nesting_solution(void* user_data)
{
  static_cast<t_run_controller*>(user_data)->convert_nesting_solution();
}

// Walks the parts and nests each material once, at the first part that names it. The pieces placed
// come back through nesting_placed_count, which convert_nesting_solution sets during the run and
// run_material_group compares with the pieces wanted. After a stop the loop ends, but the
// summaries are still rebuilt, so they match the sheets found so far.
t_solution_totals t_run_controller::optimize_true_shape(const t_run_progress& progress_function)
{
  t_solution_totals result{};
  progress_callback_ = progress_function;
  std::vector<const t_wide_string*> handled;
  for (int i = 0; i < parts.size(); ++i) {
    // Reporting comes before the stop test, so a stop requested from within the caller's progress
    // function takes effect before another group is started.
    progress();
    if (stop_wanted()) {
      raise_status(result, t_run_status::stopped);
      break;
    }
    // Cleared ahead of each group, so that a run that delivers no solution counts as zero pieces
    // and not as the previous group's number.
    nesting_placed_count = 0;
    const t_wide_string& material = parts.parts[static_cast<std::size_t>(i)].material;
    if (std::any_of(handled.begin(), handled.end(),
                    [&](const t_wide_string* m) { return wide_strings_equal(*m, material); }))
      continue;
    // One true-shape part or sheet in use is enough to bring in the whole material. The groups
    // below then take its rectangular parts and sheets as well, so that they share sheets with the
    // shaped ones.
    if (!parts.has_used_true_shape_of_material(material) && !stock.has_used_true_shape_of_material(material))
      continue;
    // Keeps a pointer into the parts list, as the group does, so the list must not change until
    // the loop has ended.
    handled.push_back(&material);
    t_group group = collect_group(
        [&](const t_part& p) { return wide_strings_equal(p.material, material) && p.is_true_shape_or_rectangular(); },
        [&](const t_stock& s) { return wide_strings_equal(s.material, material) && s.is_true_shape_or_rectangular(); });
    // Scale kind 0 skips the scaling, which is why the two null pointers are never followed.
    run_material_group(result, group, material, 0, nullptr, nullptr, [&]() -> std::int64_t {
      set_nesting_parameters();
      fill_nesting_job(group);
      return nesting_placed_count;
    });
  }
  summarize_true_shape_results();
  progress();
  return result;
}

// Turns the engine's solution into one result per sheet and hands each to
// add_or_merge_shaped_sheet. It relies on current_material_, set by run_material_group, and on the
// ids being positions in lists that have not changed since the job was filled.
void t_run_controller::convert_nesting_solution()
{
  t_nesting_component& c = *nesting_component_;
  const double precision = get_nesting_precision(c, nullptr);
  nesting_sheet_count = get_nesting_result_sheet_count(c);
  nesting_placed_count = get_nesting_placed_count(c);
  for (std::int32_t r = 0; r < nesting_sheet_count; ++r) {
    std::int32_t sheet_type = 0, sheet_index = -1;
    std::int64_t sheet_id = -1;
    get_nesting_result_sheet_stock(c, r, &sheet_type, &sheet_index, &sheet_id);
    // The id indexes the stock list directly, so a value outside it, including the initial -1,
    // must be turned away before the lookup.
    if (sheet_id < 0 || sheet_id >= stock.size())
      continue;
    const t_stock& entry = stock.stock[static_cast<std::size_t>(sheet_id)];
    auto result = std::make_unique<t_shaped_sheet_result>();
    t_shaped_sheet_result& s = *result;
    s.quantity = 1;
    t_sheet_shape& sheet = s.sheet_shape;
    sheet.index = sheet_id;
    sheet.material = current_material_;
    sheet.label = entry.label;
    sheet.priority = entry.priority;
    const double whole_area = read_sheet_outline(c, sheet_index, entry, precision, sheet);

    double coverage = 0;
    std::int32_t placements = 0, si = 0;
    std::int64_t sid = 0;
    get_nesting_result_sheet_coverage(c, r, &coverage, &si, &sid);
    get_nesting_result_sheet_part_count(c, r, &placements, &si, &sid);
    // The engine's coverage refers to the area it was given and is converted to the whole sheet.
    // With 980 by 480 inside the trims of a 1000 by 500 sheet, a coverage of 0.5 is 235200
    // covered, or 0.4704 of the 500000. An area of zero keeps the engine's figure and avoids the
    // division.
    const double covered = coverage * get_nesting_stock_area(c, sheet_index);
    s.area_covered = whole_area > 0 ? covered / whole_area : coverage;
    // A negative count is raised to 0 first, since converted to an unsigned size it would ask for
    // an enormous list.
    s.pieces.resize(static_cast<std::size_t>(std::max(placements, 0)));
    for (std::int32_t j = 0; j < placements; ++j)
      read_placed_piece(c, r, j, precision, parts, s.pieces[static_cast<std::size_t>(j)]);
    // The sheet's price shared out by the area the pieces cover.
    sheet.solution_cost = used_share_cost(entry.price, technical_parameters.price_per_what, covered, whole_area);
    add_or_merge_shaped_sheet(std::move(result));
  }
}

// Passes one copy whatever the part's quantity, and the first stock entry even if it is not in use
// or of another material. The position goes along as the part's id, by which convert_prepared_part
// finds its labels.
bool t_run_controller::set_nesting_single_part(std::int32_t position)
{
  if (position < 0 || position >= parts.size() || stock.size() == 0)
    return false;
  t_nesting_component& c = *nesting_component_;
  set_nesting_parameters();
  set_nesting_part_count(c, 1);
  pass_nesting_part(0, parts.parts[static_cast<std::size_t>(position)], position, true);
  set_nesting_stock_count(c, 1);
  pass_nesting_sheet(0, stock.stock[0], 0, 0);
  prepare_nesting_only(c);
  return true;
}

void t_run_controller::on_nesting_prepared(void* user_data)
{
  static_cast<t_run_controller*>(user_data)->convert_prepared_part();
}

// Two pieces for the one part in the engine: its outline as given, then as
// prepared (widened by the cutter). Neither has holes; the sheet stays empty.
void t_run_controller::convert_prepared_part()
{
  t_nesting_component& c = *nesting_component_;
  const double precision = get_nesting_precision(c, nullptr);
  auto result = std::make_unique<t_shaped_sheet_result>();
  t_shaped_sheet_result& s = *result;
  s.quantity = 1;
  // Sized once at the start, so the outline as given is always piece 0 and the prepared one piece
  // 1.
  s.pieces.resize(2);

  std::uint8_t type = 0, allow_mirror = 0;
  std::int32_t vertices = 0, holes = 0, zero = 0;
  double cx = 0, cy = 0, radius = 0, step = 0, rx = 0, ry = 0;
  std::int64_t id = -1;
  get_nesting_part_shape(c, 0, &type, &vertices, &cx, &cy, &radius, &holes, &step, &rx, &ry, &allow_mirror, &zero, &id);
  read_contour(s.pieces[0].main_shape, type == 1, cx, cy, radius, vertices, precision,
               [&](std::int32_t k, t_contour_vertex& v) {
                 std::int64_t edge_tag = 0;
                 get_nesting_part_vertex(c, 0, k, &v.x, &v.y, &v.tag);
                 get_nesting_part_vertex_arc(c, 0, k, &v.is_arc, &v.ax, &v.ay, &v.direction, &edge_tag);
               });

  std::int32_t is_circle = 0, prepared_vertices = 0;
  double px = 0, py = 0, pr = 0, min_x = 0, min_y = 0;
  // Starts from the id read with the given outline; both pieces then take their id and labels from
  // this one value.
  std::int64_t prepared_id = id;
  get_nesting_part_prepared_shape(c, 0, &is_circle, &prepared_vertices, &px, &py, &pr, &min_x, &min_y, &prepared_id);
  // The prepared vertices' ids are not kept: their tags stay 0.
  read_contour(s.pieces[1].main_shape, is_circle != 0, px, py, pr, prepared_vertices, precision,
               [&](std::int32_t k, t_contour_vertex& v) {
                 std::int64_t vertex_id = 0;
                 get_nesting_part_prepared_vertex(c, 0, k, &v.is_arc, &v.x, &v.y, &v.ax, &v.ay, &v.direction,
                                                  &vertex_id);
               });

  for (t_shaped_piece& piece : s.pieces) {
    piece.part_id = prepared_id;
    piece.index = static_cast<std::int32_t>(prepared_id);
    // Outside the parts list the pieces keep their outlines and id but get no labels. The result
    // is appended directly, without merging, so each preview adds its own entry.
    if (prepared_id >= 0 && prepared_id < parts.size()) {
      const t_part& part = parts.parts[static_cast<std::size_t>(prepared_id)];
      piece.label = part.label;
      piece.customer = part.customer;
      piece.color = part.color;
      piece.rotation_step = part.rotation_step;
    }
  }
  shaped_sheet_results.append(std::move(result));
}
