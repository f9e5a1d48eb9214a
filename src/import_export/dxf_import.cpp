#include "import_export/dxf_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include "foundation/wide_string.h"

namespace {

constexpr double pi = std::numbers::pi;

// An ARC whose end angle comes round to its start angle sweeps a whole turn.
bool is_full_turn(double start_degrees, double end_degrees)
{
  constexpr double tolerance = 1e-9;
  double sweep = std::fmod(end_degrees - start_degrees, 360.0);
  if (sweep < 0)
    sweep += 360;
  return sweep < tolerance || sweep > 360 - tolerance;
}

// ---- pre-scan

bool is_count_group(int code)
{
  // Vertex counts (90), spline knot, control and fit point counts (72-74),
  // leader vertex counts (76) and the hatch's loop, edge and seed counts
  // (91-98): the DXF library sizes arrays from them.
  return code == 72 || code == 73 || code == 74 || code == 76 || (code >= 90 && code <= 98);
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The entities whose count groups the DXF library reads as counts; the
// same group codes elsewhere (colours and flags of objects) are not counts.
bool counts_are_read(std::string_view type)
{
  for (const std::string_view t : {"LWPOLYLINE", "SPLINE", "HATCH", "LEADER"})
    if (equal_ignoring_case(type, t))
      return true;
  return false;
}

std::string_view trimmed(std::string_view s)
{
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Lines as the DXF library's stream reader takes them; a line longer than
// its buffer would stop that reader, so lines are cut to this length.
constexpr std::size_t max_line_bytes = 1000;

// A group code or value as the DXF library converts it: strtol of the text
// up to its first NUL (0 when it holds no digits).
long dxf_integer(std::string_view line)
{
  const std::string text(line);
  char* end = nullptr;
  return std::strtol(text.c_str(), &end, 10);
}

// Checks the bytes and makes the text handed to the DXF library: line
// breaks LF only, every line cut at its first NUL and at max_line_bytes, so
// that the library pairs group codes and values exactly as this scan does.
// A count group above the cap (or negative) in an entity whose counts the
// library reads refuses the file; the same group elsewhere (a colour or a
// flag of an object, which the library does not size anything from) is
// handed on as 0.
t_dxf_import_result prepare(std::string_view text, std::string& out)
{
  t_dxf_import_result result;
  if (text.size() > dxf_max_file_bytes) {
    result.status = t_dxf_import_status::too_large;
    return result;
  }
  static constexpr std::string_view binary_sentinel = "AutoCAD Binary DXF";
  if (text.substr(0, binary_sentinel.size()) == binary_sentinel) {
    result.status = t_dxf_import_status::binary;
    return result;
  }
  out.reserve(text.size() + 1);
  std::size_t position = 0, line = 0;
  std::string current;
  auto next_line = [&](std::string& into) {
    if (position >= text.size())
      return false;
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos)
      end = text.size();
    into.clear();
    for (std::size_t i = position; i < end && into.size() < max_line_bytes; ++i) {
      if (text[i] == '\0')
        break;
      if (text[i] != '\r')
        into.push_back(text[i]);
    }
    position = end + 1;
    ++line;
    return true;
  };
  std::string code_line, value_line, type;
  while (next_line(code_line)) {
    const bool has_value = next_line(value_line);
    const int code = static_cast<int>(dxf_integer(code_line));
    if (has_value && code == 0)
      type = std::string(trimmed(value_line));
    if (has_value && is_count_group(code)) {
      const long value = dxf_integer(value_line);
      if (value < 0 || value > dxf_max_count) {
        if (counts_are_read(type)) {
          result.status = t_dxf_import_status::count_too_large;
          result.detail = "group " + std::to_string(code) + " on line " + std::to_string(line);
          return result;
        }
        value_line = "0";
      }
    }
    out += code_line;
    out.push_back('\n');
    if (has_value) {
      out += value_line;
      out.push_back('\n');
    }
  }
  return result;
}

// A layer or block name as valid UTF-8: a name that is not UTF-8 (older
// files in a code page) is read byte by byte as Latin-1.
std::string utf8_name(const std::string& raw)
{
  std::wstring wide;
  if (utf8_to_wide(raw, wide))
    return raw;
  wide.clear();
  for (const char c : raw)
    wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  std::string out;
  wide_to_utf8(wide, out);
  return out;
}

// ---- transforms

// p -> m * p + t; m = [a b; c d].
struct t_transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  t_point apply(const t_point& p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  double determinant() const { return a * d - b * c; }
  // This after other (other first).
  t_transform after(const t_transform& o) const
  {
    return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
  }
  // A rotation and uniform scale, possibly mirrored: circles stay circles.
  bool keeps_circles() const
  {
    const double s = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
    const double tolerance = 1e-9 * s;
    return (std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance) ||
           (std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance);
  }
  double scale() const { return std::sqrt(std::fabs(determinant())); }
};

struct t_insert {
  std::string block;
  std::string layer;
  t_transform place;  // block coordinates (after the base point) to the insert's space
  int columns = 1, rows = 1;
  double column_spacing = 0, row_spacing = 0;
  double angle = 0;  // radians, for the array offsets
  bool mirrored = false;
};

struct t_entities {
  std::vector<t_piece> lines, arcs, polylines;
  std::vector<t_imported_circle> circles;
  std::vector<t_insert> inserts;
};

struct t_block {
  t_point base;
  t_entities entities;
};

// ---- the reader's adapter

class t_collector final : public DL_CreationAdapter {
public:
  std::vector<std::string> layer_table;
  t_entities model;
  std::map<std::string, t_block> blocks;
  std::size_t entity_count = 0;
  std::size_t point_count = 0;  // polyline vertices and spline points
  t_dxf_import_status status = t_dxf_import_status::done;
  std::string detail;
  int refused_splines = 0;
  int tilted_entities = 0;
  int mesh_polylines = 0;

  void addLayer(const DL_LayerData& data) override { layer_table.push_back(utf8_name(data.name)); }

  void addBlock(const DL_BlockData& data) override
  {
    end_open();
    if (!counted())
      return;
    const std::string name = utf8_name(data.name);
    auto [it, fresh] = blocks.try_emplace(name);
    // A second definition of one name is read into a block nothing uses.
    current_block = fresh ? &it->second : &scratch_block;
    if (!fresh)
      scratch_block = t_block{};
    current_block->base = {finite_or_refuse(data.bpx, "BLOCK"), finite_or_refuse(data.bpy, "BLOCK")};
  }

  void endBlock() override
  {
    end_open();
    current_block = nullptr;
  }

  void addLine(const DL_LineData& data) override
  {
    end_open();
    if (!counted())
      return;
    t_piece piece;
    piece.layer = layer();
    // LINE coordinates are world coordinates whatever the extrusion.
    piece_add_point(piece, point(data.x1, data.y1, "LINE"));
    piece_add_point(piece, point(data.x2, data.y2, "LINE"));
    target().lines.push_back(std::move(piece));
  }

  void addArc(const DL_ArcData& data) override
  {
    end_open();
    if (!counted())
      return;
    int plane = 0;
    if (!planar(plane))
      return;
    const t_point centre = point(data.cx, data.cy, "ARC");
    const double radius = finite_or_refuse(data.radius, "ARC");
    const double start_degrees = finite_or_refuse(data.angle1, "ARC");
    const double end_degrees = finite_or_refuse(data.angle2, "ARC");
    if (!(radius > dxf_point_tolerance))
      return;
    if (is_full_turn(start_degrees, end_degrees)) {
      // Drawn as one arc from an angle round to the same angle (start =
      // end, or 0 to 360): the whole circle. As an arc its two ends would
      // coincide and the chaining would drop it as a piece of no length.
      t_imported_circle circle;
      circle.center = ocs(plane, centre);
      circle.radius = radius;
      circle.layer = layer();
      target().circles.push_back(std::move(circle));
      return;
    }
    const double a1 = start_degrees * pi / 180;
    const double a2 = end_degrees * pi / 180;
    t_piece piece;
    piece.layer = layer();
    piece.points.push_back(ocs(plane, {centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)}));
    piece.points.push_back(ocs(plane, {centre.x + radius * std::cos(a2), centre.y + radius * std::sin(a2)}));
    t_piece_edge edge;
    edge.is_arc = true;
    edge.center = ocs(plane, centre);
    // Counter-clockwise in its own plane; seen from the other side, clockwise.
    edge.clockwise = plane < 0;
    piece.edges.push_back(edge);
    target().arcs.push_back(std::move(piece));
  }

  void addCircle(const DL_CircleData& data) override
  {
    end_open();
    if (!counted())
      return;
    int plane = 0;
    if (!planar(plane))
      return;
    t_imported_circle circle;
    circle.center = ocs(plane, point(data.cx, data.cy, "CIRCLE"));
    circle.radius = finite_or_refuse(data.radius, "CIRCLE");
    circle.layer = layer();
    target().circles.push_back(std::move(circle));
  }

  void addPolyline(const DL_PolylineData& data) override
  {
    end_open();
    if (!counted())
      return;
    // Meshes (16) and polyface meshes (64) hold no outline.
    if ((data.flags & (16 | 64)) != 0) {
      ++mesh_polylines;
      return;
    }
    int plane = 0;
    if (!planar(plane))
      return;
    polyline_open = true;
    polyline_plane = plane;
    polyline_closed = (data.flags & 1) != 0;
    polyline_layer = layer();
    polyline_vertices.clear();
  }

  void addVertex(const DL_VertexData& data) override
  {
    if (!polyline_open)
      return;
    if (++point_count > dxf_max_expanded) {
      refuse(t_dxf_import_status::too_many_entities, "the polylines hold too many vertices");
      return;
    }
    const t_point p = point(data.x, data.y, "VERTEX");
    const double bulge = finite_or_refuse(data.bulge, "VERTEX");
    polyline_vertices.push_back({ocs(polyline_plane, p), polyline_plane < 0 ? -bulge : bulge});
  }

  void endSequence() override { end_open(); }

  void addSpline(const DL_SplineData& data) override
  {
    end_open();
    if (!counted())
      return;
    spline_open = true;
    spline_degree = static_cast<int>(std::min(data.degree, 64u));
    spline_closed = (data.flags & 1) != 0;
    spline_layer = layer();
    spline_knots.clear();
    spline_points.clear();
    spline_fit_points = 0;
  }

  void addKnot(const DL_KnotData& data) override
  {
    if (!spline_open)
      return;
    if (++point_count > dxf_max_expanded) {
      refuse(t_dxf_import_status::too_many_entities, "the splines hold too many knots");
      return;
    }
    spline_knots.push_back(finite_or_refuse(data.k, "SPLINE"));
  }

  void addControlPoint(const DL_ControlPointData& data) override
  {
    if (!spline_open)
      return;
    if (++point_count > dxf_max_expanded) {
      refuse(t_dxf_import_status::too_many_entities, "the splines hold too many points");
      return;
    }
    const t_point p = point(data.x, data.y, "SPLINE");
    const double w = finite_or_refuse(data.w, "SPLINE");
    spline_points.push_back({p.x, p.y, w > 0 ? w : 1});
  }

  void addFitPoint(const DL_FitPointData&) override
  {
    if (spline_open)
      ++spline_fit_points;
  }

  void addInsert(const DL_InsertData& data) override
  {
    end_open();
    if (!counted())
      return;
    int plane = 0;
    if (!planar(plane))
      return;
    t_insert insert;
    insert.block = utf8_name(data.name);
    insert.layer = layer();
    const t_point at = point(data.ipx, data.ipy, "INSERT");
    const double sx = finite_or_refuse(data.sx, "INSERT");
    const double sy = finite_or_refuse(data.sy, "INSERT");
    const double angle = finite_or_refuse(data.angle, "INSERT") * pi / 180;
    insert.angle = angle;
    // Insertion point + rotation * scale, in the insert's plane.
    const double cs = std::cos(angle), sn = std::sin(angle);
    insert.place = {cs * sx, -sn * sy, sn * sx, cs * sy, at.x, at.y};
    insert.mirrored = plane < 0;
    insert.columns = std::clamp(data.cols, 1, 1000000);
    insert.rows = std::clamp(data.rows, 1, 1000000);
    insert.column_spacing = finite_or_refuse(data.colSp, "INSERT");
    insert.row_spacing = finite_or_refuse(data.rowSp, "INSERT");
    target().inserts.push_back(std::move(insert));
  }

  // Whatever is still open when the file ends.
  void finish() { end_open(); }

private:
  struct t_bulge_vertex {
    t_point p;
    double bulge = 0;
  };
  struct t_weighted {
    double x = 0, y = 0, w = 1;
  };

  t_block* current_block = nullptr;
  t_block scratch_block;
  bool polyline_open = false;
  int polyline_plane = 1;
  bool polyline_closed = false;
  std::string polyline_layer;
  std::vector<t_bulge_vertex> polyline_vertices;
  bool spline_open = false;
  int spline_degree = 0;
  bool spline_closed = false;
  std::string spline_layer;
  std::vector<double> spline_knots;
  std::vector<t_weighted> spline_points;
  std::size_t spline_fit_points = 0;

  t_entities& target() { return current_block ? current_block->entities : model; }
  std::string layer() { return utf8_name(getAttributes().getLayer()); }

  bool counted()
  {
    if (status != t_dxf_import_status::done)
      return false;
    if (++entity_count > dxf_max_entities) {
      refuse(t_dxf_import_status::too_many_entities, "the file holds more than 2000000 entities");
      return false;
    }
    return true;
  }

  void refuse(t_dxf_import_status s, std::string why)
  {
    if (status != t_dxf_import_status::done)
      return;
    status = s;
    detail = std::move(why);
  }

  double finite_or_refuse(double v, const char* kind)
  {
    if (std::isfinite(v) && std::fabs(v) <= dxf_max_coordinate)
      return v;
    refuse(t_dxf_import_status::number_out_of_range, std::string("a number of a ") + kind + " entity is out of range");
    return 0;
  }

  t_point point(double x, double y, const char* kind) { return {finite_or_refuse(x, kind), finite_or_refuse(y, kind)}; }

  // The entity's plane: 1 the drawing plane, -1 the drawing plane seen from
  // below (extrusion 0, 0, -1), which mirrors x. An entity in any other
  // plane is left out.
  bool planar(int& plane)
  {
    const double* n = getExtrusion()->getDirection();
    if (std::fabs(n[0]) < 1e-9 && std::fabs(n[1]) < 1e-9 && std::fabs(n[2]) > 1e-9) {
      plane = n[2] > 0 ? 1 : -1;
      return true;
    }
    ++tilted_entities;
    return false;
  }

  static t_point ocs(int plane, const t_point& p) { return plane < 0 ? t_point{-p.x, p.y} : p; }

  void end_open()
  {
    if (polyline_open)
      end_polyline();
    if (spline_open)
      end_spline();
  }

  void end_polyline()
  {
    polyline_open = false;
    if (polyline_vertices.empty())
      return;
    t_piece piece;
    piece.layer = polyline_layer;
    piece.closed = polyline_closed;
    const std::size_t n = polyline_vertices.size();
    for (std::size_t i = 0; i < n; ++i)
      piece.points.push_back(polyline_vertices[i].p);
    // The bulge of a vertex shapes the edge leaving it; the last vertex of
    // an open polyline has no such edge.
    const std::size_t edges = polyline_closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
      t_piece_edge edge;
      const t_point& to = polyline_vertices[(i + 1) % n].p;
      if (std::hypot(to.x - polyline_vertices[i].p.x, to.y - polyline_vertices[i].p.y) > dxf_point_tolerance)
        piece_set_bulge_edge(edge, polyline_vertices[i].p, to, polyline_vertices[i].bulge);
      piece.edges.push_back(edge);
    }
    target().polylines.push_back(std::move(piece));
  }

