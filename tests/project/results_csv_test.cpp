// The results table file: the separator chosen reaches every line, the file
// is written whole or reported, and the pieces it lists load back through
// the table import with their texts unchanged.
#include "project/results_csv.h"

#include "project/delimited_text.h"
#include "project/part.h"
#include "project/parts_stock_csv.h"
#include "project/project_document.h"
#include "project/text_table.h"
#include "project/xml_fields.h"
#include "project_test_support.h"
#include "result_fixtures.h"
#include "support/project_numeric_locale.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each label after the first carries something a delimited text file can trip over: the two
// visible separators, quotes, both kinds of line break, letters outside ASCII and a tab.
const wchar_t* const awkward_labels[] = {L"plain",          L"a;b",    L"a,b",      L"say \"hi\"", L"two\nlines",
                                         L"three\r\nlines", L"ä 中 ñ", L"tab\there"};

// One sheet whose pieces carry the awkward labels (and customers).
void fill_awkward_project(t_project_document& project)
{
  auto sheet = std::make_unique<t_sheet_result>(sample_sheet_result());
  sheet->pieces.clear();
  int n = 0;
  for (const wchar_t* label : awkward_labels) {
    t_placed_piece piece = sample_piece(n++);
    piece.label = text(label);
    // The prefix makes the customer differ from the label of the same piece, so an export or
    // import that mixed up the two columns would fail the comparison.
    piece.customer = text((std::wstring(L"Kunde ") + label).c_str());
    sheet->pieces.push_back(piece);
  }
  // The awkward sheet has to come first, because the import test fetches it as sheet_results[0]
  // and exports index 0. The plain sample sheet behind it gives the index argument something to
  // choose between.
  project.sheet_results.append(std::move(sheet));
  project.sheet_results.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
}

TEST(ResultsCsv, TheSheetLineTakesTheChosenSeparator)
{
  // Expected titles such as Sheet and Length are the English texts, so these are loaded before
  // anything is exported.
  load_texts_english();
  t_project_document project;
  fill_awkward_project(project);
  // The last argument here is a zero-based sheet index: 1 yields the block headed Sheet 2, and -1
  // in the second call yields both sheets.
  const std::string tab = results_csv_text(project, '\t', ',', false, false, true, 1);
  // rfind from position 0 can match only at the very beginning, so this is a prefix check: the
  // UTF-8 byte order mark, a line break, then the sheet line.
  EXPECT_EQ(tab.rfind("\xEF\xBB\xBF\nSheet\t2\t\nLength\tWidth\t", 0), 0u) << tab;
  // The chosen decimal sign applies to decimal values such as 4,2, while a fraction keeps its
  // form, as in 200 3/16.
  EXPECT_NE(tab.find("\n0\t200 3/16\t2800\t200 3/16\t4,2\n"), std::string::npos) << tab;
  // Index 1 selects the sheet without the awkward labels. The label a;b of the other sheet would
  // put a semicolon of its own into the text.
  EXPECT_EQ(tab.find(';'), std::string::npos);
  const std::string comma = results_csv_text(project, ',', '.', false, false, false, -1);
  EXPECT_EQ(comma.rfind("\xEF\xBB\xBF\nSheet,1,\n", 0), 0u) << comma;
  EXPECT_NE(comma.find("\nSheet,2,\n"), std::string::npos) << comma;
}

