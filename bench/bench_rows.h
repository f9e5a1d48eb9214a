// Part and stock rows for the benchmarks' generated projects.
#pragma once

#include "project/part.h"
#include "project/stock.h"

// A part of the given size, count and material; a width of 0 makes it a bar part.
inline t_part bench_part(double length, double width, int quantity, const char* material)
{
  t_part part;
  part.length.set_double(length);
  part.width.set_double(width);
  part.quantity = quantity;
  part.material.assign_multibyte(material);
  return part;
}

// A stock entry of the given size, count and material; a width of 0 marks it a bar.
inline t_stock bench_stock(double length, double width, int quantity, const char* material)
{
  t_stock entry;
  entry.length.set_double(length);
  entry.width.set_double(width);
  entry.quantity = quantity;
  entry.material.assign_multibyte(material);
  if (width == 0)
    entry.kind = 1;
  return entry;
}
