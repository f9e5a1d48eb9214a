/*
 * Lays pieces with slanted ends one after another along a bar, letting neighbouring cuts overlap,
 * and works out the length used, the leftover and the final positions. The layout is greedy: it
 * follows a given order and, for each piece, takes the permitted turn that adds the least length.
 * Random orders come from shuffling or perturbing an arrangement, must be laid out to get their
 * lengths, and are then ranked by better_arrangement. A separate pass turns chosen placements into
 * start and end positions. End angles after turns come from one shared rule, so the passes agree
 * on which way a cut leans.
 */
#include "engines/linear/angled_layout.h"

#include "foundation/bit_mix.h"
#include "foundation/compare.h"

#include <algorithm>
#include <cmath>
#include <utility>

void t_linear_random::seed(std::int32_t s)
{
  // The cast to 32 unsigned bits keeps a negative seed from being sign-extended. Equal seeds give
  // equal sequences.
  state_ = 0x853c49e6748fea9bULL ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s)) * 0x9e3779b97f4a7c15ULL);
}

std::int32_t t_linear_random::next()
{
  // splitmix64; the top 31 bits give the C library's range.
  const std::uint64_t z = mix_bits(state_);
  state_ += 0x9e3779b97f4a7c15ULL;
  // 64 - 33 leaves 31 bits, so the result is 0 to 2147483647 and never negative; the shuffles rely
  // on that when they take % count as an index.
  return static_cast<std::int32_t>(z >> 33);
}

// Gives the slope of a cut whichever way it leans: 120 and 60 both become 60. Angles from 0 to 180
// end up between 0 and 90.
double fold_angle(double a)
{
  return a > 90.0 ? 180.0 - a : a;
}

// Ox mirrors both angles, Oz swaps the ends, and Oy does both. Angles 60/80 become 120/100 by Ox,
// 80/60 by Oz and 100/120 by Oy. Oy with Oz therefore equals Ox, which the layout below uses when
// Ox itself is not allowed.
void turned_angles(std::uint8_t ox, std::uint8_t oy, std::uint8_t oz, const t_demand_piece& p, double& leading,
                   double& trailing)
{
  double a1 = p.angle_1;
  double a2 = p.angle_2;
  if (ox) {
    a1 = 180.0 - a1;
    a2 = 180.0 - a2;
  }
  if (oy) {
    const double n1 = 180.0 - a2;
    const double n2 = 180.0 - a1;
    a1 = n1;
    a2 = n2;
  }
  if (oz)
    std::swap(a1, a2);
  leading = a1;
  trailing = a2;
}

double trailing_end_angle(std::uint8_t ox, std::uint8_t oy, std::uint8_t oz, const t_demand_piece& p)
{
  double leading = 0.0, trailing = 0.0;
  turned_angles(ox, oy, oz, p, leading, trailing);
  return trailing;
}

double leading_end_angle(const t_piece_placement& placement, const t_demand_piece& p)
{
  double leading = 0.0, trailing = 0.0;
  turned_angles(placement.rotated_ox, placement.rotated_oy, placement.rotated_oz, p, leading, trailing);
  return leading;
}

double trailing_end_angle_of(const t_piece_placement& placement, const t_demand_piece& p)
{
  return trailing_end_angle(placement.rotated_ox, placement.rotated_oy, placement.rotated_oz, p);
}

namespace {

double slant(std::int32_t width, double folded, double tolerance)
{
  if (nearly_equal(folded, 90.0, tolerance))
    return 0.0;
  return width / std::tan(degrees_to_radians(folded));
}

}  // namespace

double angle_allowance(const t_demand_piece& p, std::int32_t width, double tolerance)
{
  return slant(width, fold_angle(p.angle_1), tolerance) + slant(width, fold_angle(p.angle_2), tolerance);
}

double sharpest_end_angle(const t_demand_piece& p, double tolerance)
{
  double s = fold_angle(p.angle_1);
  const double b = fold_angle(p.angle_2);
  // A difference within the tolerance keeps the angle found so far.
  if (compare_with_tolerance(b, s, tolerance) < 0)
    s = b;
  const double c = 180.0 - p.angle_2;
  if (compare_with_tolerance(c, s, tolerance) < 0)
    s = c;
  return s;
}

