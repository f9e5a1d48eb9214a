// The statistics CSV file, byte for byte, from small tables as the window
// shows them.

#include "statistics/statistics_csv.h"

#include "settings/interface_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Compares the text from statistics_csv_text with literal bytes, then tests which tables
// statistics_csv_tables picks from the print options and whether write_statistics_csv puts a text
// on disk unchanged. The small tables built by the helpers feed the byte cases, and one of them
// also supplies the text for the disk test. Every expected text begins with this UTF-8 byte order
// mark, even when no table is chosen.
const std::string bom = "\xEF\xBB\xBF";

// Two rows, the middle column hidden; cells with a quote, a separator and
// a line feed.
t_shown_table parts_table()
{
  t_shown_table t;
  t.table = t_statistics_table::utilized_parts;
  t.title = "Utilized parts";
  t.column_labels = {"Length", "Hidden", "Label"};
  t.column_shown = {true, false, true};
  t.row_labels = {"1", "2"};
  t.cells = {{"12 1/2", "x", "say \"hi\""}, {"3,5", "y", "a;b\nc"}};
  return t;
}

// Has no rows, and column_shown is left as it is by default; the expected header still lists both
// columns, so only an explicit false hides one.
t_shown_table empty_cuts()
{
  t_shown_table t;
  t.table = t_statistics_table::cuts;
  t.title = "Cuts";
  t.column_labels = {"Length", "Cuts"};
  return t;
}

// Its row labels are texts instead of numbers, and they land in the column headed "#". The table
// kind matters: no empty line is expected after this one, while the others end with one.
t_shown_table misc_table()
{
  t_shown_table t;
  t.table = t_statistics_table::misc;
  t.title = "Other statistics";
  t.column_labels = {"Value"};
  t.row_labels = {"Total used area", "Running time"};
  t.cells = {{"750"}, {"2.5s"}};
  return t;
}

}  // namespace

// Each case gives the tables, whether titles are written, and the exact file. A cell is quoted
// only when it needs it: with ';' as separator 3,5 stays bare, while say "hi" becomes "say ""hi"""
// with its inner quotes doubled.
TEST(statistics_csv, file_bytes)
{
  struct {
    const char* name;
    std::vector<t_shown_table> tables;
    bool titles;
    std::string bytes;
  } const cases[] = {
      {"no table chosen, titles or not", {}, true, bom},
      {"hidden column left out, cells quoted, empty line after",
       {parts_table()},
       false,
       bom + "#;Length;Label;\n1;12 1/2;\"say \"\"hi\"\"\";\n2;3,5;\"a;b\nc\";\n\n"},
      {"an empty table keeps its title and header", {empty_cuts()}, true, bom + "Cuts\n#;Length;Cuts;\n\n"},
      {"no empty line after other statistics",
       {empty_cuts(), misc_table()},
       false,
       bom + "#;Length;Cuts;\n\n#;Value;\nTotal used area;750;\nRunning time;2.5s;\n"},
      {"all columns hidden",
       {[] {
         t_shown_table t = parts_table();
         // The row label column can't be hidden, so the header shrinks to "#;" and the rows to
         // "1;" and "2;".
         t.column_shown = {false, false, false};
         return t;
       }()},
       false,
       bom + "#;\n1;\n2;\n\n"},
      // A label holding the separator would shift every column after it.
      {"labels holding the separator are quoted",
       {[] {
         t_shown_table t = misc_table();
         t.title = "Other; statistics";
         t.row_labels[0] = "Area; total";
         return t;
       }()},
       true,
       bom + "\"Other; statistics\"\n#;Value;\n\"Area; total\";750;\nRunning time;2.5s;\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(statistics_csv_text(c.tables, c.titles, ';'), c.bytes) << c.name;
}

// The steps share one options object and build on each other: the defaults choose all seven
// tables, clearing five flags leaves materials and misc, and clearing those two leaves none.
TEST(statistics_csv, tables_in_file_order)
{
  using T = t_statistics_table;
  t_statistics_print_options options;
  EXPECT_EQ(statistics_csv_tables(options),
            (std::vector<T>{T::utilized_parts, T::utilized_sheets, T::cuts, T::reused_waste, T::disposed_scrap,
                            T::materials, T::misc}));
  options.utilized_parts = options.utilized_stock = options.cuts = options.reused_waste = options.garbage_waste = 0;
  EXPECT_EQ(statistics_csv_tables(options), (std::vector<T>{T::materials, T::misc}));
  options.materials = options.misc = 0;
  // The title flag alone chooses no table.
  options.title = 1;
  EXPECT_TRUE(statistics_csv_tables(options).empty());
}

TEST(statistics_csv, written_whole_or_reported)
{
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ketrano_statistics_csv_test";
  // Leftovers of an earlier run would otherwise still be in the folder and could pass for a fresh
  // result.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Statistics_2026").string();
  const std::string text = statistics_csv_text({misc_table()}, true, ';');
  ASSERT_TRUE(write_statistics_csv(path, text));
  // Binary mode keeps line feeds from being translated, so the comparison sees the bytes as they
  // are on disk.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);

  std::string error;
  // The folder "missing" is never created, so the file can't be opened; the call must return false
  // and fill in the error text.
  EXPECT_FALSE(write_statistics_csv((folder / "missing" / "s.csv").string(), text, &error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(folder);
}
