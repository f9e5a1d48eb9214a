#pragma once
// The printouts of drawings: every layout of a result, one per page
// (true-shape sheets first, then rectangular ones, then bars), and a single drawing on
// one page (the shape editor's). Each page is fitted to the printable area
// upright, turned by 90 degrees, or whichever of the two is larger, as the
// user chose in the print direction dialog (sheet_print_pages.h).
//
// The toolkit's print and preview machinery asks for the page range and has
// the pages drawn on its device context, in any order; every page is made
// from the current state of what the printout reads. GUI thread only.

#include <wx/print.h>

#include "drawing/layered_drawing.h"
#include "settings/interface_options.h"

struct t_project_document;

class t_printout_sheets_window : public wxPrintout {
public:
  // `project` and `options` (the display options and the print font) must
  // outlive the printout. The direction is 0, 1 or 2 of the direction
  // dialog.
  t_printout_sheets_window(const wxString& title, int direction, const t_project_document& project,
                           const t_interface_options& options);

  // Pages 1 to N, N the project's layouts counted now.
  bool HasPage(int page) override;
  void GetPageInfo(int* min_page, int* max_page, int* selected_from, int* selected_to) override;
  // False when there is no device context to draw on.
  bool OnPrintPage(int page) override;

  int direction;

private:
  int page_count() const;

  const t_project_document& project_;
  const t_interface_options& options_;
};

class t_printout_cad_window : public wxPrintout {
public:
  // `drawing` (with fresh bounds) and `options` (the print font and whether
  // the drawing's y grows upward) must outlive the printout.
  t_printout_cad_window(const wxString& title, int direction, const t_layered_drawing& drawing,
                        const t_interface_options& options);

  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* min_page, int* max_page, int* selected_from, int* selected_to) override;
  bool OnPrintPage(int page) override;

  int direction;

private:
  const t_layered_drawing& drawing_;
  const t_interface_options& options_;
};
