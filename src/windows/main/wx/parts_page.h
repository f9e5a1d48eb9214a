#pragma once
// The parts page of the main window: the parts title, the two rows of the
// parts toolbar, the label of the parts' file, the parts table with its
// context menu, and the Columns and Additional menus; with the commands
// that act on them and the parts' file (the file whose parts the table
// shows, and whether the table holds changes not saved to it).
//
// What the page needs of the window around it, it asks of its host, so the
// page can be driven without the main window. It reads and writes the
// settings (`the_settings`): the parts columns' widths, visibility and
// order, the import mapping and the label layout.
//
// Everything here runs on the GUI thread.

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "grids/wx/table_grids.h"

struct t_project_document;
class t_adhesive_labels_window;
class t_export_parts_csv_options_window;
class t_import_data_window;
class t_sort_options_dialog;

class t_parts_page_host {
public:
  virtual ~t_parts_page_host() = default;
  // The project whose parts list the table shows and edits.
  virtual t_project_document& parts_project() = 0;
  // True while a run goes on: the parts are not edited then.
  virtual bool parts_run_in_progress() const = 0;
  // A command or an edit changed the parts: the results made from them are
  // dropped (the results page empty, nothing to accept).
  virtual void parts_results_dropped() = 0;
  // Pieces of the held results took a new colour: the shown sheet redrawn.
  virtual void parts_pieces_recoloured() {}
};

class t_parts_page : public wxPanel, private t_grid_host {
public:
  // Builds the page in `parent`; `host` must outlive it.
  t_parts_page(wxWindow* parent, t_parts_page_host& host);

  // ---- The table -----------------------------------------------------------------------
  // The table emptied and filled from the project's parts list.
  void fill_from_project();
  // Column widths and visibility from the settings, and the widths back.
  void restore_columns();
  void store_columns();
  // The least height that keeps the title, the toolbar, the file's name
  // and three rows of the table in view when the page is `width` pixels
  // wide.
  int least_height(int width) const;
  // The least width that keeps each toolbar row within two lines.
  int least_width() const;
  // Marks the parts whose pieces were not all placed (positions in the
  // parts list); an empty list clears the marks.
  void mark_unplaced_parts(const std::vector<int>& positions);
  // A piece put on a sheet by hand added the part at this position of the
  // parts list, or raised its quantity: the table shows it.
  void show_inserted_part(int position);

  // ---- The parts' file --------------------------------------------------------------------
  // The Save button enabled exactly when the parts are modified.
  void update_parts_save_button();
  // The file whose parts the table now shows (Load, project Open, the
  // command line, and "" for parts of no file): the parts' file, with
  // nothing changed since.
  void make_parts_file_current(const std::string& path);
  // parts_file_path on the title's tooltip and the file label.
  void show_parts_file();
  // The parts list changed under the table (a hand edit of a sheet): the
  // parts are marked modified.
  void mark_parts_modified();
  // Saves the parts to parts_file_path, asking for a name when there is
  // none. True when they were written; false when the user cancelled the
  // file dialog or the file could not be written (then the user was told,
  // and the parts stay marked modified).
  bool save_parts();
  bool save_parts_to_current_file();
  // Asks for a file name (the default name preset) and saves the parts
  // there; on success that file is the current one. False when the user
  // cancelled or the file could not be written (the user was told, and the
  // current file and the modified mark stay as they were).
  bool save_parts_as();
  // Asks "Do you want to save the parts?" when they are modified. False when
  // the caller must stop: the user cancelled, or chose to save and the save
  // did not happen.
  bool ask_to_save_parts();

