/*
 * Turns, compares and stores values that belong to the four sides of a rectangle. The turning
 * rests on two templates that are each other's inverse; the records apply them to each of their
 * groups of four and keep a flag beside the values. turn() and turn_back_one_side() move values
 * only, so whoever calls them directly must also keep rotated right. The XML functions store the
 * sides as they lie at that moment, and grinding and trim share one pair of helpers because their
 * four keys are the same.
 */
#include "project/four_side_records.h"

#include "project/xml_fields.h"

#include <pugixml.hpp>
#include <utility>

namespace {

// Turn by one side: the values move one place along top -> left -> bottom
// -> right -> top.
template <class T>
void rotate_sides(T& top, T& left, T& bottom, T& right)
{
  // The top is saved first because the next line overwrites it; each later line fills the place
  // just emptied. Top, left, bottom, right of 1, 2, 3, 4 become 4, 1, 2, 3.
  T old_top = std::move(top);
  top = std::move(right);
  right = std::move(bottom);
  bottom = std::move(left);
  left = std::move(old_top);
}

// Undoes rotate_sides: 4, 1, 2, 3 in the order top, left, bottom, right become 1, 2, 3, 4 again.
template <class T>
void rotate_sides_back(T& top, T& left, T& bottom, T& right)
{
  T old_top = std::move(top);
  top = std::move(left);
  left = std::move(bottom);
  bottom = std::move(right);
  right = std::move(old_top);
}

}  // namespace

// ---- edge bands ----

t_edge_band_sides t_edge_band_sides::init_turned(const t_edge_band_sides& source, bool turned)
{
  t_edge_band_sides result = source;
  result.rotated = 0;
  if (turned)
    result.turn();
  // Set last from the argument, because the copy brought the source's flag along and turn() does
  // not touch it. The source's values are taken as they lie, so a source already turned is turned
  // once more.
  result.rotated = turned ? 1 : 0;
  return result;
}

bool t_edge_band_sides::equals(const t_edge_band_sides& other) const
{
  // Sides are compared place by place, so a copy turned by one side equals its source only when
  // all four names are the same.
  return wide_strings_equal(top_name, other.top_name) && wide_strings_equal(left_name, other.left_name) &&
         wide_strings_equal(bottom_name, other.bottom_name) && wide_strings_equal(right_name, other.right_name);
}

void t_edge_band_sides::turn()
{
  // Names and thicknesses must move together, or a band would end up with the thickness of its
  // neighbour.
  rotate_sides(top_name, left_name, bottom_name, right_name);
  rotate_sides(top_thick, left_thick, bottom_thick, right_thick);
}

void t_edge_band_sides::turn_back_one_side()
{
  rotate_sides_back(top_name, left_name, bottom_name, right_name);
  rotate_sides_back(top_thick, left_thick, bottom_thick, right_thick);
}

void t_edge_band_sides::set_rotated(bool flag)
{
  // Without this return a repeated call with the same flag would move the sides again; with it,
  // two calls with true turn the record once.
  if (flag == (rotated != 0))
    return;
  if (flag)
    turn();
  else
    turn_back_one_side();
  rotated = flag ? 1 : 0;
}

void t_edge_band_sides::turn_back(bool flag)
{
  if (flag)
    turn_back_one_side();
  rotated = flag ? 1 : 0;
}

// ---- grinding ----

t_grinding t_grinding::init_turned(const t_fraction& top, const t_fraction& left, const t_fraction& bottom,
                                   const t_fraction& right, bool turned)
{
  t_grinding result;
  result.top_thick = top;
  result.left_thick = left;
  result.bottom_thick = bottom;
  result.right_thick = right;
  if (turned)
    result.turn();
  result.rotated = turned ? 1 : 0;
  return result;
}

bool t_grinding::equals(const t_grinding& other) const
{
  // The comparison has a tolerance, so 3 and 3.0000001 count as equal, and values that differ by
  // less than it are not reported as a change.
  return fraction_equals(top_thick, other.top_thick) && fraction_equals(left_thick, other.left_thick) &&
         fraction_equals(bottom_thick, other.bottom_thick) && fraction_equals(right_thick, other.right_thick);
}

void t_grinding::turn()
{
  rotate_sides(top_thick, left_thick, bottom_thick, right_thick);
}

void t_grinding::turn_back_one_side()
{
  rotate_sides_back(top_thick, left_thick, bottom_thick, right_thick);
}

