/*
 * Decides whether the numbers in project and parameter elements lie in the ranges the program can
 * work with, and records the first one that does not. Each key is paired with a t_number_range;
 * number_text_in_range() turns that into a test of the text, and the element checks add the path
 * of the key. The row checks join these with tests of the contour already read into the record,
 * and the parameters check runs them section by section. Checks are chained with &&, so the
 * t_invalid_value they share describes the first failure. A separate pass before a run refuses
 * rows that still lack a length.
 */
#include "project/value_ranges.h"

#include "foundation/geometry/shape.h"
#include "project/contour_checks.h"
#include "project/integer_scale.h"
#include "project/part.h"
#include "project/stock.h"
#include "project/value_checks.h"
#include "project/xml_fields.h"
#include "foundation/number_text.h"
#include "foundation/xml_values.h"
#include "texts/message_table.h"

#include <pugixml.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

namespace {

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Both ends are trimmed because parse_double_text() skips only leading blanks and would refuse "5
// " for the blank after the number. Null is treated as empty.
std::string trimmed_text(const char* text)
{
  std::string_view rest(text != nullptr ? text : "");
  while (!rest.empty() && is_blank(rest.front()))
    rest.remove_prefix(1);
  while (!rest.empty() && is_blank(rest.back()))
    rest.remove_suffix(1);
  return std::string(rest);
}

bool length_in_scale(double value)
{
  // The slack of 1e-12 keeps a length equal to the smallest one from being refused over rounding
  // in its conversion to double. Negative lengths fail here too.
  return std::isfinite(value) && value >= smallest_stored_length - 1e-12 && value <= scale_limit;
}

bool coordinate_in_scale(double value)
{
  return std::isfinite(value) && std::fabs(value) <= scale_limit;
}

bool real_in(const std::string& text, double low, double high, bool open = false)
{
  double value = 0;
  // The empty test is needed: parse_double_text() accepts an empty text as 0, which would pass in
  // a range that includes 0.
  if (text.empty() || !parse_double_text(text.c_str(), &value) || !std::isfinite(value))
    return false;
  // An open range leaves out its ends: with 0 and 180, "90" passes and "180" does not.
  return open ? value > low && value < high : value >= low && value <= high;
}

// A whole number, also when written "2.0"; the readers take the leading
// integer of the text, so a text whose value differs from it ("1e3") is
// refused too.
bool whole_in(const std::string& text, double low, double high)
{
  double value = 0;
  if (text.empty() || !parse_double_text(text.c_str(), &value) || !std::isfinite(value))
    return false;
  std::int64_t leading = 0;
  // "2.5" is refused here because its leading integer 2 differs from 2.5.
  if (scan_leading_integer(text, leading) != t_number_scan::number || static_cast<double>(leading) != value)
    return false;
  return value >= low && value <= high;
}

// The value of a fraction text; not a number when the text is none.
double fraction_value(const std::string& text)
{
  t_fraction value;
  // Not-a-number serves as the failure value: it equals nothing and is not finite, so callers
  // refuse such a text without a separate flag.
  if (text.empty() || !parse_fraction_value_text(text.c_str(), value))
    return std::numeric_limits<double>::quiet_NaN();
  return value.to_double();
}

bool fraction_in(const std::string& text, bool zero_allowed)
{
  const double v = fraction_value(text);
  // Zero is tested apart because length_in_scale() starts at the smallest stored length; a value
  // between the two is refused even where zero is allowed.
  return (zero_allowed && v == 0.0) || length_in_scale(v);
}

}  // namespace

// Joins the parts with "| ", so a bad length in row 3 reads as the message, the table, the row
// word with 3, then "length: " and the text. Row 0 means no row and is left out; a negative
// row_word falls back to msg_row.
std::string invalid_value_message(const t_invalid_value& value)
{
  std::string message = message_texts[msg_invalid_number];
  message += ": " + value.table + "| ";
  if (value.row > 0)
    message += std::string(message_texts[value.row_word >= 0 ? value.row_word : msg_row]) + " " +
               std::to_string(value.row) + "| ";
  message += value.field + ": " + value.text;
  return message;
}

