// The printout of a table drawn on a memory bitmap standing in for the
// printer: which rows it prints, how many pages they take, and where the
// cells land on the page.
#include "drawing/wx/grid_printout.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <functional>
#include <string>

#include "wx/window_test.h"

namespace {

constexpr int row_height = 20, label_height = 30, row_label_width = 40, column_width = 60;

class GridPrintout : public ::testing::Test {
protected:
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "table");
    grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(30, 3);
    grid->SetDefaultRowSize(row_height, true);
    grid->SetColLabelSize(label_height);
    grid->SetRowLabelSize(row_label_width);
    grid->SetDefaultColSize(column_width, true);
    // A check-box column, as the parts and stock tables have.
    auto* check = new wxGridCellAttr;
    check->SetRenderer(new wxGridCellBoolRenderer);
    grid->SetColAttr(2, check);
    for (int row = 0; row < 30; ++row)
      grid->SetCellValue(row, 2, "1");
  }
  void TearDown() override { frame->Destroy(); }

  void fill_rows(int count)
  {
    for (int row = 0; row < count; ++row)
      grid->SetCellValue(row, 0, wxString::Format("%d", 100 + row));
  }

  // A white page of `width` x `height` device pixels at `scale` device
  // pixels per screen pixel, handed to `use` with the printout attached.
  void on_page(t_printout_grid_window& printout, int width, int height, int scale,
               const std::function<void(wxMemoryDC&)>& use)
  {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize ppi = dc.GetPPI();
    printout.SetPPIScreen(ppi.x / scale, ppi.y / scale);
    printout.SetPPIPrinter(ppi.x, ppi.y);
    printout.SetPageSizePixels(width, height);
    printout.SetDC(&dc);
    use(dc);
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);
    page_image = bitmap.ConvertToImage();
  }

  int count_pages(t_printout_grid_window& printout, int width, int height, int scale)
  {
    int count = -1;
    on_page(printout, width, height, scale, [&](wxMemoryDC&) {
      int min = 0, max = 0, from = 0, to = 0;
      printout.GetPageInfo(&min, &max, &from, &to);
      EXPECT_EQ(min, 1);
      EXPECT_EQ(from, 1);
      EXPECT_EQ(max, to);
      count = printout.page_count();
      EXPECT_EQ(max, std::max(count, 1));
    });
    return count;
  }

  // Page `number` drawn (the pages counted first, as the print system does).
  bool print_page(t_printout_grid_window& printout, int number, int width, int height, int scale)
  {
    bool printed = false;
    on_page(printout, width, height, scale, [&](wxMemoryDC&) {
      int min = 0, max = 0, from = 0, to = 0;
      printout.GetPageInfo(&min, &max, &from, &to);
      printed = printout.OnPrintPage(number);
    });
    return printed;
  }

  bool pixel_is(int x, int y, const wxColour& colour) const
  {
    return page_image.GetRed(x, y) == colour.Red() && page_image.GetGreen(x, y) == colour.Green() &&
           page_image.GetBlue(x, y) == colour.Blue();
  }
  // The largest x (or -1) of a pixel of that colour.
  int rightmost(const wxColour& colour) const
  {
    for (int x = page_image.GetWidth() - 1; x >= 0; --x)
      for (int y = 0; y < page_image.GetHeight(); ++y)
        if (pixel_is(x, y, colour))
          return x;
    return -1;
  }
  int lowest(const wxColour& colour) const
  {
    for (int y = page_image.GetHeight() - 1; y >= 0; --y)
      for (int x = 0; x < page_image.GetWidth(); ++x)
        if (pixel_is(x, y, colour))
          return y;
    return -1;
  }

  wxFrame* frame = nullptr;
  wxGrid* grid = nullptr;
  wxImage page_image;
};

