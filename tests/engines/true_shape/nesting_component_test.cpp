/*
 * Drives the nesting component through its public calls and checks what it promises before, during
 * and after a run. Input goes in through the setters, run_nesting calls back for progress and
 * completion, and results are read inside the finished notification, because they are released
 * when the run is over. The callbacks record what they see in small structs, and the tests check
 * these after run_nesting has returned. The progress callback takes no argument and finds its
 * record through a global pointer, which must be set before the run.
 */
#include "engines/true_shape/nesting_component.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "nesting_job.h"

namespace {

using namespace nesting_job;
using namespace true_shape_shapes;

TEST(NestingComponent, SettersClampOrIgnore)
{
  t_nesting_component c;
  init_nesting_component(c);
  EXPECT_STREQ(nesting_component_version_text(c), "2022.12.29.0");
  // A reference to the live parameters, so each check sees the effect of the setter just called.
  const t_nesting_parameters& p = c.engine.parameters;
  set_nesting_precision(c, 1e-9);
  EXPECT_EQ(p.precision, 1e-6);
  // The limit itself is refused as well: 1e-8 leaves 1e-6 in place, while 2e-8 is taken.
  set_nesting_precision(c, 1e-8);
  EXPECT_EQ(p.precision, 1e-6);
  set_nesting_precision(c, 2e-8);
  EXPECT_EQ(p.precision, 2e-8);
  set_nesting_precision(c, 1e-6);
  set_nesting_resolution(c, 0);
  EXPECT_EQ(p.resolution, 1.0);
  set_nesting_resolution(c, -2);
  EXPECT_EQ(p.resolution, 1.0);
  set_nesting_optimization_level(c, 0);
  EXPECT_EQ(p.optimization_level, 1);
  set_nesting_starting_corner(c, 4);
  EXPECT_EQ(p.starting_corner, 0);
  set_nesting_rotation_center(c, 7);
  EXPECT_EQ(p.rotation_center, 1);
  set_nesting_starting_direction(c, 2);
  EXPECT_EQ(p.starting_direction, 0);
  // A valid 1 goes in first, so that the 5 is seen to be ignored and not replaced by 0.
  set_nesting_cutter_type(c, 1);
  set_nesting_cutter_type(c, 5);
  EXPECT_EQ(p.cutter_type, 1);
  // A negative cutter would displace results from their grid positions.
  set_nesting_cutter_diameter(c, -1);
  EXPECT_EQ(p.cutter_diameter, 0);
  // The worker count is at least one.
  for (int64_t n : {0, -3}) {
    set_nesting_num_threads(c, n);
    EXPECT_EQ(p.num_threads, 1);
  }

  // Angle tables: counts stay bounded whatever the step.
  set_nesting_part_count(c, 5);
  set_nesting_part_shape(c, 0, 0, 4, 0, 0, 0, 0, 0, 90, 0, 0, 1);
  EXPECT_EQ(c.engine.parts.records[0].rotation_angles, (std::vector<double>{0, 90, 180, 270}));
  set_nesting_part_shape(c, 1, 0, 4, 0, 0, 0, 0, 0, 400, 0, 0, 1);
  EXPECT_EQ(c.engine.parts.records[1].num_rotations, 1);
  // Steps of 1e-5 degrees would need 36 million entries for a full turn.
  set_nesting_part_shape(c, 2, 0, 4, 0, 0, 0, 0, 0, 1e-5, 0, 0, 1);
  EXPECT_LE(c.engine.parts.records[2].num_rotations, 3600);
  // A plain circle looks the same at every angle and keeps one rotation whatever the step. The
  // next one has a hole, so its turns count: 0, 120 and 240.
  set_nesting_part_shape(c, 3, 1, 0, 0, 0, 0, 0, 5, 45, 0, 0, 1);
  EXPECT_EQ(c.engine.parts.records[3].num_rotations, 1);
  set_nesting_part_shape(c, 4, 1, 0, 1, 0, 0, 0, 5, 120, 0, 0, 1);
  EXPECT_EQ(c.engine.parts.records[4].rotation_angles, (std::vector<double>{0, 120, 240}));
  // Part 0 is defined a second time: its four rotations give way to one, and its two holes get
  // room in both hole lists.
  set_nesting_part_shape_with_angles(c, 0, 0, 4, 2, 0, 0, 0, 0, 0, 0, 0, 9);
  EXPECT_EQ(c.engine.parts.records[0].num_rotations, 1);
  EXPECT_EQ(c.engine.parts.records[0].holes.size(), 2u);
  EXPECT_EQ(c.engine.parts.records[0].working_holes.size(), 2u);
  set_nesting_part_count(c, 0);
  // Index 0 is now outside the part count, so the call must be ignored and must not create a
  // record.
  set_nesting_part_shape(c, 0, 0, 4, 0, 0, 0, 0, 0, 90, 0, 0, 1);
  EXPECT_EQ(c.engine.parts.count(), 0);
  destroy_nesting_component(c);
}

// What the progress callbacks see during one run. The counters are atomic because a call from
// another thread, or two calls at once, is just what they have to detect. A negative stop_after
// never stops the run.
struct t_watch {
  t_nesting_component* c = nullptr;
  std::thread::id engine_thread;
  std::atomic<int> calls{0};
  std::atomic<int> foreign_calls{0};
  std::atomic<int> inside{0};
  std::atomic<int> overlapping{0};
  int stop_after = -1;
  bool level_changed_during_run = false;
};

// Must point to a live t_watch while a run with on_progress is under way; the tests reset it to
// null afterwards.
t_watch* watch = nullptr;

void on_progress()
{
  if (std::this_thread::get_id() != watch->engine_thread)
    ++watch->foreign_calls;
  // The value before the increment is the number of calls already inside, so anything but 0 means
  // an overlap.
  if (watch->inside.fetch_add(1) != 0)
    ++watch->overlapping;
  const int n = ++watch->calls;
  // Guarded setters do nothing while the run is under way.
  const int32_t before = watch->c->engine.parameters.optimization_level;
  // Asking for before + 1 makes sure that a setter that did take effect would show as a change.
  set_nesting_optimization_level(*watch->c, before + 1);
  if (watch->c->engine.parameters.optimization_level != before)
    watch->level_changed_during_run = true;
  // With >= the stop is requested again at each later call, not just once.
  if (watch->stop_after >= 0 && n >= watch->stop_after)
    stop_nesting(*watch->c);
  --watch->inside;
}

void on_notification(void*)
{
  on_progress();
}

// Widths cycle through 7, 8 and 9 at a height of 5, so from the fourth part on the sizes repeat.
std::vector<t_job_part> many_squares(int n)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < n; ++i) {
    t_job_part p;
    p.outer = rectangle(0, 0, 7 + i % 3, 5);
    parts.push_back(std::move(p));
  }
  return parts;
}

