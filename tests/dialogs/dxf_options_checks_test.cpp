// Reading and showing the text height of the DXF options dialog, and the
// layer fields.
#include "dialogs/dxf_options_checks.h"

#include <gtest/gtest.h>

#include "support/project_numeric_locale.h"

namespace {

TEST(DxfOptionsChecks, TheTextHeightIsOneWholePositiveNumber)
{
  // The number must reach the end of the text, so "2,5" is refused rather than read as 2. "20 " is
  // refused too, but its shown text comes back without the blank. Text that overflows a double,
  // such as "1e999", counts as no number.
  const struct {
    const char* text;
    t_height_status status;
    double value;
    const char* shown;
  } cases[] = {
      {"20", t_height_status::ok, 20, "20"},
      {"2.5", t_height_status::ok, 2.5, "2.5"},
      {"  0.5", t_height_status::ok, 0.5, "  0.5"},
      {"+3", t_height_status::ok, 3, "+3"},
      {"1e2", t_height_status::ok, 100, "1e2"},
      {"0", t_height_status::not_positive, 0, "0"},
      {"-3", t_height_status::not_positive, -3, "-3"},
      {"abc", t_height_status::not_a_number, 0, "abc"},
      {"", t_height_status::not_a_number, 0, ""},
      {"20 ", t_height_status::not_a_number, 0, "20"},
      {"2,5", t_height_status::not_a_number, 0, "2,5"},
      {"inf", t_height_status::not_a_number, 0, "inf"},
      {"nan", t_height_status::not_a_number, 0, "nan"},
      {"1e999", t_height_status::not_a_number, 0, "1e999"},
      {"+-3", t_height_status::not_a_number, 0, "+-3"},
  };
  for (const auto& c : cases) {
    const t_height_check check = check_dxf_text_height(c.text);
    EXPECT_EQ(check.status, c.status) << c.text;
    // A height of zero or below is still a number that was read, so -3 is compared as well; only
    // text that is no number leaves the value unchecked.
    if (c.status != t_height_status::not_a_number) {
      EXPECT_EQ(check.value, c.value) << c.text;
    }
    EXPECT_EQ(check.shown_text, c.shown) << c.text;
  }
}

TEST(DxfOptionsChecks, AStoredHeightShowsWithItsFractionWhateverTheLocale)
{
  // Must live through the whole loop: a conversion that followed the locale would write 2.5 as
  // "2,5", which the check refuses.
  t_scoped_decimal_comma_locale comma;
  const struct {
    double height;
    const char* text;
  } cases[] = {{2.5, "2.5"}, {50, "50"}, {0.5, "0.5"}, {0.125, "0.125"}, {1234567, "1.23457e+06"}};
  for (const auto& c : cases) {
    // Six significant digits are kept, so 1234567 becomes "1.23457e+06" and reads back as 1234570.
    // That is why the line below compares the status and not the value.
    EXPECT_EQ(dxf_text_height_text(c.height), c.text);
    // What is shown reads back as the same height, to the digits shown.
    EXPECT_EQ(check_dxf_text_height(c.text).status, t_height_status::ok);
  }
}

TEST(DxfOptionsChecks, ALayerFieldLosesItsTrailingBlanksAndAnEmptyOneIsLayerZero)
{
  // Blanks are cut at the end only, tabs included, and leading ones stay part of the name. A field
  // with nothing left becomes "0", the layer every DXF drawing has.
  EXPECT_EQ(dxf_layer_field_value("Pieces"), "Pieces");
  EXPECT_EQ(dxf_layer_field_value("Pieces \t"), "Pieces");
  EXPECT_EQ(dxf_layer_field_value("  Pieces"), "  Pieces");
  EXPECT_EQ(dxf_layer_field_value(""), "0");
  EXPECT_EQ(dxf_layer_field_value("   "), "0");
}

}  // namespace
