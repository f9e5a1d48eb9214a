// Placing a piece into a free area the way a saw takes it out of that
// remainder: the piece goes into the corner of the area nearest to the point
// given, the first cut runs across the whole area, the second across the
// strip that holds the piece, and what lies beyond the cuts becomes free
// areas. On a trimmed sheet side the piece keeps its allowance from the edge
// and a trimming cut along the piece closes it off.
#include <algorithm>
#include <vector>

#include "layout_editor/layout_editor.h"
#include "layout_editor/layout_geometry.h"

using namespace layout_geometry;

struct t_layout_editor::t_placement {
  int area = -1;
  int direction = 0;  // 1 first cut horizontal, 2 vertical
  bool high_x = false, high_y = false;
  i64 length = 0, width = 0;
};

namespace {

// How far a trim reaches into an extent [w1, w2) of a sheet side of the
// given size from its low and its high end: trims hold no piece, so a piece
// must stay clear of them whether or not the free area touches the edge.
i64 trim_depth_low(i64 w1, int trim)
{
  return trim > 0 && w1 < trim ? trim - w1 : 0;
}
i64 trim_depth_high(i64 w2, i64 side, int trim)
{
  return trim > 0 && w2 > side - trim ? w2 - (side - trim) : 0;
}

// Distance the piece keeps from the near end of an extent that reaches into
// a trim: past the trim, and at least one kerf and a minimal break, so that
// the trimming cut along the piece and what it leaves can be made.
i64 near_allowance(i64 depth, i64 kerf, i64 minimal_break)
{
  return depth > 0 ? std::max(depth, kerf + minimal_break) : 0;
}

// The cut beside the piece on its far side along one axis: none when
// nothing is left, otherwise a cut of the kerf, or of the remainder itself
// when that is thinner (the saw then takes the whole remainder, so no sliver
// is left without an owner).
i64 far_cut_thickness(i64 remainder, i64 kerf)
{
  return remainder > 0 ? std::min(remainder, kerf) : 0;
}

// One axis of a placement inside a free area's extent [w1, w2).
struct t_axis {
  i64 w1 = 0, w2 = 0;
  bool high = false;   // piece against the high end
  i64 allowance = 0;   // kept from the near side (a trimmed sheet side)
  i64 p1 = 0, p2 = 0;  // the piece
  bool split = false;  // a cut on the far side
  i64 split_at = 0;    // start of its band
  i64 split_thickness = 0;
  i64 far1 = 0, far2 = 0;      // free area beyond it (empty when far1 >= far2)
  i64 inner1 = 0, inner2 = 0;  // from the near edge to the far cut: the piece's strip
  i64 trim_at = 0;             // start of the trimming cut's band on the near side
  i64 strip1 = 0, strip2 = 0;  // free strip beyond the trimming cut
};

t_axis make_axis(i64 w1, i64 w2, i64 size, bool high, i64 allowance, i64 kerf)
{
  t_axis a;
  a.w1 = w1;
  a.w2 = w2;
  a.high = high;
  a.allowance = allowance;
  if (!high) {
    a.p1 = w1 + allowance;
    a.p2 = a.p1 + size;
    const i64 remainder = w2 - a.p2;
    a.split_thickness = far_cut_thickness(remainder, kerf);
    a.split = remainder > 0;
    a.split_at = a.p2;
    a.far1 = a.p2 + a.split_thickness;
    a.far2 = w2;
    a.inner1 = w1;
    a.inner2 = a.p2;
    a.trim_at = a.p1 - kerf;
    a.strip1 = w1;
    a.strip2 = a.p1 - kerf;
  } else {
    a.p2 = w2 - allowance;
    a.p1 = a.p2 - size;
    const i64 remainder = a.p1 - w1;
    a.split_thickness = far_cut_thickness(remainder, kerf);
    a.split = remainder > 0;
    a.split_at = a.p1 - a.split_thickness;
    a.far1 = w1;
    a.far2 = a.split_at;
    a.inner1 = a.p1;
    a.inner2 = w2;
    a.trim_at = a.p2;
    a.strip1 = a.p2 + kerf;
    a.strip2 = w2;
  }
  return a;
}

// One axis of the fit test: the piece within the room left by the near
// allowance, clear of a far trim, and the remainder either taken by one cut
// (at most a kerf) or a kerf and a free area of at least the minimal break.
bool axis_fits(i64 extent, i64 size, i64 near_allowance, i64 far_trim, i64 kerf, i64 minimal_break)
{
  const i64 remainder = extent - size - near_allowance;
  if (remainder < 0 || remainder < far_trim)
    return false;
  return remainder <= kerf || remainder - kerf >= minimal_break;
}

t_layout_cut horizontal_cut(i64 y, i64 x1, i64 x2, i64 thickness)
{
  t_layout_cut cut;
  init_layout_cut(cut);
  cut.x1 = static_cast<int>(x1);
  cut.y1 = static_cast<int>(y);
  cut.x2 = static_cast<int>(x2);
  cut.y2 = static_cast<int>(y);
  cut.thickness = static_cast<int>(thickness);
  return cut;
}

t_layout_cut vertical_cut(i64 x, i64 y1, i64 y2, i64 thickness)
{
  t_layout_cut cut;
  init_layout_cut(cut);
  cut.x1 = static_cast<int>(x);
  cut.y1 = static_cast<int>(y1);
  cut.x2 = static_cast<int>(x);
  cut.y2 = static_cast<int>(y2);
  cut.thickness = static_cast<int>(thickness);
  return cut;
}

}  // namespace

