// The editor record: construction values, parameter clamping, loading and
// reading.
#include <gtest/gtest.h>

#include <cstring>

#include "support/layout_editor/layout_invariants.h"

namespace {

TEST(LayoutEditorModel, ConstructionValues)
{
  // A new editor holds no sheet, so its layout pointer is null until set_sheet or a load creates
  // one.
  t_layout_editor editor;
  EXPECT_EQ(editor.layout(), nullptr);
  // Starting at -1 shows whether the getters write: six untouched values would add up to -6, not
  // 0.
  int mode = -1, length = -1, width = -1, top = -1, left = -1, bottom = -1, right = -1;
  editor.get_edit_mode(mode);
  editor.get_sheet(length, width, top, left, bottom, right);
  EXPECT_EQ(mode, layout_edit_free);
  EXPECT_EQ(length + width + top + left + bottom + right, 0);
  EXPECT_EQ(editor.get_cut_thickness(), 0);
  EXPECT_EQ(editor.get_number_of_stages(), 2);
  EXPECT_EQ(editor.get_maximal_cut_length(), 0);
  EXPECT_EQ(editor.cut_parameters().optimization_level, 100);
  // The text has twelve characters, so thirteen bytes hold it together with its terminator.
  char version[13] = {};
  editor.get_version_text(version);
  EXPECT_STREQ(version, "2021.03.01.0");
}

TEST(LayoutEditorModel, ParameterSettersClamp)
{
  // Each row pairs a setter call with the matching getter. The lambdas capture nothing, which lets
  // them convert to plain function pointers, and the braces in the getters widen small integer
  // types to int without narrowing.
  struct t_case {
    const char* name;
    void (*set)(t_layout_editor&);
    int (*get)(const t_layout_editor&);
    int expected;
  };
  const t_case cases[] = {
      {"direction 7 is 2", [](t_layout_editor& e) { e.set_first_cut_direction(7); },
       [](const t_layout_editor& e) { return int{e.get_first_cut_direction()}; }, 2},
      {"direction 1 stays", [](t_layout_editor& e) { e.set_first_cut_direction(1); },
       [](const t_layout_editor& e) { return int{e.get_first_cut_direction()}; }, 1},
      {"stages 0 are 2", [](t_layout_editor& e) { e.set_number_of_stages(0); },
       [](const t_layout_editor& e) { return e.get_number_of_stages(); }, 2},
      {"stages -3 are 2", [](t_layout_editor& e) { e.set_number_of_stages(-3); },
       [](const t_layout_editor& e) { return e.get_number_of_stages(); }, 2},
      {"stages 4 stay", [](t_layout_editor& e) { e.set_number_of_stages(4); },
       [](const t_layout_editor& e) { return e.get_number_of_stages(); }, 4},
      {"cut length -5 is unset", [](t_layout_editor& e) { e.set_maximal_cut_length(-5); },
       [](const t_layout_editor& e) { return e.get_maximal_cut_length(); }, 0},
      {"negative kerf is 0", [](t_layout_editor& e) { e.set_cut_thickness(-4); },
       [](const t_layout_editor& e) { return e.get_cut_thickness(); }, 0},
      {"negative width break is 0", [](t_layout_editor& e) { e.set_minimal_break_width(-1); },
       [](const t_layout_editor& e) { return e.get_minimal_break_width(); }, 0},
      {"negative length break is 0", [](t_layout_editor& e) { e.set_minimal_break_length(-1); },
       [](const t_layout_editor& e) { return e.get_minimal_break_length(); }, 0},
      {"negative tolerance is 0", [](t_layout_editor& e) { e.set_size_tolerance(-2); },
       [](const t_layout_editor& e) { return e.get_size_tolerance(); }, 0},
      {"useful size kept as given", [](t_layout_editor& e) { e.set_minimal_useful_size(-7); },
       [](const t_layout_editor& e) { return e.get_minimal_useful_size(); }, -7},
      {"single-piece strips read as 0 or 1", [](t_layout_editor& e) { e.set_single_piece_strips(5); },
       [](const t_layout_editor& e) { return int{e.get_single_piece_strips()}; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each row keeps one setting from leaking into the next, so the value read
    // comes from this setter or from construction.
    t_layout_editor editor;
    c.set(editor);
    EXPECT_EQ(c.get(editor), c.expected);
  }
  // The edit mode needs two calls: after 2 is set, 5 must leave it at 2. Its getter writes through
  // a reference, so it does not fit the table.
  t_layout_editor editor;
  editor.set_edit_mode(2);
  editor.set_edit_mode(5);
  int mode = -1;
  editor.get_edit_mode(mode);
  EXPECT_EQ(mode, 2);
}

// A rectangle given corner to corner in any direction is stored in order,
// each axis on its own: one reversed in one axis only must not enter the
// used area with a negative size.
TEST(LayoutEditorModel, SetPiecePutsEachAxisInOrder)
{
  struct t_case {
    const char* name;
    int x1, y1, x2, y2;
  };
  const t_case cases[] = {
      {"in order", 20, 10, 100, 80},
      {"both axes reversed", 100, 80, 20, 10},
      {"x reversed only", 100, 10, 20, 80},
      {"y reversed only", 20, 80, 100, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    // The order matters: the sheet comes first, then the number of slots, then the piece that
    // fills slot 0.
    editor.set_sheet(200, 100, 0, 0, 0, 0);
    editor.set_piece_count(1);
    editor.set_piece(0, c.x1, c.y1, c.x2, c.y2, 1, 42);
    const t_layout_piece& p = editor.layout()->pieces[0];
    EXPECT_EQ(p.x1, 20);
    EXPECT_EQ(p.y1, 10);
    EXPECT_EQ(p.x2, 100);
    EXPECT_EQ(p.y2, 80);
    EXPECT_EQ(p.length, 80);
    EXPECT_EQ(p.width, 70);
    EXPECT_EQ(p.id, 42);
    EXPECT_EQ(p.rotated, 1);
    // The used area is 80 x 70 = 5600. With one axis left reversed, a signed product would give
    // -5600 and pull the total down.
    double used = 0;
    editor.get_used_area(used);
    EXPECT_EQ(used, 5600.0);
  }
}

TEST(LayoutEditorModel, LoadingKeepsTotalsExact)
{
  t_layout_editor editor;
  editor.set_sheet(300, 200, 0, 0, 0, 0);
  editor.set_piece_count(2);
  editor.set_piece(0, 0, 0, 10, 10, 0, 1);
  // Overwriting a slot must take its old area out of the total: 20 x 30 plus 10 x 10 for slot 1 is
  // 700, while counting the first rectangle too would give 800.
  editor.set_piece(0, 0, 0, 20, 30, 0, 1);  // the same slot again: only its second rectangle counts
  editor.set_piece(1, 50, 50, 60, 60, 0, 2);
  editor.set_piece(7, 0, 0, 1, 1, 0, 3);  // out of range: ignored
  double used = 0;
  editor.get_used_area(used);
  EXPECT_EQ(used, 700.0);
  EXPECT_EQ(editor.layout()->length, 300);

  editor.set_waste_count(2);
  // This area measures 300 x 100 = 30000 and the next one 100 x 40 = 4000, so the first is the
  // largest.
  editor.set_waste(0, 0, 100, 300, 200);
  editor.set_waste(1, 100, 0, 200, 40);
  EXPECT_EQ(editor.layout()->area_max1, 30000.0);
  // Slot 0 now measures 10 x 10 = 100, so the maximum must fall to the 4000 of slot 1. A maximum
  // that could only grow would stay at 30000.
  editor.set_waste(0, 0, 100, 10, 110);  // the largest shrinks: the largest is found again
  EXPECT_EQ(editor.layout()->area_max1, 4000.0);

  editor.set_cut_count(2);
  editor.set_cut(0, 50, 0, 50, 300, 4);
  // The same line given from its far end: both slots must read back with y1 0 and y2 300.
  editor.set_cut(1, 50, 300, 50, 0, 4);
  const auto& cuts = editor.layout()->cuts;
  for (const auto& cut : cuts) {
    EXPECT_EQ(cut.x1, 50);
    EXPECT_EQ(cut.y1, 0);
    EXPECT_EQ(cut.y2, 300);
    EXPECT_EQ(cut.thickness, 4);
  }

  // Setting the count to 0 drops the pieces and their share of the used area, so the total returns
  // to exactly 0.
  editor.set_piece_count(0);
  editor.get_used_area(used);
  EXPECT_EQ(used, 0.0);
  EXPECT_EQ(editor.layout()->piece_count(), 0);
}

// Getters before any load write nothing and count nothing.
TEST(LayoutEditorModel, GettersWithoutSheetWriteNothing)
{
  t_layout_editor editor;
  // The count is written even without a sheet: 0 replaces the -1.
  int n = -1;
  editor.get_cut_count(n);
  EXPECT_EQ(n, 0);
  int x1 = 7, y1 = 7, x2 = 7, y2 = 7, t = 7;
  editor.get_cut(0, x1, y1, x2, y2, t);
  editor.get_waste(0, x1, y1, x2, y2);
  // Five untouched values of 7 add up to 35, so a coordinate or thickness reset to 0 would show.
  EXPECT_EQ(x1 + y1 + x2 + y2 + t, 35);
  double used = -1;
  editor.get_used_area(used);
  EXPECT_EQ(used, 0.0);
  // Operations without a sheet do nothing and call nothing.
  t_callback_counter counter;
  counter.attach(editor);
  EXPECT_FALSE(editor.remove_piece(0));
  EXPECT_FALSE(editor.delete_cut(0));
  // Starting from true tells an untouched flag from a refusal, which would write false.
  bool ok = true;
  editor.can_place_piece(0, 0, 1, 1, 0, ok);
  EXPECT_TRUE(ok);  // not written
  EXPECT_EQ(counter.calls, 0);
  // None of the calls above may create a sheet as a side effect.
  EXPECT_EQ(editor.layout(), nullptr);
}

}  // namespace
