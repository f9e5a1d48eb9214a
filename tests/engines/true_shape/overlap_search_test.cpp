#include "engines/true_shape/overlap_search.h"

#include <gtest/gtest.h>

#include <limits>

#include "engines/true_shape/exact_check.h"
#include "engines/true_shape/nesting_run.h"
#include "nesting_job.h"

namespace {

using namespace nesting_job;
using namespace true_shape_shapes;

t_job_part part(t_shape outer, double step = 90)
{
  t_job_part p;
  p.outer = std::move(outer);
  p.step = step;
  return p;
}

// An engine prepared for the given parts and sheets, as a run prepares it,
// with the improvement phase's view of it.
struct t_prepared {
  t_nesting_component c;
  t_overlap_context context;
  t_prepared(const std::vector<t_job_part>& parts, const std::vector<t_job_sheet>& sheets, double resolution = 1)
  {
    init_nesting_component(c);
    t_job_settings s;
    s.resolution = resolution;
    feed(c, parts, sheets, s);
    c.engine.stop_flag = false;
    c.engine.ended_flag = false;
    prepare_nesting_input(c.engine, nullptr);
    context.parts = &c.engine.parts;
    context.search_grids = &c.engine.orientation_grids;
    context.paint_grids = &c.engine.orientation_grids;
    context.row_columns = c.engine.parameters.resolution * c.engine.scale;
  }
  ~t_prepared() { destroy_nesting_component(c); }
  t_overlap_sheet sheet(int32_t index) const
  {
    t_overlap_sheet s;
    s.sheet_index = index;
    s.grid = &c.engine.sheet_grids[static_cast<size_t>(c.engine.sheets.records[static_cast<size_t>(index)].index_grid)];
    s.row_limit = s.grid->num_rows;
    return s;
  }
  // A part at (x, y) in whole units, in its first orientation.
  t_grid_item at(int32_t part_index, int32_t sheet, double x, double y) const
  {
    return {part_index, sheet, 0, static_cast<int32_t>(y / c.engine.parameters.resolution),
            static_cast<int32_t>(x * c.engine.scale)};
  }
};

// Squares of 5 (rows of height 1): overlap is counted in the placement
// test's terms, so parts that only touch, or sit in a corner, do not
// overlap, and parts that do overlap always show it.
TEST(OverlapSearch, OverlapFollowsThePlacementTest)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 2; ++i)
    parts.push_back(part(rectangle(0, 0, 5, 5), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 20, 10);
  t_prepared e(parts, sheets);
  struct t_case {
    const char* name;
    double x1, y1;
    bool overlaps;
  } cases[] = {
      {"side by side, touching", 5, 0, false}, {"stacked, touching", 0, 5, false},
      {"corner to corner", 5, 5, false},       {"one column into the other", 4.9, 0, true},
      {"one row into the other", 0, 4, true},  {"far apart", 12, 3, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_overlap_layout layout;
    layout.sheets.push_back(e.sheet(0));
    layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, c.x1, c.y1)};
    EXPECT_EQ(layout_overlap(e.context, layout) > 0, c.overlaps);
  }
}

// Squares of 5 and sheets of 10 x 10: four squares fill one sheet.
std::vector<t_job_part> squares_of_five(int count)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < count; ++i)
    parts.push_back(part(rectangle(0, 0, 5, 5), 0));
  return parts;
}

std::vector<t_job_sheet> two_sheets_of_ten()
{
  std::vector<t_job_sheet> sheets(2);
  for (t_job_sheet& s : sheets)
    s.outer = rectangle(0, 0, 10, 10);
  return sheets;
}

// Four squares of 5 spread over two sheets of 10 x 10, three on one and one
// on the other: the lone square moves over and the second sheet goes; the
// layout stays without overlap and the outcome is the same on one thread and
// on four.
TEST(OverlapSearch, TheLeastFilledSheetIsEmptiedIntoTheOthers)
{
  t_prepared e(squares_of_five(4), two_sheets_of_ten());
  t_overlap_layout start;
  start.sheets = {e.sheet(0), e.sheet(1)};
  start.items = {e.at(0, 0, 0, 0), e.at(1, 0, 5, 0), e.at(2, 0, 0, 5), e.at(3, 1, 2, 2)};
  ASSERT_EQ(layout_overlap(e.context, start), 0);
  std::vector<t_overlap_layout> outcomes;
  for (int64_t threads : {1, 4}) {
    t_search_threads t;
    t.count = threads;
    t_search_pool pool(t);
    t_overlap_layout layout = start;
    t_overlap_budget budget;
    budget.limit = 100000;
    EXPECT_TRUE(drop_sheets(e.context, layout, 3, budget, pool, nullptr));
    ASSERT_EQ(layout.sheets.size(), 1u);
    EXPECT_EQ(layout_overlap(e.context, layout), 0);
    outcomes.push_back(layout);
  }
  for (size_t i = 0; i < outcomes[0].items.size(); ++i) {
    EXPECT_EQ(outcomes[0].items[i].row, outcomes[1].items[i].row);
    EXPECT_EQ(outcomes[0].items[i].column, outcomes[1].items[i].column);
  }
}

