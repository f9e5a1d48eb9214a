// ketrano_bench linear [set|file ...] [level=1,10,100] [kerf=0,1] [limit=N]
// ketrano_bench linear classic [level=200] [jobs=N] [only=NAME,...]
//
// One-dimensional cutting-stock instances, one bar length, plenty of bars.
// Sets: generated-u, generated-t (fixed seed, uniform and triplet classes),
// falkenauer-u, falkenauer-t, scholl1, scholl2, scholl3, hard28, schwerin,
// waescher, or an instance file. `limit` takes the first N instances of each
// set; `kerf=1` means a blade of 1% of the bar length (at least 1).
// Per instance it prints bars used, the lower bound ceil(sum(l + k) / (L + k)),
// the best known optimum (without kerf), utilisation, unplaced pieces and the
// processor time of the run; a layout the checker rejects is reported and
// makes the run fail.
//
// `classic` runs every instance of the eight classic sets (1615) without kerf
// at one level (200 unless given) and prints per set the instances at the
// optimum, the bars against the sum of the optima, the mean and largest
// processor and wall time, and how many runs the processor-time guard ended
// rather than the level's work units; with the level its work units, the
// guard and the load average before and after. `jobs=N` spreads the
// instances over N child processes; `only=NAME,NAME` runs only the instances
// whose name holds one of the texts, each printed on its own line.
//
// ketrano_bench linear stop [level=1,100,200] [after=0.5,2] [job=TEXT]
//
// `stop` runs large jobs (up to the largest count a run takes) and asks for a
// stop `after` seconds into each run (one run per time given), passed on at
// the next notification as the run controller does; it prints how long each
// run took to end after that, in wall and in the run thread's processor time,
// with the bars and pieces the stopped run kept, and fails when one took more
// than a second. `job=TEXT` runs only the jobs whose name holds TEXT.

#include "registry.h"

#include "checks/linear_checker.h"
#include "engines/linear/bar_optimizer.h"
#include "engines/linear/pattern_dive.h"

#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct t_instance {
  std::string name;  // as in the table of best known bounds
  std::int32_t capacity = 0;
  std::vector<std::int32_t> sizes;  // one per piece
};

// Empty when the benchmark data folder is missing (already said).
std::string data_dir()
{
  const std::string data = bench_data_dir();
  return data.empty() ? data : data + "/1d-csp";
}

std::string trim(std::string s)
{
  const auto b = s.find_first_not_of(" \t\r\n'");
  const auto e = s.find_last_not_of(" \t\r\n'");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// OR-Library files: count; per problem: name; "capacity n best"; n sizes.
// Decimal sizes (the triplet files) are scaled by 10.
std::vector<t_instance> read_or_library(const std::string& path)
{
  std::vector<t_instance> out;
  std::ifstream in(path);
  int problems = 0;
  in >> problems;
  for (int p = 0; p < problems && in; ++p) {
    t_instance inst;
    std::string name;
    in >> name;
    double capacity = 0;
    int n = 0;
    double best = 0;
    in >> capacity >> n >> best;
    const bool decimal = capacity != static_cast<double>(static_cast<std::int64_t>(capacity)) ||
                         path.find("binpack5") != std::string::npos || path.find("binpack6") != std::string::npos ||
                         path.find("binpack7") != std::string::npos || path.find("binpack8") != std::string::npos;
    const double scale = decimal ? 10.0 : 1.0;
    inst.name = "Falkenauer_" + name;
    inst.capacity = static_cast<std::int32_t>(capacity * scale + 0.5);
    for (int i = 0; i < n; ++i) {
      double v = 0;
      in >> v;
      inst.sizes.push_back(static_cast<std::int32_t>(v * scale + 0.5));
    }
    out.push_back(std::move(inst));
  }
  return out;
}

// Scholl files: n, capacity, n sizes.
t_instance read_scholl(const std::string& path)
{
  t_instance inst;
  std::ifstream in(path);
  int n = 0;
  in >> n >> inst.capacity;
  for (int i = 0; i < n; ++i) {
    std::int32_t v = 0;
    in >> v;
    inst.sizes.push_back(v);
  }
  inst.name = std::filesystem::path(path).stem().string();
  return inst;
}

// hard28, Schwerin, Waescher: per problem 'name', kinds, capacity, "size demand" lines.
// A name that occurs again in the file gets the letters A, B, ... in the order
// of the file, as the table of best known bounds names them.
std::vector<t_instance> read_kinds_file(const std::string& path, const std::string& prefix)
{
  std::vector<t_instance> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string name = trim(line);
    if (name.empty())
      continue;
    t_instance inst;
    std::string compact;
    for (char c : name)
      if (c != ' ')
        compact += c;
    inst.name = prefix + compact;
    int kinds = 0;
    in >> kinds >> inst.capacity;
    for (int k = 0; k < kinds; ++k) {
      std::int32_t size = 0;
      int demand = 0;
      in >> size >> demand;
      for (int q = 0; q < demand; ++q)
        inst.sizes.push_back(size);
    }
    std::getline(in, line);
    out.push_back(std::move(inst));
  }
  std::map<std::string, int> occurrences;
  for (const auto& inst : out)
    ++occurrences[inst.name];
  std::map<std::string, int> seen;
  for (auto& inst : out)
    if (occurrences[inst.name] > 1)
      inst.name += static_cast<char>('A' + seen[inst.name]++);
  return out;
}

