/*
 * Fits stored settings into the ranges the controls can show and checks typed dimensions. The
 * field check edits the texts in place, so after a refusal the earlier fields are already in
 * normal form.
 */
#include "dialogs/settings_checks.h"

#include <algorithm>

#include "foundation/wide_string.h"
#include "project/value_ranges.h"

int shown_fraction_index(std::int32_t stored)
{
  return std::clamp<std::int32_t>(stored, 0, k_fraction_choices - 1);
}

int shown_two_way_choice(int stored)
{
  return stored == 1 ? 1 : 0;
}

int shown_optimization_level(std::int32_t stored)
{
  return std::clamp<std::int32_t>(stored, k_slider_lowest_level, k_slider_highest_level);
}

int shown_number_of_stages(std::int32_t stored)
{
  return std::clamp<std::int32_t>(stored, k_fewest_stages, k_most_stages);
}

std::int32_t chosen_optimization_level(std::int32_t stored, int shown, int slider)
{
  // Stored 700 is shown as 200: a slider still at 200 returns 700, one moved to 150 returns 150.
  return slider == shown ? stored : slider;
}

t_fields_check check_dimension_fields(std::vector<std::wstring>& texts, int fraction_index, bool blank_is_zero)
{
  t_fields_check result;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::wstring& text = texts[i];
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    text.erase(text.find_last_not_of(L" \t\r\n") + 1);
    if (text.empty() && blank_is_zero)
      text = L"0";
    t_fraction value;
    std::wstring normal;
    t_dimension_check outcome = check_non_negative_dimension_text(text, fraction_index, value, normal);
    // A value the parameters file would refuse on the next start would cost
    // every setting it holds.
    std::string stored;
    // The normal form is tested, as that is what replaces the text; a failed UTF-8 conversion also
    // counts as out_of_range.
    if (outcome == t_dimension_check::valid &&
        !(wide_to_utf8(normal, stored) && number_text_in_range(stored.c_str(), t_number_range::length_or_zero)))
      outcome = t_dimension_check::out_of_range;
    if (outcome != t_dimension_check::valid) {
      result.refused_field = static_cast<int>(i);
      result.outcome = outcome;
      result.refused_text = text;
      return result;
    }
    text = normal;
  }
  return result;
}
