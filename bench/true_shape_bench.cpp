// ketrano_bench true_shape [strip|gardeyn|terashima|mixed] [name ...] [option=value ...]
//
// strip: the classic strip instances (albano ... trousers, or those named),
//   each nested on one sheet laid long in x, filled from the left (starting
//   direction 1), under these rules: the level a new project starts with,
//   then level 100 (or the levels of level=L,L...), each run to its own end
//   as a user of the window gets it, and the highest level stopped after the
//   time budget. Per instance and rule: used length, density (item area over
//   strip height x used length), its ratio to the best density known, wall
//   and processor time, the machine's load and the overlaps found; then per
//   rule the mean and the worst ratio. rules=level (the levels only) or
//   rules=budget runs some of them only.
// gardeyn: the same for the ten real-world sets gardeyn0 ... gardeyn9 (or
//   those named); the density is compared with the record layout's: the
//   item area over the strip height times the record's strip length.
// terashima: the Terashima bin-packing instances with a known optimum (all, or
//   every k-th by sample=k; or those named, such as terashima1/TA001), 90
//   degree steps, at a level or stopped after a time budget. Per instance:
//   sheets used against the optimum; then per class of instances the count,
//   how many are at the optimum, the sheets against the optimum's, and the
//   mean and largest wall and processor time; then the count at the optimum,
//   the total against the optimum's total, and how far the others are off.
// mixed (the default): "generated" (100 mixed parts with holes and arcs on
//   400 x 300 sheets), "circles", two Terashima files and four strip files at
//   several levels, with the speed-up of 4 threads over 1 at level 42.
//
// Every run takes the road of a user's batch run: the instance becomes a
// project of a new project's settings (with the level, threads, seed and
// rows set, one parts row per item with its quantity, the sheets as one
// stock row), which is saved and then optimised by batch mode, `ketrano
// in.xml out.xml stop`, in this process; the figures come from the output
// file. The sheet optimiser's layout counts where batch mode keeps it.
//
// Options: budget=S (seconds per instance; strip default 60, terashima none),
// cpu=S (a budget of S processor seconds of the whole process instead, such
// as 240 for 60 s on 4 threads, when other work shares the machine),
// level=L[,L...] (strip, gardeyn: the levels run to their own end, default
// a new project's level and 100;
// terashima default 100 when no budget; mixed default 1,42,100), rules=R
// (strip, gardeyn: level, budget or both, the default), threads=T (default 4), seed=N, rows=R (strip: rows across the
// strip height, or across the length a full packing would take when that is
// shorter; default 200), sample=K (terashima: every K-th instance),
// program=PATH (each project is optimised a second time by the program at
// PATH in batch mode, in a process of its own, and its used length and
// sheets must be the bench's to the last digit; a difference fails the run).
//
// Every layout is checked with the independent exact-geometry checker at a
// millionth of the sheet's size (the strip's height): a cut gets the
// coordinates as they are. A layout it rejects is reported with what it
// found and fails the run (a non-zero exit).
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "checks/true_shape_checker.h"
#include "controller/batch.h"
#include "controller/run_controller.h"
#include "engines/nesting_parameters/nesting_parameters.h"
#include "project/value_ranges.h"
#include "registry.h"

namespace {

struct t_bench_part {
  std::vector<std::pair<double, double>> outline;  // polygon (counter-clockwise or not)
  double circle_radius = 0;                        // > 0: a circle
  std::vector<std::vector<std::pair<double, double>>> holes;
  double step = 90;
  int quantity = 1;
};

struct t_bench_instance {
  std::string name;
  double sheet_width = 0, sheet_height = 0;  // strip: length bound (x) and strip height (y)
  int sheet_count = 1;
  bool strip = false;               // one sheet long in x, filled from the left; report the used length
  int optimum = 0;                  // known optimal sheet count (Terashima), 0 when unknown
  std::vector<t_bench_part> parts;  // one row each, as a user would type them
};

// Pieces to place: the rows' quantities.
int piece_count(const t_bench_instance& inst)
{
  int count = 0;
  for (const t_bench_part& p : inst.parts)
    count += p.quantity;
  return count;
}

// Empty when the benchmark data folder is missing (already said).
std::string data_dir()
{
  return bench_data_dir();
}

double polygon_area(const std::vector<std::pair<double, double>>& points)
{
  double a = 0;
  for (size_t j = 0; j < points.size(); ++j) {
    const auto& p = points[j];
    const auto& q = points[(j + 1) % points.size()];
    a += p.first * q.second - q.first * p.second;
  }
  return std::fabs(a) / 2.0;
}

// The area of every piece to place (circles left out).
double pieces_area(const t_bench_instance& inst)
{
  double area = 0;
  for (const t_bench_part& p : inst.parts)
    area += p.quantity * polygon_area(p.outline);
  return area;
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
    area += polygon_area(p.outline);
    inst.parts.push_back(std::move(p));
  }
  inst.sheet_count = std::max(2, static_cast<int>(std::ceil(area / (inst.sheet_width * inst.sheet_height))) * 3);
  // The optimum's file starts with its sheet count.
  const std::filesystem::path file(path);
  std::ifstream optimum(file.parent_path() / ("Op" + file.filename().string()));
  if (optimum)
    optimum >> inst.optimum;
  return static_cast<bool>(in);
}

