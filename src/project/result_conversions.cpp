// Turning result records back into the input records they came from.

#include "foundation/compare.h"
#include "project/bar_result.h"
#include "project/part.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "project/stock.h"

namespace {

// Slack for end angles, which are doubles; lengths are fractions and are compared without it.
constexpr double k_tolerance = 1e-6;

// Takes 64 bits so that piece and sheet indices both fit. Refusing negatives, such as the -1 read
// for a missing index, keeps the callers' cast to size_t from wrapping to a huge position.
bool index_in(std::int64_t index, int size)
{
  return index >= 0 && index < size;
}

}  // namespace

// Rebuilds a single part from a placed piece, undoing the turn it was placed with. The two flags
// then adjust the size for bands and grinding, one after the other when both are set.
void t_placed_piece::to_part(t_part& part, bool add_band_thickness, bool subtract_grinding) const
{
  // A rotated piece holds its sides as placed: 300 by 800 on the sheet gives back a part of 800 by
  // 300.
  part.length = rotated ? width : length;
  part.width = rotated ? length : width;
  part.quantity = 1;
  part.grain = grain;
  part.allow_rotation = allow_rotation;
  part.label = label;
  part.customer = customer;
  part.color = color;
  part.row_index = -1;
  part.use_it = 1;
  part.kind = 2;
  part.angle_1 = 90;
  part.angle_2 = 90;
  part.edge_band = edge_band;
  part.grinding = grinding;
  // Has to come before the thickness sums below, which pair left and right with the part's length.
  // With the sides still turned they would go to the wrong dimension.
  if (rotated) {
    part.edge_band.turn_back(true);
    part.grinding.turn_back(true);
  }
  if (add_band_thickness) {
    // Left and right bands lengthen the part, top and bottom widen it: bands of 1 and 2 on the
    // left and right turn a length of 500 into 503.
    t_fraction sides;
    fraction_add(sides, part.edge_band.left_thick, part.edge_band.right_thick);
    part.length.add(sides);
    fraction_add(sides, part.edge_band.top_thick, part.edge_band.bottom_thick);
    part.width.add(sides);
  }
  if (subtract_grinding) {
    t_fraction sides;
    fraction_add(sides, part.grinding.left_thick, part.grinding.right_thick);
    part.length.subtract(sides);
    fraction_add(sides, part.grinding.top_thick, part.grinding.bottom_thick);
    part.width.subtract(sides);
  }
}

// Works the other way round from to_part: for a rotated piece the part's sides are turned forward
// and compared with the stored ones. Sizes are compared without band or grinding adjustment, and
// quantity and row play no role.
bool t_placed_piece::matches_part(const t_part& part) const
{
  if (rotated) {
    if (fraction_differs(width, part.length) || fraction_differs(length, part.width))
      return false;
    if (edge_band.differs(t_edge_band_sides::init_turned(part.edge_band, true)))
      return false;
    const t_grinding& g = part.grinding;
    if (grinding.differs(t_grinding::init_turned(g.top_thick, g.left_thick, g.bottom_thick, g.right_thick, true)))
      return false;
  } else {
    if (fraction_differs(length, part.length) || fraction_differs(width, part.width))
      return false;
    if (edge_band.differs(part.edge_band) || grinding.differs(part.grinding))
      return false;
  }
  return grain == part.grain && wide_strings_equal(label, part.label) && wide_strings_equal(customer, part.customer) &&
         color == part.color;
}

void t_board::to_stock(t_stock& stock) const
{
  stock.length = length;
  stock.width = width;
  stock.grain = grain;
  stock.label = label;
  stock.id = id;
  stock.material = material;
  stock.trim = trim;
  stock.priority = priority;
  stock.price = sheet_price;
  stock.row_index = -1;
  stock.quantity = 1;
  stock.use_it = 1;
  stock.kind = 2;
}

// Uses the original angles, not a1 and a2, so the part gets the ends it was entered with.
void t_bar_piece::to_part(t_part& part) const
{
  part.length = length;
  part.width.init();
  part.quantity = 1;
  part.label = label;
  part.customer = customer;
  part.row_index = part_index;
  part.use_it = 1;
  part.kind = 1;
  part.angle_1 = original_a1;
  part.angle_2 = original_a2;
}

bool t_bar_piece::matches_part(const t_part& part) const
{
  // The ends are compared in order, so a part with the same two angles swapped does not match
  // unless they are equal.
  return fraction_equals(length, part.length) && wide_strings_equal(label, part.label) &&
         wide_strings_equal(customer, part.customer) && nearly_equal(original_a1, part.angle_1, k_tolerance) &&
         nearly_equal(original_a2, part.angle_2, k_tolerance) && color == part.color;
}

void t_bar_result::to_stock(t_stock& stock) const
{
  stock.length = length;
  stock.width = width;
  stock.label = label;
  stock.material = material;
  stock.trim = trim;
  stock.priority = priority;
  stock.id = id;
  stock.row_index = stock_index;
  stock.price = bar_price;
  stock.quantity = 1;
  stock.grain = 0;
  stock.use_it = 1;
  // A bar stays a bar: as a sheet it would match no stock entry and be
  // offered to the sheet optimiser.
  stock.kind = 1;
}

// The piece stores just a position, so parts must still be in the order the index was made for.
// When the index is out of range, part is left untouched.
bool t_shaped_piece::copy_source_part(t_part& part, const t_parts_list& parts) const
{
  if (!index_in(index, parts.size()))
    return false;
  part = parts.parts[static_cast<std::size_t>(index)];
  return true;
}

bool t_shaped_piece::source_part_equals(const t_part& part, const t_parts_list& parts) const
{
  if (!index_in(index, parts.size()))
    return false;
  return parts.parts[static_cast<std::size_t>(index)].equals(part);
}

// The index belongs to the sheet's shape, not to the result itself; stock stays as it was on
// failure.
bool t_shaped_sheet_result::copy_source_stock(t_stock& stock, const t_stock_list& stocks) const
{
  if (!index_in(sheet_shape.index, stocks.size()))
    return false;
  stock = stocks.stock[static_cast<std::size_t>(sheet_shape.index)];
  return true;
}