// Five squares of 5 on two sheets of 10 x 10 cannot all go on one: they
// cover more than a sheet holds, so no attempt is made and no work is spent
// on it; the layout stays as it was.
TEST(OverlapSearch, NoSheetIsEmptiedThatThePartsNeed)
{
  t_prepared e(squares_of_five(5), two_sheets_of_ten());
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0), e.sheet(1)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 5, 0), e.at(2, 0, 0, 5), e.at(3, 0, 5, 5), e.at(4, 1, 2, 2)};
  ASSERT_EQ(layout_overlap(e.context, layout), 0);
  t_search_threads t;
  t.count = 1;
  t_search_pool pool(t);
  t_overlap_budget budget;
  budget.limit = 100000;
  EXPECT_FALSE(drop_sheets(e.context, layout, 3, budget, pool, nullptr));
  EXPECT_EQ(budget.used, 0u);
  EXPECT_EQ(layout.sheets.size(), 2u);
  EXPECT_EQ(layout.items[4].sheet, 1);
}

// A strip of 12 wide: four 6 x 4 plates stacked one above the other use 16
// rows; shortening puts them two abreast.
TEST(OverlapSearch, ShorteningKeepsTheLayoutValid)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 4; ++i)
    parts.push_back(part(rectangle(0, 0, 6, 4), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 12, 40);
  t_prepared e(parts, sheets);
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 0, 4), e.at(2, 0, 0, 8), e.at(3, 0, 0, 12)};
  EXPECT_EQ(used_rows(e.context, layout, 0), 16);
  t_search_threads t;
  t_search_pool pool(t);
  t_overlap_budget budget;
  budget.limit = 20000;
  EXPECT_TRUE(shorten_sheet(e.context, layout, 0, 1, budget, pool, nullptr));
  EXPECT_EQ(used_rows(e.context, layout, 0), 8);
  EXPECT_EQ(layout_overlap(e.context, layout), 0);
}

// Plates that tile the strip's width exactly: once the parts fill every
// column of the rows they use, no shorter layout exists, and shortening
// ends there rather than spend the rest of its work on a length the area
// rules out. Each case: plates (width x height, quarter turns or none),
// strip width, and the rows of the tiling.
TEST(OverlapSearch, ShorteningEndsWhereThePartsAreaFillsTheRows)
{
  struct t_case {
    double width, height, step;
    int count;
    double strip_width;
    int32_t rows;
  };
  const t_case cases[] = {
      {6, 4, 0, 4, 12, 8},    // two abreast, two high
      {4, 6, 90, 6, 12, 12},  // three abreast, or turned two abreast
  };
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.count);
    std::vector<t_job_part> parts;
    for (int i = 0; i < k.count; ++i)
      parts.push_back(part(rectangle(0, 0, k.width, k.height), k.step));
    std::vector<t_job_sheet> sheets(1);
    sheets[0].outer = rectangle(0, 0, k.strip_width, 100);
    t_prepared e(parts, sheets);
    t_overlap_layout layout;
    layout.sheets = {e.sheet(0)};
    for (int32_t i = 0; i < k.count; ++i)
      layout.items.push_back(e.at(i, 0, 0, i * k.height));
    t_search_threads t;
    t_search_pool pool(t);
    t_overlap_budget budget;
    budget.limit = 400000;
    EXPECT_TRUE(shorten_sheet(e.context, layout, 0, 3, budget, pool, nullptr));
    EXPECT_EQ(used_rows(e.context, layout, 0), k.rows);
    EXPECT_EQ(layout_overlap(e.context, layout), 0);
    EXPECT_LT(budget.used, budget.limit / 10);
  }
}

// A plate 10 wide with a notch `notch` high cut into its right side from
// 1 up, and a bar 6 x `notch` that fits the notch, left on a strip 10 wide
// 4 above the plate.
t_prepared plate_and_bar(double notch)
{
  std::vector<t_job_part> parts;
  parts.push_back(part(
      polygon({{0, 0}, {10, 0}, {10, 1}, {4, 1}, {4, 1 + notch}, {10, 1 + notch}, {10, 2 + notch}, {0, 2 + notch}}),
      0));
  parts.push_back(part(rectangle(0, 0, 6, notch), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 10, 60);
  return t_prepared(parts, sheets);
}

// A plate 10 x 3.5 with a notch 6 x 1.5 cut into its side from y = 1, and
// a bar that fills the notch exactly, on a strip 10 wide; the bar lies on
// the plate. On rows 1 high the notch leaves one free row and the bar needs
// two, so shortening cannot get below 6 rows. The rows refined to half as
// high carry the layout over as it is (without overlap), and shortening
// goes on from there to the block's 3.5 (7 rows).
TEST(OverlapSearch, FinerRowsCarryTheLayoutOverAndCloseWhatCoarseRowsCannot)
{
  t_prepared e = plate_and_bar(1.5);
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 0, 4)};
  t_search_threads t;
  t_search_pool pool(t);
  t_overlap_budget budget;
  budget.limit = 20000;
  EXPECT_FALSE(shorten_sheet(e.context, layout, 0, 5, budget, pool, nullptr));
  EXPECT_EQ(used_rows(e.context, layout, 0), 6);

  ASSERT_TRUE(refine_rows(e.c.engine, e.context, layout));
  EXPECT_EQ(e.c.engine.parameters.resolution, 0.5);
  EXPECT_EQ(e.context.refinements, 1);
  EXPECT_EQ(layout.items[1].row, 8);
  EXPECT_EQ(used_rows(e.context, layout, 0), 11);  // the bar's 1.5 takes 3 fine rows, not 4
  EXPECT_EQ(layout_overlap(e.context, layout), 0);
  budget = {};
  budget.limit = 20000;
  EXPECT_TRUE(shorten_sheet(e.context, layout, 0, 5, budget, pool, nullptr));
  EXPECT_EQ(used_rows(e.context, layout, 0), 7);
  EXPECT_EQ(layout_overlap(e.context, layout), 0);
}