// The strip files in the jagua-rs JSON form: only the fields used here. The
// strip runs along x; its height is fixed.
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
  inst.sheet_height = number_after(h + 14);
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
    double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
    for (size_t v = 0; v + 1 < values.size(); v += 2) {
      p.outline.emplace_back(values[v], values[v + 1]);
      min_x = std::min(min_x, values[v]);
      max_x = std::max(max_x, values[v]);
      min_y = std::min(min_y, values[v + 1]);
      max_y = std::max(max_y, values[v + 1]);
    }
    if (p.outline.size() > 3 && p.outline.front() == p.outline.back())
      p.outline.pop_back();
    p.quantity = std::max(demand, 1);
    inst.parts.push_back(p);
    // Room for any orientation side by side.
    total_width += p.quantity * std::max(max_x - min_x, max_y - min_y);
    pos = data;
  }
  inst.sheet_width = total_width;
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
  t_bench_part p;
  p.circle_radius = 10;
  p.step = 0;
  p.quantity = 60;
  inst.parts.push_back(std::move(p));
  return inst;
}

struct t_run_settings {
  int level = 1;
  int threads = 4;
  int seed = 0;
  double budget = 0;        // seconds; 0: none
  bool cpu_budget = false;  // the budget counts processor seconds of the process, not wall time
  double rows = 200;        // strip: rows across the strip height or its shortest length, if shorter
};

struct t_figures {
  int sheets = 0;
  double utilisation = 0;  // of the used sheets, or of the used strip
  int placed = 0;
  double seconds = 0;
  double cpu_seconds = 0;
  double used_length = 0;
  bool valid = true;
  int violations = 0;  // overlaps and parts off the sheet, at a millionth of the sheet's size
  std::string problems;
  double load = 0;  // the machine's load average (1 minute) when the run ended
};

// The machine's load average over the last minute; other work shares it.
double machine_load()
{
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

double process_cpu_seconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Makes the stop file of a batch run once the budget has passed, unless the
// run ended before: wall-clock seconds, or with cpu the processor time of
// the whole process (all its threads), for measuring on a machine that
// others keep busy. The batch stops at the file as a user's stop file stops
// it.
class t_stop_file_timer {
public:
  t_stop_file_timer(const std::filesystem::path& stop_file, double seconds, bool cpu = false)
  {
    if (seconds <= 0)
      return;
    thread_ = std::thread([this, stop_file, seconds, cpu] {
      const auto stop = [&] { std::ofstream(stop_file) << "stop\n"; };
      std::unique_lock<std::mutex> lock(mutex_);
      if (!cpu) {
        if (!wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
          stop();
        return;
      }
      const double until = process_cpu_seconds() + seconds;
      while (!wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; }))
        if (process_cpu_seconds() >= until) {
          stop();
          return;
        }
    });
  }
  ~t_stop_file_timer()
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
      thread_.join();
  }
  t_stop_file_timer(const t_stop_file_timer&) = delete;
  t_stop_file_timer& operator=(const t_stop_file_timer&) = delete;

private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// A polygon of the given points, closed, as a part's or a hole's contour.
t_polygon* polygon_of(const std::vector<std::pair<double, double>>& points)
{
  auto* polygon = new t_polygon;
  polygon->allocate(static_cast<int32_t>(points.size()));
  for (size_t k = 0; k < points.size(); ++k)
    polygon->vertices[k].set(static_cast<int64_t>(k), points[k].first, points[k].second);
  polygon->update_area();
  polygon->update_bounds();
  return polygon;
}

