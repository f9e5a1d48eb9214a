#pragma once
// How a printed table is cut into pages: which rows are printed at all, which
// rows each page holds, and by how much a page is shrunk to fit the paper.
// Counting the pages and printing one page walk the same rule
// (paginate_grid_rows), so the two can never disagree.
//
// All sizes are in pixels: "screen" sizes as the table shows them, "device"
// sizes on the printer's or the preview's drawing surface.

#include <functional>
#include <span>
#include <vector>

// The drawing surface of one printed page.
struct t_grid_print_page {
  int width = 0;       // device pixels
  int height = 0;      // device pixels
  float scale = 1.0f;  // device pixels per screen pixel (the surface's pixels per inch over the screen's)

  // One hundredth of the page height, kept on all four sides (not rounded).
  double margin() const { return height / 100.0; }
  // A page on which nothing can be laid out: no size, or no usable scale.
  bool usable() const;
};

// A screen size on the page: truncated to whole device pixels.
int to_device_pixels(int screen_pixels, float scale);

// The index of the last row that is printed: the last row for which
// `row_is_empty` is false, searched from the end; -1 when every row is
// empty (and for a table without rows). Empty rows before it are printed.
int last_printed_row(int row_count, const std::function<bool(int)>& row_is_empty);

// The rows of one page and the device height of the column labels plus
// those rows. A page with last_row < first_row holds the column labels only.
struct t_grid_page_rows {
  int first_row = 0;
  int last_row = -1;
  int content_height = 0;

  bool operator==(const t_grid_page_rows&) const = default;
};

// Lays rows 0 .. screen_row_heights.size()-1 out below the column labels:
// a row joins the current page when the page holds no row yet or when the
// page's height so far plus the row's stays within the page height less both
// margins; otherwise it starts the next page. So every page holds at least
// one row, and a row taller than the page stands alone (its page is shrunk,
// fit_grid_page_scale). Heights are screen pixels (0 for a hidden row), each
// scaled to device pixels on its own. A table without rows gives one page of
// column labels only; an unusable page gives no page.
std::vector<t_grid_page_rows> paginate_grid_rows(std::span<const int> screen_row_heights, int screen_label_height,
                                                 const t_grid_print_page& page);

// The scale at which one page is drawn: the page's own scale, shrunk by one
// factor in both directions (never enlarged) until the whole width of the
// table (row labels included, `screen_table_width`) and the page's content
// height fit between the margins.
float fit_grid_page_scale(int screen_table_width, int content_height, const t_grid_print_page& page);
