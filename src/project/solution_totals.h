#pragma once

// The status of one optimisation driver and of the whole run, which the main
// window reads when the run has ended.

#include "foundation/fraction.h"
#include "project/run_status.h"

#include <cstdint>

struct t_solution_totals {
  t_run_status status = t_run_status::ok;
  std::int32_t real_place = 0;      // mixed notation: where the value given as a real number stands
  std::int32_t fraction_place = 0;  // mixed notation: where the value given as a fraction stands
  t_fraction offending_value;       // number too big: the number; mixed notation: the fractional value
  double real_value = 0;            // mixed notation: the value given as a real number

  void init() { *this = t_solution_totals{}; }
};

// Raises a totals record to the status when that is more severe.
void raise_status(t_solution_totals& totals, t_run_status status);
// Raises it to number_too_big with the failing value, unless it already
// holds a status at least as severe (so the first value that failed stays).
void raise_scale_failure(t_solution_totals& totals, const t_fraction& failing);
