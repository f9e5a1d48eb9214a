#pragma once
// The seven tables of the statistics window as text: the sheets and the
// parts used, the cuts of every rectangular layout, the reusable remainders,
// the disposed scrap, the totals per material and the overall figures. They
// are copied from the project's summaries of the last run
// (project/summarize_results.h), true-shape results first, then rectangular
// ones, then bars. A bar's length stands in the length column and its width
// in the width column.
//
// Sheets are measured in areas, bars in lengths, and each figure is titled
// with what it is: the Materials table titles its columns with the sheets'
// figures (the covered area, the area of the sheets used, the length of the
// cuts) or, in a job of bars alone, with the bars' (the length cut off the
// bars, the length of the bars used, the number of cuts); in a job of both,
// a row of the bars' titles stands before the bars' rows. The overall
// figures have the sheets' rows and the bars' rows, each with its own title,
// then the price, the number of pieces and the running time of the whole
// job.
//
// Numbers are formatted without the process locale and get the caller's
// decimal separator by replacement, so a table reads the same whatever
// locale the process has; texts are UTF-8.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct t_project_document;

// Columns, by position, of the list tables.
enum : int {
  parts_length = 0,
  parts_width,
  parts_quantity,
  parts_material,
  parts_texture,
  parts_label,
  parts_customer,
  parts_color,
  parts_columns
};
enum : int {
  sheets_length = 0,
  sheets_width,
  sheets_quantity,
  sheets_material,
  sheets_texture,
  sheets_label,
  sheets_price,
  sheets_priority,
  sheets_columns
};
enum : int { cuts_length = 0, cuts_width, cuts_quantity, cuts_material, cuts_label, cuts_cuts, cuts_columns };
enum : int { waste_length = 0, waste_width, waste_quantity, waste_material, waste_texture, waste_columns };
enum : int {
  materials_material = 0,
  materials_used_area,       // the area the pieces cover; of bars, the length cut off them
  materials_used_percent,    // that as a share of the next but two
  materials_reused_waste,    // an area; of bars, a length
  materials_disposed_scrap,  // an area; of bars, a length
  materials_sheet_area,      // the area of the sheets used; of bars, their length
  materials_cut_length,      // the length of the cuts; of bars, the number of cuts
  materials_price,
  materials_parts,
  materials_columns
};
// The tables in notebook order; the Other statistics table is also the last
// one the CSV file can hold.
enum class t_statistics_table : int {
  utilized_parts = 0,
  utilized_sheets,
  cuts,
  reused_waste,
  disposed_scrap,
  materials,
  misc,
};
inline constexpr int k_statistics_tables = 7;

using t_text_rows = std::vector<std::vector<std::string>>;

// The title of a column or a row: a message of the message table, with " %"
// after it when `percent` is set.
struct t_statistics_title {
  int message = -1;
  bool percent = false;

  bool operator==(const t_statistics_title&) const = default;
};
// The title as the user reads it, in the language loaded now.
std::string statistics_title_text(const t_statistics_title& title);

// A row of the Other statistics table.
struct t_statistics_figure {
  t_statistics_title title;
  std::string value;

  bool operator==(const t_statistics_figure&) const = default;
};

struct t_statistics_texts {
  t_text_rows utilized_parts;             // true-shape entries first; the Color cell holds no text
  std::vector<std::int32_t> part_colors;  // one per utilized_parts row, red in the lowest byte
  t_text_rows utilized_sheets;            // true-shape entries first
  t_text_rows cuts;                       // one row per rectangular layout, then per bar layout
  t_text_rows reused_waste;
  t_text_rows disposed_scrap;
  // The Materials table's column titles, and its rows: rectangular
  // materials, then true-shape ones, then bar ones (a bar material per
  // material and bar width).
  std::array<t_statistics_title, materials_columns> materials_titles;
  t_text_rows materials;
  // The row holding the bars' column titles before their rows, in a job of
  // sheets and bars; -1 when there is none.
  int materials_bar_titles_row = -1;
  // Other statistics, row by row.
  std::vector<t_statistics_figure> misc;
};

// The Materials titles of the sheets' figures and of the bars'.
const std::array<t_statistics_title, materials_columns>& sheet_materials_titles();
const std::array<t_statistics_title, materials_columns>& bar_materials_titles();

t_statistics_texts build_statistics_texts(const t_project_document& project, char decimal_separator);

// The grain symbol of the tables: "=" for 1, "||" for 2, a blank otherwise
// (no grain, or not set).
const char* statistics_grain_text(std::uint8_t grain);
// A double as printf's "%g" gives it ("2.5e+06", "0.333333"), with the
// decimal separator given.
std::string format_double_g(double x, char decimal_separator);
// The decimal separator of the process's numeric locale, as the user has
// chosen it; '.' when the locale gives none.
char numeric_locale_decimal_separator();
