#pragma once
// Canvas and text metrics without a device: fixed text sizes, and a canvas
// that records every call with the pen, brush, font and text colour in
// effect, so that a test can check coordinates, colours and texts of what a
// renderer draws.

#include <map>
#include <string>
#include <vector>

#include "drawing/canvas.h"

// Every text is `height` high and `char_width` per character wide, unless its
// width is given exactly in `widths`. Sizes do not depend on the font.
class t_fixed_text_metrics : public t_text_metrics {
public:
  t_fixed_text_metrics() = default;
  t_fixed_text_metrics(int width_per_char, int text_height) : char_width(width_per_char), height(text_height) {}

  t_text_extent text_extent(std::wstring_view text, const t_font_description& font, int point_size) override;

  int char_width = 8;
  int height = 12;
  std::map<std::wstring, int, std::less<>> widths;
  // The font and size of the last measurement.
  t_font_description last_font;
  int last_point_size = 0;
};

enum class t_canvas_call : unsigned char {
  set_clip,     // x, y, width, height
  remove_clip,  //
  clear,        //
  line,         // x, y (first end), width, height hold the second end
  rectangle,    // x, y, width, height
  circle,       // x, y centre, width the radius
  polygon,      // points
  text,         // x, y, text, angle
};

struct t_recorded_call {
  t_canvas_call call;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<t_pixel_point> points;
  std::wstring text;
  double angle = 0;
  // State in effect at the call.
  int pen = 0;
  t_pen_style pen_style = t_pen_style::solid;
  t_brush brush;
  int text_colour = 0;
  t_font_description font;
  int point_size = 0;
  bool clipped = false;
};

class t_recording_canvas : public t_canvas {
public:
  t_text_extent text_extent(std::wstring_view text, const t_font_description& font, int point_size) override;
  void set_clip(int x, int y, int width, int height) override;
  void remove_clip() override;
  void clear() override;
  using t_canvas::set_pen;
  void set_pen(int colour, t_pen_style style) override
  {
    pen_ = colour;
    pen_style_ = style;
  }
  void set_brush(const t_brush& brush) override { brush_ = brush; }
  void draw_line(int x1, int y1, int x2, int y2) override;
  void draw_rectangle(int x, int y, int width, int height) override;
  void draw_circle(int center_x, int center_y, int radius) override;
  void draw_polygon(std::span<const t_pixel_point> points) override;
  void set_font(const t_font_description& font, int point_size) override;
  void set_text_colour(int colour) override { text_colour_ = colour; }
  void draw_text(std::wstring_view text, int x, int y, double angle) override;

  // The recorded drawing calls of one kind, in order.
  std::vector<t_recorded_call> of(t_canvas_call call) const;

  t_fixed_text_metrics metrics;
  std::vector<t_recorded_call> calls;

private:
  t_recorded_call& record(t_canvas_call call);

  int pen_ = 0;
  t_pen_style pen_style_ = t_pen_style::solid;
  t_brush brush_;
  int text_colour_ = 0;
  t_font_description font_;
  int point_size_ = 0;
  bool clipped_ = false;
};
