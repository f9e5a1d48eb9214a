/*
 * Tests the text files for parts and stock in both directions. Exported lists are read back,
 * hand-written files stand for other programs, and bad values must be refused with their place.
 * Parts can come in by two roads: import_parts_csv_file reads the fixed columns of a file
 * directly, while load_from_table takes ticked rows from a text table through a column map. Both
 * are held to the same value checks and the same totals, and a refusal on either must leave the
 * list it was given as it was.
 */
#include "project/parts_stock_csv.h"

#include "project/delimited_text.h"
#include "project/xml_fields.h"
#include "project_test_support.h"
#include "support/project_numeric_locale.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Packs the awkward content into one part: a comma in the material, quotes in a band name, a line
// break and letters outside ASCII in the customer, a decimal length and a width of 10 3/16. The
// label varies per call.
t_part csv_part(const wchar_t* label)
{
  t_part part;
  part.length = mixed(12.5);
  part.width = mixed(10, 3, 16);
  part.quantity = 3;
  part.material = text(L"MDF, 18");
  part.allow_rotation = 0;
  part.label = text(label);
  part.edge_band.top_name = text(L"ABS");
  part.edge_band.right_name = text(L"Eiche \"natur\"");
  part.grinding.left_thick = mixed(0.5);
  part.grinding.bottom_thick = mixed(0, 1, 8);
  part.customer = text(L"Łukasz\r\nZürich");
  part.grain = 2;
  part.color = 0x00ff80;
  return part;
}

void expect_same_parts(const t_parts_list& read, const t_parts_list& written)
{
  ASSERT_EQ(read.size(), written.size());
  for (int i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    const t_part& a = read.parts[static_cast<std::size_t>(i)];
    const t_part& b = written.parts[static_cast<std::size_t>(i)];
    EXPECT_TRUE(a.equals(b)) << "label " << a.label.to_multibyte();
    // Equality leaves the quantity out, so it is checked on its own. The texts are compared again
    // because a failure then prints both of them.
    EXPECT_EQ(a.quantity, b.quantity);
    EXPECT_EQ(a.label.str(), b.label.str());
    EXPECT_EQ(a.customer.str(), b.customer.str());
  }
}

TEST(PartsCsv, WhatTheExportWritesImportsBackIntoTheSameParts)
{
  // The process locale must not leak into the numbers either way.
  t_scoped_decimal_comma_locale comma;
  // The title row is written from the message table, so the texts have to be loaded before an
  // export with a header.
  load_texts_english();
  t_parts_list parts;
  // Each label tests one danger: either separator inside a cell, quotes, a line break, other
  // scripts, no text at all, and a leading space that must not be trimmed.
  for (const wchar_t* label : {L"plain", L"a;b", L"a,b", L"say \"hi\"", L"two\nlines", L"ä 中 ñ", L"", L" padded"})
    parts.parts.push_back(csv_part(label));
  t_part unset;  // grain and rotation not set, no texts
  // An unset grain is 255 in memory and -1 in the files, and has to come back as 255.
  unset.length = mixed(100);
  unset.width = mixed(0);
  parts.parts.push_back(unset);

  struct t_format {
    char separator;
    char decimal;
    bool header;
  };
  // The third format uses the comma both as separator and as decimal sign, so 12,5 survives only
  // if the number is quoted.
  for (const t_format f : {t_format{';', '.', false}, {';', ',', true}, {',', ',', true}, {'\t', '.', true}}) {
    SCOPED_TRACE(std::string("separator ") + f.separator + " decimal " + f.decimal);
    t_temporary_path file("parts.csv");
    ASSERT_TRUE(export_parts_csv(parts, file.path(), f.separator, f.decimal, f.header));
    const std::string content = read_whole_file(file.path());
    // The UTF-8 byte order mark, which tells other programs how to read the letters outside ASCII.
    EXPECT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
    if (f.decimal == ',')
      EXPECT_NE(content.find("12,5"), std::string::npos);
    else
      EXPECT_NE(content.find("12.5"), std::string::npos);
    t_parts_list read;
    // The import is told the separator but not the decimal sign, so it has to accept both the
    // point and the comma.
    const t_csv_import_result result = import_parts_csv_file(read, file.path(), f.separator);
    ASSERT_TRUE(result) << "line " << result.line << " column " << result.column;
    expect_same_parts(read, parts);
  }
}

