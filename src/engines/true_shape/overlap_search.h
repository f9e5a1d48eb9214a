#pragma once
// The improvement phase of a nesting run: overlap minimisation on the raster
// grids, started from a finished layout.
//
// The parts are given less room than they have (a shorter used length, or
// one sheet fewer) and may overlap for a while. Single parts then move, one
// at a time, to the position and orientation where they overlap the others
// least, each overlap weighted by how long it has persisted (guided local
// search), until no overlap is left; every layout found without overlap is
// kept and squeezed again. The row-span grids give the overlap of two parts
// exactly in raster terms, so a layout without overlap is exactly as valid
// as one built by first fit.
//
// Each attempt runs a fixed number of lanes, each on its own copy of the
// layout with its own generator drawn from the seed and the attempt; the
// lane that succeeds with the fewest moves is taken (the first in lane order
// among equals), and the others stop as soon as they cannot be. Which
// threads run the lanes does not matter, so the outcome is the same for any
// thread count.
#include <cstdint>
#include <functional>
#include <vector>

#include "engines/true_shape/population_search.h"

// A part at a grid position: as first fit places it, on one of the layout's
// sheets, in one of its orientation entries.
struct t_grid_item {
  int32_t part = -1;  // engine part index
  int32_t sheet = 0;  // index into the layout's sheets
  int32_t entry = 0;  // the part's orientation entry
  int32_t row = 0;
  int32_t column = 0;
};

struct t_overlap_sheet {
  int32_t sheet_index = -1;             // in the engine's sheet array
  const t_raster_grid* grid = nullptr;  // the sheet's blocked spans
  int32_t row_limit = 0;                // rows parts may use, from row 0
};

// An overlap a layout may keep: items a and b, on one sheet, in the
// orientation entries given, with b standing `rows` and `columns` from a;
// or (b = -1) item a across its sheet's border, in entry_a at row `rows`
// and column `columns` of sheet `sheet`. Parts that the rounding of the
// raster alone makes meet are valid when exact geometry finds them so;
// while they stand so the raster counts nothing between them. Once one
// moves, the excuse no longer holds.
struct t_excused_overlap {
  int32_t a = -1, b = -1;
  int32_t entry_a = 0, entry_b = 0;
  int32_t rows = 0, columns = 0;
  int32_t sheet = 0;
};

struct t_overlap_layout {
  std::vector<t_overlap_sheet> sheets;
  std::vector<t_grid_item> items;
  std::vector<t_excused_overlap> excused;
};

// What every lane reads; nobody writes it during the search.
struct t_overlap_context {
  const t_nesting_part_array* parts = nullptr;
  const t_raster_grid_array* search_grids = nullptr;  // a part being placed is tested with these
  const t_raster_grid_array* paint_grids = nullptr;   // a placed part blocks these
  double row_columns = 1;                             // columns as long as a row is high
  int32_t refinements = 0;                            // times the run's rows were halved
  int lanes = 4;                                      // lanes per attempt (at least 4)
  t_search_signals signals;
};

// Work allowed to the phase, counted in part moves. The count is checked
// between attempts only, so where a run ends does not depend on timing.
// The work of the improvement, in part moves. Attempts start only while
// some is left; the last one may overrun the limit.
struct t_overlap_budget {
  uint64_t limit = 0;
  uint64_t used = 0;
  // When above 0, what a lane may move in the first attempt, doubling with
  // every attempt up to 4096 times that. The attempts then depend on nothing
  // but how many came before, so a larger limit runs the very same attempts
  // and more: more work never ends on a worse layout. At 0 each attempt's
  // lanes share the work left.
  uint64_t first_attempt_moves = 0;
  uint32_t attempts = 0;
  // When above 0, a second limit on the work of the moves (the spans, rows
  // and occupants they look at), which tracks the time they take far better
  // than their count does: a move among large parts of many spans costs
  // many times one among small ones. Each lane is charged its work up to
  // the winner's move count, so this too does not depend on the threads.
  uint64_t work_limit = 0;
  uint64_t work_used = 0;
  // Moves that are made whatever the work bound says: a level's search is
  // never cut below these.
  uint64_t sure_moves = 0;
  bool left() const { return used < sure_moves || (used < limit && (work_limit == 0 || work_used < work_limit)); }
  // Whether the attempts have reached the size at which a failure says
  // that more of the same will not help.
  bool full_size() const { return first_attempt_moves == 0 || attempts > 6; }
  // The moves a lane may make in the next attempt, which this counts.
  uint64_t next_attempt_moves(int lanes);
};

// The search grid of an item's orientation.
const t_raster_grid& item_grid(const t_overlap_context& context, const t_grid_item& item);

// The highest row reached on a sheet (0 for an empty one).
int32_t used_rows(const t_overlap_context& context, const t_overlap_layout& layout, int32_t sheet);

// Raster overlap of the layout (0 for a valid one), for checks.
double layout_overlap(const t_overlap_context& context, const t_overlap_layout& layout);

// An overlap left in a layout: two items, or an item and its sheet's border
// (b = -1), and how many raster columns they share.
struct t_item_overlap {
  int32_t a = -1;
  int32_t b = -1;
  double columns = 0;
};

// Every overlap of the layout that is not excused: pairs in item order,
// then borders.
std::vector<t_item_overlap> layout_overlaps(const t_overlap_context& context, const t_overlap_layout& layout);

// What a move weighs an item at `at` against the rest of the layout, with
// every overlap still of weight 1, for checks.
double placement_cost(const t_overlap_context& context, const t_overlap_layout& layout, int32_t item,
                      const t_grid_item& at);

// Shortens the rows used on one sheet as far as the budget allows; parts may
// move to any sheet of the layout. The layout must start without overlap and
// stays without. True when it got shorter. `shorter`, when given, sees
// every shorter layout without an excused overlap as soon as it is found.
//
// `exact`, when given, finishes layouts in exact geometry: a failed attempt
// that left only one or two overlaps of a few columns (the rounding of the
// raster) hands its layout over, with those overlaps excused, and so does a
// shorter layout that still keeps an excused overlap. True when the layout
// is valid in exact geometry: it is then taken as a shorter layout, the
// overlaps stay excused, and the search goes on from it. Without `exact`
// nothing is ever excused.
bool shorten_sheet(const t_overlap_context& context, t_overlap_layout& layout, int32_t sheet, uint32_t seed,
                   t_overlap_budget& budget, t_search_pool& pool, const t_search_report& report,
                   const std::function<void(const t_overlap_layout&)>& shorter = {},
                   const std::function<bool(const t_overlap_layout&)>& exact = {});

// Empties the least filled sheet into the others, again and again, as long
// as the budget allows and an attempt succeeds; emptied sheets leave the
// layout. True when a sheet was saved.
bool drop_sheets(const t_overlap_context& context, t_overlap_layout& layout, uint32_t seed, t_overlap_budget& budget,
                 t_search_pool& pool, const t_search_report& report);
