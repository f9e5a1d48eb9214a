// Adding a cut into a free area, and changing which of two cuts meeting in a
// T runs through: the order in which a saw takes the sheet apart there.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "layout_editor/layout_editor.h"
#include "layout_editor/layout_geometry.h"

using namespace layout_geometry;

namespace {

bool band_inside_extent(const t_layout_cut& a, const t_layout_cut& c)
{
  const i64 p = line_of(a), t = a.thickness;
  if (t > 0)
    return extent_low(c) <= p && p + t <= extent_high(c);
  return extent_low(c) < p && p < extent_high(c);
}

// Whether perpendicular cut a ends at c's line from c's low side (near) or
// begins right after c's band (far), with its band within c's extent.
bool meets_near(const t_layout_cut& a, const t_layout_cut& c)
{
  if (is_horizontal(a) == is_horizontal(c) || !band_inside_extent(a, c))
    return false;
  return is_horizontal(c) ? a.y2 == c.y1 : a.x2 == c.x1;
}

bool meets_far(const t_layout_cut& a, const t_layout_cut& c)
{
  if (is_horizontal(a) == is_horizontal(c) || !band_inside_extent(a, c))
    return false;
  const i64 after = line_of(c) + c.thickness;
  return is_horizontal(c) ? a.y1 == after : a.x1 == after;
}

}  // namespace

// ---- Adding a cut -------------------------------------------------------------------

int t_layout_editor::find_area_at(int x, int y) const
{
  for (int k = 0; k < sheet_->waste_count(); ++k)
    if (holds_point(sheet_->wastes[static_cast<std::size_t>(k)], x, y))
      return k;
  return -1;
}

bool t_layout_editor::cut_accepted(const t_layout_waste& area, int x, int y, int& direction, int thickness) const
{
  // One rule for both the test and the cut: vertical when the area is at
  // least as long as wide, so a square area is cut the same way by both.
  if (direction != 1 && direction != 2)
    direction = area.length >= area.width ? 2 : 1;
  // Each part keeps the minimal break of its axis, measured on what is left
  // beside the band, and a positive size.
  if (direction == 2) {
    const i64 least = std::max(parameters_.minimal_break_length_2d, 1);
    return i64{x} - area.x1 >= least && i64{area.x2} - (i64{x} + thickness) >= least;
  }
  const i64 least = std::max(parameters_.minimal_break_width, 1);
  return i64{y} - area.y1 >= least && i64{area.y2} - (i64{y} + thickness) >= least;
}

void t_layout_editor::can_cut_at(int x, int y, int direction, int thickness, bool& ok)
{
  if (!sheet_)
    return;
  ok = false;
  if (edit_mode_ != layout_edit_free || thickness < 0 || thickness > parameters_.cutter_thickness)
    return;
  const int k = find_area_at(x, y);
  if (k >= 0)
    ok = cut_accepted(sheet_->wastes[static_cast<std::size_t>(k)], x, y, direction, thickness);
}

void t_layout_editor::add_cut(int x, int y, int direction, int thickness, bool& ok, int& new_cut, int& area_cut,
                              int& first_area, int& second_area)
{
  if (!sheet_)
    return;
  ok = false;
  if (thickness < 0 || thickness > parameters_.cutter_thickness)
    return;
  new_cut = area_cut = first_area = second_area = -1;
  if (edit_mode_ != layout_edit_free)
    return;
  const int k = find_area_at(x, y);
  if (k < 0)
    return;
  const t_layout_waste w = sheet_->wastes[static_cast<std::size_t>(k)];
  if (!cut_accepted(w, x, y, direction, thickness))
    return;
  t_layout_cut cut;
  init_layout_cut(cut);
  t_layout_waste first = w, second = w;
  if (direction == 2) {
    cut.x1 = cut.x2 = x;
    cut.y1 = w.y1;
    cut.y2 = w.y2;
    set_layout_waste(first, w.x1, w.y1, x, w.y2);
    set_layout_waste(second, x + thickness, w.y1, w.x2, w.y2);
  } else {
    cut.y1 = cut.y2 = y;
    cut.x1 = w.x1;
    cut.x2 = w.x2;
    set_layout_waste(first, w.x1, w.y1, w.x2, y);
    set_layout_waste(second, w.x1, y + thickness, w.x2, w.y2);
  }
  cut.thickness = thickness;
  sheet_->cuts.push_back(cut);
  new_cut = sheet_->cut_count() - 1;
  sheet_->wastes.push_back(first);
  sheet_->wastes.push_back(second);
  first_area = sheet_->waste_count() - 2;
  second_area = sheet_->waste_count() - 1;
  area_cut = k;
  remove_waste_entry(k);
  ok = true;
  // A cut that divides a free area touches no piece: the clean-up pass would
  // take it away again at once. It stays until a piece is placed against it
  // or the next operation's clean-up pass finds it still loose.
  recompute_totals();
  notify_change();
}

