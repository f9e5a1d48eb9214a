#include "statistics/statistics_tables.h"

#include "foundation/fraction.h"
#include "foundation/number_text.h"
#include "project/project_document.h"
#include "texts/message_table.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <vector>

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

// What the rows of one kind of figure add up to: the sheets' areas, or the
// bars' lengths and cuts.
struct t_material_totals {
  t_fraction used, stock, reused_waste, disposed_scrap;
  t_fraction cut_length;  // sheets: the length of the cuts
  long long cuts = 0;     // bars: the number of cuts
  double price = 0;
  long long parts = 0;
  bool any = false;
};

std::string share_text(const t_fraction& used, const t_fraction& stock, char separator)
{
  // No stock (nothing cut, or only zero-sized sheets) has no share to show:
  // the cell stays empty rather than showing a division by zero.
  const double whole = stock.to_double();
  return whole != 0.0 ? format_double_g(100.0 * (used.to_double() / whole), separator) : std::string();
}

// One material's row; its figures go into the totals. `cuts` is the number
// of cuts of a bar material, and -1 for a sheet material, whose cut column
// holds the length of its cuts.
void add_material_row(t_text_rows& rows, t_material_totals& totals, const t_material_summary_entry& e, long long cuts,
                      char separator)
{
  std::vector<std::string> row(materials_columns);
  row[materials_material] = e.material.to_multibyte();
  row[materials_used_area] = fraction_text(e.covered_area, separator);
  row[materials_used_percent] = share_text(e.covered_area, e.stock_area, separator);
  row[materials_reused_waste] = fraction_text(e.reusable_waste, separator);
  row[materials_disposed_scrap] = fraction_text(e.garbage_waste, separator);
  row[materials_sheet_area] = fraction_text(e.stock_area, separator);
  row[materials_cut_length] = cuts >= 0 ? std::to_string(cuts) : fraction_text(e.cut_length, separator);
  row[materials_price] = format_double_g(e.cost, separator);
  row[materials_parts] = std::to_string(e.piece_count);
  rows.push_back(std::move(row));
  totals.used.add(e.covered_area);
  totals.stock.add(e.stock_area);
  totals.reused_waste.add(e.reusable_waste);
  totals.disposed_scrap.add(e.garbage_waste);
  totals.cut_length.add(e.cut_length);
  totals.cuts += std::max(cuts, 0LL);
  totals.price += e.cost;
  totals.parts += e.piece_count;
  totals.any = true;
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

using t_titles = std::array<t_statistics_title, materials_columns>;

// The Other statistics rows of the sheets' or of the bars' figures, titled
// as the Materials table titles them.
void add_figures(std::vector<t_statistics_figure>& figures, const t_material_totals& totals, bool bars, char separator)
{
  const t_titles& titles = bars ? bar_materials_titles() : sheet_materials_titles();
  figures.push_back({titles[materials_used_area], fraction_text(totals.used, separator)});
  figures.push_back({titles[materials_sheet_area], fraction_text(totals.stock, separator)});
  figures.push_back({titles[materials_used_percent], share_text(totals.used, totals.stock, separator)});
  figures.push_back({{bars ? msg_all_reused_waste_of_the_bars : msg_all_reused_waste},
                     fraction_text(totals.reused_waste, separator)});
  figures.push_back({{bars ? msg_all_discarded_scrap_of_the_bars : msg_all_discarded_scrap},
                     fraction_text(totals.disposed_scrap, separator)});
  figures.push_back(
      {titles[materials_cut_length], bars ? std::to_string(totals.cuts) : fraction_text(totals.cut_length, separator)});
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

std::string statistics_title_text(const t_statistics_title& title)
{
  if (title.message < 0)
    return std::string();
  std::string text = message_texts[title.message];
  return title.percent ? text + " %" : text;
}

const std::array<t_statistics_title, materials_columns>& sheet_materials_titles()
{
  static const t_titles titles = {{{msg_material},
                                   {msg_total_used_area},
                                   {msg_total_used_area, true},
                                   {msg_reused_waste},
                                   {msg_disposed_scrap},
                                   {msg_area_of_utilized_sheets},
                                   {msg_the_length_of_the_cut},
                                   {msg_price},
                                   {msg_number_of_utilized_parts}}};
  return titles;
}

const std::array<t_statistics_title, materials_columns>& bar_materials_titles()
{
  static const t_titles titles = {{{msg_material},
                                   {msg_total_used_length},
                                   {msg_total_used_length, true},
                                   {msg_reused_waste},
                                   {msg_disposed_scrap},
                                   {msg_length_of_utilized_bars},
                                   {msg_number_of_cuts},
                                   {msg_price},
                                   {msg_number_of_utilized_parts}}};
  return titles;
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

  // Sheets are measured in areas, bars in lengths: each kind has its own
  // titles and its own totals; only the price, the pieces and the time add
  // up over the whole job.
  t_material_totals sheets, bars;
  for (const t_material_summary_entry& e : project.sheet_material_summary.entries)
    add_material_row(texts.materials, sheets, e, -1, separator);
  for (const t_material_summary_entry& e : project.shaped_material_summary.entries)
    add_material_row(texts.materials, sheets, e, -1, separator);
  const bool bar_rows = !project.bar_material_summary.entries.empty();
  texts.materials_titles = sheets.any || !bar_rows ? sheet_materials_titles() : bar_materials_titles();
  if (sheets.any && bar_rows) {
    texts.materials_bar_titles_row = static_cast<int>(texts.materials.size());
    std::vector<std::string> titles;
    for (const t_statistics_title& title : bar_materials_titles())
      titles.push_back(statistics_title_text(title));
    texts.materials.push_back(std::move(titles));
  }
  for (const t_material_summary_entry& e : project.bar_material_summary.entries)
    add_material_row(texts.materials, bars, e, bar_cut_count(project, e), separator);

  // A job without results shows the sheets' figures, all of them 0.
  if (sheets.any || !bar_rows)
    add_figures(texts.misc, sheets, false, separator);
  if (bar_rows)
    add_figures(texts.misc, bars, true, separator);
  texts.misc.push_back({{msg_price}, format_double_g(sheets.price + bars.price, separator)});
  texts.misc.push_back({{msg_number_of_utilized_parts}, std::to_string(sheets.parts + bars.parts)});
  texts.misc.push_back(
      {{msg_running_time},
       format_double_g(project.rectangular_seconds + project.true_shape_seconds + project.linear_seconds, separator) +
           "s"});
  return texts;
}
