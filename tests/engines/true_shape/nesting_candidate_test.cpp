/*
 * Checks how candidates are ranked, mutated, copied and given their first orientations, without
 * placing anything on a sheet. The ranking test compares candidates whose outcome is filled in by
 * hand. The other tests allocate candidates for an array of boxes with quarter turns, then look at
 * the order, the choice bytes, the strategy and the evaluated flag. Random draws come from
 * generators with fixed seeds.
 */
#include "engines/true_shape/nesting_candidate.h"

#include <gtest/gtest.h>

namespace {

// A prepared part with the four quarter turns of a w x h box (no mirror).
t_nesting_part turned_box(double w, double h)
{
  t_nesting_part p;
  p.type = 0;
  for (int k = 0; k < 4; ++k) {
    t_polygon poly;
    t_bounds b;
    b.init();
    b.add_point(0, 0);
    // Odd turns swap the sides: for a 10 x 5 box, entries 0 and 2 are 10 wide and 5 high, entries
    // 1 and 3 are 5 wide and 10 high.
    b.add_point(k % 2 ? h : w, k % 2 ? w : h);
    poly.set_rectangle(b);
    poly.update_bounds();
    p.normalized_polygons.push_back(std::move(poly));
    p.absolute_rotation_index.push_back(90.0 * k);
    p.index_grid.push_back({k, k, 0});
  }
  p.num_rotations = 4;
  p.num_positions_1x = 4;
  return p;
}

// Builds the outcome by hand, with bounds from the origin to (right, top). With placed at 0 the
// candidate counts as evaluated but holds nothing.
t_nesting_candidate evaluated(double area, double top, double right, int placed = 1)
{
  t_nesting_candidate c;
  c.tolerance = 1e-6;
  c.evaluated = 1;
  c.placed_count = placed;
  c.placed_area = area;
  c.bounds.add_rectangle(0, 0, right, top);
  return c;
}

t_nesting_candidate fresh()
{
  t_nesting_candidate c;
  c.tolerance = 1e-6;
  return c;
}

TEST(NestingCandidate, Comparison)
{
  // The expected value is 1 when a is better, -1 when b is better and 0 for a tie. In the
  // tolerance row the areas differ by 1e-7, less than the 1e-6 allowed, so they count as equal and
  // the top of 4 beats 5, although a reaches further right (9 against 1).
  struct t_case {
    const char* name;
    t_nesting_candidate a, b;
    int expect;
  } cases[] = {
      {"evaluated beats unevaluated", evaluated(0, 0, 0, 0), fresh(), 1},
      {"unevaluated loses", fresh(), evaluated(1, 1, 1), -1},
      {"two unevaluated tie", fresh(), fresh(), 0},
      {"both placed nothing", evaluated(0, 5, 5, 0), evaluated(0, 1, 1, 0), 0},
      {"more area wins", evaluated(10, 9, 9), evaluated(9, 1, 1), 1},
      {"area within tolerance, lower wins", evaluated(10, 4, 9), evaluated(10 + 1e-7, 5, 1), 1},
      {"same area and top, narrower wins", evaluated(10, 4, 9), evaluated(10, 4, 8), -1},
      {"all equal", evaluated(10, 4, 8), evaluated(10, 4, 8), 0},
  };
  for (const t_case& c : cases)
    EXPECT_EQ(compare_candidates(c.a, c.b), c.expect) << c.name;
}

TEST(NestingCandidate, EqualityIgnoresOrderAndMutationIsSeeded)
{
  t_nesting_part_array parts;
  for (int i = 0; i < 5; ++i)
    parts.records.push_back(turned_box(10, 5));
  parts.identity_group.assign(5, 0);
  const std::vector<int32_t> list = {0, 1, 2, 3, 4};
  t_nesting_candidate a, b;
  allocate_candidate(a, parts, list, 1e-6);
  allocate_candidate(b, parts, list, 1e-6);
  // The five parts are the same box in one identity group. The candidates stay equal after this
  // swap, while one differing choice byte tells them apart.
  std::swap(b.order[0], b.order[3]);
  EXPECT_TRUE(candidates_equal(a, b));
  b.choices[2][1] = 1;
  EXPECT_FALSE(candidates_equal(a, b));

  // Each candidate draws from its own generator with the same seed; if they shared one, the two
  // would get different numbers.
  t_nesting_random r1(3), r2(3);
  t_nesting_candidate m1, m2;
  allocate_candidate(m1, parts, list, 1e-6);
  allocate_candidate(m2, parts, list, 1e-6);
  m1.evaluated = 1;
  for (int k = 0; k < 20; ++k) {
    mutate_candidate(m1, r1);
    mutate_candidate(m2, r2);
  }
  EXPECT_EQ(m1.order, m2.order);
  EXPECT_EQ(m1.choices, m2.choices);
  EXPECT_EQ(m1.strategy, m2.strategy);
  EXPECT_EQ(m1.evaluated, 0);
  EXPECT_NE(m1.order, (std::vector<int32_t>{0, 1, 2, 3, 4}));

  // A single part is left alone, evaluated flag included.
  t_nesting_candidate single;
  allocate_candidate(single, parts, {0}, 1e-6);
  single.evaluated = 1;
  mutate_candidate(single, r1);
  EXPECT_EQ(single.evaluated, 1);

  // A part without orientation entries gets no choice bytes, and mutation
  // never indexes them.
  t_nesting_part_array empty_parts;
  empty_parts.records.resize(2);
  empty_parts.identity_group.assign(2, 0);
  t_nesting_candidate e;
  allocate_candidate(e, empty_parts, {0, 1}, 1e-6);
  EXPECT_TRUE(e.choices[0].empty());
  for (int k = 0; k < 10; ++k)
    mutate_candidate(e, r1);
}

TEST(NestingCandidate, QuarterTurnSeriesFromTheLeastHeight)
{
  t_nesting_random random(0);
  std::vector<uint8_t> bytes(4, 0);
  set_initial_orientations(turned_box(10, 5), 12, bytes, 1e-6, random);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 1, 1}));
  // The bytes are reused without clearing, so entry 0 has to go back from 1 to 0. A 5 x 10 box is
  // lowest at entry 1, and the series runs from there to entry 3 without wrapping round.
  set_initial_orientations(turned_box(5, 10), 12, bytes, 1e-6, random);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 1, 1}));
  // This series takes every second entry, 0 and 2, both 5 high.
  set_initial_orientations(turned_box(10, 5), 6, bytes, 1e-6, random);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 1, 0}));
  set_initial_orientations(turned_box(10, 5), 18, bytes, 1e-6, random);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 1, 1}));

  t_nesting_part_array parts;
  parts.records.push_back(turned_box(10, 5));
  parts.identity_group.assign(1, 0);
  t_nesting_candidate c;
  allocate_candidate(c, parts, {0}, 1e-6);
  init_candidate_variant(c, parts, 21, {0}, random);
  EXPECT_EQ(c.strategy, 1);
  EXPECT_EQ(c.choices[0], (std::vector<uint8_t>{1, 0, 0, 0}));
  // The same candidate is set up again, so the strategy has to be written back from 1 to 0.
  init_candidate_variant(c, parts, 20, {0}, random);
  EXPECT_EQ(c.strategy, 0);
}

}  // namespace

