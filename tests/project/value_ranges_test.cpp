// The numbers a project file may hold: every value the engines cannot
// handle is refused by the reader, naming the row and field, and the
// caller's records stay as they were.

#include "project/project_document.h"
#include "project/project_file.h"
#include "project/value_ranges.h"
#include "project_test_support.h"
#include "settings/project_header.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One project file and the outcome of loading it. Either part_row or parameters is left empty in
// each case, so a refusal can be traced to a single value.
struct t_project_case {
  // Shown in the trace when the case fails; it has no part in the file.
  const char* name;
  std::string part_row;    // the second row of the parts
  std::string parameters;  // the content of technical_parameters
  const char* refused;     // the expected error's end, or null when the file loads
};

// Wraps a case into a complete project. The first part and the stock row are always valid, which
// is why the errors in parts name row 2. The pieces are inserted as they are, without escaping, so
// they must be well-formed XML.
std::string project_text(const t_project_case& c)
{
  return "<data><parts><row><length>500</length><width>300</width></row>" + c.part_row +
         "</parts><stock><row><length>2000</length><width>1000</width><quantity>2</quantity></row></stock>"
         "<technical_parameters>" +
         c.parameters + "</technical_parameters></data>";
}

// Takes text and not numbers, so that values such as "nan", "1/0" or "2.0" reach the file exactly
// as written.
std::string part(const std::string& length, const std::string& width = "200", const std::string& quantity = "1")
{
  return "<row><length>" + length + "</length><width>" + width + "</width><quantity>" + quantity + "</quantity></row>";
}

// The corners are (0, 0), (100, 0) and (50, y). With y = 80 the area is 100 * 80 / 2 = 4000; with
// y = 0 all three lie on one line and enclose nothing.
std::string triangle_with_y(const std::string& y)
{
  return "<row><shape><main_shape><polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex>"
         "<vertex><x>100</x><y>0</y></vertex><vertex><x>50</x><y>" +
         y + "</y></vertex></polygon></main_shape></shape></row>";
}

// Without a bulge the element is left out altogether, so the edge that starts at this vertex is
// straight. A bulge of 1 makes it a half circle.
std::string vertex(int x, int y, const char* bulge = nullptr)
{
  std::string text = "<vertex><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y>";
  if (bulge != nullptr)
    text += std::string("<bulge>") + bulge + "</bulge>";
  return text + "</vertex>";
}

// A polygon element whose count says `announced`, whatever it holds.
std::string polygon(int announced, const std::string& vertices)
{
  // The count is written independently of the vertices, so a case can make the two disagree and
  // show that the reader goes by the vertices.
  return "<polygon><num_vertices>" + std::to_string(announced) + "</num_vertices>" + vertices + "</polygon>";
}

// A 100 x 100 square part with the given "hole" children.
std::string square_with_holes(const std::string& holes)
{
  // The count beside the holes stays 1 even when two are passed in. The case with a second hole
  // still expects an error for hole[2], so that hole must be examined in spite of the count.
  return "<row><shape><main_shape>" + polygon(4, vertex(0, 0) + vertex(100, 0) + vertex(100, 100) + vertex(0, 100)) +
         "</main_shape><holes><count>1</count>" + holes + "</holes></shape></row>";
}

// The row has neither length nor width; the contour is all that describes the part.
std::string outline(const std::string& polygon_element)
{
  return "<row><shape><main_shape>" + polygon_element + "</main_shape></shape></row>";
}

std::string true_shape(const std::string& key, const std::string& value)
{
  return "<true_shape><" + key + ">" + value + "</" + key + "></true_shape>";
}

