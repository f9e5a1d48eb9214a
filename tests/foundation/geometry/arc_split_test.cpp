/*
 * Checks that cutting a polygon's arcs at their highest and lowest points leaves pieces that only
 * rise or only fall. A helper asks the polygon how much room to reserve, sizes two output arrays
 * from the answer, then has the split fill them and report how many entries it wrote. One test
 * compares counts and split points with hand-worked contours; the other runs 400 random arcs and
 * checks the pieces and the reserved room. Both judge an arc piece by sampling heights along it
 * and by its joint with the next point.
 */
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/polygon.h"
#include "support/geometry_predicates.h"

namespace {

constexpr double tol = 1e-6;

// Only the first count entries of points and edges hold results. The vectors are longer than that,
// so loops must stop at count and not at size().
struct split_result {
  int reserved = 0;
  int count = 0;
  std::vector<t_point> points;
  std::vector<t_polygon_edge> edges;
};

split_result split(const t_polygon& p)
{
  split_result r;
  // The counting call has to come first, because its result sizes the arrays that the split writes
  // through raw pointers. The extra element keeps both arrays non-empty even when nothing is
  // reserved.
  p.count_vertices_after_arc_split(r.reserved, tol);
  r.points.resize(static_cast<std::size_t>(r.reserved) + 1);
  r.edges.resize(static_cast<std::size_t>(r.reserved) + 1);
  p.split_arcs_at_top_and_bottom(r.points.data(), r.edges.data(), r.count, tol);
  return r;
}

// A one-arc contour: the arc from s to e about c, closed by a straight edge.
t_polygon single_arc(t_point s, t_point e, t_point c, int direction)
{
  t_polygon p = make_test_polygon({s, e});
  make_test_arc(p, 0, c, direction);
  return p;
}

// Every arc piece must rise or fall monotonically: its sampled heights never turn.
::testing::AssertionResult pieces_are_monotone(const split_result& r)
{
  for (int j = 0; j < r.count; ++j) {
    const t_polygon_edge& piece = r.edges[static_cast<std::size_t>(j)];
    if (!piece.is_arc)
      continue;
    t_polygon_edge e = piece;
    e.update_angles(1e-9);
    const std::vector<t_point> pts = sample_edge(e, e.start_point, e.end_point, 200);
    int rising = 0, falling = 0;
    for (std::size_t k = 1; k < pts.size(); ++k) {
      // Near a top or bottom neighbouring samples have almost the same height, so steps below 1e-9
      // count as neither rising nor falling. Otherwise rounding alone could make a good piece seem
      // to turn.
      if (pts[k].y > pts[k - 1].y + 1e-9)
        ++rising;
      if (pts[k].y < pts[k - 1].y - 1e-9)
        ++falling;
    }
    if (rising && falling)
      return ::testing::AssertionFailure()
             << "piece " << j << " turns (start angle " << e.start_angle << ", sweep " << e.sweep_angle << ")";
    // The modulo wraps the last piece round to point 0, so the contour must also close.
    const t_point next = r.points[static_cast<std::size_t>((j + 1) % r.count)];
    if (std::fabs(piece.end_point.x - next.x) > 1e-12 || std::fabs(piece.end_point.y - next.y) > 1e-12)
      return ::testing::AssertionFailure() << "piece " << j << " does not end where the next starts";
  }
  return ::testing::AssertionSuccess();
}

TEST(ArcSplit, ListedCases)
{
  struct row {
    const char* name;
    t_polygon p;
    int pieces;
    std::vector<t_point> split_points;
  };
  // The piece count includes the straight closing edge. The upper half runs from 0 to 180 degrees
  // and is cut at 90, giving two arcs and a line, so 3. The almost full circle starts near 186
  // degrees and passes 270 and 90, giving three arcs and a line, so 4. An arc that merely ends at
  // the top is not cut there.
  const row rows[] = {
      {"upper half ccw", single_arc({1, 0}, {-1, 0}, {0, 0}, 0), 3, {{0, 1}}},
      {"short arc through the left", single_arc({-0.995, 0.0999}, {-0.995, -0.0999}, {0, 0}, 0), 2, {}},
      {"almost full circle", single_arc({-0.995, -0.0999}, {-0.995, 0.0999}, {0, 0}, 0), 4, {{0, -1}, {0, 1}}},
      {"clockwise through the bottom", single_arc({1, 0}, {-1, 0}, {0, 0}, 1), 3, {{0, -1}}},
      {"ends straight above the centre", single_arc({1, 0}, {0, 1}, {0, 0}, 0), 2, {}},
      // 270 degrees from the top, counter-clockwise: passes the bottom inside.
      {"starts straight above the centre", single_arc({0, 1}, {1, 0}, {0, 0}, 0), 3, {{0, -1}}},
      {"clockwise from the bottom", single_arc({0, -1}, {1, 0}, {0, 0}, 1), 3, {{0, 1}}},
      {"straight triangle", make_test_polygon({{0, 0}, {2, 0}, {1, 3}}), 3, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const split_result s = split(r.p);
    EXPECT_EQ(s.count, r.pieces);
    EXPECT_GE(s.reserved, s.count);
    EXPECT_TRUE(pieces_are_monotone(s));
    // The split points follow the arc's start, in order.
    for (std::size_t k = 0; k < r.split_points.size(); ++k) {
      EXPECT_NEAR(s.points[k + 1].x, r.split_points[k].x, 1e-5);
      EXPECT_NEAR(s.points[k + 1].y, r.split_points[k].y, 1e-5);
    }
    // Only the triangle has three vertices. With no arc to cut, its corners must come through bit
    // for bit, hence the exact comparison.
    if (r.p.count == 3) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.points[static_cast<std::size_t>(i)].x, r.p.vertices[i].x);
        EXPECT_EQ(s.edges[static_cast<std::size_t>(i)].is_arc, 0);
      }
    }
  }
}

