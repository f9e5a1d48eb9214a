/*
 * Fills a project with sample parts and stock: sheets, sheets mixed with bars, bars alone, or true
 * shapes. Each fill function clears both lists first, so their former rows are lost, then appends
 * its own and sets up_to_date to 0 on both. Rectangles and bars go through example_part and
 * example_stock, a bar being a record of width 0. True shapes are built as contours, joined with
 * their holes, and passed to give_shape, which derives the sizes from them.
 */
#include "project/example_project.h"

#include "project/project_document.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

// A polygon contour through the points; when `first_sweep` is not 0 its first
// edge is a circular arc of that sweep in degrees (positive counter-clockwise).
t_shape polygon_contour(std::initializer_list<std::pair<double, double>> points, double first_sweep = 0)
{
  auto polygon = std::make_unique<t_polygon>();
  polygon->allocate(static_cast<int>(points.size()));
  int i = 0;
  for (const auto& [x, y] : points)
    polygon->vertices[i++].set(0, x, y);
  if (first_sweep != 0) {
    // The bulge is the tangent of a quarter of the sweep: 180 degrees gives tan(45) = 1, -180
    // gives -1 and 90 about 0.414. It has to be set before the edges are rebuilt and the bounds,
    // area and perimeter are taken.
    polygon->edges[0].bulge = std::tan(first_sweep * std::numbers::pi / 180.0 / 4.0);
    polygon->rebuild_edges(1e-6);
  }
  polygon->update_bounds();
  polygon->update_area();
  polygon->update_perimeter();
  t_shape shape;
  // release gives up the unique_ptr's ownership, so the polygon now belongs to the shape.
  shape.init_polygon(polygon.release());
  return shape;
}

t_shape circle_contour(double x, double y, double radius)
{
  t_shape shape;
  shape.circle = std::make_unique<t_circle>();
  shape.circle->set(x, y, radius);
  // Needed because give_shape reads the size of a round record from these bounds.
  shape.circle->update_bounds();
  return shape;
}

std::unique_ptr<t_shape_with_holes> shape_with_holes(const t_shape& outer, std::initializer_list<t_shape> holes)
{
  auto shape = std::make_unique<t_shape_with_holes>();
  *shape->main_shape = outer;
  for (const t_shape& hole : holes)
    shape->add_hole(hole);
  // Comes last, once the outline and all holes are in place.
  shape->update_bounds();
  return shape;
}

// Length and width of a shaped record are those of its outer shape's bounds.
template <class Record>
void give_shape(Record& record, std::unique_ptr<t_shape_with_holes> shape)
{
  // The outer shape must already have its bounds, as box is used without a null test. Both sizes
  // are read before the move, since box points into the shape being handed over.
  const t_bounds* box = shape->main_shape->bounds();
  record.length.set_double(box->L);
  record.width.set_double(box->W);
  record.shape = std::move(shape);
}

t_part example_part(double length, double width, int quantity, int grain, const char* label, const char* material)
{
  t_part part;
  part.length.set_double(length);
  part.width.set_double(width);
  part.quantity = quantity;
  // A negative grain, such as the -1 of some pipe rows, leaves the part's default in place.
  if (grain >= 0)
    part.grain = static_cast<std::uint8_t>(grain);
  part.label.assign_multibyte(label);
  part.material.assign_multibyte(material);
  return part;
}

t_stock example_stock(double length, double width, int quantity, int grain, const char* label, const char* material)
{
  t_stock entry;
  entry.length.set_double(length);
  entry.width.set_double(width);
  entry.quantity = quantity;
  // Unlike in example_part, a negative grain is not skipped here: -1 would be stored as 255, so
  // callers pass 0 or more.
  entry.grain = static_cast<std::uint8_t>(grain);
  entry.label.assign_multibyte(label);
  entry.material.assign_multibyte(material);
  return entry;
}

}  // namespace

void fill_example_project(t_project_document& project)
{
  t_parts_list& parts = project.parts;
  t_stock_list& stock = project.stock;
  parts.clear();
  stock.clear();
  // The numbers are length, width, quantity and grain, so this row is ten pieces of 500 by 800
  // with grain 1.
  parts.parts.push_back(example_part(500, 800, 10, 1, "john", "wood"));
  parts.parts.push_back(example_part(300, 700, 5, 1, "mike", "wood"));
  parts.parts.push_back(example_part(800, 700, 2, 0, "jenny", "wood"));
  stock.stock.push_back(example_stock(1000, 2000, 10, 2, "window", "wood"));
  stock.stock.push_back(example_stock(2000, 1500, 7, 2, "window", "wood"));
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}

void fill_example_project_mixed(t_project_document& project)
{
  t_parts_list& parts = project.parts;
  t_stock_list& stock = project.stock;
  parts.clear();
  stock.clear();
  struct t_row {
    double length, width;
    int quantity, grain;
    bool rotation;
    const char* label;
    const char* material;
  };
  const t_row rows[] = {
      {620, 570, 3, 1, false, "john", "wood"}, {600, 500, 5, 2, true, "mike", "wood"},
      {650, 540, 7, 1, true, "jenny", "wood"}, {890, 510, 6, 2, true, "alice", "wood"},
      {740, 680, 3, 2, true, "jason", "wood"}, {457, 0, 30, -1, true, "1D", "pipe"},
  };
  for (const t_row& row : rows) {
    t_part part = example_part(row.length, row.width, row.quantity, row.grain, row.label, row.material);
    // A row with rotation false keeps the part's default instead of being set to 0.
    if (row.rotation)
      part.allow_rotation = 1;
    // Taken before the push, so the first part gets row 0.
    part.row_index = parts.size();
    parts.parts.push_back(std::move(part));
  }
  t_stock sheet = example_stock(3000, 2000, 10, 2, "2D", "wood");
  // Row index and id are set by hand to the entry's position in the stock list, 0 for the sheet
  // and 1 for the bar. A change in the order of the pushes below must change them too.
  sheet.row_index = 0;
  sheet.id = 0;
  t_stock bar = example_stock(2800, 0, 100, 0, "1D", "pipe");
  bar.row_index = 1;
  bar.id = 1;
  stock.stock.push_back(std::move(sheet));
  stock.stock.push_back(std::move(bar));
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}

