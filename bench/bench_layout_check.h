#pragma once
// Whether the layout editor's sheet is a sound guillotine layout, as the
// rectangular checker judges it; what it finds is printed on stderr. The
// benchmarks of hand edits time only layouts that pass.

#include <cstdio>

#include "checks/rectangular_checker.h"
#include "layout_editor/layout_editor.h"

inline bool layout_passes_checker(const t_layout_editor& editor)
{
  const t_layout_sheet& sheet = *editor.layout();
  t_rect_check_job job;
  for (const auto& p : sheet.pieces) {
    t_rect_part part;
    part.length = p.rotated != 0 ? p.width : p.length;
    part.width = p.rotated != 0 ? p.length : p.width;
    part.allow_rotation = 1;
    part.index = static_cast<int>(job.parts.size());
    job.parts.push_back(part);
  }
  job.stock.push_back(editor.sheet_record());
  job.cutter_thickness = editor.get_cut_thickness();
  const auto violations = check_rect_layout(job, {sheet}, sheet.piece_count());
  if (!violations.empty())
    std::fprintf(stderr, "%s", describe_violations(violations).c_str());
  return violations.empty();
}
