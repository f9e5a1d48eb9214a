#include "foundation/first_equal_index.h"

#include <cmath>
#include <functional>
#include <string>

void hash_mix(std::uint64_t& seed, std::uint64_t value)
{
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void hash_mix_text(std::uint64_t& seed, const t_wide_string& text)
{
  hash_mix(seed, std::hash<std::wstring>{}(text.str()));
}

std::int64_t t_first_equal_index::step_of(double value)
{
  // Values that are not finite never compare equal to anything; they share
  // one step far from every finite one. Clamping keeps neighbours neighbours.
  const double scaled = value / k_first_equal_step;
  if (!std::isfinite(scaled))
    return std::int64_t{1} << 62;
  constexpr double k_limit = 4.0e18;
  return static_cast<std::int64_t>(std::floor(std::fmax(-k_limit, std::fmin(k_limit, scaled))));
}

std::uint64_t t_first_equal_index::key(std::uint64_t exact, std::int64_t length_step, std::int64_t width_step)
{
  std::uint64_t seed = exact;
  hash_mix(seed, static_cast<std::uint64_t>(length_step));
  hash_mix(seed, static_cast<std::uint64_t>(width_step));
  return seed;
}

void t_first_equal_index::add(std::uint64_t exact, double length, double width, int index)
{
  buckets_[key(exact, step_of(length), step_of(width))].push_back(index);
}