// A parts row as a user enters a true shape: its contour and holes, its
// rotation step, and its extents as length and width.
t_part part_of(const t_bench_part& p)
{
  t_part part;
  part.quantity = p.quantity;
  part.rotation_step = p.step;
  part.shape = std::make_unique<t_shape_with_holes>();
  if (p.circle_radius > 0) {
    part.shape->main_shape->circle = std::make_unique<t_circle>();
    part.shape->main_shape->circle->set(p.circle_radius, p.circle_radius, p.circle_radius);
  } else {
    part.shape->main_shape->init_polygon(polygon_of(p.outline));
  }
  for (const auto& hole : p.holes) {
    t_shape shape;
    shape.init_polygon(polygon_of(hole));
    part.shape->add_hole(shape);
  }
  part.shape->update_bounds();
  const t_bounds& box = *part.shape->main_shape->bounds();
  part.length.set_double(box.max_x - box.min_x);
  part.width.set_double(box.max_y - box.min_y);
  return part;
}

// The instance as a project a user would make of it: a new project's
// settings with the level, threads, seed and rows set, a strip laid long
// in x and filled from the left, and its sheets as one stock row.
void fill_project(const t_bench_instance& inst, const t_run_settings& run, t_project_document& project)
{
  t_nesting_parameters& n = project.technical_parameters.true_shape;
  n.optimization_level = run.level;
  n.num_threads = run.threads;
  n.random_seed = run.seed;
  if (inst.strip) {
    n.starting_corner = 0;
    n.starting_direction = 1;
    // Rows run along the strip: they divide the shorter of its height and
    // the length a full packing would take, so that a strip shorter than it
    // is high gets rows as fine against its length as a long one does.
    n.resolution = std::min(inst.sheet_height, pieces_area(inst) / inst.sheet_height) / run.rows;
  } else {
    n.resolution = std::max(inst.sheet_width, inst.sheet_height) / 200.0;
  }
  for (const t_bench_part& p : inst.parts)
    project.parts.parts.push_back(part_of(p));
  t_stock sheet;
  sheet.length.set_double(inst.sheet_width);
  sheet.width.set_double(inst.sheet_height);
  sheet.quantity = inst.strip ? 1 : inst.sheet_count;
  project.stock.stock.push_back(std::move(sheet));
}

// The rectangle of a piece the sheet optimiser placed, as a region.
t_checked_region rectangle_region(const t_placed_piece& piece)
{
  t_bounds box;
  box.init();
  box.add_point(piece.top_corner.x.to_double(), piece.top_corner.y.to_double());
  box.add_point(piece.bottom_corner.x.to_double(), piece.bottom_corner.y.to_double());
  t_checked_region region;
  region.outer.polygon = std::make_unique<t_polygon>();
  region.outer.polygon->set_rectangle(box);
  return region;
}

// Counts and checks the layouts of a batch output against the instance's
// sheet: nested sheets and, where the sheet optimiser's layout was kept,
// its sheets.
void measure_output(const t_bench_instance& inst, const t_project_document& output, t_figures& f)
{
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
  const auto check = [&](std::vector<t_checked_region> pieces, int quantity) {
    for (const t_checked_region& piece : pieces) {
      if (const t_bounds* b = piece.outer.bounds())
        f.used_length = std::max(f.used_length, b->max_x);
      placed_area += quantity * checked_region_area(piece);
    }
    f.sheets += quantity;
    f.placed += quantity * static_cast<int>(pieces.size());
    t_true_shape_check_options o;
    o.tolerance = 1e-6 * std::max(std::min(inst.sheet_width, inst.sheet_height), 1e-9);
    const auto v = check_true_shape_sheet(sheet, pieces, o);
    if (!v.empty()) {
      f.valid = false;
      f.violations += static_cast<int>(v.size());
      f.problems += describe_true_shape_violations(v);
    }
  };
  for (const t_shaped_sheet_result& r : output.shaped_sheet_results) {
    std::vector<t_checked_region> pieces;
    for (const t_shaped_piece& piece : r.pieces) {
      t_checked_region region;
      region.outer = piece.main_shape;
      region.outer.update_bounds();
      for (const t_hole& hole : piece.holes)
        region.holes.push_back(hole.shape);
      pieces.push_back(std::move(region));
    }
    check(std::move(pieces), r.quantity);
  }
  for (const t_sheet_result& r : output.sheet_results) {
    std::vector<t_checked_region> pieces;
    for (const t_placed_piece& piece : r.pieces)
      pieces.push_back(rectangle_region(piece));
    check(std::move(pieces), r.quantity);
  }
  const double used = inst.strip ? inst.sheet_height * f.used_length : f.sheets * inst.sheet_width * inst.sheet_height;
  f.utilisation = used > 0 ? placed_area / used : 0;
}

