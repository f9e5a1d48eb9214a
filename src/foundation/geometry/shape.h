#pragma once
// True shapes: one contour (polygon or circle), a hole with its flags, and an outer
// shape with its list of holes, as every true-shape part and sheet holds them.

#include <cstdint>
#include <memory>

#include <pugixml.hpp>

#include "foundation/geometry/circle.h"
#include "foundation/geometry/polygon.h"
#include "foundation/lists.h"

// Empty, or one contour. Every operation prefers the polygon when both are set (only
// a reader given both elements makes such a shape).
struct t_shape {
  std::unique_ptr<t_polygon> polygon;
  std::unique_ptr<t_circle> circle;

  t_shape() = default;
  t_shape(const t_shape& other) { assign(other); }
  t_shape(t_shape&&) noexcept = default;
  t_shape& operator=(const t_shape& other) { return assign(other); }
  t_shape& operator=(t_shape&&) noexcept = default;
  ~t_shape() = default;

  void init() { clear(); }
  // Takes ownership of p; the circle is dropped.
  void init_polygon(t_polygon* p);
  void copy_construct(const t_shape& other) { assign(other); }
  // Copies other's polygon, else its circle, else empties this shape.
  t_shape& assign(const t_shape& other);
  void clear();
  void destroy() { clear(); }
  bool empty() const { return !polygon && !circle; }

  void move_by(double dx, double dy);
  void rotate_about(const t_point& centre, double degrees);
  void mirror_x();
  void mirror_y();
  void update_bounds();
  // The box inside the contour; null for an empty shape.
  t_bounds* bounds();
  const t_bounds* bounds() const;
};

// Both only a polygon and equal, both only a circle and equal, or both empty; false
// otherwise.
bool shapes_equal(const t_shape& a, const t_shape& b, double tolerance);
// True when the shape cannot enclose anything by the number of its corners: an empty
// shape, or a polygon of fewer than three vertices, except two vertices joined by an
// arc (a circle drawn as two half arcs is a real contour).
bool shape_has_too_few_vertices(const t_shape& shape);
// Child "polygon" and/or "circle"; true.
bool write_shape_xml(const t_shape& shape, pugi::xml_node node);
// Clears the shape and reads its "circle" and "polygon" children. False when a
// contour present in the element is damaged (see read_polygon_xml, read_circle_xml).
bool read_shape_xml(t_shape& shape, pugi::xml_node node);

struct t_hole {
  std::uint8_t AllowFillHole = 0;     // other parts may be placed inside this hole
  std::uint8_t _AllowFillHole = 0;    // set together with AllowFillHole
  std::int64_t UserDefinedData = -1;  // the caller's value carried through the engine; -1 unset
  double trim = 0;                    // carried for the nesting engine
  t_shape shape;

  void init();
  void destroy() { init(); }
  t_hole& assign(const t_hole& other);
  // Kind of contour and AllowFillHole must agree, then the contours are compared.
  static bool equals(const t_hole& a, const t_hole& b, double tolerance);
  void rotate_about(const t_point& centre, double degrees);
  void mirror_x() { shape.mirror_x(); }
  void mirror_y() { shape.mirror_y(); }
};

// The outer shape and its holes. holes is a list of owned t_shape* items; it is null
// after reading a shape without holes from XML.
struct t_shape_with_holes {
  std::unique_ptr<t_shape> main_shape;
  std::unique_ptr<t_pointer_list> holes;

  // A new empty main shape and a new empty hole list.
  t_shape_with_holes() { init(); }
  t_shape_with_holes(const t_shape_with_holes& other) { copy_construct(other); }
  t_shape_with_holes(t_shape_with_holes&& other) noexcept = default;
  t_shape_with_holes& operator=(const t_shape_with_holes& other);
  t_shape_with_holes& operator=(t_shape_with_holes&& other) noexcept;
  ~t_shape_with_holes() { clear(); }

  void init();
  // Replaces this record with a deep copy of other (holes null when other's are).
  void copy_construct(const t_shape_with_holes& other);
  // Releases the main shape, every hole shape and the list; both pointers null.
  void clear();
  void destroy() { clear(); }
  void update_bounds();
  bool has_holes() const { return holes && holes->length > 0; }
  // Appends a copy of shape as a new hole (making the list when there is none).
  void add_hole(const t_shape& shape);
  // The hole shape at index, or null.
  t_shape* hole_at(int index) const;
};

// Equality with the tolerance 1e-6: outer shapes, then holes in order. A missing hole
// list and an empty one both mean "no holes".
bool shapes_with_holes_equal(const t_shape_with_holes& a, const t_shape_with_holes& b);
// "main_shape", then "holes"/"hole"* when there are holes; true.
bool write_shape_with_holes_xml(const t_shape_with_holes& shape, pugi::xml_node node);
// Clears and reads; no "holes" child leaves the hole list null. The number of holes is
// the number of "hole" children. False when any contour in the element is damaged.
bool read_shape_with_holes_xml(t_shape_with_holes& shape, pugi::xml_node node);
