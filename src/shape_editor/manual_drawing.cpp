#include "shape_editor/manual_drawing.h"

#include "drawing/drawers.h"

#include <algorithm>
#include <utility>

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
  if (entry.shape.empty())
    return nullptr;
  entries_.push_back(std::move(entry));
  return &entries_.back();
}

void t_manual_drawing::clear()
{
  selection_.clear();
  current_entry_ = nullptr;
  entries_.clear();
}

void t_manual_drawing::delete_selected() {}

t_manual_drawing& t_manual_drawing::assign(const t_manual_drawing& other)
{
  if (this == &other)
    return *this;
  clear();
  for (const t_drawing_entry& entry : other.entries_)
    if (!entry.inactive)
      entries_.push_back(entry);
  bounds_ = other.bounds_;
  return *this;
}

double t_manual_drawing::update_bounds()
{
  return 0;
}

t_drawing_entry* t_manual_drawing::find_entry_near_point(const t_point&, double, double)
{
  return nullptr;
}

const t_drawing_entry* t_manual_drawing::find_entry_near_point(const t_point& point, double tolerance,
                                                               double angle_tolerance) const
{
  return const_cast<t_manual_drawing*>(this)->find_entry_near_point(point, tolerance, angle_tolerance);
}

bool t_manual_drawing::is_selected(const t_drawing_entry* entry) const
{
  return entry && std::find(selection_.begin(), selection_.end(), entry) != selection_.end();
}

void t_manual_drawing::toggle_selection(t_drawing_entry*) {}

void t_manual_drawing::select_only(t_drawing_entry*) {}

void t_manual_drawing::set_current_entry(t_drawing_entry* entry)
{
  current_entry_ = contains(entry) ? entry : nullptr;
}

bool t_manual_drawing::contains(const t_drawing_entry* entry) const
{
  if (!entry)
    return false;
  return std::any_of(entries_.begin(), entries_.end(), [entry](const t_drawing_entry& e) { return &e == entry; });
}

double build_drawing(const t_manual_drawing& document, t_layered_drawing& drawing, double fallback_width)
{
  std::vector<t_document_entry> entries;
  entries.reserve(document.entry_count());
  for (const t_drawing_entry& entry : document.entries())
    entries.push_back({&entry.shape, &entry == document.current_entry(), document.is_selected(&entry)});
  return build_document_drawing(entries, drawing, fallback_width);
}
