#pragma once
// The results page of the main window: the results toolbar, the strip of
// result toggles (one per layout of the result: true-shape sheets, then
// rectangular sheets, then bars), the display options row, the drawing of the shown layout and the
// coordinates line under it, with the drawing's four pop-up menus.
//
// The page is handed the view record it works on (which sheet is shown, its
// drawing, zoom and offsets, the results state); the program passes
// `view_drawing`, tests pass their own. What it needs of the window around
// it, it asks of its host, so the page can be driven without the main
// window. It reads and writes the interface options (`the_settings`): the
// display options, "mirror" and "move_pieces".
//
// Everything here runs on the GUI thread.

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/wx/sheet_view_panel.h"
#include "layout_editor/layout_transfer.h"

struct t_fraction;
struct t_project_document;
struct t_results_view;
class t_export_dxf_options_window;
class t_export_results_csv_options_window;
class t_insert_piece_rectangular_window;
class t_layout_editor;
class t_statistics_ktro_window;

// Ids of the items of the drawing's pop-up menus.
enum : int {
  id_delete_piece = 1000,
  id_insert_piece = 1001,
  id_delete_cut = 1003,
  id_change_direction = 1004,
};

class t_results_page_host {
public:
  virtual ~t_results_page_host() = default;
  // The project whose sheet results the page lists and draws, and whose
  // technical parameters decide the scale of the layout editor and whether
  // layouts may be arranged by hand.
  virtual t_project_document& results_project() = 0;
  // True while a run goes on: its worker writes the result lists then, so
  // the page neither lists nor draws them.
  virtual bool results_run_in_progress() const = 0;

  // What Accept, Undo Accept and Insert piece ask of the window's tables. A
  // host without tables does nothing.
  // The parts and stock lists changed under the tables: both refilled from
  // the lists.
  virtual void results_fill_tables() {}
  // The stock list into the stock file (and its dated copy); a file that
  // could not be written is reported.
  virtual void results_save_stock() {}
  // The parts list no longer matches the parts' file: the parts are
  // marked modified.
  virtual void results_parts_modified() {}
  // A piece put on a sheet by hand added the part at this position of the
  // parts list, or raised its quantity: the parts table shows it.
  virtual void results_part_inserted(int position) { static_cast<void>(position); }
  // A sheet was edited by hand: the parts the results now leave short are
  // marked again. Nothing by default.
  virtual void results_edited() {}
};

// The page also edits the shown sheet by hand for its drawing panel
// (t_sheet_view_editing): with "Manual arrange" ticked, a rectangular
// piece is dragged to another free area and turned by a right click while
// it is dragged, and right clicks on a cut or a piece offer to delete the
// cut, change its direction or delete the piece. Every edit goes through the
// layout transfer (layout_transfer.h), which keeps the sheet a guillotine
// layout, its covered area, cost and the material statistics; nothing is
// edited while a run goes on, while the results come from an opened file or
// once the shown sheet was accepted.
class t_results_page : public wxPanel, public t_sheet_view_editing {
public:
  // Builds the whole page in `parent`; `host` and `view` must outlive it.
  t_results_page(wxWindow* parent, t_results_page_host& host, t_results_view& view);
  ~t_results_page() override;

  t_results_view& view() const { return view_; }

  // ---- Results list and view ----------------------------------------------------
  // One toggle per layout of the project's results (sheets, then bars), the
  // first one pressed and shown. Toggles already there stay: callers drop
  // them first (invalidate_results). Nothing happens without results.
  void build_results_list();
  // Shows the layout with this combined index (true-shape results first,
  // then rectangular ones, then bars), fitted to the drawing panel, and presses its
  // toggle, so the pressed toggle and the drawn sheet never disagree. An
  // index outside the results shows nothing and leaves no toggle pressed.
  void show_result_layout(int index);
  // The layout of the pressed toggle shown again, fitted to the drawing
  // panel as it is now (the first layout when none is pressed): what the
  // window does when the page comes into view or changes size.
  void show_pressed_result();
  // The combined index of the pressed toggle; -1 when none is.
  int pressed_index() const;
  // The texts of the shown layout made again at the current zoom.
  void add_shown_layout_texts();
  // The view part of dropping the results: nothing shown, the toggles gone,
  // the drawing repainted empty. The project's results are the caller's.
  void invalidate_results();

  // ---- State of the controls ----------------------------------------------------
  // The Accept button from the view's results_state: disabled "Accept" with
  // the check mark (no_results_shown), enabled "Accept" (run_results_shown),
  // enabled "Undo Accept" with the undo arrow (results_accepted).
  void update_accept_button();
  // The results commands and display options enabled exactly when results
  // exist (Accept and XY aside); hand arrangement switched off for the
  // engines that do not allow it, and never offered on a bar.
  void update_results_buttons();
  void update_display_option_controls();
  // Save (table) enabled only while a rectangular sheet or a bar is shown: a
  // nested layout has no table to write.
  void enable_save_tabular_button();
  // The display check boxes and the XY picture from the interface options.
  void restore_display_options();

