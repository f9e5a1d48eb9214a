#pragma once
// The results page of the main window: the results toolbar, the strip of
// result toggles (one per layout of the result: true-shape sheets, then
// rectangular sheets, then bars), the display options row, the drawing of
// the shown layout and the coordinates line under it.
//
// The page shows the layouts and keeps its controls in step; two objects
// behind it do the rest: the hand editing of the shown layout with the
// drawing's pop-up menus (results_editing.h) and the files, printouts and
// statistics made of the results (results_outputs.h). The page keeps the
// commands' handlers, each a one-line forwarder to the object that does the
// work.
//
// The page is handed the view record it works on (which layout is shown,
// its drawing, zoom and offsets, the results state); the program passes
// `view_drawing`, tests pass their own. What it needs of the window around
// it, it asks of its host, so the page can be driven without the main
// window. It reads and writes the interface options (`the_settings`): the
// display options, "mirror" and "move_pieces".
//
// Everything here runs on the GUI thread.

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <memory>
#include <vector>

#include "drawing/wx/sheet_view_panel.h"
#include "windows/main/wx/results_editing.h"
#include "windows/main/wx/results_outputs.h"
#include "windows/main/wx/results_source.h"

struct t_results_view;

// The page's host is where its results come from (results_project: the
// project whose results the page lists and draws, and whose technical
// parameters decide the scale of the layout editor and whether layouts may
// be arranged by hand), and what the results commands change in the window.
class t_results_page_host : public t_results_source {
public:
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

class t_results_page : public wxPanel, private t_results_editing_host {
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
  // The file outputs and the statistics (t_results_outputs does them):
  // Save (Image), Save (DXF), Print, Save (Tabular) and Statistics.
  void on_save_image_button_clicked(wxCommandEvent& event);
  void on_save_dxf_button_clicked(wxCommandEvent& event);
  void on_print_preview_image_button_clicked(wxCommandEvent& event);
  void on_save_tabular_button_clicked(wxCommandEvent& event);
  void on_statistics_button_clicked(wxCommandEvent& event);
  // Accept (on_accept_results_clicked), by the results state: the results
  // of a run taken into the parts and stock lists, or the lists put back as
  // they were (Undo Accept, once per run); the tables are refilled and the
  // stock file written after the lists have changed. Nothing while a run
  // goes on or without sheet results.
  void on_accept_results_clicked(wxCommandEvent& event);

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
  wxBitmap xy_picture_y_up, xy_picture_y_down;  // XY with "mirror" on and off
  wxBitmap accept_picture, undo_accept_picture;
  // What the page does with the results besides showing them: the hand
  // editing of the shown layout (the drawing's pop-up menus and their
  // commands on_delete_piece_clicked, on_insert_piece_clicked,
  // on_delete_cut_clicked and on_change_cut_direction_clicked), and the
  // files, printouts and statistics.
  std::unique_ptr<t_results_editing> editing;
  std::unique_ptr<t_results_outputs> outputs;

private:
  void create_results_toolbar(wxPanel* panel);
  void create_results_display_options(wxPanel* panel);
  void create_results_strip();

  // ---- t_results_editing_host --------------------------------------------------------
  t_project_document& results_project() override { return host_.results_project(); }
  bool results_run_in_progress() const override { return host_.results_run_in_progress(); }
  void editing_piece_inserted(int position) override;
  void editing_sheet_edited() override;

  t_results_page_host& host_;
  t_results_view& view_;
  int wheel_step_ = 1;  // scroll units the strip moves for one notch of the wheel
  // A toggle's size beside its label's characters, for the rows not made yet.
  int toggle_padding_ = 0;
  int toggle_height_ = 0;
};
