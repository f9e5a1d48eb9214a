#pragma once
// The rules of the DXF export options dialog that need no window: reading
// its text height field and showing a stored height.

#include <string>
#include <string_view>

enum class t_height_status { ok, not_a_number, not_positive };

struct t_height_check {
  t_height_status status = t_height_status::not_a_number;
  double value = 0;        // when ok
  std::string shown_text;  // the field's text without its trailing white space
};

// The whole text must be one finite number ('.' as decimal point, leading
// white space allowed, nothing after the number); it must be greater than 0.
t_height_check check_dxf_text_height(std::string_view text);

// A stored height as the field shows it: "%g", without the locale ("2.5",
// "50", "0.125").
std::string dxf_text_height_text(double height);

// A layer field's text as stored: trailing white space removed; "0" when
// nothing is left.
std::string dxf_layer_field_value(std::string_view text);
