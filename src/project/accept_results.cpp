/*
 * Turns the results of a run into changes of the parts and stock lists, and can put both lists
 * back. Copies of the lists are saved first; the saved parts list doubles as the sign that an
 * acceptance is in force, so a second accept does nothing and an undo without one does nothing.
 * Sheets and bars are then walked once, taking stock and pieces and collecting offcuts on the
 * side. Only after that are empty entries dropped, offcuts appended and equal stock merged, so
 * positions recorded by the run stay valid during the walk.
 */
#include "project/accept_results.h"

#include "foundation/compare.h"
#include "project/project_document.h"

#include <algorithm>

namespace {

// Takes `amount` pieces from the parts that the test matches, in list
// order; what no part absorbs is dropped.
template <class Test>
void take_pieces(t_parts_list& parts, const t_wide_string& material, std::int64_t amount, Test matches)
{
  for (t_part& part : parts.parts) {
    if (amount <= 0)
      return;
    if (!matches(part) || !wide_strings_equal(part.material, material))
      continue;
    // With 5 pieces to take and matching parts of 3 and 4, the first part drops to 0 and the
    // second to 2.
    const std::int64_t taken = std::min<std::int64_t>(part.quantity, amount);
    // A part at zero or below is passed over; subtracting a negative quantity would raise the
    // amount still to take.
    if (taken <= 0)
      continue;
    part.quantity -= static_cast<std::int32_t>(taken);
    amount -= taken;
  }
}

// The stock entry a sheet result was cut from: the first entry equal to its
// board (size, material, label, price, trims, priority, grain).
std::int32_t sheet_stock_index(const t_stock_list& stock, const t_sheet_result& sheet)
{
  t_stock board;
  sheet.board.to_stock(board);
  for (std::size_t i = 0; i < stock.stock.size(); ++i) {
    const t_stock& entry = stock.stock[i];
    if (entry.is_rectangular() && wide_strings_equal(entry.material, board.material) &&
        wide_strings_equal(entry.label, board.label) && fraction_equals(entry.length, board.length) &&
        fraction_equals(entry.width, board.width) && entry.trim.equals(board.trim) &&
        nearly_equal(entry.price, board.price, 1e-6) && entry.priority == board.priority && entry.grain == board.grain)
      return static_cast<std::int32_t>(i);
  }
  // No match: the caller then reports a shortage and makes no offcuts for the sheet, but its
  // pieces are still taken from the parts.
  return -1;
}

bool take_from_stock(t_stock_list& stock, std::int32_t index, std::int32_t amount)
{
  // A position outside the list counts as a shortage.
  if (index < 0 || index >= stock.size())
    return false;
  t_stock& entry = stock.stock[static_cast<std::size_t>(index)];
  // More used than there is (the list was edited after the run) empties
  // the entry instead of making its quantity negative.
  const bool enough = entry.quantity >= amount;
  entry.quantity = std::max(0, entry.quantity - amount);
  return enough;
}

void accept_shaped_sheet(t_project_document& project, const t_shaped_sheet_result& sheet, bool& enough_stock)
{
  const std::int32_t used = sheet.quantity;
  // The call stands left of && so that the stock is debited even when an earlier shortage has
  // already made the flag false.
  enough_stock =
      take_from_stock(project.stock, static_cast<std::int32_t>(sheet.sheet_shape.index), used) && enough_stock;
  t_parts_list& parts = project.parts;
  for (const t_shaped_piece& piece : sheet.pieces)
    take_pieces(parts, sheet.sheet_shape.material, used,
                [&](const t_part& part) { return piece.source_part_equals(part, parts); });
}

// Takes the amount straight off the part at the index; the part never goes
// below zero, and an index outside the list (the list was edited after the
// run) takes nothing.
void take_from_part(t_parts_list& parts, std::int32_t index, std::int32_t amount)
{
  if (index < 0 || index >= parts.size())
    return;
  t_part& part = parts.parts[static_cast<std::size_t>(index)];
  part.quantity = std::max(0, part.quantity - amount);
}

// By row, the pieces name their parts by position instead of being matched,
// true-shape results are left alone, and a bar offcut has no width.
bool accept_into_lists(t_project_document& project, bool by_row)
{
  t_parts_list& parts = project.parts;
  t_stock_list& stock = project.stock;
  const t_technical_parameters& technical_parameters = project.technical_parameters;
  // Both copies must be made before the first quantity changes, as undo restores exactly these.
  project.saved_parts_list = std::make_unique<t_parts_list>();
  project.saved_parts_list->assign(parts);
  project.saved_stock_list = std::make_unique<t_stock_list>();
  project.saved_stock_list->assign(stock);
  bool enough_stock = true;
  const std::vector<t_stock> original_stock = stock.stock;

  // Kept apart until the walk is over, so that no later sheet can be matched to an offcut made
  // here.
  std::vector<t_stock> offcuts;
  const t_fraction& sheet_minimum = technical_parameters.rectangular.minimal_useful_size;
  for (t_sheet_result& sheet : project.sheet_results) {
    sheet.accepted = 1;
    const std::int32_t used = sheet.quantity;
    const std::int32_t index = sheet_stock_index(stock, sheet);
    enough_stock = take_from_stock(stock, index, used) && enough_stock;
    // The layout is cut `used` times, so each piece on it counts that often: two pieces of one
    // part on a sheet with quantity 3 take 6.
    for (const t_placed_piece& piece : sheet.pieces) {
      if (by_row)
        take_from_part(parts, piece.row_index, used);
      else
        take_pieces(parts, sheet.board.material, used, [&](const t_part& part) { return piece.matches_part(part); });
    }
    if (index < 0)
      continue;
    const t_stock& source = original_stock[static_cast<std::size_t>(index)];
    for (const t_waste& waste : sheet.wastes) {
      // Both sides must reach the minimum. The separate test against zero keeps empty wastes out
      // when the minimum itself is 0.
      if (!waste.length.is_at_least(sheet_minimum) || !waste.width.is_at_least(sheet_minimum) ||
          !waste.length.is_greater_than_double(0) || !waste.width.is_greater_than_double(0))
        continue;
      t_stock offcut;
      offcut.kind = 2;
      offcut.length = waste.length;
      offcut.width = waste.width;
      offcut.quantity = used;
      offcut.grain = source.grain;
      offcut.id = sheet.board.id;
      offcut.row_index = index;
      const double area = source.length.to_double() * source.width.to_double();
      // The offcut carries its share of the board's price by area: from a 2000 x 1000 board priced
      // 40, a 500 x 400 waste is priced 4. A board without area gives price 0 instead of a
      // division by zero.
      offcut.price = area > 0 ? source.price / area * waste.length.to_double() * waste.width.to_double() : 0.0;
      offcut.material = sheet.board.material;
      offcuts.push_back(std::move(offcut));
    }
  }
  // True-shape sheets debit stock and parts but add no offcuts.
  if (!by_row)
    for (const t_shaped_sheet_result& sheet : project.shaped_sheet_results)
      accept_shaped_sheet(project, sheet, enough_stock);
  const t_fraction& bar_minimum = technical_parameters.linear.minimal_useful_size;
  for (t_bar_result& bar : project.bar_results) {
    bar.accepted = 1;
    for (const t_bar_piece& piece : bar.pieces) {
      if (by_row)
        take_from_part(parts, piece.part_index, bar.quantity);
      else
        take_pieces(parts, bar.material, bar.quantity, [&](const t_part& part) { return piece.matches_part(part); });
    }
    enough_stock = take_from_stock(stock, bar.stock_index, bar.quantity) && enough_stock;
    // The bar's pieces are already taken at this point; without a valid stock entry there is only
    // no source to price an offcut from.
    if (bar.stock_index < 0 || bar.stock_index >= static_cast<std::int32_t>(original_stock.size()))
      continue;
    if (!bar.waste.is_at_least(bar_minimum) || !bar.waste.is_greater_than_double(by_row ? 1e-6 : 0))
      continue;
    const t_stock& source = original_stock[static_cast<std::size_t>(bar.stock_index)];
    t_stock offcut;
    offcut.kind = 1;
    offcut.length = bar.waste;
    if (!by_row)
      offcut.width = bar.width;
    offcut.quantity = bar.quantity;
    offcut.grain = source.grain;
    offcut.row_index = bar.stock_index;
    const double length = source.length.to_double();
    const double width = source.width.to_double();
    // The price is shared out by length: a bar of 6000 priced 30 leaves a waste of 1500 priced
    // 7.5. A stock entry with no length is shared out by width instead.
    if (length > 1e-6)
      offcut.price = source.price / length * bar.waste.to_double();
    else if (width > 1e-6)
      offcut.price = source.price / width * bar.width.to_double();
    offcut.material = bar.material;
    offcuts.push_back(std::move(offcut));
  }

  // Erasing parts earlier would shift the rows that by-row pieces name. Parts whose quantity was
  // already 0 before the acceptance leave the list as well.
  parts.parts.erase(
      std::remove_if(parts.parts.begin(), parts.parts.end(), [](const t_part& part) { return part.quantity == 0; }),
      parts.parts.end());
  for (t_stock& offcut : offcuts)
    stock.stock.push_back(std::move(offcut));
  // Equal entries are merged into the first of them; the later ones are set to 0 and go with the
  // used-up stock in the erase below. An offcut equal to an existing entry therefore raises its
  // quantity instead of adding a row.
  for (std::size_t i = 0; i + 1 < stock.stock.size(); ++i) {
    if (stock.stock[i].quantity == 0)
      continue;
    for (std::size_t j = i + 1; j < stock.stock.size(); ++j) {
      if (stock.stock[j].quantity != 0 && stock.stock[i].equals(stock.stock[j])) {
        stock.stock[i].quantity += stock.stock[j].quantity;
        stock.stock[j].quantity = 0;
      }
    }
  }
  stock.stock.erase(
      std::remove_if(stock.stock.begin(), stock.stock.end(), [](const t_stock& entry) { return entry.quantity == 0; }),
      stock.stock.end());
  parts.up_to_date = 0;
  stock.up_to_date = 0;
  return enough_stock;
}

}  // namespace

