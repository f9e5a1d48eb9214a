#include "engines/true_shape/grid_placement.h"

#include <gtest/gtest.h>

#include <random>

namespace {

t_raster_grid grid_of(const std::vector<std::vector<t_span>>& rows, int32_t width)
{
  t_raster_grid g;
  g.num_rows = static_cast<int32_t>(rows.size());
  g.scaled_width = width;
  g.row_begin.push_back(0);
  for (const auto& row : rows) {
    g.spans.insert(g.spans.end(), row.begin(), row.end());
    g.row_begin.push_back(static_cast<int32_t>(g.spans.size()));
  }
  update_max_span_end(g);
  return g;
}

bool brute_blocked(const t_raster_grid& s, const t_raster_grid& p, int32_t c, int32_t r)
{
  for (int32_t i = 0; i < p.num_rows; ++i)
    for (const t_span& ps : p.row(i))
      for (const t_span& ss : s.row(r + i))
        if (ss.start < c + ps.end && ss.end > c + ps.start)
          return true;
  return false;
}

// A sheet of `rows` rows and `width` columns with random blocked spans; every
// row ends in the area right of the sheet, as the rasteriser leaves it.
t_raster_grid random_sheet(std::mt19937& rng, int32_t rows, int32_t width)
{
  std::vector<std::vector<t_span>> out(static_cast<size_t>(rows));
  for (auto& row : out) {
    int32_t x = 0;
    while (x < width) {
      x += static_cast<int32_t>(rng() % 12);
      const int32_t len = static_cast<int32_t>(rng() % 5);
      if (x + len >= width)
        break;
      row.push_back({x, x + len});
      x += len + 1 + static_cast<int32_t>(rng() % 3);
    }
    row.push_back({width, width + 5});
  }
  return grid_of(out, width);
}

t_raster_grid random_part(std::mt19937& rng)
{
  const int32_t rows = 1 + static_cast<int32_t>(rng() % 4);
  const int32_t width = 1 + static_cast<int32_t>(rng() % 8);
  std::vector<std::vector<t_span>> out(static_cast<size_t>(rows));
  for (auto& row : out) {
    const int32_t a = static_cast<int32_t>(rng() % static_cast<uint32_t>(width));
    const int32_t b = a + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(width - a));
    row.push_back({a, b});
  }
  t_raster_grid g = grid_of(out, width);
  // Probes on covered cells, as the rasteriser puts them on the outline.
  for (int32_t i = 0; i < rows; i += 2)
    g.probe_cells.push_back({i, out[static_cast<size_t>(i)][0].start});
  return g;
}

TEST(GridPlacement, OverlapAndFirstFitAgreeWithBruteForce)
{
  std::mt19937 rng(7);
  for (int trial = 0; trial < 300; ++trial) {
    const t_raster_grid s = random_sheet(rng, 12, 40);
    const t_raster_grid p = random_part(rng);
    int32_t expect_c = -1, expect_r = -1;
    for (int32_t r = 0; r + p.num_rows <= s.num_rows && expect_r < 0; ++r)
      for (int32_t c = 0; c <= s.scaled_width - p.scaled_width; ++c) {
        int32_t next = 0;
        bool exhausted = false;
        const bool blocked = grid_overlaps(s, p, c, r, next, exhausted);
        ASSERT_EQ(blocked, brute_blocked(s, p, c, r)) << "trial " << trial << " at " << c << "," << r;
        if (blocked && !exhausted) {
          // The jump skips no free column.
          for (int32_t x = c + 1; x < next && x <= s.scaled_width - p.scaled_width; ++x)
            ASSERT_TRUE(brute_blocked(s, p, x, r)) << "trial " << trial;
        }
        if (!blocked) {
          expect_c = c, expect_r = r;
          break;
        }
      }
    int32_t c = 0, r = 0, limit = s.num_rows - p.num_rows;
    t_grid_position cache{0, -1};
    const bool found = find_first_fit(s, p, c, r, limit, cache);
    ASSERT_EQ(found, expect_r >= 0) << "trial " << trial;
    if (found) {
      EXPECT_EQ(c, expect_c);
      EXPECT_EQ(r, expect_r);
      EXPECT_EQ(limit, r);
      EXPECT_EQ(cache.column, c);
      EXPECT_EQ(cache.row, r);
    }
  }
}

