#pragma once
// The seven tables of the statistics window as text: the sheets and the
// parts used, the cuts of every rectangular layout, the reusable remainders,
// the disposed scrap, the totals per material and the overall figures. They
// are copied from the project's summaries of the last run
// (project/summarize_results.h), true-shape results first, then rectangular
// ones, then bars. A bar's length stands in the length column and its width
// in the width column; in the materials table a bar material's used "area"
// is the length of the pieces cut, its sheet "area" the length of the bars
// used, and its cut length the number of cuts made across its bars. The
// overall figures add up the sheets; a job of bars alone shows the bars'.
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
  materials_used_area,
  materials_used_percent,
  materials_reused_waste,
  materials_disposed_scrap,
  materials_sheet_area,
  materials_cut_length,
  materials_price,
  materials_parts,
  materials_columns
};
// Rows of the Other statistics table.
enum : int {
  misc_used_area = 0,
  misc_sheet_area,
  misc_used_percent,
  misc_reused_waste,
  misc_disposed_scrap,
  misc_cut_length,
  misc_price,
  misc_parts,
  misc_running_time,
  misc_rows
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

struct t_statistics_texts {
  t_text_rows utilized_parts;             // true-shape entries first; the Color cell holds no text
  std::vector<std::int32_t> part_colors;  // one per utilized_parts row, red in the lowest byte
  t_text_rows utilized_sheets;            // true-shape entries first
  t_text_rows cuts;                       // one row per rectangular layout, then per bar layout
  t_text_rows reused_waste;
  t_text_rows disposed_scrap;
  t_text_rows materials;                    // rectangular materials, then true-shape ones, then bar ones
  std::array<std::string, misc_rows> misc;  // the Value column, by row
};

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
