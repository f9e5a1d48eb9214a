// The shape editor's document: box, hit test, selection, deletion, copy and
// its picture.
#include "shape_editor/manual_drawing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "drawing/layered_drawing.h"
#include "support/polygon_points.h"

namespace {

t_circle circle_of(double x, double y, double r)
{
  t_circle circle;
  circle.set(x, y, r);
  circle.update_bounds();
  return circle;
}

// A 10 x 10 square from the origin.
t_polygon square()
{
  return polygon_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// A half disc: the straight edge from (40, 0) to (60, 0) and the arc back
// over the top about (50, 0).
t_polygon half_disc()
{
  t_polygon polygon = polygon_of({{40, 0}, {60, 0}});
  polygon.edges[1].is_arc = 1;
  polygon.edges[1].direction = 0;
  polygon.edges[1].center = {50, 0};
  polygon.rebuild_edges(1e-6);
  polygon.update_bounds();
  return polygon;
}

void expect_box(const t_bounds& box, double min_x, double min_y, double max_x, double max_y)
{
  EXPECT_DOUBLE_EQ(box.min_x, min_x);
  EXPECT_DOUBLE_EQ(box.min_y, min_y);
  EXPECT_DOUBLE_EQ(box.max_x, max_x);
  EXPECT_DOUBLE_EQ(box.max_y, max_y);
  EXPECT_DOUBLE_EQ(box.L, max_x - min_x);
  EXPECT_DOUBLE_EQ(box.W, max_y - min_y);
}

}  // namespace

TEST(ManualDrawing, BoxOfEmptyOneAndSeveralEntries)
{
  t_manual_drawing drawing;
  EXPECT_EQ(drawing.update_bounds(), 0);
  expect_box(drawing.bounds(), 0, 0, 0, 0);

  drawing.append(t_drawing_entry(circle_of(10, 20, 5)));
  EXPECT_EQ(drawing.update_bounds(), 10);
  expect_box(drawing.bounds(), 5, 15, 15, 25);

  // The arc's top (y 10) widens the box beyond the half disc's vertices.
  t_manual_drawing arc_only;
  arc_only.append(t_drawing_entry(half_disc()));
  EXPECT_DOUBLE_EQ(arc_only.update_bounds(), 10);
  expect_box(arc_only.bounds(), 40, 0, 60, 10);

  drawing.append(t_drawing_entry(half_disc()));
  EXPECT_DOUBLE_EQ(drawing.update_bounds(), 25);
  expect_box(drawing.bounds(), 5, 0, 60, 25);

  // Clearing keeps the last box until it is measured again.
  drawing.clear();
  expect_box(drawing.bounds(), 5, 0, 60, 25);
  EXPECT_EQ(drawing.update_bounds(), 0);
  expect_box(drawing.bounds(), 0, 0, 0, 0);
}

TEST(ManualDrawing, AppendRefusesEntriesWithoutAContour)
{
  t_manual_drawing drawing;
  EXPECT_EQ(drawing.append(t_drawing_entry{}), nullptr);
  EXPECT_EQ(drawing.append(t_drawing_entry(t_polygon{})), nullptr);
  EXPECT_TRUE(drawing.empty());
  t_drawing_entry* entry = drawing.append(t_drawing_entry(square()));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, &drawing.entries().back());
  // Appending more does not move the entries already there.
  for (int i = 0; i < 50; ++i)
    drawing.append(t_drawing_entry(circle_of(i, 0, 1)));
  EXPECT_EQ(entry, &drawing.entries().front());
}

