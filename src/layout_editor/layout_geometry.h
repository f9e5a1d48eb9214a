#pragma once
// Small geometry of the editor's records, shared by its operations. All
// arithmetic is 64-bit: coordinates are ints, sums of two of them are not.
#include <cstdint>

#include "engines/rectangular_records/rect_records.h"

namespace layout_geometry {

using i64 = std::int64_t;

// A half-open rectangle [x1, x2) x [y1, y2).
struct t_box {
  i64 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

inline bool is_horizontal(const t_layout_cut& cut)
{
  return cut.y1 == cut.y2;
}

// The band a cut removes from the sheet.
inline t_box band_of(const t_layout_cut& cut)
{
  if (is_horizontal(cut))
    return {cut.x1, cut.y1, cut.x2, i64{cut.y1} + cut.thickness};
  return {cut.x1, cut.y1, i64{cut.x1} + cut.thickness, cut.y2};
}

template <class R>
t_box box_of(const R& r)
{
  return {r.x1, r.y1, r.x2, r.y2};
}

inline i64 box_area(const t_box& b)
{
  return (b.x2 - b.x1) * (b.y2 - b.y1);
}

// Closed containment of a point.
template <class R>
bool holds_point(const R& r, i64 x, i64 y)
{
  return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

// The cut's line coordinate (y of a horizontal cut, x of a vertical one) and
// its extent along itself.
inline i64 line_of(const t_layout_cut& cut)
{
  return is_horizontal(cut) ? cut.y1 : cut.x1;
}
inline i64 extent_low(const t_layout_cut& cut)
{
  return is_horizontal(cut) ? cut.x1 : cut.y1;
}
inline i64 extent_high(const t_layout_cut& cut)
{
  return is_horizontal(cut) ? cut.x2 : cut.y2;
}

}  // namespace layout_geometry
