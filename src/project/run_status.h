#pragma once
// The status of an optimisation run, and how the statuses of several
// material groups and of the three drivers combine into one.
//
// A run reports a single status. When several things went wrong the most
// severe one is kept, so a group that could not be scaled is never hidden by
// another group that merely left pieces unplaced, whichever ran first.

#include <cstdint>

// The numbers are the program's own codes for these outcomes (the windows key
// their messages by them); they never change.
enum class t_run_status : std::int32_t {
  ok = 0,               // every demanded piece was placed
  number_too_big = 8,   // a number needs too many decimals or is too big for the integer engines
  not_all_placed = 9,   // some demanded piece was not placed
  mixed_notation = 10,  // fractions mixed with non-whole decimals; no engine ran
  stopped = 11,         // stopped before every group was optimised; what was found is kept
  failed = 12,          // an error (out of memory ...) ended the run; it left no results
};

// Rank of a status: 0 for success, higher for more severe. Unknown codes
// rank above success and below every known failure.
int run_status_severity(t_run_status status);

// The more severe of two statuses; the first on a tie.
t_run_status more_severe_status(t_run_status a, t_run_status b);