bool piece_is_square(const t_demand_piece& p, double tolerance)
{
  return nearly_equal(p.angle_1, 90.0, tolerance) && nearly_equal(p.angle_2, 90.0, tolerance);
}

// Two wastes come out. The returned one takes off the gross length and the final cut, and is held
// at 0 when the cut would run past the bar's end. The other takes off only the net length, without
// kerfs or spaces. With bar 1000, gross 900 and a straight blade of 4, the result is 96.
double remaining_after_last_cut(const t_layout_parameters& lp, std::int32_t angled, const t_piece_arrangement& a,
                                const t_demand_piece& last, const t_piece_placement& last_placement,
                                double& waste_without_blade)
{
  waste_without_blade = lp.bar_length - a.net_length;
  double cut = lp.blade_width;
  if (angled) {
    const double f = fold_angle(trailing_end_angle_of(last_placement, last));
    // A slanted cut removes more length than the blade is thick: blade 4 at 60 degrees takes 4 /
    // cos(30), about 4.62. At 90 degrees this gives the plain width again.
    cut = lp.blade_width / std::cos(degrees_to_radians(90.0 - f));
  }
  return std::max(0.0, lp.bar_length - a.gross_length - cut);
}

namespace {

// One way of placing the next piece.
struct t_candidate {
  // Starts false, so a turn that is not evaluated can never be chosen.
  bool valid = false;
  double added = 0.0;  // kerf + length - overlap + space
  // Kept apart from `added` because the net length subtracts it but does not count kerf or space.
  double overlap = 0.0;
  t_piece_placement flags;
};

// True when the two angles lie strictly on opposite sides of 90, as 120 and 60 do. A square end
// faces nothing.
bool faces(double p, double a)
{
  return (p > 90.0 && a < 90.0) || (p < 90.0 && a > 90.0);
}

// Members that can mirror a piece: the cuts are made to face each other, so
// the kerf follows the previous end and the overlap the steeper of the two.
t_candidate mirror_candidate(const t_layout_parameters& lp, double p, double s_folded, std::int32_t length, double used)
{
  // Example: width 100, blade 4, previous angle 120, start folded to 60, length 500. No space is
  // needed, the overlap is 57.74 and the kerf 4.62, so 446.88 is added.
  const double tol = lp.tolerance;
  const double w = fold_angle(p);
  const double space =
      (nearly_equal(s_folded, w, tol) || nearly_equal(s_folded, 90.0 - w, tol)) ? 0.0 : lp.space_between_cuts;
  // The steeper cut limits how far the ends can slide into each other; a square end on either side
  // gives no overlap.
  const double m = std::max(w, s_folded);
  const double overlap = slant(lp.width, m, tol);
  const double kerf = lp.blade_width / std::cos(degrees_to_radians(90.0 - w));
  t_candidate c;
  c.added = kerf + length - overlap + space;
  c.overlap = overlap;
  // The second condition rejects a short piece whose overlap would use up all its length, so the
  // bar's used length always grows.
  c.valid = lp.bar_length >= used + c.added && c.added > 0.0;
  return c;
}

// Members without a mirror: the start angle lies as it is.
t_candidate fixed_candidate(const t_layout_parameters& lp, double p, double a, std::int32_t length, double used)
{
  const double tol = lp.tolerance;
  const double u = fold_angle(p);
  // Angles that sum to 180 are parallel cuts, which need no extra space.
  const double space = nearly_equal(p + a, 180.0, tol) ? 0.0 : lp.space_between_cuts;
  double overlap = 0.0;
  double kerf = lp.blade_width;
  // Cuts that do not face each other get no overlap and the straight blade width.
  if (faces(p, a)) {
    overlap = slant(lp.width, std::max(u, fold_angle(a)), tol);
    kerf = lp.blade_width / std::cos(degrees_to_radians(90.0 - u));
  }
  t_candidate c;
  c.added = kerf + length - overlap + space;
  c.overlap = overlap;
  c.valid = lp.bar_length >= used + c.added && c.added > 0.0;
  return c;
}

t_piece_placement flags_of(int ox, int oy, int oz, int piece)
{
  t_piece_placement f;
  f.rotated_ox = static_cast<std::uint8_t>(ox);
  f.rotated_oy = static_cast<std::uint8_t>(oy);
  f.rotated_oz = static_cast<std::uint8_t>(oz);
  f.piece = piece;
  return f;
}

}  // namespace

