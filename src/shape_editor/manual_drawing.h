#pragma once
// The shape editor's document: an ordered list of drawing entries, each
// holding one contour (a polygon or a circle), with a selection, the entry
// under the pointer (the current entry) and the box around all entries.
//
// The document owns its entries; the selection and the current entry only
// point at them. Every operation that removes entries empties the selection
// and forgets the current entry in the same step, so neither ever points at
// an entry that is gone. Entries live in a list, so appending never moves
// the ones already there.

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "foundation/geometry/circle.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/polygon.h"
#include "foundation/geometry/shape.h"

struct t_layered_drawing;

struct t_drawing_entry {
  // A polygon or a circle, never both and never neither for an entry of a
  // document (the hit test and the drawing rely on it).
  t_shape shape;
  // An inactive entry is still drawn, but the hit test passes it over and a
  // copied document drops it. Every producer of entries leaves it 0.
  std::uint8_t inactive = 0;

  t_drawing_entry() = default;
  explicit t_drawing_entry(t_polygon polygon);
  explicit t_drawing_entry(t_circle circle);

  bool is_polygon() const { return shape.polygon != nullptr; }
  bool is_circle() const { return !shape.polygon && shape.circle != nullptr; }
};

class t_manual_drawing {
public:
  t_manual_drawing();
  // Copies every active entry (deep copies of their shapes) and the bounds;
  // the copy starts with an empty selection and no current entry.
  t_manual_drawing(const t_manual_drawing& other);
  t_manual_drawing& operator=(const t_manual_drawing& other) { return assign(other); }
  // Moving keeps the entries where they are, so the selection stays valid.
  t_manual_drawing(t_manual_drawing&&) noexcept = default;
  t_manual_drawing& operator=(t_manual_drawing&&) noexcept = default;
  ~t_manual_drawing() = default;

  // ---- entries
  const std::list<t_drawing_entry>& entries() const { return entries_; }
  std::size_t entry_count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Appends at the end, with its contour's box refreshed, and returns the
  // entry in its place. An entry without a contour (an empty shape or a
  // polygon without vertices) is refused (null).
  t_drawing_entry* append(t_drawing_entry entry);
  // Every entry for editing in place (shapes moved, a polygon replaced);
  // entries are removed only by clear and delete_selected.
  template <typename F>
  void for_each_entry(F&& f)
  {
    for (t_drawing_entry& entry : entries_)
      f(entry);
  }
  // Removes every entry; empties the selection and forgets the current
  // entry. The bounds keep their last value.
  void clear();
  // Removes every selected entry, keeping the order of the others; then the
  // selection is empty and there is no current entry.
  void delete_selected();
  // Copy assignment: clear, then a deep copy of every active entry of other,
  // and other's bounds; the selection is empty and there is no current
  // entry. Assigning the document to itself changes nothing.
  t_manual_drawing& assign(const t_manual_drawing& other);

  // ---- the box around all entries
  // Recomputes the box from every entry's shape (inactive ones included) and
  // returns its height. An empty document gets an all-zero box.
  double update_bounds();
  const t_bounds& bounds() const { return bounds_; }

  // ---- hit test
  // The first active entry, in list order, whose outline passes within
  // `tolerance` of the point (distance equal to the tolerance included); null
  // when none does. A straight edge counts only where the foot of the
  // perpendicular from the point lies on it; an arc edge is measured to its
  // arc. Angles are compared with `angle_tolerance`.
  t_drawing_entry* find_entry_near_point(const t_point& point, double tolerance, double angle_tolerance);
  const t_drawing_entry* find_entry_near_point(const t_point& point, double tolerance, double angle_tolerance) const;

  // ---- selection (in the order the entries were selected)
  const std::vector<t_drawing_entry*>& selection() const { return selection_; }
  bool is_selected(const t_drawing_entry* entry) const;
  // The entry as the selection holds it, or null when it is not selected.
  t_drawing_entry* find_selected(const t_drawing_entry* entry) const;
  // Null does nothing; a selected entry leaves the selection; any other entry
  // of this document joins it at the end. An entry of another document is
  // ignored.
  void toggle_selection(const t_drawing_entry* entry);
  // The selection becomes exactly this entry (empty for null).
  void select_only(const t_drawing_entry* entry);
  void clear_selection() { selection_.clear(); }

  // ---- the entry under the pointer
  t_drawing_entry* current_entry() const { return current_entry_; }
  // Null forgets it; an entry of another document is treated as null.
  void set_current_entry(const t_drawing_entry* entry);

  // Whether the entry belongs to this document.
  bool contains(const t_drawing_entry* entry) const { return find(entry) != nullptr; }

private:
  // The document's own entry at that address, or null.
  t_drawing_entry* find(const t_drawing_entry* entry);
  const t_drawing_entry* find(const t_drawing_entry* entry) const;

  std::list<t_drawing_entry> entries_;
  std::vector<t_drawing_entry*> selection_;
  t_drawing_entry* current_entry_ = nullptr;
  t_bounds bounds_;
};

// Draws the document into the layered drawing: a layer "first layer" with
// every entry's outline, red for the current entry, green for selected ones,
// black for the rest. Returns the drawing's width, or the fallback (adding
// nothing) for an empty document.
double build_drawing(const t_manual_drawing& document, t_layered_drawing& drawing, double fallback_width);
