#include "controller/integer_scale.h"

#include <cmath>
#include <limits>

bool scale_value_to_integer(double value, double& scale, std::int32_t& digits)
{
  if (!std::isfinite(value))
    return false;
  double scaled = value * scale;
  while (std::fabs(scaled - std::round(scaled)) > scale_integrality_tolerance) {
    scale *= 10.0;
    ++digits;
    // Recomputed from the value rather than multiplied on, so that rounding
    // errors of repeated multiplication do not pile up.
    scaled = value * scale;
    if (scale > scale_limit || scaled > scale_limit)
      return false;
  }
  return true;
}

bool value_fits_scale(double value, double scale)
{
  return !(value * scale > scale_limit);
}

std::int64_t to_scaled_integer(double value, double scale)
{
  const double scaled = std::floor(value * scale + 0.5);
  // Values reaching here passed the scale limit; the clamp only keeps a
  // caller's mistake from becoming undefined behaviour.
  constexpr double bound = 9.0e18;
  if (!(scaled < bound))
    return scaled != scaled ? 0 : std::numeric_limits<std::int64_t>::max();
  if (scaled < -bound)
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(scaled);
}

std::int64_t power_of_ten(std::int32_t digits)
{
  std::int64_t result = 1;
  for (std::int32_t i = 0; i < digits && i < 18; ++i)
    result *= 10;
  return result;
}

double scaled_integer_to_decimal(std::int64_t value, std::int32_t digits, std::int32_t keep_digits)
{
  if (digits < 0)
    digits = 0;
  if (keep_digits < 0 || keep_digits >= digits)
    return static_cast<double>(value) / static_cast<double>(power_of_ten(digits));
  const std::int64_t step = power_of_ten(digits - keep_digits);
  std::int64_t quotient = value / step;
  const std::int64_t remainder = value % step;
  // Half away from zero, decided on the integer remainder.
  if (remainder * 2 >= step)
    ++quotient;
  else if (remainder * 2 <= -step)
    --quotient;
  return static_cast<double>(quotient) / static_cast<double>(power_of_ten(keep_digits));
}

bool scale_to_integer(const t_fraction& value, double& scale, std::int32_t& digits, t_fraction& failing)
{
  if (scale_value_to_integer(value.to_double(), scale, digits))
    return true;
  failing = value;
  return false;
}

bool fits_scale_limit(const t_fraction& value, t_fraction& failing, double scale)
{
  if (value_fits_scale(value.to_double(), scale))
    return true;
  failing = value;
  return false;
}

t_fraction scaled_integer_to_fraction(std::int64_t value, std::int32_t digits, bool as_fraction,
                                      std::int32_t keep_digits)
{
  t_fraction result;
  if (!as_fraction || digits <= 0) {
    result.set_double(scaled_integer_to_decimal(value, digits, keep_digits));
    return result;
  }
  const std::int64_t denominator = power_of_ten(digits);
  // Dimensions are never negative; a negative value keeps its sign on the
  // whole part, as the fraction's sign rule asks.
  const std::int64_t magnitude = value < 0 ? -value : value;
  const std::int64_t whole = magnitude / denominator;
  result.whole = static_cast<double>(value < 0 ? -whole : whole);
  result.numerator = magnitude % denominator;
  result.denominator = denominator;
  if (result.numerator == 0)
    result.denominator = 1;
  else
    fraction_reduce(result);
  return result;
}