// Returns the count at the last acceptable leftover, which can be lower than the number of pieces
// tried on the bar. `placements` may hold more entries than that, so callers must use only the
// first ones. The lengths written to `a` belong to the returned count.
int layout_angled_pieces(const t_layout_parameters& lp, int count, const t_demand_piece* pieces, t_piece_arrangement& a,
                         std::vector<t_piece_placement>& placements, t_search_stop* stop)
{
  const double tol = lp.tolerance;
  const int ox = lp.ox_allowed ? 1 : 0;
  const int oy = lp.oy_allowed ? 1 : 0;
  const int oz = lp.oz_allowed ? 1 : 0;
  // One bit per allowed axis: Ox 4, Oy 2, Oz 1. Oy and Oz together give 3.
  const int member = ox * 4 + oy * 2 + oz;
  // Every member from 3 up can mirror a piece, either by Ox or by Oy followed by Oz, which has the
  // same effect.
  const bool mirror = member == 4 || member == 5 || member == 6 || member == 3 || member == 7;

  int placed_count = 0;
  std::int64_t placed = 0;
  double net = 0.0;
  double gross = 0.0;
  // The rec_ values are a snapshot of the last state whose leftover was acceptable; the plain ones
  // run on with each piece placed.
  int rec_count = 0;
  std::int64_t rec_placed = 0;
  double rec_net = 0.0;
  double rec_gross = 0.0;
  double p = 90.0;  // previous piece's trailing angle after its turns

  const int entries = std::min(count, static_cast<int>(a.order.size()));
  for (int k = 0; k < entries; ++k) {
    const int position = a.order[k];
    // A negative entry ends the order, so callers can close it with -1. A stop also ends the walk
    // and keeps the snapshot reached so far.
    if (position < 0 || (stop != nullptr && stop->look()))
      break;
    const t_demand_piece& x = pieces[position];
    const double h = fold_angle(x.angle_1);
    const double l = fold_angle(x.angle_2);
    t_piece_placement chosen;
    if (placed_count == 0) {
      // With a single axis allowed, first_flag decides the turn. With more, the sharper end is
      // made the trailing one so the next piece can overlap it: a 45/90 piece is turned and trails
      // with 135. The length is not compared with the bar here.
      const int f = a.first_flag ? 1 : 0;
      switch (member) {
      case 0: chosen = flags_of(0, 0, 0, position); break;
      case 4: chosen = flags_of(f, 0, 0, position); break;
      case 2: chosen = flags_of(0, f, 0, position); break;
      case 1: chosen = flags_of(0, 0, f, position); break;
      case 5: chosen = h <= l ? flags_of(1, 0, 1, position) : flags_of(0, 0, 0, position); break;
      case 6:
      case 3: chosen = h <= l ? flags_of(0, 1, 0, position) : flags_of(0, 0, 0, position); break;
      default: chosen = h < l ? flags_of(0, 1, 0, position) : flags_of(0, 0, 0, position); break;
      }
      gross += x.length;
      net += x.length;
    } else {
      // Zero means no limit.
      if (lp.max_pieces_per_bar > 0 && placed_count >= lp.max_pieces_per_bar)
        continue;
      t_candidate plain;
      t_candidate turned;
      if (mirror) {
        plain = mirror_candidate(lp, p, h, x.length, gross);
        const bool start_faces = faces(p, x.angle_1);
        const bool end_faces = faces(p, x.angle_2);
        // Ox is added only when the start does not already lean against the previous end: after
        // 120, a start of 120 is mirrored to 60.
        const int ox_plain = start_faces ? 0 : 1;
        // Swapping the ends gains nothing when both have the same slope, and Ox alone cannot swap
        // them.
        const bool evaluate_turned = !nearly_equal(h, l, tol) && member != 4;
        switch (member) {
        case 4: plain.flags = flags_of(ox_plain, 0, 0, position); break;
        case 5:
          plain.flags = flags_of(ox_plain, 0, 0, position);
          turned.flags = flags_of(end_faces ? 0 : 1, 0, 1, position);
          break;
        case 6:
          plain.flags = flags_of(ox_plain, 0, 0, position);
          // The condition is the reverse of the case above because Oy already mirrors: alone it
          // leads with 180 - angle_2, and with Ox added it leads with angle_2.
          turned.flags = flags_of(end_faces ? 1 : 0, 1, 0, position);
          break;
        case 3:
          // Oy and Oz together stand in for the missing Ox.
          plain.flags = start_faces ? flags_of(0, 0, 0, position) : flags_of(0, 1, 1, position);
          turned.flags = end_faces ? flags_of(0, 0, 1, position) : flags_of(0, 1, 0, position);
          break;
        default:
          plain.flags = flags_of(ox_plain, 0, 0, position);
          turned.flags = end_faces ? flags_of(0, 0, 1, position) : flags_of(0, 1, 0, position);
          break;
        }
        if (evaluate_turned) {
          // The flags are put aside because the computed candidate replaces the whole record.
          const t_piece_placement f = turned.flags;
          turned = mirror_candidate(lp, p, l, x.length, gross);
          turned.flags = f;
        }
      } else {
        plain = fixed_candidate(lp, p, x.angle_1, x.length, gross);
        plain.flags = flags_of(0, 0, 0, position);
        if (member == 2) {
          // The start angles passed here must match turned_angles: Oy leads with 180 - angle_2, Oz
          // with angle_2.
          turned = fixed_candidate(lp, p, 180.0 - x.angle_2, x.length, gross);
          turned.flags = flags_of(0, 1, 0, position);
        } else if (member == 1) {
          turned = fixed_candidate(lp, p, x.angle_2, x.length, gross);
          turned.flags = flags_of(0, 0, 1, position);
        }
      }
      const t_candidate* take = nullptr;
      if (plain.valid && turned.valid) {
        // The shorter addition wins. On a tie, the choice that leaves the sharper end trailing is
        // taken, which gives the next piece more to overlap.
        const int c = compare_with_tolerance(plain.added, turned.added, tol);
        if (c < 0)
          take = &plain;
        else if (c > 0)
          take = &turned;
        else
          take = h < l ? &turned : &plain;
      } else if (plain.valid) {
        take = &plain;
      } else if (turned.valid) {
        take = &turned;
      }
      // A piece that does not fit is passed over, and a later, shorter one may still be placed.
      if (take == nullptr)
        continue;
      chosen = take->flags;
      gross += take->added;
      // In the example of 446.88 added, the net length grows by 442.26, without the 4.62 of kerf.
      net += x.length - take->overlap;
    }
    // Room grows with the pieces placed, not with the pieces offered: a bar
    // takes a few of millions.
    if (placements.size() <= static_cast<std::size_t>(placed_count))
      placements.resize(static_cast<std::size_t>(placed_count) + 1);
    placements[placed_count] = chosen;
    ++placed_count;
    placed += x.length;
    p = trailing_end_angle_of(chosen, x);

    t_piece_arrangement state;
    state.net_length = net;
    state.gross_length = gross;
    double without_blade = 0.0;
    const double r = remaining_after_last_cut(lp, lp.angled_last_cut, state, x, chosen, without_blade);
    // With both bounds 0, every state is recorded. With bounds 50 and 300, leftovers of 30 or 400
    // are recorded and 120 is not. Later pieces may still reach an acceptable leftover; if none
    // does, the count and lengths stay 0.
    if ((lp.max_garbage_waste == 0 && lp.min_reused_waste == 0) || r <= lp.max_garbage_waste ||
        r >= lp.min_reused_waste) {
      rec_count = placed_count;
      rec_placed = placed;
      rec_net = net;
      rec_gross = gross;
    }
  }
  a.placed_length = rec_placed;
  a.net_length = rec_net;
  a.gross_length = rec_gross;
  return rec_count;
}