// ---- Tests ------------------------------------------------------------------------

int t_layout_editor::plan_split(int a, int g, int low_trim, int high_trim, int end, int axis, int& thickness) const
{
  thickness = 0;
  if (end != 0 && end != 1)
    return 0;
  const i64 kerf = parameters_.cutter_thickness;
  const i64 minimal_break = axis == 0 ? parameters_.minimal_break_length_2d : parameters_.minimal_break_width;
  const int near_trim = end == 0 ? low_trim : high_trim;
  const i64 remainder = i64{g} - a - near_allowance(std::max(near_trim, 0), kerf, minimal_break);
  if (remainder <= 0)
    return 0;
  thickness = static_cast<int>(far_cut_thickness(remainder, kerf));
  return 2;
}

bool t_layout_editor::is_strip_area(const t_layout_waste& waste) const
{
  if (!sheet_)
    return false;
  const bool horizontal_strips = parameters_.first_direction_multi_stages == 0;
  auto full_cut_at = [&](i64 position, bool band_end) {
    for (const auto& cut : sheet_->cuts) {
      if (is_horizontal(cut) != horizontal_strips)
        continue;
      const bool full =
          horizontal_strips ? (cut.x1 == 0 && cut.x2 == sheet_->length) : (cut.y1 == 0 && cut.y2 == sheet_->width);
      const i64 at = band_end ? line_of(cut) + cut.thickness : line_of(cut);
      if (full && at == position)
        return true;
    }
    return false;
  };
  if (horizontal_strips)
    return (waste.y1 == 0 || full_cut_at(waste.y1, true)) &&
           (waste.y2 == sheet_->width || full_cut_at(waste.y2, false));
  return (waste.x1 == 0 || full_cut_at(waste.x1, true)) && (waste.x2 == sheet_->length || full_cut_at(waste.x2, false));
}

bool t_layout_editor::same_size_strip_accepts(const t_layout_waste& area, std::int64_t length, std::int64_t width) const
{
  if (parameters_.only_pieces_of_the_same_size_in_a_strip == 0)
    return true;
  const i64 tolerance = parameters_.size_tolerance;
  if (parameters_.first_direction_multi_stages == 0)
    return area.x1 == 0 || i64{area.width} - width <= tolerance;
  return area.y1 == 0 || i64{area.length} - length <= tolerance;
}

bool t_layout_editor::cut_length_allows(const t_layout_waste& area, std::int64_t length, std::int64_t width,
                                        int direction) const
{
  const i64 limit = parameters_.maximal_cut_length;
  if (direction == 2)
    return limit >= area.width && limit >= length;
  return limit >= area.length && limit >= width;
}

void t_layout_editor::apply_maximal_cut_length_default()
{
  if (parameters_.maximal_cut_length == 0)
    parameters_.maximal_cut_length = std::max(record_.length, record_.width);
}

void t_layout_editor::axis_margins(const t_layout_waste& w, bool high_x, bool high_y, std::int64_t& near_x,
                                   std::int64_t& far_x, std::int64_t& near_y, std::int64_t& far_y) const
{
  const i64 kerf = parameters_.cutter_thickness;
  const t_rect_sides& trim = record_.trim;
  const i64 left = trim_depth_low(w.x1, trim.left), right = trim_depth_high(w.x2, sheet_->length, trim.right);
  const i64 top = trim_depth_low(w.y1, trim.top), bottom = trim_depth_high(w.y2, sheet_->width, trim.bottom);
  near_x = near_allowance(high_x ? right : left, kerf, parameters_.minimal_break_length_2d);
  far_x = high_x ? left : right;
  near_y = near_allowance(high_y ? bottom : top, kerf, parameters_.minimal_break_width);
  far_y = high_y ? top : bottom;
}