// Where the projects of the runs are written and read back.
std::filesystem::path work_folder()
{
  static const std::filesystem::path folder = [] {
    std::filesystem::path f =
        std::filesystem::temp_directory_path() / ("ketrano_true_shape_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

// Runs the instance as a user's batch run does: the project is saved,
// optimised by the batch road (`ketrano in.xml out.xml stop`) and its output
// read back and checked. A budget makes the stop file, as a user stops a
// batch run.
t_figures nest(const t_bench_instance& inst, const t_run_settings& run)
{
  const std::filesystem::path folder = work_folder();
  const std::string input = (folder / "in.xml").string(), output = (folder / "out.xml").string();
  const std::filesystem::path stop_file = folder / "stop";
  std::error_code ignored;
  std::filesystem::remove(stop_file, ignored);
  std::filesystem::remove(output, ignored);
  t_figures f;
  {
    t_run_controller project;
    fill_project(inst, run, project);
    std::string error;
    if (!save_batch_project(input, project, &error)) {
      f.valid = false;
      f.problems = "cannot save the project: " + error + "\n";
      return f;
    }
  }
  std::FILE* quiet = std::fopen("/dev/null", "w");
  const double cpu_start = process_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  {
    t_stop_file_timer timer(stop_file, run.budget, run.cpu_budget);
    status = run_command_line_batch({input, output, stop_file.string()}, quiet != nullptr ? quiet : stderr);
  }
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.cpu_seconds = process_cpu_seconds() - cpu_start;
  f.load = machine_load();
  if (quiet != nullptr)
    std::fclose(quiet);
  t_run_controller result;
  std::string error;
  if (status > static_cast<int>(t_batch_exit::ended_with_status) || !load_batch_project(output, result, true, &error)) {
    f.valid = false;
    f.problems = "the batch run failed (exit " + std::to_string(status) + ") " + error + "\n";
    return f;
  }
  measure_output(inst, result, f);
  return f;
}

// Optimises the project of the last run once more with the program itself
// in batch mode (`program in.xml out.xml`, a process of its own) and tells
// whether its layout uses the bench's sheets and length, to the last digit;
// `text` says what the program's run gave.
bool program_agrees(const std::string& program, const t_bench_instance& inst, const t_figures& bench, std::string& text)
{
  const std::filesystem::path folder = work_folder();
  const std::string input = (folder / "in.xml").string(), output = (folder / "program.xml").string();
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0)
      ::dup2(quiet, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), input.c_str(), output.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  t_run_controller result;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1 ||
      !load_batch_project(output, result, true)) {
    text = "the program's batch run failed";
    return false;
  }
  t_figures f;
  measure_output(inst, result, f);
  char line[160];
  std::snprintf(line, sizeof line, "program: %d sheets, length %.17g; bench: %d sheets, length %.17g", f.sheets,
                f.used_length, bench.sheets, bench.used_length);
  text = line;
  return f.valid && f.sheets == bench.sheets && f.placed == bench.placed && f.used_length == bench.used_length;
}

double median_of(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Short runs are at the mercy of the scheduler: the speed-up compares the
// median wall times of repeated runs (at least 5 each, more for runs under
// 0.1 s), one thread and many taking turns.
double measured_speedup(const t_bench_instance& inst, t_run_settings run, double first_seconds)
{
  const int repeats = std::clamp(static_cast<int>(0.5 / std::max(first_seconds, 1e-4)), 5, 25);
  std::vector<double> many, one;
  const int threads = run.threads;
  for (int r = 0; r < repeats; ++r) {
    run.threads = 1;
    one.push_back(nest(inst, run).seconds);
    run.threads = threads;
    many.push_back(nest(inst, run).seconds);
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

bool load_instance(const std::string& name, t_bench_instance& inst)
{
  inst.name = name;
  if (name == "generated") {
    inst = generated_instance();
    return true;
  }
  if (name == "circles") {
    inst = circles_instance();
    return true;
  }
  if (data_dir().empty())
    return false;
  const bool ok = name.find('/') != std::string::npos
                      ? read_terashima(data_dir() + "/2d-irregular-bin/" + name + ".txt", inst)
                      : read_strip_json(data_dir() + "/2d-irregular-strip/instances/" + name + ".json", inst);
  inst.name = name;
  return ok;
}

// Best densities known (%), by instance name, from the literature table.
std::map<std::string, double> best_densities()
{
  std::map<std::string, double> best;
  std::ifstream in(data_dir() + "/2d-irregular-strip/literature-densities.csv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos)
      continue;
    std::string path = line.substr(0, comma);
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    if (name == "blaz")
      name = "blaz1";  // the strip file's name for the same instance
    best[name] = std::strtod(line.c_str() + comma + 1, nullptr);
  }
  return best;
}

// The record layout's strip length of a strip instance: the container's
// box in the title of its best layout's picture; 0 when there is none.
double record_length(const std::string& name)
{
  std::ifstream in(data_dir() + "/2d-irregular-strip/best-layouts/final_best_" + name + ".svg");
  std::string line;
  while (std::getline(in, line)) {
    const size_t title = line.find("<title>container");
    if (title == std::string::npos)
      continue;
    const size_t x_max = line.find("x_max:", title);
    return x_max == std::string::npos ? 0.0 : std::strtod(line.c_str() + x_max + 6, nullptr);
  }
  return 0.0;
}

// The density (%) a strip layout is measured against: the best known from
// the literature table, or else the record layout's.
double reference_density(const std::map<std::string, double>& best, const t_bench_instance& inst)
{
  const auto known = best.find(inst.name);
  if (known != best.end())
    return known->second;
  const double length = record_length(inst.name);
  return length > 0 && inst.sheet_height > 0 ? 100.0 * pieces_area(inst) / (inst.sheet_height * length) : 0.0;
}

// The true-shape level a new project starts with.
int new_project_level()
{
  return new_project_nesting_level;
}

struct t_options {
  std::string mode = "mixed";
  std::vector<std::string> names;
  std::vector<int> levels;
  t_run_settings run;
  bool budget_given = false;
  int sample = 1;
  std::string rules = "both";  // strip: level, budget or both
  std::string program;         // the program to compare batch runs with; empty: none
};

std::vector<int> parse_levels(const std::string& text)
{
  std::vector<int> levels;
  std::stringstream ss(text);
  std::string v;
  while (std::getline(ss, v, ','))
    levels.push_back(std::stoi(v));
  return levels;
}

t_options parse_options(const std::vector<std::string>& args)
{
  t_options o;
  for (const std::string& a : args) {
    if (a == "strip" || a == "gardeyn" || a == "terashima" || a == "mixed") {
      o.mode = a;
    } else if (a.rfind("level=", 0) == 0) {
      o.levels = parse_levels(a.substr(6));
    } else if (a.rfind("threads=", 0) == 0) {
      o.run.threads = std::stoi(a.substr(8));
    } else if (a.rfind("budget=", 0) == 0) {
      o.run.budget = std::stod(a.substr(7));
      o.budget_given = true;
    } else if (a.rfind("cpu=", 0) == 0) {
      o.run.budget = std::stod(a.substr(4));
      o.run.cpu_budget = true;
      o.budget_given = true;
    } else if (a.rfind("seed=", 0) == 0) {
      o.run.seed = std::stoi(a.substr(5));
    } else if (a.rfind("rows=", 0) == 0) {
      o.run.rows = std::stod(a.substr(5));
    } else if (a.rfind("rules=", 0) == 0) {
      o.rules = a.substr(6);
    } else if (a.rfind("program=", 0) == 0) {
      o.program = a.substr(8);
    } else if (a.rfind("sample=", 0) == 0) {
      o.sample = std::max(1, std::stoi(a.substr(7)));
    } else {
      o.names.push_back(a);
    }
  }
  return o;
}

// The highest level a project holds, at which the budget rather than the
// level ends a run.
constexpr int unbounded_level = static_cast<int>(max_optimization_level);

// One way of ending the strip runs: a level run to its own end, or the
// highest level stopped after the budget.
struct t_strip_rule {
  std::string text;
  t_run_settings run;
  double ratio_sum = 0, worst = 1e9, wall = 0, cpu = 0, wall_max = 0;
  int counted = 0, failures = 0;
  std::string worst_name, slowest_name;
};

int run_strip(t_options o)
{
  const bool gardeyn = o.mode == "gardeyn";
  if (o.names.empty() && gardeyn)
    for (int k = 0; k < 10; ++k)
      o.names.push_back("gardeyn" + std::to_string(k));
  if (o.names.empty())
    o.names = {"albano",  "blaz1",   "dagli",   "fu",     "jakobs1", "jakobs2", "mao",
               "marques", "shapes0", "shapes1", "shirts", "swim",    "trousers"};
  if (!o.budget_given)
    o.run.budget = 60;
  std::vector<t_strip_rule> rules;
  if (o.rules != "budget") {
    std::vector<int> levels = o.levels;
    if (levels.empty()) {
      levels.push_back(new_project_level());
      if (levels.front() != 100)
        levels.push_back(100);
    }
    for (int level : levels) {
      t_strip_rule r;
      r.run = o.run;
      r.run.level = level;
      r.run.budget = 0;
      r.text = "level " + std::to_string(level) + (level == new_project_level() ? " (a new project's)" : "") +
               ", run to its own end";
      rules.push_back(r);
    }
  }
  if (o.rules != "level" && o.rules != "levels") {
    t_strip_rule r;
    r.run = o.run;
    r.run.level = unbounded_level;
    char text[96];
    std::snprintf(text, sizeof text, "highest level, stopped after %.0f s of %s", o.run.budget,
                  o.run.cpu_budget ? "processor time" : "wall time");
    r.text = text;
    rules.push_back(r);
  }
  const std::map<std::string, double> best = best_densities();
  std::printf("strip packing: %d threads, seed %d, %.0f rows across the strip's shorter side; every layout checked "
              "at 1e-6 of the strip height; the ratio is to the %s\n",
              o.run.threads, o.run.seed, o.run.rows,
              gardeyn ? "record layout's density" : "best density known (the record layout's where none is listed)");
  for (size_t k = 0; k < rules.size(); ++k)
    std::printf("rule %zu: %s\n", k + 1, rules[k].text.c_str());
  std::printf("%-10s %4s %5s %6s %10s %8s %8s %7s %8s %8s %6s %8s\n", "instance", "rule", "parts", "placed", "length",
              "dens%", gardeyn ? "record%" : "best%", "ratio", "wall s", "cpu s", "load", "overlaps");
  for (const std::string& name : o.names) {
    t_bench_instance inst;
    if (!load_instance(name, inst) || !inst.strip) {
      std::printf("%-10s cannot be read as a strip instance\n", name.c_str());
      for (t_strip_rule& r : rules)
        ++r.failures;
      continue;
    }
    for (size_t k = 0; k < rules.size(); ++k) {
      t_strip_rule& r = rules[k];
      const t_figures f = nest(inst, r.run);
      r.wall += f.seconds;
      if (f.seconds > r.wall_max)
        r.wall_max = f.seconds, r.slowest_name = name;
      r.cpu += f.cpu_seconds;
      const double reference = reference_density(best, inst);
      const double density = 100.0 * f.utilisation;
      const double ratio = reference > 0 ? density / reference : 0.0;
      std::printf("%-10s %4zu %5d %6d %10.3f %8.2f %8.2f %7.4f %8.2f %8.2f %6.2f %8d\n", name.c_str(), k + 1,
                  piece_count(inst), f.placed, f.used_length, density, reference, ratio, f.seconds, f.cpu_seconds,
                  f.load, f.violations);
      std::fflush(stdout);
      if (!f.valid || f.placed != piece_count(inst)) {
        std::printf("%-10s INVALID LAYOUT (%d of %d placed)\n%s", name.c_str(), f.placed, piece_count(inst),
                    f.problems.c_str());
        ++r.failures;
        continue;
      }
      // A run stopped by the budget ends where the time does: only the
      // levels run to their own end can be run again alike.
      std::string program_text;
      if (!o.program.empty() && r.run.budget <= 0) {
        const bool same = program_agrees(o.program, inst, f, program_text);
        std::printf("%-10s %4zu %s: %s\n", name.c_str(), k + 1, same ? "same" : "DIFFERENT", program_text.c_str());
        r.failures += same ? 0 : 1;
      }
      if (ratio > 0) {
        r.ratio_sum += ratio;
        ++r.counted;
        if (ratio < r.worst)
          r.worst = ratio, r.worst_name = name;
      }
    }
  }
  int failures = 0;
  for (size_t k = 0; k < rules.size(); ++k) {
    const t_strip_rule& r = rules[k];
    failures += r.failures;
    if (r.counted > 0)
      std::printf("rule %zu (%s): mean ratio %.4f over %d instances, worst %.4f (%s), invalid %d, wall %.1f s "
                  "(longest %.1f s, %s), cpu %.1f s\n",
                  k + 1, r.text.c_str(), r.ratio_sum / r.counted, r.counted, r.worst, r.worst_name.c_str(), r.failures,
                  r.wall, r.wall_max, r.slowest_name.c_str(), r.cpu);
  }
  return failures == 0 ? 0 : 1;
}

std::vector<std::string> terashima_names(int sample)
{
  std::vector<std::string> all;
  for (const char* set : {"terashima1", "terashima2"}) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(data_dir() + "/2d-irregular-bin/" + set, error)) {
      const std::string file = entry.path().filename().string();
      if (file.size() < 5 || file.rfind("Op", 0) == 0 || file[0] == '_' || entry.path().extension() != ".txt")
        continue;
      if (!std::filesystem::exists(entry.path().parent_path() / ("Op" + file)))
        continue;  // no known optimum
      names.push_back(std::string(set) + "/" + file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    all.insert(all.end(), names.begin(), names.end());
  }
  std::vector<std::string> picked;
  for (size_t i = 0; i < all.size(); i += static_cast<size_t>(sample))
    picked.push_back(all[i]);
  return picked;
}

int run_terashima(t_options o)
{
  if (o.names.empty())
    o.names = terashima_names(o.sample);
  o.run.level = o.levels.empty() ? (o.budget_given ? unbounded_level : 100) : o.levels.front();
  char budget_text[64];
  std::snprintf(budget_text, sizeof budget_text, ", stopped after %.1f s", o.run.budget);
  const std::string rule =
      "level " + std::to_string(o.run.level) + (o.run.budget > 0 ? budget_text : ", run to its own end");
  std::printf("terashima: %zu instances, %s, %d threads, seed %d, 90 degree steps; every layout checked at 1e-6 of "
              "the sheet size\n",
              o.names.size(), rule.c_str(), o.run.threads, o.run.seed);
  std::printf("%-22s %5s %6s %6s %7s %6s %8s %8s %6s\n", "instance", "parts", "placed", "sheets", "optimum", "over",
              "wall s", "cpu s", "load");
  int failures = 0, at_optimum = 0, counted = 0, sheets = 0, optimum = 0;
  double wall = 0, cpu = 0;
  std::map<int, int> excess;
  // Per class of instances: how many, how many at the optimum, sheets and
  // the optimum's sheets, wall and processor seconds (sum and largest).
  struct t_class_figures {
    int instances = 0, at_optimum = 0, sheets = 0, optimum = 0;
    double wall = 0, wall_max = 0, cpu = 0, cpu_max = 0;
  };
  std::map<std::string, t_class_figures> by_class;
  double wall_max = 0, cpu_max = 0;
  for (const std::string& name : o.names) {
    t_bench_instance inst;
    if (!load_instance(name, inst) || inst.strip || inst.optimum <= 0) {
      std::printf("%-22s cannot be read with its optimum\n", name.c_str());
      ++failures;
      continue;
    }
    const t_figures f = nest(inst, o.run);
    wall += f.seconds;
    cpu += f.cpu_seconds;
    wall_max = std::max(wall_max, f.seconds);
    cpu_max = std::max(cpu_max, f.cpu_seconds);
    if (!f.valid || f.placed != piece_count(inst)) {
      std::printf("%-22s INVALID LAYOUT (%d of %d placed)\n%s", name.c_str(), f.placed, piece_count(inst),
                  f.problems.c_str());
      ++failures;
      continue;
    }
    const int over = f.sheets - inst.optimum;
    std::printf("%-22s %5d %6d %6d %7d %6d %8.2f %8.2f %6.2f\n", name.c_str(), piece_count(inst), f.placed, f.sheets,
                inst.optimum, over, f.seconds, f.cpu_seconds, f.load);
    std::fflush(stdout);
    if (!o.program.empty() && o.run.budget <= 0) {
      std::string program_text;
      const bool same = program_agrees(o.program, inst, f, program_text);
      std::printf("%-22s %s: %s\n", name.c_str(), same ? "same" : "DIFFERENT", program_text.c_str());
      failures += same ? 0 : 1;
    }
    ++counted;
    sheets += f.sheets;
    optimum += inst.optimum;
    at_optimum += over == 0 ? 1 : 0;
    ++excess[over];
    t_class_figures& c = by_class[name.substr(0, name.find('/') + 3)];
    ++c.instances;
    c.at_optimum += over == 0 ? 1 : 0;
    c.sheets += f.sheets;
    c.optimum += inst.optimum;
    c.wall += f.seconds;
    c.wall_max = std::max(c.wall_max, f.seconds);
    c.cpu += f.cpu_seconds;
    c.cpu_max = std::max(c.cpu_max, f.cpu_seconds);
  }
  std::printf("\n%-15s %9s %10s %6s %7s %11s %11s %11s %11s\n", "class", "instances", "at optimum", "sheets", "optimum",
              "wall mean s", "wall max s", "cpu mean s", "cpu max s");
  for (const auto& [name, c] : by_class)
    std::printf("%-15s %9d %10d %6d %7d %11.2f %11.2f %11.2f %11.2f\n", name.c_str(), c.instances, c.at_optimum,
                c.sheets, c.optimum, c.wall / c.instances, c.wall_max, c.cpu / c.instances, c.cpu_max);
  std::printf("%d instances: %d at the optimum, %d sheets against %d (+%.1f%%), over by:", counted, at_optimum, sheets,
              optimum, optimum > 0 ? 100.0 * (sheets - optimum) / optimum : 0.0);
  for (const auto& [k, v] : excess)
    std::printf(" %d:%d", k, v);
  std::printf("; invalid %d, wall %.1f s (mean %.2f, max %.2f), cpu %.1f s (mean %.2f, max %.2f)\n", failures, wall,
              counted > 0 ? wall / counted : 0.0, wall_max, cpu, counted > 0 ? cpu / counted : 0.0, cpu_max);
  return failures == 0 ? 0 : 1;
}

int run_mixed(t_options o)
{
  std::vector<int> levels = o.levels.empty() ? std::vector<int>{1, 42, 100} : o.levels;
  const int threads = o.run.threads;
  if (o.names.empty())
    o.names = {"generated", "circles", "terashima1/TA001", "terashima2/TA001C5",
               "jakobs1",   "shapes0", "shirts",           "swim"};
  int failures = 0;
  if (threads > 1 && std::find(levels.begin(), levels.end(), 42) != levels.end())
    std::printf("reference: a loop without memory or coordination runs %.2fx (10 ms) and %.2fx (100 ms) faster on %d "
                "threads than on 1 on this machine\n",
                reference_speedup(threads, 0.01), reference_speedup(threads, 0.1), threads);
  std::printf("%-22s %5s %6s %6s %8s %7s %8s %9s %10s %8s %8s\n", "instance", "level", "parts", "placed", "unplaced",
              "sheets", "util%", "length", "wall s", "cpu s", "x4/x1");
  for (const std::string& name : o.names) {
    t_bench_instance inst;
    if (!load_instance(name, inst)) {
      std::printf("%-22s cannot be read\n", name.c_str());
      ++failures;
      continue;
    }
    for (int level : levels) {
      t_run_settings run = o.run;
      run.level = level;
      const t_figures f = nest(inst, run);
      if (!f.valid) {
        std::printf("%-22s %5d INVALID LAYOUT\n%s", name.c_str(), level, f.problems.c_str());
        ++failures;
        continue;
      }
      std::string speedup = "-";
      if (level == 42 && threads > 1 && run.budget <= 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", measured_speedup(inst, run, f.seconds));
        speedup = buffer;
      }
      std::printf("%-22s %5d %6d %6d %8d %7d %8.2f %9.2f %10.3f %8.3f %8s\n", name.c_str(), level, piece_count(inst),
                  f.placed, piece_count(inst) - f.placed, f.sheets, 100.0 * f.utilisation,
                  inst.strip ? f.used_length : 0.0, f.seconds, f.cpu_seconds, speedup.c_str());
      std::fflush(stdout);
    }
  }
  return failures == 0 ? 0 : 1;
}

int run_bench(const std::vector<std::string>& args)
{
  const t_options o = parse_options(args);
  const int status = o.mode == "strip" || o.mode == "gardeyn" ? run_strip(o)
                     : o.mode == "terashima"                  ? run_terashima(o)
                                                              : run_mixed(o);
  std::error_code ignored;
  std::filesystem::remove_all(work_folder(), ignored);
  return status;
}

t_bench_registration registration("true_shape", run_bench);

}  // namespace
