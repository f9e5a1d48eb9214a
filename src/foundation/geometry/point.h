#pragma once
// Plane points, polygon vertices, bounding boxes and straight-segment primitives.
// Angles are degrees, counter-clockwise from +x with y up, normally in [0, 360).
// Every tolerance argument is the caller's precision (1e-6 by default).

#include <cstdint>
#include <cstdio>

#include "foundation/compare.h"

struct t_point {
  double x = 0;
  double y = 0;

  void clear() { x = y = 0; }
  void set(double new_x, double new_y)
  {
    x = new_x;
    y = new_y;
  }
  void copy_construct(const t_point& other) { *this = other; }
  void assign(const t_point& other) { *this = other; }
  // Positive angles turn counter-clockwise.
  void rotate_about(const t_point& centre, double degrees);
  // Angle of this point seen from centre, for a point at distance r. The sine and
  // cosine are clamped separately, so an r slightly off the true distance still
  // gives the right quadrant. The tolerance is not used.
  double angle_about_with_radius(const t_point& centre, double r, double tolerance) const;
  double angle_about(const t_point& centre, double tolerance) const;
};

struct t_polygon_vertex {
  double x = 0;
  double y = 0;
  // Carried for the caller (the nesting interface); geometry only copies it.
  std::int64_t tag = 0;

  void init()
  {
    x = y = 0;
    tag = 0;
  }
  void set(std::int64_t new_tag, double new_x, double new_y)
  {
    tag = new_tag;
    x = new_x;
    y = new_y;
  }
  void set_point(const t_point& p)
  {
    x = p.x;
    y = p.y;
    tag = 0;
  }
  void copy_construct(const t_polygon_vertex& other) { *this = other; }
  void rotate_about(const t_point& centre, double degrees);
  t_point point() const { return {x, y}; }
};

// Empty-box sentinels: a tenth of the largest double, so sums stay finite.
inline constexpr double bounds_empty_min = 1.79769e307;
inline constexpr double bounds_empty_max = -1.79769e307;

struct t_bounds {
  double L = 0;  // extent in x
  double W = 0;  // extent in y
  double min_x = bounds_empty_min;
  double min_y = bounds_empty_min;
  double max_x = bounds_empty_max;
  double max_y = bounds_empty_max;

  // The empty box, ready to be widened.
  void init();
  void reset() { init(); }
  void add_point(double x, double y);
  void add_rectangle(double x, double y, double width, double height);
  void add_rectangle_at(const t_point& size, double x, double y) { add_rectangle(x, y, size.x, size.y); }
  // True when other's box is strictly larger in area (exact compare).
  bool area_less_than(const t_bounds& other) const { return other.L * other.W > L * W; }
  // Whether this box fits inside other: extents compared within the tolerance,
  // corners within twice the tolerance.
  bool fits_inside(const t_bounds& other, double tolerance) const;
  // Grows the box from the origin side (placement scoring of the nesting engine).
  void shift_max_corner(double dx, double dy);
  // Refreshes L and W from the corners.
  void update_extent()
  {
    L = max_x - min_x;
    W = max_y - min_y;
  }
  void print(std::FILE* file) const;
};

double point_distance(const t_point& a, const t_point& b);
double vertex_distance(const t_polygon_vertex& a, const t_polygon_vertex& b);
double vertex_point_distance(const t_polygon_vertex& a, const t_point& b);

// Angle of the mirror image across the y axis (x negated).
double mirror_angle_x(double a);
// Angle of the mirror image across the x axis (y negated).
double mirror_angle_y(double a);

// (b - a) x (c - a): twice the signed area of triangle a, b, c; positive when
// a, b, c turn counter-clockwise.
double cross_product_2d(double ax, double ay, double bx, double by, double cx, double cy);

// Whether p lies within the extent of segment a-b. A vertical segment tests only y and
// a horizontal one only x: meant for points already known to lie on the segment's line.
bool point_in_segment_extent(double px, double py, double ax, double ay, double bx, double by, double tolerance);
bool point_in_segment_extent(const t_point& p, const t_point& a, const t_point& b, double tolerance);
bool point_in_segment_extent(const t_polygon_vertex& p, const t_polygon_vertex& a, const t_polygon_vertex& b,
                             double tolerance);

// Distance from p to the segment a-b; false (distance untouched) when the foot of the
// perpendicular lies outside the segment.
bool segment_point_distance(const t_point& a, const t_point& b, const t_point& p, double& distance);

// x of the line through (x1, y1)-(x2, y2) at height y; true when y lies between y1 and
// y2 (either order, ends within the tolerance).
bool line_x_at_y(double& x, double x1, double y1, double x2, double y2, double y, double tolerance);
