#include "import_export/dxf_contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace {

constexpr double pi = std::numbers::pi;

double distance(const t_point& a, const t_point& b)
{
  return std::hypot(a.x - b.x, a.y - b.y);
}

double cross(double ax, double ay, double bx, double by)
{
  return ax * by - ay * bx;
}

// Angle in radians in [0, 2 pi).
double angle_of(const t_point& p, const t_point& centre)
{
  double a = std::atan2(p.y - centre.y, p.x - centre.x);
  if (a < 0)
    a += 2 * pi;
  return a;
}

double wrap(double a)
{
  a = std::fmod(a, 2 * pi);
  if (a < 0)
    a += 2 * pi;
  return a;
}

// One edge with what the tests below need of it.
struct t_edge_geometry {
  t_point a, b;
  bool is_arc = false;
  bool clockwise = false;
  t_point c;
  double r = 0;
  double start = 0;  // angle of a about c, radians
  double sweep = 0;  // radians in (0, 2 pi], measured in the edge's direction
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

  // Whether the angle lies on the arc, with an angular tolerance.
  bool on_arc(double angle, double angular_tolerance) const
  {
    const double t = clockwise ? wrap(start - angle) : wrap(angle - start);
    return t <= sweep + angular_tolerance || t >= 2 * pi - angular_tolerance;
  }
  double angle_at(double t) const { return clockwise ? start - t : start + t; }
};

t_edge_geometry make_edge(const t_point& a, const t_point& b, const t_piece_edge& e)
{
  t_edge_geometry g;
  g.a = a;
  g.b = b;
  g.is_arc = e.is_arc;
  g.clockwise = e.clockwise;
  g.c = e.center;
  g.min_x = std::min(a.x, b.x);
  g.max_x = std::max(a.x, b.x);
  g.min_y = std::min(a.y, b.y);
  g.max_y = std::max(a.y, b.y);
  if (!e.is_arc)
    return g;
  g.r = distance(a, e.center);
  g.start = angle_of(a, e.center);
  const double end = angle_of(b, e.center);
  g.sweep = e.clockwise ? wrap(g.start - end) : wrap(end - g.start);
  if (g.sweep <= 1e-12)
    g.sweep = 2 * pi;
  // The circle's extreme points that the arc passes.
  for (int k = 0; k < 4; ++k) {
    const double angle = k * pi / 2;
    if (g.on_arc(angle, 0)) {
      g.min_x = std::min(g.min_x, g.c.x + g.r * std::cos(angle));
      g.max_x = std::max(g.max_x, g.c.x + g.r * std::cos(angle));
      g.min_y = std::min(g.min_y, g.c.y + g.r * std::sin(angle));
      g.max_y = std::max(g.max_y, g.c.y + g.r * std::sin(angle));
    }
  }
  return g;
}

bool boxes_meet(const t_edge_geometry& e, const t_edge_geometry& f, double tolerance)
{
  return e.min_x <= f.max_x + tolerance && f.min_x <= e.max_x + tolerance && e.min_y <= f.max_y + tolerance &&
         f.min_y <= e.max_y + tolerance;
}

