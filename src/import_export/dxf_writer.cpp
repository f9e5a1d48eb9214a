#include "import_export/dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "foundation/atomic_file.h"
#include "foundation/number_text.h"
#include "foundation/wide_string.h"
#include "import_export/dxf_fixed_texts.h"

namespace {

constexpr double sweep_tolerance = 1e-6;
// Handles of declared layers other than "0": below the first entity handle,
// above every handle of the fixed parts.
constexpr unsigned first_layer_handle = 0x200;

std::string utf8_of(std::wstring_view text)
{
  std::string out;
  wide_to_utf8(text, out);
  return out;
}

bool is_control(unsigned char c)
{
  return c < 0x20 || c == 0x7f;
}

std::string hex_handle(unsigned handle)
{
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%x", handle);
  return buffer;
}

// The file's lines, built in memory.
class t_dxf_text_out {
public:
  explicit t_dxf_text_out(std::string& out) : out_(out) {}
  void text(int code, std::string_view value)
  {
    out_.append(std::to_string(code));
    out_.push_back('\n');
    out_.append(value);
    out_.push_back('\n');
  }
  void integer(int code, long long value) { text(code, std::to_string(value)); }
  // Six decimals with '.', whatever the locale; a value that is not finite
  // (which no drawing should hold) as 0, never "nan" or "inf".
  void number(int code, double value) { text(code, format_double_text(std::isfinite(value) ? value : 0.0)); }
  // A bulge with every digit its double needs (at least six decimals, never
  // an exponent). It is the tangent of a quarter of the sweep, and the
  // reader places the arc's centre from it through the chord: six decimals
  // would move the centre of a 100 mm chord by about 1e-4.
  void bulge(int code, double value)
  {
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(value) ? value : 0.0, std::chars_format::fixed);
    if (error != std::errc{}) {
      number(code, value);
      return;
    }
    std::string digits(buffer, end);
    std::size_t point = digits.find('.');
    if (point == std::string::npos) {
      point = digits.size();
      digits.push_back('.');
    }
    digits.append(std::max<std::size_t>(6, digits.size() - point - 1) - (digits.size() - point - 1), '0');
    text(code, digits);
  }

private:
  std::string& out_;
};

double radians(double degrees)
{
  return degrees * std::numbers::pi / 180.0;
}

// A vertex of the written polyline: position and the bulge of the edge
// that leaves it.
struct t_out_vertex {
  double x, y, bulge;
};

// The vertices as written: arcs of more than 180 degrees split at their
// middle (each half then has a bulge of at most 1), the bulge of each edge
// from its sweep.
std::vector<t_out_vertex> written_vertices(const t_dxf_contour& contour)
{
  std::vector<t_out_vertex> out;
  const std::size_t n = contour.vertices.size();
  out.reserve(n + 4);
  for (std::size_t i = 0; i < n; ++i) {
    const t_dxf_vertex& v = contour.vertices[i];
    const double sweep = v.sweep_angle;
    if (v.is_arc == 0 || std::fabs(sweep) <= sweep_tolerance) {
      out.push_back({v.x, v.y, v.bulge});
      continue;
    }
    const double sign = v.direction != 0 ? -1.0 : 1.0;
    if (std::fabs(sweep) <= 180.0 + sweep_tolerance) {
      out.push_back({v.x, v.y, sign * std::tan(radians(sweep) * 0.25)});
      continue;
    }
    // The centre: given, or from the chord to the next vertex.
    double cx = v.center_x, cy = v.center_y, r = v.radius;
    if (!(r > 0)) {
      const t_dxf_vertex& next = contour.vertices[(i + 1) % n];
      const double chord = std::hypot(next.x - v.x, next.y - v.y);
      const double half = std::sin(radians(sweep) * 0.5);
      if (!(chord > 0) || !(std::fabs(half) > 1e-12)) {
        // A full circle with nothing to find its size from: no arc can be
        // written; the edge stays a point of the outline.
        out.push_back({v.x, v.y, 0});
        continue;
      }
      r = chord / (2 * std::fabs(half));
      cx = v.x - r * std::cos(radians(v.start_angle));
      cy = v.y - r * std::sin(radians(v.start_angle));
    }
    const double middle = v.start_angle + sign * sweep * 0.5;
    const double half_bulge = sign * std::tan(radians(sweep) * 0.125);
    out.push_back({v.x, v.y, half_bulge});
    out.push_back({cx + r * std::cos(radians(middle)), cy + r * std::sin(radians(middle)), half_bulge});
  }
  return out;
}

