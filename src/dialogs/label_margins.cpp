/*
 * Formats, reads and checks percent margins in the locale's notation. The check walks the fields
 * in order, fills blank ones with defaults, reads the others, and compares margins with each other
 * only after every field has passed. It edits the caller's texts in place and reports the first
 * refusal by field number.
 */
#include "dialogs/label_margins.h"

#include <charconv>
#include <cmath>
#include <cctype>

#include "foundation/compiler_quirks.h"

std::string label_margin_text(double percent, char decimal_separator)
{
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, 6);
  std::string text(buffer, result.ptr);
  for (char& c : text)
    if (c == '.')
      c = decimal_separator;
  return text;
}

bool read_label_margin_text(const std::string& text, char decimal_separator, double& value)
{
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
    ++start;
  std::string number = text.substr(start);
  if (!number.empty() && number[0] == '+')
    number.erase(0, 1);
  if (number.empty())
    return false;
  if (decimal_separator != '.') {
    // A point is no decimal separator where the locale writes a comma.
    if (number.find('.') != std::string::npos)
      return false;
    // from_chars knows only the point, so "2,5" becomes "2.5"; "1,2,3" becomes "1.2.3" and fails
    // below on the unread ".3".
    for (char& c : number)
      if (c == decimal_separator)
        c = '.';
  }
  double read = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), read);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size() || !std::isfinite(read) || read < 0)
    return false;
  // Written only on success; a refused text leaves the caller's value as it was.
  value = read;
  return true;
}

namespace {

bool is_blank(const std::string& text)
{
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      return false;
  return true;
}

}  // namespace

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
t_label_margins_check check_label_margin_texts(std::array<std::string, label_margin_field_count>& texts,
                                               char decimal_separator)
{
  t_label_margins_check check;
  for (int field = 0; field < label_margin_field_count; ++field) {
    std::string& text = texts[field];
    if (is_blank(text)) {
      text = field == label_margin_field ? "0" : "1";
      check.values[field] = field == label_margin_field ? 0 : 1;
      continue;
    }
    if (!read_label_margin_text(text, decimal_separator, check.values[field])) {
      check.refused_field = field;
      return check;
    }
  }
  const auto& v = check.values;
  const auto refuse_pair = [&](int first, int second) {
    // Bottom 40 and top 60 make 100, so top is refused; at 50 and 50 the strict comparison picks
    // bottom.
    if (v[first] + v[second] < 100)
      return false;
    check.refused_field = v[second] > v[first] ? second : first;
    return true;
  };
  // The || stops at the first refused pair, so a left and right conflict cannot overwrite a bottom
  // and top one.
  if (refuse_pair(bottom_margin_field, top_margin_field) || refuse_pair(left_margin_field, right_margin_field))
    return check;
  if (v[label_margin_field] >= 100)
    check.refused_field = label_margin_field;
  return check;
}
KETRANO_GCC12_RESTRICT_ON
