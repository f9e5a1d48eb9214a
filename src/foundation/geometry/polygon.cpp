/*
 * Stores a closed contour as two parallel arrays in which edge i runs from vertex i to vertex i +
 * 1, the last edge wrapping to vertex 0. An edge is straight or an arc, and an arc carries its own
 * centre, end points and angles, so a transformation has to change these together with the
 * vertices. Area, perimeter and bounds are stored values that editing a vertex does not refresh:
 * update_bounds and update_perimeter store their results, while compute_area only returns one.
 * Orientation follows from the sign of the computed area, and reversing a contour rebuilds both
 * arrays.
 */
#include "foundation/geometry/polygon.h"

#include <cmath>
#include <new>

#include "foundation/compare.h"

t_polygon& t_polygon::operator=(t_polygon&& other) noexcept
{
  if (this != &other)
    take(other);
  return *this;
}

void t_polygon::take(t_polygon& other) noexcept
{
  vertices = std::move(other.vertices);
  edges = std::move(other.edges);
  count = other.count;
  area = other.area;
  perimeter = other.perimeter;
  bounds = other.bounds;
  // The moved-from arrays are null, so the count must drop to 0 to keep loops over the source from
  // touching them.
  other.count = 0;
  other.bounds.init();
}

void t_polygon::init()
{
  vertices.reset();
  edges.reset();
  count = 0;
  area = 0;
  perimeter = 0;
  bounds.init();
}

void t_polygon::allocate(int n)
{
  // A negative count is refused before anything changes, so the old contour survives that
  // exception.
  if (n < 0)
    throw std::bad_array_new_length();
  bounds.init();
  vertices.reset();
  edges.reset();
  // The count stays 0 until both arrays exist. If an allocation throws, the polygon is left with
  // no vertices instead of a count its arrays cannot back.
  count = 0;
  if (n > 0) {
    vertices = std::make_unique<t_polygon_vertex[]>(static_cast<std::size_t>(n));
    edges = std::make_unique<t_polygon_edge[]>(static_cast<std::size_t>(n));
  }
  count = n;
  area = 0;
  perimeter = 0;
}

void t_polygon::clear()
{
  vertices.reset();
  edges.reset();
  count = 0;
  bounds.init();
}

t_polygon& t_polygon::assign(const t_polygon& other)
{
  if (this == &other)
    return *this;
  // Arrays of the right length are reused and overwritten; otherwise they are replaced, with the
  // count at 0 meanwhile for the same reason as in allocate().
  if (count != other.count || !vertices) {
    vertices.reset();
    edges.reset();
    count = 0;
    if (other.count > 0) {
      vertices = std::make_unique<t_polygon_vertex[]>(static_cast<std::size_t>(other.count));
      edges = std::make_unique<t_polygon_edge[]>(static_cast<std::size_t>(other.count));
    }
  }
  count = other.count;
  for (int i = 0; i < count; ++i) {
    vertices[i] = other.vertices[i];
    edges[i] = other.edges[i];
  }
  area = other.area;
  perimeter = other.perimeter;
  bounds = other.bounds;
  return *this;
}

void t_polygon::update_bounds()
{
  if (count <= 0) {
    // An empty polygon gets a zero box at the origin here, not the inverted empty box that init()
    // and clear() leave.
    bounds = t_bounds{0, 0, 0, 0, 0, 0};
    return;
  }
  bounds.min_x = bounds.max_x = vertices[0].x;
  bounds.min_y = bounds.max_y = vertices[0].y;
  for (int i = 1; i < count; ++i)
    bounds.add_point(vertices[i].x, vertices[i].y);
  // An arc can reach past both its ends: a counter-clockwise half circle from (1, 0) to (-1, 0)
  // rises to y = 1 though both vertices have y = 0. The vertices alone would give too small a box.
  for (int i = 0; i < count; ++i) {
    const t_polygon_edge& e = edges[i];
    if (!e.is_arc)
      continue;
    double min_x, min_y, max_x, max_y;
    e.arc_bounds(vertices[i].point(), vertices[(i + 1) % count].point(), min_x, min_y, max_x, max_y);
    bounds.add_point(min_x, min_y);
    bounds.add_point(max_x, max_y);
  }
  // Needed for a single vertex with a straight edge, where add_point() never runs and L and W
  // would stay stale.
  bounds.update_extent();
}

