/*
 * Carries a staged layout from the sheet to its final records. The frame is made first; the
 * options are then listed for that frame, and strips hold indexes into that list, so strips mean
 * something only together with the frame and list they were built from. Strips come from a
 * sequence of moves or grow by single insertions, and emitting walks them once to place pieces,
 * cuts and waste. Sizes are worked out in 64-bit (u, v) along and across the strips; only the
 * emitter turns them back into x and y.
 */
#include "engines/rectangular/staged_layout.h"

#include <algorithm>

namespace {

using i64 = std::int64_t;

// Writes pieces, cuts and waste rectangles given in (u, v) in sheet
// coordinates.
class t_emitter {
public:
  t_emitter(const t_staged_frame& f, t_staged_sheet& out) : f_(f), out_(out) {}

  // A cut along u at v over [u1, u2]; its kerf narrowed to what is left
  // before `limit`, none when nothing is.
  void cut_along_u(i64 v, i64 u1, i64 u2, i64 limit, int level)
  {
    if (limit - v > 0)
      add_cut(u1, v, u2, v, std::min(f_.kerf, limit - v), level);
  }
  void cut_along_v(i64 u, i64 v1, i64 v2, i64 limit, int level)
  {
    if (limit - u > 0)
      add_cut(u, v1, u, v2, std::min(f_.kerf, limit - u), level);
  }
  // Where the material beyond a cut at p starts.
  i64 beyond(i64 p, i64 limit) const { return std::min(limit, p + f_.kerf); }
  void waste(i64 u1, i64 v1, i64 u2, i64 v2)
  {
    // Empty rectangles are dropped here, so callers pass what is left without checking, such as
    // the space above a stack that fills its strip.
    if (u2 <= u1 || v2 <= v1)
      return;
    t_layout_waste w;
    if (f_.transposed)
      set_layout_waste(w, i32(v1), i32(u1), i32(v2), i32(u2));
    else
      set_layout_waste(w, i32(u1), i32(v1), i32(u2), i32(v2));
    out_.wastes.push_back(w);
  }
  void piece(const t_staged_option& o, i64 u, i64 v)
  {
    t_staged_piece p;
    p.kind = o.kind;
    p.turned = o.turned;
    if (f_.transposed) {
      p.x1 = i32(v);
      p.y1 = i32(u);
      p.x2 = i32(v + o.b);
      p.y2 = i32(u + o.a);
    } else {
      p.x1 = i32(u);
      p.y1 = i32(v);
      p.x2 = i32(u + o.a);
      p.y2 = i32(v + o.b);
    }
    out_.pieces.push_back(p);
    out_.area += o.a * o.b;
  }

private:
  static std::int32_t i32(i64 v) { return static_cast<std::int32_t>(v); }
  void add_cut(i64 u1, i64 v1, i64 u2, i64 v2, i64 thickness, int level)
  {
    t_layout_cut c;
    c.x1 = i32(f_.transposed ? v1 : u1);
    c.y1 = i32(f_.transposed ? u1 : v1);
    c.x2 = i32(f_.transposed ? v2 : u2);
    c.y2 = i32(f_.transposed ? u2 : v2);
    c.thickness = i32(thickness);
    c.level = level;
    out_.cuts.push_back(c);
  }
  // Both are references, so the frame and the output sheet must outlive the emitter.
  const t_staged_frame& f_;
  t_staged_sheet& out_;
};

}  // namespace