bool t_layout_editor::find_placement(int x1, int y1, int x2, int y2, int direction, t_placement& placement) const
{
  if (!sheet_ || edit_mode_ == layout_edit_no_placing)
    return false;
  const i64 cx = std::min(x1, x2), cy = std::min(y1, y2);
  const i64 length = std::max<i64>(x1, x2) - cx;
  const i64 width = std::max<i64>(y1, y2) - cy;
  if (length <= 0 || width <= 0)
    return false;
  const i64 kerf = parameters_.cutter_thickness;
  const i64 break_x = parameters_.minimal_break_length_2d;
  const i64 break_y = parameters_.minimal_break_width;
  const bool strips = edit_mode_ == layout_edit_strips_only;
  for (int k = 0; k < sheet_->waste_count(); ++k) {
    const t_layout_waste& w = sheet_->wastes[static_cast<std::size_t>(k)];
    if (!holds_point(w, cx, cy))
      continue;
    if (strips && !is_strip_area(w))
      continue;
    // The quadrant of the area the point lies in chooses the corner.
    const bool high_x = cx >= (i64{w.x1} + w.x2) / 2;
    const bool high_y = cy >= (i64{w.y1} + w.y2) / 2;
    i64 near_x = 0, far_x = 0, near_y = 0, far_y = 0;
    axis_margins(w, high_x, high_y, near_x, far_x, near_y, far_y);
    if (!axis_fits(w.length, length, near_x, far_x, kerf, break_x) ||
        !axis_fits(w.width, width, near_y, far_y, kerf, break_y))
      continue;
    if (strips && !same_size_strip_accepts(w, length, width))
      continue;
    // This area is taken; a failing cut-length test does not send the
    // search on to later areas.
    int d = direction;
    if (strips) {
      const bool vertical_strips = parameters_.first_direction_multi_stages != 0;
      d = (vertical_strips && w.y1 == 0) || (!vertical_strips && w.x1 != 0) ? 2 : 1;
    } else if (d != 1 && d != 2) {
      d = w.length >= w.width ? 2 : 1;
    }
    if (!cut_length_allows(w, length, width, d))
      return false;
    placement.area = k;
    placement.direction = d;
    placement.high_x = high_x;
    placement.high_y = high_y;
    placement.length = length;
    placement.width = width;
    return true;
  }
  return false;
}

// ---- Operations -----------------------------------------------------------------------

void t_layout_editor::can_place_piece(int x1, int y1, int x2, int y2, int direction, bool& ok)
{
  if (!sheet_)
    return;
  apply_maximal_cut_length_default();
  t_placement placement;
  ok = find_placement(x1, y1, x2, y2, direction, placement);
}