TEST_F(GridPrintout, EmptyRowsAtTheEndAreNotPrinted)
{
  fill_rows(7);
  grid->SetCellValue(12, 1, "   ");  // blanks only: empty
  EXPECT_EQ(t_printout_grid_window(*grid, "Parts").last_printed_row(), 6);
  grid->SetCellValue(4, 0, "");
  grid->SetCellValue(12, 1, "x");
  EXPECT_EQ(t_printout_grid_window(*grid, "Parts").last_printed_row(), 12);
  // Ticked check boxes alone do not make a row worth printing.
  for (int row = 0; row < 30; ++row)
    grid->SetCellValue(row, 0, ""), grid->SetCellValue(row, 1, "");
  EXPECT_EQ(t_printout_grid_window(*grid, "Parts").last_printed_row(), -1);
}

// A page 500 pixels high keeps 5 above and below: 490 for the labels and
// rows. At scale 1 the labels take 30 and 23 rows of 20 fit; at scale 2,
// 60 and 10 rows of 40.
TEST_F(GridPrintout, PagesAreCountedAtThePrintersResolution)
{
  struct t_case {
    const char* name;
    int filled_rows;
    int scale;
    int pages;
  };
  const t_case cases[] = {
      {"one page", 23, 1, 1},
      {"one row more", 24, 1, 2},
      {"trailing empty rows dropped", 27, 1, 2},
      {"twice the resolution", 27, 2, 3},
      {"an empty table: its column labels", 0, 1, 1},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int row = 0; row < 30; ++row)
      grid->SetCellValue(row, 0, "");
    fill_rows(c.filled_rows);
    t_printout_grid_window printout(*grid, "Parts");
    EXPECT_EQ(printout.page_count(), 0);
    EXPECT_EQ(count_pages(printout, 400, 500, c.scale), c.pages);
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_TRUE(printout.HasPage(c.pages));
    EXPECT_FALSE(printout.HasPage(c.pages + 1));
    EXPECT_FALSE(print_page(printout, c.pages + 1, 400, 500, c.scale));
    EXPECT_TRUE(print_page(printout, c.pages, 400, 500, c.scale));
  }
}

TEST_F(GridPrintout, WithoutADeviceContextNothingIsCountedOrDrawn)
{
  fill_rows(5);
  t_printout_grid_window printout(*grid, "Parts");
  int min = 7, max = 8, from = 9, to = 10;
  printout.GetPageInfo(&min, &max, &from, &to);
  EXPECT_EQ(min, 7);
  EXPECT_EQ(max, 8);
  EXPECT_EQ(from, 9);
  EXPECT_EQ(to, 10);
  EXPECT_EQ(printout.page_count(), 0);
  EXPECT_FALSE(printout.HasPage(1));
  EXPECT_FALSE(printout.OnPrintPage(1));
}

// Cells land where the screen puts them, scaled: at scale 2 the first cell
// starts at the margin plus twice the row-label width and label height, and
// is twice the grid's own cell rectangle (a pixel narrower and lower than
// the column and row, for the grid lines).
TEST_F(GridPrintout, CellsAreDrawnByTheirRenderersAtTheScaledPlaces)
{
  fill_rows(3);
  grid->SetCellBackgroundColour(0, 0, *wxRED);
  grid->SetCellBackgroundColour(2, 1, *wxBLUE);
  t_printout_grid_window printout(*grid, "Parts");
  ASSERT_TRUE(print_page(printout, 1, 800, 1000, 2));
  const int m = 10;
  const int x0 = m + 2 * row_label_width, y0 = m + 2 * label_height;
  // The red cell, 118 x 38, and nothing red outside it.
  const int cell_width = 2 * (column_width - 1), cell_height = 2 * (row_height - 1);
  EXPECT_TRUE(pixel_is(x0 + 1, y0 + 1, *wxRED));
  EXPECT_TRUE(pixel_is(x0 + cell_width - 1, y0 + cell_height - 1, *wxRED));
  EXPECT_EQ(rightmost(*wxRED), x0 + cell_width - 1);
  EXPECT_EQ(lowest(*wxRED), y0 + cell_height - 1);
  // The blue cell: column 1 of row 2.
  EXPECT_TRUE(pixel_is(x0 + 2 * column_width + 5, y0 + 4 * row_height + 5, *wxBLUE));
  // The labels are drawn: something dark above the cells and left of them.
  int dark = 0;
  for (int y = m; y < y0; ++y)
    for (int x = x0; x < x0 + 2 * column_width; ++x)
      dark += page_image.GetRed(x, y) < 100 ? 1 : 0;
  EXPECT_GT(dark, 0) << "column label";
  save_screenshot(page_image, "grid_printout_cells");
}

