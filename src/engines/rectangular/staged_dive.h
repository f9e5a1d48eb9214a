#pragma once
// Column generation over staged sheet patterns with diving, for jobs whose
// best plan still has more sheets than the sheet bound. The master is the
// covering LP over sheet patterns (every piece placed as often as asked);
// the pricing lays one sheet out with the most dual value through the
// staged tree search. A dive fixes the pattern with the largest LP value,
// takes its pieces off the demands and prices again; a small remainder goes
// to the staged builder; the last fixes are revisited with a limited number
// of discrepancies (a next-best pattern in place of the best) while the
// dive ends above the sheets it aims at. Dives that start afresh with other
// stack rules follow one that misses, and last a dive from the columns
// their roots priced. Their work is counted in the moves of the searches
// and the steps of the LP, so the result depends on the plan they start
// from and their budget only.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular/staged_tree.h"

class t_sheet_pool;

// True when strips keep every rule of a staged layout on the frame: stacks
// as wide as their first piece and no narrower than the others (one piece
// each with two stages), trims the saw can make, stacks no higher than the
// first of their strip, room for the strips and their stacks, remainders
// that are nothing, a kerf or a usable break.
bool staged_strips_valid(const t_staged_frame& f, const std::vector<t_staged_option>& options,
                         const t_staged_settings& s, const t_staged_strips& strips);

// True when `plan` is one the searches for fewer sheets may start from:
// every piece of the problem placed, on more than one sheet and more than
// `lower_bound`, all of the problem's only sheet kind.
bool plan_may_take_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, const t_tree_solution& plan);

// Replaces `plan` (every piece of the problem placed, on sheets of the
// problem's only sheet kind) by a plan on fewer sheets when the dive finds
// one; true then. Sheets below `lower_bound` are never aimed at. Every
// sheet the dives priced goes into `pool` when there is one.
bool dive_for_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                           const std::atomic<bool>* stop, t_tree_solution& plan, t_sheet_pool* pool = nullptr);