void t_layout_editor::insert_piece(int x1, int y1, int x2, int y2, std::uint8_t rotated, int direction, std::int64_t id,
                                   int& area_index, int& first_area, int& second_area, int& first_cut, int& second_cut,
                                   bool& ok)
{
  if (!sheet_)
    return;
  area_index = first_area = second_area = first_cut = second_cut = -1;
  ok = false;
  apply_maximal_cut_length_default();
  t_placement p;
  if (!find_placement(x1, y1, x2, y2, direction, p))
    return;

  const t_layout_waste w = sheet_->wastes[static_cast<std::size_t>(p.area)];
  const i64 kerf = parameters_.cutter_thickness;
  i64 allowance_x = 0, far_x = 0, allowance_y = 0, far_y = 0;
  axis_margins(w, p.high_x, p.high_y, allowance_x, far_x, allowance_y, far_y);
  const t_axis ax = make_axis(w.x1, w.x2, p.length, p.high_x, allowance_x, kerf);
  const t_axis ay = make_axis(w.y1, w.y2, p.width, p.high_y, allowance_y, kerf);

  std::vector<t_layout_cut> cuts;  // first, second, then trimming cuts
  std::vector<t_box> areas;        // likewise
  int first_cut_slot = -1, second_cut_slot = -1, first_area_slot = -1, second_area_slot = -1;
  auto add_area = [&](i64 ax1, i64 ay1, i64 ax2, i64 ay2) {
    if (ax2 <= ax1 || ay2 <= ay1)
      return -1;
    areas.push_back({ax1, ay1, ax2, ay2});
    return static_cast<int>(areas.size()) - 1;
  };
  if (p.direction == 2) {
    if (ax.split) {
      first_cut_slot = static_cast<int>(cuts.size());
      cuts.push_back(vertical_cut(ax.split_at, w.y1, w.y2, ax.split_thickness));
      first_area_slot = add_area(ax.far1, w.y1, ax.far2, w.y2);
    }
    if (ay.split) {
      second_cut_slot = static_cast<int>(cuts.size());
      cuts.push_back(horizontal_cut(ay.split_at, ax.inner1, ax.inner2, ay.split_thickness));
      second_area_slot = add_area(ax.inner1, ay.far1, ax.inner2, ay.far2);
    }
    if (ax.allowance > 0) {
      cuts.push_back(vertical_cut(ax.trim_at, ay.inner1, ay.inner2, kerf));
      add_area(ax.strip1, ay.inner1, ax.strip2, ay.inner2);
    }
    if (ay.allowance > 0) {
      cuts.push_back(horizontal_cut(ay.trim_at, ax.p1, ax.p2, kerf));
      add_area(ax.p1, ay.strip1, ax.p2, ay.strip2);
    }
  } else {
    if (ay.split) {
      first_cut_slot = static_cast<int>(cuts.size());
      cuts.push_back(horizontal_cut(ay.split_at, w.x1, w.x2, ay.split_thickness));
      first_area_slot = add_area(w.x1, ay.far1, w.x2, ay.far2);
    }
    if (ax.split) {
      second_cut_slot = static_cast<int>(cuts.size());
      cuts.push_back(vertical_cut(ax.split_at, ay.inner1, ay.inner2, ax.split_thickness));
      second_area_slot = add_area(ax.far1, ay.inner1, ax.far2, ay.inner2);
    }
    if (ay.allowance > 0) {
      cuts.push_back(horizontal_cut(ay.trim_at, ax.inner1, ax.inner2, kerf));
      add_area(ax.inner1, ay.strip1, ax.inner2, ay.strip2);
    }
    if (ax.allowance > 0) {
      cuts.push_back(vertical_cut(ax.trim_at, ay.p1, ay.p2, kerf));
      add_area(ax.strip1, ay.p1, ax.strip2, ay.p2);
    }
  }

  t_layout_piece piece;
  init_layout_piece(piece);
  piece.x1 = static_cast<int>(ax.p1);
  piece.y1 = static_cast<int>(ay.p1);
  piece.x2 = static_cast<int>(ax.p2);
  piece.y2 = static_cast<int>(ay.p2);
  piece.length = static_cast<int>(p.length);
  piece.width = static_cast<int>(p.width);
  piece.rotated = rotated;
  piece.id = id;
  piece.part_index = sheet_->piece_count();
  sheet_->pieces.push_back(piece);

  // New areas and cuts are appended; the area used is removed, so the new
  // areas end one place lower than where they were appended.
  const int areas_before = sheet_->waste_count() - 1;
  for (const t_box& b : areas) {
    t_layout_waste area = w;
    set_layout_waste(area, static_cast<int>(b.x1), static_cast<int>(b.y1), static_cast<int>(b.x2),
                     static_cast<int>(b.y2));
    sheet_->wastes.push_back(area);
  }
  const int cuts_before = sheet_->cut_count();
  sheet_->cuts.insert(sheet_->cuts.end(), cuts.begin(), cuts.end());
  remove_waste_entry(p.area);

  area_index = p.area;
  first_area = first_area_slot >= 0 ? areas_before + first_area_slot : -1;
  second_area = second_area_slot >= 0 ? areas_before + second_area_slot : -1;
  first_cut = first_cut_slot >= 0 ? cuts_before + first_cut_slot : -1;
  second_cut = second_cut_slot >= 0 ? cuts_before + second_cut_slot : -1;
  ok = true;
  finish_change();
}

void t_layout_editor::move_piece(int piece_index, int x1, int y1, int x2, int y2, std::uint8_t rotated, int direction,
                                 bool& ok)
{
  ok = false;
  if (!sheet_ || piece_index < 0 || piece_index >= sheet_->piece_count())
    return;
  const t_layout_sheet snapshot = *sheet_;
  const std::int64_t used_area = used_area_;
  const std::int64_t id = sheet_->pieces[static_cast<std::size_t>(piece_index)].id;
  const bool notify = notify_;
  notify_ = false;
  remove_piece(piece_index);
  bool fits = false;
  can_place_piece(x1, y1, x2, y2, direction, fits);
  if (fits) {
    int area = -1, first_area = -1, second_area = -1, first_cut = -1, second_cut = -1;
    insert_piece(x1, y1, x2, y2, rotated, direction, id, area, first_area, second_area, first_cut, second_cut, ok);
  }
  if (!ok) {
    // Exactly as before, down to the order of every array.
    *sheet_ = snapshot;
    used_area_ = used_area;
  }
  notify_ = notify;
  if (ok)
    notify_change();
}
