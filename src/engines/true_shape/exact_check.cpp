#include "engines/true_shape/exact_check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "engines/true_shape/exact_contact.h"
#include "engines/true_shape/grid_placement.h"
#include "engines/true_shape/nesting_run.h"
#include "engines/true_shape/population_search.h"

namespace {

// The edges of a region sorted into horizontal slabs by the heights they
// span: a point's inside test reads only the edges of its own slab. Arcs are
// flattened finely, so a round part has thousands of edges, and testing
// every corner of one part against every edge of another would make the
// check of a full sheet take seconds.
struct t_slab_index {
  double low = 0, height = 1;
  std::vector<std::vector<std::pair<t_point, t_point>>> slabs;

  explicit t_slab_index(const t_exact_region& region)
  {
    size_t edges = 0;
    double high = 0;
    bool first = true;
    for (const std::vector<t_point>& loop : region.loops)
      for (const t_point& p : loop) {
        low = first ? p.y : std::min(low, p.y);
        high = first ? p.y : std::max(high, p.y);
        first = false;
        ++edges;
      }
    const size_t count = std::clamp<size_t>(edges / 4, 1, 4096);
    slabs.resize(count);
    height = high > low ? (high - low) / static_cast<double>(count) : 1.0;
    for (const std::vector<t_point>& loop : region.loops)
      for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const t_point a = loop[i], b = loop[j];
        const size_t from = slab_of(std::min(a.y, b.y)), to = slab_of(std::max(a.y, b.y));
        for (size_t k = from; k <= to; ++k)
          slabs[k].emplace_back(a, b);
      }
  }

  size_t slab_of(double y) const
  {
    const double k = std::floor((y - low) / height);
    return k <= 0 ? 0 : std::min(static_cast<size_t>(k), slabs.size() - 1);
  }
};

// A region where it stands: its loops shifted by `at`. The sheet takes part
// as its complement (everything outside its free area).
struct t_standing {
  const t_exact_region* shape = nullptr;
  t_point at;
  bool complement = false;
  const t_slab_index* index = nullptr;
};

t_point shifted(const t_point& p, const t_point& at)
{
  return {p.x + at.x, p.y + at.y};
}

