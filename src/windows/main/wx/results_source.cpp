/*
 * Gates the results commands, testing for a run before counting layouts.
 */
#include "windows/main/wx/results_source.h"

#include "project/layout_order.h"

bool has_result_layouts(t_results_source& source)
{
  return !source.results_run_in_progress() && result_layout_count(source.results_project()) > 0;
}
