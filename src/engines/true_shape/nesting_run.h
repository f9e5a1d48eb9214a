#pragma once
// A nesting run: preparation, the loop that fills the sheets one after the
// other, the result sheets with their placed shapes in sheet coordinates,
// repetition of a finished layout on identical sheets, and the mapping back
// to the requested starting corner.
#include <cstdint>
#include <vector>

#include "engines/true_shape/overlap_search.h"
#include "engines/true_shape/population_search.h"
#include "engines/true_shape/rectangle_tiling.h"

// A notification slot: a plain function and the pointer handed back to it.
struct t_engine_notification {
  void (*function)(void* user_data) = nullptr;
  void* user_data = nullptr;
  void call() const
  {
    if (function)
      function(user_data);
  }
};

struct t_engine_time_notification {
  void (*function)(void* user_data, double seconds) = nullptr;
  void* user_data = nullptr;
  void call(double seconds) const
  {
    if (function)
      function(user_data, seconds);
  }
};

struct t_run_callbacks {
  t_progress_function progress = nullptr;  // also polled for a stop between steps
  t_progress_function end = nullptr;
  t_engine_notification progress_notification;
  t_engine_notification finished_notification;
  t_engine_time_notification preparation_done_notification;
  // How the search starts its workers (tests replace the start); the count
  // comes from the parameters.
  std::function<bool(std::thread&, std::function<void()>)> start_thread;
};

// Prepares, nests every sheet, maps the results to the starting corner, calls
// the finished notification and the end function (results readable inside
// them), then clears all working data. Every run ends at rest, also one
// without parts or sheets and one stopped in its preparation (those call
// neither the finished notification nor the end function).
void engine_run(t_nesting_engine& engine, const t_run_callbacks& callbacks);

// The corners the exact fill looks at per sheet, in proportion to the
// level, and below level 100 the work they may cost, the corners of the
// lowest levels looked at whatever their work.
t_corner_bound fill_bound(const t_nesting_engine& engine);

// The sheet loop over the stock order.
void nest_stock_sheets(t_nesting_engine& engine, const t_run_callbacks& callbacks);

// Halves the raster's row height for the rest of the run: the engine's
// grids are built again (the context's row size and count of refinements
// follow) and the layout carries over, row r becoming row 2r, and so do the
// rows of its excused overlaps. A finer row of a part covers no more than
// the coarser row it lies in, and a finer row of a sheet blocks no more, so
// the layout stays without overlap (which is checked). False, with
// grids and layout as they were, when the rows may not get finer (cutter
// type 1, or twice the used rows would pass max_sheet_rows), the layout does
// not carry over, or on a stop.
bool refine_rows(t_nesting_engine& engine, t_overlap_context& context, t_overlap_layout& layout);

// The share of their own area that the rows add to the parts of a layout,
// each part in the orientation it stands in: a row of a part blocks the
// whole width its outline takes anywhere in the row's height. A strip whose
// parts lose much is improved on finer rows.
double raster_loss(const t_nesting_engine& engine, const t_overlap_context& context, const t_overlap_layout& layout);

// Unplaced parts in box order; within each run of identical parts only as
// many as fit the sheet's area.
std::vector<int32_t> select_parts_for_sheet(const t_nesting_engine& engine, int32_t position);

// The orientation entry of a part that has the given prepared rotation and
// mirroring; -1 when none.
int32_t orientation_entry_of(const t_nesting_part& part, int32_t rotation_index, uint8_t mirrored);

// Slides the layout's parts into contact in exact geometry, down and then
// left, and refreshes its box (cutter type 0; type 1 layouts stay as found).
void slide_into_contact(const t_nesting_engine& engine, const t_nesting_stock& sheet, t_nesting_candidate& layout);

// Moves one part of each pair of placements (indexes into the layout) out of
// the other, in exact geometry, by the shortest of a few straight ways that
// enters nothing else and keeps the part below `top`; the part that moves
// leaves every part it is paired with. Made for pairs that meet by no more
// than the raster's rounding: every other placement must stand clear. False,
// with the layout as it was, when some pair cannot be parted that way.
bool move_pairs_apart(const t_nesting_engine& engine, const t_nesting_stock& sheet, t_nesting_candidate& layout,
                      const std::vector<std::pair<int32_t, int32_t>>& pairs, double top);

// The placed shapes of the best candidate, in the engine's working frame.
void fill_result_sheet(t_nesting_engine& engine, const t_nesting_candidate& best, t_nesting_result_sheet& result,
                       int32_t sheet_index);

// A placement's part, orientation and place, without its placed shapes.
t_nesting_placement position_of(const t_nesting_placement& from);

// The placement of a part in one of its prepared orientations at (x, y).
t_nesting_placement placement_of(const t_nesting_part& part, const t_orientation_entry& entry, double x, double y);

// Appends the placed shapes of best as the result sheet of sheet_index to
// results and counts them; returns the new sheet's index in the list.
int32_t append_result_sheet(t_nesting_engine& engine, const t_nesting_candidate& best, int32_t sheet_index,
                            t_nesting_results& results);

// Copies result onto the following count - 1 identical sheets while identical
// unplaced parts remain; returns the stock-order positions consumed.
int32_t repeat_on_identical_sheets(t_nesting_engine& engine, int32_t result_index, int32_t count, int32_t position);

void transform_to_starting_corner(t_nesting_engine& engine);
