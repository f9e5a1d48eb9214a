#pragma once
// Integer scaling of dimensions for the two integer engines.
//
// The rectangular and the linear optimiser work in 32-bit integers. Before a
// group is handed to one of them, one power of ten (the scale) is chosen that
// makes every dimension of the group a whole number, and every scaled value
// must stay at or below `scale_limit`, one tenth of the largest 32-bit
// integer, so that one further factor of ten stays representable inside the
// engines. Results come back as integers and are divided by the scale again;
// that division rounds from the integer, in 64-bit, never by truncating a
// double through a 32-bit integer (0.29 must not come back as 0.28).
#include "foundation/fraction.h"

#include <cstdint>
#include <vector>

struct t_part;
struct t_parts_list;
struct t_stock;
struct t_stock_list;
struct t_sheet_result;
struct t_technical_parameters;

// Largest scaled value an engine accepts; a value equal to it is accepted.
inline constexpr double scale_limit = 214748364.0;

// A value is whole at a scale when it lies within this of a whole number.
inline constexpr double scale_integrality_tolerance = 1e-6;

// Raises `scale` (and `digits`, its decimal exponent) by powers of ten until
// value × scale is whole. A value that is already whole never changes the
// scale. Returns false when the scale or the scaled value would exceed
// `scale_limit` (the scale and digits then keep their raised values).
bool scale_value_to_integer(double value, double& scale, std::int32_t& digits);

// False when value × scale exceeds `scale_limit`. A negative value never
// exceeds it.
bool value_fits_scale(double value, double scale);

// The engine's integer for a dimension: floor(value × scale + 0.5), in 64-bit.
std::int64_t to_scaled_integer(double value, double scale);

// 10 to the power `digits` as an integer (digits 0 to 18).
std::int64_t power_of_ten(std::int32_t digits);

// An engine integer back in project units: value / 10^digits, rounded half
// away from zero to `keep_digits` decimals when that is fewer than `digits`.
// The rounding is done on the integer, so the result is the decimal nearest
// to the exact quotient (scale 100, 29 gives 0.29; scale 10, 323 gives 32.3).
// A negative `keep_digits` keeps every digit of the scale.
double scaled_integer_to_decimal(std::int64_t value, std::int32_t digits, std::int32_t keep_digits = -1);

// ---- The same on project values ------------------------------------------

// `scale_value_to_integer` on a fraction's value (a true fraction is scaled
// through its decimal value: 1/16 needs 10000). On failure `failing` := value.
bool scale_to_integer(const t_fraction& value, double& scale, std::int32_t& digits, t_fraction& failing);

// `value_fits_scale` on a fraction's value; on failure `failing` := value.
bool fits_scale_limit(const t_fraction& value, t_fraction& failing, double scale);

// An engine integer as a project value: a decimal rounded as
// `scaled_integer_to_decimal` does, or, in a project written with true
// fractions, the exact fraction value / 10^digits in lowest terms.
t_fraction scaled_integer_to_fraction(std::int64_t value, std::int32_t digits, bool as_fraction,
                                      std::int32_t keep_digits = -1);

// ---- The scale of project records -----------------------------------------
//
// Which values must become whole: for each part its length and width, with
// its edge-band thicknesses (rectangular, when the bands are subtracted) and
// its grinding (rectangular: all four sides, linear: the two ends, when the
// grinding is added); for each stock entry its length, width and four trims;
// then the engine's own lengths of the technical parameters. `kind` is 2 for
// the rectangular engine, 1 for the linear one.

// The scale of the given records; false with the failing value when no scale
// up to the limit serves them all.
bool compute_records_scale(const std::vector<const t_part*>& parts, const std::vector<const t_stock*>& stock,
                           const t_technical_parameters& parameters, int kind, double& scale, std::int32_t& digits,
                           t_fraction& failing);
// The same for every used part and stock entry of the lists with a non-zero
// quantity.
bool compute_run_scale(const t_parts_list& parts, const t_stock_list& stock, const t_technical_parameters& parameters,
                       int kind, double& scale, std::int32_t& digits, t_fraction& failing);
// The scale that brings a shown sheet result (its board, pieces and the
// rectangular parameters), and a part to be placed on it, into integers; the
// layout editor's integer model uses it.
bool compute_integer_scale(const t_sheet_result& sheet, const t_part& part, const t_technical_parameters& parameters,
                           double& scale, std::int32_t& digits, t_fraction& failing);
bool compute_integer_scale_for_sheet(const t_sheet_result& sheet, const t_technical_parameters& parameters,
                                     double& scale, std::int32_t& digits, t_fraction& failing);
