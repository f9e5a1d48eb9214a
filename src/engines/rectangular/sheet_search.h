#pragma once
// Search over whole sheets for a plan on fewer sheets. A plan on K sheets
// may waste no more than K sheets' area less the pieces' area; the search
// builds plans sheet by sheet, each sheet a staged layout of the pieces
// still to place that packs them densely (laid out anew for the pieces
// left, or taken from the sheets of plans found before), keeping at every
// depth the partial plans that have wasted least, as long as their waste
// stays within that limit and the pieces left may still go on the sheets
// left. The last sheets take what is left in one search. Its work is
// counted in the moves of its searches, so the result depends on the plan
// it starts from, the sheets it is given and its budget only.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/staged_tree.h"

// Replaces `plan` (every piece of the problem placed, on sheets of the
// problem's only sheet kind) by a plan on fewer sheets when the search
// finds one; true then. `known` are plans whose sheets may be taken as they
// are where their pieces are still to place. Sheets below `lower_bound` are
// never aimed at.
bool search_sheet_by_sheet(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                           const std::vector<const t_tree_solution*>& known, const std::atomic<bool>* stop,
                           t_tree_solution& plan);
