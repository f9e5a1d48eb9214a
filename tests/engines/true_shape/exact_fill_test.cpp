#include "engines/true_shape/exact_fill.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "nesting_job.h"

namespace {

using namespace nesting_job;
using t_loop = std::vector<t_point>;

t_loop moved(t_loop loop, double dx, double dy)
{
  for (t_point& p : loop)
    p = {p.x + dx, p.y + dy};
  return loop;
}

// A 10 x 10 square cut into five convex pieces with sloped cuts, none of
// them at a right angle to the others: only an exact fill puts them back.
std::vector<t_loop> square_cut_in_five()
{
  return {
      {{0, 0}, {6, 0}, {4, 4}, {0, 4}},     {{6, 0}, {10, 0}, {10, 5}, {4, 4}}, {{0, 4}, {4, 4}, {3, 10}, {0, 10}},
      {{4, 4}, {10, 5}, {10, 10}, {7, 10}}, {{4, 4}, {7, 10}, {3, 10}},
  };
}

// The pieces moved apart, each with its box at the origin, as a user would
// enter them.
std::vector<t_loop> pieces_apart(const std::vector<t_loop>& cut)
{
  std::vector<t_loop> out;
  for (size_t i = 0; i < cut.size(); ++i) {
    double min_x = cut[i][0].x, min_y = cut[i][0].y;
    for (const t_point& p : cut[i]) {
      min_x = std::min(min_x, p.x);
      min_y = std::min(min_y, p.y);
    }
    out.push_back(moved(cut[i], -min_x + 40.0 * static_cast<double>(i), -min_y + 25.0));
  }
  return out;
}

t_shape shape_of(const t_loop& loop)
{
  std::vector<true_shape_shapes::t_vertex> v;
  for (const t_point& p : loop)
    v.push_back({p.x, p.y});
  return true_shape_shapes::polygon(v);
}

TEST(ExactFill, PolygonsOverlapOnlyWhenTheirInsidesMeet)
{
  const t_loop square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  struct t_case {
    const char* name;
    t_loop other;
    bool overlap;
  };
  const std::vector<t_case> cases = {
      {"beside, sharing an edge", moved(square, 4, 0), false},
      {"beside, sharing half an edge", moved(square, 4, 2), false},
      {"touching at a corner", moved(square, 4, 4), false},
      {"on the same place", square, true},
      {"shifted along the shared line", moved(square, 2, 0), true},
      {"a corner inside", moved(square, 3, 3), true},
      {"crossing without a vertex inside", {{1, -1}, {3, -1}, {3, 5}, {1, 5}}, true},
      {"inside, touching the border", {{0, 0}, {2, 0}, {0, 2}}, true},
      {"triangle on the diagonal outside", {{4, 0}, {4, 4}, {0, 4}}, true},
      {"triangle against the top edge", {{0, 4}, {4, 4}, {2, 7}}, false},
      {"far away", moved(square, 10, 10), false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polygons_overlap(square, c.other, 1e-9), c.overlap);
    EXPECT_EQ(polygons_overlap(c.other, square, 1e-9), c.overlap);
  }
}

// Outlines of many corners are measured against each other only where
// their boxes meet; what they share there, and only there, decides. A
// circle of 200 corners (one every 1.8 degrees, radius 10) against parts
// reaching into its box from the side and the corner.
TEST(ExactFill, ManyCorneredOutlinesMeetOnlyWhereTheirBoxesDo)
{
  t_loop circle;
  for (int k = 0; k < 200; ++k) {
    const double a = 2 * std::numbers::pi * k / 200;
    circle.push_back({10 * std::cos(a), 10 * std::sin(a)});
  }
  const auto box = [](double x0, double y0, double x1, double y1) {
    return t_loop{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  };
  struct t_case {
    const char* name;
    t_loop other;
    bool overlap;
  };
  const std::vector<t_case> cases = {
      // Between the circle's corners at 3.6 and 5.4 degrees: no corner of
      // either lies inside the other.
      {"thin bar across the rim between two corners", box(9.960, -20, 9.975, 20), true},
      {"thin bar just outside the rim", box(10.001, -20, 10.02, 20), false},
      {"square in the box's corner, clear of the rim", box(7.5, 7.5, 11, 11), false},
      {"square whose corner pokes through the rim", box(6.5, 6.5, 11, 11), true},
      {"the circle moved by a hair", moved(circle, 1e-3, 0), true},
      {"the circle beside it, touching", moved(circle, 20, 0), false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polygons_overlap(circle, c.other, 1e-9), c.overlap);
    EXPECT_EQ(polygons_overlap(c.other, circle, 1e-9), c.overlap);
  }
}

TEST(ExactFill, PolygonWithinAnOutlineWithANotch)
{
  // A U: the notch between its arms is outside.
  const t_loop outline{{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
  struct t_case {
    const char* name;
    t_loop inner;
    bool within;
  };
  const std::vector<t_case> cases = {
      {"in a corner", {{0, 0}, {3, 0}, {3, 3}, {0, 3}}, true},
      {"filling an arm", {{6, 0}, {9, 0}, {9, 6}, {6, 6}}, true},
      {"filling the notch exactly", {{3, 3}, {6, 3}, {6, 6}, {3, 6}}, false},
      {"across the notch", {{1, 4}, {8, 4}, {8, 5}, {1, 5}}, false},
      {"over the border", {{-1, 1}, {1, 1}, {1, 2}, {-1, 2}}, false},
      {"the whole bottom", {{0, 0}, {9, 0}, {9, 3}, {0, 3}}, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polygon_within(c.inner, outline, 1e-9), c.within);
  }
}

TEST(ExactFill, PiecesCutFromTheSheetGoBackWithoutGap)
{
  t_fill_sheet sheet;
  sheet.outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<t_fill_piece> pieces;
  for (const t_loop& loop : pieces_apart(square_cut_in_five())) {
    t_fill_piece p;
    p.area = 0;
    for (size_t i = 0; i < loop.size(); ++i)
      p.area += (loop[i].x * loop[(i + 1) % loop.size()].y - loop[(i + 1) % loop.size()].x * loop[i].y) / 2.0;
    // Every quarter turn, the given one last, so that the search has to
    // find the right turns itself.
    for (int turn = 1; turn <= 4; ++turn) {
      t_loop turned = loop;
      for (int k = 0; k < turn % 4; ++k)
        for (t_point& v : turned)
          v = {-v.y, v.x};
      p.orientations.push_back({turn, turned, {}});
    }
    pieces.push_back(std::move(p));
  }
  t_fill_limits limits;
  limits.nodes = 2000;
  uint64_t spent = 0;
  limits.spent = &spent;
  const std::vector<t_fill_placement> found = fill_sheet_exactly(sheet, pieces, limits);
  ASSERT_EQ(found.size(), pieces.size());
  // The work is told; a bound on it ends the search past the corners it is
  // sure of, here before the sheet is whole.
  ASSERT_GT(spent, 0u);
  t_fill_limits bounded = limits;
  bounded.work = 1;
  bounded.sure_nodes = 1;
  bounded.spent = nullptr;
  EXPECT_LT(fill_sheet_exactly(sheet, pieces, bounded).size(), pieces.size());
  std::vector<t_loop> placed;
  for (const t_fill_placement& f : found)
    placed.push_back(moved(
        pieces[static_cast<size_t>(f.piece)].orientations[static_cast<size_t>(f.orientation)].outline, f.at.x, f.at.y));
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(polygon_within(placed[i], sheet.outline, 1e-6)) << i;
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(polygons_overlap(placed[i], placed[j], 1e-6)) << i << " " << j;
  }
}

// Through the whole engine: the five pieces and two sheets; the pieces fill
// the first sheet exactly, from every starting corner and direction.
TEST(ExactFill, AnExactTilingNeedsOneSheet)
{
  std::vector<t_job_part> parts;
  for (const t_loop& loop : pieces_apart(square_cut_in_five())) {
    t_job_part p;
    p.outer = shape_of(loop);
    p.step = 90;
    parts.push_back(std::move(p));
  }
  std::vector<t_job_sheet> sheets(2);
  for (t_job_sheet& s : sheets)
    s.outer = true_shape_shapes::rectangle(0, 0, 10, 10);
  for (int corner = 0; corner < 4; ++corner)
    for (int direction = 0; direction < 2; ++direction) {
      SCOPED_TRACE("corner " + std::to_string(corner) + " direction " + std::to_string(direction));
      t_job_settings s;
      s.level = 1;
      s.corner = corner;
      s.direction = direction;
      s.resolution = 0.25;
      const t_outcome out = run(parts, sheets, s);
      ASSERT_TRUE(out.finished);
      EXPECT_EQ(out.placed, static_cast<int32_t>(parts.size()));
      EXPECT_EQ(out.sheets.size(), 1u);
      EXPECT_EQ(check(out, sheets, s), "");
    }
}

// Parts that do not tile the sheet, on a sheet with a hole and with a
// spacing between the parts: every layout stays whole and valid.
TEST(ExactFill, ALooseJobStaysValid)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 4; ++i) {
    t_job_part p;
    p.outer = true_shape_shapes::polygon({{0, 0}, {13, 0}, {13, 4}, {4, 4}, {4, 9}, {0, 9}});
    parts.push_back(std::move(p));
  }
  for (int i = 0; i < 5; ++i) {
    t_job_part p;
    p.outer = true_shape_shapes::polygon({{0, 0}, {7, 0}, {2, 6}});
    parts.push_back(std::move(p));
  }
  for (int i = 0; i < 2; ++i) {
    t_job_part p;
    p.outer = true_shape_shapes::circle(0, 0, 3.5);
    parts.push_back(std::move(p));
  }
  std::vector<t_job_sheet> sheets(3);
  for (t_job_sheet& s : sheets)
    s.outer = true_shape_shapes::rectangle(0, 0, 30, 20);
  sheets[0].holes.push_back(true_shape_shapes::rectangle(12, 7, 17, 12));
  for (double cutter : {0.0, 0.5}) {
    SCOPED_TRACE("cutter " + std::to_string(cutter));
    t_job_settings s;
    s.level = 4;
    s.cutter = cutter;
    s.resolution = 0.5;
    const t_outcome out = run(parts, sheets, s);
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(out.placed, static_cast<int32_t>(parts.size()));
    EXPECT_EQ(out.placed, placed_in_sheets(out));
    EXPECT_EQ(check(out, sheets, s), "");
  }
}

// A square frame with a slanted four-sided hole, and the part that is
// exactly that hole: only an exact fill can put it in (raster rows always
// leave air along the slanted sides).
const t_loop frame_outline{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const t_loop slanted_hole{{2, 2}, {8, 3}, {7, 8}, {3, 7}};

t_loop at_origin(const t_loop& loop)
{
  double min_x = loop[0].x, min_y = loop[0].y;
  for (const t_point& p : loop) {
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
  }
  return moved(loop, -min_x, -min_y);
}

double loop_area(const t_loop& loop)
{
  double a = 0;
  for (size_t i = 0; i < loop.size(); ++i)
    a += (loop[i].x * loop[(i + 1) % loop.size()].y - loop[(i + 1) % loop.size()].x * loop[i].y) / 2.0;
  return a;
}

// The frame fills the sheet; a part goes into its hole when it fits there,
// and never across the hole's border when it does not.
TEST(ExactFill, APartGoesIntoAnotherPartsHole)
{
  t_fill_sheet sheet;
  sheet.outline = frame_outline;
  struct t_case {
    const char* name;
    t_loop part;
    size_t placed;
  };
  const std::vector<t_case> cases = {
      {"the hole's own shape", slanted_hole, 2},
      {"a triangle along one side of the hole", {{2, 2}, {8, 3}, {5, 5}}, 2},
      {"a hair larger than the hole", {{1.9, 1.9}, {8.1, 2.9}, {7.1, 8.1}, {2.9, 7.1}}, 1},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<t_fill_piece> pieces(2);
    pieces[0].area = loop_area(frame_outline) - loop_area(slanted_hole);
    pieces[0].orientations.push_back({0, frame_outline, {slanted_hole}});
    pieces[1].area = loop_area(c.part);
    pieces[1].orientations.push_back({0, at_origin(c.part), {}});
    t_fill_limits limits;
    limits.nodes = 2000;
    const std::vector<t_fill_placement> found = fill_sheet_exactly(sheet, pieces, limits);
    ASSERT_EQ(found.size(), c.placed);
    ASSERT_EQ(found[0].piece, 0);
    EXPECT_NEAR(found[0].at.x, 0, 1e-9);
    EXPECT_NEAR(found[0].at.y, 0, 1e-9);
    if (found.size() == 2) {
      const t_loop part = moved(pieces[1].orientations[0].outline, found[1].at.x, found[1].at.y);
      EXPECT_TRUE(polygon_within(part, slanted_hole, 1e-6));
    }
  }
}

// Through the whole engine: the frame and the part that is its hole's shape
// take one sheet, and the exact check finds no overlap.
TEST(ExactFill, APartInAnotherPartsHoleSavesASheet)
{
  std::vector<t_job_part> parts(2);
  parts[0].outer = shape_of(frame_outline);
  parts[0].holes.push_back(shape_of(slanted_hole));
  parts[1].outer = shape_of(at_origin(slanted_hole));
  std::vector<t_job_sheet> sheets(2);
  for (t_job_sheet& s : sheets)
    s.outer = true_shape_shapes::rectangle(0, 0, 10, 10);
  t_job_settings s;
  s.level = 1;
  s.resolution = 0.25;
  const t_outcome out = run(parts, sheets, s);
  ASSERT_TRUE(out.finished);
  EXPECT_EQ(out.placed, 2);
  EXPECT_EQ(out.sheets.size(), 1u);
  EXPECT_EQ(check(out, sheets, s), "");
}

// Rectangles cut from two sheets, with T-joints where a cut stops at
// another, mixed together: one sheet is filled whole from them. Cutting
// short a search that leaves a stretch no piece can cover must not cut off
// the tiling.
TEST(ExactFill, ATilingWithTJointsIsFoundAmongSparePieces)
{
  t_fill_sheet sheet;
  sheet.outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<std::vector<double>> boxes = {// first sheet: x0 y0 x1 y1
                                                  {0, 0, 6, 3},
                                                  {6, 0, 10, 5},
                                                  {0, 3, 3, 10},
                                                  {3, 3, 6, 7},
                                                  {6, 5, 10, 10},
                                                  {3, 7, 6, 10},
                                                  // second sheet
                                                  {0, 0, 7, 2},
                                                  {7, 0, 10, 6},
                                                  {0, 2, 4, 10},
                                                  {4, 2, 7, 6},
                                                  {4, 6, 10, 10}};
  std::vector<t_fill_piece> pieces;
  for (const std::vector<double>& b : boxes) {
    const double w = b[2] - b[0], h = b[3] - b[1];
    t_fill_piece p;
    p.area = w * h;
    p.orientations.push_back({0, {{0, 0}, {w, 0}, {w, h}, {0, h}}, {}});
    if (w != h)
      p.orientations.push_back({1, {{0, 0}, {h, 0}, {h, w}, {0, w}}, {}});
    pieces.push_back(std::move(p));
  }
  t_fill_limits limits;
  limits.nodes = 5000;
  const std::vector<t_fill_placement> found = fill_sheet_exactly(sheet, pieces, limits);
  double area = 0;
  for (const t_fill_placement& f : found)
    area += pieces[static_cast<size_t>(f.piece)].area;
  EXPECT_NEAR(area, 100, 1e-9);
}

// A search with a budget it could never spend reports as it goes and ends
// once a stop is raised from a report, with a valid partial fill.
// A sheet with a comb of three hundred narrow teeth along its top: the one
// piece fits only the body, so after it every corner the search looks at
// stays empty. The search, run on a thread with a small stack, looks at
// more than a thousand such corners one after the other without nesting a call
// for each (which overran the search thread's stack at the higher levels)
// and places the piece.
TEST(ExactFill, AThousandEmptyCornersNeedNoDeeperStack)
{
  constexpr int teeth = 300;
  t_fill_sheet sheet;
  sheet.outline = {{0, 0}, {2.0 * teeth, 0}, {2.0 * teeth, 20}};
  for (int k = teeth - 1; k >= 0; --k) {
    const double x = 2.0 * k;
    for (const t_point& p : std::vector<t_point>{{x + 1, 20}, {x + 1, 25}, {x, 25}, {x, 20}})
      sheet.outline.push_back(p);
  }
  t_fill_piece piece;
  piece.area = 15 * 15;
  piece.orientations.push_back({0, {{0, 0}, {15, 0}, {15, 15}, {0, 15}}, {}});
  struct t_run {
    const t_fill_sheet* sheet;
    std::vector<t_fill_piece> pieces;
    std::vector<t_fill_placement> found;
  } run{&sheet, {piece}, {}};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 << 10), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  t_run& r = *static_cast<t_run*>(argument);
                  t_fill_limits limits;
                  limits.nodes = 2000;
                  r.found = fill_sheet_exactly(*r.sheet, r.pieces, limits);
                  return nullptr;
                },
                &run),
            0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(run.found.size(), 1u);
  const t_loop placed = moved(piece.orientations[0].outline, run.found[0].at.x, run.found[0].at.y);
  EXPECT_TRUE(polygon_within(placed, sheet.outline, 1e-6));
}

