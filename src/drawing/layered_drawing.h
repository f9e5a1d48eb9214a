#pragma once
// The program's own vector picture: an ordered list of named layers, each
// holding rectangles, circles, lines, polygons (whose edges may be circular
// arcs) and texts, in drawing units (the units of the parts and sheets, x to
// the right, y along the sheet's width). Every diagram that is shown, printed
// or saved is first built as a layered drawing, then measured (bounds, fit
// scale) and rendered through a canvas. The drawing knows nothing of pixels.

#include <string>
#include <vector>

#include "foundation/geometry/polygon.h"
#include "settings/font_description.h"

// Colours are 0xBBGGRR: red in the low byte, then green, then blue.
inline constexpr int colour_black = 0;
inline constexpr int colour_red = 0x0000ff;
inline constexpr int colour_green = 0x00ff00;
inline constexpr int colour_blue = 0xff0000;
inline constexpr int colour_white = 0xffffff;
inline constexpr int colour_light_grey = 0xe0e0e0;
inline constexpr int colour_light_blue = 0xf0d8b0;

// Fill style of a closed entity. Any value other than solid and none is a
// backward-diagonal hatch (the drawers use 1).
inline constexpr int fill_solid = 0;
inline constexpr int fill_hatch = 1;
inline constexpr int fill_none = 2;

struct t_drawing_rectangle {
  double x = 0, y = 0;  // corner with the smaller coordinates
  double width = 0;     // extent along x
  double height = 0;    // extent along y
  int outline_colour = colour_black;
  int fill_colour = colour_white;
  int fill_style = fill_solid;
};

struct t_drawing_circle {
  double center_x = 0, center_y = 0;
  double radius = 0;
  int outline_colour = colour_black;
  int fill_colour = colour_white;
  int fill_style = fill_solid;
};

struct t_drawing_line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = colour_black;
};

struct t_drawing_polygon {
  t_polygon polygon;  // own copy; its bounds must be fresh for update_bounds
  int outline_colour = colour_black;
  int fill_colour = colour_white;
  int fill_style = fill_solid;
};

struct t_drawing_text {
  std::wstring text;
  // Anchor: for a horizontal text the corner of its box with the smaller
  // coordinates.
  double x = 0, y = 0;
  double angle = 0;  // degrees counter-clockwise: 0 horizontal, 90 reads upward
  t_font_description font;
  int colour = colour_black;
  // Added to y to find the anchor when y is drawn upward: the box height of a
  // horizontal text, minus the width of one that reads upward.
  double height = 0;
};

struct t_drawing_layer {
  std::string name;
  // In drawing order.
  std::vector<t_drawing_rectangle> rectangles;
  std::vector<t_drawing_circle> circles;
  std::vector<t_drawing_line> lines;
  std::vector<t_drawing_polygon> polygons;
  std::vector<t_drawing_text> texts;

  int num_rectangles() const { return static_cast<int>(rectangles.size()); }
  int num_circles() const { return static_cast<int>(circles.size()); }
  int num_lines() const { return static_cast<int>(lines.size()); }
  int num_polygons() const { return static_cast<int>(polygons.size()); }
  int num_texts() const { return static_cast<int>(texts.size()); }
};

// Layers are addressed by their 0-based position. In every add operation an
// index of 0 or less means the first layer; an index past the last layer (or
// any index while there is no layer) adds nothing.
struct t_layered_drawing {
  // As fresh as the last update_bounds: adding entities does not widen them.
  // Lines and texts never count.
  t_bounds bounds;
  std::vector<t_drawing_layer> layers;

  void init() { clear(); }
  void destroy() { clear(); }
  // Drops every layer with its entities and empties the bounds.
  void clear();
  int layer_count() const { return static_cast<int>(layers.size()); }
  void add_layer(const char* name);
  // Position of the first layer of that name, or -1.
  int find_layer(const char* name) const;
  // The layer an add operation with this index goes to, or null.
  t_drawing_layer* layer_for_add(int layer);

  void add_rectangle(int layer, int outline_colour, int fill_colour, int fill_style, double x, double y, double width,
                     double height);
  // Black outline, solid white fill.
  void add_rectangle(int layer, double x, double y, double width, double height);
  void add_circle(int layer, int outline_colour, int fill_colour, int fill_style, double center_x, double center_y,
                  double radius);
  void add_line(int layer, int colour, double x1, double y1, double x2, double y2);
  // Black.
  void add_line(int layer, double x1, double y1, double x2, double y2);
  void add_polygon(int layer, const t_polygon& polygon, int outline_colour, int fill_colour, int fill_style);
  void add_text(int layer, const std::wstring& text, const t_font_description& font, int colour, double x, double y,
                double angle, double height);
  void add_text(int layer, const std::wstring& text, const std::string& face, int point_size, bool italic, bool bold,
                int colour, double x, double y, double angle, double height);

  // Removes every text of every layer; layers and other entities stay.
  void remove_texts();
  // Recomputes the bounds from rectangles, circles and polygons (each
  // polygon by its own stored bounds) and returns the width. A drawing
  // without any of them keeps the empty box, whose width is negative.
  double update_bounds();
};

// The scale (pixels per drawing unit) at which the bounds fit the area less
// the margin on every side. 0 when there is nothing to fit: the bounds are
// empty or not finite, no axis has a positive extent, or the area less the
// margins has no room. An axis of zero extent (a drawing that is only a
// horizontal or vertical stroke) sets no limit.
double fit_drawing_scale(int area_width, int area_height, int margin, const t_layered_drawing& drawing);
// The scale at which the y extent fits the height less the margin top and
// bottom; 0 when there is nothing to fit.
double fit_drawing_scale_to_height(int area_height, int margin, const t_layered_drawing& drawing);
