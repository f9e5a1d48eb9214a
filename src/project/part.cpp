/*
 * Copies and compares parts, decides which kind of cutting each one suits, and keeps the parts
 * list. The classification rests on the part's kind, its contour, its size and its rotation step,
 * and the true-shape test is defined through the linear and rectangular ones, so a change to those
 * shifts parts between the groups. Merging into a list relies on t_part::equals, either by a scan
 * or through an index whose key must agree with it. List changes reset `up_to_date`.
 */
#include "project/part.h"

#include "foundation/compare.h"
#include "project/shape_tests.h"
#include "project/technical_parameters.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

t_part::t_part() = default;

t_part::~t_part() = default;

// Written out because the shape is held by an owning pointer and must be duplicated with its
// holes. A field added to the part has to be added here too, or copies silently get its default.
t_part::t_part(const t_part& other)
    : kind(other.kind), length(other.length), width(other.width), quantity(other.quantity), grain(other.grain),
      allow_rotation(other.allow_rotation), label(other.label), row_index(other.row_index), id(other.id),
      material(other.material), use_it(other.use_it), customer(other.customer), edge_band(other.edge_band),
      angle_1(other.angle_1), angle_2(other.angle_2), grinding(other.grinding),
      shape(copy_shape_with_holes(other.shape.get())), rotation_step(other.rotation_step),
      rotation_table(other.rotation_table), allow_mirror(other.allow_mirror),
      length_number_form(other.length_number_form), width_number_form(other.width_number_form), color(other.color),
      utilized_in_optimization(other.utilized_in_optimization)
{}

t_part& t_part::operator=(const t_part& other)
{
  if (this != &other) {
    // The copy is completed before anything is moved in, so an exception while copying leaves this
    // part as it was.
    t_part copy(other);
    *this = std::move(copy);
  }
  return *this;
}

t_part::t_part(t_part&& other) noexcept = default;
t_part& t_part::operator=(t_part&& other) noexcept = default;

bool t_part::has_outer_shape() const
{
  return has_outer_contour(shape.get());
}

// Quantity, kind, id, row_index and utilized_in_optimization are not compared, so entries
// differing only in these are merged by add_or_increase.
bool t_part::equals(const t_part& other) const
{
  if (!fraction_equals(length, other.length) || !fraction_equals(width, other.width))
    return false;
  if (grain != other.grain || allow_rotation != other.allow_rotation || use_it != other.use_it)
    return false;
  if (!wide_strings_equal(material, other.material) || !wide_strings_equal(label, other.label) ||
      !wide_strings_equal(customer, other.customer))
    return false;
  if (!edge_band.equals(other.edge_band) || !grinding.equals(other.grinding))
    return false;
  if (allow_mirror != other.allow_mirror || length_number_form != other.length_number_form ||
      width_number_form != other.width_number_form)
    return false;
  if (!nearly_equal(rotation_step, other.rotation_step, 1e-6) || !nearly_equal(angle_1, other.angle_1, 1e-6) ||
      !nearly_equal(angle_2, other.angle_2, 1e-6))
    return false;
  if (color != other.color)
    return false;
  if (!optional_shapes_equal(shape.get(), other.shape.get()))
    return false;
  if (rotation_table.size() != other.rotation_table.size())
    return false;
  for (std::size_t i = 0; i < rotation_table.size(); ++i)
    if (!nearly_equal(rotation_table[i], other.rotation_table[i], 1e-6))
      return false;
  return true;
}

namespace {

bool is_right_angle_step(double step)
{
  // A step of 0 counts as well; 45 does not.
  for (double right : {0.0, 90.0, 180.0, 270.0, 360.0})
    if (nearly_equal(step, right, 1e-6))
      return true;
  return false;
}

}  // namespace

bool t_part::is_linear() const
{
  if (kind == 1)
    return true;
  // A contour outweighs a zero length or width; without one, either being exactly 0 makes the part
  // linear.
  if (has_outer_shape())
    return false;
  return length.to_double() == 0.0 || width.to_double() == 0.0;
}

bool t_part::is_rectangular() const
{
  if (kind == 1)
    return false;
  // With a contour the length and width fields are not consulted; the contour alone must be a
  // rectangle.
  if (has_outer_shape())
    return is_right_angle_step(rotation_step) && outer_contour_is_rectangle(*shape);
  return length.is_greater_than_double(0) && width.is_greater_than_double(0) && is_right_angle_step(rotation_step);
}

bool t_part::is_rectangle() const
{
  if (kind == 1)
    return false;
  if (has_outer_shape())
    return is_right_angle_step(rotation_step) && outer_contour_is_rectangle(*shape);
  // Unlike is_rectangular, this ignores the rotation step of a part without a contour. A 600 × 400
  // part with step 45 is therefore a rectangle but not rectangular, and is_true_shape accepts it.
  return length.is_greater_than_double(0) && width.is_greater_than_double(0);
}

bool t_part::is_true_shape() const
{
  if (is_linear() || is_rectangular())
    return false;
  // Without a contour the nesting engine can only be given the part's
  // rectangle, which needs a length and a width above 0; a part of width
  // 1e-9 is no shape at all.
  return has_outer_shape() || is_rectangle();
}