  // The narrowest the page may be with every control of its toolbar and
  // display options row whole: as wide as the widest of them, its rows
  // wrapping onto more lines.
  int minimum_width() const;

  // ---- Texts --------------------------------------------------------------------
  // The toolbar's labels and tooltips from the message table; Accept reads
  // "Accept" whatever the state (update_accept_button puts the state back).
  void set_results_toolbar_texts();
  // The display options row, the pop-up menus and the toggles' tooltips.
  void set_results_view_texts();

  // ---- Handlers -------------------------------------------------------------------
  void on_result_toggle_clicked(wxCommandEvent& event);
  // One dispatcher for the display check boxes: on_show_sizes_checked,
  // on_show_waste_checked, on_show_label_checked, on_show_customer_checked
  // and on_show_color_checked. The box's option is set and the shown layout
  // drawn again at the current zoom.
  void on_show_option_checked(wxCommandEvent& event);
  void on_manual_arrange_checked(wxCommandEvent& event);
  void on_centering_button_clicked(wxCommandEvent& event);
  void on_xy_button_clicked(wxCommandEvent& event);
  // The strip has one row of toggles: the vertical wheel scrolls it
  // sideways, as the horizontal one does.
  void on_results_strip_wheel(wxMouseEvent& event);
  // The toggles of a row of the strip, made when first needed.
  void fill_result_row(std::size_t row);
  // Every row in sight, and one on either side of it.
  void fill_visible_result_rows();
  // Save (Image): whether the shown layout or every layout, the picture
  // height, a file dialog; then the picture of the shown layout into the
  // chosen file, or one picture per layout named after it (name_1.png ...,
  // true-shape layouts first). The height and the choice are stored only
  // once a file was chosen. A name without an extension gets the one of the
  // file type chosen in the dialog; a picture that cannot be written, or a
  // name whose extension is no picture format, is reported with its path.
  void on_save_image_button_clicked(wxCommandEvent& event);
  // Save (DXF): the options dialog (kept in the interface settings), a file
  // dialog, then the shown layout into the chosen file, or every layout into
  // one file or one file per layout named after the chosen one. A file that
  // cannot be written is reported with its path.
  void on_save_dxf_button_clicked(wxCommandEvent& event);
  // Print: the print direction dialog (centred), then a preview frame over
  // the main window of every sheet layout, one per page, true-shape sheets
  // first, from which the user prints. Nothing while no layout is shown or
  // after Cancel; a preview the toolkit cannot make is reported.
  void on_print_preview_image_button_clicked(wxCommandEvent& event);
  // Save (Tabular): with a rectangular layout shown, the options (Pieces,
  // Waste and Cuts ticked again every time; the separators and the choice
  // of the shown sheet or all results as last chosen in this run), a file
  // dialog, then the shown sheet or every rectangular sheet written as
  // delimited text to the file exactly as chosen. A file that cannot be
  // written is reported with its path.
  void on_save_tabular_button_clicked(wxCommandEvent& event);
  // Statistics: the statistics window of the project's results, centred on
  // the screen and run modally; after OK its column widths go into the
  // interface layout. Nothing without sheet results or while a run goes on.
  void on_statistics_button_clicked(wxCommandEvent& event);
  // Accept (on_accept_results_clicked), by the results state: the results
  // of a run taken into the parts and stock lists, or the lists put back as
  // they were (Undo Accept, once per run); the tables are refilled and the
  // stock file written after the lists have changed. Nothing while a run
  // goes on or without sheet results.
  void on_accept_results_clicked(wxCommandEvent& event);
  // Insert piece, the drawing's pop-up command (id 1001): on a rectangular
  // sheet, the insert-piece dialog, then the piece put into the waste the
  // view's clicked_waste_index names, in its corner nearest the click; the
  // part joins the parts list and table, the sheet is drawn again, and the
  // results can no longer be accepted. A piece that does not go in changes
  // nothing and the user is told why. Nothing on a true-shape sheet.
  void on_insert_piece_clicked(wxCommandEvent& event);
  // What Insert piece tells, in the user's language, when the clicked free
  // area (its length x width) does not take the piece (length x width) with
  // the cuts the saw needs around it. A sheet the editor refuses is told
  // with msg_the_sheet_cannot_be_edited.
  static std::string insert_piece_no_room_text(const t_fraction& length, const t_fraction& width,
                                               const t_fraction& free_length, const t_fraction& free_width);
  // The drawing's pop-up commands: the piece under the last right click
  // removed (its part keeps its quantity, so the parts table marks it short;
  // on a true-shape sheet too), and on a rectangular sheet the cut under it
  // deleted, or its direction changed at the clicked point.
  void on_delete_piece_clicked(wxCommandEvent& event);
  void on_delete_cut_clicked(wxCommandEvent& event);
  void on_change_cut_direction_clicked(wxCommandEvent& event);

