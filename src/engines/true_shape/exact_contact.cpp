#include "engines/true_shape/exact_contact.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

double cross(const t_point& a, const t_point& b)
{
  return a.x * b.y - a.y * b.x;
}

double signed_area(const std::vector<t_point>& loop)
{
  double a = 0;
  for (size_t i = 0; i < loop.size(); ++i)
    a += cross(loop[i], loop[(i + 1) % loop.size()]);
  return a / 2.0;
}

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// Segments along an arc so that neither chords nor tangents stray further
// than max_error from it.
int arc_segments(double radius, double sweep, double max_error)
{
  double step = two_pi / 16.0;
  if (radius > max_error && max_error > 0)
    step = std::min(step, 2.0 * std::acos(std::max(0.0, 1.0 - max_error / radius)));
  return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-6))), 1, 4096);
}

// Sweep of an arc edge in radians, signed (positive counter-clockwise); a
// closed arc (end on start) is a full turn.
double arc_sweep(const t_raster_edge& e, double& a0, double& radius)
{
  radius = std::hypot(e.start_x - e.center_x, e.start_y - e.center_y);
  a0 = std::atan2(e.start_y - e.center_y, e.start_x - e.center_x);
  const double a1 = std::atan2(e.end_y - e.center_y, e.end_x - e.center_x);
  double sweep = e.clockwise ? a0 - a1 : a1 - a0;
  sweep = std::fmod(sweep + 2.0 * two_pi, two_pi);
  if (sweep < 1e-12)
    sweep = two_pi;
  return e.clockwise ? -sweep : sweep;
}

// One loop with the region on the left. region_inside: the region is inside
// the contour (an outer contour) rather than outside it (a hole).
std::vector<t_point> flatten_loop(const t_raster_contour& contour, bool region_inside, bool grow, double max_error)
{
  // Which way the contour runs decides on which side of each arc the region
  // lies; its chord polygon tells.
  std::vector<t_point> chords;
  for (const t_raster_edge& e : contour) {
    chords.push_back({e.start_x, e.start_y});
    if (e.is_arc) {
      double a0 = 0, r = 0;
      const double sweep = arc_sweep(e, a0, r);
      for (int k = 1; k < 4; ++k)
        chords.push_back(
            {e.center_x + r * std::cos(a0 + sweep * k / 4.0), e.center_y + r * std::sin(a0 + sweep * k / 4.0)});
    }
  }
  const bool counter_clockwise = signed_area(chords) > 0;
  const bool region_left = region_inside == counter_clockwise;

  std::vector<t_point> out;
  for (const t_raster_edge& e : contour) {
    out.push_back({e.start_x, e.start_y});
    if (!e.is_arc)
      continue;
    double a0 = 0, r = 0;
    const double sweep = arc_sweep(e, a0, r);
    // The centre lies on the left of a counter-clockwise arc. The region lies
    // towards the centre (the arc bulges out of it) when both are on the same
    // side; chords then cut into the region and tangents stay out of it.
    const bool bulges_out = (sweep > 0) == region_left;
    const bool tangents = bulges_out == grow;
    // Pieces between the arc's ends and its axis extremes: tangents touch
    // the arc at both ends of each piece, so the outline reaches exactly as
    // far as the arc in x and in y.
    std::vector<double> cuts = {0.0};
    const double quarter = std::numbers::pi / 2.0;
    const double direction = sweep > 0 ? 1.0 : -1.0;
    double next = direction > 0 ? std::floor(a0 / quarter + 1.0) * quarter : std::ceil(a0 / quarter - 1.0) * quarter;
    for (; (next - a0) * direction < std::fabs(sweep) - 1e-12; next += direction * quarter)
      if ((next - a0) * direction > 1e-12)
        cuts.push_back(next - a0);
    cuts.push_back(sweep);
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double from = a0 + cuts[c], part = cuts[c + 1] - cuts[c];
      const int n = arc_segments(r, part, max_error);
      if (tangents) {
        const double reach = r / std::cos(std::fabs(part) / (2.0 * n));
        for (int k = 0; k < n; ++k) {
          const double a = from + part * (2.0 * k + 1.0) / (2.0 * n);
          out.push_back({e.center_x + reach * std::cos(a), e.center_y + reach * std::sin(a)});
        }
      } else {
        for (int k = 1; k < n; ++k) {
          const double a = from + part * k / n;
          out.push_back({e.center_x + r * std::cos(a), e.center_y + r * std::sin(a)});
        }
      }
      if (c + 2 < cuts.size())
        out.push_back({e.center_x + r * std::cos(a0 + cuts[c + 1]), e.center_y + r * std::sin(a0 + cuts[c + 1])});
    }
  }
  if (!region_left)
    std::reverse(out.begin(), out.end());
  return out;
}