// Each case is written to disk and loaded through the real reader into a project that already
// holds marker values. A good file must replace them; a bad one must leave them and report the
// same message in two ways, as error text and as a record of the refused value.
TEST(ValueRanges, ProjectReaderRefusesWhatTheEnginesCannotHandle)
{
  // Must come first, because the expected messages are compared as English text.
  load_texts_english();
  // Many cases sit in pairs around a limit. A length of 214748364 loads and 214748365 does not:
  // ten times the first still fits in a 32-bit integer (2147483640), ten times the second does not
  // (2147483650). A quantity may be 1000000 but not 1000001, and "2.0" is accepted as a whole
  // number while "1e3" is not. Two vertices normally enclose nothing, but with a bulge of 1 on
  // both they form a full circle of radius 50 and load.
  const t_project_case cases[] = {
      {"plain part", part("400"), "", nullptr},
      {"a bar has no width", part("400", "0"), "", nullptr},
      {"smallest kept length", part("0.00001"), "", nullptr},
      {"largest length", part("214748364"), "", nullptr},
      {"inch fraction", part("10 3/16"), "", nullptr},
      {"quantity written with a point", part("400", "200", "2.0"), "", nullptr},
      {"quantity at the cap", part("400", "200", "1000000"), "", nullptr},
      {"no quantity left", part("400", "200", "0"), "", nullptr},
      {"length not a number", part("nan"), "", "PIECES| Row 2| length: nan"},
      {"length infinite", part("inf"), "", "PIECES| Row 2| length: inf"},
      {"length divided by zero", part("1/0"), "", "PIECES| Row 2| length: 1/0"},
      {"length negative", part("-5"), "", "PIECES| Row 2| length: -5"},
      {"a row not filled in yet", part("0"), "", nullptr},
      {"length below what the file keeps", part("1e-9"), "", "PIECES| Row 2| length: 1e-9"},
      {"length a save would shrink", part("0.0000014"), "", "PIECES| Row 2| length: 0.0000014"},
      {"length beyond the integer scale", part("214748365"), "", "PIECES| Row 2| length: 214748365"},
      {"a row without a length yet", "<row><width>5</width></row>", "", nullptr},
      {"width negative", part("400", "-400"), "", "PIECES| Row 2| width: -400"},
      {"width below what the file keeps", part("400", "1e-9"), "", "PIECES| Row 2| width: 1e-9"},
      {"quantity with a fraction", part("400", "200", "2.5"), "", "PIECES| Row 2| quantity: 2.5"},
      {"quantity negative", part("400", "200", "-3"), "", "PIECES| Row 2| quantity: -3"},
      {"quantity beyond 32 bits", part("400", "200", "2147483648"), "", "PIECES| Row 2| quantity: 2147483648"},
      {"quantity above the cap", part("400", "200", "1000001"), "", "PIECES| Row 2| quantity: 1000001"},
      {"quantity a word", part("400", "200", "many"), "", "PIECES| Row 2| quantity: many"},
      {"quantity read otherwise than it reads", part("400", "200", "1e3"), "", "PIECES| Row 2| quantity: 1e3"},
      {"quantity without text keeps its default", part("400", "200", ""), "", nullptr},
      {"contour within the scale", triangle_with_y("80"), "", nullptr},
      {"contour vertex far away", triangle_with_y("1e308"), "",
       "PIECES| Row 2| shape/main_shape/polygon/vertex[3]/y: 1e308"},
      {"contour vertex beyond the scale", triangle_with_y("-3e8"), "",
       "PIECES| Row 2| shape/main_shape/polygon/vertex[3]/y: -3e8"},
      {"contour without area", triangle_with_y("0"), "",
       "PIECES| Row 2| shape/main_shape: A contour needs at least three corners that are not on one line"},
      // The vertices present make the contour, not the count beside them.
      {"hole announcing no vertices",
       square_with_holes("<hole>" + polygon(0, vertex(10, 10) + vertex(30, 10) + vertex(30, 30) + vertex(10, 30)) +
                         "</hole>"),
       "", nullptr},
      {"outline announcing too few vertices", outline(polygon(2, vertex(0, 0) + vertex(100, 0) + vertex(50, 80))), "",
       nullptr},
      {"circle drawn as two half arcs", outline(polygon(2, vertex(0, 0, "1") + vertex(100, 0, "1"))), "", nullptr},
      // Fewer than three corners enclose nothing.
      {"hole of two corners", square_with_holes("<hole>" + polygon(2, vertex(10, 10) + vertex(30, 20)) + "</hole>"), "",
       "PIECES| Row 2| shape/holes/hole[1]: A contour needs at least three corners that are not on one line"},
      {"hole of one vertex announcing none", square_with_holes("<hole>" + polygon(0, vertex(10, 10)) + "</hole>"), "",
       "PIECES| Row 2| shape/holes/hole[1]: A contour needs at least three corners that are not on one line"},
      {"hole without a contour", square_with_holes("<hole/>"), "",
       "PIECES| Row 2| shape/holes/hole[1]: A contour needs at least three corners that are not on one line"},
      {"second hole of no corners",
       square_with_holes("<hole><circle><center_x>50</center_x><center_y>50</center_y><radius>5</radius></circle>"
                         "</hole><hole>" +
                         polygon(0, "") + "</hole>"),
       "", "PIECES| Row 2| shape/holes/hole[2]: A contour needs at least three corners that are not on one line"},
      {"outline of two corners", outline(polygon(2, vertex(0, 0) + vertex(100, 50))), "",
       "PIECES| Row 2| shape/main_shape: A contour needs at least three corners that are not on one line"},
      {"rotation step beyond a turn", "<row><length>4</length><rotation_step>1e300</rotation_step></row>", "",
       "PIECES| Row 2| rotation_step: 1e300"},
      {"grinding negative", "<row><length>4</length><grinding><top_thick>-1</top_thick></grinding></row>", "",
       "PIECES| Row 2| grinding/top_thick: -1"},
      {"resolution fine", "", true_shape("resolution", "0.001"), nullptr},
      {"resolution zero", "", true_shape("resolution", "0"), "technical_parameters/true_shape| resolution: 0"},
      {"resolution negative", "", true_shape("resolution", "-1"), "technical_parameters/true_shape| resolution: -1"},
      {"resolution not a number", "", true_shape("resolution", "nan"),
       "technical_parameters/true_shape| resolution: nan"},
      {"cutter diameter huge", "", true_shape("cutter_diameter", "1e308"),
       "technical_parameters/true_shape| cutter_diameter: 1e308"},
      {"cutter diameter negative", "", true_shape("cutter_diameter", "-2"),
       "technical_parameters/true_shape| cutter_diameter: -2"},
      {"a million threads", "", true_shape("num_threads", "1000000"),
       "technical_parameters/true_shape| num_threads: 1000000"},
      {"level zero", "", "<rectangular><optimization_level>0</optimization_level></rectangular>",
       "technical_parameters/rectangular| optimization_level: 0"},
      {"precision negative", "", "<linear><precision>-0.1</precision></linear>",
       "technical_parameters/linear| precision: -0.1"},
      {"older flat keys", "", "<cutter_thickness_2d>inf</cutter_thickness_2d>",
       "technical_parameters| cutter_thickness_2d: inf"},
  };
  // One path serves all cases; each round overwrites the file of the one before.
  t_temporary_path file("project.xml");
  for (const t_project_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_whole_file(file.path(), project_text(c));
    // Made anew for each case, so nothing loaded by one can hide a failure in the next.
    t_project_document project;
    // Five parts and a resolution of 7 are the markers. No case would produce five parts, as a
    // file here holds one or two.
    project.parts.parts.resize(5);
    project.technical_parameters.true_shape.resolution = 7;
    t_project_sections sections;
    // All three sections are switched on, since some cases put the bad value in the parts and
    // others in the parameters.
    sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = 1;
    std::string error;
    t_invalid_value refused;
    const bool loaded = load_project_xml(file.path(), sections, project, nullptr, &error, &refused);
    if (c.refused == nullptr) {
      EXPECT_TRUE(loaded) << error;
      // An empty part_row leaves just the fixed first part; otherwise there are two.
      EXPECT_EQ(project.parts.size(), c.part_row.empty() ? 1 : 2);
      // Skips the checks below, which apply to refused files and would build a string from the
      // null in c.refused.
      continue;
    }
    EXPECT_FALSE(loaded);
    const std::string expected = std::string("Invalid number: ") + c.refused;
    // Guards the subtraction on the next line: the sizes are unsigned, so a shorter error would
    // wrap round to a huge position and substr would throw. Being an ASSERT, it ends the whole
    // test and not just this case.
    ASSERT_GE(error.size(), expected.size());
    // Compares the end alone, so the error may begin with other text before the message.
    EXPECT_EQ(error.substr(error.size() - expected.size()), expected);
    // The caller learns what was refused, apart from a file it cannot read.
    EXPECT_EQ(invalid_value_message(refused), expected);
    // Parts and parameters are both checked in every refused case, so a bad parameter must not let
    // the parts through, nor the other way round.
    EXPECT_EQ(project.parts.size(), 5);  // nothing was taken over
    EXPECT_EQ(project.technical_parameters.true_shape.resolution, 7);
  }
}

