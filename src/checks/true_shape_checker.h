#pragma once
// Independent check of a nested sheet: every piece lies inside the sheet and
// outside its holes, and no two pieces come closer than the required gap
// (a piece may sit inside a hole of another). It works on the shapes as they
// were finally placed, with exact contours flattened finely, and never looks
// at the engine's raster grids, so a fault in the rasteriser or the search
// cannot hide itself.
#include <string>
#include <vector>

#include "engines/true_shape/nesting_engine.h"
#include "foundation/geometry/shape.h"

// A region: an outer contour minus its holes.
struct t_checked_region {
  t_shape outer;
  std::vector<t_shape> holes;
};

struct t_true_shape_check_options {
  double piece_gap = 0;   // least distance between two pieces
  double border_gap = 0;  // least distance between a piece and the sheet's border or holes
  // Overlaps and gap shortfalls up to this are accepted (rounding of the
  // placement, flattening of arcs).
  double tolerance = 1e-3;
};

struct t_true_shape_violation {
  int piece = -1;  // index into the pieces given
  int other = -1;  // the other piece, or -1 for the sheet
  std::string text;
};

std::vector<t_true_shape_violation> check_true_shape_sheet(const t_checked_region& sheet,
                                                           const std::vector<t_checked_region>& pieces,
                                                           const t_true_shape_check_options& options);

std::string describe_true_shape_violations(const std::vector<t_true_shape_violation>& violations);

// A placed piece of a nesting result as a region to check.
t_checked_region checked_region_of(const t_nesting_placement& placement);

// The area of a region (outer minus holes), from the same flattened contours.
double checked_region_area(const t_checked_region& region);