// ---- Crossings ------------------------------------------------------------------------

bool t_layout_editor::swap_crossing_cuts(int i, int j, int k, int& a, int& b, int& c)
{
  const int n = sheet_->cut_count();
  if (i < 0 || j < 0 || k < 0 || i >= n || j >= n || k >= n || i == j || j == k || i == k)
    return false;
  auto& cuts = sheet_->cuts;
  const bool hi = is_horizontal(cuts[static_cast<std::size_t>(i)]);
  const bool hj = is_horizontal(cuts[static_cast<std::size_t>(j)]);
  const bool hk = is_horizontal(cuts[static_cast<std::size_t>(k)]);
  int ra = -1, rb = -1, rc = -1;
  if (hi != hj && hi != hk) {
    ra = i, rb = j, rc = k;
  } else if (hj != hi && hj != hk) {
    ra = j, rb = i, rc = k;
  } else if (hk != hi && hk != hj) {
    ra = k, rb = j, rc = i;
  } else {
    return false;
  }
  const t_layout_cut A = cuts[static_cast<std::size_t>(ra)];
  const t_layout_cut B = cuts[static_cast<std::size_t>(rb)];
  const t_layout_cut C = cuts[static_cast<std::size_t>(rc)];
  // The two cuts on one line must be alike: they become one cut.
  if (B.thickness != C.thickness || line_of(B) != line_of(C))
    return false;
  // B's band crosses A strictly inside A, so both parts of A keep a length.
  const i64 line = line_of(B);
  if (!(extent_low(A) < line && line + B.thickness < extent_high(A)))
    return false;
  const i64 at = line_of(A), after = at + A.thickness;
  const bool b_before = extent_high(B) == at && extent_low(C) == after && extent_low(B) < extent_low(C);
  const bool c_before = extent_high(C) == at && extent_low(B) == after && extent_low(C) < extent_low(B);
  if (!b_before && !c_before)
    return false;

  const t_layout_sheet snapshot = *sheet_;
  t_layout_cut through = B;
  t_layout_cut head = A, tail = A;
  const bool a_vertical = !is_horizontal(A);
  if (a_vertical) {
    if (b_before)
      through.x2 = C.x2;
    else
      through.x1 = C.x1;
    head.y2 = static_cast<int>(line);
    tail.y1 = static_cast<int>(line + B.thickness);
  } else {
    if (b_before)
      through.y2 = C.y2;
    else
      through.y1 = C.y1;
    head.x2 = static_cast<int>(line);
    tail.x1 = static_cast<int>(line + B.thickness);
  }
  cuts[static_cast<std::size_t>(rb)] = through;
  cuts[static_cast<std::size_t>(ra)] = head;
  cuts[static_cast<std::size_t>(rc)] = tail;
  // The exchange is local; whether the saw can still take the sheet apart
  // depends on the whole layout (the line must reach cuts that run across).
  if (!layout_cuts_form_guillotine_tree(*sheet_)) {
    *sheet_ = snapshot;
    return false;
  }
  a = rb;
  b = ra;
  c = rc;
  return true;
}

void t_layout_editor::swap_crossing(int i, int j, int k, int& a, int& b, int& c, bool& ok)
{
  ok = false;
  if (!sheet_ || edit_mode_ != layout_edit_free)
    return;
  if (!swap_crossing_cuts(i, j, k, a, b, c))
    return;
  ok = true;
  finish_change();
}

