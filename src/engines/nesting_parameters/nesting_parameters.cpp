#include "engines/nesting_parameters/nesting_parameters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include <pugixml.hpp>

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

// Files must read the same whatever the user's locale is, so numbers go
// through to_chars/from_chars, which never look at it.
std::string_view skip_to_number(std::string_view text)
{
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  text.remove_prefix(i);
  // from_chars rejects a leading '+', which the C readers accepted.
  if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-'))
    text.remove_prefix(1);
  return text;
}

// Like strtol: the longest leading integer; no number reads as 0; a value out
// of range saturates.
int64_t parse_integer(std::string_view text)
{
  text = skip_to_number(text);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range)
    return (!text.empty() && text[0] == '-') ? std::numeric_limits<int64_t>::min()
                                             : std::numeric_limits<int64_t>::max();
  if (error != std::errc())
    return 0;
  return value;
}

int32_t parse_int32(std::string_view text)
{
  int64_t value = parse_integer(text);
  if (value > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Like strtod, but an infinite or undefined value is no usable number here
// and reads as 0 like any other text that is not a number.
double parse_real(std::string_view text)
{
  text = skip_to_number(text);
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error != std::errc() || !std::isfinite(value))
    return 0.0;
  return value;
}

void append_text(pugi::xml_node section, const char* key, std::string_view text)
{
  section.append_child(key).text().set(std::string(text).c_str());
}

void write_integer(pugi::xml_node section, const char* key, int64_t value)
{
  std::array<char, 25> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  append_text(section, key, std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data())));
}

// Six decimals, as the stored files always had.
void write_real(pugi::xml_node section, const char* key, double value)
{
  std::array<char, 400> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) {
    append_text(section, key, "0.000000");
    return;
  }
  append_text(section, key, std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data())));
}

// The single-digit settings are read from their first character.
void read_digit(const pugi::xml_node& section, const char* key, uint8_t default_value, uint8_t& field)
{
  pugi::xml_node node = section.child(key);
  if (!node) {
    field = default_value;
    return;
  }
  const char* text = node.text().get();
  if (text[0] != '\0')
    field = static_cast<uint8_t>(text[0] - '0');
}

}  // namespace

bool write_nesting_parameters(const t_nesting_parameters& parameters, pugi::xml_node section)
{
  write_integer(section, "optimization_level", parameters.optimization_level);
  write_integer(section, "rotation_center", parameters.rotation_center);
  write_integer(section, "starting_corner", parameters.starting_corner);
  write_integer(section, "starting_direction", parameters.starting_direction);
  write_integer(section, "cutter_type", parameters.cutter_type);
  write_real(section, "precision", parameters.precision);
  write_real(section, "resolution", parameters.resolution);
  write_real(section, "cutter_diameter", parameters.cutter_diameter);
  write_integer(section, "random_seed", parameters.random_seed);
  write_integer(section, "allow_part_in_part", parameters.allow_part_in_part);
  write_integer(section, "num_threads", parameters.num_threads);
  return true;
}

bool read_nesting_parameters(t_nesting_parameters& parameters, const pugi::xml_node& section)
{
  pugi::xml_node node = section.child("optimization_level");
  parameters.optimization_level = node ? parse_int32(node.text().get()) : 1;
  node = section.child("resolution");
  parameters.resolution = node ? parse_real(node.text().get()) : 1.0;
  node = section.child("cutter_diameter");
  parameters.cutter_diameter = node ? parse_real(node.text().get()) : 0.0;
  node = section.child("precision");
  parameters.precision = node ? parse_real(node.text().get()) : 1e-6;
  read_digit(section, "starting_direction", 0, parameters.starting_direction);
  read_digit(section, "starting_corner", 0, parameters.starting_corner);
  read_digit(section, "rotation_center", 1, parameters.rotation_center);
  read_digit(section, "cutter_type", 0, parameters.cutter_type);
  node = section.child("random_seed");
  parameters.random_seed = node ? parse_int32(node.text().get()) : 0;
  node = section.child("allow_part_in_part");
  parameters.allow_part_in_part = node ? (parse_integer(node.text().get()) > 0 ? 1 : 0) : 1;
  // Older files have no thread count; two workers suit any machine.
  node = section.child("num_threads");
  int64_t threads = node ? parse_integer(node.text().get()) : 2;
  parameters.num_threads = threads > 0 ? threads : 2;
  return true;
}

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
  if (std::fabs(rounded - diameter) <= parameters.precision)
    return rounded;
  return (whole_rows + 1.0) * resolution;
}
