// How long a run takes to end after Stop, on each engine, as the main
// window's progress dialog asks it: Stop pressed before the run's thread
// has begun, and at several moments while it works. Each engine gets a
// project large enough that it is still working when Stop comes. Prints the
// time from Stop to the run's end per moment and the worst of all.
#include "bench_rows.h"
#include "registry.h"

#include "controller/run_worker.h"
#include "project/example_project.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

using t_clock = std::chrono::steady_clock;

void fill_rectangular(t_run_controller& project)
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(60, 900), count(1, 8);
  for (const char* material : {"oak", "birch", "mdf", "pine"}) {
    for (int i = 0; i < 200; ++i)
      project.parts.parts.push_back(bench_part(side(random), side(random), count(random), material));
    project.stock.stock.push_back(bench_stock(2800, 2070, 1000, material));
  }
  project.technical_parameters.rectangular.optimization_level = 200;
}

void fill_linear(t_run_controller& project)
{
  std::mt19937 random(11);
  std::uniform_int_distribution<int> length(100, 2900), count(1, 30);
  for (const char* material : {"pipe", "angle", "flat", "tube", "rail", "rod"}) {
    for (int i = 0; i < 400; ++i)
      project.parts.parts.push_back(bench_part(length(random), 0, count(random), material));
    project.stock.stock.push_back(bench_stock(6000, 0, 50000, material));
  }
  project.technical_parameters.linear.optimization_level = 200;
}

void fill_true_shape(t_run_controller& project)
{
  fill_example_project_true_shape(project);
  for (t_part& part : project.parts.parts)
    part.quantity *= 8;
  for (t_stock& entry : project.stock.stock)
    entry.quantity = 1000;
  project.technical_parameters.true_shape.optimization_level = 1000;
}

// Milliseconds from Stop to the end of the run; Stop comes `after_ms` after
// the start (a negative value: before the start).
double stop_latency(void (*fill)(t_run_controller&), int after_ms, t_run_status& status)
{
  t_run_controller project;
  fill(project);
  t_run_worker worker;
  if (after_ms < 0)
    worker.request_stop();
  t_clock::time_point stopped = t_clock::now();
  worker.start(project);
  if (after_ms >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    stopped = t_clock::now();
    worker.request_stop();
  }
  while (!worker.is_done())
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double ms = std::chrono::duration<double, std::milli>(t_clock::now() - stopped).count();
  status = worker.finish().totals.status;
  return ms;
}

int stop_bench(const std::vector<std::string>& engines)
{
  struct t_engine {
    const char* name;
    void (*fill)(t_run_controller&);
  };
  const t_engine all[] = {{"rectangular", fill_rectangular}, {"linear", fill_linear}, {"true_shape", fill_true_shape}};
  const int moments[] = {-1, 0, 50, 300, 1000};
  double worst = 0;
  for (const t_engine& engine : all) {
    if (!engines.empty() && std::find(engines.begin(), engines.end(), engine.name) == engines.end())
      continue;
    for (int after : moments) {
      t_run_status status{};
      const double ms = stop_latency(engine.fill, after, status);
      worst = std::max(worst, ms);
      std::printf("%-12s stop %-14s ended after %8.1f ms  status %d\n", engine.name,
                  after < 0 ? "before start" : (std::to_string(after) + " ms in").c_str(), ms,
                  static_cast<int>(status));
    }
  }
  std::printf("worst time from Stop to the end of a run: %.1f ms\n", worst);
  return worst <= 1000 ? 0 : 1;
}

const t_bench_registration registration("stop", stop_bench);

}  // namespace
