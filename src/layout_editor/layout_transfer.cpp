/*
 * Copies a sheet from a project into an integer-based layout editor and writes the editor's
 * changes back into that sheet. Loading converts sizes to integers at the view's scale and
 * registers store_layout_editor_in_sheet as change callback, so cuts and wastes are rewritten
 * while an editor call is still running. The view's dragged and clicked indices tell the callback
 * which placed piece to update, so the edit functions set them around the call. The first
 * write-back takes the sheet out of the material summary; return_sheet_to_statistics must follow
 * once area and cost are final.
 */
#include "layout_editor/layout_transfer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/compare.h"
#include "layout_editor/layout_editor.h"
#include "project/bar_angles.h"
#include "project/integer_scale.h"
#include "project/part.h"
#include "project/project_document.h"
#include "project/results.h"

namespace {

// Compares addresses, not contents, so a copy of a sheet does not count as held. The pointer is
// never dereferenced, which lets the write-back test one whose sheet may be gone.
bool project_holds(const t_project_document& project, const t_sheet_result* sheet)
{
  for (const t_sheet_result& held : project.sheet_results)
    if (&held == sheet)
      return true;
  return false;
}

// The scale must be the power of ten its digits name: values come back as
// integer / 10^digits, so any other pairing would not round-trip.
bool scale_is_consistent(const t_layout_edit_view& view)
{
  const double scale = view.layout_edit_scale;
  // The digits are bounded before power_of_ten sees them. A scale of 100 passes with 2 digits and
  // fails with 3, where the power is 1000.
  if (!std::isfinite(scale) || scale <= 0 || view.layout_edit_digits < 0 || view.layout_edit_digits > 9)
    return false;
  const double power = static_cast<double>(power_of_ten(view.layout_edit_digits));
  return nearly_equal(scale, power, power * 1e-12);
}

// Collects editor units, remembering whether any value fell outside what
// the editor's ints hold at this scale.
struct t_unit_converter {
  // Must be the scale the write-back later divides by, or positions shift between load and store.
  double scale = 1.0;
  // Once cleared it stays cleared, so a single test after a whole batch of conversions is enough.
  bool fits = true;
  int operator()(const t_fraction& value)
  {
    const std::int64_t v = to_layout_units(value.to_double(), scale);
    // The range test comes before the narrowing cast. The 0 returned here is only a filler: the
    // caller has to look at `fits` before using any result.
    if (v > static_cast<std::int64_t>(scale_limit) || v < -static_cast<std::int64_t>(scale_limit)) {
      fits = false;
      return 0;
    }
    return static_cast<int>(v);
  }
};

// Holds the converted sheet until all values are known to fit, so that a sheet too large for the
// scale is refused before the editor has been touched.
struct t_sheet_units {
  int length = 0, width = 0;
  int maximal_cut_length = 0, minimal_break_width = 0, minimal_break_length = 0, cutter_thickness = 0;
  int size_tolerance = 0, minimal_useful_size = 0;
  struct t_rect {
    int x1, y1, x2, y2, thickness;
  };
  std::vector<t_rect> pieces, wastes, cuts;
};

// Inverse of to_layout_units: with 2 digits, 1250 units become 12.5. It takes 64 bits because
// differences and the summed cut length can exceed an int.
t_fraction from_units(std::int64_t value, const t_layout_transfer& transfer)
{
  return scaled_integer_to_fraction(value, transfer.view->layout_edit_digits,
                                    transfer.project->fraction_value_index != -100);
}

// Depends on area_covered, so it has to be called again after a piece is added or removed, and
// only once that area is up to date.
double sheet_cost(const t_project_document& project, const t_sheet_result& sheet)
{
  return used_share_cost(sheet.board.sheet_price, project.technical_parameters.price_per_what,
                         sheet.area_covered.to_double(),
                         sheet.board.length.to_double() * sheet.board.width.to_double());
}

// Stays in fractions, so that finish_insertion adds and remove_piece_at subtracts the area in the
// same form, without a detour through double.
t_fraction piece_area(const t_placed_piece& piece)
{
  t_fraction area;
  fraction_multiply(area, piece.length, piece.width);
  return area;
}

// Leaves `sheet` out on purpose: it may be null before the first load, and the write-back tests it
// separately.
bool transfer_ready(const t_layout_transfer& transfer)
{
  return transfer.editor != nullptr && transfer.project != nullptr && transfer.view != nullptr;
}

// Keeps the view's clicked waste and dragged piece at "none" while an
// editor change runs, so that the write-back touches no placed piece.
class t_no_piece_write_back {
public:
  // The old indices are saved in the initializer list, before the body overwrites them. The view
  // is held by reference and must outlive the guard.
  explicit t_no_piece_write_back(t_layout_edit_view& view)
      : view_(view), waste_(view.clicked_waste_index), dragged_(view.dragged_piece_index)
  {
    view.clicked_waste_index = -1;
    view.dragged_piece_index = -1;
  }
  // Runs on early returns too, so a refused edit still gives the user's selection back.
  ~t_no_piece_write_back()
  {
    view_.clicked_waste_index = waste_;
    view_.dragged_piece_index = dragged_;
  }
  // A copy would restore the indices a second time, possibly over newer values.
  t_no_piece_write_back(const t_no_piece_write_back&) = delete;
  t_no_piece_write_back& operator=(const t_no_piece_write_back&) = delete;

private:
  t_layout_edit_view& view_;
  std::int32_t waste_, dragged_;
};

}  // namespace

