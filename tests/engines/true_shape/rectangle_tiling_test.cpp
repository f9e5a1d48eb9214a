#include "engines/true_shape/rectangle_tiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/true_shape/exact_fill.h"
#include "nesting_job.h"

namespace {

struct t_rect {
  double x = 0, y = 0, w = 0, h = 0;
};

// A side x side sheet cut into `count` rectangles by straight cuts from side
// to side of the piece being cut, each cut somewhere in the middle part of
// the longer side of the largest piece, on whole even numbers: what is left
// when a sheet is cut up for parts, and what a fill must put back.
std::vector<t_rect> guillotine_cut(double side, int count, uint32_t seed)
{
  std::vector<t_rect> pieces{{0, 0, side, side}};
  uint32_t state = seed;
  const auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  };
  while (static_cast<int>(pieces.size()) < count) {
    const auto largest = std::max_element(pieces.begin(), pieces.end(),
                                          [](const t_rect& a, const t_rect& b) { return a.w * a.h < b.w * b.h; });
    t_rect r = *largest;
    const bool across = r.w >= r.h;
    const double length = across ? r.w : r.h;
    const double at = 2 * std::round((0.3 + 0.4 * next()) * length / 2);
    t_rect other = r;
    if (across) {
      r.w = at;
      other.x += at;
      other.w -= at;
    } else {
      r.h = at;
      other.y += at;
      other.h -= at;
    }
    *largest = r;
    pieces.push_back(other);
  }
  return pieces;
}

// Sheets cut into 19 pieces each (a sheet for each seed), shuffled
// together, every other piece turned: none is where its sheet had it.
std::vector<t_rect> shuffled_cut_sheets(const std::vector<uint32_t>& seeds)
{
  std::vector<t_rect> pool;
  for (uint32_t seed : seeds)
    for (const t_rect& r : guillotine_cut(1000, 19, seed))
      pool.push_back(r);
  uint32_t state = 5;
  for (size_t i = pool.size(); i-- > 1;) {
    state = state * 1664525u + 1013904223u;
    std::swap(pool[i], pool[(state >> 8) % (i + 1)]);
  }
  for (size_t i = 0; i < pool.size(); i += 2)
    std::swap(pool[i].w, pool[i].h);
  return pool;
}

t_tiling_piece tiling_piece(double w, double h, int32_t group = -1)
{
  t_tiling_piece p;
  p.group = group;
  p.sizes.push_back({w, h});
  if (w != h)
    p.sizes.push_back({h, w});
  return p;
}

// Whether the placements cover the sheet without gap or overlap.
std::string tiling_problems(double width, double height, const std::vector<t_tiling_piece>& pieces,
                            const std::vector<t_tiling_placement>& found, double tolerance)
{
  double area = 0;
  std::vector<char> used(pieces.size(), 0);
  for (size_t i = 0; i < found.size(); ++i) {
    const t_tiling_placement& a = found[i];
    if (used[size_t(a.piece)]++)
      return "piece used twice";
    const t_point sa = pieces[size_t(a.piece)].sizes[size_t(a.orientation)];
    if (a.at.x < -tolerance || a.at.y < -tolerance || a.at.x + sa.x > width + tolerance ||
        a.at.y + sa.y > height + tolerance)
      return "outside the sheet";
    area += sa.x * sa.y;
    for (size_t j = 0; j < i; ++j) {
      const t_tiling_placement& b = found[j];
      const t_point sb = pieces[size_t(b.piece)].sizes[size_t(b.orientation)];
      if (a.at.x < b.at.x + sb.x - tolerance && b.at.x < a.at.x + sa.x - tolerance &&
          a.at.y < b.at.y + sb.y - tolerance && b.at.y < a.at.y + sa.y - tolerance)
        return "overlap";
    }
  }
  if (std::fabs(area - width * height) > tolerance * (width + height))
    return "gap";
  return "";
}

