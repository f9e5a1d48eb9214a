#pragma once
// Exact geometry for the last step of a layout: placed parts slid into
// contact. The raster search leaves up to a row of air under every part and
// beside sloped edges; sliding each part down and then left in true geometry,
// until it touches another part or the sheet's border, closes that air.
//
// Outlines are flattened so that a part's outline contains the true shape
// (chords where they lie outside the arc, tangent polylines where chords
// would cut into the shape), and a sheet's outline lies within the true
// sheet. A travel found on these outlines is therefore safe for the true
// shapes.
#include <atomic>
#include <vector>

#include "foundation/geometry/raster_grid.h"
#include "foundation/geometry/point.h"

// The z component of a x b.
double cross(const t_point& a, const t_point& b);

// Area of a closed loop, positive when it runs counter-clockwise.
double signed_area(const std::vector<t_point>& loop);

// Closed loops with the region on the left of every edge: the first loop is
// the outer one, the rest are holes (or, for an obstacle, any loops).
struct t_exact_region {
  std::vector<std::vector<t_point>> loops;
  t_bounds box;
};

// A region from its contour and holes; `grow` makes the flattening contain
// the true region (parts), otherwise lie within it (the free area of a sheet).
// Arcs deviate from the true contour by at most max_error.
t_exact_region exact_region_of(const t_raster_contour& outer, const std::vector<t_raster_contour>& holes, bool grow,
                               double max_error);

// The same loops turned the other way round: the area outside the region.
// A sheet's free area becomes the obstacle that parts must not enter.
t_exact_region complement_of(const t_exact_region& region);

// How far `moving`, shifted by moving_at, can travel along direction d
// (a unit vector) before it enters `obstacle`, shifted by obstacle_at; never
// more than limit, never less than 0. Contacts that only touch or slide
// along an edge do not stop it. Points closer than the tolerance count as
// touching, also when one already lies that little inside the other (the
// raster search guarantees no more than that: its rows stop short of their
// lines by the run's precision). The tolerance only ever ends a travel
// early: a corner passing another closer than the tolerance on its inner
// side stops where they meet, so nothing sinks into anything beyond the
// rounding of the coordinates.
double free_travel(const t_exact_region& moving, const t_point& moving_at, const t_exact_region& obstacle,
                   const t_point& obstacle_at, const t_point& d, double limit, double tolerance);

// The box a region's box covers on its way along d for `shift`: both
// corners travel, so that a slanted way covers the far side too.
t_bounds swept_box(const t_bounds& box, const t_point& d, double shift);

// One placed region: its shape (shared, in its own frame) and where it is.
struct t_exact_piece {
  const t_exact_region* shape = nullptr;
  t_point at;
};

// Slides every piece down (towards smaller y) as far as it goes, then left,
// then down and to the left and down and to the right at half a right
// angle (a piece resting on a sloped edge goes on down along it), lowest
// pieces first, for a few rounds until nothing moves; each piece
// stops the tolerance short of the contact it reaches. The same slide is
// also made left first, and with slants nearer the straight ways too, and
// whichever ends lowest is kept. Pieces must not
// overlap each other or the container's obstacle by more than the tolerance
// at the start. A stop (when `stop` is given) ends it before the next piece:
// every piece keeps a place it reached, so the layout stays valid.
void compact_layout(std::vector<t_exact_piece>& pieces, const t_exact_region& container_obstacle, double tolerance,
                    const std::atomic<bool>* stop = nullptr);
