/*
 * Checks that the getters of the rectangular optimizer report exactly what it stores, both for a
 * job as set up and for the results of a run. One small job, built by a shared helper, serves most
 * tests; its part and stock ids are derived from the indices, so an expected id can be computed on
 * the spot. Result checks are passed as a callback that the optimizer calls while its records
 * still exist. Mismatches found there are gathered as text and reported after the run, while the
 * layout is copied so that it can be examined later too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engines/rectangular/rectangular_optimizer.h"

namespace {

// What the getters report, read inside the solution notification, next to a
// copy of the records they read from.
struct t_seen {
  bool notified = false;
  // Starts at a value no check expects: the strategies under test are 0 to 2, and -1 is reported
  // outside a run.
  int strategy = -9;
  t_layout_solution solution;
  // One text for each failed comparison; the test turns them into failures after the run.
  std::vector<std::string> mismatches;
};

// Carries two pointers through the single void pointer that read_results takes. Both objects must
// outlive the call.
struct t_context {
  const t_rectangular_optimizer* o;
  t_seen* seen;
};

// Records a failure and carries on, so one wrong getter does not hide the results of those after
// it.
void note(t_seen& seen, bool ok, const std::string& what)
{
  if (!ok)
    seen.mismatches.push_back(what);
}

void read_results(void* data)
{
  auto& c = *static_cast<t_context*>(data);
  const auto& o = *c.o;
  auto& seen = *c.seen;
  seen.notified = true;
  get_rect_active_strategy(o, seen.strategy);
  // The test still reads this copy after the run, when the optimizer's own records are gone.
  copy_layout_solution(seen.solution, get_rect_best_solution(o));
  const auto& s = seen.solution;

  // The doubles below are compared with == on purpose: the getter must hand back the stored
  // number, not one recomputed with other rounding.
  double total = -1;
  get_rect_total_covered_area(o, total);
  note(seen, total == s.covered_area, "total covered area");
  get_rect_total_covered_percent(o, total);
  note(seen, total == s.covered_percent, "total covered percent");
  get_rect_total_sheet_area(o, total);
  // The area must also be positive, because the waste percent below is divided by it.
  note(seen, total == s.total_area && total > 0, "total sheet area");
  get_rect_total_waste(o, total);
  note(seen, total == s.waste, "total waste");
  get_rect_total_waste_percent(o, total);
  note(seen, total == s.waste / s.total_area * 100.0, "waste percent");

  for (int i = 0; i < s.sheet_count(); ++i) {
    const auto& sheet = s.sheets[static_cast<std::size_t>(i)];
    const std::string at = " of sheet " + std::to_string(i);
    struct t_sheet_value {
      const char* name;
      bool (*get)(const t_rectangular_optimizer&, int, double&);
      double expected;
    };
    // These four getters share one signature, so a table of function pointers checks them in a
    // single loop.
    const t_sheet_value values[] = {
        {"covered area", get_rect_sheet_covered_area, sheet.covered_area},
        {"covered percent", get_rect_sheet_covered_percent, sheet.covered_percent},
        {"cut waste", get_rect_sheet_cut_waste, sheet.cut_waste},
        {"garbage waste", get_rect_sheet_garbage_waste, sheet.garbage_waste},
    };
    for (const auto& v : values) {
      // Reset for each getter, so that a value left by the previous one cannot pass for this
      // one's.
      double value = -1;
      note(seen, v.get(o, i, value) && value == v.expected, v.name + at);
    }
    for (int j = 0; j < sheet.waste_count(); ++j) {
      int x1 = -1, y1 = -1, x2 = -1, y2 = -1, stock_index = -1;
      std::int64_t stock_id = -1;
      std::uint8_t grain = 0;
      const auto& w = sheet.wastes[static_cast<std::size_t>(j)];
      // The waste record holds no stock id or grain, so both are checked against set_up_job: sheet
      // m has id 500 + m, and both sheets are given grain 1. As grain starts at 0, a getter that
      // left it alone would be noticed.
      note(seen,
           get_rect_sheet_waste_with_grain(o, i, j, x1, y1, x2, y2, stock_index, stock_id, grain) && x1 == w.x1 &&
               y1 == w.y1 && x2 == w.x2 && y2 == w.y2 && stock_index == sheet.stock_index &&
               stock_id == 500 + sheet.stock_index && grain == 1,
           "waste" + at);
    }
    for (int j = 0; j < sheet.cut_count(); ++j) {
      int x1 = -1, y1 = -1, x2 = -1, y2 = -1, thickness = -1, level = -1, attribute = -1, stock_index = -1;
      std::int64_t stock_id = -1;
      const auto& cut = sheet.cuts[static_cast<std::size_t>(j)];
      note(seen,
           get_rect_sheet_cut_with_attribute(o, i, j, x1, y1, x2, y2, thickness, level, attribute, stock_index,
                                             stock_id) &&
               x1 == cut.x1 && y1 == cut.y1 && x2 == cut.x2 && y2 == cut.y2 && thickness == cut.thickness &&
               level == cut.level && attribute == cut.attribute && stock_index == sheet.stock_index &&
               stock_id == 500 + sheet.stock_index,
           "cut" + at);
    }
    int ordered = -1;
    // If the getter refuses and leaves -1, the mismatch is noted here and the loop below does not
    // run.
    note(seen, get_rect_sheet_ordered_cut_count(o, i, ordered) && ordered == int(sheet.ordered_cuts.size()),
         "ordered cut count" + at);
    for (int j = 0; j < ordered; ++j) {
      int x1 = -1, y1 = -1, x2 = -1, y2 = -1, thickness = -1, level = -1, attribute = -1;
      const auto& cut = sheet.ordered_cuts[static_cast<std::size_t>(j)];
      note(seen,
           get_rect_sheet_ordered_cut(o, i, j, x1, y1, x2, y2, thickness, level, attribute) && x1 == cut.x1 &&
               y1 == cut.y1 && x2 == cut.x2 && y2 == cut.y2 && thickness == cut.thickness && level == cut.level &&
               attribute == cut.attribute,
           "ordered cut" + at);
    }
  }
}

// The job's records are released when the notification returns, so every
// check runs inside it.
struct t_hook {
  const t_rectangular_optimizer* o;
  std::function<void(const t_rectangular_optimizer&)> check;
  // Set by the callback, so that a run which never notified cannot pass with its checks silently
  // skipped.
  bool called = false;
};

// Runs one strategy with check called from the solution notification. The notification takes a
// plain function pointer, so the lambda captures nothing and finds its state through the data
// pointer.
void run_inside_notification(t_rectangular_optimizer& o, void (*run)(t_rectangular_optimizer&),
                             std::function<void(const t_rectangular_optimizer&)> check)
{
  t_hook hook{&o, std::move(check)};
  set_rect_solution_notification(
      o,
      [](void* data) {
        auto& h = *static_cast<t_hook*>(data);
        h.called = true;
        h.check(*h.o);
      },
      &hook);
  run(o);
  // The hook lives on this function's stack while the optimizer lives on, so the pointer to it
  // must be withdrawn before returning.
  set_rect_solution_notification(o, nullptr, nullptr);
  EXPECT_TRUE(hook.called);
}

// Three small parts fit on the first sheet, the fourth fits on no sheet, so
// the second sheet stays unused.
void set_up_job(t_rectangular_optimizer& o)
{
  // The counts come first: a part or sheet can only be stored at an index below its count.
  set_rect_part_count(o, 4);
  set_rect_stock_count(o, 2);
  set_rect_part_with_rotation(o, 0, 300, 200, 1, 1000);
  set_rect_part_with_rotation(o, 1, 300, 200, 0, 1001);
  set_rect_part_with_grain(o, 2, 250, 100, 1, 1002);
  set_rect_part_with_rotation(o, 3, 5000, 5000, 1, 1003);
  for (int m = 0; m < 2; ++m)
    set_rect_stock(o, m, 1000, 500, 0, 0, 0, 0, 1.0, 500 + m, 0, 1);
  // Each value lies in the range its setter accepts, as JobReadsBackAsStored expects it back
  // unchanged. Break width 12 and break length 15 differ, so mixing up the two would show.
  set_rect_cutter_thickness(o, 4);
  set_rect_optimization_level(o, 3);
  set_rect_random_seed(o, 77);
  set_rect_first_direction_multi_stages(o, 1);
  set_rect_maximal_cut_length(o, 900);
  set_rect_minimal_break_width(o, 12);
  set_rect_minimal_break_length(o, 15);
  set_rect_cut_all_strips_first(o, 1);
  set_rect_only_same_size_in_strip(o, 1);
  set_rect_size_tolerance(o, 2);
  set_rect_number_of_stages(o, 3);
  set_rect_minimal_useful_size(o, 40);
  set_rect_single_piece_strips(o, 1);
  set_rect_waste_type(o, 1);
}

TEST(RectGetters, JobReadsBackAsStored)
{
  t_rectangular_optimizer o;
  set_up_job(o);
  struct t_case {
    const char* name;
    void (*get)(const t_rectangular_optimizer&, int&);
    int expected;
  };
  const t_case cases[] = {
      {"part count", get_rect_part_count, 4},
      {"stock count", get_rect_stock_count, 2},
      {"cutter thickness", get_rect_cutter_thickness, 4},
      {"optimisation level", get_rect_optimization_level, 3},
      {"random seed", get_rect_random_seed, 77},
      {"first direction", get_rect_first_direction_multi_stages, 1},
      {"maximal cut length", get_rect_maximal_cut_length, 900},
      {"minimal break width", get_rect_minimal_break_width, 12},
      {"minimal break length", get_rect_minimal_break_length, 15},
      {"cut all strips first", get_rect_cut_all_strips_first, 1},
      {"only same size", get_rect_only_same_size_in_strip, 1},
      {"size tolerance", get_rect_size_tolerance, 2},
      {"number of stages", get_rect_number_of_stages, 3},
      {"minimal useful size", get_rect_minimal_useful_size, 40},
      {"single piece strips", get_rect_single_piece_strips, 1},
      {"waste type", get_rect_waste_type, 1},
      {"active strategy outside a run", get_rect_active_strategy, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No row expects this value, so a getter that writes nothing fails.
    int value = -12345;
    c.get(o, value);
    EXPECT_EQ(value, c.expected);
  }

  // A saved job may carry negative break sizes that no setter clamped.
  o.parameters.minimal_break_width = -5;
  o.parameters.minimal_break_length_2d = -7;
  int value = -1;
  get_rect_minimal_break_width(o, value);
  EXPECT_EQ(value, 0);
  // Without this reset the 0 from the width getter would satisfy the length check.
  value = -1;
  get_rect_minimal_break_length(o, value);
  EXPECT_EQ(value, 0);

  int length = 0, width = 0;
  std::uint8_t flag = 0;
  std::int64_t id = 0;
  ASSERT_TRUE(get_rect_part_with_rotation(o, 1, length, width, flag, id));
  EXPECT_EQ(length, 300);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(id, 1001);
  ASSERT_TRUE(get_rect_part_with_grain(o, 2, length, width, flag, id));
  EXPECT_EQ(length, 250);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(id, 1002);

  // Out of range: refused, outputs untouched.
  for (int i : {-1, 4}) {
    // With four parts, -1 and 4 are the nearest indices outside the range. The outputs are set to
    // values no stored part has, so any write shows.
    length = width = -3;
    flag = 9;
    id = -3;
    EXPECT_FALSE(get_rect_part_with_rotation(o, i, length, width, flag, id));
    EXPECT_FALSE(get_rect_part_with_grain(o, i, length, width, flag, id));
    EXPECT_EQ(length, -3);
    EXPECT_EQ(width, -3);
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(id, -3);
  }
}

TEST(RectGetters, ResultsMatchTheBestSolutionInsideTheNotification)
{
  struct t_case {
    const char* name;
    void (*run)(t_rectangular_optimizer&);
    int strategy;
  };
  const t_case cases[] = {
      {"edge to edge", run_rect_edge_to_edge, 0},
      {"contour", run_rect_contour, 1},
      {"multiple stages", run_rect_multi_stage, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh optimizer for each strategy, since a run releases the job's records and the next one
    // would find no parts.
    t_rectangular_optimizer o;
    set_up_job(o);
    t_seen seen;
    std::vector<std::string> placement;
    run_inside_notification(o, c.run, [&](const t_rectangular_optimizer& r) {
      t_context context{&r, &seen};
      read_results(&context);
      // Where every part and sheet went; the stock count (2) stands for
      // "nowhere".
      for (int i = 0; i < 4; ++i) {
        std::int64_t part_id = -1, stock_id = -1;
        int sheet_index = -1, stock_index = -1;
        const bool ok = get_rect_part_placement(r, i, part_id, sheet_index, stock_index, stock_id);
        const bool placed = i < 3;
        // Parts 0 to 2 must be on result sheet 0, cut from stock 0 with id 500. Part 3, 5000 x
        // 5000, is larger than the 1000 x 500 sheets, so its sheet index, stock index and even its
        // stock id all read 2.
        if (!ok || part_id != 1000 + i || sheet_index != (placed ? 0 : 2) || stock_index != (placed ? 0 : 2) ||
            stock_id != (placed ? 500 : 2))
          placement.push_back("part " + std::to_string(i));
      }
      for (int i = 0; i < 2; ++i) {
        std::int64_t stock_id = -1;
        int sheet_index = -1;
        const bool ok = get_rect_stock_usage(r, i, stock_id, sheet_index);
        // Unlike an unplaced part, the unused stock sheet 1 keeps its own id, 501; only its sheet
        // index reads 2.
        if (!ok || stock_id != 500 + i || sheet_index != (i == 0 ? 0 : 2))
          placement.push_back("stock " + std::to_string(i));
      }
    });
    ASSERT_TRUE(seen.notified);
    EXPECT_EQ(seen.strategy, c.strategy);
    for (const auto& m : seen.mismatches)
      ADD_FAILURE() << m;
    for (const auto& m : placement)
      ADD_FAILURE() << m;
    const auto& s = seen.solution;
    // Fatal on failure, because the lines below index the first sheet.
    ASSERT_EQ(s.sheet_count(), 1);
    EXPECT_EQ(s.sheets[0].stock_index, 0);
    EXPECT_GT(s.sheets[0].covered_area, 0);
    // Only the multiple stages strategy is required to give ordered cuts; for the other two
    // nothing is demanded.
    if (c.strategy == 2) {
      EXPECT_FALSE(s.sheets[0].ordered_cuts.empty());
    }
    int strategy = 9;
    get_rect_active_strategy(o, strategy);
    EXPECT_EQ(strategy, -1);
  }
}

TEST(RectGetters, IndicesOutOfRangeAreRefusedAndLeaveOutputsAlone)
{
  t_rectangular_optimizer optimizer;
  set_up_job(optimizer);
  run_inside_notification(optimizer, run_rect_edge_to_edge, [](const t_rectangular_optimizer& o) {
    int count = -1;
    get_rect_result_sheet_count(o, count);
    // A fatal assertion leaves only this lambda. One result sheet is what makes index 1 below the
    // first one out of range.
    ASSERT_EQ(count, 1);
    int pieces = -1, stock_index = -1;
    std::int64_t stock_id = -1;
    get_rect_sheet_piece_count(o, 0, pieces, stock_index, stock_id);
    get_rect_sheet_cut_count(o, 0, count, stock_index, stock_id);
    // Saved at once, because count is used again for the wastes.
    const int cuts = count;
    get_rect_sheet_waste_count(o, 0, count, stock_index, stock_id);
    const int wastes = count;

    // The outputs are never reset between the refused calls, so a single check at the end catches
    // a write by any of them.
    const int sentinel = -77;
    int a = sentinel, b = sentinel, x1 = sentinel, y1 = sentinel, x2 = sentinel, y2 = sentinel;
    int t = sentinel, l = sentinel, at = sentinel;
    std::int64_t id = sentinel;
    // An unsigned byte cannot hold -77, so grain has its own marker.
    std::uint8_t grain = 42;
    double d = sentinel;
    for (int i : {-1, 1}) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(get_rect_sheet_covered_area(o, i, d));
      EXPECT_FALSE(get_rect_sheet_covered_percent(o, i, d));
      EXPECT_FALSE(get_rect_sheet_cut_waste(o, i, d));
      EXPECT_FALSE(get_rect_sheet_garbage_waste(o, i, d));
      EXPECT_FALSE(get_rect_sheet_ordered_cut_count(o, i, a));
      // Item 0 is asked for here, so the sheet index is invalid whatever the item; the loops after
      // this one keep sheet 0 and vary the item.
      EXPECT_FALSE(get_rect_sheet_waste_with_grain(o, i, 0, x1, y1, x2, y2, a, id, grain));
      EXPECT_FALSE(get_rect_sheet_cut_with_attribute(o, i, 0, x1, y1, x2, y2, t, l, at, a, id));
      EXPECT_FALSE(get_rect_sheet_ordered_cut(o, i, 0, x1, y1, x2, y2, t, l, at));
    }
    // The count itself is the first index past the end, which also holds if the sheet has no
    // wastes: then 0 must be refused.
    for (int j : {-1, wastes})
      EXPECT_FALSE(get_rect_sheet_waste_with_grain(o, 0, j, x1, y1, x2, y2, a, id, grain));
    for (int j : {-1, cuts})
      EXPECT_FALSE(get_rect_sheet_cut_with_attribute(o, 0, j, x1, y1, x2, y2, t, l, at, a, id));
    int ordered = 0;
    ASSERT_TRUE(get_rect_sheet_ordered_cut_count(o, 0, ordered));
    for (int j : {-1, ordered})
      EXPECT_FALSE(get_rect_sheet_ordered_cut(o, 0, j, x1, y1, x2, y2, t, l, at));
    // The same variable takes both the part id and the stock id, as neither may be written.
    for (int i : {-1, 4})
      EXPECT_FALSE(get_rect_part_placement(o, i, id, a, b, id));
    for (int i : {-1, 2})
      EXPECT_FALSE(get_rect_stock_usage(o, i, id, a));
    for (int v : {a, b, x1, y1, x2, y2, t, l, at})
      EXPECT_EQ(v, sentinel);
    EXPECT_EQ(id, sentinel);
    EXPECT_EQ(grain, 42);
    EXPECT_EQ(d, sentinel);
    EXPECT_GT(pieces, 0);
  });
}

TEST(RectGetters, WastePercentIsZeroWithoutSheetArea)
{
  t_rectangular_optimizer o;
  double percent = -1;
  // No job was set up, so there is no sheet area. A plain 0 / 0 would give NaN, which equals
  // nothing and would fail the check below.
  get_rect_total_waste_percent(o, percent);
  EXPECT_EQ(percent, 0.0);
}

}  // namespace