// An empty or blank text fails in every range. Callers that accept a missing number must test for
// that themselves, as check_number_element() does.
bool number_text_in_range(const char* raw, t_number_range range)
{
  const std::string text = trimmed_text(raw);
  // A double holds both 32-bit limits exactly, so the comparison in whole_in() does not round
  // them.
  constexpr double int32_low = std::numeric_limits<std::int32_t>::min();
  constexpr double int32_high = std::numeric_limits<std::int32_t>::max();
  switch (range) {
  case t_number_range::length: return fraction_in(text, false);
  case t_number_range::length_or_zero: return fraction_in(text, true);
  case t_number_range::quantity: return whole_in(text, 0, static_cast<double>(max_row_quantity));
  case t_number_range::whole: return whole_in(text, int32_low, int32_high);
  case t_number_range::level: return whole_in(text, 1, static_cast<double>(max_optimization_level));
  case t_number_range::threads: return whole_in(text, 1, static_cast<double>(max_thread_count));
  case t_number_range::precision: return real_in(text, 0, 1);
  // Resolution and the ranges tested with real_in() take decimal numbers only; the length ranges
  // and measure go through the fraction parser.
  case t_number_range::resolution: return real_in(text, smallest_stored_length, scale_limit);
  case t_number_range::distance: return real_in(text, 0, scale_limit);
  case t_number_range::coordinate: return real_in(text, -scale_limit, scale_limit);
  // Measure has no bounds beyond being finite, so negative values pass.
  case t_number_range::measure: return std::isfinite(fraction_value(text));
  case t_number_range::not_negative: return real_in(text, 0, std::numeric_limits<double>::max());
  case t_number_range::turn: return real_in(text, 0, 360);
  case t_number_range::end_angle: return real_in(text, 0, 180, true);
  }
  // Reached only by a value that is none of the enumerators; it is refused.
  return false;
}

bool check_number_element(const pugi::xml_node& parent, const char* key, t_number_range range, t_invalid_value& invalid)
{
  // An element without text is read as a missing one, with its default.
  const pugi::xml_node child = parent.child(key);
  if (!child || number_text_in_range(child.text().get(), range) || trimmed_text(child.text().get()).empty())
    return true;
  // The bare key is stored and callers put the path in front. The text is kept as written,
  // untrimmed, so the user can recognise it in the file.
  invalid.field = key;
  invalid.text = child.text().get();
  return false;
}

std::string element_path(const std::string& path, const std::string& name)
{
  return path.empty() ? name : path + "/" + name;
}

// indexed_name("hole", 2) gives "hole[2]"; the index is used as passed, without adding 1.
std::string indexed_name(const char* name, int k)
{
  return std::string(name) + "[" + std::to_string(k) + "]";
}

bool check_number_elements(const pugi::xml_node& element, std::initializer_list<t_key_range> keys,
                           t_invalid_value& invalid, const std::string& path)
{
  for (const t_key_range& entry : keys)
    if (!check_number_element(element, entry.key, entry.range, invalid)) {
      // check_number_element() has just set the field to the bare key; with path "shape" a key "x"
      // becomes "shape/x".
      invalid.field = element_path(path, invalid.field);
      return false;
    }
  return true;
}

// Unlike check_number_element(), refuses a missing or blank element too. For a missing one the
// reported text is empty, since pugixml gives an empty text for a null node.
bool check_required_number(const pugi::xml_node& parent, const char* key, t_number_range range,
                           t_invalid_value& invalid, const std::string& path)
{
  const pugi::xml_node child = parent.child(key);
  if (child && number_text_in_range(child.text().get(), range))
    return true;
  invalid.field = element_path(path, key);
  invalid.text = child.text().get();
  return false;
}

