/*
 * Compares bar results, derives their cut positions and computes the outline of a piece with
 * slanted ends. Equality goes through the pieces in order and treats numbers within 1e-6 as the
 * same, while the pattern key hashes only data that needs no tolerance. The outline takes a
 * piece's start and length as its full extent and moves corners inwards from there.
 */
#include "project/bar_result.h"

#include "foundation/compare.h"

#include <cmath>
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
  // Lengths, angles and price stay out of the key: two values within the tolerance are equal for
  // `equals` but could hash apart. Bars with the same key may therefore still differ and need the
  // full comparison.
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

std::vector<t_fraction> t_bar_result::cut_positions() const
{
  std::vector<t_fraction> cuts;
  for (const t_bar_piece& piece : pieces) {
    t_fraction end = piece.start_x;
    end.add(piece.length);
    // A piece that ends at the bar's end needs no cut: on a bar of 6000, pieces ending at 2500 and
    // 6000 give the single cut 2500.
    if (length.is_greater_than_double(end.to_double() + k_tolerance))
      cuts.push_back(end);
  }
  return cuts;
}

void t_bar_result::free_pieces()
{
  pieces.clear();
  // clear alone keeps the capacity; this asks for the memory back.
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

namespace {

// How far a cut at this angle runs along the bar across a width b.
double end_shift(double angle, double b)
{
  // Square ends are settled first, within the tolerance, so that they give exactly 0, which the
  // outline's `square` test relies on.
  if (std::abs(angle - 90) <= k_tolerance)
    return 0;
  const double t = std::tan(angle * std::acos(-1.0) / 180);
  // An angle of 0 has no usable slant and gives no shift instead of a division by zero.
  return t == 0 || !std::isfinite(t) ? 0 : std::abs(b / t);
}

}  // namespace

t_bar_piece_outline bar_piece_outline(const t_bar_piece& piece, double b)
{
  t_bar_piece_outline o;
  const double left = piece.start_x.to_double();
  const double right = left + piece.length.to_double();
  const double left_shift = end_shift(piece.a1, b), right_shift = end_shift(piece.a2, b);
  o.square = left_shift == 0 && right_shift == 0;
  // Below 90 degrees the top corner moves in, above 90 the bottom one.
  const double right_bottom = piece.a2 > 90 ? right - right_shift : right;
  const double right_top = piece.a2 < 90 ? right - right_shift : right;
  const double left_top = piece.a1 < 90 ? left + left_shift : left;
  const double left_bottom = piece.a1 > 90 ? left + left_shift : left;
  // The corners run around the outline: bottom right, top right, top left, bottom left.
  o.x[0] = right_bottom, o.y[0] = 0;
  o.x[1] = right_top, o.y[1] = b;
  o.x[2] = left_top, o.y[2] = b;
  o.x[3] = left_bottom, o.y[3] = 0;
  // Starts past the slant whichever way the left end leans.
  o.text_x = left + left_shift;
  return o;
}
