/*
 * Judges a finished bar layout by geometry alone and turns an optimiser's result into the job that
 * is judged. The reading function fills demand, bars and unplaced indexes; the checking function
 * then walks each bar piece by piece, compares neighbours through their slanted outlines, and
 * finally balances what was cut against what was reported unplaced. The turning of end angles is
 * shared by both paths: one uses it to find the angles as cut, the other to test whether given
 * angles can be reached. Faults are collected as records and do not stop the check.
 */
#include "checks/linear_checker.h"

#include "engines/linear/bar_optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double k_pi = 3.141592653589793;

// The slope of an end as x travel per unit of width: 90 degrees gives 0, 45 gives 1, 135 gives -1.
// Square ends are answered exactly, which keeps the rounding of the tangent out of the commonest
// comparison.
double cot_degrees(double a)
{
  if (std::fabs(a - 90.0) < 1e-9)
    return 0.0;
  return 1.0 / std::tan(a * k_pi / 180.0);
}

// The piece's outline: x of the leading and trailing sides at the bottom
// (y = 0) and top (y = width) edges of the profile.
struct t_outline {
  double left_bottom, left_top, right_bottom, right_top;
};

// Start and end are the outermost tips, so each side is placed with its farther tip on them. With
// width 100, start 0, end 1000 and both angles 45, lead is 100 and trail is -100: the leading side
// runs from 0 at the bottom to 100 at the top, the trailing side from 1000 to 900. A leading angle
// of 135 makes lead -100, which puts the bottom at 100 and the top at 0.
t_outline outline_of(const t_linear_check_piece& p, double width)
{
  const double lead = width * cot_degrees(p.angle_1);    // top minus bottom, leading side
  const double trail = -width * cot_degrees(p.angle_2);  // top minus bottom, trailing side
  t_outline o{};
  o.left_bottom = p.start - std::min(0.0, lead);
  o.left_top = o.left_bottom + lead;
  o.right_bottom = p.end - std::max(0.0, trail);
  o.right_top = o.right_bottom + trail;
  return o;
}

bool near(double a, double b, double tolerance)
{
  return std::fabs(a - b) <= tolerance;
}

// The end angles of a piece after the turns about x, y and z, worked out here
// rather than taken from the program, so the checker does not share the code
// it checks.
void turn_angles(double& l, double& t, bool ox, bool oy, bool oz)
{
  // The turns are applied in the fixed order x, y, z, and each works on the result of the one
  // before. From (45, 60), x gives (135, 120), y then gives (60, 45) and z swaps that back to (45,
  // 60).
  if (ox) {
    l = 180.0 - l;
    t = 180.0 - t;
  }
  if (oy) {
    // The new leading angle is held aside because the next line still needs the old one.
    const double nl = 180.0 - t;
    t = 180.0 - l;
    l = nl;
  }
  if (oz)
    std::swap(l, t);
}

// Whether (a, b) is (demand 1, demand 2) turned by some allowed combination.
bool angles_reachable(const t_linear_check_demand& d, double a, double b, const t_linear_check_job& job)
{
  // A forbidden turn has its loop stop at 0, so the unturned pair is tried in every case and at
  // most eight combinations are.
  for (int ox = 0; ox <= (job.ox_allowed ? 1 : 0); ++ox)
    for (int oy = 0; oy <= (job.oy_allowed ? 1 : 0); ++oy)
      for (int oz = 0; oz <= (job.oz_allowed ? 1 : 0); ++oz) {
        double l = d.angle_1, t = d.angle_2;
        turn_angles(l, t, ox != 0, oy != 0, oz != 0);
        if (near(l, a, 1e-6) && near(t, b, 1e-6))
          return true;
      }
  return false;
}

void add(std::vector<t_linear_violation>& out, int bar, int piece, std::string rule)
{
  out.push_back(t_linear_violation{bar, piece, std::move(rule)});
}

}  // namespace