namespace {

// Tests the polygon if there is one, otherwise the circle. A null shape, or one with neither, has
// nothing out of scale and passes.
bool contour_within_scale(const t_shape* shape)
{
  if (shape == nullptr)
    return true;
  if (const t_polygon* polygon = shape->polygon.get()) {
    for (std::int32_t i = 0; i < polygon->count; ++i) {
      const t_polygon_vertex& vertex = polygon->vertices[i];
      if (!coordinate_in_scale(vertex.x) || !coordinate_in_scale(vertex.y))
        return false;
      // A radius counts only on an arc edge; on a straight edge it is ignored, whatever it holds.
      if (polygon->edges[i].is_arc != 0 && !coordinate_in_scale(polygon->edges[i].radius))
        return false;
    }
    // An arc can bulge past its end points, so vertices within scale do not prove that the outline
    // is; the bounds are tested as well. They are skipped for a polygon without vertices.
    const t_bounds& box = polygon->bounds;
    if (polygon->count > 0 && (!coordinate_in_scale(box.min_x) || !coordinate_in_scale(box.max_x) ||
                               !coordinate_in_scale(box.min_y) || !coordinate_in_scale(box.max_y)))
      return false;
    return true;
  }
  if (const t_circle* circle = shape->circle.get()) {
    // The last two tests cover the circle's extents: a centre at 0.9 of the limit with a radius of
    // 0.2 passes each single test, yet reaches 1.1. Taking the absolute centre covers both sides
    // at once.
    return coordinate_in_scale(circle->center.x) && coordinate_in_scale(circle->center.y) &&
           coordinate_in_scale(circle->radius) && coordinate_in_scale(std::fabs(circle->center.x) + circle->radius) &&
           coordinate_in_scale(std::fabs(circle->center.y) + circle->radius);
  }
  return true;
}

// What a refused contour shows the user: the first coordinate, radius or
// other number of the contour as the file writes it that lies beyond the
// scale; without one (a contour without area, or too small to keep), its
// extents.
std::string refused_shape_text(const pugi::xml_node& shape, double length, double width)
{
  // Looks through the text nodes at any depth below the shape. Text that does not parse as one
  // finite number is passed over.
  const pugi::xml_node far = shape.find_node([](const pugi::xml_node& node) {
    double value = 0;
    return node.type() == pugi::node_pcdata && parse_double_text(node.value(), &value) && !coordinate_in_scale(value);
  });
  if (far)
    return far.value();
  return format_double_text(length) + " x " + format_double_text(width);
}

// The sizes of a row: with a contour its coordinates (the sizes are its
// extents), otherwise the length and width texts, or "width" and "height"
// of older files. A row without a length has none.
bool check_sizes(const pugi::xml_node& row, const t_shape_with_holes* shape, const t_fraction& length,
                 const t_fraction& width, t_invalid_value& invalid)
{
  // A null or empty main contour falls through to the length and width texts below.
  if (shape != nullptr && shape->main_shape && !shape->main_shape->empty()) {
    // These pointers are borrowed from the shape, which must outlive the call below.
    std::vector<const t_shape*> holes;
    for (int i = 0; shape->holes && i < shape->holes->length; ++i)
      holes.push_back(shape->hole_at(i));
    if (!check_outline_and_holes(*shape->main_shape, holes, "shape", invalid))
      return false;
    // The sizes are the contour's extents.
    if (!shape_within_scale(*shape) || !length_in_scale(length.to_double()) || !length_in_scale(width.to_double())) {
      // The sizes come from the contour, so the fault is reported on "shape" and not on a length
      // key that the user may not have entered.
      invalid.field = "shape";
      invalid.text = refused_shape_text(row.child("shape"), length.to_double(), width.to_double());
      return false;
    }
    return true;
  }
  // A length of 0 (or none) is a row not filled in yet, which the program
  // saves as it is; a run refuses it (check_rows_for_run).
  const bool older = static_cast<bool>(row.child("height"));
  // The key "width" means the length in a row that has "height" and the width in one that has not;
  // swapping these two lines would report the wrong side.
  const char* length_key = older ? "width" : "length";
  const char* width_key = older ? "height" : "width";
  return check_number_elements(
      row, {{length_key, t_number_range::length_or_zero}, {width_key, t_number_range::length_or_zero}}, invalid);
}

// A missing element passes, as its sides are then not given. A fault is reported with the
// element's name, for example "edge_band/top_thick".
bool check_four_sides(const pugi::xml_node& element, std::initializer_list<const char*> keys, t_invalid_value& invalid)
{
  if (!element)
    return true;
  for (const char* key : keys) {
    if (!check_number_element(element, key, t_number_range::length_or_zero, invalid)) {
      invalid.field = std::string(element.name()) + "/" + invalid.field;
      return false;
    }
  }
  return true;
}

// Shared by the edge_band, grinding and trim elements. The array behind a list declared at
// namespace scope lives as long as the program, so passing the list on is valid.
constexpr std::initializer_list<const char*> k_thickness_keys = {"top_thick", "left_thick", "bottom_thick",
                                                                 "right_thick"};

}  // namespace