double point_segment_distance(const t_point& p, const t_point& a, const t_point& b)
{
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double point_edge_distance(const t_point& p, const t_edge_geometry& e)
{
  if (!e.is_arc)
    return point_segment_distance(p, e.a, e.b);
  const double to_centre = distance(p, e.c);
  if (to_centre > 0 && e.on_arc(angle_of(p, e.c), 0))
    return std::fabs(to_centre - e.r);
  return std::min(distance(p, e.a), distance(p, e.b));
}

// Whether a point of the circle at the given angle lies on both edges.
bool point_on_edge(const t_point& q, const t_edge_geometry& e, double tolerance)
{
  return point_edge_distance(q, e) <= tolerance;
}

// Whether the two edges touch or cross anywhere (within the tolerance).
bool edges_meet(const t_edge_geometry& e, const t_edge_geometry& f, double tolerance)
{
  if (!boxes_meet(e, f, tolerance))
    return false;
  if (point_edge_distance(e.a, f) <= tolerance || point_edge_distance(e.b, f) <= tolerance ||
      point_edge_distance(f.a, e) <= tolerance || point_edge_distance(f.b, e) <= tolerance)
    return true;
  if (!e.is_arc && !f.is_arc) {
    const double d1 = cross(e.b.x - e.a.x, e.b.y - e.a.y, f.a.x - e.a.x, f.a.y - e.a.y);
    const double d2 = cross(e.b.x - e.a.x, e.b.y - e.a.y, f.b.x - e.a.x, f.b.y - e.a.y);
    const double d3 = cross(f.b.x - f.a.x, f.b.y - f.a.y, e.a.x - f.a.x, e.a.y - f.a.y);
    const double d4 = cross(f.b.x - f.a.x, f.b.y - f.a.y, e.b.x - f.a.x, e.b.y - f.a.y);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  }
  if (e.is_arc && f.is_arc) {
    const double d = distance(e.c, f.c);
    if (d < tolerance)
      return false;  // concentric: only the end points (tested above) can meet
    if (d > e.r + f.r + tolerance || d < std::fabs(e.r - f.r) - tolerance)
      return false;
    const double along = (e.r * e.r - f.r * f.r + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, e.r * e.r - along * along));
    const double ux = (f.c.x - e.c.x) / d, uy = (f.c.y - e.c.y) / d;
    const t_point base{e.c.x + along * ux, e.c.y + along * uy};
    const t_point q1{base.x - h * uy, base.y + h * ux};
    const t_point q2{base.x + h * uy, base.y - h * ux};
    return (point_on_edge(q1, e, tolerance) && point_on_edge(q1, f, tolerance)) ||
           (point_on_edge(q2, e, tolerance) && point_on_edge(q2, f, tolerance));
  }
  const t_edge_geometry& line = e.is_arc ? f : e;
  const t_edge_geometry& arc = e.is_arc ? e : f;
  const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
  const double length = std::hypot(dx, dy);
  if (length <= 0)
    return false;
  const double ux = dx / length, uy = dy / length;
  const double foot = (arc.c.x - line.a.x) * ux + (arc.c.y - line.a.y) * uy;
  const t_point foot_point{line.a.x + foot * ux, line.a.y + foot * uy};
  const double h = distance(foot_point, arc.c);
  if (h > arc.r + tolerance)
    return false;
  const double half = std::sqrt(std::max(0.0, arc.r * arc.r - h * h));
  for (const double t : {foot - half, foot + half}) {
    const t_point q{line.a.x + t * ux, line.a.y + t * uy};
    if (t >= -tolerance && t <= length + tolerance && point_on_edge(q, arc, tolerance))
      return true;
  }
  return false;
}

// A closed contour or a circle, ready for the containment tests.
struct t_closed_item {
  bool is_circle = false;
  t_piece contour;
  t_imported_circle circle;
  std::vector<t_edge_geometry> edges;
  double area = 0;  // absolute
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  const std::string& layer() const { return is_circle ? circle.layer : contour.layer; }
};

void set_box(t_closed_item& item)
{
  item.min_x = item.min_y = std::numeric_limits<double>::infinity();
  item.max_x = item.max_y = -std::numeric_limits<double>::infinity();
  for (const t_edge_geometry& e : item.edges) {
    item.min_x = std::min(item.min_x, e.min_x);
    item.min_y = std::min(item.min_y, e.min_y);
    item.max_x = std::max(item.max_x, e.max_x);
    item.max_y = std::max(item.max_y, e.max_y);
  }
}

// Signed area: the vertices' shoelace plus each arc's circular segment.
double contour_area(const std::vector<t_edge_geometry>& edges)
{
  double area = 0;
  for (const t_edge_geometry& e : edges) {
    area += cross(e.a.x, e.a.y, e.b.x, e.b.y) / 2;
    if (e.is_arc) {
      const double segment = e.r * e.r / 2 * (e.sweep - std::sin(e.sweep));
      area += e.clockwise ? -segment : segment;
    }
  }
  return area;
}

t_closed_item contour_item(t_piece&& piece)
{
  t_closed_item item;
  item.contour = std::move(piece);
  const std::size_t n = item.contour.points.size();
  for (std::size_t i = 0; i < n; ++i)
    item.edges.push_back(make_edge(item.contour.points[i], item.contour.points[(i + 1) % n], item.contour.edges[i]));
  item.area = std::fabs(contour_area(item.edges));
  set_box(item);
  return item;
}

