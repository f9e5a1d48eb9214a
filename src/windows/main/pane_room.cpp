/*
 * Works out line wrapping and sash positions from plain numbers, without state. line_count breaks
 * lines by the same rule as wrapped_height, and least_width_for_lines searches with it, so a
 * change to the rule must be made in both.
 */
#include "windows/main/pane_room.h"

#include <algorithm>

int wrapped_height(std::span<const t_item_size> items, int width)
{
  int total = 0, line_width = 0, line_height = 0;
  bool line_empty = true;
  for (const t_item_size& item : items) {
    if (!line_empty && line_width + item.width > width) {
      total += line_height;
      line_width = 0;
      line_height = 0;
      line_empty = true;
    }
    line_width += item.width;
    line_height = std::max(line_height, item.height);
    line_empty = false;
  }
  return total + line_height;
}

namespace {

int line_count(std::span<const t_item_size> items, int width)
{
  int lines = 0, line_width = 0;
  for (const t_item_size& item : items) {
    if (lines == 0 || line_width + item.width > width) {
      ++lines;
      line_width = 0;
    }
    line_width += item.width;
  }
  return lines;
}

}  // namespace

int least_width_for_lines(std::span<const t_item_size> items, int lines)
{
  // The widest item bounds the answer from below, the sum of widths (a single line) from above.
  // Widths 30, 40, 50 in two lines: the search runs from 50 to 120 and ends at 70.
  int low = 0, high = 0;
  for (const t_item_size& item : items) {
    low = std::max(low, item.width);
    high += item.width;
  }
  // Fewer lines never come with a narrower width: the first width that
  // gives few enough is searched by halving.
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (line_count(items, middle) <= std::max(lines, 1))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

bool t_split_room::fits(int position) const
{
  return position >= first_least && position <= length - second_least;
}

int sash_to_apply(int stored, int fallback, const t_split_room& room)
{
  if (!room.holds_both())
    return std::max(0, std::min(room.first_least, room.length / 2));
  if (room.fits(stored))
    return stored;
  // holds_both has made sure that the lower bound does not exceed the upper, which std::clamp
  // requires. Length 300 with leasts 100 and 120 allows 100 to 180, so a fallback of 200 becomes
  // 180.
  return std::clamp(fallback, room.first_least, room.length - room.second_least);
}