// Signed area, positive for a counter-clockwise contour. The shoelace sum treats every edge as its
// chord, then each arc adds or removes the piece between chord and arc. A counter-clockwise 2 by 2
// square with one side bulging out as a half circle of radius 1 gives 4 + 1.57 = 5.57.
double t_polygon::compute_area() const
{
  if (count <= 0)
    return 0;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const t_polygon_vertex& a = vertices[i];
    const t_polygon_vertex& b = vertices[(i + 1) % count];
    sum += a.x * b.y - a.y * b.x;
  }
  double result = 0.5 * sum;
  for (int i = 0; i < count; ++i) {
    const t_polygon_edge& e = edges[i];
    if (!e.is_arc)
      continue;
    // Direction 1 is a clockwise arc. Subtracting it suits both orientations: it cuts into a
    // counter-clockwise contour and makes the negative area of a clockwise one larger in size.
    if (e.direction == 1)
      result -= e.segment_area();
    else
      result += e.segment_area();
  }
  return result;
}

void t_polygon::update_perimeter()
{
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    if (edges[i].is_arc)
      sum += edges[i].arc_length();
    else
      sum += vertex_distance(vertices[i], vertices[(i + 1) % count]);
  }
  perimeter = sum;
}

// A contour whose area vanishes within the tolerance, an empty one included, counts as clockwise.
bool t_polygon::is_clockwise(double tolerance) const
{
  // Twice the signed area, so that for straight contours this is exactly the
  // unhalved shoelace sum the tolerance has always been applied to.
  return compare_with_tolerance(2 * compute_area(), 0, tolerance) <= 0;
}

// Compares contours regardless of which vertex comes first, but both must run the same way round.
// The stored areas are compared, so they must be current on both sides.
bool t_polygon::equals(const t_polygon& other, double tolerance) const
{
  if (count != other.count || !nearly_equal(area, other.area, tolerance))
    return false;
  if (count == 0)
    return true;  // nothing to match: equality must hold of a polygon and itself
  auto same_vertex = [tolerance](const t_polygon_vertex& a, const t_polygon_vertex& b) {
    return nearly_equal(a.x, b.x, tolerance) && nearly_equal(a.y, b.y, tolerance);
  };
  // j is the place of this polygon's vertex 0 in other. For A, B, C, D against C, D, A, B it is 2,
  // and vertex k is then matched with (2 + k) % 4.
  int j = -1;
  for (int k = 0; k < count; ++k) {
    if (same_vertex(vertices[0], other.vertices[k])) {
      j = k;
      break;
    }
  }
  if (j < 0)
    return false;
  for (int k = 0; k < count; ++k) {
    if (!same_vertex(vertices[k], other.vertices[(j + k) % count]))
      return false;
  }
  for (int k = 0; k < count; ++k) {
    const t_polygon_edge& a = edges[k];
    const t_polygon_edge& b = other.edges[(j + k) % count];
    if (a.is_arc != b.is_arc)
      return false;
    // Matching ends and centre still leave two possible arcs, such as the two halves of a circle.
    // Those differ in area, which the check at the top compares.
    if (a.is_arc &&
        !(nearly_equal(a.center.x, b.center.x, tolerance) && nearly_equal(a.center.y, b.center.y, tolerance)))
      return false;
  }
  return true;
}

