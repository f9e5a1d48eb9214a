// The example projects: the one that fills an empty project at the first
// start, and three further sets.
#include "controller/run_controller.h"

namespace {

t_part example_part(double length, double width, int quantity, int grain, const char* label, const char* material)
{
  t_part part;
  part.length.set_double(length);
  part.width.set_double(width);
  part.quantity = quantity;
  // A negative grain means "leave it": the part keeps the grain its constructor gave it. The cast
  // would otherwise turn -1 into 255.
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
  // Cast without the check that example_part has, so callers must pass 0 or more.
  entry.grain = static_cast<std::uint8_t>(grain);
  entry.label.assign_multibyte(label);
  entry.material.assign_multibyte(material);
  return entry;
}

}  // namespace

void t_run_controller::fill_example_project()
{
  // Both lists are emptied first, so the example replaces what was there and calling it twice does
  // not double the rows.
  parts.clear();
  stock.clear();
  parts.parts.push_back(example_part(500, 800, 10, 1, "john", "wood"));
  parts.parts.push_back(example_part(300, 700, 5, 1, "mike", "wood"));
  parts.parts.push_back(example_part(800, 700, 2, 0, "jenny", "wood"));
  stock.stock.push_back(example_stock(1000, 2000, 10, 2, "window", "wood"));
  stock.stock.push_back(example_stock(2000, 1500, 7, 2, "window", "wood"));
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}

void t_run_controller::fill_example_project_mixed()
{
  parts.clear();
  stock.clear();
  struct t_row {
    double length, width;
    int quantity, grain;
    bool rotation;
    const char* label;
    const char* material;
  };
  // The last row has width 0 and the material of the 2800 bar below, so the linear driver, which
  // matches exact width and material, pairs the two. Six pieces of 457 take 2742 of 2800, so
  // before cuts the 30 pieces need five bars.
  const t_row rows[] = {
    {620, 570, 3, 1, false, "john", "wood"},  {600, 500, 5, 2, true, "mike", "wood"},
    {650, 540, 7, 1, true, "jenny", "wood"},  {890, 510, 6, 2, true, "alice", "wood"},
    {740, 680, 3, 2, true, "jason", "wood"},  {457, 0, 30, -1, true, "1D", "pipe"},
  };
  for (const t_row& row : rows) {
    t_part part = example_part(row.length, row.width, row.quantity, row.grain, row.label, row.material);
    if (row.rotation)
      part.allow_rotation = 1;
    // Taken before the push, so the first row gets index 0 and each row gets its own position in
    // the list.
    part.row_index = parts.size();
    parts.parts.push_back(std::move(part));
  }
  t_stock sheet = example_stock(3000, 2000, 10, 2, "2D", "wood");
  sheet.row_index = 0;
  sheet.id = 0;
  // Width 0 has to equal the width of the linear part exactly, or the bar would not enter its
  // group.
  t_stock bar = example_stock(2800, 0, 100, 0, "1D", "pipe");
  bar.row_index = 1;
  bar.id = 1;
  stock.stock.push_back(std::move(sheet));
  stock.stock.push_back(std::move(bar));
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}

void t_run_controller::fill_example_project_linear()
{
  parts.clear();
  stock.clear();
  // Grain -1 keeps the default grain, which the other parts of this set replace.
  t_part first = example_part(620, 0, 3, -1, "john", "pipe");
  first.allow_rotation = 1;
  parts.parts.push_back(std::move(first));
  parts.parts.push_back(example_part(600, 0, 5, 0, "mike", "pipe"));
  parts.parts.push_back(example_part(650, 0, 7, 1, "jenny", "pipe"));
  parts.parts.push_back(example_part(890, 0, 6, 1, "alice", "pipe"));
  parts.parts.push_back(example_part(740, 0, 3, 1, "jason", "pipe"));
  parts.parts.push_back(example_part(457, 0, 30, 1, "1D", "pipe"));
  // The pieces add up to 30680 and these ten bars to 30000, so the set cannot be placed without
  // some of the 2800 bars as well.
  stock.stock.push_back(example_stock(3000, 0, 10, 0, "", "pipe"));
  stock.stock.push_back(example_stock(2800, 0, 100, 0, "", "pipe"));
  parts.up_to_date = 0;
  stock.up_to_date = 0;
}