TEST_F(GridPrintout, AHiddenColumnGivesItsPlaceToTheNext)
{
  fill_rows(1);
  grid->SetColLabelValue(1, "WWWWWW");
  grid->SetCellBackgroundColour(0, 1, *wxRED);
  grid->SetCellBackgroundColour(0, 2, *wxBLUE);
  grid->HideCol(1);
  t_printout_grid_window printout(*grid, "Parts");
  ASSERT_TRUE(print_page(printout, 1, 400, 500, 1));
  const int x1 = 5 + row_label_width + column_width, y0 = 5 + label_height;
  // The check mark sits at the cell's left: its right end is blue.
  EXPECT_TRUE(pixel_is(x1 + column_width - 5, y0 + 5, *wxBLUE));
  EXPECT_EQ(rightmost(*wxRED), -1);
  EXPECT_LT(rightmost(*wxBLUE), x1 + column_width);
}

// Ten columns of 200 screen pixels on a page 400 wide: the whole table, row
// labels included, is shrunk to fit between the side margins.
TEST_F(GridPrintout, ATableWiderThanThePageIsShrunkToItsWidth)
{
  grid->AppendCols(7);
  for (int c = 0; c < 10; ++c) {
    grid->SetColSize(c, 200);
    grid->SetCellBackgroundColour(0, c, *wxGREEN);
  }
  grid->SetCellValue(0, 0, "wide");
  t_printout_grid_window printout(*grid, "Parts");
  ASSERT_TRUE(print_page(printout, 1, 400, 500, 1));
  const wxColour green = *wxGREEN;
  const int right = rightmost(green);
  EXPECT_LE(right, 400 - 5);
  EXPECT_GE(right, 400 - 5 - 3);
  // Shrunk by the same factor in height: the row is 20 x 390/2040 high.
  EXPECT_LE(lowest(green), 5 + 6 + 4);
  // The fonts too: the row label "1", in a font some 17 pixels high on the
  // screen, ends within a few pixels below its row.
  int lowest_ink = -1;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 400; ++x)
      if (!pixel_is(x, y, *wxWHITE) && !pixel_is(x, y, green))
        lowest_ink = y;
  EXPECT_GT(lowest_ink, 0);
  EXPECT_LE(lowest_ink, 5 + 6 + 4 + 3);
}

TEST_F(GridPrintout, ARowTallerThanThePageStandsAloneAndIsShrunkToFit)
{
  fill_rows(3);
  grid->SetRowSize(1, 2000);
  grid->SetCellBackgroundColour(1, 0, *wxRED);
  t_printout_grid_window printout(*grid, "Parts");
  EXPECT_EQ(count_pages(printout, 400, 500, 1), 3);
  ASSERT_TRUE(print_page(printout, 2, 400, 500, 1));
  const int bottom = lowest(*wxRED);
  EXPECT_GT(bottom, 400);
  EXPECT_LE(bottom, 500 - 5);
}

// The rows to print are fixed when the printout is made; rows removed
// afterwards (a statistics table rebuilt while its preview is open) are not
// printed, and nothing is read beyond the table.
TEST_F(GridPrintout, RowsRemovedAfterwardsAreNotPrinted)
{
  fill_rows(27);
  t_printout_grid_window printout(*grid, "Parts");
  grid->DeleteRows(5, 25);
  EXPECT_EQ(count_pages(printout, 400, 500, 1), 1);
  EXPECT_TRUE(print_page(printout, 1, 400, 500, 1));
}

}  // namespace
