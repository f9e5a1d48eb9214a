/*
 * Carries a nesting job from plain structs to a checked layout. A job is a list of parts, a list
 * of sheets and the settings; feed turns them into setter calls, and run wraps this in a component
 * that lives for one job. The results go into a t_outcome by copy, so they outlast the component.
 * The checks work on that copy and on the sheets as given, so the caller must pass the same sheet
 * list to feed and to check.
 */
#pragma once
// Feeds shapes through the nesting component, runs it, copies the result
// sheets out of the finished notification and checks them with the layout
// checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "checks/true_shape_checker.h"
#include "engines/true_shape/nesting_component.h"
#include "support/true_shape_shapes.h"

namespace nesting_job {

// The outline is a polygon or a circle: feed takes the polygon if there is one and otherwise reads
// the circle, so one of them must be set. The step is in degrees; 90 gives four orientations, 0
// gives one.
struct t_job_part {
  t_shape outer;
  std::vector<t_shape> holes;
  double step = 90;
  bool mirror = false;
};

// The outline must be a polygon, since feed reads it as one without asking. Holes may be polygons
// or circles.
struct t_job_sheet {
  t_shape outer;
  std::vector<t_shape> holes;
};

// The defaults describe the simplest job: lowest level, no cutter width, one thread and a fixed
// seed.
struct t_job_settings {
  int level = 1;
  double cutter = 0;
  int cutter_type = 0;
  int corner = 0;
  int direction = 0;
  double resolution = 1.0;
  int threads = 1;
  int seed = 0;
};

// The placed count comes from the component and not from the sheets, so the two can be compared.
// The finished flag stays false if the notification never arrives, which tells a stopped run from
// one that placed nothing.
struct t_outcome {
  std::vector<t_nesting_result_sheet> sheets;
  int32_t placed = 0;
  bool finished = false;
};

// Bundles what read_results needs, as a notification passes a single pointer. It owns neither
// object; both must live until run_nesting returns.
struct t_reader {
  t_nesting_component* component;
  t_outcome* outcome;
};

// To be set as the finished notification. The sheets are copied here because the component gives
// up its results once the run is over.
inline void read_results(void* data)
{
  auto* r = static_cast<t_reader*>(data);
  r->outcome->finished = true;
  r->outcome->placed = get_nesting_placed_count(*r->component);
  const int32_t n = get_nesting_result_sheet_count(*r->component);
  r->outcome->sheets.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k)
    r->outcome->sheets[static_cast<size_t>(k)] = copy_nesting_result_sheet(*nesting_result_sheet(*r->component, k));
}

// Sends the outline of part or sheet i. Edge k belongs to vertex k, and its arc is sent right
// after that vertex.
inline void set_shape_vertices(t_nesting_component& c, int32_t i, const t_polygon& p, bool sheet)
{
  for (int k = 0; k < p.count; ++k) {
    if (sheet)
      set_nesting_stock_vertex(c, i, k, k, p.vertices[k].x, p.vertices[k].y);
    else
      set_nesting_part_vertex(c, i, k, k, p.vertices[k].x, p.vertices[k].y);
    if (p.edges[k].is_arc) {
      if (sheet)
        set_nesting_stock_vertex_arc(c, i, k, p.edges[k].direction, k, p.edges[k].center.x, p.edges[k].center.y);
      else
        set_nesting_part_vertex_arc(c, i, k, p.edges[k].direction, k, p.edges[k].center.x, p.edges[k].center.y);
    }
  }
}

// Makes the setter calls in the order the component needs: counts before shapes, since a shape
// outside the count is ignored, and each shape before its vertices and holes. Parts are numbered
// from 100 and sheets from 500. Hole numbers start again for each owner, so the second hole of a
// part gets 1001 and that of a sheet 2001.
inline void feed(t_nesting_component& c, const std::vector<t_job_part>& parts, const std::vector<t_job_sheet>& sheets,
                 const t_job_settings& s)
{
  set_nesting_cutter_diameter(c, s.cutter);
  set_nesting_cutter_type(c, static_cast<uint8_t>(s.cutter_type));
  set_nesting_optimization_level(c, s.level);
  set_nesting_starting_corner(c, static_cast<uint8_t>(s.corner));
  set_nesting_starting_direction(c, static_cast<uint8_t>(s.direction));
  set_nesting_random_seed(c, s.seed);
  set_nesting_resolution(c, s.resolution);
  // The same for every job; the settings have no field for it.
  set_nesting_rotation_center(c, 1);
  set_nesting_num_threads(c, s.threads);
  set_nesting_part_count(c, static_cast<int32_t>(parts.size()));
  set_nesting_stock_count(c, static_cast<int32_t>(sheets.size()));
  for (size_t i = 0; i < parts.size(); ++i) {
    const t_job_part& p = parts[i];
    const auto pi = static_cast<int32_t>(i);
    const auto holes = static_cast<int32_t>(p.holes.size());
    if (p.outer.polygon) {
      set_nesting_part_shape(c, pi, 0, p.outer.polygon->count, holes, p.mirror, 0, 0, 0, p.step, 0, 0, 100 + pi);
      set_shape_vertices(c, pi, *p.outer.polygon, false);
    } else {
      // A circle is sent as type 1 with no vertices; its centre and radius say it all.
      const t_circle& k = *p.outer.circle;
      set_nesting_part_shape(c, pi, 1, 0, holes, p.mirror, k.center.x, k.center.y, k.radius, p.step, 0, 0, 100 + pi);
    }
    for (int32_t h = 0; h < holes; ++h) {
      const t_shape& hs = p.holes[static_cast<size_t>(h)];
      if (hs.polygon) {
        set_nesting_part_hole(c, pi, h, 0, hs.polygon->count, 1, 0, 0, 0, 1000 + h);
        for (int k = 0; k < hs.polygon->count; ++k) {
          set_nesting_part_hole_vertex(c, pi, h, k, k, hs.polygon->vertices[k].x, hs.polygon->vertices[k].y);
          if (hs.polygon->edges[k].is_arc)
            set_nesting_part_hole_vertex_arc(c, pi, h, k, hs.polygon->edges[k].direction, k,
                                             hs.polygon->edges[k].center.x, hs.polygon->edges[k].center.y);
        }
      } else {
        set_nesting_part_hole(c, pi, h, 1, 0, 1, hs.circle->center.x, hs.circle->center.y, hs.circle->radius, 1000 + h);
      }
    }
  }
  for (size_t i = 0; i < sheets.size(); ++i) {
    const t_job_sheet& sh = sheets[i];
    const auto si = static_cast<int32_t>(i);
    const auto holes = static_cast<int32_t>(sh.holes.size());
    set_nesting_stock_shape(c, si, 0, sh.outer.polygon->count, holes, 0, 0, 0, 0, 0, 500 + si);
    set_shape_vertices(c, si, *sh.outer.polygon, true);
    for (int32_t h = 0; h < holes; ++h) {
      const t_shape& hs = sh.holes[static_cast<size_t>(h)];
      if (hs.polygon) {
        set_nesting_stock_hole(c, si, h, 0, hs.polygon->count, 2000 + h, 0, 0, 0, 0);
        for (int k = 0; k < hs.polygon->count; ++k)
          set_nesting_stock_hole_vertex(c, si, h, k, k, hs.polygon->vertices[k].x, hs.polygon->vertices[k].y);
      } else {
        set_nesting_stock_hole(c, si, h, 1, 0, 2000 + h, hs.circle->center.x, hs.circle->center.y, hs.circle->radius,
                               0);
      }
    }
  }
}

