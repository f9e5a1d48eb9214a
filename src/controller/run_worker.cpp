#include "controller/run_worker.h"

#include <exception>
#include <utility>

t_run_worker::~t_run_worker()
{
  if (thread_.joinable()) {
    request_stop();
    thread_.join();
  }
}

bool t_run_worker::start(t_run_controller& project, t_run_progress progress, t_run_mode mode)
{
  if (project_.load() != nullptr)
    return false;
  done_.store(false);
  progress_count_.store(0);
  outcome_ = t_run_outcome{};
  project.prepare_run();
  // A stop asked for from now on reaches the project: either it sees the
  // project here, or this sees the stop below (both are sequentially
  // consistent).
  project_.store(&project);
  if (stop_wanted_.load())
    project.request_stop();
  if (mode == t_run_mode::synchronous)
    run(project, progress);
  else
    thread_ = std::thread([this, &project, progress = std::move(progress)] { run(project, progress); });
  return true;
}

void t_run_worker::request_stop()
{
  stop_wanted_.store(true);
  if (t_run_controller* project = project_.load())
    project->request_stop();
}

void t_run_worker::run(t_run_controller& project, const t_run_progress& progress) noexcept
{
  try {
    outcome_.totals = project.run_optimization([this, &progress] {
      progress_count_.fetch_add(1, std::memory_order_relaxed);
      if (progress)
        progress();
    });
  } catch (const std::exception& error) {
    fail(project, error.what());
  } catch (...) {
    fail(project, "");
  }
  done_.store(true, std::memory_order_release);
}

// What a failed run left may be half built (a sheet without its summary, a
// list cut short); it is dropped so that nobody accepts it into the stock.
void t_run_worker::fail(t_run_controller& project, const char* error) noexcept
{
  project.clear_results();
  outcome_.totals = t_solution_totals{};
  outcome_.totals.status = t_run_status::failed;
  project.totals = outcome_.totals;
  try {
    outcome_.error = error;
  } catch (...) {
    // Out of memory for the text: the status says enough.
  }
}

t_run_outcome t_run_worker::finish()
{
  if (thread_.joinable())
    thread_.join();
  t_run_outcome outcome = std::move(outcome_);
  outcome_ = t_run_outcome{};
  project_.store(nullptr);
  stop_wanted_.store(false);
  return outcome;
}