bool t_part::is_true_shape_or_rectangular() const
{
  return is_true_shape() || is_rectangular();
}

void rectangular_cutting_size(const t_part& part, const t_rectangular_parameters& parameters, t_fraction& length,
                              t_fraction& width)
{
  length = part.length;
  width = part.width;
  // Left and right thicknesses act on the length, top and bottom on the width. A length of 600
  // with bands of 2 at both ends becomes 596, and grinding of 1 at each end brings it to 598. The
  // values used here must match add_cutting_size_values, or the result may not be whole at the
  // chosen scale.
  if (parameters.subtract_band_thickness_from_part_size) {
    length.subtract(part.edge_band.left_thick);
    length.subtract(part.edge_band.right_thick);
    width.subtract(part.edge_band.top_thick);
    width.subtract(part.edge_band.bottom_thick);
  }
  if (parameters.add_grinding_thickness_to_part_size) {
    length.add(part.grinding.left_thick);
    length.add(part.grinding.right_thick);
    width.add(part.grinding.top_thick);
    width.add(part.grinding.bottom_thick);
  }
}

// ---- list ----

int t_parts_list::clear()
{
  const int old_size = size();
  // Clearing a list that is already empty and up to date changes nothing, so the flag stays.
  if (!(old_size == 0 && up_to_date))
    up_to_date = 0;
  parts.clear();
  return old_size;
}

void t_parts_list::assign(const t_parts_list& other)
{
  if (this == &other)
    return;
  parts = other.parts;
  up_to_date = 0;
}

void t_parts_list::remove_at(int index)
{
  if (index < 0 || index >= size())
    return;
  parts.erase(parts.begin() + index);
  up_to_date = 0;
}

int t_parts_list::add_or_increase(const t_part& part, int amount)
{
  up_to_date = 0;
  // The first equal entry in list order takes the amount. A new entry gets `amount` as its
  // quantity, not the quantity the part came with.
  for (int i = 0; i < size(); ++i) {
    if (parts[static_cast<std::size_t>(i)].equals(part)) {
      parts[static_cast<std::size_t>(i)].quantity += amount;
      return i;
    }
  }
  parts.push_back(part);
  parts.back().quantity = amount;
  return size() - 1;
}

t_parts_list_index::t_parts_list_index(t_parts_list& list) : list_(list)
{
  // Records the positions as they are now; removing or reordering entries in the list while the
  // index is in use would make them point at the wrong parts.
  for (int i = 0; i < list_.size(); ++i) {
    const t_part& part = list_.parts[static_cast<std::size_t>(i)];
    index_.add(exact_key(part), part.length.to_double(), part.width.to_double(), i);
  }
}

// Only the fields t_part::equals compares exactly go into the key; the
// lengths and the others are left to equals itself.
std::uint64_t t_parts_list_index::exact_key(const t_part& part)
{
  // Equal parts must get equal keys, so a field compared within a tolerance must stay out:
  // rotation steps of 90 and 90.0000001 are equal but would hash differently.
  std::uint64_t seed = 0;
  hash_mix(seed, part.grain);
  hash_mix(seed, part.allow_rotation);
  hash_mix(seed, part.use_it);
  hash_mix(seed, part.allow_mirror);
  hash_mix(seed, part.length_number_form);
  hash_mix(seed, part.width_number_form);
  hash_mix(seed, static_cast<std::uint32_t>(part.color));
  hash_mix_text(seed, part.material);
  hash_mix_text(seed, part.label);
  hash_mix_text(seed, part.customer);
  hash_mix_text(seed, part.edge_band.top_name);
  hash_mix_text(seed, part.edge_band.left_name);
  hash_mix_text(seed, part.edge_band.bottom_name);
  hash_mix_text(seed, part.edge_band.right_name);
  return seed;
}

int t_parts_list_index::add_or_increase(const t_part& part, int amount)
{
  list_.up_to_date = 0;
  return index_.add_or_increase(list_.parts, exact_key(part), part.length.to_double(), part.width.to_double(), part,
                                amount);
}

int t_parts_list::append_array(const t_parts_list& other)
{
  if (other.parts.empty())
    return 0;
  // A vector may not insert a range of its own elements, since growing it invalidates the
  // iterators, so appending a list to itself goes through a copy.
  if (this == &other) {
    const std::vector<t_part> copy = other.parts;
    parts.insert(parts.end(), copy.begin(), copy.end());
  } else {
    parts.insert(parts.end(), other.parts.begin(), other.parts.end());
  }
  up_to_date = 0;
  // This is the new total, not the number appended; an empty source returned 0 above.
  return size();
}

bool t_parts_list::has_used_true_shape_of_material(const t_wide_string& wanted) const
{
  // The shape test comes last because it may have to examine the contour.
  for (const t_part& part : parts)
    if (part.use_it && wide_strings_equal(part.material, wanted) && part.is_true_shape())
      return true;
  return false;
}
