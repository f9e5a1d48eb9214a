/*
 * Checks sheet layouts in whole units against their stock and part records, and replays saw cuts
 * to see whether they can really be made. Each sheet is tested for piece size, rotation, margins
 * and spacing; guillotine jobs then have their cuts split the sheet into rectangles, and the
 * pieces are compared with both cuts and rectangles. Counters for parts and stock span all sheets,
 * so repeated use is found across the layout. The stage count comes from the same replay and can
 * also be asked for on its own.
 */
#include "checks/rectangular_checker.h"

#include <algorithm>
#include <sstream>

namespace {

// A rectangle still in one piece during the replay. Its stage counts the changes of cutting
// direction that led to it, so the uncut sheet has direction 0 and stage 0.
struct t_box {
  std::int64_t x1, y1, x2, y2;
  int direction;  // 0 none yet, 1 horizontal, 2 vertical: the cut that made it
  int stage;
};

std::string piece_text(const t_layout_piece& p)
{
  std::ostringstream s;
  s << "piece of part " << p.part_index << " at (" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2 << ")";
  return s.str();
}

std::string cut_text(const t_layout_cut& c)
{
  std::ostringstream s;
  s << "cut (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") thickness " << c.thickness;
  return s.str();
}

// Grain decides only when both sides have it set; otherwise any nonzero permission flag allows
// turning. With grain on both, turning is refused only if the two are nonzero and equal: part 1 on
// sheet 1 may not turn, part 1 on sheet 2 may.
bool rotation_allowed(const t_rect_part& part, const t_rect_stock& sheet)
{
  if (part.grain == rect_not_set || sheet.grain == rect_not_set)
    return part.allow_rotation != 0;
  return part.grain == 0 || sheet.grain == 0 || part.grain != sheet.grain;
}

// True only for two set, nonzero and different grains. In that case turning is also allowed
// whatever the flag says, so the two rules cannot contradict each other.
bool rotation_required(const t_rect_part& part, const t_rect_stock& sheet)
{
  return part.grain != rect_not_set && sheet.grain != rect_not_set && part.grain != 0 && sheet.grain != 0 &&
         part.grain != sheet.grain;
}

// Replays the cuts as guillotine splits. Each cut must run from edge to edge
// of one current rectangle with its kerf inside it; cuts that fit no
// rectangle yet are retried after the others. Returns the cuts left over.
std::vector<std::size_t> replay_cuts(const t_layout_sheet& sheet, std::vector<t_box>& boxes, int& stages)
{
  boxes.assign(1, t_box{0, 0, sheet.length, sheet.width, 0, 0});
  stages = 0;
  std::vector<std::size_t> pending(sheet.cuts.size());
  for (std::size_t i = 0; i < pending.size(); ++i)
    pending[i] = i;
  bool progress = true;
  // Each pass must place at least one cut for another to follow, so the loop ends. On a 1000 by
  // 500 sheet, a horizontal cut from x 0 to 400 listed before the vertical cut at x 400 fits
  // nothing in the first pass, but fits the left rectangle in the second.
  while (progress && !pending.empty()) {
    progress = false;
    std::vector<std::size_t> still;
    for (auto index : pending) {
      const auto& c = sheet.cuts[index];
      const bool horizontal = c.y1 == c.y2 && c.x1 != c.x2;
      const bool vertical = c.x1 == c.x2 && c.y1 != c.y2;
      bool applied = false;
      // A slanted or zero-length cut is neither horizontal nor vertical, so it skips this loop and
      // ends up among the cuts left over.
      for (std::size_t b = 0; b < boxes.size() && !applied && (horizontal || vertical); ++b) {
        // A copy is needed: the entry is overwritten by the first half, and the push may move the
        // vector's storage while the second half is still being built.
        const t_box box = boxes[b];
        const int direction = horizontal ? 1 : 2;
        // Parallel cuts in a row share a stage, and a change of direction opens the next. The
        // first cut on the sheet is therefore stage 1.
        const int stage = box.direction == direction ? box.stage : box.stage + 1;
        // A cut of no thickness along a rectangle's border only marks a
        // stage boundary (the sheet edge); it splits nothing.
        if (c.thickness == 0 &&
            ((horizontal && c.x1 == box.x1 && c.x2 == box.x2 && (c.y1 == box.y1 || c.y1 == box.y2)) ||
             (vertical && c.y1 == box.y1 && c.y2 == box.y2 && (c.x1 == box.x1 || c.x1 == box.x2)))) {
          // Leaving the loop here skips the update of the highest stage, so a boundary mark adds
          // nothing to the count.
          applied = true;
          break;
        }
        // The cut may start on the near border and its kerf may end on the far one, which leaves
        // an empty rectangle on that side. A vertical cut of thickness 4 at x 400 on a 1000 wide
        // sheet, handled likewise below, leaves 0 to 400 and 404 to 1000.
        if (horizontal && c.x1 == box.x1 && c.x2 == box.x2 && c.y1 >= box.y1 && c.y1 < box.y2 &&
            c.y1 + c.thickness <= box.y2) {
          boxes[b] = {box.x1, box.y1, box.x2, c.y1, direction, stage};
          boxes.push_back({box.x1, c.y1 + c.thickness, box.x2, box.y2, direction, stage});
          applied = true;
        } else if (vertical && c.y1 == box.y1 && c.y2 == box.y2 && c.x1 >= box.x1 && c.x1 < box.x2 &&
                   c.x1 + c.thickness <= box.x2) {
          boxes[b] = {box.x1, box.y1, c.x1, box.y2, direction, stage};
          boxes.push_back({c.x1 + c.thickness, box.y1, box.x2, box.y2, direction, stage});
          applied = true;
        }
        if (applied)
          stages = std::max(stages, stage);
      }
      if (applied)
        progress = true;
      else
        still.push_back(index);
    }
    pending = std::move(still);
  }
  return pending;
}

