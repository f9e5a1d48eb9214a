/*
 * Checks the nesting parameters from four sides: their starting values, their XML form, how the
 * reader treats odd or absent elements, and the cutter offset worked out from them. Tests start
 * from defaults(), change some fields and pass them through an in-memory pugixml document.
 * read_from() and written_keys_and_texts() each cover one direction, while the round trip writes
 * and reads the same section. One test switches the process-wide numeric locale and has to put it
 * back before it ends.
 */
#include "engines/nesting_parameters/nesting_parameters.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

t_nesting_parameters defaults()
{
  t_nesting_parameters parameters;
  init_nesting_parameters(parameters);
  return parameters;
}

// Reads `body` (children of a "true_shape" element) into `parameters`.
void read_from(const std::string& body, t_nesting_parameters& parameters)
{
  pugi::xml_document document;
  // A failed ASSERT returns from this helper only; the calling test goes on with `parameters`
  // unread. `body` is pasted in unescaped, so it must be well-formed XML.
  ASSERT_TRUE(document.load_string(("<true_shape>" + body + "</true_shape>").c_str()));
  // An empty `body` still gives an existing element without children, and the reader must report
  // success for that too.
  EXPECT_TRUE(read_nesting_parameters(parameters, document.child("true_shape")));
}

// Flattens the section to "name=text;" in document order, so one string comparison covers the
// keys, their order and the number formats. It returns a value, which rules out ASSERT macros
// here.
std::string written_keys_and_texts(const t_nesting_parameters& parameters)
{
  pugi::xml_document document;
  pugi::xml_node section = document.append_child("true_shape");
  EXPECT_TRUE(write_nesting_parameters(parameters, section));
  std::string out;
  for (pugi::xml_node child : section.children())
    out += std::string(child.name()) + "=" + child.text().get() + ";";
  return out;
}

TEST(NestingParameters, DefaultsAndReset)
{
  t_nesting_parameters parameters = defaults();
  EXPECT_EQ(parameters.optimization_level, 1);
  EXPECT_DOUBLE_EQ(parameters.precision, 1e-6);
  EXPECT_DOUBLE_EQ(parameters.offset_tolerance, 0.1);
  EXPECT_DOUBLE_EQ(parameters.cutter_diameter, 0.0);
  EXPECT_EQ(parameters.rotation_center, 1);
  EXPECT_DOUBLE_EQ(parameters.resolution, 1.0);
  EXPECT_EQ(parameters.starting_corner, 0);
  EXPECT_EQ(parameters.starting_direction, 0);
  EXPECT_EQ(parameters.cutter_type, 0);
  EXPECT_EQ(parameters.random_seed, 0);
  EXPECT_EQ(parameters.allow_part_in_part, 1);
  EXPECT_EQ(parameters.num_threads, 4);

  // All three values differ from the defaults, so a field that the reset skipped would show.
  parameters.optimization_level = 77;
  parameters.num_threads = 9;
  parameters.offset_tolerance = 3.0;
  reset_nesting_parameters(parameters);
  EXPECT_EQ(parameters.optimization_level, 1);
  EXPECT_EQ(parameters.num_threads, 4);
  EXPECT_DOUBLE_EQ(parameters.offset_tolerance, 0.1);
}

TEST(NestingParameters, WritesEveryKeyInOrderWithFixedFormats)
{
  // The comparison is exact, so an additional key such as offset_tolerance would fail it. Reals
  // carry six decimals: 1e-6 comes out as 0.000001, the smallest step this text can hold.
  EXPECT_EQ(written_keys_and_texts(defaults()),
            "optimization_level=1;rotation_center=1;starting_corner=0;starting_direction=0;cutter_type=0;"
            "precision=0.000001;resolution=1.000000;cutter_diameter=0.000000;random_seed=0;"
            "allow_part_in_part=1;num_threads=4;");
}