t_closed_item circle_item(t_imported_circle&& circle)
{
  t_closed_item item;
  item.is_circle = true;
  item.circle = std::move(circle);
  const t_point c = item.circle.center;
  const double r = item.circle.radius;
  const t_point right{c.x + r, c.y}, left{c.x - r, c.y};
  t_piece_edge half;
  half.is_arc = true;
  half.center = c;
  item.edges.push_back(make_edge(right, left, half));
  item.edges.push_back(make_edge(left, right, half));
  item.area = pi * r * r;
  set_box(item);
  return item;
}

// Crossing test of a point against a contour whose arcs are split where
// they pass the top or the bottom of their circle, so that every piece is
// monotone in y. An edge counts when exactly one of its ends lies above the
// point; its crossing with the horizontal through the point toggles the
// result when it lies right of the point.
bool point_in_contour(const t_point& p, const std::vector<t_edge_geometry>& edges)
{
  bool inside = false;
  auto count = [&](double ya, double yb, double x) {
    if ((ya > p.y) != (yb > p.y) && x > p.x)
      inside = !inside;
  };
  for (const t_edge_geometry& e : edges) {
    if (!e.is_arc) {
      if ((e.a.y > p.y) != (e.b.y > p.y))
        count(e.a.y, e.b.y, e.b.x + (p.y - e.b.y) * (e.a.x - e.b.x) / (e.a.y - e.b.y));
      continue;
    }
    // Break angles (as offsets along the edge) where the arc is at the top
    // or bottom of its circle.
    std::vector<double> cuts;
    for (int k = 0; k < 2; ++k) {
      const double extreme = pi / 2 + k * pi;
      double t = e.clockwise ? wrap(e.start - extreme) : wrap(extreme - e.start);
      if (t > 1e-12 && t < e.sweep - 1e-12)
        cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    double t0 = 0, y0 = e.a.y;
    cuts.push_back(e.sweep);
    for (std::size_t j = 0; j < cuts.size(); ++j) {
      const double t1 = cuts[j];
      const bool last = j + 1 == cuts.size();
      const double y1 = last ? e.b.y : e.c.y + e.r * (std::sin(e.angle_at(t1)) > 0 ? 1 : -1);
      if ((y0 > p.y) != (y1 > p.y)) {
        const double middle = e.angle_at((t0 + t1) / 2);
        const double dy = p.y - e.c.y;
        const double half = std::sqrt(std::max(0.0, e.r * e.r - dy * dy));
        count(y0, y1, e.c.x + (std::cos(middle) >= 0 ? half : -half));
      }
      t0 = t1;
      y0 = y1;
    }
  }
  return inside;
}

bool point_in_item(const t_point& p, const t_closed_item& item)
{
  if (item.is_circle)
    return distance(p, item.circle.center) < item.circle.radius;
  return point_in_contour(p, item.edges);
}

// Whether inner lies inside outer: its box within outer's, no edge of the
// two meeting, and then one point of inner inside outer (with no edge
// meeting, inner lies wholly inside or wholly outside).
bool item_inside(const t_closed_item& inner, const t_closed_item& outer, double tolerance)
{
  if (inner.area >= outer.area)
    return false;
  if (inner.min_x < outer.min_x - tolerance || inner.max_x > outer.max_x + tolerance ||
      inner.min_y < outer.min_y - tolerance || inner.max_y > outer.max_y + tolerance)
    return false;
  for (const t_edge_geometry& e : inner.edges) {
    if (e.max_x < outer.min_x - tolerance || e.min_x > outer.max_x + tolerance || e.max_y < outer.min_y - tolerance ||
        e.min_y > outer.max_y + tolerance)
      continue;
    for (const t_edge_geometry& f : outer.edges)
      if (edges_meet(e, f, tolerance))
        return false;
  }
  return point_in_item(inner.edges.front().a, outer);
}

// The items' boxes filed in a uniform grid of about as many cells as
// items: the holders of an item are among those whose box covers the
// centre of the item's box. An item whose box covers very many cells is
// kept in one list that every query reads.
class t_box_grid {
public:
  explicit t_box_grid(const std::vector<t_closed_item>& items)
  {
    if (items.empty())
      return;
    min_x = min_y = std::numeric_limits<double>::infinity();
    double max_x = -min_x, max_y = -min_y;
    for (const t_closed_item& item : items) {
      min_x = std::min(min_x, item.min_x);
      min_y = std::min(min_y, item.min_y);
      max_x = std::max(max_x, item.max_x);
      max_y = std::max(max_y, item.max_y);
    }
    const double width = std::max(max_x - min_x, 1e-9), height = std::max(max_y - min_y, 1e-9);
    const double side = std::sqrt(static_cast<double>(items.size()));
    columns = static_cast<std::int64_t>(std::clamp(std::ceil(side * width / std::max(width, height)), 1.0, 4096.0));
    rows = static_cast<std::int64_t>(std::clamp(std::ceil(side * height / std::max(width, height)), 1.0, 4096.0));
    cell_width = width / static_cast<double>(columns);
    cell_height = height / static_cast<double>(rows);
    cells.resize(static_cast<std::size_t>(columns * rows));
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::int64_t x0 = column_of(items[i].min_x), x1 = column_of(items[i].max_x);
      const std::int64_t y0 = row_of(items[i].min_y), y1 = row_of(items[i].max_y);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > 1024) {
        large.push_back(i);
        continue;
      }
      for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y)
          cells[static_cast<std::size_t>(y * columns + x)].push_back(i);
    }
  }

  void holders_of(const t_closed_item& item, std::vector<std::size_t>& out) const
  {
    out = large;
    if (cells.empty())
      return;
    const std::int64_t x = column_of((item.min_x + item.max_x) / 2), y = row_of((item.min_y + item.max_y) / 2);
    const std::vector<std::size_t>& cell = cells[static_cast<std::size_t>(y * columns + x)];
    out.insert(out.end(), cell.begin(), cell.end());
  }

