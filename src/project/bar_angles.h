#pragma once
// End angles of a bar piece as cut, from the angles of its part and the
// turns the linear optimiser applied to it, and the price share of a cut
// stock item.

struct t_end_angles {
  double a1;
  double a2;
};

// Turned about the x axis each angle becomes 180 - a; about the y axis the
// ends exchange and each becomes 180 - a; about the z axis the ends exchange.
// Turns apply in that order.
t_end_angles turned_end_angles(double a1, double a2, bool ox, bool oy, bool oz);

// The cost of the used part of a stock item: with a price per unit
// (`price_per_what` 1) used × price, otherwise the item's price shared out
// by the used part of the whole. A whole of zero size costs nothing.
double used_share_cost(double price, int price_per_what, double used, double whole);
