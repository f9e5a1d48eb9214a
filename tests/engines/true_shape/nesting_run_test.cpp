#include "engines/true_shape/nesting_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "nesting_job.h"

namespace {

using namespace nesting_job;
using namespace true_shape_shapes;

t_job_part part(t_shape outer, double step = 90, bool mirror = false, std::vector<t_shape> holes = {})
{
  t_job_part p;
  p.outer = std::move(outer);
  p.step = step;
  p.mirror = mirror;
  p.holes = std::move(holes);
  return p;
}

t_job_sheet sheet(t_shape outer, std::vector<t_shape> holes = {})
{
  t_job_sheet s;
  s.outer = std::move(outer);
  s.holes = std::move(holes);
  return s;
}

// A mixed job: an L with an arc corner, a frame with a square hole that a
// small part fits into, slots with round ends, a disc with a hole, small
// squares; on a sheet with a round hole and a second plain sheet.
struct t_mixed {
  std::vector<t_job_part> parts;
  std::vector<t_job_sheet> sheets;
  t_mixed()
  {
    parts.push_back(part(
        polygon({{0, 0}, {30, 0}, {30, 10}, {14, 10, true, true, 14, 14}, {10, 14}, {10, 18}, {0, 18}}), 90, true));
    std::vector<t_shape> frame_hole;
    frame_hole.push_back(rectangle(5, 5, 20, 20));
    parts.push_back(part(rectangle(0, 0, 25, 25), 90, false, std::move(frame_hole)));
    for (int i = 0; i < 3; ++i)
      parts.push_back(part(stadium(0, 14, 3, 3), 45));
    std::vector<t_shape> disc_hole;
    disc_hole.push_back(circle(0, 0, 3));
    parts.push_back(part(circle(0, 0, 8), 90, false, std::move(disc_hole)));
    for (int i = 0; i < 4; ++i)
      parts.push_back(part(rectangle(0, 0, 8, 8), 90));
    std::vector<t_shape> sheet_holes;
    sheet_holes.push_back(circle(30, 20, 6));
    sheets.push_back(sheet(rectangle(0, 0, 70, 45), std::move(sheet_holes)));
    sheets.push_back(sheet(rectangle(0, 0, 70, 45)));
  }
};

TEST(NestingRun, EveryCornerAndCutterGivesValidLayouts)
{
  const t_mixed job;
  for (int cutter_type = 0; cutter_type < 2; ++cutter_type)
    for (int corner = 0; corner < 4; ++corner)
      for (int direction = 0; direction < 2; ++direction) {
        t_job_settings s;
        s.level = 3;
        s.cutter = cutter_type == 0 ? 0.5 : 1.0;
        s.cutter_type = cutter_type;
        s.corner = corner;
        s.direction = direction;
        s.resolution = 0.5;
        const t_outcome out = run(job.parts, job.sheets, s);
        const std::string where = "type " + std::to_string(cutter_type) + " corner " + std::to_string(corner) +
                                  " direction " + std::to_string(direction);
        ASSERT_TRUE(out.finished) << where;
        EXPECT_EQ(out.placed, placed_in_sheets(out)) << where;
        EXPECT_EQ(out.placed, static_cast<int32_t>(job.parts.size())) << where;
        std::set<int32_t> seen;
        for (const auto& r : out.sheets)
          for (const auto& p : r.placements)
            EXPECT_TRUE(seen.insert(p.index).second) << where << ": part placed twice";
        EXPECT_EQ(check(out, job.sheets, s), "") << where;
      }
}

std::vector<std::tuple<int32_t, int32_t, double, double, int32_t>> layout_of(const t_outcome& out)
{
  std::vector<std::tuple<int32_t, int32_t, double, double, int32_t>> v;
  for (const auto& r : out.sheets)
    for (const auto& p : r.placements)
      v.emplace_back(r.sheet_index, p.index, p.offset_x, p.offset_y, p.rotation_index * 2 + p.mirrored);
  return v;
}

// The layout depends on the input, the parameters and the seed only: not on
// the number of threads, nor on whether the threads could be started.
TEST(NestingRun, SameLayoutWhateverTheThreads)
{
  const t_mixed job;
  t_job_settings s;
  s.level = 30;
  s.seed = 5;
  s.cutter = 0.5;
  s.threads = 1;
  const t_outcome one = run(job.parts, job.sheets, s);
  s.threads = 4;
  const t_outcome four = run(job.parts, job.sheets, s);
  std::atomic<int> refused{0};
  const t_outcome none = run(job.parts, job.sheets, s, [&](std::thread&, std::function<void()>) {
    ++refused;
    return false;
  });
  int started = 0;
  const t_outcome some = run(job.parts, job.sheets, s, [&](std::thread& t, std::function<void()> body) {
    if (started++ % 2 == 0)
      return false;
    return start_search_thread(t, std::move(body));
  });
  EXPECT_GT(refused.load(), 0);
  EXPECT_EQ(layout_of(one), layout_of(four));
  EXPECT_EQ(layout_of(one), layout_of(none));
  EXPECT_EQ(layout_of(one), layout_of(some));
  EXPECT_EQ(one.placed, static_cast<int32_t>(job.parts.size()));
  EXPECT_EQ(check(four, job.sheets, s), "");
}

// Threads are kept idle between runs and handed to the next run that asks for
// as many; runs at the same time each get their own. Runs one after the other
// and side by side, with thread counts that take a kept pool, replace it or
// need none, all give the one-thread layout.
TEST(NestingRun, KeptThreadsServeLaterAndSimultaneousRuns)
{
  const t_mixed job;
  t_job_settings s;
  s.level = 20;
  s.seed = 11;
  s.cutter = 0.5;
  s.threads = 1;
  const auto expected = layout_of(run(job.parts, job.sheets, s));
  for (int64_t threads : {4, 4, 3, 4, 1, 4}) {
    s.threads = threads;
    EXPECT_EQ(layout_of(run(job.parts, job.sheets, s)), expected) << threads << " threads";
  }
  s.threads = 4;
  std::vector<t_outcome> outcomes(4);
  std::vector<std::thread> runs;
  for (size_t i = 0; i < outcomes.size(); ++i)
    runs.emplace_back([&, i] {
      t_job_settings own = s;
      own.threads = i % 2 == 0 ? 4 : 2;
      outcomes[i] = run(job.parts, job.sheets, own);
    });
  for (std::thread& t : runs)
    t.join();
  for (const t_outcome& out : outcomes)
    EXPECT_EQ(layout_of(out), expected);
}

// Five circles of radius 10 on 50 x 100: staggered rows reach 54.64 high,
// square rows 60; the packing is evaluated and competes with the search.
TEST(NestingRun, StaggeredCirclePackingWins)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 5; ++i)
    parts.push_back(part(circle(0, 0, 10), 0));
  std::vector<t_job_sheet> sheets;
  sheets.push_back(sheet(rectangle(0, 0, 50, 100)));
  t_job_settings s;
  s.level = 1;
  const t_outcome out = run(parts, sheets, s);
  ASSERT_EQ(out.placed, 5);
  double top = 0;
  for (const auto& p : out.sheets[0].placements)
    top = std::max(top, p.circle->center.y + p.circle->radius);
  EXPECT_NEAR(top, 20 + 2 * 10 * std::sqrt(3.0), 1e-6);
  EXPECT_EQ(check(out, sheets, s), "");
}

