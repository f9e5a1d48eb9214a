// Splitting arcs at the top and bottom of their circles, so that every piece rises or
// falls monotonically and a scan line meets it at most once.

#include <algorithm>

#include "foundation/compare.h"
#include "foundation/geometry/polygon.h"

namespace {

struct t_arc_extremes {
  int count = 0;
  t_point points[2];
};

// The top and bottom points the arc passes strictly inside (farther than the
// tolerance along the arc from both ends), in the order the arc meets them. The arc is
// taken from its vertices, its centre and its direction, never from stored angles.
// An end point straight above or below the centre is not inside the arc, but the
// opposite extreme may well be (a 270 degree arc from the top passes the bottom).
t_arc_extremes interior_extremes(const t_polygon_edge& e, const t_point& s, const t_point& end, double tolerance)
{
  t_arc_extremes out;
  const t_point& c = e.center;
  const double r = point_distance(c, s);
  if (!(r > tolerance))
    return out;
  const double a_s = s.angle_about_with_radius(c, r, tolerance);
  const double a_e = end.angle_about_with_radius(c, r, tolerance);
  // Exact compare: only coinciding end points make a full circle.
  double sweep;
  if (e.direction == 1)
    sweep = a_e < a_s ? a_s - a_e : a_s + 360 - a_e;
  else
    sweep = a_s < a_e ? a_e - a_s : a_e + 360 - a_s;
  const double angle_tolerance = tolerance / r * 180 / k_pi;
  struct t_candidate {
    double along;
    t_point point;
  };
  t_candidate found[2];
  int n = 0;
  const double extremes[] = {90, 270};
  for (double t : extremes) {
    double along = e.direction == 1 ? a_s - t : t - a_s;
    while (along < 0)
      along += 360;
    while (along >= 360)
      along -= 360;
    if (along > angle_tolerance && along < sweep - angle_tolerance)
      found[n++] = {along, t_point{c.x, t == 90 ? c.y + r : c.y - r}};
  }
  if (n == 2 && found[1].along < found[0].along)
    std::swap(found[0], found[1]);
  out.count = n;
  for (int k = 0; k < n; ++k)
    out.points[k] = found[k].point;
  return out;
}

}  // namespace

void t_polygon::count_vertices_after_arc_split(int& out_count, double tolerance) const
{
  int total = count;
  for (int i = 0; i < count; ++i) {
    const t_polygon_edge& e = edges[i];
    if (e.is_arc)
      total += interior_extremes(e, vertices[i].point(), vertices[(i + 1) % count].point(), tolerance).count;
  }
  out_count = total;
}

void t_polygon::split_arcs_at_top_and_bottom(t_point* points, t_polygon_edge* out_edges, int& out_count,
                                             double tolerance) const
{
  int k = 0;
  for (int i = 0; i < count; ++i) {
    const t_point s = vertices[i].point();
    const t_point end = vertices[(i + 1) % count].point();
    const t_polygon_edge& e = edges[i];
    if (!e.is_arc) {
      points[k] = s;
      out_edges[k].is_arc = 0;
      ++k;
      continue;
    }
    const t_arc_extremes extremes = interior_extremes(e, s, end, tolerance);
    const double r = point_distance(e.center, s);
    t_point chain[4];
    int n = 0;
    chain[n++] = s;
    for (int m = 0; m < extremes.count; ++m)
      chain[n++] = extremes.points[m];
    chain[n] = end;
    for (int m = 0; m < n; ++m) {
      points[k] = chain[m];
      t_polygon_edge& piece = out_edges[k];
      piece.is_arc = 1;
      piece.center = e.center;
      piece.direction = e.direction;
      piece.radius = r;
      piece.start_point = chain[m];
      piece.end_point = chain[m + 1];
      ++k;
    }
  }
  out_count = k;
}
