#pragma once
// The least height of a data page (the parts or the stock page) at a given
// width: its header (the title beside toolbar rows that wrap at that
// width, and what stands below them) above the table's column labels and
// some of its rows.

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <span>

struct t_page_header_room {
  wxWindow* title = nullptr;
  int title_gap = 0;                        // pixels between the title and the toolbar
  std::span<wxSizer* const> wrapping_rows;  // laid out one below the other
  wxWindow* below_rows = nullptr;           // or null
};

// The page's least width: its title beside toolbar rows that wrap into
// at most two lines each (a toolbar stacked one button a line hides the
// table below it).
int page_least_width(const t_page_header_room& header);

// The page's least height when it is `width` pixels wide, with `rows`
// rows of `grid` in view below its column labels.
int page_least_height(const t_page_header_room& header, const wxGrid& grid, int rows, int width);
