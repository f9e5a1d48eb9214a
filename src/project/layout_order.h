#pragma once
// The one order of the result layouts the user sees: the true-shape sheet
// results first, then the rectangular sheet results, then the bar results,
// each in list order. The toggles of the results list, the picture and DXF
// files of the layouts and the pages of the results printout follow it.

struct t_layout_position {
  enum class t_kind { none, shaped, rectangular, bar };
  t_kind kind = t_kind::none;
  int position = -1;  // within its own result list; -1 for none

  bool operator==(const t_layout_position&) const = default;
};

// Where the layout with this combined index lies, given S true-shape, R
// rectangular and B bar results; none for an index outside 0 .. S+R+B-1.
t_layout_position locate_layout(int combined_index, int shaped_count, int rectangular_count, int bar_count = 0);

struct t_project_document;
// S + R + B of the document: the layouts a results list shows.
int result_layout_count(const t_project_document& project);
// Where the layout with this combined index lies among the document's results.
t_layout_position locate_layout(const t_project_document& project, int combined_index);