private:
  std::int64_t column_of(double x) const
  {
    return static_cast<std::int64_t>(
        std::clamp(std::floor((x - min_x) / cell_width), 0.0, static_cast<double>(columns - 1)));
  }
  std::int64_t row_of(double y) const
  {
    return static_cast<std::int64_t>(
        std::clamp(std::floor((y - min_y) / cell_height), 0.0, static_cast<double>(rows - 1)));
  }

  double min_x = 0, min_y = 0, cell_width = 1, cell_height = 1;
  std::int64_t columns = 0, rows = 0;
  std::vector<std::vector<std::size_t>> cells;
  std::vector<std::size_t> large;
};

void fill_polygon(t_polygon& polygon, const t_closed_item& item)
{
  const int n = static_cast<int>(item.edges.size());
  polygon.allocate(n);
  for (int i = 0; i < n; ++i) {
    const t_edge_geometry& g = item.edges[static_cast<std::size_t>(i)];
    polygon.vertices[i].x = g.a.x;
    polygon.vertices[i].y = g.a.y;
    t_polygon_edge& edge = polygon.edges[i];
    edge.start_point = g.a;
    edge.end_point = g.b;
    if (!g.is_arc)
      continue;
    edge.is_arc = 1;
    edge.direction = g.clockwise ? 1 : 0;
    edge.center = g.c;
    edge.radius = g.r;
    edge.start_angle = g.start * 180 / pi;
    edge.end_angle = angle_of(g.b, g.c) * 180 / pi;
    edge.sweep_angle = g.sweep * 180 / pi;
  }
  polygon.update_bounds();
  polygon.update_area();
  polygon.update_perimeter();
}

t_shape make_shape(const t_closed_item& item)
{
  t_shape shape;
  if (item.is_circle) {
    auto circle = std::make_unique<t_circle>();
    circle->set(item.circle.center.x, item.circle.center.y, item.circle.radius);
    circle->update_bounds();
    circle->update_area();
    shape.circle = std::move(circle);
  } else {
    auto polygon = std::make_unique<t_polygon>();
    fill_polygon(*polygon, item);
    shape.polygon = std::move(polygon);
  }
  return shape;
}

// ---- chaining

// Hash of the grid cells in which the pieces' ends are filed. A cell is at
// least as wide as the linking distance, so every end within that distance
// of a point lies in the point's cell or one of its eight neighbours.
class t_end_index {
public:
  explicit t_end_index(double cell) : cell_size(cell) {}