std::int64_t to_layout_units(double value, double scale)
{
  return round_to_long(value * scale);
}

bool load_sheet_into_layout_editor(t_layout_transfer& transfer, t_sheet_result& sheet)
{
  // transfer_ready has to come first, since the later tests dereference the project and the view.
  // The run callback is optional and is called only if set. A sheet outside the project's results
  // is refused, as the write-back could not find it again.
  if (!transfer_ready(transfer) || (transfer.run_in_progress && transfer.run_in_progress()) ||
      !project_holds(*transfer.project, &sheet) || !scale_is_consistent(*transfer.view))
    return false;
  const t_rectangular_parameters& p = transfer.project->technical_parameters.rectangular;
  // One converter serves sheet, parameters, pieces, wastes and cuts, so its `fits` speaks for all
  // of them.
  t_unit_converter units{transfer.view->layout_edit_scale};
  t_sheet_units s;
  s.length = units(sheet.board.length);
  s.width = units(sheet.board.width);
  s.maximal_cut_length = units(p.maximal_cut_length);
  s.minimal_break_width = units(p.minimal_break_width);
  s.minimal_break_length = units(p.minimal_break_length_2d);
  s.cutter_thickness = units(p.cutter_thickness);
  s.size_tolerance = units(p.size_tolerance);
  s.minimal_useful_size = units(p.minimal_useful_size);
  for (const t_placed_piece& piece : sheet.pieces)
    s.pieces.push_back({units(piece.top_corner.x), units(piece.top_corner.y), units(piece.bottom_corner.x),
                        units(piece.bottom_corner.y), 0});
  for (const t_waste& waste : sheet.wastes)
    s.wastes.push_back({units(waste.top_corner.x), units(waste.top_corner.y), units(waste.bottom_corner.x),
                        units(waste.bottom_corner.y), 0});
  for (const t_cut& cut : sheet.cuts)
    s.cuts.push_back(
        {units(cut.top_x), units(cut.top_y), units(cut.bottom_x), units(cut.bottom_y), units(cut.thickness)});
  // Up to here only local values were filled: returning false leaves the editor, its callback and
  // the transfer as they were.
  if (!units.fits)
    return false;

  // A sheet an earlier change left out of the statistics goes back before
  // another one is registered.
  return_sheet_to_statistics(transfer);
  t_layout_editor& editor = *transfer.editor;
  editor.set_edit_mode(layout_edit_free);
  editor.set_sheet(s.length, s.width, 0, 0, 0, 0);
  editor.set_maximal_cut_length(s.maximal_cut_length);
  editor.set_minimal_break_width(s.minimal_break_width);
  // The project keeps a minimal break for each axis; the editor needs both.
  editor.set_minimal_break_length(s.minimal_break_length);
  editor.set_cut_thickness(s.cutter_thickness);
  editor.set_size_tolerance(s.size_tolerance);
  editor.set_minimal_useful_size(s.minimal_useful_size);
  // Negative directions become 0 first; cast directly to an unsigned byte, -1 would turn into 255.
  editor.set_first_cut_direction(static_cast<std::uint8_t>(std::max<int>(p.first_direction_multi_stages, 0)));
  editor.set_number_of_stages(p.number_of_stages);
  editor.set_same_size_in_strip(p.only_pieces_of_the_same_size_in_a_strip);
  editor.set_single_piece_strips(p.single_piece_strips);
  // The count is given before the pieces, which are then set by index. Editor and sheet share the
  // same order after a load, so an index into sheet.pieces can be handed to the editor; the same
  // holds for wastes and cuts.
  editor.set_piece_count(static_cast<int>(s.pieces.size()));
  for (std::size_t i = 0; i < s.pieces.size(); ++i) {
    const auto& r = s.pieces[i];
    const t_placed_piece& piece = sheet.pieces[i];
    // The part's row travels along as the piece's id. The write-back does not copy it back, since
    // the sheet keeps row_index itself.
    editor.set_piece(static_cast<int>(i), r.x1, r.y1, r.x2, r.y2, piece.rotated, piece.row_index);
  }
  editor.set_waste_count(static_cast<int>(s.wastes.size()));
  for (std::size_t i = 0; i < s.wastes.size(); ++i) {
    const auto& r = s.wastes[i];
    editor.set_waste(static_cast<int>(i), r.x1, r.y1, r.x2, r.y2);
  }
  editor.set_cut_count(static_cast<int>(s.cuts.size()));
  for (std::size_t i = 0; i < s.cuts.size(); ++i) {
    const auto& r = s.cuts[i];
    editor.set_cut(static_cast<int>(i), r.x1, r.y1, r.x2, r.y2, r.thickness);
  }
  // Set before the callback is registered, because the callback finds its target through this
  // pointer. The editor is given the transfer's address, so the transfer must stay in place as
  // long as changes can be reported.
  transfer.sheet = &sheet;
  editor.set_change_callback(store_layout_editor_in_sheet, &transfer);
  return true;
}

