/*
 * Packs rectangles into a sheet or leftover area along two contours, one running along x with
 * levels in y, the other along y with levels in x. An evolutionary search varies the order and
 * turn bits; decoding places a candidate's parts one by one and raises both contours after each.
 * The search runs in the area's own frame and, unless that is square, in the transposed one too.
 * The winner then competes with a block layout laid again along the contours, for which the wastes
 * of both must already be computed. An atomic flag, polled along the way, ends the work early with
 * the best so far.
 */
#include "engines/rectangular/contour.h"

#include <atomic>

#include <algorithm>
#include <cmath>

#include "engines/rectangular/rect_orders.h"
#include "foundation/compare.h"

namespace {

using i64 = std::int64_t;
using t_contour = std::vector<t_contour_segment>;

// Run rule: from segment j, gather segments until their lengths reach the
// piece extent plus a kerf (the kerf may run off the far edge). Returns
// false when no run fits; level gets the run's highest level.
bool run_rule(const t_contour& contour, std::size_t j, i64 extent, i64 kerf, i64& level)
{
  // With extent 100, kerf 5 and segments of 60 and 42 up to the far edge, the sum is 102, short of
  // 105. The contour has ended and 102 still covers the piece, so the run is accepted.
  const i64 need = extent + kerf;
  i64 sum = 0;
  level = 0;
  std::size_t i = j;
  while (i < contour.size() && sum < need) {
    sum += contour[i].length;
    level = std::max(level, contour[i].level);
    ++i;
  }
  // A run that ends exactly at the needed length with one single segment left after it also takes
  // that segment's level, so the piece sits no lower than the contour's last segment. With no kerf
  // this case does not apply.
  if (kerf > 0 && sum == need && i + 1 == contour.size()) {
    level = std::max(level, contour[i].level);
    return true;
  }
  return sum >= need || (i == contour.size() && sum >= extent);
}

// Restores the form the placement code relies on: no segment without length, no level above the
// limit, no equal neighbours. For example (start, length, level) 0,300,205 and 300,200,205 and
// 500,500,0 become 0,500,205 and 500,500,0. It has to follow each contour update, which can leave
// segments of zero or negative length behind.
void normalise_contour(t_contour& contour, i64 length_limit, i64 level_limit)
{
  for (auto& s : contour) {
    // Segments pushed past the far edge arrive here with a negative length; zeroing them lets the
    // merge below absorb them without shortening their left neighbour.
    if (s.level < 0 || s.length <= 0) {
      s.length = 0;
      s.level = 0;
    }
    s.level = std::min(s.level, level_limit);
  }
  bool merged = true;
  while (merged && contour.size() >= 2) {
    merged = false;
    std::size_t i = 0;
    while (i + 1 < contour.size()) {
      auto& left = contour[i];
      const auto& right = contour[i + 1];
      // An empty right neighbour is absorbed whatever its level, and the left one keeps its own.
      // The index stays put after a merge, so the grown segment is next compared with its new
      // neighbour.
      if (right.level == left.level || right.length <= 0) {
        left.length += right.length;
        left.length = std::min(left.length, length_limit - left.start);
        contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        merged = true;
      } else {
        ++i;
      }
    }
  }
  // Zero-length segments left at the front carry no information.
  contour.erase(
      std::remove_if(contour.begin(), contour.end(), [](const t_contour_segment& s) { return s.length <= 0; }),
      contour.end());
  // A contour must keep at least one segment. Put at the level limit, this one leaves no height
  // for a further piece.
  if (contour.empty())
    contour.push_back({0, length_limit, level_limit});
}

// Raises the contour under [a1, a2] (along it) to level b2 + kerf.
void update_contour(t_contour& contour, i64 a1, i64 a2, i64 b1, i64 b2, i64 kerf, i64 along_limit, i64 level_limit)
{
  // The anchor is the last segment starting at or before the piece's left edge, and last is the
  // final one the piece or its kerf overlaps. Their levels are noted before raising, because the
  // parts sticking out on either side get the old levels back. Example: a contour 0,1000,0 with a
  // piece from 400 to 700, top 200 and kerf 5 becomes 0,400,0 then 400,305,205 then 705,295,0.
  int anchor = -1, last = -1;
  i64 anchor_level = 0, last_level = 0, highest = 0;
  const i64 end = std::min(a2 + kerf, along_limit);
  for (std::size_t i = 0; i < contour.size(); ++i) {
    auto& s = contour[i];
    if (s.start <= a1) {
      anchor = static_cast<int>(i);
      anchor_level = s.level;
    }
    const i64 s_end = s.start + s.length;
    if (s.start < end && a1 < s_end) {
      last = static_cast<int>(i);
      last_level = s.level;
      highest = std::max(highest, s.level);
      if (s.level < b2 + kerf)
        s.level = std::min(b2 + kerf, level_limit);
    }
  }
  // The split needs a piece that rests on or above everything it overlaps. If the contour was
  // higher than the piece's lower edge somewhere, the anchor stays whole and its raised level also
  // covers the stretch left of the piece.
  if (anchor >= 0 && contour[static_cast<std::size_t>(anchor)].start != a1 && highest <= b1) {
    auto copy = contour[static_cast<std::size_t>(anchor)];
    const i64 anchor_end = copy.start + copy.length;
    // The anchor keeps the part left of the piece at its old level; the rest
    // takes the raised level. The boundary sits at the piece's left edge.
    auto& a = contour[static_cast<std::size_t>(anchor)];
    copy.start = a1;
    copy.length = anchor_end - a1;
    a.length = a1 - a.start;
    a.level = anchor_level;
    contour.insert(contour.begin() + anchor + 1, copy);
    // The insertion moved later segments up by one; if the anchor was also the last, the part to
    // be cut on the right is now the inserted copy.
    if (last >= anchor)
      ++last;
  }
  // Cuts off the stretch beyond the kerf and gives it its old level. The tail has no length when
  // the segment ends right there, and a negative one when the kerf runs over the edge; normalising
  // removes both.
  if (last >= 0) {
    auto& s = contour[static_cast<std::size_t>(last)];
    t_contour_segment copy;
    copy.start = a2 + kerf;
    copy.length = s.start + s.length - copy.start;
    copy.level = last_level;
    s.length = std::min(a2 + kerf, along_limit) - s.start;
    contour.insert(contour.begin() + last + 1, copy);
  }
}

// Lower left corner of a spot in the local frame; orientation 0 keeps the part's listed length
// along x, 1 swaps its sides.
struct t_position {
  bool found = false;
  i64 x = 0, y = 0;
  int orientation = 0;
};

void extents(const t_rect_part& part, int orientation, i64& ex, i64& ey)
{
  ex = orientation == 0 ? part.length : part.width;
  ey = orientation == 0 ? part.width : part.length;
}

// Looks for the spot with the smallest y, then the smallest x, over both contours and the allowed
// orientations. The corner starts at the far limits, so the first spot that fits beats it.
// Comparisons are strict: on a full tie the earlier find stays, which favours the orientation the
// turn bit asks for.
t_position find_contour_position(const t_rect_part& part, const t_contour& h, const t_contour& v, i64 L, i64 W,
                                 int start, i64 kerf)
{
  t_position best;
  best.x = L;
  best.y = W;
  int a = turnable(part) ? 1 : 0;
  int b = part.length != part.width ? 1 : 0;
  if (a + b == 0)
    b = 1;
  // A turnable part with unequal sides gets two tries; a square or a fixed part gets one. A fixed
  // part is tried just as start says, which is why seeding gives it turn bit 0.
  const int tries = turnable(part) ? a + b : 1;
  for (int t = 0; t < tries; ++t) {
    const int o = (start + t) % 2;
    i64 ex = 0, ey = 0;
    extents(part, o, ex, ey);
    for (std::size_t j = 0; j < h.size(); ++j) {
      // A run's level is at least that of its first segment, so such a start cannot yield a lower
      // y and the run need not be measured.
      if (h[j].level >= best.y)
        continue;
      i64 level = 0;
      if (!run_rule(h, j, ex, kerf, level))
        continue;
      const i64 x = h[j].start, y = level;
      if (y + ey <= W && x + ex <= L && (y < best.y || (y == best.y && x < best.x)))
        best = {true, x, y, o};
    }
  }
  // Here the axes trade roles: the run is measured along y, its start gives y and its highest
  // level gives x. This finds spots beside pieces that the x contour hides, such as a gap under an
  // overhang.
  for (int t = 0; t < tries; ++t) {
    const int o = (start + t) % 2;
    i64 ex = 0, ey = 0;
    extents(part, o, ex, ey);
    for (std::size_t j = 0; j < v.size(); ++j) {
      i64 level = 0;
      if (!run_rule(v, j, ey, kerf, level))
        continue;
      const i64 y = v[j].start, x = level;
      if (x + ex <= L && y + ey <= W && (y < best.y || (y == best.y && x < best.x)))
        best = {true, x, y, o};
    }
  }
  return best;
}

// Records the piece, marks the part as placed and brings both contours up to date, so the next
// position search sees it. The corner must already be known to fit, as nothing is checked here.
void place_piece(t_contour_candidate& c, const t_rect_part& part, int p, i64 x, i64 y, i64 ex, i64 ey, int o,
                 t_contour& h, t_contour& v, i64 kerf)
{
  t_layout_piece piece;
  piece.x1 = static_cast<std::int32_t>(x);
  piece.y1 = static_cast<std::int32_t>(y);
  piece.x2 = static_cast<std::int32_t>(x + ex);
  piece.y2 = static_cast<std::int32_t>(y + ey);
  piece.length = static_cast<std::int32_t>(ex);
  piece.width = static_cast<std::int32_t>(ey);
  // The part may come in already rotated, so the flag combines both turns: a rotated part laid
  // turned counts as unrotated again.
  piece.rotated = static_cast<std::uint8_t>((part.rotated + o) % 2);
  piece.part_index = p;
  piece.id = part.id;
  c.pieces.push_back(piece);
  c.placed[static_cast<std::size_t>(p)] = 0;
  // The orientation really used goes back into the recipe, so children copied from this candidate
  // inherit it rather than the one first asked for.
  c.turn[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(o);
  c.used_length = std::max(c.used_length, piece.x2);
  c.used_width = std::max(c.used_width, piece.y2);
  c.placed_area += static_cast<double>(ex * ey);
  const i64 L = c.length, W = c.width;
  // The same piece raises one contour by its y range and the other by its x range, hence the
  // swapped ranges and limits.
  update_contour(h, x, x + ex, y, y + ey, kerf, L, W);
  update_contour(v, y, y + ey, x, x + ex, kerf, W, L);
  normalise_contour(h, L, W);
  normalise_contour(v, W, L);
}

// Empties the result but leaves order and turn alone, since decoding reads them next. Both
// contours start as one segment at level 0 across the whole frame.
void reset_candidate(t_contour_candidate& c, t_contour& h, t_contour& v)
{
  h.assign(1, {0, c.length, 0});
  v.assign(1, {0, c.width, 0});
  c.pieces.clear();
  c.wastes.clear();
  c.used_length = c.used_width = 0;
  c.placed_area = 0;
  std::fill(c.placed.begin(), c.placed.end(), 255);
}

}  // namespace

// Places the parts greedily in recipe order. A part without a spot is skipped and stays marked
// 255, while smaller ones after it may still fit. Wastes are not worked out here, as the
// comparison used during evolution does not read them; the waste areas are just zeroed.
void decode_contour_candidate(t_contour_candidate& c, const std::vector<t_rect_part>& parts, std::int64_t kerf)
{
  t_contour h, v;
  reset_candidate(c, h, v);
  for (int i = 0; i < c.piece_count; ++i) {
    const int p = c.order[static_cast<std::size_t>(i)];
    const auto& part = parts[static_cast<std::size_t>(p)];
    const auto pos = find_contour_position(part, h, v, c.length, c.width, c.turn[static_cast<std::size_t>(p)], kerf);
    if (!pos.found)
      continue;
    i64 ex = 0, ey = 0;
    extents(part, pos.orientation, ex, ey);
    place_piece(c, part, p, pos.x, pos.y, ex, ey, pos.orientation, h, v, kerf);
  }
  c.horizontal_segments = static_cast<std::int32_t>(h.size());
  c.vertical_segments = static_cast<std::int32_t>(v.size());
  c.area_max1 = c.area_max2 = c.area_max3 = 0;
}

// Derives the free rectangles from the pieces, not from the contours, so enclosed gaps are found
// too. Example: a 300 by 200 piece in the corner of a 1000 by 600 sheet with kerf 5 gives columns
// 0, 305, 1000 and rows 0, 205, 600. The sweep leaves 0,205 to 305,600 and 305,0 to 1000,600; the
// kerf step then pulls the first back to x 300.
void compute_candidate_wastes(t_contour_candidate& c, std::int64_t kerf)
{
  const i64 L = c.length, W = c.width;
  std::vector<i64> xs = {0, L}, ys = {0, W};
  for (const auto& p : c.pieces) {
    // Grown edges outside the sheet are left out of the grid; the lookups below clamp them to the
    // border, which is in it from the start.
    if (p.x1 - kerf >= 0)
      xs.push_back(p.x1 - kerf);
    if (p.x2 + kerf <= L)
      xs.push_back(p.x2 + kerf);
    if (p.y1 - kerf >= 0)
      ys.push_back(p.y1 - kerf);
    if (p.y2 + kerf <= W)
      ys.push_back(p.y2 + kerf);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // A cell is taken when its interior meets a piece grown by the kerf; the
  // grid holds every grown edge (clipped to the sheet), so a cell is wholly
  // in or out, and a piece takes a run of columns and in each a run of rows.
  // Columns are swept left to right with the pieces that reach into them.
  auto column_of = [&](i64 x) {
    // After clamping, the value is itself a grid line, so the lower bound hits it exactly.
    return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), std::clamp<i64>(x, 0, L)) - xs.begin());
  };
  auto row_of = [&](i64 y) {
    return static_cast<std::size_t>(std::lower_bound(ys.begin(), ys.end(), std::clamp<i64>(y, 0, W)) - ys.begin());
  };
  struct t_span {
    std::size_t first_column, end_column, first_row, end_row;
  };
  std::vector<t_span> spans;
  spans.reserve(c.pieces.size());
  for (const auto& p : c.pieces) {
    const t_span span{column_of(p.x1 - kerf), column_of(p.x2 + kerf), row_of(p.y1 - kerf), row_of(p.y2 + kerf)};
    if (span.first_column < span.end_column && span.first_row < span.end_row)
      spans.push_back(span);
  }
  std::sort(spans.begin(), spans.end(),
            [](const t_span& a, const t_span& b) { return a.first_column < b.first_column; });
  std::vector<t_span> active;
  // Difference counts per row: a span adds one at its first row and takes one off at its end row,
  // so the running sum tells how many grown pieces cover a cell. One entry per grid line leaves
  // room for a span ending at the sheet's edge.
  std::vector<std::int32_t> cover(ys.size(), 0);
  std::size_t next_span = 0;
  std::vector<t_layout_waste> rects;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    std::erase_if(active, [i](const t_span& span) { return span.end_column <= i; });
    while (next_span < spans.size() && spans[next_span].first_column <= i) {
      if (spans[next_span].end_column > i)
        active.push_back(spans[next_span]);
      ++next_span;
    }
    std::fill(cover.begin(), cover.end(), 0);
    for (const auto& span : active) {
      cover[span.first_row] += 1;
      cover[span.end_row] -= 1;
    }
    std::int32_t taken = 0;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      taken += cover[j];
      const i64 x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
      if (taken > 0)
        continue;
      // A free cell directly above the last rectangle of the same column extends it, so a column
      // yields one rectangle per unbroken free stretch.
      if (!rects.empty() && rects.back().x1 == x0 && rects.back().x2 == x1 && rects.back().y2 == y0) {
        rects.back().y2 = static_cast<std::int32_t>(y1);
        rects.back().width = rects.back().y2 - rects.back().y1;
      } else {
        t_layout_waste w;
        set_layout_waste(w, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
                         static_cast<std::int32_t>(y1));
        rects.push_back(w);
      }
    }
  }
  // Joins rectangles side by side when their y ranges are identical. The search restarts after
  // each join, because the wider rectangle may now touch another one further on.
  for (std::size_t a = 0; a < rects.size(); ++a) {
    bool again = true;
    while (again) {
      again = false;
      for (std::size_t b = a + 1; b < rects.size(); ++b)
        if (rects[b].x1 == rects[a].x2 && rects[b].y1 == rects[a].y1 && rects[b].y2 == rects[a].y2) {
          rects[a].x2 = rects[b].x2;
          rects[a].length = rects[a].x2 - rects[a].x1;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
          again = true;
          break;
        }
    }
  }
  // Rectangles that touch (along an edge or at a corner) keep a kerf apart,
  // so that pieces later laid in both stay a kerf apart too. Along x the
  // one that starts higher (or ends lower) gives it up; along y the one that
  // starts further right (or ends further left).
  if (kerf > 0)
    for (std::size_t p = 0; p < rects.size(); ++p)
      for (std::size_t q = 0; q < rects.size(); ++q) {
        // Both orders of a pair are visited, so testing a's far edge against b's near edge is
        // enough. After one side has given up its kerf the edges no longer coincide, and the pair
        // is not cut again there.
        if (p == q)
          continue;
        auto& a = rects[p];
        auto& b = rects[q];
        if (a.length <= 0 || a.width <= 0 || b.length <= 0 || b.width <= 0)
          continue;
        const bool y_meet = a.y1 <= b.y2 && b.y1 <= a.y2;
        const bool x_meet = a.x1 <= b.x2 && b.x1 <= a.x2;
        if (a.x2 == b.x1 && y_meet) {
          const bool a_gives = (a.y1 == b.y1) ? a.y2 < b.y2 : b.y1 < a.y1;
          if (a_gives) {
            // The clamp stops a strip thinner than the kerf at zero size instead of turning it
            // inside out; it is then skipped in later pairs and dropped at the end.
            a.x2 = static_cast<std::int32_t>(std::max<i64>(a.x2 - kerf, a.x1));
            a.length = a.x2 - a.x1;
          } else {
            b.x1 = static_cast<std::int32_t>(std::min<i64>(b.x1 + kerf, b.x2));
            b.length = b.x2 - b.x1;
          }
        } else if (a.y2 == b.y1 && x_meet) {
          const bool a_gives = (a.x1 == b.x1) ? a.x2 < b.x2 : b.x1 < a.x1;
          if (a_gives) {
            a.y2 = static_cast<std::int32_t>(std::max<i64>(a.y2 - kerf, a.y1));
            a.width = a.y2 - a.y1;
          } else {
            b.y1 = static_cast<std::int32_t>(std::min<i64>(b.y1 + kerf, b.y2));
            b.width = b.y2 - b.y1;
          }
        }
      }
  drop_empty_wastes(rects);
  c.wastes = std::move(rects);
  waste_statistics(c.wastes, c.waste_area, c.area_max1, c.area_max2, c.area_max3);
}

