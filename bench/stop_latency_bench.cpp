// Stop latency through the road batch mode takes: each job is written to a
// project file, and `ketrano INPUT OUTPUT.xml STOPFILE` is run in this
// process; a stop file is made a given time after the run has begun (its
// first progress report), and the time from the file's making to the end
// of the run (before the output is saved) is measured. Every job is run
// several times at each moment; the median and the worst time are printed,
// and for every stopped run whether it placed every piece and whether its
// layouts passed the checkers (read back from the output file).
//
//   ketrano_bench stop_latency [JOB...] [at=SECONDS,...] [repeats=N]
//
// Jobs (the first five when none is named), at a new project's settings
// unless said otherwise:
//   panels        2,500 panels in rows of a few sizes (edge to edge,
//                 level 100, 2 threads)
//   rows10000     10,000 part rows, no two of the same size
//   rows30000     30,000 part rows, no two of the same size
//   bars          3,000 bar pieces of 2,724 lengths on bars of 100000
//   nesting255    the true-shape example project with every quantity
//                 times 15 (255 pieces), at level 100
//   nesting       40 parts turned by 45 degrees at a raster of 0.001,
//                 level 200
//   rectangular   100,000 equal pieces of 10 x 10, level 200
//   linear        20,000 bar rows with decimals and a fine kerf, level 200
// at= the moments of the stop after the run's start (default 1,10);
// repeats= the runs per moment (default 5); engine= the rectangular
// strategy of every job (0 edge to edge, 1 follow the contour, 2 multiple
// stages; default: as the job has it); cut= a longest cut and `single`
// strips one piece deep, which the staged search does not lay out (the
// strategies' own searches then run).
#include "bench_rows.h"
#include "registry.h"
#include "seeded_jobs.h"

#include "checks/project_layout_checks.h"
#include "controller/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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
    std::printf("nesting255: the example project cannot be read: %s\n", error.c_str());
    return;
  }
  for (t_part& part : project.parts.parts)
    part.quantity *= 15;
  for (t_stock& entry : project.stock.stock)
    entry.quantity *= 15;
  project.technical_parameters.true_shape.optimization_level = 100;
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

void fill_rows_10000(t_run_controller& project)
{
  fill_seeded_distinct_rows(project, 10000);
}

void fill_rows_30000(t_run_controller& project)
{
  fill_seeded_distinct_rows(project, 30000);
}

struct t_job {
  const char* name;
  void (*fill)(t_run_controller&);
  bool chosen_by_default;
};

const t_job k_jobs[] = {
    {"panels", fill_seeded_panels, true},       {"rows10000", fill_rows_10000, true},
    {"rows30000", fill_rows_30000, true},       {"bars", fill_seeded_bars, true},
    {"nesting255", fill_nesting_example, true}, {"nesting", fill_nesting, false},
    {"rectangular", fill_rectangular, false},   {"linear", fill_linear, false},
};

double seconds(t_clock::duration d)
{
  return std::chrono::duration<double>(d).count();
}

// ---------------------------------------------------------------- checks of the output

// What the check of one output found.
struct t_output_check {
  bool all_placed = true;
  bool valid = true;
  std::string problems;
};

t_output_check check_output(const std::string& path, const t_run_controller& input)
{
  t_output_check check;
  t_run_controller output;
  std::string error;
  if (!load_batch_project(path, output, true, &error)) {
    check.valid = check.all_placed = false;
    check.problems = "the output cannot be read: " + error + "\n";
    return check;
  }
  // Lengths in thousandths; the cuts kept to the strategy the job chose.
  t_project_check_settings settings;
  settings.scale = 1000.0;
  settings.strategy_rules = true;
  const t_project_check found = check_project_results(output, input, settings);
  check.valid = found.problems.empty();
  check.problems = found.problems;
  for (int i = 0; i < input.parts.size(); ++i) {
    const t_part& part = input.parts.parts[static_cast<std::size_t>(i)];
    const auto row = found.cut.find(i);
    if (part.use_it && (row == found.cut.end() ? 0 : row->second) < part.quantity)
      check.all_placed = false;
  }
  return check;
}

// ---------------------------------------------------------------- runs

// One batch run stopped `after` seconds after its first progress report.
struct t_stopped_run {
  bool stopped = false;    // the stop came before the run ended
  double run_seconds = 0;  // from the first progress report to the end of the run
  double latency = 0;      // from the stop file to the end of the run
  int exit_status = 0;
};

