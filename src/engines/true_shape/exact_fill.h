#pragma once
// Sheet filling in exact geometry: parts are put one after the other into
// the lowest (then leftmost) corner of the sheet's free area, each with one
// of its vertices on that corner and an edge along the corner's first side,
// so that they meet their neighbours exactly. Parts cut from whole sheets go
// back together without any gap this way, which a raster fill with its rows
// can never do; on other jobs the same fill still leaves no quantisation air
// between the parts.
//
// The search over which part goes into each corner is a discrepancy-limited
// depth-first search: first the greedy fill (largest part that fits), then
// fills that deviate from it in one place, in two, and so on, until the node
// budget runs out. A budget that is larger explores the same fills first, and
// then more. When the pieces can cover the whole sheet, the choices at a
// corner go the way a jigsaw is put together: the pieces that fit the
// corner most exactly first (their angle closes it, their edge ends where
// the free side ends, their vertices meet the neighbours' vertices, what
// they leave of the corner is closed by one other piece), since pieces cut
// from one sheet fit each other that way and pieces of different sheets
// rarely do; among equal fits the larger piece first. That search looks at
// three times the budget's corners before corners may stay empty.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/geometry/point.h"

struct t_nesting_engine;
struct t_nesting_results;

// One orientation of a part: its outline counter-clockwise, in the part's
// own frame (where the placement's position is measured from).
struct t_fill_orientation {
  int32_t entry = -1;  // the caller's orientation number
  std::vector<t_point> outline;
  // Holes other pieces may be put into, counter-clockwise, in the same frame.
  std::vector<std::vector<t_point>> holes;
};

struct t_fill_piece {
  int32_t group = -1;  // pieces with the same group are interchangeable
  double area = 0;     // net of the holes
  std::vector<t_fill_orientation> orientations;
};

// The sheet: outline counter-clockwise, holes (areas that must stay empty)
// counter-clockwise too.
struct t_fill_sheet {
  std::vector<t_point> outline;
  std::vector<std::vector<t_point>> holes;
};

struct t_fill_placement {
  int32_t piece = -1;
  int32_t orientation = -1;  // position in the piece's orientations
  t_point at;
};

struct t_fill_limits {
  uint64_t nodes = 1000;  // corners looked at, at most
  // When above 0, the search also ends once the work of its corners (the
  // outlines and vertices they measure) passes this, but not before it has
  // looked at `sure_nodes` corners.
  uint64_t work = 0;
  uint64_t sure_nodes = 0;
  uint64_t* spent = nullptr;  // when given, the work of the search is added to it
  double tolerance = 1e-9;
  const std::atomic<bool>* stop = nullptr;
  std::function<void()> report;  // called every few corners, where the stop is looked at too
};

// The best filling of the sheet found from the given pieces: the most area
// placed, no two pieces overlapping by more than the tolerance, every piece
// inside the sheet and outside its holes.
std::vector<t_fill_placement> fill_sheet_exactly(const t_fill_sheet& sheet, const std::vector<t_fill_piece>& pieces,
                                                 const t_fill_limits& limits);

// Whether the interiors of two counter-clockwise simple polygons meet (by
// more than the tolerance).
bool polygons_overlap(const std::vector<t_point>& a, const std::vector<t_point>& b, double tolerance);

// Whether the polygon lies within the sheet outline (both counter-clockwise).
bool polygon_within(const std::vector<t_point>& inner, const std::vector<t_point>& outline, double tolerance);

// Used length of the last result sheet in the engine's frame.
double last_sheet_length(const t_nesting_engine& engine, const t_nesting_results& results);

// Whether results a are better than b: more parts placed, or as many on
// fewer sheets, or on as many sheets a last sheet shorter by more than the
// precision.
bool better_results(const t_nesting_engine& engine, const t_nesting_results& a, const t_nesting_results& b);

// Builds a second layout of the run sheet by sheet with the exact fill and
// keeps it instead of the engine's results when it places more parts, or as
// many on fewer sheets, or on as many sheets with a shorter last sheet.
// Layouts with the clearance kept on the raster (cutter type 1) stay as they
// are. `report` is called as the search goes on.
void keep_exact_fill_if_better(t_nesting_engine& engine, const std::function<void()>& report);
