/*
 * Grows a closed contour outward by a distance d. offset_polygon cleans a copy of the source,
 * builds a raw contour of moved edges and joining arcs that may cross itself, and then walks the
 * outer boundary of that contour from its lowest point. The walked result is cleaned again and its
 * size checked; if a stage cannot deliver a sound contour, the source's box grown by d takes its
 * place. Vertices and edges run in parallel throughout, with edge i leaving vertex i, so they must
 * be removed and added together.
 */
#include "foundation/geometry/offset.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/compare.h"
#include "foundation/geometry/intersect.h"
#include "foundation/geometry/polygon_xml.h"

namespace {

// Removes vertex i and edge i, moving the later ones down.
void remove_vertex(t_polygon& p, int i)
{
  // The edge before i now runs to the vertex that followed i. The caller must look at index i
  // again, since it holds the next element.
  for (int k = i; k + 1 < p.count; ++k) {
    p.vertices[k] = p.vertices[k + 1];
    p.edges[k] = p.edges[k + 1];
  }
  --p.count;
  if (p.count == 0) {
    p.vertices.reset();
    p.edges.reset();
  }
}

void save_diagnostic(bool diagnostics, const t_polygon& polygon, const char* name)
{
  if (!diagnostics)
    return;
  std::error_code error;
  // The overload with an error code does not throw when there is no temporary folder; the dump is
  // then skipped and the offset goes on.
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error)
    return;
  save_polygon_file(polygon, (folder / name).c_str());  // a failed save is ignored
}

// The box of the source grown by d, as four straight edges; bounds left empty.
void make_grown_box(t_inflated_polygon& result, const t_bounds& box, double d)
{
  result.init();
  result.allocate(4);
  // Corners run counter-clockwise from the lower left. A box from (0, 0) to (10, 5) with d = 2
  // becomes (-2, -2) to (12, 7).
  result.vertices[0].set(0, box.min_x - d, box.min_y - d);
  result.vertices[1].set(0, box.max_x + d, box.min_y - d);
  result.vertices[2].set(0, box.max_x + d, box.max_y + d);
  result.vertices[3].set(0, box.min_x - d, box.max_y + d);
}

bool has_arc(const t_polygon& p)
{
  for (int i = 0; i < p.count; ++i) {
    if (p.edges[i].is_arc)
      return true;
  }
  return false;
}

// A contour that cannot enclose anything: nothing to walk around.
bool is_degenerate(const t_polygon& p)
{
  // Two vertices can enclose an area only if at least one edge between them is curved.
  return p.count < 2 || (p.count == 2 && !has_arc(p));
}

bool all_finite(const t_polygon& p)
{
  for (int i = 0; i < p.count; ++i) {
    const t_polygon_edge& e = p.edges[i];
    // Comparisons with NaN are false, so the walk could not order its crossings if such a value
    // got in.
    if (!std::isfinite(p.vertices[i].x) || !std::isfinite(p.vertices[i].y))
      return false;
    if (e.is_arc && !(std::isfinite(e.center.x) && std::isfinite(e.center.y) && std::isfinite(e.radius) &&
                      std::isfinite(e.start_angle) && std::isfinite(e.end_angle) && std::isfinite(e.sweep_angle)))
      return false;
  }
  return true;
}

