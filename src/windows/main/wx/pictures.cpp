/*
 * Draws the button pictures and the application icon as vector shapes on a transparent image and
 * returns them as a bitmap or an icon. make_picture scales a graphics context to the size wanted
 * and passes a t_painter to draw, which picks the shapes for the picture; make_application_icon
 * uses the same painter without scaling. Pen and brush live in the context and stay set until
 * replaced, so the order of calls within a picture decides both its colours and what covers what.
 * The context has to be gone before the image is converted.
 */
#include "windows/main/wx/pictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/image.h>

#include <cmath>
#include <memory>

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
constexpr double grid = 32.0;
constexpr double pi = 3.14159265358979323846;

// The shared palette; shades outside it are written in place in draw.
const wxColour green(46, 160, 67);
const wxColour dark_green(25, 110, 45);
const wxColour blue(40, 110, 200);
const wxColour dark_blue(25, 70, 140);
const wxColour red(210, 45, 45);
const wxColour orange(235, 135, 30);
const wxColour yellow(240, 200, 60);
const wxColour grey(120, 120, 120);
const wxColour light_grey(215, 215, 215);
const wxColour dark(50, 50, 50);
const wxColour paper(250, 250, 250);

// Thin layer over a graphics context that takes grid units, with y growing downwards. It holds no
// pen or brush of its own: what one call sets also applies to the shapes of later calls, and the
// combined figures such as gear and page leave their last pen and brush behind.
class t_painter {
public:
  explicit t_painter(wxGraphicsContext& gc) : gc_(gc) {}

  // The width is in grid units too and shrinks with the picture: 1.5 becomes 0.75 pixel at size
  // 16.
  void pen(const wxColour& colour, double width) { gc_.SetPen(gc_.CreatePen(wxGraphicsPenInfo(colour).Width(width))); }
  void no_pen() { gc_.SetPen(*wxTRANSPARENT_PEN); }
  void brush(const wxColour& colour) { gc_.SetBrush(wxBrush(colour)); }

  void rectangle(double x, double y, double w, double h) { gc_.DrawRectangle(x, y, w, h); }
  void rounded(double x, double y, double w, double h, double r) { gc_.DrawRoundedRectangle(x, y, w, h, r); }
  void ellipse(double x, double y, double w, double h) { gc_.DrawEllipse(x, y, w, h); }
  void line(double x1, double y1, double x2, double y2) { gc_.StrokeLine(x1, y1, x2, y2); }
  // Filled with the brush and outlined with the pen. Closing the path gives the last side its
  // outline as well.
  void polygon(std::initializer_list<wxPoint2DDouble> points)
  {
    wxGraphicsPath path = path_through(points);
    path.CloseSubpath();
    gc_.DrawPath(path);
  }
  // Strokes with the pen alone and leaves the path open; the brush plays no part.
  void polyline(std::initializer_list<wxPoint2DDouble> points) { gc_.StrokePath(path_through(points)); }
  // Angles are in radians and run clockwise on the screen: 0 points right, pi / 2 down, -pi / 2
  // up.
  void arc(double cx, double cy, double r, double from, double to)
  {
    wxGraphicsPath path = gc_.CreatePath();
    path.AddArc(cx, cy, r, from, to, true);
    gc_.StrokePath(path);
  }
  // Starting at the centre makes the arc join it with one radius, and closing the path adds the
  // other.
  void sector(double cx, double cy, double r, double from, double to)
  {
    wxGraphicsPath path = gc_.CreatePath();
    path.MoveToPoint(cx, cy);
    path.AddArc(cx, cy, r, from, to, true);
    path.CloseSubpath();
    gc_.DrawPath(path);
  }
  // Centres the text on (x, y). The font must be set before the text is measured, because the
  // extent is that of the context's current font; the size of 1 is replaced at once by the
  // fractional height.
  void text(const wxString& s, double x, double y, double height, const wxColour& colour, bool bold)
  {
    wxFont font(wxFontInfo(1).Family(wxFONTFAMILY_SWISS).Bold(bold));
    font.SetFractionalPointSize(height);
    gc_.SetFont(font, colour);
    double w = 0, h = 0;
    gc_.GetTextExtent(s, &w, &h);
    gc_.DrawText(s, x - w / 2, y - h / 2);
  }

