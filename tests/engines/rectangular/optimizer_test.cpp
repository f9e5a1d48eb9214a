#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>

#include "rect_job_runner.h"

namespace {

int pieces_of_part(const t_test_result& r, int part)
{
  int count = 0;
  for (const auto& sheet : r.sheets)
    for (const auto& piece : sheet.pieces)
      if (piece.part_index == part)
        ++count;
  return count;
}

TEST(RectOptimizer, PlacesEveryPartOfASmallJobOnValidSheets)
{
  t_test_job job;
  job.parts = {{300, 200, 1, rect_not_set, 6}, {150, 120, 1, rect_not_set, 7}, {410, 90, 0, rect_not_set, 3}};
  job.stock = {{1000, 500, {}, 3}};
  job.kerf = 4;
  for (int level : {1, 10}) {
    SCOPED_TRACE(level);
    job.level = level;
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    EXPECT_EQ(r.placed, r.part_count);
  }
}

// Trims on every edge with a kerf and break sizes: nothing may land in a trim
// and every pair of pieces keeps a kerf apart.
TEST(RectOptimizer, HonoursTrimsAndKerfOnBothAxes)
{
  struct t_case {
    const char* name;
    t_rect_sides trim;
    int kerf, brk;
  };
  const t_case cases[] = {
      {"far trims", {0, 0, 20, 20}, 3, 0},
      {"near trims", {15, 12, 0, 0}, 3, 10},
      {"all four", {2, 2, 7, 9}, 4, 10},
      {"no kerf", {5, 5, 5, 5}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_test_job job;
    // 600 x 498 leaves 2 units across a width of 500, less than a 20 trim.
    job.parts = {{600, 498, 0}, {300, 200, 1, rect_not_set, 4}, {695, 150, 1}, {97, 83, 1, rect_not_set, 9}};
    job.stock = {{1000, 500, c.trim, 4}};
    job.kerf = c.kerf;
    job.break_width = c.brk;
    job.break_length = c.brk;
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  }
}

TEST(RectOptimizer, PartThatWouldReachIntoTheTrimStaysUnplaced)
{
  t_test_job job;
  job.parts = {{600, 498, 0}};
  job.stock = {{1000, 500, {0, 0, 20, 0}}};
  job.kerf = 3;
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 0);
  EXPECT_TRUE(r.sheets.empty());
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

// A part set with "must not rotate" keeps that on grained and ungrained
// sheets: it fits only turned, so it must stay unplaced.
TEST(RectOptimizer, PartThatMustNotRotateIsNeverTurned)
{
  for (std::uint8_t sheet_grain : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}, rect_not_set}) {
    SCOPED_TRACE(static_cast<int>(sheet_grain));
    t_test_job job;
    job.parts = {{400, 900, 0}, {300, 200, 0, rect_not_set, 2}};
    job.stock = {{1000, 500, {}, 1, 0, sheet_grain}};
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(pieces_of_part(r, 0), 0);
    EXPECT_EQ(r.placed, 2);
    for (const auto& sheet : r.sheets)
      for (const auto& piece : sheet.pieces)
        EXPECT_EQ(piece.rotated, 0);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  }
}

TEST(RectOptimizer, GrainDecidesTheOrientationOfGrainedParts)
{
  t_test_job job;
  // Grain 2 on a grain-1 sheet must be turned; grain 1 must not be.
  job.parts = {{200, 100, 1, 2, 3}, {200, 100, 1, 1, 3}};
  job.stock = {{1000, 500, {}, 1, 0, 1}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 6);
  for (const auto& piece : r.sheets.at(0).pieces)
    EXPECT_EQ(piece.rotated, piece.part_index < 3 ? 1 : 0);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

// Two sheets of one size: the first has a trim (or grain) that keeps the
// part off, the second takes it. The first must not stand in for the second.
TEST(RectOptimizer, SheetOfTheSameSizeButOtherTrimOrGrainIsStillTried)
{
  {
    SCOPED_TRACE("trim");
    t_test_job job;
    job.parts = {{900, 400, 0}};
    job.stock = {{1000, 500, {0, 0, 0, 150}}, {1000, 500, {}}};
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, 1);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  }
  {
    SCOPED_TRACE("grain");
    t_test_job job;
    job.parts = {{900, 400, 1, 1}};
    job.stock = {{1000, 500, {}, 1, 0, 2}, {1000, 500, {}, 1, 0, 1}};
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, 1);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  }
}

