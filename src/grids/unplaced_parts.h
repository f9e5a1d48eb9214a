#pragma once
// Which parts a run left short. One rule serves both the window's account
// of a run and the red rows of the parts table, so the table never marks a
// part the run did not leave out.

#include <vector>

struct t_project_document;

// Positions in the project's parts list of the parts in use whose demanded
// quantity the results do not all hold. Every result counts, each as many
// times as its quantity: rectangular and nested sheets, and bars. A part not
// in use was not asked for and is never listed; pieces that point outside
// the list are skipped. A bar piece that names no part (-1, as read from a
// file that did not keep it) counts for the parts in use it matches.
std::vector<int> unplaced_part_positions(const t_project_document& project);