void fill_example_project_linear(t_project_document& project)
{
  t_parts_list& parts = project.parts;
  t_stock_list& stock = project.stock;
  parts.clear();
  stock.clear();
  // Built apart from the others because example_part has no argument for allow_rotation.
  t_part first = example_part(620, 0, 3, -1, "john", "pipe");
  first.allow_rotation = 1;
  parts.parts.push_back(std::move(first));
  parts.parts.push_back(example_part(600, 0, 5, 0, "mike", "pipe"));
  parts.parts.push_back(example_part(650, 0, 7, 1, "jenny", "pipe"));
  parts.parts.push_back(example_part(890, 0, 6, 1, "alice", "pipe"));
  parts.parts.push_back(example_part(740, 0, 3, 1, "jason", "pipe"));
  parts.parts.push_back(example_part(457, 0, 30, 1, "1D", "pipe"));
  stock.stock.push_back(example_stock(3000, 0, 10, 0, "", "pipe"));
  stock.stock.push_back(example_stock(2800, 0, 100, 0, "", "pipe"));
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}

void fill_example_project_true_shape(t_project_document& project)
{
  t_parts_list& parts = project.parts;
  t_stock_list& stock = project.stock;
  parts.clear();
  stock.clear();
  // Each row owns its shape through a unique_ptr, so the shape can only be moved on; the loop over
  // the rows leaves them empty.
  struct t_row {
    std::unique_ptr<t_shape_with_holes> shape;
    int quantity;
    std::int32_t color;
  };
  t_row rows[6];
  // A frame: the 80 by 40 hole leaves a rim 20 wide on all sides of the 120 by 80 outline.
  rows[0] = {shape_with_holes(polygon_contour({{0, 0}, {120, 0}, {120, 80}, {0, 80}}),
                              {polygon_contour({{20, 20}, {100, 20}, {100, 60}, {20, 60}})}),
             10, 0x0000ff};
  // The first edge is the half circle about (40,20) from 180 down to 0 degrees.
  rows[1] = {shape_with_holes(polygon_contour({{0, 20}, {80, 20}, {60, 20}, {60, 0}, {20, 0}, {20, 20}}, -180), {}), 25,
             0x000080};
  // The first edge is a quarter circle of radius 20 about (80,80), from (100,80) counter-clockwise
  // to (80,100), which rounds that corner.
  rows[2] = {
      shape_with_holes(
          polygon_contour({{100, 80}, {80, 100}, {40, 100}, {40, 120}, {0, 120}, {0, 0}, {60, 0}, {100, 0}}, 90), {}),
      10, 0x0080ff};
  rows[3] = {shape_with_holes(polygon_contour({{100, 0}, {100, 20}, {130, 26}, {140, 40}, {180, 40}, {180, 12}}), {}),
             11, 0x404000};
  // Radius 8 about (10,10) gives bounds from 2 to 18 each way, so the part measures 16 by 16.
  rows[4] = {shape_with_holes(circle_contour(10, 10, 8), {}), 50, 0x00ff00};
  // An L shape: a 30 by 20 rectangle lacking the 16 by 10 corner beyond (14,10).
  rows[5] = {shape_with_holes(polygon_contour({{14, 10}, {14, 20}, {0, 20}, {0, 0}, {30, 0}, {30, 10}}), {}), 49,
             0xff0000};
  for (t_row& row : rows) {
    t_part part;
    part.quantity = row.quantity;
    part.color = row.color;
    part.rotation_step = 90;
    part.material.assign_multibyte("metal");
    // The table holds no sizes, so this call is what gives the part its length and width.
    give_shape(part, std::move(row.shape));
    parts.parts.push_back(std::move(part));
  }

  struct t_sheet_row {
    std::unique_ptr<t_shape_with_holes> shape;
    int quantity;
  };
  t_sheet_row sheets[3];
  // The hole's first edge, from (100,40) to (160,40), is a half circle of radius 30 that runs down
  // to y = 10, so the hole spans y from 10 to 80.
  sheets[0] = {shape_with_holes(polygon_contour({{0, 320}, {0, 0}, {500, 0}, {480, 180}}),
                                {polygon_contour({{100, 40}, {160, 40}, {160, 80}, {100, 80}}, 180)}),
               2};
  sheets[1] = {
      shape_with_holes(polygon_contour({{0, 0}, {0, 400}, {440, 360}, {440, 0}}), {circle_contour(70, 60, 20)}), 7};
  // Centred on the origin, this sheet has bounds from -200 to 200 and so measures 400 by 400; a
  // contour need not start at 0.
  sheets[2] = {shape_with_holes(circle_contour(0, 0, 200), {}), 6};
  for (t_sheet_row& row : sheets) {
    t_stock entry;
    entry.quantity = row.quantity;
    entry.material.assign_multibyte("metal");
    give_shape(entry, std::move(row.shape));
    stock.stock.push_back(std::move(entry));
  }
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}
