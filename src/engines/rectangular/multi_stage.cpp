/*
 * Two greedy decoders turn an order of parts, each with a turn bit, into a staged cutting layout:
 * one lays rows, columns or single pieces, the other lays whole grids. Both run through the same
 * loop, which scans every free rectangle for the best block, lays it, and replaces the rectangle
 * by what the cuts leave over. The level and flag of a free rectangle carry the stage state from
 * one block to the next, so each laying step must set them to match what the scans test. A
 * population search mutates orders and turns, decodes each candidate and keeps the best together
 * with its layout. A separate routine sorts finished cuts so that each starts and ends on lines
 * already cut.
 */
#include "engines/rectangular/multi_stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engines/rectangular/rect_fit.h"
#include "engines/rectangular/rect_orders.h"
#include "foundation/compare.h"

namespace {

using i64 = std::int64_t;

// Only 1 lays the first stage along y; any other value is taken as 0, so
// that no first direction leaves every sheet empty.
int effective_direction(std::uint8_t first_direction)
{
  return first_direction == 1 ? 1 : 0;
}

// Flag of a rectangle that continues a stack of the last stage beyond its
// block: it takes further pieces one behind the other along the stack, each
// no wider than the stack and trimmed to size.
constexpr int stack_continuation = 2;

// The result can be empty, or have its near corner past its far one, when a block and its kerf
// reach the far edge. Length and width must therefore be tested wherever an empty rectangle would
// matter.
t_layout_waste staged_waste(i64 x1, i64 y1, i64 x2, i64 y2, int level, int flag)
{
  t_layout_waste w;
  set_layout_waste(w, static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1), static_cast<std::int32_t>(x2),
                   static_cast<std::int32_t>(y2));
  w.level = level;
  w.flag = static_cast<std::uint8_t>(flag);
  for (auto& link : w.link)
    link = -1;
  w.last = -1;
  return w;
}

// The coordinates name the near side of the cut, and the thickness extends towards larger x or y.
// A horizontal cut at y 20 with thickness 4 leaves the next strip starting at 24.
t_layout_cut staged_cut(i64 x1, i64 y1, i64 x2, i64 y2, i64 thickness, int level)
{
  t_layout_cut c;
  c.x1 = static_cast<std::int32_t>(x1);
  c.y1 = static_cast<std::int32_t>(y1);
  c.x2 = static_cast<std::int32_t>(x2);
  c.y2 = static_cast<std::int32_t>(y2);
  c.thickness = static_cast<std::int32_t>(thickness);
  c.level = level;
  return c;
}

// The best block so far for one order position, carried across the scans of all free rectangles.
// An index of -1 means none was found yet. The count also serves as a lower bound: later scans
// skip any block with fewer pieces.
struct t_fit_best {
  int index = -1;
  double r = 0;
  double area = 0;
  i64 count = 0;
  i64 rows = 0, columns = 0;
  bool turned = false;
  i64 sx = 0, sy = 0;
};

// Smallest rectangle first; on equal areas the larger leftover measure.
bool choose_best_fit_waste(const t_layout_waste& w, i64 bx, i64 by, i64 maxcut, t_fit_best& best)
{
  // The a value assumes the first cut runs the full length, b that it runs the full width; each is
  // the larger of the two remainders. For a 100 x 60 rectangle and a 40 x 20 block, a is max(4000,
  // 1200) = 4000 and b is max(1600, 3600) = 3600, so r is 4000.
  const i64 dw = w.length, fw = w.width;
  const double a = static_cast<double>(std::max((fw - by) * dw, by * (dw - bx)));
  const double b = static_cast<double>(std::max(bx * (fw - by), fw * (dw - bx)));
  double r = std::max(a, b);
  // A cut limit shorter than the width rules out the full-width cut, so only a counts; a limit
  // shorter than just the length leaves only b.
  if (maxcut != 0) {
    if (maxcut < fw)
      r = a;
    else if (maxcut < dw)
      r = b;
  }
  const double area = static_cast<double>(dw * fw);
  // The first block offered is taken whatever its area. On equal areas a tie in r keeps the
  // earlier block, so the order of the free rectangles matters.
  if (best.index >= 0) {
    const int c = compare_with_tolerance(best.area, area, 0.01);
    if (c < 0 || (c == 0 && !(best.r < r)))
      return false;
  }
  // Only the measure and the area are stored here. A true result must be followed at once by
  // record_block, or the index and the area would belong to different rectangles.
  best.r = r;
  best.area = area;
  return true;
}

// The sheet and the parameters in the form both decoders read, fixed for one decode. The two
// pointers refer to the caller's objects, which must outlive it.
struct t_decoder_context {
  i64 L, W, kerf, mbw, mbl, s, tol, maxcut;
  bool same_size;
  int fd;
  const t_rect_stock* sheet;
  const t_cut_parameters* parameters;
};

t_decoder_context make_context(const t_multi_stage_candidate& cand, const t_rect_stock& sheet,
                               const t_cut_parameters& p)
{
  // The values are matched to the fields by position, and most are of one integer type, so a field
  // moved in the struct must be moved here too or two settings swap silently. Negative settings
  // count as 0, and there is always at least one stage.
  return {cand.sheet_length,
          cand.sheet_width,
          std::max(p.cutter_thickness, 0),
          std::max(p.minimal_break_width, 0),
          std::max(p.minimal_break_length_2d, 0),
          std::max(p.number_of_stages, 1),
          std::max(p.size_tolerance, 0),
          std::max(p.maximal_cut_length, 0),
          p.only_pieces_of_the_same_size_in_a_strip != 0,
          effective_direction(cand.first_direction),
          &sheet,
          &p};
}

// Space a block must leave free inside a rectangle: xm and ym at the near sides, fx and fy at the
// far ones. All are 0 for a rectangle that does not touch the sheet's edges.
struct t_margins {
  i64 xm, ym, fx, fy;
};

t_margins margins_of(const t_decoder_context& c, const t_layout_waste& w)
{
  const auto& trim = c.sheet->trim;
  t_margins m;
  // The near margin must hold a strip of at least the minimal break size plus the cut that frees
  // it. With a left trim of 5, a kerf of 4 and a break length of 20, blocks start at 24 and the
  // strip covers 0 to 20. A trim of 0 gives no margin, whatever the break size.
  m.xm = (w.x1 == 0 && trim.left != 0) ? std::max<i64>(trim.left, c.kerf + c.mbl) : 0;
  m.ym = (w.y1 == 0 && trim.top != 0) ? std::max<i64>(trim.top, c.kerf + c.mbw) : 0;
  m.fx = w.x2 == c.L ? trim.right : 0;
  m.fy = w.y2 == c.W ? trim.bottom : 0;
  return m;
}

bool last_stage(const t_decoder_context& c, const t_layout_waste& w)
{
  // With two stages the flag decides, with more the level does: for three stages every rectangle
  // from level 1 on counts as last. The scans use this to decide where the same-size rule for
  // strips applies.
  return c.s == 1 || (c.s == 2 && w.flag == 1) || (c.s > 2 && c.s <= w.level + 2);
}