// Step 2: every edge moved outward by d, joined by arcs of radius d about the source
// vertices (a loop at concave corners, cut away by the walk).
t_polygon raw_offset(const t_polygon& copy, double d, double tolerance)
{
  const int n = copy.count;
  t_polygon raw;
  // Slot 2k holds source edge k moved outward, slot 2k + 1 the arc about vertex k + 1 that leads
  // to the next moved edge.
  raw.allocate(2 * n);
  for (int k = 0; k < n; ++k) {
    const int next = (k + 1) % n;
    const t_polygon_edge& source = copy.edges[k];
    t_polygon_edge& moved = raw.edges[2 * k];
    t_point w0, w1;
    if (!source.is_arc) {
      const t_polygon_vertex& a = copy.vertices[k];
      const t_polygon_vertex& b = copy.vertices[next];
      const double angle = std::atan2(b.y - a.y, b.x - a.x);
      // The normal is a quarter turn to the right of the edge, which is outside only if the
      // contour runs counter-clockwise. The edge (0, 0) to (10, 0) with d = 1 has its normal at
      // 270 degrees and moves to (0, -1) to (10, -1).
      double normal = angle - k_pi / 2;
      if (normal < 0)
        normal += 2 * k_pi;
      const double length = vertex_distance(a, b);
      w0 = {a.x + d * std::cos(normal), a.y + d * std::sin(normal)};
      w1 = {w0.x + length * std::cos(angle), w0.y + length * std::sin(angle)};
      moved.init();
    } else {
      moved.init();
      moved.is_arc = 1;
      moved.center = source.center;
      moved.direction = source.direction;
      moved.tag = source.tag;
      // On a counter-clockwise contour a clockwise arc is a hollow, so moving it outward shrinks
      // its radius, while a counter-clockwise arc grows.
      double radius = source.direction == 1 ? source.radius - d : source.radius + d;
      double start = source.start_angle;
      double end = source.end_angle;
      // A hollow of radius 3 with d = 5 gives -2. It becomes radius 2 with both angles turned by
      // 180, which describes the same points; the sweep is unaffected because both ends turn
      // alike.
      if (compare_with_tolerance(radius, 0, tolerance) < 0) {
        // Turned inside out: the points now lie across the centre.
        start += 180;
        if (start > 360)
          start -= 360;
        end += 180;
        if (end > 360)
          end -= 360;
        radius = std::fabs(radius);
      }
      moved.radius = radius;
      moved.start_angle = start;
      moved.end_angle = end;
      moved.sweep_angle = source.sweep_angle;
      moved.point_at_angle(w0, start);
      moved.point_at_angle(w1, end);
    }
    moved.start_point = w0;
    moved.end_point = w1;
    raw.vertices[2 * k].set(0, w0.x, w0.y);
    raw.vertices[2 * k + 1].set(0, w1.x, w1.y);
  }
  // A second loop is needed because each join ends at the first point of the following moved edge,
  // and the last join wraps round to vertex 0.
  for (int k = 0; k < n; ++k) {
    t_polygon_edge& join = raw.edges[2 * k + 1];
    join.init();
    join.is_arc = 1;
    join.direction = 0;
    join.radius = d;
    join.center = copy.vertices[(k + 1) % n].point();
    join.start_point = raw.vertices[2 * k + 1].point();
    join.end_point = raw.vertices[(2 * k + 2) % (2 * n)].point();
  }
  // Where two edges meet smoothly the join's ends coincide and its sweep comes out near 0 or 360.
  // remove_degenerate_edges clears such joins before the walk.
  for (int k = 0; k < n; ++k)
    raw.edges[2 * k + 1].update_angles(tolerance);
  return raw;
}

// The contour as walked so far. Both lists grow together, and the last edge is the one still being
// walked.
struct t_walk_result {
  std::vector<t_polygon_vertex> vertices;
  std::vector<t_polygon_edge> edges;
};

// Starts a result edge at the angle where the walk enters it. End angle and sweep stay 0 until the
// walk leaves the edge, and the end points are filled by offset_polygon at the very end.
t_polygon_edge result_edge_like(const t_polygon_edge& raw_edge, double start_angle)
{
  t_polygon_edge e;
  e.is_arc = raw_edge.is_arc;
  if (raw_edge.is_arc) {
    e.center = raw_edge.center;
    e.radius = raw_edge.radius;
    e.direction = raw_edge.direction;
    e.tag = raw_edge.tag;
    e.start_angle = start_angle;
  }
  return e;
}

