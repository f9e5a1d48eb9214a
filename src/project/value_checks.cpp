/*
 * Turns typed or imported text into numbers and decides whether a field or grid cell may hold it.
 * The two public parsers share number_part() for leading blanks and sign and leave the digits to
 * from_chars. The 32-bit and fraction helpers add their own limits, and the import and grid
 * validators combine these with a rule per value type or column. The version functions and the two
 * text converters stand apart from that path.
 */
#include "project/value_checks.h"

#include "foundation/fraction.h"
#include "foundation/number_text.h"
#include "foundation/wide_string.h"
#include "foundation/compare.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>
#include <limits>
#include <charconv>
#include <string_view>

namespace {

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Leading blanks as the C library's readers skip them; an optional '+' is
// dropped (from_chars accepts only '-').
std::string_view number_part(const char* text)
{
  // "+5" loses its sign, but "+-5" and a lone "+" keep theirs, so that from_chars refuses them.
  std::string_view rest(text);
  while (!rest.empty() && is_blank(rest.front()))
    rest.remove_prefix(1);
  if (rest.size() > 1 && rest.front() == '+' && rest[1] != '-' && rest[1] != '+')
    rest.remove_prefix(1);
  return rest;
}

bool parse_int32_text(const char* text, std::int64_t* value)
{
  if (!parse_integer_text(text, value))
    return false;
  // The value is parsed as 64 bits first, so 3000000000 is seen as too large here instead of
  // wrapping.
  return *value >= std::numeric_limits<std::int32_t>::min() && *value <= std::numeric_limits<std::int32_t>::max();
}

// A fraction text with a finite value; an empty text reads as 0.
bool parse_fraction_value(const char* text, double* value)
{
  *value = 0;
  if (text == nullptr)
    return true;
  // A null text has already passed as 0 above; any other text must parse and give a finite double.
  t_fraction f;
  if (!parse_fraction_text(f, text))
    return false;
  *value = f.to_double();
  return std::isfinite(*value);
}

}  // namespace

bool parse_integer_text(const char* text, std::int64_t* value)
{
  if (text == nullptr)
    return false;
  const std::string_view rest = number_part(text);
  std::int64_t v = 0;
  const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), v, 10);
  *value = result.ec == std::errc() ? v : 0;
  // from_chars reports an error for no characters, so empty or blank text is accepted here, before
  // the error is looked at.
  if (rest.empty())
    return true;
  // The end pointer must reach the end of the text: "12abc" stores 12 but returns false. A number
  // beyond 64 bits stores 0 and returns false.
  return result.ec == std::errc() && result.ptr == rest.data() + rest.size();
}

bool parse_double_text(const char* text, double* value)
{
  if (text == nullptr)
    return false;
  const std::string_view rest = number_part(text);
  double v = 0;
  const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), v, std::chars_format::general);
  *value = result.ec == std::errc() ? v : 0;
  if (rest.empty())
    return true;
  // from_chars reads "inf" and "nan" as valid doubles, so the finite test is what refuses them.
  return result.ec == std::errc() && result.ptr == rest.data() + rest.size() && std::isfinite(v);
}

bool validate_import_value(const char* text, std::uint8_t value_type, bool required)
{
  if ((text == nullptr || *text == '\0') && !required)
    return true;
  std::int64_t integer = 0;
  double real = 0;
  switch (value_type) {
  case k_value_any_text: return true;
  case k_value_integer: return parse_int32_text(text, &integer);
  case k_value_real: return parse_double_text(text, &real);
  case k_value_real_not_negative: return parse_double_text(text, &real) && real >= 0;
  case k_value_integer_not_negative:
  case k_value_count_not_negative: return parse_int32_text(text, &integer) && integer >= 0;
  case k_value_integer_minus_one_to_two: return parse_int32_text(text, &integer) && integer >= -1 && integer <= 2;
  case k_value_fraction: return parse_fraction_value(text, &real);
  case k_value_fraction_positive:
    return text != nullptr && *text != '\0' && parse_fraction_value(text, &real) &&
           compare_with_tolerance(real, 0.0, 1e-6) > 0;
  default: return false;
  }
}

