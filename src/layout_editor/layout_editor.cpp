/*
 * Keeps the editor's state: it builds the sheet from loaded data, clamps parameters, answers
 * getters, closes operations and tests whether the cuts form a guillotine tree. The sheet comes
 * into being with the first count setter, and item setters only fill slots that already exist, so
 * each count must precede its items. Size and trims live in a separate record and are copied into
 * the sheet by later setters. The used area is kept as an exact integer and mirrored into the
 * sheet as a double, updated step by step while loading and recounted after an operation.
 */
#include "layout_editor/layout_editor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "layout_editor/layout_geometry.h"

using namespace layout_geometry;

namespace {

// Puts each axis of a rectangle in order on its own.
void order_axes(int& x1, int& y1, int& x2, int& y2)
{
  // The corners (30, 5) and (10, 20) become (10, 5) and (30, 20): x is swapped, y stays, and the
  // rectangle covered is the same.
  if (x2 < x1)
    std::swap(x1, x2);
  if (y2 < y1)
    std::swap(y1, y2);
}

}  // namespace

// ---- Construction -------------------------------------------------------------

void t_layout_editor::init()
{
  sheet_.reset();
  notify_ = true;
  cut_marks_.clear();
  on_change_ = nullptr;
  on_change_data_ = nullptr;
  // The text has 12 characters, so the 13-byte array takes it with its terminator.
  std::memcpy(version_text_, "2021.03.01.0", sizeof version_text_);
  init_cut_parameters(parameters_);
  parameters_.cutter_thickness = 0;
  parameters_.minimal_break_width = 0;
  parameters_.minimal_break_length_2d = 0;
  parameters_.cut_all_strips_first = 0;
  parameters_.first_direction_multi_stages = 0;
  parameters_.size_tolerance = 0;
  parameters_.maximal_cut_length = 0;
  parameters_.minimal_useful_size = 0;
  // The same value `set_number_of_stages` falls back to for zero or a negative count.
  parameters_.number_of_stages = 2;
  parameters_.only_pieces_of_the_same_size_in_a_strip = 0;
  parameters_.single_piece_strips = 0;
  init_rect_stock(record_);
  edit_mode_ = layout_edit_free;
  used_area_ = 0;
}

void t_layout_editor::destroy()
{
  if (sheet_)
    clear_layout_sheet(*sheet_);
  sheet_.reset();
  cut_marks_.clear();
  used_area_ = 0;
  free_rect_stock(record_);
}

// ---- Loading ------------------------------------------------------------------

void t_layout_editor::set_edit_mode(int mode)
{
  if (mode == layout_edit_free || mode == layout_edit_no_placing || mode == layout_edit_strips_only)
    edit_mode_ = mode;
}

// Writes only the record. A sheet that already exists keeps its old length and width until a
// setter that calls `refresh_sheet_size` runs.
void t_layout_editor::set_sheet(int length, int width, int top, int left, int bottom, int right)
{
  record_.length = length;
  record_.width = width;
  set_rect_sides(record_.trim, top, left, bottom, right);
}

// Dereferences the sheet unchecked, so the setters here create it or test for it first.
void t_layout_editor::refresh_sheet_size()
{
  sheet_->length = record_.length;
  sheet_->width = record_.width;
}

namespace {

// An existing sheet is kept, so that each count setter replaces only its own array and pieces,
// free areas and cuts can be loaded one after another.
void make_sheet(std::unique_ptr<t_layout_sheet>& sheet)
{
  if (sheet)
    return;
  sheet = std::make_unique<t_layout_sheet>();
  init_layout_sheet(*sheet);
  sheet->stock_index = 0;
}

// A negative count must not reach the cast: as an unsigned size it would become a huge allocation.
std::size_t count_of(int n)
{
  return n > 0 ? static_cast<std::size_t>(n) : 0U;
}

}  // namespace

