#include "engines/true_shape/exact_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>

#include "engines/true_shape/exact_contact.h"
#include "engines/true_shape/nesting_engine.h"
#include "engines/true_shape/nesting_evaluation.h"
#include "engines/true_shape/nesting_run.h"
#include "engines/true_shape/rectangle_tiling.h"
#include "foundation/compare.h"

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// Directions of distinct edges with coordinates up to a million apart differ
// by far more than this.
constexpr double angle_tolerance = 1e-9;
// Angles of pieces cut to fit each other agree to this, after the rounding
// of coordinates given to a few decimals.
constexpr double fit_angle_margin = 1e-7;
// A whole sheet filled is worth more search than a partial fill: the
// search for one looks at this many times the corners of the budget.
constexpr uint64_t whole_sheet_share = 3;
// A corner of rectangles on a skyline costs a small part of the work of a
// corner among polygons, and gets this many times the budget.
constexpr uint64_t rectangle_corner_share = 16;
// Where the work of a sheet's fill is bounded, the fill of all the sheets
// together does no more than this many times a sheet's work, so that the
// fill of a level keeps to a like time however many sheets a job takes:
// enough for two whole sheets, the most that exact tilings were seen to
// need; the corners a sheet is sure of are looked at whatever is left.
constexpr uint64_t run_work_share = 2 * whole_sheet_share;

using t_loop = std::vector<t_point>;

t_point minus(const t_point& a, const t_point& b)
{
  return {a.x - b.x, a.y - b.y};
}

double dot(const t_point& a, const t_point& b)
{
  return a.x * b.x + a.y * b.y;
}

double length(const t_point& a)
{
  return std::sqrt(a.x * a.x + a.y * a.y);
}

// An angle in [0, 2 pi); values a hair below 2 pi become 0.
double turned(double a)
{
  a = std::fmod(a, two_pi);
  if (a < 0)
    a += two_pi;
  return a > two_pi - angle_tolerance ? 0.0 : a;
}

double direction_of(const t_point& d)
{
  return turned(std::atan2(d.y, d.x));
}

struct t_box {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

t_box box_of(const t_loop& loop)
{
  t_box b{loop[0].x, loop[0].y, loop[0].x, loop[0].y};
  for (const t_point& p : loop) {
    b.min_x = std::min(b.min_x, p.x);
    b.min_y = std::min(b.min_y, p.y);
    b.max_x = std::max(b.max_x, p.x);
    b.max_y = std::max(b.max_y, p.y);
  }
  return b;
}

// Whether the boxes share more than a strip of the tolerance's width.
bool boxes_meet(const t_box& a, const t_box& b, double tolerance)
{
  return a.min_x < b.max_x - tolerance && b.min_x < a.max_x - tolerance && a.min_y < b.max_y - tolerance &&
         b.min_y < a.max_y - tolerance;
}

bool box_holds(const t_box& b, const t_point& p, double tolerance)
{
  return p.x >= b.min_x - tolerance && p.x <= b.max_x + tolerance && p.y >= b.min_y - tolerance &&
         p.y <= b.max_y + tolerance;
}

double segment_distance(const t_point& p, const t_point& a, const t_point& b)
{
  const t_point ab = minus(b, a);
  const double l2 = dot(ab, ab);
  double t = l2 > 0 ? dot(minus(p, a), ab) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return length(minus(p, {a.x + t * ab.x, a.y + t * ab.y}));
}

enum class t_side { inside, boundary, outside };

t_box segment_box(const t_point& p, const t_point& q)
{
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// Whether the box of the segment from p to q meets the box b.
bool segment_box_meets(const t_point& p, const t_point& q, const t_box& b)
{
  const t_box s = segment_box(p, q);
  return s.max_x >= b.min_x && s.min_x <= b.max_x && s.max_y >= b.min_y && s.min_y <= b.max_y;
}

t_side side_of(const t_point& p, const t_loop& loop, double tolerance)
{
  bool in = false;
  // A point further than twice the tolerance from an edge's box is further
  // than the tolerance from the edge, whatever the rounding: the distance
  // need not be worked out.
  const double reach = 2 * tolerance;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const t_point& a = loop[i];
    const t_point& b = loop[j];
    if (box_holds(segment_box(a, b), p, reach) && segment_distance(p, a, b) <= tolerance)
      return t_side::boundary;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in ? t_side::inside : t_side::outside;
}

// Signed distance of p from the line through a and b (positive on the left).
double line_offset(const t_point& p, const t_point& a, const t_point& b)
{
  const double l = length(minus(b, a));
  return l > 0 ? cross(minus(b, a), minus(p, a)) / l : length(minus(p, a));
}

bool strictly_apart(double u, double v, double tolerance)
{
  return (u > tolerance && v < -tolerance) || (u < -tolerance && v > tolerance);
}

// Relation of two edges that lie on one line and share more than the
// tolerance: 1 running the same way, -1 opposite ways, 0 otherwise.
// Length that two edges share on one line, signed: positive when they run
// the same way; 0 when they share no more than the tolerance.
double shared_length(const t_point& p0, const t_point& p1, const t_point& q0, const t_point& q1, double tolerance)
{
  if (std::fabs(line_offset(q0, p0, p1)) > tolerance || std::fabs(line_offset(q1, p0, p1)) > tolerance)
    return 0;
  const t_point e = minus(p1, p0);
  const double l = length(e);
  if (l <= tolerance)
    return 0;
  const t_point u{e.x / l, e.y / l};
  const double t0 = dot(minus(q0, p0), u), t1 = dot(minus(q1, p0), u);
  const double lo = std::max(0.0, std::min(t0, t1)), hi = std::min(l, std::max(t0, t1));
  if (hi - lo <= tolerance)
    return 0;
  return t1 > t0 ? hi - lo : lo - hi;
}

int collinear_overlap(const t_point& p0, const t_point& p1, const t_point& q0, const t_point& q1, double tolerance)
{
  const double shared = shared_length(p0, p1, q0, q1, tolerance);
  return shared > 0 ? 1 : shared < 0 ? -1 : 0;
}

// Whether some point of a's boundary lies on the given side of b: its
// vertices, and the middles of its edges cut at b's vertices (between those
// cuts an edge that crosses no edge of b stays on one side). `region`, when
// given, holds every point of b's inside and boundary: points of a outside
// it are on neither, and only those inside it are looked at.
bool boundary_reaches(const t_loop& a, const t_loop& b, t_side side, double tolerance, const t_box* region = nullptr)
{
  for (const t_point& v : a)
    if ((!region || box_holds(*region, v, 0)) && side_of(v, b, tolerance) == side)
      return true;
  std::vector<double> cuts;
  for (size_t i = 0; i < a.size(); ++i) {
    const t_point& p0 = a[i];
    const t_point& p1 = a[(i + 1) % a.size()];
    if (region && !segment_box_meets(p0, p1, *region))
      continue;
    const t_point e = minus(p1, p0);
    const double l = length(e);
    if (l <= 2 * tolerance)
      continue;
    cuts.assign({0.0, l});
    for (const t_point& q : b)
      if (segment_distance(q, p0, p1) <= tolerance) {
        const double t = dot(minus(q, p0), e) / l;
        if (t > tolerance && t < l - tolerance)
          cuts.push_back(t);
      }
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 1; k < cuts.size(); ++k) {
      if (cuts[k] - cuts[k - 1] <= 2 * tolerance)
        continue;
      const double t = (cuts[k] + cuts[k - 1]) / 2.0 / l;
      if (side_of({p0.x + t * e.x, p0.y + t * e.y}, b, tolerance) == side)
        return true;
    }
  }
  return false;
}

bool edges_cross(const t_point& p0, const t_point& p1, const t_point& q0, const t_point& q1, double tolerance)
{
  return strictly_apart(line_offset(q0, p0, p1), line_offset(q1, p0, p1), tolerance) &&
         strictly_apart(line_offset(p0, q0, q1), line_offset(p1, q0, q1), tolerance);
}

// Whether an edge of a crosses an edge of b, or shares a stretch with it
// whose collinear_overlap is `shared`. `region`, when given, holds every
// point the two boundaries may share: edges that do not reach into it meet
// nothing, and are passed over.
bool edges_meet(const t_loop& a, const t_loop& b, int shared, double tolerance, const t_box* region = nullptr)
{
  // The fill measures every placed part against its neighbours, parts of a
  // thousand corners among them: edge by edge, only the few where the two
  // boxes meet are worth the measuring.
  thread_local std::vector<size_t> near_b;
  near_b.clear();
  for (size_t j = 0; j < b.size(); ++j)
    if (!region || segment_box_meets(b[j], b[(j + 1) % b.size()], *region))
      near_b.push_back(j);
  for (size_t i = 0; i < a.size() && !near_b.empty(); ++i) {
    const t_point& p0 = a[i];
    const t_point& p1 = a[(i + 1) % a.size()];
    if (region && !segment_box_meets(p0, p1, *region))
      continue;
    for (const size_t j : near_b) {
      const t_point& q0 = b[j];
      const t_point& q1 = b[(j + 1) % b.size()];
      if (edges_cross(p0, p1, q0, q1, tolerance) || collinear_overlap(p0, p1, q0, q1, tolerance) == shared)
        return true;
    }
  }
  return false;
}

bool overlap_with_boxes(const t_loop& a, const t_box& box_a, const t_loop& b, const t_box& box_b, double tolerance)
{
  if (!boxes_meet(box_a, box_b, tolerance))
    return false;
  // Where the two boxes meet, grown by a few tolerances and by far more
  // than the rounding of the coordinates: a crossing, a shared stretch and
  // a point of one inside the other all lie in it.
  const double extent =
      std::max({std::fabs(box_a.min_x), std::fabs(box_a.max_x), std::fabs(box_a.min_y), std::fabs(box_a.max_y),
                std::fabs(box_b.min_x), std::fabs(box_b.max_x), std::fabs(box_b.min_y), std::fabs(box_b.max_y)});
  const double m = 4 * std::max(tolerance, 0.0) + 1e-9 * (1 + extent);
  const t_box region{std::max(box_a.min_x, box_b.min_x) - m, std::max(box_a.min_y, box_b.min_y) - m,
                     std::min(box_a.max_x, box_b.max_x) + m, std::min(box_a.max_y, box_b.max_y) + m};
  // Shared stretches of boundary with both interiors on one side.
  if (edges_meet(a, b, 1, tolerance, &region))
    return true;
  return boundary_reaches(a, b, t_side::inside, tolerance, &region) ||
         boundary_reaches(b, a, t_side::inside, tolerance, &region);
}

bool polygon_within_loop(const t_loop& inner, const t_loop& outline, double tolerance)
{
  if (edges_meet(inner, outline, -1, tolerance))
    return false;
  return !boundary_reaches(inner, outline, t_side::outside, tolerance);
}

// One orientation, ready for the search.
struct t_shape_data {
  t_loop outline;
  std::vector<double> out_direction;  // per vertex: direction of the edge leaving it
  std::vector<double> angle;          // per vertex: interior angle
  // Per vertex: how far the outline runs straight on from it, forwards and
  // backwards (collinear vertices do not end a run).
  std::vector<double> run_out, run_back;
  size_t lowest = 0;          // the lowest, then leftmost vertex
  std::vector<t_loop> holes;  // holes other pieces may fill, counter-clockwise
};

t_shape_data shape_data_of(const t_loop& outline, const std::vector<t_loop>& holes)
{
  t_shape_data s;
  s.outline = outline;
  s.holes = holes;
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const t_point& v = outline[i];
    const double out = direction_of(minus(outline[(i + 1) % n], v));
    const double back = direction_of(minus(outline[(i + n - 1) % n], v));
    s.out_direction.push_back(out);
    s.angle.push_back(turned(back - out));
    if (v.y < outline[s.lowest].y || (v.y == outline[s.lowest].y && v.x < outline[s.lowest].x))
      s.lowest = i;
  }
  const auto straight = [&](size_t i) { return std::fabs(s.angle[i] - std::numbers::pi) <= angle_tolerance; };
  for (size_t i = 0; i < n; ++i) {
    double out = 0, back = 0;
    size_t j = i;
    do {
      out += length(minus(outline[(j + 1) % n], outline[j]));
      j = (j + 1) % n;
    } while (j != i && straight(j));
    j = i;
    do {
      back += length(minus(outline[(j + n - 1) % n], outline[j]));
      j = (j + n - 1) % n;
    } while (j != i && straight(j));
    s.run_out.push_back(out);
    s.run_back.push_back(back);
  }
  return s;
}

