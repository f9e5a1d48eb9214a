/*
 * Checks check_bar_layout() by handing it cutting jobs and looking at the violations it returns.
 * valid_job() is the shared baseline: one test expects no violation from it, the next spoils a new
 * copy for each case and looks for one rule's text. The last test builds its own small job for
 * turned pieces. The spoiling cases rely on the baseline's positions, so a change there can undo
 * them.
 */
#include "checks/linear_checker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bar of 1000, blade 4, profile width 40. Pieces 300 long: a square one,
// then two parallelograms 45/135 nested with one shared slanted cut.
//
//   |  300  |4| /  300  /k/  300  /
t_linear_check_job valid_job()
{
  t_linear_check_job job;
  job.blade_width = 4;
  job.width = 40;
  job.demand = {{300, 90, 90}, {300, 90, 45}, {300, 135, 90}};
  // The kerf as measured along the bar: a blade 4 wide cutting at 45 degrees takes 4 / sin 45,
  // about 5.66.
  const double k = 4.0 / std::sin(45.0 * 3.141592653589793 / 180.0);
  t_linear_check_bar bar;
  bar.length = 1000;
  bar.pieces.push_back({0, 0, 300, 90, 90});
  bar.pieces.push_back({1, 304, 604, 90, 45});
  // Parallel ends nest by the slant (40) and keep the kerf across the cut.
  bar.pieces.push_back({2, 604 + k - 40, 904 + k - 40, 135, 90});
  // The third piece spans about 569.66 to 869.66: it starts before the second ends at 604, yet
  // stays inside the bar.
  job.bars.push_back(bar);
  return job;
}

}  // namespace

TEST(LinearChecker, AcceptsAValidNestedLayout)
{
  const auto violations = check_bar_layout(valid_job());
  for (const auto& v : violations)
    ADD_FAILURE() << describe(v);
}

TEST(LinearChecker, ReportsEveryBrokenRule)
{
  struct t_case {
    const char* name;
    void (*spoil)(t_linear_check_job&);
    const char* rule;
  };
  // Moved pieces shift start and end together, so their length stays 300. Thinning the shared cut
  // by 1.5 leaves about 4.16 along the bar, still more than the blade's 4, but only about 2.94
  // across the cut.
  const t_case cases[] = {
      {"overlap", [](t_linear_check_job& j) { j.bars[0].pieces[1].start -= 10, j.bars[0].pieces[1].end -= 10; },
       "piece overlaps the previous piece"},
      {"kerf missing", [](t_linear_check_job& j) { j.bars[0].pieces[1].start -= 2, j.bars[0].pieces[1].end -= 2; },
       "no room for the saw kerf before the piece"},
      {"shared cut too thin",
       [](t_linear_check_job& j) { j.bars[0].pieces[2].start -= 1.5, j.bars[0].pieces[2].end -= 1.5; },
       "no room for the saw kerf before the piece"},
      {"beyond the bar", [](t_linear_check_job& j) { j.bars[0].length = 850; }, "piece lies outside the bar"},
      {"wrong length", [](t_linear_check_job& j) { j.demand[0].length = 301; }, "piece length differs from the demand"},
      {"angle not allowed",
       [](t_linear_check_job& j) {
         // All turns are off, or 135 could pass as the demanded 45 turned over.
         j.ox_allowed = j.oy_allowed = j.oz_allowed = false, j.bars[0].pieces[1].angle_2 = 135;
       },
       "end angles are not the demanded ones"},
      {"cut twice", [](t_linear_check_job& j) { j.bars[0].pieces[2].demand = 1; }, "demanded piece cut more than once"},
      {"lost piece",
       [](t_linear_check_job& j) {
         j.demand.push_back({100, 90, 90});
       },
       "demanded piece neither cut nor reported unplaced"},
      {"cut and unplaced", [](t_linear_check_job& j) { j.unplaced.push_back(0); },
       "demanded piece cut and reported unplaced"},
      {"piece limit", [](t_linear_check_job& j) { j.max_pieces_per_bar = 2; }, "more pieces than the limit per bar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_linear_check_job job = valid_job();
    c.spoil(job);
    const auto violations = check_bar_layout(job);
    // Only the expected rule is searched for, since a case may break others too: giving the third
    // piece demand 1 also leaves demand 2 uncut.
    bool found = false;
    for (const auto& v : violations)
      found = found || v.rule == c.rule;
    EXPECT_TRUE(found) << "expected: " << c.rule;
  }
}

TEST(LinearChecker, TurnedPiecesAreAcceptedWhenTheTurnIsAllowed)
{
  t_linear_check_job job;
  job.demand = {{300, 45, 90}};
  t_linear_check_bar bar;
  bar.length = 1000;
  bar.pieces.push_back({0, 0, 300, 135, 90});  // turned about the bar's axis
  job.bars.push_back(bar);
  EXPECT_TRUE(check_bar_layout(job).empty());
  job.ox_allowed = false;
  job.oy_allowed = false;
  EXPECT_FALSE(check_bar_layout(job).empty());
}
