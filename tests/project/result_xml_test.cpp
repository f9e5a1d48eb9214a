/*
 * Tests the file forms of optimiser results: XML for sheets, bars and nested sheets, and CSV for
 * sheets. The XML tests write the shared samples, parse the text again and compare, then feed
 * hand-written documents with older layouts, missing keys, wrong counts and unreadable values.
 * They run under a fixture that changes the numeric locale, while the CSV tests write to a
 * temporary stream and look at the bytes.
 */
#include "project/result_xml.h"

#include "project_test_support.h"
#include "result_fixtures.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <clocale>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

std::string to_text(const pugi::xml_document& doc)
{
  std::ostringstream out;
  doc.save(out, "\t");
  return out.str();
}

// Hands back the document itself because nodes are mere handles into it. Callers keep it in a
// variable for as long as they read from its nodes.
pugi::xml_document parse(const char* xml)
{
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml));
  return doc;
}

// Switches the C library to a decimal comma for the length of a test. If that locale is not
// installed, setlocale returns null and changes nothing, so the tests still run, with german_
// false.
class ResultXml : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Round trips must not depend on the user's decimal comma.
    german_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  // The locale belongs to the whole process, so it is put back to "C" for the tests that follow.
  void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
  bool german_ = false;
};

TEST_F(ResultXml, EveryResultKindSurvivesARoundTrip)
{
  const t_sheet_result sheet = sample_sheet_result();
  const t_bar_result bar = sample_bar_result();
  const t_shaped_sheet_result shaped = sample_shaped_result();
  pugi::xml_document doc;
  write_sheet_result_xml(sheet, doc.append_child("sheet"));
  write_bar_result_xml(bar, doc.append_child("bar"));
  write_shaped_sheet_result_xml(shaped, doc.append_child("sheet_true_shape"));
  const std::string xml = to_text(doc);
  if (german_) {
    // Looks for the board price printed with a comma, which could come about only if the German
    // locale is active.
    EXPECT_EQ(xml.find("45,125"), std::string::npos);
  }
  EXPECT_NE(xml.find("45.125"), std::string::npos);

  pugi::xml_document back;
  // Parsing the text anew, instead of reading from doc, brings escaping and encoding into the
  // test.
  ASSERT_TRUE(back.load_string(xml.c_str()));
  t_sheet_result sheet_read;
  t_bar_result bar_read;
  t_shaped_sheet_result shaped_read;
  EXPECT_TRUE(read_sheet_result_xml(sheet_read, back.child("sheet")));
  EXPECT_TRUE(read_bar_result_xml(bar_read, back.child("bar")));
  EXPECT_TRUE(read_shaped_sheet_result_xml(shaped_read, back.child("sheet_true_shape")));
  expect_same_sheet(sheet, sheet_read);
  expect_same_bar(bar, bar_read);
  expect_same_shaped(shaped, shaped_read);
  // The records' own equals() is checked on top of the field comparison, so it must accept what
  // the helpers found equal.
  EXPECT_TRUE(sheet.equals(sheet_read, 1e-6));
  EXPECT_TRUE(bar.equals(bar_read));
  EXPECT_TRUE(shaped.equals(shaped_read, 1e-6));
  // Links into the stock and parts lists come back as -1, meaning no entry.
  EXPECT_EQ(bar_read.stock_index, -1);
  EXPECT_EQ(bar_read.pieces[0].part_index, -1);
}

TEST_F(ResultXml, OlderSheetFormsAndMissingKeys)
{
  // Board keys directly in the sheet, trims under their older names, a
  // count that the children contradict, flags left empty.
  const auto doc = parse(R"(<sheet><length>2800</length><width>10 1/2</width><grain></grain>
      <trim_left>5</trim_left><num_pieces>7</num_pieces>
      <pieces><piece><length>1</length></piece><piece/><piece><allow_rotation>-1</allow_rotation></piece></pieces>
      <cuts/></sheet>)");
  t_sheet_result s;
  EXPECT_TRUE(read_sheet_result_xml(s, doc.child("sheet")));
  EXPECT_EQ(s.board.length.to_double(), 2800);
  EXPECT_EQ(s.board.width.to_double(), 10.5);
  // The document gives no corners, so this value must have been derived from the width 10 1/2.
  EXPECT_EQ(s.board.bottom_corner.y.to_double(), 10.5);
  // An empty grain on the board reads as 255, while a piece without the key gets 0, as checked
  // below.
  EXPECT_EQ(s.board.grain, 255);
  EXPECT_EQ(s.board.trim.left_thick.to_double(), 5);
  EXPECT_EQ(s.board.trim.top_thick.to_double(), 0);
  EXPECT_EQ(s.board.id, -1);
  // Three piece elements are present although num_pieces says 7; the elements decide.
  ASSERT_EQ(s.num_pieces(), 3);
  EXPECT_EQ(s.pieces[0].allow_rotation, 255);
  EXPECT_EQ(s.pieces[0].grain, 0);
  EXPECT_EQ(s.pieces[0].color, 0xffffff);
  EXPECT_EQ(s.pieces[0].row_index, -1);
  // The third piece stores -1, which reads as the same 255 that a missing key gives.
  EXPECT_EQ(s.pieces[2].allow_rotation, 255);
  EXPECT_EQ(s.num_cuts(), 0);
  EXPECT_EQ(s.quantity, 0);

  // Here the board keys sit one level deeper, in a sheet inside the sheet, and must still be
  // found.
  const auto nested = parse("<sheet><sheet><length>5</length></sheet></sheet>");
  t_sheet_result n;
  read_sheet_result_xml(n, nested.child("sheet"));
  EXPECT_EQ(n.board.length.to_double(), 5);
}

