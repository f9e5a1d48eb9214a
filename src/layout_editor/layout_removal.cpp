// Removing cuts and pieces: the adjacency tests, the rule that decides
// whether a cut may go, the merge of free areas across a removed cut and the
// clean-up pass every changing operation ends with.
#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "foundation/compare.h"
#include "layout_editor/layout_editor.h"
#include "layout_editor/layout_geometry.h"

using namespace layout_geometry;

namespace {

// The band's side lines are tested first: they rule out almost every pair
// at the cost of two compares.
template <class R>
bool cut_borders(const t_layout_cut& cut, const R& r, int& side)
{
  if (is_horizontal(cut)) {
    const bool above = i64{cut.y1} + cut.thickness == r.y1;
    if (!above && cut.y1 != r.y2)
      return false;
    if (!intervals_overlap(cut.x1, cut.x2, r.x1, r.x2))
      return false;
    side = above ? layout_side_top : layout_side_bottom;
    return true;
  }
  const bool right_of = i64{cut.x1} + cut.thickness == r.x1;
  if (!right_of && cut.x1 != r.x2)
    return false;
  if (!intervals_overlap(cut.y1, cut.y2, r.y1, r.y2))
    return false;
  side = right_of ? layout_side_left : layout_side_right;
  return true;
}

template <class R>
bool cut_spans(const t_layout_cut& cut, const R& r)
{
  if (is_horizontal(cut))
    return int_in_range(r.x1, cut.x1, cut.x2) && int_in_range(r.x2, cut.x1, cut.x2);
  return int_in_range(r.y1, cut.y1, cut.y2) && int_in_range(r.y2, cut.y1, cut.y2);
}

// Whether a band of thickness t at position p lies within [low, high]. A
// band of no thickness must lie strictly inside: at an end of the other cut
// it continues the cut that one ends on instead of ending on it.
bool band_inside(i64 p, i64 t, i64 low, i64 high)
{
  if (t > 0)
    return low <= p && p + t <= high;
  return low < p && p < high;
}

// The free areas that can take a cut's band: one per side spanning exactly
// the cut's extent, or nothing at all on one side (the cut then lies against
// the sheet edge or a parallel band). `low` is the area before the band (on
// its low-x or low-y side), `high` the one after it.
struct t_merge_plan {
  int low = -1;
  int high = -1;
  bool possible = false;
};

t_merge_plan plan_merge(const t_layout_sheet& sheet, const t_layout_cut& cut, i64 kerf)
{
  t_merge_plan plan;
  int side = 0;
  for (const auto& piece : sheet.pieces)
    if (cut_borders(cut, piece, side))
      return plan;
  const bool horizontal = is_horizontal(cut);
  for (int k = 0; k < sheet.waste_count(); ++k) {
    const t_layout_waste& w = sheet.wastes[static_cast<std::size_t>(k)];
    if (!cut_borders(cut, w, side))
      continue;
    const bool exact = horizontal ? (w.x1 == cut.x1 && w.x2 == cut.x2) : (w.y1 == cut.y1 && w.y2 == cut.y2);
    if (!exact)
      return plan;
    const bool before = side == layout_side_bottom || side == layout_side_right;
    int& slot = before ? plan.low : plan.high;
    if (slot >= 0)
      return plan;
    slot = k;
  }
  if (plan.low < 0 && plan.high < 0)
    return plan;
  // A side without an area holds nothing: the band lies against the sheet
  // edge or against the band of a parallel cut. That cut then becomes the
  // only cut between the two sides; one thinner than the kerf (a cut that
  // took a remainder smaller than the kerf off a piece) cannot part a piece
  // from a free area, so this cut stays while it does.
  if (plan.low < 0 || plan.high < 0) {
    const t_box band = band_of(cut);
    const bool low_empty = plan.low < 0;
    const i64 edge = horizontal ? (low_empty ? band.y1 : band.y2) : (low_empty ? band.x1 : band.x2);
    const i64 sheet_end = horizontal ? sheet.width : sheet.length;
    if (edge != 0 && edge != sheet_end)
      for (const auto& other : sheet.cuts) {
        if (is_horizontal(other) != horizontal || other.thickness >= kerf)
          continue;
        const t_box b = band_of(other);
        const i64 touching = horizontal ? (low_empty ? b.y2 : b.y1) : (low_empty ? b.x2 : b.x1);
        const bool overlap = horizontal ? intervals_overlap(other.x1, other.x2, cut.x1, cut.x2)
                                        : intervals_overlap(other.y1, other.y2, cut.y1, cut.y2);
        if (touching == edge && overlap)
          return plan;
      }
  }
  plan.possible = true;
  return plan;
}

void apply_merge(t_layout_sheet& sheet, const t_layout_cut& cut, const t_merge_plan& plan)
{
  const bool horizontal = is_horizontal(cut);
  const t_box band = band_of(cut);
  auto& wastes = sheet.wastes;
  if (plan.low >= 0 && plan.high >= 0) {
    const int keep = std::min(plan.low, plan.high);
    const int drop = std::max(plan.low, plan.high);
    const t_layout_waste& low = wastes[static_cast<std::size_t>(plan.low)];
    const t_layout_waste& high = wastes[static_cast<std::size_t>(plan.high)];
    const int x1 = horizontal ? cut.x1 : low.x1;
    const int y1 = horizontal ? low.y1 : cut.y1;
    const int x2 = horizontal ? cut.x2 : high.x2;
    const int y2 = horizontal ? high.y2 : cut.y2;
    set_layout_waste(wastes[static_cast<std::size_t>(keep)], x1, y1, x2, y2);
    wastes.erase(wastes.begin() + drop);
    return;
  }
  t_layout_waste& w = wastes[static_cast<std::size_t>(plan.low >= 0 ? plan.low : plan.high)];
  if (plan.low >= 0) {
    if (horizontal)
      set_layout_waste(w, w.x1, w.y1, w.x2, static_cast<int>(band.y2));
    else
      set_layout_waste(w, w.x1, w.y1, static_cast<int>(band.x2), w.y2);
  } else {
    if (horizontal)
      set_layout_waste(w, w.x1, static_cast<int>(band.y1), w.x2, w.y2);
    else
      set_layout_waste(w, static_cast<int>(band.x1), w.y1, w.x2, w.y2);
  }
}

// Which cuts border at least one piece, found through the pieces' side
// lines instead of testing every cut against every piece: the clean-up pass
// runs after every edit, on sheets of hundreds of pieces.
std::vector<std::uint8_t> cuts_touching_pieces(const t_layout_sheet& sheet)
{
  using t_line = std::pair<i64, std::size_t>;  // a side line of a piece, and the piece
  std::vector<t_line> rows, columns;
  rows.reserve(2 * sheet.pieces.size());
  columns.reserve(2 * sheet.pieces.size());
  for (std::size_t k = 0; k < sheet.pieces.size(); ++k) {
    const t_layout_piece& p = sheet.pieces[k];
    rows.insert(rows.end(), {{p.y1, k}, {p.y2, k}});
    columns.insert(columns.end(), {{p.x1, k}, {p.x2, k}});
  }
  std::sort(rows.begin(), rows.end());
  std::sort(columns.begin(), columns.end());
  std::vector<std::uint8_t> touched(sheet.cuts.size(), 0);
  int side = 0;
  for (std::size_t i = 0; i < sheet.cuts.size(); ++i) {
    const t_layout_cut& cut = sheet.cuts[i];
    const auto& lines = is_horizontal(cut) ? rows : columns;
    for (const i64 line : {line_of(cut), line_of(cut) + cut.thickness}) {
      auto at = std::lower_bound(lines.begin(), lines.end(), t_line{line, 0});
      for (; at != lines.end() && at->first == line && touched[i] == 0; ++at)
        if (cut_borders(cut, sheet.pieces[at->second], side))
          touched[i] = 1;
    }
  }
  return touched;
}

}  // namespace