void widen(t_bounds& box, const std::vector<t_point>& loop)
{
  for (const t_point& p : loop)
    box.add_point(p.x, p.y);
}

// A region's vertices, shifted, by their place across a direction d: the
// cross product of the point with d. Two points that meet travelling along d
// have the same place across it, so only vertices near each other in this
// order (or a vertex within an edge's span) can meet: the tests below look
// at those alone instead of every pair, which on parts of hundreds of
// vertices is what the slide into contact costs.
struct t_keyed_vertex {
  double key;
  uint32_t loop;
  uint32_t index;
};

double across(const t_point& p, const t_point& d)
{
  return p.x * d.y - p.y * d.x;
}

void key_vertices(const t_exact_region& region, const t_point& at, const t_point& d, std::vector<t_keyed_vertex>& keyed,
                  double& magnitude)
{
  keyed.clear();
  for (size_t l = 0; l < region.loops.size(); ++l) {
    const std::vector<t_point>& loop = region.loops[l];
    for (size_t k = 0; k < loop.size(); ++k) {
      const t_point p{loop[k].x + at.x, loop[k].y + at.y};
      keyed.push_back({across(p, d), static_cast<uint32_t>(l), static_cast<uint32_t>(k)});
      magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
    }
  }
  std::sort(keyed.begin(), keyed.end(), [](const t_keyed_vertex& a, const t_keyed_vertex& b) { return a.key < b.key; });
}

// The vertices whose key lies within [lo, hi], in loop and vertex order (the
// order in which a test over all of them would meet them).
void vertices_between(const std::vector<t_keyed_vertex>& keyed, double lo, double hi, std::vector<t_keyed_vertex>& out)
{
  out.clear();
  auto it =
      std::lower_bound(keyed.begin(), keyed.end(), lo, [](const t_keyed_vertex& v, double key) { return v.key < key; });
  for (; it != keyed.end() && it->key <= hi; ++it)
    out.push_back(*it);
  std::sort(out.begin(), out.end(), [](const t_keyed_vertex& a, const t_keyed_vertex& b) {
    return a.loop != b.loop ? a.loop < b.loop : a.index < b.index;
  });
}

// The margin by which a window of keys is widened so that it holds every
// pair the exact tests could take, whatever the rounding of the shifted
// coordinates: far above a double's error at that size, far below any
// distance a layout cares about.
double key_margin(double magnitude)
{
  return 1e-9 * (magnitude + 1.0);
}