// Steps 3 to 6: from the lowest point of the raw contour, walk its outer boundary,
// turning onto another edge at the first crossing ahead. False when the walk does not
// close within the room a sound walk needs.
bool walk_outer_boundary(const t_polygon& raw, double tolerance, t_walk_result& out)
{
  const int n = raw.count;
  // The double remainder also maps negative indices into 0 to n - 1.
  auto w = [&raw, n](int k) { return raw.vertices[((k % n) + n) % n].point(); };

  // Step 3: the start, the lowest point; ties go to the later candidate.
  t_point best = w(0);
  int start_edge = 0;
  bool inside_arc = false;
  double start_angle = 0;
  for (int k = 0; k < n; ++k) {
    if (compare_with_tolerance(best.y, w(k).y, tolerance) >= 0) {
      best = w(k);
      start_edge = k;
      inside_arc = false;
    }
    const t_polygon_edge& e = raw.edges[k];
    if (!e.is_arc)
      continue;
    t_point low;
    // lowest_point writes the angle only when it takes the circle's bottom, so -1 tells that case
    // from an end point.
    double angle = -1;
    bool at_end = false;
    e.lowest_point(w(k), w(k + 1), low, angle, at_end, tolerance);
    // A low point level with the arc's end is skipped, because the next vertex competes for it in
    // its own turn.
    if (angle == 270 && !at_end && compare_with_tolerance(best.y, low.y, tolerance) >= 0) {
      best = low;
      start_edge = k;
      inside_arc = true;
      start_angle = 270;
    }
  }

  // Step 4.
  const t_polygon_edge& first = raw.edges[start_edge];
  double current_angle = 0;
  if (first.is_arc)
    current_angle = inside_arc ? start_angle : first.start_angle;
  out.vertices.clear();
  out.edges.clear();
  t_polygon_vertex v0;
  v0.set(0, best.x, best.y);
  out.vertices.push_back(v0);
  out.edges.push_back(result_edge_like(first, current_angle));
  int current = start_edge;
  int previous = start_edge;
  t_point current_point = best;
  // Bounds the walk so that one that circles without meeting the start edge again ends in failure,
  // not in an endless loop. Eight raw edges allow 17 vertices.
  const std::size_t capacity = static_cast<std::size_t>(2 * n + 1);

  for (;;) {
    const t_polygon_edge& edge = raw.edges[current];
    int crossed = -1;
    t_point crossing;
    double crossing_angle = 0;    // on the crossed edge
    double angle_on_current = 0;  // on the current arc
    double accepted_sweep = 0;
    // Progress is measured in degrees on an arc and in length on a straight edge. The initial
    // value exceeds the whole edge, so any real crossing beats it.
    const double length_best_start =
        edge.is_arc ? edge.sweep_angle + 1 : point_distance(w(current), w(current + 1)) + 1;
    double best_measure = length_best_start;
    for (int step = 0; step < n; ++step) {
      const int candidate = (current + 1 + step) % n;
      // Candidates run from the edge after the current one up to and including the start edge.
      // With n = 8, start edge 2 and current edge 5 they are 6, 7, 0, 1 and 2; edges the walk has
      // passed are not entered again.
      if (step > 0 && candidate == (start_edge + 1) % n)
        break;
      // The neighbour behind and the edge just left touch the current edge where the walk already
      // stands, so they would offer no progress.
      if (candidate == current || candidate == (current - 1 + n) % n || candidate == previous)
        continue;
      const t_polygon_edge& other = raw.edges[candidate];
      t_point p;
      if (!edge.is_arc) {
        double other_angle = 0;
        if (!next_crossing_along_segment(w(current), w(current + 1), current_point, w(candidate), w(candidate + 1),
                                         other, tolerance, p, other_angle))
          continue;
        const double t = point_distance(current_point, p);
        // The lower limit drops a crossing at the current point itself. The upper one includes
        // ties, so of several edges through the same point the latest in order wins, which cuts
        // off the longest stretch.
        if (t > tolerance && t <= best_measure + tolerance) {
          best_measure = t;
          crossed = candidate;
          crossing = p;
          crossing_angle = other_angle;
        }
      } else {
        double h = 0;
        double other_angle = 0;
        if (!next_crossing_along_arc(edge, current_angle, w(candidate), w(candidate + 1), other, tolerance, p, h,
                                     other_angle))
          continue;
        const double sweep = sweep_between_angles(edge.direction, current_angle, h, tolerance);
        // A crossing at the current angle gives a sweep of about 360, not 0, so both ends of the
        // range have to be excluded.
        if (sweep > tolerance && sweep < 360 - tolerance && sweep <= best_measure + tolerance) {
          best_measure = sweep;
          crossed = candidate;
          crossing = p;
          crossing_angle = other.is_arc ? other_angle : 0;
          angle_on_current = h;
          accepted_sweep = sweep;
        }
      }
    }

    if (out.vertices.size() + 1 > capacity)
      return false;
    t_polygon_edge& last = out.edges.back();
    int next;
    t_polygon_vertex v;
    // Leaving at a crossing closes the last edge there, and the walk continues from the middle of
    // the crossed edge.
    if (crossed >= 0) {
      if (last.is_arc) {
        last.end_angle = angle_on_current;
        last.sweep_angle = accepted_sweep;
      }
      v.set(0, crossing.x, crossing.y);
      const t_polygon_edge& other = raw.edges[crossed];
      next = crossed;
      current_point = crossing;
      current_angle = other.is_arc ? crossing_angle : 0;
      out.vertices.push_back(v);
      out.edges.push_back(result_edge_like(other, current_angle));
    } else {
      // No crossing ahead, so the edge is followed to its own end. The sweep is recomputed because
      // the walk may have entered it part of the way along.
      if (last.is_arc) {
        last.end_angle = edge.end_angle;
        last.update_sweep();
      }
      next = (current + 1) % n;
      const t_polygon_edge& other = raw.edges[next];
      current_point = w(next);
      current_angle = other.is_arc ? other.start_angle : 0;
      v.set(0, current_point.x, current_point.y);
      out.vertices.push_back(v);
      out.edges.push_back(result_edge_like(other, current_angle));
    }
    // Tested after the push, so the lists end with a second entry for the start edge, which the
    // code below the loop deals with.
    if (next == start_edge)
      break;
    previous = current;
    current = next;
  }

  // Step 6: the last edge stands for the start edge entered a second time.
  if (first.is_arc) {
    const t_polygon_vertex entry = out.vertices.back();
    const double entry_angle = out.edges.back().start_angle;
    out.vertices.pop_back();
    out.edges.pop_back();
    out.vertices[0] = entry;
    out.edges[0].start_angle = entry_angle;
    out.edges[0].update_sweep();
  }
  return true;
}

}  // namespace