void store_layout_editor_in_sheet(void* data)
{
  // `data` must be the t_layout_transfer registered by the load; the cast cannot check it.
  auto* transfer = static_cast<t_layout_transfer*>(data);
  if (transfer == nullptr || !transfer_ready(*transfer) || transfer->sheet == nullptr)
    return;
  if (!project_holds(*transfer->project, transfer->sheet)) {
    // The results were replaced since the load: nothing to write into.
    transfer->sheet = nullptr;
    return;
  }
  t_sheet_result& sheet = *transfer->sheet;
  const t_layout_editor& editor = *transfer->editor;
  const t_layout_edit_view& view = *transfer->view;
  auto value = [&](std::int64_t v) { return from_units(v, *transfer); };
  // The sheet leaves the summary before its cuts and wastes change, while it still has the values
  // it was counted with. The flag keeps further callbacks of the same edit from removing it twice.
  if (!transfer->sheet_out_of_statistics) {
    transfer->project->sheet_material_summary.remove_sheet_result(sheet);
    transfer->sheet_out_of_statistics = true;
  }

  int count = 0;
  editor.get_cut_count(count);
  // Old cuts are dropped completely, so cut indices afterwards are the editor's, and an index
  // taken before the edit may name another cut.
  sheet.cuts.assign(static_cast<std::size_t>(count), t_cut{});
  std::int64_t cut_length = 0;
  for (int i = 0; i < count; ++i) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, thickness = 0;
    editor.get_cut(i, x1, y1, x2, y2, thickness);
    t_cut& cut = sheet.cuts[static_cast<std::size_t>(i)];
    cut.top_x = value(x1);
    cut.top_y = value(y1);
    cut.bottom_x = value(x2);
    cut.bottom_y = value(y2);
    cut.thickness = value(thickness);
    // For a cut along an axis one difference is zero and the other is the length: from (0, 300) to
    // (1000, 300) it adds 0 + 1000. Widening before the subtraction keeps the sum out of int range
    // trouble.
    cut_length += (std::int64_t{y2} - y1) + (std::int64_t{x2} - x1);
  }
  // Summed in units and converted once, so the fractions need no repeated addition.
  sheet.cut_length = value(cut_length);

  editor.get_piece_count(count);
  // With both indices at -1 no placed piece is touched, which is what deleting a cut or removing a
  // piece relies on.
  if ((view.clicked_waste_index >= 0 || view.dragged_piece_index >= 0) && count > 0) {
    // A dragged piece takes precedence over a clicked waste. Without one the target is the sheet's
    // last piece, which insert_into_sheet has appended just before.
    const int target = view.dragged_piece_index >= 0 ? view.dragged_piece_index : sheet.num_pieces() - 1;
    if (target >= 0 && target < sheet.num_pieces()) {
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      std::uint8_t rotated = 0;
      std::int64_t id = 0;
      // The changed piece is read from the editor's last place, not from the target's index.
      // `rotated` and `id` are fetched but not stored: rotation and row are left to the edit
      // functions.
      editor.get_piece(count - 1, x1, y1, x2, y2, rotated, id);
      t_placed_piece& piece = sheet.pieces[static_cast<std::size_t>(target)];
      piece.top_corner = {value(x1), value(y1)};
      piece.bottom_corner = {value(x2), value(y2)};
      piece.length = value(std::int64_t{x2} - x1);
      piece.width = value(std::int64_t{y2} - y1);
    }
  }

  editor.get_waste_count(count);
  // Rebuilt from nothing like the cuts, so a waste index from before the change no longer names
  // the same area.
  sheet.wastes.assign(static_cast<std::size_t>(count), t_waste{});
  for (int i = 0; i < count; ++i) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    editor.get_waste(i, x1, y1, x2, y2);
    t_waste& waste = sheet.wastes[static_cast<std::size_t>(i)];
    waste.top_corner = {value(x1), value(y1)};
    waste.bottom_corner = {value(x2), value(y2)};
    waste.width = value(std::int64_t{y2} - y1);
    waste.length = value(std::int64_t{x2} - x1);
  }
  // The free areas changed: waste and garbage as the run measures them, or
  // the statistics would go on counting the waste of the sheet as it was.
  measure_sheet_wastes(sheet, transfer->project->technical_parameters.rectangular.minimal_useful_size);
}