TEST(PartsCsv, FixedColumnLinesAsOtherProgramsWriteThem)
{
  t_temporary_path file("parts.csv");
  // CR LF line ends, a line of separators, no line feed after the last line.
  write_whole_file(file.path(), "100;50;2;MDF;1;A1\r\n"
                                ";;;\r\n"
                                "200;60;;;;B;e1;e2;e3;e4;1;2;3;4;Kunde\r\n"
                                "300;70;1;;-1;C");
  t_parts_list read;
  // The columns have fixed places: length, width, quantity, material, rotation, label, four band
  // names, four grinding values, customer, grain and colour. A line may end early, and what it
  // leaves out keeps its default.
  ASSERT_TRUE(import_parts_csv_file(read, file.path(), ';'));
  // Four lines give three parts, because a line made only of separators is passed over.
  ASSERT_EQ(read.size(), 3);
  const t_part& a = read.parts[0];
  EXPECT_DOUBLE_EQ(a.length.to_double(), 100);
  EXPECT_DOUBLE_EQ(a.width.to_double(), 50);
  EXPECT_EQ(a.quantity, 2);
  EXPECT_EQ(a.material.str(), L"MDF");
  EXPECT_EQ(a.allow_rotation, 1);
  EXPECT_EQ(a.label.str(), L"A1");
  EXPECT_EQ(a.grain, 255);
  EXPECT_EQ(a.edge_band.top_name.length(), 0u);
  const t_part& b = read.parts[1];
  EXPECT_EQ(b.quantity, 1);  // an empty quantity keeps the default
  // The band names fill columns 6 to 9 and the grinding values 10 to 13; in both groups the third
  // is the bottom and the fourth the right side.
  EXPECT_EQ(b.edge_band.bottom_name.str(), L"e3");
  EXPECT_DOUBLE_EQ(b.grinding.right_thick.to_double(), 4);
  EXPECT_EQ(b.customer.str(), L"Kunde");  // no carriage return left behind
  EXPECT_EQ(read.parts[2].label.str(), L"C");
  // A rotation of -1 in the file means not set, which is 255 in memory.
  EXPECT_EQ(read.parts[2].allow_rotation, 255);
}