// The same plate and bar with a notch and a bar 1 1/16 high: on rows an
// eighth high the bar takes 9 rows and the notch leaves 8, on rows a
// sixteenth high both take 17. Three halvings in a row each carry the
// layout over without overlap but leave the bar outside the notch; the
// fourth lets the block close at 3 1/16 (49 rows).
TEST(OverlapSearch, EachHalvingCarriesTheLayoutOverAndTheFourthClosesTheNotch)
{
  const double notch = 1.0625;
  t_prepared e = plate_and_bar(notch);
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 0, 4)};
  t_search_threads t;
  t_search_pool pool(t);
  for (int halvings = 0; halvings <= 4; ++halvings) {
    SCOPED_TRACE(testing::Message() << halvings << " halvings");
    if (halvings > 0) {
      const t_overlap_layout before = layout;
      ASSERT_TRUE(refine_rows(e.c.engine, e.context, layout));
      EXPECT_EQ(e.context.refinements, halvings);
      EXPECT_EQ(e.c.engine.parameters.resolution, 1.0 / (1 << halvings));
      for (size_t i = 0; i < layout.items.size(); ++i)
        EXPECT_EQ(layout.items[i].row, 2 * before.items[i].row);
      EXPECT_EQ(layout.sheets[0].row_limit, 2 * before.sheets[0].row_limit);
      EXPECT_EQ(layout_overlap(e.context, layout), 0);
    }
    t_overlap_budget budget;
    budget.limit = 20000;
    shorten_sheet(e.context, layout, 0, 5, budget, pool, nullptr);
    EXPECT_EQ(layout_overlap(e.context, layout), 0);
    const double length = used_rows(e.context, layout, 0) * e.c.engine.parameters.resolution;
    if (halvings < 4)
      EXPECT_GE(length, 2 + 2 * notch);  // the bar beside the plate
    else
      EXPECT_EQ(length, 2 + notch);
  }
}

// Rows are not refined past what the search can walk: a layout that
// would then use more than max_sheet_rows rows stays as it is, on the
// grids and rows it had.
TEST(OverlapSearch, RowsAreNotRefinedPastTheRowsTheSearchCanWalk)
{
  std::vector<t_job_part> parts;
  parts.push_back(part(rectangle(0, 0, 6, 2), 0));
  parts.push_back(part(rectangle(0, 0, 6, 2), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 10, 0.8 * max_sheet_rows);
  t_prepared e(parts, sheets);
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 0, 0.52 * max_sheet_rows)};
  const t_overlap_layout before = layout;
  const t_raster_grid* grid = layout.sheets[0].grid;
  EXPECT_FALSE(refine_rows(e.c.engine, e.context, layout));
  EXPECT_EQ(e.c.engine.parameters.resolution, 1.0);
  EXPECT_EQ(e.context.refinements, 0);
  EXPECT_EQ(layout.sheets[0].grid, grid);
  EXPECT_EQ(layout.items[1].row, before.items[1].row);
  EXPECT_EQ(used_rows(e.context, layout, 0), used_rows(e.context, before, 0));
}

// Expects every item of two layouts of the same parts in the same place and
// turn.
void expect_same_places(const t_overlap_layout& a, const t_overlap_layout& b)
{
  ASSERT_EQ(a.items.size(), b.items.size());
  for (size_t i = 0; i < a.items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.items[i].entry, b.items[i].entry);
    EXPECT_EQ(a.items[i].row, b.items[i].row);
    EXPECT_EQ(a.items[i].column, b.items[i].column);
  }
}

// Shortens sheet 0 of a copy of `start` on `threads` threads, with the work
// limit and first attempt's moves given; the budget comes back with what was
// used, and `shorter` sees every shorter layout on the way.
struct t_shortening {
  bool done = false;
  t_overlap_layout layout;
  t_overlap_budget budget;
};

t_shortening shorten_on(int64_t threads, const t_overlap_context& context, const t_overlap_layout& start, uint32_t seed,
                        const t_overlap_budget& budget,
                        const std::function<void(const t_overlap_layout&)>& shorter = {})
{
  t_search_threads t;
  t.count = threads;
  t_search_pool pool(t);
  t_shortening r;
  r.layout = start;
  r.budget = budget;
  r.done = shorten_sheet(context, r.layout, 0, seed, r.budget, pool, nullptr, shorter);
  return r;
}

t_shortening shorten_on(int64_t threads, const t_overlap_context& context, const t_overlap_layout& start, uint32_t seed,
                        uint64_t limit, uint64_t first_attempt_moves,
                        const std::function<void(const t_overlap_layout&)>& shorter = {})
{
  t_overlap_budget budget;
  budget.limit = limit;
  budget.first_attempt_moves = first_attempt_moves;
  return shorten_on(threads, context, start, seed, budget, shorter);
}

