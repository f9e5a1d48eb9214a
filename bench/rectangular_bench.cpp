// Rectangular optimiser benchmark: fixed bin-packing instances at several
// optimisation levels, with and without rotation and kerf. Each layout is
// checked first; an invalid layout prints no figures and fails the run.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "registry.h"

namespace {

struct t_bench_item {
  int length, width, copies;
};

struct t_bench_instance {
  std::string name;
  int sheet_length = 0, sheet_width = 0;
  std::vector<t_bench_item> items;
};

std::vector<std::vector<int>> read_csv(const std::string& path)
{
  std::vector<std::vector<int>> rows;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<int> row;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ','))
      row.push_back(std::atoi(field.c_str()));
    if (!row.empty())
      rows.push_back(row);
  }
  return rows;
}

bool load_csv_instance(const std::string& name, const std::string& prefix, t_bench_instance& instance)
{
  const auto items = read_csv(prefix + "_items.csv");
  const auto bins = read_csv(prefix + "_bins.csv");
  if (items.empty() || bins.empty() || bins[0].size() < 3)
    return false;
  instance.name = name;
  instance.sheet_length = bins[0][1];
  instance.sheet_width = bins[0][2];
  for (const auto& row : items)
    if (row.size() >= 3)
      instance.items.push_back({row[1], row[2], row.size() >= 4 ? row[3] : 1});
  return true;
}

// The classic classes I to VI: square bins, item sides uniform in a range,
// drawn from a fixed seed so every run sees the same items.
bool generate_class(int klass, int n, t_bench_instance& instance)
{
  static const int bins[] = {10, 30, 40, 100, 100, 300};
  static const int high[] = {10, 10, 35, 35, 100, 100};
  if (klass < 1 || klass > 6 || n < 1)
    return false;
  std::mt19937 generator(static_cast<std::uint32_t>(1000 * klass + n));
  instance.name = "gen" + std::to_string(klass) + "_" + std::to_string(n);
  instance.sheet_length = instance.sheet_width = bins[klass - 1];
  for (int i = 0; i < n; ++i) {
    const int l = 1 + static_cast<int>(generator() % static_cast<std::uint32_t>(high[klass - 1]));
    const int w = 1 + static_cast<int>(generator() % static_cast<std::uint32_t>(high[klass - 1]));
    instance.items.push_back({l, w, 1});
  }
  return true;
}

bool load_instance(const std::string& name, t_bench_instance& instance)
{
  if (name.rfind("gen", 0) == 0) {
    int klass = 0, n = 0;
    return std::sscanf(name.c_str(), "gen%d_%d", &klass, &n) == 2 && generate_class(klass, n, instance);
  }
  const std::string data = bench_data_dir();
  if (data.empty())
    return false;
  if (name.rfind("gcut", 0) == 0)
    return load_csv_instance(name, data + "/rect-gcut/cintra2008-bin-packing/" + name + ".txt", instance);
  return load_csv_instance(name, data + "/rect-2bp-classes/csv/" + name, instance);
}

struct t_bench_run {
  bool notified = false;
  std::vector<t_layout_sheet> sheets;
  int placed = 0;
};

void copy_out(void* data)
{
  auto* pair = static_cast<std::pair<t_rectangular_optimizer*, t_bench_run*>*>(data);
  pair->second->notified = true;
  pair->second->sheets = get_rect_best_solution(*pair->first).sheets;
  get_rect_placed_part_count(*pair->first, pair->second->placed);
}

