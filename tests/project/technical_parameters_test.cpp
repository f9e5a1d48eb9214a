/*
 * Checks that the cutting and nesting settings survive being written to XML and read back, and
 * what the reader does when keys, sections or whole files are absent or damaged. Two helpers carry
 * the full comparisons: one builds a record of distinctive values, the other compares two records
 * field by field, so a round trip is build, save, load, compare. Tests that need finer control
 * build the XML in memory with pugixml and call the element-level read and write functions
 * directly. No records or documents are shared between tests, so they can run in any order.
 */
#include "project/technical_parameters.h"

#include "support/project_numeric_locale.h"
#include "project_test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Every stored field set away from its defaults (and away from 0/1 where
// the field allows it), with values that need more than six decimals.
t_technical_parameters non_default_parameters()
{
  // Starts from the defaults, so a field that is not set below would compare equal even if it
  // never reached the file. A new stored field has to be added here and in expect_equal for the
  // round trip to notice its loss.
  t_technical_parameters p;
  p.price_per_what = 1;
  p.round_to_fractional_index = 4;
  t_rectangular_parameters& r = p.rectangular;
  r.cutter_thickness = mixed(0, 1, 8);
  r.use_the_same_cutter_thickness_for_all_materials = 0;
  r.minimal_break_width = mixed(2.5);
  r.minimal_break_length_2d = mixed(3, 1, 4);
  r.optimization_level = 7;
  r.cut_all_strips_first = 1;
  r.first_direction_multi_stages = 2;
  r.size_tolerance = mixed(0.0625);
  r.maximal_cut_length = mixed(2800);
  r.minimal_useful_size = mixed(150);
  r.number_of_stages = 5;
  r.only_pieces_of_the_same_size_in_a_strip = 1;
  r.single_piece_strips = 1;
  r.waste_type = 3;
  // Six fixed decimals would turn this into 0.000000. The round trip test also looks for this
  // value's exact text in the file, so the two must change together.
  r.precision = 1e-7;
  r.num_threads = 6;
  r.which_optimization_engine = 2;
  r.max_digits_after_comma = 4;
  r.force_waste_to_fractional = 0;
  r.subtract_band_thickness_from_part_size = 1;
  r.add_grinding_thickness_to_part_size = 1;
  r.edge_band_tollerance = mixed(0.2);
  r.trim_everything_from_beginning = 1;
  r.random_seed = 12345;
  t_linear_parameters& l = p.linear;
  l.optimization_level = 9;
  l.cutter_thickness = mixed(4.2);
  l.use_the_same_cutter_thickness_for_all_materials = 0;
  l.max_pieces_per_bar = 11;
  l.minimal_useful_size = mixed(300);
  l.waste_less_equal_to = mixed(10, 1, 2);
  l.waste_greater_equal_to = mixed(500);
  // Ten decimals: cut to six it would read back as 0.000123 and fail the exact comparison. It also
  // begins with "0.", which the search for a decimal comma in the saved text relies on.
  l.precision = 0.0001234567;
  l.add_grinding_thickness_to_part_size = 1;
  l.force_waste_to_fractional = 0;
  l.optimization_type = 2;
  l.random_seed = 77;
  l.ox_rotation_allowed = 0;
  l.oy_rotation_allowed = 0;
  l.oz_rotation_allowed = 0;
  l.use_global_rotation_for_all_materials = 1;
  l.num_threads = 3;
  t_nesting_parameters& n = p.true_shape;
  n.optimization_level = 4;
  n.precision = 1e-5;
  n.cutter_diameter = 2.75;
  n.rotation_center = 0;
  n.resolution = 0.5;
  n.starting_corner = 2;
  n.starting_direction = 1;
  n.cutter_type = 1;
  n.random_seed = 99;
  n.allow_part_in_part = 0;
  n.num_threads = 8;
  p.dxf.allow_mix_layers = 0;
  p.dxf.linking_distance = 0.0375;
  return p;
}

