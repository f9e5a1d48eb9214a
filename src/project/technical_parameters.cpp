/*
 * Carries the optimisers' settings between t_technical_parameters and an XML element, and that
 * element to and from a file. Writing puts two general keys on the element itself and the rest in
 * child sections the caller selects. Reading runs a check before it changes anything, then fills
 * each section from its child or, for the rectangular and linear ones, from an older flat layout
 * with the keys directly on the element. These two are replaced whole, with a default for each
 * missing key; a section that is not found keeps its values.
 */
#include "project/technical_parameters.h"
#include "foundation/xml_values.h"

#include "foundation/atomic_file.h"
#include "project/xml_fields.h"

#include <pugixml.hpp>

#include <initializer_list>

t_technical_parameters::t_technical_parameters()
{
  // Both calls work on the whole nesting record, so the level is set after them, where they cannot
  // overwrite it.
  init_nesting_parameters(true_shape);
  reset_nesting_parameters(true_shape);
  // The engine's own record starts at the lowest level; a project starts
  // where a user pressing Start without opening the settings gets a dense
  // layout in a reasonable time.
  true_shape.optimization_level = new_project_nesting_level;
}

namespace {

// ---- key helpers ----

// A fraction key, or its older name when the key is missing; 0 when both are.
t_fraction read_fraction_key(const pugi::xml_node& element, const char* key, const char* older = nullptr)
{
  // The current name wins when both are there. What counts is that the element exists: an empty
  // one still keeps the older name from being read.
  if (!element.child(key) && older != nullptr)
    return read_fraction_element(element, older, t_fraction());
  return read_fraction_element(element, key, t_fraction());
}

// Callers choose only the value for a missing key; the last argument is the same 0 for all flags
// of these sections.
std::uint8_t read_positive_flag(const pugi::xml_node& element, const char* key, std::uint8_t missing)
{
  return read_flag_element(element, key, missing, 0);
}

// A small signed code; values outside int8 give `missing`.
std::int8_t read_small_code(const pugi::xml_node& element, const char* key, std::int8_t missing)
{
  const std::int32_t value = read_int_element(element, key, missing);
  // Checked while still 32 bits wide, because the cast alone would turn 200 into -56. So 127 is
  // kept, and 128 gives the missing value.
  if (value < -128 || value > 127)
    return missing;
  return static_cast<std::int8_t>(value);
}

// Presence alone decides, not the value. Only direct children are looked at, so keys inside a
// nested section do not make the outer element look like a flat one.
bool holds_any_key(const pugi::xml_node& element, std::initializer_list<const char*> keys)
{
  for (const char* key : keys)
    if (element.child(key))
      return true;
  return false;
}

// ---- rectangular ----

void write_rectangular(const t_rectangular_parameters& p, pugi::xml_node e)
{
  // The node is a handle, so appending through this copy changes the document. Only current names
  // are written, never the older ones with a suffix. A new setting needs its key here, in
  // read_rectangular and, if flat files may hold it, in holds_rectangular_keys.
  append_int_element(e, "random_seed", p.random_seed);
  append_double_element(e, "precision", p.precision);
  append_fraction_element(e, "cutter_thickness", p.cutter_thickness);
  append_int_element(e, "use_the_same_cutter_thickness_for_all_materials",
                     p.use_the_same_cutter_thickness_for_all_materials);
  append_fraction_element(e, "minimal_break_width", p.minimal_break_width);
  append_fraction_element(e, "minimal_break_length_2d", p.minimal_break_length_2d);
  append_fraction_element(e, "size_tolerance", p.size_tolerance);
  append_fraction_element(e, "maximal_cut_length", p.maximal_cut_length);
  append_fraction_element(e, "minimal_useful_size", p.minimal_useful_size);
  append_int_element(e, "optimization_level", p.optimization_level);
  append_int_element(e, "cut_all_strips_first", p.cut_all_strips_first);
  append_int_element(e, "first_direction_multi_stages", p.first_direction_multi_stages);
  append_int_element(e, "number_of_stages", p.number_of_stages);
  append_int_element(e, "only_pieces_of_the_same_size_in_a_strip", p.only_pieces_of_the_same_size_in_a_strip);
  append_int_element(e, "single_piece_strips", p.single_piece_strips);
  append_int_element(e, "waste_type", p.waste_type);
  append_int_element(e, "which_optimization_engine", p.which_optimization_engine);
  append_int_element(e, "subtract_band_thickness_from_part_size", p.subtract_band_thickness_from_part_size);
  append_int_element(e, "add_grinding_thickness_to_part_size", p.add_grinding_thickness_to_part_size);
  // The key is spelled this way in the writer, the reader and the detection list; correcting it in
  // one place would lose the value, and in all of them would lose it for files already saved.
  append_fraction_element(e, "edge_band_tollerance", p.edge_band_tollerance);
  append_int_element(e, "trim_everything_from_beginning", p.trim_everything_from_beginning);
  append_int_element(e, "max_digits_after_comma", p.max_digits_after_comma);
  append_int_element(e, "force_waste_to_fractional", p.force_waste_to_fractional);
  append_int_element(e, "num_threads", p.num_threads);
}

void read_rectangular(t_rectangular_parameters& p, const pugi::xml_node& e)
{
  // Each field is assigned, so a key that is missing resets its setting to the default given here
  // rather than keeping the value p had before.
  p.random_seed = read_int_element(e, "random_seed", 0);
  p.precision = read_double_element(e, "precision", 1e-6);
  // A file with only cutter_thickness_2d still gives its value; one with neither name gives 0.
  p.cutter_thickness = read_fraction_key(e, "cutter_thickness", "cutter_thickness_2d");
  p.minimal_break_width = read_fraction_key(e, "minimal_break_width");
  p.minimal_break_length_2d = read_fraction_key(e, "minimal_break_length_2d");
  p.optimization_level = read_int_element(e, "optimization_level", 1);
  p.cut_all_strips_first = read_positive_flag(e, "cut_all_strips_first", 0);
  // Missing means 1, unlike most flags here, so a file without the key uses one thickness for all
  // materials.
  p.use_the_same_cutter_thickness_for_all_materials =
      read_positive_flag(e, "use_the_same_cutter_thickness_for_all_materials", 1);
  p.first_direction_multi_stages = read_small_code(e, "first_direction_multi_stages", 0);
  p.size_tolerance = read_fraction_key(e, "size_tolerance");
  p.maximal_cut_length = read_fraction_key(e, "maximal_cut_length");
  p.minimal_useful_size = read_fraction_key(e, "minimal_useful_size", "minimal_useful_size_2d");
  p.number_of_stages = read_int_element(e, "number_of_stages", 3);
  // The default covers only a missing key, so a stored 0 or negative number needs this floor: no
  // key gives 3, while 0 or -2 gives 1.
  if (p.number_of_stages < 1)
    p.number_of_stages = 1;
  p.only_pieces_of_the_same_size_in_a_strip = read_positive_flag(e, "only_pieces_of_the_same_size_in_a_strip", 0);
  p.single_piece_strips = read_positive_flag(e, "single_piece_strips", 0);
  // Stored in eight bits, hence read_small_code: a value such as 300 falls back to 0 instead of
  // being cut down to 44.
  p.waste_type = read_small_code(e, "waste_type", 0);
  p.which_optimization_engine = read_int_element(e, "which_optimization_engine", 0);
  p.subtract_band_thickness_from_part_size = read_positive_flag(e, "subtract_band_thickness_from_part_size", 0);
  p.add_grinding_thickness_to_part_size = read_positive_flag(e, "add_grinding_thickness_to_part_size", 0);
  p.edge_band_tollerance = read_fraction_key(e, "edge_band_tollerance");
  p.trim_everything_from_beginning = read_positive_flag(e, "trim_everything_from_beginning", 0);
  p.max_digits_after_comma = read_int_element(e, "max_digits_after_comma", 1);
  p.force_waste_to_fractional = read_positive_flag(e, "force_waste_to_fractional", 1);
  p.num_threads = read_int_element(e, "num_threads", 2);
}

// Has to name each key that read_rectangular understands, the older names included. If one were
// left out, a flat file holding just that key would be passed over and its value ignored.
bool holds_rectangular_keys(const pugi::xml_node& e)
{
  return holds_any_key(e, {"random_seed",
                           "precision",
                           "cutter_thickness",
                           "cutter_thickness_2d",
                           "use_the_same_cutter_thickness_for_all_materials",
                           "minimal_break_width",
                           "minimal_break_length_2d",
                           "size_tolerance",
                           "maximal_cut_length",
                           "minimal_useful_size",
                           "minimal_useful_size_2d",
                           "optimization_level",
                           "cut_all_strips_first",
                           "first_direction_multi_stages",
                           "number_of_stages",
                           "only_pieces_of_the_same_size_in_a_strip",
                           "single_piece_strips",
                           "waste_type",
                           "which_optimization_engine",
                           "subtract_band_thickness_from_part_size",
                           "add_grinding_thickness_to_part_size",
                           "edge_band_tollerance",
                           "trim_everything_from_beginning",
                           "max_digits_after_comma",
                           "force_waste_to_fractional",
                           "num_threads"});
}

// ---- linear ----

void write_linear(const t_linear_parameters& p, pugi::xml_node e)
{
  // Several names here, such as random_seed and num_threads, are also used by the rectangular
  // section. Each optimiser's own child element is what keeps the two sets of values apart.
  append_int_element(e, "random_seed", p.random_seed);
  append_double_element(e, "precision", p.precision);
  append_int_element(e, "optimization_level", p.optimization_level);
  append_int_element(e, "optimization_type", p.optimization_type);
  append_fraction_element(e, "cutter_thickness", p.cutter_thickness);
  append_int_element(e, "use_the_same_cutter_thickness_for_all_materials",
                     p.use_the_same_cutter_thickness_for_all_materials);
  append_fraction_element(e, "minimal_useful_size", p.minimal_useful_size);
  append_fraction_element(e, "waste_less_equal_to", p.waste_less_equal_to);
  append_fraction_element(e, "waste_greater_equal_to", p.waste_greater_equal_to);
  append_int_element(e, "max_pieces_per_bar", p.max_pieces_per_bar);
  append_int_element(e, "add_grinding_thickness_to_part_size", p.add_grinding_thickness_to_part_size);
  append_int_element(e, "force_waste_to_fractional", p.force_waste_to_fractional);
  append_int_element(e, "use_global_rotation_for_all_materials", p.use_global_rotation_for_all_materials);
  append_int_element(e, "ox_rotation_allowed", p.ox_rotation_allowed);
  append_int_element(e, "oy_rotation_allowed", p.oy_rotation_allowed);
  append_int_element(e, "oz_rotation_allowed", p.oz_rotation_allowed);
  append_int_element(e, "num_threads", p.num_threads);
}

void read_linear(t_linear_parameters& p, const pugi::xml_node& e)
{
  // Like read_rectangular, this assigns all the fields it knows, so the previous values of p do
  // not survive.
  p.random_seed = read_int_element(e, "random_seed", 0);
  // The default differs from the rectangular one, 0.001 against 1e-6, so the two readers cannot
  // share it.
  p.precision = read_double_element(e, "precision", 0.001);
  p.optimization_level = read_int_element(e, "optimization_level", 1);
  p.optimization_type = read_int_element(e, "optimization_type", 0);
  // The older names end in _1d here and in _2d for the rectangular section, which lets one flat
  // element hold a separate value for each.
  p.cutter_thickness = read_fraction_key(e, "cutter_thickness", "cutter_thickness_1d");
  p.use_the_same_cutter_thickness_for_all_materials =
      read_positive_flag(e, "use_the_same_cutter_thickness_for_all_materials", 1);
  p.minimal_useful_size = read_fraction_key(e, "minimal_useful_size", "minimal_useful_size_1d");
  p.waste_less_equal_to = read_fraction_key(e, "waste_less_equal_to", "waste_less_equal_to_1d");
  p.waste_greater_equal_to = read_fraction_key(e, "waste_greater_equal_to", "waste_greater_equal_to_1d");
  p.max_pieces_per_bar = read_int_element(e, "max_pieces_per_bar", 0);
  p.add_grinding_thickness_to_part_size = read_positive_flag(e, "add_grinding_thickness_to_part_size", 0);
  p.force_waste_to_fractional = read_positive_flag(e, "force_waste_to_fractional", 1);
  p.use_global_rotation_for_all_materials = read_positive_flag(e, "use_global_rotation_for_all_materials", 0);
  // The three rotation flags default to 1, so a file without them allows all three.
  p.ox_rotation_allowed = read_positive_flag(e, "ox_rotation_allowed", 1);
  p.oy_rotation_allowed = read_positive_flag(e, "oy_rotation_allowed", 1);
  p.oz_rotation_allowed = read_positive_flag(e, "oz_rotation_allowed", 1);
  p.num_threads = read_int_element(e, "num_threads", 2);
}

// Adding a shared key such as num_threads would make a flat file meant for rectangular work alone
// overwrite the linear settings as well.
bool holds_linear_keys(const pugi::xml_node& e)
{
  // Only the keys an older flat file holds for the bar optimiser alone; the
  // shared unsuffixed keys belong to the rectangular section's detection.
  return holds_any_key(e, {"optimization_type", "cutter_thickness_1d", "minimal_useful_size_1d", "waste_less_equal_to",
                           "waste_less_equal_to_1d", "waste_greater_equal_to", "waste_greater_equal_to_1d",
                           "max_pieces_per_bar", "use_global_rotation_for_all_materials", "ox_rotation_allowed",
                           "oy_rotation_allowed", "oz_rotation_allowed"});
}

}  // namespace

