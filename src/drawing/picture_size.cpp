#include "drawing/picture_size.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "foundation/compiler_quirks.h"

namespace {

// Where the extension's dot stands in the path; npos when the file name has
// none. A name that only starts with a dot (".png") is a hidden file's name,
// not an extension.
std::size_t extension_dot(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name_start)
    return std::string::npos;
  return dot;
}

int to_pixels(double value)
{
  return static_cast<int>(std::clamp(value, 1.0, static_cast<double>(max_picture_width)));
}

}  // namespace

int held_picture_height(int stored_height)
{
  return std::clamp(stored_height, min_picture_height, max_picture_height);
}

t_picture_size picture_size(int asked_height, int margin, double drawing_width, double drawing_height)
{
  t_picture_size size;
  size.height = held_picture_height(asked_height);
  // At least one row is left for the drawing between the margins.
  size.margin = std::clamp(margin, 0, (size.height - 1) / 2);
  const double margins = 2.0 * size.margin;
  if (!(std::isfinite(drawing_width) && std::isfinite(drawing_height) && drawing_width >= 0 && drawing_height > 0)) {
    size.width = to_pixels(margins);
    return size;
  }
  size.scale = (size.height - margins) / drawing_height;
  const double width = margins + drawing_width * size.scale;
  if (width <= max_picture_width) {
    size.width = to_pixels(std::trunc(width));
    return size;
  }
  // Too wide: the scale at which the width just fits, and only as much
  // height as the drawing takes at it.
  size.scale = (max_picture_width - margins) / drawing_width;
  size.width = max_picture_width;
  const double height = std::ceil(margins + drawing_height * size.scale);
  size.height = std::clamp(static_cast<int>(std::min(height, static_cast<double>(size.height))), 1, size.height);
  return size;
}

t_picture_format picture_format(const std::string& path)
{
  const std::size_t dot = extension_dot(path);
  if (dot == std::string::npos)
    return t_picture_format::none;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  if (extension == "png")
    return t_picture_format::png;
  if (extension == "jpg" || extension == "jpeg")
    return t_picture_format::jpeg;
  if (extension == "bmp")
    return t_picture_format::bmp;
  return t_picture_format::none;
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
std::string numbered_picture_path(const std::string& path, int n)
{
  const std::size_t dot = extension_dot(path);
  const std::string number = "_" + std::to_string(n);
  if (dot == std::string::npos)
    return path + number;
  return path.substr(0, dot) + number + path.substr(dot);
}
KETRANO_GCC12_RESTRICT_ON