TEST(ExactFill, StopEndsTheSearch)
{
  t_fill_sheet sheet;
  sheet.outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  std::vector<t_fill_piece> pieces;
  for (int i = 0; i < 200; ++i) {
    const double w = 7 + i % 5, h = 5 + i % 7;
    t_fill_piece p;
    p.area = w * h / 2;
    p.orientations.push_back({0, {{0, 0}, {w, 0}, {w * 0.3, h}}, {}});
    p.orientations.push_back({1, {{0, 0}, {w, 0}, {w * 0.7, h}}, {}});
    pieces.push_back(std::move(p));
  }
  std::atomic<bool> stop{false};
  int reports = 0;
  t_fill_limits limits;
  limits.nodes = UINT64_MAX;
  limits.stop = &stop;
  limits.report = [&] {
    if (++reports == 3)
      stop = true;
  };
  const std::vector<t_fill_placement> found = fill_sheet_exactly(sheet, pieces, limits);
  EXPECT_EQ(reports, 3);
  EXPECT_LT(found.size(), pieces.size());
  for (size_t i = 0; i < found.size(); ++i) {
    const t_fill_placement& f = found[i];
    const t_loop a = moved(pieces[size_t(f.piece)].orientations[size_t(f.orientation)].outline, f.at.x, f.at.y);
    EXPECT_TRUE(polygon_within(a, sheet.outline, 1e-6));
    for (size_t j = 0; j < i; ++j) {
      const t_fill_placement& g = found[j];
      EXPECT_FALSE(polygons_overlap(
          a, moved(pieces[size_t(g.piece)].orientations[size_t(g.orientation)].outline, g.at.x, g.at.y), 1e-6));
    }
  }
}

}  // namespace

