#pragma once
// The general contour: a closed chain of vertices whose edges are straight segments or
// circular arcs. Edge i leaves vertex i and ends at vertex (i + 1) mod count.
// Area, perimeter and bounds are stored and refreshed only by the operations that say so.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/geometry/edge.h"
#include "foundation/geometry/point.h"

struct t_polygon {
  std::unique_ptr<t_polygon_vertex[]> vertices;  // null when count is 0
  std::unique_ptr<t_polygon_edge[]> edges;       // null when count is 0
  std::int32_t count = 0;
  double area = 0;       // signed, arcs included; kept by update_area
  double perimeter = 0;  // kept by update_perimeter
  t_bounds bounds;       // arcs' bulges included; kept by update_bounds and move_by

  t_polygon() = default;
  t_polygon(const t_polygon& other) { assign(other); }
  t_polygon(t_polygon&& other) noexcept { take(other); }
  t_polygon& operator=(const t_polygon& other) { return assign(other); }
  t_polygon& operator=(t_polygon&& other) noexcept;
  ~t_polygon() = default;

  // ---- lifecycle
  void init();
  // Replaces the arrays with n initialised vertices and (straight) edges. A negative
  // n throws std::bad_array_new_length.
  void allocate(int n);
  // Releases both arrays; area and perimeter keep their values.
  void clear();
  void destroy() { clear(); }
  t_polygon& assign(const t_polygon& other);
  void copy_construct(const t_polygon& other) { assign(other); }

  // ---- measures
  void update_bounds();
  // Signed area: shoelace over the vertices plus each arc's circular segment
  // (added for counter-clockwise arcs, subtracted for clockwise ones).
  double compute_area() const;
  void update_area() { area = compute_area(); }
  void update_perimeter();
  // Orientation by the real signed area, arcs included (a contour of two half
  // circles has a vertex shoelace of 0). True also when the area is 0 within the
  // tolerance.
  bool is_clockwise(double tolerance) const;
  // Same contour up to the starting vertex; compares stored areas, vertices, the
  // straight/arc kind and arc centres. Two empty polygons are equal.
  bool equals(const t_polygon& other, double tolerance) const;
  bool is_axis_aligned_rectangle(double tolerance) const;

  // ---- arc maintenance
  void update_arc_angles(double tolerance);
  // Refreshes every arc from the vertices and turns straight edges that carry a
  // bulge into arcs. Run after reading and before nesting.
  void rebuild_edges(double tolerance);

  // ---- transforms (none refreshes area or perimeter)
  void move_by(double dx, double dy);
  void rotate_about(const t_point& p, double degrees);
  void mirror_x();
  void mirror_y();
  // Reverses a clockwise contour; every edge keeps its own arc and bulge.
  void make_counter_clockwise(double tolerance);
  // Reverses the vertex order unconditionally (the work of make_counter_clockwise).
  void reverse();

  // ---- builders (bounds, area and perimeter are left to the caller)
  void make_regular(int n, double radius, double start_angle);
  void set_rectangle(const t_bounds& box);
  void set_l_shape(double x, double y, double length, double width, double inner_length, double inner_width);
  void set_j_shape(double x, double y, double length, double width, double inner_length, double inner_width);

  // ---- text forms
  void print_text(std::FILE* file) const;
  void print_vertices(std::FILE* file) const;
  // Reads the print_vertices-like text form "count, then x y is_arc [dir cx cy r]".
  // False (polygon emptied) on a negative count or a short or malformed file.
  bool read_text(std::FILE* file);

  // ---- splitting arcs for the raster
  // Number of pieces to reserve for split_arcs_at_top_and_bottom (never too small).
  void count_vertices_after_arc_split(int& out_count, double tolerance) const;
  // Writes y-monotone pieces: piece j runs from points[j] to points[(j + 1) % count].
  void split_arcs_at_top_and_bottom(t_point* points, t_polygon_edge* out_edges, int& out_count, double tolerance) const;

  // ---- offsetting
  // Grows the contour by d to the right of every edge (outward when counter-clockwise).
  // Zero and negative distances do nothing.
  void offset_in_place(bool diagnostics, double d, double tolerance, double angle_tolerance);
  // Flattens degenerate arcs and removes zero-length edges and collinear vertices.
  void remove_degenerate_edges(double tolerance, double angle_tolerance);

private:
  void take(t_polygon& other) noexcept;
};

// Centroid of the vertices weighted by the signed area (arcs in the area only).
void polygon_centroid(t_point& out, const t_polygon& polygon);
// mode 0: the given point; 1: centre of the bounds; otherwise the centroid.
void polygon_rotation_center(t_point& out, const t_polygon& polygon, int mode, const t_point& given);

// The nesting engine's prepared contour with the box of the contour before offsetting.
struct t_inflated_polygon : t_polygon {
  double inflated_min_x = 0;
  double inflated_min_y = 0;
  double inflated_max_x = 0;
  double inflated_max_y = 0;

  void init();
  void destroy() { clear(); }
  t_inflated_polygon& assign(const t_inflated_polygon& other);
  t_inflated_polygon& assign_polygon(const t_polygon& other);
  void print(std::FILE* file) const;
};