// Cleans the contour in three passes whose order matters: arcs that have collapsed become straight
// or vanish, then straight edges too short to keep are dropped, then collinear neighbours are
// merged. The first pass can create the short edges that the second removes, and the second can
// bring together the neighbours that the third compares. The contour may shrink to nothing, so
// callers must check count afterwards.
void t_polygon::remove_degenerate_edges(double tolerance, double angle_tolerance)
{
  for (int i = 0; i < count;) {
    t_polygon_edge& e = edges[i];
    if (e.is_arc) {
      // Ends that meet may show up as a sweep near 0 or near 360, so both are tested. The arc
      // becomes straight, and the next pass drops it if its vertices coincide.
      if (nearly_equal(e.start_angle, e.end_angle, tolerance) || nearly_equal(e.sweep_angle, 360, angle_tolerance) ||
          nearly_equal(e.sweep_angle, 0, angle_tolerance)) {
        e.is_arc = 0;
      } else if (nearly_equal(e.radius, 0, tolerance)) {
        remove_vertex(*this, i);
        continue;
      }
    }
    ++i;
  }
  for (int i = 0; i < count;) {
    t_polygon_edge& e = edges[i];
    if (e.is_arc) {
      // Later angle and crossing computations then work with a non-negative radius.
      e.radius = std::fabs(e.radius);
    } else if (vertex_distance(vertices[i], vertices[(i + 1) % count]) <= tolerance) {
      remove_vertex(*this, i);
      continue;
    }
    ++i;
  }
  // Vertex j is dropped when i, j and k lie on one line, and i is then tested again with its new
  // successor: (0, 0), (5, 0), (10, 0) loses the middle one. Two straight edges alone also count
  // as collinear, so such a contour is emptied.
  for (int i = 0; i < count;) {
    const int j = (i + 1) % count;
    const int k = (i + 2) % count;
    if (!edges[i].is_arc && !edges[j].is_arc &&
        nearly_equal(
            cross_product_2d(vertices[i].x, vertices[i].y, vertices[j].x, vertices[j].y, vertices[k].x, vertices[k].y),
            0, tolerance)) {
      remove_vertex(*this, j);
      if (j < i)
        --i;  // vertex 0 went: every index moved down by one
      continue;
    }
    ++i;
  }
}

