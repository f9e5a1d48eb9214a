// The parts import core: the file read once into a table with the lines of
// its rows, every refusal worded with the file, the line and the reason, and
// the ticked rows turned into parts in the same pass that checks them.
#include "project/parts_import.h"

#include "project/import_fields.h"
#include "project/parts_stock_csv.h"
#include "project_test_support.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

class PartsImport : public ::testing::Test {
protected:
  void SetUp() override { load_texts_english(); }
};

TEST_F(PartsImport, AFileThatBreaksTheReadingRulesIsRefusedWithItsLineAndCause)
{
  const struct {
    const char* name;
    std::string content;
    std::string after_path;  // what follows the path in the refusal
  } cases[] = {
      {"an unclosed quote", "600;400\n300;\"200\n", ":2\nA quoted cell is not closed."},
      {"too many cells in a row", "1;2\n" + std::string(max_delimited_columns, ';') + "\n",
       ":2\nA row has too many cells."},
      {"a cell too long", "600;400\n" + std::string(max_delimited_cell_bytes + 1, '7') + "\n",
       ":2\nA cell is too long."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_temporary_path file("broken.csv");
    write_whole_file(file.path(), c.content);
    t_import_table read;
    const t_import_table_read result = read_import_table(file.path(), ';', read);
    EXPECT_FALSE(result);
    EXPECT_EQ(read.table.row_count(), 0u) << "half a file is not offered";
    EXPECT_EQ(import_read_refusal(file.path(), result), "Error loading file.\n" + file.path() + c.after_path);
  }

  // A file that is not there: the system says why.
  t_import_table read;
  const std::string missing = "/nonexistent-folder/parts.csv";
  const t_import_table_read result = read_import_table(missing, ';', read);
  ASSERT_EQ(result.text.status, t_delimited_text_status::cannot_open);
  EXPECT_EQ(import_read_refusal(missing, result), "Error loading file.\n" + missing + "\n" + std::strerror(ENOENT));
}

TEST_F(PartsImport, TheTickedRowsAreCheckedAndReadIntoPartsInOnePass)
{
  t_temporary_path file("parts.csv");
  // A cell over two lines and an empty line: the rows keep their lines.
  write_whole_file(file.path(), "\"a\nb\";600;400\n\nc;300,5;200\nd;abc;5\n");
  t_import_table read;
  ASSERT_TRUE(read_import_table(file.path(), ';', read));
  ASSERT_EQ(read.table.row_count(), 3u);
  EXPECT_EQ(read.row_lines, (std::vector<std::uint32_t>{1, 4, 5}));
  t_column_titles titles;
  titles.resize(3);
  titles.set_title(0, "LABEL");
  titles.set_title(1, "LENGTH");
  titles.set_title(2, "WIDTH");

  t_parts_list parts;
  parts.parts.resize(1);
  const char all[] = {1, 1, 1};
  t_import_data_check check = import_parts_from_table(read, all, titles, parts_import_fields, ',', parts);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.row, 2u);
  EXPECT_EQ(read.row_line(check.row), 5u);
  EXPECT_EQ(parts.parts.size(), 1u) << "a refusal leaves the parts alone";

  const char first_two[] = {1, 1, 0};
  check = import_parts_from_table(read, first_two, titles, parts_import_fields, ',', parts);
  ASSERT_TRUE(check);
  ASSERT_EQ(parts.parts.size(), 2u);
  EXPECT_EQ(parts.parts[0].label.str(), L"a\nb");
  EXPECT_DOUBLE_EQ(parts.parts[1].length.to_double(), 300.5);

  const char none[] = {0, 0, 0};
  ASSERT_TRUE(import_parts_from_table(read, none, titles, parts_import_fields, ',', parts));
  EXPECT_TRUE(parts.parts.empty());
}

// Open+Append reads the program's own form with ';': a file written with
// another separator, the program's own comma export among them, is refused
// with the separator the reading expected.
TEST_F(PartsImport, AnAppendedTextFileNamesTheSeparatorItWasReadWith)
{
  t_parts_list parts;
  parts.parts.resize(2);
  parts.parts[0].length.whole = 600;
  parts.parts[0].width.whole = 400;
  parts.parts[0].quantity = 2;
  parts.parts[1].length.whole = 300;
  parts.parts[1].width.whole = 200;
  // Without the header the first line reads as titles, so two parts.
  for (const bool header : {true, false}) {
    SCOPED_TRACE(header ? "with the header" : "without it");
    t_temporary_path file("comma.csv");
    ASSERT_TRUE(export_parts_csv(parts, file.path(), ',', '.', header));
    t_parts_list read;
    const t_csv_import_result result = import_parts_csv_file(read, file.path(), ';');
    ASSERT_FALSE(result);
    const std::string refusal = parts_csv_refusal(file.path(), result, ';');
    EXPECT_EQ(refusal.rfind("Error loading file.\n" + file.path() + ":", 0), 0u) << refusal;
    EXPECT_EQ(refusal.substr(refusal.rfind('\n') + 1), "List separator: Semicolon (;)") << refusal;
  }
}

}  // namespace
