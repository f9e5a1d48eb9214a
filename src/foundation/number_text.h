#pragma once
// Text forms of dimensions and numbers. Every number is formatted and read
// with '.' as the decimal separator, independent of the process locale
// (files must read back the same on every machine); a writer that wants a
// decimal comma replaces the '.' itself.

#include <cstddef>
#include <string>

struct t_fraction;

// The fraction's text: the whole part (as an integer when it is one within
// 1e-7, else with format_number_adaptive), then, when the numerator is not
// 0, a blank and "numerator/denominator": "12.5", "10", "10 3/16", "0 1/2".
std::string fraction_to_narrow_text(const t_fraction& f);
std::wstring fraction_to_text(const t_fraction& f);
// The same text into the caller's buffer, cut to size - 1 characters and
// always terminated (nothing is written when size is 0).
void fraction_format_narrow(const t_fraction& f, char* buffer, std::size_t size);

// Reads "w", "n/d" or "w n/d" (blanks around the text ignored). A null,
// empty or blank text returns true and leaves f unchanged. Otherwise f is
// reset to 0 first and holds what was read; the result is false when the
// text was not read completely, the denominator is 0, or a number is not
// finite or out of range ("inf", "nan", "1e999").
bool parse_fraction_text(t_fraction& f, const char* text);

// Smallest k >= 0 for which x * 10^k is within the tolerance of an integer.
// Non-finite values, and values that need more than k_max_needed_decimals,
// give k_max_needed_decimals.
inline constexpr int k_max_needed_decimals = 350;
int count_needed_decimals(double x, double tolerance);

// x with the fewest decimals (0 to 6) that show it within 1e-6, else with six
// decimals: "0.1", "2.25", "7", "0.333333". Written into the caller's buffer,
// cut to size - 1 characters and terminated; returns the characters written.
int format_number_adaptive(char* buffer, std::size_t size, double x);
int format_number_adaptive_wide(wchar_t* buffer, std::size_t size, double x);

// x with six decimals ("2.500000"), never cut short.
std::string format_double_text(double x);

// Local time of now as "2023_04_08_14_05_09", for backup file names.
std::string make_time_stamp();
