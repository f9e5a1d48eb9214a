/*
 * Ranks the run's status codes by severity, so that the graver of two is kept, whichever of them
 * came first.
 */
#include "controller/run_status.h"

int run_status_severity(int status)
{
  switch (status) {
  case run_status_ok: return 0;
  case run_status_not_all_placed: return 2;
  case run_status_stopped: return 3;
  case run_status_scale_failed: return 4;
  case run_status_mixed_notation: return 5;
  default: return 1;
  }
}

int more_severe_status(int a, int b)
{
  return run_status_severity(b) > run_status_severity(a) ? b : a;
}
