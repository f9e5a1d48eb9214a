// What the shape editor's dialogs accept and how the polygon grid turns into
// a polygon and back, without the toolkit.
#include "shape_editor/dialog_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "foundation/geometry/polygon_xml.h"
#include "support/project_numeric_locale.h"
#include "texts/message_table.h"

namespace {

using t_texts = std::vector<std::string>;

// Lets one table drive checkers that take the same kind of text list but expect different fields
// in it.
enum class t_dialog { circle, rectangle, regular_polygon, l_shape };

t_field_fault check(t_dialog dialog, const t_texts& texts)
{
  switch (dialog) {
  case t_dialog::circle: return check_circle_texts(texts);
  case t_dialog::rectangle: return check_rectangle_texts(texts);
  case t_dialog::regular_polygon: return check_regular_polygon_texts(texts);
  case t_dialog::l_shape: return check_l_shape_texts(texts);
  }
  return {};
}

// An empty field is reported before a bad number, even one in an earlier field: circle texts
// {"abc", "0", ""} give field 2, not 0. A field of blanks is not empty in this sense. It reads as
// 0, which is fine for a position but not for a radius, and the message then ends without the
// blanks.
TEST(ShapeDialogChecks, FirstFaultItsFieldAndMessage)
{
  load_texts_english();
  // The vertex count is limited by value as long as the text fits 64 bits, so 3000000000 gives
  // "<=10000", while 99999999999999999999 is reported as an invalid number. In the L shape the
  // interior sizes must be strictly smaller: 60 against 60 fails at field 4, 59.9 passes.
  const struct {
    const char* name;
    t_dialog dialog;
    t_texts texts;
    int field;  // -1 accepted
    const char* message;
  } cases[] = {
      {"CircleDefaults", t_dialog::circle, {"0", "0", "10"}, -1, ""},
      {"CircleRadiusZero", t_dialog::circle, {"0", "0", "0"}, 2, "The value must be greater than zero: 0"},
      {"CircleRadiusNegative", t_dialog::circle, {"0", "0", "-3"}, 2, "The value must be greater than zero: -3"},
      {"CircleRadiusTiny", t_dialog::circle, {"0", "0", "1e-9"}, -1, ""},
      {"CircleRadiusExponent", t_dialog::circle, {"0", "0", "1e2"}, -1, ""},
      {"CircleBlanksAroundNumber", t_dialog::circle, {" 1 ", "2\t", "  10  "}, -1, ""},
      {"CircleRadiusOnlyBlanks", t_dialog::circle, {"0", "0", "   "}, 2, "The value must be greater than zero: "},
      {"CircleTrailingLetters", t_dialog::circle, {"12abc", "0", "10"}, 0, "Invalid number: 12abc"},
      {"CircleDecimalComma", t_dialog::circle, {"0", "1,5", "10"}, 1, "Invalid number: 1,5"},
      {"CircleHexRadius", t_dialog::circle, {"0", "0", "0x10"}, 2, "Invalid number: 0x10"},
      {"CirclePresenceBeforeNumbers", t_dialog::circle, {"abc", "0", ""}, 2, "Invalid number: "},
      {"CircleInfinity", t_dialog::circle, {"inf", "0", "10"}, 0, "Invalid number: inf"},
      {"CircleNotANumberRadius", t_dialog::circle, {"0", "0", "nan"}, 2, "Invalid number: nan"},
      {"CircleBeyondDouble", t_dialog::circle, {"0", "1e999", "10"}, 1, "Invalid number: 1e999"},
      {"RectangleDefaults", t_dialog::rectangle, {"0", "0", "10", "20"}, -1, ""},
      {"RectangleZeroAndNegativeSizes", t_dialog::rectangle, {"5", "2", "0", "-10"}, -1, ""},
      {"RectangleWidthNotNumber", t_dialog::rectangle, {"5", "2", "1", "w"}, 3, "Invalid number: w"},
      {"RectangleEmptyX", t_dialog::rectangle, {"", "2", "1", "w"}, 0, "Invalid number: "},
      {"RegularDefaults", t_dialog::regular_polygon, {"3", "10", "0"}, -1, ""},
      {"RegularTwoVertices", t_dialog::regular_polygon, {"2", "10", "0"}, 0, ">=3"},
      {"RegularZeroVertices", t_dialog::regular_polygon, {"0", "10", "0"}, 0, ">=3"},
      {"RegularNegativeVertices", t_dialog::regular_polygon, {"-5", "10", "0"}, 0, ">=3"},
      {"RegularCountOnlyBlanks", t_dialog::regular_polygon, {"  ", "10", "0"}, 0, ">=3"},
      {"RegularCountWithPoint", t_dialog::regular_polygon, {"3.0", "10", "0"}, 0, "Invalid number: 3.0"},
      {"RegularCountFraction", t_dialog::regular_polygon, {"2.5", "10", "0"}, 0, "Invalid number: 2.5"},
      {"RegularCountHex", t_dialog::regular_polygon, {"0x10", "10", "0"}, 0, "Invalid number: 0x10"},
      {"RegularCountPlus", t_dialog::regular_polygon, {"+4", "10", "0"}, -1, ""},
      {"RegularMostVertices", t_dialog::regular_polygon, {"10000", "10", "0"}, -1, ""},
      {"RegularTooManyVertices", t_dialog::regular_polygon, {"10001", "10", "0"}, 0, "<=10000"},
      {"RegularCountBeyond32Bits", t_dialog::regular_polygon, {"3000000000", "10", "0"}, 0, "<=10000"},
      {"RegularCountBeyond64Bits",
       t_dialog::regular_polygon,
       {"99999999999999999999", "10", "0"},
       0,
       "Invalid number: 99999999999999999999"},
      {"RegularRadiusZero", t_dialog::regular_polygon, {"4", "0", "0"}, 1, "The value must be greater than zero: 0"},
      {"RegularAnyAngle", t_dialog::regular_polygon, {"4", "10", "-725.5"}, -1, ""},
      {"RegularAngleNotNumber", t_dialog::regular_polygon, {"4", "10", "45deg"}, 2, "Invalid number: 45deg"},
      {"RegularEmptyAngleBeforeBadCount", t_dialog::regular_polygon, {"x", "10", ""}, 2, "Invalid number: "},
      {"LDefaults", t_dialog::l_shape, {"0", "0", "60", "100", "40", "80"}, -1, ""},
      {"LNegativePosition", t_dialog::l_shape, {"-5", "-7", "60", "100", "40", "80"}, -1, ""},
      {"LInteriorLengthEqual", t_dialog::l_shape, {"0", "0", "60", "100", "60", "80"}, 4, "Length > Length (Interior)"},
      {"LInteriorLengthJustBelow", t_dialog::l_shape, {"0", "0", "60", "100", "59.9", "80"}, -1, ""},
      {"LInteriorWidthEqual", t_dialog::l_shape, {"0", "0", "60", "100", "40", "100"}, 5, "Width > Width (Interior)"},
      {"LInteriorLengthNaN", t_dialog::l_shape, {"0", "0", "60", "100", "nan", "80"}, 4, "Invalid number: nan"},
      {"LEmptyWidthBeforeZeroLength", t_dialog::l_shape, {"0", "0", "0", "", "40", "80"}, 3, "Invalid number: "},
      {"LLengthOnlyBlanks",
       t_dialog::l_shape,
       {"0", "0", "  ", "100", "40", "80"},
       2,
       "The value must be greater than zero: "},
      {"LLengthLetters", t_dialog::l_shape, {"0", "0", "12abc", "100", "40", "80"}, 2, "Invalid number: 12abc"},
      {"LInteriorZero",
       t_dialog::l_shape,
       {"0", "0", "60", "100", "40", "0"},
       5,
       "The value must be greater than zero: 0"},
      {"LXNotNumber", t_dialog::l_shape, {"x", "0", "60", "100", "40", "80"}, 0, "Invalid number: x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_field_fault fault = check(c.dialog, c.texts);
    EXPECT_EQ(fault.field, c.field);
    EXPECT_EQ(fault.message, c.message);
  }
}

TEST(ShapeDialogChecks, AcceptedTextsReadBackAsTheirNumbers)
{
  EXPECT_EQ(read_number_text(" 12  "), 12);
  EXPECT_EQ(read_number_text("1e2"), 100);
  EXPECT_EQ(read_number_text("+2.5"), 2.5);
  EXPECT_EQ(read_number_text("   "), 0);  // passes the position checks as 0
  EXPECT_EQ(read_count_text("+4 "), 4);
  // The dialogs write what they read: six significant digits, a point.
  EXPECT_EQ(format_general(10), "10");
  EXPECT_EQ(format_general(0.25), "0.25");
  // Seven digits before the point exceed the six kept, so the text switches to an exponent and
  // would read back as 1234570.
  EXPECT_EQ(format_general(1234567), "1.23457e+06");
  EXPECT_EQ(format_general(123.4567), "123.457");
  EXPECT_EQ(format_general(-0.1), "-0.1");
}

TEST(ShapeDialogChecks, NumbersIgnoreTheDecimalCommaLocale)
{
  // Declared ahead of the calls so that formatting, reading and checking run under the comma
  // locale; a machine that has none skips, since the expectations would then prove nothing.
  t_scoped_decimal_comma_locale comma;
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale";
  EXPECT_EQ(format_general(2.5), "2.5");
  EXPECT_EQ(read_number_text("2.5"), 2.5);
  EXPECT_TRUE(check_circle_texts(t_texts{"0", "0", "2.5"}).ok());
}

// Unlike in the shape dialogs, blanks alone are not a number here: {"1", "2", "  "} faults at
// field 2 instead of reading the angle as 0. Blanks around a real number are still allowed.
TEST(PiecePropertyChecks, PresenceThenNumbers)
{
  load_texts_english();
  const struct {
    const char* name;
    t_texts texts;
    int field;
    const char* message;
  } cases[] = {
      {"Numbers", {"40", "-30", "90"}, -1, ""},
      {"TrailingBlanks", {"12  ", "0", "0"}, -1, ""},
      {"LeadingBlanks", {"  12", "0", "0"}, -1, ""},
      {"Letters", {"12a", "0", "0"}, 0, "Invalid number: 12a"},
      {"EmptyXBeforeBadY", {"", "y", "0"}, 0, "Invalid number: "},
      {"BlankAngle", {"1", "2", "  "}, 2, "Invalid number: "},
      {"Infinite", {"1", "-inf", "0"}, 1, "Invalid number: -inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_field_fault fault = check_piece_property_texts(c.texts);
    EXPECT_EQ(fault.field, c.field);
    EXPECT_EQ(fault.message, c.message);
  }
}

// ---- The polygon grid --------------------------------------------------------------

t_polygon_grid_row point(const char* x, const char* y)
{
  // The order is x, y, arc flag, clockwise flag, centre x, centre y. An empty arc flag means a
  // straight edge, just as "0" does.
  return {x, y, "", "", "", ""};
}

t_polygon_grid_row arc(const char* x, const char* y, bool clockwise, const char* cx, const char* cy)
{
  // Counter-clockwise is an empty flag, not "0", which is also how read_vertex_file returns such
  // an arc from a polygon file.
  return {x, y, "1", clockwise ? "1" : "", cx, cy};
}

std::vector<t_polygon_grid_row> rectangle_rows()
{
  return {point("0", "0"), point("100", "0"), point("100", "50"), point("0", "50")};
}

// A fault at row -1 and column -1 belongs to the grid as a whole, such as too few vertices, so
// acceptance shows in the empty message and not in the position. Otherwise rows count from 0:
// "abc" in the second row gives row 1.
TEST(PolygonGridChecks, FirstFaultCellAndMessage)
{
  load_texts_english();
  const std::string too_few = "A polygon must have at least 3 vertices!";
  // Rows with an empty or blank x, or with an empty y, do not count towards the three vertices,
  // yet a blank y does. Centre cells matter only when the arc flag is set; an arc centred on its
  // own vertex has radius 0 and is faulted in the centre x column.
  const struct {
    const char* name;
    std::vector<t_polygon_grid_row> rows;
    int row;
    int column;
    std::string message;  // empty: accepted
  } cases[] = {
      {"Rectangle", rectangle_rows(), -1, -1, ""},
      {"Triangle", {point("0", "0"), point("10", "0"), point("0", "10")}, -1, -1, ""},
      {"NoRow", {}, -1, -1, too_few},
      {"OneRow", {point("1", "2")}, -1, -1, too_few},
      {"TwoRowsAndEmptyOnes", {point("1", "2"), point("3", "4"), point("", ""), point("  ", "5")}, -1, -1, too_few},
      {"RowWithoutYIsSkipped", {point("1", "2"), point("3", "4"), point("5", "")}, -1, -1, too_few},
      {"BlankYCounts", {point("1", "2"), point("3", "4"), point("5", "  ")}, -1, -1, ""},
      {"LettersInX",
       {point("0", "0"), point("abc", "0"), point("0", "1")},
       1,
       k_polygon_column_x,
       "Invalid number: abc"},
      {"BlanksAroundNumbers", {point(" 12 ", "0"), point("0", "12  "), point("0", "0")}, -1, -1, ""},
      {"InfiniteY",
       {point("0", "0"), point("1", "inf"), point("0", "1")},
       1,
       k_polygon_column_y,
       "Invalid number: inf"},
      {"CentreOfStraightRowUnchecked",
       {{"0", "0", "", "", "abc", "x"}, point("10", "0"), point("0", "10")},
       -1,
       -1,
       ""},
      {"CentreOfStraightZeroRowUnchecked",
       {{"0", "0", "0", "", "abc", "x"}, point("10", "0"), point("0", "10")},
       -1,
       -1,
       ""},
      {"ArcCentreLetters",
       {arc("100", "0", false, "1q", "25"), point("100", "50"), point("0", "50")},
       0,
       k_polygon_column_center_x,
       "Invalid number: 1q"},
      {"ArcWithoutCentre",
       {arc("100", "0", false, "", ""), point("100", "50"), point("0", "50")},
       0,
       k_polygon_column_center_x,
       "Invalid number: "},
      {"ArcWithoutCentreY",
       {arc("100", "0", false, "100", " "), point("100", "50"), point("0", "50")},
       0,
       k_polygon_column_center_y,
       "Invalid number: "},
      {"ArcCentreOnVertex",
       {arc("100", "0", false, "100", "0"), point("100", "50"), point("0", "50")},
       0,
       k_polygon_column_center_x,
       "The value must be greater than zero: 0"},
      {"Arc", {arc("100", "0", false, "100", "25"), point("100", "50"), point("0", "50")}, -1, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_grid_fault fault = check_polygon_grid(c.rows);
    EXPECT_EQ(fault.row, c.row);
    EXPECT_EQ(fault.column, c.column);
    EXPECT_EQ(fault.message, c.message);
    // The yes-or-no function must agree with the detailed one. Comparing with the message also
    // covers the grids with too few vertices, whose row is -1 like an accepted grid's.
    EXPECT_EQ(polygon_grid_is_acceptable(c.rows), c.message.empty());
  }
}

TEST(PolygonGrid, StraightRowsMakeVerticesInOrder)
{
  t_polygon polygon;
  ASSERT_TRUE(polygon_from_grid_rows(rectangle_rows(), polygon));
  ASSERT_EQ(polygon.count, 4);
  const double expected[4][2] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(polygon.vertices[i].x, expected[i][0]);
    EXPECT_EQ(polygon.vertices[i].y, expected[i][1]);
    EXPECT_EQ(polygon.edges[i].is_arc, 0);
  }
}

// Edge i runs from vertex i to the one after it, so an arc on the first row bends only edge 0 and
// the other two stay straight.
TEST(PolygonGrid, ArcRowDescribesTheEdgeLeavingItsVertex)
{
  t_polygon polygon;
  ASSERT_TRUE(polygon_from_grid_rows(
      std::vector{arc("100", "0", false, "100", "25"), point("100", "50"), point("0", "50")}, polygon));
  ASSERT_EQ(polygon.count, 3);
  const t_polygon_edge& edge = polygon.edges[0];
  EXPECT_EQ(edge.is_arc, 1);
  EXPECT_EQ(edge.direction, 0);
  EXPECT_EQ(edge.center.x, 100);
  EXPECT_EQ(edge.center.y, 25);
  EXPECT_DOUBLE_EQ(edge.radius, 25);
  EXPECT_EQ(edge.end_point.x, 100);
  EXPECT_EQ(edge.end_point.y, 50);
  // Seen from the centre (100, 25), the start (100, 0) lies straight below at 270 degrees and the
  // end (100, 50) straight above at 90. Counter-clockwise that is 90 degrees up to 360 and 90
  // more, a sweep of 180.
  EXPECT_NEAR(edge.start_angle, 270, 1e-9);
  EXPECT_NEAR(edge.end_angle, 90, 1e-9);
  EXPECT_NEAR(edge.sweep_angle, 180, 1e-9);
  EXPECT_EQ(polygon.edges[1].is_arc, 0);
  EXPECT_EQ(polygon.edges[2].is_arc, 0);
}

TEST(PolygonGrid, ArcOnTheLastRowEndsAtTheFirstVertex)
{
  t_polygon polygon;
  ASSERT_TRUE(
      polygon_from_grid_rows(std::vector{point("0", "0"), point("10", "0"), arc("10", "10", true, "5", "5")}, polygon));
  // The polygon closes on itself, so edge 2 takes its end point from vertex 0.
  const t_polygon_edge& edge = polygon.edges[2];
  EXPECT_EQ(edge.direction, 1);
  EXPECT_EQ(edge.end_point.x, 0);
  EXPECT_EQ(edge.end_point.y, 0);
  // From (5, 5) to the arc's own vertex (10, 10) is 5 in x and 5 in y, hence the root of 25 + 25.
  EXPECT_DOUBLE_EQ(edge.radius, std::sqrt(50.0));
}

TEST(PolygonGrid, IncompleteRowsAreSkippedAndFewVerticesAreRefused)
{
  t_polygon polygon;
  // A blank-only X, an empty X and an empty Y drop their rows; a blank-only
  // Y stays as 0.
  ASSERT_TRUE(polygon_from_grid_rows(
      std::vector{point("1", "2"), point("  ", "3"), point("", "4"), point("5", ""), point("6", "  ")}, polygon));
  // Two vertices are enough for the conversion, though check_polygon_grid demands three. A caller
  // that needs at least three has to run the check as well.
  ASSERT_EQ(polygon.count, 2);
  EXPECT_EQ(polygon.vertices[1].x, 6);
  EXPECT_EQ(polygon.vertices[1].y, 0);

  // Reusing the polygon shows that a refusal overwrites it: the count of 2 from above falls to 0.
  EXPECT_FALSE(polygon_from_grid_rows(std::vector{point("1", "2")}, polygon));
  EXPECT_EQ(polygon.count, 0);
  EXPECT_FALSE(polygon_from_grid_rows(std::vector{point("1", "2"), point("", "")}, polygon));
  // One row alone leaves a count of 0, but here the kept row still counts although the result is
  // false. The return value, not the count, tells whether the conversion succeeded.
  EXPECT_EQ(polygon.count, 1);
  EXPECT_FALSE(polygon_from_grid_rows(std::vector<t_polygon_grid_row>{}, polygon));
  EXPECT_EQ(polygon.count, 0);
}

// Rows hold numbers as six-digit text, so the trip through the grid rounds: 0.1234567 is shown as
// 0.123457 and comes back as that, while short numbers and the arc survive unchanged.
TEST(PolygonGrid, PolygonShowsAsRowsAndComesBackToSixDigits)
{
  t_polygon polygon;
  ASSERT_TRUE(polygon_from_grid_rows(
      std::vector{point("0.1234567", "0"), arc("100", "0", true, "100", "25"), point("100", "50"), point("0", "50")},
      polygon));
  const std::vector<t_polygon_grid_row> rows = grid_rows_from_polygon(&polygon);
  ASSERT_EQ(rows.size(), 4u);
  // A straight row comes out with the arc flag "0", not the empty cell that point() gives, so it
  // does not compare equal to a hand-made one.
  EXPECT_EQ(rows[0], (t_polygon_grid_row{"0.123457", "0", "0", "", "", ""}));
  EXPECT_EQ(rows[1], (t_polygon_grid_row{"100", "0", "1", "1", "100", "25"}));

  t_polygon back;
  ASSERT_TRUE(polygon_from_grid_rows(rows, back));
  ASSERT_EQ(back.count, 4);
  EXPECT_EQ(back.vertices[0].x, 0.123457);
  EXPECT_EQ(back.edges[1].is_arc, 1);
  EXPECT_EQ(back.edges[1].direction, 1);
  EXPECT_EQ(back.edges[1].center.y, 25);
  EXPECT_NEAR(back.edges[1].sweep_angle, 180, 1e-9);

  EXPECT_TRUE(grid_rows_from_polygon(nullptr).empty());
  t_polygon empty;
  EXPECT_TRUE(grid_rows_from_polygon(&empty).empty());
}

// ---- The vertex file ---------------------------------------------------------------

class VertexFile : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Process id and test name in the path keep tests that run at the same time out of each
    // other's files.
    folder =
        std::filesystem::path(::testing::TempDir()) / ("vertex_files_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  // Googletest calls this after a fatal failure in the test body too, so the folder goes away then
  // as well.
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string write(const std::string& name, const std::string& content)
  {
    const std::string path = (folder / name).string();
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the path is handed back. Binary mode keeps "\r\n" and "\n" exactly as the case spells
    // them.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::filesystem::path folder;
};

std::vector<std::pair<std::string, std::string>> coordinates(const std::vector<t_polygon_grid_row>& rows)
{
  std::vector<std::pair<std::string, std::string>> out;
  for (const t_polygon_grid_row& row : rows) {
    // Rows from a plain number file leave the arc flag empty, not "0" as in rows made from a
    // polygon. This has to be an EXPECT, since a fatal ASSERT can only be used in a function that
    // returns void.
    EXPECT_TRUE(row.is_arc.empty() && row.clockwise.empty() && row.center_x.empty() && row.center_y.empty());
    out.emplace_back(row.x, row.y);
  }
  return out;
}

// Numbers pair up by order alone, whatever blanks or line ends lie between them. Reading ends
// quietly at the first thing that is not a finite number, and a number left without a partner is
// dropped: "1 2 3" gives one pair. In "1,2" the comma stands where the second number should be, so
// not even one pair results.
TEST_F(VertexFile, NumbersTakenInPairsUntilTheFirstNonNumber)
{
  using t_pairs = std::vector<std::pair<std::string, std::string>>;
  const t_pairs square{{"0", "0"}, {"100", "0"}, {"100", "50"}, {"0", "50"}};
  const struct {
    const char* name;
    const char* content;
    t_pairs expected;
  } cases[] = {
      {"PairPerLine", "0 0\n100 0\n100 50\n0 50\n", square},
      {"OneLine", "0 0 100 0 100 50 0 50", square},
      {"TabsAndCarriageReturns", "0\t0\r\n100\t0\r\n100\t50\r\n0\t50\r\n", square},
      {"PairsAcrossLines", "0\n0 100\n0 100 50\n0\n50", square},
      {"HeaderLine", "x y\n0 0\n", {}},
      {"OddLastNumber", "1 2 3", {{"1", "2"}}},
      {"SixDigits", "12.34567 1.5e6", {{"12.3457", "1.5e+06"}}},
      {"StopsAtLetters", "1 2\n3 4\nend\n5 6", {{"1", "2"}, {"3", "4"}}},
      {"CommaSeparated", "1,2\n3,4\n", {}},
      {"StopsAtInfinity", "1 2 inf 4", {{"1", "2"}}},
      {"Empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old row gives the cases that expect nothing their meaning: the reader must replace the
    // rows, not add to them.
    std::vector<t_polygon_grid_row> rows{point("old", "row")};
    // Finding no pair is still a success, even for an empty file.
    EXPECT_TRUE(read_vertex_file(write(std::string(c.name) + ".txt", c.content), rows));
    EXPECT_EQ(coordinates(rows), c.expected);
  }
}

TEST_F(VertexFile, DecimalCommaLocaleDoesNotChangeTheReading)
{
  t_scoped_decimal_comma_locale comma;
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale";
  std::vector<t_polygon_grid_row> rows;
  ASSERT_TRUE(read_vertex_file(write("points.csv", "1.5 2.25\n"), rows));
  EXPECT_EQ(coordinates(rows), (std::vector<std::pair<std::string, std::string>>{{"1.5", "2.25"}}));
}

TEST_F(VertexFile, PolygonFileKeepsItsArcs)
{
  t_polygon polygon;
  ASSERT_TRUE(polygon_from_grid_rows(
      std::vector{arc("100", "0", false, "100", "25"), point("100", "50"), point("0", "50")}, polygon));
  polygon.update_bounds();
  // The capital extension must still select the polygon reader; read as plain number pairs, the
  // arc would be lost.
  const std::string path = (folder / "shape.XML").string();
  ASSERT_TRUE(save_polygon_file(polygon, path.c_str()));

  std::vector<t_polygon_grid_row> rows;
  ASSERT_TRUE(read_vertex_file(path, rows));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (t_polygon_grid_row{"100", "0", "1", "", "100", "25"}));
  EXPECT_EQ(rows[2], (t_polygon_grid_row{"0", "50", "0", "", "", ""}));
}

TEST_F(VertexFile, UnreadableFilesGiveNoRows)
{
  std::vector<t_polygon_grid_row> rows{point("old", "row")};
  EXPECT_FALSE(read_vertex_file((folder / "missing.txt").string(), rows));
  EXPECT_TRUE(rows.empty());
  rows = {point("old", "row")};
  // The content would make three pairs in a text file. With the .xml extension the reader must
  // fail and not fall back to number pairs.
  EXPECT_FALSE(read_vertex_file(write("not_polygon.xml", "0 0 1 0 1 1"), rows));
  EXPECT_TRUE(rows.empty());
}

}  // namespace
