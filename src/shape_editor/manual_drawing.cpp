/*
 * Keeps the shape editor's entries in a list and answers questions about them by address: which
 * are selected, which is current, which lies near a point. Pointers handed in from outside pass
 * through find before they are stored, so the selection and the current entry hold just the
 * document's own entries. Boxes are measured when an entry is appended and again when the whole
 * document's box is recomputed. For display the entries are handed on as shape pointers with two
 * flags each.
 */
#include "shape_editor/manual_drawing.h"

#include "drawing/drawers.h"
#include "foundation/geometry/contour_geometry.h"

#include <algorithm>
#include <utility>

// The box is not measured here; append does that when the entry joins a document.
t_drawing_entry::t_drawing_entry(t_polygon polygon)
{
  shape.polygon = std::make_unique<t_polygon>(std::move(polygon));
}

t_drawing_entry::t_drawing_entry(t_circle circle)
{
  shape.circle = std::make_unique<t_circle>(circle);
}

t_manual_drawing::t_manual_drawing() = default;

t_manual_drawing::t_manual_drawing(const t_manual_drawing& other)
{
  assign(other);
}

t_drawing_entry* t_manual_drawing::append(t_drawing_entry entry)
{
  // The hit test and the drawing need a contour in every entry.
  if (entry.shape.empty() || (entry.shape.polygon && entry.shape.polygon->count <= 0))
    return nullptr;
  // The picture of the document reads each contour's own box.
  entry.shape.update_bounds();
  entries_.push_back(std::move(entry));
  return &entries_.back();
}

void t_manual_drawing::clear()
{
  selection_.clear();
  current_entry_ = nullptr;
  entries_.clear();
}

void t_manual_drawing::delete_selected()
{
  // The test reads the selection while entries are being removed, so the selection may be emptied
  // only afterwards.
  entries_.remove_if([this](const t_drawing_entry& entry) { return is_selected(&entry); });
  selection_.clear();
  current_entry_ = nullptr;
}

t_manual_drawing& t_manual_drawing::assign(const t_manual_drawing& other)
{
  // Without this test, clear would empty the source before anything was copied from it.
  if (this == &other)
    return *this;
  clear();
  for (const t_drawing_entry& entry : other.entries_)
    if (!entry.inactive)
      entries_.push_back(entry);
  // The box is taken over as it stands, so it can still cover inactive entries that were not
  // copied.
  bounds_ = other.bounds_;
  selection_.clear();
  current_entry_ = nullptr;
  return *this;
}

double t_manual_drawing::update_bounds()
{
  bool first = true;
  for (t_drawing_entry& entry : entries_) {
    entry.shape.update_bounds();
    const t_bounds* box = entry.shape.bounds();
    if (!box)
      continue;
    // The first box seeds the result; starting from zeros would pull the origin into a drawing
    // that lies far from it.
    if (first) {
      bounds_ = *box;
      first = false;
      continue;
    }
    // Boxes from (0, 0) to (10, 5) and from (-2, 3) to (4, 8) merge into (-2, 0) to (10, 8).
    bounds_.min_x = std::min(bounds_.min_x, box->min_x);
    bounds_.min_y = std::min(bounds_.min_y, box->min_y);
    bounds_.max_x = std::max(bounds_.max_x, box->max_x);
    bounds_.max_y = std::max(bounds_.max_y, box->max_y);
  }
  if (first) {
    bounds_ = t_bounds{0, 0, 0, 0, 0, 0};
    return 0;
  }
  bounds_.update_extent();
  return bounds_.W;
}

namespace {

// Only the outline counts: a point well inside a polygon or circle, further from its edge than the
// tolerance, is no hit.
bool entry_near_point(const t_drawing_entry& entry, const t_point& point, double tolerance, double angle_tolerance)
{
  if (entry.inactive)
    return false;
  if (entry.shape.polygon) {
    const t_polygon& polygon = *entry.shape.polygon;
    for (int i = 0; i < polygon.count; ++i) {
      double distance = 0;
      // The distance is read only when the edge reports a hit; for other edges it says nothing.
      if (edge_hit_distance(contour_edge(polygon, i), point, angle_tolerance, distance) && distance <= tolerance)
        return true;
    }
    return false;
  }
  if (entry.shape.circle)
    return entry.shape.circle->distance_to_outline(point) <= tolerance;
  return false;
}

}  // namespace

t_drawing_entry* t_manual_drawing::find_entry_near_point(const t_point& point, double tolerance, double angle_tolerance)
{
  for (t_drawing_entry& entry : entries_)
    if (entry_near_point(entry, point, tolerance, angle_tolerance))
      return &entry;
  return nullptr;
}

const t_drawing_entry* t_manual_drawing::find_entry_near_point(const t_point& point, double tolerance,
                                                               double angle_tolerance) const
{
  // The search changes nothing in the document, so the cast is harmless, and the result goes back
  // as const.
  return const_cast<t_manual_drawing*>(this)->find_entry_near_point(point, tolerance, angle_tolerance);
}

bool t_manual_drawing::is_selected(const t_drawing_entry* entry) const
{
  return find_selected(entry) != nullptr;
}

t_drawing_entry* t_manual_drawing::find_selected(const t_drawing_entry* entry) const
{
  if (!entry)
    return nullptr;
  const auto found = std::find(selection_.begin(), selection_.end(), entry);
  return found == selection_.end() ? nullptr : *found;
}

void t_manual_drawing::toggle_selection(const t_drawing_entry* given)
{
  // Looking the entry up yields the document's own modifiable pointer and filters out null and
  // foreign entries.
  t_drawing_entry* entry = find(given);
  if (!entry)
    return;
  const auto found = std::find(selection_.begin(), selection_.end(), entry);
  if (found != selection_.end())
    selection_.erase(found);
  else
    selection_.push_back(entry);
}

void t_manual_drawing::select_only(const t_drawing_entry* given)
{
  // Clearing comes first, so an entry of another document leaves the selection empty, just as null
  // does.
  selection_.clear();
  if (t_drawing_entry* entry = find(given))
    selection_.push_back(entry);
}

void t_manual_drawing::set_current_entry(const t_drawing_entry* entry)
{
  current_entry_ = find(entry);
}

// Compares addresses, not contents, so an equal copy of an entry is not found. Each call walks the
// list.
t_drawing_entry* t_manual_drawing::find(const t_drawing_entry* entry)
{
  if (!entry)
    return nullptr;
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [entry](const t_drawing_entry& e) { return &e == entry; });
  return found == entries_.end() ? nullptr : &*found;
}

const t_drawing_entry* t_manual_drawing::find(const t_drawing_entry* entry) const
{
  return const_cast<t_manual_drawing*>(this)->find(entry);
}

double build_drawing(const t_manual_drawing& document, t_layered_drawing& drawing, double fallback_width)
{
  std::vector<t_document_entry> entries;
  entries.reserve(document.entry_count());
  // An entry may carry both flags, current and selected. The pointers refer to shapes inside the
  // document, which must stay unchanged until the drawing is built.
  for (const t_drawing_entry& entry : document.entries())
    entries.push_back({&entry.shape, &entry == document.current_entry(), document.is_selected(&entry)});
  return build_document_drawing(entries, drawing, fallback_width);
}