void t_layout_editor::set_piece_count(int n)
{
  make_sheet(sheet_);
  t_layout_piece empty;
  init_layout_piece(empty);
  // `assign` overwrites slots that were already there too, so no piece of an earlier load
  // survives. The area totals restart at 0 with it because `set_piece` only adds differences.
  sheet_->pieces.assign(count_of(n), empty);
  used_area_ = 0;
  sheet_->covered_area = 0;
  sheet_->covered_percent = 0;
}

void t_layout_editor::set_waste_count(int n)
{
  make_sheet(sheet_);
  t_layout_waste empty;
  init_layout_waste(empty);
  sheet_->wastes.assign(count_of(n), empty);
  // `set_waste` raises the maximum from here; a value left from an earlier load would hide smaller
  // new areas.
  sheet_->area_max1 = sheet_->area_max2 = sheet_->area_max3 = 0;
  refresh_sheet_size();
}

void t_layout_editor::set_cut_count(int n)
{
  make_sheet(sheet_);
  t_layout_cut empty;
  init_layout_cut(empty);
  sheet_->cuts.assign(count_of(n), empty);
  refresh_sheet_size();
}

void t_layout_editor::set_piece(int i, int x1, int y1, int x2, int y2, std::uint8_t rotated, std::int64_t id)
{
  if (!sheet_)
    return;
  if (i >= 0 && i < sheet_->piece_count()) {
    order_axes(x1, y1, x2, y2);
    t_layout_piece& piece = sheet_->pieces[static_cast<std::size_t>(i)];
    // A slot that is set again first gives back its old area, so it is not counted twice.
    // Replacing a 100 by 50 piece with a 100 by 40 one takes 5000 off the sum and adds 4000.
    if (piece.length > 0 || piece.width > 0)
      used_area_ -= rect_area(piece.length, piece.width);
    piece.x1 = x1;
    piece.y1 = y1;
    piece.x2 = x2;
    piece.y2 = y2;
    piece.length = x2 - x1;
    piece.width = y2 - y1;
    piece.part_index = i;
    piece.id = id;
    piece.rotated = rotated;
    used_area_ += rect_area(piece.length, piece.width);
    sheet_->covered_area = static_cast<double>(used_area_);
  }
  // Reached for an index out of range as well: the piece is ignored then, but the sheet still
  // takes its size from the record.
  refresh_sheet_size();
}

void t_layout_editor::set_waste(int i, int x1, int y1, int x2, int y2)
{
  if (!sheet_ || i < 0 || i >= sheet_->waste_count())
    return;
  order_axes(x1, y1, x2, y2);
  t_layout_waste& waste = sheet_->wastes[static_cast<std::size_t>(i)];
  // Read before the slot is overwritten, since the test below needs to know whether this slot held
  // the maximum.
  const double old_area = static_cast<double>(rect_area(waste.length, waste.width));
  set_layout_waste(waste, x1, y1, x2, y2);
  const double area = static_cast<double>(rect_area(waste.length, waste.width));
  // The largest free area stays the true maximum even when a slot is set
  // twice: a slot that held the maximum and shrank sends it to a full count.
  if (area > sheet_->area_max1)
    sheet_->area_max1 = area;
  else if (old_area > 0 && old_area >= sheet_->area_max1 && area < old_area) {
    // With areas 600 and 400, shrinking the first to 300 comes here and gives 400. The slot
    // already holds its new size, so it takes part in the count with 300.
    double largest = 0;
    for (const auto& w : sheet_->wastes)
      largest = std::max(largest, static_cast<double>(rect_area(w.length, w.width)));
    sheet_->area_max1 = largest;
  }
}

// The thickness is stored as given, with no comparison to the cutter thickness. Cuts enter neither
// area total, so nothing is recounted.
void t_layout_editor::set_cut(int i, int x1, int y1, int x2, int y2, int thickness)
{
  if (!sheet_ || i < 0 || i >= sheet_->cut_count())
    return;
  order_axes(x1, y1, x2, y2);
  t_layout_cut& cut = sheet_->cuts[static_cast<std::size_t>(i)];
  cut.x1 = x1;
  cut.y1 = y1;
  cut.x2 = x2;
  cut.y2 = y2;
  cut.thickness = thickness;
}