// A decimal-comma locale must not leak into the file, in either direction.
TEST(NestingParameters, NumbersIgnoreTheProcessLocale)
{
  // A null locale only queries the current one. The returned text may be overwritten by the next
  // setlocale call, hence the copy into `saved`.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  // The second locale is tried only if the first is not installed. If both fail, the locale stays
  // as it was and the checks still run.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "ro_RO.UTF-8");

  t_nesting_parameters parameters = defaults();
  parameters.resolution = 2.5;
  parameters.cutter_diameter = 0.125;
  std::string written = written_keys_and_texts(parameters);
  // Formatting that followed a decimal-comma locale would give 2,500000 here.
  EXPECT_NE(written.find("resolution=2.500000;"), std::string::npos) << written;

  t_nesting_parameters read = defaults();
  // Parsing that followed such a locale would stop at the point and read 0.75 as 0 and 1.5 as 1.
  read_from("<resolution>0.75</resolution><cutter_diameter>1.5</cutter_diameter>", read);
  EXPECT_DOUBLE_EQ(read.resolution, 0.75);
  EXPECT_DOUBLE_EQ(read.cutter_diameter, 1.5);

  // The checks above are EXPECTs, so this line is reached even when they fail; an ASSERT in this
  // body could leave the locale switched for later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched)
    GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under the current one only";
}

TEST(NestingParameters, RoundTripKeepsEveryStoredField)
{
  t_nesting_parameters parameters = defaults();
  // Each value set here differs from its default, so a key lost on either side shows up. The reals
  // fit in six decimals (2e-5 is written as 0.000020), so they come back without rounding loss.
  parameters.optimization_level = 42;
  parameters.precision = 2e-5;
  parameters.cutter_diameter = 2.25;
  parameters.rotation_center = 0;
  parameters.resolution = 0.5;
  parameters.starting_corner = 3;
  parameters.starting_direction = 1;
  parameters.cutter_type = 1;
  parameters.random_seed = -17;
  parameters.allow_part_in_part = 0;
  parameters.num_threads = 8;

  pugi::xml_document document;
  pugi::xml_node section = document.append_child("true_shape");
  write_nesting_parameters(parameters, section);
  t_nesting_parameters read = defaults();
  read.offset_tolerance = 0.7;  // not stored: the read must leave it alone
  read_nesting_parameters(read, section);

  EXPECT_EQ(read.optimization_level, 42);
  EXPECT_DOUBLE_EQ(read.precision, 2e-5);
  EXPECT_DOUBLE_EQ(read.cutter_diameter, 2.25);
  EXPECT_EQ(read.rotation_center, 0);
  EXPECT_DOUBLE_EQ(read.resolution, 0.5);
  EXPECT_EQ(read.starting_corner, 3);
  EXPECT_EQ(read.starting_direction, 1);
  EXPECT_EQ(read.cutter_type, 1);
  EXPECT_EQ(read.random_seed, -17);
  EXPECT_EQ(read.allow_part_in_part, 0);
  EXPECT_EQ(read.num_threads, 8);
  EXPECT_DOUBLE_EQ(read.offset_tolerance, 0.7);
}

