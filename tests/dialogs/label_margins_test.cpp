// The adhesive labels window's percent fields: how a stored margin is
// shown and which typed texts Print and Preview accept.
#include "dialogs/label_margins.h"

#include <gtest/gtest.h>

namespace {

using t_texts = std::array<std::string, label_margin_field_count>;

TEST(LabelMargins, StoredMarginsAsShown)
{
  EXPECT_EQ(label_margin_text(0.1, '.'), "0.1");
  EXPECT_EQ(label_margin_text(1.0, '.'), "1");
  EXPECT_EQ(label_margin_text(2.5, ','), "2,5");
  // Six significant digits are shown, so 12.3456789 is cut to 12.3457 and a stored margin can lose
  // digits by being shown.
  EXPECT_EQ(label_margin_text(12.3456789, '.'), "12.3457");
  double back = 0;
  // Showing and reading must use the same separator: "2,5" read with '.' would be refused.
  EXPECT_TRUE(read_label_margin_text(label_margin_text(2.5, ','), ',', back));
  EXPECT_EQ(back, 2.5);
}

TEST(LabelMargins, OneFieldsText)
{
  const struct {
    const char* text;
    char separator;
    bool valid;
    double value;
  } cases[] = {
      {"1", '.', true, 1},      {" 1", '.', true, 1},     // leading blanks are skipped
      {"1 ", '.', false, 0},                              // trailing ones are not
      {"0", '.', true, 0},      {"150", '.', true, 150},  // one field alone has no upper limit
      {"+2.5", '.', true, 2.5}, {"-2", '.', false, 0},    {"1,5", '.', false, 0},   {"1,5", ',', true, 1.5},
      {"1.5", ',', false, 0},   {"abc", '.', false, 0},   {"1e3", '.', true, 1000}, {"inf", '.', false, 0},
      {"nan", '.', false, 0},   {"1e999", '.', false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.separator + "'");
    // A value that no case expects, so a reader that accepts "0" without storing its result is
    // caught.
    double value = -7;
    EXPECT_EQ(read_label_margin_text(c.text, c.separator, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(LabelMargins, FieldsInCheckingOrder)
{
  // Texts: label margin, bottom, top, left, right.
  const struct {
    const char* name;
    t_texts texts;
    // Index of the field refused, or -1 when all five pass.
    int refused;
    // Defaults are written into the texts as the check moves along, so a refusal leaves later
    // fields as typed. With a left margin of -2 the three fields before it already read 0, 1, 1,
    // while the empty right one stays empty. The pairs are compared only after all five fields are
    // read, which is why an empty right margin is filled when the top and bottom clash.
    t_texts after;
  } cases[] = {
      {"all empty take their defaults", {"", "", "", "", ""}, -1, {"0", "1", "1", "1", "1"}},
      {"blanks count as empty", {"  ", "\t", "2", "3", "4"}, -1, {"0", "1", "2", "3", "4"}},
      {"a bad label margin stops before the empty bottom",
       {"x", "", "", "", ""},
       label_margin_field,
       {"x", "", "", "", ""}},
      {"a negative left margin", {"", "", "", "-2", ""}, left_margin_field, {"0", "1", "1", "-2", ""}},
      {"a paper margin with a trailing blank",
       {"0.1", "1", "1 ", "1", "1"},
       top_margin_field,
       {"0.1", "1", "1 ", "1", "1"}},
      // The pairs must leave room: the larger margin of the pair is pointed at.
      {"top and bottom fill the page", {"0", "40", "60", "1", "1"}, top_margin_field, {"0", "40", "60", "1", "1"}},
      {"equal halves point at the first checked",
       {"0", "50", "50", "1", "1"},
       bottom_margin_field,
       {"0", "50", "50", "1", "1"}},
      {"left and right overlap", {"0", "1", "1", "70", "40"}, left_margin_field, {"0", "1", "1", "70", "40"}},
      {"an empty partner counts as 1", {"0", "", "99", "", ""}, top_margin_field, {"0", "1", "99", "1", "1"}},
      {"the label margin below the page width",
       {"100", "1", "1", "1", "1"},
       label_margin_field,
       {"100", "1", "1", "1", "1"}},
      {"just below every limit", {"99.9", "49.9", "50", "0", "99.99"}, -1, {"99.9", "49.9", "50", "0", "99.99"}},
  };
  // A pair is refused once its sum reaches 100: 40 + 60 fails, 49.9 + 50 = 99.9 passes. An empty
  // bottom counts as its default, so 1 + 99 fails at the top field, the larger of the two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The check edits the texts in place, so each case works on a copy.
    t_texts texts = c.texts;
    const t_label_margins_check check = check_label_margin_texts(texts, '.');
    EXPECT_EQ(check.refused_field, c.refused);
    EXPECT_EQ(texts, c.after);
  }
  t_texts typed = {"0.5", "2", "3", "4", "5"};
  const t_label_margins_check check = check_label_margin_texts(typed, '.');
  // The values come back in the order of the texts: label margin, bottom, top, left, right.
  EXPECT_EQ(check.values, (std::array<double, 5>{0.5, 2, 3, 4, 5}));
}

}  // namespace