std::vector<t_instance> generated(bool triplet, int count)
{
  std::mt19937 random(20240611u + (triplet ? 1u : 0u));
  std::vector<t_instance> out;
  for (int k = 0; k < count; ++k) {
    t_instance inst;
    char name[32];
    if (triplet) {
      inst.capacity = 1000;
      const int n = 60 * (1 + k % 3);
      for (int t = 0; t < n / 3; ++t) {
        const int a = std::uniform_int_distribution<int>(380, 490)(random);
        const int b = std::uniform_int_distribution<int>(250, (1000 - a) / 2)(random);
        inst.sizes.push_back(a);
        inst.sizes.push_back(b);
        inst.sizes.push_back(1000 - a - b);
      }
      std::shuffle(inst.sizes.begin(), inst.sizes.end(), random);
      std::snprintf(name, sizeof name, "gen_t%d_%02d", n, k);
    } else {
      inst.capacity = 150;
      const int n = 120 * (1 + k % 2);
      for (int i = 0; i < n; ++i)
        inst.sizes.push_back(std::uniform_int_distribution<int>(20, 100)(random));
      std::snprintf(name, sizeof name, "gen_u%d_%02d", n, k);
    }
    inst.name = name;
    out.push_back(std::move(inst));
  }
  return out;
}

std::vector<t_instance> scholl_set(const std::string& folder, const std::string& filter)
{
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir() + "/scholl/" + folder, error))
    if (entry.path().extension() == ".BPP" && entry.path().filename().string().find(filter) != std::string::npos)
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  std::vector<t_instance> out;
  for (const auto& f : files)
    out.push_back(read_scholl(f));
  return out;
}