// Smallest t >= 0 at which a point of `from` (shifted by from_at), moving
// along d, enters `into` (shifted by into_at) through the inside of one of
// its edges; a point already across an edge by no more than the tolerance
// counts as touching it. Hits within the tolerance of an edge's end are
// contacts of two corners, which corner_travel decides. Only a point whose
// way along d crosses the edge's line within the edge can enter through it:
// its key lies between those of the edge's ends.
double vertex_edge_travel(const t_exact_region& from, const t_point& from_at, const t_exact_region& into,
                          const t_point& into_at, const t_point& d, double tolerance, double best)
{
  thread_local std::vector<t_keyed_vertex> keyed, window;
  double magnitude = 0;
  key_vertices(from, from_at, d, keyed, magnitude);
  for (const std::vector<t_point>& loop : into.loops)
    for (const t_point& v : loop)
      magnitude = std::max({magnitude, std::fabs(v.x + into_at.x), std::fabs(v.y + into_at.y)});
  const double margin = key_margin(magnitude);
  for (const std::vector<t_point>& edges : into.loops) {
    const size_t n = edges.size();
    for (size_t k = 0; k < n; ++k) {
      const t_point a{edges[k].x + into_at.x, edges[k].y + into_at.y};
      const t_point b{edges[(k + 1) % n].x + into_at.x, edges[(k + 1) % n].y + into_at.y};
      const t_point e{b.x - a.x, b.y - a.y};
      // The region lies left of the edge: only a point crossing it from
      // the right enters.
      const t_point outward{e.y, -e.x};
      if (d.x * outward.x + d.y * outward.y >= 0)
        continue;
      const double key_a = across(a, d), key_b = across(b, d);
      vertices_between(keyed, std::min(key_a, key_b) - margin, std::max(key_a, key_b) + margin, window);
      if (window.empty())
        continue;
      const double denominator = cross(d, e);
      const double length = std::hypot(e.x, e.y);
      // How fast a point moving along d closes in on the edge's line.
      const double closing = -(d.x * outward.x + d.y * outward.y) / length;
      for (const t_keyed_vertex& kv : window) {
        const t_point& v = from.loops[kv.loop][kv.index];
        const t_point p{v.x + from_at.x, v.y + from_at.y};
        const t_point ap{a.x - p.x, a.y - p.y};
        const double u = cross(ap, d) / denominator;
        if (u * length <= tolerance || (1.0 - u) * length <= tolerance)
          continue;
        const double t = cross(ap, e) / denominator;
        if (t * closing < -tolerance || t >= best)
          continue;
        best = std::max(t, 0.0);
      }
    }
  }
  return best;
}

constexpr double angle_tolerance = 1e-9;

// How far one corner may stand inside another and still count as beside it:
// rounding of the coordinates only, far below any tolerance a cut needs.
double contact_noise(double tolerance)
{
  return 1e-3 * tolerance;
}

double normalized_angle(double a)
{
  a = std::fmod(a, two_pi);
  return a < 0 ? a + two_pi : a;
}

// The directions from a loop's vertex into its region: counter-clockwise from
// the outgoing edge to the incoming one reversed, as a start angle and a
// width.
struct t_corner {
  double start = 0;
  double width = 0;
};

t_corner corner_at(const std::vector<t_point>& loop, size_t k)
{
  const size_t n = loop.size();
  const t_point& v = loop[k];
  const t_point& next = loop[(k + 1) % n];
  const t_point& previous = loop[(k + n - 1) % n];
  const double out = std::atan2(next.y - v.y, next.x - v.x);
  const double back = std::atan2(previous.y - v.y, previous.x - v.x);
  t_corner c;
  c.start = normalized_angle(out);
  c.width = normalized_angle(back - out);
  if (c.width < angle_tolerance)
    c.width = two_pi;  // a spike: all around
  return c;
}