TEST(NestingComponent, ProgressComesFromTheRunningThreadOnly)
{
  t_nesting_component c;
  init_nesting_component(c);
  t_watch w;
  w.c = &c;
  w.engine_thread = std::this_thread::get_id();
  watch = &w;
  // Both ways of reporting progress lead to the same counters, so an overlap between the two would
  // be noticed as well.
  c.progress_notification = {on_notification, nullptr};
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 60, 40);
  t_job_settings s;
  s.level = 42;
  s.threads = 4;
  feed(c, many_squares(30), sheets, s);
  run_nesting(c, on_progress, nullptr);
  EXPECT_GT(w.calls.load(), 0);
  EXPECT_EQ(w.foreign_calls.load(), 0);
  EXPECT_EQ(w.overlapping.load(), 0);
  EXPECT_FALSE(w.level_changed_during_run);
  EXPECT_FALSE(nesting_component_busy(c));
  // Everything is released after the run.
  EXPECT_EQ(get_nesting_result_sheet_count(c), 0);
  EXPECT_EQ(c.engine.parts.count(), 0);
  EXPECT_EQ(c.engine.sheets.count(), 0);
  // Starts at a value no count can have, to show that the call writes 0 even when there is no such
  // sheet.
  int32_t placements = -7;
  get_nesting_result_sheet_part_count(c, 0, &placements, nullptr, nullptr);
  EXPECT_EQ(placements, 0);
  watch = nullptr;
  destroy_nesting_component(c);
}

// Stops at points spread over the whole run, from the preparation to the
// last sheets: the run always ends at rest, and what it reports is valid.
TEST(NestingComponent, StopKeepsWhatIsDoneAndEndsAtRest)
{
  // Runs one fresh component and leaves its results in out and the number of progress calls in
  // calls. If the finished notification never comes, out stays empty and the checks on it hold
  // with 0 parts placed.
  auto run_until = [](int stop_after, t_outcome& out, int& calls) {
    t_nesting_component c;
    init_nesting_component(c);
    t_watch w;
    w.c = &c;
    w.engine_thread = std::this_thread::get_id();
    w.stop_after = stop_after;
    watch = &w;
    t_reader reader{&c, &out};
    c.finished_notification = {read_results, &reader};
    std::vector<t_job_sheet> sheets(6);
    for (auto& sh : sheets)
      sh.outer = rectangle(0, 0, 25, 20);
    t_job_settings s;
    s.level = 42;
    s.threads = 3;
    feed(c, many_squares(40), sheets, s);
    run_nesting(c, on_progress, nullptr);
    EXPECT_FALSE(nesting_component_busy(c)) << stop_after;
    EXPECT_EQ(out.placed, placed_in_sheets(out)) << stop_after;
    EXPECT_EQ(check(out, sheets, s), "") << stop_after;
    calls = w.calls.load();
    watch = nullptr;
    destroy_nesting_component(c);
  };
  t_outcome full;
  int total = 0;
  run_until(-1, full, total);
  // With at least 5 calls the later stop points are 2 or more, so none of them falls together with
  // the stop at the first call. With 5 they are 2, 2 and 4.
  ASSERT_GT(total, 4);
  for (int stop_after : {1, total / 2, total - 3, total - 1}) {
    t_outcome out;
    int calls = 0;
    run_until(stop_after, out, calls);
    EXPECT_LE(out.placed, full.placed);
    // A stop in the preparation reports nothing; later ones keep their sheets.
    if (stop_after == 1) {
      EXPECT_FALSE(out.finished);
    }
  }
}