std::vector<t_instance> load_set(const std::string& set)
{
  const std::string d = data_dir();
  if (set == "generated-u")
    return generated(false, 6);
  if (set == "generated-t")
    return generated(true, 6);
  if (std::filesystem::exists(set)) {
    const std::string ext = std::filesystem::path(set).extension().string();
    if (ext == ".BPP")
      return {read_scholl(set)};
    return read_or_library(set);
  }
  if (d.empty())
    return {};
  if (set == "falkenauer-u") {
    std::vector<t_instance> all;
    for (int f = 1; f <= 4; ++f) {
      auto part = read_or_library(d + "/falkenauer/binpack" + std::to_string(f) + ".txt");
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }
  if (set == "falkenauer-t") {
    std::vector<t_instance> all;
    for (int f = 5; f <= 8; ++f) {
      auto part = read_or_library(d + "/falkenauer/binpack" + std::to_string(f) + ".txt");
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }
  if (set == "scholl1")
    return scholl_set("bin1data", "");
  if (set == "scholl2")
    return scholl_set("bin2data", "");
  if (set == "scholl3")
    return scholl_set("bin3data", "");
  if (set == "hard28")
    return read_kinds_file(d + "/hard28/hard28", "Hard28_");
  if (set == "schwerin") {
    auto a = read_kinds_file(d + "/schwerin/SCH_WAE1.BPP", "Schwerin1_");
    auto b = read_kinds_file(d + "/schwerin/SCH_WAE2.BPP", "Schwerin2_");
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The second Waescher file repeats five instances of the first.
  if (set == "waescher")
    return read_kinds_file(d + "/waescher/WAE_GAU1.BPP", "Waescher_");
  std::fprintf(stderr, "unknown instance set or file: %s\n", set.c_str());
  return {};
}

std::map<std::string, int> best_known()
{
  std::map<std::string, int> best;
  std::ifstream in(data_dir() + "/optimal_bounds_lb_ub.txt");
  std::string name;
  int lb = 0, ub = 0;
  while (in >> name >> lb >> ub)
    if (lb == ub)
      best[name] = ub;
  return best;
}

std::vector<int> parse_list(const std::string& text)
{
  std::vector<int> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ','))
    out.push_back(std::atoi(item.c_str()));
  return out;
}

struct t_result {
  int bars = 0;
  int placed = 0;
  std::int64_t used_stock = 0;
  std::vector<t_linear_violation> violations;
  double cpu_seconds = 0;
  double wall_seconds = 0;
  int guard_fired = 0;  // searches the processor-time guard ended
  t_bar_optimizer* e = nullptr;
};

void collect(void* user)
{
  auto* r = static_cast<t_result*>(user);
  get_bar_count(*r->e, r->bars);
  get_bar_placed_piece_count(*r->e, r->placed);
  get_time_guard_fired(*r->e, r->guard_fired);
  r->violations = check_bar_layout(linear_check_job_from_optimizer(*r->e));
  for (int b = 0; b < r->bars; ++b) {
    int repository = -1, pieces = 0;
    std::uint64_t id = 0;
    get_bar_piece_count(*r->e, b, pieces, repository, id);
    std::int32_t length = 0, priority = 0;
    double price = 0;
    get_repository_piece(*r->e, repository, length, price, priority, id);
    r->used_stock += length;
  }
}

// One bar of the capacity per piece, square ends, the given blade; the
// processor time is that of optimize_bars alone.
t_result run_instance(const t_instance& inst, int level, std::int32_t kerf)
{
  t_bar_optimizer e;
  init_bar_optimizer(e);
  t_result r;
  r.e = &e;
  e.finished = {collect, &r};
  const int n = static_cast<int>(inst.sizes.size());
  set_NumberOfDemandPieces(e, n);
  for (int i = 0; i < n; ++i)
    SetDemandPiece3(e, i, inst.sizes[i], 90.0, 90.0, 0.0, 0, static_cast<std::uint64_t>(i));
  set_NumberOfRepositoryPieces(e, n);
  for (int i = 0; i < n; ++i)
    SetRepositoryPiece2(e, i, inst.capacity, 1.0, 0, static_cast<std::uint64_t>(i));
  set_BladeWidth(e, kerf);
  set_OptimizationLevel(e, level);
  set_OptimizationType(e, 0);
  set_RandomSeed(e, 1);
  const std::clock_t start = std::clock();
  const auto wall_start = std::chrono::steady_clock::now();
  optimize_bars(e);
  r.cpu_seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  free_bar_optimizer(e);
  r.e = nullptr;
  return r;
}

struct t_totals {
  int instances = 0;
  long bars = 0;
  long bound = 0;
  long best = 0;
  int with_best = 0;
  int at_best = 0;
  double seconds = 0;
  double longest = 0;
  double wall = 0;
  double longest_wall = 0;
  int guarded = 0;  // runs the processor-time guard ended
  int invalid = 0;
  long unplaced = 0;
};

int run_sets(const std::vector<std::string>& sets, const std::vector<int>& levels, const std::vector<int>& kerfs,
             int limit)
{
  const auto best = best_known();
  int failures = 0;
  std::printf("%-22s %5s %5s %6s %5s %6s %5s %8s %8s %9s\n", "instance", "n", "level", "kerf", "bars", "bound", "best",
              "util%", "unplaced", "cpu s");
  for (int kerf_flag : kerfs)
    for (int level : levels) {
      std::map<std::string, t_totals> per_set;
      for (const auto& set : sets) {
        auto instances = load_set(set);
        if (instances.empty())
          ++failures;  // the reason is already on standard error
        if (limit > 0 && static_cast<int>(instances.size()) > limit)
          instances.resize(static_cast<std::size_t>(limit));
        t_totals& tot = per_set[set];
        for (const auto& inst : instances) {
          const std::int32_t kerf = kerf_flag ? std::max<std::int32_t>(1, inst.capacity / 100) : 0;
          const t_result r = run_instance(inst, level, kerf);
          const int n = static_cast<int>(inst.sizes.size());
          std::int64_t sum = 0;
          for (auto size : inst.sizes)
            sum += size + kerf;
          const std::int64_t bound = (sum + inst.capacity + kerf - 1) / (inst.capacity + kerf);
          const auto it = best.find(inst.name);
          const int known = (kerf == 0 && it != best.end()) ? it->second : -1;
          std::int64_t parts = 0;
          for (auto size : inst.sizes)
            parts += size;
          const double util = r.used_stock > 0 ? 100.0 * static_cast<double>(parts) / r.used_stock : 0.0;
          const int unplaced = n - r.placed;
          std::printf("%-22s %5d %5d %6d %5d %6lld %5s %8.2f %8d %9.3f%s\n", inst.name.c_str(), n, level, kerf, r.bars,
                      static_cast<long long>(bound), known >= 0 ? std::to_string(known).c_str() : "-", util, unplaced,
                      r.cpu_seconds, r.violations.empty() ? "" : "  INVALID");
          for (const auto& v : r.violations)
            std::printf("    %s\n", describe(v).c_str());
          ++tot.instances;
          tot.bars += r.bars;
          tot.bound += bound;
          tot.seconds += r.cpu_seconds;
          tot.unplaced += unplaced;
          if (known >= 0) {
            ++tot.with_best;
            tot.best += known;
            if (r.bars == known)
              ++tot.at_best;
          }
          if (!r.violations.empty()) {
            ++tot.invalid;
            ++failures;
          }
        }
      }
      std::printf("-- level %d, kerf %s\n", level, kerf_flag ? "1%" : "0");
      for (const auto& [set, t] : per_set)
        std::printf("   %-14s %3d instances: bars %ld, bound %ld, best %ld (%d of %d at best), "
                    "unplaced %ld, invalid %d, %.2f s\n",
                    set.c_str(), t.instances, t.bars, t.bound, t.best, t.at_best, t.with_best, t.unplaced, t.invalid,
                    t.seconds);
      std::fflush(stdout);
    }
  return failures == 0 ? 0 : 1;
}

// What a child of the classic run reports per instance, one line each.
struct t_classic_line {
  std::size_t position = 0;
  int bars = 0;
  int unplaced = 0;
  int invalid = 0;
  double seconds = 0;
  double wall = 0;
  int guard_fired = 0;
};

const std::vector<std::string>& classic_sets()
{
  static const std::vector<std::string> sets{"falkenauer-u", "falkenauer-t", "scholl1",  "scholl2",
                                             "scholl3",      "hard28",       "schwerin", "waescher"};
  return sets;
}

// Runs the instances at positions child, child + jobs, ... and writes one
// line per instance to the file descriptor.
void run_classic_share(const std::vector<std::pair<std::string, t_instance>>& all, int level, int child, int jobs,
                       int fd)
{
  for (std::size_t i = static_cast<std::size_t>(child); i < all.size(); i += static_cast<std::size_t>(jobs)) {
    const t_result r = run_instance(all[i].second, level, 0);
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%zu %d %d %d %.6f %.6f %d\n", i, r.bars,
                                     static_cast<int>(all[i].second.sizes.size()) - r.placed,
                                     r.violations.empty() ? 0 : 1, r.cpu_seconds, r.wall_seconds, r.guard_fired);
    for (int done = 0; done < length;) {
      const ssize_t w = ::write(fd, line + done, static_cast<std::size_t>(length - done));
      if (w <= 0)
        return;
      done += static_cast<int>(w);
    }
  }
}