t_staged_frame make_staged_frame(const t_rect_stock& sheet, const t_staged_settings& s, int direction)
{
  t_staged_frame f;
  // A direction other than 1 counts as 0.
  f.transposed = direction == 1;
  f.kerf = std::max(s.kerf, 0);
  const i64 break_x = std::max(s.break_length, 0), break_y = std::max(s.break_width, 0);
  f.U = f.transposed ? sheet.width : sheet.length;
  f.V = f.transposed ? sheet.length : sheet.width;
  const i64 near_u = f.transposed ? sheet.trim.top : sheet.trim.left;
  const i64 near_v = f.transposed ? sheet.trim.left : sheet.trim.top;
  f.fu = f.transposed ? sheet.trim.bottom : sheet.trim.right;
  f.fv = f.transposed ? sheet.trim.right : sheet.trim.bottom;
  f.bu = f.transposed ? break_y : break_x;
  f.bv = f.transposed ? break_x : break_y;
  // A near trim is cut off with a kerf, and what lies beyond that cut must
  // leave a usable break like any other remainder.
  f.mu = near_u > 0 ? std::max(near_u, f.kerf + f.bu) : 0;
  // With a trim of 10, a kerf of 4 and a break of 20 the margin is 24: the cut starts at 20 and
  // the kerf ends where the first strip begins. The margin is never below the kerf, so that cut
  // cannot start off the sheet.
  f.mv = near_v > 0 ? std::max(near_v, f.kerf + f.bv) : 0;
  // Can be zero or negative when the margins take up the sheet; the option list is then empty.
  f.lu = f.U - f.mu - f.fu;
  f.lv = f.V - f.mv - f.fv;
  return f;
}

// With kerf 4, break 20 and no far trim, remainders 0 to 4 and from 24 up pass, while 5 to 23
// fail. With a far trim of 10, 10 to 14 and from 24 up pass.
bool staged_remainder_ok(i64 r, i64 far, i64 kerf, i64 brk)
{
  if (r < far)
    return false;
  if (r >= std::max(kerf + brk, far))
    return true;
  return r - far <= kerf;
}

void list_staged_options(const std::vector<t_staged_kind>& kinds, const std::vector<std::uint8_t>& plain,
                         const std::vector<std::uint8_t>& turned, const t_staged_frame& f,
                         std::vector<t_staged_option>& options)
{
  options.clear();
  if (f.lu <= 0 || f.lv <= 0)
    return;
  // Both flag lists are read at each kind's index, so they must be at least as long as the kinds.
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const auto& kind = kinds[k];
    if (kind.length <= 0 || kind.width <= 0)
      continue;
    for (int t = 0; t < 2; ++t) {
      if (t == 0 ? plain[k] == 0 : turned[k] == 0)
        continue;
      // A square turned is the same piece again; it stays only when the plain way is not allowed.
      if (t == 1 && plain[k] != 0 && kind.length == kind.width)
        continue;
      const i64 ex = t != 0 ? kind.width : kind.length;
      const i64 ey = t != 0 ? kind.length : kind.width;
      // A transposed frame swaps the extents once more: a kind of 800 by 300, turned, has a = 800
      // and b = 300 there, as it has unturned on a plain frame.
      const i64 a = f.transposed ? ey : ex, b = f.transposed ? ex : ey;
      if (a > f.lu || b > f.lv)
        continue;
      options.push_back({static_cast<int>(k), static_cast<std::uint8_t>(t), a, b});
    }
  }
  // Stable, so options of equal size keep the order of their kinds and the indexes come out the
  // same on every run.
  std::stable_sort(options.begin(), options.end(), [](const t_staged_option& x, const t_staged_option& y) {
    return x.a != y.a ? x.a > y.a : x.b > y.b;
  });
}

void staged_strips_from_moves(const std::vector<std::pair<int, t_staged_move>>& moves, t_staged_strips& strips)
{
  strips.clear();
  for (const auto& [j, move] : moves) {
    // The first move opens a strip whatever it says, so back() below always has something to
    // return. A new sheet is treated as a new strip, so the moves should be those of one sheet.
    if (strips.empty() || move == t_staged_move::new_strip || move == t_staged_move::new_sheet)
      strips.push_back({{t_staged_stack{{j}}}});
    else if (move == t_staged_move::new_stack)
      strips.back().stacks.push_back({{j}});
    else
      strips.back().stacks.back().options.push_back(j);
  }
}