struct t_placed {
  int32_t piece = -1;
  int32_t orientation = -1;
  t_point at;
  t_loop loop;
  t_box box;
  std::vector<t_loop> holes;  // room left inside the piece
  std::vector<t_box> hole_boxes;
  // Filling the whole sheet: how exactly the piece fits its corner (see
  // fit_of), the closer fits tried first.
  int fit = 0;
};

// Whether a piece and a placed one overlap: their outlines meet, and
// neither lies within a hole of the other.
bool overlaps_placed(const t_loop& loop, const t_box& box, const std::vector<t_loop>& holes,
                     const std::vector<t_box>& hole_boxes, const t_placed& p, double tolerance)
{
  if (!overlap_with_boxes(loop, box, p.loop, p.box, tolerance))
    return false;
  for (size_t h = 0; h < p.holes.size(); ++h)
    if (box.min_x >= p.hole_boxes[h].min_x - tolerance && box.max_x <= p.hole_boxes[h].max_x + tolerance &&
        box.min_y >= p.hole_boxes[h].min_y - tolerance && box.max_y <= p.hole_boxes[h].max_y + tolerance &&
        polygon_within_loop(loop, p.holes[h], tolerance))
      return false;
  for (size_t h = 0; h < holes.size(); ++h)
    if (p.box.min_x >= hole_boxes[h].min_x - tolerance && p.box.max_x <= hole_boxes[h].max_x + tolerance &&
        p.box.min_y >= hole_boxes[h].min_y - tolerance && p.box.max_y <= hole_boxes[h].max_y + tolerance &&
        polygon_within_loop(p.loop, holes[h], tolerance))
      return false;
  return true;
}

// The corners a search has left empty, most recent last. A search of
// thousands of corners leaves thousands empty, and every corner it looks
// for asks of many points whether they are among them: they are ordered by
// height, so that only those level with a point are measured against it.
class t_dead_corners {
public:
  void push(const t_point& q) { stack_.push_back(by_height_.insert({q.y, q.x})); }
  // Forgets the n corners left empty last.
  void pop(size_t n)
  {
    for (; n > 0 && !stack_.empty(); --n) {
      by_height_.erase(stack_.back());
      stack_.pop_back();
    }
  }
  // Whether an empty corner lies within the tolerance of q. Corners further
  // than twice the tolerance in height cannot, whatever the rounding.
  bool near(const t_point& q, double tolerance) const
  {
    const double reach = 2 * tolerance;
    for (auto it = by_height_.lower_bound({q.y - reach, -std::numeric_limits<double>::infinity()});
         it != by_height_.end() && it->first <= q.y + reach; ++it)
      if (length(minus({it->second, it->first}, q)) <= tolerance)
        return true;
    return false;
  }

private:
  std::multiset<std::pair<double, double>> by_height_;  // (y, x)
  std::vector<std::multiset<std::pair<double, double>>::iterator> stack_;
};

// A free corner of the sheet: a point and the angular gap beside it that no
// piece, hole or the outside covers, from `start` counter-clockwise.
struct t_corner {
  t_point at;
  double start = 0;
  double width = 0;
};

