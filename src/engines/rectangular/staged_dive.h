#pragma once
// Column generation over staged sheet patterns with diving, for jobs whose
// best plan still has more sheets than the sheet bound. The master is the
// covering LP over sheet patterns (every piece placed as often as asked);
// the pricing lays one sheet out with the most dual value through the
// staged tree search. A dive fixes the pattern with the largest LP value,
// takes its pieces off the demands and prices again; a small remainder goes
// to the staged builder; the last fixes are revisited with a limited number
// of discrepancies (a next-best pattern in place of the best) while the
// dive ends above the sheets it aims at. Its work is counted in the moves
// of the searches and the steps of the LP, so the result depends on the
// plan it starts from and its budget only.
#include <atomic>
#include <cstdint>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular/staged_tree.h"

// Replaces `plan` (every piece of the problem placed, on sheets of the
// problem's only sheet kind) by a plan on fewer sheets when the dive finds
// one; true then. Sheets below `lower_bound` are never aimed at.
bool dive_for_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                           const std::atomic<bool>* stop, const t_notification& progress, t_tree_solution& plan);