// Uses EXPECT rather than ASSERT throughout, so one run lists each field that differs instead of
// stopping at the first. The result is the same whichever record comes first, but a failure
// message prints the first one's value first.
void expect_equal(const t_technical_parameters& a, const t_technical_parameters& b)
{
  EXPECT_EQ(a.price_per_what, b.price_per_what);
  EXPECT_EQ(a.round_to_fractional_index, b.round_to_fractional_index);
  const t_rectangular_parameters& r = a.rectangular;
  const t_rectangular_parameters& s = b.rectangular;
  // Fractions go through fraction_equals and not EXPECT_EQ, here and for the other measures of
  // both sections, so a failure names the field but prints no values.
  EXPECT_TRUE(fraction_equals(r.cutter_thickness, s.cutter_thickness));
  EXPECT_EQ(r.use_the_same_cutter_thickness_for_all_materials, s.use_the_same_cutter_thickness_for_all_materials);
  EXPECT_TRUE(fraction_equals(r.minimal_break_width, s.minimal_break_width));
  EXPECT_TRUE(fraction_equals(r.minimal_break_length_2d, s.minimal_break_length_2d));
  EXPECT_EQ(r.optimization_level, s.optimization_level);
  EXPECT_EQ(r.cut_all_strips_first, s.cut_all_strips_first);
  EXPECT_EQ(r.first_direction_multi_stages, s.first_direction_multi_stages);
  EXPECT_TRUE(fraction_equals(r.size_tolerance, s.size_tolerance));
  EXPECT_TRUE(fraction_equals(r.maximal_cut_length, s.maximal_cut_length));
  EXPECT_TRUE(fraction_equals(r.minimal_useful_size, s.minimal_useful_size));
  EXPECT_EQ(r.number_of_stages, s.number_of_stages);
  EXPECT_EQ(r.only_pieces_of_the_same_size_in_a_strip, s.only_pieces_of_the_same_size_in_a_strip);
  EXPECT_EQ(r.single_piece_strips, s.single_piece_strips);
  EXPECT_EQ(r.waste_type, s.waste_type);
  // Compared exactly, without a tolerance: the text in the file must carry enough digits to give
  // back the very same double.
  EXPECT_EQ(r.precision, s.precision);
  EXPECT_EQ(r.num_threads, s.num_threads);
  EXPECT_EQ(r.which_optimization_engine, s.which_optimization_engine);
  EXPECT_EQ(r.max_digits_after_comma, s.max_digits_after_comma);
  EXPECT_EQ(r.force_waste_to_fractional, s.force_waste_to_fractional);
  EXPECT_EQ(r.subtract_band_thickness_from_part_size, s.subtract_band_thickness_from_part_size);
  EXPECT_EQ(r.add_grinding_thickness_to_part_size, s.add_grinding_thickness_to_part_size);
  EXPECT_TRUE(fraction_equals(r.edge_band_tollerance, s.edge_band_tollerance));
  EXPECT_EQ(r.trim_everything_from_beginning, s.trim_everything_from_beginning);
  EXPECT_EQ(r.random_seed, s.random_seed);
  const t_linear_parameters& l = a.linear;
  const t_linear_parameters& m = b.linear;
  EXPECT_EQ(l.optimization_level, m.optimization_level);
  EXPECT_TRUE(fraction_equals(l.cutter_thickness, m.cutter_thickness));
  EXPECT_EQ(l.use_the_same_cutter_thickness_for_all_materials, m.use_the_same_cutter_thickness_for_all_materials);
  EXPECT_EQ(l.max_pieces_per_bar, m.max_pieces_per_bar);
  EXPECT_TRUE(fraction_equals(l.minimal_useful_size, m.minimal_useful_size));
  EXPECT_TRUE(fraction_equals(l.waste_less_equal_to, m.waste_less_equal_to));
  EXPECT_TRUE(fraction_equals(l.waste_greater_equal_to, m.waste_greater_equal_to));
  EXPECT_EQ(l.precision, m.precision);
  EXPECT_EQ(l.add_grinding_thickness_to_part_size, m.add_grinding_thickness_to_part_size);
  EXPECT_EQ(l.force_waste_to_fractional, m.force_waste_to_fractional);
  EXPECT_EQ(l.optimization_type, m.optimization_type);
  EXPECT_EQ(l.random_seed, m.random_seed);
  EXPECT_EQ(l.ox_rotation_allowed, m.ox_rotation_allowed);
  EXPECT_EQ(l.oy_rotation_allowed, m.oy_rotation_allowed);
  EXPECT_EQ(l.oz_rotation_allowed, m.oz_rotation_allowed);
  EXPECT_EQ(l.use_global_rotation_for_all_materials, m.use_global_rotation_for_all_materials);
  EXPECT_EQ(l.num_threads, m.num_threads);
  const t_nesting_parameters& n = a.true_shape;
  const t_nesting_parameters& o = b.true_shape;
  EXPECT_EQ(n.optimization_level, o.optimization_level);
  // EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place, so these three
  // nesting values are held less strictly than the two precisions above and the linking distance
  // below.
  EXPECT_DOUBLE_EQ(n.precision, o.precision);
  EXPECT_DOUBLE_EQ(n.cutter_diameter, o.cutter_diameter);
  EXPECT_EQ(n.rotation_center, o.rotation_center);
  EXPECT_DOUBLE_EQ(n.resolution, o.resolution);
  EXPECT_EQ(n.starting_corner, o.starting_corner);
  EXPECT_EQ(n.starting_direction, o.starting_direction);
  EXPECT_EQ(n.cutter_type, o.cutter_type);
  EXPECT_EQ(n.random_seed, o.random_seed);
  EXPECT_EQ(n.allow_part_in_part, o.allow_part_in_part);
  EXPECT_EQ(n.num_threads, o.num_threads);
  EXPECT_EQ(a.dxf.allow_mix_layers, b.dxf.allow_mix_layers);
  EXPECT_EQ(a.dxf.linking_distance, b.dxf.linking_distance);
}

