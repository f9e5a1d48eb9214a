/*
 * Formats numbers into XML element text and parses them back with std::to_chars and
 * std::from_chars, which ignore the locale. The append functions all end in append_text_element.
 * The readers look up the child, pass its text to one of the two leading-number parsers, and then
 * apply the range of their own type, giving the caller's default when a step fails.
 */
#include "project/xml_values.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string format_xml_double(double value)
{
  // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
  // to_chars cannot run out of room here.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

std::string_view skip_blanks(std::string_view text)
{
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'
                             || text[i] == '\v' || text[i] == '\f'))
    ++i;
  return text.substr(i);
}

}  // namespace

std::optional<std::int64_t> parse_leading_integer(std::string_view text)
{
  text = skip_blanks(text);
  // from_chars accepts a minus sign but no plus sign and no leading blanks, so both are removed
  // first.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  std::int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Fails without digits and on overflow. Parsing stops at the first other character, so "2.5"
  // gives 2 and "1e3" gives 1.
  if (result.ec != std::errc())
    return std::nullopt;
  return value;
}

std::optional<double> parse_leading_double(std::string_view text)
{
  text = skip_blanks(text);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars also reads "inf" and "nan" as numbers without an error, hence the separate finite
  // test.
  if (result.ec != std::errc() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

pugi::xml_node append_text_element(pugi::xml_node parent, const char* key, std::string_view text)
{
  pugi::xml_node child = parent.append_child(key);
  // An empty text adds no text node, which read_flag_element later sees as its `empty` case. The
  // std::string copy adds the terminating zero that set_value needs, as append_int_element passes
  // a view of an unterminated buffer.
  if (!text.empty())
    child.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
  return child;
}

void append_int_element(pugi::xml_node parent, const char* key, std::int64_t value)
{
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  append_text_element(parent, key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void append_double_element(pugi::xml_node parent, const char* key, double value)
{
  append_text_element(parent, key, format_xml_double(value));
}

void append_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t value)
{
  // The cast maps codes 128 to 255 onto -128 to -1: 200 is written as -56, and
  // read_signed_byte_element turns it back into 200.
  append_int_element(parent, key, static_cast<std::int8_t>(value));
}

std::int32_t read_int_element(pugi::xml_node parent, const char* key, std::int32_t missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  const auto value = parse_leading_integer(child.text().get());
  // Parsed as 64 bits first, so 3000000000 is seen as too large and gives the default instead of
  // wrapping.
  if (!value || *value < std::numeric_limits<std::int32_t>::min()
      || *value > std::numeric_limits<std::int32_t>::max())
    return missing;
  return static_cast<std::int32_t>(*value);
}

std::int64_t read_int64_element(pugi::xml_node parent, const char* key, std::int64_t missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  return parse_leading_integer(child.text().get()).value_or(missing);
}

double read_double_element(pugi::xml_node parent, const char* key, double missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  return parse_leading_double(child.text().get()).value_or(missing);
}

std::uint8_t read_signed_byte_element(pugi::xml_node parent, const char* key, std::uint8_t missing)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  const auto value = parse_leading_integer(child.text().get());
  // Accepts the signed form and the plain code alike: -1 and 255 both end as 255 after the mask.
  if (!value || *value < -128 || *value > 255)
    return missing;
  return static_cast<std::uint8_t>(*value & 0xff);
}

std::uint8_t read_flag_element(pugi::xml_node parent, const char* key, std::uint8_t missing,
                               std::uint8_t empty)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return missing;
  const char* text = child.text().get();
  // Tested before parsing, since the parser would report an empty text as no number and the result
  // would be `missing` instead of `empty`.
  if (*text == '\0')
    return empty;
  const auto value = parse_leading_integer(text);
  if (!value)
    return missing;
  return *value > 0 ? 1 : 0;
}