std::unique_ptr<t_inflated_polygon> offset_polygon(const t_polygon& source, bool diagnostics, double d,
                                                   double tolerance, double angle_tolerance)
{
  auto result = std::make_unique<t_inflated_polygon>();
  save_diagnostic(diagnostics, source, "original_pol.xml");
  // An empty source gives an empty result, not a box.
  if (source.count <= 0)
    return result;

  // Step 1.
  t_polygon copy(source);
  save_diagnostic(diagnostics, copy, "original_scaled.xml");
  copy.remove_degenerate_edges(tolerance, angle_tolerance);
  save_diagnostic(diagnostics, copy, "original_scaled_cleared.xml");
  copy.update_bounds();

  bool fall_back = is_degenerate(copy) || !all_finite(copy) || !std::isfinite(d);
  t_walk_result walk;
  if (!fall_back) {
    // Step 2.
    t_polygon raw = raw_offset(copy, d, tolerance);
    save_diagnostic(diagnostics, raw, "tmp_offset_scaled_before_cleared.xml");
    // Needed before the walk, because joins with coinciding ends would otherwise pose as full
    // circles and offer false crossings.
    raw.remove_degenerate_edges(tolerance, angle_tolerance);
    save_diagnostic(diagnostics, raw, "tmp_offset_scaled.xml");
    save_diagnostic(diagnostics, raw, "tmp_offset_ordered_scaled.xml");
    // The walk is tried only on a contour that can enclose something; its failure leads to the box
    // as well.
    fall_back = is_degenerate(raw) || !walk_outer_boundary(raw, tolerance, walk);
    if (!fall_back) {
      result->allocate(static_cast<int>(walk.vertices.size()));
      for (int k = 0; k < result->count; ++k) {
        result->vertices[k] = walk.vertices[static_cast<std::size_t>(k)];
        result->edges[k] = walk.edges[static_cast<std::size_t>(k)];
      }
      save_diagnostic(diagnostics, *result, "offset_scaled.xml");
      // Step 7.
      result->remove_degenerate_edges(tolerance, angle_tolerance);
      result->update_bounds();
      // Step 8: a walk that lost part of the outline comes out too small.
      fall_back = result->count < 2 || copy.bounds.L + 2 * d - tolerance > result->bounds.L ||
                  copy.bounds.W + 2 * d - tolerance > result->bounds.W;
    }
    save_diagnostic(diagnostics, raw, "tmp_offset1.xml");
  }
  if (fall_back) {
    // Step 9.
    t_polygon measured(is_degenerate(copy) ? source : copy);
    measured.update_bounds();
    make_grown_box(*result, measured.bounds, d);
  } else {
    // The walk did not set the arcs' own end points, and cleaning may have removed vertices since,
    // so they are copied from the final vertices.
    for (int k = 0; k < result->count; ++k) {
      t_polygon_edge& e = result->edges[k];
      if (e.is_arc) {
        e.start_point = result->vertices[k].point();
        e.end_point = result->vertices[(k + 1) % result->count].point();
      }
    }
    result->update_bounds();
  }
  save_diagnostic(diagnostics, *result, "offset_clear_scaled.xml");
  save_diagnostic(diagnostics, *result, "offset2.xml");
  return result;
}

void t_polygon::offset_in_place(bool diagnostics, double d, double tolerance, double angle_tolerance)
{
  // A distance of zero or less, within the tolerance, leaves the contour unchanged.
  if (compare_with_tolerance(d, 0, tolerance) <= 0)
    return;
  std::unique_ptr<t_inflated_polygon> result = offset_polygon(*this, diagnostics, d, tolerance, angle_tolerance);
  // The arrays are taken over from the result without copying. The bounds of this polygon are not
  // refreshed here, so call update_bounds before reading them.
  vertices = std::move(result->vertices);
  edges = std::move(result->edges);
  count = result->count;
  for (int k = 0; k < count; ++k) {
    if (edges[k].is_arc)
      edges[k].update_sweep();
  }
}
