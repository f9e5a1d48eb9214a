// Adding cuts and changing which cut runs through at a T.
#include <gtest/gtest.h>

#include "support/layout_editor/layout_invariants.h"

namespace {

struct t_added {
  bool ok = false;
  int cut = -2, area = -2, first = -2, second = -2;
};

t_added add(t_layout_editor& editor, int x, int y, int direction, int thickness)
{
  t_added r;
  editor.add_cut(x, y, direction, thickness, r.ok, r.cut, r.area, r.first, r.second);
  return r;
}

TEST(LayoutEditorCuts, AddCutSplitsTheArea)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {}, {{0, 0, 1000, 500}}, {});
  t_callback_counter counter;
  counter.attach(editor);
  const t_added r = add(editor, 300, 100, 2, 4);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(r.cut, 0);
  EXPECT_EQ(r.area, 0);
  EXPECT_EQ(r.first, 1);  // positions before the area cut was removed
  EXPECT_EQ(r.second, 2);
  const auto& w = editor.layout()->wastes;
  ASSERT_EQ(w.size(), 2U);
  EXPECT_EQ(w[0].x2, 300);
  EXPECT_EQ(w[0].length, 300);
  EXPECT_EQ(w[1].x1, 304);
  EXPECT_EQ(w[1].length, 696);
  EXPECT_EQ(w[1].width, 500);
  // The new cut touches no piece: it stays until a clean-up pass runs.
  t_invariant_options options;
  options.no_loose_cuts = false;
  EXPECT_EQ(layout_invariant_failures(editor, options), "");
}

// One rule decides the direction for the check and the cut (vertical when
// the area is at least as long as wide, a square area too), and each part
// keeps the minimal break measured beside the band.
TEST(LayoutEditorCuts, CheckAndCutAgree)
{
  struct t_case {
    const char* name;
    t_test_rect area;
    int x, y, direction, thickness;
    bool accepted;
  };
  const t_case cases[] = {
      // Square: the automatic direction is vertical, where x 5 leaves less
      // than the length break 10; a horizontal cut would have passed.
      {"square area, automatic direction", {0, 0, 100, 100}, 5, 50, 0, 4, false},
      {"square area, vertical", {0, 0, 100, 100}, 50, 5, 0, 4, true},
      {"break after the band: 100 - (86 + 4) = 10", {0, 0, 100, 50}, 86, 10, 2, 4, true},
      {"break after the band: 100 - (87 + 4) = 9", {0, 0, 100, 50}, 87, 10, 2, 4, false},
      {"thickness above the kerf", {0, 0, 100, 50}, 50, 10, 2, 5, false},
      {"negative thickness", {0, 0, 100, 50}, 50, 10, 2, -1, false},
      {"thinner than the kerf", {0, 0, 100, 50}, 50, 10, 2, 2, true},
      {"horizontal, width break 0: a part of no width", {0, 0, 100, 50}, 50, 0, 1, 4, false},
      {"horizontal at the last row", {0, 0, 100, 50}, 50, 45, 1, 4, true},
      {"horizontal, the band reaching the edge", {0, 0, 100, 50}, 50, 46, 1, 4, false},
      {"point off the area", {0, 0, 100, 50}, 150, 10, 2, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    editor.set_cut_thickness(4);
    editor.set_minimal_break_length(10);
    load_test_layout(editor, 200, 200, {}, {c.area}, {});
    const t_layout_sheet before = *editor.layout();
    bool ok = !c.accepted;
    editor.can_cut_at(c.x, c.y, c.direction, c.thickness, ok);
    EXPECT_EQ(ok, c.accepted);
    const t_added r = add(editor, c.x, c.y, c.direction, c.thickness);
    EXPECT_EQ(r.ok, c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(layouts_identical(before, *editor.layout()));
      // A refused thickness writes no index; any other refusal writes -1.
      EXPECT_EQ(r.cut, c.thickness < 0 || c.thickness > 4 ? -2 : -1);
    }
  }
}

// Sheet 1000 x 500, kerf 4: C across at y 200, A above it at x 600 ending
// on C; two pieces above, one free area below.
//
//   +---------+-+--------+
//   | piece   |A| piece  |
//   +#########C##########+
//   |       free         |
//   +--------------------+
void load_t_crossing(t_layout_editor& editor)
{
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {{0, 0, 600, 200}, {604, 0, 1000, 200}}, {{0, 204, 1000, 500}},
                   {{0, 200, 1000, 200, 4}, {600, 0, 600, 200, 4}});
}