bool accept_results(t_project_document& project)
{
  if (project.saved_parts_list)
    return true;
  const bool enough_stock = accept_into_lists(project, false);
  // The inventories follow the parts and stock: components from the usage
  // list, bands by the length the results use. Both may go negative.
  project.inventory_debit.accept(project.extra_component_stock.get(), project.extra_component_usage,
                                 project.edge_band_stock.get(), project.edge_band_usage);
  return enough_stock;
}

bool accept_results_by_row(t_project_document& project)
{
  if (project.saved_parts_list)
    return true;
  return accept_into_lists(project, true);
}

void undo_accept(t_project_document& project)
{
  if (!project.saved_parts_list)
    return;
  // This clears the saved list, so the check for an acceptance in force has to come before it.
  undo_accept_basic(project);
  project.inventory_debit.undo(project.extra_component_stock.get(), project.extra_component_usage,
                               project.edge_band_stock.get());
}

void undo_accept_basic(t_project_document& project)
{
  if (!project.saved_parts_list)
    return;
  project.parts.assign(*project.saved_parts_list);
  // Dropping the copy ends the acceptance, and the results can be accepted again.
  project.saved_parts_list.reset();
  if (project.saved_stock_list) {
    project.stock.assign(*project.saved_stock_list);
    project.saved_stock_list.reset();
  }
  project.parts.up_to_date = 0;
  project.stock.up_to_date = 0;
  for (t_sheet_result& sheet : project.sheet_results)
    sheet.accepted = 0;
  for (t_bar_result& bar : project.bar_results)
    bar.accepted = 0;
}
