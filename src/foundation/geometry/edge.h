#pragma once
// One edge of a contour: a straight segment or a circular arc. Edge i of a polygon
// leaves vertex i; its start and end points are copies of the polygon's vertices.

#include <cstdint>

#include "foundation/geometry/point.h"

struct t_polygon_edge {
  std::uint8_t is_arc = 0;     // 0 straight, 1 circular arc
  std::uint8_t direction = 0;  // 1 clockwise (angles decrease along the edge), 0 counter-clockwise
  std::int64_t tag = 0;        // carried for the caller; geometry only clears or copies it
  double radius = 0;
  double start_angle = 0;  // degrees, of the start point about the centre
  double end_angle = 0;
  double sweep_angle = 0;  // degrees covered, 0 < sweep <= 360
  // tan(sweep / 4). For an arc 0 means "not computed yet"; for a straight edge a
  // non-zero value is an arc still to be built (positive counter-clockwise).
  double bulge = 0;
  t_point center;
  t_point start_point;
  t_point end_point;

  void init() { *this = t_polygon_edge{}; }
  // Copies every field but the bulge, which is computed again when next needed.
  void copy_construct(const t_polygon_edge& other);
  void update_sweep();
  void update_angles(double tolerance);
  void update_radius();
  double update_bulge();
  // For an arc: its bulge (computed when unset). For a straight edge carrying a
  // bulge: turns it into that arc and returns its end angle.
  double arc_from_bulge();
  // Area between the arc and its chord.
  double segment_area() const;
  double arc_length() const;
  void point_at_angle(t_point& out, double angle) const;
  bool angle_in_arc_range(double start, double end, double angle, double tolerance) const;
  bool contains_angle(double angle, double tolerance) const;
  bool contains_angle_from(double start, double angle, double tolerance) const;
  bool angle_in_arc_range_of(double angle, double end, double start, double tolerance) const;
  double distance_to_point(const t_point& p, double tolerance) const;
  // Box of the arc from start to end, including the circle's extreme points it passes.
  void arc_bounds(const t_point& start, const t_point& end, double& min_x, double& min_y, double& max_x,
                  double& max_y) const;
  // Lowest point of the arc from start to end; the result tells whether it lies at
  // the height of end. The angle is written (270) only when the circle's bottom is taken.
  bool lowest_point(const t_point& start, const t_point& end, t_point& point, double& angle, bool& flag,
                    double tolerance) const;
  // x on the circle at height y on the half the arc occupies; for arcs that pass
  // neither the top nor the bottom of their circle.
  bool arc_x_at_y_unchecked(double& x, double y) const;
  bool arc_x_at_y(double& x, double y, double tolerance) const;
  bool x_at_y(const t_point& start, const t_point& end, double& x, double y, double tolerance) const;
};

// Sweep from start to end in the given direction; angles within the tolerance of each
// other give a full circle of 360.
double sweep_between_angles(int direction, double start, double end, double tolerance);