  // A B-spline (rational when weighted) becomes a polyline of points on the
  // curve, 16 per knot span. Splines known only by fit points, and
  // splines whose knots do not match their control points, are left out.
  void end_spline()
  {
    spline_open = false;
    const std::size_t n = spline_points.size();
    const std::size_t p = static_cast<std::size_t>(spline_degree);
    const bool usable = p >= 1 && n >= p + 1 && spline_knots.size() == n + p + 1 &&
                        std::is_sorted(spline_knots.begin(), spline_knots.end()) && spline_knots[n] > spline_knots[p] &&
                        n * 16 <= static_cast<std::size_t>(dxf_max_count);
    if (!usable) {
      ++refused_splines;
      return;
    }
    t_piece piece;
    piece.layer = spline_layer;
    const std::vector<double>& u = spline_knots;
    std::vector<t_weighted> d(p + 1);
    for (std::size_t k = p; k < n; ++k) {
      if (!(u[k + 1] > u[k]))
        continue;
      const int steps = 16;
      for (int s = 0; s <= steps; ++s) {
        if (s == steps && k + 1 < n)
          break;  // the next span starts here
        const double t = u[k] + (u[k + 1] - u[k]) * s / steps;
        for (std::size_t j = 0; j <= p; ++j) {
          const t_weighted& c = spline_points[j + k - p];
          d[j] = {c.x * c.w, c.y * c.w, c.w};
        }
        for (std::size_t r = 1; r <= p; ++r)
          for (std::size_t j = p; j >= r; --j) {
            const double low = u[j + k - p], high = u[j + 1 + k - r];
            const double alpha = high > low ? (t - low) / (high - low) : 0;
            d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y,
                    (1 - alpha) * d[j - 1].w + alpha * d[j].w};
          }
        if (d[p].w > 0)
          piece_add_point(piece, {d[p].x / d[p].w, d[p].y / d[p].w});
      }
    }
    piece.closed = spline_closed;
    if (piece.closed)
      piece.edges.push_back(t_piece_edge{});
    if (piece.points.size() >= 2)
      target().polylines.push_back(std::move(piece));
  }
};