// Returns false when the layout is invalid.
bool run_one(const t_bench_instance& instance, int engine, int level, bool rotation, int kerf)
{
  t_rectangular_optimizer o;
  t_rect_check_job check;
  check.cutter_thickness = kerf;
  // Contour layouts have no cuts; staged layouts keep their stages (plus
  // one for trimming pieces to size).
  check.guillotine = engine != 1;
  check.stage_limit = engine == 2 ? 3 : 0;
  int parts = 0;
  double part_area = 0;
  for (const auto& item : instance.items) {
    parts += item.copies;
    part_area += static_cast<double>(item.length) * item.width * item.copies;
  }
  const double sheet_area = static_cast<double>(instance.sheet_length) * instance.sheet_width;
  const auto lower_bound = static_cast<long>(std::ceil(part_area / sheet_area - 1e-9));
  set_rect_part_count(o, parts);
  set_rect_stock_count(o, parts);
  int i = 0;
  for (const auto& item : instance.items)
    for (int c = 0; c < item.copies; ++c, ++i) {
      set_rect_part_with_rotation(o, i, item.length, item.width, rotation ? 1 : 0, i);
      t_rect_part part;
      part.length = item.length;
      part.width = item.width;
      part.allow_rotation = rotation ? 1 : 0;
      part.index = i;
      check.parts.push_back(part);
    }
  for (int m = 0; m < parts; ++m) {
    set_rect_stock(o, m, instance.sheet_length, instance.sheet_width, 0, 0, 0, 0, 1.0, m, 0, rect_not_set);
    t_rect_stock sheet;
    sheet.length = instance.sheet_length;
    sheet.width = instance.sheet_width;
    sheet.index = m;
    check.stock.push_back(sheet);
  }
  set_rect_cutter_thickness(o, kerf);
  set_rect_optimization_level(o, level);
  t_bench_run run;
  std::pair<t_rectangular_optimizer*, t_bench_run*> data{&o, &run};
  set_rect_solution_notification(o, copy_out, &data);
  const auto start = std::chrono::steady_clock::now();
  set_rect_number_of_stages(o, 2);
  if (engine == 1)
    run_rect_contour(o);
  else if (engine == 2)
    run_rect_multi_stage(o);
  else
    run_rect_edge_to_edge(o);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto violations = check_rect_layout(check, run.sheets, run.placed);
  std::printf("%-22s %6d %5d %3s %4d ", instance.name.c_str(), engine, level, rotation ? "yes" : "no", kerf);
  if (!run.notified || !violations.empty()) {
    std::printf("INVALID LAYOUT\n%s", describe_violations(violations).c_str());
    return false;
  }
  double used_area = 0, covered = 0;
  for (const auto& sheet : run.sheets) {
    used_area += static_cast<double>(sheet.length) * sheet.width;
    for (const auto& piece : sheet.pieces)
      covered += static_cast<double>(piece.x2 - piece.x1) * (piece.y2 - piece.y1);
  }
  std::printf("%6zu %6ld %7.2f %8d %9.3f\n", run.sheets.size(), lower_bound,
              used_area > 0 ? 100.0 * covered / used_area : 0.0, parts - run.placed, seconds);
  std::fflush(stdout);
  return true;
}

int run_rectangular_bench(const std::vector<std::string>& requested)
{
  std::vector<std::string> names = requested;
  std::vector<int> levels = {1, 10, 100};
  if (names.empty()) {
    for (int k = 1; k <= 6; ++k)
      names.push_back("gen" + std::to_string(k) + "_40");
    for (const char* c : {"01", "03", "05", "07", "09", "10"})
      names.push_back(std::string("Class_") + c + ".2bp_40_1");
    names.push_back("gcut1d");
  }
  std::printf("%-22s %6s %5s %3s %4s %6s %6s %7s %8s %9s\n", "instance", "engine", "level", "rot", "kerf", "sheets",
              "bound", "util%", "unplaced", "seconds");
  bool all_valid = true;
  for (const auto& name : names) {
    t_bench_instance instance;
    if (!load_instance(name, instance)) {
      std::printf("%-22s not found\n", name.c_str());
      continue;
    }
    for (int engine : {0, 1, 2})
      for (int level : levels)
        for (bool rotation : {false, true})
          for (int kerf : {0, 1})
            all_valid = run_one(instance, engine, level, rotation, kerf) && all_valid;
  }
  return all_valid ? 0 : 1;
}

const t_bench_registration registration("rectangular", run_rectangular_bench);

}  // namespace
