#pragma once
// The one mapping from drawing units to pixels: a scale, an integer offset
// per axis and an optional mirroring of the vertical axis (y growing upward,
// about the area's height). Renderers map every coordinate through it, and
// the results view maps the mouse back through its inverse. Also the integer
// screen outlines of pieces and the hit tests of the results view.
//
// Every pixel is truncated toward zero and then held within
// +-pixel_coordinate_limit: a sheet seen at an extreme zoom, or a value that
// is not a number, never turns into an integer out of range.

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/canvas.h"
#include "foundation/geometry/circle.h"
#include "foundation/geometry/polygon.h"

struct t_placed_piece;
struct t_waste;
struct t_cut;
struct t_shaped_piece;

// Cairo, which draws every toolkit context here, stores coordinates in 24
// bits; below 2^22 a coordinate plus a width still fits. Anything that far
// off the area is not visible anyway.
inline constexpr int pixel_coordinate_limit = 1 << 22;

// trunc(value) held within the pixel limits; 0 for a value that is not a number.
int clamp_to_pixel(double value);

// trunc(x * scale) + offset_x
int drawing_to_screen_x(double x, double scale, int offset_x);
// mirror: area_height - trunc(y * scale) - offset_y; else trunc(y * scale) + offset_y
int drawing_to_screen_y(double y, double scale, int offset_y, int area_height, bool mirror);
// The inverses, up to the truncation; 0 when the scale is not positive.
double screen_to_drawing_x(int pixel_x, int offset_x, double scale);
double screen_to_drawing_y(int pixel_y, int offset_y, int area_height, bool mirror, double scale);

// At most this many points stand for one arc edge: beyond it (a huge zoom
// on a large arc) the points are spread further than 1.75 pixels apart.
inline constexpr std::int64_t max_arc_points = 1 << 16;

// The pixel outline of a polygon or a circle. Turned by the results view
// while a piece is dragged and turned.
class t_screen_shape {
public:
  enum class t_kind : unsigned char { polygon, circle };

  virtual ~t_screen_shape() = default;
  // Turns the outline about (center_x, center_y) by angle degrees.
  virtual void rotate(int center_x, int center_y, double angle) = 0;
  t_kind kind() const { return kind_; }

  double rotation = 0;  // degrees; the code that turns the shape adds each turn

protected:
  explicit t_screen_shape(t_kind kind) : kind_(kind) {}
  t_screen_shape(const t_screen_shape&) = default;
  t_screen_shape& operator=(const t_screen_shape&) = default;

private:
  t_kind kind_;
};

class t_screen_polygon : public t_screen_shape {
public:
  t_screen_polygon() : t_screen_shape(t_kind::polygon) {}

  // The outline in pixels, each point shifted by the origin: the vertices in
  // order, and after each vertex that starts an arc the arc's inner points,
  // spaced about 1.75 pixels apart (at most max_arc_points per arc). The
  // last edge closes back to the first point.
  void set_from_polygon(const t_polygon& polygon, int offset_x, int offset_y, bool mirror, int area_height,
                        double scale, int origin_x, int origin_y);
  // The same outline with the axes exchanged: pixel x from drawing y and
  // pixel y from drawing x (the turned renderer).
  void set_from_polygon_turned(const t_polygon& polygon, int offset_x, int offset_y, bool mirror, int area_height,
                               double scale, int origin_x, int origin_y);
  void rotate(int center_x, int center_y, double angle) override;
  // Even-odd rule; an outline without points holds nothing.
  bool contains(int x, int y) const;

  std::vector<t_pixel_point> points;

private:
  void set_outline(const t_polygon& polygon, int offset_x, int offset_y, bool mirror, int area_height, double scale,
                   int origin_x, int origin_y, bool turned);
};

class t_screen_circle : public t_screen_shape {
public:
  t_screen_circle() : t_screen_shape(t_kind::circle) {}

  void set_from_circle(const t_circle& circle, int offset_x, int offset_y, bool mirror, int area_height, double scale);
  // Turns the centre; the radius stays.
  void rotate(int center_x, int center_y, double angle) override;
  // The rim counts as inside.
  bool contains(int x, int y) const;

  int center_x = 0;
  int center_y = 0;
  int radius = 0;
};

// Replace whatever shape the slot holds.
void make_screen_circle(std::unique_ptr<t_screen_shape>& slot, const t_circle& circle, int offset_x, int offset_y,
                        int area_height, bool mirror, double scale);
void make_screen_polygon(std::unique_ptr<t_screen_shape>& slot, const t_polygon& polygon, int offset_x, int offset_y,
                         int area_height, bool mirror, double scale);

// Hit tests in pixels. Edges are outside.
bool point_in_placed_piece(int x, int y, const t_placed_piece& piece, int offset_x, int offset_y, int area_height,
                           double scale, bool mirror);
bool point_in_waste(int x, int y, const t_waste& waste, int offset_x, int offset_y, int area_height, double scale,
                    bool mirror);
// Within 5 pixels of the cut's line, strictly between its ends. A cut whose
// ends map to the same pixel row is horizontal.
bool point_near_cut(int x, int y, const t_cut& cut, int offset_x, int offset_y, int area_height, double scale,
                    bool mirror);
// Inside the piece's outer contour (a circle's rim counts); holes are not
// looked at; a piece without a contour is never hit.
bool point_in_shaped_piece(int x, int y, const t_shaped_piece& piece, int offset_x, int offset_y, int area_height,
                           double scale, bool mirror);

struct t_pixel_rectangle {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const t_pixel_rectangle&) const = default;
};

// The pixel rectangle of a placed piece with (x, y) its upper left corner on
// the screen, mirrored or not.
t_pixel_rectangle placed_piece_screen_rectangle(const t_placed_piece& piece, int offset_x, int offset_y,
                                                int area_height, bool mirror, double scale);