// Property: for random arcs of both directions, with end points often placed exactly
// above or below the centre, the pieces are y-monotone and fit the reserved count.
TEST(ArcSplit, RandomArcsGiveMonotonePieces)
{
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  const double quadrant_angles[] = {0, 90, 180, 270};
  for (int trial = 0; trial < 400; ++trial) {
    auto pick_angle = [&]() { return unit(rng) < 0.3 ? quadrant_angles[rng() % 4] : unit(rng) * 360; };
    const double a = pick_angle();
    double b = pick_angle();
    // Nearly equal angles would leave it unclear whether the arc is empty or a full turn, so the
    // end moves to the opposite side: 90 and 90 become 90 and 270.
    if (std::fabs(a - b) < 1e-3)
      b = std::fmod(a + 180, 360);
    const t_point c{unit(rng) * 10, unit(rng) * 10};
    const double r = 0.5 + unit(rng) * 5;
    auto at = [&](double deg) {
      return t_point{c.x + r * std::cos(deg * k_pi / 180), c.y + r * std::sin(deg * k_pi / 180)};
    };
    t_point s = at(a);
    t_point e = at(b);
    // Exactly above or below: same x as the centre.
    if (a == 90 || a == 270)
      s.x = c.x;
    if (b == 90 || b == 270)
      e.x = c.x;
    // The third vertex lies one degree past b on the same circle. The second arc therefore spans 1
    // degree counter-clockwise but 359 clockwise, which passes both the top and the bottom. It
    // takes its direction from edge 0, so that arc must be made first.
    t_polygon p = make_test_polygon({s, e, at(std::fmod(b + 1, 360))});
    make_test_arc(p, 0, c, static_cast<int>(rng() % 2));
    make_test_arc(p, 1, c, p.edges[0].direction);
    SCOPED_TRACE(testing::Message() << "trial " << trial << " from " << a << " to " << b);
    const split_result sr = split(p);
    EXPECT_LE(sr.count, sr.reserved);
    EXPECT_TRUE(pieces_are_monotone(sr));
  }
}

}  // namespace
