#pragma once
// The adhesive labels of a parts list on paper: one label per piece
// demanded, rows x columns labels a page, each with its size line and the
// lines its layout shows, all in the layout's font. The same page code
// prints and previews: it draws in the page's pixels and maps them onto
// whatever device context the toolkit hands it.
//
// The label and page counts are fixed when the printout is made; the
// geometry, lines and font are read from the layout for every page, so the
// layout must outlive the printout (the program passes the settings'
// demand_labels). The printout keeps its own copy of what the labels show,
// so a changed parts list cannot change a job under way.
//
// GUI thread only.

#include <wx/print.h>

#include <cstdint>
#include <vector>

#include "drawing/label_pages.h"

struct t_parts_list;

class t_printout_adhesive_labels_window : public wxPrintout {
public:
  t_printout_adhesive_labels_window(const t_parts_list& parts, const wxString& title, const t_label_layout& layout);

  bool OnBeginDocument(int start_page, int end_page) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;
  void GetPageInfo(int* min_page, int* max_page, int* page_from, int* page_to) override;

  std::int64_t label_count() const { return label_count_; }
  // Pages of the job, 0 when there is nothing to print or the layout leaves
  // no room for labels.
  int page_count() const { return page_count_; }

private:
  std::vector<t_label_part> parts_;
  const t_label_layout& layout_;
  std::int64_t label_count_ = 0;
  int page_count_ = 0;
};
