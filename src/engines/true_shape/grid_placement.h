#pragma once
// Placing part grids on a working sheet grid: the overlap test, first fit with
// a per-grid position cache, painting, and the two placement strategies (0:
// lowest position first, 1: smallest layout box).
//
// A position (column c, row r) puts the part grid's row i on the sheet grid's
// row r + i with its spans shifted by c.
#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/geometry/raster_grid.h"
#include "foundation/geometry/point.h"

struct t_grid_position {
  int32_t column = -1;
  int32_t row = -1;
};

// One entry per orientation grid: where the last search on that grid ended, so
// that the next part using the grid starts there. Owned by one worker.
using t_position_cache = std::vector<t_grid_position>;

// What a search reads from the engine while it runs on worker threads: the two
// run flags, and a counter of steps done that only the engine's own thread
// turns into progress calls (so the caller's progress handlers are never
// entered concurrently).
struct t_search_signals {
  const std::atomic<bool>* stop_flag = nullptr;
  const std::atomic<bool>* ended_flag = nullptr;
  std::atomic<uint64_t>* steps = nullptr;

  bool stopped() const
  {
    return (stop_flag && stop_flag->load(std::memory_order_relaxed)) ||
           (ended_flag && ended_flag->load(std::memory_order_relaxed));
  }
  void step() const
  {
    if (steps)
      steps->fetch_add(1, std::memory_order_relaxed);
  }
};

// Whether P at (c, r) meets a blocked span of S. When blocked, next_column is
// a column worth trying next in the same row, or row_exhausted says no later
// column of the row can be free. The caller keeps r + P's rows within S's.
bool grid_overlaps(const t_raster_grid& sheet, const t_raster_grid& part, int32_t c, int32_t r, int32_t& next_column,
                   bool& row_exhausted);

// Lowest row (then leftmost column) at or after the cached position and not
// above row_limit where P fits. On success the cache and row_limit become the
// position found. A fine grid makes this scan long: it looks at the stop flag
// every `stop_check_work` rows compared and gives up (false) once stopped.
bool find_first_fit(const t_raster_grid& sheet, const t_raster_grid& part, int32_t& column, int32_t& row,
                    int32_t& row_limit, t_grid_position& cache, const t_search_signals& signals = {});

// Rows compared between two looks at the stop flag in the placement scans:
// well under a millisecond of work.
constexpr uint64_t stop_check_work = 1u << 16;

// Unites P's spans, placed at (c, r), into S. Rows outside S are skipped.
void paint_grid(t_raster_grid& sheet, const t_raster_grid& part, int32_t c, int32_t r);

// One part to place by a strategy. Its orientation grids are grids[first_grid
// .. first_grid + entry_count); entry k is tried in pass 0 when choices[k] is
// non-zero, in pass 1 when it is zero.
struct t_placement_request {
  uint8_t kind = 0;  // 0 polygon, otherwise circle
  int32_t entry_count = 0;
  int32_t first_grid = 0;
  const t_raster_grid_array* grids = nullptr;
  t_position_cache* cache = nullptr;
  double resolution = 1.0;
  double sheet_height = 0;
  double scale = 1.0;
  const uint8_t* choices = nullptr;
  int pass = 0;
  double precision = 1e-6;
};

struct t_placement_found {
  int32_t column = 0;
  int32_t row = 0;
  int32_t entry = 0;
};

// Strategy 0: the lowest position over the pass's orientations; at equal
// height the one giving the smaller layout box (circles: the earlier one).
bool place_first_fit(const t_raster_grid& sheet, const t_placement_request& request, const t_bounds& layout,
                     t_placement_found& found, const t_search_signals& signals);

// Strategy 1: the position giving the smallest layout box, taking the leftmost
// free column of each row. The first part of a layout (empty layout box) is
// placed by first fit: there is no box yet to keep small, and a sheet whose
// lowest free area lies high (a disc, a notched sheet) would otherwise get
// nothing from this strategy.
bool place_smallest_box(const t_raster_grid& sheet, const t_placement_request& request, const t_bounds& layout,
                        t_placement_found& found, const t_search_signals& signals);
