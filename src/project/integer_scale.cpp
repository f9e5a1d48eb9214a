/*
 * Finds the one power of ten at which a group of dimensions becomes whole, and converts between
 * project values and the scaled integers. The record and sheet functions collect pointers to the
 * values concerned, and scale_values then runs over them twice, first raising a shared scale and
 * then testing every value against the limit. The pointers lead into the caller's records, so
 * nothing is copied and the first value that fails can be reported. `scale` and `digits` rise
 * together; converting a result back needs the same `digits`.
 */
#include "project/integer_scale.h"

#include "project/part.h"
#include "project/sheet_result.h"
#include "project/stock.h"
#include "project/technical_parameters.h"

#include <cmath>
#include <limits>

bool scale_value_to_integer(double value, double& scale, std::int32_t& digits)
{
  // Infinity and NaN must go first: their distance from a whole number is NaN, which is not above
  // the tolerance, so the loop would take them as whole.
  if (!std::isfinite(value))
    return false;
  double scaled = value * scale;
  // Starts from the scale the earlier values needed. From scale 1, 0.125 goes through 1.25 and
  // 12.5 to 125, giving scale 1000 and digits 3.
  while (std::fabs(scaled - std::round(scaled)) > scale_integrality_tolerance) {
    scale *= 10.0;
    ++digits;
    // Recomputed from the value rather than multiplied on, so that rounding
    // errors of repeated multiplication do not pile up.
    scaled = value * scale;
    // Ends the search for values that never become whole: 1/3 still fails at 100000000, and the
    // next scale is above the limit. The test runs only after a raise, so a large value that is
    // already whole passes here and is left to value_fits_scale.
    if (scale > scale_limit || scaled > scale_limit)
      return false;
  }
  return true;
}

bool value_fits_scale(double value, double scale)
{
  return !(value * scale > scale_limit);
}

std::int64_t to_scaled_integer(double value, double scale)
{
  // 0.29 × 100 may come out just below 29; adding a half before the floor still gives 29. Halves
  // go upwards, so -2.5 becomes -2.
  const double scaled = std::floor(value * scale + 0.5);
  // Values reaching here passed the scale limit; the clamp only keeps a
  // caller's mistake from becoming undefined behaviour.
  constexpr double bound = 9.0e18;
  // Written as a negation so that NaN, which fails every comparison, also enters this branch and
  // becomes 0.
  if (!(scaled < bound))
    return scaled != scaled ? 0 : std::numeric_limits<std::int64_t>::max();
  if (scaled < -bound)
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(scaled);
}

std::int64_t power_of_ten(std::int32_t digits)
{
  std::int64_t result = 1;
  // Stops at 18 because 10^19 does not fit in 64 signed bits; a negative count gives 1.
  for (std::int32_t i = 0; i < digits && i < 18; ++i)
    result *= 10;
  return result;
}

double scaled_integer_to_decimal(std::int64_t value, std::int32_t digits, std::int32_t keep_digits)
{
  if (digits < 0)
    digits = 0;
  if (keep_digits < 0 || keep_digits >= digits)
    return static_cast<double>(value) / static_cast<double>(power_of_ten(digits));
  // With value 1235, digits 3 and keep_digits 2, step is 10, the quotient 123 and the remainder 5;
  // twice 5 reaches the step, so the result is 124 / 100 = 1.24. Division truncates towards zero
  // and the remainder takes the value's sign, hence the two branches for rounding.
  const std::int64_t step = power_of_ten(digits - keep_digits);
  std::int64_t quotient = value / step;
  const std::int64_t remainder = value % step;
  // Half away from zero, decided on the integer remainder.
  if (remainder * 2 >= step)
    ++quotient;
  else if (remainder * 2 <= -step)
    --quotient;
  return static_cast<double>(quotient) / static_cast<double>(power_of_ten(keep_digits));
}

bool scale_to_integer(const t_fraction& value, double& scale, std::int32_t& digits, t_fraction& failing)
{
  if (scale_value_to_integer(value.to_double(), scale, digits))
    return true;
  failing = value;
  return false;
}