bool inside(const t_standing& r, const t_point& p)
{
  // In the region's own frame, so the slabs hold wherever it stands.
  const t_point local{p.x - r.at.x, p.y - r.at.y};
  bool in = false;
  const auto cross = [&in, &local](const t_point& a, const t_point& b) {
    if ((a.y > local.y) != (b.y > local.y) && local.x < (b.x - a.x) * (local.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  };
  if (r.index != nullptr && !r.index->slabs.empty()) {
    for (const auto& [a, b] : r.index->slabs[r.index->slab_of(local.y)])
      cross(a, b);
  } else {
    for (const std::vector<t_point>& loop : r.shape->loops)
      for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        cross(loop[i], loop[j]);
  }
  return in != r.complement;
}

double segment_distance(const t_point& p, const t_point& a, const t_point& b)
{
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  const double x = p.x - a.x - t * dx, y = p.y - a.y - t * dy;
  return std::sqrt(x * x + y * y);
}

// Calls f with the edges of r (where it stands) that may reach heights
// from y0 to y1: those of its slabs over that span, some more than once.
// Stops and returns true as soon as f does.
template <typename F>
bool any_edge_near(const t_standing& r, double y0, double y1, F&& f)
{
  if (r.index != nullptr && !r.index->slabs.empty()) {
    const size_t from = r.index->slab_of(y0 - r.at.y), to = r.index->slab_of(y1 - r.at.y);
    for (size_t k = from; k <= to; ++k)
      for (const auto& [a, b] : r.index->slabs[k])
        if (f(shifted(a, r.at), shifted(b, r.at)))
          return true;
    return false;
  }
  for (const std::vector<t_point>& loop : r.shape->loops)
    for (size_t i = 0; i < loop.size(); ++i) {
      const t_point a = shifted(loop[i], r.at), b = shifted(loop[(i + 1) % loop.size()], r.at);
      if (std::max(a.y, b.y) >= y0 && std::min(a.y, b.y) <= y1 && f(a, b))
        return true;
    }
  return false;
}

// Whether p lies inside r further than the tolerance from its boundary.
// Only the edges of the slabs within the tolerance of p can be nearer.
bool deep_inside(const t_standing& r, const t_point& p, double tolerance)
{
  if (!inside(r, p))
    return false;
  return !any_edge_near(r, p.y - tolerance, p.y + tolerance,
                        [&](const t_point& a, const t_point& b) { return segment_distance(p, a, b) <= tolerance; });
}

bool in_box(const t_bounds& box, const t_point& p)
{
  return p.x >= box.min_x && p.x <= box.max_x && p.y >= box.min_y && p.y <= box.max_y;
}

// Whether a corner of `a` within the box lies inside `b` deeper than the
// tolerance.
bool corner_inside(const t_standing& a, const t_standing& b, const t_bounds& box, double tolerance)
{
  for (const std::vector<t_point>& loop : a.shape->loops)
    for (const t_point& v : loop) {
      const t_point p = shifted(v, a.at);
      if (in_box(box, p) && deep_inside(b, p, tolerance))
        return true;
    }
  return false;
}

struct t_segment {
  t_point a, b;
};

bool edge_in_box(const t_point& a, const t_point& b, const t_bounds& box)
{
  return std::max(a.x, b.x) >= box.min_x && std::min(a.x, b.x) <= box.max_x && std::max(a.y, b.y) >= box.min_y &&
         std::min(a.y, b.y) <= box.max_y;
}

std::vector<t_segment> segments_in(const t_standing& r, const t_bounds& box)
{
  std::vector<t_segment> out;
  for (const std::vector<t_point>& loop : r.shape->loops)
    for (size_t i = 0; i < loop.size(); ++i) {
      const t_point a = shifted(loop[i], r.at), b = shifted(loop[(i + 1) % loop.size()], r.at);
      if (edge_in_box(a, b, box))
        out.push_back({a, b});
    }
  return out;
}

// Signed distance of p from the line through a and b.
double line_offset(const t_point& p, const t_point& a, const t_point& b)
{
  const double l = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
  return l > 0 ? cross({b.x - a.x, b.y - a.y}, {p.x - a.x, p.y - a.y}) / l : 0.0;
}

bool apart(double u, double v, double tolerance)
{
  return (u > tolerance && v < -tolerance) || (u < -tolerance && v > tolerance);
}

// Two boundaries crossing each other clearly: every end of each edge further
// than the tolerance from the other's line. Each edge of a is set only
// against the edges of b at its heights: a round part has thousands of
// edges, and every pair of them would take seconds for two discs side by
// side.
bool boundaries_cross(const std::vector<t_segment>& a, const t_standing& b, const t_bounds& box, double tolerance)
{
  for (const t_segment& s : a)
    if (any_edge_near(b, std::min(s.a.y, s.b.y) - tolerance, std::max(s.a.y, s.b.y) + tolerance,
                      [&](const t_point& ta, const t_point& tb) {
                        return edge_in_box(ta, tb, box) &&
                               apart(line_offset(ta, s.a, s.b), line_offset(tb, s.a, s.b), tolerance) &&
                               apart(line_offset(s.a, ta, tb), line_offset(s.b, ta, tb), tolerance);
                      }))
      return true;
  return false;
}

// Whether a stretch of a's boundary runs inside b deeper than the tolerance:
// each edge is cut where b's boundary meets it, and the middle of every
// piece is looked at. Parts side by side that sink into each other show
// here, where neither has a corner inside the other.
bool boundary_inside(const std::vector<t_segment>& a, const t_standing& b, const t_bounds& box, double tolerance)
{
  std::vector<double> cuts;
  for (const t_segment& s : a) {
    const t_point e{s.b.x - s.a.x, s.b.y - s.a.y};
    const double l2 = e.x * e.x + e.y * e.y;
    if (l2 <= 4.0 * tolerance * tolerance)
      continue;
    const double length = std::sqrt(l2);
    cuts.assign({0.0, 1.0});
    // b's corners near the edge, and where b's edges cross it.
    any_edge_near(b, std::min(s.a.y, s.b.y) - tolerance, std::max(s.a.y, s.b.y) + tolerance,
                  [&](const t_point& ta, const t_point& tb) {
                    if (!edge_in_box(ta, tb, box))
                      return false;
                    for (const t_point& v : {ta, tb})
                      if (std::fabs(cross(e, {v.x - s.a.x, v.y - s.a.y})) <= tolerance * length)
                        cuts.push_back(((v.x - s.a.x) * e.x + (v.y - s.a.y) * e.y) / l2);
                    const t_point f{tb.x - ta.x, tb.y - ta.y};
                    const double denominator = cross(e, f);
                    if (std::fabs(denominator) > 1e-300) {
                      const t_point w{ta.x - s.a.x, ta.y - s.a.y};
                      const double u = cross(w, f) / denominator, v = cross(w, e) / denominator;
                      if (v >= 0.0 && v <= 1.0)
                        cuts.push_back(u);
                    }
                    return false;
                  });
    std::sort(cuts.begin(), cuts.end());
    const double least = 2.0 * tolerance / length;
    for (size_t k = 1; k < cuts.size(); ++k) {
      const double from = std::max(cuts[k - 1], 0.0), to = std::min(cuts[k], 1.0);
      if (to - from <= least)
        continue;
      const double m = (from + to) / 2.0;
      if (deep_inside(b, {s.a.x + m * e.x, s.a.y + m * e.y}, tolerance))
        return true;
    }
  }
  return false;
}

t_bounds standing_box(const t_standing& r)
{
  t_bounds b = r.shape->box;
  b.min_x += r.at.x, b.max_x += r.at.x, b.min_y += r.at.y, b.max_y += r.at.y;
  return b;
}

// Whether the interiors of a part and of another part (or of the sheet's
// complement) share more than a strip of the tolerance's width.
bool standing_overlap(const t_standing& a, const t_standing& b, double tolerance)
{
  const t_bounds box_a = standing_box(a);
  t_bounds common = box_a;
  if (!b.complement) {
    const t_bounds box_b = standing_box(b);
    common.min_x = std::max(common.min_x, box_b.min_x);
    common.min_y = std::max(common.min_y, box_b.min_y);
    common.max_x = std::min(common.max_x, box_b.max_x);
    common.max_y = std::min(common.max_y, box_b.max_y);
    if (common.max_x - common.min_x <= tolerance || common.max_y - common.min_y <= tolerance)
      return false;
  }
  common.min_x -= tolerance, common.min_y -= tolerance, common.max_x += tolerance, common.max_y += tolerance;
  if (corner_inside(a, b, common, tolerance) || corner_inside(b, a, common, tolerance))
    return true;
  const std::vector<t_segment> edges_a = segments_in(a, common), edges_b = segments_in(b, common);
  return boundaries_cross(edges_a, b, common, tolerance) || boundary_inside(edges_a, b, common, tolerance) ||
         boundary_inside(edges_b, a, common, tolerance);
}

// The exact shapes of the placed orientations at one tolerance, flattened
// within the true shapes (a chord never reaches beyond an arc), so that
// only a true overlap shows; identical orientations share their outline,
// and the sheets of one size share them all: a round part flattened this
// finely has tens of thousands of corners.
class t_check_shapes {
public:
  t_check_shapes(const t_nesting_engine& engine, double tolerance)
      : engine_(engine), tolerance_(tolerance), shapes_(engine.orientation_grids.size()),
        indexes_(engine.orientation_grids.size())
  {}

  // The placement as a standing region; an empty shape when it has no
  // prepared orientation. The first call for an orientation makes its shape:
  // calls from several threads at once must only be for orientations made
  // before.
  t_standing standing_of(const t_nesting_placement& pl)
  {
    t_standing s;
    s.at = {pl.x, pl.y};
    const t_nesting_part& part = engine_.parts.records[static_cast<size_t>(pl.index)];
    const int32_t e = orientation_entry_of(part, pl.rotation_index, pl.mirrored);
    if (e < 0)
      return s;
    const auto g = static_cast<size_t>(part.index_grid[static_cast<size_t>(e)].grid_index);
    if (g >= shapes_.size())
      return s;
    if (!shapes_[g]) {
      const t_orientation_contours c = orientation_contours(engine_, part, pl.rotation_index, pl.mirrored != 0, false);
      shapes_[g] = std::make_unique<t_exact_region>(exact_region_of(c.outer, c.holes, false, tolerance_));
      indexes_[g] = std::make_unique<t_slab_index>(*shapes_[g]);
    }
    s.shape = shapes_[g].get();
    s.index = indexes_[g].get();
    return s;
  }

private:
  const t_nesting_engine& engine_;
  double tolerance_;
  std::vector<std::unique_ptr<t_exact_region>> shapes_;
  std::vector<std::unique_ptr<t_slab_index>> indexes_;
};

// One sheet's border and the shapes of the parts at its tolerance.
class t_sheet_check {
public:
  t_sheet_check(const t_nesting_stock& sheet, double tolerance, t_check_shapes& shapes)
      : tolerance_(tolerance), shapes_(shapes)
  {
    const t_orientation_contours c = sheet_contours(sheet);
    if (!c.outer.empty()) {
      // The free area's flattening contains the true one: an arc of the
      // sheet seen from outside is a chord's error further out at most.
      sheet_ = std::make_unique<t_exact_region>(exact_region_of(c.outer, c.holes, true, tolerance_));
      sheet_index_ = std::make_unique<t_slab_index>(*sheet_);
    }
  }

  bool usable() const { return sheet_ != nullptr; }
  double tolerance() const { return tolerance_; }
  t_standing standing_of(const t_nesting_placement& pl) { return shapes_.standing_of(pl); }

  // Whether the placement stands clear of the sheet's border and of every
  // region given.
  bool clear(const t_standing& s, const std::vector<t_standing>& others) const
  {
    if (!s.shape || s.shape->loops.empty())
      return false;
    const t_standing outside{sheet_.get(), {0, 0}, true, sheet_index_.get()};
    if (standing_overlap(s, outside, tolerance_))
      return false;
    return std::none_of(others.begin(), others.end(),
                        [&](const t_standing& o) { return o.shape && standing_overlap(s, o, tolerance_); });
  }

private:
  double tolerance_;
  t_check_shapes& shapes_;
  std::unique_ptr<t_exact_region> sheet_;
  std::unique_ptr<t_slab_index> sheet_index_;
};

// A sheet's grid with the parts kept on it painted over every grid
// position next to where each really stands: a place that grid calls free
// is free for the true shapes too.
struct t_repair_sheet {
  int32_t result = -1;  // index of the result sheet
  t_raster_grid grid;
  std::vector<t_nesting_placement> kept;
  std::vector<t_standing> standing;
  std::unique_ptr<t_sheet_check> check;
};

const t_raster_grid* grid_of(const t_nesting_engine& engine, const t_nesting_part& part, int32_t entry)
{
  if (entry < 0 || entry >= static_cast<int32_t>(part.index_grid.size()))
    return nullptr;
  const int32_t g = part.index_grid[static_cast<size_t>(entry)].grid_index;
  if (g < 0 || g >= static_cast<int32_t>(engine.orientation_grids.size()))
    return nullptr;
  return &engine.orientation_grids[static_cast<size_t>(g)];
}

void paint_around(const t_nesting_engine& engine, t_raster_grid& sheet, const t_nesting_placement& pl)
{
  const t_nesting_part& part = engine.parts.records[static_cast<size_t>(pl.index)];
  const t_raster_grid* g = grid_of(engine, part, orientation_entry_of(part, pl.rotation_index, pl.mirrored));
  if (!g)
    return;
  const double column = pl.x * engine.scale, row = pl.y / engine.parameters.resolution;
  const auto c0 = static_cast<int32_t>(std::floor(column)), c1 = static_cast<int32_t>(std::ceil(column));
  const auto r0 = static_cast<int32_t>(std::floor(row)), r1 = static_cast<int32_t>(std::ceil(row));
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t r = r0; r <= r1; ++r)
      paint_grid(sheet, *g, c, r);
}

// The lowest free place (then the leftmost) of the part on the sheet's
// painted grid that the exact check confirms; false when there is none.
bool free_place(const t_nesting_engine& engine, t_repair_sheet& s, const t_nesting_part& part,
                t_nesting_placement& found)
{
  bool any = false;
  int32_t best_row = 0, best_column = 0;
  const int32_t entries = std::min<int32_t>(part.num_positions_1x, static_cast<int32_t>(part.index_grid.size()));
  for (int32_t e = 0; e < entries; ++e) {
    const t_raster_grid* g = grid_of(engine, part, e);
    if (!g || g->num_rows > s.grid.num_rows)
      continue;
    int32_t column = 0, row = 0, limit = s.grid.num_rows - g->num_rows;
    t_grid_position cache{0, -1};
    if (!find_first_fit(s.grid, *g, column, row, limit, cache))
      continue;
    if (any && (row > best_row || (row == best_row && column >= best_column)))
      continue;
    const t_nesting_placement candidate = placement_of(part, part.index_grid[static_cast<size_t>(e)],
                                                       column / engine.scale, row * engine.parameters.resolution);
    if (!s.check->clear(s.check->standing_of(candidate), s.standing))
      continue;
    any = true;
    best_row = row;
    best_column = column;
    found = position_of(candidate);
  }
  return any;
}

}  // namespace

