#pragma once
// Status codes of an optimisation run and how the statuses of several
// material groups and of the three drivers combine into one.
//
// A run reports a single status. When several things went wrong the most
// severe one is kept, so a group that could not be scaled is never hidden by
// another group that merely left pieces unplaced, whichever ran first.

#include "project/solution_totals.h"

// Codes of `t_solution_totals::status`.
inline constexpr int run_status_ok = k_status_success;
// A number needs too many decimals or is too big for the integer engines;
// the offending value travels with it.
inline constexpr int run_status_scale_failed = k_status_number_too_big;
// Not every demanded piece was placed.
inline constexpr int run_status_not_all_placed = k_status_not_all_placed;
// The project mixes values written as fractions with non-whole decimals;
// no engine ran.
inline constexpr int run_status_mixed_notation = k_status_mixed_notation;
// A stop was requested (button or stop file) before every group had been
// optimised; what was found so far is kept.
inline constexpr int run_status_stopped = 11;

// Rank of a status: 0 for success, higher for more severe. Unknown codes
// rank above success and below every known failure.
int run_status_severity(int status);

// The more severe of two statuses; the first on a tie.
int more_severe_status(int a, int b);
