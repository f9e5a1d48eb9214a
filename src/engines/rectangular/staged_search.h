#pragma once
// Whole-solution search for staged sheet layouts. A pass lays the sheets out
// one after another with the staged sheet builder, each sheet a knapsack of
// the parts still to place, valued by their area and by how hard they were
// to place in earlier passes (value correction); the weakest sheet of a pass
// is then emptied into the others where they can take its pieces. Chains of
// passes with their own seeds run on several threads; the result depends on
// the seed and the level only, not on the threads or their timing.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular_records/rect_records.h"
#include "engines/rectangular/rect_solution.h"

struct t_staged_job {
  std::vector<t_rect_part> parts;        // in the order the driver sorted them; index = job index
  std::vector<t_rect_stock> stock;       // sorted by priority; index = job index
  std::vector<std::int32_t> group_last;  // sorted position of each priority group's last sheet
  t_cut_parameters parameters;           // break sizes resolved
  // Largest number of cutting stages before trimming (2 or 3; more counts
  // as 3); the first direction comes from the parameters.
  int stages = 3;
  // Layouts without a stage limit: every sheet is tried with the first-stage
  // cuts in both directions.
  bool both_directions = false;
  // Edge-to-edge layouts order their cuts as a guillotine tree only;
  // staged layouts as the multiple-stages strategy does.
  bool edge_to_edge = false;
  int threads = 1;
  int level = 1;
  const std::atomic<bool>* stop = nullptr;  // true asks the search to end with what it has
  t_notification progress;                  // called from the calling thread only
};

// Chains and work a level buys for a job of so many pieces; a higher level
// runs the same chains and passes as a lower one, and more. Work counts the
// moves the searches try, so that it does not depend on the machine.
struct t_staged_effort {
  int chains = 1;
  std::int64_t work = 0;  // per chain; its first pass always runs
};
t_staged_effort staged_effort(int level, std::int64_t pieces);

// A kind of piece for the sheet bound: its extents along the sheet's length
// and width as it lies, how many, and whether it may also lie turned.
struct t_bound_piece {
  std::int64_t x = 0, y = 0, count = 0;
  bool turns = false;
};

// Sheets of usable size lu x lv that no layout with cuts of the given kerf
// can do with: the larger of the area bound and the bound that counts the
// pieces no two of which share a sheet and adds the area of the middle-sized
// pieces that cannot lie beside the largest (Martello and Vigo), with the
// kerf added to every piece and to the sheet. Pieces that turn are counted
// by that second bound only on square sheets, where turning changes nothing
// in it.
std::int64_t sheet_count_lower_bound(const std::vector<t_bound_piece>& pieces, std::int64_t lu, std::int64_t lv,
                                     std::int64_t kerf);

// Fills the solution (its map sizes set by the caller) with the best layout
// found. The solution's sheets name job parts and job stock records. The
// searches run on `threads` workers while the calling thread reports
// progress and looks at the stop; a stop at any moment leaves at least the
// quick plan (quick_plan.h), which places every piece that fits.
void run_staged_search(const t_staged_job& job, t_layout_solution& solution);

// The quick plan alone as result sheets, in moments whatever the job's size.
void make_quick_staged_solution(const t_staged_job& job, t_layout_solution& solution);
