// Hand-editing speed: random edits on a 2800 x 2070 sheet kept at about 200
// pieces. Prints the operations per second, the slowest single operation and
// the peak memory; the layout must pass the rectangular checker at the end.
//
//   ketrano_bench layout_editor [operations=100000] [seed=1]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <vector>
#include <random>
#include <string>

#include "bench_layout_check.h"
#include "layout_editor/layout_editor.h"
#include "registry.h"

namespace {

// Returns the number after "name=" in the first argument that has it, else the fallback. The size
// test comes first so that a[n] exists: "seed=7" matches name "seed" with n = 4, "seeds=7" does
// not. Text that is not a number gives 0, not the fallback.
int option(const std::vector<std::string>& arguments, const char* name, int fallback)
{
  const std::size_t n = std::strlen(name);
  for (const auto& a : arguments)
    if (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=')
      return static_cast<int>(std::strtol(a.c_str() + n + 1, nullptr, 10));
  return fallback;
}

// Processor time of this thread: the figures stay meaningful while other
// work shares the machine.
double thread_seconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int run(const std::vector<std::string>& arguments)
{
  const int operations = option(arguments, "operations", 100000);
  const int seed = option(arguments, "seed", 1);
  constexpr int length = 2800, width = 2070, pieces_wanted = 200;
  std::mt19937 random(static_cast<std::uint32_t>(seed));
  // Gives 0 to n - 1; for n of 0 or less it gives 0 and draws no number.
  auto pick = [&random](int n) { return n <= 0 ? 0 : static_cast<int>(random() % static_cast<std::uint32_t>(n)); };

  t_layout_editor editor;
  editor.set_sheet(length, width, 0, 0, 0, 0);
  editor.set_cut_thickness(4);
  editor.set_minimal_break_width(5);
  editor.set_minimal_break_length(5);
  editor.set_piece_count(0);
  // One waste covering the whole sheet is the starting state: insert_random takes its position
  // from a waste and gives up when there is none.
  editor.set_waste_count(1);
  editor.set_waste(0, 0, 0, length, width);
  editor.set_cut_count(0);
  std::int64_t next_id = 1;
  auto insert_random = [&]() {
    const t_layout_sheet& s = *editor.layout();
    if (s.wastes.empty())
      return false;
    const auto& w = s.wastes[static_cast<std::size_t>(pick(s.waste_count()))];
    // The + 1 lets the corner fall on the far edge of the waste too. The piece, 60 to 199 by 40 to
    // 149, may reach beyond the waste; ok tells whether the editor took it. A refused piece still
    // uses up its id.
    const int x = w.x1 + pick(w.length + 1), y = w.y1 + pick(w.width + 1);
    const int l = 60 + pick(140), d = 40 + pick(110);
    int area = 0, a = 0, b = 0, c = 0, e = 0;
    bool ok = false;
    editor.insert_piece(x, y, x + l, y + d, 0, 0, next_id++, area, a, b, c, e, ok);
    return ok;
  };
  // This filling is not timed. The limit on tries ends it even if the sheet never reaches 200
  // pieces.
  for (int tries = 0; editor.layout()->piece_count() < pieces_wanted && tries < 100000; ++tries)
    insert_random();

  using t_clock = std::chrono::steady_clock;
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(std::max(operations, 0)));
  double slowest = 0;
  const char* slowest_kind = "";
  int done = 0;
  const std::clock_t cpu_start = std::clock();
  const auto start = t_clock::now();
  for (int k = 0; k < operations; ++k) {
    const t_layout_sheet& s = *editor.layout();
    const int op = pick(10);
    const double before = thread_seconds();
    bool ok = false;
    const char* kind = "";
    // Draws 0 to 3 move, 4 and 5 remove, 6 and 7 insert, 8 turns a cut and 9 deletes one. Below
    // 200 pieces the draws 4 and 5 fall through to insert, which pulls the count back up. Without
    // cuts, 8 and 9 do nothing but are still timed.
    if (op < 4 && s.piece_count() > 0) {
      kind = "move";
      const int index = pick(s.piece_count());
      const auto& p = s.pieces[static_cast<std::size_t>(index)];
      const int l = p.length, d = p.width;
      const int x = pick(length), y = pick(width);
      editor.move_piece(index, x, y, x + l, y + d, p.rotated, 0, ok);
    } else if (op < 6 && s.piece_count() >= pieces_wanted) {
      kind = "remove";
      ok = editor.remove_piece(pick(s.piece_count()));
    } else if (op < 8) {
      kind = "insert";
      ok = insert_random();
    } else if (op < 9 && s.cut_count() > 0) {
      kind = "change direction";
      const int index = pick(s.cut_count());
      // The point lies on the cut, both ends included: where x1 equals x2, pick(1) is 0 and x
      // stays put.
      const auto& c = s.cuts[static_cast<std::size_t>(index)];
      editor.change_cut_direction(index, c.x1 + pick(c.x2 - c.x1 + 1), c.y1 + pick(c.y2 - c.y1 + 1), ok);
    } else if (s.cut_count() > 0) {
      kind = "delete cut";
      ok = editor.delete_cut(pick(s.cut_count()));
    }
    const double seconds = thread_seconds() - before;
    // Refused edits are timed as well; only done leaves them out.
    times.push_back(seconds);
    if (seconds > slowest) {
      slowest = seconds;
      slowest_kind = kind;
    }
    done += ok ? 1 : 0;
  }
  const double wall = std::chrono::duration<double>(t_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  // Checked after the clocks are read, so the check costs the figures nothing.
  if (!layout_passes_checker(editor)) {
    std::fprintf(stderr, "layout_editor: the edited layout fails the checker; no figures\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  // With 100000 times this is index 99900; with 500 it is 499, the slowest itself.
  const double p999 = times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 999 / 1000)];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("layout_editor sheet %dx%d pieces %d operations %d done %d\n", length, width,
              editor.layout()->piece_count(), operations, done);
  std::printf("  %.0f operations/s (cpu %.2f s, wall %.2f s); per operation (thread cpu): mean %.3f ms, 99.9%% "
              "below %.3f ms, slowest %.3f ms (%s); peak memory %ld KiB\n",
              operations / std::max(cpu, 1e-9), cpu, wall, 1000.0 * cpu / std::max(operations, 1), 1000.0 * p999,
              1000.0 * slowest, slowest_kind, usage.ru_maxrss);
  return 0;
}

t_bench_registration registration("layout_editor", run);

}  // namespace
