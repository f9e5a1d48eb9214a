// The size of a result picture, the format its file name asks for and the
// names of the pictures of every sheet.
#include "drawing/picture_size.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(PictureSize, HeightMarginWidthAndTheWidthCap)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct t_case {
    const char* name;
    int asked_height, margin;
    double drawing_width, drawing_height;
    int width, height, margin_used;
    double scale;
  };
  const t_case cases[] = {
      // (720 - 40) / 2070 px per unit; 40 + 2800 x that = 959.8.
      {"a sheet as the default height shows it", 720, 20, 2800, 2070, 959, 720, 20, 680.0 / 2070},
      {"twice as wide as high", 540, 20, 2000, 1000, 1040, 540, 20, 0.5},
      {"tall and narrow", 720, 20, 100, 5000, 53, 720, 20, 680.0 / 5000},
      {"the smallest height keeps one row for the drawing", 1, 20, 2048, 1024, 2, 1, 0, 1.0 / 1024},
      {"a margin that would leave no room", 30, 20, 128, 128, 30, 30, 14, 1.0 / 64},
      {"a negative margin", 100, -5, 100, 100, 100, 100, 0, 1},
      {"a margin past the int range", 100, INT_MAX, 128, 128, 100, 100, 49, 1.0 / 64},
      {"a height of 0 is held to 1", 0, 0, 64, 16, 4, 1, 0, 1.0 / 16},
      {"a negative height is held to 1", -7, 0, 64, 16, 4, 1, 0, 1.0 / 16},
      {"a height above 4096 is held to 4096", 5000, 0, 1000, 4096, 1000, 4096, 0, 1},
      {"the largest int is held to 4096", INT_MAX, 0, 1000, 4096, 1000, 4096, 0, 1},
      {"exactly as wide as the cap allows", 720, 20, 16344, 680, 16384, 720, 20, 1},
      // One unit wider: the scale shrinks a little and the height stays.
      {"one unit past the cap", 720, 20, 16345, 680, 16384, 720, 20, 16344.0 / 16345},
      // A 6000 x 50 sheet at 4096 would want about 490,000 px of width.
      {"a long strip is capped and only as high as it needs", 4096, 20, 6000, 50, 16384, 177, 20, 16344.0 / 6000},
      {"nothing to fit: no height", 720, 20, 500, 0, 40, 720, 20, 0},
      {"nothing to fit: empty bounds", 720, 20, -1e308, -1e308, 40, 720, 20, 0},
      {"nothing to fit: not a number", 720, 20, nan, 100, 40, 720, 20, 0},
      {"nothing to fit, no margin: one pixel wide", 720, 0, 500, 0, 1, 720, 0, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const t_picture_size size = picture_size(c.asked_height, c.margin, c.drawing_width, c.drawing_height);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_EQ(size.margin, c.margin_used);
    EXPECT_NEAR(size.scale, c.scale, 1e-12);
    // The drawing always lies within the picture, a margin in from its edges
    // (the width cut to whole pixels takes less than one from the right).
    if (size.scale > 0) {
      EXPECT_LT(2 * size.margin + c.drawing_width * size.scale, size.width + 1);
      EXPECT_LE(2 * size.margin + c.drawing_height * size.scale, size.height + 1e-9);
    }
    EXPECT_LE(size.width, max_picture_width);
    EXPECT_LE(size.height, max_picture_height);
  }
}

TEST(PictureSize, FormatFromTheFileNamesExtension)
{
  const struct {
    const char* path;
    t_picture_format format;
  } cases[] = {
      {"/home/a/plan.png", t_picture_format::png},
      {"/home/a/Plan.JPG", t_picture_format::jpeg},
      {"/home/a/plan.jpeg", t_picture_format::jpeg},
      {"/home/a/plan.Bmp", t_picture_format::bmp},
      {"/home/a/plan.tar.png", t_picture_format::png},
      {"/home/a/plan", t_picture_format::none},
      {"/home/a/plan.gif", t_picture_format::none},
      {"/home/a/plan.", t_picture_format::none},
      {"/home/a/plan.png.txt", t_picture_format::none},
      // The dot of a folder is not the file's extension, nor is a hidden
      // file's leading dot.
      {"/home/a.png/plan", t_picture_format::none},
      {"/home/a/.png", t_picture_format::none},
      {"", t_picture_format::none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture_format(c.path), c.format) << c.path;
}

TEST(PictureSize, NumberedNamesKeepTheFolderAndTheExtensionAsWritten)
{
  const struct {
    const char* path;
    int n;
    const char* numbered;
  } cases[] = {
      {"/tmp/plan.png", 1, "/tmp/plan_1.png"},
      {"/tmp/Plan.JPG", 12, "/tmp/Plan_12.JPG"},
      {"/tmp/plan.tar.bmp", 2, "/tmp/plan.tar_2.bmp"},
      {"/tmp/x.y/plan", 3, "/tmp/x.y/plan_3"},
      {"/tmp/.png", 1, "/tmp/.png_1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numbered_picture_path(c.path, c.n), c.numbered) << c.path;
}

}  // namespace
