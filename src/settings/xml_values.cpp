/*
 * Converts numbers, flags and texts to and from the text of XML elements. The formatters and
 * parsers work on plain strings, and the element functions wrap them with a lookup or an append by
 * key. A reader's result tells only whether the child exists; text that is no number still counts
 * as present and reads 0.
 */
#include "settings/xml_values.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string format_int_text(long long value)
{
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string format_settings_double(double value)
{
  // Large enough for any fixed six-decimal double (up to ~1e308).
  char buffer[400];
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // Six decimals as long as they are exact and the text stays within the 24
  // characters files have always had for a number; huge values would
  // otherwise spell out hundreds of digits.
  if (fixed.ec == std::errc() && fixed.ptr - buffer <= 24) {
    // Parsing the text back shows whether six decimals were enough. 0.1 gives "0.100000" and stays
    // so; 1e-7 gives "0.000000", which reads back as 0, so the shortest form "1e-07" is used.
    double back = 0;
    auto parsed = std::from_chars(buffer, fixed.ptr, back);
    if (parsed.ec == std::errc() && back == value)
      return std::string(buffer, fixed.ptr);
  }
  auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, shortest.ptr);
}

int parse_int_text(const char* text)
{
  if (text == nullptr)
    return 0;
  while (is_blank(*text))
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value one above INT_MAX keeps further digits from overflowing, and a minus sign
    // then turns it into exactly INT_MIN. Without the sign, the test after the loop lowers it to
    // INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative)
    value = -value;
  if (value > INT_MAX)
    value = INT_MAX;
  return static_cast<int>(value);
}

double parse_double_text(const char* text)
{
  if (text == nullptr)
    return 0;
  while (is_blank(*text))
    ++text;
  // std::from_chars accepts a minus but no plus, so the plus is skipped by hand.
  if (*text == '+')
    ++text;
  const char* end = text;
  while (*end != '\0')
    ++end;
  double value = 0;
  auto result = std::from_chars(text, end, value);
  // "inf" and "nan" parse without an error, hence the separate test. Trailing text is ignored:
  // "2.5mm" gives 2.5.
  if (result.ec != std::errc() || !std::isfinite(value))
    return 0;
  return value;
}

void write_int_xml(pugi::xml_node parent, const char* key, long long value)
{
  parent.append_child(key).text().set(format_int_text(value).c_str());
}

void write_double_xml(pugi::xml_node parent, const char* key, double value)
{
  parent.append_child(key).text().set(format_settings_double(value).c_str());
}

void write_text_xml(pugi::xml_node parent, const char* key, std::string_view text)
{
  // The copy supplies the terminating zero that a string_view need not have.
  parent.append_child(key).text().set(std::string(text).c_str());
}

bool read_int_xml(pugi::xml_node parent, const char* key, int& value)
{
  pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = parse_int_text(child.child_value());
  return true;
}

bool read_double_xml(pugi::xml_node parent, const char* key, double& value)
{
  pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = parse_double_text(child.child_value());
  return true;
}

bool read_text_xml(pugi::xml_node parent, const char* key, std::string& value)
{
  pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  value = child.child_value();
  return true;
}

bool read_flag_xml(pugi::xml_node parent, const char* key, unsigned char& flag)
{
  int value = 0;
  if (!read_int_xml(parent, key, value))
    return false;
  // "2" reads 1, while "-1" and "yes" read 0.
  flag = value > 0 ? 1 : 0;
  return true;
}
