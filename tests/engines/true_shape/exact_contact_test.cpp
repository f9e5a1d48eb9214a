#include "engines/true_shape/exact_contact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>

#include "checks/true_shape_checker.h"

namespace {

t_raster_contour straight_contour(const std::vector<t_point>& points)
{
  t_raster_contour c;
  for (size_t i = 0; i < points.size(); ++i) {
    const t_point& a = points[i];
    const t_point& b = points[(i + 1) % points.size()];
    t_raster_edge e;
    e.start_x = a.x, e.start_y = a.y, e.end_x = b.x, e.end_y = b.y;
    c.push_back(e);
  }
  return c;
}

t_shape polygon_shape(const std::vector<t_point>& loop, const t_point& at)
{
  t_shape s;
  s.polygon = std::make_unique<t_polygon>();
  s.polygon->allocate(static_cast<int>(loop.size()));
  for (size_t i = 0; i < loop.size(); ++i)
    s.polygon->vertices[i].set(0, loop[i].x + at.x, loop[i].y + at.y);
  s.polygon->rebuild_edges(1e-9);
  s.polygon->update_bounds();
  return s;
}

// The flattened outlines as the checker's regions: they contain the true
// shapes, so what holds for them holds for the shapes.
t_checked_region checked(const t_exact_region& r, const t_point& at)
{
  t_checked_region c;
  c.outer = polygon_shape(r.loops[0], at);
  for (size_t h = 1; h < r.loops.size(); ++h)
    c.holes.push_back(polygon_shape(r.loops[h], at));
  return c;
}

TEST(ExactContact, TravelStopsAtTheFirstContactAndIgnoresGrazing)
{
  const t_exact_region square = exact_region_of(straight_contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {}, true, 0.01);
  const t_exact_region triangle = exact_region_of(straight_contour({{0, 0}, {10, 0}, {5, 8}}), {}, true, 0.01);
  struct t_case {
    const char* name;
    const t_exact_region* moving;
    t_point moving_at;
    const t_exact_region* obstacle;
    t_point obstacle_at;
    t_point d;
    double expected;
  };
  const t_case cases[] = {
      {"square onto square", &square, {3, 25}, &square, {0, 0}, {0, -1}, 15},
      {"square beside square slides past", &square, {10, 25}, &square, {0, 0}, {0, -1}, 1e6},
      {"square onto triangle apex", &square, {0, 20}, &triangle, {0, 0}, {0, -1}, 12},
      {"triangle apex under square", &triangle, {0, -20}, &square, {0, 0}, {0, 1}, 12},
      {"triangle flank against square", &triangle, {12, 0}, &square, {0, 0}, {-1, 0}, 2 + 5.0 / 8.0 * 0 + 0},
      {"touching, moving away", &square, {0, 10}, &square, {0, 0}, {0, 1}, 1e6},
      {"touching, moving in", &square, {0, 10}, &square, {0, 0}, {0, -1}, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(free_travel(*c.moving, c.moving_at, *c.obstacle, c.obstacle_at, c.d, 1e6, 1e-9), c.expected, 1e-9);
  }
}

// A part resting one tolerance from a sheet's corner, the sheet's corner off
// the axes by rounding: the part is stopped there, whether the contact is
// taken as a corner or as an edge.
TEST(ExactContact, PartsNearASheetCornerStayInside)
{
  const double tolerance = 4e-6;
  const t_exact_region sheet = complement_of(exact_region_of(
      straight_contour({{8.2e-13, 0}, {2550, 1.56e-13}, {2550.0000000000009, 13392}, {0, 13392}}), {}, false, 0.01));
  const t_exact_region part = exact_region_of(
      straight_contour({{0, 0}, {1078, 11}, {1097, 112}, {1049, 407}, {930, 360}, {10, 292}}), {}, true, 0.01);
  for (const double x : {tolerance, 1.0000001 * tolerance, 0.9999999 * tolerance, 19.38}) {
    SCOPED_TRACE(x);
    EXPECT_LE(free_travel(part, {x, 0}, sheet, {0, 0}, {0, -1}, 1e300, tolerance), tolerance);
    EXPECT_NEAR(free_travel(part, {x, 0}, sheet, {0, 0}, {-1, 0}, 1e300, tolerance), x, 2 * tolerance);
  }
}

// A part slides into a notch of another, and a small part inside a hole of
// a frame stops at the hole's border.
TEST(ExactContact, TravelRespectsNotchesAndHoles)
{
  const t_exact_region u_shape = exact_region_of(
      straight_contour({{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 5}, {10, 5}, {10, 20}, {0, 20}}), {}, true, 0.01);
  const t_exact_region peg = exact_region_of(straight_contour({{0, 0}, {8, 0}, {8, 30}, {0, 30}}), {}, true, 0.01);
  EXPECT_NEAR(free_travel(peg, {11, 40}, u_shape, {0, 0}, {0, -1}, 1e6, 1e-9), 35, 1e-9);
  EXPECT_NEAR(free_travel(peg, {9, 40}, u_shape, {0, 0}, {0, -1}, 1e6, 1e-9), 20, 1e-9);

  const t_exact_region frame =
      exact_region_of(straight_contour({{0, 0}, {40, 0}, {40, 40}, {0, 40}}),
                      {straight_contour({{10, 10}, {30, 10}, {30, 30}, {10, 30}})}, true, 0.01);
  const t_exact_region small = exact_region_of(straight_contour({{0, 0}, {5, 0}, {5, 5}, {0, 5}}), {}, true, 0.01);
  EXPECT_NEAR(free_travel(small, {15, 20}, frame, {0, 0}, {0, -1}, 1e6, 1e-9), 10, 1e-9);
  EXPECT_NEAR(free_travel(small, {15, 20}, frame, {0, 0}, {-1, 0}, 1e6, 1e-9), 5, 1e-9);
  EXPECT_NEAR(free_travel(frame, {0, 0}, small, {15, 20}, {0, 1}, 1e6, 1e-9), 10, 1e-9);
}

// An arc that bulges out of a part is flattened outside it, one that cuts
// into a sheet's free area is flattened inside that area: both sides keep
// clear of the true arc.
TEST(ExactContact, ArcsAreFlattenedToTheSafeSide)
{
  const double r = 10;
  t_raster_contour disc = circle_raster_contour(0, 0, r);
  const t_exact_region part = exact_region_of(disc, {}, true, 0.01);
  const t_exact_region sheet = exact_region_of(disc, {}, false, 0.01);
  double least_part = 1e9, most_sheet = 0;
  for (const t_point& p : part.loops[0])
    least_part = std::min(least_part, std::hypot(p.x, p.y));
  for (const t_point& p : sheet.loops[0])
    most_sheet = std::max(most_sheet, std::hypot(p.x, p.y));
  // Part vertices lie on or outside the circle (chords between them stay
  // outside); sheet vertices on it (chords inside). The part's outline
  // reaches exactly as far as the circle, as its raster does.
  EXPECT_GE(least_part, r - 1e-9);
  EXPECT_LE(most_sheet, r + 1e-9);
  EXPECT_NEAR(part.box.min_x, -r, 1e-9);
  EXPECT_NEAR(part.box.max_x, r, 1e-9);
  EXPECT_NEAR(part.box.min_y, -r, 1e-9);
  EXPECT_NEAR(part.box.max_y, r, 1e-9);
}

// Random parts spread over a sheet with holes are compacted; the layout stays
// valid for the checker and the parts end lower down.
TEST(ExactContact, CompactionKeepsLayoutsValidAndLowersThem)
{
  std::mt19937 random(7);
  const auto uniform = [&](double a, double b) { return a + (b - a) * (random() % 10000) / 10000.0; };
  // A 4 x 7 grid of 50 x 50 cells; the sheet's holes lie in cells 5 and 10,
  // which stay empty, and one part starts in each other cell.
  const std::vector<t_point> triangle_hole = {{60, 60}, {90, 60}, {75, 90}};
  const t_raster_contour sheet_outer = straight_contour({{0, 0}, {200, 0}, {200, 350}, {0, 350}});
  const std::vector<t_raster_contour> sheet_holes = {straight_contour(triangle_hole),
                                                     circle_raster_contour(125, 125, 12)};
  const t_exact_region container = complement_of(exact_region_of(sheet_outer, sheet_holes, false, 0.01));
  t_checked_region sheet;
  sheet.outer = polygon_shape({{0, 0}, {200, 0}, {200, 350}, {0, 350}}, {0, 0});
  sheet.holes.push_back(polygon_shape(triangle_hole, {0, 0}));
  t_shape round_hole;
  round_hole.circle = std::make_unique<t_circle>();
  round_hole.circle->set(125, 125, 12);
  sheet.holes.push_back(std::move(round_hole));
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    std::vector<t_exact_region> shapes;
    for (int i = 0; i < 28; ++i) {
      const double w = uniform(8, 40), h = uniform(8, 40);
      switch (i % 4) {
      case 0: shapes.push_back(exact_region_of(straight_contour({{0, 0}, {w, 0}, {w / 3, h}}), {}, true, 0.01)); break;
      case 1:
        shapes.push_back(exact_region_of(
            straight_contour({{0, 0}, {w, 0}, {w, h / 3}, {w / 3, h / 3}, {w / 3, h}, {0, h}}), {}, true, 0.01));
        break;
      case 2: shapes.push_back(exact_region_of(circle_raster_contour(w / 2, w / 2, w / 2), {}, true, 0.01)); break;
      default:
        shapes.push_back(
            exact_region_of(straight_contour({{0, h / 2}, {w / 2, 0}, {w, h / 2}, {w / 2, h}}), {}, true, 0.01));
        break;
      }
    }
    std::vector<t_exact_piece> pieces;
    double before = 0;
    for (int i = 0; i < 28; ++i) {
      if (i == 5 || i == 10)
        continue;
      const t_exact_region& s = shapes[static_cast<size_t>(i)];
      const double cx = 50.0 * (i % 4), cy = 50.0 * (i / 4);
      pieces.push_back({&s, {cx + uniform(0, 50 - s.box.max_x), cy + uniform(0, 50 - s.box.max_y)}});
      before += pieces.back().at.y;
    }
    compact_layout(pieces, container, 1e-7);
    double after = 0;
    std::vector<t_checked_region> regions;
    for (const t_exact_piece& p : pieces) {
      after += p.at.y;
      regions.push_back(checked(*p.shape, p.at));
    }
    t_true_shape_check_options o;
    o.tolerance = 1e-6;
    EXPECT_EQ(describe_true_shape_violations(check_true_shape_sheet(sheet, regions, o)), "");
    EXPECT_LT(after, before - 100);
  }
}

// A stop ends the slide at once: the places are the ones the pieces had
// (valid, as the raster found them), not a half-moved piece.
TEST(ExactContact, AStoppedSlideLeavesEveryPieceWhereItWas)
{
  const t_exact_region container =
      complement_of(exact_region_of(straight_contour({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), {}, false, 0.01));
  const t_exact_region square = exact_region_of(straight_contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {}, true, 0.01);
  std::vector<t_exact_piece> pieces = {{&square, {40, 50}}, {&square, {70, 20}}};
  const std::atomic<bool> stop{true};
  compact_layout(pieces, container, 1e-7, &stop);
  EXPECT_EQ(pieces[0].at.x, 40);
  EXPECT_EQ(pieces[0].at.y, 50);
  EXPECT_EQ(pieces[1].at.x, 70);
  EXPECT_EQ(pieces[1].at.y, 20);
  // Without a stop the same pieces go down and left.
  compact_layout(pieces, container, 1e-7);
  EXPECT_LT(pieces[0].at.y, 1);
  EXPECT_LT(pieces[1].at.y, 1);
}

// A piece that lands on a slope goes on down along it: straight down and
// straight left would both leave it up there.
TEST(ExactContact, APieceOnASlopeSlidesDownAlongIt)
{
  const t_exact_region container =
      complement_of(exact_region_of(straight_contour({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), {}, false, 0.01));
  const t_exact_region wedge = exact_region_of(straight_contour({{0, 0}, {60, 0}, {0, 60}}), {}, true, 0.01);
  const t_exact_region square = exact_region_of(straight_contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {}, true, 0.01);
  std::vector<t_exact_piece> pieces = {{&wedge, {0, 0}}, {&square, {10, 55}}};
  compact_layout(pieces, container, 1e-7);
  EXPECT_EQ(pieces[0].at.x, 0);
  EXPECT_EQ(pieces[0].at.y, 0);
  EXPECT_LT(pieces[1].at.y, 1);
  EXPECT_GT(pieces[1].at.x, 59);
}

// Where a slide ends depends on the order of its moves. Straight down
// first, a part may stay up where going left first, or down a slope
// shallower than half a right angle, takes it lower; the lowest end is kept.
TEST(ExactContact, TheSlideKeepsTheOrderOfMovesThatEndsLowest)
{
  const t_raster_contour sheet_outer = straight_contour({{0, 0}, {40, 0}, {40, 200}, {0, 200}});
  const t_exact_region container = complement_of(exact_region_of(sheet_outer, {}, false, 0.01));
  t_checked_region sheet;
  sheet.outer = polygon_shape({{0, 0}, {40, 0}, {40, 200}, {0, 200}}, {0, 0});
  struct t_start {
    std::vector<t_point> outline;
    t_point at;
  };
  struct t_case {
    const char* name;
    std::vector<t_start> pieces;
    double top;  // down first, the top stays higher than this
  };
  const t_case cases[] = {
      // Straight down, the block lands on the wedge's slope at 7.5 and
      // stays there: the slope is too shallow for the half-right-angle
      // slant. Along a flatter slant it goes on down to the floor.
      {"shallow slope",
       {{{{0, 0}, {20, 0}, {0, 15}}, {5, 5}}, {{{0, 0}, {15, 0}, {15, 10}, {0, 10}}, {10, 35}}},
       15 + 1e-3},
      // Straight down, the small wedge lands beside the block and the wide
      // slab on both; left first, the wedge goes on top of the block and
      // the slab reaches the floor beside it.
      {"left first",
       {{{{0, 0}, {10, 0}, {10, 15}, {0, 15}}, {30, 5}},
        {{{0, 0}, {5, 0}, {0, 10}}, {20, 35}},
        {{{0, 0}, {25, 0}, {25, 15}, {0, 15}}, {0, 65}}},
       25 + 1e-3},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<t_exact_region> shapes;
    for (const t_start& s : c.pieces)
      shapes.push_back(exact_region_of(straight_contour(s.outline), {}, true, 0.01));
    std::vector<t_exact_piece> pieces;
    for (size_t i = 0; i < shapes.size(); ++i)
      pieces.push_back({&shapes[i], c.pieces[i].at});
    compact_layout(pieces, container, 1e-7);
    double top = 0;
    std::vector<t_checked_region> regions;
    for (const t_exact_piece& p : pieces) {
      top = std::max(top, p.at.y + p.shape->box.max_y);
      regions.push_back(checked(*p.shape, p.at));
    }
    EXPECT_LT(top, c.top);
    t_true_shape_check_options o;
    o.tolerance = 1e-6;
    EXPECT_EQ(describe_true_shape_violations(check_true_shape_sheet(sheet, regions, o)), "");
  }
}

bool inside(const std::vector<t_point>& c, const t_point& p)
{
  bool in = false;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
    const t_point& a = c[i];
    const t_point& b = c[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

double boundary_distance(const std::vector<t_point>& c, const t_point& p)
{
  double best = 1e300;
  for (size_t i = 0; i < c.size(); ++i) {
    const t_point& a = c[i];
    const t_point& b = c[(i + 1) % c.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

std::vector<t_point> placed(const std::vector<t_point>& loop, const t_point& at)
{
  std::vector<t_point> out;
  for (const t_point& p : loop)
    out.push_back({p.x + at.x, p.y + at.y});
  return out;
}

// How deep the outline of a reaches into b, sampled densely along a's edges.
double depth_into(const std::vector<t_point>& a, const std::vector<t_point>& b)
{
  double worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const t_point& p = a[i];
    const t_point& q = a[(i + 1) % a.size()];
    for (int k = 0; k < 64; ++k) {
      const t_point s{p.x + (q.x - p.x) * k / 64.0, p.y + (q.y - p.y) * k / 64.0};
      if (inside(b, s))
        worst = std::max(worst, boundary_distance(b, s));
    }
  }
  return worst;
}

double overlap_depth(const std::vector<t_point>& a, const std::vector<t_point>& b)
{
  return std::max(depth_into(a, b), depth_into(b, a));
}

// Star-shaped polygons on a coarse integer grid: many edges in line with
// others and corners meeting corners, which is where travel is easily got
// wrong.
std::vector<t_point> random_polygon(std::mt19937& random)
{
  const int n = 3 + static_cast<int>(random() % 6);
  std::vector<std::pair<double, t_point>> points;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * 3.14159265358979 * (k + 0.25 + 0.5 * (random() % 100) / 100.0) / n;
    const double r = 2.0 + static_cast<double>(random() % 4);
    points.push_back({a, {std::round(4.0 + r * std::cos(a)), std::round(4.0 + r * std::sin(a))}});
  }
  std::vector<t_point> loop;
  for (const auto& p : points)
    if (loop.empty() || (p.second.x != loop.back().x || p.second.y != loop.back().y))
      loop.push_back(p.second);
  if (loop.size() > 1 && loop.front().x == loop.back().x && loop.front().y == loop.back().y)
    loop.pop_back();
  return loop;
}

// Two random polygons as regions; false when either is too small to judge.
bool random_pair(std::mt19937& random, t_exact_region& ra, t_exact_region& rb)
{
  const std::vector<t_point> a = random_polygon(random), b = random_polygon(random);
  if (a.size() < 3 || b.size() < 3 || std::fabs(signed_area(a)) < 1 || std::fabs(signed_area(b)) < 1)
    return false;
  ra = exact_region_of(straight_contour(a), {}, true, 0.01);
  rb = exact_region_of(straight_contour(b), {}, true, 0.01);
  return true;
}

// Random pairs of star-shaped polygons on a coarse grid, starting apart or
// touching (edges in line, corners on corners, a tolerance off): moving by
// the travel found never makes them overlap.
TEST(ExactContact, TravelNeverLeadsIntoOverlap)
{
  std::mt19937 random(11);
  const double tolerance = 1e-6;
  const t_point directions[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  int checked = 0;
  for (int round = 0; round < 20000; ++round) {
    t_exact_region ra, rb;
    if (!random_pair(random, ra, rb))
      continue;
    // Start apart or touching, on the grid or a tolerance off it.
    const t_point at{static_cast<double>(static_cast<int>(random() % 17) - 8) + (random() % 3 == 0 ? tolerance : 0.0),
                     static_cast<double>(static_cast<int>(random() % 17) - 8)};
    if (overlap_depth(placed(ra.loops[0], at), rb.loops[0]) > 0)
      continue;
    for (const t_point& d : directions) {
      const double t = free_travel(ra, at, rb, {0, 0}, d, 30, tolerance);
      const double moved = std::max(0.0, t - tolerance);
      const t_point to{at.x + d.x * moved, at.y + d.y * moved};
      const double depth = overlap_depth(placed(ra.loops[0], to), rb.loops[0]);
      ++checked;
      if (depth > 2 * tolerance) {
        ADD_FAILURE() << "round " << round << " direction (" << d.x << ", " << d.y << ") travel " << t << " depth "
                      << depth;
        return;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// The same random pairs with a coarse tolerance, starting a fraction of it
// beside or inside each other's lines: the travel may stop early but never
// lets one sink into the other beyond rounding.
TEST(ExactContact, ACoarseToleranceOnlyRoundsGapsUp)
{
  std::mt19937 random(12);
  const double tolerance = 0.01;
  const double offsets[] = {0.0, tolerance / 3, -tolerance / 3, tolerance, -tolerance / 2};
  const t_point directions[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  int checked = 0;
  for (int round = 0; round < 20000; ++round) {
    t_exact_region ra, rb;
    if (!random_pair(random, ra, rb))
      continue;
    const t_point at{static_cast<double>(static_cast<int>(random() % 17) - 8) + offsets[random() % 5],
                     static_cast<double>(static_cast<int>(random() % 17) - 8) + offsets[random() % 5]};
    const double start_depth = overlap_depth(placed(ra.loops[0], at), rb.loops[0]);
    if (start_depth > 0)
      continue;
    for (const t_point& d : directions) {
      const double t = free_travel(ra, at, rb, {0, 0}, d, 30, tolerance);
      const double moved = std::max(0.0, t - tolerance);
      const t_point to{at.x + d.x * moved, at.y + d.y * moved};
      const double depth = overlap_depth(placed(ra.loops[0], to), rb.loops[0]);
      ++checked;
      if (depth > 1e-9) {
        ADD_FAILURE() << "round " << round << " at (" << at.x << ", " << at.y << ") direction (" << d.x << ", " << d.y
                      << ") travel " << t << " depth " << depth;
        return;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// Straight-edged parts that pass each other's corners closer than the
// tolerance: standing the least bit inside, a part must stop where the
// corners meet; standing on the line or outside, it slides past. A tolerance
// as coarse as a slide step's lets neither sink into the other.
TEST(ExactContact, CornersPassingWithinTheToleranceNeverSinkIn)
{
  const double tolerance = 0.003;
  const t_exact_region square = exact_region_of(straight_contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), {}, true, 0.01);
  // Arrow heads pointing at each other across the path: their tips cross
  // when the moving one passes the other's tip on the inner side.
  const t_exact_region right_arrow = exact_region_of(straight_contour({{0, 0}, {10, 5}, {0, 10}}), {}, true, 0.01);
  const t_exact_region left_arrow = exact_region_of(straight_contour({{0, 5}, {10, 0}, {10, 10}}), {}, true, 0.01);
  struct t_case {
    const char* name;
    const t_exact_region* moving;
    t_point moving_at;
    const t_exact_region* obstacle;
    t_point d;
    double expected;  // the travel; 1e6 for none
  };
  const t_case cases[] = {
      {"square beside a square, a third of the tolerance inside",
       &square,
       {10 - tolerance / 3, 25},
       &square,
       {0, -1},
       15},
      {"the same on the other side", &square, {-10 + tolerance / 3, 25}, &square, {0, -1}, 15},
      {"the same moving left", &square, {25, 10 - tolerance / 3}, &square, {-1, 0}, 15},
      {"square beside a square, on the line", &square, {10, 25}, &square, {0, -1}, 1e6},
      {"square beside a square, a third of the tolerance apart",
       &square,
       {10 + tolerance / 3, 25},
       &square,
       {0, -1},
       1e6},
      {"arrow tips crossing by half the tolerance", &right_arrow, {-10 + tolerance / 2, 30}, &left_arrow, {0, -1}, 30},
      {"arrow tips a tolerance apart", &right_arrow, {-10 - tolerance, 30}, &left_arrow, {0, -1}, 1e6},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t = free_travel(*c.moving, c.moving_at, *c.obstacle, {0, 0}, c.d, 1e6, tolerance);
    if (c.expected >= 1e6)
      EXPECT_EQ(t, 1e6);
    else
      EXPECT_LE(t, c.expected + tolerance / 100);
    // Moving by the travel found never makes them overlap.
    const double moved = std::max(0.0, t - tolerance);
    if (moved < 1e5) {
      const t_point to{c.moving_at.x + c.d.x * moved, c.moving_at.y + c.d.y * moved};
      EXPECT_LE(overlap_depth(placed(c.moving->loops[0], to), c.obstacle->loops[0]), 1e-9);
    }
  }
}

}  // namespace
