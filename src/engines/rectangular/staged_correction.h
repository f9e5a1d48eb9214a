#pragma once
// Sequential value correction for jobs whose best plan still has more
// sheets than the sheet bound. A pass lays the sheets out one after
// another, each the single sheet that holds the most value of the pieces
// still to place; then every piece's value per unit of area is blended
// towards the sheet area its kind took up in that pass (its own area over
// how full its sheets were), so that pieces that ended on badly filled
// sheets are placed earlier, on sheets they share with pieces that fill
// round them. Passes run while the work allows; the best plan met is kept.
// The work counts the moves of the searches, and the passes draw from
// their own seeded generator, so the result depends on the problem, the
// seed and the work only; more work runs the same passes and more.
#include <atomic>
#include <cstdint>

#include "engines/rectangular/staged_tree.h"

// Replaces `plan` (every piece of the problem placed, on sheets of the
// problem's only sheet kind) by a plan on fewer sheets when the passes find
// one; true then. The passes end early once a plan has no more sheets than
// `lower_bound`; a plan already there is left alone.
bool correct_for_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                              std::int32_t seed, const std::atomic<bool>* stop, t_tree_solution& plan);