class t_sheet_filler {
public:
  t_sheet_filler(const t_fill_sheet& sheet, const std::vector<t_fill_piece>& pieces, const t_fill_limits& limits)
      : sheet_(sheet), pieces_(pieces), limits_(limits), tolerance_(limits.tolerance)
  {
    sheet_box_ = box_of(sheet.outline);
    sheet_area_ = signed_area(sheet.outline);
    // A rectangular sheet holds every piece that its box holds.
    sheet_is_box_ = std::fabs(sheet_area_ - (sheet_box_.max_x - sheet_box_.min_x) *
                                                (sheet_box_.max_y - sheet_box_.min_y)) <= 1e-12 * sheet_area_;
    for (const t_loop& h : sheet.holes) {
      hole_boxes_.push_back(box_of(h));
      sheet_area_ -= std::fabs(signed_area(h));
    }
    const double extent = sheet_box_.max_x - sheet_box_.min_x + sheet_box_.max_y - sheet_box_.min_y;
    area_tolerance_ = std::max(tolerance_ * extent * 8.0, 1e-12 * extent * extent);
    // A line a hair inside a corner meets a slanted wall a little early.
    stretch_margin_ = std::max(1000.0 * tolerance_, 1e-7 * extent);
    shapes_.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      min_angle_.push_back(two_pi);
      min_edge_.push_back(std::numeric_limits<double>::max());
      for (const t_fill_orientation& o : pieces[i].orientations) {
        shapes_[i].push_back(shape_data_of(o.outline, o.holes));
        for (double a : shapes_[i].back().angle)
          min_angle_[i] = std::min(min_angle_[i], a);
        for (size_t k = 0; k < o.outline.size(); ++k)
          min_edge_[i] = std::min(min_edge_[i], length(minus(o.outline[(k + 1) % o.outline.size()], o.outline[k])));
      }
      // The lengths along which the piece can meet a straight stretch: its
      // straight runs (turning does not change them).
      std::vector<double> lengths;
      if (!shapes_[i].empty()) {
        const t_shape_data& first = shapes_[i].front();
        for (size_t k = 0; k < first.outline.size(); ++k) {
          if (first.angle[k] > std::numbers::pi + angle_tolerance)
            sums_apply_ = false;  // a dent: one piece may meet a line twice
          if (std::fabs(first.angle[k] - std::numbers::pi) <= angle_tolerance)
            continue;
          if (std::none_of(lengths.begin(), lengths.end(),
                           [&](double l) { return std::fabs(l - first.run_out[k]) <= tolerance_; }))
            lengths.push_back(first.run_out[k]);
        }
      }
      if (lengths.size() > 16)
        sums_apply_ = false;
      for (const t_fill_orientation& o : pieces[i].orientations) {
        const t_box b = box_of(o.outline);
        if (o.outline.size() != 4 || !o.holes.empty() ||
            std::fabs(signed_area(o.outline) - (b.max_x - b.min_x) * (b.max_y - b.min_y)) >
                1e-9 * (b.max_x - b.min_x) * (b.max_y - b.min_y))
          rectangles_ = false;
      }
      run_lengths_.push_back(std::move(lengths));
      remaining_area_ += pieces[i].area;
    }
    // Larger pieces first: the greedy fill takes them while there is room.
    for (size_t i = 0; i < pieces.size(); ++i)
      order_.push_back(static_cast<int32_t>(i));
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int32_t a, int32_t b) { return pieces[size_t(a)].area > pieces[size_t(b)].area; });
    used_.assign(pieces.size(), 0);
  }

  std::vector<t_fill_placement> run()
  {
    // Filling the whole sheet is the aim while the pieces can cover it;
    // then a corner that no piece fits ends the branch, which prunes most of
    // the search. Otherwise (or when that fails) corners may stay empty.
    if (remaining_area_ >= sheet_area_ - area_tolerance_) {
      if (rectangles_ && sheet_is_box_ && sheet_.holes.empty())
        return tile_with_rectangles();
      whole_ = true;
      deepen(bound(whole_sheet_share));
      if (found_whole_)
        return best_;
    }
    whole_ = false;
    deepen(bound(1));
    return best_;
  }

  uint64_t spent() const { return spent_; }