namespace {

// Frame area not covered by pieces, kerfs included; lower is better.
double unplaced(const t_contour_candidate& c)
{
  return static_cast<double>(rect_area(c.length, c.width)) - c.placed_area;
}

// Returns -1 when a is better: less uncovered area, then a smaller extent in y, then fewer
// segments in the x contour, meaning a more even front. It reads no waste figures, so freshly
// decoded candidates can be compared.
int compare_contour_candidates(const t_contour_candidate& a, const t_contour_candidate& b)
{
  if (int u = compare_with_tolerance(unplaced(a), unplaced(b), 0.01))
    return u;
  if (a.used_width != b.used_width)
    return a.used_width < b.used_width ? -1 : 1;
  if (a.horizontal_segments != b.horizontal_segments)
    return a.horizontal_segments < b.horizontal_segments ? -1 : 1;
  return 0;
}

// Each candidate is judged in its own frame, so this has to run before the transposed one is
// turned back. At equal fill, what counts is the strip left beyond the used width. With m 50, a
// 600 wide frame used to 580 leaves 20, while its transposed 1000 used to 900 leaves 100, so the
// transposed layout wins.
bool transposed_is_better(const t_contour_candidate& t, const t_contour_candidate& b, i64 m)
{
  if (int u = compare_with_tolerance(unplaced(t), unplaced(b), 0.01))
    return u < 0;
  const i64 rt = t.width - t.used_width, rb = b.width - b.used_width;
  if (rt >= m && rb < m)
    return true;
  if (rt < m && rb >= m)
    return false;
  if (int c = compare_with_tolerance(static_cast<double>(rt * t.length), static_cast<double>(rb * b.length), 0.01))
    return c > 0;
  return t.horizontal_segments < b.horizontal_segments;
}

// Both candidates need their wastes computed first. Less waste area wins, then a free strip along
// the length of at least m, then larger biggest, second and third wastes, and finally fewer
// wastes: leftovers in few big pieces are preferred.
bool repacked_is_better(const t_contour_candidate& r, const t_contour_candidate& b, i64 m)
{
  if (r.waste_area < b.waste_area - 0.001)
    return true;
  if (r.waste_area > b.waste_area + 0.001)
    return false;
  const i64 qr = r.length - r.used_length, qb = b.length - b.used_length;
  if (qr >= m && qb < m)
    return true;
  if (qr < m && qb >= m)
    return false;
  if (r.area_max1 > b.area_max1 + 0.001)
    return true;
  if (compare_with_tolerance(r.area_max1, b.area_max1, 0.01) < 0)
    return false;
  if (int c = compare_with_tolerance(r.area_max2, b.area_max2, 0.01))
    return c > 0;
  if (int c = compare_with_tolerance(r.area_max3, b.area_max3, 0.01))
    return c > 0;
  return r.wastes.size() < b.wastes.size();
}

// Sizes the per-part lists to n, which the decoder indexes without checks, and clears what an
// earlier use left.
void prepare(t_contour_candidate& c, i64 L, i64 W, int n)
{
  c = t_contour_candidate{};
  c.length = static_cast<std::int32_t>(L);
  c.width = static_cast<std::int32_t>(W);
  c.piece_count = n;
  c.order.assign(static_cast<std::size_t>(n), 0);
  c.turn.assign(static_cast<std::size_t>(n), 0);
  c.placed.assign(static_cast<std::size_t>(n), 255);
}

// The first five candidates get sorted orders, later ones a shuffled one, so the population mixes
// fixed starts with random ones. Turn bits are random for turnable parts throughout.
void seed_candidate(t_contour_candidate& c, int k, int x, int variant, const std::atomic<bool>& stop,
                    const std::vector<t_rect_part>& parts, t_random_generator& generator)
{
  const int n = c.piece_count;
  for (int j = 0; j < n; ++j) {
    c.order[static_cast<std::size_t>(j)] = j;
    c.turn[static_cast<std::size_t>(j)] =
        turnable(parts[static_cast<std::size_t>(j)]) ? static_cast<std::uint8_t>(random_bit(generator)) : 0;
  }
  if (k >= 5) {
    shuffle_groups(parts, c.order, n, generator, &stop);
    return;
  }
  // A population of one has a single sorted start, so the caller's variant picks it; larger ones
  // begin with kind 0 and cover kinds 1 to 4 through k.
  const int kind = k == 0 ? (x == 1 ? variant : 0) : k;
  sort_order_by_kind(kind, parts, c.order, n);
}

void mutate(t_contour_candidate& c, int index, double rate, const std::vector<t_rect_part>& parts,
            t_random_generator& generator)
{
  const int n = c.piece_count;
  const int steps = mutation_steps(rate, n);
  for (int s = 0; s < steps; ++s)
    mutation_step(c.order, c.turn, n, index > 4, parts, generator);
}

// One evolutionary search on a local frame; the best is left in best.
void evolve(t_contour_search& search, t_contour_candidate& best, const std::vector<t_rect_part>& parts, i64 L, i64 W,
            int variant, const t_notification& progress)
{
  const int n = static_cast<int>(parts.size());
  const int x = std::max(search.parameters.optimization_level, 1);
  // Up to five front slots are elites: such a slot changes only when its own child beats it.
  const int elites = std::min(x, 5);
  const i64 kerf = std::max(search.parameters.cutter_thickness, 0);
  t_random_generator generator;
  // Each call starts again from the same seed, so the two frames are searched with the same random
  // sequence.
  seed_random_generator(generator, search.parameters.random_seed, search.parameters.random_seed);
  std::vector<t_contour_candidate> population(static_cast<std::size_t>(2 * x));
  for (auto& c : population)
    prepare(c, L, W, n);
  prepare(best, L, W, n);
  bool have_best = false;
  // The first candidate is taken unconditionally; later ones must be strictly better, so ties do
  // not count as progress.
  auto consider = [&](const t_contour_candidate& c) {
    if (have_best && compare_contour_candidates(c, best) >= 0)
      return false;
    best = c;
    have_best = true;
    return true;
  };
  // A stop during the first population leaves the candidates made so far.
  for (int k = 0; k < x && !search.idle.load(); ++k) {
    auto& c = population[static_cast<std::size_t>(k)];
    seed_candidate(c, k, x, variant, search.idle, parts, generator);
    decode_contour_candidate(c, parts, kerf);
    consider(c);
  }
  progress.call();
  int without = 0;
  while (true) {
    progress.call();
    if (search.idle.load() || without >= search.no_improvement_limit)
      break;
    bool improved = false;
    for (int i = 0; i < x && !search.idle.load(); ++i) {
      // Children fill the upper half from the end backwards, so no parent still to be copied is
      // overwritten. With x = 6, slot 0 breeds into 11 and slot 5 into 6.
      auto& child = population[static_cast<std::size_t>(2 * x - 1 - i)];
      child = population[static_cast<std::size_t>(i)];
      mutate(child, i, search.mutation_rate, parts, generator);
      decode_contour_candidate(child, parts, kerf);
      if (consider(child))
        improved = true;
      if (i < elites && compare_contour_candidates(child, population[static_cast<std::size_t>(i)]) < 0)
        population[static_cast<std::size_t>(i)] = child;
    }
    // Ranks the non-elite parents together with their children; what lands in slots 5 to x - 1
    // breeds next. The elites and their five children at the very end stay out. With x = 6 that is
    // the two records in slots 5 and 6; with x up to 5 there is nothing to sort.
    if (2 * x - 10 > 1)
      sort_records(population.data() + 5, 2 * x - 10, [](const t_contour_candidate& a, const t_contour_candidate& b) {
        return -compare_contour_candidates(a, b);
      });
    // Counts rounds in a row without a new overall best; the loop ends when the limit is reached.
    without = improved ? 0 : without + 1;
  }
}

// Row order of block pieces: pieces whose rows overlap by their x, others
// by their y.
bool before_in_rows(const t_layout_piece& a, const t_layout_piece& b)
{
  // Sums of both edges are twice the centre, so sy is twice the centre distance and the rows
  // overlap if it is below the summed widths: y 0 to 200 and 100 to 300 give 200 against 400.
  const i64 sy = std::llabs(static_cast<i64>(a.y1) + a.y2 - b.y1 - b.y2);
  if (sy < static_cast<i64>(a.width) + b.width)
    return a.x1 < b.x1;
  const i64 sx = std::llabs(static_cast<i64>(a.x1) + a.x2 - b.x1 - b.x2);
  // Pieces that overlap on neither axis yield true whichever comes first. The relation is
  // therefore no strict ordering and must not be handed to std::sort.
  return sx >= static_cast<i64>(a.length) + b.length || a.y1 < b.y1;
}

// Tells whether piece i, moved to x, y, keeps a kerf from the pieces after it, which still stand
// at their old places. Being close on both axes is a conflict. A gap of exactly one kerf is
// allowed: two 100 long pieces with kerf 5 need centres 105 apart.
bool clear_of_later(const std::vector<t_layout_piece>& pieces, std::size_t i, i64 x, i64 y, i64 kerf)
{
  const auto& p = pieces[i];
  const double cx = static_cast<double>(x) + p.length / 2.0, cy = static_cast<double>(y) + p.width / 2.0;
  for (std::size_t j = i + 1; j < pieces.size(); ++j) {
    const auto& q = pieces[j];
    const double qx = (q.x1 + q.x2) / 2.0, qy = (q.y1 + q.y2) / 2.0;
    const bool near_x = compare_with_tolerance(std::fabs(cx - qx),
                                               p.length / 2.0 + q.length / 2.0 + static_cast<double>(kerf), 0.01) < 0;
    const bool near_y =
        compare_with_tolerance(std::fabs(cy - qy), p.width / 2.0 + q.width / 2.0 + static_cast<double>(kerf), 0.01) < 0;
    if (near_x && near_y)
      return false;
  }
  return true;
}

// Lays the block search's pieces again along the contour, each no further
// right than it was, then the parts it left out.
// False, with the candidate unfinished, when a stop is asked for on the way:
// with many thousands of pieces the pairwise steps take seconds, so the
// progress notification, which passes a stop on, is called as it goes.
bool repack_block_layout(t_contour_candidate& c, std::vector<t_layout_piece> block,
                         const std::vector<t_rect_part>& parts, const std::vector<int>& order,
                         const std::vector<std::uint8_t>& turn, i64 kerf, const std::atomic<bool>& stop,
                         const t_notification& progress)
{
  // The flag is read on each step, the notification sent on every 256th to keep its cost small.
  auto stopped = [&](std::size_t i) {
    if (i % 256 == 255)
      progress.call();
    return stop.load();
  };
  t_contour h, v;
  reset_candidate(c, h, v);
  c.order = order;
  c.turn = turn;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (stopped(i))
      return false;
    // A plain exchange pass, which finishes whatever the relation answers, even where it is true
    // both ways.
    for (std::size_t j = i + 1; j < block.size(); ++j)
      if (before_in_rows(block[j], block[i]))
        std::swap(block[i], block[j]);
  }
  const i64 L = c.length, W = c.width;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (stopped(i))
      return false;
    const auto& piece = block[i];
    const i64 limit = piece.x2;
    t_position best;
    best.x = L;
    best.y = W;
    for (std::size_t j = 0; j < h.size(); ++j) {
      if (h[j].start + piece.length > limit || h[j].level >= best.y)
        continue;
      i64 level = 0;
      if (!run_rule(h, j, piece.length, kerf, level))
        continue;
      const i64 x = h[j].start, y = level;
      if (y + piece.width <= W && x + piece.length <= L && clear_of_later(block, i, x, y, kerf)) {
        best = {true, x, y, 0};
        // Starts are visited from left to right, so the first fit on this contour is its leftmost
        // one; the other contour can still replace it with a lower spot.
        break;
      }
    }
    for (std::size_t j = 0; j < v.size(); ++j) {
      if (v[j].level + piece.length > limit)
        continue;
      i64 level = 0;
      if (!run_rule(v, j, piece.width, kerf, level))
        continue;
      const i64 y = v[j].start, x = level;
      if (y + piece.width <= W && x + piece.length <= L && clear_of_later(block, i, x, y, kerf) &&
          (y < best.y || (y == best.y && x < best.x)))
        best = {true, x, y, 0};
    }
    if (!best.found)
      continue;
    const auto& part = parts[static_cast<std::size_t>(piece.part_index)];
    // The block piece carries only its laid size, so the orientation is found by comparing it with
    // the part; a square counts as 0.
    const int o = (piece.length == part.length && piece.width == part.width) ? 0 : 1;
    place_piece(c, part, piece.part_index, best.x, best.y, piece.length, piece.width, o, h, v, kerf);
    // Replaces the flag place_piece derived with the one from the block layout.
    c.pieces.back().rotated = piece.rotated;
  }
  // Placed marks follow the pieces written: a block piece that found no
  // place is offered again like any part left out.
  for (int i = 0; i < c.piece_count; ++i) {
    const int p = c.order[static_cast<std::size_t>(i)];
    if (c.placed[static_cast<std::size_t>(p)] != 255)
      continue;
    const auto& part = parts[static_cast<std::size_t>(p)];
    const auto pos = find_contour_position(part, h, v, L, W, c.turn[static_cast<std::size_t>(p)], kerf);
    if (!pos.found)
      continue;
    i64 ex = 0, ey = 0;
    extents(part, pos.orientation, ex, ey);
    place_piece(c, part, p, pos.x, pos.y, ex, ey, pos.orientation, h, v, kerf);
  }
  c.horizontal_segments = static_cast<std::int32_t>(h.size());
  c.vertical_segments = static_cast<std::int32_t>(v.size());
  return true;
}

}  // namespace