// The sum of two convex sectors (each at most half a turn wide), as a start
// angle and a width: the smallest sector holding both. False when that is
// wider than half a turn: the sum is then the whole plane.
bool sector_sum(const t_corner& a, const t_corner& b, t_corner& sum)
{
  // Angles from a's start; the arcs covered, b split where it passes 0.
  struct t_arc {
    double from, to;
  };
  t_arc arcs[3];
  int count = 0;
  arcs[count++] = {0.0, a.width};
  const double s = normalized_angle(b.start - a.start);
  if (s + b.width <= two_pi) {
    arcs[count++] = {s, s + b.width};
  } else {
    arcs[count++] = {s, two_pi};
    arcs[count++] = {0.0, s + b.width - two_pi};
  }
  for (int k = 1; k < count; ++k)  // at most three: insertion sort
    for (int j = k; j > 0 && arcs[j].from < arcs[j - 1].from; --j)
      std::swap(arcs[j], arcs[j - 1]);
  // The widest gap between the covered arcs, the one across 0 included.
  double widest = 0, cover_from = 0, end = arcs[0].to;
  for (int k = 1; k < count; ++k) {
    if (arcs[k].from > end && arcs[k].from - end > widest) {
      widest = arcs[k].from - end;
      cover_from = arcs[k].from;
    }
    end = std::max(end, arcs[k].to);
  }
  if (two_pi - end + arcs[0].from > widest) {
    widest = two_pi - end + arcs[0].from;
    cover_from = arcs[0].from;
  }
  sum.start = normalized_angle(a.start + cover_from);
  sum.width = two_pi - widest;
  return sum.width <= std::numbers::pi + angle_tolerance;
}

// The least s >= 0 at which q + s d lies inside the open sector (its apex at
// the origin, at most half a turn wide) by more than `noise`; -1 when it
// never does. q is where the moving corner stands relative to the other:
// inside the sector the two overlap. Along a side of the sector the moving
// corner only grazes the other when it stands on that side or outside it,
// however little; standing the least bit inside, it would sink in.
double sector_entry(const t_corner& sector, const t_point& q, const t_point& d, double noise)
{
  const t_point e1{std::cos(sector.start), std::sin(sector.start)};
  const t_point e2{std::cos(sector.start + sector.width), std::sin(sector.start + sector.width)};
  double lo = 0, hi = std::numeric_limits<double>::infinity();
  // Each side: c0 + s c1 > noise.
  const auto limit = [&](double c0, double c1) {
    if (std::fabs(c1) <= 1e-12) {
      if (c0 <= noise)
        hi = -1;
      return;
    }
    const double at = (noise - c0) / c1;
    if (c1 > 0)
      lo = std::max(lo, at);
    else
      hi = std::min(hi, at);
  };
  limit(cross(e1, q), cross(e1, d));
  limit(cross(q, e2), cross(d, e2));
  return lo < hi ? lo : -1;
}

// Halves of a corner wider than half a turn, so that each is convex.
int convex_parts(const t_corner& c, t_corner parts[2])
{
  if (c.width <= std::numbers::pi) {
    parts[0] = c;
    return 1;
  }
  parts[0] = {c.start, c.width / 2.0};
  parts[1] = {normalized_angle(c.start + c.width / 2.0), c.width / 2.0};
  return 2;
}

