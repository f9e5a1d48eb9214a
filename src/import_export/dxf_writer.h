#pragma once
// The DXF writer: collects closed polylines (straight and arc edges),
// circles and single-line texts in memory and writes them as one ASCII DXF
// file of version AC1021, the form CAD programs and cutting machines read.
//
// The whole file is built as text in memory with locale-free number
// formatting ('.' whatever LC_NUMERIC says) and UTF-8 texts (what AC1021
// holds, whatever LC_CTYPE says), then saved atomically: a file that cannot
// be written leaves no partial file and is reported as a failure.
//
// What a CAD program would refuse is mended on the way out: control
// characters in texts and layer names become blanks, characters a layer name
// may not hold are dropped and an empty name becomes "0"; every layer an
// entity names is declared; no number is written as "nan" or "inf"; an arc
// edge of more than 180 degrees is written as two halves (a full-circle edge
// has no chord a bulge could stand on); a polyline with fewer than two
// vertices is left out.
//
// The entity records are also the records in which a DXF reader may collect
// what it reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry/point.h"

// One vertex of a contour. The arc fields describe the edge that leaves
// this vertex towards the next one. Angles in degrees.
struct t_dxf_vertex {
  std::uint8_t is_arc = 0;
  double x = 0, y = 0;
  double center_x = 0, center_y = 0;
  double radius = 0;  // 0: not known (the centre is then found from the chord)
  double start_angle = 0, end_angle = 0;
  double sweep_angle = 0;
  std::uint8_t direction = 0;  // 1 clockwise, 0 counter-clockwise
  double bulge = 0;            // tan(sweep / 4), negative for clockwise
};

struct t_dxf_contour {
  std::vector<t_dxf_vertex> vertices;
  std::string layer;  // UTF-8
  int color = 0;
  int flags = 0;  // bit value 1: closed (set by readers; every written polyline is closed)
};

struct t_dxf_segment {
  t_point start, end;
  std::string layer;
  int spare = 0;
};

struct t_dxf_circle {
  double center_x = 0, center_y = 0, radius = 0;
  std::string layer;
  int color = 0;
};

struct t_dxf_text {
  std::string layer;
  std::string text;  // UTF-8
  double x = 0, y = 0, height = 0, box_width = 0, rotation = 0;
  int color = 0;
};

// Sweep of an arc edge from its two angles, as a contour's edge computes it:
// clockwise start - end (plus 360 when end >= start), counter-clockwise
// end - start (plus 360 when start >= end); equal angles give 360.
double dxf_arc_sweep(bool clockwise, double start_angle, double end_angle);

// A layer name as the file holds it: control characters become blanks, the
// characters < > / \ " : ; ? * | = ` are dropped, and a name left empty or
// blank becomes "0".
std::string dxf_layer_name(std::string_view name);
// A text value as the file holds it: control characters (line breaks
// included, which would break the pairing of group codes and values)
// become blanks.
std::string dxf_text_value(std::string_view text);

class t_dxf_writer {
public:
  // Entity handles start here, one above the highest handle of the fixed
  // parts of the file.
  static constexpr unsigned first_entity_handle = 0x292;

  // Empties the entity lists; extents and units stay.
  void clear();

  // The $INSUNITS code: 0 unitless, 1 inches, 2 feet, 3 miles, 4
  // millimetres, 5 centimetres, 6 metres. A code outside 0 to 6 is held to
  // the nearer end of the range.
  void set_units(int code);
  int get_units() const { return units; }
  // The drawing's box, for the initial view of the file.
  void set_extents(double min_x, double min_y, double max_x, double max_y);

  // Layer names and texts are UTF-8 (narrow) or wide; every call copies them.
  // The closed polyline (x1, y1), (x1, y2), (x2, y2), (x2, y1), colour 0.
  void add_rectangle(std::wstring_view layer, double x1, double y1, double x2, double y2);
  void add_rectangle_narrow(std::string_view layer, double x1, double y1, double x2, double y2);
  // Starts an empty closed polyline; add_polyline_vertex appends to it.
  void begin_polyline(std::wstring_view layer, int color);
  void begin_polyline_narrow(std::string_view layer, int color);
  // Appends a vertex to the last polyline begun (one is begun on layer "0"
  // when there is none). For an arc the edge to the next vertex (the first,
  // after the last) runs from start_angle to end_angle in the given
  // direction.
  void add_polyline_vertex(bool is_arc, bool clockwise, double x, double y, double start_angle, double end_angle);
  // The same for an arc edge whose centre and radius are known: needed for
  // an edge that ends where it starts (a full circle).
  void add_polyline_arc_vertex(bool clockwise, double x, double y, double start_angle, double end_angle,
                               double center_x, double center_y, double radius);
  void add_circle(std::wstring_view layer, int color, double center_x, double center_y, double radius);
  void add_circle_narrow(std::string_view layer, int color, double center_x, double center_y, double radius);
  // Colour and box width are kept with the text, not written.
  void add_text(std::wstring_view layer, std::string_view text, int color, double x, double y, double height,
                double box_width, double rotation);
  void add_text_narrow(std::string_view layer, std::string_view text, int color, double x, double y, double height,
                       double box_width, double rotation);
  void add_text_wide(std::wstring_view layer, std::wstring_view text, int color, double x, double y, double height,
                     double box_width, double rotation);
  // Line entities are kept, never written.
  void add_line(std::wstring_view layer, double x1, double y1, double x2, double y2);
  void add_line_narrow(std::string_view layer, double x1, double y1, double x2, double y2);

  // The whole file as it is written.
  std::string file_text() const;
  // Writes the file (path in UTF-8) atomically. False, with the reason in
  // `error` when given, when it could not be written; the target is then as
  // it was. The entities stay either way.
  bool write_file(const std::string& path, std::string* error = nullptr) const;

  const char* version_text() const { return "2023.2.1.0"; }

  std::vector<t_dxf_segment> lines;
  std::vector<t_dxf_circle> circles;
  std::vector<t_dxf_contour> polylines;
  std::vector<t_dxf_text> texts;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  int units = 0;
};
