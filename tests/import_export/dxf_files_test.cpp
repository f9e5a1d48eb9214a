// Whole files as the export writes them, read back through dxflib with the
// entities the writer held. The same files are what the ezdxf check reads
// (dxf_files_pass_ezdxf_audit): when KETRANO_DXF_OUTPUT_DIR names a folder
// they are kept there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dxf_read_back.h"
#include "dxf_test_support.h"
#include "export_fixtures.h"
#include "import_export/dxf_export.h"
#include "support/project_numeric_locale.h"

namespace {

// A test fills a writer, passes it through write_and_read, and then checks concrete numbers on the
// data that comes back. The comparison with the writer is static, so files written by the export
// itself can be checked with it too.
class DxfFiles : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Member initialisers have run before SetUp, so both the flag and the temporary folder can be
    // used here.
    folder = checked_files_folder_named_ ? checked_files_folder() : scratch_.path;
    options.font_height = 12.5;
    options.text_layer_name = "Text";
    options.parts_layer_name = "Pieces";
    options.sheet_layer_name = "Sheet";
    options.export_parts_label = 1;
    options.export_customer_name = 1;
  }

  // Writes the file and reads it back: dxflib sees every entity the
  // writer held, on its layer, and every polyline closed.
  t_read_back write_and_read(const t_dxf_writer& writer, const std::string& name)
  {
    const std::string path = folder + "/" + name;
    std::string error;
    // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function returning
    // void. After a failed write the read and the comparison still run.
    EXPECT_TRUE(writer.write_file(path, &error)) << error;
    t_read_back back = read_back_dxf(path);
    EXPECT_TRUE(back.read);
    expect_same_entities(writer, back);
    return back;
  }

  static void expect_same_entities(const t_dxf_writer& writer, const t_read_back& back)
  {
    // A polyline of one vertex is written when that vertex's edge is a full
    // circle of known size (as two halves); other ones of fewer than two
    // vertices are left out.
    auto written = [](const t_dxf_contour& c) {
      return c.vertices.size() >= 2 ||
             (c.vertices.size() == 1 && c.vertices[0].is_arc != 0 && c.vertices[0].radius > 0);
    };
    std::size_t polylines = 0;
    for (const t_dxf_contour& c : writer.polylines)
      polylines += written(c) ? 1 : 0;
    // The counts are asserted first because the loops below index both sides together. A failed
    // ASSERT leaves this function but does not stop the calling test.
    ASSERT_EQ(back.polylines.size(), polylines);
    ASSERT_EQ(back.circles.size(), writer.circles.size());
    ASSERT_EQ(back.texts.size(), writer.texts.size());
    // Runs over the polylines read back separately from the writer's, since a contour left out of
    // the file has no counterpart there.
    std::size_t k = 0;
    for (const t_dxf_contour& c : writer.polylines) {
      if (!written(c))
        continue;
      const t_read_polyline& p = back.polylines[k++];
      EXPECT_EQ(p.layer, dxf_layer_name(c.layer));
      // Bit 1 of the DXF polyline flags marks it closed; the other bits are not compared.
      EXPECT_EQ(p.flags & 1, 1);
      EXPECT_EQ(p.vertices.size(), p.declared_vertices);
      // The file may hold more vertices than the writer: an arc above 180 degrees is split in two,
      // which adds its middle point.
      EXPECT_GE(p.vertices.size(), c.vertices.size());
      // A bulge is the tangent of a quarter of the sweep, so 1 is a half circle. An unsplit
      // 270-degree arc would give tan(67.5 degrees), about 2.41, and fail here.
      for (const t_read_vertex& v : p.vertices)
        EXPECT_LE(std::fabs(v.bulge), 1.0 + 1e-9);
    }
    for (std::size_t i = 0; i < writer.circles.size(); ++i) {
      EXPECT_EQ(back.circles[i].layer, dxf_layer_name(writer.circles[i].layer));
      EXPECT_NEAR(back.circles[i].radius, writer.circles[i].radius, 1e-6);
    }
    for (std::size_t i = 0; i < writer.texts.size(); ++i) {
      // Texts and layer names are converted on their way into the file, so the expected value goes
      // through the same conversion.
      EXPECT_EQ(back.texts[i].text, dxf_text_value(writer.texts[i].text));
      EXPECT_EQ(back.texts[i].layer, dxf_layer_name(writer.texts[i].layer));
      EXPECT_NEAR(back.texts[i].y, writer.texts[i].y, 1e-6);
    }
  }

  // Three pieces with a label and a customer, a label alone, and neither, so the number of texts
  // differs from piece to piece. The second one ends at the fractional x 804 + 1200.5 = 2004.5.
  static t_sheet_result rectangular_sheet(const wchar_t* label = L"Oak 19")
  {
    t_sheet_result sheet = board_of(2800, 2070, label);
    sheet.quantity = 2;
    add_piece(sheet, placed_piece(0, 0, 800, 600, L"Door", L"Smith"));
    add_piece(sheet, placed_piece(804, 0, 1200.5, 600, L"Shelf"));
    add_piece(sheet, placed_piece(0, 604, 450, 300));
    return sheet;
  }

  std::string folder;
  // Tests change these freely: googletest builds a new fixture object for each test, and SetUp
  // fills them again.
  t_dxf_export_options options;

