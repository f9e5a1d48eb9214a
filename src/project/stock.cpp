/*
 * Copies, compares and classifies stock entries, and keeps the list that adds up equal ones.
 * Quantity, id and row index stay out of equality, so entries differing only in these are merged.
 * The list finds an equal entry by a linear search, while the index class narrows that search with
 * a key and the two lengths. Changes to the list clear its up_to_date flag.
 */
#include "project/stock.h"

#include "foundation/compare.h"
#include "project/shape_tests.h"

#include <utility>

t_stock::t_stock() = default;
t_stock::~t_stock() = default;

// Written out because the shape is held by a unique_ptr, which cannot be copied; the copy gets a
// shape of its own. A new field must be added here, or copies silently lose it.
t_stock::t_stock(const t_stock& other)
    : kind(other.kind), length(other.length), width(other.width), quantity(other.quantity), grain(other.grain),
      label(other.label), id(other.id), row_index(other.row_index), material(other.material), price(other.price),
      trim(other.trim), priority(other.priority), use_it(other.use_it), shape(copy_shape_with_holes(other.shape.get())),
      length_number_form(other.length_number_form), width_number_form(other.width_number_form)
{}

t_stock& t_stock::operator=(const t_stock& other)
{
  if (this != &other) {
    // The full copy is made before anything is overwritten, so this entry stays as it was if
    // copying throws.
    t_stock copy(other);
    *this = std::move(copy);
  }
  return *this;
}

t_stock::t_stock(t_stock&& other) noexcept = default;
t_stock& t_stock::operator=(t_stock&& other) noexcept = default;

bool t_stock::has_outer_shape() const
{
  return has_outer_contour(shape.get());
}

bool t_stock::equals(const t_stock& other) const
{
  return fraction_equals(length, other.length) && fraction_equals(width, other.width) && grain == other.grain &&
         use_it == other.use_it && wide_strings_equal(material, other.material) &&
         wide_strings_equal(label, other.label) && nearly_equal(price, other.price, 1e-6) && trim.equals(other.trim) &&
         priority == other.priority && kind == other.kind && optional_shapes_equal(shape.get(), other.shape.get()) &&
         length_number_form == other.length_number_form && width_number_form == other.width_number_form;
}

// The kind marker wins over everything else. Without it, an entry with no outer contour is a bar
// when either size is exactly 0, such as 6000 x 0.
bool t_stock::is_bar() const
{
  if (kind == 1)
    return true;
  if (has_outer_shape())
    return false;
  return length.to_double() == 0.0 || width.to_double() == 0.0;
}

bool t_stock::is_rectangular() const
{
  if (kind == 1)
    return false;
  // An outer contour decides alone here, and the length and width fields are then not looked at.
  if (has_outer_shape())
    return outer_contour_is_rectangle(*shape);
  return length.is_greater_than_double(0) && width.is_greater_than_double(0);
}

// A contour that is itself a rectangle does not count as a true shape, so no entry is both
// rectangular and true-shape.
bool t_stock::is_true_shape() const
{
  return has_outer_shape() && kind != 1 && !is_rectangular();
}

bool t_stock::is_true_shape_or_rectangular() const
{
  return is_true_shape() || is_rectangular();
}

// ---- list ----

void t_stock_list::clear()
{
  // Clearing a list that is already empty and saved changes nothing, so only then does the flag
  // stay set.
  if (!(stock.empty() && up_to_date))
    up_to_date = 0;
  stock.clear();
}

void t_stock_list::assign(const t_stock_list& other)
{
  if (this == &other)
    return;
  stock = other.stock;
  up_to_date = 0;
}

void t_stock_list::append_list(const t_stock_list& other)
{
  // The copy lets a list be appended to itself; inserting a vector's own range into it is not
  // allowed.
  const std::vector<t_stock> copy = other.stock;
  stock.insert(stock.end(), copy.begin(), copy.end());
  up_to_date = 0;
}

void t_stock_list::add_or_increase(const t_stock& entry, int amount)
{
  up_to_date = 0;
  for (t_stock& existing : stock) {
    if (existing.equals(entry)) {
      existing.quantity += amount;
      return;
    }
  }
  stock.push_back(entry);
  // The appended copy brings its own quantity, which is replaced and not added to. An entry of
  // quantity 1 added with amount 4 counts 4.
  stock.back().quantity = amount;
}

t_stock_list_index::t_stock_list_index(t_stock_list& list) : list_(list)
{
  for (std::size_t i = 0; i < list_.stock.size(); ++i) {
    const t_stock& entry = list_.stock[i];
    // Entries go in by list order, and the stored number is their position in the vector. Removing
    // or reordering entries outside the index would make these positions wrong.
    index_.add(exact_key(entry), entry.length.to_double(), entry.width.to_double(), static_cast<int>(i));
  }
}

// Only fields t_stock::equals compares exactly go into the key; the lengths
// and the others are left to equals itself.
std::uint64_t t_stock_list_index::exact_key(const t_stock& entry)
{
  std::uint64_t seed = 0;
  hash_mix(seed, entry.grain);
  hash_mix(seed, entry.use_it);
  hash_mix(seed, static_cast<std::uint64_t>(entry.priority));
  hash_mix(seed, static_cast<std::uint64_t>(entry.kind));
  hash_mix(seed, entry.length_number_form);
  hash_mix(seed, entry.width_number_form);
  hash_mix_text(seed, entry.material);
  hash_mix_text(seed, entry.label);
  return seed;
}

void t_stock_list_index::add_or_increase(const t_stock& entry, int amount)
{
  list_.up_to_date = 0;
  index_.add_or_increase(list_.stock, exact_key(entry), entry.length.to_double(), entry.width.to_double(), entry,
                         amount);
}

bool t_stock_list::has_used_true_shape_of_material(const t_wide_string& wanted) const
{
  for (const t_stock& entry : stock)
    if (entry.use_it && wide_strings_equal(entry.material, wanted) && entry.is_true_shape())
      return true;
  return false;
}
