// Values at the far edge of what the interface takes: the engine must refuse
// them or stay bounded by its sheets, never hold memory in proportion to
// them, and answer a stop inside its longest loops.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>

#include "engines/true_shape/grid_placement.h"
#include "engines/true_shape/nesting_component.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

struct t_seen {
  t_nesting_component* component = nullptr;
  bool finished = false;
  int32_t placed = 0;
};

void on_finished(void* user_data)
{
  auto* seen = static_cast<t_seen*>(user_data);
  seen->finished = true;
  seen->placed = get_nesting_placed_count(*seen->component);
}

void set_polygon_part(t_nesting_component& c, int32_t i, const std::vector<std::pair<double, double>>& points)
{
  set_nesting_part_shape(c, i, 0, static_cast<int32_t>(points.size()), 0, 0, 0, 0, 0, 90, 0, 0, i);
  for (size_t v = 0; v < points.size(); ++v)
    set_nesting_part_vertex(c, i, static_cast<int32_t>(v), 0, points[v].first, points[v].second);
}

void set_rectangle_sheet(t_nesting_component& c, int32_t i, double width, double height)
{
  set_nesting_stock_shape(c, i, 0, 4, 0, 0, 0, 0, 0, 0, i);
  const double xs[4] = {0, width, width, 0}, ys[4] = {0, 0, height, height};
  for (int32_t v = 0; v < 4; ++v)
    set_nesting_stock_vertex(c, i, v, v, xs[v], ys[v]);
}

// A count far beyond what a run can nest is refused before anything is
// allocated for it: the component holds no records, and a run ends at rest
// with nothing placed rather than reporting a success.
TEST(NestingExtremeValues, CountsBeyondTheCapAreRefused)
{
  struct t_case {
    const char* name;
    int32_t parts;
    int32_t sheets;
  };
  const t_case cases[] = {{"a billion parts", 1000000000, 1},
                          {"the largest count of parts", std::numeric_limits<int32_t>::max(), 1},
                          {"a billion sheets", 1, 1000000000}};
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.name);
    t_nesting_component c;
    init_nesting_component(c);
    t_seen seen{&c};
    c.finished_notification = {on_finished, &seen};
    set_nesting_part_count(c, k.parts);
    set_nesting_stock_count(c, k.sheets);
    EXPECT_LE(c.engine.parts.count(), 1);
    EXPECT_LE(c.engine.sheets.count(), 1);
    EXPECT_EQ(c.engine.parts.count() + c.engine.sheets.count(), 1);
    if (c.engine.parts.count() == 1)
      set_polygon_part(c, 0, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    if (c.engine.sheets.count() == 1)
      set_rectangle_sheet(c, 0, 10, 10);
    run_nesting(c, nullptr, nullptr);
    EXPECT_FALSE(nesting_component_busy(c));
    EXPECT_EQ(seen.placed, 0);
    destroy_nesting_component(c);
  }
}