TEST(LayoutEditorCuts, ChangeDirectionMakesThePerpendicularCutRunThrough)
{
  t_layout_editor editor;
  load_t_crossing(editor);
  ASSERT_EQ(layout_invariant_failures(editor), "");
  bool ok = false;
  editor.can_change_cut_direction(0, 590, 200, ok);
  EXPECT_TRUE(ok);
  t_callback_counter counter;
  counter.attach(editor);
  editor.change_cut_direction(0, 590, 200, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(counter.calls, 1);
  const t_layout_sheet& sheet = *editor.layout();
  // A runs through; C is split at A's band; the free area below is cut at
  // A's line into two.
  ASSERT_EQ(sheet.cut_count(), 3);
  bool through = false, left = false, right = false;
  for (const auto& c : sheet.cuts) {
    through = through || (c.x1 == 600 && c.y1 == 0 && c.x2 == 600 && c.y2 == 500);
    left = left || (c.x1 == 0 && c.y1 == 200 && c.x2 == 600 && c.y2 == 200);
    right = right || (c.x1 == 604 && c.y1 == 200 && c.x2 == 1000 && c.y2 == 200);
  }
  EXPECT_TRUE(through && left && right) << layout_text(sheet);
  EXPECT_EQ(sheet.waste_count(), 2);
  EXPECT_EQ(layout_invariant_failures(editor), "");
}

// Without pieces every cut is loose once turned: the whole sheet becomes
// one free area again.
TEST(LayoutEditorCuts, ChangeDirectionOnAnEmptyLayoutMergesEverything)
{
  t_layout_editor editor;
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500, {}, {{0, 0, 600, 200}, {604, 0, 1000, 200}, {0, 204, 1000, 500}},
                   {{0, 200, 1000, 200, 4}, {600, 0, 600, 200, 4}});
  bool ok = false;
  editor.change_cut_direction(0, 590, 200, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(editor.layout()->cut_count(), 0);
  EXPECT_EQ(editor.layout()->waste_count(), 1);
}

TEST(LayoutEditorCuts, RefusedChangesOfDirectionChangeNothing)
{
  struct t_case {
    const char* name;
    void (*load)(t_layout_editor&);
    int cut, x, y;
  };
  const t_case cases[] = {
      {"no perpendicular cut meets it",
       [](t_layout_editor& e) {
         e.set_cut_thickness(4);
         load_test_layout(e, 1000, 500, {{0, 0, 1000, 200}}, {{0, 204, 1000, 500}}, {{0, 200, 1000, 200, 4}});
       },
       0, 500, 200},
      {"no free area for the continuation",
       [](t_layout_editor& e) {
         e.set_cut_thickness(4);
         load_test_layout(e, 1000, 500, {{0, 0, 600, 200}, {604, 0, 1000, 200}, {0, 204, 1000, 500}}, {},
                          {{0, 200, 1000, 200, 4}, {600, 0, 600, 200, 4}});
       },
       0, 590, 200},
      {"strips-only editing",
       [](t_layout_editor& e) {
         load_t_crossing(e);
         e.set_edit_mode(layout_edit_strips_only);
       },
       0, 590, 200},
      {"index out of range", load_t_crossing, 2, 590, 200},
      // Turned, the line at x 700 would start below H and run through C,
      // while V stops at C: no cut would run across the whole sheet.
      //
      //   +-----+-+--------------+
      //   |     | |    piece     |
      //   |     |V|######H#######|
      //   |piece| | piece |A| pc |
      //   +#########C###########+
      //   |    piece      |A'| pc|
      //   +---------------+--+---+
      {"the result would not be a guillotine layout",
       [](t_layout_editor& e) {
         e.set_cut_thickness(4);
         load_test_layout(e, 1000, 500,
                          {{0, 0, 400, 300},
                           {404, 0, 1000, 100},
                           {404, 104, 700, 300},
                           {704, 104, 1000, 300},
                           {0, 304, 700, 500},
                           {704, 304, 1000, 500}},
                          {},
                          {{0, 300, 1000, 300, 4},
                           {400, 0, 400, 300, 4},
                           {404, 100, 1000, 100, 4},
                           {700, 104, 700, 300, 4},
                           {700, 304, 700, 500, 4}});
       },
       0, 700, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_layout_editor editor;
    c.load(editor);
    ASSERT_EQ(layout_invariant_failures(editor), "");
    const t_layout_sheet before = *editor.layout();
    t_callback_counter counter;
    counter.attach(editor);
    bool ok = true;
    editor.can_change_cut_direction(c.cut, c.x, c.y, ok);
    EXPECT_FALSE(ok);
    ok = true;
    editor.change_cut_direction(c.cut, c.x, c.y, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(layouts_identical(before, *editor.layout()));
    EXPECT_EQ(counter.calls, 0);
  }
}

// Four pieces around a crossing where C runs through and A, A' meet it
// from both sides on one line.
void load_crossing(t_layout_editor& editor)
{
  editor.set_cut_thickness(4);
  load_test_layout(editor, 1000, 500,
                   {{0, 0, 600, 200}, {604, 0, 1000, 200}, {0, 204, 600, 500}, {604, 204, 1000, 500}}, {},
                   {{0, 200, 1000, 200, 4}, {600, 0, 600, 200, 4}, {600, 204, 600, 500, 4}});
}

TEST(LayoutEditorCuts, SwapCrossing)
{
  t_layout_editor editor;
  load_crossing(editor);
  int a = -1, b = -1, c = -1;
  bool ok = false;
  // Any order of the three cuts: the one of the other direction is split.
  editor.swap_crossing(1, 0, 2, a, b, c, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 2);
  const auto& cuts = editor.layout()->cuts;
  EXPECT_EQ(cuts[1].y1, 0);
  EXPECT_EQ(cuts[1].y2, 500);
  EXPECT_EQ(cuts[0].x2, 600);
  EXPECT_EQ(cuts[2].x1, 604);
  EXPECT_EQ(cuts[2].x2, 1000);
  EXPECT_EQ(layout_invariant_failures(editor), "");

  // Three cuts of one direction, or cuts that do not meet so.
  t_layout_editor other;
  load_crossing(other);
  const t_layout_sheet before = *other.layout();
  other.swap_crossing(1, 2, 2, a, b, c, ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(layouts_identical(before, *other.layout()));
}

TEST(LayoutEditorCuts, CrossedCutsAreStraightened)
{
  t_layout_editor editor;
  load_crossing(editor);
  bool crossed = false;
  editor.is_cut_crossed(0, crossed);
  EXPECT_TRUE(crossed);
  editor.is_cut_crossed(1, crossed);
  EXPECT_FALSE(crossed);
  t_callback_counter counter;
  counter.attach(editor);
  bool changed = false;
  editor.straighten_crossings(0, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(counter.calls, 1);
  editor.is_cut_crossed(0, crossed);
  EXPECT_FALSE(crossed);
  EXPECT_EQ(layout_invariant_failures(editor), "");
  // The two parts of the split cut hold no crossing: nothing changes and
  // nothing is called. (The cut that now runs through is crossed again:
  // straightening it would exchange the crossing back.)
  const t_layout_sheet before = *editor.layout();
  for (int part : {0, 2}) {
    editor.straighten_crossings(part, changed);
    EXPECT_FALSE(changed);
  }
  editor.is_cut_crossed(1, crossed);
  EXPECT_TRUE(crossed);
  EXPECT_TRUE(layouts_identical(before, *editor.layout()));
  EXPECT_EQ(counter.calls, 1);
}

}  // namespace