// Corner against corner: a point of `moving` that meets a point of
// `obstacle` (head on along d, or passing it closer than the tolerance)
// stops the travel where the two corners would start to overlap. Where they
// stand beside each other matters as much as the angles: a corner that
// passes another the least bit on its inner side sinks into it.
double corner_travel(const t_exact_region& moving, const t_point& moving_at, const t_exact_region& obstacle,
                     const t_point& obstacle_at, const t_point& d, double tolerance, double best)
{
  const double noise = contact_noise(tolerance);
  // Only corners that pass each other within twice the tolerance across d
  // can meet: the obstacle's corners by their place across d.
  thread_local std::vector<t_keyed_vertex> keyed, window;
  double magnitude = 0;
  key_vertices(obstacle, obstacle_at, d, keyed, magnitude);
  for (const std::vector<t_point>& loop : moving.loops)
    for (const t_point& v : loop)
      magnitude = std::max({magnitude, std::fabs(v.x + moving_at.x), std::fabs(v.y + moving_at.y)});
  const double reach = 2.0 * tolerance + key_margin(magnitude);
  for (const std::vector<t_point>& m_loop : moving.loops)
    for (size_t i = 0; i < m_loop.size(); ++i) {
      const t_point v{m_loop[i].x + moving_at.x, m_loop[i].y + moving_at.y};
      const double key_v = across(v, d);
      vertices_between(keyed, key_v - reach, key_v + reach, window);
      for (const t_keyed_vertex& kw : window) {
        const std::vector<t_point>& o_loop = obstacle.loops[kw.loop];
        const size_t k = kw.index;
        const t_point w{o_loop[k].x + obstacle_at.x, o_loop[k].y + obstacle_at.y};
        const t_point vw{w.x - v.x, w.y - v.y};
        const double t = vw.x * d.x + vw.y * d.y;
        // Twice the tolerance: every hit the edge test leaves to the
        // corners, however rounding went, is taken here.
        if (t < -2.0 * tolerance || t >= best || std::fabs(cross(vw, d)) > 2.0 * tolerance)
          continue;
        // The moving corner turned half round, against the obstacle's.
        t_corner m = corner_at(m_loop, i);
        m.start = normalized_angle(m.start + std::numbers::pi);
        t_corner m_parts[2], o_parts[2];
        const int mn = convex_parts(m, m_parts);
        const int on = convex_parts(corner_at(o_loop, k), o_parts);
        const t_point q{-vw.x, -vw.y};
        for (int a = 0; a < on; ++a)
          for (int b = 0; b < mn; ++b) {
            t_corner sum;
            double entry = t;
            if (sector_sum(o_parts[a], m_parts[b], sum))
              entry = sector_entry(sum, q, d, noise);
            if (entry >= 0 && entry < best)
              best = std::max(entry, 0.0);
          }
      }
    }
  return best;
}

bool boxes_meet(const t_bounds& a, const t_point& a_at, const t_bounds& b, const t_point& b_at)
{
  return a.min_x + a_at.x <= b.max_x + b_at.x && b.min_x + b_at.x <= a.max_x + a_at.x &&
         a.min_y + a_at.y <= b.max_y + b_at.y && b.min_y + b_at.y <= a.max_y + a_at.y;
}

}  // namespace

t_exact_region exact_region_of(const t_raster_contour& outer, const std::vector<t_raster_contour>& holes, bool grow,
                               double max_error)
{
  t_exact_region region;
  region.box.init();
  if (outer.empty())
    return region;
  region.loops.push_back(flatten_loop(outer, true, grow, max_error));
  for (const t_raster_contour& h : holes)
    if (!h.empty())
      region.loops.push_back(flatten_loop(h, false, grow, max_error));
  for (const auto& loop : region.loops)
    widen(region.box, loop);
  return region;
}

t_exact_region complement_of(const t_exact_region& region)
{
  t_exact_region out = region;
  for (auto& loop : out.loops)
    std::reverse(loop.begin(), loop.end());
  return out;
}

double free_travel(const t_exact_region& moving, const t_point& moving_at, const t_exact_region& obstacle,
                   const t_point& obstacle_at, const t_point& d, double limit, double tolerance)
{
  double best = std::max(limit, 0.0);
  // A point of the moving part entering the obstacle, or a point of the
  // obstacle entering the moving part (seen from the part, it moves back).
  best = vertex_edge_travel(moving, moving_at, obstacle, obstacle_at, d, tolerance, best);
  best = vertex_edge_travel(obstacle, obstacle_at, moving, moving_at, t_point{-d.x, -d.y}, tolerance, best);
  best = corner_travel(moving, moving_at, obstacle, obstacle_at, d, tolerance, best);
  return best;
}

t_bounds swept_box(const t_bounds& box, const t_point& d, double shift)
{
  t_bounds swept = box;
  swept.add_point(box.min_x + d.x * shift, box.min_y + d.y * shift);
  swept.add_point(box.max_x + d.x * shift, box.max_y + d.y * shift);
  return swept;
}

