#pragma once
// Tiling a plain rectangular sheet whole with axis-parallel rectangles, a
// subset of the given ones. With rectangles only, the filled part of the
// sheet grown from its lowest, then leftmost corner is always a skyline, so
// the search keeps the skyline as a list of level stretches instead of the
// placed outlines: a corner costs a few comparisons rather than polygon
// tests, and every free line across the rest of the sheet can be checked
// against what the unused pieces can still cover.
//
// The search is the exact fill's search for a whole sheet (depth first,
// pieces that close their corner the way a jigsaw does first, then fills
// deviating from those in one place, in two, and so on); a larger budget
// looks at the same tilings first, and then more.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/point.h"

// One piece: its distinct orientations as width and height.
struct t_tiling_piece {
  int32_t group = -1;  // pieces with the same group are interchangeable
  std::vector<t_point> sizes;
};

struct t_tiling_placement {
  int32_t piece = -1;
  int32_t orientation = -1;  // position in the piece's sizes
  t_point at;                // lower left corner, from the sheet's lower left corner
};

struct t_tiling_limits {
  uint64_t nodes = 1000;  // corners looked at, at most
  // When above 0, the search also ends once the work of its corners (the
  // pieces and skyline stretches they look at) passes this, but not
  // before it has looked at `sure_nodes` corners.
  uint64_t work = 0;
  uint64_t sure_nodes = 0;
  // Lengths that differ by no more than this are equal; pieces' sides
  // that differ by more are told apart.
  double tolerance = 1e-9;
  const std::atomic<bool>* stop = nullptr;
  std::function<void()> report;  // called every few corners, where the stop is looked at too
};

struct t_tiling_outcome {
  std::vector<t_tiling_placement> placements;  // empty when no tiling was found
  uint64_t nodes = 0;                          // corners looked at
  uint64_t work = 0;                           // what they cost, as the limits count it
};

// The shortest side among the unused pieces, and the shortest of another
// piece than that one's: what is left beside a piece must be covered by
// the others.
struct t_shortest_unused {
  double shortest = 0, next = 0;
  int32_t piece = -1;
  // The shortest side of the unused pieces other than piece i.
  double besides(size_t i) const { return static_cast<int32_t>(i) == piece ? next : shortest; }
};
t_shortest_unused shortest_unused(const std::vector<double>& sides, const std::vector<char>& used);

// The corners a search may look at and the work they may cost (see
// t_tiling_limits).
struct t_corner_bound {
  uint64_t nodes = 0;
  uint64_t work = 0;
  uint64_t sure_nodes = 0;
};

// Counts one corner looked at, the search having done `work` so far: every
// few corners the report is called and the stop looked at. Sets `halted`
// when the search must end (stopped, or past its bound) and returns it.
bool count_corner(uint64_t& nodes, uint64_t work, const t_corner_bound& bound, const std::atomic<bool>* stop,
                  const std::function<void()>& report, bool& halted);

// A tiling of the width x height sheet with some of the pieces, each used
// at most once, that covers it without gap, if the search finds one within
// the budget.
t_tiling_outcome tile_rectangle_sheet(double width, double height, const std::vector<t_tiling_piece>& pieces,
                                      const t_tiling_limits& limits);