// ---- Tests ------------------------------------------------------------------------

bool t_layout_editor::cut_borders_piece(const t_layout_cut& cut, const t_layout_piece& piece, int& side) const
{
  return cut_borders(cut, piece, side);
}

bool t_layout_editor::cut_borders_waste(const t_layout_cut& cut, const t_layout_waste& waste, int& side) const
{
  return cut_borders(cut, waste, side);
}

bool t_layout_editor::cut_touches_no_piece(const t_layout_cut& cut) const
{
  if (!sheet_)
    return true;
  int side = 0;
  return std::none_of(sheet_->pieces.begin(), sheet_->pieces.end(),
                      [&](const t_layout_piece& piece) { return cut_borders(cut, piece, side); });
}

bool t_layout_editor::cut_spans_waste(const t_layout_cut& cut, const t_layout_waste& waste) const
{
  return cut_spans(cut, waste);
}

bool t_layout_editor::cut_spans_piece(const t_layout_cut& cut, const t_layout_piece& piece) const
{
  return cut_spans(cut, piece);
}

bool t_layout_editor::cut_ends_on_cut(const t_layout_cut& a, const t_layout_cut& b) const
{
  const bool a_horizontal = is_horizontal(a);
  if (a_horizontal == is_horizontal(b))
    return false;
  // Each cut is measured with its own band: cuts thinner than the kerf
  // exist (trimming cuts that take a remainder smaller than the kerf).
  if (!a_horizontal) {
    const bool meets = i64{a.y2} == b.y1 || i64{a.y1} == i64{b.y1} + b.thickness;
    return meets && band_inside(a.x1, a.thickness, b.x1, b.x2);
  }
  const bool meets = i64{a.x2} == b.x1 || i64{a.x1} == i64{b.x1} + b.thickness;
  return meets && band_inside(a.y1, a.thickness, b.y1, b.y2);
}