private:
  const bool checked_files_folder_named_ = std::getenv("KETRANO_DXF_OUTPUT_DIR") != nullptr;
  t_temporary_folder scratch_;
};

TEST_F(DxfFiles, OneRectangularSheet)
{
  t_dxf_writer writer;
  add_sheet_to_dxf(writer, rectangular_sheet(), options);
  const t_read_back back = write_and_read(writer, "rectangular_sheet.dxf");
  // The board's outline and its three pieces.
  EXPECT_EQ(back.polylines.size(), 4u);
  // One text for the sheet, then three for the piece with label and customer, two for the one with
  // a label, and one for the piece with neither.
  EXPECT_EQ(back.texts.size(), 1u + 3 + 2 + 1);
  EXPECT_EQ(back.texts.at(0).text, "2800x2070:Oak 19:2x");
  EXPECT_EQ(back.layers, (std::vector<std::string>{"0", "Sheet", "Pieces", "Text"}));
}

TEST_F(DxfFiles, ATrueShapeSheetWithArcsAndHoles)
{
  t_dxf_writer writer;
  add_shaped_sheet_to_dxf(writer, shaped_sheet_with_arcs(), options);
  const t_read_back back = write_and_read(writer, "true_shape_sheet.dxf");
  ASSERT_EQ(back.polylines.size(), 6u);
  EXPECT_EQ(back.circles.size(), 2u);
  // The quarter disc as written, its arc from (200, 50) to (100, 150).
  const std::vector<t_read_vertex>& quarter = back.polylines[1].vertices;
  ASSERT_EQ(quarter.size(), 3u);
  EXPECT_NEAR(quarter[1].x, 200, 1e-9);
  EXPECT_NEAR(quarter[1].y, 50, 1e-9);
  // A quarter turn is pi/2 and a quarter of that is pi/8, so the bulge is about 0.414. It is
  // positive because the arc runs counter-clockwise.
  EXPECT_NEAR(quarter[1].bulge, std::tan(3.14159265358979323846 / 8), 1e-6);
  // The 270-degree arc and the full circle are written in two halves each.
  EXPECT_EQ(back.polylines[3].vertices.size(), 4u);
  // The circle's single vertex has become two: the start and the point opposite it, each beginning
  // a half circle of bulge 1.
  ASSERT_EQ(back.polylines[4].vertices.size(), 2u);
  EXPECT_NEAR(back.polylines[4].vertices[0].bulge, 1, 1e-9);
  EXPECT_NEAR(back.polylines[4].vertices[1].x, 600, 1e-6);
  EXPECT_NEAR(back.polylines[4].vertices[1].y, 350, 1e-6);
}

TEST_F(DxfFiles, AllSheetsInOneFile)
{
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  shaped.append(std::make_unique<t_shaped_sheet_result>(shaped_sheet_with_arcs()));
  shaped.append(std::make_unique<t_shaped_sheet_result>(shaped_sheet_with_arcs()));
  rectangular.append(std::make_unique<t_sheet_result>(rectangular_sheet()));
  rectangular.append(std::make_unique<t_sheet_result>(rectangular_sheet(L"")));
  t_dxf_writer writer;
  add_all_sheets_to_dxf(writer, shaped, rectangular, options);
  const t_read_back back = write_and_read(writer, "all_sheets.dxf");
  EXPECT_EQ(back.polylines.size(), 2u * 6 + 2 * 4);

  // The same through the whole export, once in one file and once per sheet.
  options.export_all_diagrams_in_one_file = 1;
  // The path is given without an extension; the export adds ".dxf" itself, or a number and ".dxf"
  // when it writes one file per sheet.
  ASSERT_TRUE(export_results_dxf(folder + "/exported", shaped, rectangular, options).ok);
  expect_same_entities(writer, read_back_dxf(folder + "/exported.dxf"));
  options.export_all_diagrams_in_one_file = 0;
  ASSERT_EQ(export_results_dxf(folder + "/per_sheet", shaped, rectangular, options).files_written, 4);
  t_dxf_writer third;
  // Numbering starts at 1 and runs on across both lists, shaped sheets first. Files 1 and 2 are
  // the shaped ones, so file 3 is the first rectangular sheet.
  add_sheet_to_dxf(third, rectangular[0], options);
  expect_same_entities(third, read_back_dxf(folder + "/per_sheet_3.dxf"));
}

