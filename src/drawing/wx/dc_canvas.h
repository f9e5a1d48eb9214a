#pragma once
// The canvas and the text metrics answered from a toolkit device context:
// a window's paint context, a memory bitmap or a printer page.

#include <wx/dc.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "drawing/canvas.h"

// Measures on the device context; the font measured with stays set on it.
class t_dc_text_metrics : public t_text_metrics {
public:
  explicit t_dc_text_metrics(wxDC& dc) : dc_(dc) {}
  t_text_extent text_extent(std::wstring_view text, const t_font_description& font, int point_size) override;
  // Sets the font on the context. Making a toolkit font is costly and a
  // sheet's texts mostly share one, so the last one made is kept while the
  // context still holds it.
  void use_font(const t_font_description& font, int point_size);

private:
  wxDC& dc_;
  t_font_description last_font_;
  int last_point_size_ = 0;
  wxFont last_toolkit_font_;
};

// Draws on the device context. It sets pens, brushes, fonts and clipping on
// the context and leaves them as last set.
class t_dc_canvas : public t_canvas {
public:
  explicit t_dc_canvas(wxDC& dc) : dc_(dc), metrics_(dc) {}

  t_text_extent text_extent(std::wstring_view text, const t_font_description& font, int point_size) override;
  void set_clip(int x, int y, int width, int height) override;
  void remove_clip() override;
  void clear() override;
  using t_canvas::set_pen;
  void set_pen(int colour, t_pen_style style) override;
  void set_brush(const t_brush& brush) override;
  void draw_line(int x1, int y1, int x2, int y2) override;
  void draw_rectangle(int x, int y, int width, int height) override;
  void draw_circle(int center_x, int center_y, int radius) override;
  void draw_polygon(std::span<const t_pixel_point> points) override;
  void set_font(const t_font_description& font, int point_size) override;
  void set_text_colour(int colour) override;
  void draw_text(std::wstring_view text, int x, int y, double angle) override;

private:
  wxDC& dc_;
  t_dc_text_metrics metrics_;
  // The last pen and brush made: most entities of a sheet share them, and
  // they are kept only while the context still holds them.
  int last_pen_colour_ = -1;
  t_pen_style last_pen_style_ = t_pen_style::solid;
  wxPen last_pen_;
  t_brush last_brush_;
  wxBrush last_toolkit_brush_;
};