bool t_polygon::is_axis_aligned_rectangle(double tolerance) const
{
  if (count != 4)
    return false;
  for (int i = 0; i < 4; ++i) {
    if (edges[i].is_arc)
      return false;
  }
  auto eq = [tolerance](double a, double b) { return nearly_equal(a, b, tolerance); };
  const t_polygon_vertex* v = vertices.get();
  // The first test covers contours whose first edge is vertical, the second those whose first edge
  // is horizontal, so any starting corner and either orientation will do.
  if (eq(v[0].x, v[1].x) && eq(v[1].y, v[2].y) && eq(v[2].x, v[3].x) && eq(v[3].y, v[0].y))
    return true;
  return eq(v[0].y, v[1].y) && eq(v[1].x, v[2].x) && eq(v[2].y, v[3].y) && eq(v[3].x, v[0].x);
}

void t_polygon::update_arc_angles(double tolerance)
{
  for (int i = 0; i < count; ++i) {
    t_polygon_edge& e = edges[i];
    if (!e.is_arc)
      continue;
    // The centre is taken as right and the radius is measured from the arc's first vertex, before
    // the angles are worked out again.
    e.radius = vertex_point_distance(vertices[i], e.center);
    e.update_angles(tolerance);
  }
}

void t_polygon::rebuild_edges(double tolerance)
{
  for (int i = 0; i < count; ++i) {
    t_polygon_edge& e = edges[i];
    if (e.is_arc) {
      // The end points are copied in first because the edge methods receive no vertices and can
      // only work from the edge's own fields.
      e.start_point = vertices[i].point();
      e.end_point = vertices[(i + 1) % count].point();
      e.update_radius();
      e.update_angles(tolerance);
      if (nearly_equal(e.bulge, 0, 1e-6))
        e.update_bulge();
    }
  }
  // Straight edges with a pending bulge become arcs in a second pass, so the arc pass above does
  // not recompute what was just derived from the bulge.
  for (int i = 0; i < count; ++i) {
    t_polygon_edge& e = edges[i];
    if (!e.is_arc && std::fabs(e.bulge) > 1e-6) {
      e.start_point = vertices[i].point();
      e.end_point = vertices[(i + 1) % count].point();
      e.arc_from_bulge();
    }
  }
}

void t_polygon::move_by(double dx, double dy)
{
  for (int i = 0; i < count; ++i) {
    vertices[i].x += dx;
    vertices[i].y += dy;
    t_polygon_edge& e = edges[i];
    // Straight edges are skipped because their ends are read from the vertices.
    if (e.is_arc) {
      e.center.x += dx;
      e.center.y += dy;
      e.start_point.x += dx;
      e.start_point.y += dy;
      e.end_point.x += dx;
      e.end_point.y += dy;
    }
  }
  // A shift leaves the extents alone, so L and W need no refresh.
  bounds.min_x += dx;
  bounds.max_x += dx;
  bounds.min_y += dy;
  bounds.max_y += dy;
}

// The bounds are not turned with the contour; call update_bounds() afterwards if they are needed.
void t_polygon::rotate_about(const t_point& p, double degrees)
{
  // Corrects by one full turn at most, so degrees should stay within one turn either way: 350 + 20
  // = 370 becomes 10. A negative angle no larger than 1e-6 is rounding noise and is kept, not sent
  // to just under 360.
  auto normalise = [](double a) {
    if (a >= 360)
      a -= 360;
    if (a + 1e-6 < 0)
      a += 360;
    return a;
  };
  // All vertices turn before any edge is handled, since edge i also copies vertex i + 1 as its end
  // point.
  for (int i = 0; i < count; ++i)
    vertices[i].rotate_about(p, degrees);
  for (int i = 0; i < count; ++i) {
    t_polygon_edge& e = edges[i];
    if (!e.is_arc)
      continue;
    e.center.rotate_about(p, degrees);
    e.start_angle = normalise(e.start_angle + degrees);
    e.end_angle = normalise(e.end_angle + degrees);
    e.start_point = vertices[i].point();
    e.end_point = vertices[(i + 1) % count].point();
  }
}