  void gear(double cx, double cy, double r, const wxColour& colour)
  {
    no_pen();
    brush(colour);
    // Eight teeth, 45 degrees apart. (c, s) points outwards and (-s, c) across the tooth, whose
    // half width narrows from t at the root to 0.8 t at the tip. With r = 13 the tooth runs from
    // 9.1 to 13.65, and its half width goes from 3.64 to 2.912.
    for (int i = 0; i < 8; ++i) {
      const double a = i * pi / 4;
      const double c = std::cos(a), s = std::sin(a), t = r * 0.28;
      polygon({{cx + c * r * 0.7 - s * t, cy + s * r * 0.7 + c * t},
               {cx + c * r * 1.05 - s * t * 0.8, cy + s * r * 1.05 + c * t * 0.8},
               {cx + c * r * 1.05 + s * t * 0.8, cy + s * r * 1.05 - c * t * 0.8},
               {cx + c * r * 0.7 + s * t, cy + s * r * 0.7 - c * t}});
    }
    // The body comes after the teeth and hides their roots: for r = 13 its radius is 10.14, while
    // the root corners lie about 9.8 from the centre.
    ellipse(cx - r * 0.78, cy - r * 0.78, r * 1.56, r * 1.56);
    // The hub is painted white, not cut out, so it stays opaque on any background.
    brush(*wxWHITE);
    ellipse(cx - r * 0.3, cy - r * 0.3, r * 0.6, r * 0.6);
  }
  // The upper right corner is cut off by 6 units and the polyline adds the fold, so w and h must
  // be larger than 6.
  void page(double x, double y, double w, double h)
  {
    pen(dark, 1.5);
    brush(paper);
    polygon({{x, y}, {x + w - 6, y}, {x + w, y + 6}, {x + w, y + h}, {x, y + h}});
    polyline({{x + w - 6, y}, {x + w - 6, y + 6}, {x + w, y + 6}});
  }
  void table(double x, double y, double w, double h)
  {
    pen(dark, 1.5);
    brush(paper);
    rectangle(x, y, w, h);
    no_pen();
    brush(blue);
    // The inset of 0.75 is half the outline's width, which keeps the blue heading inside the
    // frame.
    rectangle(x + 0.75, y + 0.75, w - 1.5, h / 4);
    pen(dark, 1.2);
    for (int i = 1; i < 4; ++i)
      line(x, y + h * i / 4, x + w, y + h * i / 4);
    line(x + w / 2, y, x + w / 2, y + h);
  }
  // Painted from back to front: the body covers the foot of the upper sheet, and the lower sheet
  // covers the body.
  void printer()
  {
    pen(dark, 1.5);
    brush(paper);
    rectangle(9, 3, 14, 10);
    brush(light_grey);
    rounded(3, 12, 26, 11, 2);
    brush(paper);
    rectangle(8, 19, 16, 10);
    pen(grey, 1.2);
    line(11, 23, 21, 23);
    line(11, 26, 19, 26);
    no_pen();
    brush(green);
    ellipse(23.5, 14.5, 3, 3);
  }
  // The arrows of the second form are those of the first mirrored by 32 - y: 27 becomes 5, and
  // 23.5 becomes 8.5.
  void axes(bool y_up)
  {
    pen(dark, 2.5);
    brush(dark);
    if (y_up) {
      line(5, 27, 27, 27);
      line(5, 27, 5, 5);
      polygon({{27, 27}, {21, 23.5}, {21, 30.5}});
      polygon({{5, 5}, {1.5, 11}, {8.5, 11}});
      text("x", 24, 19, 9, blue, true);
      text("y", 13, 6, 9, blue, true);
    } else {
      line(5, 5, 27, 5);
      line(5, 5, 5, 27);
      polygon({{27, 5}, {21, 1.5}, {21, 8.5}});
      polygon({{5, 27}, {1.5, 21}, {8.5, 21}});
      text("x", 24, 13, 9, blue, true);
      text("y", 13, 25, 9, blue, true);
    }
  }

private:
  // A path along the points, not closed.
  wxGraphicsPath path_through(std::initializer_list<wxPoint2DDouble> points)
  {
    wxGraphicsPath path = gc_.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : points) {
      if (first)
        path.MoveToPoint(p);
      else
        path.AddLineToPoint(p);
      first = false;
    }
    return path;
  }

  wxGraphicsContext& gc_;
};

