#pragma once

// Per-side records of a rectangle, always in the side order top, left,
// bottom, right: the edge bands glued on a part, the thickness ground off a
// part, and the strip trimmed off a stock sheet or bar. A piece placed turned
// by a quarter turn carries its part's bands and grinding turned by one side.

#include "foundation/fraction.h"
#include "foundation/wide_string.h"

namespace pugi {
class xml_node;
}

struct t_edge_band_sides {
  t_wide_string top_name, left_name, bottom_name, right_name;
  t_fraction top_thick, left_thick, bottom_thick, right_thick;
  std::uint8_t rotated = 0;  // 1 while the sides are turned by one side

  t_edge_band_sides() = default;
  // A copy of `source`'s names and thicknesses, turned by one side when
  // `turned` is set; `rotated` takes the flag.
  static t_edge_band_sides init_turned(const t_edge_band_sides& source, bool turned);

  // Same four names; thicknesses and the flag are not compared.
  bool equals(const t_edge_band_sides& other) const;
  bool differs(const t_edge_band_sides& other) const { return !equals(other); }

  // New top = old right, left = old top, bottom = old left, right = old bottom.
  void turn();
  // The inverse of turn().
  void turn_back_one_side();
  // Turns when the flag is set and the record is not rotated, turns back when
  // it is clear and the record is rotated; then `rotated` takes the flag.
  void set_rotated(bool flag);
  // Set flag: turn back by one side and mark rotated; clear flag: only clear
  // the mark.
  void turn_back(bool flag);
};

struct t_grinding {
  t_fraction top_thick, left_thick, bottom_thick, right_thick;
  std::uint8_t rotated = 0;

  t_grinding() = default;
  static t_grinding init_turned(const t_fraction& top, const t_fraction& left, const t_fraction& bottom,
                                const t_fraction& right, bool turned);

  // All four thicknesses within 1e-6; the flag is not compared.
  bool equals(const t_grinding& other) const;
  bool differs(const t_grinding& other) const { return !equals(other); }

  void turn();
  void turn_back_one_side();
  // A set flag turns the thicknesses whatever `rotated` was; a clear flag
  // turns nothing back. Then `rotated` takes the flag.
  void set_rotated(bool flag);
  // A set flag turns back by one side; `rotated` takes the flag either way.
  void turn_back(bool flag);
};

struct t_trim {
  t_fraction top_thick, left_thick, bottom_thick, right_thick;

  void set_all(const t_fraction& value);
  bool equals(const t_trim& other) const;
  bool differs(const t_trim& other) const { return !equals(other); }
};

// XML content of the records: the caller creates the element ("edge_band",
// "grinding", "trim") and hands it over. Thicknesses are fraction texts.
// Writers append every key; the flags are not stored.
void write_edge_band_sides_xml(const t_edge_band_sides& bands, pugi::xml_node element);
// A missing name key keeps the name; a missing thickness key gives 0.
void read_edge_band_sides_xml(t_edge_band_sides& bands, const pugi::xml_node& element);
void write_grinding_xml(const t_grinding& grinding, pugi::xml_node element);
void read_grinding_xml(t_grinding& grinding, const pugi::xml_node& element);
void write_trim_xml(const t_trim& trim, pugi::xml_node element);
void read_trim_xml(t_trim& trim, const pugi::xml_node& element);