// Ten identical parts, three identical sheets that hold four each: the second
// sheet repeats the first layout, the third holds the last two.
TEST(NestingRun, LayoutRepeatsOnIdenticalSheets)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 10; ++i)
    parts.push_back(part(rectangle(0, 0, 10, 10), 0));
  std::vector<t_job_sheet> sheets;
  for (int i = 0; i < 3; ++i)
    sheets.push_back(sheet(rectangle(0, 0, 20, 20)));
  t_job_settings s;
  s.level = 2;
  const t_outcome out = run(parts, sheets, s);
  ASSERT_EQ(out.sheets.size(), 3u);
  EXPECT_EQ(out.sheets[0].placements.size(), 4u);
  EXPECT_EQ(out.sheets[1].placements.size(), 4u);
  EXPECT_EQ(out.sheets[2].placements.size(), 2u);
  EXPECT_EQ(out.placed, 10);
  std::set<int32_t> seen;
  for (const auto& r : out.sheets)
    for (const auto& p : r.placements)
      EXPECT_TRUE(seen.insert(p.index).second);
  EXPECT_EQ(check(out, sheets, s), "");
}

// The sheet has room for the frame only: the squares fit just when they go
// into the frame's hole, with the cutter's clearance kept there too.
TEST(NestingRun, PartsGoIntoHolesOfOtherParts)
{
  for (int cutter_type = 0; cutter_type < 2; ++cutter_type) {
    std::vector<t_job_part> parts;
    std::vector<t_shape> hole;
    hole.push_back(rectangle(5, 5, 21, 21));
    parts.push_back(part(rectangle(0, 0, 26, 26), 0, false, std::move(hole)));
    for (int i = 0; i < 4; ++i)
      parts.push_back(part(rectangle(0, 0, 6, 6), 0));
    std::vector<t_job_sheet> sheets;
    sheets.push_back(sheet(rectangle(0, 0, 28, 28)));
    t_job_settings s;
    s.level = 10;
    s.cutter = cutter_type == 0 ? 0.5 : 1.0;
    s.cutter_type = cutter_type;
    s.resolution = 0.25;
    const t_outcome out = run(parts, sheets, s);
    EXPECT_EQ(out.placed, 5) << "cutter type " << cutter_type;
    EXPECT_EQ(check(out, sheets, s), "") << "cutter type " << cutter_type;
  }
}

