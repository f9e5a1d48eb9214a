#include "project/delimited_text.h"

#include "project/text_table.h"
#include "project_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The table as text: cells joined by '|', absent cells as '@', one line per
// row, so that a whole table compares in one expectation.
std::string render(const t_text_table& table)
{
  std::string out;
  for (std::uint32_t r = 0; r < table.row_count(); ++r) {
    for (std::uint32_t c = 0; c < table.column_count(); ++c) {
      if (c > 0)
        out += '|';
      const char* text = table.cell(r, c);
      out += text != nullptr ? text : "@";
    }
    out += '\n';
  }
  return out;
}

// What the import dialog gets: the cells read, then the empty rows removed.
t_delimited_text_result read_table(std::string_view text, char separator, t_text_table& table)
{
  const t_delimited_text_result result = read_delimited_text(text, separator, table);
  table.remove_empty_rows();
  return result;
}

TEST(DelimitedText, ReadsWhatSpreadsheetsWrite)
{
  struct t_case {
    const char* name;
    std::string content;
    char separator;
    const char* table;
    std::uint32_t columns;
  };
  const std::string ten(10, 'x');
  const t_case cases[] = {
      {"empty file", "", ';', "", 0},
      {"byte-order mark alone", "\xEF\xBB\xBF", ';', "", 0},
      {"plain rows", "a;b;c\n1;2;3\n", ';', "a|b|c\n1|2|3\n", 3},
      {"separator before CR LF is dropped", "a;b;c;\r\n1;2;3;\r\n", ';', "a|b|c\n1|2|3\n", 3},
      // A part without a label: its empty first cell must stay, or every
      // later cell moves one column left.
      {"separator at line start keeps the empty first cell", ";a;b\n;1;2", ';', "|a|b\n|1|2\n", 3},
      {"empty middle cell", "a;;b", ';', "a||b\n", 3},
      {"second separator at line end makes empty cells", "x;;\n", ';', "x||\n", 3},
      {"quoted separator and doubled quotes", "\"x;y\";\"he said \"\"hi\"\"\"\n", ';', "x;y|he said \"hi\"\n", 2},
      {"quoted line break is kept as written", "\"multi\nline\";z", ';', "multi\nline|z\n", 2},
      {"quoted CR LF is kept as written", "\"multi\r\nline\";z", ';', "multi\r\nline|z\n", 2},
      // A comma just before the line break inside quotes belongs to the cell.
      {"quoted separator before a line break", "\"a,\nb\",c\n", ',', "a,\nb|c\n", 2},
      {"blank lines and padding", "\n\n  a  ;  b  \n\n", ';', "a|b\n", 2},
      {"row of separators only", ";;;;\na;b", ';', "a|b|@|@|@\n", 5},
      {"lone CR ends a line", "a;b\rc;d\r", ';', "a|b\nc|d\n", 2},
      {"space separator", "a  b", ' ', "a||b\n", 3},
      {"byte-order mark then separator", "\xEF\xBB\xBF;a", ';', "|a\n", 2},
      {"byte-order mark later is data", "a\n\xEF\xBB\xBF", ';', "a\n\xEF\xBB\xBF\n", 1},
      // Quotes are special only as a field's first byte.
      {"quote inside a field is text", "18\" MDF;ab\"c;d\"e\n", ';', "18\" MDF|ab\"c|d\"e\n", 3},
      {"text after a closing quote", "\"ab\"c;d", ';', "abc|d\n", 2},
      {"empty quoted cell", "\"\";x", ';', "|x\n", 2},
      {"ragged rows are padded", "a\nb;c;d\ne;f", ';', "a|@|@\nb|c|d\ne|f|@\n", 3},
      {"file starting with LF", "\nx", ';', "x\n", 1},
      {"file starting with two separators", ";;x", ';', "||x\n", 3},
      {"cell of exactly ten bytes", ten + ";" + ten + ten + ";" + ten + ten + ten, ';',
       "xxxxxxxxxx|xxxxxxxxxxxxxxxxxxxx|xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n", 3},
      {"NUL byte is dropped", std::string("a\0b;c", 5), ';', "ab|c\n", 2},
      {"tab separator", "a\tb\n", '\t', "a|b\n", 2},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_text_table table;
    const t_delimited_text_result result = read_table(c.content, c.separator, table);
    EXPECT_TRUE(result);
    EXPECT_EQ(render(table), c.table);
    EXPECT_EQ(table.column_count(), c.columns);
  }
}

TEST(DelimitedText, FaultsAreReportedWithTheirRow)
{
  struct t_case {
    const char* name;
    std::string content;
    t_delimited_text_status status;
    std::uint32_t row;
    std::uint32_t line;
  };
  std::string wide_row;
  for (std::uint32_t i = 0; i < max_delimited_columns; ++i)
    wide_row += ';';
  std::string many_rows;
  for (std::uint32_t i = 0; i <= max_delimited_rows; ++i)
    many_rows += "x\n";
  const t_case cases[] = {
      {"unclosed quote", "a;b\nc;\"unclosed;a\nb;c\n", t_delimited_text_status::unclosed_quote, 1, 2},
      // A first row of a million separators would pad every later row.
      {"too many columns", "a\nb\n" + wide_row + "\n", t_delimited_text_status::too_many_columns, 2, 3},
      {"too many rows", many_rows, t_delimited_text_status::too_many_rows, max_delimited_rows, max_delimited_rows + 1},
      {"cell too long", "a\n\"" + std::string(max_delimited_cell_bytes + 1, 'x') + "\"",
       t_delimited_text_status::cell_too_long, 1, 2},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_text_table table;
    const t_delimited_text_result result = read_delimited_text(c.content, ';', table);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.row, c.row);
    EXPECT_EQ(result.line, c.line);
  }
  // The widest row allowed and the longest cell allowed still read.
  t_text_table table;
  EXPECT_TRUE(read_delimited_text(wide_row.substr(1) + "x", ';', table));
  EXPECT_EQ(table.column_count(), max_delimited_columns);
  EXPECT_TRUE(read_delimited_text(std::string(max_delimited_cell_bytes, 'y'), ';', table));
}

TEST(DelimitedText, RowsKnowTheirLines)
{
  t_text_table table;
  std::vector<std::uint32_t> lines;
  ASSERT_TRUE(read_delimited_text("a\n\"b\nc\"\r\nd\n", ';', table, &lines));
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{1, 2, 4}));
}

TEST(DelimitedText, TableLoadsAFile)
{
  t_temporary_path file("table.csv");
  write_whole_file(file.path(), "\xEF\xBB\xBF"
                                "a,b\n\n1,2\n");
  t_text_table table;
  ASSERT_TRUE(table.load(file.path().c_str(), ','));
  EXPECT_EQ(render(table), "a|b\n1|2\n");
  EXPECT_EQ(table.separator(), ',');

  // A file that cannot be opened leaves the previous table in place.
  EXPECT_EQ(table.load("/nonexistent/table.csv", ';').status, t_delimited_text_status::cannot_open);
  EXPECT_EQ(render(table), "a|b\n1|2\n");
  EXPECT_EQ(table.separator(), ',');

  // A damaged file leaves nothing half read.
  write_whole_file(file.path(), "a;b\n\"c");
  EXPECT_EQ(table.load(file.path().c_str(), ';').status, t_delimited_text_status::unclosed_quote);
  EXPECT_EQ(table.row_count(), 0u);
}

}  // namespace