TEST(NestingParameters, ReaderRulesPerKey)
{
  struct t_case {
    const char* name;
    const char* body;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    void (*check)(const t_nesting_parameters&);
  };
  // Absent and empty elements differ: a missing starting_corner gives 0, an empty one leaves the
  // caller's value. A missing thread count gives 2, not the 4 that defaults() sets. A level too
  // large for 32 bits is clamped to 2147483647 instead of wrapping.
  const t_case cases[] = {
      {"missing thread count reads as two", "", [](const t_nesting_parameters& p) { EXPECT_EQ(p.num_threads, 2); }},
      {"zero threads read as two", "<num_threads>0</num_threads>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.num_threads, 2); }},
      {"negative threads read as two", "<num_threads>-3</num_threads>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.num_threads, 2); }},
      {"eight threads", "<num_threads>8</num_threads>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.num_threads, 8); }},
      {"first digit only", "<rotation_center>12</rotation_center>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.rotation_center, 1); }},
      {"empty corner keeps the value", "<starting_corner></starting_corner>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.starting_corner, 2); }},
      {"missing corner reads as 0", "", [](const t_nesting_parameters& p) { EXPECT_EQ(p.starting_corner, 0); }},
      {"part in part 0", "<allow_part_in_part>0</allow_part_in_part>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.allow_part_in_part, 0); }},
      {"part in part 5 is on", "<allow_part_in_part>5</allow_part_in_part>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.allow_part_in_part, 1); }},
      {"missing part in part is on", "", [](const t_nesting_parameters& p) { EXPECT_EQ(p.allow_part_in_part, 1); }},
      {"missing reals take their defaults", "",
       [](const t_nesting_parameters& p) {
         EXPECT_DOUBLE_EQ(p.resolution, 1.0);
         EXPECT_DOUBLE_EQ(p.precision, 1e-6);
         EXPECT_DOUBLE_EQ(p.cutter_diameter, 0.0);
         EXPECT_EQ(p.optimization_level, new_project_nesting_level);
         EXPECT_EQ(p.rotation_center, 1);
       }},
      {"text that is no number reads as 0", "<optimization_level>abc</optimization_level><resolution>x</resolution>",
       [](const t_nesting_parameters& p) {
         // Text that is present but unreadable does not fall back to the default: both fields
         // start at 1 and must end at 0.
         EXPECT_EQ(p.optimization_level, 0);
         EXPECT_DOUBLE_EQ(p.resolution, 0.0);
       }},
      {"leading number of a longer text",
       "<optimization_level> +12abc</optimization_level><precision>2e-5mm</precision>",
       [](const t_nesting_parameters& p) {
         // The leading space and plus sign are skipped and parsing stops at the first letter that
         // cannot continue the number, leaving 12; the exponent in 2e-5mm still counts.
         EXPECT_EQ(p.optimization_level, 12);
         EXPECT_DOUBLE_EQ(p.precision, 2e-5);
       }},
      {"infinite and undefined reals read as 0", "<resolution>inf</resolution><cutter_diameter>nan</cutter_diameter>",
       [](const t_nesting_parameters& p) {
         EXPECT_DOUBLE_EQ(p.resolution, 0.0);
         EXPECT_DOUBLE_EQ(p.cutter_diameter, 0.0);
       }},
      {"huge level saturates", "<optimization_level>99999999999999999999999</optimization_level>",
       [](const t_nesting_parameters& p) { EXPECT_EQ(p.optimization_level, 2147483647); }},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_nesting_parameters parameters = defaults();
    // 2 is neither the default nor the value for a missing element, so "kept" (2) and "missing"
    // (0) can be told apart.
    parameters.starting_corner = 2;
    read_from(c.body, parameters);
    c.check(parameters);
  }
}

TEST(NestingParameters, CutterOffset)
{
  struct t_case {
    const char* name;
    uint8_t type;
    double diameter;
    double resolution;
    double expected;
  };
  // Type 1 rounds up to a multiple of the resolution: 0.3 / 0.25 = 1.2 rows becomes 2 rows, so
  // 0.5. A diameter of 3.0000001 exceeds 3 rows by less than the precision and stays at 3 instead
  // of going to 4. Negative diameters become 0 before any rounding; -2.5 does not give -2.
  const t_case cases[] = {
      {"type 0 is exact", 0, 2.5, 1.0, 2.5},
      {"type 1 rounds up to whole rows", 1, 2.5, 1.0, 3.0},
      {"type 1 keeps an exact multiple", 1, 3.0, 1.0, 3.0},
      {"type 1 within the precision of a multiple", 1, 3.0 + 1e-7, 1.0, 3.0},
      {"type 1 with fine rows", 1, 0.3, 0.25, 0.5},
      {"type 1 with nothing to offset", 1, 0.0, 1.0, 0.0},
      {"negative diameter counts as 0 (type 0)", 0, -1.0, 1.0, 0.0},
      {"negative diameter counts as 0 (type 1)", 1, -2.5, 1.0, 0.0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The precision stays at its default of 1e-6, which the near-multiple case with its excess of
    // 1e-7 depends on.
    t_nesting_parameters parameters = defaults();
    parameters.cutter_type = c.type;
    parameters.cutter_diameter = c.diameter;
    parameters.resolution = c.resolution;
    // The tolerance is far below 1e-7, so returning 3.0000001 unrounded would fail the
    // near-multiple case.
    EXPECT_NEAR(nesting_cutter_offset(parameters), c.expected, 1e-12);
  }
}

}  // namespace
