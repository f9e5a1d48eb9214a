// Random editing scripts on small sheets: after every step the layout must
// still tile the sheet, form a guillotine tree and pass the rectangular
// checker; a refused step leaves the arrays exactly as they were and calls
// nothing, a done step calls back once; every check answers what its
// operation then does.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "support/layout_editor/layout_invariants.h"

namespace {

// One setup for the scripts. The name also becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct t_edit_config {
  const char* name;
  int length, width;
  int kerf, break_width, break_length;
  t_rect_sides trim;
};

// The values index edit_names and the seven-element counters, so a new kind needs a name in the
// same position and larger arrays and loop bounds.
enum t_edit_kind { edit_insert, edit_move, edit_remove, edit_delete_cut, edit_add_cut, edit_change, edit_straighten };
const char* const edit_names[] = {"insert",           "move",      "remove", "delete cut", "add cut",
                                  "change direction", "straighten"};

// Steps skipped for lack of a piece or cut are not counted in operations, and done counts the
// steps that changed the layout. The step that fails is counted as well.
struct t_script_outcome {
  std::string failure;  // empty when every step held
  int operations = 0;
  int done = 0;
  int tried[7] = {}, succeeded[7] = {};
};

// Gives a value from 0 to n - 1, or 0 without drawing from the generator when n is not positive.
// Any change in the number or order of draws changes the script that a seed stands for, including
// the seeds named in the regression test.
int pick(std::mt19937& random, int n)
{
  return n <= 0 ? 0 : static_cast<int>(random() % static_cast<std::uint32_t>(n));
}

// A point biased towards the free areas, where most edits happen.
void random_point(std::mt19937& random, const t_layout_sheet& sheet, int& x, int& y)
{
  // Three times out of four the point comes from a random free area, otherwise from the whole
  // sheet.
  if (!sheet.wastes.empty() && pick(random, 4) != 0) {
    const auto& w = sheet.wastes[static_cast<std::size_t>(pick(random, sheet.waste_count()))];
    // The + 1 lets the point fall on the far edge too: an area from 0 to 10 gives x from 0 to 10,
    // which tries the borders between areas and cuts.
    x = w.x1 + pick(random, w.length + 1);
    y = w.y1 + pick(random, w.width + 1);
    return;
  }
  x = pick(random, sheet.length + 1);
  y = pick(random, sheet.width + 1);
}

