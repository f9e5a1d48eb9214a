// Font descriptions to and from the toolkit's fonts.
#include "settings/wx/font_conversions.h"

#include <gtest/gtest.h>

#include <wx/settings.h>

#include <cmath>
#include <limits>

#include "wx/window_test.h"

namespace {

// Takes the size as given, without a range check, so the tests can build descriptions that are out
// of range.
t_font_description description(const char* face, int size, bool bold = false, bool italic = false)
{
  t_font_description d;
  d.face = face;
  d.size = size;
  d.bold = bold ? 1 : 0;
  d.italic = italic ? 1 : 0;
  return d;
}

// Only the exact bold weight and the exact italic style set a flag. Semi-bold, extra-bold and
// slanted fonts read back as plain, so a description cannot carry those styles.
TEST(FontConversions, DescriptionReadBackFromAFont)
{
  struct t_case {
    const char* name;
    wxFontWeight weight;
    wxFontStyle style;
    unsigned char bold, italic;
  };
  const t_case cases[] = {
      {"plain", wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, 0, 0},
      {"bold and italic", wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC, 1, 1},
      {"semi-bold is not bold", wxFONTWEIGHT_SEMIBOLD, wxFONTSTYLE_NORMAL, 0, 0},
      {"extra-bold is not bold", wxFONTWEIGHT_EXTRABOLD, wxFONTSTYLE_NORMAL, 0, 0},
      {"slanted is not italic", wxFONTWEIGHT_NORMAL, wxFONTSTYLE_SLANT, 0, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const wxFont font(wxFontInfo(11).FaceName("DejaVu Sans").Weight(c.weight).Style(c.style));
    t_font_description d;
    set_from_font(d, font);
    EXPECT_EQ(d.size, 11);
    EXPECT_EQ(d.face, "DejaVu Sans");
    EXPECT_EQ(d.bold, c.bold);
    EXPECT_EQ(d.italic, c.italic);
  }
}

TEST(FontConversions, AppliedDescriptionsHoldTheirSizeWithinRange)
{
  struct t_case {
    const char* name;
    int size;
    double scale;  // 0: apply_font_description
    int expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Sizes are held to 1 up to max_font_size, and a scaled size is cut, not rounded: 10 times 1.26
  // is 12.6 and gives 12. The product 900 times 1e12 is far outside the int range, so it has to be
  // limited before it is converted. A scale that is not a number gives 1.
  const t_case cases[] = {
      {"as given", 14, 0, 14},
      {"zero", 0, 0, 1},
      {"negative", -5, 0, 1},
      {"enormous", 100000, 0, max_font_size},
      {"scaled and truncated", 10, 1.26, 12},
      {"scaled below one point", 10, 0.01, 1},
      {"scaled past the largest size", 900, 1e12, max_font_size},
      {"a scale that is not a number", 10, nan, 1},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // Set beforehand to show that applying a description also removes an underline, which the
    // description itself cannot express.
    font.SetUnderlined(true);
    const t_font_description d = description("DejaVu Serif", c.size, true, true);
    if (c.scale == 0)
      apply_font_description(font, d);
    else
      apply_scaled_font_description(font, d, c.scale);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetPointSize(), c.expected);
    EXPECT_EQ(font.GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_FALSE(font.GetUnderlined());
  }
  // Without the size: a plain face change for the font dialog's preset.
  wxFont font(wxFontInfo(17).Bold());
  // The 5 in the description is ignored and the font keeps its 17 points, while its bold weight is
  // still replaced by normal.
  apply_font_description_without_size(font, description("DejaVu Sans", 5));
  EXPECT_EQ(font.GetPointSize(), 17);
  EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
}

// An empty face makes the size fall back together with it, even though 30 would be usable by
// itself; bold and italic are kept. With a face present, only a size out of range is changed, so
// 50000 comes down to max_font_size.
TEST(FontConversions, ValidationFillsAnEmptyFaceFromTheSystemFont)
{
  const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  t_font_description empty = description("", 30, true, false);
  validate_font_description(empty);
  EXPECT_EQ(empty.face, system.GetFaceName().utf8_string());
  EXPECT_EQ(empty.size, system.GetPointSize());
  EXPECT_EQ(empty.bold, 1) << "the style flags stay";
  EXPECT_FALSE(empty.face.empty());

  t_font_description usable = description("DejaVu Sans", 9, false, true);
  validate_font_description(usable);
  EXPECT_EQ(usable, description("DejaVu Sans", 9, false, true));

  t_font_description too_big = description("DejaVu Sans", 50000);
  validate_font_description(too_big);
  EXPECT_EQ(too_big.size, max_font_size);
}

}  // namespace