// Straight-edged parts whose sides line up (rectangles, Ls, right
// triangles, at 90 degree steps) on rows as coarse as the sizes: the slide
// into contact has a tolerance of a few hundredths here, and parts side by
// side are where a tolerance can let one sink into the other. Every layout,
// at several seeds and levels, passes the checker at a millionth of the
// sheet.
TEST(NestingRun, StraightEdgedPartsSideBySideNeverOverlap)
{
  std::vector<t_job_part> parts;
  for (int i = 0; i < 4; ++i) {
    parts.push_back(part(rectangle(0, 0, 7.5, 4), 90));
    parts.push_back(part(polygon({{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 6.5}, {0, 6.5}}), 90));
    parts.push_back(part(polygon({{0, 0}, {6, 0}, {0, 4.5}}), 90));
  }
  std::vector<t_job_sheet> sheets;
  sheets.push_back(sheet(rectangle(0, 0, 20, 120)));
  for (int seed = 0; seed < 3; ++seed)
    for (int level : {1, 20}) {
      t_job_settings s;
      s.seed = seed;
      s.level = level;
      s.resolution = 1.0;
      const t_outcome out = run(parts, sheets, s);
      const std::string where = "seed " + std::to_string(seed) + " level " + std::to_string(level);
      EXPECT_EQ(out.placed, static_cast<int32_t>(parts.size())) << where;
      EXPECT_EQ(check(out, sheets, s), "") << where;
    }
}

// A strip: a sheet 30 wide and long enough for anything, with parts of
// several shapes. The used length is the highest point of any piece.
struct t_strip {
  std::vector<t_job_part> parts;
  std::vector<t_job_sheet> sheets;
  t_strip()
  {
    for (int i = 0; i < 4; ++i) {
      parts.push_back(part(polygon({{0, 0}, {12, 0}, {0, 7}}), 90));
      parts.push_back(part(polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 9}, {0, 9}}), 90));
    }
    for (int i = 0; i < 3; ++i)
      parts.push_back(part(rectangle(0, 0, 9, 5), 90));
    parts.push_back(part(stadium(0, 8, 3, 3), 90));
    sheets.push_back(sheet(rectangle(0, 0, 30, 200)));
  }
};

double used_length(const t_outcome& out)
{
  double top = 0;
  for (const auto& r : out.sheets)
    for (const auto& p : r.placements)
      top = std::max(top, checked_region_of(p).outer.bounds()->max_y);
  return top;
}

// The level sets how long the improvement phase runs: a higher level runs
// the same search further, so its layout is never longer, and at some
// level it is shorter than the starting layout. Below 100 the levels bound
// the work, a new project's among them; 100 and above do not.
TEST(NestingRun, HigherLevelsNeverGiveLongerLayouts)
{
  const t_strip job;
  t_job_settings s;
  s.seed = 9;
  s.resolution = 0.5;
  s.threads = 2;
  double previous = 1e9, first = 0;
  for (int level : {1, 5, 30, new_project_nesting_level, 150}) {
    s.level = level;
    const t_outcome out = run(job.parts, job.sheets, s);
    ASSERT_EQ(out.placed, static_cast<int32_t>(job.parts.size())) << "level " << level;
    EXPECT_EQ(check(out, job.sheets, s), "") << "level " << level;
    const double length = used_length(out);
    EXPECT_LE(length, previous + 1e-9) << "level " << level;
    previous = length;
    if (level == 1)
      first = length;
  }
  EXPECT_LT(previous, first - 0.5);
}