bool t_layout_editor::cut_is_removable(const t_layout_cut& cut) const
{
  if (!sheet_)
    return false;
  for (int j = 0; j < sheet_->cut_count(); ++j) {
    if (!cut_marks_.empty() && cut_marks_[static_cast<std::size_t>(j)] != 0)
      continue;
    if (cut_ends_on_cut(sheet_->cuts[static_cast<std::size_t>(j)], cut))
      return false;
  }
  return plan_merge(*sheet_, cut, parameters_.cutter_thickness).possible;
}

void t_layout_editor::can_delete_cut(int cut_index, bool& ok)
{
  if (!sheet_)
    return;
  cut_marks_.clear();
  ok = cut_index >= 0 && cut_index < sheet_->cut_count() &&
       cut_is_removable(sheet_->cuts[static_cast<std::size_t>(cut_index)]);
}

// ---- Changes ------------------------------------------------------------------------

bool t_layout_editor::merge_wastes_across_cut(const t_layout_cut& cut)
{
  if (!sheet_)
    return false;
  const t_merge_plan plan = plan_merge(*sheet_, cut, parameters_.cutter_thickness);
  if (!plan.possible)
    return false;
  apply_merge(*sheet_, cut, plan);
  return true;
}

void t_layout_editor::remove_cut_set(const std::vector<int>& candidates)
{
  const std::size_t n = candidates.size();
  if (n == 0)
    return;
  // Dependencies among the candidates: a cut that ends on another must go
  // first. Among the cuts free to go, the lowest candidate is taken first;
  // candidates in a cycle are never taken.
  std::vector<std::vector<std::size_t>> ends_on(n);
  std::vector<int> waiting(n, 0);
  for (std::size_t v = 0; v < n; ++v)
    for (std::size_t u = 0; u < n; ++u)
      if (u != v && cut_ends_on_cut(sheet_->cuts[static_cast<std::size_t>(candidates[v])],
                                    sheet_->cuts[static_cast<std::size_t>(candidates[u])])) {
        ends_on[v].push_back(u);
        ++waiting[u];
      }
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t u = 0; u < n; ++u)
    if (waiting[u] == 0)
      ready.push(u);
  std::vector<std::size_t> order;
  while (!ready.empty()) {
    const std::size_t v = ready.top();
    ready.pop();
    order.push_back(v);
    for (std::size_t u : ends_on[v])
      if (--waiting[u] == 0)
        ready.push(u);
  }

  cut_marks_.assign(sheet_->cuts.size(), 0);
  bool any = false;
  for (std::size_t v : order) {
    const auto index = static_cast<std::size_t>(candidates[v]);
    const t_layout_cut cut = sheet_->cuts[index];
    if (!cut_is_removable(cut))
      continue;
    cut_marks_[index] = 1;
    merge_wastes_across_cut(cut);
    any = true;
  }
  if (any) {
    std::vector<t_layout_cut> kept;
    kept.reserve(sheet_->cuts.size());
    for (std::size_t i = 0; i < sheet_->cuts.size(); ++i)
      if (cut_marks_[i] == 0)
        kept.push_back(sheet_->cuts[i]);
    sheet_->cuts = std::move(kept);
  }
  cut_marks_.clear();
}

