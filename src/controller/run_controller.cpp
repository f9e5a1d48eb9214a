#include "controller/run_controller.h"

#include "engines/linear/bar_optimizer.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "engines/true_shape/nesting_component.h"
#include "foundation/compare.h"

#include <cmath>
#include <ctime>

namespace {

double seconds_since(std::clock_t start)
{
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

void t_run_controller::prepare_run()
{
  stop_requested_.store(false, std::memory_order_release);
}

void t_run_controller::request_stop()
{
  stop_requested_.store(true, std::memory_order_release);
  // The nesting engine sees the stop at once, not at its next progress
  // report, which may be seconds away while a search lane runs on the
  // reporting thread. Its flag is atomic and the component lives as long as
  // the project; an engine at rest already holds the flag set.
  stop_nesting(*nesting_component_);
}

bool t_run_controller::is_stopped() const
{
  return !running_.load(std::memory_order_acquire) || stop_wanted();
}

void t_run_controller::progress() const
{
  if (progress_callback_)
    progress_callback_();
}

t_solution_totals t_run_controller::run_optimization(const t_run_progress& progress_function)
{
  running_.store(true, std::memory_order_release);
  // However the run ends, an error included, the project is left idle with
  // no stop pending and no progress function that could outlive its caller.
  struct t_run_end {
    t_run_controller& project;
    ~t_run_end()
    {
      project.progress_callback_ = nullptr;
      project.stop_requested_.store(false, std::memory_order_release);
      project.running_.store(false, std::memory_order_release);
    }
  } run_end{*this};
  // A new run ends the possibility to undo an accept.
  release_undo_copies();
  clear_results();
  rectangular_seconds = linear_seconds = true_shape_seconds = 0.0;

  t_solution_totals result{};
  t_fraction fraction_value;
  double decimal_value = 0.0;
  find_first_decimal_value(decimal_value);
  find_first_fraction_value(fraction_value);
  if (fraction_value_index != -100 && decimal_value_index != -100) {
    result.status = t_run_status::mixed_notation;
    result.real_place = decimal_value_index;
    result.fraction_place = fraction_value_index;
    result.offending_value = fraction_value;
    result.real_value = decimal_value;
  } else {
    t_solution_totals rectangular{}, linear{}, true_shape{};
    std::clock_t start = std::clock();
    rectangular = optimize_rectangular(progress_function);
    rectangular_seconds = seconds_since(start);
    if (!stop_wanted()) {
      start = std::clock();
      linear = optimize_linear(progress_function);
      linear_seconds = seconds_since(start);
    }
    if (!stop_wanted()) {
      start = std::clock();
      true_shape = optimize_true_shape(progress_function);
      true_shape_seconds = seconds_since(start);
    }
    // The most severe status is reported; on a tie the rectangular driver's
    // record (with its failing value) comes first, then the true-shape one.
    result = rectangular;
    if (run_status_severity(true_shape.status) > run_status_severity(result.status))
      result = true_shape;
    if (run_status_severity(linear.status) > run_status_severity(result.status))
      result = linear;
  }
  // A stop, whenever it came, means the project may not be fully optimised.
  if (stop_requested_.exchange(false, std::memory_order_acq_rel))
    result.status = more_severe_status(result.status, t_run_status::stopped);
  totals = result;
  return result;
}

void t_run_controller::add_or_merge_sheet(std::unique_ptr<t_sheet_result> sheet)
{
  for (t_sheet_result& existing : sheet_results) {
    if (existing.equals(*sheet, 1e-6)) {
      existing.quantity += sheet->quantity;
      sheet_results_grouped = 1;
      return;
    }
  }
  sheet_results.append(std::move(sheet));
}

void t_run_controller::add_or_merge_bar(std::unique_ptr<t_bar_result> bar, t_bar_index& index)
{
  std::vector<t_bar_result*>& group = index[bar->pattern_key()];
  for (t_bar_result* existing : group) {
    if (existing->equals(*bar)) {
      existing->quantity += bar->quantity;
      return;
    }
  }
  group.push_back(&bar_results.append(std::move(bar)));
}

void t_run_controller::add_or_merge_shaped_sheet(std::unique_ptr<t_shaped_sheet_result> sheet)
{
  for (t_shaped_sheet_result& existing : shaped_sheet_results) {
    if (existing.equals(*sheet, 1e-6)) {
      existing.quantity += sheet->quantity;
      return;
    }
  }
  sheet->count_pieces_inside_holes(technical_parameters.true_shape.precision);
  shaped_sheet_results.append(std::move(sheet));
}

// ---- Construction -----------------------------------------------------------

t_run_controller::t_run_controller()
    : rectangular_optimizer_(std::make_unique<t_rectangular_optimizer>()),
      bar_optimizer_(std::make_unique<t_bar_optimizer>()), nesting_component_(std::make_unique<t_nesting_component>())
{
  init_nesting_component(*nesting_component_);
  nesting_component_->progress_notification = {&on_nesting_progress, this};
  nesting_component_->finished_notification = {&on_nesting_solution, this};
  // Neither the preparation report nor the preparation-only run is used.
  nesting_component_->preparation_done_notification = {[](void*, double) {}, this};
  nesting_component_->prepare_only_finished_notification = {&on_nesting_prepared, this};

  init_rectangular_optimizer(*rectangular_optimizer_);
  set_rect_progress_notification(*rectangular_optimizer_, &on_rect_progress, this);
  set_rect_solution_notification(*rectangular_optimizer_, &on_rect_solution, this);

  init_bar_optimizer(*bar_optimizer_);
  bar_optimizer_->bar_progress = {&on_bar_progress, this};
  bar_optimizer_->finished = {&on_bar_solution, this};
  bar_optimizer_->progress = {&on_bar_progress, this};
  bar_optimizer_->trial_length = {&on_nothing, this};
}

t_run_controller::~t_run_controller()
{
  destroy_rectangular_optimizer(*rectangular_optimizer_);
  free_bar_optimizer(*bar_optimizer_);
  destroy_nesting_component(*nesting_component_);
}

const char* t_run_controller::rectangular_optimizer_version() const
{
  return rect_optimizer_version_text(*rectangular_optimizer_);
}

const char* t_run_controller::bar_optimizer_version() const
{
  return bar_optimizer_version_text();
}

const char* t_run_controller::nesting_version() const
{
  return nesting_component_version_text(*nesting_component_);
}
