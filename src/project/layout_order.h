#pragma once
// The one order of the result layouts the user sees: the true-shape sheet
// results first, then the rectangular sheet results, each in list order.
// Bar results have no place in it. The toggles of the results list, the
// picture and DXF files of the sheets and the pages of the sheets printout
// follow it.

struct t_layout_position {
  enum class t_kind { none, shaped, rectangular };
  t_kind kind = t_kind::none;
  int position = -1;  // within its own result list; -1 for none

  bool operator==(const t_layout_position&) const = default;
};

// Where the layout with this combined index lies, given S true-shape and R
// rectangular results; none for an index outside 0 .. S+R-1.
t_layout_position locate_layout(int combined_index, int shaped_count, int rectangular_count);