TEST(ManualDrawing, HitTestAtAndBeyondTheTolerance)
{
  t_manual_drawing drawing;
  t_drawing_entry* sq = drawing.append(t_drawing_entry(square()));
  t_drawing_entry* ring = drawing.append(t_drawing_entry(circle_of(30, 0, 4)));
  t_drawing_entry* disc = drawing.append(t_drawing_entry(half_disc()));
  t_drawing_entry* small = drawing.append(t_drawing_entry(circle_of(0, 100, 1)));
  // One straight edge of no length (from (200, 0) to itself) and one real.
  t_drawing_entry* dot = drawing.append(t_drawing_entry(polygon_of({{200, 0}, {200, 0}, {210, 0}})));

  struct t_case {
    double x, y, tolerance;
    const t_drawing_entry* expected;
  };
  const t_case cases[] = {
      {5, -0.5, 0.5, sq},  // exactly the tolerance below the bottom edge
      {5, -0.5, 0.4999, nullptr},
      {5, 5, 5, sq},  // the centre is 5 from every edge
      // Beyond the end of both edges at the corner: not near the square,
      // though only 0.71 from the corner vertex.
      {-0.5, -0.5, 1, nullptr},
      {10.5, 10.5, 1, nullptr},
      {35, 0, 1, ring},          // 1 outside the outline
      {30, 0, 3.9999, nullptr},  // the centre of a circle of radius 4
      {30, 0, 4, ring},
      {0, 100, 1, small},       // a radius within the tolerance
      {50, 10.5, 0.5, disc},    // above the arc's top
      {57.5, 7.5, 0.61, disc},  // 0.607 outside the arc at 45 degrees
      {57.5, 7.5, 0.6, nullptr},
      {50, 0.5, 0.5, disc},  // on the straight edge of the half disc
      {50, -3, 2, nullptr},  // below the straight edge, the arc far away
      // The arc ends at (40, 0): beyond its angles, the nearer end counts.
      {38, -1, 2.25, disc},
      {38, -1, 2.2, nullptr},
      {195, 0, 5, nullptr},  // before the zero-length edge's point
      {205, 0.5, 0.5, dot},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") tolerance " << c.tolerance);
    EXPECT_EQ(drawing.find_entry_near_point({c.x, c.y}, c.tolerance, 1e-6), c.expected);
  }
}

TEST(ManualDrawing, HitTestTakesTheFirstActiveEntry)
{
  t_manual_drawing drawing;
  t_drawing_entry* first = drawing.append(t_drawing_entry(square()));
  t_drawing_entry* second = drawing.append(t_drawing_entry(square()));
  EXPECT_EQ(drawing.find_entry_near_point({5, 0}, 0.1, 1e-6), first);
  first->inactive = 1;
  EXPECT_EQ(drawing.find_entry_near_point({5, 0}, 0.1, 1e-6), second);
  second->inactive = 1;
  EXPECT_EQ(drawing.find_entry_near_point({5, 0}, 0.1, 1e-6), nullptr);
  EXPECT_EQ(t_manual_drawing{}.find_entry_near_point({0, 0}, 100, 1e-6), nullptr);
}

TEST(ManualDrawing, ToggleAndSelectOnly)
{
  t_manual_drawing drawing;
  t_drawing_entry* a = drawing.append(t_drawing_entry(square()));
  t_drawing_entry* b = drawing.append(t_drawing_entry(circle_of(0, 0, 1)));
  t_drawing_entry* c = drawing.append(t_drawing_entry(circle_of(0, 0, 2)));
  t_manual_drawing other;
  t_drawing_entry* foreign = other.append(t_drawing_entry(square()));
  using t_selection = std::vector<t_drawing_entry*>;

  drawing.toggle_selection(a);
  drawing.toggle_selection(b);
  EXPECT_EQ(drawing.selection(), (t_selection{a, b}));
  // Twice on an unselected entry: as it was.
  drawing.toggle_selection(c);
  drawing.toggle_selection(c);
  EXPECT_EQ(drawing.selection(), (t_selection{a, b}));
  // Twice on a selected entry: it moves to the end.
  drawing.toggle_selection(a);
  drawing.toggle_selection(a);
  EXPECT_EQ(drawing.selection(), (t_selection{b, a}));
  drawing.toggle_selection(nullptr);
  drawing.toggle_selection(foreign);
  EXPECT_EQ(drawing.selection(), (t_selection{b, a}));
  EXPECT_TRUE(drawing.is_selected(a));
  EXPECT_FALSE(drawing.is_selected(c));
  EXPECT_EQ(drawing.find_selected(a), a);
  EXPECT_EQ(drawing.find_selected(c), nullptr);

  drawing.select_only(c);
  EXPECT_EQ(drawing.selection(), (t_selection{c}));
  drawing.select_only(foreign);
  EXPECT_TRUE(drawing.selection().empty());

  drawing.set_current_entry(b);
  EXPECT_EQ(drawing.current_entry(), b);
  drawing.set_current_entry(foreign);
  EXPECT_EQ(drawing.current_entry(), nullptr);
}