bool t_layout_editor::change_direction_steps(int cut_index, int x, int y)
{
  const t_layout_cut C = sheet_->cuts[static_cast<std::size_t>(cut_index)];
  const bool horizontal = is_horizontal(C);
  const i64 pointer = horizontal ? x : y;
  const i64 length = extent_high(C) - extent_low(C);
  auto nearest = [&](bool near_side) {
    int best = -1;
    i64 best_distance = 0;
    for (int j = 0; j < sheet_->cut_count(); ++j) {
      const t_layout_cut& a = sheet_->cuts[static_cast<std::size_t>(j)];
      if (!(near_side ? meets_near(a, C) : meets_far(a, C)))
        continue;
      const i64 distance = std::llabs(pointer - line_of(a));
      if (distance >= length)
        continue;
      if (best < 0 || distance < best_distance) {
        best = j;
        best_distance = distance;
      }
    }
    return best;
  };
  int a_index = nearest(true);
  const bool from_near = a_index >= 0;
  if (!from_near)
    a_index = nearest(false);
  if (a_index < 0)
    return false;
  const t_layout_cut A = sheet_->cuts[static_cast<std::size_t>(a_index)];
  int k_index = -1;
  if (from_near)
    for (int j = 0; j < sheet_->cut_count() && k_index < 0; ++j) {
      const t_layout_cut& k = sheet_->cuts[static_cast<std::size_t>(j)];
      if (j != a_index && meets_far(k, C) && line_of(k) == line_of(A))
        k_index = j;
    }
  if (k_index < 0) {
    // The continuation is cut into the free area on the other side. A cut
    // thinner than the kerf there would leave two free areas closer than a
    // saw can part them, so only a full-kerf cut is continued.
    if (A.thickness != parameters_.cutter_thickness)
      return false;
    const i64 across = from_near ? line_of(C) + C.thickness + 1 : line_of(C) - 1;
    const int px = horizontal ? A.x1 : static_cast<int>(across);
    const int py = horizontal ? static_cast<int>(across) : A.y1;
    bool added = false;
    int area_cut = -1, first = -1, second = -1;
    add_cut(px, py, horizontal ? 2 : 1, A.thickness, added, k_index, area_cut, first, second);
    if (!added)
      return false;
  }
  int through = -1, part1 = -1, part2 = -1;
  if (!swap_crossing_cuts(cut_index, a_index, k_index, through, part1, part2))
    return false;
  // The parts of the clicked cut go where they may, the later one first so
  // that the other keeps its index.
  cut_marks_.clear();
  for (int part : {std::max(part1, part2), std::min(part1, part2)}) {
    const t_layout_cut cut = sheet_->cuts[static_cast<std::size_t>(part)];
    if (cut_is_removable(cut)) {
      remove_cut_entry(part);
      merge_wastes_across_cut(cut);
    }
  }
  return true;
}

void t_layout_editor::can_change_cut_direction(int cut_index, int x, int y, bool& ok)
{
  if (!sheet_)
    return;
  ok = false;
  if (edit_mode_ != layout_edit_free || cut_index < 0 || cut_index >= sheet_->cut_count())
    return;
  // The check is the operation itself, undone: the two can never disagree.
  const t_layout_sheet snapshot = *sheet_;
  const std::int64_t used_area = used_area_;
  const bool notify = notify_;
  notify_ = false;
  ok = change_direction_steps(cut_index, x, y);
  *sheet_ = snapshot;
  used_area_ = used_area;
  notify_ = notify;
}

void t_layout_editor::change_cut_direction(int cut_index, int x, int y, bool& ok)
{
  if (!sheet_)
    return;
  ok = false;
  if (edit_mode_ != layout_edit_free || cut_index < 0 || cut_index >= sheet_->cut_count())
    return;
  const t_layout_sheet snapshot = *sheet_;
  const std::int64_t used_area = used_area_;
  const bool notify = notify_;
  notify_ = false;
  ok = change_direction_steps(cut_index, x, y);
  notify_ = notify;
  if (!ok) {
    *sheet_ = snapshot;
    used_area_ = used_area;
    return;
  }
  finish_change();
}

bool t_layout_editor::crossing_on_cut(int cut_index, int& near_cut, int& far_cut) const
{
  const t_layout_cut& C = sheet_->cuts[static_cast<std::size_t>(cut_index)];
  for (int j = 0; j < sheet_->cut_count(); ++j) {
    const t_layout_cut& a = sheet_->cuts[static_cast<std::size_t>(j)];
    if (!meets_near(a, C))
      continue;
    for (int k = 0; k < sheet_->cut_count(); ++k) {
      const t_layout_cut& b = sheet_->cuts[static_cast<std::size_t>(k)];
      if (k != j && meets_far(b, C) && line_of(b) == line_of(a)) {
        near_cut = j;
        far_cut = k;
        return true;
      }
    }
  }
  return false;
}

void t_layout_editor::is_cut_crossed(int cut_index, bool& crossed) const
{
  crossed = false;
  if (!sheet_ || edit_mode_ != layout_edit_free || cut_index < 0 || cut_index >= sheet_->cut_count())
    return;
  int near_cut = -1, far_cut = -1;
  crossed = crossing_on_cut(cut_index, near_cut, far_cut);
}

void t_layout_editor::straighten_crossings(int cut_index, bool& changed)
{
  changed = false;
  if (!sheet_ || edit_mode_ != layout_edit_free || cut_index < 0 || cut_index >= sheet_->cut_count())
    return;
  std::vector<int> work{cut_index};
  while (!work.empty()) {
    const int c = work.back();
    work.pop_back();
    int near_cut = -1, far_cut = -1;
    if (!crossing_on_cut(c, near_cut, far_cut))
      continue;
    int through = -1, part1 = -1, part2 = -1;
    if (!swap_crossing_cuts(c, near_cut, far_cut, through, part1, part2))
      continue;
    changed = true;
    work.push_back(part1);
    work.push_back(part2);
  }
  if (changed)
    finish_change();
}
