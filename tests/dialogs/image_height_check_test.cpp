// The picture height typed into the image size dialog: read over the whole
// text, held to 1 .. 4096, and the message that names a refused text.
#include "dialogs/image_height_check.h"

#include <gtest/gtest.h>

#include "texts/message_table.h"

namespace {

TEST(ImageHeightCheck, TheWholeTextIsOneIntegerFromOneTo4096)
{
  using s = t_image_height_status;
  // The sign decides for numbers too long for an int: the thirty digits give too_big, and the same
  // digits after a minus give not_positive. A blank is accepted before the number but not after
  // it, and a fraction or exponent makes the whole text invalid.
  const struct {
    const char* text;
    t_image_height_status status;
    int height;
  } cases[] = {
      {"1", s::ok, 1},
      {"4096", s::ok, 4096},
      {"720", s::ok, 720},
      {" 300", s::ok, 300},
      {"\t+12", s::ok, 12},
      {"0004096", s::ok, 4096},
      {"0", s::not_positive, 0},
      {"-0", s::not_positive, 0},
      {"-5", s::not_positive, 0},
      {"-123456789012345678901234567890", s::not_positive, 0},
      {"4097", s::too_big, 0},
      {"123456789012345678901234567890", s::too_big, 0},
      {"", s::invalid_number, 0},
      {"   ", s::invalid_number, 0},
      {"+", s::invalid_number, 0},
      {"300 ", s::invalid_number, 0},
      {"12px", s::invalid_number, 0},
      {"1.5", s::invalid_number, 0},
      {"1e3", s::invalid_number, 0},
      {"0x10", s::invalid_number, 0},
      {"- 5", s::invalid_number, 0},
      {"３００", s::invalid_number, 0},  // full-width digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const t_image_height_check check = check_image_height_text(c.text);
    EXPECT_EQ(check.status, c.status);
    // The height is 0 for every refused text, even for one that was read as a number such as
    // "4097".
    EXPECT_EQ(check.height, c.height);
  }
}

TEST(ImageHeightCheck, TheMessageNamesTheTextAsTyped)
{
  // Needed before the messages are compared, as the expected texts are the English ones.
  load_texts_english();
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "Invalid number: "},
      {"1e3", "Invalid number: 1e3"},
      {"0", "The value must be greater than zero: 0"},
      {"4097", "The number is too big!: 4097"},
      {" 300", ""},
  };
  // The typed text is appended unchanged after the reason, so an empty field ends in a colon and a
  // blank. An accepted text, such as " 300", gives an empty message.
  for (const auto& c : cases)
    EXPECT_EQ(image_height_message(check_image_height_text(c.text), c.text), c.message) << c.text;
}

}  // namespace