// Two copies of four parts of several sizes, for a strip 10 wide.
std::vector<t_job_part> stacking_parts()
{
  std::vector<t_job_part> parts;
  for (int copy = 0; copy < 2; ++copy) {
    parts.push_back(part(rectangle(0, 0, 6, 4)));
    parts.push_back(part(rectangle(0, 0, 4, 3)));
    parts.push_back(part(rectangle(0, 0, 5, 2)));
    parts.push_back(part(polygon({{0, 0}, {5, 0}, {0, 4}})));
  }
  return parts;
}

std::vector<t_job_sheet> narrow_strip()
{
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 10, 60);
  return sheets;
}

// The parts stacked one above the other, a unit apart, at the left border.
t_overlap_layout stacked(const t_prepared& e, const std::vector<t_job_part>& parts)
{
  t_overlap_layout start;
  start.sheets = {e.sheet(0)};
  double y = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(parts.size()); ++i) {
    start.items.push_back(e.at(i, 0, 0, y));
    y += parts[static_cast<size_t>(i)].outer.polygon->bounds.max_y + 1;
  }
  return start;
}

// Parts of several sizes stacked in a narrow strip: shortening takes many
// attempts, several of them at the same length, and the lanes of an attempt
// end at different moments on different threads. The layout reached depends
// on the seed alone, and every one on the way is valid; so too with twice
// the lanes on refined rows, where three threads share eight lanes unevenly.
// Each shorter layout is handed out as it is found, the last one being the
// layout the shortening ends on.
TEST(OverlapSearch, ShorteningGivesTheSameLayoutOnAnyThreads)
{
  const std::vector<t_job_part> parts = stacking_parts();
  t_prepared e(parts, narrow_strip());
  const t_overlap_layout start = stacked(e, parts);
  ASSERT_EQ(layout_overlap(e.context, start), 0);
  const int32_t start_rows = used_rows(e.context, start, 0);
  for (int lanes : {4, 8}) {
    SCOPED_TRACE(lanes);
    e.context.lanes = lanes;
    e.context.refinements = lanes > 4 ? 1 : 0;
    std::vector<t_overlap_layout> outcomes;
    std::vector<uint64_t> used;
    for (int64_t threads : {1, 3, 4}) {
      SCOPED_TRACE(threads);
      std::vector<t_overlap_layout> seen;
      auto [done, layout, budget] = shorten_on(threads, e.context, start, 7, 26000, 12,
                                               [&](const t_overlap_layout& shorter) { seen.push_back(shorter); });
      EXPECT_TRUE(done);
      EXPECT_LT(used_rows(e.context, layout, 0), start_rows * 2 / 3);
      EXPECT_EQ(layout_overlap(e.context, layout), 0);
      ASSERT_FALSE(seen.empty());
      int32_t previous = start_rows;
      for (const t_overlap_layout& shorter : seen) {
        EXPECT_LT(used_rows(e.context, shorter, 0), previous);
        EXPECT_EQ(layout_overlap(e.context, shorter), 0);
        previous = used_rows(e.context, shorter, 0);
      }
      expect_same_places(seen.back(), layout);
      outcomes.push_back(layout);
      used.push_back(budget.used);
    }
    for (size_t k = 1; k < outcomes.size(); ++k) {
      expect_same_places(outcomes[0], outcomes[k]);
      EXPECT_EQ(used[0], used[k]);
    }
  }
}

// A bound on the work of the moves ends the shortening after fewer attempts
// than the move count alone would; the work charged, and so where it ends
// and the layout it ends on, is the same on any threads (lanes that lose
// stop at moments the threads decide). A larger bound runs the same
// attempts further: never a longer strip. The last attempt stops at the
// bound instead of running far beyond it, and the sure moves are made
// whatever the bound: sure moves as many as the whole search makes give
// the search without a bound.
TEST(OverlapSearch, AWorkBoundEndsTheSameWayOnAnyThreadsAndMoreWorkIsNeverLonger)
{
  const std::vector<t_job_part> parts = stacking_parts();
  t_prepared e(parts, narrow_strip());
  const t_overlap_layout start = stacked(e, parts);
  const auto shorten = [&](int64_t threads, uint64_t work_limit, uint64_t sure_moves = 0) {
    t_overlap_budget budget;
    budget.limit = 26000;
    budget.first_attempt_moves = 12;
    budget.work_limit = work_limit;
    budget.sure_moves = sure_moves;
    return shorten_on(threads, e.context, start, 7, budget);
  };
  const t_shortening unbounded = shorten(1, 0);
  EXPECT_EQ(unbounded.budget.work_used, 0u);  // not counted without a bound
  // A bound that the first attempt already reaches; its one sure move lets
  // that attempt run as it would without the bound.
  const t_shortening probe = shorten(1, 1, 1);
  ASSERT_GT(probe.budget.work_used, 0u);
  int32_t previous = used_rows(e.context, start, 0) + 1;
  for (const uint64_t factor : {4u, 40u, 400u}) {
    SCOPED_TRACE(factor);
    const uint64_t work_limit = probe.budget.work_used * factor;
    const t_shortening one = shorten(1, work_limit);
    for (int64_t threads : {3, 4}) {
      SCOPED_TRACE(threads);
      const t_shortening more = shorten(threads, work_limit);
      expect_same_places(one.layout, more.layout);
      EXPECT_EQ(one.budget.used, more.budget.used);
      EXPECT_EQ(one.budget.work_used, more.budget.work_used);
    }
    EXPECT_EQ(layout_overlap(e.context, one.layout), 0);
    EXPECT_LE(one.budget.used, unbounded.budget.used);
    const int32_t rows = used_rows(e.context, one.layout, 0);
    EXPECT_LE(rows, previous);
    EXPECT_GE(rows, used_rows(e.context, unbounded.layout, 0));
    previous = rows;
    if (factor >= 40 && one.budget.used < unbounded.budget.used) {
      EXPECT_LT(one.budget.work_used, work_limit + work_limit / 4);
      EXPECT_GE(one.budget.work_used, work_limit);
      EXPECT_LE(one.budget.attempts, unbounded.budget.attempts);
    }
  }
  EXPECT_LT(probe.budget.used, unbounded.budget.used);
  for (int64_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const t_shortening sure = shorten(threads, 1, unbounded.budget.used);
    expect_same_places(unbounded.layout, sure.layout);
    EXPECT_EQ(sure.budget.used, unbounded.budget.used);
    const t_shortening half = shorten(threads, 1, unbounded.budget.used / 2);
    EXPECT_GE(half.budget.used, unbounded.budget.used / 2);
    EXPECT_LE(used_rows(e.context, half.layout, 0), used_rows(e.context, probe.layout, 0));
  }
}

