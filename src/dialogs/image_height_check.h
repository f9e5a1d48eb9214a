#pragma once
// The check of the picture height typed into the image size dialog, which
// needs no window.

#include <string>
#include <string_view>

enum class t_image_height_status { ok, invalid_number, not_positive, too_big };

struct t_image_height_check {
  t_image_height_status status = t_image_height_status::invalid_number;
  int height = 0;  // when ok: 1 .. 4096
};

// The whole text must be one base-10 integer: blanks before it and a sign
// are accepted, anything after its digits is not ("12px", "1.5", "1e3", a
// trailing blank). An empty or blank text is not a number. A number of 0
// or below is not positive; one above 4096 is too big, however many digits
// it has.
t_image_height_check check_image_height_text(std::string_view text);

// The message for a refused height: the message text of the status, ": "
// and the text as typed (for an empty field the message ends after the
// colon and blank). Empty for ok.
std::string image_height_message(const t_image_height_check& check, std::string_view text);