// The box of what the file holds, for $EXTMIN and $EXTMAX: what a CAD
// program's "zoom to extents" shows. Values that are not finite are written
// as 0, so they count as 0 here too.
class t_drawing_box {
public:
  void add(double x, double y)
  {
    x = std::isfinite(x) ? x : 0.0;
    y = std::isfinite(y) ? y : 0.0;
    min_x = empty() ? x : std::min(min_x, x);
    min_y = empty() ? y : std::min(min_y, y);
    max_x = empty() ? x : std::max(max_x, x);
    max_y = empty() ? y : std::max(max_y, y);
    filled_ = true;
  }
  // The edge from a to b that bends by the bulge: its ends, and the points
  // of its circle at 0, 90, 180 and 270 degrees that it passes.
  void add_edge(const t_out_vertex& a, const t_out_vertex& b)
  {
    add(a.x, a.y);
    add(b.x, b.y);
    const double bulge = a.bulge;
    if (!std::isfinite(bulge) || std::fabs(bulge) < 1e-12)
      return;
    const double f = (1 - bulge * bulge) / (4 * bulge);
    const double cx = (a.x + b.x) / 2 - (b.y - a.y) * f;
    const double cy = (a.y + b.y) / 2 + (b.x - a.x) * f;
    const double r = std::hypot(a.x - cx, a.y - cy);
    // Counter-clockwise from the start for a positive bulge, from the end
    // for a negative one.
    const t_out_vertex& from = bulge > 0 ? a : b;
    const double start = std::atan2(from.y - cy, from.x - cx);
    const double sweep = 4 * std::atan(std::fabs(bulge));
    for (int quarter = 0; quarter < 4; ++quarter) {
      const double angle = quarter * std::numbers::pi / 2;
      const double along = std::remainder(angle - start, 2 * std::numbers::pi);
      if ((along >= 0 ? along : along + 2 * std::numbers::pi) <= sweep)
        add(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
  }
  bool empty() const { return !filled_; }

  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;

private:
  bool filled_ = false;
};

}  // namespace

double dxf_arc_sweep(bool clockwise, double start_angle, double end_angle)
{
  if (clockwise)
    return start_angle > end_angle ? start_angle - end_angle : start_angle + 360.0 - end_angle;
  return end_angle > start_angle ? end_angle - start_angle : end_angle + 360.0 - start_angle;
}

std::string dxf_layer_name(std::string_view name)
{
  static constexpr std::string_view forbidden = "<>/\\\":;?*|=`";
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (is_control(static_cast<unsigned char>(c)))
      out.push_back(' ');
    else if (forbidden.find(c) == std::string_view::npos)
      out.push_back(c);
  }
  // Blanks at either end are not kept by CAD programs; a name of blanks
  // only is no name.
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos)
    return "0";
  const std::size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

std::string dxf_text_value(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
    if (is_control(static_cast<unsigned char>(c)))
      c = ' ';
  return out;
}

void t_dxf_writer::clear()
{
  lines.clear();
  circles.clear();
  polylines.clear();
  texts.clear();
}

void t_dxf_writer::set_units(int code)
{
  units = std::clamp(code, 0, 6);
}

void t_dxf_writer::set_extents(double x1, double y1, double x2, double y2)
{
  min_x = x1;
  min_y = y1;
  max_x = x2;
  max_y = y2;
}

void t_dxf_writer::add_rectangle(std::wstring_view layer, double x1, double y1, double x2, double y2)
{
  add_rectangle_narrow(utf8_of(layer), x1, y1, x2, y2);
}

void t_dxf_writer::add_rectangle_narrow(std::string_view layer, double x1, double y1, double x2, double y2)
{
  begin_polyline_narrow(layer, 0);
  add_polyline_vertex(false, false, x1, y1, 0, 0);
  add_polyline_vertex(false, false, x1, y2, 0, 0);
  add_polyline_vertex(false, false, x2, y2, 0, 0);
  add_polyline_vertex(false, false, x2, y1, 0, 0);
}

void t_dxf_writer::begin_polyline(std::wstring_view layer, int color)
{
  begin_polyline_narrow(utf8_of(layer), color);
}