private:
  // The limits times a share of corners (and of work, when given).
  t_corner_bound bound(uint64_t share, uint64_t work_share = 0) const
  {
    const auto times = [](uint64_t v, uint64_t k) { return v > UINT64_MAX / k ? UINT64_MAX : v * k; };
    return {times(limits_.nodes, share), times(limits_.work, work_share ? work_share : share),
            times(limits_.sure_nodes, share)};
  }

  // A whole sheet of rectangles only, searched on its skyline; when no
  // tiling is found, the fill with corners left empty.
  std::vector<t_fill_placement> tile_with_rectangles()
  {
    std::vector<t_tiling_piece> tiles;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      t_tiling_piece t;
      t.group = pieces_[i].group;
      for (const t_fill_orientation& o : pieces_[i].orientations) {
        const t_box b = box_of(o.outline);
        t.sizes.push_back({b.max_x - b.min_x, b.max_y - b.min_y});
      }
      tiles.push_back(std::move(t));
    }
    t_tiling_limits limits;
    const t_corner_bound corners = bound(whole_sheet_share * rectangle_corner_share, whole_sheet_share);
    limits.nodes = corners.nodes;
    limits.work = corners.work;
    limits.sure_nodes = corners.sure_nodes;
    limits.tolerance = tolerance_;
    limits.stop = limits_.stop;
    limits.report = limits_.report;
    const t_tiling_outcome tiling =
        tile_rectangle_sheet(sheet_box_.max_x - sheet_box_.min_x, sheet_box_.max_y - sheet_box_.min_y, tiles, limits);
    spent_ += tiling.work;
    if (!tiling.placements.empty()) {
      for (const t_tiling_placement& t : tiling.placements) {
        const t_box b = box_of(pieces_[size_t(t.piece)].orientations[size_t(t.orientation)].outline);
        best_.push_back(
            {t.piece, t.orientation, {sheet_box_.min_x + t.at.x - b.min_x, sheet_box_.min_y + t.at.y - b.min_y}});
      }
      return best_;
    }
    if (limits_.stop && limits_.stop->load())
      return best_;
    whole_ = false;
    deepen(bound(1));
    return best_;
  }

  const t_fill_sheet& sheet_;
  const std::vector<t_fill_piece>& pieces_;
  const t_fill_limits& limits_;

  double tolerance_;
  double area_tolerance_ = 0;
  double stretch_margin_ = 0;
  t_box sheet_box_;
  bool sheet_is_box_ = false;
  std::vector<t_box> hole_boxes_;
  double sheet_area_ = 0;
  std::vector<std::vector<t_shape_data>> shapes_;
  std::vector<double> min_angle_;
  std::vector<double> min_edge_;                  // per piece: its shortest edge
  std::vector<std::vector<double>> run_lengths_;  // per piece: its distinct straight runs
  // Whether every piece is convex and plainly cut, so that a straight
  // stretch is covered by at most one run of each piece.
  bool sums_apply_ = true;
  // Whether every piece is an axis-parallel rectangle: on a plain
  // rectangular sheet the filled area is then a skyline.
  bool rectangles_ = true;
  std::vector<int32_t> order_;
  std::vector<char> used_;
  std::vector<t_placed> placed_;
  t_dead_corners dead_;
  double area_ = 0;
  double remaining_area_ = 0;
  bool whole_ = false;
  bool found_whole_ = false;
  bool halted_ = false;
  bool cut_ = false;
  uint64_t nodes_ = 0;
  // The work of the corners looked at; counted where const tests measure
  // outlines against each other.
  mutable uint64_t work_ = 0;
  uint64_t spent_ = 0;  // the work of every search of the sheet so far
  t_corner_bound bound_;
  std::vector<t_fill_placement> best_;
  double best_area_ = 0;
  double best_top_ = 0;

  // Searches with 0, 1, 2, ... deviations from the greedy choice until the
  // budget is spent or the whole tree was seen.
  void deepen(const t_corner_bound& bound)
  {
    nodes_ = 0;
    work_ = 0;
    bound_ = bound;
    halted_ = false;
    for (int allowance = 0;; ++allowance) {
      cut_ = false;
      open_sheet_corners();
      search(allowance);
      if (halted_ || found_whole_ || !cut_)
        break;
    }
    spent_ += work_;
  }

  double top() const
  {
    double t = sheet_box_.min_y;
    for (const t_placed& p : placed_)
      t = std::max(t, p.box.max_y);
    return t;
  }

  void record()
  {
    const double t = top();
    if (area_ > best_area_ + area_tolerance_ ||
        (area_ > best_area_ - area_tolerance_ && !best_.empty() && t < best_top_ - tolerance_)) {
      best_area_ = area_;
      best_top_ = t;
      best_.clear();
      for (const t_placed& p : placed_)
        best_.push_back({p.piece, p.orientation, p.at});
    }
  }

  // The occupied directions around q, as (start, width) pairs; false when
  // q is covered all round or outside the sheet.
  bool occupied_around(const t_point& q, std::vector<std::pair<double, double>>& spans) const
  {
    spans.clear();
    auto add_loop = [&](const t_loop& loop, const t_box& box, bool outside_is_taken) {
      ++work_;
      if (!box_holds(box, q, tolerance_))
        return !outside_is_taken;
      const size_t n = loop.size();
      work_ += n;
      for (size_t i = 0; i < n; ++i) {
        if (length(minus(loop[i], q)) > tolerance_)
          continue;
        const double out = direction_of(minus(loop[(i + 1) % n], q));
        const double back = direction_of(minus(loop[(i + n - 1) % n], q));
        if (outside_is_taken)
          spans.emplace_back(back, turned(out - back));
        else
          spans.emplace_back(out, turned(back - out));
        return true;
      }
      for (size_t i = 0; i < n; ++i) {
        const t_point& a = loop[i];
        const t_point& b = loop[(i + 1) % n];
        if (segment_distance(q, a, b) > tolerance_)
          continue;
        const double d = direction_of(minus(b, a));
        spans.emplace_back(outside_is_taken ? turned(d + std::numbers::pi) : d, std::numbers::pi);
        return true;
      }
      const t_side s = side_of(q, loop, tolerance_);
      return outside_is_taken ? s == t_side::inside : s != t_side::inside;
    };
    if (!add_loop(sheet_.outline, sheet_box_, true))
      return false;
    for (size_t h = 0; h < sheet_.holes.size(); ++h)
      if (!add_loop(sheet_.holes[h], hole_boxes_[h], false))
        return false;
    for (const t_placed& p : placed_) {
      // Within one of the piece's holes the piece stands outside the hole.
      bool in_hole = false;
      for (size_t h = 0; h < p.holes.size() && !in_hole; ++h)
        if (box_holds(p.hole_boxes[h], q, tolerance_) && side_of(q, p.holes[h], tolerance_) != t_side::outside) {
          in_hole = true;
          if (!add_loop(p.holes[h], p.hole_boxes[h], true))
            return false;
        }
      if (!in_hole && !add_loop(p.loop, p.box, false))
        return false;
    }
    return true;
  }

  // The free gaps around q.
  void gaps_around(const t_point& q, std::vector<std::pair<double, double>>& spans,
                   std::vector<std::pair<double, double>>& gaps) const
  {
    gaps.clear();
    if (!occupied_around(q, spans) || spans.empty())
      return;
    std::sort(spans.begin(), spans.end());
    const double first = spans[0].first;
    double end = first + spans[0].second;
    for (size_t i = 1; i < spans.size(); ++i) {
      if (spans[i].first > end + angle_tolerance)
        gaps.emplace_back(turned(end), spans[i].first - end);
      end = std::max(end, spans[i].first + spans[i].second);
    }
    if (first + two_pi > end + angle_tolerance)
      gaps.emplace_back(turned(end), first + two_pi - end);
  }

  bool is_dead(const t_point& q) const { return dead_.near(q, tolerance_); }

  // Whether a gap narrower than a straight angle can still be closed by the
  // corners of the unused pieces: by one of them, or by two or more.
  bool gap_closable(double width, double smallest, const std::vector<double>& angles) const
  {
    if (width >= std::numbers::pi - angle_tolerance || width >= 2 * smallest - angle_tolerance)
      return true;
    for (double a : angles)
      if (std::fabs(a - width) <= 1e-7)
        return true;
    return false;
  }

  // The corner points that still have a free gap, per depth of the search:
  // a new piece changes only the points it touches, and adds its own.
  std::vector<std::vector<t_point>> open_;

  void open_sheet_corners()
  {
    open_.assign(1, {});
    std::vector<std::pair<double, double>> spans, gaps;
    auto add = [&](const t_point& q) {
      gaps_around(q, spans, gaps);
      if (!gaps.empty())
        open_[0].push_back(q);
    };
    for (const t_point& q : sheet_.outline)
      add(q);
    for (const t_loop& h : sheet_.holes)
      for (const t_point& q : h)
        add(q);
  }

  // The open points after the last piece placed; false when (filling the
  // whole sheet) a gap it leaves can no longer be closed.
  bool advance_open()
  {
    const size_t depth = placed_.size();
    if (open_.size() <= depth)
      open_.resize(depth + 1);
    const std::vector<t_point>& before = open_[depth - 1];
    std::vector<t_point>& after = open_[depth];
    after.clear();
    const t_placed& p = placed_.back();
    double smallest = two_pi;
    std::vector<double> angles;
    if (whole_) {
      for (size_t i = 0; i < pieces_.size(); ++i)
        if (!used_[i]) {
          smallest = std::min(smallest, min_angle_[i]);
          for (const t_shape_data& s : shapes_[i])
            angles.insert(angles.end(), s.angle.begin(), s.angle.end());
        }
    }
    std::vector<std::pair<double, double>> spans, gaps;
    // Whether q keeps a gap; false for the whole search when a gap can no
    // longer be closed.
    bool closable = true;
    auto still_open = [&](const t_point& q) {
      gaps_around(q, spans, gaps);
      if (whole_)
        for (const auto& gap : gaps)
          if (!gap_closable(gap.second, smallest, angles))
            closable = false;
      return !gaps.empty();
    };
    for (const t_point& q : before)
      if (!box_holds(p.box, q, tolerance_) || still_open(q))
        after.push_back(q);
    const size_t kept = after.size();
    auto add_new = [&](const t_loop& loop) {
      for (const t_point& v : loop) {
        bool known = false;
        for (size_t i = 0; i < kept && !known; ++i)
          known = length(minus(after[i], v)) <= tolerance_;
        if (!known && still_open(v))
          after.push_back(v);
      }
    };
    add_new(p.loop);
    for (const t_loop& h : p.holes)
      add_new(h);
    return closable;
  }

  // The lowest, then leftmost free corner that is not given up, with its
  // first gap counter-clockwise from the right; false when there is none.
  bool next_corner(t_corner& corner) const
  {
    const std::vector<t_point>& open = open_[placed_.size()];
    const t_point* lowest = nullptr;
    for (const t_point& q : open) {
      if (lowest && (q.y > lowest->y + tolerance_ || (q.y > lowest->y - tolerance_ && q.x >= lowest->x)))
        continue;
      if (!is_dead(q))
        lowest = &q;
    }
    if (!lowest)
      return false;
    std::vector<std::pair<double, double>> spans, gaps;
    gaps_around(*lowest, spans, gaps);
    bool found = false;
    for (const auto& [start, width] : gaps)
      if (width >= angle_tolerance && (!found || start < corner.start)) {
        corner = {*lowest, start, width};
        found = true;
      }
    return found;
  }

  bool fits(const t_loop& loop, const t_box& box, const std::vector<t_loop>& holes,
            const std::vector<t_box>& hole_boxes) const
  {
    if (box.min_x < sheet_box_.min_x - tolerance_ || box.max_x > sheet_box_.max_x + tolerance_ ||
        box.min_y < sheet_box_.min_y - tolerance_ || box.max_y > sheet_box_.max_y + tolerance_)
      return false;
    // Outlines whose boxes meet are measured edge by edge and point by
    // point against each other.
    const auto measured = [&](const t_loop& other, const t_box& other_box) {
      work_ += 1 + (boxes_meet(box, other_box, tolerance_) ? loop.size() + other.size() : 0);
    };
    for (const t_placed& p : placed_) {
      measured(p.loop, p.box);
      if (overlaps_placed(loop, box, holes, hole_boxes, p, tolerance_))
        return false;
    }
    for (size_t h = 0; h < sheet_.holes.size(); ++h) {
      measured(sheet_.holes[h], hole_boxes_[h]);
      if (overlap_with_boxes(loop, box, sheet_.holes[h], hole_boxes_[h], tolerance_))
        return false;
    }
    if (sheet_is_box_)
      return true;
    work_ += loop.size() * sheet_.outline.size();
    return polygon_within(loop, sheet_.outline, tolerance_);
  }

  // Whether q is a vertex of the sheet or of a placed piece.
  bool meets_vertex(const t_point& q) const
  {
    auto on = [&](const t_loop& loop, const t_box& box) {
      ++work_;
      if (!box_holds(box, q, stretch_margin_))
        return false;
      work_ += loop.size();
      return std::any_of(loop.begin(), loop.end(),
                         [&](const t_point& v) { return length(minus(v, q)) <= stretch_margin_; });
    };
    if (on(sheet_.outline, sheet_box_))
      return true;
    for (size_t h = 0; h < sheet_.holes.size(); ++h)
      if (on(sheet_.holes[h], hole_boxes_[h]))
        return true;
    for (const t_placed& p : placed_) {
      if (on(p.loop, p.box))
        return true;
      for (size_t h = 0; h < p.holes.size(); ++h)
        if (on(p.holes[h], p.hole_boxes[h]))
          return true;
    }
    return false;
  }

  // The vertex angles and straight runs of the unused pieces, each with its
  // piece, sorted by value: what can still close a corner or a stretch.
  struct t_unused_measures {
    std::vector<std::pair<double, int32_t>> angles, runs;
  };

  t_unused_measures unused_measures() const
  {
    t_unused_measures m;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (used_[i] || shapes_[i].empty())
        continue;
      const auto piece = static_cast<int32_t>(i);
      work_ += shapes_[i].front().angle.size() + run_lengths_[i].size();
      // Turning a piece changes neither its angles nor its runs.
      for (double a : shapes_[i].front().angle)
        m.angles.emplace_back(a, piece);
      for (double l : run_lengths_[i])
        m.runs.emplace_back(l, piece);
    }
    std::sort(m.angles.begin(), m.angles.end());
    std::sort(m.runs.begin(), m.runs.end());
    return m;
  }

  // Whether a piece other than `piece` has a value within the margin of v.
  static bool other_has(const std::vector<std::pair<double, int32_t>>& values, double v, double margin, int32_t piece)
  {
    auto it =
        std::lower_bound(values.begin(), values.end(), std::make_pair(v - margin, std::numeric_limits<int32_t>::min()));
    for (; it != values.end() && it->first <= v + margin; ++it)
      if (it->second != piece)
        return true;
    return false;
  }

  // How exactly a piece put with its vertex k into the corner fits there,
  // the way a jigsaw goes together: pieces cut from one sheet meet their
  // neighbours with equal edges and with angles that complete each other,
  // which pieces of different sheets rarely do by chance. Most of all its
  // angle closes the corner; then its edge along the first side ends where
  // that side's free stretch ends; then its other vertices land on
  // vertices already there (its top level with a neighbour's); then what it
  // leaves of the corner's angle and of the first side is exactly an angle
  // and a run of one other unused piece, so that the next piece can close
  // them.
  int fit_of(const t_placed& p, const t_shape_data& s, size_t k, const t_corner& corner, double first_side,
             double second_side, const t_unused_measures& unused) const
  {
    const bool closes_corner = std::fabs(s.angle[k] - corner.width) <= fit_angle_margin;
    const bool closes_first = first_side >= 0 && std::fabs(s.run_out[k] - first_side) <= stretch_margin_;
    const bool closes_second =
        closes_corner && second_side >= 0 && std::fabs(s.run_back[k] - second_side) <= stretch_margin_;
    int flush = closes_second ? 1 : 0;
    for (size_t j = 0; j < p.loop.size(); ++j)
      if (j != k && meets_vertex(p.loop[j]))
        ++flush;
    const double rest_angle = corner.width - s.angle[k];
    const double rest_run = first_side - s.run_out[k];
    const int next =
        (closes_corner || other_has(unused.angles, rest_angle, fit_angle_margin, p.piece) ? 1 : 0) +
        (closes_first || (first_side >= 0 && other_has(unused.runs, rest_run, stretch_margin_, p.piece)) ? 1 : 0);
    return (closes_corner ? 1 << 12 : 0) + (closes_first ? 1 << 8 : 0) + std::min(flush, 15) * 4 + next;
  }

  // How far the free side of a corner runs from q in direction d before
  // something stands across it: the first edge met by a line a hair inside
  // the gap (left of d when `left`, else right of it).
  double free_run(const t_point& q, double d, bool left) const
  {
    const t_point u{std::cos(d), std::sin(d)};
    const double lift = (left ? 4.0 : -4.0) * tolerance_;
    const t_point from{q.x - u.y * lift, q.y + u.x * lift};
    const double reach = 2.0 * (sheet_box_.max_x - sheet_box_.min_x + sheet_box_.max_y - sheet_box_.min_y);
    const t_point ray{u.x * reach, u.y * reach};
    const t_box ray_box{std::min(from.x, from.x + ray.x), std::min(from.y, from.y + ray.y),
                        std::max(from.x, from.x + ray.x), std::max(from.y, from.y + ray.y)};
    double nearest = 1.0;
    auto scan = [&](const t_loop& loop, const t_box& box) {
      ++work_;
      if (box.max_x < ray_box.min_x || box.min_x > ray_box.max_x || box.max_y < ray_box.min_y ||
          box.min_y > ray_box.max_y)
        return;
      work_ += loop.size();
      for (size_t i = 0; i < loop.size(); ++i) {
        const t_point& a = loop[i];
        const t_point edge = minus(loop[(i + 1) % loop.size()], a);
        const double denominator = cross(ray, edge);
        if (std::fabs(denominator) <= 1e-12 * reach * length(edge))
          continue;
        const t_point to_a = minus(a, from);
        const double t = cross(to_a, edge) / denominator;
        const double s = cross(to_a, ray) / denominator;
        if (t > 0 && t < nearest && s >= 0 && s <= 1)
          nearest = t;
      }
    };
    scan(sheet_.outline, sheet_box_);
    for (size_t h = 0; h < sheet_.holes.size(); ++h)
      scan(sheet_.holes[h], hole_boxes_[h]);
    for (const t_placed& p : placed_) {
      scan(p.loop, p.box);
      for (size_t h = 0; h < p.holes.size(); ++h)
        scan(p.holes[h], p.hole_boxes[h]);
    }
    return nearest * reach;
  }

  // How far the boundary runs straight on from q in direction d: the
  // edges of the sheet, its holes and the placed pieces that lie on that
  // line, joined end to end from q.
  double wall_run(const t_point& q, double d) const
  {
    const t_point u{std::cos(d), std::sin(d)};
    std::vector<std::pair<double, double>> spans;
    const double reach = 2.0 * (sheet_box_.max_x - sheet_box_.min_x + sheet_box_.max_y - sheet_box_.min_y);
    const t_box ray_box{
        std::min(q.x, q.x + u.x * reach) - stretch_margin_, std::min(q.y, q.y + u.y * reach) - stretch_margin_,
        std::max(q.x, q.x + u.x * reach) + stretch_margin_, std::max(q.y, q.y + u.y * reach) + stretch_margin_};
    auto collect = [&](const t_loop& loop, const t_box& box) {
      ++work_;
      if (box.max_x < ray_box.min_x || box.min_x > ray_box.max_x || box.max_y < ray_box.min_y ||
          box.min_y > ray_box.max_y)
        return;
      work_ += loop.size();
      for (size_t i = 0; i < loop.size(); ++i) {
        const t_point a = minus(loop[i], q), b = minus(loop[(i + 1) % loop.size()], q);
        if (std::fabs(cross(u, a)) > stretch_margin_ || std::fabs(cross(u, b)) > stretch_margin_)
          continue;
        const double ta = dot(a, u), tb = dot(b, u);
        spans.emplace_back(std::min(ta, tb), std::max(ta, tb));
      }
    };
    collect(sheet_.outline, sheet_box_);
    for (size_t h = 0; h < sheet_.holes.size(); ++h)
      collect(sheet_.holes[h], hole_boxes_[h]);
    for (const t_placed& p : placed_) {
      collect(p.loop, p.box);
      for (size_t h = 0; h < p.holes.size(); ++h)
        collect(p.holes[h], p.hole_boxes[h]);
    }
    std::sort(spans.begin(), spans.end());
    double run = 0;
    for (const auto& [lo, hi] : spans)
      if (lo <= run + stretch_margin_)
        run = std::max(run, hi);
    return run;
  }

  // The free stretch along a side of a corner that pieces must cover
  // exactly: up to what stands across the side where that is the end of
  // the boundary the side runs along. -1 when the boundary ends first and
  // turns away: pieces along it may then run on past its end.
  double bounded_side(const t_point& q, double d, bool left) const
  {
    const double free = free_run(q, d, left);
    return free <= wall_run(q, d) + stretch_margin_ ? free : -1.0;
  }

  // Lengths that runs of distinct unused pieces add up to, in steps of
  // `step`: a length l is possible only when bit floor(l / step) or one
  // beside it is set. Each run sets both the step below and above its
  // length, so the set holds every true sum (and some more).
  struct t_run_sums {
    double step = 0;
    std::vector<uint64_t> bits;  // empty: not known, anything may be possible
    bool holds(double l) const
    {
      if (bits.empty())
        return true;
      const auto at = static_cast<int64_t>(std::floor(l / step));
      for (int64_t b = at - 1; b <= at + 2; ++b)
        if (b >= 0 && b < static_cast<int64_t>(bits.size()) * 64 && ((bits[size_t(b) / 64] >> (b % 64)) & 1u))
          return true;
      return false;
    }
  };

  // Sets out = in | (in << shift), over out's words.
  static void or_shifted(const std::vector<uint64_t>& in, size_t shift, std::vector<uint64_t>& out)
  {
    const size_t words = shift / 64, bits = shift % 64;
    for (size_t w = out.size(); w-- > words;) {
      uint64_t v = in[w - words] << bits;
      if (bits && w - words >= 1)
        v |= in[w - words - 1] >> (64 - bits);
      out[w] |= v;
    }
  }

  t_run_sums run_sums(double longest) const
  {
    t_run_sums sums;
    if (!sums_apply_ || longest <= 0)
      return sums;
    constexpr size_t most_bits = 1u << 14;
    sums.step = std::max(stretch_margin_, longest / static_cast<double>(most_bits - 64));
    const size_t words = static_cast<size_t>(longest / sums.step) / 64 + 2;
    sums.bits.assign(words, 0);
    sums.bits[0] = 1;
    std::vector<uint64_t> before;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (used_[i] || min_edge_[i] > longest + stretch_margin_)
        continue;
      before = sums.bits;
      for (double l : run_lengths_[i]) {
        if (l > longest + stretch_margin_)
          continue;
        const auto low = static_cast<size_t>(std::floor(l / sums.step));
        or_shifted(before, low, sums.bits);
        or_shifted(before, low + 1, sums.bits);
      }
    }
    return sums;
  }

  // Filling the whole sheet, a piece that runs along a side of the corner
  // but stops short of what stands across that side leaves a stretch of
  // boundary that the runs of other pieces must cover exactly, each no
  // longer than the stretch. False when the unused pieces cannot.
  bool leaves_coverable_stretch(double side, double run, double shortest_edge, const t_run_sums& sums) const
  {
    if (side < 0)
      return true;
    const double rest = side - run;
    if (rest <= stretch_margin_)
      return true;
    return rest >= shortest_edge - stretch_margin_ && sums.holds(rest);
  }

  // Filling a plain rectangular sheet with rectangles from its lowest
  // corner up, the filled area is a skyline, and a stretch of it with
  // higher ground (or the sheet's side) on both sides can only be covered
  // by pieces standing on it side by side: its width must be a sum of
  // widths of unused pieces. Checking every such stretch, not only the
  // one being filled, ends a branch as soon as it walls in a stretch that
  // no pieces can close.
  bool wells_coverable() const
  {
    if (!rectangles_ || !sums_apply_ || !sheet_is_box_ || !sheet_.holes.empty())
      return true;
    std::vector<double> xs{sheet_box_.min_x, sheet_box_.max_x};
    for (const t_placed& p : placed_) {
      xs.push_back(p.box.min_x);
      xs.push_back(p.box.max_x);
    }
    std::sort(xs.begin(), xs.end());
    // The skyline as (left, right, height) stretches, equal neighbours joined.
    struct t_stretch {
      double left, right, height;
    };
    std::vector<t_stretch> line;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      if (xs[i + 1] - xs[i] <= stretch_margin_)
        continue;
      const double mid = 0.5 * (xs[i] + xs[i + 1]);
      double h = sheet_box_.min_y;
      for (const t_placed& p : placed_)
        if (p.box.min_x < mid && p.box.max_x > mid)
          h = std::max(h, p.box.max_y);
      if (!line.empty() && std::fabs(line.back().height - h) <= stretch_margin_)
        line.back().right = xs[i + 1];
      else
        line.push_back({xs[i], xs[i + 1], h});
    }
    double shortest = std::numeric_limits<double>::max(), widest = 0;
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (!used_[i])
        shortest = std::min(shortest, min_edge_[i]);
    std::vector<double> wells;
    for (size_t i = 0; i < line.size(); ++i) {
      const double h = line[i].height;
      if (h >= sheet_box_.max_y - stretch_margin_)
        continue;
      if ((i > 0 && line[i - 1].height < h) || (i + 1 < line.size() && line[i + 1].height < h))
        continue;  // lower ground beside it may rise to its level and widen it
      const double w = line[i].right - line[i].left;
      if (w < shortest - stretch_margin_)
        return false;
      wells.push_back(w);
      widest = std::max(widest, w);
    }
    // Up the sheet's left and right sides the pieces stand one on another
    // and must end exactly at the top.
    for (const t_stretch* side : {&line.front(), &line.back()}) {
      const double rest = sheet_box_.max_y - side->height;
      if (rest <= stretch_margin_)
        continue;
      if (rest < shortest - stretch_margin_)
        return false;
      wells.push_back(rest);
      widest = std::max(widest, rest);
    }
    if (wells.empty())
      return true;
    const t_run_sums sums = run_sums(widest);
    return std::all_of(wells.begin(), wells.end(), [&](double w) { return sums.holds(w); });
  }

  // Pieces that can go into the corner, in the order they are tried.
  std::vector<t_placed> candidates(const t_corner& corner, size_t wanted) const
  {
    std::vector<t_placed> out;
    std::vector<int32_t> groups_seen;
    // The shortest edge among the unused pieces, and the next one of another
    // piece, for the piece that takes the corner itself.
    t_shortest_unused shortest;
    double first_side = 0, second_side = 0;
    t_run_sums sums;
    t_unused_measures unused;
    if (whole_) {
      shortest = shortest_unused(min_edge_, used_);
      first_side = bounded_side(corner.at, corner.start, true);
      second_side = bounded_side(corner.at, corner.start + corner.width, false);
      sums = run_sums(std::max(first_side, second_side));
      unused = unused_measures();
    }
    for (const int32_t i : order_) {
      if (used_[static_cast<size_t>(i)])
        continue;
      const int32_t group = pieces_[static_cast<size_t>(i)].group;
      if (group >= 0) {
        if (std::find(groups_seen.begin(), groups_seen.end(), group) != groups_seen.end())
          continue;
        groups_seen.push_back(group);
      }
      const std::vector<t_shape_data>& shapes = shapes_[static_cast<size_t>(i)];
      for (size_t o = 0; o < shapes.size(); ++o) {
        const t_shape_data& s = shapes[o];
        work_ += s.outline.size();
        const size_t first = out.size();
        for (size_t k = 0; k < s.outline.size(); ++k) {
          const double angle = s.angle[k];
          if (angle > corner.width + angle_tolerance)
            continue;
          const double from_start = turned(s.out_direction[k] - corner.start);
          // Along the corner's first side; when corners may stay empty, also
          // along its second side or with the piece's lowest vertex anywhere
          // within the gap.
          const bool along_first = from_start <= angle_tolerance;
          const bool along_second = std::fabs(from_start + angle - corner.width) <= angle_tolerance;
          const bool within = k == s.lowest && from_start + angle <= corner.width + angle_tolerance;
          if (!along_first && (whole_ || !(along_second || within)))
            continue;
          if (whole_) {
            const double others = shortest.besides(i);
            if (!leaves_coverable_stretch(first_side, s.run_out[k], others, sums) ||
                (std::fabs(angle - corner.width) <= angle_tolerance &&
                 !leaves_coverable_stretch(second_side, s.run_back[k], others, sums)))
              continue;
          }
          t_placed p;
          p.piece = i;
          p.orientation = static_cast<int32_t>(o);
          p.at = minus(corner.at, s.outline[k]);
          work_ += s.outline.size();
          bool repeated = false;
          for (size_t c = first; c < out.size() && !repeated; ++c)
            repeated = length(minus(out[c].at, p.at)) <= tolerance_;
          if (repeated)
            continue;
          p.loop = s.outline;
          for (t_point& v : p.loop)
            v = {v.x + p.at.x, v.y + p.at.y};
          p.box = box_of(p.loop);
          p.holes = s.holes;
          p.hole_boxes.clear();
          for (t_loop& h : p.holes) {
            for (t_point& v : h)
              v = {v.x + p.at.x, v.y + p.at.y};
            p.hole_boxes.push_back(box_of(h));
          }
          if (fits(p.loop, p.box, p.holes, p.hole_boxes)) {
            if (whole_)
              p.fit = fit_of(p, s, k, corner, first_side, second_side, unused);
            out.push_back(std::move(p));
            if (out.size() >= wanted)
              return out;
          }
        }
      }
    }
    // Filling the whole sheet, the closest fits come first, and among equal
    // fits the larger pieces (the order they were found in).
    if (whole_)
      std::stable_sort(out.begin(), out.end(), [](const t_placed& a, const t_placed& b) { return a.fit > b.fit; });
    return out;
  }

  bool halt() { return count_corner(nodes_, work_, bound_, limits_.stop, limits_.report, halted_); }

  // Depth-first below the current state, each choice other than the first
  // using up one of the allowed deviations. True ends the search. A corner
  // left empty goes on in the same call rather than one level deeper: a
  // sheet whose corners mostly take no piece would otherwise nest a call
  // per corner looked at, thousands at the higher levels, beyond what the
  // stack of the search thread holds. Placed pieces alone nest.
  bool search(int allowance)
  {
    size_t dead_here = 0;
    const auto leave = [&](bool end) {
      dead_.pop(dead_here);
      return end;
    };
    for (;;) {
      if (halt())
        return leave(true);
      record();
      if (whole_ && area_ >= sheet_area_ - area_tolerance_) {
        found_whole_ = true;
        return leave(true);
      }
      if (area_ + std::min(remaining_area_, sheet_area_ - area_) < best_area_ - area_tolerance_)
        return leave(false);
      t_corner corner;
      if (!next_corner(corner))
        return leave(false);
      // The k-th choice costs k deviations when corners may stay empty: only
      // those within the allowance are needed, and one more tells that there
      // are more to try in a later round.
      const size_t wanted = whole_ ? std::numeric_limits<size_t>::max() : static_cast<size_t>(allowance) + 2;
      std::vector<t_placed> options = candidates(corner, wanted);
      if (options.empty()) {
        if (whole_)
          return leave(false);
        // No piece fits: the corner stays empty.
        dead_.push(corner.at);
        ++dead_here;
        continue;
      }
      for (size_t j = 0; j < options.size(); ++j) {
        // Filling the whole sheet, any other choice is one deviation; else
        // the further down the order, the more it counts.
        const int cost = whole_ ? (j == 0 ? 0 : 1) : static_cast<int>(j);
        if (cost > allowance) {
          cut_ = true;
          return leave(false);
        }
        t_placed& p = options[j];
        const double a = pieces_[static_cast<size_t>(p.piece)].area;
        used_[static_cast<size_t>(p.piece)] = 1;
        area_ += a;
        remaining_area_ -= a;
        placed_.push_back(std::move(p));
        const bool end = advance_open() && (!whole_ || wells_coverable()) && search(allowance - cost);
        p = std::move(placed_.back());
        placed_.pop_back();
        area_ -= a;
        remaining_area_ += a;
        used_[static_cast<size_t>(p.piece)] = 0;
        if (end)
          return leave(true);
      }
      if (whole_)
        return leave(false);
      // Leaving the corner empty although pieces fit it may still pay.
      if (allowance == 0) {
        cut_ = true;
        return leave(false);
      }
      dead_.push(corner.at);
      ++dead_here;
      --allowance;
    }
  }
};

}  // namespace