TEST_F(DxfFiles, BarsWithAngledEndsAloneAndWithSheets)
{
  t_bar_result_list bars;
  bars.append(std::make_unique<t_bar_result>(angled_bar()));
  t_bar_result square = angled_bar();
  square.pieces[0].a1 = 135;
  square.pieces[0].a2 = 45;
  square.width = decimal(0);
  bars.append(std::make_unique<t_bar_result>(square));
  t_dxf_writer writer;
  add_bars_to_dxf(writer, bars, options);
  const t_read_back back = write_and_read(writer, "bars.dxf");
  ASSERT_EQ(back.polylines.size(), 6u);
  // The angled piece of the first bar (drawn last) as four straight corners.
  const t_read_polyline& angled = back.polylines[4];
  EXPECT_EQ(angled.layer, "Pieces");
  ASSERT_EQ(angled.vertices.size(), 4u);
  for (const t_read_vertex& v : angled.vertices)
    EXPECT_EQ(v.bulge, 0);
  EXPECT_NEAR(angled.vertices[1].x, 310, 1e-9);
  // acos(-1) / 3 is 60 degrees. Over a height of 40 the slanted end moves in by 40 / tan(60
  // degrees), about 23.09, which puts this corner near x = 33.09.
  EXPECT_NEAR(angled.vertices[2].x, 10 + 40 / std::tan(std::acos(-1.0) / 3), 1e-6);

  t_dxf_writer single;
  add_bar_to_dxf(single, bars[0], options);
  write_and_read(single, "one_bar.dxf");

  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  shaped.append(std::make_unique<t_shaped_sheet_result>(shaped_sheet_with_arcs()));
  rectangular.append(std::make_unique<t_sheet_result>(rectangular_sheet()));
  t_dxf_writer all;
  add_all_layouts_to_dxf(all, shaped, rectangular, bars, options);
  write_and_read(all, "sheets_and_bars.dxf");
}

TEST_F(DxfFiles, NoSheetsInOneFile)
{
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  options.export_all_diagrams_in_one_file = 1;
  ASSERT_TRUE(export_results_dxf(folder + "/no_sheets", shaped, rectangular, options).ok);
  const t_read_back back = read_back_dxf(folder + "/no_sheets.dxf");
  // Without this check a file that could not be read might pass as well, since its lists could be
  // empty too.
  EXPECT_TRUE(back.read);
  EXPECT_TRUE(back.polylines.empty());
  EXPECT_TRUE(back.texts.empty());
}

TEST_F(DxfFiles, LabelsAndLayerNamesWithLineBreaksAndForbiddenCharacters)
{
  // Each line break character becomes one space, so "\r\n" leaves two spaces in the text and a
  // lone "\n" leaves one.
  t_sheet_result sheet = board_of(1000, 500, L"two\r\nlines");
  add_piece(sheet, placed_piece(0, 0, 100, 100, L"a\nb", L"18\" MDF; Ærø"));
  options.export_parts_label = 1;
  // The colon and the angle brackets are dropped from the layer name, while the space between the
  // words stays.
  options.parts_layer_name = "Pieces: <front>";
  // A name of nothing but blanks falls back to layer "0".
  options.text_layer_name = "  ";
  t_dxf_writer writer;
  add_sheet_to_dxf(writer, sheet, options);
  const t_read_back back = write_and_read(writer, "label_with_line_breaks.dxf");
  ASSERT_EQ(back.texts.size(), 4u);
  EXPECT_EQ(back.texts[0].text, "1000x500:two  lines:1x");
  EXPECT_EQ(back.texts[2].text, "a b");
  EXPECT_EQ(back.texts[3].text, "18\" MDF; Ærø");
  EXPECT_EQ(back.texts[0].layer, "0");
  EXPECT_EQ(back.polylines[1].layer, "Pieces front");
}

TEST_F(DxfFiles, WrittenUnderADecimalCommaLocale)
{
  // The locale has to stay in force through both writing and reading, so the object lives to the
  // end of the test.
  t_scoped_decimal_comma_locale comma;
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale on this machine";
  t_dxf_writer writer;
  add_sheet_to_dxf(writer, rectangular_sheet(), options);
  add_shaped_sheet_entities_to_dxf(writer, shaped_sheet_with_arcs(), options, 2200.25, 1.2);
  const t_read_back back = write_and_read(writer, "decimal_comma.dxf");
  // Polyline 0 is the board and 1 the first piece, so this is the far corner of the second piece,
  // 804 + 1200.5. A number cut off at a decimal comma would come back as 2004.
  EXPECT_NEAR(back.polylines.at(2).vertices.at(2).x, 2004.5, 1e-9);
  EXPECT_NEAR(back.texts.at(0).height, 12.5, 1e-9);
}

}  // namespace