bool fits_scale_limit(const t_fraction& value, t_fraction& failing, double scale)
{
  if (value_fits_scale(value.to_double(), scale))
    return true;
  failing = value;
  return false;
}

t_fraction scaled_integer_to_fraction(std::int64_t value, std::int32_t digits, bool as_fraction,
                                      std::int32_t keep_digits)
{
  t_fraction result;
  // With no digits the value is whole and needs no fraction part. Only this branch uses
  // keep_digits; the fraction below is exact.
  if (!as_fraction || digits <= 0) {
    result.set_double(scaled_integer_to_decimal(value, digits, keep_digits));
    return result;
  }
  const std::int64_t denominator = power_of_ten(digits);
  // Dimensions are never negative; a negative value keeps its sign on the
  // whole part, as the fraction's sign rule asks.
  const std::int64_t magnitude = value < 0 ? -value : value;
  // 3250 with 3 digits splits into whole 3 and 250/1000, which reduces to 3 1/4.
  const std::int64_t whole = magnitude / denominator;
  result.whole = static_cast<double>(value < 0 ? -whole : whole);
  result.numerator = magnitude % denominator;
  result.denominator = denominator;
  if (result.numerator == 0)
    result.denominator = 1;
  else
    fraction_reduce(result);
  return result;
}

// ---- The scale of project records -----------------------------------------

namespace {

// The part's values its cutting size is made of (see rectangular_cutting_size):
// all of them must be whole at the scale the sheet is worked at.
void add_cutting_size_values(std::vector<const t_fraction*>& values, const t_part& part,
                             const t_rectangular_parameters& r)
{
  // Must list the same values, under the same two switches, as rectangular_cutting_size adds or
  // subtracts. Sums and differences of values whole at a scale are whole too, so the cutting size
  // itself need not be listed.
  values.insert(values.end(), {&part.length, &part.width});
  if (r.subtract_band_thickness_from_part_size) {
    const t_edge_band_sides& b = part.edge_band;
    values.insert(values.end(), {&b.top_thick, &b.left_thick, &b.bottom_thick, &b.right_thick});
  }
  if (r.add_grinding_thickness_to_part_size) {
    const t_grinding& g = part.grinding;
    values.insert(values.end(), {&g.top_thick, &g.left_thick, &g.bottom_thick, &g.right_thick});
  }
}

// The values of a group that must become whole at one scale, in the order
// they are examined.
std::vector<const t_fraction*> scaled_values(const std::vector<const t_part*>& parts,
                                             const std::vector<const t_stock*>& stock,
                                             const t_technical_parameters& parameters, int kind)
{
  std::vector<const t_fraction*> values;
  const t_rectangular_parameters& r = parameters.rectangular;
  const t_linear_parameters& l = parameters.linear;
  for (const t_part* part : parts) {
    // The helper already adds length and width, so the rest of the loop body is skipped for the
    // rectangular engine.
    if (kind == 2) {
      add_cutting_size_values(values, *part, r);
      continue;
    }
    values.insert(values.end(), {&part->length, &part->width});
    // The linear length takes its end grinding too, so it must scale with
    // the rest or the engine would receive it rounded.
    if (kind == 1 && l.add_grinding_thickness_to_part_size) {
      const t_grinding& g = part->grinding;
      values.insert(values.end(), {&g.left_thick, &g.right_thick});
    }
  }
  // The trims count for either engine, without any switch.
  for (const t_stock* entry : stock) {
    const t_trim& t = entry->trim;
    values.insert(values.end(),
                  {&entry->length, &entry->width, &t.top_thick, &t.left_thick, &t.right_thick, &t.bottom_thick});
  }
  if (kind == 2)
    values.insert(values.end(), {&r.cutter_thickness, &r.minimal_break_width, &r.minimal_break_length_2d,
                                 &r.size_tolerance, &r.maximal_cut_length, &r.minimal_useful_size});
  else if (kind == 1)
    values.insert(values.end(),
                  {&l.cutter_thickness, &l.waste_less_equal_to, &l.waste_greater_equal_to, &l.minimal_useful_size});
  return values;
}

bool scale_values(const std::vector<const t_fraction*>& values, double& scale, std::int32_t& digits,
                  t_fraction& failing)
{
  scale = 1.0;
  digits = 0;
  // The scale only grows, so values handled earlier stay whole when a later one raises it.
  for (const t_fraction* v : values)
    if (!scale_to_integer(*v, scale, digits, failing))
      return false;
  // The limit can be judged only at the final scale. A length of 3000000 is whole at scale 1, but
  // a width of 0.125 raises the scale to 1000, and the length would become 3000000000; it is then
  // the length that is reported as failing.
  for (const t_fraction* v : values)
    if (!fits_scale_limit(*v, failing, scale))
      return false;
  return true;
}

}  // namespace

