#pragma once
// The program's main frame: the start page row across the top
// (t_start_page), a notebook used only in the two-panel layout, and below
// them a splitter whose left pane holds the parts page (t_parts_page) over
// the stock page (t_stock_page), each with its title, toolbar and table, and
// whose right pane holds the results page (t_results_page: toolbar, the
// strip of result toggles, the display options, the drawing of the shown
// sheet and a coordinates line).
//
// Each page owns its controls and the commands that act on them, and asks
// the window for what lies outside it through its host interface (all four
// are answered by the window's page hosts, main_window_hosts.cpp). The
// window composes the pages, runs the optimisation, and keeps under their
// own names the operations the other parts of the program call; the
// controls and handlers live in the pages under their own names:
// - start_page: start_button, project_button, settings_button,
//   interface_button, language_button, about_button, updates_button,
//   two_panels_check, on_project_clicked, on_technical_settings_clicked,
//   on_interface_settings_clicked, on_language_clicked, on_about_clicked,
//   on_check_updates_clicked, open_project, save_project_as, save_project,
//   edit_project_comment;
// - parts_page: parts_title, parts_file_label, open_parts_button,
//   import_parts_button, save_parts_button, clear_parts_button,
//   print_parts_button, export_parts_button, labels_button,
//   sort_parts_button, parts_columns_button, additional_button, parts_grid,
//   parts_context_menu, parts_columns_menu, additional_menu, parts_modified,
//   parts_file_path, on_load_parts_button_clicked,
//   on_import_parts_button_clicked, on_save_parts_button_clicked,
//   on_new_parts_button_clicked, on_print_parts_button_clicked,
//   on_export_parts_button_clicked, on_adhesive_labels_clicked,
//   on_sort_parts_button_clicked, on_parts_additional_button_clicked,
//   on_append_parts_clicked, on_save_parts_as_clicked,
//   on_append_more_rows_clicked, edit_part_shape, and the parts table's
//   context and Columns menu handlers;
// - stock_page: stock_title, clear_stock_button, print_stock_button,
//   export_stock_button, stock_columns_button, stock_grid,
//   stock_context_menu, stock_columns_menu, on_clear_stock_button_clicked,
//   on_print_stock_button_clicked, on_export_stock_button_clicked, and the
//   stock table's context and Columns menu handlers;
// - results_panel: accept_button and the rest of the results toolbar, the
//   display check boxes, results_drawing_panel and the drawing's pop-up
//   menus.
//
// Everything here runs on the GUI thread.

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>

#include <memory>
#include <string>
#include <vector>

#include "windows/main/pane_room.h"
#include "windows/main/run_coordinator.h"
#include "windows/main/wx/main_window_ids.h"
#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/results_page.h"
#include "windows/main/wx/start_page.h"
#include "windows/main/wx/stock_page.h"

class t_main_window_hosts;
struct t_project_sections;

class t_main_ktro_window : public wxFrame {
public:
  t_main_ktro_window(const wxString& title, const wxPoint& position, const wxSize& size);
  ~t_main_ktro_window() override;

  // ---- One-time set-up once start-up has loaded the project -------------
  // What the window does when it is first shown: texts from the message
  // table, the stored table and display layout, the tables filled from the
  // project, the results list. Start-up runs it once, explicitly, before
  // showing the window.
  void prepare_first_show();
  // Gives the splitters the stored sash positions, once per run, as soon as
  // the frame has its final size (whole_screen_size, or maximised); a
  // position that would leave a pane below its least is not applied.
  void apply_stored_sash_positions();
  // The size start-up gives the frame (the screen's work area).
  wxSize whole_screen_size;

  // ---- Frame handlers ------------------------------------------------------
  void on_main_window_size(wxSizeEvent& event);
  void on_main_window_close(wxCloseEvent& event);
  void on_notebook_page_changed(wxBookCtrlEvent& event);

  // ---- State operations ----------------------------------------------------
  // Drops the results: the project's result lists, the shown layout, the
  // true-shape seed, the toggles; repaints the empty view.
  void invalidate_results();
  // Results dropped after a command changed a table or the settings: the
  // results page empty, nothing to accept.
  void drop_results_for_table_change();
  void restore_table_layout();
  void restore_display_options() { results_panel->restore_display_options(); }
  void store_table_layout();
  // The Accept button from the view's results_state (t_results_state).
  void update_accept_button() { results_panel->update_accept_button(); }
  // The results controls enabled exactly when sheet results exist.
  void update_results_buttons() { results_panel->update_results_buttons(); }
  void update_display_option_controls() { results_panel->update_display_option_controls(); }
  // The parts Save button enabled exactly when the parts are modified.
  void update_parts_save_button() { parts_page->update_parts_save_button(); }
  // The parts and stock tables emptied and filled from the project's lists.
  void fill_tables_from_project();

