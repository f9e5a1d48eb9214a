// ketrano_bench true_shape [name ...] [level=1,42,100] [threads=4]
//
// Nests fixed instances through the engine's interface and prints per
// instance and level: sheets used, utilisation of the used sheets, placed
// parts, wall time, and for level 42 the speed-up of 4 threads over 1 (from
// the medians of repeated runs).
// Instances: "generated" (100 mixed parts with holes and arcs on 400 x 300
// sheets), "circles" (identical discs), Terashima bin-packing files
// (terashima1/TA001 ...), and strip instances (albano, jakobs1, ...) nested
// on one long sheet, where the used length is printed too. Every layout is
// checked; a layout the checker rejects prints no figures and fails the run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checks/true_shape_checker.h"
#include "engines/true_shape/nesting_component.h"
#include "registry.h"

namespace {

struct t_bench_part {
  std::vector<std::pair<double, double>> outline;  // polygon (counter-clockwise or not)
  double circle_radius = 0;                        // > 0: a circle
  std::vector<std::vector<std::pair<double, double>>> holes;
  double step = 90;
};

struct t_bench_instance {
  std::string name;
  double sheet_width = 0, sheet_height = 0;
  int sheet_count = 1;
  bool strip = false;  // one long sheet; report the used length
  std::vector<t_bench_part> parts;
};

std::string data_dir()
{
  return KETRANO_BENCH_DATA_DIR;
}

bool read_terashima(const std::string& path, t_bench_instance& inst)
{
  std::ifstream in(path);
  int n = 0;
  if (!(in >> n >> inst.sheet_width >> inst.sheet_height) || n <= 0)
    return false;
  double area = 0;
  for (int i = 0; i < n; ++i) {
    int k = 0;
    in >> k;
    t_bench_part p;
    for (int j = 0; j < k; ++j) {
      double x = 0, y = 0;
      in >> x >> y;
      p.outline.emplace_back(x, y);
    }
    for (int j = 0; j < k; ++j) {
      const auto& a = p.outline[static_cast<size_t>(j)];
      const auto& b = p.outline[static_cast<size_t>((j + 1) % k)];
      area += a.first * b.second - b.first * a.second;
    }
    inst.parts.push_back(std::move(p));
  }
  inst.sheet_count =
      std::max(2, static_cast<int>(std::ceil(std::fabs(area) / 2 / (inst.sheet_width * inst.sheet_height))) * 3);
  return static_cast<bool>(in);
}

// The strip files in the jagua-rs JSON form: only the fields used here.
bool read_strip_json(const std::string& path, t_bench_instance& inst)
{
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  if (text.empty())
    return false;
  auto number_after = [&](size_t pos) {
    pos = text.find_first_of("-0123456789.", pos);
    return std::strtod(text.c_str() + pos, nullptr);
  };
  const size_t h = text.find("\"strip_height\"");
  if (h == std::string::npos)
    return false;
  inst.sheet_width = number_after(h + 14);
  inst.strip = true;
  double total_width = 0;
  size_t pos = 0;
  while ((pos = text.find("\"demand\"", pos)) != std::string::npos) {
    const int demand = static_cast<int>(number_after(pos + 8));
    const size_t next_item = text.find("\"demand\"", pos + 8);
    const size_t orient = text.find("\"allowed_orientations\"", pos);
    double step = 90;
    if (orient != std::string::npos && orient < next_item) {
      const size_t open = text.find('[', orient), close = text.find(']', open);
      std::vector<double> angles;
      for (size_t q = open + 1; q < close;) {
        const size_t d = text.find_first_of("-0123456789", q);
        if (d == std::string::npos || d >= close)
          break;
        char* end = nullptr;
        angles.push_back(std::strtod(text.c_str() + d, &end));
        q = static_cast<size_t>(end - text.c_str());
      }
      step = angles.size() >= 2 ? 360.0 / static_cast<double>(angles.size()) : 0.0;
    }
    const size_t data = text.find("\"data\"", pos);
    size_t end_data = text.find('[', data);
    for (int depth = 0; end_data < text.size(); ++end_data) {
      depth += text[end_data] == '[' ? 1 : text[end_data] == ']' ? -1 : 0;
      if (depth == 0)
        break;
    }
    t_bench_part p;
    p.step = step;
    std::vector<double> values;
    for (size_t q = data + 6; q < end_data;) {
      const size_t d = text.find_first_of("-0123456789", q);
      if (d == std::string::npos || d >= end_data)
        break;
      char* end = nullptr;
      values.push_back(std::strtod(text.c_str() + d, &end));
      q = static_cast<size_t>(end - text.c_str());
    }
    double min_x = 1e300, max_x = -1e300;
    for (size_t v = 0; v + 1 < values.size(); v += 2) {
      p.outline.emplace_back(values[v], values[v + 1]);
      min_x = std::min(min_x, values[v]);
      max_x = std::max(max_x, values[v]);
    }
    if (p.outline.size() > 3 && p.outline.front() == p.outline.back())
      p.outline.pop_back();
    for (int k = 0; k < demand; ++k) {
      inst.parts.push_back(p);
      total_width += max_x - min_x;
    }
    pos = data;
  }
  // The strip lies along y: the engine fills towards the bottom.
  inst.sheet_height = total_width;
  return !inst.parts.empty();
}

t_bench_instance generated_instance()
{
  t_bench_instance inst;
  inst.name = "generated";
  inst.sheet_width = 400;
  inst.sheet_height = 300;
  inst.sheet_count = 6;
  std::mt19937 rng(42);
  auto uniform = [&](double a, double b) { return a + (b - a) * static_cast<double>(rng() % 10000) / 10000.0; };
  for (int i = 0; i < 100; ++i) {
    t_bench_part p;
    const double w = uniform(20, 80), h = uniform(15, 60);
    switch (i % 4) {
    case 0: p.outline = {{0, 0}, {w, 0}, {w, h}, {0, h}}; break;
    case 1: p.outline = {{0, 0}, {w, 0}, {w, h / 2}, {w / 2, h / 2}, {w / 2, h}, {0, h}}; break;
    case 2: p.outline = {{0, 0}, {w, 0}, {w / 2, h}}; break;
    default:
      p.outline = {{0, 0}, {w, 0}, {w, h}, {0, h}};
      p.holes.push_back({{w / 4, h / 4}, {3 * w / 4, h / 4}, {3 * w / 4, 3 * h / 4}, {w / 4, 3 * h / 4}});
      break;
    }
    inst.parts.push_back(std::move(p));
  }
  return inst;
}

t_bench_instance circles_instance()
{
  t_bench_instance inst;
  inst.name = "circles";
  inst.sheet_width = 200;
  inst.sheet_height = 150;
  inst.sheet_count = 3;
  for (int i = 0; i < 60; ++i) {
    t_bench_part p;
    p.circle_radius = 10;
    p.step = 0;
    inst.parts.push_back(std::move(p));
  }
  return inst;
}

struct t_collected {
  std::vector<t_nesting_result_sheet> sheets;
  int32_t placed = 0;
  t_nesting_component* component = nullptr;
};

void collect(void* data)
{
  auto* out = static_cast<t_collected*>(data);
  out->placed = get_nesting_placed_count(*out->component);
  const int32_t n = get_nesting_result_sheet_count(*out->component);
  for (int32_t r = 0; r < n; ++r) {
    out->sheets.push_back(copy_nesting_result_sheet(*nesting_result_sheet(*out->component, r)));
  }
}

struct t_figures {
  int sheets = 0;
  double utilisation = 0;
  int placed = 0;
  double seconds = 0;
  double used_length = 0;
  bool valid = true;
  std::string problems;
};

t_figures nest(const t_bench_instance& inst, int level, int threads)
{
  t_nesting_component c;
  init_nesting_component(c);
  t_collected out;
  out.component = &c;
  c.finished_notification = {collect, &out};
  set_nesting_optimization_level(c, level);
  set_nesting_num_threads(c, threads);
  set_nesting_resolution(c, std::max(inst.sheet_width, inst.strip ? inst.sheet_width : inst.sheet_height) / 200.0);
  set_nesting_part_count(c, static_cast<int32_t>(inst.parts.size()));
  const int sheets = inst.strip ? 1 : inst.sheet_count;
  set_nesting_stock_count(c, sheets);
  for (size_t i = 0; i < inst.parts.size(); ++i) {
    const t_bench_part& p = inst.parts[i];
    const auto pi = static_cast<int32_t>(i);
    const auto holes = static_cast<int32_t>(p.holes.size());
    if (p.circle_radius > 0) {
      set_nesting_part_shape(c, pi, 1, 0, holes, 0, 0, 0, p.circle_radius, p.step, 0, 0, pi);
    } else {
      set_nesting_part_shape(c, pi, 0, static_cast<int32_t>(p.outline.size()), holes, 0, 0, 0, 0, p.step, 0, 0, pi);
      for (size_t k = 0; k < p.outline.size(); ++k)
        set_nesting_part_vertex(c, pi, static_cast<int32_t>(k), 0, p.outline[k].first, p.outline[k].second);
    }
    for (int32_t h = 0; h < holes; ++h) {
      const auto& hole = p.holes[static_cast<size_t>(h)];
      set_nesting_part_hole(c, pi, h, 0, static_cast<int32_t>(hole.size()), 1, 0, 0, 0, h);
      for (size_t k = 0; k < hole.size(); ++k)
        set_nesting_part_hole_vertex(c, pi, h, static_cast<int32_t>(k), 0, hole[k].first, hole[k].second);
    }
  }
  for (int s = 0; s < sheets; ++s) {
    set_nesting_stock_shape(c, s, 0, 4, 0, 0, 0, 0, 0, 0, s);
    const double w = inst.sheet_width, h = inst.sheet_height;
    set_nesting_stock_vertex(c, s, 0, 0, 0, 0);
    set_nesting_stock_vertex(c, s, 1, 0, w, 0);
    set_nesting_stock_vertex(c, s, 2, 0, w, h);
    set_nesting_stock_vertex(c, s, 3, 0, 0, h);
  }
  const auto start = std::chrono::steady_clock::now();
  run_nesting(c, nullptr, nullptr);
  t_figures f;
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  destroy_nesting_component(c);

  t_checked_region sheet;
  sheet.outer.polygon = std::make_unique<t_polygon>();
  {
    t_bounds box;
    box.init();
    box.add_point(0, 0);
    box.add_point(inst.sheet_width, inst.sheet_height);
    sheet.outer.polygon->set_rectangle(box);
  }
  double placed_area = 0;
  for (const t_nesting_result_sheet& r : out.sheets) {
    std::vector<t_checked_region> pieces;
    for (const t_nesting_placement& p : r.placements) {
      t_checked_region piece = checked_region_of(p);
      const t_bounds* b = piece.outer.bounds();
      if (b)
        f.used_length = std::max(f.used_length, b->max_y);
      placed_area += checked_region_area(piece);
      pieces.push_back(std::move(piece));
    }
    t_true_shape_check_options o;
    o.tolerance = 1e-3 * std::max(inst.sheet_width, 1.0);
    const auto v = check_true_shape_sheet(sheet, pieces, o);
    if (!v.empty()) {
      f.valid = false;
      f.problems += describe_true_shape_violations(v);
    }
  }
  f.sheets = static_cast<int>(out.sheets.size());
  f.placed = out.placed;
  const double used = inst.strip ? inst.sheet_width * f.used_length : f.sheets * inst.sheet_width * inst.sheet_height;
  f.utilisation = used > 0 ? placed_area / used : 0;
  return f;
}

double median_of(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Short runs are at the mercy of the scheduler: the speed-up compares the
// median wall times of repeated runs (at least 5 each, more for runs under
// 0.1 s), one thread and many taking turns.
double measured_speedup(const t_bench_instance& inst, int level, int threads, double first_seconds)
{
  const int repeats = std::clamp(static_cast<int>(0.5 / std::max(first_seconds, 1e-4)), 5, 25);
  std::vector<double> many, one;
  for (int r = 0; r < repeats; ++r) {
    one.push_back(nest(inst, level, 1).seconds);
    many.push_back(nest(inst, level, threads).seconds);
  }
  const double m = median_of(many);
  return m > 0 ? median_of(one) / m : 0.0;
}

// What this machine gives at best: the speed-up of a loop that needs no
// memory and no coordination, split over the same number of threads and
// timed the same way, for about 10 ms and 100 ms of work.
double reference_speedup(int threads, double seconds_of_work)
{
  auto spin = [](uint64_t rounds) {
    uint64_t x = 88172645463325252ull;
    for (uint64_t i = 0; i < rounds; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
    }
    return x;
  };
  std::atomic<uint64_t> sink{0};
  auto timed = [&](int n, uint64_t rounds) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 1; t < n; ++t)
      pool.emplace_back([&, n, rounds] { sink += spin(rounds / static_cast<uint64_t>(n)); });
    sink += spin(rounds / static_cast<uint64_t>(n));
    for (std::thread& t : pool)
      t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  uint64_t rounds = 1u << 20;
  while (timed(1, rounds) < seconds_of_work)
    rounds *= 2;
  std::vector<double> one, many;
  for (int r = 0; r < 7; ++r) {
    one.push_back(timed(1, rounds));
    many.push_back(timed(threads, rounds));
  }
  const double m = median_of(many);
  return m > 0 ? median_of(one) / m : 0.0;
}

int run_bench(const std::vector<std::string>& args)
{
  std::vector<int> levels = {1, 42, 100};
  int threads = 4;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    if (a.rfind("level=", 0) == 0) {
      levels.clear();
      std::stringstream ss(a.substr(6));
      std::string v;
      while (std::getline(ss, v, ','))
        levels.push_back(std::stoi(v));
    } else if (a.rfind("threads=", 0) == 0) {
      threads = std::stoi(a.substr(8));
    } else {
      names.push_back(a);
    }
  }
  if (names.empty())
    names = {"generated", "circles", "terashima1/TA001", "terashima2/TA001C5", "jakobs1", "shapes0", "shirts", "swim"};
  int failures = 0;
  if (threads > 1 && std::find(levels.begin(), levels.end(), 42) != levels.end())
    std::printf("reference: a loop without memory or coordination runs %.2fx (10 ms) and %.2fx (100 ms) faster on %d "
                "threads than on 1 on this machine\n",
                reference_speedup(threads, 0.01), reference_speedup(threads, 0.1), threads);
  std::printf("%-22s %5s %6s %6s %8s %7s %8s %9s %10s %8s\n", "instance", "level", "parts", "placed", "unplaced",
              "sheets", "util%", "length", "wall s", "x4/x1");
  for (const std::string& name : names) {
    t_bench_instance inst;
    inst.name = name;
    bool ok = true;
    if (name == "generated")
      inst = generated_instance();
    else if (name == "circles")
      inst = circles_instance();
    else if (name.find('/') != std::string::npos)
      ok = read_terashima(data_dir() + "/2d-irregular-bin/" + name + ".txt", inst);
    else
      ok = read_strip_json(data_dir() + "/2d-irregular-strip/instances/" + name + ".json", inst);
    if (!ok) {
      std::printf("%-22s cannot be read\n", name.c_str());
      ++failures;
      continue;
    }
    for (int level : levels) {
      const t_figures f = nest(inst, level, threads);
      if (!f.valid) {
        std::printf("%-22s %5d INVALID LAYOUT\n%s", name.c_str(), level, f.problems.c_str());
        ++failures;
        continue;
      }
      std::string speedup = "-";
      if (level == 42 && threads > 1) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", measured_speedup(inst, level, threads, f.seconds));
        speedup = buffer;
      }
      std::printf("%-22s %5d %6zu %6d %8d %7d %8.2f %9.2f %10.3f %8s\n", name.c_str(), level, inst.parts.size(),
                  f.placed, static_cast<int>(inst.parts.size()) - f.placed, f.sheets, 100.0 * f.utilisation,
                  inst.strip ? f.used_length : 0.0, f.seconds, speedup.c_str());
      std::fflush(stdout);
    }
  }
  return failures == 0 ? 0 : 1;
}

t_bench_registration registration("true_shape", run_bench);

}  // namespace
