#include <gtest/gtest.h>

#include <random>

#include "engines/rectangular/contour.h"
#include "rect_job_runner.h"

namespace {

void expect_no_cuts(const t_test_result& r)
{
  for (const auto& sheet : r.sheets)
    EXPECT_TRUE(sheet.cuts.empty());
}

// Free rectangles keep a kerf from every piece and from each other's pieces:
// no waste may meet a piece grown by the kerf.
void expect_wastes_clear(const t_test_result& r, int kerf)
{
  for (const auto& sheet : r.sheets)
    for (const auto& w : sheet.wastes)
      for (const auto& p : sheet.pieces)
        EXPECT_FALSE(w.x1 < p.x2 + kerf && p.x1 - kerf < w.x2 && w.y1 < p.y2 + kerf && p.y1 - kerf < w.y2)
            << "waste (" << w.x1 << "," << w.y1 << ")-(" << w.x2 << "," << w.y2 << ") meets piece (" << p.x1 << ","
            << p.y1 << ")-(" << p.x2 << "," << p.y2 << ")";
}

TEST(RectContour, LayoutsAreValidWithoutCutsAcrossTrimsAndKerfs)
{
  struct t_case {
    const char* name;
    t_rect_sides trim;
    int kerf;
  };
  const t_case cases[] = {
      {"plain", {}, 0},
      {"kerf", {}, 3},
      {"far trims", {0, 0, 20, 20}, 3},
      {"all trims", {5, 7, 9, 11}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_test_job job;
    job.engine = 1;
    job.parts = {{300, 200, 1, rect_not_set, 5},
                 {170, 95, 1, rect_not_set, 9},
                 {440, 130, 0, rect_not_set, 4},
                 {90, 90, 1, rect_not_set, 6}};
    job.stock = {{1000, 600, c.trim, 4}};
    job.kerf = c.kerf;
    job.level = 3;
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, r.part_count);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    expect_no_cuts(r);
    expect_wastes_clear(r, c.kerf);
  }
}

// Parts set with a grain on a sheet without grain keep "rotation not set":
// they may rotate and must be placed.
TEST(RectContour, PartsWithRotationNotSetArePlaced)
{
  t_test_job job;
  job.engine = 1;
  job.parts = {{200, 100, 1, 1, 6}, {150, 120, 1, 2, 4}};
  job.stock = {{1000, 500, {}, 2}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 10);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

TEST(RectContour, SheetThatTakesNothingHasNoPieces)
{
  t_test_job job;
  job.engine = 1;
  job.parts = {{2000, 100}};
  job.stock = {{1000, 500}};
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_EQ(r.placed, 0);
}

// Sizes that differ by one unit and no kerf: free rectangles must not reach
// into a piece by a single unit, and refills must not overlap.
TEST(RectContour, RandomJobsWithoutKerfStayValid)
{
  std::mt19937 generator(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    t_test_job job;
    job.engine = 1;
    job.seed = round;
    for (int i = 0; i < 6; ++i) {
      const int base = 40 + static_cast<int>(generator() % 60);
      job.parts.push_back({base, base + static_cast<int>(generator() % 2), static_cast<std::uint8_t>(i % 2),
                           rect_not_set, 1 + static_cast<int>(generator() % 4)});
    }
    job.stock = {{300, 200, {}, 6}};
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    expect_wastes_clear(r, 0);
  }
}

TEST(RectContour, FreeRectanglesOfALayoutWithoutPiecesIsTheWholeArea)
{
  t_contour_candidate candidate;
  candidate.length = 500;
  candidate.width = 300;
  compute_candidate_wastes(candidate, 3);
  ASSERT_EQ(candidate.wastes.size(), 1U);
  EXPECT_EQ(candidate.wastes[0].length, 500);
  EXPECT_EQ(candidate.wastes[0].width, 300);
}

}  // namespace