// Vertex order is kept, so a counter-clockwise contour comes out clockwise. Arcs flip direction to
// match, but their start and end are not swapped because each edge still leaves from the same
// vertex.
void t_polygon::mirror_x()
{
  for (int i = 0; i < count; ++i) {
    vertices[i].x = -vertices[i].x;
    t_polygon_edge& e = edges[i];
    if (!e.is_arc)
      continue;
    e.center.x = -e.center.x;
    e.start_point.x = -e.start_point.x;
    e.end_point.x = -e.end_point.x;
    e.direction = static_cast<std::uint8_t>(1 - e.direction);
    e.start_angle = mirror_angle_x(e.start_angle);
    e.end_angle = mirror_angle_x(e.end_angle);
  }
}

void t_polygon::mirror_y()
{
  for (int i = 0; i < count; ++i) {
    vertices[i].y = -vertices[i].y;
    t_polygon_edge& e = edges[i];
    if (!e.is_arc)
      continue;
    e.center.y = -e.center.y;
    e.start_point.y = -e.start_point.y;
    e.end_point.y = -e.end_point.y;
    e.direction = static_cast<std::uint8_t>(1 - e.direction);
    e.start_angle = mirror_angle_y(e.start_angle);
    e.end_angle = mirror_angle_y(e.end_angle);
  }
}

namespace {

// The same edge walked the other way. Its bulge and tag stay with it: a straight
// edge's pending bulge changes sign with the direction, an arc's bulge measures its
// sweep and keeps its size (a negative one could only stand for clockwise).
t_polygon_edge reversed_edge(const t_polygon_edge& p)
{
  t_polygon_edge r;
  r.tag = p.tag;
  r.start_point = p.end_point;
  r.end_point = p.start_point;
  if (p.is_arc) {
    r.is_arc = 1;
    r.center = p.center;
    r.radius = p.radius;
    r.direction = static_cast<std::uint8_t>(1 - p.direction);
    r.start_angle = p.end_angle;
    r.end_angle = p.start_angle;
    r.sweep_angle = p.sweep_angle;
    r.bulge = std::fabs(p.bulge);
  } else {
    r.bulge = -p.bulge;
  }
  return r;
}

}  // namespace

// Builds the result in new arrays, as the old ones are read out of order while it is filled. With
// 4 vertices, new edge 0 runs from old vertex 3 to old vertex 2, which is old edge (8 - 2 - 0) % 4
// = 2 walked backwards.
void t_polygon::reverse()
{
  if (count < 1)
    return;
  auto new_vertices = std::make_unique<t_polygon_vertex[]>(static_cast<std::size_t>(count));
  auto new_edges = std::make_unique<t_polygon_edge[]>(static_cast<std::size_t>(count));
  for (int m = 0; m < count; ++m) {
    new_vertices[m] = vertices[count - 1 - m];
    // New edge m runs from old vertex count-1-m to old vertex count-2-m.
    new_edges[m] = reversed_edge(edges[(2 * count - 2 - m) % count]);
  }
  vertices = std::move(new_vertices);
  edges = std::move(new_edges);
}

void t_polygon::make_counter_clockwise(double tolerance)
{
  if (count < 1 || !is_clockwise(tolerance))
    return;
  reverse();
}

// Vertices are placed counter-clockwise on a circle about the origin, with start_angle in degrees.
// n = 4, radius 1 and 45 degrees puts the first at about (0.707, 0.707). Bounds and area are left
// for the caller to compute.
void t_polygon::make_regular(int n, double radius, double start_angle)
{
  init();
  allocate(n);
  for (int i = 0; i < n; ++i) {
    const double t = degrees_to_radians(i * (360.0 / n) + start_angle);
    vertices[i].set(0, radius * std::cos(t), radius * std::sin(t));
  }
}