// The block must fit the rectangle by the fit test and also lie inside it at
// its real corner, clear of the near margin and of the far trims: the fit
// test alone subtracts only the raw near trim.
bool block_fits(const t_decoder_context& c, const t_layout_waste& w, const t_margins& m, i64 bx, i64 by)
{
  if (w.x1 + m.xm + bx + m.fx > w.x2 || w.y1 + m.ym + by + m.fy > w.y2)
    return false;
  // The whole block is tested as if it were one part. Its sizes are already the laid ones, so the
  // turn passed is 0.
  t_rect_part block;
  block.length = static_cast<std::int32_t>(bx);
  block.width = static_cast<std::int32_t>(by);
  return part_fits_in_waste(block, w, 0, *c.sheet, *c.parameters);
}

i64 grid(i64 room, i64 size)
{
  // Callers add one kerf to the room because n pieces need only n - 1 gaps: a room of 100 with
  // pieces of 30 and a kerf of 4 gives 104 / 34 = 3, and 3 * 30 + 2 * 4 = 98 fits. A margin larger
  // than the room gives 0.
  return room > 0 && size > 0 ? room / size : 0;
}

// Space_beyond is what remains past the full kerf and may be negative. If a block ends at 98 in a
// rectangle ending at 100 and the kerf is 4, the space is -2 and the cut is 2 thick; if it ends at
// 100, the space is -4 and no cut is made.
void add_narrowed_cut(std::vector<t_layout_cut>& cuts, t_layout_cut cut, i64 space_beyond, i64 kerf)
{
  if (space_beyond <= -kerf)
    return;
  cut.thickness = static_cast<std::int32_t>(kerf + std::min<i64>(space_beyond, 0));
  cuts.push_back(cut);
}

void write_piece(t_block_layout& layout, t_multi_stage_candidate& cand, const std::vector<t_rect_part>& parts, int k,
                 i64 x, i64 y, i64 d, i64 e)
{
  const auto& part = parts[static_cast<std::size_t>(k)];
  t_layout_piece piece;
  piece.x1 = static_cast<std::int32_t>(x);
  piece.y1 = static_cast<std::int32_t>(y);
  piece.x2 = static_cast<std::int32_t>(x + d);
  piece.y2 = static_cast<std::int32_t>(y + e);
  piece.length = static_cast<std::int32_t>(d);
  piece.width = static_cast<std::int32_t>(e);
  // The part may already be rotated in the list, so the two turns cancel when both are set.
  piece.rotated = static_cast<std::uint8_t>((part.rotated + cand.turn[static_cast<std::size_t>(k)]) % 2);
  piece.part_index = k;
  piece.id = part.id;
  layout.pieces.push_back(piece);
  // This is the only mark that the part was laid; start_decode sets all of them back to 255, and a
  // part no rectangle takes keeps that value.
  cand.placed[static_cast<std::size_t>(k)] = 0;
}

// The same layout object serves one candidate after another, so everything a decode adds to must
// be reset here, the running area and extents included.
void start_decode(t_multi_stage_candidate& cand, t_block_layout& layout)
{
  layout.pieces.clear();
  layout.cuts.clear();
  layout.wastes.clear();
  // Level 0 with flag 0 marks a rectangle from which no strip was cut yet; the scans give such a
  // rectangle their widest choice of blocks.
  layout.wastes.push_back(staged_waste(0, 0, cand.sheet_length, cand.sheet_width, 0, 0));
  cand.used_area = 0;
  cand.x_extent = cand.y_extent = 0;
  std::fill(cand.placed.begin(), cand.placed.end(), 255);
}

void finish_decode(t_multi_stage_candidate& cand, t_block_layout& layout)
{
  // These figures are the tie breakers of compare_multi_stage_candidates, so they must be computed
  // after the last block is laid.
  waste_statistics(layout.wastes, cand.waste_area, cand.area_max1, cand.area_max2, cand.area_max3);
}

void flip_block(t_multi_stage_candidate& cand, int p, i64 count)
{
  // The turn is written into the candidate itself, so a mutated copy starts from the turns its
  // parent was really laid with. The count never exceeds the run of equal pieces at p, which keeps
  // p + q inside the order.
  for (i64 q = 0; q < count; ++q) {
    auto& bit = cand.turn[static_cast<std::size_t>(cand.order[static_cast<std::size_t>(p + q)])];
    bit = static_cast<std::uint8_t>(bit ^ 1U);
  }
}

// The piece at one order position as the decoders see it: its part, its
// laid size and whether its run may be turned as a block.
struct t_next_piece {
  int position = 0;  // in the order
  int k = 0;         // in the part list
  const t_rect_part* part = nullptr;
  i64 d = 0, e = 0;
  bool may_turn = false;
};

// Whether the piece could enter w at all, in its turn or (when it may turn)
// the other way, with w reaching past the margins of the sheet's near edges.
bool piece_may_enter(const t_decoder_context& c, const t_multi_stage_candidate& cand, const t_layout_waste& w,
                     const t_next_piece& piece, t_margins& m)
{
  // The margins are handed back to the caller, which goes on to use them for the block sizes.
  m = margins_of(c, w);
  // A rectangle that ends before its own near margin has no room at all, so the fit tests are not
  // needed.
  if (w.x2 < (w.x1 == 0 ? m.xm : w.x1) || w.y2 < (w.y1 == 0 ? m.ym : w.y1))
    return false;
  const auto turn = cand.turn[static_cast<std::size_t>(piece.k)];
  return part_fits_in_waste(*piece.part, w, turn, *c.sheet, *c.parameters) ||
         (turnable(*piece.part) && part_fits_in_waste(*piece.part, w, 1 - turn, *c.sheet, *c.parameters));
}

// Keeps a block of rows x columns in waste wi, placed inside its margins,
// as the best so far.
void record_block(t_fit_best& best, int wi, i64 rows, i64 columns, bool turned, const t_layout_waste& w,
                  const t_margins& m)
{
  best.index = wi;
  best.rows = rows;
  best.columns = columns;
  best.count = rows * columns;
  best.turned = turned;
  best.sx = w.x1 + m.xm;
  best.sy = w.y1 + m.ym;
}

