#pragma once
// The last look at a finished layout, in exact geometry. Every placed part
// must lie within its sheet and clear of every other part (touching is
// allowed) beyond the rounding of the coordinates: a saw or a laser gets
// these places as they are. A part that fails is moved to a free place,
// found on the raster with the other parts painted where they really are,
// on its own sheet or another used one; when there is none it is left
// unplaced rather than returned overlapping.
#include <cstdint>
#include <vector>

#include "engines/true_shape/nesting_engine.h"

class t_search_pool;

// The overlap allowed between two placed parts, or a part and its sheet's
// border: rounding only, far below what any cut can show.
double exact_check_tolerance(const t_nesting_engine& engine, const t_nesting_stock& sheet);

// The placements of a result sheet (indexes, in order) that overlap an
// earlier placement or leave the sheet, in the prepared (cutter-offset)
// shapes the search places.
std::vector<int32_t> overlapping_placements(const t_nesting_engine& engine, const t_nesting_result_sheet& sheet);

// Checks every result sheet and moves (or, when nothing is free, removes)
// each placement that overlaps; returns how many were moved or removed.
// Once the engine's stop flag is set the overlapping placements left are
// removed without a search for a free place. The sheets are checked side by
// side on the pool's threads when one is given.
// Layouts of cutter type 1 are raster layouts throughout and stay as found.
int32_t repair_overlaps(t_nesting_engine& engine, t_search_pool* pool = nullptr);