namespace {

// Measures stacks and strips from their options. Stacks and strips must not be empty, as the first
// entry sets the size.
struct t_sizes {
  const t_staged_frame& f;
  const std::vector<t_staged_option>& options;
  const t_staged_option& option(int j) const { return options[static_cast<std::size_t>(j)]; }
  i64 width(const t_staged_stack& stack) const { return option(stack.options.front()).a; }
  i64 height(const t_staged_stack& stack) const
  {
    // Starting one kerf below zero counts kerfs only between pieces: 300 and 200 with a kerf of 4
    // give 504.
    i64 h = -f.kerf;
    for (const int j : stack.options)
      h += f.kerf + option(j).b;
    return h;
  }
  i64 height(const t_staged_strip& strip) const { return height(strip.stacks.front()); }
  // Extent of the strip's stacks along it, and of the strips across the sheet.
  i64 length(const t_staged_strip& strip) const
  {
    i64 u = -f.kerf;
    for (const auto& stack : strip.stacks)
      u += f.kerf + width(stack);
    return u;
  }
  i64 depth(const t_staged_strips& strips) const
  {
    i64 v = -f.kerf;
    for (const auto& strip : strips)
      v += f.kerf + height(strip);
    return v;
  }
};

}  // namespace

// Replaces what the output held and takes the strips as valid without checking them. Cuts follow
// the stages: level 0 between strips, 1 between stacks, 2 between pieces of a stack, 3 to trim a
// piece to its width.
void emit_staged_strips(const t_staged_frame& f, const std::vector<t_staged_option>& options,
                        const t_staged_strips& strips, t_staged_sheet& out)
{
  out = t_staged_sheet{};
  const t_sizes sizes{f, options};
  t_emitter e(f, out);
  const i64 U = f.U, V = f.V, k = f.kerf;
  if (strips.empty()) {
    e.waste(0, 0, U, V);
    return;
  }
  if (f.mv > 0) {
    e.cut_along_u(f.mv - k, 0, U, V, 0);
    e.waste(0, 0, U, f.mv - k);
  }
  // vs is where the next strip would start after a full kerf and may pass the sheet edge; v_free
  // is held to the edge and bounds the last waste. With V = 1000, a strip ending at 998 and a kerf
  // of 4 they are 1002 and 1000.
  i64 vs = f.mv, v_free = f.mv;
  for (const auto& strip : strips) {
    const i64 ve = vs + sizes.height(strip);
    if (f.mu > 0) {
      e.cut_along_v(f.mu - k, vs, ve, U, 1);
      e.waste(0, vs, f.mu - k, ve);
    }
    i64 us = f.mu, u_free = f.mu;
    for (const auto& stack : strip.stacks) {
      const i64 w = sizes.width(stack), ue = us + w;
      i64 pv = vs, v_stack = vs;
      for (const int j : stack.options) {
        const auto& o = sizes.option(j);
        e.piece(o, us, pv);
        e.cut_along_u(pv + o.b, us, ue, ve, 2);
        if (o.a < w) {
          e.cut_along_v(us + o.a, pv, pv + o.b, ue, 3);
          e.waste(e.beyond(us + o.a, ue), pv, ue, pv + o.b);
        }
        v_stack = e.beyond(pv + o.b, ve);
        pv += o.b + k;
      }
      e.waste(us, v_stack, ue, ve);
      e.cut_along_v(ue, vs, ve, U, 1);
      u_free = e.beyond(ue, U);
      us = ue + k;
    }
    // Runs to the sheet edge, so the far trim is part of this waste and gets no cut of its own.
    e.waste(u_free, vs, U, ve);
    e.cut_along_u(ve, 0, U, V, 0);
    v_free = e.beyond(ve, V);
    vs = ve + k;
  }
  e.waste(0, v_free, U, V);
}

