/*
 * Turns typed DXF option texts into checked or stored values and formats a height for display. The
 * height check and the layer field share the blank-trimming helper, and no state is kept between
 * calls.
 */
#include "dialogs/dxf_options_checks.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view without_trailing_blanks(std::string_view text)
{
  while (!text.empty() && is_blank(text.back()))
    text.remove_suffix(1);
  return text;
}

}  // namespace

t_height_check check_dxf_text_height(std::string_view text)
{
  t_height_check check;
  check.shown_text = std::string(without_trailing_blanks(text));
  std::size_t first = 0;
  while (first < text.size() && is_blank(text[first]))
    ++first;
  // Taken from the untrimmed text, so "2.5 " is refused although shown_text becomes "2.5".
  std::string_view number = text.substr(first);
  // from_chars takes no '+', strtod does.
  if (!number.empty() && number.front() == '+' && number.size() > 1 && number[1] != '-')
    number.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars also accepts "inf" and "nan", hence the isfinite test; the end test refuses "12mm".
  // The status is still not_a_number on this return.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return check;
  check.value = value;
  check.status = value > 0 ? t_height_status::ok : t_height_status::not_positive;
  return check;
}

std::string dxf_text_height_text(double height)
{
  char buffer[64];
  // Precision 6 means six significant digits: 1234.5678 gives "1234.57".
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, height, std::chars_format::general, 6);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string dxf_layer_field_value(std::string_view text)
{
  const std::string_view kept = without_trailing_blanks(text);
  return kept.empty() ? std::string("0") : std::string(kept);
}
