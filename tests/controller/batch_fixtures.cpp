#include "batch_fixtures.h"

#include "checks/project_layout_checks.h"

#include <gtest/gtest.h>

namespace {

// The checks run at their default scale, ten-thousandths: every value of the
// test projects is a whole number of those.

// No problems and, when every piece was placed, each part of the kind cut
// its quantity of times.
void expect_valid(const t_project_check& check, const t_run_controller& input, bool all_placed,
                  bool (*kind)(const t_part&))
{
  EXPECT_TRUE(check.problems.empty()) << check.problems;
  if (!all_placed)
    return;
  for (int i = 0; i < input.parts.size(); ++i) {
    const t_part& part = input.parts.parts[static_cast<std::size_t>(i)];
    if (!kind(part))
      continue;
    const auto found = check.cut.find(i);
    EXPECT_EQ(found == check.cut.end() ? 0 : found->second, part.quantity) << "part " << i;
  }
}

}  // namespace

void expect_valid_sheets(const t_run_controller& output, const t_run_controller& input, bool all_placed)
{
  expect_valid(check_sheet_results(output, input), input, all_placed,
               [](const t_part& p) { return p.use_it && p.is_rectangular(); });
}

void expect_valid_bars(const t_run_controller& output, const t_run_controller& input, double blade, bool all_placed)
{
  t_project_check_settings settings;
  settings.blade = blade;
  expect_valid(check_bar_results(output, input, settings), input, all_placed,
               [](const t_part& p) { return p.use_it && p.is_linear(); });
}

void expect_valid_shaped_sheets(const t_run_controller& output, const t_run_controller& input, bool all_placed)
{
  expect_valid(check_shaped_sheet_results(output, input), input, all_placed,
               [](const t_part& p) { return p.use_it && p.is_true_shape(); });
}

void save_input(const t_run_controller& project, const std::string& path)
{
  std::string reason;
  ASSERT_TRUE(save_batch_project(path, project, &reason)) << path << ": " << reason;
}

std::unique_ptr<t_output> read_output(const std::string& path)
{
  auto output = std::make_unique<t_output>();
  output->read = load_batch_project(path, output->project, true);
  return output;
}
