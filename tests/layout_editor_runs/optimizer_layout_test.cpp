// Layouts made by the rectangular optimiser, loaded into the editor and
// edited: they hold every invariant from the start, and keep them through
// removals and random edits; taking every piece off leaves one free area.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engines/rectangular/rect_job_runner.h"
#include "support/layout_editor/layout_invariants.h"

namespace {

// Runs small seeded jobs through the rectangular optimiser and uses the resulting sheets as
// starting layouts for the editor. For each case and seed, optimizer_sheets builds and runs the
// job, then load_optimizer_sheet copies one sheet at a time into a fresh t_layout_editor. The
// tests then edit that layout and check it after each step. The same case must go to both helpers,
// so that the editor works with the kerf, trims and break sizes the sheet was made with.
struct t_optimizer_case {
  const char* name;
  int engine;  // 0 edge to edge, 2 multiple stages
  int kerf;
  // The job takes -1 as it stands; the editor is given 0 in its place.
  int minimal_break;
  t_rect_sides trim;
};

const t_optimizer_case optimizer_cases[] = {
    {"edge_to_edge_kerf0", 0, 0, -1, {}},        {"edge_to_edge_kerf3", 0, 3, -1, {}},
    {"edge_to_edge_kerf3_breaks", 0, 3, 10, {}}, {"edge_to_edge_kerf3_trims", 0, 3, -1, {5, 7, 4, 6}},
    {"multi_stage_kerf3", 2, 3, -1, {}},         {"multi_stage_kerf3_far_trims", 2, 3, -1, {0, 0, 9, 11}},
};

std::vector<t_layout_sheet> optimizer_sheets(const t_optimizer_case& c, int seed)
{
  // The standard fixes the sequence of mt19937, and plain remainders replace the library
  // distributions, whose results may differ between implementations. A seed therefore names the
  // same job everywhere.
  std::mt19937 random(static_cast<std::uint32_t>(seed));
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  t_test_job job;
  job.engine = c.engine;
  job.kerf = c.kerf;
  job.seed = seed;
  job.break_width = job.break_length = c.minimal_break;
  for (int k = 0; k < 4; ++k) {
    // The sizes run from 30 to 179 and from 20 to 139, so even the largest part is well below the
    // smallest sheet, 400 by 300. Braced values are evaluated left to right, which keeps the order
    // of the draws fixed.
    t_test_part part{30 + pick(150), 20 + pick(120)};
    part.quantity = 1 + pick(4);
    job.parts.push_back(part);
  }
  t_test_sheet sheet{400 + pick(200), 300 + pick(100)};
  sheet.trim = c.trim;
  sheet.quantity = 3;
  job.stock = {sheet};
  const auto result = run_test_job(job);
  // An ASSERT cannot be used in a function that returns a value, so a violation is recorded and
  // the sheets still go to the caller.
  EXPECT_TRUE(result.violations.empty()) << describe_violations(result.violations);
  return result.sheets;
}

void load_optimizer_sheet(t_layout_editor& editor, const t_layout_sheet& sheet, const t_optimizer_case& c)
{
  editor.set_sheet(sheet.length, sheet.width, c.trim.top, c.trim.left, c.trim.bottom, c.trim.right);
  editor.set_cut_thickness(c.kerf);
  editor.set_minimal_break_width(std::max(c.minimal_break, 0));
  editor.set_minimal_break_length(std::max(c.minimal_break, 0));
  editor.set_piece_count(sheet.piece_count());
  for (int i = 0; i < sheet.piece_count(); ++i) {
    const auto& p = sheet.pieces[static_cast<std::size_t>(i)];
    editor.set_piece(i, p.x1, p.y1, p.x2, p.y2, p.rotated, p.part_index);
  }
  editor.set_waste_count(sheet.waste_count());
  for (int i = 0; i < sheet.waste_count(); ++i) {
    const auto& w = sheet.wastes[static_cast<std::size_t>(i)];
    editor.set_waste(i, w.x1, w.y1, w.x2, w.y2);
  }
  editor.set_cut_count(sheet.cut_count());
  for (int i = 0; i < sheet.cut_count(); ++i) {
    const auto& k = sheet.cuts[static_cast<std::size_t>(i)];
    editor.set_cut(i, k.x1, k.y1, k.x2, k.y2, k.thickness);
  }
}

TEST(LayoutEditorOptimizer, RemovingEveryPieceLeavesOneFreeArea)
{
  for (const auto& c : optimizer_cases)
    for (int seed = 1; seed <= 4; ++seed) {
      for (const auto& sheet : optimizer_sheets(c, seed)) {
        SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
        t_layout_editor editor;
        load_optimizer_sheet(editor, sheet, c);
        // As loaded the layout may still hold cuts between free areas.
        t_invariant_options loaded;
        // Only this first check is relaxed. The checks after each removal use the default options.
        loaded.no_loose_cuts = false;
        ASSERT_EQ(layout_invariant_failures(editor, loaded), "") << layout_text(sheet);
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        // The count is read again on each pass, which keeps the index in range as pieces go. A
        // refused removal ends the test instead of looping forever.
        while (editor.layout()->piece_count() > 0) {
          const int index = static_cast<int>(random() % static_cast<std::uint32_t>(editor.layout()->piece_count()));
          ASSERT_TRUE(editor.remove_piece(index));
          ASSERT_EQ(layout_invariant_failures(editor), "") << layout_text(*editor.layout());
        }
        EXPECT_EQ(editor.layout()->cut_count(), 0) << layout_text(*editor.layout());
        ASSERT_EQ(editor.layout()->waste_count(), 1);
        const auto& w = editor.layout()->wastes[0];
        // The bounds are those given to set_sheet, so the area must start at 0,0 in the cases with
        // trims too.
        EXPECT_TRUE(w.x1 == 0 && w.y1 == 0 && w.x2 == sheet.length && w.y2 == sheet.width);
      }
    }
}

// Moves, removals, change of direction and insertions of new pieces on
// optimiser layouts keep every invariant; refused steps change nothing.
TEST(LayoutEditorOptimizer, RandomEditsKeepEveryInvariant)
{
  int operations = 0;
  for (const auto& c : optimizer_cases)
    for (int seed = 1; seed <= 3; ++seed)
      for (const auto& sheet : optimizer_sheets(c, seed)) {
        SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
        t_layout_editor editor;
        load_optimizer_sheet(editor, sheet, c);
        // Seeds 101 to 103 keep the edits from replaying the draws that built the job.
        std::mt19937 random(static_cast<std::uint32_t>(100 + seed));
        auto pick = [&random](int n) {
          return n <= 0 ? 0 : static_cast<int>(random() % static_cast<std::uint32_t>(n));
        };
        for (int step = 0; step < 40; ++step) {
          // A full copy, so the references taken from it below stay valid while the editor changes
          // its own layout.
          const t_layout_sheet before = *editor.layout();
          // Stays false when no branch runs, so an idle step must also leave the layout identical.
          bool done = false;
          const int op = pick(4);
          // An operation with nothing to work on falls through to the insertion: a removal on an
          // empty sheet becomes an insertion if there is a free area.
          if (op == 0 && before.piece_count() > 0) {
            const int index = pick(before.piece_count());
            const auto& p = before.pieces[static_cast<std::size_t>(index)];
            const int x = pick(before.length), y = pick(before.width);
            editor.move_piece(index, x, y, x + p.length, y + p.width, p.rotated, 0, done);
          } else if (op == 1 && before.piece_count() > 0) {
            done = editor.remove_piece(pick(before.piece_count()));
          } else if (op == 2 && before.cut_count() > 0) {
            const int index = pick(before.cut_count());
            const auto& k = before.cuts[static_cast<std::size_t>(index)];
            // Picks a point on the cut, ends included. With x1 = x2 = 100, pick(1) gives 0 and x
            // stays 100.
            editor.change_cut_direction(index, k.x1 + pick(k.x2 - k.x1 + 1), k.y1 + pick(k.y2 - k.y1 + 1), done);
          } else if (!before.wastes.empty()) {
            const auto& w = before.wastes[static_cast<std::size_t>(pick(before.waste_count()))];
            int a = 0, b = 0, d = 0, e = 0, f = 0;
            const int x = w.x1 + pick(w.length + 1), y = w.y1 + pick(w.width + 1);
            // The new piece measures 1 to 80 by 1 to 60 from a point that may lie on the area's
            // far edge, so it can overrun the area.
            editor.insert_piece(x, y, x + 1 + pick(80), y + 1 + pick(60), 0, 0, 900 + step, a, b, d, e, f, done);
          }
          ++operations;
          if (!done) {
            ASSERT_TRUE(layouts_identical(before, *editor.layout()));
          }
          t_invariant_options options;
          options.no_loose_cuts = false;  // a refused first step leaves the loaded cuts
          ASSERT_EQ(layout_invariant_failures(editor, options), "") << "step " << step << " op " << op << "\nbefore:\n"
                                                                    << layout_text(before) << "after:\n"
                                                                    << layout_text(*editor.layout());
        }
      }
  // Fails if no sheet was ever edited, when the loops would otherwise pass without checking
  // anything.
  EXPECT_GT(operations, 0);
}

}  // namespace
