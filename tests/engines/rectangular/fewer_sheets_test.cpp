#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rect_job_runner.h"

namespace {

// Class_03.2bp_40_9 of the classic bin-packing classes: 40 parts that may
// turn, bins of 40 x 40, three stages. Seven sheets must each be about 96 %
// full. At level 10 the chains end on eight sheets, and so do the column
// generations, the search over whole sheets and the search for fewer sheets
// that values the pieces by the fourth power of their area; the one that
// weighs the sheet area used and the square of the area finds a plan on
// seven, the bound. The plan is checked cut by cut, and a run on more
// threads, where the other searches run beside it and end once it reaches
// the bound, lays it out the same way.
TEST(RectFewerSheets, AFewSheetSearchFillsTheSheetsTheChainsLeaveOneOver)
{
  const std::vector<std::pair<int, int>> class_03_40_9 = {
      {16, 4},  {19, 6}, {9, 21},  {4, 8},   {2, 11},  {10, 15}, {12, 14}, {5, 18},  {31, 11}, {5, 23},
      {28, 27}, {2, 9},  {17, 33}, {35, 3},  {27, 9},  {14, 10}, {26, 16}, {2, 11},  {30, 25}, {2, 32},
      {31, 15}, {31, 6}, {33, 14}, {10, 21}, {16, 25}, {13, 33}, {8, 29},  {21, 11}, {13, 19}, {26, 5},
      {11, 33}, {32, 7}, {29, 17}, {20, 23}, {1, 33},  {16, 31}, {13, 15}, {24, 25}, {22, 13}, {26, 8}};
  expect_classic_staged_job(class_03_40_9, 40, true, 10, 7);
}

}  // namespace