namespace {

// Slides every piece along each direction in turn, lowest pieces first, for
// a few rounds until nothing moves. False when the stop came first.
bool slide_pieces(std::vector<t_exact_piece>& pieces, const t_exact_region& container_obstacle, double tolerance,
                  std::span<const t_point> directions, const std::atomic<bool>* stop)
{
  const size_t n = pieces.size();
  std::vector<size_t> order(n);
  for (int round = 0; round < 8; ++round) {
    for (size_t i = 0; i < n; ++i)
      order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return pieces[a].at.y + pieces[a].shape->box.min_y < pieces[b].at.y + pieces[b].shape->box.min_y;
    });
    bool moved = false;
    for (size_t i : order) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed))
        return false;
      t_exact_piece& p = pieces[i];
      if (!p.shape || p.shape->loops.empty())
        continue;
      for (const t_point& d : directions) {
        const t_point origin{0, 0};
        double t = free_travel(*p.shape, p.at, container_obstacle, origin, d, 1e300, tolerance);
        if (t <= 2.0 * tolerance)
          continue;
        // Only parts within the swept box can stop it.
        const t_bounds swept = swept_box(p.shape->box, d, t);
        for (size_t j = 0; j < n && t > 2.0 * tolerance; ++j) {
          if (j == i || !pieces[j].shape || pieces[j].shape->loops.empty())
            continue;
          if (!boxes_meet(swept, p.at, pieces[j].shape->box, pieces[j].at))
            continue;
          t = free_travel(*p.shape, p.at, *pieces[j].shape, pieces[j].at, d, t, tolerance);
        }
        if (t > 2.0 * tolerance) {
          p.at.x += d.x * (t - tolerance);
          p.at.y += d.y * (t - tolerance);
          moved = true;
        }
      }
    }
    if (!moved)
      break;
  }
  return true;
}

// The highest point of the pieces: the length they use.
double top_of(const std::vector<t_exact_piece>& pieces)
{
  double top = -std::numeric_limits<double>::infinity();
  for (const t_exact_piece& p : pieces)
    if (p.shape && !p.shape->loops.empty())
      top = std::max(top, p.at.y + p.shape->box.max_y);
  return top;
}

}  // namespace

void compact_layout(std::vector<t_exact_piece>& pieces, const t_exact_region& container_obstacle, double tolerance,
                    const std::atomic<bool>* stop)
{
  // Where a slide ends depends on the order of its moves: a part that goes
  // left first may pass a ledge that going down first lands it on, and a
  // part on a shallow slope goes on down only along slants that are nearly
  // straight down. So the slide is made from the same start in a few
  // orders, and the layout that ends lowest is kept (on a tie, the first).
  const double h = std::sqrt(0.5);
  const double c = std::cos(std::numbers::pi / 8), s = std::sin(std::numbers::pi / 8);
  const t_point down{0.0, -1.0}, left{-1.0, 0.0};
  const t_point down_left{-h, -h}, down_right{h, -h};
  const t_point steep_left{-s, -c}, steep_right{s, -c}, flat_left{-c, -s}, flat_right{c, -s};
  const std::vector<std::vector<t_point>> orders = {
      {down, left, down_left, down_right},
      {left, down, down_left, down_right},
      {left, down, down_left, down_right, steep_left, steep_right, flat_left, flat_right},
  };
  std::vector<t_exact_piece> best;
  double best_top = std::numeric_limits<double>::infinity();
  for (const std::vector<t_point>& directions : orders) {
    std::vector<t_exact_piece> trial = pieces;
    const bool finished = slide_pieces(trial, container_obstacle, tolerance, directions, stop);
    // A stopped slide's pieces are where they got to, which is valid too.
    const double top = top_of(trial);
    if (best.empty() || top < best_top - tolerance) {
      best = std::move(trial);
      best_top = top;
    }
    if (!finished)
      break;
  }
  if (!best.empty())
    pieces = std::move(best);
}
