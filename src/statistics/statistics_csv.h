#pragma once
// The statistics CSV file: the chosen tables of the statistics window, as
// the window shows them, one after the other. Every line ends with the
// separator; each table has a header line "#" plus its shown columns' titles,
// then one line per row led by its row label, and an empty line after it,
// except after Other statistics, which is always last. Fields that hold the
// separator, a double quote or a line break are quoted. The file is UTF-8
// with a byte-order mark, whatever the locale.

#include "statistics/statistics_tables.h"

#include <string>
#include <vector>

struct t_statistics_print_options;

// One table as shown: its title, column titles, which columns are shown
// (hidden ones are left out of the file), row labels and cells.
struct t_shown_table {
  t_statistics_table table = t_statistics_table::utilized_parts;
  std::string title;
  std::vector<std::string> column_labels;
  std::vector<bool> column_shown;
  std::vector<std::string> row_labels;
  t_text_rows cells;  // row by row, one text per column
};

// The tables the options choose, in the file's order: utilized parts,
// utilized sheets, cuts, reused waste, disposed scrap, materials, other
// statistics.
std::vector<t_statistics_table> statistics_csv_tables(const t_statistics_print_options& options);

// The file's bytes for the tables given, in the order given; a title line
// before each table when `with_titles`.
std::string statistics_csv_text(const std::vector<t_shown_table>& tables, bool with_titles, char separator);

// Writes the text to the path through a temporary file renamed over it;
// false with the reason in `error` when it could not be written completely.
bool write_statistics_csv(const std::string& path, const std::string& text, std::string* error = nullptr);