// Three squares of 6 in a strip 10 wide fit only one above the other:
// their area would allow 11 rows, but every attempt below 18 fails, so the
// search tries 17 again and again, from where the last attempt ended and
// from rearrangements of it (on refined rows also with the parts around
// the worst overlap taken out and put back, by more lanes at once). None
// of that may pass for a success, and every lane must make the same moves
// on any threads.
TEST(OverlapSearch, ALengthNoArrangementReachesIsTriedAgainTheSameWayOnAnyThreads)
{
  std::vector<t_job_part> parts(3, part(rectangle(0, 0, 6, 6), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 10, 60);
  t_prepared e(parts, sheets);
  for (const auto& [refinements, lanes] : {std::pair{0, 4}, std::pair{1, 4}, std::pair{1, 8}}) {
    SCOPED_TRACE(testing::Message() << refinements << " refinements, " << lanes << " lanes");
    e.context.refinements = refinements;
    e.context.lanes = lanes;
    t_overlap_layout start;
    start.sheets = {e.sheet(0)};
    start.items = {e.at(0, 0, 0, 0), e.at(1, 0, 4, 6), e.at(2, 0, 2, 12)};
    std::vector<uint64_t> used;
    for (int64_t threads : {1, 4}) {
      SCOPED_TRACE(threads);
      const auto [done, layout, budget] = shorten_on(threads, e.context, start, 13, 3000, 10);
      EXPECT_FALSE(done);
      EXPECT_GT(budget.attempts, 4u);
      expect_same_places(layout, start);
      used.push_back(budget.used);
    }
    EXPECT_EQ(used[0], used[1]);
  }
}

// On finer rows the best column of a move is found by sorting only the
// breaks inside its window, bucket by bucket. It must find the columns the
// full sort finds: the same shortening from the same seed ends on the same
// layout either way, and it is valid.
TEST(OverlapSearch, TheWindowSortOfFinerRowsFindsTheSameColumns)
{
  std::vector<t_job_part> parts;
  for (int copy = 0; copy < 2; ++copy) {
    parts.push_back(part(rectangle(0, 0, 6, 4)));
    parts.push_back(part(polygon({{0, 0}, {7, 0}, {7, 3}, {3, 3}, {3, 5}, {0, 5}})));
    parts.push_back(part(rectangle(0, 0, 5, 2)));
    parts.push_back(part(polygon({{0, 0}, {5, 0}, {0, 4}})));
  }
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 13, 60);
  t_prepared e(parts, sheets);
  t_overlap_layout start;
  start.sheets = {e.sheet(0)};
  double y = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(parts.size()); ++i) {
    start.items.push_back(e.at(i, 0, 0, y));
    y += 6;
  }
  ASSERT_EQ(layout_overlap(e.context, start), 0);
  std::vector<t_overlap_layout> outcomes;
  std::vector<uint64_t> used;
  for (int32_t refinements : {0, 1}) {
    SCOPED_TRACE(refinements);
    e.context.refinements = refinements;
    const auto [done, layout, budget] = shorten_on(1, e.context, start, 11, 20000, 12);
    EXPECT_TRUE(done);
    EXPECT_EQ(layout_overlap(e.context, layout), 0);
    outcomes.push_back(layout);
    used.push_back(budget.used);
  }
  EXPECT_EQ(used[0], used[1]);
  expect_same_places(outcomes[0], outcomes[1]);
}

