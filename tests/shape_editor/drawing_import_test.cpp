// Imported shapes into the shape editor's document: every outline and
// every hole an entry of its own.
#include "shape_editor/drawing_import.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "import_export/dxf_importer.h"
#include "texts/message_table.h"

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

// The editor's Load of a DXF file: the import's result comes back as a
// value with the entries it added and the error the user is told.
TEST(DrawingImport, ADxfImportReturnsItsShapesWarningsAndError)
{
  load_texts_english();
  struct t_case {
    const char* file;
    t_dxf_import_status status;
    int entries;  // added to the one entry already there
    int circles;  // among them; -1: not counted
    bool warned;
    bool error;
  };
  const t_case cases[] = {
      // A strip with a circle crossing it (two shapes), and a square holding
      // a circle that holds a smaller square (a shape with a hole, and the
      // island as a shape of its own).
      {"containment.dxf", t_dxf_import_status::done, 5, 2, false, false},
      // Shapes made, and a block that inserts itself left out and told.
      {"nested_blocks.dxf", t_dxf_import_status::done, 3, -1, true, false},
      // Closing mode 0 drops the chain that misses its corner, with a
      // warning: nothing made.
      {"square_gap.dxf", t_dxf_import_status::no_closed_contour, 0, 0, true, true},
      {"missing.dxf", t_dxf_import_status::cannot_open, 0, 0, false, true},
      {"hostile/binary.dxf", t_dxf_import_status::binary, 0, 0, false, true},
  };
  t_dxf_importer importer;
  importer.set_closing_mode(2);  // the editor's import drops open chains whatever was set
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    t_manual_drawing drawing;
    drawing.append(t_drawing_entry(t_circle{}));
    const t_drawing_import import = import_dxf_drawing(
        importer, std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/" + c.file, 0.01, false, drawing);
    EXPECT_EQ(import.result.status, c.status);
    EXPECT_EQ(import.entries_added, c.entries);
    EXPECT_EQ(drawing.entry_count(), static_cast<std::size_t>(1 + c.entries));
    EXPECT_EQ(import.result.shape_count() > 0, c.entries > 0) << "the shapes come back with the result";
    if (c.circles >= 0) {
      int circles = 0;
      for (const t_drawing_entry& entry : drawing.entries())
        circles += entry.is_circle() ? 1 : 0;
      EXPECT_EQ(circles, 1 + c.circles);
    }
    EXPECT_EQ(!import.result.warnings.empty(), c.warned);
    EXPECT_EQ(import.error.empty(), !c.error);
    if (c.error) {
      EXPECT_EQ(import.error, import.result.description());
    }
    EXPECT_TRUE(importer.layers().empty()) << "the importer keeps no shapes";
    EXPECT_TRUE(importer.is_idle());
  }
}

TEST(DrawingImport, TheErrorToldAfterEachKindOfImport)
{
  load_texts_english();
  t_dxf_import_result r;
  EXPECT_EQ(drawing_import_error(r), "");
  r.status = t_dxf_import_status::open_chain;
  r.gap = 0.02;
  EXPECT_EQ(drawing_import_error(r), message_texts[msg_the_polygon_is_not_closed_try]);
  for (t_dxf_import_status status :
       {t_dxf_import_status::no_closed_contour, t_dxf_import_status::too_large, t_dxf_import_status::reader_failed}) {
    r.status = status;
    r.detail = "line 7";
    EXPECT_EQ(drawing_import_error(r), r.description());
    EXPECT_NE(drawing_import_error(r).find("line 7"), std::string::npos);
  }
}
