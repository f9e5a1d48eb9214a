// The table cell that shows a part's shape, drawn through the toolkit's
// grid into a memory bitmap.
#include "drawing/wx/grid_cell_renderer.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <memory>

#include "settings/interface_settings.h"
#include "support/true_shape_shapes.h"

namespace {

namespace shapes = true_shape_shapes;

constexpr int cell_x = 10, cell_y = 10, cell_size = 62;

// An L: 100 x 100 without its quarter at x 50..100, y 50..100.
t_shape_with_holes l_shape()
{
  t_shape_with_holes l;
  l.main_shape =
      std::make_unique<t_shape>(shapes::polygon({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}));
  return l;
}

class GridCellRenderer : public ::testing::Test {
protected:
  void SetUp() override
  {
    frame = new wxFrame(nullptr, wxID_ANY, "cells");
    grid = new wxGrid(frame, wxID_ANY);
    grid->CreateGrid(1, 1);
    grid->SetCellValue(0, 0, "Shape of the part");
    the_settings = &settings;
  }
  void TearDown() override
  {
    the_settings = nullptr;
    frame->Destroy();
  }

  // The cell drawn by the renderer into a white bitmap of 100 x 100.
  wxImage draw(wxGridCellRenderer& renderer)
  {
    wxBitmap bitmap(100, 100, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      wxGridCellAttr* attr = grid->GetOrCreateCellAttr(0, 0);
      renderer.Draw(*grid, *attr, dc, wxRect(cell_x, cell_y, cell_size, cell_size), 0, 0, false);
      attr->DecRef();
    }
    return bitmap.ConvertToImage();
  }

  t_interface_settings settings;
  wxFrame* frame = nullptr;
  wxGrid* grid = nullptr;
};

bool dark(const wxImage& image, int x, int y)
{
  return image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128;
}

// Whether column x of the image holds a dark pixel in rows [from, to).
bool dark_in_rows(const wxImage& image, int x, int from, int to)
{
  for (int y = from; y < to; ++y)
    if (dark(image, x, y))
      return true;
  return false;
}

TEST_F(GridCellRenderer, WithoutAShapeTheCellIsTheTextCell)
{
  MyGridCellRenderer renderer;
  wxGridCellStringRenderer text_cell;
  const wxImage drawn = draw(renderer);
  const wxImage expected = draw(text_cell);
  ASSERT_EQ(drawn.GetSize(), expected.GetSize());
  EXPECT_EQ(0, memcmp(drawn.GetData(), expected.GetData(), 100 * 100 * 3));
  bool text_drawn = false;
  for (int x = cell_x; x < cell_x + cell_size && !text_drawn; ++x)
    text_drawn = dark_in_rows(drawn, x, cell_y, cell_y + cell_size);
  EXPECT_TRUE(text_drawn);
}

TEST_F(GridCellRenderer, TheShapeCoversTheTextAndFollowsTheMirrorOption)
{
  // Column 60 crosses the L's right half: its edge at y 0 runs there, its
  // missing quarter (y 50..100) leaves the column empty. With y upward the
  // edge is at the cell's bottom, else at its top.
  const int quarter = cell_size / 4;
  for (unsigned char mirror : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(mirror));
    settings.interface_options.mirror = mirror;
    MyGridCellRenderer renderer(l_shape());
    const wxImage image = draw(renderer);
    EXPECT_EQ(dark_in_rows(image, 60, cell_y, cell_y + quarter), mirror == 0);
    EXPECT_EQ(dark_in_rows(image, 60, cell_y + cell_size - quarter, cell_y + cell_size), mirror == 1);
    // The left edge of the L runs the whole height one pixel inside the cell.
    EXPECT_TRUE(dark(image, cell_x + 1, cell_y + cell_size / 2));
    // Inside the L is white: the cell's text is painted over.
    for (int x = cell_x + 6; x < cell_x + 28; ++x)
      for (int y = cell_y + 6; y < cell_y + cell_size - 6; ++y)
        ASSERT_FALSE(dark(image, x, y)) << x << ", " << y;
    // Outside the cell nothing changed.
    EXPECT_FALSE(dark_in_rows(image, 80, 0, 100));
  }
}

TEST_F(GridCellRenderer, ACloneDrawsItsOwnCopyOfTheShape)
{
  // Renderers are shared by reference counts: the last DecRef deletes.
  auto* original = new MyGridCellRenderer(l_shape());
  const wxImage expected = draw(*original);
  wxGridCellRenderer* clone = original->Clone();
  original->DecRef();
  const wxImage drawn = draw(*clone);
  clone->DecRef();
  EXPECT_EQ(0, memcmp(drawn.GetData(), expected.GetData(), 100 * 100 * 3));
}

}  // namespace
