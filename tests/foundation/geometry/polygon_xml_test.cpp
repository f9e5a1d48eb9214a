/*
 * Checks how polygons with straight and arc edges survive being written to and read from XML
 * nodes, XML files and plain text. The round trips build a small polygon, pass it through a writer
 * and a reader, and compare the result with the original or with values worked out by hand. Tables
 * of damaged input pin down what a failure leaves behind: the node and text readers empty the
 * polygon, while the file loader keeps its old content. The arc polygon from slot() is shared by
 * several tests.
 */
#include "foundation/geometry/polygon_xml.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/geometry_predicates.h"

namespace {

constexpr double tol = 1e-6;

// A 4 x 2 slot: straight sides and two outward half circles of radius 1.
t_polygon slot()
{
  t_polygon p = make_test_polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  // The index names the vertex where the arc starts, so this edge runs from (4, 0) to (4, 2) about
  // (4, 1) and reaches out to x = 5.
  make_test_arc(p, 1, {4, 1}, 0);
  make_test_arc(p, 3, {0, 1}, 0);
  // Edges come first because bounds and area have to count the bulges: the vertices alone would
  // give x from 0 to 4 and an area of 8.
  p.rebuild_edges(tol);
  p.update_bounds();
  p.update_area();
  return p;
}

std::filesystem::path scratch_file(const char* name)
{
  // The process id keeps test processes that run at the same time from writing to each other's
  // files.
  return std::filesystem::temp_directory_path() /
         (std::string("ketrano_geometry_") + std::to_string(::getpid()) + "_" + name);
}

TEST(PolygonXml, RoundTripKeepsArcsAndMeasures)
{
  const t_polygon p = slot();
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("polygon");
  ASSERT_TRUE(write_polygon_xml(p, node));
  EXPECT_STREQ(node.child("num_vertices").text().get(), "4");

  t_polygon r;
  ASSERT_TRUE(read_polygon_xml(r, node));
  // The writer keeps six decimals, so a coordinate may come back up to 0.0000005 off.
  EXPECT_TRUE(polygons_equal_within(r, p, 1e-6));
  // The 4 x 2 rectangle gives 8, and the two half circles of radius 1 add up to one full circle,
  // pi.
  EXPECT_NEAR(r.area, 8 + k_pi, 1e-5);
  EXPECT_NEAR(r.bounds.min_x, -1, 1e-6);
  EXPECT_NEAR(r.bounds.max_x, 5, 1e-6);
  EXPECT_TRUE(r.equals(p, 1e-5));
}

TEST(PolygonXml, WriterForm)
{
  t_polygon square = make_test_polygon({{123.456, 0}, {1, 0}, {1, 1}, {0, 1}});
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("polygon");
  write_polygon_xml(square, node);
  pugi::xml_node v = node.child("vertex");
  EXPECT_STREQ(v.child("x").text().get(), "123.456000");
  int children = 0;
  for (pugi::xml_node c = v.first_child(); c; c = c.next_sibling())
    ++children;
  EXPECT_EQ(children, 2);  // straight, no bulge: x and y only

  const t_polygon s = slot();
  pugi::xml_document arcs;
  pugi::xml_node an = arcs.append_child("polygon");
  write_polygon_xml(s, an);
  // An arc is stored with the vertex it starts from. The first arc of slot() is on edge 1, so the
  // second vertex carries it.
  pugi::xml_node second = an.child("vertex").next_sibling("vertex");
  EXPECT_STREQ(second.child("is_arc").text().get(), "1");
  EXPECT_STREQ(second.child("arc").child("direction").text().get(), "0");
  EXPECT_TRUE(second.child("bulge"));
  const char* order[] = {"direction", "center_x", "center_y", "radius", "start_angle", "end_angle", "sweep_angle"};
  // Steps through the children alongside the names, so an element that is absent or out of order
  // fails, not just a wrong name.
  pugi::xml_node c = second.child("arc").first_child();
  for (const char* name : order) {
    ASSERT_TRUE(c);
    EXPECT_STREQ(c.name(), name);
    c = c.next_sibling();
  }
}

// One row of the damage table: the XML text, and the result and vertex count that read_polygon_xml
// must give for it.
struct damaged_case {
  const char* name;
  const char* xml;
  bool ok;
  int count;  // count after reading
};

// Damaged or odd input: never a crash (this runs under the sanitizers), never a count
// taken on trust (every vertex present is read, also beside a smaller or missing
// "num_vertices"; one that promises more than are there is damage), and a failure
// always leaves an empty polygon.
TEST(PolygonXml, DamagedInputTable)
{
  // Text that is no number does not fail the read: "many" as count still gives the one vertex
  // present, and "abc" as x is accepted. Values that parse but cannot be used do fail, such as
  // "nan", or 1e999, which is beyond the range of a double.
  const damaged_case cases[] = {
      {"no num_vertices", "<polygon><vertex><x>1</x><y>1</y></vertex></polygon>", true, 1},
      {"count 0 beside four vertices",
       "<polygon><num_vertices>0</num_vertices><vertex><x>0</x><y>0</y></vertex><vertex><x>1</x><y>0</y></vertex>"
       "<vertex><x>1</x><y>1</y></vertex><vertex><x>0</x><y>1</y></vertex></polygon>",
       true, 4},
      {"zero vertices", "<polygon><num_vertices>0</num_vertices></polygon>", true, 0},
      {"negative count", "<polygon><num_vertices>-3</num_vertices></polygon>", false, 0},
      {"huge count", "<polygon><num_vertices>2147483647</num_vertices><vertex><x>1</x><y>1</y></vertex></polygon>",
       false, 0},
      {"beyond 32 bits", "<polygon><num_vertices>99999999999999999999</num_vertices></polygon>", false, 0},
      {"fewer vertices than announced",
       "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex><vertex><x>1</x><y>0</y></vertex>"
       "</polygon>",
       false, 0},
      {"more vertices than announced",
       "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y></vertex><vertex><x>1</x><y>0</y></vertex>"
       "<vertex><x>0</x><y>1</y></vertex><vertex><x>9</x><y>9</y></vertex></polygon>",
       true, 4},
      {"missing x",
       "<polygon><num_vertices>3</num_vertices><vertex><y>0</y></vertex><vertex><x>1</x><y>0</y></vertex>"
       "<vertex><x>0</x><y>1</y></vertex></polygon>",
       false, 0},
      {"arc flag without arc",
       "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y><is_arc>1</is_arc></vertex>"
       "<vertex><x>1</x><y>0</y></vertex><vertex><x>0</x><y>1</y></vertex></polygon>",
       false, 0},
      {"arc missing its sweep",
       "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y><is_arc>1</is_arc><arc><direction>0"
       "</direction><center_x>0.5</center_x><center_y>0</center_y><radius>0.5</radius><start_angle>180"
       "</start_angle><end_angle>0</end_angle></arc></vertex><vertex><x>1</x><y>0</y></vertex>"
       "<vertex><x>0</x><y>1</y></vertex></polygon>",
       false, 0},
      {"is_arc 0 ignores the arc",
       "<polygon><num_vertices>3</num_vertices><vertex><x>0</x><y>0</y><is_arc>0</is_arc><arc/></vertex>"
       "<vertex><x>1</x><y>0</y></vertex><vertex><x>0</x><y>1</y></vertex></polygon>",
       true, 3},
      {"non-finite coordinate",
       "<polygon><num_vertices>3</num_vertices><vertex><x>nan</x><y>0</y></vertex><vertex><x>1</x><y>0</y>"
       "</vertex><vertex><x>0</x><y>1</y></vertex></polygon>",
       false, 0},
      {"overflowing coordinate",
       "<polygon><num_vertices>3</num_vertices><vertex><x>1e999</x><y>0</y></vertex><vertex><x>1</x><y>0</y>"
       "</vertex><vertex><x>0</x><y>1</y></vertex></polygon>",
       false, 0},
      {"text reads as 0",
       "<polygon><num_vertices>3</num_vertices><vertex><x>abc</x><y>0</y></vertex><vertex><x>1</x><y>0</y>"
       "</vertex><vertex><x>0</x><y>1</y></vertex></polygon>",
       true, 3},
      {"count as text",
       "<polygon><num_vertices>many</num_vertices><vertex><x>1</x><y>1</y></vertex>"
       "</polygon>",
       true, 1},
  };
  for (const damaged_case& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document doc;
    // The texts are all well-formed XML, so a refusal below comes from the polygon reader and not
    // from the parser.
    ASSERT_TRUE(doc.load_string(c.xml));
    // Starting with three vertices shows whether old content is dropped, both on failure and when
    // a valid polygon has none.
    t_polygon p = make_test_polygon({{5, 5}, {6, 5}, {6, 6}});
    EXPECT_EQ(read_polygon_xml(p, doc.child("polygon")), c.ok);
    EXPECT_EQ(p.count, c.count);
    // The vertex array must be null exactly when the count is 0, which includes the successful
    // read of zero vertices.
    EXPECT_EQ(p.vertices == nullptr, c.count == 0);
  }
}

// An arc given only by its bulge must be built before the bounds and area are taken.
TEST(PolygonXml, BulgeOnlyVertexBecomesAnArcBeforeMeasuring)
{
  pugi::xml_document doc;
  // A bulge is the tangent of a quarter of the sweep, so 1 means 180 degrees. The two half circles
  // over the chord from (0, 0) to (2, 0) enclose pi; taken as straight edges they would enclose
  // nothing.
  doc.load_string("<polygon><num_vertices>2</num_vertices>"
                  "<vertex><x>0</x><y>0</y><bulge>1</bulge></vertex>"
                  "<vertex><x>2</x><y>0</y><bulge>1</bulge></vertex></polygon>");
  t_polygon p;
  ASSERT_TRUE(read_polygon_xml(p, doc.child("polygon")));
  ASSERT_EQ(p.count, 2);
  EXPECT_EQ(p.edges[0].is_arc, 1);
  EXPECT_NEAR(p.area, k_pi, 1e-9);  // a full circle of radius 1
  EXPECT_NEAR(p.bounds.min_y, -1, 1e-9);
  EXPECT_NEAR(p.bounds.max_y, 1, 1e-9);

  pugi::xml_document half;
  half.load_string("<polygon><num_vertices>3</num_vertices>"
                   "<vertex><x>0</x><y>0</y><bulge>0.5</bulge></vertex>"
                   "<vertex><x>2</x><y>0</y></vertex><vertex><x>1</x><y>3</y></vertex></polygon>");
  // Reads into the polygon that still holds the circle, so the earlier two vertices must be
  // replaced.
  ASSERT_TRUE(read_polygon_xml(p, half.child("polygon")));
  EXPECT_EQ(p.edges[0].is_arc, 1);
  // The sweep is kept in degrees: 4 * atan(0.5) is about 106.26.
  EXPECT_NEAR(p.edges[0].sweep_angle, 4 * std::atan(0.5) * 180 / k_pi, 1e-9);
}

TEST(PolygonXml, FileRoundTripAndFailures)
{
  const std::filesystem::path path = scratch_file("slot.xml");
  const t_polygon p = slot();
  ASSERT_TRUE(save_polygon_file(p, path.c_str()));
  // A successful save must leave no ".tmp" file beside the target.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

  t_polygon loaded;
  ASSERT_TRUE(load_polygon_file(loaded, path.c_str()));
  EXPECT_TRUE(polygons_equal_within(loaded, p, 1e-6));

  struct row {
    const char* name;
    const char* text;
  };
  // Each text fails at a different stage. The first holds a valid empty polygon, so only the name
  // of its root can be the cause; the last parses and has the right root, but promises four
  // vertices and holds one.
  const row bad[] = {
      {"wrong root", "<?xml version=\"1.0\"?><other><polygon><num_vertices>0</num_vertices></polygon></other>"},
      {"no polygon", "<data/>"},
      {"not xml", "<data><polygon>"},
      {"damaged polygon", "<data><polygon><num_vertices>4</num_vertices><vertex><x>1</x><y>1</y></vertex>"
                          "</polygon></data>"},
  };
  for (const row& r : bad) {
    SCOPED_TRACE(r.name);
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(r.text, f);
    std::fclose(f);
    // Unlike read_polygon_xml, which empties its target on failure, loading a file must leave the
    // target as it was. The tolerance of 0 below allows no change at all.
    t_polygon kept = p;
    EXPECT_FALSE(load_polygon_file(kept, path.c_str()));
    EXPECT_TRUE(polygons_equal_within(kept, p, 0));  // untouched
  }
  // With the file gone, the next load meets a missing path instead of bad content.
  std::filesystem::remove(path);
  t_polygon kept = p;
  EXPECT_FALSE(load_polygon_file(kept, path.c_str()));
  EXPECT_FALSE(save_polygon_file(p, "/nonexistent-folder/x/polygon.xml"));
}

TEST(PolygonXml, NumbersIgnoreADecimalCommaLocale)
{
  const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ro_RO.UTF-8"};
  // A null name only queries the locale. The result is copied because later setlocale calls may
  // overwrite the string it points to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool switched = false;
  // Stops at the first locale that is installed. A failed setlocale changes nothing, so the skip
  // below has nothing to restore.
  for (const char* name : locales)
    switched = switched || std::setlocale(LC_NUMERIC, name) != nullptr;
  if (!switched)
    GTEST_SKIP() << "no decimal-comma locale installed";
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("polygon");
  write_polygon_xml(make_test_polygon({{0.5, 0}, {1, 0}, {1, 1.25}}), node);
  t_polygon r;
  // The result is kept and the locale restored before any check, since a failing ASSERT returns at
  // once and would leave the decimal comma in force for later tests.
  const bool read = read_polygon_xml(r, node);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_STREQ(node.child("vertex").child("x").text().get(), "0.500000");
  ASSERT_TRUE(read);
  // 1.25 is exact both in binary and in six decimals, so plain equality holds. A reader that
  // expected a comma would stop at the point and give 1.
  EXPECT_EQ(r.vertices[2].y, 1.25);
}

TEST(PolygonText, Forms)
{
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  t_polygon p = make_test_polygon({{0, 0}, {2, 0}, {2, 2}});
  make_test_arc(p, 1, {1, 1}, 1);
  // Both printers write to the same stream, one after the other; the checks below cover its first
  // three lines.
  p.print_text(f);
  p.print_vertices(f);
  std::rewind(f);
  char line[200];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "num vertices = 3\n");
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "x =   0.000000 y =   0.000000 isarc = 0\n");
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  // The radius is the distance from the centre (1, 1) to the start (2, 0), the square root of 2.
  EXPECT_STREQ(line, "x =   2.000000 y =   0.000000 isarc = 1 dir = 1 cx =   1.000000 cy =   1.000000 radius =   "
                     "1.414214\n");
  std::fclose(f);

  // The reading form: count, then x y is_arc [direction cx cy r] per vertex.
  f = std::tmpfile();
  std::fputs("3\n0 0 0\n2 0 1 1 1 1 1.5\n2 2 0\n", f);
  std::rewind(f);
  t_polygon r;
  ASSERT_TRUE(r.read_text(f));
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.edges[1].is_arc, 1);
  EXPECT_EQ(r.edges[1].direction, 1);
  // The centre lies about 1.414 from the vertex, so getting 1.5 back shows that the radius is
  // taken from the text and not recomputed.
  EXPECT_EQ(r.edges[1].radius, 1.5);
  // The text gives no end points; an edge ends at the next vertex, here (2, 2).
  EXPECT_EQ(r.edges[1].end_point.y, 2);
  std::fclose(f);

  // In turn: a negative count, two vertices where four are promised, an arc cut off after its
  // direction, and a letter for y. The text form refuses the letter, where the XML form accepts
  // "abc".
  const char* bad[] = {"-2\n", "4\n0 0 0\n1 0 0\n", "2\n0 0 1 1\n", "2\n0 x 0\n1 1 0\n"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    f = std::tmpfile();
    std::fputs(text, f);
    std::rewind(f);
    t_polygon q = p;
    EXPECT_FALSE(q.read_text(f));
    EXPECT_EQ(q.count, 0);
    std::fclose(f);
  }
}

}  // namespace
