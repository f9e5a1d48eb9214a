#pragma once
// Circles: circular parts, holes and sheets. Area and bounds are stored and refreshed
// only by the operations that say so.

#include <cstdio>

#include <pugixml.hpp>

#include "foundation/geometry/edge.h"
#include "foundation/geometry/point.h"

struct t_circle {
  double radius = 0;
  double area = 0;  // pi r^2; kept by update_area and set only
  t_point center;
  // Kept by update_bounds, move_by and read_circle_xml only.
  t_bounds bounds{0, 0, 0, 0, 0, 0};

  // Radius, area, centre and all six bounds values 0 (not the empty box).
  void init();
  void destroy() {}
  void copy_construct(const t_circle& other) { *this = other; }
  t_circle& assign(const t_circle& other);
  // Sets centre, radius and area; the bounds become the empty box (not computed).
  void set(double center_x, double center_y, double new_radius);
  void update_bounds();
  void update_area();
  bool equals(const t_circle& other, double tolerance) const;
  double distance_to_outline(const t_point& p) const;

  void move_by(double dx, double dy);
  // Turns the centre; bounds are left as they were.
  void rotate_about(const t_point& p, double degrees);
  void mirror_x() { center.x = -center.x; }
  void mirror_y() { center.y = -center.y; }
  // Never below 0; area and bounds unchanged.
  void grow_radius(double delta);

  // Four counter-clockwise quarter arcs bottom -> right -> top -> left; only is_arc,
  // direction, centre, radius and the end points are set. count := 4; returns r.
  double to_quarter_arcs(t_point points[4], t_polygon_edge edges[4], int& count) const;

  void print(std::FILE* file) const;
  void print_text(std::FILE* file) const;
  // Reads the print_text form; area and bounds are not set. False when the file
  // does not hold three numbers.
  bool read_text(std::FILE* file);
};

void rotate_circle_about(t_circle& circle, const t_point& p, double degrees);
// mode 0: the given point; otherwise the centre of the circle's bounds.
void circle_rotation_center(t_point& out, const t_circle& circle, int mode, const t_point& given);

struct t_inflated_circle : t_circle {
  double inflated_min_x = 0;
  double inflated_max_x = 0;
  double inflated_min_y = 0;
  double inflated_max_y = 0;

  void init();
  void clear_inflated_bounds();
  void print(std::FILE* file) const;
};

// Appends "center_x", "center_y", "radius"; true.
bool write_circle_xml(const t_circle& circle, pugi::xml_node node);
// Reads the three values and sets the bounds. A missing child returns false at once
// (values read before it stay set, bounds not refreshed); so does a value that is not
// a finite number. The area is not computed.
bool read_circle_xml(t_circle& circle, pugi::xml_node node);