std::vector<t_linear_violation> check_bar_layout(const t_linear_check_job& job)
{
  std::vector<t_linear_violation> out;
  const double tol = job.tolerance;
  const double width = static_cast<double>(job.width);
  const double blade = static_cast<double>(job.blade_width);
  const int demand_count = static_cast<int>(job.demand.size());
  std::vector<int> cut(job.demand.size(), 0);

  for (std::size_t bi = 0; bi < job.bars.size(); ++bi) {
    const auto bar_index = static_cast<int>(bi);
    const t_linear_check_bar& bar = job.bars[bi];
    const double L = static_cast<double>(bar.length);
    // A limit of 0 or less means no limit.
    if (job.max_pieces_per_bar > 0 && static_cast<int>(bar.pieces.size()) > job.max_pieces_per_bar)
      add(out, bar_index, -1, "more pieces than the limit per bar");
    for (std::size_t k = 0; k < bar.pieces.size(); ++k) {
      const auto pk = static_cast<int>(k);
      const t_linear_check_piece& p = bar.pieces[k];
      // This must come before the demand index is used. The piece is not counted as cut and skips
      // its remaining checks, but the next piece is still measured against it, since that needs
      // only its position and angles.
      if (p.demand < 0 || p.demand >= demand_count) {
        add(out, bar_index, pk, "piece is no demanded piece");
        continue;
      }
      ++cut[p.demand];
      const t_linear_check_demand& d = job.demand[p.demand];
      if (!near(p.end - p.start, static_cast<double>(d.length), tol))
        add(out, bar_index, pk, "piece length differs from the demand");
      if (p.start < -tol || p.end > L + tol)
        add(out, bar_index, pk, "piece lies outside the bar");
      if (!angles_reachable(d, p.angle_1, p.angle_2, job))
        add(out, bar_index, pk, "end angles are not the demanded ones");
      if (k == 0)
        continue;
      const t_linear_check_piece& q = bar.pieces[k - 1];
      const t_outline a = outline_of(q, width);
      const t_outline b = outline_of(p, width);
      // Gaps are taken at both edges of the profile because slanted ends may nest: the tip-to-tip
      // extents can overlap while the material does not. Both sides are straight, so the smallest
      // gap lies at one of the two edges.
      const double gap_bottom = b.left_bottom - a.right_bottom;
      const double gap_top = b.left_top - a.right_top;
      if (gap_bottom < -tol || gap_top < -tol) {
        add(out, bar_index, pk, "piece overlaps the previous piece");
        continue;
      }
      // One cut serves both ends when they are parallel; the blade then
      // removes its width across the slant.
      double kerf = blade;
      // Ends are parallel when their angles add up to 180, such as 45 followed by 135. The gap is
      // measured along the bar, so a blade of 4 needs 4 / sin(135), about 5.66, there.
      if (near(q.angle_2 + p.angle_1, 180.0, 1e-6))
        kerf = blade / std::sin(p.angle_1 * k_pi / 180.0);
      if (std::min(gap_bottom, gap_top) < kerf - tol)
        add(out, bar_index, pk, "no room for the saw kerf before the piece");
    }
  }
  std::vector<int> reported(job.demand.size(), 0);
  // Indexes outside the demand list are passed over here, which also keeps the array access within
  // bounds.
  for (int u : job.unplaced)
    if (u >= 0 && u < demand_count)
      ++reported[u];
  for (int i = 0; i < demand_count; ++i) {
    // From here on the violation carries bar -1, and its piece field holds the demand index
    // instead of a position on a bar.
    if (cut[i] > 1)
      add(out, -1, i, "demanded piece cut more than once");
    if (cut[i] == 1 && reported[i] > 0)
      add(out, -1, i, "demanded piece cut and reported unplaced");
    if (cut[i] == 0 && reported[i] == 0)
      add(out, -1, i, "demanded piece neither cut nor reported unplaced");
  }
  return out;
}

std::string describe(const t_linear_violation& v)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "bar %d, piece %d: ", v.bar, v.piece);
  return buffer + v.rule;
}

t_linear_check_job linear_check_job_from_optimizer(t_bar_optimizer& e)
{
  t_linear_check_job job;
  int demand_count = 0;
  get_NumberOfDemandPieces(e, demand_count);
  for (int i = 0; i < demand_count; ++i) {
    std::int32_t length = 0;
    double a1 = 90.0, a2 = 90.0;
    std::uint64_t id = 0;
    get_demand_piece(e, i, length, a1, a2, id);
    job.demand.push_back(t_linear_check_demand{length, a1, a2});
    int result = -1, repository = -1;
    std::uint64_t demand_id = 0;
    std::int64_t repository_id = -1;
    get_demand_piece_placement(e, i, result, demand_id, repository, repository_id);
    // A demanded piece with a negative repository index lies on no bar and goes on the unplaced
    // list.
    if (repository < 0)
      job.unplaced.push_back(i);
  }
  std::int32_t blade = 0, width = 0, limit = 0;
  get_BladeWidth(e, blade);
  get_Width(e, width);
  get_MaxPiecesPerBar(e, limit);
  std::uint8_t ox = 1, oy = 1, oz = 1;
  get_OxRotationAllowed(e, ox);
  get_OyRotationAllowed(e, oy);
  get_OzRotationAllowed(e, oz);
  job.blade_width = blade;
  job.width = width;
  job.max_pieces_per_bar = limit;
  job.ox_allowed = ox != 0;
  job.oy_allowed = oy != 0;
  job.oz_allowed = oz != 0;

  int bars = 0;
  get_bar_count(e, bars);
  for (int b = 0; b < bars; ++b) {
    int repository = -1, pieces = 0;
    std::uint64_t repository_id = 0;
    get_bar_piece_count(e, b, pieces, repository, repository_id);
    std::int32_t length = 0, priority = 0;
    double price = 0.0;
    std::uint64_t id = 0;
    // The bar's length is fetched before the inner loop, because that loop passes the same
    // repository variable to another call.
    get_repository_piece(e, repository, length, price, priority, id);
    t_linear_check_bar bar;
    bar.length = length;
    for (int j = 0; j < pieces; ++j) {
      int demand = -1;
      std::uint8_t rx = 0, ry = 0, rz = 0;
      std::uint64_t did = 0;
      get_bar_piece(e, b, j, repository, demand, rx, ry, rz, repository_id, did);
      t_linear_check_piece p;
      p.demand = demand;
      get_bar_piece_position(e, b, j, p.start, p.end);
      // A piece with an index outside the demand keeps the default angles; it is still added, so
      // the checker can report it.
      if (demand >= 0 && demand < demand_count) {
        // The cut angles as the owner computes them from the turns.
        double l = job.demand[demand].angle_1, t = job.demand[demand].angle_2;
        turn_angles(l, t, rx, ry, rz);
        p.angle_1 = l;
        p.angle_2 = t;
      }
      bar.pieces.push_back(p);
    }
    job.bars.push_back(std::move(bar));
  }
  return job;
}
