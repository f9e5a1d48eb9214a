#pragma once
// The printout of one table (any wxGrid: the parts and stock tables, a
// statistics table) as the user sees it: column labels, row labels and every
// shown cell drawn with the cell's own attributes (text cells by their own
// renderers, check boxes as lines: nothing asks the native theme, which has
// nothing to draw with on a printer),
// scaled from screen pixels to the printer's (or the preview's) and shrunk,
// when the table is wider than the page, until it fits. Empty rows at the
// end of the table are not printed. The pages follow grid_print_pages.h.
//
// GUI thread only.

#include <wx/grid.h>
#include <wx/print.h>

#include <optional>
#include <vector>

#include "drawing/grid_print_pages.h"
#include "drawing/wx/print_preview.h"

class t_printout_grid_window : public wxPrintout {
public:
  // `grid` must outlive the printout. The rows to print are fixed here:
  // rows edited later are not seen, rows removed later are not printed.
  t_printout_grid_window(wxGrid& grid, const wxString& title);

  bool HasPage(int page) override;
  // Draws the rows of that page; false without a device context, or for a
  // page the printout does not have.
  bool OnPrintPage(int page) override;
  // Counts the pages on the device context; without one, changes nothing.
  // A table whose rows are all empty prints one page of column labels.
  void GetPageInfo(int* min_page, int* max_page, int* from_page, int* to_page) override;

  // The last row that is not empty, -1 when there is none.
  int last_printed_row() const { return last_printed_row_; }
  // 0 until GetPageInfo has counted the pages.
  int page_count() const { return page_count_; }

private:
  // The page of the device context as it is now (its font set to the
  // table's); nothing without a device context.
  std::optional<t_grid_print_page> prepare_page();
  std::vector<t_grid_page_rows> paginate(const t_grid_print_page& page) const;

  wxGrid* grid_;
  int last_printed_row_;
  int page_count_ = 0;
};

// Draws the column labels and rows first..last of `grid` on `dc`:
// `content_height` is the device height of the labels and those rows at the
// page's scale. The whole is shrunk by one factor, never enlarged, until the
// table's width and that height fit between the page's margins. Labels are
// plain text in the table's label font, each clipped to its own cell; a
// text cell is drawn by its renderer, clipped to the cell; a check box is a
// square with a tick drawn as lines. Hidden columns (width 0) are left out.
void draw_grid_rows(wxGrid& grid, wxDC& dc, int content_height, int first_row, int last_row,
                    const t_grid_print_page& page);

// True when no cell of the row holds text other than trailing white space;
// check-box cells are not looked at.
bool is_grid_row_empty(const wxGrid& grid, int row);

// Prints `grid` titled `title` through the print dialog over `parent`, from
// the first row to the last row that is not empty; the caller tells the
// user of a printer error (`printing_problem_text`).
t_print_outcome print_grid(wxWindow* parent, wxGrid& grid, const wxString& title);