  // ---- Relabelling -----------------------------------------------------------
  // Every text of the window from the message table as it is now.
  void set_texts();

  // ---- Layout and fonts ---------------------------------------------------------
  // true: the two panes as the pages "Data" and "Results" of the notebook;
  // false: side by side in the splitter.
  void set_two_panels_layout(bool two_panels);
  // The margin the view keeps around a sheet: one text line in the drawing
  // font (the height of "W") plus 10 pixels; measured at start and after
  // the font changes.
  void measure_picture_margin();

  // ---- The parts' file and the stock file (the pages do the work) ----------------
  bool save_parts() { return parts_page->save_parts(); }
  bool ask_to_save_parts() { return parts_page->ask_to_save_parts(); }
  void make_parts_file_current(const std::string& path) { parts_page->make_parts_file_current(path); }
  std::vector<t_unwritten_file> save_used_stock_file() { return stock_page->save_used_stock_file(); }
  // After a project file was read (start-up, or Open on the start page):
  // the tables, the parts' file, the stock file and the results page follow
  // the sections read.
  void show_read_project(const std::string& path, const t_project_sections& sections);

  // ---- The run ---------------------------------------------------------------------
  // Start: the tables into the project, the results dropped, the run on the
  // run worker with the progress dialog in front.
  void on_start_button_clicked(wxCommandEvent& event);
  // Where the tables hand their contents to the project before a run: false
  // when a table holds a bad cell (the table has told the user) and no run
  // may start.
  bool tables_to_project();
  // Marks the parts whose pieces were not all placed (positions in the parts
  // list) in the parts table; an empty list clears the marks.
  void mark_unplaced_parts(const std::vector<int>& positions) { parts_page->mark_unplaced_parts(positions); }
  void on_optimization_timer(wxTimerEvent& event);
  // What the run timer does once the worker is done: the results list, the
  // status message, the controls.
  void show_run_outcome();
  bool run_in_progress() const { return run_coordinator.in_progress(); }

  // ---- Results page (results_panel does the work) ----------------------------------
  void build_results_list() { results_panel->build_results_list(); }
  // Shows the layout with this combined index (true-shape results first,
  // then rectangular ones) and presses its toggle; an index outside the
  // results shows nothing.
  void show_result_layout(int index) { results_panel->show_result_layout(index); }
  wxToggleButton* pressed_result_toggle() const { return results_panel->pressed_result_toggle; }
  // The texts of the shown layout made again at the current zoom.
  void add_shown_layout_texts() { results_panel->add_shown_layout_texts(); }

  // ---- The pages and the frame's own controls (children of the frame) -----------
  t_start_page* start_page = nullptr;
  wxNotebook* main_notebook = nullptr;
  wxSplitterWindow* main_splitter = nullptr;
  wxPanel* data_panel = nullptr;
  wxSplitterWindow* parts_stock_splitter = nullptr;
  t_parts_page* parts_page = nullptr;
  t_stock_page* stock_page = nullptr;
  // The results page: the right pane of main_splitter, or the notebook's
  // "Results" page in the two-panel layout.
  t_results_page* results_panel = nullptr;
  // What the pages ask of the window.
  std::unique_ptr<t_main_window_hosts> page_hosts;

  // ---- Owned objects that are not child windows ---------------------------
  std::unique_ptr<wxImageList> page_images;
  wxTimer run_timer;
  // The project's run on the run worker, started by Start and watched by the
  // run timer.
  t_run_coordinator run_coordinator;

  // ---- State ---------------------------------------------------------------------
  bool sash_positions_applied = false;

private:
  void create_main_layout();
  bool has_final_size() const;
  // The splitters' lengths and their panes' least sizes as they are now;
  // the data pane's when it is `data_width` wide.
  t_split_room main_split_room() const;
  t_split_room data_split_room(int data_width) const;
};

// The main frame of the running program; null before start-up made it and
// after it was destroyed.
extern t_main_ktro_window* the_main_window;