// The three flags choose which sections are written. A section left out is not reset on reading:
// in a file saved with linear alone, the element itself holds just price_per_what and
// round_to_fractional_index, which neither detection list names, so the rectangular settings stay
// as they were.
bool write_technical_parameters(const t_technical_parameters& parameters, pugi::xml_node element, bool linear,
                                bool rectangular, bool true_shape)
{
  append_int_element(element, "price_per_what", parameters.price_per_what);
  append_int_element(element, "round_to_fractional_index", parameters.round_to_fractional_index);
  if (rectangular)
    write_rectangular(parameters.rectangular, element.append_child("rectangular"));
  if (linear)
    write_linear(parameters.linear, element.append_child("linear"));
  if (true_shape) {
    write_nesting_parameters(parameters.true_shape, element.append_child("true_shape"));
    // The dxf settings have no flag of their own and are written along with the true_shape
    // section.
    pugi::xml_node dxf = element.append_child("dxf");
    append_double_element(dxf, "linking_distance", parameters.dxf.linking_distance);
    append_int_element(dxf, "allow_mix_layers", parameters.dxf.allow_mix_layers);
  }
  return true;
}

bool read_technical_parameters(t_technical_parameters& parameters, const pugi::xml_node& element,
                               t_invalid_value* invalid)
{
  t_invalid_value found;
  // Runs before the first assignment, so a refused element leaves parameters untouched. The caller
  // learns which value was refused only if it passed a non-null invalid.
  if (!check_technical_parameters_element(element, found)) {
    if (invalid != nullptr)
      *invalid = found;
    return false;
  }
  // These two are assigned on every successful read, falling back to 0 and 3 when their keys are
  // missing.
  parameters.price_per_what = read_int_element(element, "price_per_what", 0);
  parameters.round_to_fractional_index = read_int_element(element, "round_to_fractional_index", 3);
  // A child section goes before flat keys; when it exists, keys lying directly on the element are
  // not read for this optimiser.
  if (const pugi::xml_node rectangular = element.child("rectangular"))
    read_rectangular(parameters.rectangular, rectangular);
  else if (holds_rectangular_keys(element))
    read_rectangular(parameters.rectangular, element);
  // Decided apart from the rectangular section, so one flat element can feed both. With
  // random_seed and max_pieces_per_bar on it, each reader takes the seed; with random_seed alone,
  // the linear settings stay unchanged.
  if (const pugi::xml_node linear = element.child("linear"))
    read_linear(parameters.linear, linear);
  else if (holds_linear_keys(element))
    read_linear(parameters.linear, element);
  // There is no flat fallback here: without the child element the nesting settings stay as they
  // are.
  if (const pugi::xml_node true_shape = element.child("true_shape"))
    read_nesting_parameters(parameters.true_shape, true_shape);
  // Read even when there is no true_shape section. An empty dxf element sets the distance to 0.01
  // and the flag to 1.
  if (const pugi::xml_node dxf = element.child("dxf")) {
    parameters.dxf.linking_distance = read_double_element(dxf, "linking_distance", 0.01);
    parameters.dxf.allow_mix_layers = read_positive_flag(dxf, "allow_mix_layers", 1);
  }
  return true;
}

bool save_technical_parameters_file(const t_technical_parameters& parameters, const std::string& path, bool linear,
                                    bool rectangular, bool true_shape)
{
  pugi::xml_document document;
  // The result can be ignored because write_technical_parameters returns true on every path. The
  // data and technical_parameters levels must match those that load_technical_parameters_file
  // looks up.
  write_technical_parameters(parameters, document.append_child("data").append_child("technical_parameters"), linear,
                             rectangular, true_shape);
  return save_xml_document_atomically(document, path);
}

bool load_technical_parameters_file(t_technical_parameters& parameters, const std::string& path)
{
  pugi::xml_document document;
  // The whitespace flag keeps text made only of spaces when it is an element's sole content, while
  // the indentation between elements is still dropped.
  if (!load_xml_file(document, path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single))
    return false;
  // A missing data element gives a null node whose child is null too, so the single test below
  // covers both levels.
  const pugi::xml_node element = document.child("data").child("technical_parameters");
  if (!element)
    return false;
  // No record for an invalid value is passed, so the caller sees the same false for an unreadable
  // file, a missing element and a refused value. In all three cases parameters keeps its contents.
  return read_technical_parameters(parameters, element);
}