// A part far larger than every sheet, or a cutter offset that makes every
// part so, gets no raster grid larger than the sheets': the run stays small,
// places what fits and leaves the rest.
TEST(NestingExtremeValues, PartsLargerThanEverySheetBuildNoHugeGrids)
{
  struct t_case {
    const char* name;
    double far_y;
    double cutter;
    int cutter_type;
    int32_t placed;
  };
  const t_case cases[] = {
      {"vertex at 1e308", 1e308, 0, 0, 1},
      {"vertex at 1e5", 1e5, 0, 0, 1},
      {"cutter of 1e308, offset contours", 5, 1e308, 0, 0},
      {"cutter of 1e308, grown grids", 5, 1e308, 1, 0},
      {"cutter of 1e3, grown grids", 5, 1e3, 1, 0},
      {"cutter of 1e3, offset contours", 5, 1e3, 0, 0},
  };
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.name);
    t_nesting_component c;
    init_nesting_component(c);
    t_seen seen{&c};
    c.finished_notification = {on_finished, &seen};
    set_nesting_resolution(c, 0.5);
    set_nesting_cutter_type(c, static_cast<uint8_t>(k.cutter_type));
    set_nesting_cutter_diameter(c, k.cutter);
    set_nesting_part_count(c, 2);
    set_nesting_stock_count(c, 1);
    set_polygon_part(c, 0, {{0, 0}, {4, 0}, {4, k.far_y}, {0, 3}});
    set_polygon_part(c, 1, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    set_rectangle_sheet(c, 0, 40, 30);

    // The preparation alone, to look at the grids it builds.
    t_nesting_engine& engine = c.engine;
    engine.stop_flag = false;
    engine.ended_flag = false;
    ASSERT_TRUE(prepare_nesting_input(engine, nullptr));
    int32_t sheet_rows = 0, sheet_columns = 0;
    for (const t_raster_grid& g : engine.sheet_grids) {
      sheet_rows = std::max(sheet_rows, g.num_rows);
      sheet_columns = std::max(sheet_columns, g.scaled_width);
    }
    for (const t_raster_grid_array* grids : {&engine.orientation_grids, &engine.plain_orientation_grids})
      for (const t_raster_grid& g : *grids) {
        EXPECT_LE(g.num_rows, sheet_rows);
        EXPECT_LE(g.spans.size(), static_cast<size_t>(sheet_rows) * 4);
        if (g.num_rows > 0) {
          EXPECT_LE(g.scaled_width, sheet_columns);
        }
      }
    clear_engine_work(engine);
    engine.stop_flag = true;
    engine.ended_flag = true;

    set_nesting_part_count(c, 2);
    set_nesting_stock_count(c, 1);
    set_polygon_part(c, 0, {{0, 0}, {4, 0}, {4, k.far_y}, {0, 3}});
    set_polygon_part(c, 1, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    set_rectangle_sheet(c, 0, 40, 30);
    run_nesting(c, nullptr, nullptr);
    EXPECT_FALSE(nesting_component_busy(c));
    EXPECT_EQ(seen.placed, k.placed);
    destroy_nesting_component(c);
  }
}

// The first-fit scan over a fine sheet can run for minutes: it looks at the
// stop flag while it scans, not only between parts. Here the only free place
// lies past a long blocked stretch; with the stop already asked the scan ends
// without reaching it.
TEST(NestingExtremeValues, FirstFitScansAnswerAStop)
{
  const int32_t rows = 200000, width = 100;
  // A sheet blocked on every row but the last 10, where the part fits. Every
  // row ends with the blocked column past the sheet's right border.
  t_raster_grid sheet;
  sheet.num_rows = rows;
  sheet.scaled_width = width;
  for (int32_t r = 0; r < rows; ++r) {
    sheet.row_begin.push_back(static_cast<int32_t>(sheet.spans.size()));
    // Blocked but for one column too narrow for the part.
    if (r < rows - 10) {
      sheet.spans.push_back({0, 50});
      sheet.spans.push_back({51, width + 1});
    } else {
      sheet.spans.push_back({width, width + 1});
    }
  }
  sheet.row_begin.push_back(static_cast<int32_t>(sheet.spans.size()));
  // A part of 5 full rows, 10 columns wide.
  t_raster_grid part;
  part.num_rows = 5;
  part.scaled_width = 10;
  for (int32_t r = 0; r < part.num_rows; ++r) {
    part.row_begin.push_back(r);
    part.spans.push_back({0, 10});
  }
  part.row_begin.push_back(part.num_rows);
  update_max_span_end(part);

  std::atomic<bool> stop{false}, ended{false};
  std::atomic<uint64_t> steps{0};
  const t_search_signals signals{&stop, &ended, &steps};
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stop asked" : "running");
    stop = stopped;
    int32_t column = -1, row = -1, limit = rows;
    t_grid_position cache;
    const bool found = find_first_fit(sheet, part, column, row, limit, cache, signals);
    EXPECT_EQ(found, !stopped);
    if (!stopped) {
      EXPECT_EQ(row, rows - 10);
    }
  }
}

// A sheet grid of millions of rows takes seconds to build: the rasteriser
// looks at the stop flag as it goes and gives up with an empty grid.
TEST(NestingExtremeValues, RasterisingAnswersAStop)
{
  const t_raster_contour tall = raster_contour_of(*rectangle(0, 0, 10, 300000));
  std::atomic<bool> stop{false};
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stop asked" : "running");
    stop = stopped;
    t_raster_grid grid;
    EXPECT_EQ(rasterize_shape(grid, tall, {}, 1.0, 1e-6, 1.0, false, 0, 0, &stop), !stopped);
    EXPECT_EQ(grid.num_rows, stopped ? 0 : 300000);
    EXPECT_EQ(grid.spans.empty(), stopped);
  }
}

}  // namespace