// Corners run counter-clockwise from the lower left and are built from L and W, not from the
// maximum corner, so the box's extents must be current.
void t_polygon::set_rectangle(const t_bounds& box)
{
  allocate(4);
  vertices[0].set(0, box.min_x, box.min_y);
  vertices[1].set(0, box.min_x + box.L, box.min_y);
  vertices[2].set(0, box.min_x + box.L, box.min_y + box.W);
  vertices[3].set(0, box.min_x, box.min_y + box.W);
}

// A rectangle with a notch of inner_length by inner_width cut from its upper right corner,
// counter-clockwise. At the origin, 10 by 6 with a 4 by 2 notch gives (0, 0), (10, 0), (10, 4),
// (6, 4), (6, 6), (0, 6).
void t_polygon::set_l_shape(double x, double y, double length, double width, double inner_length, double inner_width)
{
  allocate(6);
  vertices[0].set(0, x, y);
  vertices[1].set(0, x + length, y);
  vertices[2].set(0, x + length, y + width - inner_width);
  vertices[3].set(0, x + length - inner_length, y + width - inner_width);
  vertices[4].set(0, x + length - inner_length, y + width);
  vertices[5].set(0, x, y + width);
}

// Here x is the right side and the shape extends to the left, with the notch at the upper left.
// The vertices therefore run clockwise, unlike those of set_l_shape().
void t_polygon::set_j_shape(double x, double y, double length, double width, double inner_length, double inner_width)
{
  allocate(6);
  vertices[0].set(0, x, y);
  vertices[1].set(0, x - length, y);
  vertices[2].set(0, x - length, y + width - inner_width);
  vertices[3].set(0, x - length + inner_length, y + width - inner_width);
  vertices[4].set(0, x - length + inner_length, y + width);
  vertices[5].set(0, x, y + width);
}

void polygon_centroid(t_point& out, const t_polygon& polygon)
{
  // For straight edges the sign of the area cancels against that of the sums, so orientation does
  // not matter. The square from (0, 0) to (2, 2) gives cx = 24 and a6 = 24, hence x = 1. The area
  // must not be zero, as it is the divisor.
  const double a6 = 6 * polygon.compute_area();
  double cx = 0;
  double cy = 0;
  const int n = polygon.count;
  for (int i = 0; i < n; ++i) {
    const t_polygon_vertex& a = polygon.vertices[i];
    const t_polygon_vertex& b = polygon.vertices[(i + 1) % n];
    const double cross = a.x * b.y - b.x * a.y;
    cx += (a.x + b.x) * cross;
    cy += (a.y + b.y) * cross;
  }
  out.set(cx / a6, cy / a6);
}

// Mode 0 returns the given point, mode 1 the middle of the stored bounds, which must be current,
// and any other mode the centroid.
void polygon_rotation_center(t_point& out, const t_polygon& polygon, int mode, const t_point& given)
{
  if (mode == 0)
    out = given;
  else if (mode == 1)
    out.set((polygon.bounds.min_x + polygon.bounds.max_x) / 2, (polygon.bounds.min_y + polygon.bounds.max_y) / 2);
  else
    polygon_centroid(out, polygon);
}

void t_inflated_polygon::init()
{
  t_polygon::init();
  inflated_min_x = inflated_min_y = inflated_max_x = inflated_max_y = 0;
}

t_inflated_polygon& t_inflated_polygon::assign(const t_inflated_polygon& other)
{
  if (this == &other)
    return *this;
  t_polygon::assign(other);
  inflated_min_x = other.inflated_min_x;
  inflated_min_y = other.inflated_min_y;
  inflated_max_x = other.inflated_max_x;
  inflated_max_y = other.inflated_max_y;
  return *this;
}

t_inflated_polygon& t_inflated_polygon::assign_polygon(const t_polygon& other)
{
  if (static_cast<const t_polygon*>(this) == &other)
    return *this;
  t_polygon::assign(other);
  // A plain polygon has no inflated values, so old ones are cleared instead of being left beside a
  // different contour. Assigning the object to itself returns earlier and keeps them.
  inflated_min_x = inflated_min_y = inflated_max_x = inflated_max_y = 0;
  return *this;
}
