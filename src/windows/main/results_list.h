#pragma once
// The combined index of the results page: the true-shape sheet results
// first, then the rectangular sheet results, each in list order. Bar results
// have no place in it. The toggles of the results list, the picture and DXF
// files of the sheets and the pages of the sheets printout follow it.

#include <string>

struct t_layout_position {
  enum class t_kind { none, shaped, rectangular };
  t_kind kind = t_kind::none;
  int position = -1;  // within its own result list; -1 for none

  bool operator==(const t_layout_position&) const = default;
};

// Where the layout with this combined index lies, given S true-shape and R
// rectangular results; none for an index outside 0 .. S+R-1.
t_layout_position locate_layout(int combined_index, int shaped_count, int rectangular_count);

// The label of a layout's toggle: "# n (qx)" with n the combined index plus
// one, q the number of identical sheets cut with it: "# 3 (2x)".
std::string result_toggle_label(int combined_index, int quantity);

// Its tooltip: the message "Quantity", ":" and q, without blanks.
std::string result_toggle_tooltip(int quantity);
