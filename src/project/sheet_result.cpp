/*
 * Compares, measures and prints the rectangular layouts. Equality goes from the cheap tests to the
 * dear ones: board first, then the numbers of pieces and cuts, then a pairing of pieces and cuts
 * that ignores their order. The waste figures are computed afresh from the waste rectangles and
 * replace the stored ones.
 */
#include "project/sheet_result.h"

#include "foundation/compare.h"
#include "foundation/number_text.h"

#include <string>

namespace {

// Compares the values as doubles, so two differently written fractions of the same size agree.
bool same_value(const t_fraction& a, const t_fraction& b, double tolerance)
{
  return nearly_equal(a.to_double(), b.to_double(), tolerance);
}

bool same_point(const t_fraction_point& a, const t_fraction_point& b, double tolerance)
{
  return same_value(a.x, b.x, tolerance) && same_value(a.y, b.y, tolerance);
}

// Length and width are not compared themselves, since the two corners already fix the extent. Turn
// flags, grain and colour play no part either.
bool pieces_match(const t_placed_piece& p, const t_placed_piece& q, double tolerance)
{
  return same_point(p.top_corner, q.top_corner, tolerance) && same_point(p.bottom_corner, q.bottom_corner, tolerance) &&
         p.edge_band.equals(q.edge_band) && wide_strings_equal(p.label, q.label) &&
         wide_strings_equal(p.customer, q.customer) && p.grinding.equals(q.grinding) && p.row_index == q.row_index;
}

// End points are compared in their stored roles, so the same line with its ends swapped does not
// match. Level and thickness are left out.
bool cuts_match(const t_cut& a, const t_cut& b, double tolerance)
{
  return same_value(a.top_x, b.top_x, tolerance) && same_value(a.top_y, b.top_y, tolerance) &&
         same_value(a.bottom_x, b.bottom_x, tolerance) && same_value(a.bottom_y, b.bottom_y, tolerance);
}

// Each of `theirs` must claim a distinct element of `ours`, first fit in
// array order.
template <class T, class Match>
bool all_claimed(const std::vector<T>& ours, const std::vector<T>& theirs, Match match)
{
  // The marks stop one element from answering for two. With A, B in ours and A, A in theirs, the
  // second A finds its partner taken and the result is false. Extra elements in ours go unnoticed
  // here, so the caller must compare the sizes first.
  std::vector<bool> claimed(ours.size(), false);
  for (const T& q : theirs) {
    bool found = false;
    for (std::size_t i = 0; i < ours.size() && !found; ++i) {
      if (!claimed[i] && match(ours[i], q)) {
        claimed[i] = true;
        found = true;
      }
    }
    if (!found)
      return false;
  }
  return true;
}

}  // namespace

bool t_board::equals(const t_board& other, double tolerance) const
{
  return same_value(length, other.length, tolerance) && same_value(width, other.width, tolerance) &&
         wide_strings_equal(material, other.material) && wide_strings_equal(label, other.label) &&
         nearly_equal(sheet_price, other.sheet_price, tolerance) && trim.equals(other.trim) &&
         priority == other.priority && grain == other.grain;
}

void t_sheet_result::free_layout()
{
  cuts.clear();
  // Clearing alone keeps the capacity; this asks the vector to give the memory back.
  cuts.shrink_to_fit();
  wastes.clear();
  wastes.shrink_to_fit();
  pieces.clear();
  pieces.shrink_to_fit();
  solution_cost = 0;
  area_covered.init();
}

void measure_sheet_wastes(t_sheet_result& sheet, const t_fraction& minimal_useful_size)
{
  t_fraction waste, garbage;
  for (const t_waste& rectangle : sheet.wastes) {
    t_fraction area;
    fraction_multiply(area, rectangle.length, rectangle.width);
    waste.add(area);
    // Garbage is a part of the waste, not an addition to it. With a minimal size of 100,
    // rectangles of 300 x 200 and 50 x 400 give a waste of 80000, of which 20000 is garbage,
    // because one short side is enough.
    if (rectangle.length.is_less(minimal_useful_size) || rectangle.width.is_less(minimal_useful_size))
      garbage.add(area);
  }
  sheet.waste_surface = waste;
  sheet.garbage_waste = garbage;
}

bool t_sheet_result::equals(const t_sheet_result& other, double tolerance) const
{
  if (!board.equals(other.board, tolerance))
    return false;
  // Equal sizes make the one-sided claiming below a full one-to-one pairing.
  if (pieces.size() != other.pieces.size() || cuts.size() != other.cuts.size())
    return false;
  const auto piece_match = [tolerance](const t_placed_piece& p, const t_placed_piece& q) {
    return pieces_match(p, q, tolerance);
  };
  const auto cut_match = [tolerance](const t_cut& a, const t_cut& b) { return cuts_match(a, b, tolerance); };
  return all_claimed(pieces, other.pieces, piece_match) && all_claimed(cuts, other.cuts, cut_match);
}

void t_sheet_result::cuts_to_text(int mode, t_wide_string& text) const
{
  std::wstring out;
  for (const t_cut& cut : cuts) {
    out += L'(';
    out += fraction_to_text(cut.top_x);
    out += L'#';
    out += fraction_to_text(cut.top_y);
    out += L'#';
    out += fraction_to_text(cut.bottom_x);
    out += L'#';
    out += fraction_to_text(cut.bottom_y);
    out += L')';
    // Modes other than 2 give the coordinates only. A layout without cuts gives an empty text.
    if (mode == 2) {
      out += L'[';
      out += std::to_wstring(cut.level);
      out += L']';
    }
  }
  text.assign_wide(out.c_str());
}
