/*
 * Answers questions about an optional outline. The other tests call has_outer_contour first, and
 * only then follow the pointers inside the holder.
 */
#include "project/shape_tests.h"

bool has_outer_contour(const t_shape_with_holes* shape)
{
  return shape != nullptr && shape->main_shape != nullptr && !shape->main_shape->empty();
}

bool outer_contour_is_rectangle(const t_shape_with_holes& shape)
{
  if (!has_outer_contour(&shape) || shape.has_holes())
    return false;
  // A contour held without a polygon, such as a circle, is no rectangle.
  const t_polygon* polygon = shape.main_shape->polygon.get();
  return polygon != nullptr && polygon->is_axis_aligned_rectangle(1e-6);
}

bool outer_contour_extents(t_shape_with_holes& shape, double& length, double& width)
{
  if (!has_outer_contour(&shape))
    return false;
  // Bounds are recomputed before use, which is why the shape is not const. On false, length and
  // width keep their old values.
  shape.main_shape->update_bounds();
  const t_bounds* box = shape.main_shape->bounds();
  if (box == nullptr || box->max_x < box->min_x || box->max_y < box->min_y)
    return false;
  length = box->max_x - box->min_x;
  width = box->max_y - box->min_y;
  return true;
}

std::unique_ptr<t_shape_with_holes> copy_shape_with_holes(const t_shape_with_holes* shape)
{
  if (shape == nullptr)
    return nullptr;
  return std::make_unique<t_shape_with_holes>(*shape);
}

bool optional_shapes_equal(const t_shape_with_holes* a, const t_shape_with_holes* b)
{
  // A holder without an outer contour stands for no shape, as the kind
  // tests and the writers take it.
  const bool a_has = has_outer_contour(a);
  const bool b_has = has_outer_contour(b);
  // Two missing contours are equal, one missing is a difference; past this point both pointers are
  // valid.
  if (!a_has || !b_has)
    return a_has == b_has;
  return shapes_with_holes_equal(*a, *b);
}