std::string load_average()
{
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int run_classic(int level, int jobs, const std::vector<std::string>& only)
{
  std::vector<std::pair<std::string, t_instance>> all;
  for (const auto& set : classic_sets()) {
    auto instances = load_set(set);
    if (instances.empty())
      return 1;  // the reason is already on standard error
    for (auto& inst : instances) {
      bool wanted = only.empty();
      for (const auto& text : only)
        wanted = wanted || inst.name.find(text) != std::string::npos;
      if (wanted)
        all.emplace_back(set, std::move(inst));
    }
  }
  if (all.empty()) {
    std::fprintf(stderr, "no classic instance has such a name\n");
    return 1;
  }
  const std::string load_before = load_average();
  jobs = std::max(1, std::min(jobs, 16));
  std::vector<t_classic_line> lines(all.size());
  std::vector<bool> reported(all.size(), false);
  std::vector<pid_t> children;
  std::vector<FILE*> pipes;
  for (int child = 0; child < jobs; ++child) {
    int fds[2];
    if (::pipe(fds) != 0)
      return 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      run_classic_share(all, level, child, jobs, fds[1]);
      ::close(fds[1]);
      ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0)
      return 1;
    children.push_back(pid);
    pipes.push_back(::fdopen(fds[0], "r"));
  }
  for (FILE* in : pipes) {
    t_classic_line l;
    while (in != nullptr && std::fscanf(in, "%zu %d %d %d %lf %lf %d", &l.position, &l.bars, &l.unplaced, &l.invalid,
                                        &l.seconds, &l.wall, &l.guard_fired) == 7)
      if (l.position < all.size()) {
        lines[l.position] = l;
        reported[l.position] = true;
      }
    if (in != nullptr)
      std::fclose(in);
  }
  for (pid_t pid : children)
    ::waitpid(pid, nullptr, 0);

  const auto best = best_known();
  std::map<std::string, t_totals> per_set;
  t_totals total;
  int failures = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto& [set, inst] = all[i];
    const auto& l = lines[i];
    const auto it = best.find(inst.name);
    if (!reported[i] || it == best.end()) {
      std::printf("%-22s %s\n", inst.name.c_str(), reported[i] ? "no best known bound" : "NOT RUN");
      ++failures;
      continue;
    }
    if (!only.empty() || l.bars != it->second || l.unplaced != 0 || l.invalid != 0 || l.guard_fired != 0)
      std::printf("%-22s bars %d, best %d, cpu %.3f s, wall %.3f s%s%s%s\n", inst.name.c_str(), l.bars, it->second,
                  l.seconds, l.wall, l.unplaced != 0 ? ", pieces unplaced" : "", l.invalid != 0 ? ", INVALID" : "",
                  l.guard_fired != 0 ? ", ended by the time guard" : "");
    for (t_totals* t : {&per_set[set], &total}) {
      ++t->instances;
      ++t->with_best;
      t->bars += l.bars;
      t->best += it->second;
      t->at_best += l.bars == it->second && l.unplaced == 0 ? 1 : 0;
      t->seconds += l.seconds;
      t->longest = std::max(t->longest, l.seconds);
      t->wall += l.wall;
      t->longest_wall = std::max(t->longest_wall, l.wall);
      t->guarded += l.guard_fired != 0 ? 1 : 0;
      t->unplaced += l.unplaced;
      t->invalid += l.invalid;
    }
    failures += l.invalid;
  }
  const std::int64_t work = dive_work_budget(level);
  std::printf("level %d, no kerf, %d job(s); a pattern search stops at the bound, else after %.2f thousand million "
              "work units, or at the processor-time guard of %.1f s\n",
              level, jobs, static_cast<double>(work) / 1e9, dive_guard_seconds(work));
  std::printf("load average before %s, after %s\n", load_before.c_str(), load_average().c_str());
  std::printf("%-14s %9s %10s %8s %8s %9s %9s %9s %9s %6s\n", "set", "instances", "at optimum", "bars", "optima",
              "cpu mean", "cpu max", "wall mean", "wall max", "guard");
  auto row = [](const std::string& name, const t_totals& t) {
    const double n = t.instances > 0 ? t.instances : 1;
    std::printf("%-14s %9d %10d %8ld %8ld %9.3f %9.3f %9.3f %9.3f %6d%s\n", name.c_str(), t.instances, t.at_best,
                t.bars, t.best, t.seconds / n, t.longest, t.wall / n, t.longest_wall, t.guarded,
                t.invalid > 0 ? "  INVALID" : "");
  };
  for (const auto& set : classic_sets())
    if (per_set.count(set) != 0)
      row(set, per_set[set]);
  row("all", total);
  return failures == 0 ? 0 : 1;
}

