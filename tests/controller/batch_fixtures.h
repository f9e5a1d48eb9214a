#pragma once
// Project files for the batch tests and checks of what the batch wrote.
#include "controller/batch.h"
#include "controller/run_controller.h"

#include <memory>
#include <string>

void save_input(const t_run_controller& project, const std::string& path);

struct t_output {
  bool read = false;
  t_run_controller project;
};
// The output project with every result it holds.
std::unique_ptr<t_output> read_output(const std::string& path);

// Checks the sheet results of `output` with the rectangular layout checker
// and, when every piece was placed, that each part of `input` was cut its
// quantity of times.
void expect_valid_sheets(const t_run_controller& output, const t_run_controller& input, bool all_placed = true);
// The same for bar results with the linear layout checker.
void expect_valid_bars(const t_run_controller& output, const t_run_controller& input, double blade,
                       bool all_placed = true);
// The same for nested sheets with the true-shape layout checker; the sheet
// of a rectangular stock entry is checked less its trims.
void expect_valid_shaped_sheets(const t_run_controller& output, const t_run_controller& input, bool all_placed = true);
