// Rectangular optimiser benchmark: fixed bin-packing instances at several
// optimisation levels, with and without rotation and kerf. Each layout is
// checked first; an invalid layout prints no figures and fails the run.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/rectangular_optimizer.h"
#include "engines/rectangular/staged_search.h"
#include "registry.h"
#include "seeded_jobs.h"

namespace {

// Turns an instance, either read from CSV or generated from a seed, into an optimiser job, runs it
// and prints one line of figures. The first argument picks the mode: "classes" for the class sums,
// "many" for timing and stopping, anything else for a sweep over named instances. In the sweep and
// the class mode, run_job describes the same job twice, to the optimiser and to the checker, so
// the layout is judged against the input and not against the optimiser's own copy. Results come
// back through the notification copy_out, which fills a t_bench_run that must outlive the run. The
// "many" mode sets up the optimiser itself and may add a second thread that asks it to stop.
struct t_bench_item {
  int length, width, copies;
};

// One sheet size serves the whole instance. The loaders append to items without clearing it, so
// each load needs a fresh instance, as the callers' loops provide.
struct t_bench_instance {
  std::string name;
  int sheet_length = 0, sheet_width = 0;
  std::vector<t_bench_item> items;
};

// Reads the fields as integers with atoi, so text or an empty field becomes 0. A file that cannot
// be opened gives no rows, which load_csv_instance takes as not found.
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
    // A blank line yields no fields and is dropped here, so callers may index column 0 of any row
    // they get.
    if (!row.empty())
      rows.push_back(row);
  }
  return rows;
}

// Column 0 is not used: an items row "7,30,20,5" gives length 30, width 20 and 5 copies, and
// without the fourth column 1 copy. Only the first bins row counts, and item rows with fewer than
// three columns are skipped.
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
  // The seed depends on class and count, so class 2 with 40 items uses 2040. The standard fixes
  // the output of mt19937, and the plain remainder below avoids uniform_int_distribution, whose
  // results may differ between standard libraries.
  std::mt19937 generator(static_cast<std::uint32_t>(1000 * klass + n));
  instance.name = "gen" + std::to_string(klass) + "_" + std::to_string(n);
  instance.sheet_length = instance.sheet_width = bins[klass - 1];
  for (int i = 0; i < n; ++i) {
    // With an upper limit of 35 the remainder is 0 to 34, so the side is 1 to 35 and never zero.
    // Length is drawn before width; swapping the two lines would change the items.
    const int l = 1 + static_cast<int>(generator() % static_cast<std::uint32_t>(high[klass - 1]));
    const int w = 1 + static_cast<int>(generator() % static_cast<std::uint32_t>(high[klass - 1]));
    instance.items.push_back({l, w, 1});
  }
  return true;
}

// Chooses the source by name prefix. Names such as gen2_40 need no data folder; for the others the
// name becomes part of a path, to which load_csv_instance adds _items.csv and _bins.csv.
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

// The flag notified tells a run that reported a solution from one that never did; the sheets are
// empty in the second case and could be in the first.
struct t_bench_run {
  bool notified = false;
  std::vector<t_layout_sheet> sheets;
  int placed = 0;
};

// The data pointer must be the address of exactly this pair type, since the cast cannot check it.
// The result is stored outside the optimiser, and a further notification would overwrite the
// earlier one.
void copy_out(void* data)
{
  auto* pair = static_cast<std::pair<t_rectangular_optimizer*, t_bench_run*>*>(data);
  pair->second->notified = true;
  pair->second->sheets = get_rect_best_solution(*pair->first).sheets;
  get_rect_placed_part_count(*pair->first, pair->second->placed);
}

struct t_run_setup {
  int engine = 0;
  int level = 100;
  bool rotation = false;
  int kerf = 0;
  int stages = 2;  // the stage setting: stages after the first
  int threads = 1;
  int direction = 0;  // first-stage cuts along x (0) or along y (1)
};

struct t_run_outcome {
  bool valid = false;
  std::string problems;
  int parts = 0;
  int placed = 0;
  std::size_t sheets = 0;
  long lower_bound = 0;
  double utilisation = 0;
  double seconds = 0;      // wall clock
  double cpu_seconds = 0;  // processor time of all the run's threads
};

