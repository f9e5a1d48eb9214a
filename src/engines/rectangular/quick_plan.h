#pragma once
// A staged plan made in moments whatever the size of the job: sheet after
// sheet, strips opened by the tallest piece left that fits, each filled
// along with the tallest pieces left that fit beside it (first fit by
// height; with three stages, pieces of a kind one behind the other while
// the strip is high enough). Every piece lies the way that leaves its strip
// lowest. It keeps every rule of a staged layout (kerf, breaks, trims, the
// turns each sheet allows, the stage limit) and is the plan a stopped run
// falls back on, so that it still places every piece that fits.
#include "engines/rectangular/staged_tree.h"

// Lays the pieces of the problem that `plan` does not place on further
// sheets, the priority groups in order, the sheets of a group in order;
// sheets the plan uses are not used again. Pieces that no sheet left
// takes stay out. The plan's totals are counted again.
void complete_staged_plan(const t_tree_problem& problem, t_tree_solution& plan);