// Sheet after sheet from what the sheets before left: the tilings found
// (an empty one ends it).
std::vector<std::vector<t_tiling_placement>> tile_sheet_after_sheet(std::vector<t_tiling_piece> pieces, double side,
                                                                    uint64_t nodes)
{
  std::vector<std::vector<t_tiling_placement>> sheets;
  while (!pieces.empty()) {
    t_tiling_limits limits;
    limits.nodes = nodes;
    const t_tiling_outcome outcome = tile_rectangle_sheet(side, side, pieces, limits);
    EXPECT_LE(outcome.nodes, nodes + 1);
    sheets.push_back(outcome.placements);
    if (outcome.placements.empty())
      break;
    EXPECT_EQ(tiling_problems(side, side, pieces, outcome.placements, 1e-9), "") << "sheet " << sheets.size();
    std::vector<char> used(pieces.size(), 0);
    for (const t_tiling_placement& p : outcome.placements)
      used[size_t(p.piece)] = 1;
    std::vector<t_tiling_piece> rest;
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!used[i])
        rest.push_back(pieces[i]);
    pieces = std::move(rest);
  }
  return sheets;
}

// Shuffled pieces of three cut sheets go back into three whole sheets
// within a budget of tens of thousands of corners a sheet (a fill of
// polygons looks at a few thousand in the time): many rows of pieces of
// different sheets add up to the sheet's width, and the search has to try
// first the pieces that close a stretch or a wall together with one other
// piece, the way neighbours of one cut do.
TEST(RectangleTiling, ShuffledCutSheetsGoBackWhole)
{
  std::vector<t_tiling_piece> pieces;
  for (const t_rect& r : shuffled_cut_sheets({7, 11, 13}))
    pieces.push_back(tiling_piece(r.w, r.h));
  const std::vector<std::vector<t_tiling_placement>> sheets = tile_sheet_after_sheet(pieces, 1000, 60000);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].size() + sheets[1].size() + sheets[2].size(), pieces.size());
}

// Small sheets: tilings that are not cut from side to side, sides off any
// grid, interchangeable pieces, and pools with the area but no tiling.
TEST(RectangleTiling, FindsATilingExactlyWhenThereIsOne)
{
  struct t_case {
    std::string name;
    double width, height;
    std::vector<std::pair<double, double>> sizes;
    bool tiles;
  };
  const double third = 1.0 / 3.0, seventh = 1.0 / 7.0;
  const std::vector<t_case> cases = {
      // Four 2 x 3 pieces turning round a 1 x 1 one: no cut runs across.
      {"pinwheel", 5, 5, {{2, 3}, {3, 2}, {2, 3}, {3, 2}, {1, 1}, {2, 2}, {4, 1}}, true},
      {"thirds and sevenths", 1, 1, {{third, 1}, {2 * third, 3 * seventh}, {2 * third, 4 * seventh}, {0.5, 0.5}}, true},
      {"many equal squares", 10, 10, std::vector<std::pair<double, double>>(25, {2, 2}), true},
      // Two of them fill 10 x 6, and nothing fills the 10 x 4 left.
      {"area but no tiling", 10, 10, {{6, 5}, {6, 5}, {6, 5}, {6, 5}}, false},
      {"no sum of sides closes the sheet", 10, 10, {{9, 10}, {3, 10}, {5, 10}, {3, 3}}, false},
  };
  for (const t_case& c : cases) {
    std::vector<t_tiling_piece> pieces;
    for (const auto& [w, h] : c.sizes)
      pieces.push_back(tiling_piece(w, h, c.name == "many equal squares" ? 0 : -1));
    t_tiling_limits limits;
    limits.nodes = 100000;
    limits.tolerance = 1e-9;
    const t_tiling_outcome outcome = tile_rectangle_sheet(c.width, c.height, pieces, limits);
    EXPECT_EQ(!outcome.placements.empty(), c.tiles) << c.name;
    if (c.tiles)
      EXPECT_EQ(tiling_problems(c.width, c.height, pieces, outcome.placements, 1e-9), "") << c.name;
    else
      EXPECT_LT(outcome.nodes, limits.nodes) << c.name << ": the search ends when every way is tried";
  }
}

