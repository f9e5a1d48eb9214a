// Which rows of a printed table are printed, how they fall onto pages, and
// how far a page is shrunk to fit its paper.
#include "drawing/grid_print_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GridPrintPages, TheLastPrintedRowIsTheLastRowThatIsNotEmpty)
{
  struct t_case {
    const char* name;
    std::vector<bool> empty;  // per row
    int expected;
  };
  const t_case cases[] = {
      {"trailing empty rows are dropped", {false, false, false, false, false, false, false, true, true, true}, 6},
      {"empty rows between filled ones are kept", {false, true, true, false, true}, 3},
      {"only the last row filled", {true, true, true, false}, 3},
      {"every row empty", {true, true, true}, -1},
      {"no rows", {}, -1},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_printed_row(static_cast<int>(c.empty.size()),
                               [&](int row) { return c.empty[static_cast<std::size_t>(row)]; }),
              c.expected);
  }
}

// A page 1000 device pixels high keeps a margin of 10 above and below: 980
// pixels for the column labels and the rows.
TEST(GridPrintPages, RowsFillEachPageUpToThePageHeightLessTheMargins)
{
  struct t_case {
    const char* name;
    std::vector<int> heights;  // screen pixels
    int label_height;          // screen pixels
    float scale;
    std::vector<t_grid_page_rows> expected;
  };
  const std::vector<int> twenty(20, 100);
  const t_case cases[] = {
      {"nine rows of 100 below labels of 20", twenty, 20, 1.0f, {{0, 8, 920}, {9, 17, 920}, {18, 19, 220}}},
      // 80 + 9 x 100 is exactly 980: the ninth row still fits.
      {"a page filled to the pixel", twenty, 80, 1.0f, {{0, 8, 980}, {9, 17, 980}, {18, 19, 280}}},
      {"twice the resolution: half the rows",
       std::vector<int>(9, 100),
       20,
       2.0f,
       {{0, 3, 840}, {4, 7, 840}, {8, 8, 240}}},
      // 33 x 1.5 = 49.5 and 21 x 1.5 = 31.5: each is truncated on its own.
      {"scaled heights are truncated row by row", {33, 33}, 21, 1.5f, {{0, 1, 129}}},
      {"a row taller than the page stands alone", {100, 5000, 100}, 20, 1.0f, {{0, 0, 120}, {1, 1, 5020}, {2, 2, 120}}},
      {"the first row of a page always goes on it", {2000}, 20, 1.0f, {{0, 0, 2020}}},
      {"hidden rows take no room", {500, 0, 0, 460, 100}, 20, 1.0f, {{0, 3, 980}, {4, 4, 120}}},
      {"a table without rows: the column labels alone", {}, 20, 1.0f, {{0, -1, 20}}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_grid_print_page page{700, 1000, c.scale};
    const std::vector<t_grid_page_rows> pages = paginate_grid_rows(c.heights, c.label_height, page);
    ASSERT_EQ(pages.size(), c.expected.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(pages[p].first_row, c.expected[p].first_row) << "page " << p + 1;
      EXPECT_EQ(pages[p].last_row, c.expected[p].last_row) << "page " << p + 1;
      EXPECT_EQ(pages[p].content_height, c.expected[p].content_height) << "page " << p + 1;
    }
  }
}

// Every row from the first to the last is on exactly one page, in order,
// and every page starts where the one before it ended.
TEST(GridPrintPages, EveryRowIsOnExactlyOnePage)
{
  std::vector<int> heights;
  for (int r = 0; r < 500; ++r)
    heights.push_back(r % 7 == 0 ? 0 : 15 + (r * 37) % 90);
  heights[123] = 3000;
  const t_grid_print_page page{2480, 3508, 300.0f / 96.0f};
  const std::vector<t_grid_page_rows> pages = paginate_grid_rows(heights, 25, page);
  ASSERT_GT(pages.size(), 10u);
  int next = 0;
  for (const t_grid_page_rows& p : pages) {
    EXPECT_EQ(p.first_row, next);
    EXPECT_GE(p.last_row, p.first_row);
    next = p.last_row + 1;
  }
  EXPECT_EQ(next, 500);
}

TEST(GridPrintPages, APageWithoutRoomHoldsNothing)
{
  const std::vector<int> heights(3, 20);
  const t_grid_print_page unusable[] = {
      {0, 1000, 1.0f},    {700, 0, 1.0f},   {700, 1000, 0.0f},
      {700, 1000, -1.0f}, {20, 1000, 1.0f},  // no room between the side margins
  };
  for (const t_grid_print_page& page : unusable) {
    SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height) + " at " +
                 std::to_string(page.scale));
    EXPECT_FALSE(page.usable());
    EXPECT_TRUE(paginate_grid_rows(heights, 20, page).empty());
    EXPECT_EQ(fit_grid_page_scale(500, 100, page), page.scale);
  }
}

// The page is 1000 x 1000 at scale 2, margins of 10: 980 x 980 inside.
TEST(GridPrintPages, APageIsShrunkByOneFactorUntilWidthAndHeightFit)
{
  struct t_case {
    const char* name;
    int table_width;  // screen pixels
    int content_height;
    float expected;
  };
  const t_case cases[] = {
      {"fits: never enlarged", 100, 100, 2.0f},
      {"exactly as wide as the room", 490, 100, 2.0f},
      {"twice as wide as the room", 980, 100, 1.0f},
      {"twice as high as the room", 100, 1960, 1.0f},
      {"the larger of the two ratios wins", 980, 3920, 0.5f},
  };
  const t_grid_print_page page{1000, 1000, 2.0f};
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(fit_grid_page_scale(c.table_width, c.content_height, page), c.expected);
  }
}

}  // namespace