TEST(ManualDrawing, DeleteSelectedKeepsTheOthersInOrder)
{
  t_manual_drawing drawing;
  t_drawing_entry* a = drawing.append(t_drawing_entry(circle_of(0, 0, 1)));
  drawing.append(t_drawing_entry(circle_of(0, 0, 2)));
  t_drawing_entry* c = drawing.append(t_drawing_entry(circle_of(0, 0, 3)));
  drawing.append(t_drawing_entry(circle_of(0, 0, 4)));
  drawing.toggle_selection(c);
  drawing.toggle_selection(a);
  drawing.set_current_entry(c);

  drawing.delete_selected();
  std::vector<double> radii;
  for (const t_drawing_entry& entry : drawing.entries())
    radii.push_back(entry.shape.circle->radius);
  EXPECT_EQ(radii, (std::vector<double>{2, 4}));
  EXPECT_TRUE(drawing.selection().empty());
  EXPECT_EQ(drawing.current_entry(), nullptr);

  // Nothing selected: nothing deleted.
  drawing.delete_selected();
  EXPECT_EQ(drawing.entry_count(), 2u);

  drawing.select_only(&drawing.entries().front());
  drawing.set_current_entry(&drawing.entries().back());
  drawing.clear();
  EXPECT_TRUE(drawing.empty());
  EXPECT_TRUE(drawing.selection().empty());
  EXPECT_EQ(drawing.current_entry(), nullptr);
}

TEST(ManualDrawing, CopyIsDeepDropsInactiveEntriesAndStartsUnselected)
{
  t_manual_drawing source;
  t_drawing_entry* kept = source.append(t_drawing_entry(square()));
  t_drawing_entry* hidden = source.append(t_drawing_entry(circle_of(0, 0, 7)));
  source.append(t_drawing_entry(circle_of(3, 3, 1)));
  hidden->inactive = 1;
  source.toggle_selection(kept);
  source.set_current_entry(kept);
  source.update_bounds();

  t_manual_drawing copy;
  copy.append(t_drawing_entry(circle_of(100, 100, 100)));
  copy.select_only(&copy.entries().front());
  copy.assign(source);

  ASSERT_EQ(copy.entry_count(), 2u);
  EXPECT_TRUE(copy.entries().front().is_polygon());
  EXPECT_DOUBLE_EQ(copy.entries().back().shape.circle->radius, 1);
  EXPECT_TRUE(copy.selection().empty());
  EXPECT_EQ(copy.current_entry(), nullptr);
  expect_box(copy.bounds(), -7, -7, 10, 10);

  // Changing the copy leaves the source alone.
  copy.for_each_entry([](t_drawing_entry& entry) { entry.shape.move_by(5, 5); });
  EXPECT_EQ(kept->shape.polygon->vertices[0].x, 0);
  EXPECT_EQ(copy.entries().front().shape.polygon->vertices[0].x, 5);
  // The source keeps its selection and current entry.
  EXPECT_TRUE(source.is_selected(kept));
  EXPECT_EQ(source.current_entry(), kept);

  // Assigning a document to itself changes nothing.
  t_manual_drawing& same = source;
  source.assign(same);
  EXPECT_EQ(source.entry_count(), 3u);
  EXPECT_EQ(source.current_entry(), kept);

  // The copy constructor behaves the same.
  const t_manual_drawing constructed(source);
  EXPECT_EQ(constructed.entry_count(), 2u);
  EXPECT_TRUE(constructed.selection().empty());
}

TEST(ManualDrawing, PictureColoursCurrentAndSelectedEntries)
{
  t_manual_drawing document;
  t_layered_drawing picture;
  EXPECT_EQ(build_drawing(document, picture, 123), 123);
  EXPECT_EQ(picture.layer_count(), 0);

  t_drawing_entry* current = document.append(t_drawing_entry(circle_of(0, 0, 1)));
  t_drawing_entry* selected = document.append(t_drawing_entry(circle_of(0, 0, 2)));
  document.append(t_drawing_entry(circle_of(0, 0, 3)));
  document.append(t_drawing_entry(square()));
  document.set_current_entry(current);
  document.toggle_selection(selected);
  document.toggle_selection(current);  // current wins over selected

  EXPECT_DOUBLE_EQ(build_drawing(document, picture, 0), 13);
  ASSERT_EQ(picture.layer_count(), 1);
  const t_drawing_layer& layer = picture.layers[0];
  ASSERT_EQ(layer.num_circles(), 3);
  EXPECT_EQ(layer.circles[0].outline_colour, colour_red);
  EXPECT_EQ(layer.circles[1].outline_colour, colour_green);
  EXPECT_EQ(layer.circles[2].outline_colour, colour_black);
  ASSERT_EQ(layer.num_polygons(), 1);
  EXPECT_EQ(layer.polygons[0].fill_style, fill_none);
}