void check_sheet(const t_rect_check_job& job, const t_layout_sheet& sheet, int s, std::vector<int>& seen,
                 std::vector<t_rect_violation>& out)
{
  auto report = [&](const char* rule, const std::string& text) { out.push_back({s, rule, text}); };
  // Without a stock record there are no trims or grain to judge by, so the rest of this sheet's
  // checks are skipped.
  if (sheet.stock_index < 0 || sheet.stock_index >= static_cast<int>(job.stock.size())) {
    report("stock", "sheet names no stock record");
    return;
  }
  const auto& stock = job.stock[static_cast<std::size_t>(sheet.stock_index)];
  if (sheet.length != stock.length || sheet.width != stock.width)
    report("stock", "sheet size differs from its stock record");
  const std::int64_t k = job.cutter_thickness;
  const std::int64_t ux1 = stock.trim.left, uy1 = stock.trim.top;
  const std::int64_t ux2 = static_cast<std::int64_t>(stock.length) - stock.trim.right;
  const std::int64_t uy2 = static_cast<std::int64_t>(stock.width) - stock.trim.bottom;

  for (const auto& p : sheet.pieces) {
    if (p.part_index < 0 || p.part_index >= static_cast<int>(job.parts.size())) {
      report("part", piece_text(p) + " names no part");
      continue;
    }
    seen[static_cast<std::size_t>(p.part_index)] += 1;
    const auto& part = job.parts[static_cast<std::size_t>(p.part_index)];
    // Widening comes before the subtraction, so the difference of two coordinates is formed in 64
    // bits.
    const std::int64_t along = p.x2 - static_cast<std::int64_t>(p.x1);
    const std::int64_t across = p.y2 - static_cast<std::int64_t>(p.y1);
    const bool plain = along == part.length && across == part.width;
    const bool turned = along == part.width && across == part.length;
    // Sizes must match exactly, with the part's length along x when unturned and along y when
    // turned. A piece whose size fits only the other orientation is reported.
    if (!(p.rotated == 0 ? plain : turned))
      report("size", piece_text(p) + " does not have its part's size in its stated orientation");
    // A part with equal sides is exempt from both rotation rules.
    if (p.rotated != 0 && !(part.length == part.width) && !rotation_allowed(part, stock))
      report("rotation", piece_text(p) + " is turned but may not be");
    if (p.rotated == 0 && part.length != part.width && rotation_required(part, stock))
      report("rotation", piece_text(p) + " must be turned to follow the grain");
    if (p.x1 < ux1 || p.y1 < uy1 || p.x2 > ux2 || p.y2 > uy2)
      report("inside", piece_text(p) + " is not inside the sheet less its trims");
  }
  for (std::size_t i = 0; i < sheet.pieces.size(); ++i)
    for (std::size_t j = i + 1; j < sheet.pieces.size(); ++j) {
      const auto& a = sheet.pieces[i];
      const auto& b = sheet.pieces[j];
      const std::int64_t gap_x =
          std::max<std::int64_t>(b.x1 - static_cast<std::int64_t>(a.x2), a.x1 - static_cast<std::int64_t>(b.x2));
      const std::int64_t gap_y =
          std::max<std::int64_t>(b.y1 - static_cast<std::int64_t>(a.y2), a.y1 - static_cast<std::int64_t>(b.y2));
      // Each axis gap is negative where the extents overlap, and the larger one counts, because
      // two pieces are apart as soon as one axis separates them. Pieces (0,0)-(100,50) and
      // (104,0)-(200,50) give 4 and -50, hence 4: enough for a kerf of 4, too close for 5. With no
      // kerf, touching at 0 is accepted.
      const std::int64_t gap = std::max(gap_x, gap_y);
      if (gap < 0 || (k > 0 && gap < k))
        report("kerf", piece_text(a) + " and " + piece_text(b) + (gap < 0 ? " overlap" : " are closer than the kerf"));
    }
  // The remaining rules concern cuts and apply to guillotine jobs only.
  if (!job.guillotine)
    return;
  std::vector<t_box> boxes;
  int stages = 0;
  for (auto index : replay_cuts(sheet, boxes, stages))
    report("guillotine", cut_text(sheet.cuts[index]) + " does not run across a rectangle it splits");
  for (const auto& c : sheet.cuts)
    for (const auto& p : sheet.pieces) {
      const bool horizontal = c.y1 == c.y2;
      const std::int64_t cx1 = c.x1, cy1 = c.y1;
      // The kerf extends from the cut line towards larger coordinates, the same side the replay
      // removes. The strict comparisons below let a piece touch the kerf, while a cut of no
      // thickness through a piece's interior is still caught.
      const std::int64_t cx2 = horizontal ? c.x2 : static_cast<std::int64_t>(c.x2) + c.thickness;
      const std::int64_t cy2 = horizontal ? static_cast<std::int64_t>(c.y2) + c.thickness : c.y2;
      if (cx1 < p.x2 && p.x1 < cx2 && cy1 < p.y2 && p.y1 < cy2)
        report("cut", cut_text(c) + " runs through " + piece_text(p));
    }
  // Two pieces in one final rectangle were never separated by a cut. A single piece may be smaller
  // than its rectangle, since only containment is tested.
  for (const auto& box : boxes) {
    int inside = 0;
    for (const auto& p : sheet.pieces)
      if (p.x1 >= box.x1 && p.x2 <= box.x2 && p.y1 >= box.y1 && p.y2 <= box.y2)
        ++inside;
    if (inside > 1)
      report("guillotine", "a rectangle left by the cuts holds more than one piece");
  }
  // A limit of 0 switches this rule off.
  if (job.stage_limit > 0 && stages > job.stage_limit)
    report("stages",
           "the cuts need " + std::to_string(stages) + " stages, more than " + std::to_string(job.stage_limit));
}

}  // namespace

