// The DXF writer: the values a reader relies on (handles, bulges, the
// initial view, units), the mends of what CAD programs refuse (control
// characters, bad layer names, non-finite numbers, full-circle arcs, empty
// polylines), the locale independence and the failures to write.
#include "import_export/dxf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "dxf_read_back.h"
#include "dxf_test_support.h"
#include "support/project_numeric_locale.h"

namespace {

// Binary mode keeps the line ends as they are on disk, so the comparison with file_text() is byte
// for byte.
std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An entity without a handle makes at(0) throw, which fails the test instead of reading past the
// end. The handles come in the order of the file.
std::vector<std::string> handles_of(const std::string& text)
{
  std::vector<std::string> handles;
  for (const auto& entity : dxf_entities(text))
    handles.push_back(values_of(entity, 5).at(0));
  return handles;
}

std::string viewport_value(const std::string& text, int code)
{
  const auto values = values_of(active_viewport(text), code);
  return values.empty() ? "(absent)" : values.front();
}

TEST(DxfWriter, AWriterWithNothingWritesACompleteFileEndingInEofWithoutALineFeed)
{
  t_dxf_writer writer;
  const std::string text = writer.file_text();
  // rfind with position 0 can match at the very start alone, so this tests the beginning of the
  // text without searching the rest.
  EXPECT_EQ(text.rfind("0\nSECTION\n2\nHEADER\n", 0), 0u);
  // Stops the test on a shorter text, where size() - 6 would wrap round to a huge position.
  ASSERT_GE(text.size(), 6u);
  EXPECT_EQ(text.substr(text.size() - 6), "\n0\nEOF");
  EXPECT_TRUE(dxf_entities(text).empty());
  EXPECT_NE(text.find("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n"), std::string::npos);
  EXPECT_EQ(header_value(text, "$ACADVER"), "AC1021");
  EXPECT_EQ(header_value(text, "$INSUNITS"), "0");
  // With no entity written, the seed equals the handle that the first entity would get.
  EXPECT_EQ(header_value(text, "$HANDSEED"), "292");
  // Every line is a code or a value: no carriage return anywhere.
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(DxfWriter, HandlesRunOnFromPolylinesThroughCirclesIntoTextsAndTheSeedIsTheNextFreeOne)
{
  t_dxf_writer writer;
  writer.add_rectangle_narrow("0", 0, 0, 1, 1);
  writer.add_rectangle_narrow("0", 2, 2, 3, 3);
  writer.add_circle_narrow("0", 0, 5, 5, 1);
  writer.add_text_narrow("0", "x", 0, 0, 0, 1, 1, 0);
  const std::string text = writer.file_text();
  // The two rectangles take 292 and 293, the circle 294 and the text 295, which leaves 296 for the
  // seed. A reader that adds objects starts at the seed, so it must lie beyond every handle in
  // use.
  EXPECT_EQ(handles_of(text), (std::vector<std::string>{"292", "293", "294", "295"}));
  EXPECT_EQ(header_value(text, "$HANDSEED"), "296");
  // Entities carry no owner group.
  for (const auto& entity : dxf_entities(text))
    EXPECT_TRUE(values_of(entity, 330).empty());
}

TEST(DxfWriter, ARectangleIsAClosedPolylineOfItsFourCornersWithoutBulges)
{
  t_dxf_writer writer;
  writer.add_rectangle(L"parts", 0, 0, 10, 20);
  const auto entities = dxf_entities(writer.file_text());
  ASSERT_EQ(entities.size(), 1u);
  const auto& e = entities[0];
  EXPECT_EQ(e[0].value, "LWPOLYLINE");
  EXPECT_EQ(values_of(e, 8), std::vector<std::string>{"parts"});
  EXPECT_EQ(values_of(e, 62), std::vector<std::string>{"0"});
  EXPECT_EQ(values_of(e, 90), std::vector<std::string>{"4"});
  // Flag 1 closes the polyline, so the edge from the fourth corner back to the first needs no
  // fifth vertex.
  EXPECT_EQ(values_of(e, 70), std::vector<std::string>{"1"});
  // Read together with the y values below, the corners run (0, 0), (0, 20), (10, 20), (10, 0),
  // which is clockwise.
  EXPECT_EQ(values_of(e, 10), (std::vector<std::string>{"0.000000", "0.000000", "10.000000", "10.000000"}));
  EXPECT_EQ(values_of(e, 20), (std::vector<std::string>{"0.000000", "20.000000", "20.000000", "0.000000"}));
  EXPECT_EQ(values_of(e, 42), std::vector<std::string>(4, "0.000000"));
}

// A bulge is tan(sweep / 4): 90 degrees give tan(22.5°) = 0.4142 and 180 degrees give 1. A sweep
// of 270 is written as two arcs of 135 with tan(33.75°) = 0.6682 each. A full circle has to be
// split, since tan(90°) has no finite value; its halves get 1 each. Clockwise arcs get the minus
// sign.
TEST(DxfWriter, TheBulgeOfAnArcEdgeIsTheTangentOfAQuarterOfItsSweepSignedByItsDirection)
{
  constexpr double pi = std::numbers::pi;
  const struct {
    const char* name;
    bool clockwise;
    double start, end;
    double sweep;
    std::vector<double> bulges;  // an arc of more than 180 degrees is written as two halves
  } cases[] = {
      {"quarter, counter-clockwise", false, 0, 90, 90, {std::tan(pi / 8)}},
      {"quarter, clockwise", true, 90, 0, 90, {-std::tan(pi / 8)}},
      {"half", false, 90, 270, 180, {1}},
      {"three quarters", false, 0, 270, 270, {std::tan(3 * pi / 16), std::tan(3 * pi / 16)}},
      {"three quarters, clockwise", true, 270, 0, 270, {-std::tan(3 * pi / 16), -std::tan(3 * pi / 16)}},
      {"through 0 degrees", false, 300, 30, 90, {std::tan(pi / 8)}},
      {"full circle", false, 45, 45, 360, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sweep is counted in the arc's direction and wraps at 360: from 300 to 30 it is 30 - 300
    // + 360 = 90. Equal angles mean a full turn, not an empty arc.
    EXPECT_DOUBLE_EQ(dxf_arc_sweep(c.clockwise, c.start, c.end), c.sweep);
    // The arc of radius 10 about (100, 100) from its start angle, then the
    // vertex where it ends, the edge back straight.
    const double r = 10, cx = 100, cy = 100;
    t_dxf_writer writer;
    writer.begin_polyline_narrow("0", 0);
    writer.add_polyline_arc_vertex(c.clockwise, cx + r * std::cos(c.start * pi / 180),
                                   cy + r * std::sin(c.start * pi / 180), c.start, c.end, cx, cy, r);
    // A full circle ends where it starts, so it gets no end vertex; the closing edge of the
    // polyline is its second half.
    if (c.sweep < 360)
      writer.add_polyline_vertex(false, false, cx + r * std::cos(c.end * pi / 180), cy + r * std::sin(c.end * pi / 180),
                                 0, 0);
    const auto entities = dxf_entities(writer.file_text());
    ASSERT_EQ(entities.size(), 1u);
    std::vector<std::string> bulges = values_of(entities[0], 42);
    if (c.sweep < 360)
      bulges.pop_back();  // the straight edge back
    // Every digit the double needs, in plain decimals: the centre a reader
    // makes of the bulge moves with its last digit.
    ASSERT_EQ(bulges.size(), c.bulges.size());
    for (std::size_t i = 0; i < bulges.size(); ++i) {
      EXPECT_EQ(bulges[i].find_first_of("eE"), std::string::npos) << bulges[i];
      // Counts the digits behind the point: "1.000000" has 8 characters with the point at index 1,
      // so 8 - 1 - 1 = 6.
      EXPECT_GE(bulges[i].size() - bulges[i].find('.') - 1, 6u) << bulges[i];
      EXPECT_NEAR(std::stod(bulges[i]), c.bulges[i], 1e-15) << bulges[i];
    }
    // A split arc passes through the middle of the arc.
    if (c.bulges.size() == 2) {
      // For the counter-clockwise three quarters the middle lies at 0 + 0.5 * 270 = 135 degrees,
      // so the second vertex must be near (92.928932, 107.071068). The tolerance is wider than for
      // the bulges because coordinates are checked to six decimals.
      const double middle = (c.start + (c.clockwise ? -0.5 : 0.5) * c.sweep) * pi / 180;
      EXPECT_NEAR(std::stod(values_of(entities[0], 10).at(1)), cx + r * std::cos(middle), 1e-6);
      EXPECT_NEAR(std::stod(values_of(entities[0], 20).at(1)), cy + r * std::sin(middle), 1e-6);
    }
  }
}

TEST(DxfWriter, AnArcOverHalfACircleWithoutAGivenCentreIsSplitAboutTheCentreItsChordGives)
{
  // Three quarters of the circle of radius 10 about the origin, from (10, 0)
  // counter-clockwise to (0, -10).
  t_dxf_writer writer;
  writer.begin_polyline_narrow("0", 0);
  // The vertex gives the angles 0 and 270 but neither centre nor radius. The chord to the next
  // vertex is 14.142 long, and 14.142 / (2 * sin(135°)) gives the radius 10, from which the centre
  // (0, 0) follows.
  writer.add_polyline_vertex(true, false, 10, 0, 0, 270);
  writer.add_polyline_vertex(false, false, 0, -10, 0, 0);
  const auto entities = dxf_entities(writer.file_text());
  ASSERT_EQ(entities.size(), 1u);
  // Two vertices were given; the third is the split point at 135 degrees, (-7.071068, 7.071068).
  EXPECT_EQ(values_of(entities[0], 90), std::vector<std::string>{"3"});
  EXPECT_NEAR(std::stod(values_of(entities[0], 10).at(1)), -10 * std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(std::stod(values_of(entities[0], 20).at(1)), 10 * std::sqrt(0.5), 1e-6);
}

TEST(DxfWriter, PolylinesWithFewerThanTwoVerticesAreLeftOutAndTakeNoHandle)
{
  t_dxf_writer writer;
  writer.begin_polyline_narrow("0", 0);  // no vertex
  writer.begin_polyline_narrow("0", 0);
  writer.add_polyline_vertex(false, false, 1, 1, 0, 0);
  // A full circle whose size nothing gives: nothing to draw.
  writer.begin_polyline_narrow("0", 0);
  // Equal angles mean 360 degrees, but with a single vertex there is no chord to work a radius
  // from.
  writer.add_polyline_vertex(true, false, 1, 1, 30, 30);
  writer.add_circle_narrow("0", 0, 0, 0, 1);
  const std::string text = writer.file_text();
  // The circle gets the very first handle, so the three polylines left out before it used up none.
  EXPECT_EQ(handles_of(text), std::vector<std::string>{"292"});
  EXPECT_EQ(dxf_entities(text).at(0).at(0).value, "CIRCLE");
  EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(DxfWriter, TheInitialViewComesFromTheExtents)
{
  t_dxf_writer writer;
  writer.set_extents(0, 0, 100, 50);
  const std::string text = writer.file_text();
  EXPECT_EQ(viewport_value(text, 2), "*Active");
  // The expected numbers follow from a box of 100 by 50: 100 / 2.1 = 47.619048 and 50 / 2.1 =
  // 23.809524 for the target point, 50 * 1.2 = 60 for the view height, and 100 / 50 = 2 for the
  // aspect ratio.
  EXPECT_EQ(viewport_value(text, 17), "47.619048");
  EXPECT_EQ(viewport_value(text, 27), "23.809524");
  EXPECT_EQ(viewport_value(text, 40), "60.000000");
  EXPECT_EQ(viewport_value(text, 41), "2.000000");
  EXPECT_EQ(viewport_value(text, 12), "0.000000");
}

// The x and y of a point variable of the header, as written.
std::string header_point(const std::string& text, const std::string& variable)
{
  // header_value gives just the first value, while a point needs the two groups after its name.
  // The bound i + 2 keeps both within the list.
  const std::vector<t_group> groups = dxf_groups(text);
  for (std::size_t i = 0; i + 2 < groups.size(); ++i)
    if (groups[i].code == 9 && groups[i].value == variable)
      return groups[i + 1].value + " " + groups[i + 2].value;
  return "(absent)";
}

TEST(DxfWriter, TheHeaderExtentsAndLimitsAreTheBoxOfWhatTheFileHolds)
{
  struct t_case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // with a capture would not convert.
    void (*fill)(t_dxf_writer&);
    const char* min;  // $EXTMIN and $LIMMIN
    const char* max;  // $EXTMAX and $LIMMAX
  };
  const t_case cases[] = {
      {"a rectangle", [](t_dxf_writer& w) { w.add_rectangle_narrow("0", 10, 20, 110, 70); }, "10.000000 20.000000",
       "110.000000 70.000000"},
      // A half circle from (0, 0) to (20, 0) bulging below the chord: its
      // lowest point lies 10 below the vertices.
      {"an arc edge bulging out",
       [](t_dxf_writer& w) {
         w.begin_polyline_narrow("0", 0);
         // Counter-clockwise from 180 to 0 degrees the arc passes 270, so about the centre (10, 0)
         // it reaches down to (10, -10). A box taken from the vertices alone would stop at y = 0.
         w.add_polyline_vertex(true, false, 0, 0, 180, 0);
         w.add_polyline_vertex(false, false, 20, 0, 0, 0);
         w.add_polyline_vertex(false, false, 20, 5, 0, 0);
       },
       "0.000000 -10.000000", "20.000000 5.000000"},
      {"a circle and a text beyond it",
       [](t_dxf_writer& w) {
         // The circle sets the lower corner, -5 - 2 = -7 and 5 - 2 = 3. The text sets the upper
         // one from its position, width and height: 100 + 40 = 140 and 200 + 10 = 210.
         w.add_circle_narrow("0", 0, -5, 5, 2);
         w.add_text_narrow("0", "label", 0, 100, 200, 10, 40, 0);
       },
       "-7.000000 3.000000", "140.000000 210.000000"},
      // Lines are kept but not written, so they take no room.
      {"a line only", [](t_dxf_writer& w) { w.add_line_narrow("0", -500, -500, 500, 500); }, "1.0e+20 1.0e+20",
       "-1.0e+20 -1.0e+20"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_dxf_writer writer;
    // The initial view is the caller's; it does not stand for the extents.
    writer.set_extents(0, 0, 2800, 2070);
    c.fill(writer);
    const std::string text = writer.file_text();
    EXPECT_EQ(header_point(text, "$EXTMIN"), c.min);
    EXPECT_EQ(header_point(text, "$EXTMAX"), c.max);
    // With nothing drawn the extents stay an inverted box, minimum above maximum, while the limits
    // get a fixed page in its place.
    const bool empty = std::string(c.min).starts_with("1.0e+20");
    EXPECT_EQ(header_point(text, "$LIMMIN"), empty ? "0.000000 0.000000" : c.min);
    EXPECT_EQ(header_point(text, "$LIMMAX"), empty ? "420.000000 297.000000" : c.max);
  }
}

TEST(DxfWriter, NoNumberIsWrittenAsNanOrInfinity)
{
  // A finite number would hide the fault looked for here: printf-like output turns these two into
  // the words "nan" and "inf", which no DXF reader takes for a number.
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    const char* name;
    double min_x, min_y, max_x, max_y;
    // An aspect ratio is width over height, so a height of 0 would divide by zero: the flat
    // drawing has 100 / 0. Such boxes fall back to 1.
    std::string aspect;
  } cases[] = {
      {"extents never set", 0, 0, 0, 0, "1.000000"},
      {"a flat drawing", 0, 5, 100, 5, "1.000000"},
      {"extents not finite", nan, 0, inf, 10, "1.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_dxf_writer writer;
    writer.set_extents(c.min_x, c.min_y, c.max_x, c.max_y);
    writer.add_circle_narrow("0", 0, nan, inf, -inf);
    writer.add_text_narrow("0", "t", 0, nan, 0, inf, 0, nan);
    const std::string text = writer.file_text();
    EXPECT_EQ(viewport_value(text, 41), c.aspect);
    // The whole text is searched, so header, viewport and both entities are covered at once.
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
  }
}

TEST(DxfWriter, UnitsOutsideTheDefinedCodesAreHeldToTheRange)
{
  // Each pair is the value given and the value kept. Codes 0 to 6 pass unchanged, -1 rises to 0,
  // and 7 and 1000 fall to 6.
  const int cases[][2] = {{0, 0}, {4, 4}, {6, 6}, {-1, 0}, {7, 6}, {1000, 6}};
  for (const auto& [given, written] : cases) {
    t_dxf_writer writer;
    writer.set_units(given);
    EXPECT_EQ(writer.get_units(), written) << given;
    EXPECT_EQ(header_value(writer.file_text(), "$INSUNITS"), std::to_string(written)) << given;
  }
}

// In a layer name, punctuation such as / or * is dropped, while each control character becomes one
// blank, so "\r\n" leaves two. Blanks at the ends are cut off, and a name with nothing left
// becomes layer "0". Letters outside ASCII must stay, although their bytes are negative where char
// is signed.
TEST(DxfWriter, LayerNamesAndTextsHoldNothingThatBreaksTheFile)
{
  const struct {
    const char* given;
    const char* written;
  } layers[] = {
      {"parts", "parts"},
      {"", "0"},
      {"   ", "0"},
      {"a/b\\c<d>e\"f:g;h?i*j|k=l`m", "abcdefghijklm"},
      {"two\r\nlines", "two  lines"},
      {" padded ", "padded"},
      {"Küche", "Küche"},
  };
  for (const auto& c : layers)
    EXPECT_EQ(dxf_layer_name(c.given), c.written) << c.given;
  EXPECT_EQ(dxf_text_value("one\r\ntwo\tthree"), "one  two three");
  // A quotation mark is dropped from a layer name but kept in a text, where it may stand for
  // inches.
  EXPECT_EQ(dxf_text_value("Ærø 18\" MDF"), "Ærø 18\" MDF");

  t_dxf_writer writer;
  writer.add_text_narrow("a\nb", "first\r\nsecond", 0, 0, 0, 1, 1, 0);
  writer.add_circle_narrow("", 0, 0, 0, 1);
  const std::string text = writer.file_text();
  const auto entities = dxf_entities(text);
  // A line feed left inside a value would add a line and shift every later pair of code and value,
  // so the entity count already guards against it.
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(values_of(entities[1], 1), std::vector<std::string>{"first  second"});
  EXPECT_EQ(values_of(entities[1], 8), std::vector<std::string>{"a b"});
  // The circle comes first although it was added after the text: the file is ordered by kind of
  // entity, not by call.
  EXPECT_EQ(values_of(entities[0], 8), std::vector<std::string>{"0"});
}

TEST(DxfWriter, EveryLayerAnEntityNamesIsDeclaredOnce)
{
  t_dxf_writer writer;
  writer.add_rectangle_narrow("sheet", 0, 0, 1, 1);
  writer.add_circle_narrow("parts", 0, 0, 0, 1);
  writer.add_text_narrow("sheet", "x", 0, 0, 0, 1, 1, 0);
  // The slash is dropped, and the declaration has to use the same cleaned name as the entity, or
  // the entity would stand on an undeclared layer.
  writer.add_text(L"Text/1", "y", 0, 0, 0, 1, 1, 0);
  t_temporary_folder folder;
  const std::string path = folder.path + "/layers.dxf";
  ASSERT_TRUE(writer.write_file(path));
  const t_read_back back = read_back_dxf(path);
  ASSERT_TRUE(back.read);
  // Layer "0" is declared although no entity here names it, and "sheet" appears once although two
  // entities use it.
  EXPECT_EQ(back.layers, (std::vector<std::string>{"0", "sheet", "parts", "Text1"}));
  // The handles of the fixed part of the file and of the entities stay as
  // they are with the layers declared.
  EXPECT_EQ(handles_of(writer.file_text()), (std::vector<std::string>{"292", "293", "294", "295"}));
}

TEST(DxfWriter, WrittenTwiceGivesTheSameEntitiesTwiceAndAfterClearOnlyTheNewOnes)
{
  t_dxf_writer writer;
  writer.set_units(4);
  writer.set_extents(0, 0, 10, 10);
  writer.add_rectangle_narrow("0", 0, 0, 1, 1);
  const std::string first = writer.file_text();
  // Making the text must not use up entities or handles, so a second call gives the same bytes.
  EXPECT_EQ(writer.file_text(), first);
  writer.clear();
  writer.add_circle_narrow("0", 0, 1, 1, 1);
  const auto entities = dxf_entities(writer.file_text());
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0][0].value, "CIRCLE");
  // Units and extents stay.
  EXPECT_EQ(writer.get_units(), 4);
  EXPECT_EQ(viewport_value(writer.file_text(), 41), "1.000000");
}

TEST(DxfWriter, NumbersHoldAPointUnderADecimalCommaLocale)
{
  t_dxf_writer writer;
  writer.set_extents(0, 0, 100, 50);
  writer.begin_polyline_narrow("0", 0);
  writer.add_polyline_vertex(true, false, 0.5, 0, 0, 90);
  writer.add_polyline_vertex(false, false, 0, 0.5, 0, 0);
  writer.add_text_narrow("0", "2,5", 0, 1.25, 2.5, 3.75, 1, 0);
  // Taken before the locale changes, as the reference for the comparison below.
  const std::string in_c = writer.file_text();
  t_scoped_decimal_comma_locale comma;
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale on this machine";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // Proves that the C library now prints a comma; without this the comparison could pass with no
  // locale switched at all.
  ASSERT_STREQ(probe, "1,5");
  EXPECT_EQ(writer.file_text(), in_c);
  // The quarter arc has the bulge tan(22.5°). The search text starts at a line start and leaves
  // the end open, so further digits may follow.
  EXPECT_NE(in_c.find("\n0.414213562373095"), std::string::npos);
}

TEST(DxfWriter, AFileThatCannotBeWrittenIsAFailureAndLeavesNothingBehind)
{
  t_temporary_folder folder;
  t_dxf_writer writer;
  writer.add_rectangle_narrow("0", 0, 0, 1, 1);
  // A folder standing where the file should go, and a folder that is missing.
  std::filesystem::create_directory(folder.path + "/taken.dxf");
  for (const std::string& path : {folder.path + "/taken.dxf", folder.path + "/missing/sheet.dxf"}) {
    SCOPED_TRACE(path);
    std::string error;
    // Both paths fail for different reasons, and each must return false and fill in the error
    // text, which starts empty on each round.
    EXPECT_FALSE(writer.write_file(path, &error));
    EXPECT_FALSE(error.empty());
  }
  // A writer that clears the target before writing could remove this empty folder, so it is
  // checked to be still there.
  EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/taken.dxf"));
  // Only the folder standing in the way is there: no partial or temporary file.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path))
    ++entries;
  EXPECT_EQ(entries, 1);
  // The entities stay, so the caller may try again elsewhere.
  const std::string path = folder.path + "/sheet.dxf";
  ASSERT_TRUE(writer.write_file(path));
  EXPECT_EQ(read_file(path), writer.file_text());
}

}  // namespace