namespace {

// A piece in each of its quarter turns, as the engine offers it.
t_fill_piece turning_piece(const t_loop& loop)
{
  t_fill_piece p;
  p.area = loop_area(loop);
  for (int turn = 0; turn < 4; ++turn) {
    t_loop turned = loop;
    for (int k = 0; k < turn; ++k)
      for (t_point& v : turned)
        v = {-v.y, v.x};
    turned = at_origin(turned);
    // A turn that gives the same outline again is no new orientation.
    const auto same = [&](const t_fill_orientation& o) {
      return std::all_of(turned.begin(), turned.end(), [&](const t_point& a) {
        return std::any_of(o.outline.begin(), o.outline.end(),
                           [&](const t_point& b) { return a.x == b.x && a.y == b.y; });
      });
    };
    const bool known = std::any_of(p.orientations.begin(), p.orientations.end(), same);
    if (!known)
      p.orientations.push_back({turn, turned, {}});
  }
  return p;
}

t_loop box_loop(double x0, double y0, double x1, double y1)
{
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A 10 x 10 sheet cut into triangles: a 3 x 3 grid of squares with its
// inner points moved, each square cut along a diagonal (alternating). No
// two cuts are parallel by chance, and the angles differ from piece to
// piece.
std::vector<t_loop> grid_cut_in_triangles(const double shift[2][2][2], int alternate)
{
  const auto point = [&](int i, int j) -> t_point {
    const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
    return {10.0 * i / 3.0 + (inner ? shift[i - 1][j - 1][0] : 0.0),
            10.0 * j / 3.0 + (inner ? shift[i - 1][j - 1][1] : 0.0)};
  };
  std::vector<t_loop> out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const t_point a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      if ((i + j + alternate) % 2 == 0) {
        out.push_back({a, b, c});
        out.push_back({a, c, d});
      } else {
        out.push_back({a, b, d});
        out.push_back({b, c, d});
      }
    }
  return out;
}

// Two 10 x 10 sheets cut apart, one into rectangles with T-joints and one
// into triangles, mixed with spare pieces of the same kind that fill no
// sheet (most of the triangles of another such cut, and rectangles of the
// same sizes) and shuffled: the pool of a job whose best layout is two
// full sheets and the spares on a third.
std::vector<t_loop> mixed_pool()
{
  const std::vector<t_loop> rectangles = {box_loop(0, 0, 6, 3), box_loop(6, 0, 10, 5), box_loop(0, 3, 3, 10),
                                          box_loop(3, 3, 6, 7), box_loop(6, 5, 8, 10), box_loop(8, 5, 10, 10),
                                          box_loop(3, 7, 6, 10)};
  const double shift[2][2][2] = {{{0.4, -0.2}, {-0.3, 0.3}}, {{0.2, 0.6}, {0.5, -0.4}}};
  const std::vector<t_loop> triangles = grid_cut_in_triangles(shift, 0);
  const double other_shift[2][2][2] = {{{-0.5, 0.3}, {0.3, -0.6}}, {{0.4, -0.1}, {-0.2, 0.5}}};
  std::vector<t_loop> spare = grid_cut_in_triangles(other_shift, 1);
  spare.resize(12);
  for (const t_loop& r : {box_loop(0, 0, 7, 2), box_loop(0, 0, 3, 6), box_loop(0, 0, 4, 4)})
    spare.push_back(r);
  std::vector<t_loop> pool;
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (i < spare.size())
      pool.push_back(spare[i]);
    pool.push_back(triangles[i]);
    if (i < rectangles.size())
      pool.push_back(rectangles[i]);
  }
  for (t_loop& l : pool)
    l = at_origin(l);
  return pool;
}