double exact_check_tolerance(const t_nesting_engine& engine, const t_nesting_stock& sheet)
{
  double extent = 0;
  const t_orientation_contours c = sheet_contours(sheet);
  for (const t_raster_edge& e : c.outer)
    extent = std::max({extent, std::fabs(e.start_x), std::fabs(e.start_y)});
  return std::max(2.0 * engine.parameters.precision, 1e-8 * extent);
}

std::vector<int32_t> overlapping_placements(const t_nesting_engine& engine, const t_nesting_result_sheet& sheet)
{
  std::vector<int32_t> out;
  const t_nesting_stock& stock = engine.sheets.records[static_cast<size_t>(sheet.sheet_index)];
  const double tolerance = exact_check_tolerance(engine, stock);
  t_check_shapes shapes(engine, tolerance);
  t_sheet_check check(stock, tolerance, shapes);
  if (!check.usable())
    return out;
  std::vector<t_standing> earlier;
  for (size_t i = 0; i < sheet.placements.size(); ++i) {
    const t_standing s = check.standing_of(sheet.placements[i]);
    if (!check.clear(s, earlier))
      out.push_back(static_cast<int32_t>(i));
    earlier.push_back(s);
  }
  return out;
}

int32_t repair_overlaps(t_nesting_engine& engine, t_search_pool* pool)
{
  t_nesting_results& results = engine.results;
  if (engine.parameters.cutter_type != 0 || results.sheets.empty())
    return 0;
  std::vector<t_repair_sheet> sheets(results.sheets.size());
  std::vector<std::pair<double, std::unique_ptr<t_check_shapes>>> shapes;
  for (size_t r = 0; r < results.sheets.size(); ++r) {
    const t_nesting_result_sheet& result = results.sheets[r];
    const t_nesting_stock& stock = engine.sheets.records[static_cast<size_t>(result.sheet_index)];
    const double tolerance = exact_check_tolerance(engine, stock);
    auto same = std::find_if(shapes.begin(), shapes.end(), [&](const auto& t) { return t.first == tolerance; });
    if (same == shapes.end()) {
      shapes.emplace_back(tolerance, std::make_unique<t_check_shapes>(engine, tolerance));
      same = shapes.end() - 1;
    }
    t_repair_sheet& s = sheets[r];
    s.result = static_cast<int32_t>(r);
    s.check = std::make_unique<t_sheet_check>(stock, tolerance, *same->second);
    if (!s.check->usable() || stock.index_grid < 0 ||
        stock.index_grid >= static_cast<int32_t>(engine.sheet_grids.size()))
      return 0;  // nothing to check against (no prepared sheet shape)
    // Every shape is made here, before the sheets are checked side by side.
    for (const t_nesting_placement& pl : result.placements)
      s.standing.push_back(s.check->standing_of(pl));
  }
  // Earlier placements stay; a later one that overlaps them moves. The
  // sheets are checked on the run's threads, each sheet by one of them.
  std::vector<std::vector<bool>> overlapping(sheets.size());
  std::atomic<size_t> next_sheet{0};
  const auto check_sheets = [&] {
    for (size_t r = next_sheet++; r < sheets.size(); r = next_sheet++) {
      t_repair_sheet& s = sheets[r];
      std::vector<t_standing> all = std::move(s.standing);
      s.standing.clear();
      overlapping[r].assign(all.size(), false);
      for (size_t i = 0; i < all.size(); ++i) {
        if (s.check->clear(all[i], s.standing))
          s.standing.push_back(all[i]);
        else
          overlapping[r][i] = true;
      }
    }
  };
  if (pool != nullptr && pool->thread_count() > 1 && sheets.size() > 1)
    pool->run_round([&](t_evaluation_workspace&, bool) { check_sheets(); }, [] {});
  else
    check_sheets();
  std::vector<t_nesting_placement> moving;
  std::vector<size_t> moving_from;
  for (size_t r = 0; r < sheets.size(); ++r) {
    const std::vector<t_nesting_placement>& placements = results.sheets[r].placements;
    for (size_t i = 0; i < placements.size(); ++i)
      if (overlapping[r][i]) {
        moving.push_back(position_of(placements[i]));
        moving_from.push_back(r);
      } else {
        sheets[r].kept.push_back(position_of(placements[i]));
      }
  }
  if (moving.empty())
    return 0;
  // The grids are painted only when a part has to move: painting every part
  // of a full sheet costs far more than the check, and the check runs after
  // every run, also right after a Stop, which must end at once. A stopped
  // run does not look for new places at all: its overlapping parts are
  // left unplaced, and the run says that not all were placed.
  const bool stopped = engine.stop_flag.load();
  for (size_t r = 0; r < sheets.size() && !stopped; ++r) {
    t_repair_sheet& s = sheets[r];
    const t_nesting_stock& stock = engine.sheets.records[static_cast<size_t>(results.sheets[r].sheet_index)];
    s.grid = engine.sheet_grids[static_cast<size_t>(stock.index_grid)];
    for (const t_nesting_placement& pl : s.kept)
      paint_around(engine, s.grid, pl);
  }
  for (size_t m = 0; m < moving.size() && !engine.stop_flag.load(); ++m) {
    const t_nesting_part& part = engine.parts.records[static_cast<size_t>(moving[m].index)];
    // Its own sheet first, then the others in result order.
    std::vector<size_t> order = {moving_from[m]};
    for (size_t r = 0; r < sheets.size(); ++r)
      if (r != moving_from[m])
        order.push_back(r);
    for (size_t r : order) {
      t_repair_sheet& s = sheets[r];
      t_nesting_placement found;
      if (!free_place(engine, s, part, found))
        continue;
      s.standing.push_back(s.check->standing_of(found));
      paint_around(engine, s.grid, found);
      s.kept.push_back(std::move(found));
      break;
    }
  }
  // The result sheets again from what each keeps; parts left out are
  // unplaced.
  std::vector<t_nesting_result_sheet> old = std::move(results.sheets);
  results.sheets.clear();
  results.part_sheet.assign(static_cast<size_t>(results.part_count), results.sheet_count);
  results.sheet_result.assign(static_cast<size_t>(results.sheet_count), results.sheet_count);
  results.placed_total = 0;
  results.placed_area = 0;
  for (size_t r = 0; r < sheets.size(); ++r) {
    t_nesting_candidate best;
    best.tolerance = engine.parameters.precision;
    best.evaluated = 1;
    for (t_nesting_placement& pl : sheets[r].kept) {
      best.placed_area += engine.parts.records[static_cast<size_t>(pl.index)].area;
      best.placements.push_back(std::move(pl));
    }
    best.placed_count = static_cast<int32_t>(best.placements.size());
    best.part_count = best.placed_count;
    if (best.placed_count > 0)
      append_result_sheet(engine, best, old[r].sheet_index, results);
  }
  return static_cast<int32_t>(moving.size());
}