// Starts from the natural order and only swaps entries, so the order stays a permutation even
// after a stop. A count of 0 or less gives an empty order and makes no draws.
void shuffle_arrangement(t_linear_random& random, int count, t_piece_arrangement& a, t_search_stop* stop)
{
  a.order.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    a.order[i] = i;
  for (int k = 0; k < count / 2; ++k) {
    if (stop != nullptr && stop->look())
      return;
    const int i = random.next() % count;
    const int j = random.next() % count;
    std::swap(a.order[i], a.order[j]);
  }
}

// Makes count / 10 + 1 swaps on a copy, so 25 pieces get 3. Only the order and first_flag are
// copied; the target's lengths are not valid until it is laid out.
void perturb_arrangement(t_linear_random& random, int count, const t_piece_arrangement& source,
                         t_piece_arrangement& target, t_search_stop* stop)
{
  target.order = source.order;
  target.first_flag = source.first_flag;
  if (count > 0 && target.order.size() >= static_cast<std::size_t>(count)) {
    for (int k = 0; k < count / 10 + 1; ++k) {
      if (stop != nullptr && stop->look())
        return;
      const int i = random.next() % count;
      const int j = random.next() % count;
      std::swap(target.order[i], target.order[j]);
    }
  }
  const double r = random.next();
  // Flips the first piece's turn in about one call out of ten. A stop during the swaps returns
  // before this draw.
  if (r / 2147483647.0 <= 0.1)
    target.first_flag = target.first_flag ? 0 : 1;
}

