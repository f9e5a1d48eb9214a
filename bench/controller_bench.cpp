// Batch optimisation benchmark: the whole road of `ketrano IN OUT` (read,
// optimise with all engines, write) on the example project and on a large
// project of several materials, each in a child process so that its peak
// memory is its own. Prints time, peak memory, results and the exit status.
#include "bench_rows.h"
#include "registry.h"

#include "controller/batch.h"
#include "controller/run_controller.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Hundreds of parts over three sheet materials and two bar profiles, drawn
// from a fixed seed.
void fill_large_project(t_run_controller& project)
{
  // One generator feeds every draw below, so adding or moving a draw changes all rows that come
  // after it.
  std::mt19937 random(20231);
  std::uniform_int_distribution<int> side(80, 900);
  std::uniform_int_distribution<int> bar_length(150, 2400);
  std::uniform_int_distribution<int> count(1, 6);
  const char* sheets[] = {"oak", "birch", "mdf"};
  for (const char* material : sheets) {
    for (int i = 0; i < 120; ++i)
      project.parts.parts.push_back(bench_part(side(random), side(random), count(random), material));
    project.stock.stock.push_back(bench_stock(2800, 2070, 400, material));
  }
  const char* profiles[] = {"pipe", "angle"};
  for (const char* material : profiles) {
    // These loops add 2 x 60 = 120 bar rows to the 3 x 120 = 360 sheet rows, 480 in all, each for
    // 1 to 6 pieces.
    for (int i = 0; i < 60; ++i)
      project.parts.parts.push_back(bench_part(bar_length(random), 0, count(random), material));
    project.stock.stock.push_back(bench_stock(6000, 0, 500, material));
  }
  project.technical_parameters.rectangular.cutter_thickness.set_double(4);
  project.technical_parameters.linear.cutter_thickness.set_double(3);
}

// Runs one batch in a forked child, then loads the written output in the parent to count its
// results. Returns 0 or 1, which the caller adds up as failures.
int run_instance(const std::string& name, const std::string& input, const std::string& output)
{
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const int status = run_command_line_batch({input, output}, quiet != nullptr ? quiet : stderr);
    // Leaves without flushing stdio or running exit handlers; a normal exit could print again any
    // output the parent still held in its buffer at the fork.
    std::_Exit(status);
  }
  int status = 0;
  rusage usage{};
  // The failed fork is tested first, since wait4 with -1 would wait for any child. wait4 also
  // gives the usage of this child alone, so an earlier, larger instance does not hide its peak.
  if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
    std::printf("%-10s cannot run\n", name.c_str());
    return 1;
  }
  // Taken before the output is loaded, so the time covers the fork, the batch and the child's exit
  // only.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t_run_controller result;
  const bool read = load_batch_project(output, result, true);
  std::printf("%-10s exit %d  time %8.3f s  peak %8ld KiB  sheets %4d  bars %4d  parts %4d\n", name.c_str(),
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds, usage.ru_maxrss,
              read ? result.sheet_results.size() : -1, read ? result.bar_results.size() : -1, result.parts.size());
  // Exit status 1 still counts as a run that worked; a higher status or death by a signal, printed
  // as exit -1, counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? 0 : 1;
}

int controller_bench(const std::vector<std::string>& instances)
{
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ketrano_controller_bench";
  std::filesystem::create_directories(folder);
  int failures = 0;
  // With no names given both instances run; a name that matches neither runs nothing and adds no
  // failure.
  const bool all = instances.empty();
  auto wanted = [&](const std::string& name) {
    return all || std::find(instances.begin(), instances.end(), name) != instances.end();
  };
  if (wanted("example")) {
    t_run_controller project;
    project.fill_example_project();
    const std::string in = (folder / "example.xml").string();
    save_batch_project(in, project);
    failures += run_instance("example", in, (folder / "example_out.xml").string());
  }
  if (wanted("large")) {
    t_run_controller project;
    fill_large_project(project);
    const std::string in = (folder / "large.xml").string();
    save_batch_project(in, project);
    failures += run_instance("large", in, (folder / "large_out.xml").string());
  }
  // Must follow the runs, as each reads its input and output from this folder.
  std::filesystem::remove_all(folder);
  return failures;
}

const t_bench_registration registration("controller", controller_bench);

}  // namespace