// What a move weighs a place, worked out the long way: every blocked span of
// the sheet and every span of another item that a span of the part meets
// adds the columns they share (at least one) and kappa.
double cost_span_by_span(const t_prepared& e, const t_overlap_layout& layout, int32_t item, const t_grid_item& at)
{
  const double kappa = std::max(0.5 * e.context.row_columns, 1.0);
  const auto shared = [](int32_t lo, int32_t hi, int32_t a, int32_t b) {
    return a >= hi || b <= lo ? 0 : std::max(1, std::min(hi, b) - std::max(lo, a));
  };
  const t_raster_grid& g = item_grid(e.context, at);
  const t_raster_grid& sheet = *layout.sheets[static_cast<size_t>(at.sheet)].grid;
  double sum = 0;
  for (int32_t k = 0; k < g.num_rows; ++k) {
    const int32_t row = at.row + k;
    for (const t_span& s : g.row(k)) {
      const int32_t lo = s.start + at.column, hi = s.end + at.column;
      for (const t_span& q : sheet.row(row))
        if (const int32_t l = shared(lo, hi, q.start, q.end))
          sum += l + kappa;
      for (size_t j = 0; j < layout.items.size(); ++j) {
        const t_grid_item& other = layout.items[j];
        const t_raster_grid& og = item_grid(e.context, other);
        if (static_cast<int32_t>(j) == item || other.sheet != at.sheet || row < other.row ||
            row >= other.row + og.num_rows)
          continue;
        for (const t_span& o : og.row(row - other.row))
          if (const int32_t l = shared(lo, hi, o.start + other.column, o.end + other.column))
            sum += l + kappa;
      }
    }
  }
  return sum;
}

// A move weighs a place by the rows where something can meet the part: the
// rows of the other items near it, and the sheet's blocked spans where the
// part comes near them. Each case puts a U-shaped part (two spans in most of
// its rows) somewhere on a sheet with a hole in its middle or on a plain
// one, among squares; the weight must be what the long way gives.
TEST(OverlapSearch, APlaceWeighsWhatItsSpansMeet)
{
  std::vector<t_job_part> parts(2, part(rectangle(0, 0, 3, 3), 0));
  parts.push_back(part(polygon({{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}), 0));
  parts.push_back(part(rectangle(0, 0, 3, 3), 0));
  std::vector<t_job_sheet> sheets(2);
  sheets[0].outer = rectangle(0, 0, 20, 10);
  sheets[0].holes.push_back(rectangle(8, 4, 12, 6));
  sheets[1].outer = rectangle(0, 0, 20, 10);
  t_prepared e(parts, sheets);
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0), e.sheet(1)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 15, 6), e.at(2, 0, 0, 6), e.at(3, 1, 5, 5)};
  struct t_case {
    const char* name;
    int32_t sheet;
    double x, y;
    bool meets;
  } cases[] = {
      {"clear of all, below the hole", 0, 4, 0, false},
      {"into the square below", 0, 1, 1, true},
      {"over the hole", 0, 9, 3, true},
      {"beside the hole, on its rows", 0, 3, 4, false},
      {"across the hole's left side", 0, 6, 4, true},
      {"under the hole, its arms around it", 0, 8, 3, true},
      {"at the right side, into the square there", 0, 16, 5, true},
      {"at the left side, into the square there", 0, 0, 2, true},
      {"across the square's lower edge", 0, 14, 4, true},
      {"on the plain sheet, into its square", 1, 6, 6, true},
      {"on the plain sheet, clear", 1, 10, 0, false},
      {"on the plain sheet, against both sides of the square", 1, 4, 4, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_grid_item at = e.at(2, c.sheet, c.x, c.y);
    const double expected = cost_span_by_span(e, layout, 2, at);
    EXPECT_EQ(expected > 0, c.meets);
    EXPECT_NEAR(placement_cost(e.context, layout, 2, at), expected, 1e-9 * std::max(1.0, expected));
  }
}

