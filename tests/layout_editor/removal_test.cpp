// Removing pieces and cuts: which cuts may go, how the free areas on their
// two sides become one, and the clean-up pass.
#include <gtest/gtest.h>

#include "support/layout_editor/layout_invariants.h"

namespace {

// Sheet 1000 x 500, kerf 4, with a piece in the top-left corner:
//
//   +--------+-+------------------+
//   | piece  |V|      free        |   V ends on H
//   +--------+-+------------------+
//   |############ H ##############|
//   |            free             |
//   +-----------------------------+
void load_corner_piece(t_layout_editor& editor)
{
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {{0, 0, 300, 200}}, {{304, 0, 1000, 200}, {0, 204, 1000, 500}},
                   {{0, 200, 1000, 200, 4}, {300, 0, 300, 200, 4}});
}

TEST(LayoutEditorRemoval, RemovingTheOnlyPieceLeavesOneFreeArea)
{
  t_layout_editor editor;
  load_corner_piece(editor);
  ASSERT_EQ(layout_invariant_failures(editor), "");
  t_callback_counter counter;
  counter.attach(editor);
  ASSERT_TRUE(editor.remove_piece(0));
  EXPECT_EQ(counter.calls, 1);
  const t_layout_sheet& sheet = *editor.layout();
  EXPECT_EQ(sheet.piece_count(), 0);
  EXPECT_EQ(sheet.cut_count(), 0);
  ASSERT_EQ(sheet.waste_count(), 1);
  EXPECT_EQ(sheet.wastes[0].x1, 0);
  EXPECT_EQ(sheet.wastes[0].y1, 0);
  EXPECT_EQ(sheet.wastes[0].x2, 1000);
  EXPECT_EQ(sheet.wastes[0].y2, 500);
  EXPECT_EQ(sheet.area_max1, 500000.0);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

// A refused operation changes nothing and calls nothing.
TEST(LayoutEditorRemoval, RefusedRemovalsChangeNothing)
{
  struct t_case {
    const char* name;
    bool (*run)(t_layout_editor&);
  };
  const t_case cases[] = {
      {"piece -1", [](t_layout_editor& e) { return e.remove_piece(-1); }},
      {"piece past the end", [](t_layout_editor& e) { return e.remove_piece(1); }},
      {"cut -1", [](t_layout_editor& e) { return e.delete_cut(-1); }},
      {"cut past the end", [](t_layout_editor& e) { return e.delete_cut(2); }},
      {"cut beside the piece", [](t_layout_editor& e) { return e.delete_cut(1); }},
      {"cut the other ends on", [](t_layout_editor& e) { return e.delete_cut(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    load_corner_piece(editor);
    const t_layout_sheet before = *editor.layout();
    t_callback_counter counter;
    counter.attach(editor);
    EXPECT_FALSE(c.run(editor));
    EXPECT_TRUE(layouts_identical(before, *editor.layout()));
    EXPECT_EQ(counter.calls, 0);
  }
  t_layout_editor editor;
  load_corner_piece(editor);
  bool ok = true;
  editor.can_delete_cut(0, ok);
  EXPECT_FALSE(ok);
  editor.can_delete_cut(5, ok);
  EXPECT_FALSE(ok);
}

TEST(LayoutEditorRemoval, PiecesAfterTheRemovedOneMoveDown)
{
  t_layout_editor editor;
  editor.set_cut_thickness(2);
  // Five pieces in a row, each closed off by a vertical cut.
  load_test_layout(editor, 500, 100,
                   {{0, 0, 98, 100}, {100, 0, 198, 100}, {200, 0, 298, 100}, {300, 0, 398, 100}, {400, 0, 500, 100}},
                   {}, {{98, 0, 98, 100, 2}, {198, 0, 198, 100, 2}, {298, 0, 298, 100, 2}, {398, 0, 398, 100, 2}});
  ASSERT_TRUE(editor.remove_piece(2));
  const auto& pieces = editor.layout()->pieces;
  ASSERT_EQ(pieces.size(), 4U);
  EXPECT_EQ(pieces[2].x1, 300);
  EXPECT_EQ(pieces[2].part_index, 2);
  EXPECT_EQ(pieces[3].x1, 400);
  EXPECT_EQ(pieces[3].part_index, 3);
  EXPECT_EQ(pieces[3].id, 104);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

// A cut along the sheet edge with one free area beside it: the area grows
// over the band.
TEST(LayoutEditorRemoval, DeletingAnEdgeCutWidensTheOneArea)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {}, {{0, 0, 1000, 496}}, {{0, 496, 1000, 496, 4}});
  t_callback_counter counter;
  counter.attach(editor);
  bool ok = false;
  editor.can_delete_cut(0, ok);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(editor.delete_cut(0));
  EXPECT_EQ(counter.calls, 1);
  ASSERT_EQ(editor.layout()->waste_count(), 1);
  EXPECT_EQ(editor.layout()->wastes[0].y2, 500);
  EXPECT_EQ(editor.layout()->wastes[0].width, 500);
  EXPECT_EQ(editor.layout()->cut_count(), 0);
}

// Layouts as a damaged or hand-made sheet result may hold them: the band of
// a cut goes to the free areas beside it only when they are one area per
// side spanning exactly the cut; otherwise the cut stays, and no cell ever
// ends up covered twice or uncovered.
TEST(LayoutEditorRemoval, CutStaysWhenItsAreasCannotTakeTheBand)
{
  struct t_case {
    const char* name;
    std::vector<t_test_rect> wastes;
  };
  const t_case cases[] = {
      // Merging the left area with the upper right one over the left one's
      // extent would cover the lower right area a second time.
      {"two areas on one side", {{0, 0, 500, 500}, {504, 0, 1000, 300}, {504, 300, 1000, 500}}},
      // The right area is shorter than the cut: merged over the left one's
      // extent, material would appear where the sheet holds none.
      {"areas of unequal extent", {{0, 0, 500, 500}, {504, 0, 1000, 300}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    editor.set_cut_thickness(4);
    load_test_layout(editor, 1000, 500, {}, c.wastes, {{500, 0, 500, 500, 4}});
    const t_layout_sheet before = *editor.layout();
    bool ok = true;
    editor.can_delete_cut(0, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(editor.delete_cut(0));
    EXPECT_TRUE(layouts_identical(before, *editor.layout()));
    editor.remove_free_cuts();
    EXPECT_TRUE(layouts_identical(before, *editor.layout()));
    EXPECT_TRUE(compare_coverage(*editor.layout(), &before).none());
  }
}

// A cut thinner than the kerf takes the sliver left beside a piece; the
// full cut beyond it must not go while it does, or the thin cut would be all
// that parts the piece from the free area behind it, and a piece placed
// there would lie closer than a saw can part them.
//
//   +----------+-+-------+
//   |  piece   | |       |
//   |----------| V free  |   thin cut at y 49 (thickness 1)
//   |##### C ##| |       |   C at y 50 (kerf 3)
//   |   free   | |       |
//   +----------+-+-------+
TEST(LayoutEditorRemoval, FullCutStaysBehindAThinCut)
{
  t_layout_editor editor;
  editor.set_cut_thickness(3);
  load_test_layout(editor, 100, 100, {{0, 0, 50, 49}}, {{0, 53, 50, 100}, {53, 0, 100, 100}},
                   {{50, 0, 50, 100, 3}, {0, 50, 50, 50, 3}, {0, 49, 50, 49, 1}});
  ASSERT_EQ(layout_invariant_failures(editor), "");
  bool ok = true;
  editor.can_delete_cut(1, ok);
  EXPECT_FALSE(ok);
  // A piece placed at the top of the lower area stays a kerf from the first.
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  editor.insert_piece(0, 53, 50, 70, 0, 0, 7, a, b, c, d, e, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(layout_invariant_failures(editor), "");
  // With both pieces gone everything merges again.
  ASSERT_TRUE(editor.remove_piece(1));
  ASSERT_TRUE(editor.remove_piece(0));
  EXPECT_EQ(editor.layout()->cut_count(), 0);
  EXPECT_EQ(editor.layout()->waste_count(), 1);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

// A freshly loaded layout may hold cuts that touch no piece; deleting one
// that a loose perpendicular cut ends on lets the clean-up pass remove both.
TEST(LayoutEditorRemoval, DeleteCutRunsTheCleanUpPass)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {}, {{0, 0, 600, 200}, {604, 0, 1000, 200}, {0, 204, 1000, 500}},
                   {{0, 200, 1000, 200, 4}, {600, 0, 600, 200, 4}});
  bool ok = true;
  editor.can_delete_cut(0, ok);
  EXPECT_FALSE(ok);  // the vertical cut ends on it
  t_callback_counter counter;
  counter.attach(editor);
  EXPECT_TRUE(editor.delete_cut(0));
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(editor.layout()->cut_count(), 0);
  EXPECT_EQ(editor.layout()->waste_count(), 1);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

TEST(LayoutEditorRemoval, CutEndsOnCutMeasuresEachBand)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  const t_layout_cut h{0, 200, 1000, 200, 2, 0, 0, 0};  // a thin horizontal cut
  struct t_case {
    const char* name;
    t_layout_cut v;
    bool ends;
  };
  const t_case cases[] = {
      {"ends at it from above", {600, 0, 600, 200, 4, 0, 0, 0}, true},
      {"begins after its own band", {600, 202, 600, 500, 4, 0, 0, 0}, true},
      {"begins after a full kerf", {600, 204, 600, 500, 4, 0, 0, 0}, false},
      {"band past its end", {998, 0, 998, 200, 4, 0, 0, 0}, false},
      {"no thickness at its end", {1000, 0, 1000, 200, 0, 0, 0, 0}, false},
      {"parallel", {0, 100, 1000, 100, 4, 0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editor.cut_ends_on_cut(c.v, h), c.ends);
  }
}

}  // namespace