void return_sheet_to_statistics(t_layout_transfer& transfer)
{
  // Makes the call harmless when no write-back happened, so edit functions can call it after a
  // refused edit as well.
  if (!transfer.sheet_out_of_statistics || transfer.project == nullptr)
    return;
  // Cleared before the sheet is looked up: if the results were replaced, there is nothing to put
  // back and the flag must not linger for the next sheet.
  transfer.sheet_out_of_statistics = false;
  if (transfer.sheet != nullptr && project_holds(*transfer.project, transfer.sheet))
    transfer.project->sheet_material_summary.add_sheet_result(*transfer.sheet);
}

// ---- Sheet edits ----------------------------------------------------------------------

bool remove_piece_at(t_layout_transfer& transfer, t_sheet_result& sheet, int index)
{
  // The index is tested before the load, so a bad one costs no reload of the editor.
  if (!transfer_ready(transfer) || index < 0 || index >= sheet.num_pieces())
    return false;
  if (!load_sheet_into_layout_editor(transfer, sheet))
    return false;
  {
    t_no_piece_write_back guard(*transfer.view);
    if (!transfer.editor->remove_piece(index))
      return false;
  }
  // Taken now, because the swap below moves another piece into this slot.
  const t_fraction area = piece_area(sheet.pieces[static_cast<std::size_t>(index)]);
  // Removal by swapping avoids shifting the rest but changes the order: taking piece 1 out of five
  // puts former piece 4 at index 1. Indices kept from before are no longer valid.
  std::swap(sheet.pieces[static_cast<std::size_t>(index)], sheet.pieces.back());
  sheet.pieces.pop_back();
  // Area first, then the cost computed from it, then the statistics, which must count the sheet
  // with its final values.
  sheet.area_covered.subtract(area);
  sheet.solution_cost = sheet_cost(*transfer.project, sheet);
  return_sheet_to_statistics(transfer);
  return true;
}

namespace {

// After a part left the parts list: every result names later parts one
// place lower, and the removed part by none.
void renumber_after_removed_part(t_project_document& project, std::int32_t row)
{
  // With row 3 removed, index 2 stays, 3 becomes -1 and 4 becomes 3. An index already at -1 is
  // left alone, being below any valid row.
  auto renumber = [row](std::int32_t& index) {
    if (index == row)
      index = -1;
    else if (index > row)
      --index;
  };
  for (t_sheet_result& sheet : project.sheet_results)
    for (t_placed_piece& piece : sheet.pieces)
      renumber(piece.row_index);
  for (t_bar_result& bar : project.bar_results)
    for (t_bar_piece& piece : bar.pieces)
      renumber(piece.part_index);
  for (t_shaped_sheet_result& shaped : project.shaped_sheet_results)
    for (t_shaped_piece& piece : shaped.pieces)
      renumber(piece.index);
}

}  // namespace

