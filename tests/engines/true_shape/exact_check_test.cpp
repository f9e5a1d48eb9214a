#include "engines/true_shape/exact_check.h"

#include <gtest/gtest.h>

#include "engines/true_shape/nesting_run.h"
#include "nesting_job.h"

namespace {

using namespace nesting_job;
using namespace true_shape_shapes;

t_job_part part(t_shape outer, std::vector<t_shape> holes = {})
{
  t_job_part p;
  p.outer = std::move(outer);
  p.holes = std::move(holes);
  p.step = 90;
  return p;
}

// An engine prepared as a run prepares it, with result sheets put together
// by hand.
struct t_prepared {
  t_nesting_component c;
  std::vector<t_job_sheet> sheets;
  t_prepared(const std::vector<t_job_part>& parts, std::vector<t_job_sheet> sheets_given)
      : sheets(std::move(sheets_given))
  {
    init_nesting_component(c);
    t_job_settings s;
    feed(c, parts, sheets, s);
    c.engine.stop_flag = false;
    c.engine.ended_flag = false;
    prepare_nesting_input(c.engine, nullptr);
    t_nesting_results& r = c.engine.results;
    r.sheet_count = c.engine.sheets.count();
    r.part_count = c.engine.parts.count();
    r.part_sheet.assign(static_cast<size_t>(r.part_count), r.sheet_count);
    r.sheet_result.assign(static_cast<size_t>(r.sheet_count), r.sheet_count);
  }
  ~t_prepared() { destroy_nesting_component(c); }
  // Puts the parts, in their first orientation, at the places given.
  void result_sheet(int32_t sheet_index, const std::vector<std::pair<int32_t, t_point>>& places)
  {
    t_nesting_candidate best;
    best.evaluated = 1;
    for (const auto& [index, at] : places) {
      const t_nesting_part& p = c.engine.parts.records[static_cast<size_t>(index)];
      best.placements.push_back(placement_of(p, p.index_grid[0], at.x, at.y));
      best.placed_area += p.area;
    }
    best.placed_count = static_cast<int32_t>(best.placements.size());
    best.part_count = best.placed_count;
    append_result_sheet(c.engine, best, sheet_index, c.engine.results);
  }
  t_outcome outcome() const
  {
    t_outcome out;
    out.placed = c.engine.results.placed_total;
    for (const t_nesting_result_sheet& r : c.engine.results.sheets)
      out.sheets.push_back(copy_nesting_result_sheet(r));
    return out;
  }
};

t_job_sheet plain_sheet(double w, double h)
{
  t_job_sheet s;
  s.outer = rectangle(0, 0, w, h);
  return s;
}

// Layouts as the checker finds them at a millionth of the sheet's size:
// parts that touch, that sit in a hole of another part, or that lie a
// rounding error apart pass; parts that overlap by a thousandth, sink into
// the sheet's border or cover one of its holes are found, the later part of
// each pair.
TEST(ExactCheck, FindsEveryOverlapBeyondRoundingAndNothingElse)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 3; ++i)
    parts.push_back(part(rectangle(0, 0, 10, 10)));
  std::vector<t_shape> hole;
  hole.push_back(rectangle(5, 5, 20, 20));
  parts.push_back(part(rectangle(0, 0, 25, 25), std::move(hole)));
  parts.push_back(part(circle(0, 0, 5)));
  parts.push_back(part(circle(0, 0, 5)));
  std::vector<t_job_sheet> sheets = {plain_sheet(100, 50), plain_sheet(100, 50)};
  std::vector<t_shape> sheet_hole;
  sheet_hole.push_back(circle(80, 25, 5));
  sheets[1].holes = std::move(sheet_hole);
  struct t_case {
    const char* name;
    int32_t sheet;
    std::vector<std::pair<int32_t, t_point>> places;
    std::vector<int32_t> expected;
  };
  const std::vector<t_case> cases = {
      {"touching side by side and on top", 0, {{0, {0, 0}}, {1, {10, 0}}, {2, {0, 10}}}, {}},
      {"a rounding error into each other", 0, {{0, {0, 0}}, {1, {10 - 1e-9, 0}}}, {}},
      {"a thousandth into each other", 0, {{0, {0, 0}}, {1, {10 - 1e-3, 0}}, {2, {30, 0}}}, {1}},
      {"a thousandth beside each other's line, on top", 0, {{0, {0, 0}}, {1, {10 - 1e-3, 5}}}, {1}},
      {"in the hole of a frame, and a disc touching it", 0, {{3, {0, 0}}, {0, {7, 7}}, {4, {25, 0}}}, {}},
      {"across the frame's hole border", 0, {{3, {0, 0}}, {0, {14, 7}}}, {1}},
      {"a thousandth beyond the sheet's border", 0, {{0, {90 + 1e-3, 0}}, {1, {0, 40}}}, {0}},
      {"a disc on the sheet's round hole", 1, {{0, {0, 0}}, {4, {68, 20}}}, {1}},
      {"a disc touching the sheet's round hole", 1, {{4, {65, 20}}}, {}},
      // Round parts have thousands of edges each: the check looks only at
      // those at the same heights, and must still find every overlap.
      {"two discs touching side by side", 0, {{4, {0, 0}}, {5, {10, 0}}}, {}},
      {"two discs touching on the slant", 0, {{4, {0, 0}}, {5, {6, 8}}}, {}},
      {"two discs a thousandth into each other", 0, {{4, {0, 0}}, {5, {10 - 1e-3, 0}}}, {1}},
      {"two discs a thousandth into each other on the slant", 0, {{4, {0, 0}}, {5, {6 - 6e-4, 8 - 8e-4}}}, {1}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_prepared prepared(parts, sheets);
    prepared.result_sheet(c.sheet, c.places);
    EXPECT_EQ(overlapping_placements(prepared.c.engine, prepared.c.engine.results.sheets[0]), c.expected);
  }
}

