#pragma once

// Every setting of an optimisation run: the bar optimiser's section, the
// rectangular sheet optimiser's section, the nesting engine's section, the
// DXF contour import's section, how prices are meant and the fraction grid.
// Stored in project files and in "technical.xml".

#include "engines/nesting_parameters/nesting_parameters.h"
#include "foundation/fraction.h"
#include "project/value_ranges.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

struct t_rectangular_parameters {
  t_fraction cutter_thickness;
  std::uint8_t use_the_same_cutter_thickness_for_all_materials = 1;
  t_fraction minimal_break_width;
  t_fraction minimal_break_length_2d;
  std::int32_t optimization_level = 100;
  std::uint8_t cut_all_strips_first = 0;
  std::int8_t first_direction_multi_stages = 0;
  t_fraction size_tolerance;
  t_fraction maximal_cut_length;
  t_fraction minimal_useful_size;
  std::int32_t number_of_stages = 0;
  std::uint8_t only_pieces_of_the_same_size_in_a_strip = 0;
  std::uint8_t single_piece_strips = 0;
  std::int8_t waste_type = 0;
  double precision = 1e-6;
  std::int32_t num_threads = 2;
  std::int32_t which_optimization_engine = 0;
  std::int32_t max_digits_after_comma = 3;
  std::uint8_t force_waste_to_fractional = 1;
  std::uint8_t subtract_band_thickness_from_part_size = 0;
  std::uint8_t add_grinding_thickness_to_part_size = 0;
  t_fraction edge_band_tollerance;
  std::uint8_t trim_everything_from_beginning = 0;
  std::int32_t random_seed = 0;
};

struct t_linear_parameters {
  std::int32_t optimization_level = 100;
  t_fraction cutter_thickness;
  std::uint8_t use_the_same_cutter_thickness_for_all_materials = 1;
  std::int32_t max_pieces_per_bar = 0;
  t_fraction minimal_useful_size;
  t_fraction waste_less_equal_to;
  t_fraction waste_greater_equal_to;
  double precision = 0.001;
  std::uint8_t add_grinding_thickness_to_part_size = 0;
  std::uint8_t force_waste_to_fractional = 1;
  std::int32_t optimization_type = 0;
  std::int32_t random_seed = 0;
  std::uint8_t ox_rotation_allowed = 1;
  std::uint8_t oy_rotation_allowed = 1;
  std::uint8_t oz_rotation_allowed = 1;
  std::uint8_t use_global_rotation_for_all_materials = 0;
  std::int32_t num_threads = 2;
};

struct t_dxf_parameters {
  std::uint8_t allow_mix_layers = 1;  // contours may be joined across DXF layers
  double linking_distance = 0.01;     // largest gap closed when contour pieces are joined
};

struct t_technical_parameters {
  t_linear_parameters linear;
  t_rectangular_parameters rectangular;
  t_nesting_parameters true_shape;
  std::int32_t price_per_what = 0;             // 0 price per sheet or bar, 1 per unit of material
  std::int32_t round_to_fractional_index = 3;  // fractions on a grid of 1 / 2^(k+1)
  t_dxf_parameters dxf;

  t_technical_parameters();
};

// Appends price_per_what, round_to_fractional_index and the chosen sections
// ("rectangular", "linear", "true_shape" with "dxf") to `element`. Doubles are
// written so that they read back exactly.
bool write_technical_parameters(const t_technical_parameters& parameters, pugi::xml_node element, bool linear,
                                bool rectangular, bool true_shape);
// Reads a "technical_parameters" element. A section element that is present
// is read with the missing-key defaults for keys it lacks. Older files hold
// the keys of both optimisers directly in the element ("_2d" and "_1d" names);
// a section is read from there when the element holds any of its keys.
// Otherwise the section keeps its values. False, record unchanged, when a
// number is outside its range (project/value_ranges.h); `invalid`, when
// given, then names the section and key.
bool read_technical_parameters(t_technical_parameters& parameters, const pugi::xml_node& element,
                               t_invalid_value* invalid = nullptr);

// "data"/"technical_parameters"; written atomically.
bool save_technical_parameters_file(const t_technical_parameters& parameters, const std::string& path, bool linear,
                                    bool rectangular, bool true_shape);
// False, record unchanged, when the file does not parse, lacks the element
// or holds a number outside its range.
bool load_technical_parameters_file(t_technical_parameters& parameters, const std::string& path);