// ---- block expansion

struct t_expansion {
  const std::map<std::string, t_block>& blocks;
  std::vector<t_piece> lines, arcs, polylines;
  std::vector<t_imported_circle> circles;
  std::size_t count = 0;
  bool too_many = false;
  bool out_of_range = false;
  std::set<std::string> self_inserting, too_deep, missing;
  int distorted_arcs = 0;
  std::vector<std::string> stack;

  static bool in_range(const t_point& p)
  {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= dxf_max_coordinate &&
           std::fabs(p.y) <= dxf_max_coordinate;
  }

  // Every entity made, every point of it and every insert copy counts
  // towards the cap, so that neither wide arrays, deep fan-outs nor long
  // polylines inserted many times can run away.
  bool room(std::size_t cost = 1)
  {
    count += std::max<std::size_t>(cost, 1);
    if (count > dxf_max_expanded)
      too_many = true;
    return !too_many;
  }

  // Entities of layer "0" inside a block take the layer of the insert.
  static std::string layer_of(const std::string& own, const std::string& inherited)
  {
    return own == "0" && !inherited.empty() ? inherited : own;
  }

  bool transform_piece(t_piece& piece, const t_transform& t)
  {
    for (t_point& p : piece.points) {
      p = t.apply(p);
      out_of_range = out_of_range || !in_range(p);
    }
    for (t_piece_edge& e : piece.edges)
      if (e.is_arc) {
        e.center = t.apply(e.center);
        if (t.determinant() < 0)
          e.clockwise = !e.clockwise;
      }
    return true;
  }