void t_dxf_writer::begin_polyline_narrow(std::string_view layer, int color)
{
  t_dxf_contour contour;
  contour.layer = std::string(layer);
  contour.color = color;
  contour.flags = 1;
  polylines.push_back(std::move(contour));
}

void t_dxf_writer::add_polyline_vertex(bool is_arc, bool clockwise, double x, double y, double start_angle,
                                       double end_angle)
{
  if (polylines.empty())
    begin_polyline_narrow("0", 0);
  t_dxf_vertex v;
  v.is_arc = is_arc ? 1 : 0;
  v.direction = clockwise ? 1 : 0;
  v.x = x;
  v.y = y;
  if (is_arc) {
    v.start_angle = start_angle;
    v.end_angle = end_angle;
    v.sweep_angle = dxf_arc_sweep(clockwise, start_angle, end_angle);
    if (std::fabs(v.sweep_angle) > sweep_tolerance) {
      v.bulge = std::tan(radians(v.sweep_angle) * 0.25);
      if (clockwise)
        v.bulge = -v.bulge;
    }
  }
  polylines.back().vertices.push_back(v);
}

void t_dxf_writer::add_polyline_arc_vertex(bool clockwise, double x, double y, double start_angle, double end_angle,
                                           double center_x, double center_y, double radius)
{
  add_polyline_vertex(true, clockwise, x, y, start_angle, end_angle);
  t_dxf_vertex& v = polylines.back().vertices.back();
  v.center_x = center_x;
  v.center_y = center_y;
  v.radius = radius;
}

void t_dxf_writer::add_circle(std::wstring_view layer, int color, double center_x, double center_y, double radius)
{
  add_circle_narrow(utf8_of(layer), color, center_x, center_y, radius);
}

void t_dxf_writer::add_circle_narrow(std::string_view layer, int color, double center_x, double center_y, double radius)
{
  circles.push_back({center_x, center_y, radius, std::string(layer), color});
}

void t_dxf_writer::add_text(std::wstring_view layer, std::string_view text, int color, double x, double y,
                            double height, double box_width, double rotation)
{
  add_text_narrow(utf8_of(layer), text, color, x, y, height, box_width, rotation);
}

void t_dxf_writer::add_text_narrow(std::string_view layer, std::string_view text, int color, double x, double y,
                                   double height, double box_width, double rotation)
{
  texts.push_back({std::string(layer), std::string(text), x, y, height, box_width, rotation, color});
}

void t_dxf_writer::add_text_wide(std::wstring_view layer, std::wstring_view text, int color, double x, double y,
                                 double height, double box_width, double rotation)
{
  add_text_narrow(utf8_of(layer), utf8_of(text), color, x, y, height, box_width, rotation);
}

void t_dxf_writer::add_line(std::wstring_view layer, double x1, double y1, double x2, double y2)
{
  add_line_narrow(utf8_of(layer), x1, y1, x2, y2);
}

void t_dxf_writer::add_line_narrow(std::string_view layer, double x1, double y1, double x2, double y2)
{
  lines.push_back({t_point{x1, y1}, t_point{x2, y2}, std::string(layer), 0});
}

