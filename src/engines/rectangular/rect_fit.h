#pragma once
// Which parts can go into a free rectangle of a sheet, with the kerf, the
// minimal break sizes and the trims of the sheet edges the rectangle touches.
#include <cstdint>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

// Orientation 0 tests the part as stored (length along x), 1 turned.
bool part_fits_in_waste(const t_rect_part& part, const t_layout_waste& region, int orientation,
                        const t_rect_stock& sheet, const t_cut_parameters& parameters);

// The pieces that may go on one sheet: identical parts adjacent, at most as
// many of each kind as their area allows on the whole sheet, and the
// capacity, an area bound on the number of pieces the sheet can take.
void build_fitting_part_list(const std::vector<t_rect_part>& parts, const t_layout_waste& region, t_rect_part_list& out,
                             std::int32_t& capacity, const t_rect_stock& sheet, const t_cut_parameters& parameters);