  void add(const t_entities& from, const t_transform& t, const std::string& inherited, int depth)
  {
    const bool circles_keep = t.keeps_circles();
    auto copy_pieces = [&](const std::vector<t_piece>& source, std::vector<t_piece>& into, bool has_arcs) {
      for (const t_piece& piece : source) {
        if (!room(piece.points.size()))
          return;
        const bool curved = has_arcs || std::any_of(piece.edges.begin(), piece.edges.end(),
                                                    [](const t_piece_edge& e) { return e.is_arc; });
        if (curved && !circles_keep) {
          ++distorted_arcs;
          continue;
        }
        t_piece copy = piece;
        copy.layer = layer_of(piece.layer, inherited);
        transform_piece(copy, t);
        into.push_back(std::move(copy));
      }
    };
    copy_pieces(from.lines, lines, false);
    copy_pieces(from.arcs, arcs, true);
    copy_pieces(from.polylines, polylines, false);
    for (const t_imported_circle& c : from.circles) {
      if (!room())
        return;
      if (!circles_keep) {
        ++distorted_arcs;
        continue;
      }
      t_imported_circle copy = c;
      copy.layer = layer_of(c.layer, inherited);
      copy.center = t.apply(c.center);
      copy.radius = c.radius * t.scale();
      out_of_range = out_of_range || !in_range(copy.center) || !(copy.radius <= dxf_max_coordinate);
      circles.push_back(std::move(copy));
    }
    for (const t_insert& insert : from.inserts) {
      if (too_many)
        return;
      const auto block = blocks.find(insert.block);
      if (block == blocks.end()) {
        missing.insert(insert.block);
        continue;
      }
      if (std::find(stack.begin(), stack.end(), insert.block) != stack.end()) {
        self_inserting.insert(insert.block);
        continue;
      }
      if (depth >= dxf_max_block_depth) {
        too_deep.insert(insert.block);
        continue;
      }
      const std::string layer = layer_of(insert.layer, inherited);
      const t_transform base{1, 0, 0, 1, -block->second.base.x, -block->second.base.y};
      const t_transform mirror = insert.mirrored ? t_transform{-1, 0, 0, 1, 0, 0} : t_transform{};
      stack.push_back(insert.block);
      const double cs = std::cos(insert.angle), sn = std::sin(insert.angle);
      for (int column = 0; column < insert.columns && !too_many; ++column)
        for (int row = 0; row < insert.rows && room(); ++row) {
          // Array copies are spaced along the insert's own rotated axes.
          const double ox = column * insert.column_spacing, oy = row * insert.row_spacing;
          const t_transform offset{1, 0, 0, 1, cs * ox - sn * oy, sn * ox + cs * oy};
          add(block->second.entities, t.after(mirror.after(offset.after(insert.place.after(base)))), layer, depth + 1);
        }
      stack.pop_back();
    }
  }
};