TEST(RectOptimizer, IdenticalSheetsTakeRepeatsOfOneLayoutAndEachPartOnce)
{
  t_test_job job;
  // Four parts fill a sheet exactly; ten parts need 2.5 sheets.
  job.parts = {{500, 250, 0, rect_not_set, 10}};
  job.stock = {{1000, 500, {}, 3}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 10);
  EXPECT_EQ(r.sheets.size(), 3U);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

TEST(RectOptimizer, PrioritySheetsAreUsedFirst)
{
  t_test_job job;
  job.parts = {{300, 300, 0, rect_not_set, 2}, {800, 800, 0}};
  job.stock = {{1000, 1000, {}, 1, 2}, {600, 600, {}, 1, 1}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 3);
  ASSERT_EQ(r.sheets.size(), 2U);
  EXPECT_EQ(r.sheets[0].stock_index, 1);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

TEST(RectOptimizer, SizesBelowOneAreRefusedAndReportedUnplaced)
{
  t_rectangular_optimizer o;
  set_rect_part_count(o, 3);
  EXPECT_FALSE(set_rect_part_with_rotation(o, 0, 0, 100, 1, 1));
  EXPECT_FALSE(set_rect_part_with_rotation(o, 1, 100, -5, 1, 2));
  EXPECT_TRUE(set_rect_part_with_rotation(o, 2, 100, 100, 1, 3));
  EXPECT_FALSE(set_rect_part_with_rotation(o, 3, 100, 100, 1, 4));

  t_test_job job;
  job.parts = {{0, 100}, {100, -5}, {100, 100}};
  job.stock = {{1000, 500}, {-1000, 500}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 1);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

// Every piece and stock sheet has a record of its own: a count beyond the
// cap is refused before anything is allocated, and drops the records set
// before, so a later run finds no job rather than half of one.
TEST(RectOptimizer, CountsBeyondTheCapAreRefusedWithoutRecords)
{
  struct t_case {
    const char* name;
    int count;
    bool taken;
  };
  const t_case cases[] = {
      {"a few", 3, true},
      {"none", 0, true},
      {"one past the cap", rect_record_cap + 1, false},
      {"a thousand million", 1'000'000'000, false},
      {"largest int", INT_MAX, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_rectangular_optimizer o;
    set_rect_part_count(o, 2);
    set_rect_stock_count(o, 2);
    EXPECT_EQ(set_rect_part_count(o, c.count), c.taken);
    EXPECT_EQ(set_rect_stock_count(o, c.count), c.taken);
    int parts = -1, sheets = -1;
    get_rect_part_count(o, parts);
    get_rect_stock_count(o, sheets);
    EXPECT_EQ(parts, c.taken ? c.count : 0);
    EXPECT_EQ(sheets, c.taken ? c.count : 0);
    EXPECT_EQ(set_rect_part_with_rotation(o, 0, 10, 10, 1, 1), c.taken && c.count > 0);
  }
  t_rectangular_optimizer busy;
  busy.idle.store(false);
  EXPECT_FALSE(set_rect_part_count(busy, 3));
  busy.idle.store(true);
}

TEST(RectOptimizer, JobWithoutPartsOrStockCallsNoNotification)
{
  t_test_job job;
  job.stock = {{1000, 500}};
  EXPECT_FALSE(run_test_job(job).notified);
  job.stock.clear();
  job.parts = {{10, 10}};
  EXPECT_FALSE(run_test_job(job).notified);
}

TEST(RectOptimizer, JobWhosePartsFitNoSheetReportsNoSheets)
{
  t_test_job job;
  job.parts = {{2000, 100, 1, rect_not_set, 2}};
  job.stock = {{1000, 500}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 0);
  EXPECT_TRUE(r.sheets.empty());
}

t_test_job mixed_job()
{
  t_test_job job;
  job.parts = {{310, 220, 1, rect_not_set, 5},
               {170, 95, 1, rect_not_set, 9},
               {440, 130, 1, rect_not_set, 4},
               {90, 90, 1, rect_not_set, 6}};
  job.stock = {{1000, 600, {}, 4}};
  job.kerf = 3;
  return job;
}

// The same job and seed give the same layout, for every strategy that
// cuts. Large seeds wrap, not overflow.
TEST(RectOptimizer, RunsAreRepeatable)
{
  for (int engine : {0, 2}) {
    SCOPED_TRACE(engine);
    auto job = mixed_job();
    job.engine = engine;
    job.level = 5;
    const auto first = run_test_job(job);
    const auto second = run_test_job(job);
    EXPECT_FALSE(first.sheets.empty());
    EXPECT_TRUE(same_layouts(first, second));
    job.seed = INT_MAX;
    const auto wrapped = run_test_job(job);
    EXPECT_TRUE(wrapped.violations.empty()) << describe_violations(wrapped.violations);
  }
}

int progress_calls = 0;

void stop_on_third_progress(void* data)
{
  auto* o = static_cast<t_rectangular_optimizer*>(data);
  if (++progress_calls >= 3)
    set_rect_idle(*o);
}

TEST(RectOptimizer, StopReturnsTheBestLayoutSoFarAndRestoresTheSettings)
{
  for (int engine : {0, 1, 2}) {
    SCOPED_TRACE(engine);
    auto job = mixed_job();
    job.engine = engine;
    job.level = 50;
    job.seed = 17;
    job.break_length = 7;  // the width stays unset
    job.progress = stop_on_third_progress;
    progress_calls = 0;
    t_rectangular_optimizer o;
    const auto r = run_test_job(job, o);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, r.part_count);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    EXPECT_EQ(o.parameters.random_seed, 17);
    EXPECT_EQ(o.parameters.minimal_break_width, -1);
    EXPECT_EQ(o.parameters.minimal_break_length_2d, 7);
    EXPECT_TRUE(o.idle.load());
  }
}

void stop_at_first_progress(void* data)
{
  set_rect_idle(*static_cast<t_rectangular_optimizer*>(data));
}

// A stop at the first progress report, while the searches of a job of many
// different pieces at a high level have barely begun, ends the run with
// every piece placed on sheets that pass the checker: with the staged
// search, and with the strategies' own searches (contour, strips one piece
// deep).
TEST(RectOptimizer, AStopInTheSearchesKeepsEveryPiecePlaced)
{
  std::mt19937 generator(29);
  t_test_job job;
  for (int i = 0; i < 150; ++i)
    job.parts.push_back({20 + static_cast<int>(generator() % 400), 20 + static_cast<int>(generator() % 300), 1});
  job.stock = {{1200, 800, {}, 150}};
  job.kerf = 3;
  job.level = 100;
  job.progress = stop_at_first_progress;
  for (const auto& [engine, single_piece] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{1, 0}, std::pair{2, 1}}) {
    SCOPED_TRACE(engine * 10 + single_piece);
    job.engine = engine;
    job.single_piece = single_piece;
    t_rectangular_optimizer o;
    const auto r = run_test_job(job, o);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, r.part_count);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    EXPECT_TRUE(o.idle.load());
  }
}

TEST(RectOptimizer, SettersClampAndAreIgnoredDuringARun)
{
  t_rectangular_optimizer o;
  set_rect_first_direction_multi_stages(o, 7);
  EXPECT_EQ(o.parameters.first_direction_multi_stages, 2);
  set_rect_waste_type(o, 1);
  set_rect_waste_type(o, 5);
  EXPECT_EQ(o.parameters.waste_type, 1);
  set_rect_number_of_stages(o, 0);
  EXPECT_EQ(o.parameters.number_of_stages, 2);
  set_rect_optimization_level(o, -3);
  EXPECT_EQ(o.parameters.optimization_level, 1);
  set_rect_cutter_thickness(o, -4);
  EXPECT_EQ(o.parameters.cutter_thickness, 0);
  EXPECT_STREQ(rect_optimizer_version_text(o), "4.7.7.0");

  o.idle.store(false);
  set_rect_cutter_thickness(o, 9);
  set_rect_random_seed(o, 42);
  EXPECT_EQ(o.parameters.cutter_thickness, 0);
  EXPECT_EQ(o.parameters.random_seed, 42);
  int count = -1;
  get_rect_result_sheet_count(o, count);
  EXPECT_EQ(count, 0);
  o.idle.store(true);
}

// Many small parts on one sheet: the layouts grow far beyond the area bound
// of a few parts, and nothing may be written past any array.
TEST(RectOptimizer, ManySmallPartsStayWithinTheirArrays)
{
  t_test_job job;
  job.parts = {{10, 10, 1, rect_not_set, 600}, {7, 13, 1, rect_not_set, 50}};
  job.stock = {{300, 200, {}, 2}};
  job.kerf = 1;
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 650);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

TEST(RectOptimizer, ResultsAreReadableOnlyInsideTheNotification)
{
  t_rectangular_optimizer o;
  const auto r = run_test_job(mixed_job(), o);
  ASSERT_TRUE(r.notified);
  int count = -1;
  get_rect_result_sheet_count(o, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(o.parts.count(), 0);
  EXPECT_EQ(o.stock.count(), 0);
}

}  // namespace

namespace {

// A real sheet at scale 100: areas and kerf products exceed 32 bits. The
// layout must stay valid and be the unscaled layout scaled.
TEST(RectOptimizer, ScaledSheetsGiveTheScaledLayout)
{
  for (int engine : {0, 1, 2}) {
    SCOPED_TRACE(engine);
    t_test_job small;
    small.engine = engine;
    small.parts = {{600, 400, 1, rect_not_set, 7}, {355, 290, 1, rect_not_set, 5}, {1200, 300, 0, rect_not_set, 2}};
    small.stock = {{2800, 2070, {0, 0, 10, 10}, 2}};
    small.kerf = 4;
    t_test_job big = small;
    for (auto& p : big.parts) {
      p.length *= 100;
      p.width *= 100;
    }
    for (auto& s : big.stock) {
      s.length *= 100;
      s.width *= 100;
      s.trim.bottom *= 100;
      s.trim.right *= 100;
    }
    big.kerf *= 100;
    const auto a = run_test_job(small);
    const auto b = run_test_job(big);
    ASSERT_TRUE(b.notified);
    EXPECT_TRUE(b.violations.empty()) << describe_violations(b.violations);
    ASSERT_EQ(a.sheets.size(), b.sheets.size());
    for (std::size_t s = 0; s < a.sheets.size(); ++s) {
      ASSERT_EQ(a.sheets[s].pieces.size(), b.sheets[s].pieces.size());
      for (std::size_t p = 0; p < a.sheets[s].pieces.size(); ++p) {
        EXPECT_EQ(a.sheets[s].pieces[p].x1 * 100, b.sheets[s].pieces[p].x1);
        EXPECT_EQ(a.sheets[s].pieces[p].y1 * 100, b.sheets[s].pieces[p].y1);
      }
    }
  }
}

}  // namespace
