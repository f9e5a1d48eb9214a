/*
 * Covers how a part is sorted into a kind and how the parts list is edited and ordered. The kind
 * follows from the part's kind field, its width, its rotation step and its contour, and decides
 * whether it is handled as a bar, a rectangle or a true shape. The list tests watch the up_to_date
 * flag along with the entries: it must fall to 0 when the list changes and stay untouched when a
 * call changes nothing. Several steps build on the order the step before left behind.
 */
#include "project/part.h"

#include "project_shapes.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

t_part plain_part(double length, double width, double step = 0)
{
  t_part part;
  part.length = mixed(length);
  part.width = mixed(width);
  part.rotation_step = step;
  return part;
}

// Sets no length or width, so the contour and the step are what the routing cases vary.
t_part shaped_part(std::unique_ptr<t_shape_with_holes> shape, double step = 0)
{
  t_part part;
  part.shape = std::move(shape);
  part.rotation_step = step;
  return part;
}

// Four equal sides at right angles, but none parallel to an axis, so it counts as a true shape and
// not as a rectangle.
std::unique_ptr<t_shape_with_holes> turned_square()
{
  auto shape = rectangle_shape(100, 100);
  shape->main_shape->rotate_about(t_point{50, 50}, 45);
  return shape;
}

std::unique_ptr<t_shape_with_holes> square_with_hole()
{
  auto shape = rectangle_shape(100, 100);
  shape->add_hole(*circle_shape(5)->main_shape);
  return shape;
}

std::unique_ptr<t_shape_with_holes> square_with_arc()
{
  auto shape = rectangle_shape(100, 100);
  shape->main_shape->polygon->edges[1].bulge = 0.2;
  // The bulge is written straight into the edge, so the edges are rebuilt before the shape is
  // used.
  shape->main_shape->polygon->rebuild_edges(1e-6);
  return shape;
}

struct t_route_case {
  const char* name;
  std::function<t_part()> make;
  bool linear, rectangular, rectangle, true_shape;
};

TEST(PartKinds, RoutingTable)
{
  // The bar kind wins even over a circle contour. A width makes a bar only when it is exactly 0.
  // The rotation step has a tolerance: 90 + 5e-7 counts as 90, while 45 turns a plain 100 x 50
  // into a true shape that is still a rectangle. For a contour, neither the starting vertex nor
  // the direction matters.
  const t_route_case cases[] = {
      {"bar kind with a shape",
       [] {
         auto p = shaped_part(circle_shape(10));
         p.kind = 1;
         return p;
       },
       true, false, false, false},
      {"width exactly 0", [] { return plain_part(2800, 0); }, true, false, false, false},
      // A width of 1e-9 is not a bar and not a rectangle; without a contour it is no true shape either.
      {"width 1e-9 without shape", [] { return plain_part(100, 1e-9); }, false, false, false, false},
      {"negative width without shape", [] { return plain_part(100, -5); }, false, false, false, false},
      {"100 x 50", [] { return plain_part(100, 50); }, false, true, true, false},
      {"step 90 + 5e-7", [] { return plain_part(100, 50, 90 + 5e-7); }, false, true, true, false},
      {"step 45 without shape", [] { return plain_part(100, 50, 45); }, false, false, true, true},
      {"square turned 45", [] { return shaped_part(turned_square()); }, false, false, false, true},
      {"square from vertex 2, clockwise", [] { return shaped_part(rectangle_shape(80, 40, 2, true)); }, false, true,
       true, false},
      {"square from vertex 1", [] { return shaped_part(rectangle_shape(80, 40, 1)); }, false, true, true, false},
      {"rectangle shape, step 30", [] { return shaped_part(rectangle_shape(80, 40), 30); }, false, false, false, true},
      {"square with a hole", [] { return shaped_part(square_with_hole()); }, false, false, false, true},
      {"square with an arc", [] { return shaped_part(square_with_arc()); }, false, false, false, true},
      {"circle", [] { return shaped_part(circle_shape(10)); }, false, false, false, true},
  };
  for (const t_route_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_part part = c.make();
    EXPECT_EQ(part.is_linear(), c.linear);
    EXPECT_EQ(part.is_rectangular(), c.rectangular);
    EXPECT_EQ(part.is_rectangle(), c.rectangle);
    EXPECT_EQ(part.is_true_shape(), c.true_shape);
    EXPECT_EQ(part.is_true_shape_or_rectangular(), c.true_shape || c.rectangular);
  }
}

