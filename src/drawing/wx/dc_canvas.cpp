/*
 * Carries out the canvas's drawing and measuring calls on a wxDC. Measuring and drawing text both
 * go through one metrics object, so they share its font cache. Pens, brushes and fonts are
 * remembered as last made, and a remembered one is reused only while the context still holds it,
 * since other code may set its own between calls. Shapes are drawn with whatever pen and brush are
 * current, so callers set those first.
 */
#include "drawing/wx/dc_canvas.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <vector>

#include "settings/wx/font_conversions.h"

namespace {

wxColour colour_of(int colour)
{
  // Red sits in the lowest byte, then green, then blue: 0xff8000 gives red 0, green 128, blue 255.
  return wxColour(static_cast<unsigned char>(colour & 0xff), static_cast<unsigned char>((colour >> 8) & 0xff),
                  static_cast<unsigned char>((colour >> 16) & 0xff));
}

wxString text_of(std::wstring_view text)
{
  // A view need not end in a null character, so the length goes along with the pointer.
  return wxString(text.data(), text.size());
}

}

void t_dc_text_metrics::use_font(const t_font_description& font, int point_size)
{
  // Another user of the context may have set a font of its own meanwhile.
  if (last_toolkit_font_.IsOk() && point_size == last_point_size_ && font == last_font_ &&
      dc_.GetFont() == last_toolkit_font_)
    return;
  // The size in the description gives way to point_size. The cache keys are the untouched
  // description and the size apart, so the same font at another size is made anew.
  t_font_description sized = font;
  sized.size = point_size;
  last_toolkit_font_ = make_font(sized);
  last_font_ = font;
  last_point_size_ = point_size;
  dc_.SetFont(last_toolkit_font_);
}

t_text_extent t_dc_text_metrics::text_extent(std::wstring_view text, const t_font_description& font, int point_size)
{
  use_font(font, point_size);
  wxCoord width = 0, height = 0;
  dc_.GetTextExtent(text_of(text), &width, &height);
  return {width, height};
}

t_text_extent t_dc_canvas::text_extent(std::wstring_view text, const t_font_description& font, int point_size)
{
  return metrics_.text_extent(text, font, point_size);
}

void t_dc_canvas::set_clip(int x, int y, int width, int height)
{
  dc_.SetClippingRegion(x, y, width, height);
}

void t_dc_canvas::remove_clip()
{
  dc_.DestroyClippingRegion();
}

void t_dc_canvas::clear()
{
  // The white brush stays on the context. The next set_brush compares against the context, so it
  // puts its own brush back even when that equals the last one asked for.
  dc_.SetBrush(*wxWHITE_BRUSH);
  dc_.SetBackground(*wxWHITE_BRUSH);
  dc_.Clear();
}

void t_dc_canvas::set_pen(int colour, t_pen_style style)
{
  if (last_pen_.IsOk() && colour == last_pen_colour_ && style == last_pen_style_ && dc_.GetPen() == last_pen_)
    return;
  last_pen_ = wxPen(colour_of(colour), 1, style == t_pen_style::dashed ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID);
  last_pen_colour_ = colour;
  last_pen_style_ = style;
  dc_.SetPen(last_pen_);
}

void t_dc_canvas::set_brush(const t_brush& brush)
{
  if (last_toolkit_brush_.IsOk() && brush == last_brush_ && dc_.GetBrush() == last_toolkit_brush_)
    return;
  switch (brush.style) {
  case t_brush_style::solid: last_toolkit_brush_ = wxBrush(colour_of(brush.colour), wxBRUSHSTYLE_SOLID); break;
  case t_brush_style::transparent: last_toolkit_brush_ = *wxTRANSPARENT_BRUSH; break;
  case t_brush_style::backward_diagonal_hatch:
    last_toolkit_brush_ = wxBrush(colour_of(brush.colour), wxBRUSHSTYLE_BDIAGONAL_HATCH);
    break;
  }
  last_brush_ = brush;
  dc_.SetBrush(last_toolkit_brush_);
}

void t_dc_canvas::draw_line(int x1, int y1, int x2, int y2)
{
  dc_.DrawLine(x1, y1, x2, y2);
}

void t_dc_canvas::draw_rectangle(int x, int y, int width, int height)
{
  // The toolkit's contexts differ on negative sizes: hand them the same box
  // from its upper left corner.
  if (width < 0) {
    // With x = 10 and width = -4 the box becomes x = 6, width = 4. x has to move before the sign
    // of the width is turned.
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  dc_.DrawRectangle(x, y, width, height);
}

void t_dc_canvas::draw_circle(int center_x, int center_y, int radius)
{
  // The ellipse is given by its bounding box, whose corner lies one radius left of and above the
  // centre.
  dc_.DrawEllipse(center_x - radius, center_y - radius, 2 * radius, 2 * radius);
}

void t_dc_canvas::draw_polygon(std::span<const t_pixel_point> points)
{
  if (points.empty())
    return;
  std::vector<wxPoint> corners;
  corners.reserve(points.size());
  for (const t_pixel_point& p : points)
    corners.emplace_back(p.x, p.y);
  // By the odd-even rule, an area the outline encloses twice stays unfilled.
  dc_.DrawPolygon(static_cast<int>(corners.size()), corners.data(), 0, 0, wxODDEVEN_RULE);
}

void t_dc_canvas::set_font(const t_font_description& font, int point_size)
{
  metrics_.use_font(font, point_size);
}

void t_dc_canvas::set_text_colour(int colour)
{
  dc_.SetTextForeground(colour_of(colour));
}

void t_dc_canvas::draw_text(std::wstring_view text, int x, int y, double angle)
{
  // Only an angle of exactly 0 takes the plain call.
  if (angle == 0)
    dc_.DrawText(text_of(text), x, y);
  else
    dc_.DrawRotatedText(text_of(text), x, y, angle);
}
