// Result sheets as DXF entities, checked on what the writer recorded before
// it writes anything: outlines, holes and pieces with their layers and
// colours, the sheet headers and piece texts with their positions, the
// stacking of sheets in one file, and the files of a whole export with
// their names and failures.
#include "import_export/dxf_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "drawing/drawing_fixtures.h"
#include "dxf_test_support.h"
#include "export_fixtures.h"
#include "support/true_shape_shapes.h"

namespace {

using namespace true_shape_shapes;

// Keeps the order in which the writer recorded the texts, so comparing with a list checks content,
// count and order at once. With a sheet header in the output, that header is entry 0 and the piece
// texts follow.
std::vector<std::string> texts_of(const t_dxf_writer& writer)
{
  std::vector<std::string> out;
  for (const t_dxf_text& t : writer.texts)
    out.push_back(t.text);
  return out;
}

// Sets only the text height and the layer names; the switches keep their defaults. The tests lean
// on those defaults: sheets and piece sizes are exported, and each sheet goes to a file of its
// own. A changed default therefore shows up here as missing texts or other file names.
t_dxf_export_options options_with(double height)
{
  t_dxf_export_options o;
  o.font_height = height;
  o.text_layer_name = "text";
  o.parts_layer_name = "parts";
  o.sheet_layer_name = "sheet";
  return o;
}

// The base case for the rectangular path. It fixes the recording order (outline, pieces, header,
// piece texts) that later tests use when they pick contours and texts by index.
TEST(DxfExport, ARectangularSheetIsItsOutlineAHeaderAndEachPieceWithItsTexts)
{
  t_sheet_result sheet = board_of(100, 50, L"A");
  sheet.quantity = 3;
  // Position (10, 20) and size 30 by 10, so the piece reaches to (40, 30) and its centre line lies
  // at y = 25.
  add_piece(sheet, placed_piece(10, 20, 30, 10, L"Door", L"Smith"));
  t_dxf_export_options o = options_with(5);
  o.export_parts_label = 1;
  o.export_customer_name = 1;
  t_dxf_writer writer;
  add_sheet_to_dxf(writer, sheet, o);

  EXPECT_EQ(writer.get_units(), 4);
  // The extent is that of the sheet alone: the header stands at y = 51, above max_y = 50, and does
  // not enlarge it.
  EXPECT_DOUBLE_EQ(writer.max_x, 100);
  EXPECT_DOUBLE_EQ(writer.max_y, 50);
  ASSERT_EQ(writer.polylines.size(), 2u);
  const t_dxf_contour& outline = writer.polylines[0];
  EXPECT_EQ(outline.layer, "sheet");
  ASSERT_EQ(outline.vertices.size(), 4u);
  // The outline runs from the top left corner down and then counter-clockwise, so vertex 1 is the
  // bottom left corner. The stacking test reads a sheet's bottom edge from that vertex.
  const double outline_corners[4][2] = {{0, 50}, {0, 0}, {100, 0}, {100, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(outline.vertices[i].x, outline_corners[i][0]);
    EXPECT_DOUBLE_EQ(outline.vertices[i].y, outline_corners[i][1]);
  }
  const t_dxf_contour& piece = writer.polylines[1];
  EXPECT_EQ(piece.layer, "parts");
  // Vertices 0 and 2 are opposite corners, which together fix both place and size: (10, 20) and
  // (10 + 30, 20 + 10).
  EXPECT_DOUBLE_EQ(piece.vertices[0].x, 10);
  EXPECT_DOUBLE_EQ(piece.vertices[0].y, 20);
  EXPECT_DOUBLE_EQ(piece.vertices[2].x, 40);
  EXPECT_DOUBLE_EQ(piece.vertices[2].y, 30);

  // Size, label and quantity are joined by colons into one header text, while the piece's size,
  // label and customer are three separate texts, from top to bottom.
  EXPECT_EQ(texts_of(writer), (std::vector<std::string>{"100x50:A:3x", "30x10", "Door", "Smith"}));
  const t_dxf_text& header = writer.texts[0];
  EXPECT_EQ(header.layer, "text");
  EXPECT_DOUBLE_EQ(header.x, 0);
  EXPECT_DOUBLE_EQ(header.y, 50 + 0.2 * 5);
  EXPECT_DOUBLE_EQ(header.height, 5);
  // Three texts 1.1 h apart, the middle one on the piece's centre line (25).
  EXPECT_DOUBLE_EQ(writer.texts[1].y, 25 + 0.6 * 5);
  // A base line half a text height under 25 centres the text on it: with h = 5 it runs from 22.5
  // to 27.5. The neighbours' base lines are then 28 and 17.
  EXPECT_DOUBLE_EQ(writer.texts[2].y, 25 - 0.5 * 5);
  EXPECT_DOUBLE_EQ(writer.texts[3].y, 25 - 1.6 * 5);
  for (int k = 1; k < 4; ++k)
    EXPECT_DOUBLE_EQ(writer.texts[k].x, 10);
}

TEST(DxfExport, PieceTextsTakeTheLinesOfTheTextsThatApply)
{
  const struct {
    const char* name;
    unsigned char size, label, customer;
    const wchar_t* label_text;
    std::vector<std::string> texts;
    std::vector<double> offsets;  // of the base lines from the centre line, in text heights
  } cases[] = {
      {"size only", 1, 0, 0, L"Door", {"30x10"}, {-0.5}},
      {"size and customer", 1, 0, 1, L"Door", {"30x10", "Smith"}, {0.1, -1.1}},
      {"an empty label counts as absent", 1, 1, 1, L"", {"30x10", "Smith"}, {0.1, -1.1}},
      {"label only", 0, 1, 0, L"Door", {"Door"}, {-0.5}},
      {"nothing", 0, 0, 0, L"Door", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_sheet_result sheet = board_of(100, 50);
    // The customer is the same in all rows, so whether "Smith" appears depends on the switch
    // alone. The label varies because an empty one must give up its line even when switched on.
    add_piece(sheet, placed_piece(10, 20, 30, 10, c.label_text, L"Smith"));
    t_dxf_export_options o = options_with(2);
    o.export_sheet = 0;  // no outline, no header
    o.export_parts_size = c.size;
    o.export_parts_label = c.label;
    o.export_customer_name = c.customer;
    t_dxf_writer writer;
    add_sheet_to_dxf(writer, sheet, o);
    EXPECT_EQ(writer.polylines.size(), 1u);
    EXPECT_EQ(texts_of(writer), c.texts);
    // The text comparison above does not end the test when it fails, so the second bound keeps a
    // writer with too few texts from being read past its end.
    for (std::size_t k = 0; k < c.offsets.size() && k < writer.texts.size(); ++k)
      EXPECT_DOUBLE_EQ(writer.texts[k].y, 25 + c.offsets[k] * 2);
  }
}

// A part that is switched off or empty takes its colon with it, so no header starts or ends with a
// separator or has two in a row.
TEST(DxfExport, SheetHeadersJoinOnlyThePartsPresent)
{
  const struct {
    const char* name;
    unsigned char size, label, quantity;
    const wchar_t* label_text;
    const char* header;  // empty: no header text
  } cases[] = {
      {"label and quantity", 0, 1, 1, L"A", "A:3x"},
      {"all three", 1, 1, 1, L"A", "100x50:A:3x"},
      {"empty label", 1, 1, 1, L"", "100x50:3x"},
      {"quantity only", 0, 0, 1, L"A", "3x"},
      {"nothing", 0, 0, 0, L"A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The board carries no pieces, so the header is the only text the writer can hold.
    t_sheet_result sheet = board_of(100, 50, c.label_text);
    sheet.quantity = 3;
    t_dxf_export_options o = options_with(5);
    o.export_sheet_size = c.size;
    o.export_sheet_label = c.label;
    o.export_sheet_quantity = c.quantity;
    t_dxf_writer writer;
    add_sheet_to_dxf(writer, sheet, o);
    // An empty expected header stands for no text entity at all; a recorded text with an empty
    // string would fail here.
    EXPECT_EQ(texts_of(writer),
              std::string(c.header).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.header});
  }
}

// The sheet's own coordinates begin at (100, 50), and the export moves everything by that corner.
// An error in the shift would show in the outline, the hole and the extent alike.
TEST(DxfExport, ATrueShapeSheetStartsAtTheOriginWithItsHolesAndPiecesInTheirColours)
{
  t_shaped_sheet_result sheet = shaped_sheet_with_arcs();
  t_dxf_export_options o = options_with(10);
  t_dxf_writer writer;
  add_shaped_sheet_to_dxf(writer, sheet, o);
  // The sheet's box is (100, 50)-(1100, 650).
  EXPECT_DOUBLE_EQ(writer.max_x, 1000);
  EXPECT_DOUBLE_EQ(writer.max_y, 600);
  ASSERT_FALSE(writer.polylines.empty());
  const t_dxf_contour& outline = writer.polylines[0];
  EXPECT_EQ(outline.layer, "sheet");
  EXPECT_EQ(outline.color, 0);
  EXPECT_DOUBLE_EQ(outline.vertices[0].x, 0);
  EXPECT_DOUBLE_EQ(outline.vertices[0].y, 0);
  // Sheet hole (a circle) in colour 1; the pieces' circle hole in colour 5.
  ASSERT_EQ(writer.circles.size(), 2u);
  EXPECT_EQ(writer.circles[0].layer, "sheet");
  EXPECT_EQ(writer.circles[0].color, 1);
  EXPECT_DOUBLE_EQ(writer.circles[0].center_x, 900);
  EXPECT_DOUBLE_EQ(writer.circles[0].center_y, 450);
  EXPECT_EQ(writer.circles[1].layer, "parts");
  EXPECT_EQ(writer.circles[1].color, 5);
  // The outline, four pieces and one rectangular hole of a piece.
  ASSERT_EQ(writer.polylines.size(), 6u);
  // Indexes 1 to 4 are the piece outlines; the rectangular hole comes after them as index 5 and is
  // told apart by its colour.
  for (std::size_t k = 1; k < 5; ++k) {
    EXPECT_EQ(writer.polylines[k].layer, "parts");
    EXPECT_EQ(writer.polylines[k].color, 0);
  }
  EXPECT_EQ(writer.polylines[5].color, 5);
  // The arcs keep their sweeps: 90, 180 (twice), 270 and 360 degrees.
  std::vector<double> sweeps;
  // Collects the sweeps in recording order and rounds them to whole degrees, so the exact
  // comparison below is not upset by floating point noise. A reversed arc would still fail through
  // its sign.
  for (const t_dxf_contour& c : writer.polylines)
    for (const t_dxf_vertex& v : c.vertices)
      if (v.is_arc != 0)
        sweeps.push_back(std::round(v.sweep_angle));
  EXPECT_EQ(sweeps, (std::vector<double>{90, 180, 180, 270, 360}));
  // The header: label and quantity, no size, 0.2 h above the sheet.
  EXPECT_EQ(texts_of(writer), std::vector<std::string>{"Birch:2x"});
  EXPECT_DOUBLE_EQ(writer.texts[0].y, 600 + 0.2 * 10);
}

// Switching the sheet off has different effects on the two kinds. The true-shape sheet loses its
// outline and its hole, so 6 contours become 5 and 2 circles become 1, but keeps the header; the
// rectangular one loses the header as well.
TEST(DxfExport, WithoutTheSheetATrueShapeSheetKeepsItsHeaderButARectangularOneHasNeither)
{
  t_dxf_export_options o = options_with(10);
  o.export_sheet = 0;
  t_dxf_writer shaped;
  add_shaped_sheet_to_dxf(shaped, shaped_sheet_with_arcs(), o);
  EXPECT_EQ(shaped.polylines.size(), 5u);  // the pieces and the piece's hole
  EXPECT_EQ(shaped.circles.size(), 1u);    // the piece's hole only
  EXPECT_EQ(texts_of(shaped), std::vector<std::string>{"Birch:2x"});

  // The label gives a header something to say, so its absence below comes from the switch and not
  // from a lack of parts.
  t_sheet_result sheet = board_of(100, 50, L"A");
  add_piece(sheet, placed_piece(0, 0, 10, 10));
  t_dxf_writer rectangular;
  add_sheet_to_dxf(rectangular, sheet, o);
  EXPECT_EQ(rectangular.polylines.size(), 1u);
  EXPECT_EQ(texts_of(rectangular), std::vector<std::string>{"10x10"});
}

// Each sheet moves the next one up by its height plus 1.4 text heights, 7 here. The gap is counted
// after the last sheet too, so the total height ends above the topmost outline.
TEST(DxfExport, SheetsSharingAFileStandOneAboveTheOther)
{
  t_sheet_result_list rectangular;
  rectangular.append(std::make_unique<t_sheet_result>(board_of(100, 100)));
  rectangular.append(std::make_unique<t_sheet_result>(board_of(80, 50)));
  t_shaped_sheet_result_list shaped;
  t_dxf_writer writer;
  add_all_sheets_to_dxf(writer, shaped, rectangular, options_with(5));
  ASSERT_EQ(writer.polylines.size(), 2u);
  // The second sheet's bottom edge 1.4 h above the first one's top edge.
  EXPECT_DOUBLE_EQ(writer.polylines[1].vertices[1].y, 107);
  // The width is that of the widest sheet, not of the last; the height is 100 + 7 + 50 + 7 = 164.
  EXPECT_DOUBLE_EQ(writer.max_x, 100);
  EXPECT_DOUBLE_EQ(writer.max_y, 164);

  // True-shape sheets first, the rectangular ones above them.
  shaped.append(std::make_unique<t_shaped_sheet_result>(shaped_sheet_with_arcs()));
  t_dxf_writer mixed;
  add_all_sheets_to_dxf(mixed, shaped, rectangular, options_with(5));
  EXPECT_EQ(mixed.polylines.front().layer, "sheet");
  EXPECT_DOUBLE_EQ(mixed.polylines.front().vertices[0].y, 0);
  // The true-shape sheet takes contours 0 to 5, so index 6 is the first rectangular outline, and
  // its vertex 1 is the bottom left corner.
  EXPECT_DOUBLE_EQ(mixed.polylines[6].vertices[1].y, 600 + 7);
  EXPECT_DOUBLE_EQ(mixed.max_x, 1000);
  EXPECT_DOUBLE_EQ(mixed.max_y, 600 + 7 + 100 + 7 + 50 + 7);

  t_dxf_writer only_shaped;
  add_shaped_sheets_to_dxf(only_shaped, shaped, options_with(5));
  EXPECT_DOUBLE_EQ(only_shaped.max_y, 607);
  t_dxf_writer only_rectangular;
  add_rectangular_sheets_to_dxf(only_rectangular, rectangular, options_with(5));
  EXPECT_DOUBLE_EQ(only_rectangular.max_y, 164);
}

// One running number covers both lists, so the files do not tell by name which kind they hold; the
// test has to look at their content.
TEST(DxfExport, OneFilePerSheetIsNumberedOverTheTrueShapeSheetsThenTheRectangularOnes)
{
  t_temporary_folder folder;
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  for (int k = 0; k < 2; ++k) {
    shaped.append(std::make_unique<t_shaped_sheet_result>(shaped_sheet_with_arcs()));
    // The widths 100 and 101 differ so that files 3 and 4 can be told apart by their header.
    rectangular.append(std::make_unique<t_sheet_result>(board_of(100 + k, 50)));
  }
  const std::string base = folder.path + "/plan";
  const t_dxf_export_outcome outcome = export_results_dxf(base, shaped, rectangular, options_with(5));
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.files_written, 4);
  for (int n = 1; n <= 4; ++n) {
    const std::string text = read_text_file(base + "_" + std::to_string(n) + ".dxf");
    // The true-shape sheets hold circles, the rectangular ones their size.
    EXPECT_EQ(text.find("\nCIRCLE\n") != std::string::npos, n <= 2) << n;
    if (n > 2) {
      // File 3 must hold 100x50 and file 4 101x50, which also proves that the list order is kept.
      EXPECT_NE(text.find(std::to_string(100 + n - 3) + "x50"), std::string::npos) << n;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(base + ".dxf"));
  EXPECT_FALSE(std::filesystem::exists(base + "_5.dxf"));

  // Only rectangular sheets: numbering starts at 1.
  t_shaped_sheet_result_list none;
  const std::string other = folder.path + "/other";
  EXPECT_TRUE(export_results_dxf(other, none, rectangular, options_with(5)).ok);
  EXPECT_TRUE(std::filesystem::exists(other + "_1.dxf"));
  EXPECT_TRUE(std::filesystem::exists(other + "_2.dxf"));
}

TEST(DxfExport, WithNoSheetsOneFileModeWritesAnEmptyDrawingAndPerSheetModeNothing)
{
  t_temporary_folder folder;
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  t_dxf_export_options o = options_with(5);
  const t_dxf_export_outcome per_sheet = export_results_dxf(folder.path + "/a", shaped, rectangular, o);
  EXPECT_TRUE(per_sheet.ok);
  EXPECT_EQ(per_sheet.files_written, 0);
  // Has to come before the one-file export below, which writes into the same folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
  o.export_all_diagrams_in_one_file = 1;
  const t_dxf_export_outcome one = export_results_dxf(folder.path + "/b", shaped, rectangular, o);
  EXPECT_TRUE(one.ok);
  const std::string text = read_text_file(folder.path + "/b.dxf");
  EXPECT_TRUE(dxf_entities(text).empty());
  // With no entities there is nothing to take an extent from; a number that is not finite would be
  // printed as nan or inf, which a DXF reader cannot parse as a coordinate.
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
}

TEST(DxfExport, AFileThatCannotBeWrittenStopsTheExportAndNamesTheFile)
{
  t_temporary_folder folder;
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  for (int k = 0; k < 3; ++k)
    rectangular.append(std::make_unique<t_sheet_result>(board_of(100, 50)));
  // The second file's place is taken by a folder.
  const std::string base = folder.path + "/plan";
  // A folder of that name makes opening the file for writing fail, whatever rights the user
  // running the test has.
  std::filesystem::create_directory(base + "_2.dxf");
  const t_dxf_export_outcome outcome = export_results_dxf(base, shaped, rectangular, options_with(5));
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.failed_path, base + "_2.dxf");
  EXPECT_FALSE(outcome.error.empty());
  // The export stops at the first failure: the file already written stays and is counted, and the
  // third sheet is not tried.
  EXPECT_EQ(outcome.files_written, 1);
  EXPECT_TRUE(std::filesystem::exists(base + "_1.dxf"));
  EXPECT_FALSE(std::filesystem::exists(base + "_3.dxf"));

  t_dxf_export_options one_file = options_with(5);
  one_file.export_all_diagrams_in_one_file = 1;
  // The parent folder does not exist and the export is expected not to create it. In one-file mode
  // the failed path carries no number.
  const std::string missing = folder.path + "/missing/plan";
  const t_dxf_export_outcome failed = export_results_dxf(missing, shaped, rectangular, one_file);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.failed_path, missing + ".dxf");
}

// A bar of 500 without width, one square piece of 200 labelled "L".
t_bar_result bar_without_width()
{
  // The width is left unset. It then shows as 0 in the texts, and the strip is drawn one text
  // height high.
  t_bar_result bar;
  bar.length = decimal(500);
  bar.quantity = 1;
  bar.pieces.push_back(bar_piece(0, 200, 90, 90, L"L"));
  return bar;
}

// Bars are recorded from the end of the list, so the bar appended second comes first: contours 0
// and 1 and texts 0 to 2 are its own, the rest belong to the angled bar.
TEST(DxfExport, BarsStackUpwardFromTheLastWithAngledEndsAndTheirTexts)
{
  t_bar_result_list bars;
  bars.append(std::make_unique<t_bar_result>(angled_bar()));
  bars.append(std::make_unique<t_bar_result>(bar_without_width()));
  t_dxf_export_options o = options_with(5);
  o.export_parts_label = 1;
  o.export_customer_name = 1;
  t_dxf_writer writer;
  add_bars_to_dxf(writer, bars, o);

  // The last bar first, one text height high for want of a width; the
  // label over its last piece raises the next strip by 1.2 h.
  const double o2 = 5 + 1.4 * 5 + 1.2 * 5;
  EXPECT_DOUBLE_EQ(writer.max_x, 1000);
  EXPECT_DOUBLE_EQ(writer.max_y, o2 + 40 + 1.4 * 5 + 1.2 * 5);
  EXPECT_EQ(writer.get_units(), 4);
  ASSERT_EQ(writer.polylines.size(), 5u);
  // Bar outlines go to layer "0", not to the sheet layer named in the options; the pieces do use
  // the parts layer.
  EXPECT_EQ(writer.polylines[0].layer, "0");
  EXPECT_DOUBLE_EQ(writer.polylines[0].vertices[2].x, 500);
  EXPECT_DOUBLE_EQ(writer.polylines[0].vertices[2].y, 5);
  EXPECT_EQ(writer.polylines[1].layer, "parts");
  EXPECT_EQ(writer.polylines[2].layer, "0");
  EXPECT_DOUBLE_EQ(writer.polylines[2].vertices[0].y, o2);

  // Ends at 60 and 120 degrees: the left top corner and the right bottom
  // corner move in by 40 / tan 60.
  const double shift = 40 / std::tan(60 * std::acos(-1.0) / 180);
  const t_dxf_contour& angled = writer.polylines[3];
  EXPECT_EQ(angled.layer, "parts");
  EXPECT_EQ(angled.color, 0);
  ASSERT_EQ(angled.vertices.size(), 4u);
  // The shift is about 23.09, so the bottom edge runs from 10 to 286.91 and the top edge from
  // 33.09 to 310. The contour starts at the bottom right corner and goes counter-clockwise.
  const double corners[4][2] = {{310 - shift, o2}, {310, o2 + 40}, {10 + shift, o2 + 40}, {10, o2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(angled.vertices[k].x, corners[k][0], 1e-9) << k;
    EXPECT_NEAR(angled.vertices[k].y, corners[k][1], 1e-9) << k;
    EXPECT_EQ(angled.vertices[k].is_arc, 0);
  }
  // The second piece's contour starts 4 beyond the right end of the first, which lies at 310.
  EXPECT_DOUBLE_EQ(writer.polylines[4].vertices[0].x, 314);

  EXPECT_EQ(texts_of(writer), (std::vector<std::string>{"500x0:1x", "200x0", "L", "1000x40:Oak rail:2x", "300x40", "A",
                                                        "Smith", "400x40", "B"}));
  // Headers at the middle of the bar, 1.2 h under it.
  EXPECT_DOUBLE_EQ(writer.texts[0].x, 250);
  EXPECT_DOUBLE_EQ(writer.texts[0].y, -6);
  // The header's base line is at 12 and its top at 17, just under the strip at 18. Without the
  // extra 1.2 h for the label it would drop to 6, into the line over the lower strip where that
  // bar's label belongs.
  EXPECT_DOUBLE_EQ(writer.texts[3].y, o2 - 6);
  // Piece texts from where the angled left end has moved in: the size on
  // the strip's middle, the label 0.2 h over it, the customer a line higher.
  for (int k = 4; k < 7; ++k)
    EXPECT_NEAR(writer.texts[k].x, 10 + shift, 1e-9);
  // With the strip starting at 18, the three base lines are 35.5, 59 and 65.
  EXPECT_DOUBLE_EQ(writer.texts[4].y, o2 + 20 - 2.5);
  EXPECT_DOUBLE_EQ(writer.texts[5].y, o2 + 40 + 1);
  EXPECT_DOUBLE_EQ(writer.texts[6].y, o2 + 40 + 1 + 6);
}

// Files follow the list order, so the angled bar is file 2 and the one without width file 3,
// whereas in a shared drawing the last bar comes lowest.
TEST(DxfExport, BarFilesAreNumberedOnAfterTheSheets)
{
  t_temporary_folder folder;
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  t_bar_result_list bars;
  rectangular.append(std::make_unique<t_sheet_result>(board_of(100, 50)));
  bars.append(std::make_unique<t_bar_result>(angled_bar()));
  bars.append(std::make_unique<t_bar_result>(bar_without_width()));
  const std::string base = folder.path + "/plan";
  const t_dxf_export_outcome outcome = export_results_dxf(base, shaped, rectangular, bars, options_with(5));
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.files_written, 3);
  EXPECT_NE(read_text_file(base + "_1.dxf").find("100x50"), std::string::npos);
  EXPECT_NE(read_text_file(base + "_2.dxf").find("1000x40:Oak rail:2x"), std::string::npos);
  EXPECT_NE(read_text_file(base + "_3.dxf").find("500x0:1x"), std::string::npos);

  // In one file the bars stand above the sheet.
  t_dxf_export_options one = options_with(5);
  one.export_all_diagrams_in_one_file = 1;
  t_dxf_writer writer;
  add_all_layouts_to_dxf(writer, shaped, rectangular, bars, one);
  // One sheet outline without pieces, then the two bars with an outline each plus two pieces and
  // one piece. Index 1 is therefore the outline of the lowest bar, at 50 + 7 = 57.
  ASSERT_EQ(writer.polylines.size(), 1u + 3 + 2);
  EXPECT_DOUBLE_EQ(writer.polylines[1].vertices[0].y, 50 + 1.4 * 5);
  EXPECT_DOUBLE_EQ(writer.max_x, 1000);
  ASSERT_TRUE(export_results_dxf(folder.path + "/all", shaped, rectangular, bars, one).ok);
  EXPECT_TRUE(std::filesystem::exists(folder.path + "/all.dxf"));
}

}  // namespace
