/*
 * Keeps the current pen, brush, font, text colour and clip flag as members and copies them into a
 * new entry of `calls` when something is drawn, cleared or clipped. Setting a pen, brush, font or
 * colour adds no entry, so it shows only in the calls recorded after it.
 */
#include "drawing/recording_canvas.h"

t_text_extent t_fixed_text_metrics::text_extent(std::wstring_view text, const t_font_description& font, int point_size)
{
  last_font = font;
  last_point_size = point_size;
  // A listed width wins over the character count. With the default 8 per character, an unlisted
  // "abc" is 24 wide and an empty text 0.
  auto exact = widths.find(text);
  const int width = exact != widths.end() ? exact->second : char_width * static_cast<int>(text.size());
  return {width, height};
}

t_text_extent t_recording_canvas::text_extent(std::wstring_view text, const t_font_description& font, int point_size)
{
  // A device keeps the font it measured with.
  font_ = font;
  // Measuring changes the state: a text drawn next without set_font is recorded with the font and
  // size measured here.
  point_size_ = point_size;
  return metrics.text_extent(text, font, point_size);
}

t_recorded_call& t_recording_canvas::record(t_canvas_call call)
{
  // The reference points into `calls` and may dangle once another entry is added, so callers fill
  // it in at once.
  t_recorded_call& c = calls.emplace_back();
  c.call = call;
  c.pen = pen_;
  c.pen_style = pen_style_;
  c.brush = brush_;
  c.text_colour = text_colour_;
  c.font = font_;
  c.point_size = point_size_;
  c.clipped = clipped_;
  return c;
}

void t_recording_canvas::set_clip(int x, int y, int width, int height)
{
  // Set before recording, so the set_clip entry itself counts as clipped; remove_clip likewise
  // records itself as unclipped.
  clipped_ = true;
  t_recorded_call& c = record(t_canvas_call::set_clip);
  c.x = x, c.y = y, c.width = width, c.height = height;
}

void t_recording_canvas::remove_clip()
{
  clipped_ = false;
  record(t_canvas_call::remove_clip);
}

void t_recording_canvas::clear()
{
  // The white brush stays current after clearing, and shapes drawn before the next set_brush are
  // recorded with it.
  brush_ = {t_brush_style::solid, 0xffffff};
  record(t_canvas_call::clear);
}

void t_recording_canvas::draw_line(int x1, int y1, int x2, int y2)
{
  t_recorded_call& c = record(t_canvas_call::line);
  c.x = x1, c.y = y1, c.width = x2, c.height = y2;
}

void t_recording_canvas::draw_rectangle(int x, int y, int width, int height)
{
  t_recorded_call& c = record(t_canvas_call::rectangle);
  c.x = x, c.y = y, c.width = width, c.height = height;
}

void t_recording_canvas::draw_circle(int center_x, int center_y, int radius)
{
  t_recorded_call& c = record(t_canvas_call::circle);
  c.x = center_x, c.y = center_y, c.width = radius;
}

void t_recording_canvas::draw_polygon(std::span<const t_pixel_point> points)
{
  record(t_canvas_call::polygon).points.assign(points.begin(), points.end());
}

void t_recording_canvas::set_font(const t_font_description& font, int point_size)
{
  font_ = font;
  point_size_ = point_size;
}

void t_recording_canvas::draw_text(std::wstring_view text, int x, int y, double angle)
{
  t_recorded_call& c = record(t_canvas_call::text);
  c.x = x, c.y = y;
  c.text = text;
  c.angle = angle;
}

std::vector<t_recorded_call> t_recording_canvas::of(t_canvas_call call) const
{
  std::vector<t_recorded_call> out;
  for (const t_recorded_call& c : calls)
    if (c.call == call)
      out.push_back(c);
  return out;
}