// Five plates cut from a 30 x 20 block, offered to a strip 30 wide: the
// level a user runs by default puts them back together, at the block's
// length, with nothing left between them.
TEST(NestingRun, TheDefaultLevelClosesATilingOfTheStrip)
{
  const double sizes[][2] = {{17, 9}, {13, 9}, {11, 11}, {19, 6}, {19, 5}};
  std::vector<t_job_part> parts;
  for (const auto& size : sizes)
    parts.push_back(part(rectangle(0, 0, size[0], size[1]), 90));
  std::vector<t_job_sheet> sheets;
  sheets.push_back(sheet(rectangle(0, 0, 30, 200)));
  t_job_settings s;
  s.level = 100;
  s.resolution = 0.5;
  s.threads = 4;
  const t_outcome out = run(parts, sheets, s);
  ASSERT_EQ(out.placed, static_cast<int32_t>(parts.size()));
  EXPECT_EQ(check(out, sheets, s), "");
  EXPECT_NEAR(used_length(out), 20.0, 1e-6);
}

// Small sheets that take several: L shapes, triangles and bars.
struct t_small_sheets {
  std::vector<t_job_part> parts;
  std::vector<t_job_sheet> sheets;
  t_small_sheets()
  {
    for (int i = 0; i < 4; ++i) {
      parts.push_back(part(polygon({{0, 0}, {14, 0}, {14, 5}, {5, 5}, {5, 11}, {0, 11}}), 90));
      parts.push_back(part(polygon({{0, 0}, {13, 0}, {0, 9}}), 90));
      parts.push_back(part(rectangle(0, 0, 16, 4), 90));
    }
    for (int i = 0; i < 5; ++i)
      sheets.push_back(sheet(rectangle(0, 0, 30, 20)));
  }
};

// Sheets used, then the used length of the last one: what a run makes
// smaller, in that order.
std::pair<size_t, double> sheets_and_last_length(const t_outcome& out)
{
  double top = 0;
  if (!out.sheets.empty())
    for (const auto& p : out.sheets.back().placements)
      top = std::max(top, checked_region_of(p).outer.bounds()->max_y);
  return {out.sheets.size(), top};
}

// On sheets, as on a strip, more effort never ends worse: never more
// sheets, and with as many, never a longer last sheet. Every level's layout
// is whole and valid.
TEST(NestingRun, HigherLevelsNeverUseMoreSheetsNorALongerLastSheet)
{
  const t_mixed mixed;
  const t_small_sheets small;
  const t_strip strip;
  struct t_case {
    const char* name;
    const std::vector<t_job_part>* parts;
    const std::vector<t_job_sheet>* sheets;
  };
  const t_case cases[] = {{"mixed job on two sheets", &mixed.parts, &mixed.sheets},
                          {"small sheets", &small.parts, &small.sheets},
                          {"strip", &strip.parts, &strip.sheets}};
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.name);
    t_job_settings s;
    s.seed = 3;
    s.resolution = 0.5;
    s.threads = 2;
    std::pair<size_t, double> previous{1000, 1e9};
    for (int level : {1, 3, 20, 100}) {
      SCOPED_TRACE(testing::Message() << "level " << level);
      s.level = level;
      const t_outcome out = run(*k.parts, *k.sheets, s);
      ASSERT_EQ(out.placed, static_cast<int32_t>(k.parts->size()));
      EXPECT_EQ(check(out, *k.sheets, s), "");
      const std::pair<size_t, double> now = sheets_and_last_length(out);
      EXPECT_LE(now.first, previous.first);
      if (now.first == previous.first) {
        EXPECT_LE(now.second, previous.second + 1e-9);
      }
      previous = now;
    }
  }
}

