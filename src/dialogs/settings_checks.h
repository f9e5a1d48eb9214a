#pragma once
// The rules of the settings dialogs that need no window: how stored values
// are held to what the controls can show, and the checks of the dimension
// fields made when OK is pressed.

#include <cstdint>
#include <string>
#include <vector>

#include "grids/dimension_text.h"

// The controls' ranges. The level slider goes to 200, while the parameters
// file accepts levels up to 1000: the slider shows such a level at its end,
// and the stored level is kept unless the user moves the slider.
inline constexpr int k_fraction_choices = 5;  // 1/2 .. 1/32
inline constexpr int k_slider_lowest_level = 1;
inline constexpr int k_slider_highest_level = 200;
inline constexpr int k_fewest_stages = 2;
inline constexpr int k_most_stages = 10;

// A stored fraction index outside 0..4 shows 1/32 above the range and 1/2
// below it, the nearest rounding the dialog offers.
int shown_fraction_index(std::int32_t stored);
// A stored waste type or first-cut direction other than 0 or 1 shows item 0.
int shown_two_way_choice(int stored);
int shown_optimization_level(std::int32_t stored);
int shown_number_of_stages(std::int32_t stored);
// The level that OK writes: the stored one while the slider still stands
// where it was put when the dialog was filled, otherwise the slider's.
std::int32_t chosen_optimization_level(std::int32_t stored, int shown, int slider);

// The outcome of checking the dimension fields in screen order.
struct t_fields_check {
  int refused_field = -1;  // index of the first field refused, -1 when all pass
  t_dimension_check outcome = t_dimension_check::valid;
  std::wstring refused_text;  // that field's text as checked
};

// Checks `texts` in order with the fraction step of `fraction_index`: a text
// with trailing blanks removed that is empty becomes "0" (when
// `blank_is_zero`), a valid text is replaced by its normal form, and the
// check stops at the first refused text, leaving the later ones as typed.
// A value the parameters file does not keep (beyond the integer scale, or
// above 0 but below the smallest stored length) is refused as out of range.
t_fields_check check_dimension_fields(std::vector<std::wstring>& texts, int fraction_index, bool blank_is_zero);