// The loop both decoders share: the piece at each order position looks for
// the best block of its kind over every free rectangle (`scan`), the block
// found is laid in its turn (`lay`) and the order moves past its pieces; a
// piece no rectangle takes is left out.
template <typename t_scan, typename t_lay>
void decode_in_order(t_multi_stage_candidate& cand, const std::vector<t_rect_part>& parts, const t_decoder_context& c,
                     t_block_layout& layout, t_scan scan, t_lay lay)
{
  start_decode(cand, layout);
  int p = 0;
  while (p < cand.piece_count) {
    t_next_piece piece;
    piece.position = p;
    piece.k = cand.order[static_cast<std::size_t>(p)];
    piece.part = &parts[static_cast<std::size_t>(piece.k)];
    laid_size(*piece.part, cand.turn[static_cast<std::size_t>(piece.k)], piece.d, piece.e);
    // A square gains nothing from turning. The run lengths are compared because a block is turned
    // as a whole, up to same_run pieces at once.
    piece.may_turn = turnable(*piece.part) && piece.part->length != piece.part->width &&
                     cand.same_run[static_cast<std::size_t>(p)] <= cand.twin_run[static_cast<std::size_t>(p)];
    t_fit_best best;
    best.area = static_cast<double>(c.L * c.W);
    for (std::size_t wi = 0; wi < layout.wastes.size(); ++wi)
      scan(static_cast<int>(wi), layout.wastes[wi], piece, best);
    // Only this one position is passed over; the next piece gets its own scan even if it is of the
    // same kind.
    if (best.index < 0) {
      ++p;
      continue;
    }
    const i64 count = best.rows * best.columns;
    if (best.turned)
      flip_block(cand, p, count);
    // The sizes read before the scan are out of date once the block has been flipped, so they are
    // read again before the area is added and the pieces are laid.
    laid_size(*piece.part, cand.turn[static_cast<std::size_t>(piece.k)], piece.d, piece.e);
    cand.used_area += static_cast<double>(piece.d * piece.e * count);
    lay(piece, best);
    // A recorded block has at least one row and one column, so the position always advances and
    // the loop ends.
    p += static_cast<int>(count);
  }
  finish_decode(cand, layout);
}

// Single-piece strips: a block is one row (or column) of pieces along the
// stage's direction in a fresh rectangle, one piece elsewhere.
void scan_for_single_piece_strip(const t_decoder_context& c, const t_multi_stage_candidate& cand, int wi,
                                 const t_layout_waste& w, const t_next_piece& piece, t_fit_best& best)
{
  const bool fresh = w.level == 0 && w.flag == 0;
  // With one stage only an uncut rectangle is used. Otherwise the level must leave a stage to cut:
  // two stages allow level 0, three allow levels 0 and 1.
  if (c.s == 1 ? !fresh : !(w.level + 1 < c.s))
    return;
  t_margins m;
  if (!piece_may_enter(c, cand, w, piece, m))
    return;
  const i64 d = piece.d, e = piece.e;
  // The direction alternates with the level: 0 lines pieces up along x, 1 along y.
  const int parity = static_cast<int>((c.fd + w.level) % 2);
  i64 nx = 1, ny = 1, nxr = 1, nyr = 1;
  // Only a fresh rectangle takes a whole line of pieces. Elsewhere all four counts stay at 1, so
  // the block is a single piece.
  if (fresh) {
    if (parity == 0) {
      const i64 avail = w.length - m.xm + c.kerf - m.fx;
      nx = grid(avail, d + c.kerf);
      nxr = grid(avail, e + c.kerf);
    } else {
      const i64 avail = w.width - m.ym + c.kerf - m.fy;
      ny = grid(avail, e + c.kerf);
      nyr = grid(avail, d + c.kerf);
    }
  }
  // The limit is an upper bound over both turns; the loop below checks the turn actually tried.
  // Pieces past the run are of another kind and cannot join the block.
  const i64 limit = std::min<i64>(parity == 0 ? std::max(nx, nxr) : std::max(ny, nyr),
                                  cand.same_run[static_cast<std::size_t>(piece.position)]);
  if (limit <= 0 || limit < best.count)
    return;
  bool done = false;
  // The longest line is tried first, and best.count ends the loop early, because a shorter line
  // than the one already held is not wanted.
  for (i64 count = limit; count >= 1 && count >= best.count && !done; --count) {
    for (int variant = 0; variant < 2 && !done; ++variant) {
      const bool turned = variant == 1;
      if (turned && !piece.may_turn)
        continue;
      const i64 pd = turned ? e : d, pe = turned ? d : e;
      const i64 available = parity == 0 ? (turned ? nxr : nx) : (turned ? nyr : ny);
      if (available < count)
        continue;
      const i64 bx = parity == 0 ? count * pd + (count - 1) * c.kerf : pd;
      const i64 by = parity == 0 ? pe : count * pe + (count - 1) * c.kerf;
      // With strips of one size required, the block must fill the strip across within the
      // tolerance: a 20 deep piece is refused in a 25 deep strip when the tolerance is 3.
      if (last_stage(c, w) && c.same_size &&
          (parity == 0 ? std::llabs(w.width - by) : std::llabs(w.length - bx)) > c.tol)
        continue;
      if (!block_fits(c, w, m, bx, by))
        continue;
      // The strip is freed by a cut along the whole rectangle in the stage's direction, so that
      // side must not exceed the longest cut.
      if (c.maxcut != 0 && c.maxcut < (parity == 0 ? w.length : w.width))
        continue;
      if (!choose_best_fit_waste(w, bx, by, c.maxcut, best))
        continue;
      record_block(best, wi, parity == 0 ? 1 : count, parity == 0 ? count : 1, turned, w, m);
      // The twin of a pair also weighs the turned block of this count.
      if (turned || cand.pair == 0)
        done = true;
    }
    // Once this rectangle holds the best block, shorter lines in it are not looked at.
    if (best.index == wi)
      done = true;
  }
}