// The exact fill's bound per sheet never falls as the level rises: the
// level's corners; below level 100 a bound on their work, which the
// corners of the lowest levels are looked at whatever; from level 100 on
// the corners alone. Up to level 5 the work bound never ends a search
// before its corners do.
TEST(NestingRun, TheExactFillsBoundGrowsWithTheLevel)
{
  t_nesting_engine engine;
  // Without a work bound every corner is sure.
  const auto work_of = [](const t_corner_bound& b) { return b.work == 0 ? UINT64_MAX : b.work; };
  const auto sure_of = [](const t_corner_bound& b) { return b.work == 0 ? b.nodes : b.sure_nodes; };
  t_corner_bound before{0, 1, 0};
  for (int32_t level : {1, 2, 5, 6, 50, 99, 100, 101, 1000}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    engine.parameters.optimization_level = level;
    const t_corner_bound bound = fill_bound(engine);
    EXPECT_EQ(bound.nodes, 200u * static_cast<uint64_t>(level));
    EXPECT_EQ(bound.work == 0, level >= 100);
    if (level <= 5) {
      EXPECT_GE(sure_of(bound), bound.nodes);
    }
    EXPECT_GE(bound.nodes, before.nodes);
    EXPECT_GE(work_of(bound), work_of(before));
    EXPECT_GE(sure_of(bound), sure_of(before));
    before = bound;
  }
}

// A plate 10 x 3.5 with a notch 6 x 1.5 cut into its side from y = 1,
// and a bar that fills the notch exactly: on rows 1 high the bar cannot go
// into the notch.
t_shape notched_plate()
{
  return polygon({{0, 0}, {10, 0}, {10, 1}, {4, 1}, {4, 2.5}, {10, 2.5}, {10, 3.5}, {0, 3.5}});
}

t_shape notch_bar()
{
  return rectangle(0, 0, 6, 1.5);
}

// What the rows add to a part: the rows of the plate's notch block its
// whole width, 8 more than its 26 on rows 1 high, and the bar 1.5 high takes
// two whole rows; on rows half as high both are exact, and so is a plain
// rectangle on whole rows.
TEST(NestingRun, RasterLossIsWhatTheRowsAddToTheParts)
{
  const t_shape plate = notched_plate();
  struct t_case {
    const char* name;
    t_shape shape;
    double resolution;
    double loss;
  };
  const t_case cases[] = {{"plate, rows 1", plate, 1, 8.0 / 26.0},
                          {"plate, rows 0.5", plate, 0.5, 0},
                          {"bar, rows 1", notch_bar(), 1, 3.0 / 9.0},
                          {"bar, rows 0.5", notch_bar(), 0.5, 0},
                          {"square, rows 1", rectangle(0, 0, 4, 4), 1, 0}};
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.name);
    t_nesting_component c;
    init_nesting_component(c);
    t_job_settings s;
    s.resolution = k.resolution;
    feed(c, {part(k.shape, 180)}, {sheet(rectangle(0, 0, 10, 60))}, s);
    c.engine.stop_flag = false;
    c.engine.ended_flag = false;
    ASSERT_TRUE(prepare_nesting_input(c.engine, nullptr));
    t_overlap_context context;
    context.parts = &c.engine.parts;
    context.search_grids = &c.engine.orientation_grids;
    context.paint_grids = &c.engine.orientation_grids;
    t_overlap_layout layout;
    layout.items.push_back(t_grid_item{0, 0, 0, 0, 0});
    EXPECT_NEAR(raster_loss(c.engine, context, layout), k.loss, 1e-6);
    destroy_nesting_component(c);
  }
}

