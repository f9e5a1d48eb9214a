#include "project/bar_result.h"

#include "foundation/compare.h"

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