// Fills sheet after sheet from what the sheets before left over; the
// areas filled.
std::vector<double> fill_sheet_after_sheet(const std::vector<t_loop>& pool, uint64_t nodes, int sheets,
                                           double side = 10)
{
  t_fill_sheet sheet;
  sheet.outline = box_loop(0, 0, side, side);
  std::vector<t_fill_piece> left;
  for (const t_loop& l : pool)
    left.push_back(turning_piece(l));
  std::vector<double> filled;
  for (int k = 0; k < sheets && !left.empty(); ++k) {
    t_fill_limits limits;
    limits.nodes = nodes;
    const std::vector<t_fill_placement> found = fill_sheet_exactly(sheet, left, limits);
    std::vector<t_loop> placed;
    std::vector<char> used(left.size(), 0);
    double area = 0;
    for (const t_fill_placement& f : found) {
      const t_fill_piece& p = left[static_cast<size_t>(f.piece)];
      placed.push_back(moved(p.orientations[static_cast<size_t>(f.orientation)].outline, f.at.x, f.at.y));
      used[static_cast<size_t>(f.piece)] = 1;
      area += p.area;
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_TRUE(polygon_within(placed[i], sheet.outline, 1e-6)) << "sheet " << k << " piece " << i;
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(polygons_overlap(placed[i], placed[j], 1e-6)) << "sheet " << k << " " << i << " " << j;
    }
    filled.push_back(area);
    std::vector<t_fill_piece> rest;
    for (size_t i = 0; i < left.size(); ++i)
      if (!used[i])
        rest.push_back(std::move(left[i]));
    left = std::move(rest);
  }
  return filled;
}

