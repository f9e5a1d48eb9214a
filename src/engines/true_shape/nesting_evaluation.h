#pragma once
// Turning a candidate into a layout on one sheet (on a private copy of the
// sheet's grid), and the regular packing of identical circles on a plain
// rectangle that the sheet loop tries before searching.
#include <cstdint>
#include <vector>

#include "engines/true_shape/grid_placement.h"
#include "engines/true_shape/nesting_candidate.h"

// Everything an evaluation reads: nobody writes any of it while a search runs,
// so evaluations on several threads share it.
struct t_sheet_search {
  const t_nesting_part_array* parts = nullptr;
  const t_nesting_stock* sheet = nullptr;
  const std::vector<int32_t>* part_list = nullptr;  // engine part indexes selected for the sheet
  const t_nesting_parameters* parameters = nullptr;
  double scale = 1.0;
  const t_raster_grid_array* plain_grids = nullptr;  // searched with cutter type 1
  const t_raster_grid_array* grids = nullptr;        // painted (and searched with cutter type 0)
  const t_raster_grid_array* sheet_grids = nullptr;
  int32_t num_grids = 0;
  t_search_signals signals;
};

// What one evaluating thread owns and reuses from candidate to candidate.
struct t_evaluation_workspace {
  t_raster_grid working;
  t_position_cache plain_cache;
  t_position_cache cache;
  std::vector<uint8_t> placed;
  std::vector<uint8_t> failed;
};

// Places the candidate's parts in its order, pass 0 then pass 1, with its
// strategy, and records placements, placed area and layout box. Sets the
// evaluated flag, also when a stop cut the passes short.
void place_candidate_on_sheet(t_nesting_candidate& candidate, const t_sheet_search& search,
                              t_evaluation_workspace& workspace);

// When the list holds only identical circles and the sheet is an axis-aligned
// rectangle without holes: packs them in staggered rows and in square rows,
// keeps the better into the candidate (evaluated, so it competes with the
// search) and returns true. Otherwise false, with nothing placed.
bool try_circle_packing(t_nesting_candidate& candidate, const t_sheet_search& search);

// pattern 0: staggered rows; 1: square rows.
void pack_identical_circles(t_nesting_candidate& candidate, const t_sheet_search& search, int pattern);

// Box size of the prepared (cutter-offset) shape of a part at a rotation.
t_point prepared_size(const t_nesting_part& part, int32_t rotation);

// Height of a prepared sheet in the engine's frame.
double prepared_sheet_height(const t_nesting_stock& sheet);
