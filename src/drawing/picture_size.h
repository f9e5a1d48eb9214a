#pragma once
// The rules of result pictures that need no toolkit: how large a picture of
// a sheet is, which file format its name asks for, and how the pictures of
// every sheet of a result are named.
//
// A picture is as high as the user asked (1 to 4096 pixels) and as wide as
// the drawing needs at the scale that fits its height, plus a margin on each
// side. A very long sheet would need a bitmap far too large to make, so the
// width is capped and the scale reduced to fit; the picture is then only as
// high as the drawing needs at that scale.

#include <string>

inline constexpr int min_picture_height = 1;
inline constexpr int max_picture_height = 4096;
inline constexpr int max_picture_width = 16384;

// A stored picture height held to 1 .. 4096 (the settings file lets any int
// through).
int held_picture_height(int stored_height);

struct t_picture_size {
  int width = 1;
  int height = 1;
  int margin = 0;    // pixels left free on every side
  double scale = 0;  // pixels per drawing unit; 0 when there is nothing to fit
};

// The picture of a drawing whose bounds measure drawing_width x
// drawing_height, asked `asked_height` pixels high with `margin` pixels on
// every side. The height is held to 1 .. 4096; the margin to 0 .. what
// leaves the drawing at least one row. With a drawing that has no height
// (or bounds that are not numbers) there is nothing to fit: a blank picture
// of the asked height, two margins wide.
t_picture_size picture_size(int asked_height, int margin, double drawing_width, double drawing_height);

enum class t_picture_format { none, png, jpeg, bmp };

// The format the file name's extension (after the last dot of the name,
// any case) asks for: "png", "jpg" or "jpeg", "bmp". Anything else, or no
// extension, is none: such a picture is not written.
t_picture_format picture_format(const std::string& path);

// The path of the n-th picture of "all sheets": the chosen path's folder,
// its file name without the extension, "_", n and the extension as written
// ("plan.PNG" gives "plan_3.PNG").
std::string numbered_picture_path(const std::string& path, int n);