// Tries each place the piece could go, scores it by the free area there and changes the strips
// only after all are compared; on false they are untouched.
bool insert_staged_piece(const t_staged_frame& f, const std::vector<t_staged_option>& options,
                         const t_staged_settings& s, t_staged_strips& strips, int j)
{
  const t_sizes sizes{f, options};
  const auto& o = sizes.option(j);
  auto trim_ok = [&](i64 r, i64 brk) {
    return (s.trim_tolerance < 0 || r <= s.trim_tolerance) && staged_remainder_ok(r, 0, f.kerf, brk);
  };
  const i64 depth = sizes.depth(strips);
  // The smallest free rectangle that takes the piece: its area and where.
  i64 best_area = -1;
  std::size_t best_strip = 0, best_stack = 0;
  int best_kind = -1;  // 0 onto a stack, 1 a new stack, 2 a new strip
  auto offer = [&](i64 area, int kind, std::size_t strip, std::size_t stack) {
    // Strictly smaller, so on a tie the earliest place offered stays.
    if (best_area < 0 || area < best_area) {
      best_area = area;
      best_kind = kind;
      best_strip = strip;
      best_stack = stack;
    }
  };
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const auto& strip = strips[i];
    const i64 h = sizes.height(strip);
    for (std::size_t t = 0; s.stages >= 3 && t < strip.stacks.size(); ++t) {
      const auto& stack = strip.stacks[t];
      const i64 w = sizes.width(stack), sh = sizes.height(stack);
      if (o.a > w || !trim_ok(w - o.a, f.bu))
        continue;
      // A 200 piece on a first stack of 300 with a kerf of 4 grows the strip to 504, so the depth
      // rises by 204.
      const i64 grown = sh + f.kerf + o.b;
      if (t == 0) {
        // The strip grows with its first stack; the strips after it move.
        if (depth + grown - h > f.lv || !staged_remainder_ok(f.lv - (depth + grown - h) + f.fv, f.fv, f.kerf, f.bv))
          continue;
        bool others_ok = true;
        // A higher strip leaves more above its other stacks, and a remainder that was a sliver may
        // become too large for the kerf yet too small for a break.
        for (std::size_t r = 1; r < strip.stacks.size() && others_ok; ++r)
          others_ok = staged_remainder_ok(grown - sizes.height(strip.stacks[r]), 0, f.kerf, f.bv);
        if (!others_ok)
          continue;
        offer(w * (f.lv - depth), 0, i, t);
      } else {
        // Other stacks must stay within the strip's height, which the first stack sets.
        if (grown > h || !staged_remainder_ok(h - grown, 0, f.kerf, f.bv))
          continue;
        offer(w * (h - sh), 0, i, t);
      }
    }
    const i64 u = sizes.length(strip) + f.kerf;
    // The far trim is added back because the remainder rule measures up to the sheet edge. What is
    // left above the piece is a plain remainder with three stages, but with two it is trimmed off
    // and falls under the tolerance.
    if (o.a <= f.lu - u && o.b <= h && staged_remainder_ok(f.lu - (u + o.a) + f.fu, f.fu, f.kerf, f.bu) &&
        (s.stages >= 3 ? staged_remainder_ok(h - o.b, 0, f.kerf, f.bv) : trim_ok(h - o.b, f.bv)))
      offer((f.lu - u) * h, 1, i, strip.stacks.size());
  }
  const i64 v = strips.empty() ? 0 : depth + f.kerf;
  if (o.a <= f.lu && o.b <= f.lv - v && staged_remainder_ok(f.lv - (v + o.b) + f.fv, f.fv, f.kerf, f.bv) &&
      staged_remainder_ok(f.lu - o.a + f.fu, f.fu, f.kerf, f.bu))
    offer(f.lu * (f.lv - v), 2, strips.size(), 0);
  if (best_kind < 0)
    return false;
  // Goes last in the stack, so the first piece still sets the width.
  if (best_kind == 0)
    strips[best_strip].stacks[best_stack].options.push_back(j);
  else if (best_kind == 1)
    strips[best_strip].stacks.push_back({{j}});
  else
    strips.push_back({{t_staged_stack{{j}}}});
  return true;
}
