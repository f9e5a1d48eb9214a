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
