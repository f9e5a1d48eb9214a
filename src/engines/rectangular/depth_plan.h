#pragma once
// A plan on a given number of sheets built around the pieces deeper than
// half the sheet. At most one strip of a sheet can hold such pieces, side
// by side; pieces longer than half the sheet cannot stand side by side at
// all, so their depths add up down each sheet. The plan first deals the
// deep pieces into groups, one per sheet, chosen so that the depth left for
// the long pieces is largest; then it lays the long pieces into the sheets
// as an exact packing of their depths (beside a group's deep pieces where
// the strip leaves a column wide enough, below the strip otherwise). Pieces
// too long to stand beside any long piece may join a group side by side,
// or else take depth as the long ones do; the other pieces then go wherever
// they fit. Its work is counted in the nodes of its two searches, so the
// result depends on the problem and the budget only.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/staged_tree.h"

// Replaces `plan` by a plan on `sheets` sheets of the problem's only sheet
// kind holding every piece, when the construction finds one; true then.
// Only problems whose pieces keep one way on sheets of one direction and
// that have deep pieces are tried.
bool plan_around_deep_pieces(const t_tree_problem& problem, std::int64_t sheets, std::int64_t work,
                             const std::atomic<bool>* stop, t_tree_solution& plan);
