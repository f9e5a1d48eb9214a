// What the statistics file lists of the parts cut loads back through the
// table import with its texts unchanged, whatever the separators.
#include "statistics/statistics_csv.h"

#include "project/delimited_text.h"
#include "project/parts_stock_csv.h"
#include "project/part.h"
#include "project/project_document.h"
#include "project/text_table.h"
#include "project/xml_fields.h"
#include "statistics/statistics_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends eight parts through build_statistics_texts and statistics_csv_text, parses the file with
// read_delimited_text and loads it into a fresh t_parts_list, then compares that list with the
// parts that went in. The trip runs once for each pairing of separator and decimal sign, and both
// signs must be the same when writing and when reading. The texts carry quotes, separators, tabs,
// line breaks and non-ASCII letters, so a slip in quoting or encoding shows up as a changed text.
t_wide_string wide(const wchar_t* value)
{
  t_wide_string s;
  s.assign_wide(value);
  return s;
}

TEST(StatisticsCsvImport, UtilizedPartsLoadBackThroughTheTableImport)
{
  t_project_document project;
  int n = 0;
  for (const wchar_t* label :
       {L"plain", L"a;b", L"a,b", L"say \"hi\"", L"two\nlines", L"three\r\nlines", L"ä 中 ñ", L"tab\there"}) {
    t_part part;
    // Length and quantity differ from part to part, so a lost or swapped row is noticed: the first
    // part gets 100 and 1, the second 101 and 2. The increment of n must stay in its last use.
    part.length.whole = 100 + n;
    part.width.whole = 50;
    // A width of 50 1/4 puts a space inside the cell, which is the separator itself in the fourth
    // format.
    part.width.numerator = 1;
    part.width.denominator = 4;
    part.quantity = 1 + n++;
    part.material = wide(L"MDF; \"18\"");
    part.label = wide(label);
    part.customer = wide((std::wstring(L"Kunde\n") + label).c_str());
    project.used_sheet_parts.parts.push_back(part);
  }
  struct t_format {
    char separator;
    char decimal;
  };
  for (const t_format f : {t_format{';', '.'}, {',', '.'}, {'\t', ','}, {' ', ','}}) {
    SCOPED_TRACE(std::string("separator '") + f.separator + "' decimal " + f.decimal);
    const t_statistics_texts texts = build_statistics_texts(project, f.decimal);
    t_shown_table shown;
    shown.title = "Utilized parts";
    shown.column_labels = {"Length", "Width", "Quantity", "Material", "Texture", "Label", "Customer", "Color"};
    // A hidden column would be left out of the file and shift the fixed column numbers used for
    // the import.
    shown.column_shown.assign(shown.column_labels.size(), true);
    for (std::size_t row = 0; row < texts.utilized_parts.size(); ++row)
      shown.row_labels.push_back(std::to_string(row + 1));
    shown.cells = texts.utilized_parts;
    const std::string file = statistics_csv_text({shown}, true, f.separator);

    t_text_table table;
    ASSERT_TRUE(read_delimited_text(file, f.separator, table));
    // The title line and the column titles come first; every line is led by
    // its row label.
    const std::vector<t_part>& written = project.used_sheet_parts.parts;
    // One flag per table row: rows 0 and 1 stay 0, and part k is taken from row 2 + k. If the
    // table came back with too few rows, at() throws.
    std::vector<char> flags(table.row_count(), 0);
    for (std::size_t k = 0; k < written.size(); ++k)
      flags.at(2 + k) = 1;
    t_parts_table_columns columns;
    columns.length = 1 + parts_length;
    columns.width = 1 + parts_width;
    columns.quantity = 1 + parts_quantity;
    columns.material = 1 + parts_material;
    columns.label = 1 + parts_label;
    columns.customer = 1 + parts_customer;
    t_parts_list read;
    const t_csv_import_result result = read.load_from_table(table, flags.data(), columns, f.decimal);
    ASSERT_TRUE(result) << "row " << result.line << " column " << result.column << "\n" << file;
    // A wrong count ends the test here, because the loop indexes both lists with the same k.
    ASSERT_EQ(read.parts.size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
      EXPECT_EQ(read.parts[k].label.str(), written[k].label.str());
      EXPECT_EQ(read.parts[k].customer.str(), written[k].customer.str());
      EXPECT_EQ(read.parts[k].material.str(), written[k].material.str());
      EXPECT_EQ(fraction_xml_text(read.parts[k].length), fraction_xml_text(written[k].length));
      EXPECT_EQ(fraction_xml_text(read.parts[k].width), fraction_xml_text(written[k].width));
      EXPECT_EQ(read.parts[k].quantity, written[k].quantity);
    }
  }
}

}  // namespace
