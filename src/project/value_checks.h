#pragma once

// Checks of numbers that a user types into the grids or imports from a
// delimited file, and the dotted version text of the update check.
//
// Every parser here is locale-free ('.' is the decimal point) and rejects
// infinity, not-a-number and values beyond the target type's range, so such
// input is reported as an invalid value instead of reaching the formatters.

#include "settings/column_maps.h"

#include <cstdint>
#include <memory>

// Value types of import fields and grid cells.
enum : std::uint8_t {
  k_value_any_text = 0,
  k_value_integer = 1,
  k_value_real = 3,
  k_value_real_not_negative = 4,
  k_value_integer_not_negative = 5,
  k_value_integer_minus_one_to_two = 7,
  k_value_fraction = 8,
  k_value_fraction_positive = 9,
  k_value_count_not_negative = 10,
};

// Strict whole-text parses: true when the whole text is one number (leading
// blanks and a sign allowed, nothing after it). The value is stored whatever
// the result. An empty text gives 0 and true; a null text gives false with
// the value untouched.
bool parse_integer_text(const char* text, std::int64_t* value);
bool parse_double_text(const char* text, double* value);

// The test of a value type on a text; an empty or null text passes when the
// field is not required. Integer types must also fit a 32-bit int, the type of
// every field they fill.
bool validate_import_value(const char* text, std::uint8_t value_type, bool required);

// A typed cell of the parts or stock grid, the column found through the
// grid's column map. Empty is valid; Length and Width must be fractions not
// below `minimum` by more than 1e-6; Quantity an integer above 0; for stock
// also Price a real not below 0 and Priority an integer not below 0.
bool validate_parts_grid_cell(const char* text, int grid_column, const t_parts_column_map& columns, double minimum);
bool validate_stock_grid_cell(const char* text, int grid_column, const t_stock_column_map& columns, double minimum);

// "a.b.c.d": true and the four numbers written when four dot-separated parts
// each begin with a number that fits an int; the outputs stay untouched
// otherwise. Parts beyond the fourth are ignored.
bool parse_version_string(const char* text, int version[4]);
// Whether version a.b.c.d is newer than e.f.g.h.
bool compare_versions(int a, int b, int c, int d, int e, int f, int g, int h);

// A new UTF-8 copy of a wide text, whatever LC_CTYPE is; null for null.
// Characters that are not code points become U+FFFD.
std::unique_ptr<char[]> wide_text_to_new_multibyte(const wchar_t* text);
// A new wide copy of a UTF-8 text; invalid bytes read as U+FFFD; null for null.
std::unique_ptr<wchar_t[]> multibyte_text_to_new_wide(const char* text);
