#pragma once
// Large jobs made from fixed seeds, so that every run of a benchmark sees the
// same rows: a new project's technical settings are kept as they are.
#include "controller/run_controller.h"

#include <utility>
#include <vector>

// 2,500 panels in rows of a few sizes each, on 2800 x 2070 sheets.
void fill_seeded_panels(t_run_controller& project);

// `rows` sizes, no two the same, lengths 40 to 1500 and widths 40 to 1000,
// drawn from a seed of `rows`.
std::vector<std::pair<int, int>> seeded_distinct_sizes(int rows);

// `rows` part rows of quantity 1, no two of the same size, on one stock
// entry of 2800 x 2070 sheets.
void fill_seeded_distinct_rows(t_run_controller& project, int rows);

// 3,000 bar pieces of 2,724 different lengths between 20000 and 35000 on
// bars of 100000.
void fill_seeded_bars(t_run_controller& project);