// Each case must choose its own pen or no pen before its first shape, directly or through a
// helper. There is no default: a value without a case draws nothing and gives a fully transparent
// picture, so a new enumerator needs a case here.
void draw(t_painter& p, t_picture picture)
{
  switch (picture) {
  case t_picture::start:
    p.no_pen();
    p.brush(green);
    p.ellipse(1, 1, 30, 30);
    p.brush(*wxWHITE);
    p.polygon({{12, 8}, {24, 16}, {12, 24}});
    break;
  case t_picture::project:
    p.pen(dark_blue, 1);
    p.brush(wxColour(230, 80, 70));
    p.ellipse(1, 14, 14, 14);
    p.brush(yellow);
    p.polygon({{16, 29}, {23, 4}, {30, 29}});
    p.brush(blue);
    p.polygon({{8, 8}, {16, 4}, {22, 8}, {14, 12}});
    break;
  case t_picture::settings: p.gear(16, 16, 13, grey); break;
  case t_picture::interface:
    p.pen(dark, 1.5);
    p.brush(paper);
    p.rectangle(2, 3, 24, 22);
    p.no_pen();
    p.brush(blue);
    p.rectangle(2.75, 3.75, 22.5, 4);
    p.pen(green, 2.5);
    p.polyline({{6, 13}, {8, 15.5}, {12, 10.5}});
    p.polyline({{6, 20}, {8, 22.5}, {12, 17.5}});
    // Comes last because it overlaps the window's corner and changes pen and brush.
    p.gear(23, 23, 8, grey);
    break;
  case t_picture::language:
    p.no_pen();
    p.brush(red);
    p.rounded(1, 2, 20, 14, 4);
    p.polygon({{5, 15}, {5, 21}, {11, 15}});
    p.brush(*wxWHITE);
    p.rectangle(2, 7, 18, 4);
    p.brush(blue);
    p.rounded(11, 13, 20, 14, 4);
    p.polygon({{26, 26}, {27, 31}, {20, 26}});
    p.brush(yellow);
    p.rectangle(12, 18, 18, 4);
    break;
  case t_picture::about:
    p.no_pen();
    p.brush(blue);
    p.ellipse(1, 1, 30, 30);
    p.brush(*wxWHITE);
    p.ellipse(13.5, 6, 5, 5);
    p.rectangle(13.5, 13, 5, 13);
    break;
  case t_picture::updates:
    p.pen(dark_blue, 1.5);
    p.brush(wxColour(200, 225, 250));
    p.ellipse(3, 10, 14, 12);
    p.ellipse(10, 4, 16, 16);
    p.ellipse(17, 11, 13, 11);
    // The brush is still the cloud's light blue: without an outline, this rectangle paints over
    // the inner edges where the three ellipses meet.
    p.no_pen();
    p.rectangle(8, 14, 18, 8);
    p.brush(green);
    p.rectangle(13.5, 12, 5, 11);
    p.polygon({{9, 21}, {23, 21}, {16, 30}});
    break;
  case t_picture::open_folder:
    p.pen(wxColour(150, 100, 20), 1.5);
    p.brush(wxColour(230, 180, 70));
    p.polygon({{2, 6}, {12, 6}, {15, 9}, {28, 9}, {28, 26}, {2, 26}});
    p.brush(yellow);
    p.polygon({{6, 13}, {31, 13}, {27, 26}, {2, 26}});
    break;
  case t_picture::table: p.table(2, 4, 28, 24); break;
  case t_picture::floppy:
    p.pen(dark_blue, 1.5);
    p.brush(blue);
    p.polygon({{3, 3}, {25, 3}, {29, 7}, {29, 29}, {3, 29}});
    p.brush(paper);
    p.rectangle(8, 3, 15, 9);
    p.rectangle(7, 17, 18, 12);
    p.no_pen();
    p.brush(dark_blue);
    p.rectangle(18, 5, 3, 5);
    break;
  case t_picture::blank_page: p.page(6, 2, 20, 28); break;
  case t_picture::printer: p.printer(); break;
  case t_picture::tag:
    p.pen(wxColour(150, 100, 20), 1.5);
    p.brush(yellow);
    p.polygon({{2, 16}, {12, 6}, {29, 6}, {29, 26}, {12, 26}});
    p.brush(*wxWHITE);
    p.ellipse(9, 13.5, 5, 5);
    break;
  case t_picture::up_down:
    p.no_pen();
    p.brush(blue);
    p.polygon({{9, 2}, {16, 12}, {12, 12}, {12, 29}, {6, 29}, {6, 12}, {2, 12}});
    p.brush(green);
    p.polygon({{23, 30}, {16, 20}, {20, 20}, {20, 3}, {26, 3}, {26, 20}, {30, 20}});
    break;
  case t_picture::columns:
    p.no_pen();
    p.brush(blue);
    p.rectangle(3, 3, 6, 26);
    p.rectangle(13, 3, 6, 26);
    p.rectangle(23, 3, 6, 26);
    break;
  case t_picture::dots:
    p.no_pen();
    p.brush(dark);
    p.ellipse(2, 13, 7, 7);
    p.ellipse(12.5, 13, 7, 7);
    p.ellipse(23, 13, 7, 7);
    break;
  case t_picture::check_mark:
    p.pen(green, 5);
    p.polyline({{4, 17}, {12, 25}, {28, 7}});
    break;
  case t_picture::undo_arrow:
    p.pen(orange, 4.5);
    // From the top clockwise through 225 degrees to the lower left. The arrowhead's base is
    // centred on the arc's start at (17, 9).
    p.arc(17, 19, 10, -pi / 2, pi * 0.75);
    p.no_pen();
    p.brush(orange);
    p.polygon({{17, 2}, {17, 16}, {8, 9}});
    break;
  case t_picture::landscape:
    p.pen(dark, 1.5);
    p.brush(wxColour(190, 225, 250));
    p.rectangle(2, 4, 28, 24);
    p.no_pen();
    p.brush(yellow);
    p.ellipse(20, 7, 6, 6);
    p.brush(green);
    p.polygon({{3, 27}, {12, 13}, {19, 22}, {23, 17}, {29, 27}});
    break;
  case t_picture::dxf_document:
    p.page(4, 2, 24, 28);
    p.text("DXF", 16, 19, 8, red, true);
    break;
  case t_picture::pie_chart:
    p.pen(*wxWHITE, 1);
    p.brush(blue);
    // The slices take 60, 25 and 15 percent of the circle. Each starts at the angle where the one
    // before ended, and the white pen parts them.
    p.sector(16, 16, 14, 0, pi * 1.2);
    p.brush(orange);
    p.sector(16, 16, 14, pi * 1.2, pi * 1.7);
    p.brush(green);
    p.sector(16, 16, 14, pi * 1.7, pi * 2);
    break;
  case t_picture::xy_y_up: p.axes(true); break;
  case t_picture::xy_y_down: p.axes(false); break;
  case t_picture::house:
    p.pen(dark, 1.5);
    p.brush(red);
    p.polygon({{2, 15}, {16, 3}, {30, 15}});
    p.brush(paper);
    p.rectangle(6, 15, 20, 14);
    p.brush(blue);
    p.rectangle(13, 20, 6, 9);
    break;
  case t_picture::red_cross:
    p.pen(red, 6);
    p.line(6, 6, 26, 26);
    p.line(26, 6, 6, 26);
    break;
  case t_picture::green_plus:
    p.pen(green, 7);
    p.line(16, 4, 16, 28);
    p.line(4, 16, 28, 16);
    break;
  case t_picture::turning_arrow:
    p.pen(blue, 4.5);
    // Covers 252 degrees and leaves the gap at the right, where the arrowhead sits.
    p.arc(16, 16, 11, pi * 0.2, pi * 1.6);
    p.no_pen();
    p.brush(blue);
    p.polygon({{29, 6}, {30, 18}, {19, 12}});
    break;
  case t_picture::data_sheet:
    p.page(2, 2, 22, 28);
    p.pen(grey, 2);
    p.line(6, 10, 18, 10);
    p.line(6, 15, 18, 15);
    p.gear(23, 23, 8, grey);
    break;
  case t_picture::list:
    p.no_pen();
    // Rows are 7 units apart, the last bullet ending at 30. A bar starts 1 below its bullet's top,
    // so 3 units of height are centred on 5.
    for (int i = 0; i < 4; ++i) {
      p.brush(blue);
      p.ellipse(2, 4 + i * 7, 5, 5);
      p.brush(dark);
      p.rectangle(10, 5 + i * 7, 20, 3);
    }
    break;
  }
}

}  // namespace

