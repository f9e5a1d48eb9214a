// Placing, inserting and moving pieces.
#include <gtest/gtest.h>

#include "support/layout_editor/layout_invariants.h"

namespace {

struct t_inserted {
  bool ok = false;
  int area = -2, first_area = -2, second_area = -2, first_cut = -2, second_cut = -2;
};

t_inserted insert(t_layout_editor& editor, int x1, int y1, int x2, int y2, int direction = 0, std::int64_t id = 7)
{
  t_inserted r;
  editor.insert_piece(x1, y1, x2, y2, 0, direction, id, r.area, r.first_area, r.second_area, r.first_cut, r.second_cut,
                      r.ok);
  return r;
}

// Sheet 1000 x 500, kerf 4, no breaks, no trims, one free area.
void load_empty_sheet(t_layout_editor& editor, int kerf = 4)
{
  editor.set_cut_thickness(kerf);
  load_test_layout(editor, 1000, 500, {}, {{0, 0, 1000, 500}}, {});
}

void expect_cut(const t_layout_cut& cut, int x1, int y1, int x2, int y2, int thickness)
{
  EXPECT_EQ(cut.x1, x1);
  EXPECT_EQ(cut.y1, y1);
  EXPECT_EQ(cut.x2, x2);
  EXPECT_EQ(cut.y2, y2);
  EXPECT_EQ(cut.thickness, thickness);
}

template <class R>
void expect_rect(const R& r, int x1, int y1, int x2, int y2)
{
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
  EXPECT_EQ(r.x2, x2);
  EXPECT_EQ(r.y2, y2);
  EXPECT_EQ(r.length, x2 - x1);
  EXPECT_EQ(r.width, y2 - y1);
}

TEST(LayoutEditorPlacement, CheckSetsTheCutLengthDefault)
{
  t_layout_editor editor;
  load_empty_sheet(editor);
  bool ok = false;
  editor.can_place_piece(100, 100, 300, 250, 0, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(editor.get_maximal_cut_length(), 1000);
}

// The corner (100, 100) lies in the area's top-left quadrant; the area is
// longer than wide, so the first cut is vertical.
TEST(LayoutEditorPlacement, PieceGoesIntoTheQuadrantCorner)
{
  t_layout_editor editor;
  load_empty_sheet(editor);
  t_callback_counter counter;
  counter.attach(editor);
  const t_inserted r = insert(editor, 100, 100, 300, 250);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(counter.calls, 1);
  const t_layout_sheet& sheet = *editor.layout();
  ASSERT_EQ(sheet.piece_count(), 1);
  expect_rect(sheet.pieces[0], 0, 0, 200, 150);
  EXPECT_EQ(sheet.pieces[0].id, 7);
  ASSERT_EQ(sheet.cut_count(), 2);
  expect_cut(sheet.cuts[0], 200, 0, 200, 500, 4);
  expect_cut(sheet.cuts[1], 0, 150, 200, 150, 4);
  ASSERT_EQ(sheet.waste_count(), 2);
  expect_rect(sheet.wastes[0], 204, 0, 1000, 500);
  expect_rect(sheet.wastes[1], 0, 154, 200, 500);
  EXPECT_EQ(r.area, 0);
  EXPECT_EQ(r.first_area, 0);
  EXPECT_EQ(r.second_area, 1);
  EXPECT_EQ(r.first_cut, 0);
  EXPECT_EQ(r.second_cut, 1);
  double used = 0;
  editor.get_used_area(used);
  EXPECT_EQ(used, 30000.0);
  EXPECT_EQ(layout_invariant_failures(editor), "");

  t_layout_editor corner;
  load_empty_sheet(corner);
  ASSERT_TRUE(insert(corner, 900, 450, 1100, 600).ok);
  expect_rect(corner.layout()->pieces[0], 800, 350, 1000, 500);
  expect_cut(corner.layout()->cuts[0], 796, 0, 796, 500, 4);
  expect_cut(corner.layout()->cuts[1], 800, 346, 1000, 346, 4);
  EXPECT_EQ(layout_invariant_failures(corner), "");
}

TEST(LayoutEditorPlacement, PieceAsLongAsTheAreaGetsNoFirstCut)
{
  t_layout_editor editor;
  load_empty_sheet(editor);
  const t_inserted r = insert(editor, 0, 0, 1000, 100, 2);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.first_cut, -1);
  EXPECT_EQ(r.first_area, -1);
  EXPECT_EQ(r.second_cut, 0);
  ASSERT_EQ(editor.layout()->cut_count(), 1);
  expect_cut(editor.layout()->cuts[0], 0, 100, 1000, 100, 4);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

// A piece inserted into the empty sheet and removed again leaves the sheet
// as it was: one free area, no cut. Every quadrant, kerf or none.
TEST(LayoutEditorPlacement, InsertThenRemoveGivesTheSheetBack)
{
  struct t_case {
    const char* name;
    int kerf, x, y;
  };
  const t_case cases[] = {
      {"top left", 4, 10, 10},     {"top right", 4, 990, 10},        {"bottom right", 4, 990, 490},
      {"bottom left", 4, 10, 490}, {"top left, no kerf", 0, 10, 10}, {"bottom right, no kerf", 0, 990, 490},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    load_empty_sheet(editor, c.kerf);
    ASSERT_TRUE(insert(editor, c.x, c.y, c.x + 333, c.y + 111).ok);
    ASSERT_TRUE(editor.remove_piece(0));
    const t_layout_sheet& sheet = *editor.layout();
    EXPECT_EQ(sheet.cut_count(), 0);
    ASSERT_EQ(sheet.waste_count(), 1);
    expect_rect(sheet.wastes[0], 0, 0, 1000, 500);
  }
}

TEST(LayoutEditorPlacement, RefusedPlacementsChangeNothing)
{
  struct t_case {
    const char* name;
    void (*prepare)(t_layout_editor&);
    int x1, y1, x2, y2, direction;
  };
  const t_case cases[] = {
      {"cut longer than allowed", [](t_layout_editor& e) { e.set_maximal_cut_length(400); }, 0, 0, 100, 100, 2},
      {"larger than the area", [](t_layout_editor&) {}, 0, 0, 1001, 100, 0},
      {"point off every area", [](t_layout_editor&) {}, 1200, 0, 1300, 100, 0},
      {"no size", [](t_layout_editor&) {}, 10, 10, 10, 50, 0},
      {"no placing in this mode", [](t_layout_editor& e) { e.set_edit_mode(layout_edit_no_placing); }, 0, 0, 100, 100,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    load_empty_sheet(editor);
    c.prepare(editor);
    const t_layout_sheet before = *editor.layout();
    t_callback_counter counter;
    counter.attach(editor);
    bool ok = true;
    editor.can_place_piece(c.x1, c.y1, c.x2, c.y2, c.direction, ok);
    EXPECT_FALSE(ok);
    const t_inserted r = insert(editor, c.x1, c.y1, c.x2, c.y2, c.direction);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.first_cut, -1);
    EXPECT_TRUE(layouts_identical(before, *editor.layout()));
    EXPECT_EQ(counter.calls, 0);
  }
}

// Each axis has its own minimal break, the same one in the fit test and in
// the split: x the length break, y the width break. A remainder is either
// taken by one cut (at most a kerf; a thinner remainder gets a cut of its
// own size, so no sliver is left without an owner) or parted by a kerf from
// a free area of at least the break.
TEST(LayoutEditorPlacement, RemainderRuleOnEachAxis)
{
  struct t_case {
    const char* name;
    int length, width;  // of the piece, in a 100 x 60 area, kerf 3, width break 5
    bool fits;
    int cuts;
    int areas;
  };
  const t_case cases[] = {
      {"nothing left", 100, 60, true, 0, 0},
      {"x remainder 2: a cut of 2", 98, 60, true, 1, 0},
      {"x remainder 3: a cut of the kerf", 97, 60, true, 1, 0},
      {"x remainder 4: kerf and an area of 1 (no length break)", 96, 60, true, 1, 1},
      {"y remainder 2: a cut of 2", 100, 58, true, 1, 0},
      {"y remainder 4: the area would be below the width break", 100, 56, false, 0, 1},
      {"y remainder 7: below the break by one", 100, 53, false, 0, 1},
      {"y remainder 8: kerf and an area of the break", 100, 52, true, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    editor.set_cut_thickness(3);
    editor.set_minimal_break_width(5);
    load_test_layout(editor, 100, 60, {}, {{0, 0, 100, 60}}, {});
    bool ok = !c.fits;
    editor.can_place_piece(0, 0, c.length, c.width, 0, ok);
    EXPECT_EQ(ok, c.fits);
    EXPECT_EQ(insert(editor, 0, 0, c.length, c.width).ok, c.fits);
    EXPECT_EQ(editor.layout()->cut_count(), c.cuts);
    EXPECT_EQ(editor.layout()->waste_count(), c.areas);
    EXPECT_EQ(layout_invariant_failures(editor), "");
  }
}

TEST(LayoutEditorPlacement, PlanSplit)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  editor.set_minimal_break_length(10);
  editor.set_minimal_break_width(20);
  struct t_case {
    const char* name;
    int a, g, low_trim, high_trim, end, axis;
    int result, thickness;
  };
  const t_case cases[] = {
      {"nothing left", 100, 100, 0, 0, 0, 0, 0, 0},
      {"a sliver: its own thickness", 100, 102, 0, 0, 0, 0, 2, 2},
      {"a remainder: the kerf", 100, 150, 0, 0, 1, 1, 2, 4},
      {"near trim allowance (trim 8 < kerf + length break)", 100, 114, 8, 0, 0, 0, 0, 0},
      {"near trim allowance (trim 30 on the high end)", 100, 131, 0, 30, 1, 1, 2, 1},
      {"end 2 is no end", 100, 150, 0, 0, 2, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int thickness = -1;
    EXPECT_EQ(editor.plan_split(c.a, c.g, c.low_trim, c.high_trim, c.end, c.axis, thickness), c.result);
    EXPECT_EQ(thickness, c.thickness);
  }
}

TEST(LayoutEditorPlacement, TrimmedSidesKeepTheirAllowance)
{
  t_layout_editor editor;
  editor.set_sheet(1000, 500, 10, 20, 0, 0);
  editor.set_cut_thickness(4);
  editor.set_minimal_break_length(2);
  load_test_layout(editor, 1000, 500, {}, {{0, 0, 1000, 500}}, {});
  ASSERT_TRUE(insert(editor, 0, 0, 200, 100).ok);
  // Left allowance max(20, 4 + 2), top allowance max(10, 4 + 0).
  expect_rect(editor.layout()->pieces[0], 20, 10, 220, 110);
  EXPECT_EQ(layout_invariant_failures(editor), "");
  // Back to one area when the piece goes.
  ASSERT_TRUE(editor.remove_piece(0));
  EXPECT_EQ(editor.layout()->cut_count(), 0);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

// A free area that reaches into a trim without touching the sheet edge (a
// cut was added inside the trim): the piece still keeps clear of the trim.
TEST(LayoutEditorPlacement, AreaReachingIntoATrim)
{
  t_layout_editor editor;
  editor.set_sheet(120, 80, 4, 6, 2, 3);
  editor.set_cut_thickness(3);
  load_test_layout(editor, 120, 80, {}, {{0, 0, 2, 80}, {5, 0, 120, 80}}, {{2, 0, 2, 80, 3}});
  ASSERT_TRUE(insert(editor, 9, 3, 41, 43).ok);
  const t_layout_piece& piece = editor.layout()->pieces[0];
  EXPECT_GE(piece.x1, 6);
  EXPECT_GE(piece.y1, 4);
  t_invariant_options options;
  options.no_loose_cuts = false;
  EXPECT_EQ(layout_invariant_failures(editor, options), "");
}

TEST(LayoutEditorPlacement, MoveKeepsIdAndBecomesLast)
{
  t_layout_editor editor;
  load_empty_sheet(editor);
  ASSERT_TRUE(insert(editor, 0, 0, 200, 150, 0, 11).ok);
  ASSERT_TRUE(insert(editor, 999, 499, 899, 399, 0, 12).ok);
  t_callback_counter counter;
  counter.attach(editor);
  bool ok = false;
  editor.move_piece(0, 500, 200, 700, 350, 1, 0, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(counter.calls, 1);
  const auto& pieces = editor.layout()->pieces;
  ASSERT_EQ(pieces.size(), 2U);
  EXPECT_EQ(pieces[0].id, 12);
  EXPECT_EQ(pieces[1].id, 11);
  EXPECT_EQ(pieces[1].rotated, 1);
  EXPECT_EQ(pieces[1].part_index, 1);
  EXPECT_EQ(pieces[1].length, 200);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

TEST(LayoutEditorPlacement, RefusedMoveRestoresExactly)
{
  t_layout_editor editor;
  load_empty_sheet(editor);
  ASSERT_TRUE(insert(editor, 0, 0, 600, 300).ok);
  ASSERT_TRUE(insert(editor, 999, 499, 699, 399).ok);
  const t_layout_sheet before = *editor.layout();
  t_callback_counter counter;
  counter.attach(editor);
  bool ok = true;
  // Too large for any free area once the piece itself is gone.
  editor.move_piece(1, 10, 10, 910, 410, 0, 0, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(layouts_identical(before, *editor.layout()));
  EXPECT_EQ(counter.calls, 0);
  editor.move_piece(5, 10, 10, 20, 20, 0, 0, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(layouts_identical(before, *editor.layout()));
}

// Strips only: the check and the insertion take the same area, the same
// direction and the same cut-length test.
//
//   +-------+-+----------+
//   | piece | |          |
//   |-------| |   free   |   vertical strips; the lower left area does not
//   | free  | |          |   start at the top, its first cut is horizontal
//   +-------+-+----------+   and runs 300 long
TEST(LayoutEditorPlacement, StripsOnlyCheckAgreesWithInsertion)
{
  struct t_case {
    const char* name;
    int maximal_cut_length;
    bool fits;
  };
  const t_case cases[] = {{"cut length 300 allowed", 300, true}, {"cut length limited to 200", 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    editor.set_cut_thickness(4);
    editor.set_edit_mode(layout_edit_strips_only);
    editor.set_first_cut_direction(1);
    editor.set_maximal_cut_length(c.maximal_cut_length);
    load_test_layout(editor, 1000, 500, {{0, 0, 300, 100}}, {{0, 104, 300, 500}, {304, 0, 1000, 500}},
                     {{300, 0, 300, 500, 4}, {0, 100, 300, 100, 4}});
    EXPECT_TRUE(editor.is_strip_area(editor.layout()->wastes[0]));
    bool ok = !c.fits;
    editor.can_place_piece(0, 104, 300, 204, 0, ok);
    EXPECT_EQ(ok, c.fits);
    EXPECT_EQ(insert(editor, 0, 104, 300, 204).ok, c.fits);
    EXPECT_EQ(layout_invariant_failures(editor), "");
  }
}

TEST(LayoutEditorPlacement, StripAreas)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {{0, 0, 300, 100}}, {{0, 104, 300, 500}, {304, 0, 1000, 500}},
                   {{300, 0, 300, 500, 4}, {0, 100, 300, 100, 4}});
  const auto& w = editor.layout()->wastes;
  editor.set_first_cut_direction(1);  // strips between full-width vertical cuts
  EXPECT_TRUE(editor.is_strip_area(w[0]));
  EXPECT_TRUE(editor.is_strip_area(w[1]));
  editor.set_first_cut_direction(0);  // strips between full-length horizontal cuts
  EXPECT_FALSE(editor.is_strip_area(w[0]));
  EXPECT_TRUE(editor.is_strip_area(w[1]));
}

}  // namespace