bool compute_records_scale(const std::vector<const t_part*>& parts, const std::vector<const t_stock*>& stock,
                           const t_technical_parameters& parameters, int kind, double& scale, std::int32_t& digits,
                           t_fraction& failing)
{
  return scale_values(scaled_values(parts, stock, parameters, kind), scale, digits, failing);
}

bool compute_run_scale(const t_parts_list& parts, const t_stock_list& stock, const t_technical_parameters& parameters,
                       int kind, double& scale, std::int32_t& digits, t_fraction& failing)
{
  // Unused entries are left out so that an odd dimension in one of them cannot raise the scale or
  // fail the run. The pointers stay valid because the lists do not change during the call.
  std::vector<const t_part*> used_parts;
  for (const t_part& part : parts.parts)
    if (part.quantity != 0 && part.use_it)
      used_parts.push_back(&part);
  std::vector<const t_stock*> used_stock;
  for (const t_stock& entry : stock.stock)
    if (entry.quantity != 0 && entry.use_it)
      used_stock.push_back(&entry);
  return compute_records_scale(used_parts, used_stock, parameters, kind, scale, digits, failing);
}

namespace {

std::vector<const t_fraction*> sheet_values(const t_sheet_result& sheet, const t_part* part,
                                            const t_technical_parameters& parameters)
{
  const t_rectangular_parameters& r = parameters.rectangular;
  const t_board& board = sheet.board;
  std::vector<const t_fraction*> values{
      &board.length,          &board.width, &board.trim.top_thick, &board.trim.left_thick, &board.trim.bottom_thick,
      &board.trim.right_thick};
  for (const t_placed_piece& piece : sheet.pieces) {
    // A placed piece gives all its band and grinding thicknesses whatever the switches say, unlike
    // the part added below.
    const t_edge_band_sides& b = piece.edge_band;
    const t_grinding& g = piece.grinding;
    values.insert(values.end(), {&piece.width, &piece.length, &b.top_thick, &b.left_thick, &b.bottom_thick,
                                 &b.right_thick, &g.top_thick, &g.left_thick, &g.bottom_thick, &g.right_thick});
  }
  values.insert(values.end(), {&r.cutter_thickness, &r.minimal_break_width, &r.minimal_break_length_2d,
                               &r.size_tolerance, &r.maximal_cut_length, &r.minimal_useful_size});
  // Null when only the sheet itself is to be scaled.
  if (part != nullptr)
    add_cutting_size_values(values, *part, r);
  return values;
}

}  // namespace

bool compute_integer_scale(const t_sheet_result& sheet, const t_part& part, const t_technical_parameters& parameters,
                           double& scale, std::int32_t& digits, t_fraction& failing)
{
  return scale_values(sheet_values(sheet, &part, parameters), scale, digits, failing);
}

bool compute_integer_scale_for_sheet(const t_sheet_result& sheet, const t_technical_parameters& parameters,
                                     double& scale, std::int32_t& digits, t_fraction& failing)
{
  return scale_values(sheet_values(sheet, nullptr, parameters), scale, digits, failing);
}