void t_layout_editor::set_change_callback(t_layout_change_function function, void* data)
{
  // Only the pointer is kept and handed back on each call, so the data must live as long as it
  // stays registered.
  on_change_ = function;
  on_change_data_ = data;
}

// ---- Parameters ---------------------------------------------------------------

void t_layout_editor::set_cut_thickness(int value)
{
  parameters_.cutter_thickness = std::max(value, 0);
}
void t_layout_editor::set_minimal_break_width(int value)
{
  parameters_.minimal_break_width = std::max(value, 0);
}
void t_layout_editor::set_minimal_break_length(int value)
{
  parameters_.minimal_break_length_2d = std::max(value, 0);
}
void t_layout_editor::set_cut_all_strips_first(std::uint8_t value)
{
  parameters_.cut_all_strips_first = value;
}
void t_layout_editor::set_first_cut_direction(std::uint8_t value)
{
  // The type is spelled out because the value and the literal 2 differ in type, and `std::min`
  // could not deduce a common one.
  parameters_.first_direction_multi_stages = std::min<std::uint8_t>(value, 2);
}
void t_layout_editor::set_size_tolerance(int value)
{
  parameters_.size_tolerance = std::max(value, 0);
}
void t_layout_editor::set_maximal_cut_length(int value)
{
  parameters_.maximal_cut_length = std::max(value, 0);
}
void t_layout_editor::set_minimal_useful_size(int value)
{
  // Unlike the other sizes this one is not clamped; a negative value is stored and read back.
  parameters_.minimal_useful_size = value;
}
void t_layout_editor::set_number_of_stages(int value)
{
  parameters_.number_of_stages = value <= 0 ? 2 : value;
}
void t_layout_editor::set_same_size_in_strip(std::uint8_t value)
{
  parameters_.only_pieces_of_the_same_size_in_a_strip = value;
}
void t_layout_editor::set_single_piece_strips(std::uint8_t value)
{
  parameters_.single_piece_strips = value;
}

int t_layout_editor::get_cut_thickness() const
{
  return parameters_.cutter_thickness;
}
int t_layout_editor::get_minimal_break_width() const
{
  return std::max(parameters_.minimal_break_width, 0);
}
int t_layout_editor::get_minimal_break_length() const
{
  return std::max(parameters_.minimal_break_length_2d, 0);
}
std::uint8_t t_layout_editor::get_cut_all_strips_first() const
{
  return parameters_.cut_all_strips_first;
}
std::uint8_t t_layout_editor::get_first_cut_direction() const
{
  return parameters_.first_direction_multi_stages;
}
int t_layout_editor::get_size_tolerance() const
{
  return parameters_.size_tolerance;
}
int t_layout_editor::get_maximal_cut_length() const
{
  return parameters_.maximal_cut_length;
}
int t_layout_editor::get_minimal_useful_size() const
{
  return parameters_.minimal_useful_size;
}
int t_layout_editor::get_number_of_stages() const
{
  return parameters_.number_of_stages;
}
std::uint8_t t_layout_editor::get_same_size_in_strip() const
{
  return parameters_.only_pieces_of_the_same_size_in_a_strip;
}
std::uint8_t t_layout_editor::get_single_piece_strips() const
{
  // Any non-zero byte reads as 1, so a stored 5 comes back as 1, whereas `get_same_size_in_strip`
  // returns its byte unchanged.
  return parameters_.single_piece_strips != 0 ? 1 : 0;
}

// ---- Reading --------------------------------------------------------------------

void t_layout_editor::get_edit_mode(int& mode) const
{
  mode = edit_mode_;
}

void t_layout_editor::get_sheet(int& length, int& width, int& top, int& left, int& bottom, int& right) const
{
  // Answers from the record, not the sheet, so it works before anything is loaded.
  length = record_.length;
  width = record_.width;
  top = record_.trim.top;
  left = record_.trim.left;
  bottom = record_.trim.bottom;
  right = record_.trim.right;
}