// The notched plate and its bar, on a strip 10 wide, lose nearly a third
// of their area to rows 1 high: at every level, a new project's and the
// lowest among them, the strip is improved on rows half as high from the
// start; the engine ends on the run's rows again, and the layout comes
// back whole, valid, closed at 3.5 and the same on one thread and on
// three. Just above level 100 the strip is shortened again from the run's
// rows and then on finer ones, and the block, closed on half rows first,
// is kept.
TEST(NestingRun, AStripImprovedOnFinerRowsComesBackWholeAtEveryLevel)
{
  const std::vector<t_job_part> parts = {part(notched_plate(), 180), part(notch_bar(), 180)};
  const std::vector<t_job_sheet> sheets = {sheet(rectangle(0, 0, 10, 60))};
  for (int level : {5, new_project_nesting_level, 100, 110}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    t_job_settings s;
    s.resolution = 1;
    s.level = level;
    t_outcome one;
    {
      t_nesting_component c;
      init_nesting_component(c);
      t_reader reader{&c, &one};
      c.finished_notification = {read_results, &reader};
      feed(c, parts, sheets, s);
      run_nesting(c, nullptr, nullptr);
      EXPECT_EQ(c.engine.parameters.resolution, 1.0);
      for (const t_raster_grid_array* grids : {&c.engine.sheet_grids, &c.engine.orientation_grids})
        for (const t_raster_grid& g : *grids)
          EXPECT_EQ(g.step, 1.0);
      destroy_nesting_component(c);
    }
    ASSERT_EQ(one.placed, 2);
    EXPECT_EQ(check(one, sheets, s), "");
    EXPECT_NEAR(used_length(one), 3.5, 1e-6);
    s.threads = 3;
    const t_outcome three = run(parts, sheets, s);
    EXPECT_EQ(layout_of(one), layout_of(three));
  }
}

// Above the default level a strip is nested from the run's seed and the
// next ones side by side, and the shortest layout kept. Each case is a strip
// and a seed whose own run ends longer than the run of one of the next
// seeds (found by running the seeds one by one): the run keeps the shorter
// layout, whole and valid. The layout is the same when no thread can be
// started and the seeds run one after the other.
TEST(NestingRun, AboveTheDefaultLevelTheShortestOfSeveralSeedsIsKept)
{
  const t_strip strip;
  std::vector<t_job_part> straight;
  for (int i = 0; i < 4; ++i) {
    straight.push_back(part(rectangle(0, 0, 7.5, 4), 90));
    straight.push_back(part(polygon({{0, 0}, {8, 0}, {8, 3}, {3, 3}, {3, 6.5}, {0, 6.5}}), 90));
    straight.push_back(part(polygon({{0, 0}, {6, 0}, {0, 4.5}}), 90));
  }
  std::vector<t_job_sheet> narrow;
  narrow.push_back(sheet(rectangle(0, 0, 20, 120)));
  struct t_case {
    const char* name;
    const std::vector<t_job_part>* parts;
    const std::vector<t_job_sheet>* sheets;
    double resolution;
    int seed;
    double own_length;   // of the seed's run alone
    double next_length;  // of the best of the next three seeds' runs alone
  };
  const t_case cases[] = {{"straight edges", &straight, &narrow, 1.0, 0, 18.0, 17.5265},
                          {"mixed shapes", &strip.parts, &strip.sheets, 0.5, 6, 23.0225, 22.5}};
  for (const t_case& k : cases) {
    SCOPED_TRACE(k.name);
    t_job_settings s;
    s.level = 101;
    s.seed = k.seed;
    s.resolution = k.resolution;
    s.threads = 4;
    const t_outcome out = run(*k.parts, *k.sheets, s);
    ASSERT_EQ(out.placed, static_cast<int32_t>(k.parts->size()));
    EXPECT_EQ(check(out, *k.sheets, s), "");
    EXPECT_LE(used_length(out), k.next_length + 1e-4);
    EXPECT_LT(used_length(out), k.own_length - 0.1);
    if (&k == &cases[0]) {
      const t_outcome alone = run(*k.parts, *k.sheets, s, [](std::thread&, std::function<void()>) { return false; });
      EXPECT_EQ(layout_of(alone), layout_of(out));
    }
  }
}

struct t_stopper {
  t_nesting_component* component = nullptr;
  int calls = 0;
  int stop_at = 0;
};

// Search progress comes at most every 50 ms: a stop after several calls
// comes once the starting layout of these few parts is long made.
void stop_after_some_progress(void* data)
{
  auto* stopper = static_cast<t_stopper*>(data);
  if (++stopper->calls == stopper->stop_at)
    stop_nesting(*stopper->component);
}