// The size is the side of the square in pixels. If no graphics context can be created, the result
// is an empty, transparent bitmap rather than a failure.
wxBitmap make_picture(t_picture picture, int size)
{
  wxImage image(size, size);
  image.InitAlpha();
  unsigned char* alpha = image.GetAlpha();
  // A new alpha channel starts opaque, so it is cleared before drawing. The product is formed in
  // std::size_t, not int.
  std::fill(alpha, alpha + static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  {
    // The context writes its drawing back to the image at the latest when it is destroyed. The
    // block ends its life before the bitmap is made; converting inside it could miss the drawing.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc) {
      gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
      // At size 16 the factor is 0.5, and grid point (16, 16) lands on pixel (8, 8).
      gc->Scale(size / grid, size / grid);
      t_painter painter(*gc);
      draw(painter, picture);
    }
  }
  return wxBitmap(image);
}

wxIcon make_application_icon()
{
  // The image has the grid's own size, so the coordinates below are pixels and no scaling is
  // needed.
  wxImage image(32, 32);
  image.InitAlpha();
  std::fill(image.GetAlpha(), image.GetAlpha() + 32 * 32, 0);
  {
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc) {
      // A sheet with three cut parts and a saw line.
      t_painter p(*gc);
      p.pen(dark, 1.5);
      p.brush(wxColour(225, 190, 130));
      p.rounded(1.5, 1.5, 29, 29, 3);
      p.brush(green);
      p.rectangle(4, 4, 14, 10);
      p.brush(blue);
      p.rectangle(4, 17, 14, 11);
      p.brush(orange);
      p.rectangle(21, 4, 7, 24);
      p.pen(red, 1.5);
      // The saw line runs midway between the parts, which end at 18 and begin again at 21.
      p.line(19.5, 2, 19.5, 30);
    }
  }
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}