// A run without parts ends at rest, so the next input is taken and used.
TEST(NestingComponent, EmptyRunThenRealRun)
{
  t_nesting_component c;
  init_nesting_component(c);
  set_nesting_part_count(c, 0);
  set_nesting_stock_count(c, 1);
  run_nesting(c, nullptr, nullptr);
  EXPECT_FALSE(nesting_component_busy(c));

  t_outcome out;
  t_reader reader{&c, &out};
  c.finished_notification = {read_results, &reader};
  std::vector<t_job_sheet> sheets(1);
  // The three parts are 7, 8 and 9 wide, 24 together, so they fit in one row on this sheet.
  sheets[0].outer = rectangle(0, 0, 30, 30);
  feed(c, many_squares(3), sheets, t_job_settings{});
  run_nesting(c, nullptr, nullptr);
  EXPECT_TRUE(out.finished);
  EXPECT_EQ(out.placed, 3);
  destroy_nesting_component(c);
}

struct t_result_reads {
  t_nesting_component* c;
  std::vector<int32_t> forward, mixed;
  double coverage = -1;
  int32_t out_of_range_index = -1;
};

void read_in_orders(void* data)
{
  auto* r = static_cast<t_result_reads*>(data);
  const int32_t n = get_nesting_result_sheet_count(*r->c);
  // Packs two results into one number for comparison: 3 placements on sheet 1 give 301.
  auto part_count = [&](int32_t k) {
    int32_t placements = -1, index = -1;
    get_nesting_result_sheet_part_count(*r->c, k, &placements, &index, nullptr);
    return placements * 100 + index;
  };
  for (int32_t k = 0; k < n; ++k)
    r->forward.push_back(part_count(k));
  // Goes back from sheet 2 to sheet 1 and forward again, so an answer that depended on the sheet
  // read before would differ from the first pass.
  for (int32_t k : {0, 1, 2, 1, 2})
    if (k < n)
      r->mixed.push_back(part_count(k));
  get_nesting_result_sheet_coverage(*r->c, 0, &r->coverage, nullptr, nullptr);
  // Asks for one sheet past the last; with three result sheets the test expects 3 as the index.
  get_nesting_result_sheet_stock(*r->c, n, nullptr, &r->out_of_range_index, nullptr);
}

TEST(NestingComponent, ResultSheetsReadInAnyOrder)
{
  t_nesting_component c;
  init_nesting_component(c);
  t_result_reads reads{&c, {}, {}};
  c.finished_notification = {read_in_orders, &reads};
  std::vector<t_job_sheet> sheets(3);
  for (auto& sh : sheets)
    sh.outer = rectangle(0, 0, 12, 10);
  // The seven parts cover 275 and two sheets only 240, so the third sheet is needed.
  feed(c, many_squares(7), sheets, t_job_settings{});
  run_nesting(c, nullptr, nullptr);
  ASSERT_EQ(reads.forward.size(), 3u);
  EXPECT_EQ(reads.mixed, (std::vector<int32_t>{reads.forward[0], reads.forward[1], reads.forward[2], reads.forward[1],
                                               reads.forward[2]}));
  EXPECT_GT(reads.coverage, 0.0);
  EXPECT_LE(reads.coverage, 1.0);
  EXPECT_EQ(reads.out_of_range_index, 3);
  destroy_nesting_component(c);
}

}  // namespace

namespace {

struct t_reentry {
  t_nesting_component* c;
  int32_t parts_after = -1;
  int32_t results_after = -1;
};

// Runs as the finished notification, so the component still counts as running and has to refuse
// both setters. The counts are read at once, before run_nesting releases the input.
void replace_input_while_reading(void* data)
{
  auto* r = static_cast<t_reentry*>(data);
  // The results still refer to the input: changing it here does nothing.
  set_nesting_part_count(*r->c, 0);
  set_nesting_stock_count(*r->c, 0);
  r->parts_after = r->c->engine.parts.count();
  r->results_after = get_nesting_result_sheet_count(*r->c);
}

TEST(NestingComponent, InputStaysWhileResultsAreRead)
{
  t_nesting_component c;
  init_nesting_component(c);
  t_reentry r{&c};
  c.finished_notification = {replace_input_while_reading, &r};
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 30, 30);
  feed(c, many_squares(3), sheets, t_job_settings{});
  run_nesting(c, nullptr, nullptr);
  EXPECT_EQ(r.parts_after, 3);
  EXPECT_EQ(r.results_after, 1);
  // After the run the input may be given again.
  set_nesting_part_count(c, 2);
  EXPECT_EQ(c.engine.parts.count(), 2);
  destroy_nesting_component(c);
}

}  // namespace
