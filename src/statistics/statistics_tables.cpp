#include "statistics/statistics_tables.h"

#include "foundation/fraction.h"
#include "foundation/number_text.h"
#include "project/project_document.h"

#include <charconv>
#include <vector>
#include <clocale>

namespace {

std::string with_separator(std::string text, char decimal_separator)
{
  if (decimal_separator != '.')
    for (char& c : text)
      if (c == '.')
        c = decimal_separator;
  return text;
}

std::string fraction_text(const t_fraction& f, char decimal_separator)
{
  return with_separator(fraction_to_narrow_text(f), decimal_separator);
}

std::string adaptive_text(double x, char decimal_separator)
{
  char buffer[64];
  format_number_adaptive(buffer, sizeof buffer, x);
  return with_separator(buffer, decimal_separator);
}

void add_stock_rows(t_text_rows& rows, const t_stock_list& list, char separator)
{
  for (const t_stock& s : list.stock) {
    std::vector<std::string> row(sheets_columns);
    row[sheets_length] = fraction_text(s.length, separator);
    row[sheets_width] = fraction_text(s.width, separator);
    row[sheets_quantity] = std::to_string(s.quantity);
    row[sheets_material] = s.material.to_multibyte();
    row[sheets_texture] = statistics_grain_text(s.grain);
    row[sheets_label] = s.label.to_multibyte();
    row[sheets_price] = adaptive_text(s.price, separator);
    row[sheets_priority] = std::to_string(s.priority);
    rows.push_back(std::move(row));
  }
}

void add_part_rows(t_statistics_texts& texts, const t_parts_list& list, char separator)
{
  for (const t_part& p : list.parts) {
    std::vector<std::string> row(parts_columns);
    row[parts_length] = fraction_text(p.length, separator);
    row[parts_width] = fraction_text(p.width, separator);
    row[parts_quantity] = std::to_string(p.quantity);
    row[parts_material] = p.material.to_multibyte();
    row[parts_texture] = statistics_grain_text(p.grain);
    row[parts_label] = p.label.to_multibyte();
    row[parts_customer] = p.customer.to_multibyte();
    texts.utilized_parts.push_back(std::move(row));
    texts.part_colors.push_back(p.color);
  }
}

void add_waste_rows(t_text_rows& rows, const std::vector<t_waste_summary_entry>& entries, char separator)
{
  for (const t_waste_summary_entry& e : entries) {
    std::vector<std::string> row(waste_columns);
    row[waste_length] = fraction_text(e.length, separator);
    row[waste_width] = fraction_text(e.width, separator);
    row[waste_quantity] = std::to_string(e.quantity);
    row[waste_material] = e.material.to_multibyte();
    // The Texture column stays empty: the summary merges remainders of any grain.
    rows.push_back(std::move(row));
  }
}

struct t_material_totals {
  t_fraction used_area, sheet_area, reused_waste, disposed_scrap, cut_length;
  double price = 0;
  long long parts = 0;
};

void add_material_rows(t_text_rows& rows, t_material_totals& totals, const t_material_summary_list& list,
                       char separator)
{
  for (const t_material_summary_entry& e : list.entries) {
    std::vector<std::string> row(materials_columns);
    row[materials_material] = e.material.to_multibyte();
    row[materials_used_area] = fraction_text(e.covered_area, separator);
    row[materials_reused_waste] = fraction_text(e.reusable_waste, separator);
    row[materials_disposed_scrap] = fraction_text(e.garbage_waste, separator);
    row[materials_sheet_area] = fraction_text(e.stock_area, separator);
    row[materials_cut_length] = fraction_text(e.cut_length, separator);
    row[materials_price] = format_double_g(e.cost, separator);
    row[materials_parts] = std::to_string(e.piece_count);
    rows.push_back(std::move(row));
    totals.used_area.add(e.covered_area);
    totals.sheet_area.add(e.stock_area);
    totals.reused_waste.add(e.reusable_waste);
    totals.disposed_scrap.add(e.garbage_waste);
    totals.cut_length.add(e.cut_length);
    totals.price += e.cost;
    totals.parts += e.piece_count;
  }
}

// The number of cuts made across the bars of a material and width.
long long bar_cut_count(const t_project_document& project, const t_material_summary_entry& entry)
{
  long long count = 0;
  for (const t_bar_result& bar : project.bar_results)
    if (wide_strings_equal(bar.material, entry.material) && fraction_equals(bar.width, entry.bar_width))
      count += static_cast<long long>(bar.cut_positions().size()) * bar.quantity;
  return count;
}

void add_bar_material_rows(t_text_rows& rows, t_material_totals& totals, const t_project_document& project,
                           char separator)
{
  for (const t_material_summary_entry& e : project.bar_material_summary.entries) {
    std::vector<std::string> row(materials_columns);
    row[materials_material] = e.material.to_multibyte();
    row[materials_used_area] = fraction_text(e.covered_area, separator);
    const double stock = e.stock_area.to_double();
    if (stock != 0.0)
      row[materials_used_percent] = format_double_g(100.0 * (e.covered_area.to_double() / stock), separator);
    row[materials_reused_waste] = fraction_text(e.reusable_waste, separator);
    row[materials_disposed_scrap] = fraction_text(e.garbage_waste, separator);
    row[materials_sheet_area] = fraction_text(e.stock_area, separator);
    const long long cuts = bar_cut_count(project, e);
    row[materials_cut_length] = std::to_string(cuts);
    row[materials_price] = format_double_g(e.cost, separator);
    row[materials_parts] = std::to_string(e.piece_count);
    rows.push_back(std::move(row));
    totals.used_area.add(e.covered_area);
    totals.sheet_area.add(e.stock_area);
    totals.reused_waste.add(e.reusable_waste);
    totals.disposed_scrap.add(e.garbage_waste);
    totals.cut_length.add_double(static_cast<double>(cuts));
    totals.price += e.cost;
    totals.parts += e.piece_count;
  }
}

}  // namespace

