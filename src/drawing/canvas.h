#pragma once
// The drawing surface every renderer draws on, and the text measuring every
// annotation relies on. The window layer answers both from a device context
// (screen, memory bitmap, printer page); tests answer with a recording canvas
// and fixed metrics, so no display is needed to check what gets drawn.
//
// Coordinates are integer pixels with y growing downward; colours are
// 0xBBGGRR ints as in the layered drawing.

#include <span>
#include <string_view>

#include "settings/font_description.h"

struct t_pixel_point {
  int x = 0;
  int y = 0;
  bool operator==(const t_pixel_point&) const = default;
};

struct t_text_extent {
  int width = 0;
  int height = 0;
};

// Measures texts the way the device that will show them does.
class t_text_metrics {
public:
  virtual ~t_text_metrics() = default;
  // Width and height in pixels of the text in the font at this point size
  // (the size already scaled by the caller; at least 1). A device answerer
  // leaves the font set on its device.
  virtual t_text_extent text_extent(std::wstring_view text, const t_font_description& font, int point_size) = 0;
};

enum class t_brush_style : unsigned char {
  solid,                    // filled in the brush colour
  transparent,              // not filled: what lies below stays visible
  backward_diagonal_hatch,  // lines from top left to bottom right in the brush colour
};

enum class t_pen_style : unsigned char {
  solid,   // an unbroken line
  dashed,  // dashes with gaps, for outlines drawn over the drawing (a dragged piece)
};

struct t_brush {
  t_brush_style style = t_brush_style::solid;
  int colour = 0xffffff;
  bool operator==(const t_brush&) const = default;
};

class t_canvas : public t_text_metrics {
public:
  // Limits drawing to the rectangle until remove_clip.
  virtual void set_clip(int x, int y, int width, int height) = 0;
  virtual void remove_clip() = 0;
  // Paints the clipped area (the whole surface without a clip) white and
  // leaves the brush solid white.
  virtual void clear() = 0;
  // A pen one pixel wide, for outlines, lines and texts.
  virtual void set_pen(int colour, t_pen_style style) = 0;
  void set_pen(int colour) { set_pen(colour, t_pen_style::solid); }
  virtual void set_brush(const t_brush& brush) = 0;
  virtual void draw_line(int x1, int y1, int x2, int y2) = 0;
  // Outlined with the pen, filled with the brush. A negative width or height
  // extends the rectangle left of or above (x, y).
  virtual void draw_rectangle(int x, int y, int width, int height) = 0;
  virtual void draw_circle(int center_x, int center_y, int radius) = 0;
  // A closed outline filled by the even-odd rule. Arc edges arrive already
  // stepped into points (see t_screen_polygon).
  virtual void draw_polygon(std::span<const t_pixel_point> points) = 0;
  virtual void set_font(const t_font_description& font, int point_size) = 0;
  virtual void set_text_colour(int colour) = 0;
  // Text turned by angle degrees counter-clockwise about (x, y), which is the
  // top-left corner of the unturned text.
  virtual void draw_text(std::wstring_view text, int x, int y, double angle) = 0;
};
