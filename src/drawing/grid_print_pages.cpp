/*
 * Splits a table's rows into printed pages and finds the scale for each. paginate_grid_rows adds
 * up row heights in device pixels, and the content height it records for a page is what
 * fit_grid_page_scale takes to shrink that page.
 */
#include "drawing/grid_print_pages.h"

#include <algorithm>
#include <cmath>

bool t_grid_print_page::usable() const
{
  // Without room between the side margins nothing fits, and the shrinking
  // factor would divide by zero or turn negative.
  return width > 0 && height > 0 && std::isfinite(scale) && scale > 0.0f && width - 2.0 * margin() > 0.0;
}

int to_device_pixels(int screen_pixels, float scale)
{
  // The cast drops the fraction: 21 screen pixels at scale 4.5 are 94.5, giving 94.
  return static_cast<int>(static_cast<float>(screen_pixels) * scale);
}

int last_printed_row(int row_count, const std::function<bool(int)>& row_is_empty)
{
  for (int row = row_count - 1; row >= 0; --row)
    if (!row_is_empty(row))
      return row;
  return -1;
}

std::vector<t_grid_page_rows> paginate_grid_rows(std::span<const int> screen_row_heights, int screen_label_height,
                                                 const t_grid_print_page& page)
{
  std::vector<t_grid_page_rows> pages;
  if (!page.usable())
    return pages;
  const int label_height = to_device_pixels(screen_label_height, page.scale);
  const double room = page.height - 2.0 * page.margin();
  t_grid_page_rows current{0, -1, label_height};
  for (std::size_t r = 0; r < screen_row_heights.size(); ++r) {
    const int row = static_cast<int>(r);
    const int height = to_device_pixels(screen_row_heights[r], page.scale);
    const bool page_empty = current.last_row < current.first_row;
    // The sum is made in double so that large heights cannot overflow an int.
    if (!page_empty && static_cast<double>(current.content_height) + height > room) {
      pages.push_back(current);
      // A last row before the first marks the page as empty until the row is added just below.
      current = {row, row - 1, label_height};
    }
    current.last_row = row;
    current.content_height += height;
  }
  pages.push_back(current);
  return pages;
}

float fit_grid_page_scale(int screen_table_width, int content_height, const t_grid_print_page& page)
{
  if (!page.usable())
    return page.scale;
  const double m = page.margin();
  const double width_ratio = to_device_pixels(screen_table_width, page.scale) / (page.width - 2.0 * m);
  const double height_ratio = content_height / (page.height - 2.0 * m);
  // Starting from 1.0 prevents enlarging. A table 1000 wide at scale 2 on a page 1600 by 2000
  // needs 2000 of 1560 pixels, so the scale drops to about 1.56.
  const double shrink = std::max({1.0, width_ratio, height_ratio});
  return static_cast<float>(static_cast<double>(page.scale) / shrink);
}