namespace {

// The tolerance lets a size that falls short of the minimum only by rounding pass: with minimum
// 10, 9.9999995 is accepted and 9.99 is not.
bool validate_size_cell(const char* text, double minimum)
{
  double value = 0;
  return parse_fraction_value(text, &value) && compare_with_tolerance(value, minimum, 1e-6) >= 0;
}

}  // namespace

namespace {

bool validate_size_quantity_cell(const char* text, int column, int length, int width, int quantity, double minimum)
{
  std::int64_t integer = 0;
  if (column == length || column == width)
    return validate_size_cell(text, minimum);
  if (column == quantity)
    return parse_int32_text(text, &integer) && integer > 0;
  // Columns without a rule here pass, which lets the stock check go on to its own columns.
  return true;
}

}  // namespace

bool validate_parts_grid_cell(const char* text, int grid_column, const t_parts_column_map& columns, double minimum)
{
  // A negative column leaves before the comparisons, so it cannot match a map entry that is itself
  // negative.
  if (text == nullptr || *text == '\0' || grid_column < 0)
    return true;
  return validate_size_quantity_cell(text, grid_column, columns.Length, columns.Width, columns.Quantity, minimum);
}

bool validate_stock_grid_cell(const char* text, int grid_column, const t_stock_column_map& columns, double minimum)
{
  if (text == nullptr || *text == '\0' || grid_column < 0)
    return true;
  if (!validate_size_quantity_cell(text, grid_column, columns.Length, columns.Width, columns.Quantity, minimum))
    return false;
  std::int64_t integer = 0;
  double real = 0;
  // Price and Priority have already passed the shared check as columns it does not know; their own
  // rules decide here.
  if (grid_column == columns.Price)
    return parse_double_text(text, &real) && real >= 0;
  if (grid_column == columns.Priority)
    return parse_int32_text(text, &integer) && integer >= 0;
  return true;
}

bool parse_version_string(const char* text, int version[4])
{
  if (text == nullptr)
    return false;
  // Numbers gather in a local array, so a fault in a later part leaves the caller's version
  // untouched.
  int parts[4] = {0, 0, 0, 0};
  std::string_view rest(text);
  for (int k = 0; k < 4; ++k) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    // Like "%d": leading blanks and a sign, then digits; the rest of the part
    // is ignored. A number beyond int fails instead of overflowing.
    const std::string part_text(part);
    // number_part() needs a terminated text, hence the copy of the part. "3beta" gives 3, while an
    // empty part, as in "1..2.3", fails.
    const std::string_view number = number_part(part_text.c_str());
    std::int32_t v = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), v, 10);
    if (result.ec != std::errc())
      return false;
    parts[k] = v;
    if (dot == std::string_view::npos) {
      if (k < 3)
        return false;
      break;
    }
    rest.remove_prefix(dot + 1);
  }
  for (int k = 0; k < 4; ++k)
    version[k] = parts[k];
  return true;
}

bool compare_versions(int a, int b, int c, int d, int e, int f, int g, int h)
{
  if (a != e)
    return a > e;
  if (b != f)
    return b > f;
  if (c != g)
    return c > g;
  return d > h;
}

std::unique_ptr<char[]> wide_text_to_new_multibyte(const wchar_t* text)
{
  if (text == nullptr)
    return nullptr;
  std::string utf8;
  wide_to_utf8(text, utf8);
  auto result = std::make_unique<char[]>(utf8.size() + 1);
  // The extra element carries the terminating zero; the caller owns the array.
  std::memcpy(result.get(), utf8.c_str(), utf8.size() + 1);
  return result;
}

std::unique_ptr<wchar_t[]> multibyte_text_to_new_wide(const char* text)
{
  if (text == nullptr)
    return nullptr;
  std::wstring wide;
  utf8_to_wide(text, wide);
  auto result = std::make_unique<wchar_t[]>(wide.size() + 1);
  std::wmemcpy(result.get(), wide.c_str(), wide.size() + 1);
  return result;
}
