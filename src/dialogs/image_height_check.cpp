/*
 * Parses a typed picture height by hand and words its refusal. The parser takes blanks, a sign and
 * digits in that order, then settles on a status, from which the message function picks its text.
 */
#include "dialogs/image_height_check.h"

#include <cstddef>

#include "drawing/picture_size.h"
#include "texts/message_table.h"

namespace {

// The blanks the C library's integer conversion skips.
bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

t_image_height_check check_image_height_text(std::string_view text)
{
  t_image_height_check check;
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  const std::size_t first_digit = i;
  // Past the largest height the value only needs to stay "too big".
  long long value = 0;
  // Digits past the limit are still consumed but no longer added, so the value cannot overflow:
  // with a limit of 4096, "99999" stops at 9999.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= max_picture_height)
      value = value * 10 + (text[i] - '0');
  // No digits at all, or something after them: the default status invalid_number stands.
  if (i == first_digit || i != text.size())
    return check;
  // Tested before the upper limit, so "-99999" is not_positive rather than too_big; "-0" lands
  // here too.
  if (negative || value == 0) {
    check.status = t_image_height_status::not_positive;
    return check;
  }
  if (value > max_picture_height) {
    check.status = t_image_height_status::too_big;
    return check;
  }
  check.status = t_image_height_status::ok;
  check.height = static_cast<int>(value);
  return check;
}

std::string image_height_message(const t_image_height_check& check, std::string_view text)
{
  int message = -1;
  switch (check.status) {
  case t_image_height_status::ok: return {};
  case t_image_height_status::invalid_number: message = msg_invalid_number; break;
  case t_image_height_status::not_positive: message = msg_the_value_must_be_greater_than; break;
  case t_image_height_status::too_big: message = msg_the_number_is_too_big; break;
  }
  return std::string(message_texts[message]) + ": " + std::string(text);
}