// Placing the same part again and again, with the cache carried from search
// to search and without it, gives the same positions: painting only blocks.
TEST(GridPlacement, CachedFirstFitMatchesFreshSearch)
{
  std::mt19937 rng(11);
  for (int trial = 0; trial < 40; ++trial) {
    t_raster_grid a = random_sheet(rng, 16, 50);
    t_raster_grid b = a;
    const t_raster_grid p = random_part(rng);
    t_grid_position cache{0, -1};
    for (int k = 0; k < 30; ++k) {
      int32_t c1 = 0, r1 = 0, l1 = a.num_rows - p.num_rows;
      int32_t c2 = 0, r2 = 0, l2 = b.num_rows - p.num_rows;
      t_grid_position fresh{0, -1};
      const bool f1 = find_first_fit(a, p, c1, r1, l1, cache);
      const bool f2 = find_first_fit(b, p, c2, r2, l2, fresh);
      ASSERT_EQ(f1, f2);
      if (!f1)
        break;
      ASSERT_EQ(c1, c2);
      ASSERT_EQ(r1, r2);
      paint_grid(a, p, c1, r1);
      paint_grid(b, p, c2, r2);
      ASSERT_TRUE(brute_blocked(a, p, c1, r1));
    }
  }
}

TEST(GridPlacement, TouchingSpansAndProbes)
{
  // Sheet row: blocked [10, 20) and the area right of the sheet.
  const t_raster_grid s = grid_of({{{10, 20}, {40, 45}}, {{10, 20}, {40, 45}}}, 40);
  int32_t next = 0;
  bool exhausted = false;
  // A part span ending exactly where the blocked span starts does not overlap.
  EXPECT_FALSE(grid_overlaps(s, grid_of({{{0, 10}}}, 10), 0, 0, next, exhausted));
  EXPECT_TRUE(grid_overlaps(s, grid_of({{{0, 11}}}, 11), 0, 0, next, exhausted));
  EXPECT_EQ(next, 20);
  // A probe at the blocked span's first column is clear; the span test decides.
  t_raster_grid p = grid_of({{{0, 5}}, {{0, 5}}, {{0, 5}}}, 5);
  p.probe_cells = {{0, 0}};
  const t_raster_grid s3 = grid_of({{{10, 20}, {40, 45}}, {{10, 20}, {40, 45}}, {{10, 20}, {40, 45}}}, 40);
  EXPECT_TRUE(grid_overlaps(s3, p, 10, 0, next, exhausted));
  EXPECT_FALSE(exhausted);
  EXPECT_EQ(next, 20);
  EXPECT_FALSE(grid_overlaps(s3, p, 20, 0, next, exhausted));
}

TEST(GridPlacement, PaintUnitesRowsAndKeepsOthers)
{
  t_raster_grid s = grid_of({{{0, 2}}, {{0, 2}}, {{0, 2}}}, 20);
  paint_grid(s, grid_of({{{0, 3}}, {{1, 2}}}, 3), 2, 1);
  EXPECT_EQ(std::vector<t_span>(s.row(0).begin(), s.row(0).end()), (std::vector<t_span>{{0, 2}}));
  EXPECT_EQ(std::vector<t_span>(s.row(1).begin(), s.row(1).end()), (std::vector<t_span>{{0, 5}}));
  EXPECT_EQ(std::vector<t_span>(s.row(2).begin(), s.row(2).end()), (std::vector<t_span>{{0, 2}, {3, 4}}));
  // Rows beyond the sheet are dropped.
  paint_grid(s, grid_of({{{9, 10}}, {{9, 10}}}, 10), 0, 2);
  EXPECT_EQ(s.row(2).size(), 3u);
  EXPECT_EQ(s.row_begin.back(), static_cast<int32_t>(s.spans.size()));
}

t_placement_request request(const t_raster_grid_array& grids, t_position_cache& cache, const uint8_t* choices,
                            double height)
{
  t_placement_request q;
  q.entry_count = static_cast<int32_t>(grids.size());
  q.grids = &grids;
  q.cache = &cache;
  q.sheet_height = height;
  q.choices = choices;
  return q;
}