TEST(PartsCsv, InvalidValuesAreRejectedWithTheirPlace)
{
  // Lines count from 1 and columns from 0: a length of 0 on the second line is reported as 2, 0.
  struct t_case {
    const char* content;
    int line;
    int column;
  };
  const t_case cases[] = {
      {"100;50;1\n0;50;1\n", 2, 0},   // length must be above 0
      {"100;-5;1\n", 1, 1},           // negative width
      {"100;50;0\n", 1, 2},           // quantity must be above 0
      {"100;50;3000000000\n", 1, 2},  // beyond a 32-bit quantity
      {"100;50;1000001\n", 1, 2},     // beyond the pieces one row may ask for
      {"100;50;2.5\n", 1, 2},         // not a whole quantity
      {"1e-9;50;1\n", 1, 0},          // shorter than the files keep
      {",00000101\n", 1, 0},          // a save would write it 0.000001, then 0
      {"100;1e-9;1\n", 1, 1},
      {"214748365;50;1\n", 1, 0},  // beyond the integer scale
      {"100;50;1\ninf;50;1\n", 2, 0},
      {"100;nan;1\n", 1, 1},
      {"100;50;1;m;5\n", 1, 4},                // rotation beyond -1..2
      {"100;50;1-2\n", 1, 2},                  // not one whole number
      {"100;50;1;;;;;;;;-1\n", 1, 10},         // negative grinding
      {"100;50;1;;;;;;;;;;;;;9\n", 1, 15},     // grain beyond -1..2
      {"Length;Width\nLength;Width\n", 2, 0},  // only the first line may be titles
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.content);
    t_temporary_path file("parts.csv");
    write_whole_file(file.path(), c.content);
    t_parts_list read;
    // An entry already in the list would reveal a refusal that cleared the list or left the rows
    // before the bad one in it.
    read.parts.push_back(t_part());
    const t_csv_import_result result = import_parts_csv_file(read, file.path(), ';');
    EXPECT_EQ(result.status, t_csv_import_status::invalid_value);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.column, c.column);
    EXPECT_EQ(read.size(), 1);
  }
  // All records together are capped too: the eleventh million is refused.
  std::string million_rows;
  for (int i = 0; i < 11; ++i)
    million_rows += "100;50;1000000\n";
  t_temporary_path file("parts.csv");
  write_whole_file(file.path(), million_rows);
  t_parts_list capped;
  const t_csv_import_result over = import_parts_csv_file(capped, file.path(), ';');
  EXPECT_EQ(over.status, t_csv_import_status::invalid_value);
  EXPECT_EQ(over.line, 11);
  EXPECT_EQ(over.column, 2);

  t_parts_list read;
  EXPECT_EQ(import_parts_csv_file(read, "/nonexistent/parts.csv", ';').status, t_csv_import_status::cannot_open);
}

TEST(PartsCsv, StockExportQuotesAndUsesTheDecimalSeparator)
{
  load_texts_english();
  t_stock_list stock;
  t_stock entry;
  entry.length = mixed(2800);
  entry.width = mixed(2070.5);
  entry.material = text(L"Span;platte");
  entry.label = text(L"\"A\"");
  entry.price = 12.75;
  entry.priority = 2;
  stock.stock.push_back(entry);
  t_temporary_path file("stock.csv");
  ASSERT_TRUE(export_stock_csv(stock, file.path(), ';', ',', true));
  // The decimal commas need no quotes because the separator is a semicolon, while Span;platte
  // does. In the label, the outer pair of quotes encloses the cell and each quote of the text is
  // doubled. Quantity 1 and texture -1 are the defaults of the entry.
  EXPECT_EQ(read_whole_file(file.path()), "\xEF\xBB\xBFLength;Width;Quantity;Material;Texture;Label;Price;Priority\n"
                                          "2800;2070,5;1;\"Span;platte\";-1;\"\"\"A\"\"\";12,75;2\n");
  EXPECT_FALSE(export_stock_csv(stock, "/nonexistent/stock.csv", ';', '.', false));
}

TEST(PartsCsv, TableImportTakesTheMarkedRowsFromTheMappedColumns)
{
  t_text_table table;
  // The middle row is valid but not ticked, so only its flag keeps it out. 3 1/2 checks that a
  // cell may hold a mixed fraction as well as a decimal number.
  const char* rows[3][5] = {{"12,5", "7", "", "A", ""}, {"1", "1", "1", "skip", "1"}, {"3 1/2", "2", "4", "C", "-1"}};
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 5; ++c)
      table.set_cell(r, c, rows[r][c]);
  const char flags[3] = {1, 0, 1};
  t_parts_table_columns columns;
  columns.length = 0;
  columns.width = 1;
  columns.quantity = 2;
  columns.label = 3;
  columns.grain = 4;
  t_parts_list list;
  // Present so that the count below proves the import replaces the list: two rows ticked, two
  // parts, not three.
  list.parts.push_back(t_part());
  ASSERT_TRUE(list.load_from_table(table, flags, columns, ','));
  ASSERT_EQ(list.size(), 2);
  EXPECT_DOUBLE_EQ(list.parts[0].length.to_double(), 12.5);
  EXPECT_EQ(list.parts[0].quantity, 1);  // empty quantity
  // A mapped but empty grain cell gives 0, whereas a -1, as in the third row, gives 255.
  EXPECT_EQ(list.parts[0].grain, 0);     // empty grain
  // No colour column is mapped, so the part keeps white.
  EXPECT_EQ(list.parts[0].color, 0xffffff);
  EXPECT_EQ(list.parts[1].label.str(), L"C");
  EXPECT_DOUBLE_EQ(list.parts[1].length.to_double(), 3.5);
  EXPECT_EQ(list.parts[1].quantity, 4);
  EXPECT_EQ(list.parts[1].grain, 255);
  EXPECT_EQ(list.up_to_date, 0);
}

