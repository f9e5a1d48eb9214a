/*
 * Gives the true-shape checker a sheet with a round hole and small sets of pieces, and compares
 * the number of violations it returns. A region is an outer outline with holes, and sheet and
 * pieces are both described that way. The cases sit on either side of a limit, so they show that
 * exact contact or an exact gap passes and that anything nearer is reported once per broken pair.
 * Border gap and area have a test of their own.
 */
#include "checks/true_shape_checker.h"

#include <gtest/gtest.h>

#include "support/true_shape_shapes.h"

namespace {

using namespace true_shape_shapes;

t_checked_region region(t_shape outer, std::vector<t_shape> holes = {})
{
  t_checked_region r;
  r.outer = std::move(outer);
  r.holes = std::move(holes);
  return r;
}

// A 100 x 50 sheet with a round hole of radius 5 at (80, 25).
t_checked_region sheet()
{
  std::vector<t_shape> holes;
  holes.push_back(circle(80, 25, 5));
  return region(rectangle(0, 0, 100, 50), std::move(holes));
}

// The pieces are made by a plain function pointer, which a lambda without captures converts to, so
// a case builds its shapes only when it runs. The violations are an exact count: a fault reported
// twice fails the case too.
struct t_case {
  const char* name;
  std::vector<t_checked_region> (*pieces)();
  double gap;
  size_t violations;
};

TEST(TrueShapeChecker, FindsEachRuleBroken)
{
  const t_case cases[] = {
      {"touching rectangles are fine without a gap",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(rectangle(0, 0, 10, 10)));
         v.push_back(region(rectangle(10, 0, 20, 10)));
         return v;
       },
       0, 0},
      {"touching rectangles break a gap",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(rectangle(0, 0, 10, 10)));
         // The distance is 0, less than the gap of 1 asked for here.
         v.push_back(region(rectangle(10, 0, 20, 10)));
         return v;
       },
       1, 1},
      {"overlap by one unit",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(rectangle(0, 0, 10, 10)));
         v.push_back(region(rectangle(9, 0, 20, 10)));
         return v;
       },
       0, 1},
      {"a piece wholly inside another",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(rectangle(0, 0, 30, 30)));
         // The outlines never cross, so a test for crossing edges alone would miss this.
         v.push_back(region(circle(15, 15, 3)));
         return v;
       },
       0, 1},
      {"a piece inside another's hole keeps the gap",
       [] {
         std::vector<t_checked_region> v;
         std::vector<t_shape> holes;
         holes.push_back(circle(15, 15, 6));
         v.push_back(region(rectangle(0, 0, 30, 30), std::move(holes)));
         // Radius 4 centred in a hole of radius 6 leaves a gap of exactly 2, which is enough.
         v.push_back(region(circle(15, 15, 4)));
         return v;
       },
       2, 0},
      {"a piece inside another's hole too close to its rim",
       [] {
         std::vector<t_checked_region> v;
         std::vector<t_shape> holes;
         holes.push_back(circle(15, 15, 6));
         v.push_back(region(rectangle(0, 0, 30, 30), std::move(holes)));
         // One unit off centre: the piece reaches x 20 and the rim is at 21, so 1 is left of the 2
         // needed.
         v.push_back(region(circle(16, 15, 4)));
         return v;
       },
       2, 1},
      {"a piece beyond the sheet's edge",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(rectangle(95, 0, 102, 10)));
         return v;
       },
       0, 1},
      {"a piece over the sheet's hole",
       [] {
         std::vector<t_checked_region> v;
         // The sheet's hole spans x 75..85 and y 20..30, so the piece reaches 3 into it.
         v.push_back(region(rectangle(70, 20, 78, 30)));
         return v;
       },
       0, 1},
      {"a piece covering the sheet's hole whole",
       [] {
         std::vector<t_checked_region> v;
         // The hole lies whole within the piece; again no outlines cross.
         v.push_back(region(rectangle(70, 15, 90, 35)));
         return v;
       },
       0, 1},
      {"a piece around the sheet's hole through its own hole",
       [] {
         std::vector<t_checked_region> v;
         std::vector<t_shape> holes;
         // This opening clears the sheet's hole by 1 on each side, 74 to 75 and 85 to 86 across,
         // so no material lies over it.
         holes.push_back(rectangle(74, 19, 86, 31));
         v.push_back(region(rectangle(70, 15, 90, 35), std::move(holes)));
         return v;
       },
       0, 0},
      // The arc of the slot bulges to x = 22 between its vertices; a checker
      // that looked at vertices only would miss the overlap.
      {"an arc end reaching into a neighbour",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(stadium(5, 20, 10, 2)));
         v.push_back(region(rectangle(21, 0, 30, 20)));
         return v;
       },
       0, 1},
      {"an arc end just clear of its neighbour",
       [] {
         std::vector<t_checked_region> v;
         v.push_back(region(stadium(5, 20, 10, 2)));
         // The arc ends at 20 + 2 = 22, exactly on this side, and contact is allowed with a gap of
         // 0.
         v.push_back(region(rectangle(22, 0, 30, 20)));
         return v;
       },
       0, 0},
  };
  for (const t_case& c : cases) {
    t_true_shape_check_options o;
    o.piece_gap = c.gap;
    const auto v = check_true_shape_sheet(sheet(), c.pieces(), o);
    EXPECT_EQ(v.size(), c.violations) << c.name << "\n" << describe_true_shape_violations(v);
  }
}

TEST(TrueShapeChecker, BorderGapAndArea)
{
  std::vector<t_checked_region> v;
  // Both the left and the lower side are 0.5 from the sheet's edge, yet the piece counts as one
  // violation, not two.
  v.push_back(region(rectangle(0.5, 0.5, 10, 10)));
  t_true_shape_check_options o;
  o.border_gap = 1;
  EXPECT_EQ(check_true_shape_sheet(sheet(), v, o).size(), 1u);
  // A distance equal to the border gap passes.
  o.border_gap = 0.5;
  EXPECT_TRUE(check_true_shape_sheet(sheet(), v, o).empty());

  std::vector<t_shape> holes;
  holes.push_back(circle(5, 5, 1));
  // The hole is taken off the outer area: 100 less pi times 1 squared, about 96.858.
  EXPECT_NEAR(checked_region_area(region(rectangle(0, 0, 10, 10), std::move(holes))), 100 - 3.14159265, 1e-3);
}

}  // namespace
