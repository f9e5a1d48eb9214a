#pragma once
// The rules of the adhesive labels window's five percent fields that need
// no window: how a stored margin is shown, and the check made when Print or
// Preview is pressed.

#include <array>
#include <string>

// The fields in the order they are checked.
enum t_label_margin_field : int {
  label_margin_field = 0,
  bottom_margin_field = 1,
  top_margin_field = 2,
  left_margin_field = 3,
  right_margin_field = 4,
  label_margin_field_count = 5,
};

struct t_label_margins_check {
  int refused_field = -1;                                 // a t_label_margin_field, -1 when all pass
  std::array<double, label_margin_field_count> values{};  // when all pass
};

// A stored margin as its field shows it: "%g" with the locale's decimal
// separator (0.1 gives "0.1", 1.0 gives "1", 2.5 with ',' gives "2,5").
std::string label_margin_text(double percent, char decimal_separator);

// One field's text read as a margin: leading white space skipped, then one
// finite number in the locale's form with nothing after it (trailing blanks
// included), not negative. False otherwise.
bool read_label_margin_text(const std::string& text, char decimal_separator, double& value);

// Checks the texts in field order. A text that is empty once trailing white
// space is removed is replaced by its default ("0" for the label margin,
// "1" for a paper margin) and passes; the first text that is no margin is
// refused and the later ones are neither checked nor given defaults. When
// every text passes, the margins must leave the labels room: top + bottom
// and left + right below 100 and the label margin below 100 (it is a share
// of the page width); otherwise the larger margin of the pair (the first in
// checking order when they are equal), or the label margin, is refused.
t_label_margins_check check_label_margin_texts(std::array<std::string, label_margin_field_count>& texts,
                                               char decimal_separator);
