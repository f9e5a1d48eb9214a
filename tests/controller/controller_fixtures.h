#pragma once
// Small projects for the controller tests.
#include "controller/run_controller.h"

#include <string>

t_part make_part(double length, double width, int quantity, const char* material, const char* label = "");
t_stock make_stock(double length, double width, int quantity, const char* material, const char* label = "");

// Runs the whole project as the main window would: a fresh stop state, then
// the run.
t_solution_totals run_project(t_run_controller& project, const t_run_progress& progress = {});

template <class T>
std::vector<const T*> results_of(const t_result_list<T>& list)
{
  std::vector<const T*> items;
  for (const T& record : list)
    items.push_back(&record);
  return items;
}

std::string narrow(const t_wide_string& text);