std::string join_names(const std::set<std::string>& names)
{
  std::string out;
  for (const std::string& name : names)
    out += (out.empty() ? "\"" : ", \"") + name + "\"";
  return out;
}

}  // namespace

int t_dxf_import_result::shape_count() const
{
  int n = 0;
  for (const t_assembled_layer& layer : layers)
    n += static_cast<int>(layer.shapes.size());
  return n;
}

std::string t_dxf_import_result::description() const
{
  std::string text;
  switch (status) {
  case t_dxf_import_status::done: text = "The drawing was read."; break;
  case t_dxf_import_status::cannot_open: text = "The file cannot be opened."; break;
  case t_dxf_import_status::too_large: text = "The file is too large to be read as a DXF drawing."; break;
  case t_dxf_import_status::binary: text = "The file is a binary DXF; save the drawing as ASCII DXF."; break;
  case t_dxf_import_status::count_too_large: text = "The file is damaged: a count in it is too large."; break;
  case t_dxf_import_status::too_many_entities: text = "The drawing holds too many entities."; break;
  case t_dxf_import_status::number_out_of_range:
    text = "The file is damaged: a number in it is not finite or too large.";
    break;
  case t_dxf_import_status::reader_failed: text = "The file cannot be read as a DXF drawing."; break;
  case t_dxf_import_status::open_chain:
    text = "The polygon is not closed! Try increasing DXF linking distance parameter.";
    break;
  case t_dxf_import_status::no_closed_contour: text = "The drawing holds no closed contour."; break;
  }
  if (!detail.empty())
    text += " (" + detail + ")";
  return text;
}