void lay_single_piece_strip(const t_decoder_context& c, t_multi_stage_candidate& cand,
                            const std::vector<t_rect_part>& parts, int p, i64 d, i64 e, const t_fit_best& best,
                            t_block_layout& layout)
{
  const i64 count = best.rows * best.columns;
  const auto wi = static_cast<std::size_t>(best.index);
  // A copy, because the entry is overwritten and the list grows below.
  t_layout_waste w = layout.wastes[wi];
  const auto m = margins_of(c, w);
  const bool fresh = w.level == 0 && w.flag == 0;
  const int parity = static_cast<int>((c.fd + w.level) % 2);
  const i64 sx = best.sx, sy = best.sy;
  const i64 bx = best.columns * d + (best.columns - 1) * c.kerf;
  const i64 by = best.rows * e + (best.rows - 1) * c.kerf;
  for (i64 i = 0; i < count; ++i) {
    const int q = cand.order[static_cast<std::size_t>(p + i)];
    // Outside a fresh rectangle the count is 1, so both branches would write the same place.
    if (parity == 0 || !fresh)
      write_piece(layout, cand, parts, q, sx + i * (d + c.kerf), sy, d, e);
    else
      write_piece(layout, cand, parts, q, sx, sy + i * (e + c.kerf), d, e);
  }
  t_layout_waste next;
  bool next_kept = false;
  int left_level = 1, top_level = 2;
  if (fresh && c.fd == 0) {
    // The cuts between the pieces are as deep as the row, while the one after the last piece
    // starts at the rectangle's edge and so also passes the near margin. With pieces of 30 and a
    // kerf of 4 they fall at 30, 64 and 98.
    for (i64 i = 0; i < count; ++i) {
      const i64 x = sx + (i + 1) * d + i * c.kerf;
      if (x >= w.x2)
        continue;
      if (i + 1 < count)
        layout.cuts.push_back(staged_cut(x, sy, x, sy + e, c.kerf, 1));
      else
        add_narrowed_cut(layout.cuts, staged_cut(x, w.y1, x, sy + e, c.kerf, 1), w.x2 - x - c.kerf, c.kerf);
    }
    add_narrowed_cut(layout.cuts, staged_cut(w.x1, sy + e, w.x2, sy + e, c.kerf, 0), w.y2 - (sy + e) - c.kerf, c.kerf);
    // The part beyond the full-length cut is fresh again and can start a new first-stage strip.
    // What is left of this strip gets flag 1, so it takes one piece at a time from now on.
    next = staged_waste(w.x1, sy + e + c.kerf, w.x2, w.y2, 0, 0);
    w = staged_waste(sx + bx + c.kerf, w.y1, w.x2, sy + e, 0, 1);
  } else if (fresh) {
    left_level = 2;
    top_level = 3;
    for (i64 i = 0; i < count; ++i) {
      const i64 y = sy + (i + 1) * e + i * c.kerf;
      if (y >= w.y2)
        continue;
      if (i + 1 < count)
        layout.cuts.push_back(staged_cut(sx, y, sx + d, y, c.kerf, 1));
      else
        add_narrowed_cut(layout.cuts, staged_cut(w.x1, y, sx + d, y, c.kerf, 1), w.y2 - y - c.kerf, c.kerf);
    }
    add_narrowed_cut(layout.cuts, staged_cut(sx + d, w.y1, sx + d, w.y2, c.kerf, 0), w.x2 - (sx + d) - c.kerf, c.kerf);
    next = staged_waste(sx + d + c.kerf, w.y1, w.x2, w.y2, 0, 0);
    w = staged_waste(w.x1, sy + by + c.kerf, sx + d, w.y2, 0, 1);
  } else if (parity == 0) {
    // The piece gets a column of its own. The room behind it in that column goes one level deeper,
    // where the direction changes, and the rest of the strip beside it keeps its level.
    const int level = w.level;
    const i64 x = sx + d;
    if (x < w.x2)
      add_narrowed_cut(layout.cuts, staged_cut(x, w.y1, x, w.y2, c.kerf, level + 1), w.x2 - x - c.kerf, c.kerf);
    next = staged_waste(w.x1, sy + e + c.kerf, sx + d, w.y2, level + 1, 1);
    add_narrowed_cut(layout.cuts, staged_cut(w.x1, sy + e, sx + d, sy + e, c.kerf, level + 2), w.y2 - (sy + e) - c.kerf,
                     c.kerf);
    w = staged_waste(sx + d + c.kerf, w.y1, w.x2, w.y2, level, 1);
  } else {
    left_level = 2;
    top_level = 1;
    // The same step with x and y exchanged: the room beside the piece goes one level deeper and
    // the rest of the strip behind it keeps its level.
    const int level = w.level;
    const i64 y = sy + e;
    if (y < w.y2)
      add_narrowed_cut(layout.cuts, staged_cut(w.x1, y, w.x2, y, c.kerf, level + 1), w.y2 - y - c.kerf, c.kerf);
    next = staged_waste(sx + d + c.kerf, w.y1, w.x2, sy + e, level + 1, 1);
    add_narrowed_cut(layout.cuts, staged_cut(sx + d, w.y1, sx + d, sy + e, c.kerf, level + 2), w.x2 - (sx + d) - c.kerf,
                     c.kerf);
    w = staged_waste(w.x1, sy + e + c.kerf, w.x2, w.y2, level, 1);
  }
  // The near corner is kept because w now describes the remainder, while the margin strips below
  // start from the old corner.
  const t_layout_waste original = layout.wastes[wi];
  layout.wastes[wi] = w;
  next_kept = next.length > 0 && next.width > 0;
  std::size_t next_index = 0;
  if (next_kept) {
    // The index is remembered because margin strips may be pushed behind this entry before the
    // swap.
    next_index = layout.wastes.size();
    layout.wastes.push_back(next);
  }
  if (m.xm > 0) {
    const i64 x = m.xm - c.kerf;
    // The strip is listed as waste, but no piece can enter it: it still starts at the sheet's
    // edge, so margins_of gives it the same margin, which is at least as long as the strip itself.
    layout.wastes.push_back(staged_waste(original.x1, original.y1, x, sy + by, 0, 0));
    layout.cuts.push_back(staged_cut(x, original.y1, x, sy + by, c.kerf, left_level));
  }
  if (m.ym > 0) {
    const i64 y = m.ym - c.kerf;
    layout.wastes.push_back(staged_waste(sx, original.y1, sx + bx, y, 0, 0));
    layout.cuts.push_back(staged_cut(sx, y, sx + bx, y, c.kerf, top_level));
  }
  // The new rectangle takes the shrunk one's place and is tried first.
  if (next_kept)
    std::swap(layout.wastes[wi], layout.wastes[next_index]);
}

// Whether the stacks of the last stage run along y (1) or along x (0).
int stack_direction(const t_decoder_context& c)
{
  // This is the direction of level s - 1, the level whose blocks leave a stack continuation
  // behind. It must agree with the parity used in lay_multi_piece_strip.
  return static_cast<int>((c.fd + c.s - 1) % 2);
}

// A rectangle continuing a stack takes a line of identical pieces along the
// stack, each no wider across it than the stack (the rest is trimmed off).
// Rectangles against a near trim are left alone: their margin strip would
// need a cut of its own.
void scan_stack_continuation(const t_decoder_context& c, const t_multi_stage_candidate& cand, int wi,
                             const t_layout_waste& w, const t_margins& m, const t_next_piece& piece, t_fit_best& best)
{
  if (m.xm > 0 || m.ym > 0)
    return;
  const bool along_y = stack_direction(c) == 1;
  // One kerf is added for the gap the last piece does not need; the far trim is taken off only
  // where the stack reaches the sheet's edge.
  const i64 room = along_y ? w.width + c.kerf - m.fy : w.length + c.kerf - m.fx;
  const i64 across = along_y ? w.length : w.width;
  const i64 run = cand.same_run[static_cast<std::size_t>(piece.position)];
  bool accepted = false;
  for (int variant = 0; variant < 2; ++variant) {
    const bool turned = variant == 1;
    // A candidate with pair 0 turns the line only when the unturned one was not accepted; its twin
    // weighs both.
    if (turned && (!piece.may_turn || (cand.pair == 0 && accepted)))
      continue;
    const i64 pd = turned ? piece.e : piece.d, pe = turned ? piece.d : piece.e;
    const i64 step = along_y ? pe : pd, side = along_y ? pd : pe;
    if (c.same_size && std::llabs(across - side) > c.tol)
      continue;
    // Each piece is freed by a cut across the whole stack, so the stack's width must be within the
    // longest cut.
    if (c.maxcut != 0 && c.maxcut < across)
      continue;
    // The first count accepted is the largest for this turn, so the loop stops there.
    for (i64 count = std::min(grid(room, step + c.kerf), run); count >= 1 && count >= best.count; --count) {
      const i64 bx = along_y ? pd : count * pd + (count - 1) * c.kerf;
      const i64 by = along_y ? count * pe + (count - 1) * c.kerf : pe;
      if (!block_fits(c, w, m, bx, by) || !choose_best_fit_waste(w, bx, by, c.maxcut, best))
        continue;
      record_block(best, wi, along_y ? count : 1, along_y ? 1 : count, turned, w, m);
      accepted = true;
      break;
    }
  }
}

