// DXF export speed: every sheet of a rectangular result of 2,000 labelled
// pieces (5 sheets of 400) and of a true-shape result of 500 pieces with
// arc edges and round holes (2 sheets of 250), each written once as one file
// per sheet and once as one file of all sheets. Prints per case the time
// (wall and processor), the files' total size and the process's peak memory
// so far.
//
//   ketrano_bench dxf_export [repeats=5]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "import_export/dxf_export.h"
#include "bench_shapes.h"
#include "registry.h"

namespace {

t_fraction decimal(double x)
{
  t_fraction f;
  f.set_double(x);
  return f;
}

// 20 columns by 20 rows of 190 x 115 pieces, 4 apart; 400 on the sheet.
std::unique_ptr<t_sheet_result> rectangular_sheet(int first_index)
{
  auto s = std::make_unique<t_sheet_result>();
  s->quantity = 1;
  s->board.length = decimal(20 * 194);
  s->board.width = decimal(20 * 119);
  s->board.label.assign_wide(L"Oak 19");
  for (int column = 0; column < 20; ++column)
    for (int row = 0; row < 20; ++row) {
      t_placed_piece p;
      p.length = decimal(190);
      p.width = decimal(115);
      p.top_corner = {decimal(column * 194.0), decimal(row * 119.0)};
      p.bottom_corner = {decimal(column * 194.0 + 190), decimal(row * 119.0 + 115)};
      p.label.assign_wide((L"part " + std::to_wstring(first_index + column * 20 + row)).c_str());
      p.customer.assign_wide(L"customer");
      s->pieces.push_back(p);
    }
  return s;
}

// 25 by 10 pieces on a sheet of 4750 x 1900; 250 on the sheet.
std::unique_ptr<t_shaped_sheet_result> shaped_sheet()
{
  auto s = std::make_unique<t_shaped_sheet_result>();
  s->quantity = 1;
  t_polygon outline;
  outline.allocate(4);
  const double width = 25 * 190.0, height = 10 * 190.0;
  outline.vertices[0].set(0, 0, 0);
  outline.vertices[1].set(0, width, 0);
  outline.vertices[2].set(0, width, height);
  outline.vertices[3].set(0, 0, height);
  outline.update_bounds();
  s->sheet_shape.main_shape.polygon = std::make_unique<t_polygon>(std::move(outline));
  s->sheet_shape.label.assign_wide(L"Birch");
  for (int column = 0; column < 25; ++column)
    for (int row = 0; row < 10; ++row)
      s->pieces.push_back(rounded_piece(column * 190.0 + 5, row * 190.0 + 5));
  return s;
}

double process_seconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double peak_mib()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int option(const std::vector<std::string>& arguments, const char* name, int fallback)
{
  const std::size_t n = std::strlen(name);
  for (const auto& a : arguments)
    if (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=')
      return static_cast<int>(std::strtol(a.c_str() + n + 1, nullptr, 10));
  return fallback;
}

// Runs the export `repeats` times into a fresh folder; prints the median
// times, the bytes written and the peak memory. False when a file failed.
bool run_case(const char* name, const t_shaped_sheet_result_list& shaped, const t_sheet_result_list& rectangular,
              bool one_file, int repeats)
{
  std::random_device random;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ketrano_dxf_bench_" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  t_dxf_export_options options;
  options.export_all_diagrams = 1;
  options.export_all_diagrams_in_one_file = one_file ? 1 : 0;
  options.export_parts_label = 1;
  options.export_customer_name = 1;
  options.font_height = 20;
  std::vector<double> wall, cpu;
  bool ok = true;
  int files = 0;
  for (int k = 0; k < repeats; ++k) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = process_seconds();
    const t_dxf_export_outcome outcome = export_results_dxf((folder / "plan").string(), shaped, rectangular, options);
    cpu.push_back((process_seconds() - cpu_start) * 1000);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ok = ok && outcome.ok;
    files = outcome.files_written;
  }
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    bytes += entry.file_size();
  std::filesystem::remove_all(folder);
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-44s %2d files %8.2f MB  %7.1f ms (%7.1f cpu)  peak %6.1f MiB%s\n", name, files,
              static_cast<double>(bytes) / 1e6, wall[wall.size() / 2], cpu[cpu.size() / 2], peak_mib(),
              ok ? "" : "  FAILED");
  return ok;
}

int run(const std::vector<std::string>& arguments)
{
  const int repeats = std::max(1, option(arguments, "repeats", 5));
  std::printf("peak memory before the results are built: %.1f MiB\n", peak_mib());
  t_sheet_result_list rectangular;
  for (int k = 0; k < 5; ++k)
    rectangular.append(rectangular_sheet(400 * k));
  t_shaped_sheet_result_list shaped;
  for (int k = 0; k < 2; ++k)
    shaped.append(shaped_sheet());
  std::printf("peak memory with the results built: %.1f MiB (median of %d runs below)\n", peak_mib(), repeats);
  const t_shaped_sheet_result_list no_shaped;
  const t_sheet_result_list no_rectangular;
  bool ok = run_case("2000 rectangular pieces, one file per sheet", no_shaped, rectangular, false, repeats);
  ok = run_case("2000 rectangular pieces, one file", no_shaped, rectangular, true, repeats) && ok;
  ok = run_case("500 true-shape pieces with arcs, file per sheet", shaped, no_rectangular, false, repeats) && ok;
  ok = run_case("500 true-shape pieces with arcs, one file", shaped, no_rectangular, true, repeats) && ok;
  return ok ? 0 : 1;
}

const t_bench_registration registration("dxf_export", run);

}  // namespace