// Overlapping parts are moved to a free place of their sheet, or of
// another used sheet when theirs is full; the layout then passes the
// independent checker at a millionth of the sheet's size, with every part
// still placed. A part that fits nowhere is left unplaced rather than
// overlapping.
TEST(ExactCheck, RepairMovesOverlappingPartsToFreePlaces)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 6; ++i)
    parts.push_back(part(rectangle(0, 0, 10, 10)));
  {
    t_prepared prepared(parts, {plain_sheet(40, 20)});
    prepared.result_sheet(0, {{0, {0, 0}}, {1, {10 - 7.5e-4, 0}}, {2, {20 - 1.2e-3, 0}}, {3, {0, 10 - 1e-3}}});
    EXPECT_EQ(repair_overlaps(prepared.c.engine), 2);
    const t_outcome out = prepared.outcome();
    EXPECT_EQ(out.placed, 4);
    EXPECT_EQ(placed_in_sheets(out), 4);
    EXPECT_EQ(check(out, prepared.sheets, {}), "");
    EXPECT_EQ(repair_overlaps(prepared.c.engine), 0);
  }
  {
    // The first sheet is full: the overlapping part goes to the second.
    t_prepared prepared(parts, {plain_sheet(20, 10), plain_sheet(20, 10)});
    prepared.result_sheet(0, {{0, {0, 0}}, {1, {10, 0}}, {2, {5, 0}}});
    prepared.result_sheet(1, {{3, {0, 0}}});
    EXPECT_EQ(repair_overlaps(prepared.c.engine), 1);
    const t_outcome out = prepared.outcome();
    EXPECT_EQ(out.placed, 4);
    ASSERT_EQ(out.sheets.size(), 2u);
    EXPECT_EQ(out.sheets[1].placements.size(), 2u);
    EXPECT_EQ(check(out, prepared.sheets, {}), "");
  }
  {
    // A stopped run does not look for a free place: the part that overlaps
    // is left unplaced, though the sheet has room for it.
    t_prepared prepared(parts, {plain_sheet(40, 20)});
    prepared.result_sheet(0, {{0, {0, 0}}, {1, {10 - 1e-3, 0}}});
    prepared.c.engine.stop_flag = true;
    EXPECT_EQ(repair_overlaps(prepared.c.engine), 1);
    const t_outcome out = prepared.outcome();
    EXPECT_EQ(out.placed, 1);
    EXPECT_EQ(prepared.c.engine.results.part_sheet[1], prepared.c.engine.results.sheet_count);
    EXPECT_EQ(check(out, prepared.sheets, {}), "");
  }
  {
    // Nowhere free: the part is left unplaced.
    t_prepared prepared(parts, {plain_sheet(20, 10)});
    prepared.result_sheet(0, {{0, {0, 0}}, {1, {10, 0}}, {2, {5, 0}}});
    EXPECT_EQ(repair_overlaps(prepared.c.engine), 1);
    const t_outcome out = prepared.outcome();
    EXPECT_EQ(out.placed, 2);
    EXPECT_EQ(prepared.c.engine.results.part_sheet[2], prepared.c.engine.results.sheet_count);
    EXPECT_EQ(check(out, prepared.sheets, {}), "");
  }
}

}  // namespace