// The columns of the parts text file, mapped for the table import.
t_parts_table_columns file_columns()
{
  // Rotation in column 4 and the bands and grinding in columns 6 to 13 have no mapping, so tests
  // that use this map can only expect the other fields to arrive.
  t_parts_table_columns columns;
  columns.length = 0;
  columns.width = 1;
  columns.quantity = 2;
  columns.material = 3;
  columns.label = 5;
  columns.customer = 14;
  columns.grain = 15;
  columns.color = 16;
  return columns;
}

// Every row of the table ticked, as the import dialog starts.
std::vector<char> all_ticked(const t_text_table& table)
{
  // One char per row and not a vector of bool, because the import takes a plain pointer to the
  // flags.
  return std::vector<char>(table.row_count(), 1);
}

TEST(PartsCsv, BothImportRoadsRefuseTheSameValues)
{
  // One expected place serves both roads. The cases keep to columns that file_columns maps, since
  // the table road cannot refuse a value it does not read.
  struct t_case {
    const char* content;
    int line;
    int column;
  };
  const t_case cases[] = {
      // (On the first line these would be taken as the column titles.)
      {"100;50;1\ninf;50;1\n", 2, 0},
      {"100;50;1\n1e999;50;1\n", 2, 0},
      {";50;1\n", 1, 0},  // a part without a length
      {"100;nan;1\n", 1, 1},
      {"100;-5;1\n", 1, 1},
      {"100;50;0\n", 1, 2},
      {"100;50;-1\n", 1, 2},
      {"100;50;1000001\n", 1, 2},               // beyond max_row_quantity
      {"100;50;99999999999999999999\n", 1, 2},  // beyond any integer
      {"100;50;1\n100;50;1;;;;;;;;;;;;;-2\n", 2, 15},
      {"100;50;1;;;;;;;;;;;;;3\n", 1, 15},
      {"100;50;1;;;;;;;;;;;;;256\n", 1, 15},  // once wrapped into a byte as 0
      {"100;50;1;;;;;;;;;;;;;;-1\n", 1, 16},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.content);
    t_temporary_path file("parts.csv");
    write_whole_file(file.path(), c.content);
    t_parts_list by_file;
    by_file.parts.push_back(t_part());
    const t_csv_import_result file_result = import_parts_csv_file(by_file, file.path(), ';');
    EXPECT_EQ(file_result.status, t_csv_import_status::invalid_value);
    EXPECT_EQ(file_result.line, c.line);
    EXPECT_EQ(file_result.column, c.column);

    t_text_table table;
    // Loading only splits the text into cells, so it succeeds even for inf or -5; the values are
    // judged in the next step.
    ASSERT_TRUE(table.load(file.path().c_str(), ';'));
    t_parts_list by_table;
    by_table.parts.push_back(t_part());
    // Raised so that a refused import that still touched the flag would show.
    by_table.up_to_date = 1;
    const t_csv_import_result table_result =
        by_table.load_from_table(table, all_ticked(table).data(), file_columns(), '.');
    EXPECT_EQ(table_result.status, t_csv_import_status::invalid_value);
    // Rows and lines run in step here, because no case has an empty line or a cell that spans two
    // lines.
    EXPECT_EQ(table_result.line, c.line);
    EXPECT_EQ(table_result.column, c.column);
    EXPECT_EQ(by_table.size(), 1);  // nothing half imported
    EXPECT_EQ(by_table.up_to_date, 1);
  }

  // All rows together are held to max_list_quantity on both roads.
  std::string rows;
  // The same eleven million as in the file test, read from memory this time, so the running total
  // of the table road must also stop at row 11.
  for (int i = 0; i < 11; ++i)
    rows += "100;50;1000000\n";
  t_text_table table;
  ASSERT_TRUE(read_delimited_text(rows, ';', table));
  t_parts_list list;
  const t_csv_import_result over = list.load_from_table(table, all_ticked(table).data(), file_columns(), '.');
  EXPECT_EQ(over.status, t_csv_import_status::invalid_value);
  EXPECT_EQ(over.line, 11);
  EXPECT_EQ(over.column, 2);

  // A decimal comma reads without any locale on both roads.
  t_temporary_path file("comma.csv");
  write_whole_file(file.path(), "12,5;7,25;2\n");
  t_parts_list by_file;
  ASSERT_TRUE(import_parts_csv_file(by_file, file.path(), ';'));
  // The table still holds the eleven rows from above, and the single part expected below shows
  // that loading replaces them.
  ASSERT_TRUE(table.load(file.path().c_str(), ';'));
  t_parts_list by_table;
  // The table road has to be told the decimal sign, while the file road above works without it.
  ASSERT_TRUE(by_table.load_from_table(table, all_ticked(table).data(), file_columns(), ','));
  for (const t_parts_list* read : {&by_file, &by_table}) {
    ASSERT_EQ(read->size(), 1);
    EXPECT_DOUBLE_EQ(read->parts[0].length.to_double(), 12.5);
    EXPECT_DOUBLE_EQ(read->parts[0].width.to_double(), 7.25);
    EXPECT_EQ(read->parts[0].quantity, 2);
  }
}