// Lays a line of pieces into a rectangle continuing a stack: a cut of the
// last stage after each piece across the whole stack, a trimming cut beside
// each piece narrower than the stack, and the rest of the stack continues.
void lay_stack_continuation(const t_decoder_context& c, t_multi_stage_candidate& cand,
                            const std::vector<t_rect_part>& parts, int p, i64 d, i64 e, const t_fit_best& best,
                            t_block_layout& layout)
{
  const auto wi = static_cast<std::size_t>(best.index);
  // A copy is needed here, because the trims pushed in the loop can move the list's storage and a
  // reference would dangle.
  const t_layout_waste w = layout.wastes[wi];
  const bool along_y = stack_direction(c) == 1;
  const i64 count = best.rows * best.columns;
  const int level = static_cast<int>(c.s);
  i64 x = w.x1, y = w.y1;
  for (i64 i = 0; i < count; ++i) {
    write_piece(layout, cand, parts, cand.order[static_cast<std::size_t>(p + i)], x, y, d, e);
    cand.x_extent = static_cast<std::int32_t>(std::max<i64>(cand.x_extent, x + d));
    cand.y_extent = static_cast<std::int32_t>(std::max<i64>(cand.y_extent, y + e));
    if (along_y) {
      add_narrowed_cut(layout.cuts, staged_cut(w.x1, y + e, w.x2, y + e, c.kerf, level), w.y2 - (y + e) - c.kerf,
                       c.kerf);
      add_narrowed_cut(layout.cuts, staged_cut(x + d, y, x + d, y + e, c.kerf, level + 1), w.x2 - (x + d) - c.kerf,
                       c.kerf);
      // Trims lie one level past the last stage, and the scan refuses such levels, so they stay
      // waste. For a 30 wide piece in a 40 wide stack and a kerf of 4 the trim is 6 wide; a piece
      // as wide as the stack leaves none.
      const auto trim = staged_waste(x + d + c.kerf, y, w.x2, y + e, level + 1, 1);
      if (trim.length > 0 && trim.width > 0)
        layout.wastes.push_back(trim);
      y += e + c.kerf;
    } else {
      add_narrowed_cut(layout.cuts, staged_cut(x + d, w.y1, x + d, w.y2, c.kerf, level), w.x2 - (x + d) - c.kerf,
                       c.kerf);
      add_narrowed_cut(layout.cuts, staged_cut(x, y + e, x + d, y + e, c.kerf, level + 1), w.y2 - (y + e) - c.kerf,
                       c.kerf);
      const auto trim = staged_waste(x, y + e + c.kerf, x + d, w.y2, level + 1, 1);
      if (trim.length > 0 && trim.width > 0)
        layout.wastes.push_back(trim);
      x += d + c.kerf;
    }
  }
  // The rest keeps its level and flag, so the stack can take another kind of piece later. After
  // two pieces of 20 along y with a kerf of 4 it starts 48 further on. It may be empty, in which
  // case no block fits it.
  layout.wastes[wi] = along_y ? staged_waste(w.x1, y, w.x2, w.y2, level, stack_continuation)
                              : staged_waste(x, w.y1, w.x2, w.y2, level, stack_continuation);
}

// Multi-piece strips: a block is a grid of pieces, rows and columns from
// the divisor table, across both directions where the stages allow.
void scan_for_multi_piece_strip(const t_decoder_context& c, const t_multi_stage_candidate& cand,
                                const t_divisor_table& divisors, int wi, const t_layout_waste& w,
                                const t_next_piece& piece, t_fit_best& best)
{
  // At level s only a stack continuation still takes pieces; deeper rectangles are trims.
  if (w.level > c.s || (w.level == c.s && w.flag != stack_continuation))
    return;
  t_margins m;
  if (!piece_may_enter(c, cand, w, piece, m))
    return;
  if (w.level == c.s) {
    scan_stack_continuation(c, cand, wi, w, m, piece, best);
    return;
  }
  const i64 d = piece.d, e = piece.e;
  const bool may_turn = piece.may_turn;
  const int parity = static_cast<int>((c.fd + w.level) % 2);
  // A grid in both directions uses up two stages, so enough must remain: with three stages only
  // level 0 allows it, with four levels 0 and 1, with one stage none.
  const bool across = (c.s == 2 && w.flag == 0) || (c.s > 2 && w.level + 2 < c.s);
  const i64 ax = w.length - m.xm + c.kerf - m.fx, ay = w.width - m.ym + c.kerf - m.fy;
  i64 nx = 1, ny = 1, nxr = 1, nyr = 1;
  // A direction not opened here keeps its count of 1, which turns the grid into a single row or
  // column.
  if (parity == 0 || across) {
    nx = grid(ax, d + c.kerf);
    nxr = grid(ax, e + c.kerf);
  }
  if (parity == 1 || across) {
    ny = grid(ay, e + c.kerf);
    nyr = grid(ay, d + c.kerf);
  }
  const i64 limit = std::min<i64>(std::max(nx * ny, may_turn ? nxr * nyr : 0),
                                  cand.same_run[static_cast<std::size_t>(piece.position)]);
  if (limit <= 0 || limit < best.count)
    return;
  bool accepted = false;
  // The divisor table must reach the longest run, since a limit beyond it ends the loop before the
  // first try; multi_stage_search extends the table to the number of parts beforehand.
  for (i64 count = limit; count >= 1 && count >= best.count && !accepted && count <= divisors.covered; --count) {
    // All column and row splits of one count are weighed against each other, even after one was
    // accepted. Only then does the accepted flag stop the smaller counts.
    for (const auto& pair : divisors.entries[static_cast<std::size_t>(count)]) {
      const i64 cols = pair.first, rows = pair.second;
      for (int variant = 0; variant < 2; ++variant) {
        const bool turned = variant == 1;
        if (turned && (!may_turn || cols > nxr || rows > nyr || (cand.pair == 0 && accepted)))
          continue;
        if (!turned && (cols > nx || rows > ny))
          continue;
        const i64 pd = turned ? e : d, pe = turned ? d : e;
        const i64 bx = cols * pd + (cols - 1) * c.kerf, by = rows * pe + (rows - 1) * c.kerf;
        // In the last stage the grid is one piece deep across the strip, so comparing the size of
        // a single piece is enough.
        if (last_stage(c, w) && c.same_size &&
            (parity == 0 ? std::llabs(w.width - pe) : std::llabs(w.length - pd)) > c.tol)
          continue;
        if (!block_fits(c, w, m, bx, by))
          continue;
        if (c.maxcut != 0) {
          // For parity 0 the cut behind the block runs the rectangle's whole length, so a limit
          // below that rules the rectangle out; for parity 1 the same holds for the width.
          const bool too_long = parity == 0 ? (c.maxcut < w.length || (c.maxcut < by && bx != w.length))
                                            : (c.maxcut < w.width || (c.maxcut < bx && by != w.width));
          if (too_long)
            continue;
        }
        if (!choose_best_fit_waste(w, bx, by, c.maxcut, best))
          continue;
        record_block(best, wi, rows, cols, turned, w, m);
        accepted = true;
      }
    }
  }
}

