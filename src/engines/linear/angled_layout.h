#pragma once
// Angled end cuts: the end angles of a turned piece, and the eight layout
// generators that lay a sequence of pieces along one bar, each turned (as far
// as the allowed rotations permit) so that its start cut suits the previous
// piece's end cut, and report the bar length the layout consumes.
//
// Angle convention: degrees in (0, 180); 90 is a square end. A piece's length
// is its extent tip to tip along the bar; two neighbouring ends that lean the
// same way let the pieces nest, and complementary ends (a + b = 180) share one
// cut.

#include "engines/linear/bar_records.h"

#include <cstdint>
#include <vector>

// A seeded generator of its own, so runs repeat on this platform whatever
// other code draws from the C library's generator.
class t_linear_random {
public:
  void seed(std::int32_t s);
  // 0 .. 2147483647, like the C library's rand on this platform.
  std::int32_t next();

private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

// How many pieces a search over piece orders looks at between two looks at
// the stop: orders of millions of pieces take seconds to lay out.
inline constexpr std::int64_t k_candidates_between_stop_checks = std::int64_t{1} << 16;

// The stop of a long search, looked at every `interval` pieces. Without a
// function to ask it never stops, and once it has stopped it stays stopped.
struct t_search_stop {
  bool (*asked)(void* user) = nullptr;
  void* user = nullptr;
  std::int64_t interval = k_candidates_between_stop_checks;
  std::int64_t until_look = 0;  // pieces left before the next look; 0: look at the first one
  bool stopped = false;

  // Counts one piece looked at; true when the search is to end.
  bool look()
  {
    if (asked == nullptr)
      return false;
    if (stopped)
      return true;
    if (--until_look > 0)
      return false;
    until_look = interval;
    stopped = asked(user);
    return stopped;
  }
};

// What a layout needs to know about the bar and the cuts.
struct t_layout_parameters {
  std::int32_t bar_length = 0;
  std::int32_t blade_width = 0;
  std::int32_t width = 0;  // profile width the angled cuts slant across
  double space_between_cuts = 0.0;
  std::int32_t max_pieces_per_bar = 0;  // 0: no limit
  std::int32_t max_garbage_waste = 0;
  std::int32_t min_reused_waste = 0;
  std::int32_t angled_last_cut = 0;  // the last cut follows the last piece's end angle
  double tolerance = 1e-6;
  std::uint8_t ox_allowed = 1;
  std::uint8_t oy_allowed = 1;
  std::uint8_t oz_allowed = 1;
};

// The acute form of an angle.
double fold_angle(double a);
// End angles of a piece placed with these turns (ox, then oy, then oz).
void turned_angles(std::uint8_t ox, std::uint8_t oy, std::uint8_t oz, const t_demand_piece& p, double& leading,
                   double& trailing);
double trailing_end_angle(std::uint8_t ox, std::uint8_t oy, std::uint8_t oz, const t_demand_piece& p);
double leading_end_angle(const t_piece_placement& placement, const t_demand_piece& p);
double trailing_end_angle_of(const t_piece_placement& placement, const t_demand_piece& p);
// Sum over both ends of width / tan(folded angle); square ends add 0.
double angle_allowance(const t_demand_piece& p, std::int32_t width, double tolerance);
// Smallest of the folded angle 1, the folded angle 2 and 180 - angle 2.
double sharpest_end_angle(const t_demand_piece& p, double tolerance);
bool piece_is_square(const t_demand_piece& p, double tolerance);

// An order of pieces and the lengths its layout consumes.
struct t_piece_arrangement {
  std::vector<std::int32_t> order;  // positions into the piece array; -1 ends it early
  std::int64_t placed_length = 0;   // sum of the placed pieces' lengths
  std::uint8_t first_flag = 0;      // orientation choice for the first piece
  double net_length = 0.0;          // sum of (length - overlap)
  double gross_length = 0.0;        // bar length consumed, cuts and spaces included
};

// The end waste of a layout: max(0, L - gross - last cut), the last cut being
// the blade, or with `angled` the blade across the last piece's trailing end.
double remaining_after_last_cut(const t_layout_parameters& lp, std::int32_t angled, const t_piece_arrangement& a,
                                const t_demand_piece& last, const t_piece_placement& last_placement,
                                double& waste_without_blade);

// Lays the arrangement's pieces out with the member chosen by the three
// rotation permissions; returns the number placed, whose placements are the
// first entries of `placements` (grown as needed, never shrunk).
// A stop seen on the way leaves the layout unfinished (`stop->stopped`): the
// caller drops it.
int layout_angled_pieces(const t_layout_parameters& lp, int count, const t_demand_piece* pieces, t_piece_arrangement& a,
                         std::vector<t_piece_placement>& placements, t_search_stop* stop = nullptr);

// Both draw the same numbers with or without a stop until the stop is seen;
// a stopped order is to be dropped.
void shuffle_arrangement(t_linear_random& random, int count, t_piece_arrangement& a, t_search_stop* stop = nullptr);
void perturb_arrangement(t_linear_random& random, int count, const t_piece_arrangement& source,
                         t_piece_arrangement& target, t_search_stop* stop = nullptr);
// More placed length, or equal and a gross length lower by more than the tolerance.
bool better_arrangement(const t_piece_arrangement& a, const t_piece_arrangement& b, double tolerance);

// Start and end of each piece along the bar for a finished bar: the pieces in
// the given order with the placements' turns. Pieces that do not fit are
// skipped; returns how many were taken (starts/ends are written for those).
int layout_bar_positions(const t_layout_parameters& lp, const t_demand_piece* pieces,
                         const std::vector<t_piece_placement>& placements, std::vector<double>& starts,
                         std::vector<double>& ends, std::vector<int>& taken);
