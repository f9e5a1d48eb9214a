/*
 * Holds a circle as centre and radius, moves, turns and grows it, and carries it to and from text
 * and XML. Area and bounds are stored beside these and not derived on demand, so after turning,
 * growing or reading text a caller has to run update_area or update_bounds before relying on them.
 * A circle can also be handed on as four quarter arcs in the polygon's edge form.
 */
#include "foundation/geometry/circle.h"

#include <cmath>

#include "foundation/compare.h"
#include "foundation/geometry/number_words.h"
#include "foundation/number_text.h"
#include "foundation/xml_values.h"

void t_circle::init()
{
  radius = 0;
  area = 0;
  center.clear();
  bounds = t_bounds{0, 0, 0, 0, 0, 0};
}

t_circle& t_circle::assign(const t_circle& other)
{
  if (this != &other)
    *this = other;
  return *this;
}

void t_circle::set(double center_x, double center_y, double new_radius)
{
  center.set(center_x, center_y);
  radius = new_radius;
  area = k_pi * radius * radius;
  // The old box would not match the new circle; update_bounds has to follow before the bounds are
  // used.
  bounds.init();
}

void t_circle::update_bounds()
{
  bounds.min_x = center.x - radius;
  bounds.min_y = center.y - radius;
  bounds.max_x = center.x + radius;
  bounds.max_y = center.y + radius;
  bounds.update_extent();
}

void t_circle::update_area()
{
  area = k_pi * radius * radius;
}

bool t_circle::equals(const t_circle& other, double tolerance) const
{
  return nearly_equal(radius, other.radius, tolerance) && nearly_equal(center.x, other.center.x, tolerance) &&
         nearly_equal(center.y, other.center.y, tolerance);
}

// Works from inside and outside alike: with radius 5, a point 3 from the centre and one 7 from it
// both give 2.
double t_circle::distance_to_outline(const t_point& p) const
{
  return std::fabs(point_distance(p, center) - radius);
}

// Shifts the stored box instead of rebuilding it, so the box is right afterwards only if it
// matched the circle before. Its size stays the same, hence no update_extent.
void t_circle::move_by(double dx, double dy)
{
  center.x += dx;
  center.y += dy;
  bounds.min_x += dx;
  bounds.max_x += dx;
  bounds.min_y += dy;
  bounds.max_y += dy;
}

void t_circle::rotate_about(const t_point& p, double degrees)
{
  center.rotate_about(p, degrees);
}

void rotate_circle_about(t_circle& circle, const t_point& p, double degrees)
{
  circle.rotate_about(p, degrees);
}

void t_circle::grow_radius(double delta)
{
  radius += delta;
  if (radius < 0)
    radius = 0;
}

// Cutting at bottom and top keeps each piece steadily rising or falling. Radius 2 about (0, 0)
// gives (0, -2), (2, 0), (0, 2), (-2, 0), and the modulo joins the last arc to the first point.
double t_circle::to_quarter_arcs(t_point points[4], t_polygon_edge edges[4], int& count) const
{
  const double r = radius;
  points[0].set(center.x, center.y - r);
  points[1].set(center.x + r, center.y);
  points[2].set(center.x, center.y + r);
  points[3].set(center.x - r, center.y);
  for (int i = 0; i < 4; ++i) {
    t_polygon_edge& e = edges[i];
    e.is_arc = 1;
    e.direction = 0;
    e.center = center;
    e.radius = r;
    e.start_point = points[i];
    e.end_point = points[(i + 1) % 4];
  }
  count = 4;
  return r;
}

// Any mode but 0 reads the stored bounds, so they must be current: after rotate_about, run
// update_bounds first.
void circle_rotation_center(t_point& out, const t_circle& circle, int mode, const t_point& given)
{
  if (mode == 0)
    out = given;
  else
    out.set((circle.bounds.min_x + circle.bounds.max_x) / 2, (circle.bounds.min_y + circle.bounds.max_y) / 2);
}

void t_circle::print(std::FILE* file) const
{
  std::fprintf(file, "center_x=%scenter_y=%sradius=%s\n", format_double_text(center.x).c_str(),
               format_double_text(center.y).c_str(), format_double_text(radius).c_str());
}

void t_circle::print_text(std::FILE* file) const
{
  std::fprintf(file, "%s %s %s\n", format_double_text(center.x).c_str(), format_double_text(center.y).c_str(),
               format_double_text(radius).c_str());
}

bool t_circle::read_text(std::FILE* file)
{
  // Read into locals, so that a failed read leaves the circle as it was.
  double x = 0, y = 0, r = 0;
  if (!read_double_word(file, x) || !read_double_word(file, y) || !read_double_word(file, r))
    return false;
  center.set(x, y);
  radius = r;
  return true;
}

// Not virtual: init called through a t_circle reference resets the base part alone.
void t_inflated_circle::init()
{
  t_circle::init();
  clear_inflated_bounds();
}

void t_inflated_circle::clear_inflated_bounds()
{
  inflated_min_x = inflated_max_x = inflated_min_y = inflated_max_y = 0;
}

void t_inflated_circle::print(std::FILE* file) const
{
  t_circle::print(file);
  std::fprintf(file, "inflated_min_x=%s\ninflated_max_x=%s\ninflated_min_y=%s\ninflated_max_y=%s\n",
               format_double_text(inflated_min_x).c_str(), format_double_text(inflated_max_x).c_str(),
               format_double_text(inflated_min_y).c_str(), format_double_text(inflated_max_y).c_str());
}

bool write_circle_xml(const t_circle& circle, pugi::xml_node node)
{
  append_lf_double_element(node, "center_x", circle.center.x);
  append_lf_double_element(node, "center_y", circle.center.y);
  append_lf_double_element(node, "radius", circle.radius);
  return true;
}

bool read_circle_xml(t_circle& circle, pugi::xml_node node)
{
  double* targets[] = {&circle.center.x, &circle.center.y, &circle.radius};
  const char* names[] = {"center_x", "center_y", "radius"};
  for (int k = 0; k < 3; ++k) {
    const pugi::xml_node child = node.child(names[k]);
    if (!child)
      return false;
    double value = 0;
    if (scan_leading_double(child.text().get(), value) == t_number_scan::out_of_range)
      return false;
    *targets[k] = value;
  }
  circle.update_bounds();
  return true;
}
