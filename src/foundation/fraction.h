#pragma once
// The dimension value: a decimal number (12.5) or a mixed number as used for
// inch dimensions (10 3/16), kept exact while it is added, subtracted,
// multiplied and rounded to a grid of halves .. thirty-seconds.
//
// value = whole + sign_of(whole) * numerator / denominator
//
// The fraction part carries no sign of its own: it takes the sign of the
// whole part, and a whole part within 1e-6 of zero counts as positive. A
// value between -1 and 0 therefore cannot be held in fraction form; the
// exact operations give such results in decimal form.

#include <cstdint>

struct t_fraction {
  std::int64_t numerator = 0;    // of the fraction part; 0 for a decimal value
  std::int64_t denominator = 1;  // of the fraction part; 1 for a decimal value
  double whole = 0.0;            // whole part; the entire value of a decimal

  void init() { *this = t_fraction{}; }
  void destroy() {}
  // Decimal form holding k; returns k.
  double set_int(int k);
  // Decimal form holding x.
  t_fraction& set_double(double x);
  void copy_construct(const t_fraction& other) { *this = other; }
  t_fraction& assign(const t_fraction& other);
  double to_double() const;

  // Decimal results.
  t_fraction& add_double(double x);
  t_fraction& multiply_by_double(double x);

  // Exact results, reduced. Adding a fraction to itself doubles it exactly;
  // subtracting it from itself gives 0.
  t_fraction& add(const t_fraction& other);
  t_fraction& subtract(const t_fraction& other);
  // k = 1 leaves the fraction untouched (not even reduced).
  t_fraction& multiply_by_int(int k);

  // Replace the fraction part by the nearest multiple of 1/d above or below
  // its magnitude. False (and unchanged, apart from reduction) for a value
  // without fraction part, one already in d-ths, or d <= 0; true otherwise,
  // even when the value stays the same.
  bool round_up_to_denominator(int d);
  bool round_down_to_denominator(int d);
  bool ceil_to_denominator(int d) { return round_up_to_denominator(d); }
  bool floor_to_denominator(int d) { return round_down_to_denominator(d); }
  // Turns a decimal value into the nearest mixed number in d-ths; a value
  // with a fraction part, a non-finite one or one of 2^53 or more is left
  // as it is.
  void decimal_to_fraction(double d);
  // Whether a decimal value, taken to the nearest 1/d, is a multiple of
  // 1/count. Changes the fraction: run it on a copy.
  bool fits_fraction_grid(int count, double d);

  // Compares of the values as doubles with the tolerance 1e-6.
  bool is_less(const t_fraction& other) const;
  bool is_at_least(const t_fraction& other) const;
  bool is_at_most_double(double x) const;
  bool is_less_than_double(double x) const;
  bool is_at_least_double(double x) const;
  bool is_greater_than_double(double x) const;
};

// Decimal results: result := value(a) op x. Return result.
t_fraction& fraction_plus_double(t_fraction& result, const t_fraction& a, double x);
t_fraction& fraction_minus_double(t_fraction& result, const t_fraction& a, double x);
t_fraction& fraction_times_double(t_fraction& result, const t_fraction& a, double x);

// Exact signed rational results, reduced (result may alias an operand).
// Where an operand's whole part is not integral the fraction part is kept
// beside it when the signs allow, else the result is the decimal value.
// Results whose numbers do not fit 64 bits fall back to the decimal value.
t_fraction& fraction_add(t_fraction& result, const t_fraction& a, const t_fraction& b);
t_fraction& fraction_subtract(t_fraction& result, const t_fraction& a, const t_fraction& b);
t_fraction& fraction_multiply(t_fraction& result, const t_fraction& a, const t_fraction& b);
t_fraction& fraction_times_int(t_fraction& result, const t_fraction& a, int k);

// Reduces the fraction part and carries whole units into the whole part (in
// the direction of its sign). False when nothing changed or the denominator
// is not positive.
bool fraction_reduce(t_fraction& f);

bool fraction_equals(const t_fraction& a, const t_fraction& b);
bool fraction_differs(const t_fraction& a, const t_fraction& b);