  void add(const t_point& p, int end) { cells[key(cell_of(p.x), cell_of(p.y))].push_back(end); }

  template <class F>
  void visit_near(const t_point& p, F&& visit)
  {
    const std::int64_t cx = cell_of(p.x), cy = cell_of(p.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        auto found = cells.find(key(cx + dx, cy + dy));
        if (found == cells.end())
          continue;
        std::vector<int>& ends = found->second;
        // Ends are filed in piece order; taken pieces are removed as they
        // are met, so a cell is walked past each taken end once.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < ends.size(); ++i)
          if (visit(ends[i]))
            ends[kept++] = ends[i];
        ends.resize(kept);
      }
  }

private:
  std::int64_t cell_of(double v) const
  {
    const double c = std::floor(v / cell_size);
    // Coordinates are bounded by the reader; the clamp only keeps the cast defined.
    return static_cast<std::int64_t>(std::clamp(c, -4e18, 4e18));
  }
  static std::uint64_t key(std::int64_t x, std::int64_t y)
  {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
           (static_cast<std::uint64_t>(y) + 0x632BE59BD9B4E019ULL);
  }

  double cell_size;
  std::unordered_map<std::uint64_t, std::vector<int>> cells;
};

t_piece_edge reversed(t_piece_edge e)
{
  e.clockwise = !e.clockwise;
  return e;
}

struct t_chain {
  std::deque<t_point> points;
  std::deque<t_piece_edge> edges;
  std::string layer;
};

// Joins piece to the chain; code 0: its first point meets the chain's
// first, 1: its last meets the first, 2: its first meets the last, 3: its
// last meets the last. The meeting point of the piece is not added.
void join(t_chain& chain, const t_piece& piece, int code)
{
  const std::size_t m = piece.edges.size();
  switch (code) {
  case 0:
    for (std::size_t k = 0; k < m; ++k) {
      chain.edges.push_front(reversed(piece.edges[k]));
      chain.points.push_front(piece.points[k + 1]);
    }
    break;
  case 1:
    for (std::size_t k = m; k-- > 0;) {
      chain.edges.push_front(piece.edges[k]);
      chain.points.push_front(piece.points[k]);
    }
    break;
  case 2:
    for (std::size_t k = 0; k < m; ++k) {
      chain.edges.push_back(piece.edges[k]);
      chain.points.push_back(piece.points[k + 1]);
    }
    break;
  default:
    for (std::size_t k = m; k-- > 0;) {
      chain.edges.push_back(reversed(piece.edges[k]));
      chain.points.push_back(piece.points[k]);
    }
    break;
  }
}

}  // namespace

int t_assembly_result::shape_count() const
{
  int n = 0;
  for (const t_assembled_layer& layer : layers)
    n += static_cast<int>(layer.shapes.size());
  return n;
}

void piece_set_bulge_edge(t_piece_edge& edge, const t_point& from, const t_point& to, double bulge)
{
  edge = t_piece_edge{};
  if (std::fabs(bulge) <= 1e-12 || !std::isfinite(bulge))
    return;
  // The centre lies on the chord's perpendicular bisector, (1 - b^2) / (4 b)
  // chord lengths to the left of the chord (right for a negative bulge).
  const double factor = (1 - bulge * bulge) / (4 * bulge);
  edge.is_arc = true;
  edge.clockwise = bulge < 0;
  edge.center = {(from.x + to.x) / 2 - (to.y - from.y) * factor, (from.y + to.y) / 2 + (to.x - from.x) * factor};
}

void piece_add_point(t_piece& piece, const t_point& p)
{
  if (!piece.points.empty() && distance(piece.points.back(), p) <= dxf_point_tolerance)
    return;
  if (!piece.points.empty())
    piece.edges.push_back(t_piece_edge{});
  piece.points.push_back(p);
}