bool polygons_overlap(const std::vector<t_point>& a, const std::vector<t_point>& b, double tolerance)
{
  if (a.size() < 3 || b.size() < 3)
    return false;
  return overlap_with_boxes(a, box_of(a), b, box_of(b), tolerance);
}

bool polygon_within(const std::vector<t_point>& inner, const std::vector<t_point>& outline, double tolerance)
{
  return polygon_within_loop(inner, outline, tolerance);
}

std::vector<t_fill_placement> fill_sheet_exactly(const t_fill_sheet& sheet, const std::vector<t_fill_piece>& pieces,
                                                 const t_fill_limits& limits)
{
  if (sheet.outline.size() < 3 || pieces.empty() || limits.nodes == 0)
    return {};
  t_sheet_filler filler(sheet, pieces, limits);
  std::vector<t_fill_placement> found = filler.run();
  if (limits.spent)
    *limits.spent += filler.spent();
  return found;
}

namespace {

bool same_outline(const t_loop& a, const t_loop& b, double tolerance)
{
  if (a.size() != b.size())
    return false;
  for (const t_point& p : a)
    if (std::none_of(b.begin(), b.end(), [&](const t_point& q) { return length(minus(p, q)) <= tolerance; }))
      return false;
  return true;
}

// The part's distinct orientations as the search places them: the cutter
// offset outline with its box at the origin, arcs flattened outwards.
t_fill_piece fill_piece_of(const t_nesting_engine& engine, const t_nesting_part& part, double max_error,
                           double tolerance)
{
  t_fill_piece piece;
  const int32_t entries = std::min<int32_t>(part.num_positions_1x, static_cast<int32_t>(part.index_grid.size()));
  for (int32_t e = 0; e < entries; ++e) {
    const t_orientation_entry& entry = part.index_grid[static_cast<size_t>(e)];
    const t_orientation_contours c =
        orientation_contours(engine, part, entry.relative_rotation_index, entry.mirrored != 0, false);
    if (c.outer.empty())
      continue;
    const t_exact_region region = exact_region_of(c.outer, c.holes, true, max_error);
    if (region.loops.empty() || region.loops[0].size() < 3)
      continue;
    t_loop outline = region.loops[0];
    if (signed_area(outline) < 0)
      std::reverse(outline.begin(), outline.end());
    double area = signed_area(outline);
    std::vector<t_loop> holes;
    for (size_t h = 1; h < region.loops.size(); ++h) {
      t_loop hole = region.loops[h];
      if (hole.size() < 3)
        continue;
      if (signed_area(hole) < 0)
        std::reverse(hole.begin(), hole.end());
      area -= signed_area(hole);
      holes.push_back(std::move(hole));
    }
    // Turns that give the same outline and holes are one orientation.
    const auto same = [&](const t_fill_orientation& o) {
      if (!same_outline(o.outline, outline, tolerance) || o.holes.size() != holes.size())
        return false;
      for (const t_loop& h : holes)
        if (std::none_of(o.holes.begin(), o.holes.end(),
                         [&](const t_loop& g) { return same_outline(g, h, tolerance); }))
          return false;
      return true;
    };
    if (std::any_of(piece.orientations.begin(), piece.orientations.end(), same))
      continue;
    piece.area = area;
    piece.orientations.push_back({e, std::move(outline), std::move(holes)});
  }
  return piece;
}

t_fill_sheet fill_sheet_of(const t_nesting_stock& stock, double max_error)
{
  t_fill_sheet sheet;
  const t_orientation_contours c = sheet_contours(stock);
  if (c.outer.empty())
    return sheet;
  const t_exact_region region = exact_region_of(c.outer, c.holes, false, max_error);
  for (size_t i = 0; i < region.loops.size(); ++i) {
    t_loop loop = region.loops[i];
    if (loop.size() < 3)
      continue;
    if (signed_area(loop) < 0)
      std::reverse(loop.begin(), loop.end());
    if (i == 0)
      sheet.outline = std::move(loop);
    else
      sheet.holes.push_back(std::move(loop));
  }
  return sheet;
}

int32_t next_other_sheet(const t_nesting_engine& engine, int32_t k)
{
  const std::vector<int32_t>& groups = engine.sheets.identity_group;
  const auto count = static_cast<int32_t>(engine.stock_order.size());
  for (int32_t j = k + 1; j < count; ++j)
    if (static_cast<size_t>(j) >= groups.size() || groups[static_cast<size_t>(j)] != groups[static_cast<size_t>(k)])
      return j;
  return -1;
}

}  // namespace

