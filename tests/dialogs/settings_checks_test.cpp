// The settings dialogs' rules without a window: stored values held to the
// controls, and the order and normal forms of the dimension checks.
#include <gtest/gtest.h>

#include <limits>

#include "dialogs/settings_checks.h"

namespace {

TEST(SettingsChecks, StoredValuesAreHeldToTheControlsRanges)
{
  constexpr int huge = std::numeric_limits<int>::max();
  constexpr int lowest = std::numeric_limits<int>::min();
  struct t_case {
    const char* name;
    int (*shown)(std::int32_t);
    int stored;
    int expected;
  };
  const t_case cases[] = {
      {"FractionInRange", shown_fraction_index, 2, 2},
      {"FractionNegative", shown_fraction_index, -1, 0},
      {"FractionBeyond", shown_fraction_index, 9, 4},
      {"FractionLowest", shown_fraction_index, lowest, 0},
      {"WasteOne", shown_two_way_choice, 1, 1},
      {"WasteTwo", shown_two_way_choice, 2, 0},
      {"WasteNegative", shown_two_way_choice, -1, 0},
      {"LevelInRange", shown_optimization_level, 150, 150},
      {"LevelFileMaximum", shown_optimization_level, 1000, 200},
      {"LevelZero", shown_optimization_level, 0, 1},
      {"StagesFromInit", shown_number_of_stages, 0, 2},
      {"StagesBeyond", shown_number_of_stages, huge, 10},
      {"StagesInRange", shown_number_of_stages, 7, 7},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shown(c.stored), c.expected);
  }
}

TEST(SettingsChecks, AnUntouchedSliderKeepsTheStoredLevel)
{
  // A level of 1000 from the file shows at the slider's end, 200.
  EXPECT_EQ(chosen_optimization_level(1000, 200, 200), 1000);
  EXPECT_EQ(chosen_optimization_level(1000, 200, 150), 150);
  EXPECT_EQ(chosen_optimization_level(50, 50, 50), 50);
  EXPECT_EQ(chosen_optimization_level(50, 50, 51), 51);
}

TEST(SettingsChecks, FieldsAreCheckedInOrderUpToTheFirstRefused)
{
  struct t_case {
    const char* name;
    std::vector<std::wstring> texts;
    int fraction_index;
    bool blank_is_zero;
    int refused;
    t_dimension_check outcome;
    std::vector<std::wstring> after;
  };
  const t_case cases[] = {
      {"AllValid",
       {L"3", L"12", L"3 1/64", L"3.2"},
       3,
       true,
       -1,
       t_dimension_check::valid,
       {L"3", L"12", L"3 1/16", L"3.2"}},
      {"BlankBecomesZero", {L"  ", L"1", L"2", L"3"}, 3, true, -1, t_dimension_check::valid, {L"0", L"1", L"2", L"3"}},
      {"CoarserChoiceRounds",
       {L"1/64", L"0", L"0", L"0"},
       0,
       true,
       -1,
       t_dimension_check::valid,
       {L"0 1/2", L"0", L"0", L"0"}},
      // The third field is not looked at until the first is mended.
      {"FirstRefusedStops",
       {L"-0.5", L"1", L"abc", L""},
       3,
       true,
       0,
       t_dimension_check::out_of_range,
       {L"-0.5", L"1", L"abc", L""}},
      {"LaterRefused",
       {L"1 1/64 ", L"x", L"1", L"1"},
       3,
       true,
       1,
       t_dimension_check::not_a_number,
       {L"1 1/16", L"x", L"1", L"1"}},
      {"BlankToleranceIsZero", {L""}, 3, false, -1, t_dimension_check::valid, {L"0"}},
      {"NegativeTolerance", {L"-1"}, 3, false, 0, t_dimension_check::out_of_range, {L"-1"}},
      {"Infinity", {L"inf"}, 3, false, 0, t_dimension_check::not_a_number, {L"inf"}},
      // What the parameters file would refuse on the next start, costing
      // every setting: beyond the integer scale, or above 0 and below the
      // smallest length it keeps. A value that shows as 0 is stored as 0.
      {"BeyondTheScale", {L"1", L"214748365"}, 3, true, 1, t_dimension_check::out_of_range, {L"1", L"214748365"}},
      {"BelowTheSmallestKept", {L"0.000005"}, 3, true, 0, t_dimension_check::out_of_range, {L"0.000005"}},
      {"SmallestKept", {L"0.00001", L"214748364"}, 3, true, -1, t_dimension_check::valid, {L"0.00001", L"214748364"}},
      {"ShownAsZero", {L"0.0000001"}, 3, true, -1, t_dimension_check::valid, {L"0"}},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> texts = c.texts;
    const t_fields_check check = check_dimension_fields(texts, c.fraction_index, c.blank_is_zero);
    EXPECT_EQ(check.refused_field, c.refused);
    EXPECT_EQ(check.outcome, c.outcome);
    EXPECT_EQ(texts, c.after);
    if (c.refused >= 0) {
      EXPECT_EQ(check.refused_text, c.after[static_cast<std::size_t>(c.refused)]);
    }
  }
}

}  // namespace
