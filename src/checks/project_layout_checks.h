#pragma once
// The layouts of a project's results put through the layout checkers: the
// result records of the output (sheets, bars, nested sheets) and the part
// rows of the input they were cut for become the checkers' jobs. Shared by
// the batch tests and the benchmarks that read a batch output back.
#include <map>
#include <optional>
#include <string>

struct t_project_document;

struct t_project_check_settings {
  // Lengths become whole numbers of 1 / scale for the checkers.
  double scale = 10000.0;
  // The kerf between bar pieces; unset: the input's linear cutter thickness.
  std::optional<double> blade;
  // Whether the sheet cuts must also keep to the rectangular strategy of the
  // input (guillotine cuts, and the stage limit of the staged one).
  bool strategy_rules = false;
};

struct t_project_check {
  std::string problems;     // one line or more per fault found; empty when none
  std::map<int, long> cut;  // pieces cut per part row of the input
  long placed = 0;          // pieces placed in all
};

// The sheet results of `output`, with the rectangular layout checker.
t_project_check check_sheet_results(const t_project_document& output, const t_project_document& input,
                                    const t_project_check_settings& settings = {});
// The bar results, with the linear layout checker.
t_project_check check_bar_results(const t_project_document& output, const t_project_document& input,
                                  const t_project_check_settings& settings = {});
// The nested sheets, with the true-shape layout checker; the sheet of a
// rectangular stock row is checked less its trims.
t_project_check check_shaped_sheet_results(const t_project_document& output, const t_project_document& input,
                                           const t_project_check_settings& settings = {});
// All three kinds, the counts summed.
t_project_check check_project_results(const t_project_document& output, const t_project_document& input,
                                      const t_project_check_settings& settings = {});