void t_grinding::set_rotated(bool flag)
{
  // The old flag is not consulted here, unlike in the edge bands: two calls with true take 1, 2,
  // 3, 4 to 3, 4, 1, 2.
  if (flag)
    turn();
  rotated = flag ? 1 : 0;
}

void t_grinding::turn_back(bool flag)
{
  if (flag)
    turn_back_one_side();
  rotated = flag ? 1 : 0;
}

// ---- trim ----

void t_trim::set_all(const t_fraction& value)
{
  top_thick = value;
  left_thick = value;
  bottom_thick = value;
  right_thick = value;
}

bool t_trim::equals(const t_trim& other) const
{
  return fraction_equals(top_thick, other.top_thick) && fraction_equals(left_thick, other.left_thick) &&
         fraction_equals(bottom_thick, other.bottom_thick) && fraction_equals(right_thick, other.right_thick);
}

// ---- XML ----

void write_edge_band_sides_xml(const t_edge_band_sides& bands, pugi::xml_node element)
{
  // The keys must match those in read_edge_band_sides_xml. A turned record is written with its
  // turned sides, and nothing in the element tells that it was turned.
  append_wide_text_element(element, "top_name", bands.top_name);
  append_fraction_element(element, "top_thick", bands.top_thick);
  append_wide_text_element(element, "left_name", bands.left_name);
  append_fraction_element(element, "left_thick", bands.left_thick);
  append_wide_text_element(element, "bottom_name", bands.bottom_name);
  append_fraction_element(element, "bottom_thick", bands.bottom_thick);
  append_wide_text_element(element, "right_name", bands.right_name);
  append_fraction_element(element, "right_thick", bands.right_thick);
}

// Start from a fresh record: in a reused one, a missing name key leaves the old name standing
// beside a thickness of 0. rotated keeps whatever value it had.
void read_edge_band_sides_xml(t_edge_band_sides& bands, const pugi::xml_node& element)
{
  read_wide_text_element(element, "top_name", bands.top_name);
  bands.top_thick = read_fraction_element(element, "top_thick", t_fraction());
  read_wide_text_element(element, "left_name", bands.left_name);
  bands.left_thick = read_fraction_element(element, "left_thick", t_fraction());
  read_wide_text_element(element, "bottom_name", bands.bottom_name);
  bands.bottom_thick = read_fraction_element(element, "bottom_thick", t_fraction());
  read_wide_text_element(element, "right_name", bands.right_name);
  bands.right_thick = read_fraction_element(element, "right_thick", t_fraction());
}

namespace {

// The one place that names the thickness keys for writing; a change here alters both the grinding
// and the trim element and needs the same change in read_thicknesses.
void write_thicknesses(pugi::xml_node element, const t_fraction& top, const t_fraction& left, const t_fraction& bottom,
                       const t_fraction& right)
{
  append_fraction_element(element, "top_thick", top);
  append_fraction_element(element, "left_thick", left);
  append_fraction_element(element, "bottom_thick", bottom);
  append_fraction_element(element, "right_thick", right);
}

void read_thicknesses(const pugi::xml_node& element, t_fraction& top, t_fraction& left, t_fraction& bottom,
                      t_fraction& right)
{
  top = read_fraction_element(element, "top_thick", t_fraction());
  left = read_fraction_element(element, "left_thick", t_fraction());
  bottom = read_fraction_element(element, "bottom_thick", t_fraction());
  right = read_fraction_element(element, "right_thick", t_fraction());
}

}  // namespace

void write_grinding_xml(const t_grinding& grinding, pugi::xml_node element)
{
  write_thicknesses(element, grinding.top_thick, grinding.left_thick, grinding.bottom_thick, grinding.right_thick);
}

void read_grinding_xml(t_grinding& grinding, const pugi::xml_node& element)
{
  read_thicknesses(element, grinding.top_thick, grinding.left_thick, grinding.bottom_thick, grinding.right_thick);
}

void write_trim_xml(const t_trim& trim, pugi::xml_node element)
{
  write_thicknesses(element, trim.top_thick, trim.left_thick, trim.bottom_thick, trim.right_thick);
}

void read_trim_xml(t_trim& trim, const pugi::xml_node& element)
{
  read_thicknesses(element, trim.top_thick, trim.left_thick, trim.bottom_thick, trim.right_thick);
}