// The outline and every hole must pass; a shape without a hole list is judged by its outline
// alone.
bool shape_within_scale(const t_shape_with_holes& shape)
{
  if (!contour_within_scale(shape.main_shape.get()))
    return false;
  if (shape.holes)
    for (int i = 0; i < shape.holes->length; ++i)
      if (!contour_within_scale(shape.hole_at(i)))
        return false;
  return true;
}

// Checks the contour's numbers as the file writes them, not the shape built from them. A row
// without a "shape" element passes.
bool check_row_shape_element(const pugi::xml_node& row, t_invalid_value& invalid)
{
  const pugi::xml_node shape = row.child("shape");
  return !shape || check_shape_elements(shape, "shape", invalid);
}

// The contour's own elements come first, so a bad number there is named directly before the
// extents derived from it are judged. Keys the row lacks pass. The caller must have read the same
// row into `part`, since the sizes of a contour are taken from there.
bool check_part_row(const pugi::xml_node& row, const t_part& part, t_invalid_value& invalid)
{
  return check_row_shape_element(row, invalid) &&
         check_sizes(row, part.shape.get(), part.length, part.width, invalid) &&
         check_number_elements(row,
                               {{"quantity", t_number_range::quantity},
                                {"rotation_step", t_number_range::turn},
                                {"angle_1", t_number_range::end_angle},
                                {"angle_2", t_number_range::end_angle},
                                {"color", t_number_range::whole}},
                               invalid) &&
         check_four_sides(row.child("edge_band"), k_thickness_keys, invalid) &&
         check_four_sides(row.child("grinding"), k_thickness_keys, invalid);
}

// Works as check_part_row() does. Trims are looked for in both places, as trim_top and its
// siblings in the row and as sides of a "trim" element. A price has no upper limit other than
// being finite.
bool check_stock_row(const pugi::xml_node& row, const t_stock& entry, t_invalid_value& invalid)
{
  return check_row_shape_element(row, invalid) &&
         check_sizes(row, entry.shape.get(), entry.length, entry.width, invalid) &&
         check_number_elements(row,
                               {{"quantity", t_number_range::quantity},
                                {"price", t_number_range::not_negative},
                                {"priority", t_number_range::whole},
                                {"trim_top", t_number_range::length_or_zero},
                                {"trim_left", t_number_range::length_or_zero},
                                {"trim_bottom", t_number_range::length_or_zero},
                                {"trim_right", t_number_range::length_or_zero}},
                               invalid) &&
         check_four_sides(row.child("trim"), k_thickness_keys, invalid);
}

namespace {

// An absent section passes. The table name is set only on failure: "technical_parameters/linear"
// for a named section, plain "technical_parameters" for an empty name.
bool check_section(const pugi::xml_node& element, const char* name, std::initializer_list<t_key_range> keys,
                   t_invalid_value& invalid)
{
  if (!element)
    return true;
  if (check_number_elements(element, keys, invalid))
    return true;
  invalid.table = std::string("technical_parameters") + (name[0] != '\0' ? "/" : "") + name;
  return false;
}

}  // namespace

