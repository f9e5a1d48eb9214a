/*
 * Ranks run outcomes and merges them into the totals, where a status can only be replaced by a
 * more severe one. The rank is separate from the stored code: number_too_big is code 8 but
 * outranks not_all_placed, code 9.
 */
#include "project/run_status.h"

#include "project/solution_totals.h"

int run_status_severity(t_run_status status)
{
  switch (status) {
  case t_run_status::ok: return 0;
  case t_run_status::not_all_placed: return 2;
  case t_run_status::stopped: return 3;
  case t_run_status::number_too_big: return 4;
  case t_run_status::mixed_notation: return 5;
  case t_run_status::failed: return 6;
  }
  return 1;
}

t_run_status more_severe_status(t_run_status a, t_run_status b)
{
  return run_status_severity(b) > run_status_severity(a) ? b : a;
}

void raise_status(t_solution_totals& totals, t_run_status status)
{
  totals.status = more_severe_status(totals.status, status);
}

// Status and offending value change together, so on a tie the first failing number stays.
void raise_scale_failure(t_solution_totals& totals, const t_fraction& failing)
{
  if (run_status_severity(t_run_status::number_too_big) > run_status_severity(totals.status)) {
    totals.status = t_run_status::number_too_big;
    totals.offending_value = failing;
  }
}
