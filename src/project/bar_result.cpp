#include "project/bar_result.h"

#include "foundation/compare.h"

#include <functional>
#include <string>

namespace {

constexpr double k_tolerance = 1e-6;

bool same_value(const t_fraction& a, const t_fraction& b)
{
  return nearly_equal(a.to_double(), b.to_double(), k_tolerance);
}

bool pieces_equal(const t_bar_piece& a, const t_bar_piece& b)
{
  return compare_with_tolerance(a.length.to_double(), b.length.to_double(), k_tolerance) == 0 &&
         wide_strings_equal(a.label, b.label) && nearly_equal(a.a1, b.a1, k_tolerance) &&
         nearly_equal(a.a2, b.a2, k_tolerance) && wide_strings_equal(a.customer, b.customer) &&
         a.part_index == b.part_index;
}

}  // namespace

std::size_t t_bar_result::pattern_key() const
{
  std::size_t key = pieces.size();
  const auto mix = [&key](std::size_t value) { key ^= value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2); };
  const std::hash<std::wstring> text_hash;
  mix(text_hash(material.str()));
  mix(text_hash(label.str()));
  for (const t_bar_piece& piece : pieces) {
    mix(text_hash(piece.label.str()));
    mix(text_hash(piece.customer.str()));
    mix(static_cast<std::size_t>(piece.part_index));
  }
  return key;
}

void t_bar_result::free_pieces()
{
  pieces.clear();
  pieces.shrink_to_fit();
  utilized_length.init();
  label.init_empty();
}

bool t_bar_result::equals(const t_bar_result& other) const
{
  if (!wide_strings_equal(material, other.material) || !same_value(length, other.length) ||
      !same_value(width, other.width) || !same_value(utilized_length, other.utilized_length) ||
      pieces.size() != other.pieces.size() || !wide_strings_equal(label, other.label) || trim.differs(other.trim) ||
      !nearly_equal(bar_price, other.bar_price, k_tolerance))
    return false;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!pieces_equal(pieces[i], other.pieces[i]))
      return false;
  return true;
}