// Plates 2 high, 10/3 and 20/3 wide, that fill a strip 10 wide side by side
// exactly. On the raster each plate's width is rounded up to whole columns,
// so side by side they meet by a column in each of their rows: the near
// miss that the rounding alone makes.
t_prepared thirds(double resolution = 1)
{
  std::vector<t_job_part> parts;
  parts.push_back(part(rectangle(0, 0, 10.0 / 3.0, 2), 0));
  parts.push_back(part(rectangle(0, 0, 20.0 / 3.0, 2), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 10, 60);
  return t_prepared(parts, sheets, resolution);
}

// The plates of thirds() on the first rows, the narrow one against the left
// border and the wide one against the right.
t_overlap_layout side_by_side(const t_prepared& e)
{
  t_overlap_layout layout;
  layout.sheets = {e.sheet(0)};
  layout.items = {e.at(0, 0, 0, 0), e.at(1, 0, 0, 0)};
  // The right border's first blocked column, and the wide plate's last
  // column plus one.
  int32_t border = std::numeric_limits<int32_t>::max(), reach = 0;
  for (const t_span& sp : layout.sheets[0].grid->row(0))
    if (sp.start > 0)
      border = std::min(border, sp.start);
  for (const t_span& sp : item_grid(e.context, layout.items[1]).spans)
    reach = std::max(reach, sp.end);
  layout.items[1].column = border - reach;
  return layout;
}

// An excused overlap counts for nothing while its two parts stand as they
// stood when it was excused, whichever way round it names them, and so
// does a part's overlap with the border while it stands where that was
// excused; once a part has moved, the overlap counts again, in the total,
// in the list of overlaps and in what a move weighs.
TEST(OverlapSearch, AnOverlapIsExcusedOnlyWhileItsPairStandsAsExcused)
{
  t_prepared e = thirds();
  const t_overlap_layout near = side_by_side(e);
  const std::vector<t_item_overlap> left = layout_overlaps(e.context, near);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].a, 0);
  EXPECT_EQ(left[0].b, 1);
  EXPECT_GT(left[0].columns, 0);
  EXPECT_LE(left[0].columns, 2 * item_grid(e.context, near.items[0]).num_rows);  // a column in each row at most
  const t_grid_item& a = near.items[0];
  const t_grid_item& b = near.items[1];
  const t_excused_overlap as_found{0, 1, a.entry, b.entry, b.row - a.row, b.column - a.column};
  t_excused_overlap elsewhere = as_found;
  elsewhere.columns -= 1;
  // The wide plate a column further out, across the border instead.
  const t_excused_overlap across{1, -1, b.entry, 0, b.row, b.column + 1, 0};
  struct t_case {
    const char* name;
    t_excused_overlap excuse;
    int32_t rows, columns;  // the wide plate moved by
    bool counted;
  } cases[] = {
      {"as found", as_found, 0, 0, false},
      {"named the other way round", {1, 0, b.entry, a.entry, a.row - b.row, a.column - b.column}, 0, 0, false},
      {"the wide plate a row higher", as_found, 1, 0, true},
      {"the wide plate a column further in", as_found, 0, -1, true},
      {"excused a column further in, standing as found", elsewhere, 0, 0, true},
      {"standing where the excuse says", elsewhere, 0, -1, false},
      {"across the border, excused there", across, 0, 1, false},
      {"across the border, the pair excused", as_found, 0, 1, true},
      {"across the border a row higher", across, 1, 1, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_overlap_layout layout = near;
    layout.items[1].row += c.rows;
    layout.items[1].column += c.columns;
    layout.excused = {c.excuse};
    EXPECT_EQ(layout_overlap(e.context, layout) > 0, c.counted);
    EXPECT_EQ(layout_overlaps(e.context, layout).empty(), !c.counted);
    EXPECT_EQ(placement_cost(e.context, layout, 1, layout.items[1]) > 0, c.counted);
  }
}

// The plates of thirds() stacked take 4 rows; on the raster no layout of
// fewer is without overlap, but side by side is a near miss (the plates
// meet, or one meets the border, by a column in each row). The search
// hands it to exact geometry with the pair excused. Refused, the search
// runs exactly as it does without exact geometry; taken, the strip ends at
// the plates' 2 rows with the pair still excused, and a layout keeping an
// excuse never passes for one without overlap.
TEST(OverlapSearch, ANearMissGoesToExactGeometryWithItsPairExcused)
{
  t_prepared e = thirds();
  t_overlap_layout start;
  start.sheets = {e.sheet(0)};
  start.items = {e.at(0, 0, 0, 0), e.at(1, 0, 0, 2)};
  ASSERT_EQ(layout_overlap(e.context, start), 0);
  const t_shortening plain = shorten_on(1, e.context, start, 5, 4000, 10);
  EXPECT_FALSE(plain.done);
  EXPECT_EQ(used_rows(e.context, plain.layout, 0), 4);
  for (const bool valid : {false, true}) {
    SCOPED_TRACE(valid ? "taken" : "refused");
    std::vector<t_overlap_layout> handed;
    std::vector<t_overlap_layout> seen;
    t_search_threads t;
    t_search_pool pool(t);
    t_overlap_layout layout = start;
    t_overlap_budget budget;
    budget.limit = 4000;
    budget.first_attempt_moves = 10;
    const bool done = shorten_sheet(
        e.context, layout, 0, 5, budget, pool, nullptr, [&](const t_overlap_layout& s) { seen.push_back(s); },
        [&](const t_overlap_layout& near) {
          handed.push_back(near);
          return valid;
        });
    ASSERT_FALSE(handed.empty());
    for (const t_overlap_layout& near : handed) {
      EXPECT_EQ(layout_overlap(e.context, near), 0);
      ASSERT_FALSE(near.excused.empty());
      t_overlap_layout unexcused = near;
      unexcused.excused.clear();
      const std::vector<t_item_overlap> left = layout_overlaps(e.context, unexcused);
      ASSERT_FALSE(left.empty());
      EXPECT_LE(left.size(), near.excused.size());
      for (const t_item_overlap& o : left)
        EXPECT_LE(o.columns, 16);
    }
    EXPECT_TRUE(seen.empty());
    if (!valid) {
      EXPECT_FALSE(done);
      expect_same_places(layout, plain.layout);
      EXPECT_EQ(budget.used, plain.budget.used);
      EXPECT_TRUE(layout.excused.empty());
    } else {
      EXPECT_TRUE(done);
      EXPECT_EQ(used_rows(e.context, layout, 0), 2);
      EXPECT_FALSE(layout.excused.empty());
      EXPECT_EQ(layout_overlap(e.context, layout), 0);
    }
  }
}

