/*
 * Converts polygons to and from XML nodes, polygon files and plain text. Reading XML runs from the
 * element down through each vertex to its arc, and a false at any depth travels back up to
 * read_polygon_xml, which resets the polygon, so the inner readers may leave it half filled. Edges
 * are rebuilt before bounds and area are measured, because both depend on the arcs. Loading a file
 * fills a local polygon and moves it out only on success, while saving builds the whole text in
 * memory before touching the disk. The plain text reader does no rebuilding or measuring and
 * leaves both to its caller.
 */
#include "foundation/geometry/polygon_xml.h"

#include <cmath>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/geometry/number_words.h"
#include "foundation/number_text.h"
#include "foundation/xml_values.h"

namespace {

void append_double(pugi::xml_node parent, const char* name, double value)
{
  append_lf_double_element(parent, name, value);
}

void append_int(pugi::xml_node parent, const char* name, long long value)
{
  append_int_element(parent, name, value);
}

// A required number: false when the child is missing or does not hold a finite value.
bool read_required_double(pugi::xml_node parent, const char* name, double& value)
{
  const pugi::xml_node child = parent.child(name);
  if (!child)
    return false;
  return scan_leading_double(child.text().get(), value) != t_number_scan::out_of_range;
}

// All seven children are required. The chain of reads stops at the first failure, so on false the
// edge may hold some new values beside old ones.
bool read_arc(pugi::xml_node arc, t_polygon_edge& edge)
{
  const pugi::xml_node direction = arc.child("direction");
  if (!direction)
    return false;
  std::int64_t dir = 0;
  if (scan_leading_integer(direction.text().get(), dir) == t_number_scan::out_of_range)
    return false;
  // Any positive number becomes 1, while 0 and negatives become 0: a file holding 7 gives 1, one
  // holding -1 gives 0.
  edge.direction = dir > 0 ? 1 : 0;
  return read_required_double(arc, "center_x", edge.center.x) && read_required_double(arc, "center_y", edge.center.y) &&
         read_required_double(arc, "radius", edge.radius) &&
         read_required_double(arc, "start_angle", edge.start_angle) &&
         read_required_double(arc, "end_angle", edge.end_angle) &&
         read_required_double(arc, "sweep_angle", edge.sweep_angle);
}

// A missing "is_arc", or one of 0 or less, leaves the edge straight as allocate made it, and an
// "arc" child beside it is then ignored. Once the flag is positive, a complete "arc" is required.
bool read_vertex(pugi::xml_node vertex_node, t_polygon_vertex& vertex, t_polygon_edge& edge)
{
  if (!read_required_double(vertex_node, "x", vertex.x) || !read_required_double(vertex_node, "y", vertex.y))
    return false;
  const pugi::xml_node is_arc = vertex_node.child("is_arc");
  if (is_arc) {
    std::int64_t flag = 0;
    if (scan_leading_integer(is_arc.text().get(), flag) == t_number_scan::out_of_range)
      return false;
    if (flag > 0) {
      edge.is_arc = 1;
      const pugi::xml_node arc = vertex_node.child("arc");
      if (!arc || !read_arc(arc, edge))
        return false;
    }
  }
  // The bulge is optional, so it is set to 0 first and a vertex without the element gets a defined
  // value.
  edge.bulge = 0;
  const pugi::xml_node bulge = vertex_node.child("bulge");
  if (bulge && scan_leading_double(bulge.text().get(), edge.bulge) == t_number_scan::out_of_range)
    return false;
  return true;
}

bool read_polygon_contents(t_polygon& polygon, pugi::xml_node node)
{
  polygon.clear();
  // The vertices are what the contour is: a hand-edited or carelessly written file
  // may announce 0, or too few, beside the vertices it really holds, and all of
  // them are read. A count no file could mean, or one promising vertices that are
  // not there (a file cut short), is damage: reading fewer would be another shape.
  std::int64_t announced = 0;
  const pugi::xml_node count_node = node.child("num_vertices");
  if (count_node && scan_leading_integer(count_node.text().get(), announced) == t_number_scan::out_of_range)
    return false;
  // The upper limit keeps the announced number within what the polygon's count can hold.
  if (announced < 0 || announced > INT_MAX)
    return false;
  long long present = 0;
  for (pugi::xml_node v = node.child("vertex"); v; v = v.next_sibling("vertex"))
    ++present;
  // With 4 vertices present, an announced 0 or 3 passes and all 4 are read, while an announced 5
  // fails. The INT_MAX test makes the cast below lossless.
  if (present > INT_MAX || present < announced)
    return false;
  if (present > 0) {
    polygon.allocate(static_cast<int>(present));
    pugi::xml_node v = node.child("vertex");
    // The node advances in step with i, and the counting loop walked the same siblings, so it is a
    // real vertex for every i below count.
    for (int i = 0; i < polygon.count; ++i, v = v.next_sibling("vertex")) {
      if (!read_vertex(v, polygon.vertices[i], polygon.edges[i]))
        return false;
    }
  }
  // Arcs given only by a bulge exist only after the rebuild, so measure after it.
  polygon.rebuild_edges(1e-6);
  polygon.update_bounds();
  // The perimeter is not measured here; a caller that needs it runs update_perimeter.
  polygon.update_area();
  return true;
}

// Writes text to a temporary file beside path and renames it over path, so a failed
// write never leaves a half-written file in place of a good one.
bool write_file_replacing(const std::string& text, const char* path)
{
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered output may fail only when it is flushed or closed, for example on a full disk, so a
  // complete fwrite alone does not prove success. Each result is stored separately so that the
  // file is closed even after a failed write.
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  // The rename is tried only when all three steps succeeded; after any failure the temporary file
  // is removed and path is not replaced.
  if (!written || !flushed || !closed || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// The format must hold exactly one %s conversion, because the number is passed as already
// formatted text.
void print_fixed(std::FILE* file, const char* format, double value)
{
  std::fprintf(file, format, format_double_text(value).c_str());
}

}  // namespace

bool write_polygon_xml(const t_polygon& polygon, pugi::xml_node node)
{
  append_int(node, "num_vertices", polygon.count);
  for (int i = 0; i < polygon.count; ++i) {
    const t_polygon_vertex& v = polygon.vertices[i];
    const t_polygon_edge& e = polygon.edges[i];
    pugi::xml_node vertex = node.append_child("vertex");
    append_double(vertex, "x", v.x);
    append_double(vertex, "y", v.y);
    // A bulge within 1e-6 of zero is left out and reads back as 0: 0.0000005 is dropped, 0.5 is
    // written.
    if (e.bulge > 1e-6 || e.bulge < -1e-6)
      append_double(vertex, "bulge", e.bulge);
    if (e.is_arc) {
      append_int(vertex, "is_arc", 1);
      pugi::xml_node arc = vertex.append_child("arc");
      append_int(arc, "direction", e.direction);
      append_double(arc, "center_x", e.center.x);
      append_double(arc, "center_y", e.center.y);
      append_double(arc, "radius", e.radius);
      append_double(arc, "start_angle", e.start_angle);
      append_double(arc, "end_angle", e.end_angle);
      append_double(arc, "sweep_angle", e.sweep_angle);
    }
  }
  return true;
}

bool read_polygon_xml(t_polygon& polygon, pugi::xml_node node)
{
  if (read_polygon_contents(polygon, node))
    return true;
  // A half-read contour with stale measures is a trap for every caller.
  polygon.init();
  return false;
}

bool save_polygon_file(const t_polygon& polygon, const char* path)
{
  pugi::xml_document document;
  pugi::xml_node data = document.append_child("data");
  write_polygon_xml(polygon, data.append_child("polygon"));
  std::ostringstream out;
  document.save(out);
  return write_file_replacing(out.str(), path);
}

bool load_polygon_file(t_polygon& polygon, const char* path)
{
  pugi::xml_document document;
  if (!load_xml_file(document, path))
    return false;
  // In pugixml a lookup on a null node gives another null node, so one test covers a missing
  // "data" as well as a missing "polygon".
  const pugi::xml_node element = document.child("data").child("polygon");
  if (!element)
    return false;
  // read_polygon_xml empties its target on failure, so reading into a local keeps the caller's
  // polygon intact.
  t_polygon loaded;
  if (!read_polygon_xml(loaded, element))
    return false;
  polygon = std::move(loaded);
  return true;
}

void t_polygon::print_text(std::FILE* file) const
{
  std::fprintf(file, "num vertices = %d\n", count);
  for (int i = 0; i < count; ++i) {
    const t_polygon_edge& e = edges[i];
    print_fixed(file, "x = %10s", vertices[i].x);
    print_fixed(file, " y = %10s", vertices[i].y);
    std::fprintf(file, " isarc = %d", e.is_arc);
    if (e.is_arc) {
      std::fprintf(file, " dir = %d", e.direction);
      print_fixed(file, " cx = %10s", e.center.x);
      print_fixed(file, " cy = %10s", e.center.y);
      print_fixed(file, " radius = %10s\n", e.radius);
    } else {
      std::fprintf(file, "\n");
    }
  }
}

// Each line starts with the vertex index and an arc's line ends with its three angles; read_text
// expects neither.
void t_polygon::print_vertices(std::FILE* file) const
{
  std::fprintf(file, "%d\n", count);
  for (int i = 0; i < count; ++i) {
    const t_polygon_edge& e = edges[i];
    std::fprintf(file, "%d", i);
    print_fixed(file, " %10s", vertices[i].x);
    print_fixed(file, " %10s", vertices[i].y);
    std::fprintf(file, " %d", e.is_arc);
    if (e.is_arc) {
      std::fprintf(file, " %d", e.direction);
      print_fixed(file, " %10s", e.center.x);
      print_fixed(file, " %10s", e.center.y);
      print_fixed(file, " %s", e.radius);
      print_fixed(file, " %s", e.start_angle);
      print_fixed(file, " %s", e.end_angle);
      print_fixed(file, " %s\n", e.sweep_angle);
    } else {
      std::fprintf(file, "\n");
    }
  }
}

// The polygon is cleared first and allocated only after every vertex has been read, so each false
// return leaves it empty. Arc angles are not part of this form.
bool t_polygon::read_text(std::FILE* file)
{
  clear();
  long long announced = 0;
  if (!read_long_word(file, announced) || announced > INT_MAX)
    return false;
  // A count of 0 is a valid empty polygon; a negative one is a failure.
  if (announced <= 0)
    return announced == 0;
  // Grow with what the file really holds; a count is only a promise.
  std::vector<t_polygon_vertex> read_vertices;
  std::vector<t_polygon_edge> read_edges;
  for (long long i = 0; i < announced; ++i) {
    t_polygon_vertex v;
    t_polygon_edge e;
    long long flag = 0;
    if (!read_double_word(file, v.x) || !read_double_word(file, v.y) || !read_long_word(file, flag))
      return false;
    if (flag > 0) {
      long long dir = 0;
      e.is_arc = 1;
      if (!read_long_word(file, dir) || !read_double_word(file, e.center.x) || !read_double_word(file, e.center.y) ||
          !read_double_word(file, e.radius))
        return false;
      e.direction = dir > 0 ? 1 : 0;
    }
    read_vertices.push_back(v);
    read_edges.push_back(e);
  }
  allocate(static_cast<int>(announced));
  for (int i = 0; i < count; ++i) {
    vertices[i] = read_vertices[static_cast<std::size_t>(i)];
    edges[i] = read_edges[static_cast<std::size_t>(i)];
  }
  // This needs its own pass, since edge i ends at vertex i + 1, which the copying loop has not
  // filled yet when it reaches i. The modulo closes the contour: with 4 vertices, edge 3 ends at
  // vertex 0.
  for (int i = 0; i < count; ++i) {
    if (edges[i].is_arc) {
      edges[i].start_point = vertices[i].point();
      edges[i].end_point = vertices[(i + 1) % count].point();
    }
  }
  return true;
}

void t_inflated_polygon::print(std::FILE* file) const
{
  print_vertices(file);
  std::fprintf(file, "inflated_min_x=%s\ninflated_min_y=%s\ninflated_max_x=%s\ninflated_max_y=%s\n",
               format_double_text(inflated_min_x).c_str(), format_double_text(inflated_min_y).c_str(),
               format_double_text(inflated_max_x).c_str(), format_double_text(inflated_max_y).c_str());
}
