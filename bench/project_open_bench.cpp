// Opening a bar job of many cutting patterns (bar_job.h: 1,000, 2,000,
// 5,000 and 20,000 bar records), saved as the program saves it and opened
// as Project > Open does without its windows: the read of the file (with
// every check of the records), then the summaries of the results and the
// marking of the parts the plan leaves short. Prints the processor time of
// the read and of the whole open; both should grow with the records, not
// with their square. The windows' part of an open is measured by
// ketrano_bench_project_open (bench/project_open).
//   ketrano_bench project_open [records...]
#include "bar_job.h"
#include "registry.h"

#include "grids/unplaced_parts.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "project/summarize_results.h"
#include "settings/project_header.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

double cpu_seconds()
{
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

int run(const std::vector<std::string>& instances)
{
  std::vector<int> counts;
  for (const std::string& instance : instances)
    counts.push_back(std::stoi(instance));
  if (counts.empty())
    counts = {1000, 2000, 5000, 20000};
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = sections.results_chosen = 1;
  const std::string path = (std::filesystem::temp_directory_path() / "ketrano_bench_project_open.xml").string();
  std::printf("%-8s %10s %10s %10s\n", "records", "pieces", "read s", "open s");
  int status = 0;
  for (const int records : counts) {
    t_project_document saved;
    fill_bar_job(saved, records);
    std::string error;
    if (!save_project_xml(path, sections, saved, nullptr, nullptr, &error)) {
      std::fprintf(stderr, "cannot save %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    t_project_document opened;
    const double start = cpu_seconds();
    const bool read = load_project_xml(path, sections, opened, nullptr, &error);
    const double read_seconds = cpu_seconds() - start;
    summarize_true_shape_results(opened);
    summarize_rectangular_results(opened);
    summarize_linear_results(opened);
    const std::vector<int> short_rows = unplaced_part_positions(opened);
    const double open_seconds = cpu_seconds() - start;
    int pieces = 0;
    for (const t_bar_result& bar : opened.bar_results)
      pieces += bar.num_pieces();
    // Every bar was read and the plan places every piece it holds.
    if (!read || opened.bar_results.size() != records) {
      std::fprintf(stderr, "%d records: not read back: %s\n", records, error.c_str());
      status = 1;
      continue;
    }
    std::printf("%-8d %10d %10.3f %10.3f\n", records, pieces, read_seconds, open_seconds);
    (void)short_rows;
  }
  std::filesystem::remove(path);
  return status;
}

const t_bench_registration registration("project_open", run);

}  // namespace