std::vector<t_rect_violation> check_rect_layout(const t_rect_check_job& job, const std::vector<t_layout_sheet>& sheets,
                                                std::int32_t placed_part_count)
{
  std::vector<t_rect_violation> out;
  std::vector<int> seen(job.parts.size(), 0);
  std::vector<int> stock_used(job.stock.size(), 0);
  int pieces = 0;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const auto& sheet = sheets[s];
    pieces += sheet.piece_count();
    // The range test must precede the increment. Comparing with exactly 2 reports a shared record
    // once, however many more sheets use it.
    if (sheet.stock_index >= 0 && sheet.stock_index < static_cast<int>(job.stock.size()) &&
        ++stock_used[static_cast<std::size_t>(sheet.stock_index)] == 2)
      out.push_back({static_cast<int>(s), "stock", "the stock record is used by two sheets"});
    check_sheet(job, sheet, static_cast<int>(s), seen, out);
  }
  // Only repeats are reported; a part with a count of 0 passes, as unplaced parts are covered by
  // the total below.
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i] > 1)
      out.push_back({-1, "quantity", "part " + std::to_string(i) + " is placed " + std::to_string(seen[i]) + " times"});
  if (pieces != placed_part_count)
    out.push_back(
        {-1, "quantity",
         "reported " + std::to_string(placed_part_count) + " placed parts, the sheets hold " + std::to_string(pieces)});
  return out;
}

// Gives 0 for a sheet without cuts and -1 when some cut cannot be replayed, since the stage count
// would then be incomplete.
int rect_layout_stage_count(const t_layout_sheet& sheet)
{
  std::vector<t_box> boxes;
  int stages = 0;
  return replay_cuts(sheet, boxes, stages).empty() ? stages : -1;
}

std::string describe_violations(const std::vector<t_rect_violation>& violations)
{
  std::ostringstream s;
  for (const auto& v : violations)
    s << "sheet " << v.sheet << " [" << v.rule << "] " << v.text << "\n";
  return s.str();
}