TEST(ResultsCsv, PiecesLoadBackThroughTheTableImport)
{
  // The process locale must not reach the numbers either way.
  t_scoped_decimal_comma_locale comma;
  load_texts_english();
  t_project_document project;
  fill_awkward_project(project);
  const t_sheet_result& sheet = project.sheet_results[0];
  struct t_format {
    char separator;
    char decimal;
  };
  // No pair uses one character for both roles: where the comma separates the cells, the point is
  // the decimal sign.
  for (const t_format f : {t_format{';', '.'}, {',', '.'}, {'\t', ','}, {';', ','}}) {
    SCOPED_TRACE(std::string("separator ") + f.separator + " decimal " + f.decimal);
    t_temporary_path file("results.csv");
    ASSERT_TRUE(export_results_csv(project, file.path().c_str(), f.separator, f.decimal, true, true, true, 0));
    t_text_table table;
    // The table must be read with the separator it was written with, otherwise the cells below
    // would be split elsewhere.
    ASSERT_TRUE(table.load(file.path().c_str(), f.separator));
    // The pieces' rows: below "Pieces" and its count, and the column titles.
    std::uint32_t title = 0;
    // A null cell must not reach the std::string constructor, so it is compared as empty text.
    while (title < table.row_count() && std::string(table.cell(title, 0) ? table.cell(title, 0) : "") != "Pieces")
      ++title;
    ASSERT_LT(title, table.row_count());
    EXPECT_STREQ(table.cell(title, 1), std::to_string(sheet.pieces.size()).c_str());
    // One mark per table row, set for the rows to import. A label with a line break still takes a
    // single row, so piece 5 is at title + 7 although piece 4 spans two text lines. With too few
    // rows, at() throws instead of writing past the end.
    std::vector<char> flags(table.row_count(), 0);
    for (std::size_t k = 0; k < sheet.pieces.size(); ++k)
      flags.at(title + 2 + k) = 1;
    // Zero-based columns of a sheet's piece rows. They do not fit the piece rows of a bar, which
    // have the label in column 5.
    t_parts_table_columns columns;
    columns.length = 0;
    columns.width = 1;
    columns.label = 8;
    columns.customer = 9;
    columns.color = 10;
    t_parts_list read;
    ASSERT_TRUE(read.load_from_table(table, flags.data(), columns, f.decimal));
    // The loop indexes sheet.pieces with positions from read.parts, so unequal sizes have to end
    // the test here.
    ASSERT_EQ(read.parts.size(), sheet.pieces.size());
    for (std::size_t k = 0; k < read.parts.size(); ++k) {
      const t_part& part = read.parts[k];
      const t_placed_piece& piece = sheet.pieces[k];
      EXPECT_EQ(part.label.str(), piece.label.str());
      EXPECT_EQ(part.customer.str(), piece.customer.str());
      EXPECT_EQ(fraction_xml_text(part.length), fraction_xml_text(piece.length));
      EXPECT_EQ(fraction_xml_text(part.width), fraction_xml_text(piece.width));
      EXPECT_EQ(part.color, piece.color);
    }
  }
}

TEST(ResultsCsv, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
  load_texts_english();
  t_project_document project;
  fill_awkward_project(project);
  t_temporary_path place("results.csv");
  // A folder where the file should go: writing fails even for root.
  std::filesystem::create_directories(place.path());
  std::string error;
  EXPECT_FALSE(export_results_csv(project, place.path().c_str(), ';', '.', true, true, true, -1, &error));
  EXPECT_FALSE(error.empty());
  // The folder must survive and stay empty: a failed export neither removes what stood there nor
  // leaves a partial file inside.
  EXPECT_TRUE(std::filesystem::is_directory(place.path()));
  EXPECT_TRUE(std::filesystem::is_empty(place.path()));
  // An empty path is reported as a failure too, also when the caller passes no string for the
  // error.
  EXPECT_FALSE(export_results_csv(project, "", ';', '.', true, true, true, -1));
  std::filesystem::remove_all(place.path());

  // A file written before is replaced whole.
  t_temporary_path file("results.csv");
  // The old content is far longer than the export, so a writer that did not cut the file would
  // leave a tail of x and fail the comparison.
  write_whole_file(file.path(), std::string(100000, 'x'));
  ASSERT_TRUE(export_results_csv(project, file.path().c_str(), ';', '.', false, false, false, 1));
  EXPECT_EQ(read_whole_file(file.path()), results_csv_text(project, ';', '.', false, false, false, 1));
}

std::string cell_text(const t_text_table& table, std::uint32_t row, std::uint32_t column)
{
  // A null cell becomes empty text, so a missing cell fails a comparison instead of crashing it.
  // The two cases cannot be told apart afterwards.
  const char* cell = table.cell(row, column);
  return cell != nullptr ? cell : "";
}

// The first row at or after `from` whose first cell is `word`.
std::uint32_t row_of(const t_text_table& table, const std::string& word, std::uint32_t from = 0)
{
  // Without a match the result is at least row_count, even when the start already lay beyond it,
  // so comparing with row_count tells whether the word was found.
  while (from < table.row_count() && cell_text(table, from, 0) != word)
    ++from;
  return from;
}