// More placed length wins outright; the gross length only settles equal ones. Arrangements equal
// within the tolerance give false both ways, so a caller that replaces only on true keeps the one
// it has.
bool better_arrangement(const t_piece_arrangement& a, const t_piece_arrangement& b, double tolerance)
{
  if (a.placed_length != b.placed_length)
    return a.placed_length > b.placed_length;
  return compare_with_tolerance(a.gross_length, b.gross_length, tolerance) < 0;
}

// `starts`, `ends` and `taken` run in parallel, and `taken` holds indices into `placements`. A
// placement that does not fit is left out and the next one is measured from the last taken, so
// callers must compare the returned count with what they passed in.
int layout_bar_positions(const t_layout_parameters& lp, const t_demand_piece* pieces,
                         const std::vector<t_piece_placement>& placements, std::vector<double>& starts,
                         std::vector<double>& ends, std::vector<int>& taken)
{
  const double tol = lp.tolerance;
  starts.clear();
  ends.clear();
  taken.clear();
  double position = 0.0;
  double previous_end = 0.0;
  double previous_trailing = 90.0;
  for (std::size_t k = 0; k < placements.size(); ++k) {
    const t_piece_placement& pl = placements[k];
    const t_demand_piece& x = pieces[pl.piece];
    double leading = 0.0, trailing = 0.0;
    turned_angles(pl.rotated_ox, pl.rotated_oy, pl.rotated_oz, x, leading, trailing);
    if (taken.empty()) {
      starts.push_back(0.0);
      ends.push_back(x.length);
      position = x.length;
    } else {
      if (lp.max_pieces_per_bar > 0 && static_cast<int>(taken.size()) >= lp.max_pieces_per_bar)
        continue;
      const double t = fold_angle(previous_trailing);
      const double a = fold_angle(leading);
      // Only parallel cuts do without space here, while mirror_candidate also waives it for
      // complementary slopes such as 60 and 30. A bar it accepted can therefore need more room in
      // this pass.
      const double s = nearly_equal(previous_trailing + leading, 180.0, tol) ? 0.0 : lp.space_between_cuts;
      double g = 0.0;
      double f = lp.blade_width;
      if (faces(previous_trailing, leading)) {
        g = slant(lp.width, std::max(t, a), tol);
        f = lp.blade_width / std::cos(degrees_to_radians(90.0 - t));
      }
      const double step = f + x.length - g + s;
      if (position + step > lp.bar_length + tol || step <= 0.0)
        continue;
      // The start can lie before the previous end when the overlap exceeds the kerf: after an end
      // at 500, a kerf of 4.62 and an overlap of 57.74 give 446.88, and a 500 piece ends at
      // 946.88.
      starts.push_back(previous_end + f - g + s);
      position += step;
      ends.push_back(position);
    }
    // Reached only for taken pieces, so a skipped one never affects the next cut.
    previous_end = ends.back();
    previous_trailing = trailing;
    taken.push_back(static_cast<int>(k));
  }
  return static_cast<int>(taken.size());
}