// The notification must be in place before run_nesting, as there is nothing left to read
// afterwards. The reader points to locals of this function, which is enough because the component
// is destroyed before they go out of scope. An empty start_thread is the default.
inline t_outcome run(const std::vector<t_job_part>& parts, const std::vector<t_job_sheet>& sheets,
                     const t_job_settings& s,
                     std::function<bool(std::thread&, std::function<void()>)> start_thread = {})
{
  t_nesting_component c;
  init_nesting_component(c);
  c.start_thread = std::move(start_thread);
  t_outcome out;
  t_reader reader{&c, &out};
  c.finished_notification = {read_results, &reader};
  feed(c, parts, sheets, s);
  run_nesting(c, nullptr, nullptr);
  destroy_nesting_component(c);
  return out;
}

// Checks every result sheet against its sheet as given, at a millionth of
// the sheet's size; the gap between pieces is the cutter diameter (each type
// keeps at least that much).
inline std::string check(const t_outcome& out, const std::vector<t_job_sheet>& sheets, const t_job_settings& s)
{
  // Stays empty when all is well, but also when there are no sheets at all, so a test should check
  // the placed count too.
  std::string problems;
  for (const t_nesting_result_sheet& r : out.sheets) {
    t_checked_region sheet;
    sheet.outer = sheets[static_cast<size_t>(r.sheet_index)].outer;
    sheet.holes = sheets[static_cast<size_t>(r.sheet_index)].holes;
    std::vector<t_checked_region> pieces;
    for (const t_nesting_placement& p : r.placements)
      pieces.push_back(checked_region_of(p));
    t_true_shape_check_options o;
    o.piece_gap = s.cutter;
    // Cutter type 0 must keep the cutter diameter from the border as well; with the other types
    // pieces may touch it.
    o.border_gap = s.cutter_type == 0 ? s.cutter : 0.0;
    // Rounding only: a cut gets the coordinates as they are.
    const t_shape& outline = sheets[static_cast<size_t>(r.sheet_index)].outer;
    const t_bounds* box = outline.bounds();
    const double size = box ? std::max(box->max_x - box->min_x, box->max_y - box->min_y) : 0.0;
    // For a 60 x 40 sheet this is 6e-5. An outline without bounds or size falls back to 1e-6.
    o.tolerance = 1e-6 * (size > 0 ? size : 1.0);
    const auto v = check_true_shape_sheet(sheet, pieces, o);
    if (!v.empty())
      problems += "sheet " + std::to_string(r.sheet_index) + ":\n" + describe_true_shape_violations(v);
  }
  return problems;
}

// Counts the parts found in the copied sheets, for comparison with the component's own count.
inline int32_t placed_in_sheets(const t_outcome& out)
{
  int32_t n = 0;
  for (const auto& s : out.sheets)
    n += static_cast<int32_t>(s.placements.size());
  return n;
}

// Expects two runs to have laid out the same parts at the same places on the
// same sheets.
inline void expect_same_layout(const t_outcome& first, const t_outcome& again)
{
  // The sizes are asserted before indexing, so a shorter second run ends this function instead of
  // being read past its end.
  ASSERT_EQ(again.sheets.size(), first.sheets.size());
  for (size_t k = 0; k < first.sheets.size(); ++k) {
    ASSERT_EQ(again.sheets[k].placements.size(), first.sheets[k].placements.size()) << k;
    for (size_t i = 0; i < first.sheets[k].placements.size(); ++i) {
      // Placements are compared position by position, so their order has to match too, and the
      // coordinates must be exactly equal, with no tolerance.
      const t_nesting_placement& a = first.sheets[k].placements[i];
      const t_nesting_placement& b = again.sheets[k].placements[i];
      EXPECT_EQ(a.index, b.index);
      EXPECT_EQ(a.rotation_index, b.rotation_index);
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
    }
  }
}

}  // namespace nesting_job
