#pragma once
// Whether one piece of a nested result sheet lies where it may be cut: inside
// the sheet, outside the sheet's holes, and clear of every other piece (it may
// sit in another piece's hole). Used after a piece was moved by hand.
#include <vector>

#include "checks/true_shape_checker.h"

struct t_shaped_sheet_result;

// The faults that concern the piece at `index` (overlaps with other pieces,
// parts outside the sheet or in its holes), with no gap asked for; empty when
// it lies well or the index is out of range.
std::vector<t_true_shape_violation> check_shaped_piece_on_sheet(const t_shaped_sheet_result& sheet, int index,
                                                                double tolerance = 1e-3);
