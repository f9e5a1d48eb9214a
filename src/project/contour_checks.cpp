/*
 * Finds damaged contours at two stages. check_contour_element and check_shape_elements test the
 * numbers while they are still XML text, and check_outline_and_holes tests the geometry once the
 * contours have been built. The first fault ends a check: the innermost function fills invalid,
 * and its callers pass the false up without touching it. The path gains an element at each level
 * down, so the place reported is complete. contour_encloses_area decides for outline and holes
 * alike and leaves the message to its caller.
 */
#include "project/contour_checks.h"

#include "foundation/geometry/contour_geometry.h"
#include "foundation/geometry/shape.h"
#include "foundation/xml_values.h"
#include "project/value_ranges.h"
#include "texts/message_table.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The result is false in every case, so a check can record the fault and leave in one return
// statement.
bool refuse(t_invalid_value& invalid, const std::string& field, const std::string& text)
{
  invalid.field = field;
  invalid.text = text;
  return false;
}

// Lets check_polygon treat a num_vertices that is empty or all blanks like a missing one.
bool has_text(const pugi::xml_node& node)
{
  for (const char* c = node.text().get(); *c != '\0'; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
      return true;
  return false;
}

bool check_arc(const pugi::xml_node& arc, const std::string& path, t_invalid_value& invalid)
{
  if (!check_required_number(arc, "direction", t_number_range::whole, invalid, path))
    return false;
  for (const char* key : {"center_x", "center_y", "radius", "start_angle", "end_angle", "sweep_angle"})
    if (!check_required_number(arc, key, t_number_range::coordinate, invalid, path))
      return false;
  return true;
}

bool check_vertex(const pugi::xml_node& vertex, const std::string& path, t_invalid_value& invalid)
{
  if (!check_required_number(vertex, "x", t_number_range::coordinate, invalid, path) ||
      !check_required_number(vertex, "y", t_number_range::coordinate, invalid, path) ||
      !check_number_elements(vertex, {{"bulge", t_number_range::coordinate}, {"is_arc", t_number_range::whole}},
                             invalid, path))
    return false;
  const pugi::xml_node is_arc = vertex.child("is_arc");
  // Without is_arc, or with 0 or less in it, the vertex is done, and an arc child standing beside
  // it is not looked at.
  if (!is_arc || parse_int64_text(is_arc.text().get()) <= 0)
    return true;
  const pugi::xml_node arc = vertex.child("arc");
  // The text stays empty because a missing element has no value to quote.
  if (!arc)
    return refuse(invalid, element_path(path, "arc"), "");
  return check_arc(arc, element_path(path, "arc"), invalid);
}

bool check_polygon(const pugi::xml_node& polygon, const std::string& path, t_invalid_value& invalid)
{
  // Counted before the vertices are checked, because the announced count is compared with it.
  std::int64_t present = 0;
  for (pugi::xml_node vertex = polygon.child("vertex"); vertex; vertex = vertex.next_sibling("vertex"))
    ++present;
  // The vertices are the contour: a count that announces fewer is read
  // past, one that announces more (a file cut short), a negative one or
  // one no file could mean is damage.
  const pugi::xml_node count = polygon.child("num_vertices");
  // With four vertex elements, counts from 0 to 4 pass, while 5 and -1 are refused. The range test
  // stands first, so parse_int64_text only sees text accepted as a whole number.
  if (count && has_text(count) &&
      (!number_text_in_range(count.text().get(), t_number_range::whole) || parse_int64_text(count.text().get()) < 0 ||
       parse_int64_text(count.text().get()) > present))
    return refuse(invalid, element_path(path, "num_vertices"), count.text().get());
  int k = 1;
  for (pugi::xml_node vertex = polygon.child("vertex"); vertex; vertex = vertex.next_sibling("vertex"), ++k)
    if (!check_vertex(vertex, element_path(path, indexed_name("vertex", k)), invalid))
      return false;
  return true;
}

bool check_circle(const pugi::xml_node& circle, const std::string& path, t_invalid_value& invalid)
{
  return check_required_number(circle, "center_x", t_number_range::coordinate, invalid, path) &&
         check_required_number(circle, "center_y", t_number_range::coordinate, invalid, path) &&
         check_required_number(circle, "radius", t_number_range::length, invalid, path);
}

}  // namespace