// Sums the processor time of all threads of the process, so only differences between two calls
// mean anything. With four busy threads the difference can grow about four times as fast as the
// wall clock.
double process_cpu_seconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs one job through the optimiser's interface and checks its layout.
t_run_outcome run_job(const t_bench_instance& instance, const t_run_setup& setup)
{
  t_rectangular_optimizer o;
  t_rect_check_job check;
  check.cutter_thickness = setup.kerf;
  // Contour layouts have no cuts; staged layouts keep their stages: the
  // setting counts the stages after the first, and trimming a piece to
  // size is one more.
  check.guillotine = setup.engine != 1;
  // With the default setting of 2 the limit is 4: the first stage, two more and the trimming cut.
  // The other engines pass 0.
  check.stage_limit = setup.engine == 2 ? setup.stages + 2 : 0;
  t_run_outcome outcome;
  for (const auto& item : instance.items)
    outcome.parts += item.copies;
  const int parts = outcome.parts;
  // The bound takes one entry per item with its number of copies, while the optimiser and the
  // checker below get one entry per single piece.
  std::vector<t_bound_piece> bound_pieces;
  for (const auto& item : instance.items)
    bound_pieces.push_back({item.length, item.width, item.copies, setup.rotation});
  outcome.lower_bound =
      static_cast<long>(sheet_count_lower_bound(bound_pieces, instance.sheet_length, instance.sheet_width, setup.kerf));
  set_rect_part_count(o, parts);
  // There are as many sheets as pieces, so the stock cannot run out even if every piece needs a
  // sheet of its own.
  set_rect_stock_count(o, parts);
  // The index runs on across items: items with 2 and 3 copies get 0 to 1 and 2 to 4. The optimiser
  // and the checker must receive the same index for the same piece, so both are filled in this one
  // loop.
  int i = 0;
  for (const auto& item : instance.items)
    for (int c = 0; c < item.copies; ++c, ++i) {
      set_rect_part_with_rotation(o, i, item.length, item.width, setup.rotation ? 1 : 0, i);
      t_rect_part part;
      part.length = item.length;
      part.width = item.width;
      part.allow_rotation = setup.rotation ? 1 : 0;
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
  set_rect_cutter_thickness(o, setup.kerf);
  set_rect_optimization_level(o, setup.level);
  set_rect_thread_count(o, setup.threads);
  t_bench_run run;
  // The notification gets the address of this local pair, so the pair and the run it points to
  // must stay in scope until the engine has returned.
  std::pair<t_rectangular_optimizer*, t_bench_run*> data{&o, &run};
  set_rect_solution_notification(o, copy_out, &data);
  set_rect_number_of_stages(o, setup.stages);
  set_rect_first_direction_multi_stages(o, setup.direction);
  // The clocks start only now, so building the job is not timed; both are read again before the
  // checker runs, which keeps its work out of the figures too.
  const double cpu_start = process_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  if (setup.engine == 1)
    run_rect_contour(o);
  else if (setup.engine == 2)
    run_rect_multi_stage(o);
  else
    run_rect_edge_to_edge(o);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  outcome.cpu_seconds = process_cpu_seconds() - cpu_start;
  const auto violations = check_rect_layout(check, run.sheets, run.placed);
  // Without a notification the run is invalid even if the checker finds nothing to object to in an
  // empty layout. Unplaced pieces do not make it invalid here; callers compare placed with parts
  // themselves.
  outcome.valid = run.notified && violations.empty();
  outcome.problems = describe_violations(violations);
  outcome.placed = run.placed;
  outcome.sheets = run.sheets.size();
  double used_area = 0, covered = 0;
  for (const auto& sheet : run.sheets) {
    // The cast comes first so that the product is formed in floating point: a sheet of 50000 by
    // 50000 has an area of 2.5e9, beyond a 32-bit int.
    used_area += static_cast<double>(sheet.length) * sheet.width;
    for (const auto& piece : sheet.pieces)
      covered += static_cast<double>(piece.x2 - piece.x1) * (piece.y2 - piece.y1);
  }
  // Pieces covering 15000 on two sheets of 100 by 100 give 75 percent. A run without sheets has no
  // area to divide by and reports 0.
  outcome.utilisation = used_area > 0 ? 100.0 * covered / used_area : 0.0;
  return outcome;
}

// Returns false when the layout is invalid.
bool run_one(const t_bench_instance& instance, int engine, int level, bool rotation, int kerf)
{
  // Stages, threads and direction keep their defaults here: 2, 1 and 0. The sweep is therefore
  // single-threaded.
  t_run_setup setup;
  setup.engine = engine;
  setup.level = level;
  setup.rotation = rotation;
  setup.kerf = kerf;
  const auto r = run_job(instance, setup);
  std::printf("%-22s %6d %5d %3s %4d ", instance.name.c_str(), engine, level, rotation ? "yes" : "no", kerf);
  if (!r.valid) {
    std::printf("INVALID LAYOUT\n%s", r.problems.c_str());
    return false;
  }
  // The fourth figure is the number of pieces left over, so a valid but incomplete layout shows up
  // as a nonzero count and not as a failure.
  std::printf("%6zu %6ld %7.2f %8d %9.3f\n", r.sheets, r.lower_bound, r.utilisation, r.parts - r.placed, r.seconds);
  std::fflush(stdout);
  return true;
}

// ---------------------------------------------------------------- classic classes

// Best-known sheet counts of the classic instances (3-stage guillotine with
// trimming, first stage horizontal), by instance name.
std::map<std::string, int> read_best_known(const std::string& file)
{
  std::map<std::string, int> values;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto comma = line.find(',');
    const auto slash = line.find('/');
    if (comma == std::string::npos || slash == std::string::npos || slash > comma)
      continue;
    // The key is the text between the first slash and the first comma: "set/abc,7" stores 7 under
    // "abc", and atoi stops at any later comma. Lines without a slash before the comma, such as a
    // plain header, were skipped above. A repeated key keeps its last value.
    values[line.substr(slash + 1, comma - slash - 1)] = std::atoi(line.c_str() + comma + 1);
  }
  return values;
}