// ---------------------------------------------------------------- stop

// A stop asked for while a run is under way reaches the engine the way the
// run controller passes it on: at the next progress or bar notification.
struct t_stop_probe {
  t_bar_optimizer* e = nullptr;
  std::atomic<bool> wanted{false};
  std::chrono::steady_clock::time_point asked;
  std::chrono::steady_clock::time_point finished;
  double cpu_asked = 0.0;  // the run thread's processor seconds
  double cpu_finished = 0.0;
  int bars = 0;
  int placed = 0;
  std::atomic<bool> done{false};
};

double thread_cpu_seconds(clockid_t clock)
{
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void stop_probe_notified(void* user)
{
  auto* p = static_cast<t_stop_probe*>(user);
  if (p->wanted.load())
    stop_bar_optimizer(*p->e);
}

void stop_probe_finished(void* user)
{
  auto* p = static_cast<t_stop_probe*>(user);
  p->finished = std::chrono::steady_clock::now();
  p->cpu_finished = thread_cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
  get_bar_count(*p->e, p->bars);
  get_bar_placed_piece_count(*p->e, p->placed);
  p->done.store(true);
}

struct t_stop_job {
  const char* name;
  int pieces;
  int kinds;
  std::vector<std::int32_t> stock_lengths;
  bool angled = false;
  std::int32_t garbage = 0;
  std::int32_t reused = 0;
  // 0 length; 1 cost (bars of one length have three prices); 2 value (pieces
  // have seven values).
  std::int32_t type = 0;
};

// Prints, per job, level and stop time, how long the run took to end after
// the stop was asked for, and whether it ended before.
int run_stop_latency(const std::vector<int>& levels, const std::vector<double>& stop_times, const std::string& only)
{
  const std::vector<t_stop_job> jobs{
      {"29k pieces, 2000 kinds, 1 length", 29000, 2000, {6000}},
      {"29k pieces, 2000 kinds, 4 lengths", 29000, 2000, {6000, 5000, 4000, 3000}},
      {"29k angled pieces, 500 kinds", 29000, 500, {6000, 5000}, true},
      {"29k pieces, waste bounds", 29000, 500, {6000, 5000}, false, 30, 400},
      {"1M pieces, 300 kinds", 1000000, 300, {6000}},
      {"10M pieces, 1000 kinds, 3 lengths", 10000000, 1000, {6000, 5000, 4000}},
      {"10M pieces, 3 kinds, 3 lengths", 10000000, 3, {6000, 5000, 4000}},
      {"10M angled pieces, 1000 kinds", 10000000, 1000, {6000, 5000, 4000}, true},
      {"10M pieces, 1000 kinds, costs", 10000000, 1000, {6000, 5000, 4000}, false, 0, 0, 1},
      {"10M pieces, 1000 kinds, values", 10000000, 1000, {6000, 5000, 4000}, false, 0, 0, 2},
      {"10M pieces, waste bounds, 1 length", 10000000, 1000, {6000}, false, 30, 400},
  };
  int failures = 0;
  std::printf("%-36s %5s %9s %9s %9s %9s %9s %9s\n", "job", "level", "stop at s", "ended s", "latency s", "cpu s",
              "bars", "placed");
  for (const auto& job : jobs)
    for (int level : levels)
      for (double after : stop_times) {
        if (std::string(job.name).find(only) == std::string::npos)
          continue;
        t_bar_optimizer e;
        init_bar_optimizer(e);
        t_stop_probe probe;
        probe.e = &e;
        e.progress = {stop_probe_notified, &probe};
        e.bar_progress = {stop_probe_notified, &probe};
        e.finished = {stop_probe_finished, &probe};
        std::mt19937 random(7);
        std::vector<std::int32_t> kind_lengths;
        for (int k = 0; k < job.kinds; ++k)
          kind_lengths.push_back(std::uniform_int_distribution<std::int32_t>(150, 2900)(random));
        set_NumberOfDemandPieces(e, job.pieces);
        for (int i = 0; i < job.pieces; ++i) {
          const double a = job.angled && i % 3 == 0 ? 45.0 : 90.0;
          const double value = job.type == 2 ? static_cast<double>(i % 7) : 0.0;
          SetDemandPiece3(e, i, kind_lengths[static_cast<std::size_t>(i % job.kinds)], a, 90.0, value, 0,
                          static_cast<std::uint64_t>(i));
        }
        // As many bars as pieces, but no more than a run takes: a larger count
        // would be refused and leave the run without stock.
        const int per_length = std::min(job.pieces, k_max_bar_records) / static_cast<int>(job.stock_lengths.size());
        set_NumberOfRepositoryPieces(e, per_length * static_cast<int>(job.stock_lengths.size()));
        int index = 0;
        for (std::int32_t length : job.stock_lengths)
          for (int i = 0; i < per_length; ++i, ++index)
            SetRepositoryPiece2(e, index, length, length / 1000.0 + (job.type == 1 ? (i % 3) * 0.1 : 0.0), 0,
                                static_cast<std::uint64_t>(index));
        set_BladeWidth(e, 3);
        set_MaxGarbageWaste(e, job.garbage);
        set_MinReusedWaste(e, job.reused);
        set_OptimizationLevel(e, level);
        set_OptimizationType(e, job.type);
        const auto start = std::chrono::steady_clock::now();
        std::thread run([&e] { optimize_bars(e); });
        const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(after));
        while (std::chrono::steady_clock::now() < deadline && !probe.done.load())
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        probe.asked = std::chrono::steady_clock::now();
        clockid_t run_clock{};
        pthread_getcpuclockid(run.native_handle(), &run_clock);
        probe.cpu_asked = thread_cpu_seconds(run_clock);
        probe.wanted.store(true);
        run.join();
        const auto seconds = [&](std::chrono::steady_clock::time_point t) {
          return std::chrono::duration<double>(t - start).count();
        };
        const bool before = probe.finished <= probe.asked;
        const double latency = before ? 0.0 : std::chrono::duration<double>(probe.finished - probe.asked).count();
        const double cpu = before ? 0.0 : probe.cpu_finished - probe.cpu_asked;
        char latency_text[32];
        std::snprintf(latency_text, sizeof latency_text, "%.3f", latency);
        std::printf("%-36s %5d %9.3f %9.3f %9s %9.3f %9d %9d\n", job.name, level, seconds(probe.asked),
                    seconds(probe.finished), before ? "before" : latency_text, cpu, probe.bars, probe.placed);
        if (latency > 1.0)
          ++failures;
        free_bar_optimizer(e);
        std::fflush(stdout);
      }
  return failures == 0 ? 0 : 1;
}

