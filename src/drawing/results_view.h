#pragma once
// What the results page needs between events: the drawing of the shown layout,
// which sheet is shown, the drag and click state of the results panel, its
// zoom and offsets and the layout editor's scale. One program-wide instance,
// `view_drawing`, used on the GUI thread only.

#include <memory>
#include <variant>

#include "drawing/layered_drawing.h"
#include "drawing/pixel_mapping.h"
#include "drawing/view_navigation.h"

struct t_placed_piece;
struct t_sheet_result;
struct t_shaped_sheet_result;
struct t_bar_result;
struct t_project_document;

// The layout a view shows: one record of the project's result lists (never
// owned), a true-shape sheet, a rectangular sheet or a bar, or none. It
// stands for the view's shown_shaped_sheet_result, shown_sheet_result,
// shown_bar_result and shown_result_index together, so that no two of them
// can disagree.
class t_shown_layout {
public:
  t_shown_layout() = default;
  t_shown_layout(t_shaped_sheet_result& sheet, int position) : record_(&sheet), position_(position) {}
  t_shown_layout(t_sheet_result& sheet, int position) : record_(&sheet), position_(position) {}
  t_shown_layout(t_bar_result& bar, int position) : record_(&bar), position_(position) {}

  // The record shown of each kind; null unless the layout is of that kind.
  t_shaped_sheet_result* shaped_sheet() const;
  t_sheet_result* sheet() const;
  t_bar_result* bar() const;
  bool empty() const { return std::holds_alternative<std::monostate>(record_); }
  // The record's place in its own result list; -1 when nothing is shown.
  int position() const { return position_; }

private:
  std::variant<std::monostate, t_shaped_sheet_result*, t_sheet_result*, t_bar_result*> record_;
  int position_ = -1;
};

// The layout with this combined index among the project's results
// (project/layout_order.h); none for an index outside them.
t_shown_layout shown_layout_at(t_project_document& project, int combined_index);

// What the results page holds, kept in t_results_view::results_state: it
// decides the Accept button. A run with sheet results moves it from
// no_results_shown to run_results_shown, Accept to results_accepted; every
// change of the data or the results, and Undo Accept, back to
// no_results_shown.
enum t_results_state : int {
  no_results_shown = 0,   // nothing that can be accepted
  run_results_shown = 1,  // the results of a run shown, not accepted yet
  results_accepted = 2,   // those results accepted into the stock
};

struct t_results_view {
  t_layered_drawing drawing;  // the shown sheet's geometry and texts

  // Refer to records of the project's result lists; never owned.
  t_placed_piece* dragged_piece = nullptr;  // rectangular piece being dragged
  t_shown_layout shown_layout;              // bars are shown but never edited

  std::unique_ptr<t_screen_shape> dragged_piece_shape;  // outline of the true-shape piece being dragged
  t_pixel_rectangle dragged_piece_rectangle;            // pixel box of the rectangular piece being dragged

  int dragged_piece_index = -1;          // piece under the last left-button press; -1 none
  int clicked_piece_index = -1;          // piece under the last right click; -1 none
  int clicked_waste_index = -1;          // waste under the last right click; -1 none
  int clicked_cut_index = -1;            // cut under the last right click; -1 none
  int results_state = no_results_shown;  // a t_results_state, kept as an int
  double layout_edit_scale = 1.0;        // power of ten that turns the shown sheet into editor integers
  int layout_edit_digits = 3;            // decimal digits belonging to layout_edit_scale

  bool results_from_file = false;              // the results on show come from an opened file: no hand edits
  int view_offset_x = 0, view_offset_y = 0;    // pixel offsets of the drawing in the panel
  int saved_offset_x = 0, saved_offset_y = 0;  // offsets saved at a left-button press and by centring
  int mouse_last_x = 0, mouse_last_y = 0;      // last pointer position while dragging
  int mouse_down_x = 0, mouse_down_y = 0;      // pointer position at the last button press
  double view_zoom = 1.0;                      // pixels per drawing unit in the panel
  double view_fit_zoom = 1.0;                  // scale at which the shown sheet fits the panel

  t_results_view() = default;
  t_results_view(const t_results_view&) = delete;
  t_results_view& operator=(const t_results_view&) = delete;

  // Every member to its initial value.
  void init();
  // Drops what the view refers to and owns: indices -1, pointers null, no
  // layout shown,
  // results_state and results_from_file cleared, view offsets and mouse
  // positions 0, the dragged outline deleted, the drawing emptied. Zooms,
  // edit scale and digits, the saved offsets and the dragged rectangle keep
  // their values.
  void destroy();
};

// The outline of the piece being dragged, moved by the pointer's travel
// since the press (mouse_last - mouse_down): a rectangle with width and
// height exchanged while the piece is turned (its upper-left screen corner
// stays), or the true-shape outline as turned so far. Drawn with a black
// dashed pen and no fill over the drawing, which the paint has just drawn in
// full. Nothing while no piece is dragged.
class t_canvas;
void draw_drag_outline(const t_results_view& view, t_canvas& canvas);

// The view's zoom, offsets and press point as the navigation rules take
// them, and back.
t_view_navigation navigation_of(const t_results_view& view);
void set_navigation(t_results_view& view, const t_view_navigation& navigation);

extern t_results_view view_drawing;