// "1-3,7" -> 1 2 3 7
std::vector<int> parse_list(const std::string& text)
{
  std::vector<int> values;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    int a = 0, b = 0;
    // The range form has to be tried first, because a plain %d would accept "1-3" and return just
    // 1. A descending range such as "5-2" adds nothing, and text that is no number is ignored.
    if (std::sscanf(item.c_str(), "%d-%d", &a, &b) == 2)
      for (int v = a; v <= b; ++v)
        values.push_back(v);
    else if (std::sscanf(item.c_str(), "%d", &a) == 1)
      values.push_back(a);
  }
  return values;
}

struct t_config {
  std::string name;
  int engine;
  bool rotation;
};

// Runs the classic classes: every selected instance with every
// configuration, each layout checked, then per-class sums against the best
// known and the time per instance.
int run_classes(const std::vector<std::string>& arguments)
{
  int level = 100, threads = 4, stages = 2, kerf = 0, direction = 0;
  // The defaults make 10 classes by 5 sizes by 10 numbers, 500 instances, each run with the four
  // configurations below.
  std::vector<int> classes = parse_list("1-10"), sizes = {20, 40, 60, 80, 100}, numbers = parse_list("1-10");
  std::vector<t_config> configs = {{"e2", 2, false}, {"e2r", 2, true}, {"e0", 0, false}, {"e0r", 0, true}};
  // Element 0 is the mode word "classes", so options start at 1.
  for (std::size_t a = 1; a < arguments.size(); ++a) {
    const auto& arg = arguments[a];
    const auto eq = arg.find('=');
    // Without an equals sign the whole argument is the key and the value is empty, which atoi
    // turns into 0.
    const std::string key = arg.substr(0, eq), value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    if (key == "level")
      level = std::atoi(value.c_str());
    else if (key == "threads")
      threads = std::atoi(value.c_str());
    else if (key == "stages")
      stages = std::atoi(value.c_str());
    else if (key == "kerf")
      kerf = std::atoi(value.c_str());
    else if (key == "direction")
      direction = std::atoi(value.c_str());
    else if (key == "classes")
      classes = parse_list(value);
    else if (key == "sizes")
      sizes = parse_list(value);
    else if (key == "numbers")
      numbers = parse_list(value);
    else if (key == "configs") {
      // Keeps the order given on the command line. A name that matches none of the four is
      // dropped, and one given twice runs twice and adds to the same sums.
      std::vector<t_config> chosen;
      std::stringstream names(value);
      std::string name;
      while (std::getline(names, name, ','))
        for (const auto& c :
             {t_config{"e2", 2, false}, t_config{"e2r", 2, true}, t_config{"e0", 0, false}, t_config{"e0r", 0, true}})
          if (c.name == name)
            chosen.push_back(c);
      configs = chosen;
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      // Status 2 stands for a wrong option or a missing data folder; status 1 is kept for layouts
      // that failed.
      return 2;
    }
  }
  const std::string data = bench_data_dir();
  if (data.empty())
    return 2;
  const auto oriented = read_best_known(data + "/rect-2bp-classes/best-known/data_bin_packing_3nho.csv");
  const auto rotated = read_best_known(data + "/rect-2bp-classes/best-known/data_bin_packing_3nhr.csv");
  std::printf("classic classes: level %d, %d threads, stage setting %d, kerf %d\n", level, threads, stages, kerf);
  std::printf("%-24s %-4s %6s %6s %6s %8s %8s\n", "instance", "cfg", "sheets", "best", "bound", "wall s", "cpu s");
  struct t_sums {
    std::map<int, long> sheets, best;
    int runs = 0;
    double wall = 0, cpu = 0, wall_max = 0, cpu_max = 0;
    int above = 0, below = 0;
    int over_bound = 0;  // above the lower bound: the instances that might still improve
  };
  std::map<std::string, t_sums> sums;
  bool all_valid = true;
  for (const int klass : classes)
    for (const int size : sizes)
      for (const int number : numbers) {
        char name[64];
        // The same text serves as file prefix and as key into the best-known tables: class 1, size
        // 20, number 3 gives Class_01.2bp_20_3.
        std::snprintf(name, sizeof name, "Class_%02d.2bp_%d_%d", klass, size, number);
        t_bench_instance instance;
        if (!load_instance(name, instance)) {
          std::printf("%-24s not found\n", name);
          // An instance that is not found is left out of the sums and does not change the return
          // status.
          continue;
        }
        for (const auto& config : configs) {
          t_run_setup setup;
          setup.engine = config.engine;
          setup.level = level;
          setup.rotation = config.rotation;
          setup.kerf = kerf;
          setup.stages = stages;
          setup.threads = threads;
          setup.direction = direction;
          const auto r = run_job(instance, setup);
          // Allowing rotation can lower the sheet count, so each configuration is compared with
          // the table for its own rule.
          const auto& table = config.rotation ? rotated : oriented;
          const auto known = table.find(name);
          // The value -1 marks an instance without a known best; the tests for best >= 0 below
          // keep it from counting as above or below.
          const int best = known == table.end() ? -1 : known->second;
          // Stricter than run_one: every piece must be placed, because a sheet count that leaves
          // pieces out could not be compared with the best known. Such a run is also kept out of
          // the sums.
          if (!r.valid || r.placed != r.parts) {
            all_valid = false;
            std::printf("%-24s %-4s INVALID LAYOUT (%d of %d placed)\n%s", name, config.name.c_str(), r.placed, r.parts,
                        r.problems.c_str());
            continue;
          }
          // A trailing plus marks a result worse than the best known, for example 8 sheets against
          // 7. The cast to int keeps the comparison signed.
          std::printf("%-24s %-4s %6zu %6d %6ld %8.3f %8.3f%s\n", name, config.name.c_str(), r.sheets, best,
                      r.lower_bound, r.seconds, r.cpu_seconds,
                      best >= 0 && static_cast<int>(r.sheets) > best ? "  +" : "");
          std::fflush(stdout);
          auto& s = sums[config.name];
          s.sheets[klass] += static_cast<long>(r.sheets);
          s.best[klass] += best;
          s.runs += 1;
          s.wall += r.seconds;
          s.cpu += r.cpu_seconds;
          s.wall_max = std::max(s.wall_max, r.seconds);
          s.cpu_max = std::max(s.cpu_max, r.cpu_seconds);
          if (best >= 0 && static_cast<int>(r.sheets) > best)
            s.above += 1;
          if (best >= 0 && static_cast<int>(r.sheets) < best)
            s.below += 1;
          if (static_cast<long>(r.sheets) > r.lower_bound)
            s.over_bound += 1;
        }
      }
  std::printf("\nsheets per class (best known in brackets)\n%-5s", "cfg");
  for (const int klass : classes)
    std::printf(" %11d", klass);
  std::printf(" %13s %9s %9s %9s %9s %6s %6s\n", "total", "wall mean", "wall max", "cpu mean", "cpu max", "above",
              "> bound");
  for (const auto& config : configs) {
    // The lookup creates an entry of zeros for a configuration that had no accepted run, so its
    // row is still printed.
    const auto& s = sums[config.name];
    std::printf("%-5s", config.name.c_str());
    long total = 0, total_best = 0;
    for (const int klass : classes) {
      const auto sheets = s.sheets.count(klass) != 0 ? s.sheets.at(klass) : 0;
      const auto best = s.best.count(klass) != 0 ? s.best.at(klass) : 0;
      total += sheets;
      total_best += best;
      char cell[32];
      // Sum and best are joined in a buffer first so that the pair can be padded as one column, in
      // line with the class numbers in the heading.
      std::snprintf(cell, sizeof cell, "%ld (%ld)", sheets, best);
      std::printf(" %11s", cell);
    }
    char cell[32];
    std::snprintf(cell, sizeof cell, "%ld (%ld)", total, total_best);
    // At least 1, so that a configuration without accepted runs shows means of 0 instead of
    // dividing by zero.
    const double runs = std::max(1, s.runs);
    std::printf(" %13s %9.3f %9.3f %9.3f %9.3f %6d %6d\n", cell, s.wall / runs, s.wall_max, s.cpu / runs, s.cpu_max,
                s.above, s.over_bound);
  }
  return all_valid ? 0 : 1;
}