void lay_multi_piece_strip(const t_decoder_context& c, t_multi_stage_candidate& cand,
                           const std::vector<t_rect_part>& parts, int p, i64 d, i64 e, const t_fit_best& best,
                           t_block_layout& layout)
{
  const auto wi = static_cast<std::size_t>(best.index);
  // Copied for the same reason as in the stack case: entries are pushed before the old slot is
  // rewritten.
  const t_layout_waste w = layout.wastes[wi];
  if (w.level == c.s) {
    lay_stack_continuation(c, cand, parts, p, d, e, best, layout);
    return;
  }
  const auto m = margins_of(c, w);
  const int level = w.level;
  const int parity = static_cast<int>((c.fd + level) % 2);
  // Beyond a block of the last stage its stack goes on.
  const int beyond = level + 1 == c.s ? stack_continuation : 1;
  const i64 sx = best.sx, sy = best.sy, cols = best.columns, rows = best.rows;
  const i64 bx = cols * d + (cols - 1) * c.kerf, by = rows * e + (rows - 1) * c.kerf;
  cand.x_extent = static_cast<std::int32_t>(std::max<i64>(cand.x_extent, w.x1 + bx));
  cand.y_extent = static_cast<std::int32_t>(std::max<i64>(cand.y_extent, w.y1 + by));
  for (i64 i = 0; i < cols; ++i)
    for (i64 j = 0; j < rows; ++j) {
      // Pieces follow the order column by column for parity 0 and row by row for parity 1. With 3
      // columns and 2 rows at parity 0, column 1, row 0 takes position p + 2. Either way each
      // position of the block is used exactly once.
      const i64 position = parity == 0 ? p + rows * i + j : p + cols * j + i;
      write_piece(layout, cand, parts, cand.order[static_cast<std::size_t>(position)], sx + i * (d + c.kerf),
                  sy + j * (e + c.kerf), d, e);
    }
  if (parity == 0) {
    // Cuts between the rows normally come two levels down, after the columns are separated. When a
    // single column fills the whole length, they run from side to side and so belong to the
    // current level.
    const int inner = (cols == 1 && bx == w.length) ? level : level + 2;
    for (i64 i = 0; i < cols; ++i) {
      const i64 x = sx + i * (d + c.kerf);
      for (i64 j = 0; j + 1 < rows; ++j) {
        const i64 y = sy + (j + 1) * e + j * c.kerf;
        layout.cuts.push_back(staged_cut(x, y, x + d, y, c.kerf, inner));
      }
      if (i + 1 < cols)
        layout.cuts.push_back(staged_cut(x + d, sy, x + d, sy + by, c.kerf, level + 1));
    }
  } else {
    const int inner = (rows == 1 && by == w.width) ? level : level + 2;
    for (i64 j = 0; j < rows; ++j) {
      const i64 y = sy + j * (e + c.kerf);
      for (i64 i = 0; i + 1 < cols; ++i) {
        const i64 x = sx + (i + 1) * d + i * c.kerf;
        layout.cuts.push_back(staged_cut(x, y, x, y + e, c.kerf, inner));
      }
      if (j + 1 < rows)
        layout.cuts.push_back(staged_cut(sx, y + e, sx + bx, y + e, c.kerf, level + 1));
    }
  }
  if (m.xm > 0) {
    const i64 x = m.xm - c.kerf;
    // The corner where both margins meet goes to one strip only: to the left one for parity 0, to
    // the top one for parity 1. Otherwise its area would count twice as waste.
    const i64 top = parity == 0 ? w.y1 : sy;
    layout.wastes.push_back(staged_waste(w.x1, top, x, sy + by, 0, 0));
    layout.cuts.push_back(staged_cut(x, top, x, sy + by, c.kerf, parity == 0 ? 1 : 2));
  }
  if (m.ym > 0) {
    const i64 y = m.ym - c.kerf;
    const i64 left = parity == 0 ? sx : w.x1;
    layout.wastes.push_back(staged_waste(left, w.y1, sx + bx, y, 0, 0));
    layout.cuts.push_back(staged_cut(left, y, sx + bx, y, c.kerf, parity == 0 ? 2 : 1));
  }
  if (parity == 0) {
    // The room behind the strip keeps the level, so the next strip of this stage starts there. For
    // 2 rows of 20 and a kerf of 4, by is 44 and the rest starts 48 past the block's top.
    const auto rest = staged_waste(w.x1, sy + by + c.kerf, w.x2, w.y2, level, 1);
    if (rest.length > 0 && rest.width > 0)
      layout.wastes.push_back(rest);
    // The room beside the block stays in the old slot one level deeper, even when it is empty, so
    // the indices of the other rectangles do not change.
    layout.wastes[wi] = staged_waste(sx + bx + c.kerf, w.y1, w.x2, sy + by, level + 1, beyond);
    add_narrowed_cut(layout.cuts, staged_cut(w.x1, sy + by, w.x2, sy + by, c.kerf, level), w.y2 - (sy + by) - c.kerf,
                     c.kerf);
    add_narrowed_cut(layout.cuts, staged_cut(sx + bx, w.y1, sx + bx, sy + by, c.kerf, level + 1),
                     w.x2 - (sx + bx) - c.kerf, c.kerf);
  } else {
    const auto rest = staged_waste(sx + bx + c.kerf, w.y1, w.x2, w.y2, level, 1);
    if (rest.length > 0 && rest.width > 0)
      layout.wastes.push_back(rest);
    // Mirrored for parity 1: the room behind the block within its column goes deeper, while the
    // rest beside the column keeps the level.
    layout.wastes[wi] = staged_waste(w.x1, sy + by + c.kerf, sx + bx, w.y2, level + 1, beyond);
    add_narrowed_cut(layout.cuts, staged_cut(sx + bx, w.y1, sx + bx, w.y2, c.kerf, level), w.x2 - (sx + bx) - c.kerf,
                     c.kerf);
    add_narrowed_cut(layout.cuts, staged_cut(w.x1, sy + by, sx + bx, sy + by, c.kerf, level + 1),
                     w.y2 - (sy + by) - c.kerf, c.kerf);
  }
}

}  // namespace

// The candidate's runs must match its order and turns before the call. Turns may change during the
// decode, because blocks laid turned are flipped in the candidate.
void decode_single_piece_strips(t_multi_stage_candidate& cand, const std::vector<t_rect_part>& parts,
                                const t_rect_stock& sheet, const t_cut_parameters& parameters, t_block_layout& layout)
{
  const auto c = make_context(cand, sheet, parameters);
  decode_in_order(
      cand, parts, c, layout,
      [&](int wi, const t_layout_waste& w, const t_next_piece& piece, t_fit_best& best) {
        scan_for_single_piece_strip(c, cand, wi, w, piece, best);
      },
      [&](const t_next_piece& piece, const t_fit_best& best) {
        lay_single_piece_strip(c, cand, parts, piece.position, piece.d, piece.e, best, layout);
      });
}