// The budget counts corners (and, when bounded, their work): a larger one
// finds the same tiling, a smaller one than it takes finds none, and the
// stop ends it.
TEST(RectangleTiling, TheBudgetDecidesAndALargerOneFindsTheSame)
{
  std::vector<t_tiling_piece> pieces;
  for (const t_rect& r : shuffled_cut_sheets({11, 13}))
    pieces.push_back(tiling_piece(r.w, r.h));
  t_tiling_limits limits;
  limits.nodes = 60000;
  const t_tiling_outcome first = tile_rectangle_sheet(1000, 1000, pieces, limits);
  ASSERT_FALSE(first.placements.empty());
  limits.nodes = 200000;
  const t_tiling_outcome larger = tile_rectangle_sheet(1000, 1000, pieces, limits);
  ASSERT_EQ(larger.placements.size(), first.placements.size());
  EXPECT_EQ(larger.nodes, first.nodes);
  for (size_t i = 0; i < first.placements.size(); ++i) {
    EXPECT_EQ(larger.placements[i].piece, first.placements[i].piece);
    EXPECT_EQ(larger.placements[i].orientation, first.placements[i].orientation);
    EXPECT_EQ(larger.placements[i].at.x, first.placements[i].at.x);
    EXPECT_EQ(larger.placements[i].at.y, first.placements[i].at.y);
  }
  limits.nodes = first.nodes - 1;
  EXPECT_TRUE(tile_rectangle_sheet(1000, 1000, pieces, limits).placements.empty());

  // A bound on the work ends the search as one on the corners does, but
  // never before the corners it is sure of.
  ASSERT_GT(first.work, 0u);
  struct t_work_case {
    const char* name;
    uint64_t work, sure_nodes;
    bool found;
  };
  const t_work_case work_cases[] = {{"all the work it takes", first.work, 0, true},
                                    {"half of it", first.work / 2, 0, false},
                                    {"none, but sure of its corners", 1, first.nodes, true},
                                    {"none, and sure of one corner less", 1, first.nodes - 1, false}};
  limits.nodes = 200000;
  for (const t_work_case& c : work_cases) {
    limits.work = c.work;
    limits.sure_nodes = c.sure_nodes;
    const t_tiling_outcome bounded = tile_rectangle_sheet(1000, 1000, pieces, limits);
    EXPECT_EQ(!bounded.placements.empty(), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(bounded.nodes, first.nodes) << c.name;
    }
  }
  limits.work = limits.sure_nodes = 0;

  std::atomic<bool> stop{false};
  int reports = 0;
  limits.nodes = UINT64_MAX;
  limits.stop = &stop;
  limits.report = [&] {
    if (++reports == 2)
      stop = true;
  };
  const t_tiling_outcome stopped = tile_rectangle_sheet(1000, 1000, pieces, limits);
  EXPECT_EQ(reports, 2);
  EXPECT_LE(stopped.nodes, first.nodes);
}

using namespace nesting_job;

// Through the whole engine at a low level: the shuffled pieces of three cut
// sheets take three sheets again (they took four), every layout passes the
// exact check, and one and three threads give the same layout.
TEST(RectangleTiling, CutSheetsGoBackThroughTheEngine)
{
  std::vector<t_job_part> parts;
  for (const t_rect& r : shuffled_cut_sheets({29, 31, 37})) {
    t_job_part p;
    p.outer = true_shape_shapes::rectangle(0, 0, r.w, r.h);
    parts.push_back(std::move(p));
  }
  std::vector<t_job_sheet> sheets(4);
  for (t_job_sheet& s : sheets)
    s.outer = true_shape_shapes::rectangle(0, 0, 1000, 1000);
  t_job_settings s;
  s.level = 3;
  s.resolution = 50;
  const t_outcome one = run(parts, sheets, s);
  ASSERT_TRUE(one.finished);
  EXPECT_EQ(one.placed, static_cast<int32_t>(parts.size()));
  EXPECT_EQ(one.sheets.size(), 3u);
  EXPECT_EQ(check(one, sheets, s), "");
  s.threads = 3;
  const t_outcome three = run(parts, sheets, s);
  expect_same_layout(one, three);
}

}  // namespace