t_dxf_import_result import_dxf_text(std::string_view text, const t_dxf_import_options& options)
{
  std::string reader_text;
  t_dxf_import_result result = prepare(text, reader_text);
  if (!result)
    return result;

  t_collector collector;
  try {
    std::istringstream stream(std::move(reader_text));  // takes the text over, no copy
    DL_Dxf reader;
    if (!reader.in(stream, &collector)) {
      result.status = t_dxf_import_status::reader_failed;
      return result;
    }
    collector.finish();
  } catch (const std::exception& e) {
    // The library's own limits (allocation failures and the like).
    result.status = t_dxf_import_status::reader_failed;
    result.detail = e.what();
    return result;
  }
  if (collector.status != t_dxf_import_status::done) {
    result.status = collector.status;
    result.detail = collector.detail;
    return result;
  }

  t_expansion expansion{collector.blocks, {}, {}, {}, {}, 0, false, false, {}, {}, {}, 0, {}};
  // Model space is taken as it is; only its inserts are expanded.
  expansion.lines = std::move(collector.model.lines);
  expansion.arcs = std::move(collector.model.arcs);
  expansion.polylines = std::move(collector.model.polylines);
  expansion.circles = std::move(collector.model.circles);
  expansion.count = collector.entity_count + collector.point_count;
  t_entities inserts;
  inserts.inserts = std::move(collector.model.inserts);
  expansion.add(inserts, t_transform{}, "", 0);
  if (expansion.too_many) {
    result.status = t_dxf_import_status::too_many_entities;
    result.detail = "block inserts make too many entities and points";
    return result;
  }
  if (expansion.out_of_range) {
    result.status = t_dxf_import_status::number_out_of_range;
    result.detail = "a block insert places entities out of range";
    return result;
  }
  auto warn = [&](bool when, std::string text_) {
    if (when)
      result.warnings.push_back(std::move(text_));
  };
  warn(!expansion.self_inserting.empty(),
       "Blocks that insert themselves were left out: " + join_names(expansion.self_inserting) + ".");
  warn(!expansion.too_deep.empty(),
       "Blocks nested more than 16 deep were left out: " + join_names(expansion.too_deep) + ".");
  warn(!expansion.missing.empty(), "Inserts of undefined blocks were left out: " + join_names(expansion.missing) + ".");
  warn(expansion.distorted_arcs > 0, std::to_string(expansion.distorted_arcs) +
                                         " arcs or circles of blocks inserted with unequal scales were left out.");
  warn(collector.refused_splines > 0,
       std::to_string(collector.refused_splines) +
           " splines were left out (defined by fit points only, or with knots that do not match).");
  warn(collector.tilted_entities > 0,
       std::to_string(collector.tilted_entities) + " entities outside the drawing plane were left out.");
  warn(collector.mesh_polylines > 0, std::to_string(collector.mesh_polylines) + " polygon meshes were left out.");

  // Lines first, then arcs, then polylines: the order in which chaining
  // prefers pieces that are equally near.
  std::vector<t_piece> pieces = std::move(expansion.lines);
  for (auto* more : {&expansion.arcs, &expansion.polylines})
    for (t_piece& piece : *more)
      pieces.push_back(std::move(piece));
  t_assembly_result assembled =
      assemble_drawing(std::move(pieces), std::move(expansion.circles), collector.layer_table, options.assembly);
  result.layers = std::move(assembled.layers);
  result.open_chains = assembled.open_chains;
  if (assembled.open_chains > 0 && options.assembly.closing_mode == 2) {
    result.status = t_dxf_import_status::open_chain;
    result.gap = assembled.last_gap;
    return result;
  }
  result.gap = assembled.largest_gap;
  if (assembled.open_chains > 0) {
    char gap[64];
    std::snprintf(gap, sizeof gap, "%g", assembled.largest_gap);
    result.warnings.push_back(std::to_string(assembled.open_chains) +
                              " chains of lines and arcs did not close; the widest gap is " + gap + ".");
  }
  if (result.shape_count() == 0) {
    result.status = t_dxf_import_status::no_closed_contour;
    if (assembled.open_chains > 0)
      result.detail = result.warnings.back();
  }
  return result;
}

t_dxf_import_result import_dxf_file(const std::string& path, const t_dxf_import_options& options)
{
  t_dxf_import_result result;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.status = t_dxf_import_status::cannot_open;
    return result;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0) {
    result.status = t_dxf_import_status::cannot_open;
    return result;
  }
  if (static_cast<unsigned long long>(size) > dxf_max_file_bytes) {
    result.status = t_dxf_import_status::too_large;
    return result;
  }
  file.seekg(0, std::ios::beg);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !file.read(text.data(), size)) {
    result.status = t_dxf_import_status::cannot_open;
    return result;
  }
  return import_dxf_text(text, options);
}
