#pragma once
// Room in the main window's split panes: how tall a wrapping toolbar row
// gets at a width, and where a splitter's sash may go so that neither pane
// falls below its least size (a pane that cannot show its header, its
// toolbar and some rows of its table is as good as lost to the user).

#include <span>

// The size of one item of a wrapping row, in pixels.
struct t_item_size {
  int width = 0;
  int height = 0;
};

// The height of a row of items laid out from left to right and wrapped at
// `width`: a line ends where the next item would pass the width (an item
// wider than the width stands on a line of its own); each line is as tall
// as its tallest item. 0 for no items.
int wrapped_height(std::span<const t_item_size> items, int width);

// The narrowest width at which the row wraps into at most `lines` lines
// (never narrower than its widest item). 0 for no items.
int least_width_for_lines(std::span<const t_item_size> items, int lines);

// A splitter's length (less its sash) and the least size each pane needs.
struct t_split_room {
  int length = 0;
  int first_least = 0;
  int second_least = 0;

  // True when a sash at `position` leaves both panes their least.
  bool fits(int position) const;
  // True when some sash position fits.
  bool holds_both() const { return first_least + second_least <= length; }
};

// The sash to apply: `stored` when it fits; else `fallback` held within
// the positions that fit. When the splitter is too short for both panes,
// the first pane gets its least, but not more than half the length (a
// stored position is never used then).
int sash_to_apply(int stored, int fallback, const t_split_room& room);