// The file format must not follow the user's locale. Both directions run under a decimal comma,
// because a writer and a reader that both used the comma would agree with each other and still
// produce a file that other machines misread; hence the look at the raw text between save and
// load.
TEST(TechnicalParameters, FileRoundTripKeepsEveryFieldUnderADecimalCommaLocale)
{
  // Has to exist before the save and last until after the load. It needs a name, since an unnamed
  // object would be destroyed at the end of its own line.
  t_scoped_decimal_comma_locale comma;
  // Without such a locale the test would prove nothing, so it is reported as skipped and not as
  // passed.
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale available";
  const t_technical_parameters written = non_default_parameters();
  t_temporary_path file("technical.xml");
  // ASSERT, because the text search and the load below mean nothing without a file.
  ASSERT_TRUE(save_technical_parameters_file(written, file.path(), true, true, true));
  const std::string content = read_whole_file(file.path());
  // Pins the written form of 1e-7, with its exponent of two digits, and prints the whole file if
  // it is not found.
  EXPECT_NE(content.find("<precision>1e-07</precision>"), std::string::npos) << content;
  // With a comma, the linear precision 0.0001234567 would appear as "0,0001234567" and be found by
  // this search.
  EXPECT_EQ(content.find("0,"), std::string::npos) << "a decimal comma reached the file";

  // Begins with defaults, so the distinctive values can have come from nowhere but the file.
  t_technical_parameters read;
  ASSERT_TRUE(load_technical_parameters_file(read, file.path()));
  expect_equal(read, written);
}