// A full copy carries the evaluation and the placed positions, also into a
// candidate that has never been evaluated (and so has no room yet); a copy of
// the decisions alone is left unevaluated, whatever the destination held.
TEST(NestingCandidate, CopiesWithAndWithoutTheEvaluation)
{
  t_nesting_part_array parts;
  for (int i = 0; i < 3; ++i)
    parts.records.push_back(turned_box(10, 5));
  parts.identity_group.assign(3, 0);
  const std::vector<int32_t> list = {0, 1, 2};
  t_nesting_candidate source = evaluated(150, 5, 30, 2);
  allocate_candidate(source, parts, list, 1e-6);
  // The outcome is set after the allocation, so the test does not depend on what that call leaves
  // of the earlier values.
  source.evaluated = 1;
  source.placed_count = 2;
  source.placed_area = 100;
  source.strategy = 1;
  source.order = {2, 0, 1};
  source.choices[1][3] = 1;
  source.placements.resize(3);
  source.placements[1].x = 12.5;
  source.placements[1].rotation_index = 3;

  t_nesting_candidate full;
  allocate_candidate(full, parts, list, 1e-6);
  copy_candidate(full, source);
  EXPECT_EQ(compare_candidates(full, source), 0);
  EXPECT_EQ(full.placed_count, 2);
  ASSERT_GE(full.placements.size(), 2u);
  EXPECT_EQ(full.placements[1].x, 12.5);
  EXPECT_EQ(full.placements[1].rotation_index, 3);
  EXPECT_TRUE(candidates_equal(full, source));

  // This one starts with an outcome of its own and no allocation, so a stale value such as the
  // area of 999 would show.
  t_nesting_candidate decisions = evaluated(999, 1, 1, 3);
  copy_candidate_decisions(decisions, source);
  EXPECT_TRUE(candidates_equal(decisions, source));
  EXPECT_EQ(decisions.order, source.order);
  EXPECT_EQ(decisions.evaluated, 0);
  EXPECT_EQ(decisions.placed_count, 0);
  EXPECT_EQ(decisions.placed_area, 0);
  EXPECT_EQ(compare_candidates(source, decisions), 1);
}