// Two squares of 4 that overlap by a unit, excused, on the first rows of a
// strip 10 wide, and a third square high above them: lowering it alone
// gives a shorter layout that still keeps the excuse, which exact geometry
// here always refuses. The search must then try that length for real, with
// the pair's overlap counted (it parts them and goes on down to the 8 rows
// of two squares abreast under the third), rather than let the lanes
// through the same excuse in a few moves, attempt after attempt, until the
// work runs out.
TEST(OverlapSearch, AnExcuseExactGeometryRefusesIsNotTakenAgainAndAgain)
{
  std::vector<t_job_part> parts(3, part(rectangle(0, 0, 4, 4), 0));
  std::vector<t_job_sheet> sheets(1);
  sheets[0].outer = rectangle(0, 0, 10, 60);
  t_prepared e(parts, sheets);
  t_overlap_layout start;
  start.sheets = {e.sheet(0)};
  start.items = {e.at(0, 0, 0, 0), e.at(1, 0, 3, 0), e.at(2, 0, 0, 10)};
  const t_grid_item& a = start.items[0];
  const t_grid_item& b = start.items[1];
  start.excused = {{0, 1, a.entry, b.entry, b.row - a.row, b.column - a.column, 0}};
  ASSERT_EQ(layout_overlap(e.context, start), 0);
  ASSERT_EQ(used_rows(e.context, start, 0), 14);
  for (int64_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    t_search_threads t;
    t.count = threads;
    t_search_pool pool(t);
    t_overlap_layout layout = start;
    t_overlap_budget budget;
    budget.limit = 20000;
    budget.first_attempt_moves = 10;
    int refused = 0;
    std::vector<t_overlap_layout> seen;
    const bool done = shorten_sheet(
        e.context, layout, 0, 9, budget, pool, nullptr, [&](const t_overlap_layout& s) { seen.push_back(s); },
        [&](const t_overlap_layout&) {
          ++refused;
          return false;
        });
    EXPECT_TRUE(done);
    EXPECT_GE(refused, 1);
    EXPECT_LE(refused, 8);
    EXPECT_EQ(used_rows(e.context, layout, 0), 8);
    EXPECT_TRUE(layout.excused.empty());
    EXPECT_EQ(layout_overlap(e.context, layout), 0);
    ASSERT_FALSE(seen.empty());
    expect_same_places(seen.back(), layout);
  }
}

// A result sheet (sheet 0) with the layout's placements, for the exact check.
t_nesting_result_sheet sheet_of(const t_nesting_candidate& layout)
{
  t_nesting_result_sheet sheet;
  sheet.sheet_index = 0;
  for (const t_nesting_placement& pl : layout.placements)
    sheet.placements.push_back(position_of(pl));
  return sheet;
}

// The near miss of thirds() in exact geometry: the wide plate, its columns
// rounded, stands a fraction of a column into the narrow one, which is
// touching as far as the exact check can tell, and nothing moves. From a
// thousandth further in it really overlaps: it moves out of the narrow
// plate by no more than it stands in, ends against the sheet's right border
// at the latest, and the layout passes the exact check. A pair that may not
// go where the way out leads (here: above a top below the plates) stays as
// it was. The rows are a twentieth high, as a long strip's finer rows are:
// contacts are found to a thousandth of the slide's tolerance, which
// follows the row height, and that is then below what the exact check can
// see.
TEST(OverlapSearch, ExactGeometryPartsAPairThatMeetsByTheRounding)
{
  t_prepared e = thirds(0.05);
  t_nesting_engine& engine = e.c.engine;
  const double column = 1.0 / engine.scale;
  struct t_case {
    const char* name;
    double in;  // the wide plate moved towards the narrow one by, in units
    double top;
    bool parted;
  } cases[] = {
      {"as the raster has them", 0, 2, true},
      {"a thousandth further in", 0.001, 2, true},
      {"below a top the plates already pass", 0.001, 1, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_overlap_layout near = side_by_side(e);
    t_nesting_candidate layout;
    for (const t_grid_item& it : near.items) {
      const t_nesting_part& p = engine.parts.records[static_cast<size_t>(it.part)];
      layout.placements.push_back(placement_of(p, p.index_grid[static_cast<size_t>(it.entry)], it.column * column,
                                               it.row * engine.parameters.resolution));
    }
    layout.placed_count = 2;
    layout.placements[1].x -= c.in;
    const t_point before[2] = {{layout.placements[0].x, layout.placements[0].y},
                               {layout.placements[1].x, layout.placements[1].y}};
    EXPECT_EQ(overlapping_placements(engine, sheet_of(layout)).empty(), c.in == 0);
    EXPECT_EQ(move_pairs_apart(engine, engine.sheets.records[0], layout, {{0, 1}}, c.top), c.parted);
    EXPECT_EQ(layout.placements[0].x, before[0].x);
    EXPECT_EQ(layout.placements[0].y, before[0].y);
    EXPECT_EQ(layout.placements[1].y, before[1].y);
    if (!c.parted) {
      EXPECT_EQ(layout.placements[1].x, before[1].x);
      continue;
    }
    if (c.in == 0) {
      EXPECT_EQ(layout.placements[1].x, before[1].x);
    }
    EXPECT_GE(layout.placements[1].x, before[1].x);
    EXPECT_LE(layout.placements[1].x, before[1].x + c.in + column);
    EXPECT_LE(layout.placements[1].x, 10 - 20.0 / 3.0 + 1e-9);
    EXPECT_TRUE(overlapping_placements(engine, sheet_of(layout)).empty());
  }
}

}  // namespace