  // ---- Hand editing (t_sheet_view_editing, called by the drawing panel) --------------
  bool results_exist() override;
  bool begin_piece_drag(int x, int y) override;
  void drop_piece() override;
  void turn_dragged_piece() override;
  bool context_click(int x, int y) override;
  // Hand edits allowed now: results exist, "move_pieces" is on, the results
  // do not come from an opened file and the shown sheet is not accepted.
  bool editing_allowed();
  // Shows a pop-up menu at the pointer; the command follows through its id.
  // Tests replace it to choose the command themselves.
  std::function<void(wxMenu& menu)> pop_up_menu;

  // ---- Controls (children of the page) ----------------------------------------------
  // Results toolbar.
  wxPanel* results_toolbar_panel = nullptr;
  wxBoxSizer* results_toolbar_row = nullptr;  // wraps onto more lines in a narrow pane
  wxButton* accept_button = nullptr;
  wxButton* save_image_button = nullptr;
  wxButton* save_tabular_button = nullptr;
  wxButton* save_dxf_button = nullptr;
  wxButton* print_results_button = nullptr;
  wxButton* statistics_button = nullptr;
  wxButton* xy_button = nullptr;
  // Strip of result toggles.
  wxScrolledWindow* results_strip = nullptr;
  wxBoxSizer* results_list_sizer = nullptr;
  wxToggleButton* pressed_result_toggle = nullptr;  // null until the first build
  // In combined-index order; null until the row that holds it was seen.
  std::vector<wxToggleButton*> result_toggles;
  std::vector<int> result_quantities;  // sheets cut with each toggle's layout
  // The toggles stand in rows of their own panels, made empty at the size
  // their toggles will take and filled once scrolled into sight: the
  // toolkit takes each toggle in time that grows with its siblings, and
  // thousands of toggles took longer to make than the plan to read.
  std::vector<wxPanel*> result_rows;
  int shown_combined_index = -1;  // of the layout drawn; -1 none
  // Display options row.
  wxPanel* display_options_panel = nullptr;
  wxBoxSizer* display_options_sizer = nullptr;
  wxCheckBox* show_sizes_check = nullptr;
  wxCheckBox* show_waste_check = nullptr;
  wxCheckBox* show_label_check = nullptr;
  wxCheckBox* show_customer_check = nullptr;
  wxCheckBox* show_color_check = nullptr;
  wxButton* centering_button = nullptr;
  wxCheckBox* manual_arrange_check = nullptr;
  // The drawing of the shown layout and the coordinates line under it.
  t_sheet_view_panel* results_drawing_panel = nullptr;
  wxPanel* coordinates_panel = nullptr;
  wxStaticText* coordinates_label = nullptr;

  // ---- Owned objects that are not child windows ----------------------------------
  // The drawing's pop-up menus, shown by the hand editing of the layouts.
  std::unique_ptr<wxMenu> delete_piece_menu, insert_piece_menu, delete_cut_menu, change_direction_menu;
  wxBitmap xy_picture_y_up, xy_picture_y_down;  // XY with "mirror" on and off
  wxBitmap accept_picture, undo_accept_picture;
  // Made on first use and kept: the DXF options (a child of the top window)
  // and the file dialog of Save (DXF).
  t_export_dxf_options_window* export_dxf_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> save_dxf_dialog;
  // Made on the first Save (Tabular) and kept: the options (a child of the
  // top window) and the file dialog.
  t_export_results_csv_options_window* export_results_csv_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> save_table_dialog;
  // Made on the first Save (Image) and kept, with the file type the
  // interface options name.
  std::unique_ptr<wxFileDialog> save_picture_dialog;
  // Made on the first Statistics and kept (a child of the top window).
  t_statistics_ktro_window* statistics_window = nullptr;
  // Made on the first Insert piece and kept (a child of the top window).
  t_insert_piece_rectangular_window* insert_piece_dialog = nullptr;
  // The hand edits of the shown rectangular sheet go through the layout
  // editor, bound to the project and the view by layout_transfer.
  std::unique_ptr<t_layout_editor> the_layout_editor;
  t_layout_edit_view layout_edit_view;
  t_layout_transfer layout_transfer;

private:
  void create_results_toolbar(wxPanel* panel);
  void create_results_display_options(wxPanel* panel);
  void create_results_strip();
  void create_popup_menus();
  // Some layout (sheet or bar) to list, and no run writing the results.
  bool has_sheet_results() const;
  // The view names a layout to draw.
  bool layout_shown() const;
  // The transfer's view takes the shown sheet's scale.
  t_layout_transfer& transfer();
  // Engine 0 (from edge to edge) made the rectangular layouts: pieces and
  // cuts may be edited.
  bool edge_to_edge_layouts() const;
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
  // After an edit: the drawing made again at the zoom shown, the parts
  // table's marks renewed.
  void edited();

  t_results_page_host& host_;
  t_results_view& view_;
  int wheel_step_ = 1;  // scroll units the strip moves for one notch of the wheel
  // A toggle's size beside its label's characters, for the rows not made yet.
  int toggle_padding_ = 0;
  int toggle_height_ = 0;
};