// Runs the searches in a local frame with its origin at the usable corner, keeps the best layout
// and moves it to sheet coordinates at the end. Blocks until done or stopped.
void search_contour_layout(t_contour_search& search, t_contour_candidate& result, const std::vector<t_rect_part>& parts,
                           const t_layout_waste& area, const t_rect_stock& sheet, int variant, std::int32_t capacity,
                           t_divisor_table& divisors, const t_notification& progress)
{
  const int n = static_cast<int>(parts.size());
  ensure_divisor_table(divisors, n);
  // Trims are taken off only when the area is the full sheet; a leftover rectangle inside it is
  // used at its full size.
  const bool whole = area.x1 == 0 && area.y1 == 0 && area.x2 == sheet.length && area.y2 == sheet.width;
  i64 L = area.length, W = area.width, shift_x = 0, shift_y = 0;
  if (whole) {
    L = static_cast<i64>(area.length) - sheet.trim.left - sheet.trim.right;
    W = static_cast<i64>(area.width) - sheet.trim.top - sheet.trim.bottom;
    shift_x = sheet.trim.left;
    shift_y = sheet.trim.top;
  }
  shift_x += area.x1;
  shift_y += area.y1;
  prepare(result, std::max<i64>(L, 0), std::max<i64>(W, 0), n);
  if (L <= 0 || W <= 0 || n == 0) {
    compute_candidate_wastes(result, 0);
    return;
  }
  const i64 kerf = std::max(search.parameters.cutter_thickness, 0);
  // Clears the flag for this run, so only a stop requested after this point takes effect.
  search.idle.store(false);
  t_contour_candidate best;
  evolve(search, best, parts, L, W, variant, progress);
  // The comparison favours a small extent in y, so searching the transposed frame amounts to
  // packing towards the other side.
  if (L != W) {
    std::vector<t_rect_part> turned;
    transpose_rect_parts(parts, turned);
    t_contour_candidate transposed;
    evolve(search, transposed, turned, W, L, variant, progress);
    if (transposed_is_better(transposed, best, search.parameters.minimal_useful_size)) {
      for (auto& p : transposed.pieces) {
        std::swap(p.x1, p.y1);
        std::swap(p.x2, p.y2);
        p.length = p.x2 - p.x1;
        p.width = p.y2 - p.y1;
      }
      // Pieces and extents go back to the original axes before the wastes are computed, so these
      // come out in the same frame.
      const auto used_length = transposed.used_length;
      transposed.used_length = transposed.used_width;
      transposed.used_width = used_length;
      transposed.length = static_cast<std::int32_t>(L);
      transposed.width = static_cast<std::int32_t>(W);
      best = std::move(transposed);
    }
  }
  compute_candidate_wastes(best, kerf);

  // A layout of the block search, laid again along the contour.
  t_block_search blocks;
  blocks.parameters = search.parameters;
  blocks.parameters.maximal_cut_length = 0;
  blocks.no_improvement_limit = search.no_improvement_limit;
  blocks.mutation_rate = search.mutation_rate;
  // The stock is the local frame, already reduced by the trims, so the block layout shares its
  // origin with the contour layout.
  t_rect_stock local;
  local.length = static_cast<std::int32_t>(L);
  local.width = static_cast<std::int32_t>(W);
  t_strategy_sheet scratch;
  if (!search.idle.load())
    run_block_search(blocks, scratch, parts, local, variant, std::max(capacity, 1), divisors, progress);
  // A stop asked for during the block search also skips its repacking; one
  // asked for during the repacking ends it and keeps the layout before it.
  if (!search.idle.load() && !blocks.best_layout.pieces.empty()) {
    t_contour_candidate repacked;
    prepare(repacked, L, W, n);
    if (repack_block_layout(repacked, blocks.best_layout.pieces, parts, blocks.best.order, blocks.best.turn, kerf,
                            search.idle, progress)) {
      compute_candidate_wastes(repacked, kerf);
      if (repacked_is_better(repacked, best, search.parameters.minimal_useful_size))
        best = std::move(repacked);
    }
  }
  // Marks the search as finished; the same flag serves as stop request and idle state.
  search.idle.store(true);
  result = std::move(best);
  // Only pieces and wastes are moved. The candidate's length, width and used extents stay relative
  // to the local frame.
  for (auto& p : result.pieces) {
    p.x1 += static_cast<std::int32_t>(shift_x);
    p.x2 += static_cast<std::int32_t>(shift_x);
    p.y1 += static_cast<std::int32_t>(shift_y);
    p.y2 += static_cast<std::int32_t>(shift_y);
  }
  for (auto& w : result.wastes) {
    w.x1 += static_cast<std::int32_t>(shift_x);
    w.x2 += static_cast<std::int32_t>(shift_x);
    w.y1 += static_cast<std::int32_t>(shift_y);
    w.y2 += static_cast<std::int32_t>(shift_y);
  }
}

// Just sets the atomic flag and returns at once; the running search notices it at its next check
// and still delivers its best layout.
void request_contour_stop(t_contour_search& search)
{
  search.idle.store(true);
}

// Relates the placed area to the candidate's own frame, without trims: 450000 placed in 1000 by
// 600 gives 75. An empty frame gives 0 instead of a division by zero.
double contour_fill_percent(const t_contour_candidate& candidate)
{
  const auto area = rect_area(candidate.length, candidate.width);
  return area == 0 ? 0.0 : 100.0 * candidate.placed_area / static_cast<double>(area);
}