std::string t_dxf_writer::file_text() const
{
  // The layers the entities name, as the file holds them, in the order
  // first named; "0" is always declared.
  std::vector<std::string> layer_names{"0"};
  auto declare = [&layer_names](const std::string& raw) {
    std::string name = dxf_layer_name(raw);
    if (std::find(layer_names.begin(), layer_names.end(), name) == layer_names.end())
      layer_names.push_back(std::move(name));
  };
  std::vector<std::vector<t_out_vertex>> outlines;
  outlines.reserve(polylines.size());
  for (const t_dxf_contour& contour : polylines) {
    outlines.push_back(written_vertices(contour));
    if (outlines.back().size() >= 2)
      declare(contour.layer);
  }
  for (const t_dxf_circle& circle : circles)
    declare(circle.layer);
  for (const t_dxf_text& text : texts)
    declare(text.layer);

  // Handles: entities from the first entity handle on, in the order written;
  // the declared layers below it, and after the entities those that do not
  // fit there.
  unsigned next_handle = first_entity_handle;
  for (const auto& outline : outlines)
    if (outline.size() >= 2)
      ++next_handle;
  next_handle += static_cast<unsigned>(circles.size() + texts.size());
  std::vector<unsigned> layer_handles{0x10};
  for (std::size_t k = 1; k < layer_names.size(); ++k) {
    const unsigned reserved = first_layer_handle + static_cast<unsigned>(k - 1);
    layer_handles.push_back(reserved < first_entity_handle ? reserved : next_handle++);
  }

  t_drawing_box box;
  for (const auto& outline : outlines)
    for (std::size_t k = 0; outline.size() >= 2 && k < outline.size(); ++k)
      box.add_edge(outline[k], outline[(k + 1) % outline.size()]);
  for (const t_dxf_circle& circle : circles) {
    box.add(circle.center_x - circle.radius, circle.center_y - circle.radius);
    box.add(circle.center_x + circle.radius, circle.center_y + circle.radius);
  }
  for (const t_dxf_text& text : texts) {
    // The box the text was given to fill, turned with it.
    const double c = std::cos(radians(text.rotation));
    const double s = std::sin(radians(text.rotation));
    const double w = std::max(text.box_width, 0.0);
    const double h = std::max(text.height, 0.0);
    box.add(text.x, text.y);
    box.add(text.x + w * c, text.y + w * s);
    box.add(text.x - h * s, text.y + h * c);
    box.add(text.x + w * c - h * s, text.y + w * s + h * c);
  }

  std::string out;
  out.reserve(64 * 1024 + 200 * (texts.size() + circles.size()) + 120 * polylines.size());
  t_dxf_text_out dxf(out);
  append_dxf_pairs(out, dxf_header_head());
  // The extents of what the file holds; a file without entities gets the
  // CAD programs' own mark of an empty drawing (minimum above maximum) and
  // the default A3 limits.
  const auto corner = [&dxf](const char* name, double x, double y, bool with_z) {
    dxf.text(9, name);
    dxf.number(10, x);
    dxf.number(20, y);
    if (with_z)
      dxf.number(30, 0.0);
  };
  if (box.empty()) {
    append_dxf_pairs(out,
                     "9 $EXTMIN\n10 1.0e+20\n20 1.0e+20\n30 1.0e+20\n9 $EXTMAX\n10 -1.0e+20\n20 -1.0e+20\n30 -1.0e+20");
    corner("$LIMMIN", 0, 0, false);
    corner("$LIMMAX", 420, 297, false);
  } else {
    corner("$EXTMIN", box.min_x, box.min_y, true);
    corner("$EXTMAX", box.max_x, box.max_y, true);
    corner("$LIMMIN", box.min_x, box.min_y, false);
    corner("$LIMMAX", box.max_x, box.max_y, false);
  }
  append_dxf_pairs(out, dxf_header_modes());
  dxf.text(9, "$HANDSEED");
  dxf.text(5, hex_handle(next_handle));
  append_dxf_pairs(out, dxf_header_middle());
  dxf.text(9, "$INSUNITS");
  dxf.integer(70, std::clamp(units, 0, 6));
  append_dxf_pairs(out, dxf_header_tail());

  // VPORT: the initial view from the extents.
  const double height = max_y - min_y;
  const double ratio = (max_x - min_x) / height;
  dxf.text(0, "TABLE");
  dxf.text(2, "VPORT");
  dxf.text(5, "8");
  dxf.text(330, "0");
  dxf.text(100, "AcDbSymbolTable");
  dxf.integer(70, 1);
  dxf.text(0, "VPORT");
  dxf.text(5, "EA");
  dxf.text(330, "8");
  dxf.text(100, "AcDbSymbolTableRecord");
  dxf.text(100, "AcDbViewportTableRecord");
  dxf.text(2, "*Active");
  dxf.integer(70, 0);
  const double fixed_values[][2] = {{10, 0.0},  {20, 0.0},  {11, 1.0}, {21, 1.0},  {12, 0.0},
                                    {22, 0.0},  {13, 0.0},  {23, 0.0}, {14, 10.0}, {24, 10.0},
                                    {15, 10.0}, {25, 10.0}, {16, 0.0}, {26, 0.0},  {36, 1.0}};
  for (const auto& [code, value] : fixed_values)
    dxf.text(static_cast<int>(code), format_double_text(value));
  dxf.number(17, (min_x + max_x) / 2.1);
  dxf.number(27, (min_y + max_y) / 2.1);
  dxf.number(37, 0.0);
  dxf.number(40, height * 1.2);
  // A flat or empty drawing has no aspect ratio: a square view.
  dxf.number(41, std::isfinite(ratio) && ratio > 0 ? ratio : 1.0);
  dxf.number(42, 50.0);
  for (const int code : {43, 44, 50, 51})
    dxf.number(code, 0.0);
  const int view_flags[][2] = {{71, 0}, {72, 1000}, {73, 1}, {74, 3},  {75, 0},
                               {76, 1}, {77, 0},    {78, 0}, {281, 0}, {65, 1}};
  for (const auto& [code, value] : view_flags)
    dxf.integer(code, value);
  const double ucs[][2] = {{110, 0.0}, {120, 0.0}, {130, 0.0}, {111, 1.0}, {121, 0.0},
                           {131, 0.0}, {112, 0.0}, {122, 1.0}, {132, 0.0}};
  for (const auto& [code, value] : ucs)
    dxf.number(static_cast<int>(code), value);
  dxf.integer(79, 0);
  dxf.number(146, 0.0);
  dxf.text(1001, "ACAD_NAV_VCDISPLAY");
  dxf.integer(1070, 3);
  dxf.text(0, "ENDTAB");

  append_dxf_pairs(out, dxf_line_type_table());

  dxf.text(0, "TABLE");
  dxf.text(2, "LAYER");
  dxf.text(5, "2");
  dxf.text(330, "0");
  dxf.text(100, "AcDbSymbolTable");
  dxf.integer(70, static_cast<long long>(layer_names.size()));
  for (std::size_t k = 0; k < layer_names.size(); ++k) {
    dxf.text(0, "LAYER");
    dxf.text(5, hex_handle(layer_handles[k]));
    dxf.text(330, "2");
    dxf.text(100, "AcDbSymbolTableRecord");
    dxf.text(100, "AcDbLayerTableRecord");
    dxf.text(2, layer_names[k]);
    dxf.integer(70, 0);
    dxf.integer(62, 7);
    dxf.text(6, "Continuous");
    dxf.integer(370, -3);
    dxf.text(390, "F");
  }
  dxf.text(0, "ENDTAB");

  append_dxf_pairs(out, dxf_tables_and_blocks());

  dxf.text(0, "SECTION");
  dxf.text(2, "ENTITIES");
  unsigned handle = first_entity_handle;
  for (std::size_t k = 0; k < polylines.size(); ++k) {
    const auto& outline = outlines[k];
    if (outline.size() < 2)
      continue;
    dxf.text(0, "LWPOLYLINE");
    dxf.text(5, hex_handle(handle++));
    dxf.text(8, dxf_layer_name(polylines[k].layer));
    dxf.integer(62, polylines[k].color);
    dxf.integer(370, -1);
    dxf.text(6, "BYLAYER");
    dxf.text(100, "AcDbEntity");
    dxf.text(100, "AcDbPolyline");
    dxf.integer(90, static_cast<long long>(outline.size()));
    dxf.integer(70, 1);
    for (const t_out_vertex& v : outline) {
      dxf.number(10, v.x);
      dxf.number(20, v.y);
      dxf.number(30, 0.0);
      dxf.bulge(42, v.bulge);
    }
  }
  for (const t_dxf_circle& circle : circles) {
    dxf.text(0, "CIRCLE");
    dxf.text(5, hex_handle(handle++));
    dxf.text(100, "AcDbEntity");
    dxf.text(100, "AcDbCircle");
    dxf.text(8, dxf_layer_name(circle.layer));
    dxf.integer(62, circle.color);
    dxf.integer(370, -1);
    dxf.text(6, "BYLAYER");
    dxf.number(10, circle.center_x);
    dxf.number(20, circle.center_y);
    dxf.text(30, "0.0");
    dxf.number(40, circle.radius);
  }
  for (const t_dxf_text& text : texts) {
    dxf.text(0, "TEXT");
    dxf.text(5, hex_handle(handle++));
    dxf.text(100, "AcDbEntity");
    dxf.text(8, dxf_layer_name(text.layer));
    dxf.text(100, "AcDbText");
    dxf.number(10, text.x);
    dxf.number(20, text.y);
    dxf.text(30, "0.0");
    dxf.number(40, text.height);
    dxf.text(1, dxf_text_value(text.text));
    dxf.number(50, text.rotation);
    dxf.text(100, "AcDbText");
  }
  dxf.text(0, "ENDSEC");

  append_dxf_pairs(out, dxf_objects());
  out.append("0\nEOF");
  return out;
}

bool t_dxf_writer::write_file(const std::string& path, std::string* error) const
{
  return write_file_atomically(path, file_text(), error);
}