TEST_F(ResultXml, OlderBarFormsAndMissingKeys)
{
  const auto doc = parse(R"(<bar><utilized_length>2450 1/2</utilized_length><trim_left>3</trim_left>
      <pieces><piece><start_x>120</start_x></piece><piece/></pieces><id>9000000000</id></bar>)");
  t_bar_result b;
  EXPECT_TRUE(read_bar_result_xml(b, doc.child("bar")));
  EXPECT_EQ(b.utilized_length.whole, 2450);
  EXPECT_EQ(b.utilized_length.numerator, 1);
  EXPECT_EQ(b.utilized_length.denominator, 2);
  EXPECT_EQ(b.trim.left_thick.to_double(), 3);
  EXPECT_EQ(b.trim.right_thick.to_double(), 0);
  EXPECT_EQ(b.id, 9000000000LL);  // ids keep all 64 bits
  ASSERT_EQ(b.num_pieces(), 2);
  EXPECT_EQ(b.pieces[0].start_x.to_double(), 120);
  EXPECT_EQ(b.pieces[1].start_x.to_double(), 0);
  // A piece without keys gets square ends: 90 for laid and entered angles alike.
  EXPECT_EQ(b.pieces[1].a1, 90);
  EXPECT_EQ(b.pieces[1].original_a2, 90);
  EXPECT_EQ(b.pieces[1].id, -1);
}

TEST_F(ResultXml, HolesAndMirrorFlagOfNestedSheets)
{
  const auto doc = parse(R"(<sheet_true_shape>
      <holes><count>2</count><hole><circle><center_x>1</center_x><center_y>1</center_y><radius>1</radius></circle></hole>
        <hole><circle><center_x>5</center_x><center_y>1</center_y><radius>1</radius></circle></hole></holes>
      <pieces><piece><mirrored></mirrored>
        <holes><hole><circle><center_x>1</center_x><center_y>1</center_y><radius>1</radius></circle></hole></holes>
      </piece><piece/></pieces></sheet_true_shape>)");
  t_shaped_sheet_result s;
  EXPECT_TRUE(read_shaped_sheet_result_xml(s, doc.child("sheet_true_shape")));
  EXPECT_EQ(s.sheet_shape.num_holes(), 2);
  ASSERT_EQ(s.num_pieces(), 2);
  EXPECT_EQ(s.pieces[0].num_holes(), 1);  // no count: the holes present
  // An empty mirrored element reads like a missing one, as 0.
  EXPECT_EQ(s.pieces[0].mirrored, 0);
  EXPECT_EQ(s.pieces[1].mirrored, 0);
  EXPECT_EQ(s.pieces[1].index, -1);
  EXPECT_EQ(s.sheet_shape.index, -1);
}

// Files from a damaged or hostile source: each loads without a crash, with
// the holes actually present, and reports a count that disagrees with them,
// or a contour it cannot read, as damage.
TEST_F(ResultXml, DamagedNestedSheetsNeverOverrunAndReportDamage)
{
  // A valid contour, so that in the rows using it the count is the sole damage.
  const char* circle = "<circle><center_x>1</center_x><center_y>1</center_y><radius>1</radius></circle>";
  struct {
    const char* what;
    std::string holes;
    int holes_present;
  } const cases[] = {
      {"count above the holes present",
       "<holes><count>1000000000</count><hole>" + std::string(circle) + "</hole></holes>", 1},
      {"holes beyond the count",
       "<holes><count>1</count><hole>" + std::string(circle) + "</hole><hole>" + circle + "</hole><hole>" + circle +
           "</hole></holes>",
       3},
      {"negative count", "<holes><count>-3</count><hole>" + std::string(circle) + "</hole></holes>", 1},
      {"huge negative count", "<holes><count>-99999999999999999999</count></holes>", 0},
      {"text for the count", "<holes><count>many</count><hole>" + std::string(circle) + "</hole></holes>", 1},
      {"damaged hole contour", "<holes><count>1</count><hole><circle><radius>x</radius></circle></hole></holes>", 1},
      {"polygon with a lying vertex count",
       "<holes><count>1</count><hole><polygon><num_vertices>-5</num_vertices><vertex><x>0</x><y>0</y></vertex>"
       "</polygon></hole></holes>",
       1},
  };
  for (const auto& c : cases) {
    // The same holes block goes into the sheet and into its piece, so both readers meet the
    // damage. The piece also carries an unreadable offset and colour, which must fall back to 0
    // and 0xffffff.
    const std::string xml = "<sheet_true_shape>" + c.holes + "<pieces><piece>" + c.holes +
                            "<offset_x>abc</offset_x><color>blue</color></piece></pieces></sheet_true_shape>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << c.what;
    t_shaped_sheet_result s;
    EXPECT_FALSE(read_shaped_sheet_result_xml(s, doc.child("sheet_true_shape"))) << c.what;
    // The result is false, yet the record is still filled: the hole total follows the elements
    // present, for example 1 where the count claims 1000000000.
    EXPECT_EQ(s.sheet_shape.num_holes(), c.holes_present) << c.what;
    ASSERT_EQ(s.num_pieces(), 1) << c.what;
    EXPECT_EQ(s.pieces[0].num_holes(), c.holes_present) << c.what;
    EXPECT_EQ(s.pieces[0].offset_x, 0) << c.what;
    EXPECT_EQ(s.pieces[0].color, 0xffffff) << c.what;
  }
}