// ---------------------------------------------------------------- many equal pieces

// Many equal pieces on one sheet size (or, with rows=N, N pieces no two of
// one size, drawn from a fixed seed): how run time grows with the count,
// and how long a stop asked for after a while takes to end the optimiser's
// run, the solution notification included.
int run_many(const std::vector<std::string>& arguments)
{
  int count = 10000, size = 10, engine = 2, level = 1, threads = 4, rows = 0;
  // The option sheet=3000x1500 replaces both values; sheet=3000 alone changes the length and
  // leaves the width at 2070.
  int sheet_length = 2800, sheet_width = 2070;
  // A negative value means that no stop is asked for, while stop=0 asks for one as soon as the
  // second thread runs.
  double stop_after = -1;
  for (std::size_t a = 1; a < arguments.size(); ++a) {
    const auto& arg = arguments[a];
    const auto eq = arg.find('=');
    const std::string key = arg.substr(0, eq), value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    if (key == "count")
      count = std::atoi(value.c_str());
    else if (key == "size")
      size = std::atoi(value.c_str());
    else if (key == "engine")
      engine = std::atoi(value.c_str());
    else if (key == "level")
      level = std::atoi(value.c_str());
    else if (key == "threads")
      threads = std::atoi(value.c_str());
    else if (key == "sheet")
      std::sscanf(value.c_str(), "%dx%d", &sheet_length, &sheet_width);
    else if (key == "stop")
      stop_after = std::atof(value.c_str());
    else if (key == "rows")
      rows = std::atoi(value.c_str());
    else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  std::vector<std::pair<int, int>> sizes(static_cast<std::size_t>(count), {size, size});
  // With rows set, the drawn sizes replace the equal ones and count must follow, because the loop
  // below indexes sizes by count.
  if (rows > 0) {
    sizes = seeded_distinct_sizes(rows);
    count = rows;
  }
  t_rectangular_optimizer o;
  set_rect_part_count(o, count);
  set_rect_stock_count(o, count);
  for (int i = 0; i < count; ++i) {
    const auto [length, width] = sizes[static_cast<std::size_t>(i)];
    set_rect_part_with_rotation(o, i, length, width, 1, i);
    set_rect_stock(o, i, sheet_length, sheet_width, 0, 0, 0, 0, 1.0, i, 0, rect_not_set);
  }
  set_rect_optimization_level(o, level);
  set_rect_thread_count(o, threads);
  t_bench_run run;
  std::pair<t_rectangular_optimizer*, t_bench_run*> data{&o, &run};
  set_rect_solution_notification(o, copy_out, &data);
  std::atomic<bool> finished{false};
  // Not atomic, although the stopper writes it and this thread reads it: the read comes after
  // join, which orders the two.
  std::chrono::steady_clock::time_point asked{};
  std::thread stopper;
  const auto start = std::chrono::steady_clock::now();
  if (stop_after >= 0)
    stopper = std::thread([&]() {
      // Measured from the start of the run, not from the start of this thread. Polling in steps of
      // 1 ms lets the thread end soon after a run that finishes early, instead of sleeping out the
      // full time.
      const auto until = start + std::chrono::duration<double>(stop_after);
      while (!finished.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      asked = std::chrono::steady_clock::now();
      set_rect_idle(o);
    });
  const double cpu_start = process_cpu_seconds();
  if (engine == 1)
    run_rect_contour(o);
  else if (engine == 2)
    run_rect_multi_stage(o);
  else
    run_rect_edge_to_edge(o);
  // Taken before the flag is set and the stopper joined, so the stopper's last sleep does not
  // count as run time.
  const auto end = std::chrono::steady_clock::now();
  finished.store(true);
  // The stopper uses the optimiser and other locals by reference, so it must have ended before the
  // function returns.
  if (stopper.joinable())
    stopper.join();
  const double wall = std::chrono::duration<double>(end - start).count();
  const double cpu = process_cpu_seconds() - cpu_start;
  // A stop asked for at 2.001 s in a run that ends at 2.051 s gives 0.050 s. If the run ended
  // first, asked is not earlier than end and the latency is 0.
  const double latency = stop_after >= 0 && asked < end ? std::chrono::duration<double>(end - asked).count() : 0.0;
  if (rows > 0)
    std::printf("%d pieces of different sizes", count);
  else
    std::printf("%d pieces %dx%d", count, size, size);
  std::printf(", engine %d, level %d: %zu sheets, %d placed, wall %.3f s, cpu %.3f s", engine, level, run.sheets.size(),
              run.placed, wall, cpu);
  if (stop_after >= 0)
    std::printf(", stop after %.3f s took %.3f s", stop_after, latency);
  std::printf("\n");
  // The status depends only on whether a solution was reported.
  return run.notified ? 0 : 1;
}

int run_rectangular_bench(const std::vector<std::string>& requested)
{
  if (!requested.empty() && requested[0] == "classes")
    return run_classes(requested);
  if (!requested.empty() && requested[0] == "many")
    return run_many(requested);
  std::vector<std::string> names = requested;
  std::vector<int> levels = {1, 10, 100};
  if (names.empty()) {
    // The generated instances need no data folder; without one, the file-based names added below
    // are reported as not found and skipped.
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
    // Each instance gets 3 engines by 3 levels by 2 rotations by 2 kerfs, 36 runs. The call to
    // run_one stands left of the && so that it is still made after an earlier failure.
    for (int engine : {0, 1, 2})
      for (int level : levels)
        for (bool rotation : {false, true})
          for (int kerf : {0, 1})
            all_valid = run_one(instance, engine, level, rotation, kerf) && all_valid;
  }
  return all_valid ? 0 : 1;
}

// Nothing refers to this object by name: its constructor enters the function in the registry
// during static initialisation.
const t_bench_registration registration("rectangular", run_rectangular_bench);

}  // namespace
