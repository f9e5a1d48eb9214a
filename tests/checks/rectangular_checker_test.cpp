/*
 * Feeds hand-made sheet layouts to the rectangular layout checker and looks at the rules it
 * reports as broken. two_part_job gives the order and good_sheet a layout that meets it exactly,
 * with no slack at the kerf or the top trim. Each failing test spoils fresh copies of the two, so
 * a reported rule comes from that one change.
 */
#include "checks/rectangular_checker.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One 100 x 50 sheet, kerf 2, trims top 3 and right 4; two 40 x 20 parts
// laid side by side with the guillotine cuts a saw would make:
//   x: 0..40 piece A, kerf 40..42, 42..82 piece B; y 3..23 both.
t_rect_check_job two_part_job()
{
  t_rect_check_job job;
  for (int i = 0; i < 2; ++i) {
    t_rect_part part;
    part.length = 40;
    part.width = 20;
    part.allow_rotation = 0;
    part.index = i;
    job.parts.push_back(part);
  }
  t_rect_stock sheet;
  sheet.length = 100;
  sheet.width = 50;
  // Leaves x 0..96 and y 3..50 for pieces.
  sheet.trim = {3, 0, 0, 4};
  job.stock.push_back(sheet);
  job.cutter_thickness = 2;
  return job;
}

t_layout_piece piece(int part, int x1, int y1, int x2, int y2, std::uint8_t rotated = 0)
{
  t_layout_piece p;
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  // The size follows from the corners, so moving a piece by new corners does not also break the
  // size rule.
  p.length = x2 - x1;
  p.width = y2 - y1;
  p.part_index = part;
  p.rotated = rotated;
  return p;
}

t_layout_cut cut(int x1, int y1, int x2, int y2, int thickness = 2)
{
  t_layout_cut c;
  c.x1 = x1;
  c.y1 = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.thickness = thickness;
  return c;
}

t_layout_sheet good_sheet()
{
  t_layout_sheet sheet;
  sheet.length = 100;
  sheet.width = 50;
  sheet.stock_index = 0;
  sheet.pieces = {piece(0, 0, 3, 40, 23), piece(1, 42, 3, 82, 23)};
  // A cut is given by the low edge of its kerf: the one at y 1 takes 1..3 and ends where the
  // pieces begin, the one at x 40 takes 40..42. The two cuts along the whole sheet come first and
  // free the strip y 3..23; the upright ones then divide that strip, which makes two stages.
  sheet.cuts = {cut(0, 1, 100, 1), cut(0, 23, 100, 23), cut(40, 3, 40, 23), cut(82, 3, 82, 23)};
  return sheet;
}

TEST(RectangularChecker, AcceptsASoundLayout)
{
  const auto violations = check_rect_layout(two_part_job(), {good_sheet()}, 2);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
  EXPECT_EQ(rect_layout_stage_count(good_sheet()), 2);
}

// Each case breaks one rule of a sound layout; the checker must name it.
TEST(RectangularChecker, NamesEachBrokenRule)
{
  struct t_case {
    const char* name;
    const char* rule;
    std::function<void(t_rect_check_job&, t_layout_sheet&, int&)> spoil;
  };
  // The changes are small on purpose of the limits: a right end at 98 passes the usable 96, a
  // start at 41 leaves 1 of the 2 for the kerf, and a stage limit of 1 is below the two stages
  // used.
  const t_case cases[] = {
      {"piece in the top trim", "inside", [](auto&, auto& s, auto&) { s.pieces[0] = piece(0, 0, 1, 40, 21); }},
      {"piece in the right trim", "inside", [](auto&, auto& s, auto&) { s.pieces[1] = piece(1, 58, 3, 98, 23); }},
      {"pieces closer than the kerf", "kerf", [](auto&, auto& s, auto&) { s.pieces[1] = piece(1, 41, 3, 81, 23); }},
      {"pieces overlap", "kerf", [](auto&, auto& s, auto&) { s.pieces[1] = piece(1, 30, 3, 70, 23); }},
      {"cut stops short of its rectangle", "guillotine", [](auto&, auto& s, auto&) { s.cuts[2] = cut(40, 3, 40, 20); }},
      {"cut through a piece", "cut", [](auto&, auto& s, auto&) { s.cuts.push_back(cut(20, 3, 20, 23)); }},
      {"forbidden rotation", "rotation",
       [](auto& j, auto& s, auto&) {
         // Turning the part to 20 x 40 as well keeps the 40 x 20 piece right in size for a rotated
         // one, so what remains wrong is the rotation, which the part forbids.
         j.parts[0].length = 20;
         j.parts[0].width = 40;
         s.pieces[0].rotated = 1;
       }},
      {"wrong size", "size", [](auto& j, auto&, auto&) { j.parts[1].length = 41; }},
      {"part placed twice", "quantity", [](auto&, auto& s, auto&) { s.pieces[1].part_index = 0; }},
      {"placed count wrong", "quantity", [](auto&, auto&, auto& placed) { placed = 3; }},
      {"too many stages", "stages", [](auto& j, auto&, auto&) { j.stage_limit = 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = two_part_job();
    auto sheet = good_sheet();
    int placed = 2;
    c.spoil(job, sheet, placed);
    const auto violations = check_rect_layout(job, {sheet}, placed);
    // One change may break several rules, so the expected one need only be among them: piece B at
    // 30..70 overlaps A and is also crossed by the cut at 40.
    bool named = false;
    for (const auto& v : violations)
      named = named || v.rule == c.rule;
    EXPECT_TRUE(named) << describe_violations(violations);
  }
}

TEST(RectangularChecker, GrainedPartMustFollowTheSheetGrain)
{
  auto job = two_part_job();
  job.parts[0].grain = 2;
  // Replaces the 0 of two_part_job, so that the differing grains, 2 on the part and 1 on the
  // sheet, are what the unrotated piece is judged by.
  job.parts[0].allow_rotation = rect_not_set;
  job.stock[0].grain = 1;
  const auto violations = check_rect_layout(job, {good_sheet()}, 2);
  // Stops the test here when the list is empty, since the next line reads its first entry.
  ASSERT_FALSE(violations.empty());
  EXPECT_EQ(violations[0].rule, "rotation");
}

}  // namespace