TEST(ResultsCsv, BarsFollowTheSheetsInTheSameShapeAndReadBack)
{
  t_scoped_decimal_comma_locale comma;
  load_texts_english();
  t_project_document project;
  fill_awkward_project(project);
  project.bar_results.append(std::make_unique<t_bar_result>(sample_bar_result()));
  t_bar_result second = sample_bar_result();
  second.pieces[0].label = text(L"a;b \"c\"");
  // A remainder of zero has to give a waste count of 0 further down, not a waste of length zero.
  second.waste = mixed(0);
  project.bar_results.append(std::make_unique<t_bar_result>(second));

  t_temporary_path file("results.csv");
  ASSERT_TRUE(export_results_csv(project, file.path().c_str(), ';', ',', true, true, true, -1));
  t_text_table table;
  ASSERT_TRUE(table.load(file.path().c_str(), ';'));
  // Both sheets, then both bars.
  const std::uint32_t sheet2 = row_of(table, "Sheet", row_of(table, "Sheet") + 1);
  const std::uint32_t bar1 = row_of(table, "Bar");
  const std::uint32_t bar2 = row_of(table, "Bar", bar1 + 1);
  ASSERT_LT(sheet2, bar1);
  // bar2 is searched from bar1 + 1, so finding it inside the table means that bar1 and, with the
  // check before, sheet2 were found as well.
  ASSERT_LT(bar2, table.row_count());
  EXPECT_EQ(cell_text(table, bar1, 1), "1");
  EXPECT_EQ(cell_text(table, bar2, 1), "2");

  // The bar line: length, width, quantity, material, label, priority.
  EXPECT_EQ(cell_text(table, bar1 + 1, 0), "Length");
  EXPECT_EQ(cell_text(table, bar1 + 2, 0), "6000");
  EXPECT_EQ(cell_text(table, bar1 + 2, 1), "60");
  EXPECT_EQ(cell_text(table, bar1 + 2, 2), "4");
  EXPECT_EQ(cell_text(table, bar1 + 2, 3), "steel 40x40");

  // The pieces with start, end and both end angles.
  const std::uint32_t pieces = row_of(table, "Pieces", bar1);
  // The search began at the bar's own row because the sheets above have blocks titled Pieces too.
  // The count stands beside the title, the column titles follow, and piece k is at pieces + 2 + k.
  EXPECT_EQ(cell_text(table, pieces, 1), "2");
  EXPECT_EQ(cell_text(table, pieces + 1, 3), "Angle 1");
  EXPECT_EQ(cell_text(table, pieces + 1, 4), "Angle 2");
  const t_bar_result& bar = project.bar_results[0];
  for (std::uint32_t k = 0; k < 2; ++k) {
    const t_bar_piece& piece = bar.pieces[k];
    const std::uint32_t row = pieces + 2 + k;
    EXPECT_EQ(cell_text(table, row, 0), fraction_xml_text(piece.length));
    EXPECT_EQ(cell_text(table, row, 1), fraction_xml_text(piece.start_x));
    EXPECT_EQ(cell_text(table, row, 5), utf8_text(piece.label));
    EXPECT_EQ(cell_text(table, row, 6), "Smith");
  }
  EXPECT_EQ(cell_text(table, pieces + 2, 3), "135");
  EXPECT_EQ(cell_text(table, pieces + 3, 3), "22,5");
  EXPECT_EQ(cell_text(table, pieces + 3, 2), "2464 1/2");  // 1214 1/4 + 1250 1/4

  // The remainder as the bar's one waste; none on the second bar.
  const std::uint32_t waste = row_of(table, "Waste", bar1);
  EXPECT_EQ(cell_text(table, waste, 1), "1");
  EXPECT_EQ(cell_text(table, waste + 2, 0), "530");
  // 5470 is the bar length less the waste, 6000 - 530.
  EXPECT_EQ(cell_text(table, waste + 2, 2), "5470");
  EXPECT_EQ(cell_text(table, row_of(table, "Waste", bar2), 1), "0");
  // The cuts across the bar, at the end of each piece.
  const std::uint32_t cuts = row_of(table, "Cuts", bar1);
  // The first cut is at cuts + 2, so cuts + 3 is the one at the end of the second piece, 2464 1/2.
  // Its column 3 holds 60, the width of the bar.
  EXPECT_EQ(cell_text(table, cuts, 1), "2");
  EXPECT_EQ(cell_text(table, cuts + 3, 0), "2464 1/2");
  EXPECT_EQ(cell_text(table, cuts + 3, 3), "60");
  // The awkward label comes back whole.
  EXPECT_EQ(cell_text(table, row_of(table, "Pieces", bar2) + 2, 5), "a;b \"c\"");

  // The shown bar alone.
  const std::string one = results_csv_text(project, ';', '.', true, true, true, -1, 1);
  // A chosen bar leaves the sheets out, although the sheet index is -1, which without a bar means
  // all sheets.
  EXPECT_EQ(one.find("Sheet;"), std::string::npos);
  // The bar keeps its place in the project: index 1 is written as 2, even when it is the sole
  // block.
  EXPECT_EQ(one.rfind("\xEF\xBB\xBF\nBar;2;\n", 0), 0u) << one;
}

}  // namespace
