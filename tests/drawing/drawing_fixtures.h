#pragma once
// Small result records for the drawing tests, in decimal dimensions.

#include <string>

#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"

inline t_fraction decimal(double x)
{
  t_fraction f;
  f.set_double(x);
  return f;
}

inline t_wide_string wide(const wchar_t* text)
{
  t_wide_string s;
  s.assign_wide(text);
  return s;
}

// A piece with its top corner at (x, y), `length` along x and `width` along y.
inline t_placed_piece placed_piece(double x, double y, double length, double width, const wchar_t* label = L"",
                                   const wchar_t* customer = L"", int color = 0xffffff)
{
  t_placed_piece p;
  p.length = decimal(length);
  p.width = decimal(width);
  p.top_corner = {decimal(x), decimal(y)};
  p.bottom_corner = {decimal(x + length), decimal(y + width)};
  p.label = wide(label);
  p.customer = wide(customer);
  p.color = color;
  return p;
}

inline t_waste waste_of(double x, double y, double length, double width)
{
  t_waste w;
  w.length = decimal(length);
  w.width = decimal(width);
  w.top_corner = {decimal(x), decimal(y)};
  w.bottom_corner = {decimal(x + length), decimal(y + width)};
  return w;
}

inline t_cut cut_of(double x1, double y1, double x2, double y2)
{
  t_cut c;
  c.top_x = decimal(x1);
  c.top_y = decimal(y1);
  c.bottom_x = decimal(x2);
  c.bottom_y = decimal(y2);
  c.thickness = decimal(4);
  return c;
}

// An empty layout on a board of the given size, one sheet of it.
inline t_sheet_result board_of(double length, double width, const wchar_t* label = L"")
{
  t_sheet_result s;
  s.board.length = decimal(length);
  s.board.width = decimal(width);
  s.board.top_corner = {decimal(0), decimal(0)};
  s.board.bottom_corner = {decimal(length), decimal(width)};
  s.board.label = wide(label);
  s.quantity = 1;
  return s;
}

// Adds a piece and its area to the sheet.
inline void add_piece(t_sheet_result& sheet, const t_placed_piece& piece)
{
  sheet.pieces.push_back(piece);
  sheet.area_covered.add_double(piece.length.to_double() * piece.width.to_double());
}

inline t_bar_piece bar_piece(double start, double length, double a1, double a2, const wchar_t* label = L"",
                             const wchar_t* customer = L"", int color = 0xffffff)
{
  t_bar_piece p;
  p.start_x = decimal(start);
  p.length = decimal(length);
  p.a1 = p.original_a1 = a1;
  p.a2 = p.original_a2 = a2;
  p.label = wide(label);
  p.customer = wide(customer);
  p.color = color;
  return p;
}

// A bar of 1000 by 40, two of them cut alike: a piece of 300 from x 10 with
// ends at 60 and 120 degrees, a square piece of 400 from x 314, and a
// remainder of 286 from x 714 that is an offcut (no garbage).
inline t_bar_result angled_bar()
{
  t_bar_result bar;
  bar.length = decimal(1000);
  bar.width = decimal(40);
  bar.quantity = 2;
  bar.label = wide(L"Oak rail");
  bar.material = wide(L"oak");
  bar.pieces.push_back(bar_piece(10, 300, 60, 120, L"A", L"Smith", 0x0000ff));
  bar.pieces.push_back(bar_piece(314, 400, 90, 90, L"B"));
  bar.utilized_length = decimal(700);
  bar.waste = decimal(286);
  bar.garbage_waste = decimal(0);
  return bar;
}