// A section that is absent as a whole leaves its part of the record alone. The next test covers
// the other case, a section that is present but lacks keys, where the reader fills in defaults.
TEST(TechnicalParameters, MissingSectionsKeepTheirValues)
{
  // Saved the way the program saves "technical.xml" at exit: no bar section.
  const t_technical_parameters written = non_default_parameters();
  pugi::xml_document document;
  pugi::xml_node element = document.append_child("technical_parameters");
  // The third flag decides about the true_shape section: it is false here and the section is
  // absent, while the level test further down passes true and reads the section back.
  write_technical_parameters(written, element, false, true, false);
  // A missing child is a null node in pugixml, which converts to false.
  EXPECT_FALSE(element.child("linear"));
  EXPECT_FALSE(element.child("true_shape"));

  t_technical_parameters read = non_default_parameters();
  // 55 and 13 differ from the 9 and 8 in the written record, so the checks can tell a kept value
  // from one that leaked in from the written record.
  read.linear.optimization_level = 55;
  read.true_shape.num_threads = 13;
  read_technical_parameters(read, element);
  EXPECT_EQ(read.linear.optimization_level, 55);  // untouched, not reset to the missing-key 1
  EXPECT_EQ(read.true_shape.num_threads, 13);
  EXPECT_EQ(read.dxf.linking_distance, written.dxf.linking_distance);
  EXPECT_EQ(read.rectangular.number_of_stages, 5);
}

// Two empty sections are enough to make the reader apply its defaults to them. The second half
// then puts a series of texts into one key and checks both the return value and the field.
TEST(TechnicalParameters, MissingKeysOfAPresentSectionGetTheirReadDefaults)
{
  pugi::xml_document document;
  pugi::xml_node element = document.append_child("technical_parameters");
  // A pugixml node is a light handle into the document, so the children changed through it later
  // are seen by the reader through element.
  pugi::xml_node rectangular = element.append_child("rectangular");
  element.append_child("linear");
  // This one record serves the whole test. The cases at the end depend on it keeping the number of
  // stages from one read to the next.
  t_technical_parameters read;
  read_technical_parameters(read, element);
  EXPECT_EQ(read.rectangular.optimization_level, 1);
  EXPECT_EQ(read.rectangular.max_digits_after_comma, 1);
  EXPECT_EQ(read.rectangular.number_of_stages, 3);
  EXPECT_EQ(read.linear.optimization_level, 1);
  EXPECT_DOUBLE_EQ(read.linear.precision, 0.001);
  EXPECT_EQ(read.linear.num_threads, 2);
  // These two keys sit directly in the root element and are missing as well, so they get their own
  // read defaults, 0 and 3.
  EXPECT_EQ(read.price_per_what, 0);
  EXPECT_EQ(read.round_to_fractional_index, 3);

  // A text that is no whole number is refused and changes nothing.
  struct t_stages_case {
    // Given to the key as text, so that words and numbers too large for an int can be tried.
    const char* text;
    // The value the record must hold after the read, whether it was taken from the text or left
    // from the case before.
    int stages;
    // The expected return value of the read as a whole.
    bool read;
  };
  // The order matters. "0" and "-4" are raised to 1 and still count as read, "6" is stored as it
  // is, and the last two are refused, so their expected 6 is what the third case left behind. The
  // first entry names its type because the list takes its element type from there; the others can
  // then be plain braces.
  for (const t_stages_case c :
       {t_stages_case{"0", 1, true}, {"-4", 1, true}, {"6", 6, true}, {"abc", 6, false}, {"99999999999", 6, false}}) {
    SCOPED_TRACE(c.text);
    // The old element has to go first: a second one of the same name would come after it, and a
    // lookup by name finds the first. On the first pass there is nothing to remove, which does no
    // harm.
    rectangular.remove_child("number_of_stages");
    rectangular.append_child("number_of_stages").text().set(c.text);
    EXPECT_EQ(read_technical_parameters(read, element), c.read);
    EXPECT_EQ(read.rectangular.number_of_stages, c.stages);
  }
}

