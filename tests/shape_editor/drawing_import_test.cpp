// Imported shapes into the shape editor's document: every outline and
// every hole an entry of its own.
#include "shape_editor/drawing_import.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "import_export/dxf_importer.h"

namespace {

t_shape circle_shape(double x, double y, double r)
{
  t_shape shape;
  shape.circle = std::make_unique<t_circle>();
  shape.circle->set(x, y, r);
  return shape;
}

t_shape square_shape(double x, double y, double side)
{
  t_shape shape;
  shape.polygon = std::make_unique<t_polygon>();
  t_bounds box;
  box.min_x = x;
  box.min_y = y;
  box.L = side;
  box.W = side;
  shape.polygon->set_rectangle(box);
  return shape;
}

// What each entry holds, in order: "c<radius>" or "p<vertex count>".
std::vector<std::string> kinds(const t_manual_drawing& drawing)
{
  std::vector<std::string> out;
  for (const t_drawing_entry& entry : drawing.entries())
    out.push_back(entry.is_circle() ? "c" + std::to_string(static_cast<int>(entry.shape.circle->radius))
                                    : "p" + std::to_string(entry.shape.polygon->count));
  return out;
}

}  // namespace

TEST(DrawingImport, EveryOutlineAndHoleBecomesAnEntryInLayerOrder)
{
  std::vector<t_assembled_layer> layers(2);
  layers[0].name = "A";
  layers[0].shapes.resize(2);
  t_shape_with_holes& plate = layers[0].shapes[0];
  *plate.main_shape = square_shape(0, 0, 100);
  plate.add_hole(circle_shape(20, 20, 5));
  plate.add_hole(square_shape(50, 50, 10));
  t_shape_with_holes& disc = layers[0].shapes[1];
  *disc.main_shape = circle_shape(300, 0, 7);
  disc.holes.reset();  // a shape read without holes has no list at all
  layers[1].name = "B";
  t_shape_with_holes& washer = layers[1].shapes.emplace_back();
  *washer.main_shape = circle_shape(500, 0, 9);
  washer.add_hole(circle_shape(500, 0, 3));

  t_manual_drawing drawing;
  drawing.append(t_drawing_entry(t_circle{}));  // what was there stays first
  EXPECT_EQ(copy_shapes_to_list(layers, drawing), 6);
  EXPECT_EQ(kinds(drawing), (std::vector<std::string>{"c0", "p4", "c5", "p4", "c7", "c9", "c3"}));
  // The entries are copies with fresh boxes, ready for the picture.
  const t_drawing_entry& hole = *std::next(drawing.entries().begin(), 2);
  EXPECT_EQ(hole.shape.circle->bounds.min_x, 15);
  EXPECT_NE(hole.shape.circle.get(), plate.hole_at(0)->circle.get());
}

TEST(DrawingImport, FromTheImportersCallback)
{
  // containment.dxf: a strip with a circle crossing it (two shapes), and a
  // square holding a circle that holds a smaller square (a shape with a
  // hole, and the island as a shape of its own).
  t_dxf_importer importer;
  t_manual_drawing drawing;
  int copied = -1;
  importer.on_import_finished = [&] { copied = copy_shapes_to_list(importer, drawing); };
  importer.import_file(std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/containment.dxf");
  EXPECT_EQ(copied, 5);
  EXPECT_EQ(drawing.entry_count(), 5u);
  int circles = 0;
  for (const t_drawing_entry& entry : drawing.entries())
    circles += entry.is_circle() ? 1 : 0;
  EXPECT_EQ(circles, 2);

  // After the callback the importer holds nothing more to copy.
  EXPECT_EQ(copy_shapes_to_list(importer, drawing), 0);

  // A file that was not read adds nothing.
  importer.import_file(std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/missing.dxf");
  EXPECT_EQ(copied, 0);
  EXPECT_EQ(drawing.entry_count(), 5u);
}