  // ---- Parts toolbar (parts_toolbar_commands.cpp) --------------------------------------
  // Open (open_parts_button), New (clear_parts_button), Save, Sort, Print
  // (the table as shown, titled "PIECES"), the Additional button and its
  // items Open+Append, Save as and Append more rows. Whatever replaces or
  // empties the parts asks about unsaved parts first and stops unless they
  // were saved or the user let them go; a file that cannot be read is
  // reported and changes nothing.
  void on_load_parts_button_clicked(wxCommandEvent& event);
  void on_new_parts_button_clicked(wxCommandEvent& event);
  void on_save_parts_button_clicked(wxCommandEvent& event);
  void on_sort_parts_button_clicked(wxCommandEvent& event);
  void on_print_parts_button_clicked(wxCommandEvent& event);
  void on_parts_additional_button_clicked(wxCommandEvent& event);
  void on_append_parts_clicked(wxCommandEvent& event);
  void on_save_parts_as_clicked(wxCommandEvent& event);
  void on_append_more_rows_clicked(wxCommandEvent& event);
  // The Columns button: pops up the Columns menu
  // (on_parts_columns_button_clicked).
  void on_columns_button(wxCommandEvent& event);
  // Export (parts_export.cpp): the options, the file (".csv" added to a
  // name without an extension), then the table, checked first, written
  // there. A file that cannot be written is reported with its path. Neither
  // the modified mark nor the parts' file nor the results change.
  void on_export_parts_button_clicked(wxCommandEvent& event);
  // Import (parts_import.cpp): asks about unsaved parts, then for a
  // delimited text file, then shows the import dialog over the table read
  // from it (separators, rows, the columns' fields). After OK the mapping
  // is kept in the settings and the marked rows replace the parts, which
  // belong to no file until saved. A file that gives no part, or a refused
  // row, leaves the parts as they were (the user is told).
  void on_import_parts_button_clicked(wxCommandEvent& event);
  // Label (parts_labels.cpp): the table checked and read, the labels window
  // preset from the settings' label layout, then the labels printed or
  // previewed with the layout chosen there (kept in the settings).
  void on_adhesive_labels_clicked(wxCommandEvent& event);

  // ---- Menus ---------------------------------------------------------------------------
  // The context menu's Delete row, Copy, Paste and Shape, told apart by the
  // menu id: on_delete_parts_row_clicked, on_copy_parts_clicked,
  // on_paste_parts_clicked and edit_part_shape.
  void on_grid_menu(wxCommandEvent& event);
  // The shape editor on the part of this table row (parts_shape.cpp): it
  // opens with the part's outline and holes; after OK the document's
  // largest closed contour becomes the part's outline, the closed contours
  // inside it its holes, and Length and Width the outline's extents; the
  // results are dropped and the parts marked modified. A document without a
  // closed contour, or Cancel, leaves the part as it was. An empty row takes
  // a new part of quantity 1.
  void edit_part_shape(int row);
  // The nine Columns-menu items, told apart by the menu id; each flips its
  // column's flag and shows or hides the column:
  // on_parts_column_length_toggled, on_parts_column_width_toggled,
  // on_parts_column_quantity_toggled, on_parts_column_material_toggled,
  // on_parts_column_grain_toggled, on_parts_column_label_toggled,
  // on_parts_column_customer_toggled, on_parts_column_color_toggled,
  // on_parts_column_use_it_toggled.
  void on_columns_menu(wxCommandEvent& event);
  // The Columns menu's ticks from the settings' flags.
  void check_columns_menu();

  // Every text of the page from the message table as it is now.
  void set_texts();

  // ---- Controls (children of the page) --------------------------------------------------
  wxStaticText* parts_title = nullptr;
  wxStaticText* parts_file_label = nullptr;
  wxBoxSizer* parts_header_sizer = nullptr;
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
  t_parts_grid* parts_grid = nullptr;

  // ---- Owned objects that are not child windows -------------------------------------
  std::unique_ptr<wxMenu> parts_context_menu, parts_columns_menu, additional_menu;
  // Made on first use and kept: a file chooser is costly to build. The
  // dialogs are children of the top window.
  std::unique_ptr<wxFileDialog> load_parts_dialog, save_parts_dialog, export_parts_dialog, import_parts_dialog;
  t_sort_options_dialog* sort_options_dialog = nullptr;
  t_export_parts_csv_options_window* export_parts_csv_options_dialog = nullptr;
  t_import_data_window* import_data_dialog = nullptr;
  t_adhesive_labels_window* adhesive_labels_dialog = nullptr;

  // ---- State -------------------------------------------------------------------------------
  int context_menu_row = -1;        // row of the last right click in the table
  bool parts_modified = false;      // the parts hold changes not saved to a file
  std::string parts_file_path;      // UTF-8; empty when the parts belong to no file
  std::vector<int> unplaced_parts;  // marked in the parts list after the last run

private:
  // The chooser of Open and Open+Append, made on first use.
  wxFileDialog& parts_load_dialog();
  // The parts changed by a command: results dropped, the parts marked
  // modified.
  void parts_changed_by_command();

  // t_grid_host, for the parts table.
  t_project_document& grid_project() override;
  void grid_dropped_results() override;
  void grid_parts_modified() override;
  void grid_context_menu(wxGrid& grid, int row) override;
  void grid_pieces_recoloured() override;

  t_parts_page_host& host_;
};