bool check_technical_parameters_element(const pugi::xml_node& element, t_invalid_value& invalid)
{
  using r = t_number_range;
  // Older files keep both optimisers' keys directly in the element.
  const pugi::xml_node rectangular = element.child("rectangular") ? element.child("rectangular") : element;
  // When the section element is missing, the parent itself is checked in its place, so the same
  // key list serves both layouts.
  const pugi::xml_node linear = element.child("linear") ? element.child("linear") : element;
  // The comparison with `element` tells whether that replacement took place and leaves the section
  // name out of the report. The suffixed keys are tested on the parent in either case. In the
  // rectangular section minimal_break_length_2d carries its suffix as part of the name.
  return check_section(element, "",
                       {{"price_per_what", r::whole},
                        {"round_to_fractional_index", r::whole},
                        {"cutter_thickness_2d", r::length_or_zero},
                        {"minimal_useful_size_2d", r::length_or_zero},
                        {"cutter_thickness_1d", r::length_or_zero},
                        {"minimal_useful_size_1d", r::length_or_zero},
                        {"waste_less_equal_to_1d", r::length_or_zero},
                        {"waste_greater_equal_to_1d", r::length_or_zero}},
                       invalid) &&
         check_section(rectangular, rectangular == element ? "" : "rectangular",
                       {{"random_seed", r::whole},
                        {"precision", r::precision},
                        {"cutter_thickness", r::length_or_zero},
                        {"minimal_break_width", r::length_or_zero},
                        {"minimal_break_length_2d", r::length_or_zero},
                        {"size_tolerance", r::length_or_zero},
                        {"maximal_cut_length", r::length_or_zero},
                        {"minimal_useful_size", r::length_or_zero},
                        {"optimization_level", r::level},
                        {"number_of_stages", r::whole},
                        {"which_optimization_engine", r::whole},
                        {"edge_band_tollerance", r::length_or_zero},
                        {"max_digits_after_comma", r::whole},
                        {"num_threads", r::threads}},
                       invalid) &&
         check_section(linear, linear == element ? "" : "linear",
                       {{"random_seed", r::whole},
                        {"precision", r::precision},
                        {"optimization_level", r::level},
                        {"optimization_type", r::whole},
                        {"cutter_thickness", r::length_or_zero},
                        {"minimal_useful_size", r::length_or_zero},
                        {"waste_less_equal_to", r::length_or_zero},
                        {"waste_greater_equal_to", r::length_or_zero},
                        {"max_pieces_per_bar", r::whole},
                        {"num_threads", r::threads}},
                       invalid) &&
         check_section(element.child("true_shape"), "true_shape",
                       {{"optimization_level", r::level},
                        {"resolution", r::resolution},
                        {"cutter_diameter", r::distance},
                        {"precision", r::precision},
                        {"random_seed", r::whole},
                        {"num_threads", r::threads}},
                       invalid) &&
         check_section(element.child("dxf"), "dxf", {{"linking_distance", r::distance}}, invalid);
}

namespace {

// Serves both lists; a record needs use_it, quantity, length and has_outer_shape().
template <class t_record>
bool rows_have_lengths(const std::vector<t_record>& rows, int table_word, t_invalid_value& invalid)
{
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const t_record& row = rows[i];
    // Rows switched off or with no quantity may stay unfinished, and a contour stands in for the
    // length. Exactly 0 is the mark of a missing length.
    if (row.use_it != 0 && row.quantity > 0 && row.length.to_double() == 0.0 && !row.has_outer_shape()) {
      invalid.table = message_texts[table_word];
      // The row is counted from 1, because invalid_value_message() takes 0 as no row: rows[2] is
      // reported as row 3.
      invalid.row = static_cast<int>(i) + 1;
      invalid.field = "length";
      invalid.text = fraction_xml_text(row.length);
      return false;
    }
  }
  return true;
}

}  // namespace

// Completes check_sizes(), which lets a length of 0 through so that unfinished rows can be stored.
// Parts are looked at first; the stock is reached only when they all pass.
bool check_rows_for_run(const t_parts_list& parts, const t_stock_list& stock, t_invalid_value& invalid)
{
  return rows_have_lengths(parts.parts, msg_pieces_434, invalid) &&
         rows_have_lengths(stock.stock, msg_stock_502, invalid);
}
