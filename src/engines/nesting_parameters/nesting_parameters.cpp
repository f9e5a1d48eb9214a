/*
 * Sets defaults for the nesting parameters, stores them as child elements of an XML section and
 * reads them back, filling in a default for each missing element it looks up. It also derives the
 * cutter clearance from the diameter, cutter type, resolution and precision. The defaults for a
 * fresh object and for a missing element are separate sets and differ in places, such as 4 threads
 * against 2.
 */
#include "engines/nesting_parameters/nesting_parameters.h"

#include <cmath>

#include <pugixml.hpp>

#include "foundation/xml_values.h"

void init_nesting_parameters(t_nesting_parameters& parameters)
{
  parameters.optimization_level = 1;
  parameters.precision = 1e-6;
  parameters.offset_tolerance = 0.1;
  parameters.cutter_diameter = 0.0;
  parameters.rotation_center = 1;
  parameters.resolution = 1.0;
  parameters.starting_corner = 0;
  parameters.starting_direction = 0;
  parameters.cutter_type = 0;
  parameters.random_seed = 0;
  parameters.allow_part_in_part = 1;
  parameters.num_threads = 4;
}

void reset_nesting_parameters(t_nesting_parameters& parameters)
{
  init_nesting_parameters(parameters);
}

namespace {

// The single-digit settings are read from their first character.
void read_digit(const pugi::xml_node& section, const char* key, uint8_t default_value, uint8_t& field)
{
  pugi::xml_node node = section.child(key);
  if (!node) {
    field = default_value;
    return;
  }
  // Only the first character counts, so "12" reads as 1. An element that is present but empty
  // leaves the field as it was, unlike a missing one, which sets the default.
  const char* text = node.text().get();
  if (text[0] != '\0')
    field = static_cast<uint8_t>(text[0] - '0');
}

}  // namespace

// The section is a handle passed by value, so the elements still land in the caller's document.
// offset_tolerance is not written.
bool write_nesting_parameters(const t_nesting_parameters& parameters, pugi::xml_node section)
{
  append_int_element(section, "optimization_level", parameters.optimization_level);
  append_int_element(section, "rotation_center", parameters.rotation_center);
  append_int_element(section, "starting_corner", parameters.starting_corner);
  append_int_element(section, "starting_direction", parameters.starting_direction);
  append_int_element(section, "cutter_type", parameters.cutter_type);
  append_lf_double_element(section, "precision", parameters.precision);
  append_lf_double_element(section, "resolution", parameters.resolution);
  append_lf_double_element(section, "cutter_diameter", parameters.cutter_diameter);
  append_int_element(section, "random_seed", parameters.random_seed);
  append_int_element(section, "allow_part_in_part", parameters.allow_part_in_part);
  append_int_element(section, "num_threads", parameters.num_threads);
  return true;
}

// Overwrites the fields from the section and returns true whatever it finds. offset_tolerance is
// not read and keeps the caller's value, so the object should be initialised first.
bool read_nesting_parameters(t_nesting_parameters& parameters, const pugi::xml_node& section)
{
  pugi::xml_node node = section.child("optimization_level");
  parameters.optimization_level = node ? parse_int_text(node.text().get()) : new_project_nesting_level;
  node = section.child("resolution");
  parameters.resolution = node ? parse_double_text(node.text().get()) : 1.0;
  node = section.child("cutter_diameter");
  parameters.cutter_diameter = node ? parse_double_text(node.text().get()) : 0.0;
  node = section.child("precision");
  parameters.precision = node ? parse_double_text(node.text().get()) : 1e-6;
  read_digit(section, "starting_direction", 0, parameters.starting_direction);
  read_digit(section, "starting_corner", 0, parameters.starting_corner);
  read_digit(section, "rotation_center", 1, parameters.rotation_center);
  read_digit(section, "cutter_type", 0, parameters.cutter_type);
  node = section.child("random_seed");
  parameters.random_seed = node ? parse_int_text(node.text().get()) : 0;
  node = section.child("allow_part_in_part");
  // Stored as a flag: any number above 0 becomes 1, the rest 0, and a missing element allows it.
  parameters.allow_part_in_part = node ? (parse_int64_text(node.text().get()) > 0 ? 1 : 0) : 1;
  // Older files have no thread count; two workers suit any machine.
  node = section.child("num_threads");
  int64_t threads = node ? parse_int64_text(node.text().get()) : 2;
  // A count of 0 or below gets the same fallback as a missing element.
  parameters.num_threads = threads > 0 ? threads : 2;
  return true;
}

// Types other than 1 get the diameter itself, with negatives raised to 0. Type 1 gets it rounded
// up to whole rows: diameter 2.5 at resolution 1 gives 3.
double nesting_cutter_offset(const t_nesting_parameters& parameters)
{
  double diameter = parameters.cutter_diameter > 0.0 ? parameters.cutter_diameter : 0.0;
  if (parameters.cutter_type != 1)
    return diameter;
  // Rows are the unit of the type-1 clearance; a resolution the setters would
  // refuse counts as their fallback of 1.
  double resolution = parameters.resolution > 0.0 ? parameters.resolution : 1.0;
  double whole_rows = std::trunc(diameter / resolution);
  double rounded = whole_rows * resolution;
  // Without this check a diameter a hair above a whole number of rows would gain an extra row:
  // 3.0000005 at resolution 1 and precision 1e-6 stays 3. A quotient just below a whole number
  // needs no such care, as the step up below lands on it.
  if (std::fabs(rounded - diameter) <= parameters.precision)
    return rounded;
  return (whole_rows + 1.0) * resolution;
}
