/*
 * Answers yes-or-no questions about a project document and searches it for the first value in a
 * given notation. Both searches walk the parts, then the stock, then the technical parameters, and
 * stop at the first hit, so a hit in a part hides later ones. Each search leaves its place in the
 * document as well as returning it, which is why they take the document non-const. They share the
 * table of coded parameters, so a place means the same in both.
 */
#include "project/project_queries.h"

#include "foundation/compare.h"
#include "project/project_document.h"

#include <cmath>
#include <vector>

// Compares each used part with the used stock entries until one pair agrees; with no used part or
// no used stock the answer is false.
bool has_material_match(const t_project_document& project)
{
  for (const t_part& part : project.parts.parts) {
    if (!part.use_it)
      continue;
    for (const t_stock& entry : project.stock.stock)
      if (entry.use_it && wide_strings_equal(part.material, entry.material))
        return true;
  }
  return false;
}

// Only the four side names of a placed piece decide; other edge band data is not consulted.
bool sheet_results_use_edge_bands(const t_project_document& project)
{
  for (const t_sheet_result& sheet : project.sheet_results) {
    for (const t_placed_piece& piece : sheet.pieces) {
      const t_edge_band_sides& band = piece.edge_band;
      if (band.top_name.differs_from_multibyte("") || band.left_name.differs_from_multibyte("") ||
          band.bottom_name.differs_from_multibyte("") || band.right_name.differs_from_multibyte(""))
        return true;
    }
  }
  return false;
}

namespace {

// The parameters the notation check visits, by their codes.
struct t_coded_parameter {
  std::int32_t code;
  // Points into the parameters given to coded_parameters, so the table must not outlive them.
  const t_fraction* value;
  // Selects the precision in the decimal search; the fraction search ignores it.
  bool linear;
};

// The order of the rows is the search order, and the codes are what callers get back.
std::vector<t_coded_parameter> coded_parameters(const t_technical_parameters& p)
{
  const auto& r = p.rectangular;
  const auto& l = p.linear;
  return {
      {-1, &r.cutter_thickness, false},       {-2, &r.maximal_cut_length, false},  {-3, &r.minimal_break_width, false},
      {-4, &r.minimal_useful_size, false},    {-5, &r.size_tolerance, false},      {-6, &r.edge_band_tollerance, false},
      {-11, &l.cutter_thickness, true},       {-12, &l.minimal_useful_size, true}, {-13, &l.waste_less_equal_to, true},
      {-14, &l.waste_greater_equal_to, true},
  };
}

bool is_true_fraction(const t_fraction& f)
{
  // A zero numerator counts as no fraction, whatever the whole part holds.
  return f.numerator != 0;
}

// Only the whole part is looked at: a value written as a fraction keeps a
// whole number there.
bool is_non_whole_decimal(const t_fraction& f, double tolerance)
{
  // 12.5 is compared with 12 and reported under a small tolerance; 12.0 equals its truncation and
  // is not.
  return !nearly_equal(f.whole, std::trunc(f.whole), tolerance);
}

}  // namespace

std::int32_t find_first_fraction_value(t_project_document& project, t_fraction& value)
{
  const t_parts_list& parts = project.parts;
  const t_stock_list& stock = project.stock;
  std::int32_t& fraction_value_index = project.fraction_value_index;
  // Reset first, so that a search without a hit does not keep the place of an earlier one.
  fraction_value_index = -100;
  auto found = [&](std::int32_t index, const t_fraction& f) {
    if (!is_true_fraction(f))
      return false;
    fraction_value_index = index;
    value = f;
    return true;
  };
  // Parts are checked whether or not they are marked for use, and so is the stock below.
  for (std::int32_t i = 0; i < parts.size(); ++i) {
    const t_part& p = parts.parts[i];
    // The || chain stops at the first hit, so a later field cannot overwrite `value`.
    if (found(i, p.length) || found(i, p.width) || found(i, p.grinding.top_thick) || found(i, p.grinding.left_thick) ||
        found(i, p.grinding.bottom_thick) || found(i, p.grinding.right_thick))
      return fraction_value_index;
  }
  for (std::int32_t i = 0; i < stock.size(); ++i) {
    const t_stock& s = stock.stock[i];
    // With 3 parts, the first stock entry gets 3 and the second 4. A place therefore holds only
    // while the number of parts stays the same.
    const std::int32_t index = parts.size() + i;
    if (found(index, s.length) || found(index, s.width) || found(index, s.trim.top_thick) ||
        found(index, s.trim.left_thick) || found(index, s.trim.bottom_thick) || found(index, s.trim.right_thick))
      return fraction_value_index;
  }
  for (const auto& parameter : coded_parameters(project.technical_parameters))
    if (found(parameter.code, *parameter.value))
      return fraction_value_index;
  // Reached without a hit: the result is -100 and `value` is as the caller left it.
  return fraction_value_index;
}

std::int32_t find_first_decimal_value(t_project_document& project, double& value)
{
  const t_parts_list& parts = project.parts;
  const t_stock_list& stock = project.stock;
  const t_technical_parameters& technical_parameters = project.technical_parameters;
  std::int32_t& decimal_value_index = project.decimal_value_index;
  decimal_value_index = -100;
  // The rectangular precision also serves for all parts and stock; only the linear parameters use
  // their own.
  const double tolerance = technical_parameters.rectangular.precision;
  auto found = [&](std::int32_t index, const t_fraction& f, double t) {
    if (!is_non_whole_decimal(f, t))
      return false;
    decimal_value_index = index;
    value = f.whole;
    return true;
  };
  for (std::int32_t i = 0; i < parts.size(); ++i) {
    const t_part& p = parts.parts[i];
    if (found(i, p.length, tolerance) || found(i, p.width, tolerance) || found(i, p.grinding.top_thick, tolerance) ||
        found(i, p.grinding.left_thick, tolerance) || found(i, p.grinding.right_thick, tolerance) ||
        found(i, p.grinding.bottom_thick, tolerance))
      return decimal_value_index;
  }
  for (std::int32_t i = 0; i < stock.size(); ++i) {
    const t_stock& s = stock.stock[i];
    const std::int32_t index = parts.size() + i;
    if (found(index, s.length, tolerance) || found(index, s.width, tolerance) ||
        found(index, s.trim.top_thick, tolerance) || found(index, s.trim.left_thick, tolerance) ||
        found(index, s.trim.right_thick, tolerance) || found(index, s.trim.bottom_thick, tolerance))
      return decimal_value_index;
  }
  for (const auto& parameter : coded_parameters(technical_parameters)) {
    // Codes -11 to -14 are judged by the linear precision, -1 to -6 by the rectangular one.
    const double t = parameter.linear ? technical_parameters.linear.precision : tolerance;
    if (found(parameter.code, *parameter.value, t))
      return decimal_value_index;
  }
  return decimal_value_index;
}