// Returns the row of the part whose quantity was lowered, or -1. The result is also -1 when the
// piece was removed but its row lies outside the parts list. remaining_quantity is written only
// when a row is returned.
int remove_piece_and_part(t_layout_transfer& transfer, t_sheet_result& sheet, std::int32_t& remaining_quantity)
{
  if (!transfer_ready(transfer))
    return -1;
  t_layout_edit_view& view = *transfer.view;
  const int index = view.clicked_piece_index;
  int row = -1;
  if (index >= 0 && index < sheet.num_pieces()) {
    // Read before the removal, which puts a different piece at this index or shortens the list.
    const std::int32_t piece_row = sheet.pieces[static_cast<std::size_t>(index)].row_index;
    if (remove_piece_at(transfer, sheet, index)) {
      t_parts_list& parts = transfer.project->parts;
      if (piece_row >= 0 && piece_row < parts.size()) {
        row = piece_row;
        t_part& part = parts.parts[static_cast<std::size_t>(row)];
        // One drawn piece stands for one on each copy of the sheet: with 10 parts and a sheet cut
        // 4 times, 6 remain.
        part.quantity -= sheet.quantity;
        parts.up_to_date = 0;
        // Copied out before the part may be removed; `part` must not be used after remove_at.
        remaining_quantity = part.quantity;
        // Zero or less takes the part off the list. The returned row then names the place it had,
        // where the next part may now stand.
        if (remaining_quantity <= 0) {
          parts.remove_at(row);
          renumber_after_removed_part(*transfer.project, row);
        }
      }
    }
  }
  // The selection is dropped even if nothing was removed, since the indices may no longer match
  // the sheet.
  view.clicked_piece_index = -1;
  view.clicked_waste_index = -1;
  return row;
}

namespace {

// Inserts a rectangle of the given editor size at (x, y) and, done, makes
// `make_piece` fill the sheet's new last piece (whose corners and size the
// write-back has set). The statistics see the sheet with its new piece.
bool insert_into_sheet(t_layout_transfer& transfer, t_sheet_result& sheet, int x1, int y1, int x2, int y2,
                       std::uint8_t rotated)
{
  t_material_summary_list& statistics = transfer.project->sheet_material_summary;
  // The sheet grows by one piece before the editor calls back; the
  // statistics must count it, so the sheet is taken out and put back with
  // the empty piece, then the write-back takes it out again.
  statistics.remove_sheet_result(sheet);
  // Growing the vector can move its elements, so references into sheet.pieces from before this
  // call are not to be used after it.
  sheet.pieces.emplace_back();
  statistics.add_sheet_result(sheet);
  const std::int32_t dragged = transfer.view->dragged_piece_index;
  const std::int32_t clicked = transfer.view->clicked_waste_index;
  // Has to be -1, or the write-back would prefer the dragged piece and overwrite it with the new
  // one.
  transfer.view->dragged_piece_index = -1;
  transfer.view->clicked_waste_index = 0;  // write the editor's new piece into the sheet's last
  int area = -1, first_area = -1, second_area = -1, first_cut = -1, second_cut = -1;
  bool ok = false;
  transfer.editor->insert_piece(x1, y1, x2, y2, rotated, 0, 0, area, first_area, second_area, first_cut, second_cut,
                                ok);
  transfer.view->dragged_piece_index = dragged;
  transfer.view->clicked_waste_index = clicked;
  // On refusal the empty piece is taken off again between a removal and an addition, so the
  // summary does not keep counting it.
  if (!ok) {
    statistics.remove_sheet_result(sheet);
    sheet.pieces.pop_back();
    statistics.add_sheet_result(sheet);
  }
  return ok;
}

// Expects the new last piece to have its final length and width. Cost follows area, and both
// precede the return to the statistics. The clicked indices are cleared because the wastes were
// renumbered.
void finish_insertion(t_layout_transfer& transfer, t_sheet_result& sheet)
{
  sheet.area_covered.add(piece_area(sheet.pieces.back()));
  sheet.solution_cost = sheet_cost(*transfer.project, sheet);
  return_sheet_to_statistics(transfer);
  transfer.view->clicked_piece_index = -1;
  transfer.view->clicked_waste_index = -1;
}

bool editor_in_free_editing(const t_layout_editor& editor)
{
  // Starts at a value that is no success: if the editor leaves it unset, the answer is taken from
  // -1.
  int mode = -1;
  editor.get_edit_mode(mode);
  return mode == layout_edit_free;
}

}  // namespace