// Covers words, out-of-range numbers and the special values nan and inf. A number too big for its
// field must give the default and not wrap: a grain of 300 cut to one byte would be 44, but 255 is
// expected.
TEST_F(ResultXml, TextWhereNumbersBelongGivesDefaults)
{
  const auto doc = parse(R"(<sheet><board><length>long</length><id>x</id><grain>300</grain><priority>1e99</priority>
      <sheet_price>nan</sheet_price></board><quantity>99999999999</quantity>
      <pieces><piece><rotated>abc</rotated><top_x>inf</top_x><row_index>--1</row_index></piece></pieces></sheet>)");
  t_sheet_result s;
  read_sheet_result_xml(s, doc.child("sheet"));
  EXPECT_EQ(s.board.length.to_double(), 0);
  EXPECT_EQ(s.board.id, -1);
  EXPECT_EQ(s.board.grain, 255);
  EXPECT_EQ(s.board.sheet_price, 0);
  EXPECT_EQ(s.quantity, 0);
  ASSERT_EQ(s.num_pieces(), 1);
  EXPECT_EQ(s.pieces[0].rotated, 0);
  EXPECT_EQ(s.pieces[0].top_corner.x.to_double(), 0);
  EXPECT_EQ(s.pieces[0].row_index, -1);
}

TEST(SheetCsv, EmptySheetWritesEveryTableHeader)
{
  // The expected column titles are English, so the message table has to be loaded before anything
  // is written.
  load_texts_english();
  t_sheet_result s;
  s.board.length = mixed(2800);
  s.board.width = mixed(2070, 1, 2);
  s.board.material = text(L"MDF; 18");
  s.quantity = 2;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(write_sheet_result_csv(s, file, true, true, true, ';'));
  // Going back to the start is also what allows reading after writing on the same stream.
  std::rewind(file);
  std::string out;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    out.append(buffer, n);
  std::fclose(file);
  // The material is quoted because it contains the separator, and the empty label leaves two
  // separators in a row. Tables without rows still print their title, a count of 0, the header and
  // a closing blank line.
  EXPECT_EQ(out, "Length;Width;Quantity;Material;Texture;Label;Priority\n"
                 "2800;2070 1/2;2;\"MDF; 18\";255;;0\n"
                 "Pieces;0\n"
                 "Length;Width;Top X;Top Y;Bottom X;Bottom Y;Texture direction;Rotation;Label;Customer;Color\n"
                 "\n"
                 "Waste;0\n"
                 "Length;Width;Top X;Top Y;Bottom X;Bottom Y\n"
                 "\n"
                 "Cuts;0\n"
                 "Top X;Top Y;Bottom X;Bottom Y;Thickness\n"
                 "\n");
}

TEST(SheetCsv, RowsAndDecimalComma)
{
  load_texts_english();
  const t_sheet_result s = sample_sheet_result();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The second flag is off, which drops the waste table; the last argument replaces the decimal
  // point.
  ASSERT_TRUE(write_sheet_result_csv(s, file, true, false, true, ';', ','));
  std::rewind(file);
  std::string out(8192, '\0');
  // fread returns the number of bytes read, and the string is cut to that length.
  out.resize(std::fread(out.data(), 1, out.size(), file));
  std::fclose(file);
  // The first sample piece as a row. The customer is quoted with its inner quotes doubled, and
  // 1193046 is 0x123456 in decimal.
  EXPECT_NE(out.find("300 1/2;200 3/16;0;5 1/4;310 1/2;205 7/16;2;1;Tür ä 中;\"Müller; \"\"A\"\"\";1193046\n"),
            std::string::npos)
      << out;
  // The thickness 4.2 appears as 4,2, while mixed fractions keep their form.
  EXPECT_NE(out.find("0;200 3/16;2800;200 3/16;4,2\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Waste"), std::string::npos);
}

TEST(SheetCsv, FailedWriteIsReported)
{
  // On Linux, writes to this device fail with a disk-full error. Short output can sit in the
  // stream's buffer, so the writer has to flush before it returns to notice the failure; fclose
  // comes too late for its result.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr)
    GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(write_sheet_result_csv(sample_sheet_result(), full, true, true, true, ';'));
  std::fclose(full);
}

}  // namespace