void t_layout_editor::remove_free_cuts()
{
  if (!sheet_)
    return;
  // A cut behind a thin cut can go only once the thin cut has gone, which
  // the order by cuts ending on others does not see: passes repeat until
  // one removes nothing.
  for (;;) {
    std::vector<int> candidates;
    const std::vector<std::uint8_t> touched = cuts_touching_pieces(*sheet_);
    for (int i = 0; i < sheet_->cut_count(); ++i)
      if (touched[static_cast<std::size_t>(i)] == 0)
        candidates.push_back(i);
    const int before = sheet_->cut_count();
    remove_cut_set(candidates);
    if (sheet_->cut_count() == before)
      return;
  }
}

bool t_layout_editor::delete_cut(int cut_index)
{
  if (!sheet_ || cut_index < 0 || cut_index >= sheet_->cut_count())
    return false;
  const int before = sheet_->cut_count();
  cut_marks_.clear();
  const t_layout_cut cut = sheet_->cuts[static_cast<std::size_t>(cut_index)];
  if (cut_is_removable(cut)) {
    remove_cut_entry(cut_index);
    merge_wastes_across_cut(cut);
  }
  // The clean-up pass may remove cuts that a freshly loaded layout left
  // loose, this one included; the layout changed exactly when a cut went.
  remove_free_cuts();
  if (sheet_->cut_count() == before)
    return false;
  recompute_totals();
  notify_change();
  return true;
}

bool t_layout_editor::remove_piece(int piece_index)
{
  if (!sheet_ || piece_index < 0 || piece_index >= sheet_->piece_count())
    return false;
  const t_layout_piece piece = sheet_->pieces[static_cast<std::size_t>(piece_index)];
  std::vector<int> candidates;
  int side = 0;
  const std::vector<std::uint8_t> touched = cuts_touching_pieces(*sheet_);
  for (int i = 0; i < sheet_->cut_count(); ++i) {
    const t_layout_cut& cut = sheet_->cuts[static_cast<std::size_t>(i)];
    if (touched[static_cast<std::size_t>(i)] == 0 || cut_borders(cut, piece, side))
      candidates.push_back(i);
  }
  t_layout_waste area;
  init_layout_waste(area);
  set_layout_waste(area, piece.x1, piece.y1, piece.x2, piece.y2);
  sheet_->wastes.push_back(area);
  remove_piece_entry(piece_index);
  remove_cut_set(candidates);
  finish_change();
  return true;
}

void t_layout_editor::remove_waste_entry(int index)
{
  if (sheet_ && index >= 0 && index < sheet_->waste_count())
    sheet_->wastes.erase(sheet_->wastes.begin() + index);
}

void t_layout_editor::remove_cut_entry(int index)
{
  if (sheet_ && index >= 0 && index < sheet_->cut_count())
    sheet_->cuts.erase(sheet_->cuts.begin() + index);
}

void t_layout_editor::remove_piece_entry(int index)
{
  if (!sheet_ || index < 0 || index >= sheet_->piece_count())
    return;
  sheet_->pieces.erase(sheet_->pieces.begin() + index);
  for (int i = index; i < sheet_->piece_count(); ++i)
    sheet_->pieces[static_cast<std::size_t>(i)].part_index = i;
}
