#pragma once
// Independent checks of a layout editor's state, for the tests: they look
// only at the arrays, never at the editor's own reasoning.
#include <cstdint>
#include <string>
#include <vector>

#include "layout_editor/layout_editor.h"

// How the cells of a sheet are covered by pieces, free areas and cut bands,
// against a reference layout (every cell covered once when null), as areas:
// covered more than once, covered in the reference but not now, and covered
// now but not in the reference. Counted on the grid of all rectangle edges,
// so large sheets cost no more than small ones.
struct t_coverage_difference {
  std::int64_t twice = 0, lost = 0, appeared = 0;
  bool none() const { return twice == 0 && lost == 0 && appeared == 0; }
};
t_coverage_difference compare_coverage(const t_layout_sheet& sheet, const t_layout_sheet* reference);

struct t_invariant_options {
  // The layout as loaded: what it covers must stay covered once, what it
  // leaves uncovered must stay so. Null: every cell of the sheet covered.
  const t_layout_sheet* reference = nullptr;
  // Also run the rectangular layout checker (pieces a kerf apart).
  bool rectangular_checker = true;
  // Also require that the clean-up pass finds nothing left to remove.
  bool no_loose_cuts = true;
};

// Every broken invariant, one line each; empty when all hold:
// 1. rectangles in order, of positive size, on the sheet;
// 2, 3. every cell covered exactly as the reference says, never twice;
// 4. the cuts replay as a guillotine tree whose leaves each hold exactly one
//    piece or free area filling it (the rectangular checker agrees);
// 5. no cut left that the clean-up pass would remove;
// 6. used area, largest free area, lengths and indices match the arrays.
std::string layout_invariant_failures(const t_layout_editor& editor, const t_invariant_options& options = {});

// Field-by-field equality of pieces, cuts, free areas and totals.
bool layouts_identical(const t_layout_sheet& a, const t_layout_sheet& b);

// A second editor holding the same sheet, parameters, trims and edit mode
// (loaded through the setters), without the callback.
void copy_layout_editor(const t_layout_editor& from, t_layout_editor& to);

// Loads a sheet into the editor from plain lists: {x1, y1, x2, y2} rectangles
// and {x1, y1, x2, y2, thickness} cuts.
struct t_test_rect {
  int x1, y1, x2, y2;
};
struct t_test_cut {
  int x1, y1, x2, y2, thickness;
};
void load_test_layout(t_layout_editor& editor, int length, int width, const std::vector<t_test_rect>& pieces,
                      const std::vector<t_test_rect>& wastes, const std::vector<t_test_cut>& cuts);

// Counts change callbacks.
struct t_callback_counter {
  int calls = 0;
  static void count(void* data) { ++static_cast<t_callback_counter*>(data)->calls; }
  void attach(t_layout_editor& editor) { editor.set_change_callback(&t_callback_counter::count, this); }
};

// The arrays as text, for failure messages.
std::string layout_text(const t_layout_sheet& sheet);
