/*
 * Both public checks run the same steps and differ only in whether zero is accepted: the text is
 * parsed, its range tested, the value raised to the fraction step and written back as text.
 */
#include "grids/dimension_text.h"

#include "foundation/number_text.h"
#include "foundation/wide_string.h"

#include <algorithm>

namespace {

t_dimension_check check_dimension_text(std::wstring_view text, int precision_index, bool positive, t_fraction& value,
                                       std::wstring& normal)
{
  std::string utf8;
  wide_to_utf8(text, utf8);
  if (!parse_fraction_text(value, utf8.c_str()))
    return t_dimension_check::not_a_number;
  // The range is tested on the value as typed. After the raise, a value slightly below the limit
  // could have moved up into the range.
  const bool refused = positive ? value.is_at_most_double(0.0) : value.is_less_than_double(0.0);
  if (refused)
    return t_dimension_check::out_of_range;
  // Index 2 gives 1 << 3 = 8, so 3/10 is raised to 3/8; an index of 9 is held at 4, giving 32.
  const int step = 1 << (std::clamp(precision_index, 0, 4) + 1);
  value.ceil_to_denominator(step);
  std::wstring result;
  utf8_to_wide(fraction_to_narrow_text(value), result);
  normal = std::move(result);
  return t_dimension_check::valid;
}

}  // namespace

t_dimension_check check_positive_dimension_text(std::wstring_view text, int precision_index, t_fraction& value,
                                                std::wstring& normal)
{
  return check_dimension_text(text, precision_index, true, value, normal);
}

t_dimension_check check_non_negative_dimension_text(std::wstring_view text, int precision_index, t_fraction& value,
                                                    std::wstring& normal)
{
  return check_dimension_text(text, precision_index, false, value, normal);
}