TEST(PartsCsv, NothingImportedLeavesThePartsAlone)
{
  t_parts_list list;
  list.parts.push_back(csv_part(L"kept"));
  list.up_to_date = 1;
  const t_parts_table_columns columns = file_columns();

  // A file that cannot be opened leaves an empty table behind.
  t_text_table table;
  EXPECT_EQ(table.load("/nonexistent/parts.csv", ';').status, t_delimited_text_status::cannot_open);
  // The table has no rows, so there is no flag to read and a null pointer is accepted.
  EXPECT_EQ(list.load_from_table(table, nullptr, columns, '.').status, t_csv_import_status::nothing_to_import);

  ASSERT_TRUE(read_delimited_text("100;50;1\n200;60;2\n", ';', table));
  const char none[2] = {0, 0};
  EXPECT_EQ(list.load_from_table(table, none, columns, '.').status, t_csv_import_status::nothing_to_import);
  // Null flags on a table with rows count as nothing ticked, not as everything ticked.
  EXPECT_EQ(list.load_from_table(table, nullptr, columns, '.').status, t_csv_import_status::nothing_to_import);
  // Nothing to import is a result of its own here and leaves the old parts in place;
  // import_parts_from_table, given no ticked rows, empties the list instead.
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.parts[0].label.str(), L"kept");
  EXPECT_EQ(list.up_to_date, 1);

  // Text the reader refuses is reported with its line and imports nothing.
  t_temporary_path file("parts.csv");
  write_whole_file(file.path(), "100;50;1\n200;\"unclosed;2\n300;70;1\n");
  t_parts_list read;
  read.parts.push_back(t_part());
  const t_csv_import_result result = import_parts_csv_file(read, file.path(), ';');
  EXPECT_EQ(result.status, t_csv_import_status::malformed_text);
  EXPECT_EQ(result.text, t_delimited_text_status::unclosed_quote);
  EXPECT_EQ(result.line, 2);
  EXPECT_EQ(read.size(), 1);
}