// Plays one script and stops at the first broken rule. Each step copies the layout, draws an
// operation, asks the matching check where there is one, runs the operation and compares the
// outcome with the copy.
t_script_outcome run_script(const t_edit_config& config, std::uint32_t seed, int steps)
{
  std::mt19937 random(seed);
  t_layout_editor editor;
  editor.set_sheet(config.length, config.width, config.trim.top, config.trim.left, config.trim.bottom,
                   config.trim.right);
  editor.set_cut_thickness(config.kerf);
  editor.set_minimal_break_width(config.break_width);
  editor.set_minimal_break_length(config.break_length);
  load_test_layout(editor, config.length, config.width, {}, {{0, 0, config.length, config.width}}, {});
  t_callback_counter counter;
  counter.attach(editor);
  t_script_outcome outcome;
  bool loose_cut = false;  // an added cut stays loose until the next clean-up pass
  std::int64_t next_id = 1;
  for (int step = 0; step < steps; ++step) {
    // This must be a copy, not a reference: the editor changes its sheet in place, and the
    // comparisons below need the old state.
    const t_layout_sheet before = *editor.layout();
    const int calls = counter.calls;
    // Out of 20 draws, 7 insert, 3 move, 3 remove, 2 delete a cut, 2 add a cut, 2 change a
    // direction and 1 straightens.
    const int op = pick(random, 20);
    std::ostringstream what;
    bool done = false;
    bool cleans = true;  // the operation ends with the clean-up pass when done
    bool checked = true, check = false;
    int kind = edit_insert;
    if (op < 7) {  // insert
      int x = 0, y = 0;
      random_point(random, before, x, y);
      // Sizes run from 1 to half the sheet side, so on a 120 x 80 sheet a piece is at most 60 x 40
      // and several can fit.
      const int l = 1 + pick(random, config.length / 2), w = 1 + pick(random, config.width / 2);
      const int direction = pick(random, 3);
      what << "insert (" << x << "," << y << ") " << l << "x" << w << " direction " << direction;
      editor.can_place_piece(x, y, x + l, y + w, direction, check);
      int a = 0, b = 0, c = 0, d = 0, e = 0;
      // The id advances even when the insertion is refused, so ids stay unique but may have gaps.
      editor.insert_piece(x, y, x + l, y + w, 0, direction, next_id++, a, b, c, d, e, done);
    } else if (op < 10) {  // move
      kind = edit_move;
      if (before.pieces.empty())
        continue;
      const int index = pick(random, before.piece_count());
      const auto& p = before.pieces[static_cast<std::size_t>(index)];
      int x = 0, y = 0;
      random_point(random, before, x, y);
      const bool turn = pick(random, 2) == 0;
      // A turned piece swaps its sides, and the flag passed below flips with it, 0 to 1 or 1 to 0.
      const int l = turn ? p.width : p.length, w = turn ? p.length : p.width;
      what << "move " << index << " to (" << x << "," << y << ")" << (turn ? " turned" : "");
      editor.move_piece(index, x, y, x + l, y + w, static_cast<std::uint8_t>(turn ? 1 - p.rotated : p.rotated), 0,
                        done);
      checked = false;
    } else if (op < 13) {  // remove
      kind = edit_remove;
      // The index runs from -1 to the piece count, so both ends lie out of range. With two pieces,
      // pick gives 0 to 2, and one time in eight 1 is subtracted.
      const int index = pick(random, before.piece_count() + 1) - (pick(random, 8) == 0 ? 1 : 0);
      what << "remove " << index;
      done = editor.remove_piece(index);
      checked = false;
    } else if (op < 15) {  // delete a cut
      kind = edit_delete_cut;
      const int index = pick(random, before.cut_count() + 1);
      what << "delete cut " << index;
      editor.can_delete_cut(index, check);
      done = editor.delete_cut(index);
      // The check and the deletion are compared only while no loose cut is left over from an
      // earlier step.
      checked = !loose_cut;
    } else if (op < 17) {  // add a cut
      kind = edit_add_cut;
      int x = 0, y = 0;
      random_point(random, before, x, y);
      const int direction = pick(random, 3);
      what << "add cut (" << x << "," << y << ") direction " << direction;
      editor.can_cut_at(x, y, direction, config.kerf, check);
      int a = 0, b = 0, c = 0, d = 0;
      editor.add_cut(x, y, direction, config.kerf, done, a, b, c, d);
      // Adding a cut runs no clean-up, so a done step leaves the new cut loose and the loose-cut
      // rule is suspended below.
      cleans = false;
    } else if (op < 19) {  // change a cut's direction
      kind = edit_change;
      if (before.cuts.empty())
        continue;
      const int index = pick(random, before.cut_count());
      const auto& cut = before.cuts[static_cast<std::size_t>(index)];
      // The point lies on the cut itself: the axis without extent gives pick(random, 1), which is
      // 0. A cut from (0, 40) to (120, 40) gives x from 0 to 120 and y 40.
      const int x = cut.x1 + pick(random, cut.x2 - cut.x1 + 1), y = cut.y1 + pick(random, cut.y2 - cut.y1 + 1);
      what << "change direction of cut " << index << " at (" << x << "," << y << ")";
      editor.can_change_cut_direction(index, x, y, check);
      // Compared before the operation runs, since afterwards a change made by the check could not
      // be told from one made by the operation.
      if (!layouts_identical(before, *editor.layout())) {
        outcome.failure = "step " + std::to_string(step) + " " + what.str() + ": the check changed the layout";
        return outcome;
      }
      editor.change_cut_direction(index, x, y, done);
    } else {  // straighten crossings
      kind = edit_straighten;
      if (before.cuts.empty())
        continue;
      const int index = pick(random, before.cut_count());
      what << "straighten cut " << index;
      editor.straighten_crossings(index, done);
      checked = false;
    }
    ++outcome.operations;
    ++outcome.tried[kind];
    outcome.succeeded[kind] += done ? 1 : 0;
    std::ostringstream failure;
    if (checked && check != done)
      failure << "the check answered " << check << ", the operation " << done << "\n";
    if (!done) {
      if (!layouts_identical(before, *editor.layout()))
        failure << "refused, but the layout changed\n";
      if (counter.calls != calls)
        failure << "refused, but the callback was called\n";
    } else {
      ++outcome.done;
      if (counter.calls != calls + 1)
        failure << "done with " << counter.calls - calls << " callbacks\n";
      // Set only by a done step: a refused one leaves the layout, and so any loose cut, as it was.
      loose_cut = cleans ? false : true;
    }
    t_invariant_options options;
    options.no_loose_cuts = !loose_cut;
    // Every step is checked, refused ones too. The text is empty when all rules hold, so anything
    // in the stream is a failure.
    failure << layout_invariant_failures(editor, options);
    if (!failure.str().empty()) {
      outcome.failure = "step " + std::to_string(step) + " " + what.str() + ":\n" + failure.str() + "before:\n" +
                        layout_text(before) + "after:\n" + layout_text(*editor.layout());
      return outcome;
    }
  }
  return outcome;
}

