/*
 * Works out a bar piece's end angles after its turns, and the cost of the used part of a stock
 * item.
 */
#include "project/bar_angles.h"

#include <utility>

t_end_angles turned_end_angles(double a1, double a2, bool ox, bool oy, bool oz)
{
  if (ox) {
    a1 = 180.0 - a1;
    a2 = 180.0 - a2;
  }
  if (oy) {
    // Held aside because both old angles are needed: 30 and 80 become 100 and 150.
    const double first = 180.0 - a2;
    a2 = 180.0 - a1;
    a1 = first;
  }
  if (oz)
    std::swap(a1, a2);
  return {a1, a2};
}

double used_share_cost(double price, int price_per_what, double used, double whole)
{
  if (price_per_what == 1)
    return used * price;
  if (!(whole > 0.0))
    return 0.0;
  return price * used / whole;
}
