/*
 * Converts fraction and wide-text values to the text of XML elements and back. Fraction texts pass
 * one strict parser, and the element reader keeps the caller's default when that parser refuses.
 * Wide texts go through one pair of UTF-8 converters, which CSV quoting uses too.
 */
#include "project/xml_fields.h"

#include "foundation/number_text.h"

#include <cmath>

std::string fraction_xml_text(const t_fraction& value)
{
  return fraction_to_narrow_text(value);
}

void append_fraction_element(pugi::xml_node parent, const char* key, const t_fraction& value)
{
  append_text_element(parent, key, fraction_xml_text(value));
}

bool parse_fraction_value_text(const char* text, t_fraction& value)
{
  if (text == nullptr)
    return false;
  std::string_view rest(text);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' || rest.front() == '\r'))
    rest.remove_prefix(1);
  if (rest.empty())
    return false;
  t_fraction parsed;
  // The denominator is tested before to_double is called, and `value` is assigned only after every
  // test has passed.
  if (!parse_fraction_text(parsed, text) || parsed.denominator <= 0 || !std::isfinite(parsed.to_double()))
    return false;
  value = parsed;
  return true;
}

t_fraction read_fraction_element(const pugi::xml_node& parent, const char* key, const t_fraction& missing)
{
  const pugi::xml_node child = parent.child(key);
  // Starts as the default, so the parser's result can be ignored: a refused text leaves `value` as
  // it is.
  t_fraction value = missing;
  if (child)
    parse_fraction_value_text(child.text().get(), value);
  return value;
}

void append_wide_text_element(pugi::xml_node parent, const char* key, const t_wide_string& text)
{
  append_text_element(parent, key, utf8_text(text));
}

bool read_wide_text_element(const pugi::xml_node& parent, const char* key, t_wide_string& text)
{
  const pugi::xml_node child = parent.child(key);
  if (!child)
    return false;
  text = wide_text(child.text().get());
  return true;
}

std::string utf8_text(const t_wide_string& text)
{
  return text.to_multibyte();
}

t_wide_string wide_text(std::string_view utf8)
{
  t_wide_string text;
  // The copy supplies the terminating zero that a string_view need not have.
  text.assign_multibyte(std::string(utf8).c_str());
  return text;
}

std::string csv_quoted(std::string_view utf8, char separator)
{
  t_wide_string field = wide_text(utf8);
  // Through unsigned char, a separator byte above 127 such as 0xA7 becomes 167, where a signed
  // char would give a negative number.
  field.quote_for_csv(static_cast<wchar_t>(static_cast<unsigned char>(separator)));
  return field.to_multibyte();
}