// It has the same needs as the single-piece decoder, and the divisor table must also cover the
// longest run of equal pieces.
void decode_multi_piece_strips(t_multi_stage_candidate& cand, const std::vector<t_rect_part>& parts,
                               const t_rect_stock& sheet, const t_divisor_table& divisors,
                               const t_cut_parameters& parameters, t_block_layout& layout)
{
  const auto c = make_context(cand, sheet, parameters);
  decode_in_order(
      cand, parts, c, layout,
      [&](int wi, const t_layout_waste& w, const t_next_piece& piece, t_fit_best& best) {
        scan_for_multi_piece_strip(c, cand, divisors, wi, w, piece, best);
      },
      [&](const t_next_piece& piece, const t_fit_best& best) {
        lay_multi_piece_strip(c, cand, parts, piece.position, piece.d, piece.e, best, layout);
      });
}

// Returns -1 when lhs is better, 1 when rhs is better and 0 for a tie. The sheet area comes from
// lhs alone, so both candidates must belong to the same sheet.
int compare_multi_stage_candidates(const t_multi_stage_candidate& lhs, const t_multi_stage_candidate& rhs)
{
  const double sheet = static_cast<double>(rect_area(lhs.sheet_length, lhs.sheet_width));
  const double lw = sheet - lhs.used_area, rw = sheet - rhs.used_area;
  if (rw - 0.001 > lw)
    return -1;
  if (lw > rw + 0.001)
    return 1;
  // With this waste type the layout that reaches less far across its first-stage strips wins:
  // along x when the first direction is set, else along y.
  if (lhs.waste_type == 1) {
    const auto a = lhs.first_direction != 0 ? lhs.x_extent : lhs.y_extent;
    const auto b = lhs.first_direction != 0 ? rhs.x_extent : rhs.y_extent;
    if (a != b)
      return a < b ? -1 : 1;
  }
  // The sign is reversed because here more is better: at equal use, the layout with the larger
  // waste rectangles is preferred, the largest being compared first.
  if (int c = compare_with_tolerance(lhs.area_max1, rhs.area_max1, 0.001))
    return -c;
  if (int c = compare_with_tolerance(lhs.area_max2, rhs.area_max2, 0.001))
    return -c;
  if (int c = compare_with_tolerance(lhs.area_max3, rhs.area_max3, 0.001))
    return -c;
  // As the last criterion, fewer waste rectangles win.
  return lhs.waste_count < rhs.waste_count ? -1 : (lhs.waste_count > rhs.waste_count ? 1 : 0);
}

// This must run after every change of order or turn, because the decoders size their blocks by
// these runs and would otherwise join pieces that differ.
void compute_candidate_runs(t_multi_stage_candidate& cand, const std::vector<t_rect_part>& parts)
{
  compute_order_runs(cand.order, cand.turn, parts, cand.piece_count, cand.same_run, cand.twin_run);
}

namespace {

// Brings a candidate to a state that can be compared and copied before any decode: nothing placed,
// and every run of length 1.
void prepare(t_multi_stage_candidate& cand, const t_rect_stock& sheet, int n, std::int32_t capacity,
             const t_cut_parameters& p)
{
  cand = t_multi_stage_candidate{};
  cand.sheet_length = sheet.length;
  cand.sheet_width = sheet.width;
  cand.piece_count = n;
  cand.capacity = capacity;
  cand.waste_type = p.waste_type;
  cand.first_direction = p.first_direction_multi_stages;
  const auto size = static_cast<std::size_t>(n);
  cand.order.assign(size, 0);
  cand.turn.assign(size, 0);
  cand.placed.assign(size, 255);
  cand.same_run.assign(size, 1);
  cand.twin_run.assign(size, 1);
}

void initial_candidate(t_multi_stage_candidate& cand, int pair, int m, int sort_type, const std::atomic<bool>& stop,
                       const std::vector<t_rect_part>& parts, const t_rect_stock& sheet, t_random_generator& generator)
{
  const int n = cand.piece_count;
  for (int i = 0; i < n; ++i)
    cand.order[static_cast<std::size_t>(i)] = i;
  // The first three pairs start from sorted orders with the turn long_side_turn gives; later ones
  // are drawn at random for variety.
  if (pair <= 2) {
    for (int i = 0; i < n; ++i)
      cand.turn[static_cast<std::size_t>(i)] = long_side_turn(parts[static_cast<std::size_t>(i)], sheet);
    // The caller's sort type is used only when there is a single pair; with more pairs the first
    // one takes kind 0.
    int kind = pair == 1 ? 2 : (pair == 2 ? 4 : (m == 1 ? sort_type : 0));
    sort_order_by_kind(kind, parts, cand.order, n);
  } else {
    for (int i = 0; i < n; ++i)
      cand.turn[static_cast<std::size_t>(i)] =
          turnable(parts[static_cast<std::size_t>(i)]) ? static_cast<std::uint8_t>(random_bit(generator)) : 0;
    shuffle_groups(parts, cand.order, n, generator, &stop);
  }
  compute_candidate_runs(cand, parts);
}

void mutate(t_multi_stage_candidate& cand, int parent, double rate, const std::vector<t_rect_part>& parts,
            t_random_generator& generator)
{
  const int n = cand.piece_count;
  const int steps = mutation_steps(rate, n);
  // The flag given to mutation_step is true for parents from index 5 on, which lie beyond the
  // largest possible elite count.
  for (int s = 0; s < steps; ++s)
    mutation_step(cand.order, cand.turn, n, parent > 4, parts, generator);
  compute_candidate_runs(cand, parts);
}

}  // namespace