t_stopped_run run_stopped(const std::string& input, const std::string& output, const std::string& stop_file,
                          double after)
{
  std::filesystem::remove(stop_file);
  std::filesystem::remove(output);
  std::atomic<bool> begun{false}, ended{false};
  std::atomic<t_clock::rep> begun_at{0}, ended_at{0}, asked_at{0};
  const auto now = [] { return t_clock::now().time_since_epoch().count(); };
  std::thread stopper([&] {
    while (!begun.load() && !ended.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto until = t_clock::time_point(t_clock::duration(begun_at.load())) +
                       std::chrono::duration_cast<t_clock::duration>(std::chrono::duration<double>(after));
    while (!ended.load() && t_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended.load())
      return;
    asked_at.store(now());
    if (std::FILE* file = std::fopen(stop_file.c_str(), "w"))
      std::fclose(file);
  });
  std::FILE* errors = std::fopen("/dev/null", "w");
  t_stopped_run run;
  run.exit_status = run_command_line_batch(
      {input, output, stop_file}, errors ? errors : stderr,
      [&] {
        if (!begun.load()) {
          begun_at.store(now());
          begun.store(true);
        }
      },
      [&](t_batch_step step) {
        if (step == t_batch_step::run_ended) {
          ended_at.store(now());
          ended.store(true);
        }
      });
  ended.store(true);
  stopper.join();
  if (errors)
    std::fclose(errors);
  const auto at = [](t_clock::rep ticks) { return t_clock::time_point(t_clock::duration(ticks)); };
  run.run_seconds = seconds(at(ended_at.load()) - at(begun_at.load()));
  run.stopped = asked_at.load() != 0;
  if (run.stopped)
    run.latency = seconds(at(ended_at.load()) - at(asked_at.load()));
  return run;
}

std::vector<double> parse_moments(const std::string& text)
{
  std::vector<double> moments;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ','))
    if (!item.empty())
      moments.push_back(std::atof(item.c_str()));
  return moments;
}

int stop_latency(const std::vector<std::string>& arguments)
{
  std::vector<double> moments = {1, 10};
  int repeats = 5;
  int engine = -1;
  double longest_cut = 0;
  bool single_piece_strips = false;
  std::vector<const t_job*> chosen;
  for (const std::string& argument : arguments) {
    if (argument.rfind("at=", 0) == 0) {
      moments = parse_moments(argument.substr(3));
      continue;
    }
    if (argument.rfind("repeats=", 0) == 0) {
      repeats = std::max(1, std::atoi(argument.c_str() + 8));
      continue;
    }
    if (argument.rfind("engine=", 0) == 0) {
      engine = std::atoi(argument.c_str() + 7);
      continue;
    }
    if (argument.rfind("cut=", 0) == 0) {
      longest_cut = std::atof(argument.c_str() + 4);
      continue;
    }
    if (argument == "single") {
      single_piece_strips = true;
      continue;
    }
    const auto job =
        std::find_if(std::begin(k_jobs), std::end(k_jobs), [&](const t_job& j) { return argument == j.name; });
    if (job == std::end(k_jobs)) {
      std::fprintf(stderr, "unknown job or option %s\n", argument.c_str());
      return 2;
    }
    chosen.push_back(&*job);
  }
  if (chosen.empty())
    for (const t_job& job : k_jobs)
      if (job.chosen_by_default)
        chosen.push_back(&job);
  const auto folder = std::filesystem::temp_directory_path() /
                      ("ketrano_stop_latency_" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(folder);
  const std::string output = (folder / "output.xml").string(), stop_file = (folder / "stop").string();
  std::printf("%-12s %7s %9s %9s %8s %10s %6s\n", "job", "stop s", "median s", "worst s", "stopped", "all placed",
              "valid");
  bool every_run_sound = true;
  for (const t_job* job : chosen) {
    t_run_controller project;
    job->fill(project);
    t_rectangular_parameters& rectangular = project.technical_parameters.rectangular;
    if (engine >= 0)
      rectangular.which_optimization_engine = engine;
    if (longest_cut > 0)
      rectangular.maximal_cut_length.set_double(longest_cut);
    if (single_piece_strips)
      rectangular.single_piece_strips = 1;
    const std::string input = (folder / (std::string(job->name) + ".xml")).string();
    std::string error;
    if (!save_batch_project(input, project, &error)) {
      std::printf("%-12s the project cannot be written: %s\n", job->name, error.c_str());
      every_run_sound = false;
      continue;
    }
    for (const double after : moments) {
      std::vector<double> latencies;
      int all_placed = 0, valid = 0;
      double longest_run = 0;
      for (int r = 0; r < repeats; ++r) {
        const t_stopped_run run = run_stopped(input, output, stop_file, after);
        longest_run = std::max(longest_run, run.run_seconds);
        if (!run.stopped)
          continue;
        latencies.push_back(run.latency);
        const t_output_check check = check_output(output, project);
        all_placed += check.all_placed ? 1 : 0;
        valid += check.valid ? 1 : 0;
        if (!check.valid) {
          every_run_sound = false;
          std::printf("%-12s stop at %.1f s: INVALID LAYOUT\n%s", job->name, after, check.problems.c_str());
        }
      }
      if (latencies.empty()) {
        std::printf("%-12s %7.1f ended by itself within %.1f s every time\n", job->name, after, longest_run);
        continue;
      }
      std::sort(latencies.begin(), latencies.end());
      const std::size_t n = latencies.size();
      const double median = n % 2 == 1 ? latencies[n / 2] : 0.5 * (latencies[n / 2 - 1] + latencies[n / 2]);
      std::printf("%-12s %7.1f %9.3f %9.3f %5zu/%-2d %7d/%-2zu %3d/%-2zu\n", job->name, after, median, latencies.back(),
                  n, repeats, all_placed, n, valid, n);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(folder);
  return every_run_sound ? 0 : 1;
}

const t_bench_registration registration("stop_latency", stop_latency);

}  // namespace
