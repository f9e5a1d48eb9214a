// The parts grid's column sorts. sort_records keeps entries with equal keys in
// their order; its comparison returns a negative number when the first entry
// belongs behind the second.

#include "project/part.h"

#include "foundation/compare.h"

namespace {

// Sizes are held as fractions but compared as doubles; this keeps rounding noise from reordering
// entries of the same size.
constexpr double k_size_tolerance = 1e-6;

// Shared by the twelve sorts. The flag is cleared when sort_records reports a change, so sorting a
// list that is already in order does not mark it as changed.
template <class Key>
void sort_parts(t_parts_list& list, Key key_compare)
{
  if (sort_records(list.parts, key_compare))
    list.up_to_date = 0;
}

// Reduces the comparison to -1, 0 or 1, the same form int_order gives.
int text_order(const t_wide_string& a, const t_wide_string& b)
{
  const int result = compare_wide_strings(a, b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Compares instead of subtracting, because the difference of two 32-bit values can overflow and
// turn the order round.
int int_order(int a, int b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// The ascending sorts pass the second entry first, and the descending ones keep the entries in
// order. That swap is the whole difference between the two directions.
void t_parts_list::sort_by_length_ascending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) {
    return compare_with_tolerance(y.length.to_double(), x.length.to_double(), k_size_tolerance);
  });
}

void t_parts_list::sort_by_length_descending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) {
    return compare_with_tolerance(x.length.to_double(), y.length.to_double(), k_size_tolerance);
  });
}

// Bar parts have width 0, so they come before the sheet parts here and after them in the
// descending sort.
void t_parts_list::sort_by_width_ascending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) {
    return compare_with_tolerance(y.width.to_double(), x.width.to_double(), k_size_tolerance);
  });
}

void t_parts_list::sort_by_width_descending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) {
    return compare_with_tolerance(x.width.to_double(), y.width.to_double(), k_size_tolerance);
  });
}

// With quantities x = 5 and y = 3 this calls int_order(3, 5), which gives -1: x belongs behind y,
// so 3 comes before 5.
void t_parts_list::sort_by_quantity_ascending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return int_order(y.quantity, x.quantity); });
}

// With x = 5 and y = 3 this calls int_order(5, 3), which gives 1, so the larger quantity stays in
// front.
void t_parts_list::sort_by_quantity_descending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return int_order(x.quantity, y.quantity); });
}

// Entries of one material become neighbours and keep the order they had among themselves, so
// sorting by length first and then by material leaves each material's parts in length order.
void t_parts_list::sort_by_material_ascending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return text_order(y.material, x.material); });
}

void t_parts_list::sort_by_material_descending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return text_order(x.material, y.material); });
}

void t_parts_list::sort_by_label_ascending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return text_order(y.label, x.label); });
}

void t_parts_list::sort_by_label_descending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return text_order(x.label, y.label); });
}

void t_parts_list::sort_by_customer_ascending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return text_order(y.customer, x.customer); });
}

void t_parts_list::sort_by_customer_descending()
{
  sort_parts(*this, [](const t_part& x, const t_part& y) { return text_order(x.customer, y.customer); });
}