TEST(PartKinds, CopiesAreDeepAndEqualityIgnoresBookkeeping)
{
  t_part part = shaped_part(arched_shape_with_holes(), 22.5);
  part.rotation_table = {0, 90};
  t_part copy = part;
  ASSERT_NE(copy.shape.get(), part.shape.get());
  EXPECT_TRUE(copy.equals(part));
  // None of the following fields takes part in the comparison, so parts that differ only in these
  // merge in a list.
  copy.kind = 1;
  copy.quantity = 9;
  copy.id = 77;
  copy.row_index = 3;
  copy.utilized_in_optimization = 1;
  copy.edge_band.top_thick = mixed(2);
  EXPECT_TRUE(copy.equals(part));
  // The rotation table does count: one changed angle makes the parts differ.
  copy.rotation_table[1] = 91;
  EXPECT_FALSE(copy.equals(part));
  t_part empty_holder;
  empty_holder.shape = std::make_unique<t_shape_with_holes>();
  EXPECT_TRUE(empty_holder.equals(t_part()));  // an empty holder is no shape
  // An assignment that freed its own shape before copying would lose the contour here.
  part = part;                                 // self-assignment keeps the part
  EXPECT_TRUE(part.has_outer_shape());
  part.shape->main_shape->move_by(1, 0);
  EXPECT_FALSE(t_part(part).equals(copy));
}

TEST(PartsList, EditsKeepTheUpToDateFlagHonest)
{
  t_parts_list list;
  EXPECT_EQ(list.clear(), 0);
  EXPECT_EQ(list.up_to_date, 1);

  t_part a = plain_part(100, 50);
  // The result is the index of the entry. The quantity comes from the second argument, not from
  // the part: 2 and then 3 give 5, although the second part carries 40.
  EXPECT_EQ(list.add_or_increase(a, 2), 0);
  EXPECT_EQ(list.up_to_date, 0);
  t_part same = a;
  same.quantity = 40;
  same.id = 5;
  same.kind = 1;
  same.edge_band.left_thick = mixed(1);
  EXPECT_EQ(list.add_or_increase(same, 3), 0);  // merges: differences it ignores
  EXPECT_EQ(list.parts[0].quantity, 5);
  t_part other = a;
  other.label = text(L"x");
  EXPECT_EQ(list.add_or_increase(other, 1), 1);
  EXPECT_EQ(list.parts[1].quantity, 1);

  list.up_to_date = 1;
  // With two entries, 2 is just past the end and -1 lies before the start; both are ignored and
  // leave the flag at 1.
  list.remove_at(2);
  list.remove_at(-1);
  EXPECT_EQ(list.size(), 2);
  EXPECT_EQ(list.up_to_date, 1);
  list.remove_at(0);
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(list.up_to_date, 0);

  list.up_to_date = 1;
  // Nothing appended gives 0 even though the list holds an entry; below, the list of one appended
  // to itself gives its new size, 2.
  EXPECT_EQ(list.append_array(t_parts_list()), 0);
  EXPECT_EQ(list.up_to_date, 1);
  EXPECT_EQ(list.append_array(list), 2);  // appending itself doubles it
  EXPECT_EQ(list.up_to_date, 0);
  EXPECT_EQ(list.clear(), 2);

  t_parts_list shapes;
  t_part round = shaped_part(circle_shape(5));
  round.material = text(L"steel");
  shapes.parts.push_back(round);
  EXPECT_TRUE(shapes.has_used_true_shape_of_material(text(L"steel")));
  shapes.parts[0].use_it = 0;
  EXPECT_FALSE(shapes.has_used_true_shape_of_material(text(L"steel")));
}

std::vector<std::wstring> labels(const t_parts_list& list)
{
  std::vector<std::wstring> result;
  for (const t_part& p : list.parts)
    result.push_back(p.label.str());
  return result;
}

TEST(PartsList, SortsAreStableAndClearTheFlagOnlyWhenSomethingMoved)
{
  t_parts_list list;
  // One near tie in length and one exact tie in quantity, each with its own label, so that the
  // labels alone show the order.
  const struct {
    double length;
    const wchar_t* label;
    int quantity;
  } rows[] = {{100, L"a", 3}, {100.0000004, L"b", 1}, {99, L"", 2}, {120, L"B", 2}};
  for (const auto& row : rows) {
    t_part p = plain_part(row.length, 10);
    p.label = text(row.label);
    p.quantity = row.quantity;
    list.parts.push_back(p);
  }
  list.sort_by_length_ascending();
  // 100 and 100.0000004 are equal keys and keep their order.
  EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"", L"a", L"b", L"B"}));
  EXPECT_EQ(list.up_to_date, 0);

  list.up_to_date = 1;
  list.sort_by_length_ascending();
  EXPECT_EQ(list.up_to_date, 1);

  // Compares character codes, so capital B comes before small a, and the empty label comes first.
  list.sort_by_label_ascending();
  EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"", L"B", L"a", L"b"}));
  // The empty label and B both have quantity 2 and keep the order of the label sort before it.
  list.sort_by_quantity_descending();
  EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"a", L"", L"B", L"b"}));
  // Here b is longer than a by 0.0000004, yet the two count as equal, so a stays ahead of b in
  // descending order too.
  list.sort_by_length_descending();
  EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"B", L"a", L"b", L""}));
}

}  // namespace