t_layout_insert_status insert_part_at_clicked_waste(t_layout_transfer& transfer, t_sheet_result& sheet, t_part& part,
                                                    std::int32_t& row)
{
  if (!transfer_ready(transfer))
    return t_layout_insert_status::not_loaded;
  t_layout_edit_view& view = *transfer.view;
  t_project_document& project = *transfer.project;
  // The part takes quantity, material and grain from the sheet at once, so the caller's part is
  // changed even when the insertion is refused later.
  part.quantity = sheet.quantity;
  part.material = sheet.board.material;
  part.grain = sheet.board.grain;
  double scale = 1.0;
  std::int32_t digits = 0;
  t_fraction failing;
  // Sheet and new part are scaled together, because the scale has to suit the part's sizes as well
  // as those already on the sheet.
  if (!compute_integer_scale(sheet, part, project.technical_parameters, scale, digits, failing)) {
    view.clicked_piece_index = -1;
    view.clicked_waste_index = -1;
    return t_layout_insert_status::no_scale;
  }
  // Stored before the load, which reads the scale from the view, as does the write-back. The new
  // scale stays in the view if a later step fails.
  view.layout_edit_scale = scale;
  view.layout_edit_digits = digits;
  const int waste_index = view.clicked_waste_index;
  if (waste_index < 0 || waste_index >= sheet.num_wastes())
    return t_layout_insert_status::no_room;

  t_fraction length, width;
  rectangular_cutting_size(part, project.technical_parameters.rectangular, length, width);
  // The size set by the cutting parameters is placed, not the part's own fields directly. A size
  // that rounds to 0 units is refused below like one that is too large.
  const std::int64_t l = to_layout_units(length.to_double(), scale);
  const std::int64_t w = to_layout_units(width.to_double(), scale);
  if (l <= 0 || w <= 0 || l > static_cast<std::int64_t>(scale_limit) || w > static_cast<std::int64_t>(scale_limit))
    return t_layout_insert_status::no_room;

  if (!load_sheet_into_layout_editor(transfer, sheet))
    return t_layout_insert_status::not_loaded;
  t_layout_editor& editor = *transfer.editor;
  if (!editor_in_free_editing(editor))
    return t_layout_insert_status::not_free_editing;
  // A point inside the waste near its top corner: the corner itself may
  // also lie on a neighbouring area's edge when cuts have no thickness.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  editor.get_waste(waste_index, x1, y1, x2, y2);
  // For a waste from 100 to 600 the point is 101; from 100 to 103, only 3 units wide, it stays at
  // 100. The shift is decided for each axis alone.
  const int px = x1 + (x2 - x1 >= 4 ? 1 : 0);
  const int py = y1 + (y2 - y1 >= 4 ? 1 : 0);
  const int ex = static_cast<int>(px + l), ey = static_cast<int>(py + w);
  bool fits = false;
  editor.can_place_piece(px, py, ex, ey, 0, fits);
  if (!fits || !insert_into_sheet(transfer, sheet, px, py, ex, ey, 0))
    return t_layout_insert_status::no_room;

  // Done after the editor accepted the piece, so a refused insertion leaves the parts list
  // unchanged. The returned row links the piece to its part.
  row = project.parts.add_or_increase(part, sheet.quantity);
  t_placed_piece& piece = sheet.pieces.back();
  piece.color = part.color;
  piece.label = part.label;
  piece.row_index = row;
  finish_insertion(transfer, sheet);
  return t_layout_insert_status::done;
}

