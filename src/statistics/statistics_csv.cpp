#include "statistics/statistics_csv.h"

#include "foundation/atomic_file.h"
#include "project/csv_text.h"
#include "settings/interface_options.h"

std::vector<t_statistics_table> statistics_csv_tables(const t_statistics_print_options& options)
{
  using T = t_statistics_table;
  // Materials goes before Other statistics, which stays the last table.
  const std::pair<unsigned char, T> order[] = {
      {options.utilized_parts, T::utilized_parts},
      {options.utilized_stock, T::utilized_sheets},
      {options.cuts, T::cuts},
      {options.reused_waste, T::reused_waste},
      {options.garbage_waste, T::disposed_scrap},
      {options.materials, T::materials},
      {options.misc, T::misc},
  };
  std::vector<T> tables;
  for (const auto& [flag, table] : order)
    if (flag != 0)
      tables.push_back(table);
  return tables;
}

std::string statistics_csv_text(const std::vector<t_shown_table>& tables, bool with_titles, char separator)
{
  // Cells are written as the window shows them: no number is formatted here,
  // so the decimal separator passed on is never used.
  t_csv_text csv(separator, '.');
  csv.byte_order_mark();
  for (const t_shown_table& t : tables) {
    if (with_titles) {
      csv.text_field(t.title);
      csv.end_record();
    }
    const auto shown = [&t](std::size_t column) { return column >= t.column_shown.size() || t.column_shown[column]; };
    csv.text_field("#");
    for (std::size_t c = 0; c < t.column_labels.size(); ++c)
      if (shown(c))
        csv.text_field(t.column_labels[c]);
    // An empty last field puts the separator after the last one.
    csv.text_field("");
    csv.end_record();
    for (std::size_t r = 0; r < t.cells.size(); ++r) {
      csv.text_field(r < t.row_labels.size() ? t.row_labels[r] : std::to_string(r + 1));
      for (std::size_t c = 0; c < t.column_labels.size(); ++c)
        if (shown(c))
          csv.text_field(c < t.cells[r].size() ? t.cells[r][c] : std::string());
      csv.text_field("");
      csv.end_record();
    }
    if (t.table != t_statistics_table::misc)
      csv.end_record();
  }
  return csv.text();
}

bool write_statistics_csv(const std::string& path, const std::string& text, std::string* error)
{
  return write_file_atomically(path, text, error);
}
