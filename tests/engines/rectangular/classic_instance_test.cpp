#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rect_job_runner.h"

namespace {

// Class_08.2bp_100_2 of the classic bin-packing classes: 100 parts, bins of
// 100 x 100. Edge to edge without rotation and without kerf once gave a sheet
// whose cut list did not replay as a guillotine tree (the block builder's
// fault is pinned by RectBlockMerge.BlockEndingAtItsWasteEdgeKeepsTheBoundingCut);
// both staged strategies must lay it out in full on valid sheets.
const std::vector<std::pair<int, int>> class_08_100_2 = {
    {25, 39}, {15, 69},  {37, 48},  {9, 72},   {26, 72}, {6, 42},  {44, 82}, {7, 67},  {39, 95}, {10, 93},
    {12, 74}, {16, 69},  {13, 91},  {24, 100}, {42, 13}, {36, 80}, {49, 43}, {1, 80},  {34, 83}, {18, 99},
    {47, 72}, {39, 68},  {38, 99},  {12, 37},  {6, 93},  {39, 99}, {67, 33}, {18, 91}, {27, 86}, {50, 68},
    {30, 86}, {35, 100}, {10, 88},  {23, 81},  {18, 92}, {63, 73}, {4, 98},  {71, 2},  {19, 71}, {5, 71},
    {10, 23}, {4, 96},   {30, 93},  {7, 6},    {28, 10}, {13, 98}, {4, 89},  {70, 64}, {8, 72},  {32, 73},
    {39, 92}, {98, 35},  {49, 80},  {14, 91},  {36, 69}, {34, 77}, {1, 95},  {7, 83},  {44, 34}, {33, 11},
    {16, 84}, {61, 75},  {15, 24},  {93, 66},  {42, 81}, {78, 86}, {47, 83}, {65, 84}, {29, 87}, {69, 9},
    {40, 92}, {50, 74},  {29, 100}, {46, 96},  {45, 75}, {45, 67}, {40, 87}, {47, 93}, {12, 66}, {3, 69},
    {12, 82}, {11, 48},  {41, 99},  {21, 79},  {47, 84}, {35, 78}, {87, 9},  {2, 96},  {43, 96}, {22, 100},
    {33, 87}, {44, 87},  {100, 70}, {79, 42},  {46, 75}, {48, 31}, {20, 10}, {79, 97}, {21, 72}, {63, 91}};

// The classic instances' parts (no rotation) on as many bins of 100 x 100.
t_test_result run_on_bins_of_100(const std::vector<std::pair<int, int>>& parts, int engine, int level)
{
  t_test_job job;
  for (const auto& [length, width] : parts)
    job.parts.push_back({length, width, 0});
  job.stock.push_back({100, 100, {}, static_cast<int>(parts.size())});
  job.engine = engine;
  job.level = level;
  return run_test_job(job);
}

TEST(RectClassicInstance, Class08Of100WithoutRotationGivesGuillotineSheets)
{
  for (int engine : {0, 2}) {
    SCOPED_TRACE(engine);
    const auto r = run_on_bins_of_100(class_08_100_2, engine, 10);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, 100);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  }
}

// Class_08.2bp_40_2: 40 parts, bins of 100 x 100, no rotation. At level 5
// the passes end on a plan of 14 sheets that they found early and could
// not better; laid out anew with the more work that earns it, it goes on
// 13, the best known.
TEST(RectClassicInstance, APlanThePassesCouldNotBetterGoesOnFewerSheets)
{
  const std::vector<std::pair<int, int>> class_08_40_2 = {
      {11, 79}, {84, 31}, {18, 91}, {78, 55}, {27, 87}, {8, 88},  {40, 68}, {16, 74}, {54, 53}, {2, 98},
      {24, 88}, {65, 82}, {45, 92}, {7, 80},  {79, 23}, {26, 74}, {47, 35}, {24, 71}, {76, 75}, {99, 55},
      {59, 93}, {2, 70},  {95, 89}, {33, 72}, {34, 13}, {42, 77}, {83, 15}, {29, 83}, {21, 96}, {44, 92},
      {18, 66}, {37, 68}, {68, 87}, {8, 80},  {22, 66}, {6, 95},  {29, 94}, {83, 66}, {38, 73}, {37, 96}};
  const auto r = run_on_bins_of_100(class_08_40_2, 2, 5);
  EXPECT_EQ(r.placed, 40);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  EXPECT_EQ(r.sheets.size(), 13U);
}

// Class_10.2bp_60_8: 60 parts, bins of 100 x 100, no rotation. At level 5
// the best plan of the chains and of the searches after them has 11 sheets;
// the search that keeps only partial solutions which may still fit on 10
// finds such a plan, the best known.
TEST(RectClassicInstance, ASearchForFewerSheetsFindsAPlanOnFullSheets)
{
  const std::vector<std::pair<int, int>> class_10_60_8 = {
      {45, 14}, {33, 22}, {21, 50}, {4, 16},  {50, 13}, {3, 12},  {32, 5},  {86, 12}, {16, 25}, {90, 14},
      {4, 22},  {18, 19}, {45, 48}, {28, 27}, {38, 1},  {77, 38}, {84, 82}, {83, 51}, {34, 42}, {28, 19},
      {36, 29}, {50, 92}, {91, 94}, {66, 12}, {49, 37}, {29, 37}, {59, 57}, {35, 16}, {24, 6},  {19, 47},
      {40, 33}, {31, 32}, {59, 87}, {21, 19}, {88, 20}, {39, 9},  {8, 31},  {35, 3},  {37, 19}, {8, 49},
      {18, 35}, {10, 48}, {2, 29},  {39, 49}, {39, 2},  {47, 4},  {30, 2},  {32, 12}, {23, 29}, {45, 23},
      {68, 85}, {36, 91}, {17, 19}, {5, 3},   {19, 31}, {67, 22}, {73, 70}, {27, 44}, {31, 38}, {80, 69}};
  const auto r = run_on_bins_of_100(class_10_60_8, 2, 5);
  EXPECT_EQ(r.placed, 60);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  EXPECT_EQ(r.sheets.size(), 10U);
}

}  // namespace

// Class_10.2bp_40_4: 40 parts, bins of 100 x 100, no rotation. At level 10
// the chains end on 7 sheets, and the column generation priced strip after
// strip only does not find 6; with sheets whose strips are planned together
// to fit the depth in its first LP the dive finds a plan on 6, the best
// known.
TEST(RectClassicInstance, StripsPlannedTogetherLetTheDiveReachTheBestKnown)
{
  const std::vector<std::pair<int, int>> class_10_40_4 = {
      {5, 43},  {9, 39},  {2, 42},  {27, 79}, {2, 19},  {22, 5},  {6, 23},  {46, 43}, {12, 6},  {98, 33},
      {21, 17}, {27, 84}, {33, 6},  {34, 23}, {48, 81}, {19, 22}, {16, 17}, {32, 24}, {37, 39}, {23, 29},
      {10, 39}, {42, 37}, {37, 18}, {89, 98}, {17, 24}, {63, 61}, {99, 8},  {16, 29}, {34, 20}, {47, 49},
      {23, 10}, {5, 21},  {63, 77}, {42, 47}, {8, 81},  {6, 25},  {69, 47}, {48, 7},  {69, 48}, {19, 41}};
  const auto r = run_on_bins_of_100(class_10_40_4, 2, 10);
  EXPECT_EQ(r.placed, 40);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  EXPECT_EQ(r.sheets.size(), 6U);
}