const char* statistics_grain_text(std::uint8_t grain)
{
  switch (grain) {
  case 1: return "=";
  case 2: return "||";
  default: return " ";
  }
}

std::string format_double_g(double x, char decimal_separator)
{
  // to_chars in the general form with precision 6 is printf's "%g" in the
  // C locale, whatever the process locale is.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 6);
  return with_separator(std::string(buffer, result.ptr), decimal_separator);
}

char numeric_locale_decimal_separator()
{
  const std::lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr || conventions->decimal_point[0] == '\0' ||
      conventions->decimal_point[1] != '\0')
    return '.';
  return conventions->decimal_point[0];
}

t_statistics_texts build_statistics_texts(const t_project_document& project, char separator)
{
  t_statistics_texts texts;
  add_stock_rows(texts.utilized_sheets, project.used_shaped_sheets, separator);
  add_stock_rows(texts.utilized_sheets, project.used_sheets, separator);
  add_stock_rows(texts.utilized_sheets, project.used_bars, separator);
  add_part_rows(texts, project.used_shaped_parts, separator);
  add_part_rows(texts, project.used_sheet_parts, separator);
  add_part_rows(texts, project.used_bar_parts, separator);

  for (const t_sheet_result& sheet : project.sheet_results) {
    std::vector<std::string> row(cuts_columns);
    row[cuts_length] = fraction_text(sheet.board.length, separator);
    row[cuts_width] = fraction_text(sheet.board.width, separator);
    row[cuts_quantity] = std::to_string(sheet.quantity);
    row[cuts_material] = sheet.board.material.to_multibyte();
    row[cuts_label] = sheet.board.label.to_multibyte();
    t_wide_string cut_list;
    sheet.cuts_to_text(0, cut_list);
    row[cuts_cuts] = with_separator(cut_list.to_multibyte(), separator);
    texts.cuts.push_back(std::move(row));
  }
  // A bar's cuts in the sheets' form: each across the bar from y 0 to its
  // width.
  for (const t_bar_result& bar : project.bar_results) {
    std::vector<std::string> row(cuts_columns);
    row[cuts_length] = fraction_text(bar.length, separator);
    row[cuts_width] = fraction_text(bar.width, separator);
    row[cuts_quantity] = std::to_string(bar.quantity);
    row[cuts_material] = bar.material.to_multibyte();
    row[cuts_label] = bar.label.to_multibyte();
    std::string cut_list;
    // Appended piece by piece: joining a literal to a temporary string draws
    // a false -Wrestrict from GCC 12 in Release builds.
    for (const t_fraction& x : bar.cut_positions()) {
      const std::string at = fraction_to_narrow_text(x);
      cut_list += '(';
      cut_list += at;
      cut_list += "#0#";
      cut_list += at;
      cut_list += '#';
      cut_list += fraction_to_narrow_text(bar.width);
      cut_list += ')';
    }
    row[cuts_cuts] = with_separator(cut_list, separator);
    texts.cuts.push_back(std::move(row));
  }

  add_waste_rows(texts.reused_waste, project.sheet_reusable_wastes.entries, separator);
  add_waste_rows(texts.reused_waste, project.bar_reusable_wastes.entries, separator);
  add_waste_rows(texts.disposed_scrap, project.sheet_scrap.entries, separator);
  add_waste_rows(texts.disposed_scrap, project.bar_scrap.entries, separator);

  t_material_totals totals;
  add_material_rows(texts.materials, totals, project.sheet_material_summary, separator);
  add_material_rows(texts.materials, totals, project.shaped_material_summary, separator);
  // Lengths and areas do not add up: the overall figures are the sheets',
  // or the bars' when the job cut bars alone.
  t_material_totals bar_totals;
  add_bar_material_rows(texts.materials, bar_totals, project, separator);
  if (project.sheet_material_summary.entries.empty() && project.shaped_material_summary.entries.empty())
    totals = bar_totals;

  texts.misc[misc_used_area] = fraction_text(totals.used_area, separator);
  texts.misc[misc_sheet_area] = fraction_text(totals.sheet_area, separator);
  // No sheet area (nothing cut, or only zero-sized sheets) has no share to
  // show: the cell stays empty rather than showing a division by zero.
  const double sheet_area = totals.sheet_area.to_double();
  if (sheet_area != 0.0)
    texts.misc[misc_used_percent] = format_double_g(100.0 * (totals.used_area.to_double() / sheet_area), separator);
  texts.misc[misc_reused_waste] = fraction_text(totals.reused_waste, separator);
  texts.misc[misc_disposed_scrap] = fraction_text(totals.disposed_scrap, separator);
  texts.misc[misc_cut_length] = fraction_text(totals.cut_length, separator);
  texts.misc[misc_price] = format_double_g(totals.price, separator);
  texts.misc[misc_parts] = std::to_string(totals.parts);
  texts.misc[misc_running_time] =
      format_double_g(project.rectangular_seconds + project.true_shape_seconds + project.linear_seconds, separator) +
      "s";
  return texts;
}