// A stop that comes while a long improvement phase runs ends the run with
// the best layout found so far: every part placed, all of it valid.
TEST(NestingRun, AStopDuringTheImprovementKeepsTheWholeLayout)
{
  const t_strip job;
  t_job_settings s;
  s.level = 1000000;
  s.resolution = 0.5;
  s.threads = 2;
  for (int stop_at : {6, 12}) {
    SCOPED_TRACE(stop_at);
    t_nesting_component c;
    init_nesting_component(c);
    t_outcome out;
    t_reader reader{&c, &out};
    c.finished_notification = {read_results, &reader};
    t_stopper stopper{&c, 0, stop_at};
    c.progress_notification = {stop_after_some_progress, &stopper};
    feed(c, job.parts, job.sheets, s);
    run_nesting(c, nullptr, nullptr);
    destroy_nesting_component(c);
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(out.placed, static_cast<int32_t>(job.parts.size()));
    EXPECT_EQ(check(out, job.sheets, s), "");
  }
}

// The run's plain progress function is where the run controller looks for
// its Stop: the run polls it while the search works, also while one long
// step gives no progress notification, and a stop from inside it ends the
// run with the layout found so far, every part placed and valid, whether
// the search runs on threads of its own or on the calling thread alone.
// (Calls during the preparation are not counted: a stop there ends the run
// with nothing, as it should.)
t_nesting_component* plain_stop_target = nullptr;
int plain_progress_calls = 0;
bool plain_prepared = false;

void note_prepared(void*, double)
{
  plain_prepared = true;
}

void stop_at_the_25th_plain_progress()
{
  if (plain_prepared && ++plain_progress_calls == 25 && plain_stop_target)
    stop_nesting(*plain_stop_target);
}

TEST(NestingRun, AStopFromThePlainProgressFunctionKeepsWhatWasPlaced)
{
  const t_strip job;
  t_job_settings s;
  s.level = 1000000;
  s.resolution = 0.5;
  s.threads = 4;
  for (const bool threads_start : {true, false}) {
    SCOPED_TRACE(threads_start);
    t_nesting_component c;
    init_nesting_component(c);
    if (!threads_start)
      c.start_thread = [](std::thread&, std::function<void()>) { return false; };
    t_outcome out;
    t_reader reader{&c, &out};
    c.finished_notification = {read_results, &reader};
    c.preparation_done_notification = {note_prepared, nullptr};
    feed(c, job.parts, job.sheets, s);
    plain_stop_target = &c;
    plain_progress_calls = 0;
    plain_prepared = false;
    run_nesting(c, stop_at_the_25th_plain_progress, nullptr);
    plain_stop_target = nullptr;
    destroy_nesting_component(c);
    EXPECT_GE(plain_progress_calls, 25);
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(out.placed, static_cast<int32_t>(job.parts.size()));
    EXPECT_EQ(check(out, job.sheets, s), "");
  }
}

// A resolution typed a thousand times too fine (a million rows on this
// sheet) would have the raster search run for hours; the run holds its
// rows and gives a valid layout of every part, with or without a hole
// that has arcs.
TEST(NestingRun, AResolutionFarFinerThanTheSheetIsHeldToRowsTheSearchCanWalk)
{
  std::vector<t_job_part> parts;
  std::vector<t_shape> ring_hole;
  ring_hole.push_back(circle(0, 0, 4));
  parts.push_back(part(circle(0, 0, 9), 90, false, std::move(ring_hole)));
  parts.push_back(part(rectangle(0, 0, 12, 7), 90));
  std::vector<t_job_sheet> sheets;
  sheets.push_back(sheet(rectangle(0, 0, 60, 40)));
  t_job_settings s;
  s.level = 1;
  s.resolution = 4e-5;
  const t_outcome out = run(parts, sheets, s);
  ASSERT_TRUE(out.finished);
  EXPECT_EQ(out.placed, static_cast<int32_t>(parts.size()));
  EXPECT_EQ(check(out, sheets, s), "");
}

TEST(NestingRun, PartsThatFitNowhereStayUnplaced)
{
  std::vector<t_job_part> parts;
  parts.push_back(part(rectangle(0, 0, 30, 5), 0));
  parts.push_back(part(rectangle(0, 0, 500, 5), 0));  // far wider than any sheet
  std::vector<t_job_sheet> sheets;
  sheets.push_back(sheet(rectangle(0, 0, 40, 20)));
  t_job_settings s;
  const t_outcome out = run(parts, sheets, s);
  EXPECT_EQ(out.placed, 1);
  ASSERT_EQ(out.sheets.size(), 1u);
  EXPECT_EQ(out.sheets[0].placements[0].index, 0);
  EXPECT_EQ(check(out, sheets, s), "");
}

}  // namespace