// Kerf, breaks and trims vary separately, and two rows set a break on one axis only, so that a
// mix-up of length and width can show.
const t_edit_config configs[] = {
    {"kerf0", 120, 80, 0, 0, 0, {}},
    {"kerf3", 120, 80, 3, 0, 0, {}},
    {"kerf0_breaks5", 120, 80, 0, 5, 5, {}},
    {"kerf3_breaks5", 120, 80, 3, 5, 5, {}},
    {"kerf3_width_break5", 120, 80, 3, 5, 0, {}},
    {"kerf3_length_break5", 120, 80, 3, 0, 5, {}},
    {"kerf3_trims", 120, 80, 3, 0, 0, {4, 6, 2, 3}},
    {"kerf3_breaks5_trims", 120, 80, 3, 5, 5, {9, 2, 0, 12}},
};

class LayoutEditorRandom : public testing::TestWithParam<t_edit_config> {};

TEST_P(LayoutEditorRandom, ScriptsKeepEveryInvariant)
{
  const t_edit_config& config = GetParam();
  int scripts = 0, operations = 0, done = 0;
  int tried[7] = {}, succeeded[7] = {};
  // Up to 250 x 40 = 10000 steps per configuration, less the skipped ones.
  for (std::uint32_t seed = 1; seed <= 250; ++seed) {
    const auto outcome = run_script(config, seed, 40);
    ++scripts;
    operations += outcome.operations;
    done += outcome.done;
    for (int k = 0; k < 7; ++k) {
      tried[k] += outcome.tried[k];
      succeeded[k] += outcome.succeeded[k];
    }
    // Stops at the first failing seed. The configuration name and seed in the message are enough
    // to replay that script.
    ASSERT_TRUE(outcome.failure.empty()) << config.name << " seed " << seed << "\n" << outcome.failure;
  }
  RecordProperty("scripts", scripts);
  RecordProperty("operations", operations);
  std::printf("%s: %d scripts, %d operations, %d done\n", config.name, scripts, operations, done);
  for (int k = 0; k < 7; ++k)
    std::printf("  %s: %d tried, %d done\n", edit_names[k], tried[k], succeeded[k]);
}

INSTANTIATE_TEST_SUITE_P(Configurations, LayoutEditorRandom, testing::ValuesIn(configs),
                         [](const testing::TestParamInfo<t_edit_config>& p) { return std::string(p.param.name); });

// Scripts that once broke an invariant, kept by name. The first left a thin
// cut (a sliver narrower than the kerf) as the only cut between a piece and
// a free area, so that a piece placed there lay closer than the kerf; the
// second placed a piece inside a trim, in a free area that reached into the
// trim without touching the sheet edge.
TEST(LayoutEditorRandomRegressions, ScriptsThatOnceFailed)
{
  struct t_case {
    const char* config;
    std::uint32_t seed;
  };
  // The names must match entries in configs, since a name found nowhere runs no script. The seeds
  // keep their meaning only with the same 40 steps and the same draws in run_script.
  const t_case cases[] = {{"kerf3", 2}, {"kerf3_trims", 148}};
  for (const auto& c : cases) {
    for (const auto& config : configs)
      if (std::string(config.name) == c.config) {
        SCOPED_TRACE(testing::Message() << c.config << " seed " << c.seed);
        EXPECT_EQ(run_script(config, c.seed, 40).failure, "");
      }
  }
}

}  // namespace