// The point is the top corner in the project's units, not the editor's. The parts list is not
// touched: the copy keeps the row of the piece it was made from.
t_layout_insert_status place_piece_copy_at_point(t_layout_transfer& transfer, t_sheet_result& sheet,
                                                 const t_placed_piece& piece, double x, double y)
{
  if (!transfer_ready(transfer) || !load_sheet_into_layout_editor(transfer, sheet))
    return t_layout_insert_status::not_loaded;
  t_layout_editor& editor = *transfer.editor;
  if (!editor_in_free_editing(editor))
    return t_layout_insert_status::not_free_editing;
  const double scale = transfer.view->layout_edit_scale;
  const std::int64_t px = to_layout_units(x, scale), py = to_layout_units(y, scale);
  const std::int64_t l = to_layout_units(piece.length.to_double(), scale);
  const std::int64_t w = to_layout_units(piece.width.to_double(), scale);
  const std::int64_t limit = static_cast<std::int64_t>(scale_limit);
  // Checked in 64 bits, before the casts to int below.
  if (l <= 0 || w <= 0 || px < 0 || py < 0 || px > limit || py > limit || l > limit || w > limit)
    return t_layout_insert_status::no_room;
  const int x1 = static_cast<int>(px), y1 = static_cast<int>(py);
  bool turned = false;
  bool fits = false;
  // The orientation the piece already has is tried first; a turn is only the fallback.
  editor.can_place_piece(x1, y1, static_cast<int>(px + l), static_cast<int>(py + w), 0, fits);
  if (!fits) {
    // A piece that must not turn (no rotation allowed, or a grain that the
    // board's grain holds) stays unturned.
    const bool grain_holds = piece.grain != 0 && sheet.board.grain != 0;
    // Value 0 forbids the turn and 1 allows it whatever the grain. With other values it is refused
    // only if piece and board both have a grain.
    if (piece.allow_rotation == 0 || (piece.allow_rotation != 1 && grain_holds))
      return t_layout_insert_status::no_room;
    // Same top corner with the sides exchanged: a piece of 800 by 300 units now needs 300 by 800.
    editor.can_place_piece(x1, y1, static_cast<int>(px + w), static_cast<int>(py + l), 0, fits);
    if (!fits)
      return t_layout_insert_status::no_room;
    turned = true;
  }
  // A turn flips the present state: an unrotated piece becomes 1, a rotated one goes back to 0.
  const std::uint8_t rotated = turned ? static_cast<std::uint8_t>(piece.rotated == 0 ? 1 : 0) : piece.rotated;
  const int x2 = static_cast<int>(px + (turned ? w : l)), y2 = static_cast<int>(py + (turned ? l : w));
  // The sheet's new last piece starts as the copy; the write-back sets its
  // corners and size.
  t_placed_piece copy = piece;
  // `piece` may refer to an element of this sheet's own list, which grows in this call, so from
  // here on only the copy is read.
  if (!insert_into_sheet(transfer, sheet, x1, y1, x2, y2, rotated))
    return t_layout_insert_status::no_room;
  t_placed_piece& placed = sheet.pieces.back();
  // Takes over the geometry the write-back stored, which would otherwise be lost when the copy
  // replaces the placed piece.
  copy.top_corner = placed.top_corner;
  copy.bottom_corner = placed.bottom_corner;
  copy.length = placed.length;
  copy.width = placed.width;
  // Without a turn, edge band and grinding already match the copied orientation and must stay as
  // they are.
  if (turned) {
    copy.rotated = rotated;
    copy.edge_band.set_rotated(rotated != 0);
    if (rotated != 0)
      copy.grinding.turn();
    else
      copy.grinding.turn_back_one_side();
    copy.grinding.rotated = rotated;
  }
  placed = std::move(copy);
  finish_insertion(transfer, sheet);
  return t_layout_insert_status::done;
}

// ---- Hand edits of the results panel -----------------------------------------------------

namespace {

// The point in editor units, held to the editor's ints.
bool point_in_units(const t_layout_transfer& transfer, double x, double y, int& ux, int& uy)
{
  const double scale = transfer.view->layout_edit_scale;
  const std::int64_t px = to_layout_units(x, scale), py = to_layout_units(y, scale);
  const std::int64_t limit = static_cast<std::int64_t>(scale_limit);
  // Negative coordinates pass here, down to the negative limit; whether such a point is usable is
  // left to the editor. The outputs are written only on success.
  if (!std::isfinite(x) || !std::isfinite(y) || px < -limit || py < -limit || px > limit || py > limit)
    return false;
  ux = static_cast<int>(px);
  uy = static_cast<int>(py);
  return true;
}

// Turns what lies on the piece with it.
void turn_piece_fittings(t_placed_piece& piece, std::uint8_t rotated)
{
  // `rotated` is the new state, so this is to be called once per actual turn: grinding is turned
  // relative to its present position, and a second call would turn it further.
  piece.edge_band.set_rotated(rotated != 0);
  if (rotated != 0)
    piece.grinding.turn();
  else
    piece.grinding.turn_back_one_side();
  piece.grinding.rotated = rotated;
}

}  // namespace