TEST(PartsCsv, ExportsLoadBackThroughTheTableImport)
{
  load_texts_english();
  t_parts_list parts;
  // Line breaks of both kinds are in the set, since a reader that turned CR LF into LF inside a
  // quoted cell would change the label.
  for (const wchar_t* label : {L"plain", L"a;b", L"a,b", L"say \"hi\"", L"two\nlines", L"three\r\nlines", L"ä 中 ñ"})
    parts.parts.push_back(csv_part(label));
  for (const char separator : {';', ',', '\t'}) {
    SCOPED_TRACE(std::string("separator ") + separator);
    t_temporary_path file("parts.csv");
    ASSERT_TRUE(export_parts_csv(parts, file.path(), separator, ',', true));
    t_text_table table;
    ASSERT_TRUE(table.load(file.path().c_str(), separator));
    std::vector<char> flags = all_ticked(table);
    // The table import takes each ticked row as a part and knows no titles, so the first row has
    // to be unticked by the caller.
    flags[0] = 0;  // the column titles
    t_parts_list read;
    ASSERT_TRUE(read.load_from_table(table, flags.data(), file_columns(), ','));
    ASSERT_EQ(read.size(), parts.size());
    // Compared field by field and not with equals, because the map leaves out the rotation, bands
    // and grinding that csv_part sets.
    for (std::size_t i = 0; i < parts.parts.size(); ++i) {
      const t_part& a = read.parts[i];
      const t_part& b = parts.parts[i];
      EXPECT_EQ(a.label.str(), b.label.str());
      EXPECT_EQ(a.material.str(), b.material.str());
      EXPECT_EQ(a.customer.str(), b.customer.str());
      // Compares the text that the XML fields would hold, which is the precision a length has to
      // keep on the way through the file.
      EXPECT_EQ(fraction_xml_text(a.length), fraction_xml_text(b.length));
      EXPECT_EQ(fraction_xml_text(a.width), fraction_xml_text(b.width));
      EXPECT_EQ(a.quantity, b.quantity);
      EXPECT_EQ(a.grain, b.grain);
      EXPECT_EQ(a.color, b.color);
    }
  }

  // The stock export's columns: length, width, quantity, material, grain, label.
  t_stock_list stock;
  t_stock entry;
  entry.length = mixed(2800);
  entry.width = mixed(2070.5);
  entry.quantity = 4;
  entry.material = text(L"Span;platte \"E1\"");
  entry.label = text(L"Lager\nRegal 3");
  entry.grain = 1;
  stock.stock.push_back(entry);
  t_temporary_path file("stock.csv");
  // Written without titles, so every row is an entry and all of them can be ticked.
  ASSERT_TRUE(export_stock_csv(stock, file.path(), ',', '.', false));
  t_text_table table;
  ASSERT_TRUE(table.load(file.path().c_str(), ','));
  // The stock file has its grain in column 4, before the label, where the parts file has the
  // rotation, so it needs a map of its own. Price and priority at the end have no counterpart in
  // this map.
  t_parts_table_columns columns;
  columns.length = 0;
  columns.width = 1;
  columns.quantity = 2;
  columns.material = 3;
  columns.grain = 4;
  columns.label = 5;
  t_parts_list read;
  ASSERT_TRUE(read.load_from_table(table, all_ticked(table).data(), columns, '.'));
  ASSERT_EQ(read.size(), 1);
  EXPECT_EQ(fraction_xml_text(read.parts[0].length), fraction_xml_text(entry.length));
  EXPECT_EQ(fraction_xml_text(read.parts[0].width), fraction_xml_text(entry.width));
  EXPECT_EQ(read.parts[0].quantity, 4);
  EXPECT_EQ(read.parts[0].material.str(), entry.material.str());
  EXPECT_EQ(read.parts[0].label.str(), entry.label.str());
  EXPECT_EQ(read.parts[0].grain, 1);
}

}  // namespace
