#include "engines/rectangular/block_search.h"

#include <algorithm>
#include <cmath>

#include "engines/rectangular/rect_fit.h"
#include "engines/rectangular/rect_orders.h"
#include "foundation/compare.h"

namespace {

using i64 = std::int64_t;

// Extents of a piece laid by its turn bit.
struct t_split_choice {
  int bit = 0;
  double score = 0;
};

t_split_choice split_rule_leftover(i64 bl, i64 bw, i64 wl, i64 ww, i64 m)
{
  const double h1 = static_cast<double>((ww - bw) * wl), h2 = static_cast<double>(bw * (wl - bl));
  const double v1 = static_cast<double>(ww * (wl - bl)), v2 = static_cast<double>(bl * (ww - bw));
  if (m > 0 && m < ww)
    return {0, std::max(h1, h2)};
  if (m > 0 && ww <= m && m < wl)
    return {1, std::max(v1, v2)};
  t_split_choice choice;
  choice.score = std::max({h1, h2, v1, v2});
  const double vmax = std::max(v1, v2), hmax = std::max(h1, h2);
  if (bl == wl)
    choice.bit = 1;
  else if (bw == ww)
    choice.bit = 0;
  else if (vmax > hmax + 0.01)
    choice.bit = 1;
  else if (vmax < hmax - 0.01)
    choice.bit = 0;
  else
    choice.bit = std::min(v1, v2) < std::min(h1, h2) - 0.01 ? 1 : 0;
  return choice;
}

t_split_choice split_rule_by_bit(i64 bl, i64 bw, i64 wl, i64 ww, i64 m, int default_bit)
{
  const double h1 = static_cast<double>((ww - bw) * wl), h2 = static_cast<double>(bw * (wl - bl));
  const double v1 = static_cast<double>(ww * (wl - bl)), v2 = static_cast<double>(bl * (ww - bw));
  t_split_choice choice;
  choice.bit = bl == wl ? 1 : (bw == ww ? 0 : default_bit);
  choice.score = std::max({h1, h2, v1, v2});
  if (m > 0 && m < ww)
    choice = {0, std::max(h1, h2)};
  else if (m > 0 && m < wl)
    choice = {1, std::max(v1, v2)};
  return choice;
}

struct t_block_choice {
  int waste = -1;
  double area = 0;
  double score = 0;
  int split = 0;
  i64 columns = 0, rows = 0;
  bool turned = false;
  i64 left_offset = 0, top_offset = 0;
};

t_layout_cut make_cut(i64 x1, i64 y1, i64 x2, i64 y2, i64 thickness, int level, int attribute)
{
  t_layout_cut cut;
  cut.x1 = static_cast<std::int32_t>(x1);
  cut.y1 = static_cast<std::int32_t>(y1);
  cut.x2 = static_cast<std::int32_t>(x2);
  cut.y2 = static_cast<std::int32_t>(y2);
  cut.thickness = static_cast<std::int32_t>(thickness);
  cut.level = level;
  cut.attribute = attribute;
  return cut;
}

t_layout_waste make_waste(i64 x1, i64 y1, i64 x2, i64 y2)
{
  t_layout_waste waste;
  set_layout_waste(waste, static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1), static_cast<std::int32_t>(x2),
                   static_cast<std::int32_t>(y2));
  for (auto& link : waste.link)
    link = -1;
  waste.last = -1;
  return waste;
}

}  // namespace

// Largest, second and third waste areas, in waste order. Areas are whole
// numbers, so 0.01 only absorbs the rounding of large products.
void waste_statistics(const std::vector<t_layout_waste>& wastes, double& total, double& m1, double& m2, double& m3)
{
  total = m1 = m2 = m3 = 0;
  for (const auto& waste : wastes) {
    const auto a = static_cast<double>(rect_area(std::max(waste.length, 0), std::max(waste.width, 0)));
    total += a;
    if (a > m1 + 0.01) {
      m3 = m2;
      m2 = m1;
      m1 = a;
    } else if (std::fabs(a - m1) <= 0.01) {
      m3 = m2;
      m2 = m1;
    } else if (a > m2 + 0.01) {
      m3 = m2;
      m2 = a;
    } else if (std::fabs(a - m2) <= 0.01) {
      m3 = m2;
    } else if (a > m3 + 0.01) {
      m3 = a;
    }
  }
}