// Put together like a jigsaw, the fill finds both cut sheets in the mixed
// pool, each whole, within a small budget. A free side whose boundary turns
// away before anything stands across it is no stretch that pieces must
// cover exactly (the triangles of the second sheet run on past such ends).
TEST(ExactFill, AMixedPoolGoesBackIntoItsSheetsLikeAJigsaw)
{
  const std::vector<double> filled = fill_sheet_after_sheet(mixed_pool(), 400, 3);
  ASSERT_EQ(filled.size(), 3u);
  EXPECT_NEAR(filled[0], 100, 1e-9);
  EXPECT_NEAR(filled[1], 100, 1e-9);
}

// Three 1000 x 1000 sheets cut into 15 rectangles each by straight cuts
// from side to side, shuffled together. Many sums of these sides come to
// 1000 by chance, so a row along the bottom of a sheet often closes with
// pieces of different sheets and walls in a stretch higher up that nothing
// left can fill; the search has to see that before it reaches that stretch
// (it did not, and filled no sheet whole within this budget).
TEST(ExactFill, RectanglesOfThreeSheetsGoBackIntoTheirSheets)
{
  const std::vector<std::pair<double, double>> sizes = {
      {328, 137}, {113, 240}, {165, 456}, {271, 273}, {273, 264}, {170, 370}, {288, 280}, {328, 233}, {319, 270},
      {220, 386}, {444, 178}, {120, 270}, {189, 382}, {345, 253}, {609, 174}, {350, 231}, {160, 278}, {216, 309},
      {194, 387}, {288, 193}, {325, 120}, {439, 220}, {273, 209}, {177, 370}, {345, 274}, {216, 218}, {132, 387},
      {325, 250}, {286, 294}, {117, 294}, {439, 182}, {200, 390}, {134, 382}, {284, 278}, {271, 114}, {138, 320},
      {265, 320}, {111, 328}, {191, 390}, {278, 240}, {328, 151}, {274, 382}, {247, 231}, {183, 386}, {328, 177}};
  std::vector<t_loop> pool;
  for (const auto& [w, h] : sizes)
    pool.push_back(box_loop(0, 0, w, h));
  const std::vector<double> filled = fill_sheet_after_sheet(pool, 1000, 3, 1000);
  ASSERT_EQ(filled.size(), 3u);
  for (size_t k = 0; k < filled.size(); ++k)
    EXPECT_NEAR(filled[k], 1e6, 1e-3) << "sheet " << k;
}

// Through the whole engine: the mixed pool is placed whole, the exact check
// finds nothing, and the same job gives the same layout again.
TEST(ExactFill, AMixedPoolThroughTheEngineIsValidAndRepeatable)
{
  std::vector<t_job_part> parts;
  for (const t_loop& loop : mixed_pool()) {
    t_job_part p;
    p.outer = shape_of(loop);
    parts.push_back(std::move(p));
  }
  std::vector<t_job_sheet> sheets(4);
  for (t_job_sheet& s : sheets)
    s.outer = true_shape_shapes::rectangle(0, 0, 10, 10);
  t_job_settings s;
  s.level = 2;
  s.resolution = 0.25;
  const t_outcome first = run(parts, sheets, s);
  ASSERT_TRUE(first.finished);
  EXPECT_EQ(first.placed, static_cast<int32_t>(parts.size()));
  EXPECT_EQ(check(first, sheets, s), "");
  const t_outcome again = run(parts, sheets, s);
  expect_same_layout(first, again);
}

}  // namespace