bool check_contour_element(const pugi::xml_node& element, const std::string& path, t_invalid_value& invalid)
{
  // An element with neither child passes, and one with both has both checked.
  if (const pugi::xml_node polygon = element.child("polygon"))
    if (!check_polygon(polygon, element_path(path, "polygon"), invalid))
      return false;
  if (const pugi::xml_node circle = element.child("circle"))
    if (!check_circle(circle, element_path(path, "circle"), invalid))
      return false;
  return true;
}

bool check_shape_elements(const pugi::xml_node& element, const std::string& path, t_invalid_value& invalid)
{
  if (const pugi::xml_node main_shape = element.child("main_shape"))
    if (!check_contour_element(main_shape, element_path(path, "main_shape"), invalid))
      return false;
  int k = 1;
  // Without a holes element, child returns a null node and the loop does not run.
  for (pugi::xml_node hole = element.child("holes").child("hole"); hole; hole = hole.next_sibling("hole"), ++k)
    if (!check_contour_element(hole, element_path(path, "holes/" + indexed_name("hole", k)), invalid))
      return false;
  return true;
}

bool contour_encloses_area(const t_shape& shape)
{
  // A shape that has a polygon is judged by it alone, even if a circle is set too.
  if (shape.polygon) {
    if (shape_has_too_few_vertices(shape))
      return false;
    // The box starts inside out, so the first edge sets all four limits.
    double min_x = std::numeric_limits<double>::max(), max_x = -min_x;
    double min_y = min_x, max_y = max_x;
    for (const t_contour_edge& edge : contour_edges(shape)) {
      min_x = std::min(min_x, edge.min_x);
      max_x = std::max(max_x, edge.max_x);
      min_y = std::min(min_y, edge.min_y);
      max_y = std::max(max_y, edge.max_y);
    }
    // All corners on one line (or on one point) enclose no area; one that
    // is thinner than the files keep lengths is no contour either.
    const double extent = std::max(max_x - min_x, max_y - min_y);
    // A contour 100 long and 50 wide needs an area of at least 100 times smallest_stored_length.
    // For a single point both sides of that comparison are 0 and it holds, so extent > 0 is what
    // refuses it.
    return enclosed_area(shape) >= smallest_stored_length * extent && extent > 0;
  }
  // An infinite radius would pass the comparison with 0, hence the separate test.
  if (shape.circle)
    return std::isfinite(shape.circle->radius) && shape.circle->radius > 0;
  return false;
}

bool check_outline_and_holes(const t_shape& outline, const std::vector<const t_shape*>& holes, const std::string& path,
                             t_invalid_value& invalid)
{
  const std::string corners = message_texts[msg_a_contour_needs_three_corners];
  if (!contour_encloses_area(outline))
    return refuse(invalid, element_path(path, "main_shape"), corners);
  // For an outline of 2000 by 1000 the tolerance becomes 1e-4 + 1e-6 * 2000 = 0.0021. With no box
  // or an extent that is not finite it is 1e-4 alone.
  const t_bounds* box = outline.bounds();
  const double extent = box != nullptr ? std::max(box->max_x - box->min_x, box->max_y - box->min_y) : 0;
  // Coordinates are kept to six decimals: a hole drawn against its outline
  // may stand out of it by that much once written.
  const double tolerance = 1e-4 + 1e-6 * (std::isfinite(extent) ? std::fabs(extent) : 0);
  for (std::size_t k = 0; k < holes.size(); ++k) {
    const std::string at = element_path(path, "holes/" + indexed_name("hole", static_cast<int>(k) + 1));
    // A null entry is reported like a hole without area. The null test must come first because the
    // hole is dereferenced right after it.
    if (holes[k] == nullptr || !contour_encloses_area(*holes[k]))
      return refuse(invalid, at, corners);
    if (!contour_within(*holes[k], outline, tolerance))
      return refuse(invalid, at, message_texts[msg_a_hole_must_lie_within_its_outline]);
  }
  return true;
}