namespace {

// Removes cut r. Links to it move to the cut that now covers its line
// (-1 when none); the last cut takes its place and its links follow.
void remove_cut(std::vector<t_layout_waste>& wastes, std::vector<t_layout_cut>& cuts, int r, int replacement)
{
  const int last = static_cast<int>(cuts.size()) - 1;
  for (auto& waste : wastes)
    for (auto& link : waste.link)
      if (link == r)
        link = replacement;
  cuts[static_cast<std::size_t>(r)] = cuts[static_cast<std::size_t>(last)];
  cuts.pop_back();
  for (auto& waste : wastes)
    for (auto& link : waste.link)
      if (link == last)
        link = r;
}

// A waste seen along the merge axis ("along") and across it ("across"),
// whichever of x and y those are.
struct t_axis_view {
  bool along_x;
  i64 lo(const t_layout_waste& w) const { return along_x ? w.x1 : w.y1; }
  i64 hi(const t_layout_waste& w) const { return along_x ? w.x2 : w.y2; }
  i64 across_lo(const t_layout_waste& w) const { return along_x ? w.y1 : w.x1; }
  i64 across_hi(const t_layout_waste& w) const { return along_x ? w.y2 : w.x2; }
  i64 extent(const t_layout_waste& w) const { return along_x ? w.length : w.width; }
  i64 across_extent(const t_layout_waste& w) const { return along_x ? w.width : w.length; }
  // Sides: before / after along the axis, near (towards the block) across.
  int before() const { return along_x ? waste_left : waste_top; }
  int after() const { return along_x ? waste_right : waste_bottom; }
  int near() const { return along_x ? waste_top : waste_left; }
  // A cut on a near side runs along the axis; a cut between the wastes runs
  // across it.
  i64 cut_line(const t_layout_cut& c) const { return along_x ? c.y1 : c.x1; }
  bool runs_along(const t_layout_cut& c) const { return along_x ? c.y1 == c.y2 : c.x1 == c.x2; }
  i64 cut_lo(const t_layout_cut& c) const { return along_x ? c.x1 : c.y1; }
  i64 cut_hi(const t_layout_cut& c) const { return along_x ? c.x2 : c.y2; }
  i64 span_lo(const t_layout_cut& c) const { return along_x ? c.y1 : c.x1; }
  i64 span_hi(const t_layout_cut& c) const { return along_x ? c.y2 : c.x2; }
  int far() const { return along_x ? waste_bottom : waste_right; }
  // A waste and a cut given by their ends along and across the axis.
  t_layout_waste waste(i64 along_lo, i64 across_lo, i64 along_hi, i64 across_hi) const
  {
    return along_x ? make_waste(along_lo, across_lo, along_hi, across_hi)
                   : make_waste(across_lo, along_lo, across_hi, along_hi);
  }
  t_layout_cut cut(i64 along_1, i64 across_1, i64 along_2, i64 across_2, i64 thickness, int attribute) const
  {
    return along_x ? make_cut(along_1, across_1, along_2, across_2, thickness, 0, attribute)
                   : make_cut(across_1, along_1, across_2, along_2, thickness, 0, attribute);
  }
};

// Merges the target waste into v, the waste before it along the axis, when
// both lie side by side between the same near cut line and the cut that
// separates them ends at the wastes' far edge: v then spans both, the near
// cut line runs on over the target, and the separating cut stops at that
// line. The target stays as an empty record.
bool try_merge(std::vector<t_layout_waste>& wastes, std::vector<t_layout_cut>& cuts, int target, int v, bool along_x,
               i64 t, i64 m)
{
  if (v < 0 || target < 0 || v == target)
    return false;
  const t_axis_view ax{along_x};
  auto& a = wastes[static_cast<std::size_t>(v)];
  auto& b = wastes[static_cast<std::size_t>(target)];
  if (a.length <= 0 || a.width <= 0 || b.length <= 0 || b.width <= 0)
    return false;
  if (ax.across_extent(a) != ax.across_extent(b) || ax.across_lo(a) != ax.across_lo(b))
    return false;
  if (m > 0 && ax.extent(a) + ax.extent(b) > m)
    return false;
  // Wastes at most one kerf apart are separated by a single cut, so they
  // may become one; a wider gap holds material that is neither.
  const i64 gap = ax.lo(b) - ax.hi(a);
  if (gap < 0 || gap > t)
    return false;
  const int near_a = a.link[ax.near()], near_b = b.link[ax.near()];
  if (near_a < 0 || near_b < 0 || near_a == near_b)
    return false;
  const auto& ca = cuts[static_cast<std::size_t>(near_a)];
  const auto& cb = cuts[static_cast<std::size_t>(near_b)];
  if (!ax.runs_along(ca) || !ax.runs_along(cb) || ax.cut_line(ca) != ax.cut_line(cb))
    return false;
  const i64 meet = ax.cut_lo(cb) - ax.cut_hi(ca);
  if (meet < 0 || meet > t)
    return false;
  const int shared = b.link[ax.before()];
  if (shared < 0 || a.link[ax.after()] != shared || shared == near_a || shared == near_b)
    return false;
  const auto& cs = cuts[static_cast<std::size_t>(shared)];
  const i64 line = ax.cut_line(ca);
  // The separating cut must reach the near line and end at the wastes' far
  // edge: past that edge it would border other wastes that the merge knows
  // nothing about.
  if (ax.cut_lo(cs) != ax.cut_hi(cs))
    return false;
  if (ax.span_hi(cs) != ax.across_hi(b) || ax.span_lo(cs) > ax.across_lo(b))
    return false;
  for (int far : {b.link[ax.after()], a.link[ax.before()]}) {
    if (far < 0)
      continue;
    const auto& cf = cuts[static_cast<std::size_t>(far)];
    if (ax.span_lo(cf) != ax.span_lo(cs) || ax.span_hi(cf) != ax.span_hi(cs))
      return false;
  }

  if (along_x) {
    a.x2 = b.x2;
    a.length = a.x2 - a.x1;
  } else {
    a.y2 = b.y2;
    a.width = a.y2 - a.y1;
  }
  a.link[ax.after()] = b.link[ax.after()];
  auto& near_cut = cuts[static_cast<std::size_t>(near_a)];
  if (along_x)
    near_cut.x2 = cb.x2;
  else
    near_cut.y2 = cb.y2;
  near_cut.attribute = std::max(near_cut.attribute, cb.attribute);
  auto& separating = cuts[static_cast<std::size_t>(shared)];
  if (along_x)
    separating.y2 = static_cast<std::int32_t>(line);
  else
    separating.x2 = static_cast<std::int32_t>(line);
  for (auto& waste : wastes)
    if (waste.last == target)
      waste.last = v;
  b = make_waste(0, 0, 0, 0);

  // The target's near cut is now part of v's; a separating cut that began
  // at the near line itself has nothing left to separate.
  int keep = near_a;
  int drop_shared = ax.span_lo(separating) >= line ? shared : -1;
  const int last_before = static_cast<int>(cuts.size()) - 1;
  remove_cut(wastes, cuts, near_b, keep);
  if (keep == last_before)
    keep = near_b;
  if (drop_shared == last_before)
    drop_shared = near_b;
  if (drop_shared >= 0)
    remove_cut(wastes, cuts, drop_shared, -1);
  return true;
}

// The free rectangle, the block size and its place chosen for the part at
// order position q, with the split of the rest; none (waste -1) when no
// rectangle takes even one piece. The largest block wins, then the smallest
// rectangle, then the split rule's score.
t_block_choice choose_block(const t_block_candidate& cand, int q, const t_rect_part& part, i64 a, i64 b,
                            const std::vector<t_layout_waste>& wastes, const t_rect_stock& sheet,
                            const t_divisor_table& divisors, const t_cut_parameters& parameters)
{
  const i64 L = cand.sheet_length, W = cand.sheet_width;
  const i64 t = std::max(parameters.cutter_thickness, 0);
  const i64 M = std::max(parameters.maximal_cut_length, 0);
  const i64 bw = std::max(parameters.minimal_break_width, 0);
  const i64 bl = std::max(parameters.minimal_break_length_2d, 0);
  const int p = cand.order[static_cast<std::size_t>(q)];
  const bool can_turn = turnable(part);
  t_block_choice chosen;
  i64 best_size = 0;
  const i64 same_run = cand.same_run[static_cast<std::size_t>(q)];

  for (std::size_t wi = 0; wi < wastes.size(); ++wi) {
    const t_layout_waste w = wastes[wi];
    const bool fits_plain = a <= w.length && b <= w.width;
    const bool fits_turned = can_turn && b <= w.length && a <= w.width;
    if (!fits_plain && !fits_turned)
      continue;
    const i64 loff = (w.x1 == 0 && sheet.trim.left > 0) ? std::max<i64>(sheet.trim.left, t + bl) : 0;
    const i64 toff = (w.y1 == 0 && sheet.trim.top > 0) ? std::max<i64>(sheet.trim.top, t + bw) : 0;
    const i64 ul = w.length - loff, uw = w.width - toff;
    if (!(a <= ul && b <= uw) && !(can_turn && b <= ul && a <= uw))
      continue;
    const i64 rtrim = w.x2 == L ? sheet.trim.right : 0;
    const i64 btrim = w.y2 == W ? sheet.trim.bottom : 0;
    i64 avl = ul + t - rtrim, avw = uw + t - btrim;
    if (M > 0) {
      avl = std::min(avl, M);
      avw = std::min(avw, M);
    }
    auto grid = [](i64 room, i64 size) { return room > 0 ? room / size : 0; };
    i64 cu = grid(avl, a + t), ru = grid(avw, b + t), ct = grid(avl, b + t), rt = grid(avw, a + t);
    if (cu == 0 && rtrim == 0)
      cu = b <= uw ? 1 : 0;
    if (ru == 0 && btrim == 0)
      ru = a <= ul ? 1 : 0;
    if (ct == 0 && rtrim == 0)
      ct = a <= uw ? 1 : 0;
    if (rt == 0 && btrim == 0)
      rt = b <= ul ? 1 : 0;
    i64 s = std::max(cu * ru, can_turn ? ct * rt : 0);
    s = std::min(s, same_run);
    if (s <= 0 || s < best_size)
      continue;
    bool accepted_here = false;
    for (i64 size = s; size >= std::max<i64>(best_size, 1) && !accepted_here; --size) {
      if (size > divisors.covered)
        continue;
      bool accepted_size = false;
      for (const auto& pair : divisors.entries[static_cast<std::size_t>(size)]) {
        const i64 cols = pair.first, rows = pair.second;
        for (int turned = 0; turned < 2; ++turned) {
          i64 pa = a, pb = b;
          if (turned == 1) {
            const bool allowed = (!accepted_size || cand.twin == 1) && can_turn && a != b &&
                                 same_run <= cand.turnable_run[static_cast<std::size_t>(q)];
            if (!allowed || cols > ct || rows > rt)
              continue;
            std::swap(pa, pb);
          } else if (cols > cu || rows > ru) {
            continue;
          }
          const i64 block_l = cols * pa + (cols - 1) * t;
          const i64 block_w = rows * pb + (rows - 1) * t;
          // The block must lie inside the waste, clear of the margins and
          // far trims it will be placed against.
          if (loff + block_l + rtrim > w.length || toff + block_w + btrim > w.width)
            continue;
          t_rect_part block;
          block.length = static_cast<std::int32_t>(block_l);
          block.width = static_cast<std::int32_t>(block_w);
          if (!part_fits_in_waste(block, w, 0, sheet, parameters))
            continue;
          if (M > 0 && !((w.width <= M || w.length <= M) && block_l <= M && block_w <= M))
            continue;
          const t_split_choice rule = cand.selector == 1 ? split_rule_leftover(block_l, block_w, w.length, w.width, M)
                                                         : split_rule_by_bit(block_l, block_w, w.length, w.width, M,
                                                                             cand.split[static_cast<std::size_t>(p)]);
          // Areas are whole numbers: 0.01 only absorbs rounding.
          const double area = static_cast<double>(rect_area(w.length, w.width));
          const bool accept = chosen.waste < 0 || area < chosen.area - 0.01 ||
                              (std::fabs(area - chosen.area) <= 0.01 && rule.score > chosen.score);
          if (!accept)
            continue;
          chosen = {static_cast<int>(wi), area, rule.score, rule.bit, cols, rows, turned == 1, loff, toff};
          best_size = size;
          accepted_size = true;
        }
      }
      accepted_here = accepted_size;
    }
  }
  return chosen;
}

// Lays the chosen block's pieces (column by column, each a-by-b with one
// kerf between) from (bx, by), with the cuts between them.
void lay_block_pieces(t_block_candidate& cand, const std::vector<t_rect_part>& parts, int q,
                      const t_block_choice& chosen, i64 a, i64 b, i64 bx, i64 by, i64 t, t_block_layout& layout)
{
  const i64 block_w = chosen.rows * b + (chosen.rows - 1) * t;
  for (i64 i = 0; i < chosen.columns; ++i) {
    for (i64 j = 0; j < chosen.rows; ++j) {
      const int piece_position = cand.order[static_cast<std::size_t>(q + i * chosen.rows + j)];
      const t_rect_part& piece_part = parts[static_cast<std::size_t>(piece_position)];
      t_layout_piece piece;
      piece.x1 = static_cast<std::int32_t>(bx + i * (a + t));
      piece.y1 = static_cast<std::int32_t>(by + j * (b + t));
      piece.x2 = static_cast<std::int32_t>(piece.x1 + a);
      piece.y2 = static_cast<std::int32_t>(piece.y1 + b);
      piece.length = static_cast<std::int32_t>(a);
      piece.width = static_cast<std::int32_t>(b);
      piece.part_index = piece_position;
      piece.id = piece_part.id;
      piece.rotated =
          static_cast<std::uint8_t>((piece_part.rotated + cand.turn[static_cast<std::size_t>(piece_position)]) % 2);
      layout.pieces.push_back(piece);
      cand.placed[static_cast<std::size_t>(piece_position)] = 0;
      if (j + 1 < chosen.rows)
        layout.cuts.push_back(make_cut(piece.x1, piece.y2, piece.x2, piece.y2, t, 0, 1));
    }
    if (i + 1 < chosen.columns) {
      const i64 x = bx + i * (a + t) + a;
      layout.cuts.push_back(make_cut(x, by, x, by + block_w, t, 0, 1));
    }
  }
}

// Splits waste wi around the block that ends at (xr, yb). The first cut runs
// along the axis over the whole waste and splits off the next waste; the
// second closes the block's row and leaves the rest beside the block, which
// keeps wi. Split 0 runs the first cut along x, split 1 along y.
void split_waste_around_block(t_block_layout& layout, std::size_t wi, int split, i64 xr, i64 yb,
                              std::int64_t across_count, i64 t)
{
  const t_layout_waste w = layout.wastes[wi];
  const t_axis_view ax{split == 0};
  // No cut where the block already ends at the waste's edge; a cut that runs
  // off the sheet edge keeps only the material that is there.
  auto add_cut = [&](i64 beyond, t_layout_cut cut) {
    if (beyond <= -t)
      return -1;
    cut.thickness = static_cast<std::int32_t>(t + std::min<i64>(beyond, 0));
    layout.cuts.push_back(cut);
    return static_cast<int>(layout.cuts.size()) - 1;
  };
  const i64 block_end = split == 0 ? xr : yb, block_far = split == 0 ? yb : xr;
  t_layout_waste next = ax.waste(ax.lo(w), block_far + t, ax.hi(w), ax.across_hi(w));
  t_layout_waste rest = ax.waste(block_end + t, ax.across_lo(w), ax.hi(w), block_far);
  const int first_cut = add_cut(ax.across_extent(next),
                                ax.cut(ax.lo(w), block_far, ax.hi(w), block_far, t, static_cast<int>(across_count)));
  const int second_cut = add_cut(ax.extent(rest), ax.cut(block_end, ax.across_lo(w), block_end, block_far, t, 1));
  for (int s = 0; s < 4; ++s)
    next.link[s] = w.link[s];
  rest.link[ax.near()] = w.link[ax.near()];
  rest.link[ax.after()] = w.link[ax.after()];
  next.link[ax.near()] = first_cut;
  // Where the block ends at the waste's own edge no cut is made: the rest
  // keeps the cut that already bounds the waste there, or a later merge
  // would take that side for open and run a cut across it.
  rest.link[ax.far()] = first_cut >= 0 ? first_cut : w.link[ax.far()];
  rest.link[ax.before()] = second_cut;
  rest.last = w.last;
  next.last = static_cast<std::int32_t>(wi);
  layout.wastes[wi] = rest;
  layout.wastes.push_back(next);
}

}  // namespace