int run_linear_bench(const std::vector<std::string>& args)
{
  std::vector<std::string> sets;
  std::vector<int> levels{1, 10, 100};
  std::vector<int> kerfs{0, 1};
  int limit = 5;
  int jobs = 1;
  bool level_given = false;
  bool classic = false;
  bool stop = false;
  std::vector<double> stop_times{0.5};
  std::string only;
  std::vector<std::string> only_instances;
  for (const auto& a : args) {
    if (a.rfind("level=", 0) == 0) {
      levels = parse_list(a.substr(6));
      level_given = true;
    } else if (a.rfind("kerf=", 0) == 0) {
      kerfs = parse_list(a.substr(5));
    } else if (a.rfind("limit=", 0) == 0) {
      limit = std::atoi(a.c_str() + 6);
    } else if (a.rfind("jobs=", 0) == 0) {
      jobs = std::atoi(a.c_str() + 5);
    } else if (a == "classic") {
      classic = true;
    } else if (a == "stop") {
      stop = true;
    } else if (a.rfind("after=", 0) == 0) {
      stop_times.clear();
      std::stringstream list(a.substr(6));
      for (std::string item; std::getline(list, item, ',');)
        stop_times.push_back(std::atof(item.c_str()));
    } else if (a.rfind("only=", 0) == 0) {
      std::stringstream list(a.substr(5));
      for (std::string item; std::getline(list, item, ',');)
        only_instances.push_back(item);
    } else if (a.rfind("job=", 0) == 0) {
      only = a.substr(4);
    } else {
      sets.push_back(a);
    }
  }
  if (stop)
    return run_stop_latency(level_given ? levels : std::vector<int>{1, 100, 200}, stop_times, only);
  if (classic)
    return run_classic(level_given && !levels.empty() ? levels.front() : 200, jobs, only_instances);
  if (sets.empty())
    sets = {"generated-u", "generated-t", "falkenauer-u", "falkenauer-t", "scholl1",
            "scholl2",     "scholl3",     "hard28",       "schwerin",     "waescher"};
  return run_sets(sets, levels, kerfs, limit);
}

const t_bench_registration registration("linear", run_linear_bench);

}  // namespace
