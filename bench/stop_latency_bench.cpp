// Stop latency: how long a run goes on after a stop is asked for, on each
// engine at settings that make its steps long (nesting at a raster
// resolution of 0.001, one hundred thousand sheet pieces, a large bar job,
// all at the highest level). The run goes on its worker thread as in the
// main window; the stop comes after it has run for a while, and the time
// from the request to the end of the run is printed. "nesting_example" is
// the true-shape example project with every quantity times 15, at level
// 100: a large job of ordinary settings, whose run takes minutes.
//   ketrano_bench stop_latency [nesting] [nesting_example] [rectangular] [linear] [after=SECONDS]
#include "bench_rows.h"
#include "registry.h"

#include "controller/batch.h"
#include "controller/run_worker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace {

using t_clock = std::chrono::steady_clock;

// Turned by 45 degrees, so the nesting engine takes them, at a fine raster.
void fill_nesting(t_run_controller& project)
{
  for (int i = 0; i < 40; ++i) {
    project.parts.parts.push_back(bench_part(100 + i, 60, 3, "glass"));
    project.parts.parts.back().rotation_step = 45;
  }
  project.stock.stock.push_back(bench_stock(2000, 1000, 20, "glass"));
  t_nesting_parameters& nesting = project.technical_parameters.true_shape;
  nesting.resolution = 0.001;
  nesting.optimization_level = 200;
  nesting.num_threads = 2;
}

// The example project of the true-shape section, every part and sheet
// quantity times 15, at level 100 (the project's other settings kept).
void fill_nesting_example(t_run_controller& project)
{
  std::string error;
  if (!load_batch_project(KETRANO_EXAMPLES_DIR "/true_shape_project.xml", project, false, &error)) {
    std::printf("nesting_example: the example project cannot be read: %s\n", error.c_str());
    return;
  }
  int pieces = 0, sheets = 0;
  for (t_part& part : project.parts.parts)
    pieces += part.quantity *= 15;
  for (t_stock& entry : project.stock.stock)
    sheets += entry.quantity *= 15;
  project.technical_parameters.true_shape.optimization_level = 100;
  std::printf("nesting_example: %d pieces, %d sheets, level 100, %ld threads\n", pieces, sheets,
              static_cast<long>(project.technical_parameters.true_shape.num_threads));
}

void fill_rectangular(t_run_controller& project)
{
  project.parts.parts.push_back(bench_part(10, 10, 100000, "mdf"));
  project.stock.stock.push_back(bench_stock(2800, 2070, 1000, "mdf"));
  project.technical_parameters.rectangular.optimization_level = 200;
}

// Many different lengths with decimals and a fine cut, so that the pattern
// search has work for longer than the stop takes to come.
void fill_linear(t_run_controller& project)
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(1500, 240000);
  std::uniform_int_distribution<int> count(1, 40);
  for (int i = 0; i < 20000; ++i)
    project.parts.parts.push_back(bench_part(length(random) / 100.0, 0, count(random), "pipe"));
  project.stock.stock.push_back(bench_stock(6000, 0, 1000000, "pipe"));
  project.technical_parameters.linear.cutter_thickness.set_double(3.2);
  project.technical_parameters.linear.optimization_level = 200;
}

struct t_scenario {
  const char* name;
  void (*fill)(t_run_controller&);
};

const t_scenario k_scenarios[] = {
    {"nesting", fill_nesting},
    {"nesting_example", fill_nesting_example},
    {"rectangular", fill_rectangular},
    {"linear", fill_linear},
};

double seconds(t_clock::duration d)
{
  return std::chrono::duration<double>(d).count();
}

void measure(const t_scenario& scenario, double run_for)
{
  t_run_controller project;
  scenario.fill(project);
  t_run_worker worker;
  const auto start = t_clock::now();
  worker.start(project, {}, t_run_mode::threaded);
  const auto stop_at = start + std::chrono::duration_cast<t_clock::duration>(std::chrono::duration<double>(run_for));
  while (!worker.is_done() && t_clock::now() < stop_at)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (worker.is_done()) {
    const t_run_outcome outcome = worker.finish();
    std::printf("%-12s ended by itself after %.3f s (status %d) before the stop; use a shorter after=\n", scenario.name,
                seconds(t_clock::now() - start), static_cast<int>(outcome.totals.status));
    return;
  }
  const auto requested = t_clock::now();
  worker.request_stop();
  while (!worker.is_done())
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const auto ended = t_clock::now();
  const t_run_outcome outcome = worker.finish();
  std::printf("%-12s stop asked after %.3f s, run ended %.3f s after the request (status %d, progress reports %lld)\n",
              scenario.name, seconds(requested - start), seconds(ended - requested),
              static_cast<int>(outcome.totals.status), static_cast<long long>(worker.progress_count()));
}

int stop_latency(const std::vector<std::string>& arguments)
{
  double run_for = 3.0;
  std::vector<const t_scenario*> chosen;
  for (const std::string& argument : arguments) {
    if (argument.rfind("after=", 0) == 0) {
      run_for = std::atof(argument.c_str() + 6);
      continue;
    }
    for (const t_scenario& scenario : k_scenarios)
      if (argument == scenario.name)
        chosen.push_back(&scenario);
  }
  if (chosen.empty())
    for (const t_scenario& scenario : k_scenarios)
      chosen.push_back(&scenario);
  for (const t_scenario* scenario : chosen)
    measure(*scenario, run_for);
  return 0;
}

const t_bench_registration registration("stop_latency", stop_latency);

}  // namespace