// The reader accepts a row whose length is still 0, as a project may be saved half finished. This
// later check is what stops such a row before a run, unless the row is out of use. The test starts
// from lists that pass and then brings one unfinished row after another into use.
TEST(ValueRanges, ARunNeedsALengthInEveryRowInUse)
{
  load_texts_english();
  t_parts_list parts;
  t_stock_list stock;
  // New rows have a length of 0, so each row not given a length below counts as unfinished.
  parts.parts.resize(3);
  parts.parts[0].length.set_double(500);
  parts.parts[1].use_it = 0;  // not in use: may stay unfinished
  parts.parts[2].length.set_double(300);
  stock.stock.resize(2);
  stock.stock[0].length.set_double(2000);
  stock.stock[1].quantity = 0;  // used up: nothing to cut from it
  t_invalid_value invalid;
  EXPECT_TRUE(check_rows_for_run(parts, stock, invalid));
  // One piece in stock brings the row into use, and its missing length now matters. Index 1 is
  // reported as row 2, since messages count from 1.
  stock.stock[1].quantity = 1;
  EXPECT_FALSE(check_rows_for_run(parts, stock, invalid));
  EXPECT_EQ(invalid_value_message(invalid), "Invalid number: STOCK| Row 2| length: 0");
  // Both lists now hold an unfinished row, and the message names the parts: they are checked
  // before the stock, and the first problem found is the one reported.
  parts.parts[1].use_it = 1;
  EXPECT_FALSE(check_rows_for_run(parts, stock, invalid));
  EXPECT_EQ(invalid_value_message(invalid), "Invalid number: PIECES| Row 2| length: 0");
}