void t_layout_editor::get_cut_count(int& n) const
{
  n = sheet_ ? sheet_->cut_count() : 0;
}

void t_layout_editor::get_piece_count(int& n) const
{
  n = sheet_ ? sheet_->piece_count() : 0;
}

void t_layout_editor::get_waste_count(int& n) const
{
  n = sheet_ ? sheet_->waste_count() : 0;
}

void t_layout_editor::get_cut(int i, int& x1, int& y1, int& x2, int& y2, int& thickness) const
{
  if (!sheet_ || i < 0 || i >= sheet_->cut_count())
    return;
  const t_layout_cut& cut = sheet_->cuts[static_cast<std::size_t>(i)];
  x1 = cut.x1;
  y1 = cut.y1;
  x2 = cut.x2;
  y2 = cut.y2;
  thickness = cut.thickness;
}

void t_layout_editor::get_piece(int i, int& x1, int& y1, int& x2, int& y2, std::uint8_t& rotated,
                                std::int64_t& id) const
{
  if (!sheet_ || i < 0 || i >= sheet_->piece_count())
    return;
  const t_layout_piece& piece = sheet_->pieces[static_cast<std::size_t>(i)];
  x1 = piece.x1;
  y1 = piece.y1;
  x2 = piece.x2;
  y2 = piece.y2;
  rotated = piece.rotated;
  id = piece.id;
}

void t_layout_editor::get_waste(int i, int& x1, int& y1, int& x2, int& y2) const
{
  if (!sheet_ || i < 0 || i >= sheet_->waste_count())
    return;
  const t_layout_waste& waste = sheet_->wastes[static_cast<std::size_t>(i)];
  x1 = waste.x1;
  y1 = waste.y1;
  x2 = waste.x2;
  y2 = waste.y2;
}

void t_layout_editor::get_used_area(double& area) const
{
  area = sheet_ ? sheet_->covered_area : 0.0;
}

void t_layout_editor::get_version_text(char* buffer) const
{
  std::memcpy(buffer, version_text_, sizeof version_text_);
}

// ---- Ending an operation ------------------------------------------------------------

void t_layout_editor::recompute_totals()
{
  // Operations add and remove array entries directly, so both totals are rebuilt from the arrays.
  // Summing in integers keeps the used area exact; only the copies in the sheet are doubles. Needs
  // a sheet.
  used_area_ = 0;
  for (const auto& piece : sheet_->pieces)
    used_area_ += rect_area(piece.length, piece.width);
  sheet_->covered_area = static_cast<double>(used_area_);
  std::int64_t largest = 0;
  for (const auto& waste : sheet_->wastes)
    largest = std::max(largest, rect_area(waste.length, waste.width));
  sheet_->area_max1 = static_cast<double>(largest);
}

void t_layout_editor::notify_change()
{
  // `notify_` is lowered while a change of direction runs its steps, because `add_cut` inside them
  // would otherwise call back for a layout that may still be undone.
  if (notify_ && on_change_ != nullptr)
    on_change_(on_change_data_);
}

void t_layout_editor::finish_change()
{
  // The order matters: the clean-up pass merges free areas, so the totals must follow it, and the
  // callback comes last so that its receiver reads a finished layout. `add_cut` does not end here,
  // as the pass would remove its new cut.
  remove_free_cuts();
  recompute_totals();
  notify_change();
}

// ---- Guillotine tree ----------------------------------------------------------------

