#pragma once
// The program's main frame: the start page row across the top, a notebook
// used only in the two-panel layout, and below them a splitter whose left
// pane holds the parts table over the stock table (each with its title and
// toolbar) and whose right pane holds the results page (t_results_page:
// toolbar, the strip of result toggles, the display options, the drawing of
// the shown sheet and a coordinates line). The window keeps pointers to the
// page's controls and forwarders to its operations under their own names.
//
// The parts and stock tables are editable grids (grids/wx).
//
// Everything here runs on the GUI thread.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>

#include <atomic>
#include <memory>

#include "dialogs/update_check.h"
#include "grids/wx/table_grids.h"
#include <string>
#include <thread>
#include <vector>

#include "windows/main/run_coordinator.h"
#include "windows/main/wx/results_page.h"

class t_about_window_ktro;
class t_export_parts_csv_options_window;
class t_export_stock_csv_options_window;
class t_project_selector_window;
class t_updates_window;
class t_project_save_load_options_window;
struct t_project_sections;

// Menu and timer ids (the results page has its pop-up menus' ids, 1000 to
// 1004).
enum : int {
  id_delete_parts_row = 1005,
  id_delete_stock_row = 1006,
  id_copy_parts = 1007,
  id_paste_parts = 1008,
  id_copy_stock = 1009,
  id_paste_stock = 1010,
  id_shape_parts = 1011,
  id_append_parts = 1121,
  id_save_parts_as = 1122,
  id_append_more_rows = 1123,
  id_parts_length = 1161,
  id_parts_width = 1162,
  id_parts_quantity = 1163,
  id_parts_material = 1164,
  id_parts_grain = 1165,
  id_parts_label = 1168,
  id_parts_customer = 1169,
  id_parts_color = 1170,
  id_parts_use_it = 1171,
  id_stock_length = 1181,
  id_stock_width = 1182,
  id_stock_quantity = 1183,
  id_stock_material = 1184,
  id_stock_grain = 1185,
  id_stock_label = 1186,
  id_stock_price = 1187,
  id_stock_priority = 1188,
  id_stock_use_it = 1189,
  id_run_timer = 1300,
};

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
  // Gives the splitters the stored sash positions (once per run).
  void apply_stored_sash_positions();

  // ---- Frame handlers ------------------------------------------------------
  void on_main_window_size(wxSizeEvent& event);
  void on_main_window_close(wxCloseEvent& event);
  void on_notebook_page_changed(wxBookCtrlEvent& event);

  // ---- State operations ----------------------------------------------------
  // Drops the results: the project's result lists, the shown layout, the
  // true-shape seed, the toggles; repaints the empty view.
  void invalidate_results();
  void restore_table_layout();
  void restore_display_options() { results_panel->restore_display_options(); }
  void store_table_layout();
  // The Accept button from the view's results_state (t_results_state).
  void update_accept_button() { results_panel->update_accept_button(); }
  // The results controls enabled exactly when sheet results exist.
  void update_results_buttons() { results_panel->update_results_buttons(); }
  void update_display_option_controls() { results_panel->update_display_option_controls(); }
  // The parts Save button enabled exactly when the parts are modified.
  void update_parts_save_button();
  // The parts and stock tables emptied and filled from the project's lists.
  void fill_tables_from_project();
  // Column widths and visibility of both tables from the settings, and back.
  void restore_table_columns();
  void store_table_columns();

  // ---- Relabelling -----------------------------------------------------------
  // Every text of the window from the message table as it is now.
  void set_texts();

  // ---- Start page ------------------------------------------------------------
  // true: the two panes as the pages "Data" and "Results" of the notebook;
  // false: side by side in the splitter.
  void set_two_panels_layout(bool two_panels);
  void on_two_panels_checked(wxCommandEvent& event);
  void on_language_clicked(wxCommandEvent& event);
  // The technical settings of the project; OK drops the results.
  void on_technical_settings_clicked(wxCommandEvent& event);
  // The three fonts; OK applies them to the tables and the shown layout.
  void on_interface_settings_clicked(wxCommandEvent& event);
  // The margin the view keeps around a sheet: one text line in the drawing
  // font (the height of "W") plus 10 pixels; measured at start and after
  // the font changes.
  void measure_picture_margin();
  // Start, and the parts Save button.
  void on_start_button_clicked(wxCommandEvent& event);
  void on_save_parts_button_clicked(wxCommandEvent& event);

  // ---- Dispatchers of the tables' context and Columns menus ----------------------
  // Delete row, Copy and Paste of the two tables' context menus, told apart
  // by the menu id: on_delete_parts_row_clicked, on_copy_parts_clicked,
  // on_paste_parts_clicked, on_stock_delete_row_clicked,
  // on_stock_copy_clicked, on_stock_paste_clicked, and the parts table's
  // Shape (edit_part_shape).
  void on_grid_menu(wxCommandEvent& event);
  // The shape editor on the part of this parts table row (main_window_shape.cpp):
  // it opens with the part's outline and holes; after OK the document's
  // largest closed contour becomes the part's outline, the closed contours
  // inside it its holes, and Length and Width the outline's extents; the
  // results are dropped and the parts marked modified. A document without a
  // closed contour, or Cancel, leaves the part as it was. An empty row takes
  // a new part of quantity 1.
  void edit_part_shape(int row);
  // The eighteen Columns-menu items, told apart by the menu id; each flips
  // its column's flag and shows or hides the column:
  // on_parts_column_length_toggled, on_parts_column_width_toggled,
  // on_parts_column_quantity_toggled, on_parts_column_material_toggled,
  // on_parts_column_grain_toggled, on_parts_column_label_toggled,
  // on_parts_column_customer_toggled, on_parts_column_color_toggled,
  // on_parts_column_use_it_toggled, on_stock_column_length_toggled,
  // on_stock_column_width_toggled, on_stock_column_quantity_toggled,
  // on_stock_column_material_toggled, on_stock_column_grain_toggled,
  // on_stock_column_label_toggled, on_stock_column_price_toggled,
  // on_stock_column_priority_toggled, on_stock_column_use_it_toggled.
  void on_columns_menu(wxCommandEvent& event);
  // The two Columns buttons, each popping up its menu:
  // on_parts_columns_button_clicked, on_stock_columns_button_clicked.
  void on_columns_button(wxCommandEvent& event);

  // ---- Parts ---------------------------------------------------------------------
  // Saves the parts to parts_file_path, asking for a name when there is
  // none. True when they were written; false when the user cancelled the file
  // dialog or the file could not be written (then the user was told, and the
  // parts stay marked modified).
  bool save_parts();
  bool save_parts_to_current_file();
  // Asks "Do you want to save the parts?" when they are modified. False when
  // the caller must stop: the user cancelled, or chose to save and the save
  // did not happen.
  bool ask_to_save_parts();

  // ---- Project commands (main_window_project.cpp) -----------------------------
  // The start page's Project button: the project selector, then the command
  // chosen there.
  void on_project_clicked(wxCommandEvent& event);
  // Open: the file, the changed-parts question, the sections to read; reads
  // them (nothing changes when the file cannot be read), refills the tables
  // and the results page. The file becomes the parts' file when its parts
  // were read.
  void open_project();
  // Save: the sections and the comment, then the file name; writes them.
  void save_project_as();
  // Save everything: the file name; writes every section, the interface
  // options included.
  void save_project();
  // About: the project's comment, to read and change.
  void edit_project_comment();
  // Reads the chosen sections of the project file into the project; false
  // (the user told, nothing changed) when it cannot be read. What the
  // command line and Open share once the sections are known.
  bool read_project_file(const std::string& path, const t_project_sections& sections);
  // After a project file was read: the tables, the parts' file, the stock
  // file and the results page follow the sections read.
  void show_read_project(const std::string& path, const t_project_sections& sections);
  // The file whose parts the table now shows (Load, project Open, the
  // command line): the parts' file, with nothing changed since.
  void make_parts_file_current(const std::string& path);
  // parts_file_path on the parts title's tooltip and the file label.
  void show_parts_file();
  // The save dialog with the default project name; the chosen path with
  // ".xml" added when it has no extension, or empty (cancelled, or refused
  // and the user told).
  std::string choose_project_file_to_save();
  // Writes the chosen sections (and the interface options when given) to
  // the path, from what the tables hold; false, the user told, when it was
  // not written.
  bool write_project_file(const std::string& path, const t_project_sections& sections, bool with_interface);
  t_project_selector_window* project_selector_dialog = nullptr;  // children of the window, made on first use
  t_project_save_load_options_window* project_save_load_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> open_project_dialog, save_project_dialog;

  // ---- About and the update check (main_window_updates.cpp) --------------------
  // The start page's About button: the program's name, version and web site.
  void on_about_clicked(wxCommandEvent& event);
  // The start page's Update button: fetches the version file on a thread of
  // its own, so the window goes on while the server is slow; the outcome is
  // shown when it arrives (finish_update_check). The button stays disabled
  // in between, so one check runs at a time.
  void on_check_updates_clicked(wxCommandEvent& event);
  // On the window thread: the message for the verdict, or the window that
  // offers the newer version.
  void finish_update_check(const t_update_outcome& outcome);
  // True from the Update button until the outcome has been shown.
  bool update_check_running() const { return update_check_thread.joinable(); }
  // What the check fetches; tests point it at a local server.
  t_fetch_request update_check_request;
  t_about_window_ktro* about_dialog = nullptr;  // children of the window, made on first use
  t_updates_window* updates_dialog = nullptr;
  std::thread update_check_thread;

  // ---- Stock file (main_window_stock.cpp) -------------------------------------
  // Reads the stock table into the project's stock list when it was changed
  // (and clears the marks), writes the list to the stock file when it
  // differs from what was last loaded or saved, and writes the dated copy
  // "stock_Y_M_D_h_m_s.xml" into the backup folder. A table that does not
  // pass its check (the bad cell is pointed at) writes nothing. Returns the
  // files that were not written, the stock file first; empty when all were.
  // While the user's edits have not reached the stock file, the table stays
  // marked.
  std::vector<std::string> save_used_stock_file();

  // ---- Parts and stock toolbar commands (main_window_parts_commands.cpp) --------
  // Parts: Open (open_parts_button), New (clear_parts_button), Sort, the
  // Additional button and its items Open+Append, Save as and Append more
  // rows; stock: Clear. Whatever replaces or empties the parts asks about
  // unsaved parts first and stops unless they were saved or the user let
  // them go; a file that cannot be read is reported and changes nothing.
  void on_load_parts_button_clicked(wxCommandEvent& event);
  void on_new_parts_button_clicked(wxCommandEvent& event);
  void on_sort_parts_button_clicked(wxCommandEvent& event);
  void on_parts_additional_button_clicked(wxCommandEvent& event);
  void on_append_parts_clicked(wxCommandEvent& event);
  void on_save_parts_as_clicked(wxCommandEvent& event);
  void on_append_more_rows_clicked(wxCommandEvent& event);
  void on_clear_stock_button_clicked(wxCommandEvent& event);
  // Asks for a file name (the default name preset) and saves the parts
  // there; on success that file is the current one. False when the user
  // cancelled or the file could not be written (the user was told, and the
  // current file and the modified mark stay as they were).
  bool save_parts_as();
  // Results dropped after a command changed a table: the results page
  // empty, nothing to accept.
  void drop_results_for_table_change();
  // The chooser of Open and Open+Append, made on first use.
  wxFileDialog& parts_load_dialog();
  std::unique_ptr<wxFileDialog> load_parts_dialog;
  // Made by the first Sort; a child of the window.
  class t_sort_options_dialog* sort_options_dialog = nullptr;

  // ---- Printing the tables (main_window_print.cpp) ---------------------------------
  // Parts and stock Print: the print preview of the table as it is shown,
  // down to its last row that is not empty, titled "PIECES" or "STOCK"; the
  // user prints from the preview. The table is not read into the project.
  void on_print_parts_button_clicked(wxCommandEvent& event);
  void on_print_stock_button_clicked(wxCommandEvent& event);
  // ---- Table exports (main_window_export.cpp) ---------------------------------------
  // Export of the parts and of the stock as delimited text: the options,
  // the file (".csv" added to a name without an extension), then the table,
  // checked first, written there. A file that cannot be written is
  // reported with its path. Neither the modified marks nor the parts' file
  // nor the results change.
  void on_export_parts_button_clicked(wxCommandEvent& event);
  void on_export_stock_button_clicked(wxCommandEvent& event);
  // Made on first use and kept for the run (the options dialogs are
  // children of the window), so the separators chosen stay chosen.
  t_export_parts_csv_options_window* export_parts_csv_options_dialog = nullptr;
  t_export_stock_csv_options_window* export_stock_csv_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> export_parts_dialog, export_stock_dialog;
  // ---- Parts Import (main_window_import.cpp) ------------------------------------------
  // Import: asks about unsaved parts, then for a delimited text file, then
  // shows the import dialog (separators, rows, the columns' fields). After
  // OK the mapping is kept in the settings and the marked rows replace the
  // parts, which belong to no file until saved. A file that gives no part,
  // or a refused row, leaves the parts as they were (the user is told).
  void on_import_parts_button_clicked(wxCommandEvent& event);
  std::unique_ptr<wxFileDialog> import_parts_dialog;  // made on first use
  // Made by the first Import and kept for the next; a child of the window.
  class t_import_data_window* import_data_dialog = nullptr;
  // ---- Adhesive labels (main_window_labels.cpp) ------------------------------------
  // Label: the parts table checked and read, the labels window preset from
  // the settings' label layout, then the labels printed or previewed with
  // the layout chosen there (kept in the settings).
  void on_adhesive_labels_clicked(wxCommandEvent& event);
  // Made by the first Label; a child of the window.
  class t_adhesive_labels_window* adhesive_labels_dialog = nullptr;

  // ---- The run ---------------------------------------------------------------------
  // Where the tables hand their contents to the project before a run: false
  // when a table holds a bad cell (the table has told the user) and no run
  // may start.
  bool tables_to_project();
  // Marks the parts whose pieces were not all placed (positions in the parts
  // list) in the parts table; an empty list clears the marks.
  void mark_unplaced_parts(const std::vector<int>& positions);
  void on_optimization_timer(wxTimerEvent& event);
  // What the run timer does once the worker is done: the results list, the
  // status message, the controls.
  void show_run_outcome();
  bool run_in_progress() const { return run_coordinator.in_progress(); }

  // ---- Results page (results_panel does the work) ----------------------------------
  void build_results_list() { results_panel->build_results_list(); }
  void on_result_toggle_clicked(wxCommandEvent& event) { results_panel->on_result_toggle_clicked(event); }
  // Shows the layout with this combined index (true-shape results first,
  // then rectangular ones) and presses its toggle; an index outside the
  // results shows nothing.
  void show_result_layout(int index) { results_panel->show_result_layout(index); }
  wxToggleButton* pressed_result_toggle() const { return results_panel->pressed_result_toggle; }
  void on_centering_button_clicked(wxCommandEvent& event) { results_panel->on_centering_button_clicked(event); }
  void on_xy_button_clicked(wxCommandEvent& event) { results_panel->on_xy_button_clicked(event); }
  // The texts of the shown layout made again at the current zoom.
  void add_shown_layout_texts() { results_panel->add_shown_layout_texts(); }

  // ---- Controls (children of the frame; plain pointers into its tree) -----
  wxPanel* start_page = nullptr;
  wxBoxSizer* start_page_row = nullptr;
  wxButton* start_button = nullptr;
  wxButton* project_button = nullptr;
  wxButton* settings_button = nullptr;
  wxButton* interface_button = nullptr;
  wxButton* language_button = nullptr;
  wxButton* about_button = nullptr;
  wxButton* updates_button = nullptr;
  wxCheckBox* two_panels_check = nullptr;
  wxNotebook* main_notebook = nullptr;
  wxSplitterWindow* main_splitter = nullptr;
  wxPanel* data_panel = nullptr;
  // The results page: the right pane of main_splitter, or the notebook's
  // "Results" page in the two-panel layout.
  t_results_page* results_panel = nullptr;
  std::unique_ptr<t_results_page_host> results_host;
  wxSplitterWindow* parts_stock_splitter = nullptr;
  wxPanel* parts_panel = nullptr;
  wxPanel* stock_panel = nullptr;
  wxStaticText* parts_title = nullptr;
  wxStaticText* stock_title = nullptr;
  wxStaticText* parts_file_label = nullptr;
  wxBoxSizer* parts_header_sizer = nullptr;
  wxBoxSizer* stock_header_sizer = nullptr;
  wxBoxSizer* stock_toolbar_column = nullptr;
  // The parts and stock tables; what they ask of the window goes through
  // grid_host (main_window_grids.cpp).
  t_parts_grid* parts_grid = nullptr;
  t_stock_grid* stock_grid = nullptr;
  std::unique_ptr<t_grid_host> grid_host;
  int context_menu_row = -1;  // row of the last right click in either table

  // Parts toolbar.
  wxBoxSizer* parts_toolbar_row1 = nullptr;
  wxBoxSizer* parts_toolbar_row2 = nullptr;
  wxButton* open_parts_button = nullptr;
  wxButton* import_parts_button = nullptr;
  wxButton* save_parts_button = nullptr;
  wxButton* clear_parts_button = nullptr;
  wxButton* print_parts_button = nullptr;
  wxButton* export_parts_button = nullptr;
  wxButton* labels_button = nullptr;
  wxButton* sort_parts_button = nullptr;
  wxButton* parts_columns_button = nullptr;
  wxButton* additional_button = nullptr;
  // Stock toolbar.
  wxBoxSizer* stock_toolbar_row = nullptr;
  wxButton* clear_stock_button = nullptr;
  wxButton* print_stock_button = nullptr;
  wxButton* export_stock_button = nullptr;
  wxButton* stock_columns_button = nullptr;
  // The results page's controls, owned by results_panel (children of it).
  wxPanel* results_toolbar_panel = nullptr;
  wxBoxSizer* results_toolbar_row = nullptr;
  wxButton* accept_button = nullptr;
  wxButton* save_image_button = nullptr;
  wxButton* save_tabular_button = nullptr;
  wxButton* save_dxf_button = nullptr;
  wxButton* print_results_button = nullptr;
  wxButton* statistics_button = nullptr;
  wxButton* xy_button = nullptr;
  wxPanel* display_options_panel = nullptr;
  wxBoxSizer* display_options_sizer = nullptr;
  wxCheckBox* show_sizes_check = nullptr;
  wxCheckBox* show_waste_check = nullptr;
  wxCheckBox* show_label_check = nullptr;
  wxCheckBox* show_customer_check = nullptr;
  wxCheckBox* show_color_check = nullptr;
  wxButton* centering_button = nullptr;
  wxCheckBox* manual_arrange_check = nullptr;
  wxScrolledWindow* results_strip = nullptr;
  wxBoxSizer* results_list_sizer = nullptr;
  t_sheet_view_panel* results_drawing_panel = nullptr;
  wxPanel* coordinates_panel = nullptr;
  wxStaticText* coordinates_label = nullptr;
  wxMenu* delete_piece_menu = nullptr;
  wxMenu* insert_piece_menu = nullptr;
  wxMenu* delete_cut_menu = nullptr;
  wxMenu* change_direction_menu = nullptr;

  // ---- Owned objects that are not child windows ---------------------------
  std::unique_ptr<wxMenu> parts_context_menu, stock_context_menu;
  std::unique_ptr<wxMenu> parts_columns_menu, stock_columns_menu, additional_menu;
  std::unique_ptr<wxImageList> page_images;
  // Made on first use: a file chooser is costly to build.
  std::unique_ptr<wxFileDialog> save_parts_dialog;
  wxTimer run_timer;
  // The project's run on the run worker, started by Start and watched by the
  // run timer.
  t_run_coordinator run_coordinator;

  // ---- State ---------------------------------------------------------------------
  bool sash_positions_applied = false;
  bool parts_modified = false;  // the parts hold changes not saved to a file
  // The stock table was refilled by a window command and must reach the
  // stock file; the user's own edits are marked by the table itself.
  bool stock_modified = false;
  std::string parts_file_path;      // UTF-8; empty when the parts belong to no file
  std::vector<int> unplaced_parts;  // marked in the parts list after the last run

private:
  void create_main_layout();
  void create_parts_and_stock_panels();
  void create_results_panel();
  void create_start_page();
  void create_grids();
  void create_parts_toolbar();
  void create_parts_columns_menu();
  void create_parts_additional_menu();
  void create_stock_toolbar();
  void create_stock_columns_menu();

  void set_parts_panel_texts();
  void set_parts_columns_menu_texts();
  void set_stock_panel_texts();
  void set_stock_columns_menu_texts();
  void set_start_page_texts();
  void set_results_toolbar_texts() { results_panel->set_results_toolbar_texts(); }
  void set_results_view_texts() { results_panel->set_results_view_texts(); }
};

// The main frame of the running program; null before start-up made it and
// after it was destroyed.
extern t_main_ktro_window* the_main_window;
