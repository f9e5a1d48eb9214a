#pragma once
// Checks of a typed dimension: read it as a decimal number or a (mixed)
// fraction, test its range, raise its fraction part to the next multiple of
// the project's fraction step, and give back the text in its normal form.
// The tables check every Length and Width this way before a run; dialogs use
// the same checks for their dimension fields and tell the user themselves.

#include "foundation/fraction.h"

#include <string>
#include <string_view>

enum class t_dimension_check : int {
  valid = 0,
  not_a_number = 1,
  out_of_range = 2,
};

// The fraction step is 1 / 2^(precision_index + 1): 0 halves, 1 quarters,
// 2 eighths, 3 sixteenths, 4 thirty-seconds (indices beyond are held to
// that range). Callers remove trailing blanks first. On valid, `value` holds
// the stepped value and `normal` its text ("0 3/4", "12.5"); otherwise
// `normal` is untouched and `value` is not to be used. A text that reads as
// no number at all (empty, blanks only) leaves `value` as the caller passed
// it and checks that. Infinite, not-a-number and out-of-range numbers
// ("inf", "nan", "1e999") are not numbers.
//
// Positive: refuses values not above 0 by more than 1e-6.
t_dimension_check check_positive_dimension_text(std::wstring_view text, int precision_index, t_fraction& value,
                                                std::wstring& normal);
// Not negative: refuses values below 0 by more than 1e-6.
t_dimension_check check_non_negative_dimension_text(std::wstring_view text, int precision_index, t_fraction& value,
                                                    std::wstring& normal);
