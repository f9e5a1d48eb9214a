#pragma once
// Hand editing of the shown layout, for the results page's drawing panel
// (t_sheet_view_editing): with "Manual arrange" ticked, a rectangular piece
// is dragged to another free area and turned by a right click while it is
// dragged, a true-shape piece is dragged and turned freely, and right
// clicks offer the drawing's pop-up menus: to delete the cut under the
// pointer or change its direction, to delete the piece under it, or to
// insert a piece into the free area under it.
//
// Every edit of a rectangular sheet goes through the layout transfer
// (layout_transfer.h), which keeps the sheet a guillotine layout, its
// covered area, cost and the material statistics; after every edit the
// project's summaries of the edited kind are made again from the results,
// so the statistics show the sheets as they are now. Nothing is edited
// while a run goes on, while the results come from an opened file, once the
// shown sheet was accepted, or on a bar.
//
// GUI thread only.

#include <wx/menu.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>

#include "drawing/wx/sheet_view_panel.h"
#include "layout_editor/layout_transfer.h"
#include "windows/main/wx/results_source.h"

struct t_fraction;
struct t_results_view;
struct t_sheet_result;
class t_insert_piece_rectangular_window;
class t_layout_editor;

// Ids of the items of the drawing's pop-up menus.
enum : int {
  id_delete_piece = 1000,
  id_insert_piece = 1001,
  id_delete_cut = 1003,
  id_change_direction = 1004,
};

// What the hand editing asks of the page around it.
class t_results_editing_host : public t_results_source {
public:
  // A piece was put on a sheet by hand: the results can no longer be
  // accepted as the run's, and the part at this position of the parts list
  // (added, or its quantity raised) shows in the parts table, which no
  // longer matches the parts' file.
  virtual void editing_piece_inserted(int position) = 0;
  // A sheet was edited by hand: the parts the results now leave short are
  // marked again.
  virtual void editing_sheet_edited() = 0;
};

class t_results_editing : public t_sheet_view_editing {
public:
  // Edits what `view` shows in `panel`; the menus' commands are bound on
  // `page`, where the pop-up menus' events arrive. All must outlive this.
  t_results_editing(wxWindow& page, t_sheet_view_panel& panel, t_results_editing_host& host, t_results_view& view);
  ~t_results_editing() override;
  t_results_editing(const t_results_editing&) = delete;
  t_results_editing& operator=(const t_results_editing&) = delete;

  // The pop-up menus' items from the message table ("Delete cut" keeps the
  // text it is made with).
  void set_texts();

  // ---- Called by the drawing panel (t_sheet_view_editing) ------------------------------
  bool results_exist() override;
  bool begin_piece_drag(int x, int y) override;
  void drop_piece() override;
  void turn_dragged_piece() override;
  bool context_click(int x, int y) override;

  // Hand edits allowed now: results exist, "move_pieces" is on, the results
  // do not come from an opened file, the shown layout is no bar and the
  // shown sheet is not accepted.
  bool editing_allowed();

  // ---- The drawing's pop-up commands ------------------------------------------------------
  // Insert piece (id 1001): on a rectangular sheet, the insert-piece dialog,
  // then the piece put into the waste the view's clicked_waste_index names,
  // in its corner nearest the click; the part joins the parts list and
  // table, the sheet is drawn again, and the results can no longer be
  // accepted. A piece that does not go in changes nothing and the user is
  // told why. Nothing on a true-shape sheet.
  void on_insert_piece_clicked(wxCommandEvent& event);
  // The piece under the last right click removed (its part keeps its
  // quantity, so the parts table marks it short; on a true-shape sheet too),
  // and on a rectangular sheet the cut under it deleted, or its direction
  // changed at the clicked point.
  void on_delete_piece_clicked(wxCommandEvent& event);
  void on_delete_cut_clicked(wxCommandEvent& event);
  void on_change_cut_direction_clicked(wxCommandEvent& event);

  // What Insert piece tells, in the user's language, when the clicked free
  // area (its length x width) does not take the piece (length x width) with
  // the cuts the saw needs around it. A sheet the editor refuses is told
  // with msg_the_sheet_cannot_be_edited.
  static std::string insert_piece_no_room_text(const t_fraction& length, const t_fraction& width,
                                               const t_fraction& free_length, const t_fraction& free_width);
  // Shows a pop-up menu at the pointer; the command follows through its id.
  // Tests replace it to choose the command themselves.
  std::function<void(wxMenu& menu)> pop_up_menu;

  // The drawing's pop-up menus, one item each.
  std::unique_ptr<wxMenu> delete_piece_menu, insert_piece_menu, delete_cut_menu, change_direction_menu;
  // Made on the first Insert piece and kept (a child of the page's top
  // window).
  t_insert_piece_rectangular_window* insert_piece_dialog = nullptr;
  // The hand edits of the shown rectangular sheet go through the layout
  // editor, bound to the project and the view by layout_transfer.
  std::unique_ptr<t_layout_editor> the_layout_editor;
  t_layout_edit_view layout_edit_view;
  t_layout_transfer layout_transfer;

private:
  void create_popup_menus();
  // The transfer's view takes the shown sheet's scale.
  t_layout_transfer& transfer();
  // Engine 0 (from edge to edge) made the rectangular layouts: pieces and
  // cuts may be edited.
  bool edge_to_edge_layouts();
  // Right click on a sheet made from edge to edge: the menu of the cut
  // under the pointer, else of the piece under it. Says what was hit: after
  // a cut or a piece, wastes are not looked at. (The menu's command may have
  // run before this returns, and cleared the clicked index.)
  enum class t_context_hit { nothing, cut, piece };
  t_context_hit cut_or_piece_menu(t_sheet_result& sheet, int x, int y, int height, bool mirror);
  // The true-shape piece under the pixel, -1 none: the first in array
  // order, or with `innermost` the one lying in most other pieces' holes.
  int shaped_piece_at(int x, int y, bool innermost) const;
  // A drag on the shown true-shape sheet: the outline of the piece under the
  // pointer is held; the drop turns and moves the piece itself, with no
  // rounding, and warns when it then overlaps another piece or leaves the
  // sheet.
  bool begin_shaped_piece_drag(int x, int y);
  void drop_shaped_piece();
  // The sheet point under a pixel of the drawing panel.
  double sheet_x(int x) const;
  double sheet_y(int y) const;
  // The summaries of the kind of the shown layout made again from the
  // project's results.
  void summarize();
  // After an edit: the summaries made again, the drawing made again at the
  // zoom shown, the parts table's marks renewed.
  void edited();

  wxWindow& page_;
  t_sheet_view_panel& panel_;
  t_results_editing_host& host_;
  t_results_view& view_;
};