// Each row alone is within its own limit, so a refusal here can come only from the sum: 10 *
// 1000000 = 10000000 loads, 11000000 does not.
TEST(ValueRanges, AllRowsTogetherAreCapped)
{
  load_texts_english();
  // Ten rows at the cap reach the list's cap; the eleventh goes beyond it.
  std::string rows;
  // Eleven identical rows, so that any number of them can be cut off the front of the string by
  // length.
  for (int i = 0; i < 11; ++i)
    rows += part("400", "200", "1000000");
  t_temporary_path file("project.xml");
  for (const int count : {10, 11}) {
    SCOPED_TRACE(count);
    // rows.size() / 11 is the exact length of one row because all are the same text; times count
    // it gives whole rows and never cuts through an element.
    write_whole_file(file.path(), "<data><parts>" + rows.substr(0, rows.size() / 11 * static_cast<std::size_t>(count)) +
                                      "</parts></data>");
    t_project_document project;
    t_project_sections sections;
    // The file has neither stock nor parameters, so the parts are the one section asked for.
    sections.parts_chosen = 1;
    std::string error;
    EXPECT_EQ(load_project_xml(file.path(), sections, project, nullptr, &error), count == 10);
    if (count == 11) {
      // The error names the row that takes the sum over the cap and shows that row's own quantity,
      // not the total.
      EXPECT_NE(error.find("PIECES| Row 11| quantity: 1000000"), std::string::npos) << error;
    }
  }
}

}  // namespace