void piece_drop_repeated_points(t_piece& piece)
{
  if (piece.points.empty())
    return;
  std::vector<t_point> points;
  std::vector<t_piece_edge> edges;
  points.push_back(piece.points[0]);
  for (std::size_t i = 1; i < piece.points.size(); ++i) {
    if (distance(piece.points[i], points.back()) <= dxf_point_tolerance)
      continue;  // the edge into it had no length; the edge leaving it takes its place
    edges.push_back(piece.edges[i - 1]);
    points.push_back(piece.points[i]);
  }
  if (piece.closed) {
    edges.push_back(piece.edges.empty() ? t_piece_edge{} : piece.edges.back());
    while (points.size() > 1 && distance(points.back(), points.front()) <= dxf_point_tolerance) {
      // The edge into the repeated point becomes the closing edge.
      points.pop_back();
      edges.pop_back();
    }
  }
  piece.points = std::move(points);
  piece.edges = std::move(edges);
}

t_assembly_result assemble_drawing(std::vector<t_piece> pieces, std::vector<t_imported_circle> circles,
                                   const std::vector<std::string>& layer_names, const t_assembly_options& options)
{
  t_assembly_result result;
  const double link = std::isfinite(options.linking_distance) ? std::max(0.0, options.linking_distance) : 0.0;

  auto layer_index = [&](const std::string& name) {
    for (std::size_t i = 0; i < result.layers.size(); ++i)
      if (result.layers[i].name == name)
        return i;
    result.layers.push_back({name, {}});
    return result.layers.size() - 1;
  };
  for (const std::string& name : layer_names)
    layer_index(name);

  std::vector<t_closed_item> closed;
  std::vector<int> open;  // indices into pieces of the open ones, in piece order
  double scale = 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    t_piece& piece = pieces[i];
    layer_index(piece.layer);
    piece_drop_repeated_points(piece);
    for (const t_point& p : piece.points)
      scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    if (piece.points.size() < 2)
      continue;  // nothing of it has a length
    if (!piece.closed)
      open.push_back(static_cast<int>(i));
  }
  for (const t_imported_circle& c : circles) {
    layer_index(c.layer);
    scale = std::max({scale, std::fabs(c.center.x) + c.radius, std::fabs(c.center.y) + c.radius});
  }
  // Contact and crossing tolerance of the nesting, relative to the size of
  // the numbers so that it stays above their rounding.
  const double tolerance = 1e-9 * scale;

  // Chains grow greedily until their ends meet: at each step the piece whose
  // end is nearest to one of the chain's two ends joins, ties going to the
  // earlier piece and then to the lower join code.
  t_end_index index(std::max(link, 1e-6));
  for (int k : open) {
    index.add(pieces[static_cast<std::size_t>(k)].points.front(), 2 * k);
    index.add(pieces[static_cast<std::size_t>(k)].points.back(), 2 * k + 1);
  }
  std::vector<char> taken(pieces.size(), 0);
  std::size_t next_start = 0;
  bool failed_open = false;
  while (true) {
    while (next_start < open.size() && taken[static_cast<std::size_t>(open[next_start])])
      ++next_start;
    if (next_start == open.size())
      break;
    const std::size_t first = static_cast<std::size_t>(open[next_start]);
    taken[first] = 1;
    t_chain chain;
    chain.layer = pieces[first].layer;
    chain.points.assign(pieces[first].points.begin(), pieces[first].points.end());
    chain.edges.assign(pieces[first].edges.begin(), pieces[first].edges.end());
    while (true) {
      // A chain whose ends meet is complete: going on through a point where
      // more pieces meet would run two contours into one.
      if (chain.points.size() > 2 && distance(chain.points.front(), chain.points.back()) <= link)
        break;
      int best_piece = -1, best_code = 0;
      double best_distance = 0;
      for (int side = 0; side < 2; ++side) {
        const t_point end = side == 0 ? chain.points.front() : chain.points.back();
        index.visit_near(end, [&](int entry) {
          const int k = entry / 2;
          if (taken[static_cast<std::size_t>(k)])
            return false;
          const t_piece& piece = pieces[static_cast<std::size_t>(k)];
          if (!options.all_layers && piece.layer != chain.layer)
            return true;
          const int code = side * 2 + entry % 2;
          const double d = distance(entry % 2 == 0 ? piece.points.front() : piece.points.back(), end);
          if (d > link)
            return true;
          if (best_piece < 0 || d < best_distance ||
              (d == best_distance && (k < best_piece || (k == best_piece && code < best_code)))) {
            best_piece = k;
            best_code = code;
            best_distance = d;
          }
          return true;
        });
      }
      if (best_piece < 0)
        break;
      taken[static_cast<std::size_t>(best_piece)] = 1;
      join(chain, pieces[static_cast<std::size_t>(best_piece)], best_code);
    }
    const double gap = distance(chain.points.front(), chain.points.back());
    if (gap <= link) {
      if (chain.points.size() <= 2)
        continue;  // a lone line or arc that ends where it starts
      t_piece contour;
      contour.closed = true;
      contour.layer = std::move(chain.layer);
      chain.points.pop_back();
      contour.points.assign(chain.points.begin(), chain.points.end());
      contour.edges.assign(chain.edges.begin(), chain.edges.end());
      pieces.push_back(std::move(contour));
      taken.push_back(1);  // closed: not a chaining candidate
    } else {
      ++result.open_chains;
      result.largest_gap = std::max(result.largest_gap, gap);
      result.last_gap = gap;
      failed_open = failed_open || options.closing_mode == 2;
    }
  }
  if (failed_open) {
    for (t_assembled_layer& layer : result.layers)
      layer.shapes.clear();
    return result;
  }

  for (t_piece& piece : pieces)
    if (piece.closed) {
      piece_drop_repeated_points(piece);
      if (piece.points.size() < 2) {
        ++result.dropped_contours;
        continue;
      }
      t_closed_item item = contour_item(std::move(piece));
      if (item.area <= tolerance * tolerance || !std::isfinite(item.area)) {
        ++result.dropped_contours;
        continue;
      }
      closed.push_back(std::move(item));
    }
  for (t_imported_circle& c : circles)
    if (c.radius > dxf_point_tolerance && std::isfinite(c.radius))
      closed.push_back(circle_item(std::move(c)));

  // Nesting: an item's parent is the smallest item that holds it (same
  // layer unless layers mix); items at an even depth are outer shapes and
  // those at an odd depth holes of their parent. Every item is placed in
  // one pass, whatever the geometry, so the nesting always ends.
  std::vector<std::size_t> order(closed.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return closed[a].area > closed[b].area; });
  std::vector<int> parent(closed.size(), -1), depth(closed.size(), 0);
  std::vector<std::size_t> position(closed.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    position[order[i]] = i;
  t_box_grid grid(closed);
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const t_closed_item& item = closed[order[i]];
    // Holders are larger, so earlier in the order; the nearest one before
    // this item that holds it is the smallest holder.
    grid.holders_of(item, candidates);
    candidates.erase(
        std::remove_if(candidates.begin(), candidates.end(), [&](std::size_t j) { return position[j] >= i; }),
        candidates.end());
    std::sort(candidates.begin(), candidates.end(),
              [&](std::size_t a, std::size_t b) { return position[a] > position[b]; });
    for (const std::size_t j : candidates) {
      const t_closed_item& holder = closed[j];
      if (!options.all_layers && holder.layer() != item.layer())
        continue;
      if (item_inside(item, holder, tolerance)) {
        parent[order[i]] = static_cast<int>(j);
        depth[order[i]] = depth[j] + 1;
        break;
      }
    }
  }
  std::vector<int> shape_of(closed.size(), -1);
  std::vector<std::pair<std::size_t, std::size_t>> where;  // layer, shape index
  for (std::size_t i = 0; i < closed.size(); ++i) {
    if (depth[i] % 2 != 0)
      continue;
    const std::size_t layer = layer_index(closed[i].layer());
    t_shape_with_holes shape;
    *shape.main_shape = make_shape(closed[i]);
    shape.update_bounds();
    result.layers[layer].shapes.push_back(std::move(shape));
    shape_of[i] = static_cast<int>(where.size());
    where.emplace_back(layer, result.layers[layer].shapes.size() - 1);
  }
  for (std::size_t i = 0; i < closed.size(); ++i) {
    if (depth[i] % 2 == 0)
      continue;
    const auto [layer, index_in_layer] = where[static_cast<std::size_t>(shape_of[static_cast<std::size_t>(parent[i])])];
    result.layers[layer].shapes[index_in_layer].add_hole(make_shape(closed[i]));
  }
  return result;
}