void build_block_layout(t_block_candidate& cand, const std::vector<t_rect_part>& parts, const t_rect_stock& sheet,
                        const t_divisor_table& divisors, const t_cut_parameters& parameters, t_block_layout& layout)
{
  const i64 L = cand.sheet_length, W = cand.sheet_width;
  const i64 t = std::max(parameters.cutter_thickness, 0);
  const i64 M = std::max(parameters.maximal_cut_length, 0);
  const int n = cand.piece_count;
  layout.pieces.clear();
  layout.cuts.clear();
  layout.wastes.clear();
  layout.wastes.push_back(make_waste(0, 0, L, W));
  cand.used_area = 0;
  cand.used_length = cand.used_width = 0;
  std::fill(cand.placed.begin(), cand.placed.end(), 255);

  int q = 0;
  while (q < n) {
    const int p = cand.order[static_cast<std::size_t>(q)];
    const t_rect_part& part = parts[static_cast<std::size_t>(p)];
    i64 a = 0, b = 0;
    laid_size(part, cand.turn[static_cast<std::size_t>(p)], a, b);
    const t_block_choice chosen = choose_block(cand, q, part, a, b, layout.wastes, sheet, divisors, parameters);
    if (chosen.waste < 0) {
      ++q;
      continue;
    }
    const i64 count = chosen.columns * chosen.rows;
    if (chosen.turned)
      for (i64 k = 0; k < count; ++k) {
        auto& bit = cand.turn[static_cast<std::size_t>(cand.order[static_cast<std::size_t>(q + k)])];
        bit = static_cast<std::uint8_t>(bit ^ 1U);
      }
    laid_size(part, cand.turn[static_cast<std::size_t>(p)], a, b);
    const i64 block_l = chosen.columns * a + (chosen.columns - 1) * t;
    const i64 block_w = chosen.rows * b + (chosen.rows - 1) * t;
    cand.used_area += static_cast<double>(a * b * count);

    const auto wi = static_cast<std::size_t>(chosen.waste);
    const t_layout_waste w = layout.wastes[wi];
    const i64 near_top = w.y1 == 0 ? sheet.trim.top : 0, far_bottom = w.y2 == W ? sheet.trim.bottom : 0;
    const i64 near_left = w.x1 == 0 ? sheet.trim.left : 0, far_right = w.x2 == L ? sheet.trim.right : 0;
    int split = chosen.split;
    if (w.width - near_top - far_bottom == block_w)
      split = 0;
    else if (w.length - near_left - far_right == block_l)
      split = 1;
    cand.split[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(split);
    cand.used_length = static_cast<std::int32_t>(std::max<i64>(cand.used_length, w.x1 + block_l));
    cand.used_width = static_cast<std::int32_t>(std::max<i64>(cand.used_width, w.y1 + block_w));

    const i64 bx = w.x1 + chosen.left_offset, by = w.y1 + chosen.top_offset;
    lay_block_pieces(cand, parts, q, chosen, a, b, bx, by, t, layout);
    // Margin strips against a near trim: closed by their own cut, too narrow
    // for any piece.
    if (chosen.left_offset > 0) {
      const i64 x = w.x1 + chosen.left_offset - t;
      layout.wastes.push_back(make_waste(w.x1, w.y1, x, by + block_w));
      layout.cuts.push_back(make_cut(x, w.y1, x, by + block_w, t, 2, 0));
    }
    if (chosen.top_offset > 0) {
      const i64 y = w.y1 + chosen.top_offset - t;
      layout.wastes.push_back(make_waste(bx, w.y1, bx + block_l, y));
      layout.cuts.push_back(make_cut(bx, y, bx + block_l, y, t, 3, 0));
    }
    split_waste_around_block(layout, wi, split, bx + block_l, by + block_w, split == 0 ? chosen.rows : chosen.columns,
                             t);
    const int sibling = w.last;
    // w sits beside its sibling along the direction of the second cut, N
    // along the direction of the first.
    if (!try_merge(layout.wastes, layout.cuts, static_cast<int>(wi), sibling, split == 1, t, M))
      try_merge(layout.wastes, layout.cuts, static_cast<int>(layout.wastes.size()) - 1, sibling, split == 0, t, M);
    q += static_cast<int>(count);
  }

  double total = 0;
  waste_statistics(layout.wastes, total, cand.area_max1, cand.area_max2, cand.area_max3);
  cand.waste_area = total;
  const double sheet_area = static_cast<double>(rect_area(cand.sheet_length, cand.sheet_width));
  cand.usage_percent = sheet_area > 0 ? 100.0 * cand.used_area / sheet_area : 0;
}

int compare_block_candidates(const t_block_candidate& a, const t_block_candidate& b)
{
  const double sheet = static_cast<double>(rect_area(a.sheet_length, a.sheet_width));
  if (int c = compare_with_tolerance(sheet - a.used_area, sheet - b.used_area, 0.01))
    return c;
  if (a.waste_type == 1) {
    std::int32_t x = 0, y = 0;
    if (a.sheet_length > a.sheet_width) {
      x = a.used_length;
      y = b.used_length;
    } else if (a.sheet_length < a.sheet_width) {
      x = a.used_width;
      y = b.used_width;
    } else {
      x = std::min(a.used_length, a.used_width);
      y = std::min(b.used_length, b.used_width);
    }
    if (x != y)
      return x < y ? -1 : 1;
  }
  if (int c = compare_with_tolerance(a.area_max1, b.area_max1, 0.01))
    return -c;
  if (int c = compare_with_tolerance(a.area_max2, b.area_max2, 0.01))
    return -c;
  if (int c = compare_with_tolerance(a.area_max3, b.area_max3, 0.01))
    return -c;
  return a.waste_count < b.waste_count ? -1 : (a.waste_count > b.waste_count ? 1 : 0);
}

namespace {

void compute_runs(t_block_candidate& cand, const std::vector<t_rect_part>& parts)
{
  compute_order_runs(cand.order, cand.turn, parts, cand.piece_count, cand.same_run, cand.turnable_run);
}

void prepare_candidate(t_block_candidate& cand, std::int32_t length, std::int32_t width, int n, std::int32_t capacity,
                       std::uint8_t waste_type)
{
  cand = t_block_candidate{};
  cand.sheet_length = length;
  cand.sheet_width = width;
  cand.piece_count = n;
  cand.capacity = capacity;
  cand.waste_type = waste_type;
  const auto size = static_cast<std::size_t>(n);
  cand.order.assign(size, 0);
  cand.turn.assign(size, 0);
  cand.placed.assign(size, 255);
  cand.split.assign(size, 0);
  cand.same_run.assign(size, 1);
  cand.turnable_run.assign(size, 1);
}

void initial_recipe(t_block_candidate& cand, int pair, int level, int sort_type, const std::atomic<bool>& stop,
                    const std::vector<t_rect_part>& parts, const t_rect_stock& sheet, t_random_generator& generator)
{
  const int n = cand.piece_count;
  cand.twin = 0;
  cand.selector = static_cast<std::uint8_t>(random_bit(generator));
  for (int p = 0; p < n; ++p) {
    const auto& part = parts[static_cast<std::size_t>(p)];
    if (pair >= 5)
      cand.turn[static_cast<std::size_t>(p)] = turnable(part) ? static_cast<std::uint8_t>(random_bit(generator)) : 0;
    else
      cand.turn[static_cast<std::size_t>(p)] = long_side_turn(part, sheet);
    cand.split[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(random_bit(generator));
  }
  for (int i = 0; i < n; ++i)
    cand.order[static_cast<std::size_t>(i)] = i;
  int kind = pair;
  if (pair == 0)
    kind = level == 1 ? sort_type : 0;
  if (pair >= 5) {
    shuffle_groups(parts, cand.order, n, generator, &stop);
  } else {
    sort_order_by_kind(kind, parts, cand.order, n);
  }
  compute_runs(cand, parts);
}

void mutate(t_block_candidate& cand, int child, double rate, const std::vector<t_rect_part>& parts,
            t_random_generator& generator)
{
  const int n = cand.piece_count;
  const int steps = mutation_steps(rate, n);
  for (int s = 0; s < steps; ++s) {
    // Only the later children move parts; the first ones keep the order of
    // their parents and try other turns and splits.
    mutation_step(cand.order, cand.turn, n, child > 9, parts, generator);
    cand.split[static_cast<std::size_t>(random_int(generator, 0, n - 1))] ^= 1U;
  }
  compute_runs(cand, parts);
}

}  // namespace

void run_block_search(t_block_search& search, t_strategy_sheet& result, const std::vector<t_rect_part>& parts,
                      const t_rect_stock& sheet, int sort_type, std::int32_t capacity, t_divisor_table& divisors,
                      const t_notification& progress)
{
  if (capacity == 0)
    return;
  const int n = static_cast<int>(parts.size());
  result.length = sheet.length;
  result.width = sheet.width;
  ensure_divisor_table(divisors, n);
  const int level = std::max(search.parameters.optimization_level, 1);
  const int population_size = 4 * level;
  const int elites = std::min(2 * level, 5);
  const auto waste_type = search.parameters.waste_type;
  std::vector<t_block_candidate> population(static_cast<std::size_t>(population_size));
  for (auto& cand : population)
    prepare_candidate(cand, sheet.length, sheet.width, n, capacity, waste_type);
  prepare_candidate(search.best, sheet.length, sheet.width, n, capacity, waste_type);
  search.best_layout = t_block_layout{};
  bool have_best = false;
  search.stop.store(false);

  t_random_generator generator;
  seed_random_generator(generator, search.parameters.random_seed, search.parameters.random_seed);
  for (int k = 0; k < level; ++k) {
    auto& first = population[static_cast<std::size_t>(2 * k)];
    initial_recipe(first, k, level, sort_type, search.stop, parts, sheet, generator);
    auto& second = population[static_cast<std::size_t>(2 * k + 1)];
    second = first;
    second.twin = 1;
    second.selector = static_cast<std::uint8_t>(random_bit(generator));
  }

  t_block_layout scratch;
  auto consider_best = [&](t_block_candidate& cand) {
    if (!have_best || compare_block_candidates(cand, search.best) < 0) {
      search.best = cand;
      std::swap(search.best_layout, scratch);
      have_best = true;
      return true;
    }
    return false;
  };
  auto build = [&](t_block_candidate& cand) {
    build_block_layout(cand, parts, sheet, divisors, search.parameters, scratch);
    drop_empty_wastes(scratch.wastes);
    cand.waste_count = static_cast<std::int32_t>(scratch.wastes.size());
  };
  // A stop during the first population leaves the candidates built so far.
  for (int i = 0; i < 2 * level && !search.stop.load(); ++i) {
    auto& cand = population[static_cast<std::size_t>(i)];
    build(cand);
    consider_best(cand);
  }
  progress.call();

  int without_improvement = 0;
  while (true) {
    if (search.best.waste_area <= 0.0001)
      break;
    progress.call();
    if (search.stop.load() || without_improvement >= search.no_improvement_limit)
      break;
    bool improved = false;
    for (int i = 0; i < 2 * level && !search.stop.load(); ++i) {
      auto& child = population[static_cast<std::size_t>(population_size - 1 - i)];
      child = population[static_cast<std::size_t>(i)];
      mutate(child, i, search.mutation_rate, parts, generator);
      build(child);
      if (consider_best(child))
        improved = true;
      if (i < elites && compare_block_candidates(child, population[static_cast<std::size_t>(i)]) < 0)
        population[static_cast<std::size_t>(i)] = child;
    }
    const int sorted = population_size - 2 * elites;
    if (sorted > 1)
      sort_records(population.data() + elites, sorted, [](const t_block_candidate& x, const t_block_candidate& y) {
        return -compare_block_candidates(x, y);
      });
    without_improvement = improved ? 0 : without_improvement + 1;
  }
  search.stop.store(true);

  take_best_candidate(result, search.best, search.best_layout, n, search.best.used_length, search.best.used_width);
}

void stop_block_search(t_block_search& search)
{
  search.stop.store(true);
}