// A new project nests at the level meant for it, and so does a file whose
// true-shape section lacks the key; a level a file holds is kept as it is,
// the lowest and the new project's neighbours included, through a save.
TEST(TechnicalParameters, TrueShapeLevelOfANewProjectAndOfAFile)
{
  const t_technical_parameters fresh;
  EXPECT_EQ(fresh.true_shape.optimization_level, new_project_nesting_level);
  // Keeps the level distinct from the 1 that the other two sections fall back to. It also means
  // that one level below it, used as a case further down, is still at least 1.
  EXPECT_GT(new_project_nesting_level, 1);

  pugi::xml_document document;
  pugi::xml_node element = document.append_child("technical_parameters");
  // The section is present and holds another key, so what is tested is the missing level and not a
  // missing section.
  element.append_child("true_shape").append_child("num_threads").text().set("3");
  t_technical_parameters read;
  // A value the reader must replace. If 7 survived, the level would have been left alone as in an
  // absent section.
  read.true_shape.optimization_level = 7;
  read_technical_parameters(read, element);
  EXPECT_EQ(read.true_shape.optimization_level, new_project_nesting_level);
  EXPECT_EQ(read.true_shape.num_threads, 3);

  for (const int32_t stored : {1, new_project_nesting_level - 1, new_project_nesting_level + 1, 100, 200}) {
    SCOPED_TRACE(stored);
    t_technical_parameters written;
    written.true_shape.optimization_level = stored;
    pugi::xml_document saved;
    pugi::xml_node section = saved.append_child("technical_parameters");
    write_technical_parameters(written, section, false, true, true);
    // Starts at the new project's level. The first three stored levels all differ from that, so
    // one that was not read back would show.
    t_technical_parameters loaded;
    read_technical_parameters(loaded, section);
    EXPECT_EQ(loaded.true_shape.optimization_level, stored);
  }
}

// In the older layout the keys stand directly below the root. A suffix of _2d feeds the
// rectangular section and _1d the linear one, while optimization_level has no suffix and goes to
// both, so one 20 is expected twice.
TEST(TechnicalParameters, OlderFlatFilesFeedBothSectionsFromTheirSuffixedKeys)
{
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(
      "<technical_parameters><cutter_thickness_2d>3</cutter_thickness_2d>"
      "<cutter_thickness_1d>4</cutter_thickness_1d><minimal_useful_size_2d>100</minimal_useful_size_2d>"
      "<waste_less_equal_to_1d>7 1/2</waste_less_equal_to_1d><optimization_level>20</optimization_level>"
      "</technical_parameters>"));
  t_technical_parameters read;
  read_technical_parameters(read, document.child("technical_parameters"));
  EXPECT_DOUBLE_EQ(read.rectangular.cutter_thickness.to_double(), 3);
  EXPECT_DOUBLE_EQ(read.linear.cutter_thickness.to_double(), 4);
  EXPECT_DOUBLE_EQ(read.rectangular.minimal_useful_size.to_double(), 100);
  // A whole part and a fraction separated by a space add up: 7 + 1/2 = 7.5.
  EXPECT_DOUBLE_EQ(read.linear.waste_less_equal_to.to_double(), 7.5);
  EXPECT_EQ(read.rectangular.optimization_level, 20);
  EXPECT_EQ(read.linear.optimization_level, 20);
}

TEST(TechnicalParameters, DamagedOrMissingFilesFailAndLeaveTheRecord)
{
  t_temporary_path file("technical.xml");
  t_technical_parameters read = non_default_parameters();
  // Runs before anything has been written to the path, so this is the missing file.
  EXPECT_FALSE(load_technical_parameters_file(read, file.path()));
  // In turn: XML that is never closed, a proper document without the parameters element, a
  // different root, and an empty file.
  for (const char* content : {"<data><technical_parameters>", "<data></data>", "<other/>", ""}) {
    SCOPED_TRACE(content);
    write_whole_file(file.path(), content);
    EXPECT_FALSE(load_technical_parameters_file(read, file.path()));
  }
  // One comparison covers all five failed loads, because the record is not refilled between them
  // and a change made by any of them would still be there.
  expect_equal(read, non_default_parameters());
  // Saving into a folder that does not exist must report failure through the return value.
  EXPECT_FALSE(save_technical_parameters_file(read, "/nonexistent-folder/technical.xml", true, true, true));
}

}  // namespace