TEST(GridPlacement, FirstFitPrefersLowerThenSmallerBox)
{
  // 10 rows, 30 columns, column block [0, 5) in rows 0-1.
  std::vector<std::vector<t_span>> rows(10, std::vector<t_span>{{30, 31}});
  rows[0].insert(rows[0].begin(), {0, 5});
  rows[1].insert(rows[1].begin(), {0, 5});
  const t_raster_grid s = grid_of(rows, 30);
  // Entry 0: 8 x 2 and entry 1: 2 x 7, both first fit at row 0 (column 5):
  // same height, and the box of 14 beats the box of 16.
  t_raster_grid_array grids = {grid_of(std::vector<std::vector<t_span>>(2, {{0, 8}}), 8),
                               grid_of(std::vector<std::vector<t_span>>(7, {{0, 2}}), 2)};
  t_position_cache cache(2, {0, -1});
  const uint8_t choices[2] = {1, 1};
  t_bounds layout;
  layout.init();
  t_placement_found f;
  ASSERT_TRUE(place_first_fit(s, request(grids, cache, choices, 10), layout, f, {}));
  EXPECT_EQ(f.entry, 1);
  EXPECT_EQ(f.column, 5);
  EXPECT_EQ(f.row, 0);
  // Pass 1 tries only the entries whose choice is 0.
  const uint8_t second[2] = {0, 1};
  t_position_cache cache2(2, {0, -1});
  t_placement_request q = request(grids, cache2, second, 10);
  q.pass = 1;
  ASSERT_TRUE(place_first_fit(s, q, layout, f, {}));
  EXPECT_EQ(f.entry, 0);
  // An orientation taller than the sheet is skipped.
  t_raster_grid_array tall = {grid_of(std::vector<std::vector<t_span>>(11, {{0, 1}}), 1)};
  t_position_cache cache3(1, {0, -1});
  EXPECT_FALSE(place_first_fit(s, request(tall, cache3, choices, 10), layout, f, {}));
}

TEST(GridPlacement, SmallestBoxFirstPartOnARoundSheetStillPlaces)
{
  // A disc-like sheet: the lowest rows are free only in the middle, and the
  // part's own height plus one unit does not reach a free row.
  std::vector<std::vector<t_span>> rows;
  for (int r = 0; r < 20; ++r) {
    const int32_t inset = std::max(0, 10 - r);
    rows.push_back({{0, inset * 3}, {60 - inset * 3, 61}});
  }
  const t_raster_grid s = grid_of(rows, 60);
  t_raster_grid_array grids = {grid_of(std::vector<std::vector<t_span>>(2, {{0, 40}}), 40)};
  t_position_cache cache(1, {0, -1});
  const uint8_t choices[1] = {1};
  t_bounds layout;
  layout.init();
  t_placement_found f;
  ASSERT_TRUE(place_smallest_box(s, request(grids, cache, choices, 20), layout, f, {}));
  EXPECT_FALSE(brute_blocked(s, grids[0], f.column, f.row));

  // With parts already placed, the position giving the smallest box wins
  // even when a lower one is free.
  t_raster_grid open = grid_of(std::vector<std::vector<t_span>>(20, {{60, 61}}), 60);
  paint_grid(open, grid_of(std::vector<std::vector<t_span>>(10, {{0, 10}}), 10), 0, 0);
  layout.add_rectangle(0, 0, 10, 10);
  t_raster_grid_array small = {grid_of(std::vector<std::vector<t_span>>(5, {{0, 5}}), 5)};
  t_position_cache cache2(1, {0, -1});
  ASSERT_TRUE(place_smallest_box(open, request(small, cache2, choices, 20), layout, f, {}));
  EXPECT_EQ(f.column, 10);
  EXPECT_EQ(f.row, 0);
}

TEST(GridPlacement, StopFlagEndsTheSearch)
{
  const t_raster_grid s = grid_of(std::vector<std::vector<t_span>>(5, {{20, 21}}), 20);
  t_raster_grid_array grids = {grid_of({{{0, 2}}}, 2)};
  t_position_cache cache(1, {0, -1});
  const uint8_t choices[1] = {1};
  t_bounds layout;
  layout.init();
  std::atomic<bool> stop{true};
  std::atomic<uint64_t> steps{0};
  t_search_signals signals{&stop, nullptr, &steps};
  t_placement_found f;
  EXPECT_FALSE(place_first_fit(s, request(grids, cache, choices, 5), layout, f, signals));
  EXPECT_EQ(steps.load(), 1u);
}

}  // namespace
