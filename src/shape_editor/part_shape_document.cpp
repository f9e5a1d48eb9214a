#include "shape_editor/part_shape_document.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "project/part.h"
#include "project/shape_tests.h"
#include "foundation/geometry/contour_geometry.h"

namespace {

constexpr double precision = 1e-6;

// A copy of a contour with its arcs and box refreshed from its vertices, as
// the document and the part both expect them.
t_shape refreshed(const t_shape& shape)
{
  t_shape copy = shape;
  if (copy.polygon) {
    copy.polygon->rebuild_edges(precision);
    copy.polygon->update_area();
    copy.polygon->update_perimeter();
  } else if (copy.circle) {
    copy.circle->update_area();
  }
  copy.update_bounds();
  return copy;
}

bool append_contour(t_manual_drawing& drawing, const t_shape* shape)
{
  if (!shape || shape->empty())
    return false;
  t_drawing_entry entry;
  entry.shape = refreshed(*shape);
  return drawing.append(std::move(entry)) != nullptr;
}

struct t_candidate {
  std::size_t index = 0;  // position in the document
  const t_shape* shape = nullptr;
  double area = 0;
  std::vector<t_contour_edge> edges;
  t_bounds box;  // arcs included
};

bool box_within(const t_bounds& inner, const t_bounds& outer)
{
  return inner.min_x >= outer.min_x - precision && inner.min_y >= outer.min_y - precision &&
         inner.max_x <= outer.max_x + precision && inner.max_y <= outer.max_y + precision;
}

bool contours_meet(const std::vector<t_contour_edge>& a, const std::vector<t_contour_edge>& b)
{
  for (const t_contour_edge& e : a)
    for (const t_contour_edge& f : b)
      if (edges_meet(e, f, precision))
        return true;
  return false;
}

// Whether two contours share any point: their outlines meet, or one lies
// inside the other.
bool contours_overlap(const std::vector<t_contour_edge>& a, const std::vector<t_contour_edge>& b)
{
  return contours_meet(a, b) || point_in_contour(a.front().a, b) || point_in_contour(b.front().a, a);
}

}  // namespace

t_manual_drawing document_from_shape(const t_shape_with_holes* shape)
{
  t_manual_drawing drawing;
  if (!has_outer_contour(shape))
    return drawing;
  append_contour(drawing, shape->main_shape.get());
  const int holes = shape->holes ? shape->holes->length : 0;
  for (int i = 0; i < holes; ++i)
    append_contour(drawing, shape->hole_at(i));
  return drawing;
}

t_manual_drawing document_from_part(const t_part& part)
{
  return document_from_shape(part.shape.get());
}

t_document_shape shape_from_document(const t_manual_drawing& drawing)
{
  t_document_shape result;
  std::vector<t_candidate> closed;
  std::size_t skipped = 0;
  for (const t_drawing_entry& entry : drawing.entries()) {
    t_candidate candidate;
    candidate.index = closed.size() + skipped;
    candidate.shape = &entry.shape;
    candidate.area = enclosed_area(entry.shape);
    // A polygon of two straight edges, or any contour of no area, bounds
    // nothing; a contour with coordinates that are not numbers bounds
    // nothing either.
    if (!(std::isfinite(candidate.area) && candidate.area > precision * precision)) {
      ++skipped;
      continue;
    }
    candidate.edges = contour_edges(entry.shape);
    t_shape measured = entry.shape;
    measured.update_bounds();
    candidate.box = *measured.bounds();
    closed.push_back(std::move(candidate));
  }
  if (closed.empty())
    return result;

  // The largest first; among equal areas the earlier entry wins.
  std::stable_sort(closed.begin(), closed.end(),
                   [](const t_candidate& a, const t_candidate& b) { return a.area > b.area; });
  // A contour inside another is smaller, so only the larger ones before it
  // can hold it; the box test spares most of the exact ones.
  for (std::size_t i = 0; i < closed.size(); ++i) {
    bool inside = false;
    for (std::size_t j = 0; j < i && !inside; ++j)
      inside = box_within(closed[i].box, closed[j].box) && contour_inside(closed[i].edges, closed[j].edges, precision);
    if (!inside)
      ++result.outlines;
  }

  const t_candidate& outline = closed.front();
  result.has_shape = true;
  *result.shape.main_shape = refreshed(*outline.shape);

  std::vector<const t_candidate*> holes;
  for (std::size_t i = 1; i < closed.size(); ++i) {
    const t_candidate& candidate = closed[i];
    // A hole that overlaps a hole taken before it would leave the part's
    // outline ambiguous.
    const bool taken = contour_inside(candidate.edges, outline.edges, precision) &&
                       std::none_of(holes.begin(), holes.end(), [&](const t_candidate* hole) {
                         return contours_overlap(candidate.edges, hole->edges);
                       });
    if (!taken) {
      ++result.left_out;
      continue;
    }
    holes.push_back(&candidate);
  }
  // Holes keep the order of their entries in the document.
  std::sort(holes.begin(), holes.end(), [](const t_candidate* a, const t_candidate* b) { return a->index < b->index; });
  for (const t_candidate* hole : holes)
    result.shape.add_hole(refreshed(*hole->shape));

  const t_bounds* box = result.shape.main_shape->bounds();
  result.length = box->max_x - box->min_x;
  result.width = box->max_y - box->min_y;
  return result;
}

bool apply_document_to_part(const t_manual_drawing& drawing, t_part& part)
{
  t_document_shape document = shape_from_document(drawing);
  if (!document.has_shape)
    return false;
  part.shape = std::make_unique<t_shape_with_holes>(std::move(document.shape));
  part.length.set_double(document.length);
  part.width.set_double(document.width);
  return true;
}