bool move_piece_to_point(t_layout_transfer& transfer, t_sheet_result& sheet, int index, double x, double y, bool turn)
{
  if (!transfer_ready(transfer) || index < 0 || index >= sheet.num_pieces())
    return false;
  t_placed_piece& piece = sheet.pieces[static_cast<std::size_t>(index)];
  piece.manually_rotated = 0;
  if (turn && piece.allow_rotation == 0)
    return false;
  if (!load_sheet_into_layout_editor(transfer, sheet))
    return false;
  const double scale = transfer.view->layout_edit_scale;
  // Rounded, as the load rounds the corners: a truncated size would shrink
  // the piece by a unit on every move.
  const std::int64_t l = to_layout_units(piece.length.to_double(), scale);
  const std::int64_t w = to_layout_units(piece.width.to_double(), scale);
  int x1 = 0, y1 = 0;
  const std::int64_t limit = static_cast<std::int64_t>(scale_limit);
  bool ok = false;
  // The point is converted first, as the sums use x1 and y1. They are 64-bit because the sides
  // are, so the far corner is tested against the limit before it is cast to int.
  if (point_in_units(transfer, x, y, x1, y1) && l > 0 && w > 0 && x1 + (turn ? w : l) <= limit &&
      y1 + (turn ? l : w) <= limit) {
    const int x2 = static_cast<int>(x1 + (turn ? w : l)), y2 = static_cast<int>(y1 + (turn ? l : w));
    const std::uint8_t rotated = static_cast<std::uint8_t>(turn ? (piece.rotated == 0 ? 1 : 0) : piece.rotated);
    const std::int32_t dragged = transfer.view->dragged_piece_index;
    const std::int32_t clicked = transfer.view->clicked_waste_index;
    transfer.view->dragged_piece_index = index;  // the write-back puts the moved piece here
    transfer.view->clicked_waste_index = -1;
    transfer.editor->move_piece(index, x1, y1, x2, y2, rotated, 0, ok);
    transfer.view->dragged_piece_index = dragged;
    transfer.view->clicked_waste_index = clicked;
    // The write-back stores only corners and size, so rotation and fittings follow here, and only
    // after the editor accepted the move. `piece` is still valid, as the write-back does not
    // resize sheet.pieces.
    if (ok && turn) {
      piece.rotated = rotated;
      turn_piece_fittings(piece, rotated);
    }
  }
  return_sheet_to_statistics(transfer);
  return ok;
}

// Only asks the editor and changes no cut, though the sheet is loaded into it. Deleting is offered
// before a change of direction when both would be possible; the point matters only for the latter.
t_cut_offer cut_offer_at(t_layout_transfer& transfer, t_sheet_result& sheet, int cut_index, double x, double y)
{
  if (!transfer_ready(transfer) || cut_index < 0 || cut_index >= sheet.num_cuts() ||
      !load_sheet_into_layout_editor(transfer, sheet))
    return t_cut_offer::none;
  bool ok = false;
  transfer.editor->can_delete_cut(cut_index, ok);
  if (ok)
    return t_cut_offer::delete_cut;
  int ux = 0, uy = 0;
  if (!point_in_units(transfer, x, y, ux, uy))
    return t_cut_offer::none;
  transfer.editor->can_change_cut_direction(cut_index, ux, uy, ok);
  return ok ? t_cut_offer::change_direction : t_cut_offer::none;
}

bool delete_cut_at(t_layout_transfer& transfer, t_sheet_result& sheet, int cut_index)
{
  if (!transfer_ready(transfer) || cut_index < 0 || cut_index >= sheet.num_cuts() ||
      !load_sheet_into_layout_editor(transfer, sheet))
    return false;
  bool done = false;
  {
    t_no_piece_write_back guard(*transfer.view);
    bool ok = false;
    transfer.editor->can_delete_cut(cut_index, ok);
    // The deletion is attempted only if the editor has just agreed to it, on the freshly loaded
    // sheet.
    done = ok && transfer.editor->delete_cut(cut_index);
  }
  // Pieces were neither added nor removed, so area_covered and solution_cost need no update before
  // the sheet is counted again.
  return_sheet_to_statistics(transfer);
  return done;
}

bool change_cut_direction_at(t_layout_transfer& transfer, t_sheet_result& sheet, int cut_index, double x, double y)
{
  if (!transfer_ready(transfer) || cut_index < 0 || cut_index >= sheet.num_cuts() ||
      !load_sheet_into_layout_editor(transfer, sheet))
    return false;
  int ux = 0, uy = 0;
  bool ok = false;
  // A point outside the editor's range skips the edit; `ok` stays false and the return to the
  // statistics below does nothing.
  if (point_in_units(transfer, x, y, ux, uy)) {
    t_no_piece_write_back guard(*transfer.view);
    transfer.editor->change_cut_direction(cut_index, ux, uy, ok);
  }
  return_sheet_to_statistics(transfer);
  return ok;
}