void multi_stage_search(t_multi_stage_search& search, t_strategy_sheet& result, const std::vector<t_rect_part>& parts,
                        const t_rect_stock& sheet, int sort_type, std::int32_t capacity, t_divisor_table& divisors,
                        const t_notification& progress)
{
  const int n = static_cast<int>(parts.size());
  result.length = sheet.length;
  result.width = sheet.width;
  ensure_divisor_table(divisors, n);
  const int m = std::max(search.parameters.optimization_level, 1);
  // The first half of the population holds the parents, the second half receives one child for
  // each of them. The elites are the leading parents, at most five and never more than the parents
  // there are: level 1 gives 4 candidates and 2 elites.
  const int size = 4 * m;
  const int elites = std::min(2 * m, 5);
  std::vector<t_multi_stage_candidate> population(static_cast<std::size_t>(size));
  for (auto& cand : population)
    prepare(cand, sheet, n, capacity, search.parameters);
  // If a stop arrives before anything is decoded, this empty candidate with its empty layout is
  // what the result is taken from.
  prepare(search.best, sheet, n, capacity, search.parameters);
  search.best_layout = t_block_layout{};
  // A stop request counts only from here on, as an earlier one is cleared.
  search.stop.store(false);
  t_random_generator generator;
  init_random_generator(generator);
  seed_random_generator(generator, search.parameters.random_seed, search.parameters.random_seed);
  for (int j = 0; j < m; ++j) {
    auto& first = population[static_cast<std::size_t>(2 * j)];
    initial_candidate(first, j, m, sort_type, search.stop, parts, sheet, generator);
    first.pair = 0;
    auto& second = population[static_cast<std::size_t>(2 * j + 1)];
    // The twins share order, turns and runs and differ only in pair. That value is copied to their
    // children, so both ways of choosing a block stay in the population.
    second.order = first.order;
    second.turn = first.turn;
    second.same_run = first.same_run;
    second.twin_run = first.twin_run;
    second.pair = 1;
  }
  t_block_layout scratch;
  bool have_best = false;
  // Every decode overwrites scratch, so a layout worth keeping must be swapped out before the next
  // one.
  auto decode = [&](t_multi_stage_candidate& cand) {
    if (search.parameters.single_piece_strips != 0)
      decode_single_piece_strips(cand, parts, sheet, search.parameters, scratch);
    else
      decode_multi_piece_strips(cand, parts, sheet, divisors, search.parameters, scratch);
    drop_empty_wastes(scratch.wastes);
    cand.waste_count = static_cast<std::int32_t>(scratch.wastes.size());
  };
  // Call this right after decoding the same candidate, while scratch still holds its layout. A tie
  // keeps the earlier best, and the first candidate is taken even if it placed nothing.
  auto consider_best = [&](const t_multi_stage_candidate& cand) {
    if (have_best && compare_multi_stage_candidates(cand, search.best) != -1)
      return false;
    search.best = cand;
    // Swapping avoids copying the layout. The old best left in scratch does no harm, since
    // start_decode clears it.
    std::swap(search.best_layout, scratch);
    have_best = true;
    return true;
  };
  // A stop during the first population leaves the candidates decoded so far.
  for (int i = 0; i < 2 * m && !search.stop.load(); ++i) {
    decode(population[static_cast<std::size_t>(i)]);
    consider_best(population[static_cast<std::size_t>(i)]);
  }
  progress.call();
  int without_improvement = 0;
  while (true) {
    progress.call();
    if (search.stop.load() || without_improvement >= search.no_improvement_limit)
      break;
    bool improved = false;
    for (int i = 0; i < 2 * m && !search.stop.load(); ++i) {
      // Children fill the population from the back, so the child of parent i sits at size - 1 - i
      // and no parent still to be copied is overwritten.
      auto& child = population[static_cast<std::size_t>(size - 1 - i)];
      child = population[static_cast<std::size_t>(i)];
      mutate(child, i, search.mutation_rate, parts, generator);
      decode(child);
      if (consider_best(child))
        improved = true;
      // An elite gives way only to a strictly better child of its own, which keeps the elites'
      // lines separate.
      if (i < elites && compare_multi_stage_candidates(child, population[static_cast<std::size_t>(i)]) == -1)
        population[static_cast<std::size_t>(i)] = child;
    }
    // The elites and their children, at the two ends, have already been compared and are left out.
    // At level 3 the population is 12 with 5 elites, so places 5 and 6 are sorted; at levels 1 and
    // 2 nothing remains to sort.
    const int sorted = size - 2 * elites;
    if (sorted > 1)
      sort_records(population.data() + elites, sorted,
                   [](const t_multi_stage_candidate& x, const t_multi_stage_candidate& y) {
                     return -compare_multi_stage_candidates(x, y);
                   });
    // Only a new overall best resets the counter; an elite replaced by its child does not.
    without_improvement = improved ? 0 : without_improvement + 1;
  }
  search.stop.store(true);
  take_best_candidate(result, search.best, search.best_layout, n, search.best.x_extent, search.best.y_extent);
}

// Only sets the flag. The search reads it between candidates, so a decode under way is completed
// and the best layout so far is still delivered.
void request_multi_stage_stop(t_multi_stage_search& search)
{
  search.stop.store(true);
}

double multi_stage_used_percentage(const t_multi_stage_search& search)
{
  // The zero test prevents a division by zero for a sheet without area. A used area of 1800 on a
  // 100 x 60 sheet gives 30.
  const auto area = rect_area(search.best.sheet_length, search.best.sheet_width);
  return area == 0 ? 0.0 : 100.0 * search.best.used_area / static_cast<double>(area);
}

// Reorders the cuts in place and returns true when every one found its support; an empty list
// gives true. Each cut is checked against pairs of lines already taken, so the time grows steeply
// with the number of cuts.
bool order_cuts_strips_first(std::vector<t_layout_cut>& cuts, std::int32_t length, std::int32_t width,
                             int first_direction)
{
  // The four sheet edges act as cuts of thickness 0, so that the first real cuts have lines to
  // start and end on.
  std::vector<t_layout_cut> ordered = {staged_cut(0, 0, length, 0, 0, 0), staged_cut(0, width, length, width, 0, 0),
                                       staged_cut(0, 0, 0, width, 0, 0), staged_cut(length, 0, length, width, 0, 0)};
  std::vector<char> taken(cuts.size(), 0);
  std::size_t remaining = cuts.size();
  // Passes alternate between the two directions, beginning with that of the first stage, so strips
  // are cut free before the cuts inside them.
  bool horizontal = effective_direction(static_cast<std::uint8_t>(first_direction)) == 0;
  int idle_passes = 0;
  // Two passes in a row (one per direction) that take nothing end the walk.
  while (remaining > 0 && idle_passes < 2) {
    bool took = false;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      if (taken[i])
        continue;
      const auto& c = cuts[i];
      const bool is_h = c.y1 == c.y2, is_v = c.x1 == c.x2;
      if ((horizontal && !is_h) || (!horizontal && !is_v))
        continue;
      bool supported = false;
      for (std::size_t a = 0; a < ordered.size() && !supported; ++a) {
        const auto& p = ordered[a];
        for (std::size_t b = 0; b < ordered.size() && !supported; ++b) {
          const auto& q = ordered[b];
          // A cut is supported when it starts just past the thickness of one taken line, ends on
          // another, and both lines span its position. After a horizontal cut at y 20 with
          // thickness 4, a vertical cut must start at 24 to count as lying in the next strip.
          if (horizontal)
            supported = p.x1 == p.x2 && q.x1 == q.x2 && p.x2 + p.thickness == c.x1 && c.x2 == q.x2 && c.y1 >= p.y1 &&
                        c.y1 >= q.y1 && p.y2 >= c.y2 && q.y2 >= c.y2;
          else
            supported = p.y1 == p.y2 && q.y1 == q.y2 && p.y2 + p.thickness == c.y1 && c.y2 == q.y2 && c.x1 >= p.x1 &&
                        c.x1 >= q.x1 && p.x2 >= c.x2 && q.x2 >= c.x2;
        }
      }
      if (supported) {
        ordered.push_back(c);
        taken[i] = 1;
        --remaining;
        took = true;
      }
    }
    idle_passes = took ? 0 : idle_passes + 1;
    horizontal = !horizontal;
  }
  // The four edges were only supports and are dropped again.
  std::vector<t_layout_cut> result(ordered.begin() + 4, ordered.end());
  // Cuts without support are not lost: they follow at the end in their former order, and the
  // return value tells the caller about them.
  for (std::size_t i = 0; i < cuts.size(); ++i)
    if (!taken[i])
      result.push_back(cuts[i]);
  cuts = std::move(result);
  return remaining == 0;
}
