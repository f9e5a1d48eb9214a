// The adhesive label printout on a memory device: its page count, and where
// the texts of each page's labels land in pixels.
#include "drawing/wx/label_printout.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "project/part.h"
#include "wx/window_test.h"

namespace {

t_part part_of(double length, double width, int quantity, const char* label = "", const char* customer = "",
               const char* material = "")
{
  t_part p;
  p.length.set_double(length);
  p.width.set_double(width);
  p.quantity = quantity;
  p.label.assign_multibyte(label);
  p.customer.assign_multibyte(customer);
  p.material.assign_multibyte(material);
  return p;
}

t_parts_list list_of(std::initializer_list<int> quantities)
{
  t_parts_list list;
  for (int q : quantities)
    list.parts.push_back(part_of(600, 400, q));
  return list;
}

// 8 x 3 cells filling the page, text at each cell's corner, size line only.
t_label_layout plain_layout()
{
  t_label_layout layout;
  layout.paper_top_margin_percent = layout.paper_bottom_margin_percent = 0;
  layout.paper_left_margin_percent = layout.paper_right_margin_percent = 0;
  layout.label_margin_percent = 0;
  layout.show_label = layout.show_customer = layout.show_date = layout.show_material = 0;
  layout.show_custom_text1 = 0;
  layout.font.face = "";
  layout.font.size = 10;
  return layout;
}

// The page drawn on a white bitmap of the device's size, the page itself
// page_width x page_height pixels, with those resolutions.
wxImage print_page(t_printout_adhesive_labels_window& printout, int page, int device_width, int device_height,
                   int page_width, int page_height, int printer_ppi = 96, bool* printed = nullptr)
{
  wxBitmap bitmap(device_width, device_height, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    printout.SetPageSizePixels(page_width, page_height);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(printer_ppi, printer_ppi);
    const bool ok = printout.OnPrintPage(page);
    if (printed != nullptr)
      *printed = ok;
    printout.SetDC(nullptr);
  }
  return bitmap.ConvertToImage();
}

// The box of the dark pixels inside a rectangle; empty when there are none.
wxRect ink(const wxImage& image, const wxRect& area)
{
  int left = area.GetRight() + 1, top = area.GetBottom() + 1, right = -1, bottom = -1;
  for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
    for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
      if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

TEST(LabelPrintout, PagesOfTheJob)
{
  const t_label_layout layout = plain_layout();
  const struct {
    const char* name;
    std::initializer_list<int> quantities;
    int pages;
  } cases[] = {
      {"12 + 12 + 5 on 8 x 3", {12, 12, 5}, 2},
      {"one full page", {24}, 1},
      {"empty list", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_parts_list list = list_of(c.quantities);
    t_printout_adhesive_labels_window printout(list, "Adhesive labels", layout);
    int min_page = -1, max_page = -1, from = -1, to = -1;
    printout.GetPageInfo(&min_page, &max_page, &from, &to);
    EXPECT_EQ(min_page, 1);
    EXPECT_EQ(max_page, c.pages);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, c.pages);
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_EQ(printout.HasPage(1), c.pages >= 1);
    EXPECT_FALSE(printout.HasPage(c.pages + 1));
  }
  EXPECT_EQ(t_printout_adhesive_labels_window(list_of({1}), "t", layout).GetTitle(), "t");
}

TEST(LabelPrintout, TheLastPageHoldsWhatIsLeftFromTheTopLeft)
{
  // Cells of 100 x 50 pixels.
  const t_label_layout layout = plain_layout();
  t_printout_adhesive_labels_window printout(list_of({12, 12, 5}), "Adhesive labels", layout);
  bool printed = false;
  const wxImage page = print_page(printout, 2, 300, 400, 300, 400, 96, &printed);
  EXPECT_TRUE(printed);
  for (int cell = 0; cell < 24; ++cell) {
    SCOPED_TRACE(cell);
    const wxRect area((cell % 3) * 100, (cell / 3) * 50, 100, 50);
    EXPECT_EQ(ink(page, area).IsEmpty(), cell >= 5);
  }
  const wxRect first = ink(page, wxRect(0, 0, 100, 50));
  EXPECT_LE(first.GetLeft(), 3);
  EXPECT_LE(first.GetTop(), 6);
  // Past the job nothing is drawn and nothing counts as printed.
  const wxImage beyond = print_page(printout, 3, 300, 400, 300, 400, 96, &printed);
  EXPECT_FALSE(printed);
  EXPECT_TRUE(ink(beyond, wxRect(0, 0, 300, 400)).IsEmpty());
}

TEST(LabelPrintout, MarginsInsetAndLinesPlaceTheText)
{
  t_label_layout layout = plain_layout();
  layout.num_rows = 2;
  layout.num_cols = 2;
  layout.paper_left_margin_percent = 10;  // 40 of 400 pixels
  layout.paper_top_margin_percent = 25;   // 100 of 400 pixels
  layout.label_margin_percent = 5;        // 20 pixels across and down
  layout.show_label = layout.show_customer = 1;
  t_parts_list list;
  list.parts.push_back(part_of(600, 400, 1, "Door", "", "Oak"));
  list.parts.push_back(part_of(600, 400, 1, "", "", "Oak"));
  t_printout_adhesive_labels_window printout(list, "Adhesive labels", layout);
  const wxImage page = print_page(printout, 1, 400, 400, 400, 400);
  // Cells 180 x 150 from (40, 100); texts from (60, 120).
  EXPECT_TRUE(ink(page, wxRect(0, 0, 400, 115)).IsEmpty());
  EXPECT_TRUE(ink(page, wxRect(0, 0, 55, 400)).IsEmpty());
  const wxRect with_label = ink(page, wxRect(40, 100, 180, 150));
  const wxRect size_only = ink(page, wxRect(220, 100, 180, 150));
  EXPECT_NEAR(with_label.GetLeft(), 60, 3);
  EXPECT_NEAR(size_only.GetLeft(), 240, 3);
  // Two lines against one: the empty label of the second part takes no line.
  EXPECT_GT(with_label.GetHeight(), size_only.GetHeight() * 3 / 2);
}

TEST(LabelPrintout, PrinterResolutionScalesTheFontAndAPreviewShowsTheWholePage)
{
  const t_label_layout layout = plain_layout();
  t_printout_adhesive_labels_window printout(list_of({3}), "Adhesive labels", layout);
  const wxRect at_96 = ink(print_page(printout, 1, 600, 800, 600, 800, 96), wxRect(0, 0, 200, 100));
  const wxRect at_192 = ink(print_page(printout, 1, 600, 800, 600, 800, 192), wxRect(0, 0, 200, 100));
  ASSERT_FALSE(at_96.IsEmpty());
  EXPECT_NEAR(at_192.GetWidth(), 2 * at_96.GetWidth(), at_96.GetWidth() / 4);
  // A preview device half the page's size: the third label's text starts in
  // the third column of the small picture.
  const wxImage preview = print_page(printout, 1, 300, 400, 600, 800, 96);
  EXPECT_FALSE(ink(preview, wxRect(200, 0, 100, 50)).IsEmpty());
  EXPECT_NEAR(ink(preview, wxRect(0, 0, 100, 50)).GetWidth(), at_96.GetWidth() / 2, at_96.GetWidth() / 5);
}

TEST(LabelPrintout, ALayoutWithoutRoomPrintsNothing)
{
  t_label_layout layout = plain_layout();
  layout.paper_top_margin_percent = 60;
  layout.paper_bottom_margin_percent = 40;
  t_printout_adhesive_labels_window printout(list_of({3}), "Adhesive labels", layout);
  EXPECT_EQ(printout.page_count(), 0);
  bool printed = true;
  print_page(printout, 1, 100, 100, 100, 100, 96, &printed);
  EXPECT_FALSE(printed);
  t_printout_adhesive_labels_window no_device(list_of({3}), "Adhesive labels", plain_layout());
  EXPECT_FALSE(no_device.OnPrintPage(1));
}

// A page of 3 x 8 labels as a person sees it (A4 at 100 pixels per inch).
TEST(LabelPrintout, Picture)
{
  load_screenshot_language();
  t_label_layout layout;
  layout.text1 = "Workshop 3";
  layout.font.face = "";
  layout.font.size = 9;
  t_parts_list list;
  list.parts.push_back(part_of(600, 400, 7, "Side panel", "Miller", "Oak 18"));
  list.parts.push_back(part_of(1200.5, 350, 9, "Shelf", "Miller", "Oak 18"));
  list.parts.push_back(part_of(720, 564, 10, "Door", "Novak", "Birch 16"));
  t_printout_adhesive_labels_window printout(list, "Adhesive labels", layout);
  ASSERT_EQ(printout.page_count(), 2);
  wxImage page = print_page(printout, 1, 827, 1169, 827, 1169, 100);
  // The cells' edges, as the label paper has them, to see what is where.
  const t_label_cells cells = label_cells(layout, 827, 1169);
  for (int c = 0; c <= 3; ++c)
    for (int y = cells.top; y < cells.top + 8 * cells.cell_height; ++y)
      page.SetRGB(cells.left + c * cells.cell_width, y, 200, 200, 255);
  for (int r = 0; r <= 8; ++r)
    for (int x = cells.left; x < cells.left + 3 * cells.cell_width; ++x)
      page.SetRGB(x, cells.top + r * cells.cell_height, 200, 200, 255);
  save_screenshot(page, "label_page");
  EXPECT_GE(distinct_colours(page), 3);
}

}  // namespace