// Used length of the last result sheet in the engine's frame.
double last_sheet_length(const t_nesting_engine& engine, const t_nesting_results& results)
{
  double top = 0;
  if (!results.sheets.empty())
    for (const t_nesting_placement& pl : results.sheets.back().placements)
      top =
          std::max(top, pl.y + prepared_size(engine.parts.records[static_cast<size_t>(pl.index)], pl.rotation_index).y);
  return top;
}

bool better_results(const t_nesting_engine& engine, const t_nesting_results& a, const t_nesting_results& b)
{
  if (a.placed_total != b.placed_total)
    return a.placed_total > b.placed_total;
  if (a.sheets.size() != b.sheets.size())
    return a.sheets.size() < b.sheets.size();
  return last_sheet_length(engine, a) < last_sheet_length(engine, b) - engine.parameters.precision;
}

void keep_exact_fill_if_better(t_nesting_engine& engine, const std::function<void()>& report)
{
  const t_nesting_parameters& p = engine.parameters;
  if (p.cutter_type != 0 || engine.stop_flag.load() || engine.parts.count() == 0)
    return;
  const double max_error = 0.01 * p.resolution;
  const double extent = widest_prepared_sheet(engine.sheets);
  const double tolerance = std::max(p.precision, 1e-10 * extent);
  std::vector<t_fill_piece> all_pieces;
  for (const t_nesting_part& part : engine.parts.records) {
    all_pieces.push_back(fill_piece_of(engine, part, max_error, tolerance));
    all_pieces.back().group = engine.parts.identity_group.empty()
                                  ? -1
                                  : engine.parts.identity_group[static_cast<size_t>(all_pieces.size() - 1)];
    if (all_pieces.back().orientations.empty())
      return;
  }

  t_nesting_results kept = std::move(engine.results);
  t_nesting_results& results = engine.results;
  results = t_nesting_results{};
  results.sheet_count = kept.sheet_count;
  results.part_count = kept.part_count;
  results.part_sheet.assign(static_cast<size_t>(results.part_count), results.sheet_count);
  results.sheet_result.assign(static_cast<size_t>(results.sheet_count), results.sheet_count);

  const t_corner_bound bound = fill_bound(engine);
  const uint64_t run_work = bound.work > std::numeric_limits<uint64_t>::max() / run_work_share
                                ? std::numeric_limits<uint64_t>::max()
                                : bound.work * run_work_share;
  uint64_t spent = 0;
  const auto positions = static_cast<int32_t>(engine.stock_order.size());
  int32_t k = 0;
  while (k >= 0 && k < positions && results.placed_total < results.part_count && !engine.stop_flag.load()) {
    const std::vector<int32_t> list = select_parts_for_sheet(engine, k);
    const int32_t sheet_index = engine.stock_order[static_cast<size_t>(k)];
    const t_nesting_stock& stock = engine.sheets.records[static_cast<size_t>(sheet_index)];
    const t_fill_sheet sheet = list.empty() ? t_fill_sheet{} : fill_sheet_of(stock, max_error);
    std::vector<t_fill_piece> pieces;
    for (int32_t index : list)
      pieces.push_back(all_pieces[static_cast<size_t>(index)]);
    t_fill_limits limits;
    limits.nodes = bound.nodes;
    limits.sure_nodes = bound.sure_nodes;
    if (bound.work != 0)
      limits.work = std::clamp<uint64_t>((run_work - std::min(spent, run_work)) / whole_sheet_share, 1, bound.work);
    limits.spent = &spent;
    limits.tolerance = tolerance;
    limits.stop = &engine.stop_flag;
    limits.report = report;
    const std::vector<t_fill_placement> found = fill_sheet_exactly(sheet, pieces, limits);
    if (found.empty()) {
      k = next_other_sheet(engine, k);
      continue;
    }
    t_nesting_candidate best;
    best.tolerance = p.precision;
    best.evaluated = 1;
    for (const t_fill_placement& f : found) {
      const int32_t index = list[static_cast<size_t>(f.piece)];
      const t_nesting_part& part = engine.parts.records[static_cast<size_t>(index)];
      const t_fill_orientation& o =
          all_pieces[static_cast<size_t>(index)].orientations[static_cast<size_t>(f.orientation)];
      best.placements.push_back(placement_of(part, part.index_grid[static_cast<size_t>(o.entry)], f.at.x, f.at.y));
      best.placed_area += part.area;
    }
    best.placed_count = static_cast<int32_t>(best.placements.size());
    best.part_count = best.placed_count;
    append_result_sheet(engine, best, sheet_index, results);
    ++k;
  }
  results.nesting_seconds = kept.nesting_seconds;
  if (!better_results(engine, results, kept))
    engine.results = std::move(kept);
}
