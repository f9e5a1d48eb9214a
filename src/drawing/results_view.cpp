/*
 * Holds the state of the results panel between events and converts it for others: a combined
 * layout index becomes a pointer to one result record, a drag in progress becomes an outline on
 * the canvas, and zoom and offsets are copied to and from the navigation struct. The shown layout
 * and the dragged piece are plain pointers into the project's results, so they must be dropped or
 * set anew before those records go away.
 */
#include "drawing/results_view.h"

#include <vector>

#include "project/layout_order.h"
#include "project/project_document.h"

t_results_view view_drawing;

t_shaped_sheet_result* t_shown_layout::shaped_sheet() const
{
  // get_if yields the address of the stored pointer, or null when the layout is of another kind,
  // hence the test before the second dereference.
  const auto* shown = std::get_if<t_shaped_sheet_result*>(&record_);
  return shown != nullptr ? *shown : nullptr;
}

t_sheet_result* t_shown_layout::sheet() const
{
  const auto* shown = std::get_if<t_sheet_result*>(&record_);
  return shown != nullptr ? *shown : nullptr;
}

t_bar_result* t_shown_layout::bar() const
{
  const auto* shown = std::get_if<t_bar_result*>(&record_);
  return shown != nullptr ? *shown : nullptr;
}

t_shown_layout shown_layout_at(t_project_document& project, int combined_index)
{
  const t_layout_position where = locate_layout(project, combined_index);
  // Converted before the kind is known, but used as an index only in the cases that name a list,
  // so its value for none never reaches one.
  const auto position = static_cast<std::size_t>(where.position);
  switch (where.kind) {
  case t_layout_position::t_kind::shaped: return {project.shaped_sheet_results[position], where.position};
  case t_layout_position::t_kind::rectangular: return {project.sheet_results[position], where.position};
  case t_layout_position::t_kind::bar: return {project.bar_results[position], where.position};
  case t_layout_position::t_kind::none: break;
  }
  return {};
}

void t_results_view::init()
{
  drawing.init();
  dragged_piece = nullptr;
  shown_layout = {};
  dragged_piece_shape.reset();
  dragged_piece_rectangle = {};
  dragged_piece_index = -1;
  clicked_piece_index = -1;
  clicked_waste_index = -1;
  clicked_cut_index = -1;
  results_state = no_results_shown;
  layout_edit_scale = 1.0;
  layout_edit_digits = 3;
  results_from_file = false;
  view_offset_x = view_offset_y = 0;
  saved_offset_x = saved_offset_y = 0;
  mouse_last_x = mouse_last_y = 0;
  mouse_down_x = mouse_down_y = 0;
  view_zoom = 1.0;
  view_fit_zoom = 1.0;
}

void t_results_view::destroy()
{
  shown_layout = {};
  dragged_piece_index = -1;
  clicked_piece_index = -1;
  clicked_waste_index = -1;
  clicked_cut_index = -1;
  dragged_piece = nullptr;
  results_state = no_results_shown;
  results_from_file = false;
  view_offset_x = view_offset_y = 0;
  mouse_last_x = mouse_last_y = 0;
  mouse_down_x = mouse_down_y = 0;
  dragged_piece_shape.reset();
  drawing.destroy();
}

void draw_drag_outline(const t_results_view& view, t_canvas& canvas)
{
  // The index alone decides whether a drag is on. The pointers below only tell the kind of piece,
  // and with neither set no outline is drawn.
  if (view.dragged_piece_index == -1)
    return;
  // A press at (100, 80) with the pointer now at (130, 70) shifts the outline by 30 and -10.
  const int dx = view.mouse_last_x - view.mouse_down_x;
  const int dy = view.mouse_last_y - view.mouse_down_y;
  canvas.set_pen(0x000000, t_pen_style::dashed);
  canvas.set_brush({t_brush_style::transparent, 0xffffff});
  if (view.dragged_piece != nullptr) {
    const t_pixel_rectangle& r = view.dragged_piece_rectangle;
    const bool turned = view.dragged_piece->manually_rotated != 0;
    // A box of 60 x 20 is drawn as 20 x 60 while the piece is turned; the stored rectangle itself
    // keeps its size.
    canvas.draw_rectangle(r.x + dx, r.y + dy, turned ? r.height : r.width, turned ? r.width : r.height);
  } else if (view.dragged_piece_shape != nullptr) {
    if (view.dragged_piece_shape->kind() == t_screen_shape::t_kind::circle) {
      const auto& circle = static_cast<const t_screen_circle&>(*view.dragged_piece_shape);
      canvas.draw_circle(circle.center_x + dx, circle.center_y + dy, circle.radius);
    } else {
      // Whatever is not a circle is taken for a polygon here, so a further kind of shape needs a
      // branch of its own before this cast.
      const auto& polygon = static_cast<const t_screen_polygon&>(*view.dragged_piece_shape);
      // The shift counts from the press, so it goes onto a copy; moving the stored points would
      // add it again at every paint.
      std::vector<t_pixel_point> moved(polygon.points);
      for (t_pixel_point& p : moved) {
        p.x += dx;
        p.y += dy;
      }
      canvas.draw_polygon(moved);
    }
  }
  // Later lines on this canvas would otherwise come out dashed. The transparent brush is not put
  // back.
  canvas.set_pen(0x000000, t_pen_style::solid);
}

// The result is a copy: changes to it reach the view only through set_navigation. The last pointer
// position is not part of it.
t_view_navigation navigation_of(const t_results_view& view)
{
  t_view_navigation n;
  n.zoom = view.view_zoom;
  n.fit_zoom = view.view_fit_zoom;
  n.offset_x = view.view_offset_x;
  n.offset_y = view.view_offset_y;
  n.saved_offset_x = view.saved_offset_x;
  n.saved_offset_y = view.saved_offset_y;
  n.down_x = view.mouse_down_x;
  n.down_y = view.mouse_down_y;
  return n;
}

// Overwrites the same eight values that navigation_of reads, so a field added to one function
// belongs in the other too.
void set_navigation(t_results_view& view, const t_view_navigation& n)
{
  view.view_zoom = n.zoom;
  view.view_fit_zoom = n.fit_zoom;
  view.view_offset_x = n.offset_x;
  view.view_offset_y = n.offset_y;
  view.saved_offset_x = n.saved_offset_x;
  view.saved_offset_y = n.saved_offset_y;
  view.mouse_down_x = n.down_x;
  view.mouse_down_y = n.down_y;
}