namespace {

bool band_within(const t_box& band, const t_box& box)
{
  // Shared edges count as inside, so a cut band may start or end exactly on the border of the box.
  return box.x1 <= band.x1 && band.x2 <= box.x2 && box.y1 <= band.y1 && band.y2 <= box.y2;
}

// Whether the cut runs across the box from edge to edge with its band inside.
bool cut_spans_box(const t_layout_cut& cut, const t_box& box)
{
  // In a box of 0 .. 100 by 0 .. 50, a horizontal cut at y = 20 with thickness 4 spans when it
  // runs from x = 0 to 100; its band 20 .. 24 lies inside. Ending at x = 90 it does not span.
  const t_box band = band_of(cut);
  if (is_horizontal(cut))
    return cut.x1 == box.x1 && cut.x2 == box.x2 && band.y1 >= box.y1 && band.y2 <= box.y2;
  return cut.y1 == box.y1 && cut.y2 == box.y2 && band.x1 >= box.x1 && band.x2 <= box.x2;
}

}  // namespace

// Replays the cuts from the whole rectangle down: each box is split by a cut that spans it, and
// the remaining cuts are dealt out to the two halves. The first spanning cut found will do,
// without backtracking, because a parallel one still spans the half it falls into. Each split uses
// up one cut, so the loop ends.
bool layout_cuts_form_guillotine_tree(const t_layout_sheet& sheet)
{
  // Past this point there is at least one cut, so `root` is filled before it is used.
  if (sheet.cuts.empty())
    return true;
  // The root is the rectangle that holds every item: a sheet whose trims
  // were cut off before the layout was made holds nothing in them.
  bool first = true;
  t_box root;
  auto take = [&](const t_box& b) {
    if (first) {
      root = b;
      first = false;
      return;
    }
    root = {std::min(root.x1, b.x1), std::min(root.y1, b.y1), std::max(root.x2, b.x2), std::max(root.y2, b.y2)};
  };
  for (const auto& p : sheet.pieces)
    take(box_of(p));
  for (const auto& w : sheet.wastes)
    take(box_of(w));
  for (const auto& c : sheet.cuts)
    take(band_of(c));

  // A rectangle still to be taken apart, with the indices into `sheet.cuts` of the cuts lying in
  // it.
  struct t_node {
    t_box box;
    std::vector<std::size_t> cuts;
  };
  std::vector<t_node> stack;
  stack.push_back({root, {}});
  for (std::size_t i = 0; i < sheet.cuts.size(); ++i)
    stack.back().cuts.push_back(i);
  while (!stack.empty()) {
    // Moved out before the pop, since the entry on the stack ends there and the two halves are
    // pushed later.
    t_node node = std::move(stack.back());
    stack.pop_back();
    // A leaf: how many pieces or free areas it holds is not looked at, only the cuts are tested.
    if (node.cuts.empty())
      continue;
    // The list's size stands for "none found" and also keeps the search loop going until a cut
    // spans.
    std::size_t split = node.cuts.size();
    for (std::size_t k = 0; k < node.cuts.size() && split == node.cuts.size(); ++k)
      if (cut_spans_box(sheet.cuts[node.cuts[k]], node.box))
        split = k;
    if (split == node.cuts.size())
      return false;
    const t_layout_cut& cut = sheet.cuts[node.cuts[split]];
    const t_box band = band_of(cut);
    t_node low{node.box, {}}, high{node.box, {}};
    if (is_horizontal(cut)) {
      // The band belongs to neither half. A vertical cut at x = 40 with thickness 4 in a box 0 ..
      // 100 leaves 0 .. 40 and 44 .. 100.
      low.box.y2 = band.y1;
      high.box.y1 = band.y2;
    } else {
      low.box.x2 = band.x1;
      high.box.x1 = band.x2;
    }
    for (std::size_t k = 0; k < node.cuts.size(); ++k) {
      if (k == split)
        continue;
      // A cut that crosses the split or overlaps its band fits neither half, and the layout is
      // refused. `swap_crossing_cuts` relies on this answer to restore its snapshot.
      const t_box other = band_of(sheet.cuts[node.cuts[k]]);
      if (band_within(other, low.box))
        low.cuts.push_back(node.cuts[k]);
      else if (band_within(other, high.box))
        high.cuts.push_back(node.cuts[k]);
      else
        return false;
    }
    stack.push_back(std::move(low));
    stack.push_back(std::move(high));
  }
  return true;
}
