/*
 * Measures the least size of a page whose toolbar can wrap. Both functions take the best sizes of
 * the toolbar's shown items and leave the line breaking to pane_room.h; stacked rows add their
 * heights, while the widest one decides the width.
 */
#include "windows/main/wx/page_room.h"

#include <algorithm>
#include <vector>

#include "windows/main/pane_room.h"

namespace {

std::vector<t_item_size> item_sizes(const wxSizer& row)
{
  std::vector<t_item_size> sizes;
  for (wxSizerItem* item : row.GetChildren()) {
    if (!item->IsShown())
      continue;
    const wxSize size = item->GetWindow() != nullptr ? item->GetWindow()->GetBestSize() : item->CalcMin();
    sizes.push_back({size.GetWidth(), size.GetHeight()});
  }
  return sizes;
}

}  // namespace

int page_least_height(const t_page_header_room& header, const wxGrid& grid, int rows, int width)
{
  const wxSize title = header.title->GetBestSize();
  const int toolbar_width = width - title.GetWidth() - header.title_gap;
  int toolbar = 0;
  for (const wxSizer* row : header.wrapping_rows)
    toolbar += wrapped_height(item_sizes(*row), toolbar_width);
  if (header.below_rows != nullptr)
    toolbar += header.below_rows->GetBestSize().GetHeight();
  // Title and toolbar stand side by side, so the taller counts: title 20, toolbar 60, labels 25
  // and three rows of 18 give 60 + 25 + 54 = 139.
  return std::max(title.GetHeight(), toolbar) + grid.GetColLabelSize() + rows * grid.GetDefaultRowSize();
}

int page_least_width(const t_page_header_room& header)
{
  int toolbar = 0;
  for (const wxSizer* row : header.wrapping_rows)
    toolbar = std::max(toolbar, least_width_for_lines(item_sizes(*row), 2));
  return header.title->GetBestSize().GetWidth() + header.title_gap + toolbar;
}
