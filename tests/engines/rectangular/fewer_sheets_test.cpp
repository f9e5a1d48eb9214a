#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rect_job_runner.h"

namespace {

// Class_06.2bp_60_1 of the classic bin-packing classes: 60 parts, bins of
// 300 x 300, no rotation, three stages. Two sheets must each be about 95 %
// full. At level 20 the chains and the column generation end on three
// sheets, and so does the search for fewer sheets that values the pieces by
// the fourth power of their area; the one that weighs the sheet area used
// and the square of the area finds a plan on two, the best known. The plan
// is checked cut by cut, and a run on more threads lays it out the same way.
TEST(RectFewerSheets, AFewSheetSearchFillsTwoSheetsTheChainsLeaveOnThree)
{
  const std::vector<std::pair<int, int>> class_06_60_1 = {
      {63, 47}, {100, 57}, {49, 51}, {64, 17}, {36, 79}, {87, 92}, {71, 44}, {78, 58}, {31, 89}, {84, 27},
      {26, 93}, {81, 42},  {2, 65},  {80, 83}, {37, 51}, {27, 59}, {40, 29}, {98, 16}, {57, 9},  {5, 31},
      {66, 37}, {93, 15},  {77, 89}, {39, 13}, {35, 77}, {54, 3},  {18, 45}, {83, 95}, {37, 72}, {3, 34},
      {36, 68}, {26, 97},  {94, 78}, {95, 97}, {20, 79}, {90, 77}, {61, 82}, {21, 16}, {93, 33}, {32, 23},
      {27, 8},  {1, 44},   {9, 20},  {39, 57}, {15, 12}, {91, 72}, {57, 62}, {35, 35}, {80, 81}, {81, 22},
      {61, 14}, {74, 45},  {11, 38}, {92, 48}, {74, 65}, {46, 10}, {30, 39}, {80, 41}, {87, 38}, {73, 86}};
  t_test_job job;
  for (const auto& [length, width] : class_06_60_1)
    job.parts.push_back({length, width, 0});
  job.stock.push_back({300, 300, {}, static_cast<int>(class_06_60_1.size())});
  job.engine = 2;
  job.level = 20;
  const auto first = run_test_job(job);
  ASSERT_TRUE(first.notified);
  EXPECT_EQ(first.placed, 60);
  EXPECT_TRUE(first.violations.empty()) << describe_violations(first.violations);
  EXPECT_EQ(first.sheets.size(), 2U);

  t_rectangular_optimizer o;
  set_rect_thread_count(o, 4);
  const auto second = run_test_job(job, o);
  EXPECT_TRUE(same_layouts(first, second));
}

}  // namespace
