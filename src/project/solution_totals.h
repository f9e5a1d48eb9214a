#pragma once

// The status of one optimisation driver and of the whole run, which the main
// window reads when the run has ended.

#include "foundation/fraction.h"

#include <cstdint>

// Status codes.
inline constexpr int k_status_success = 0;
inline constexpr int k_status_number_too_big = 8;  // cannot be scaled to an integer
inline constexpr int k_status_not_all_placed = 9;
inline constexpr int k_status_mixed_notation = 10;  // fractional and real values mixed

struct t_solution_totals {
  std::int32_t status = k_status_success;
  std::int32_t real_place = 0;      // status 10: where the value given as a real number stands
  std::int32_t fraction_place = 0;  // status 10: where the value given as a fraction stands
  t_fraction offending_value;       // status 8: the number; status 10: the fractional value
  double real_value = 0;            // status 10: the value given as a real number

  void init() { *this = t_solution_totals{}; }
};
