#pragma once
// The stock page of the main window: the stock title, the stock toolbar
// (Clear, Print, Export, Columns), the stock table with its context menu
// and Columns menu, and the stock file the table is kept in between runs.
//
// What the page needs of the window around it, it asks of its host, so the
// page can be driven without the main window. It reads and writes the
// interface layout of the settings (`the_settings`): the stock columns'
// widths and visibility.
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
class t_export_stock_csv_options_window;

// A file a save could not write, and the writer's reason (the system's
// error text; empty when the file was not tried).
struct t_unwritten_file {
  std::string path;
  std::string reason;
};

class t_stock_page_host {
public:
  virtual ~t_stock_page_host() = default;
  // The project whose stock list the table shows and edits.
  virtual t_project_document& stock_project() = 0;
  // A command or an edit changed the stock: the results made from it are
  // dropped (the results page empty, nothing to accept).
  virtual void stock_results_dropped() = 0;
  // The stock file, and the folder of its dated copies.
  virtual std::string stock_file_path() const = 0;
  virtual std::string stock_backup_folder() const = 0;
};

class t_stock_page : public wxPanel, private t_grid_host {
public:
  // Builds the page in `parent`; `host` must outlive it.
  t_stock_page(wxWindow* parent, t_stock_page_host& host);

  // ---- The table -----------------------------------------------------------------------
  // The table emptied and filled from the project's stock list.
  void fill_from_project();
  // Column widths and visibility from the settings, and the widths back.
  void restore_columns();
  void store_columns();
  // The least height that keeps the title, the toolbar and the table's
  // first row in view when the page is `width` pixels wide.
  int least_height(int width) const;
  // The least width that keeps each toolbar row within two lines.
  int least_width() const;

  // ---- The stock file (stock_file.cpp) ----------------------------------------------
  // Reads the stock table into the project's stock list when it was changed
  // (and clears the marks), writes the list to the stock file when it
  // differs from what was last loaded or saved, and writes the dated copy
  // "stock_Y_M_D_h_m_s.xml" into the backup folder. A table that does not
  // pass its check (the bad cell is pointed at) writes nothing. Returns the
  // files that were not written, the stock file first; empty when all were.
  // While the user's edits have not reached the stock file, the table stays
  // marked.
  std::vector<t_unwritten_file> save_used_stock_file();
  // The stock list as a command put it into the table goes to the stock
  // file as it is (with what the table does not show: trims, shapes); a
  // file that could not be written is reported.
  void save_stock_list_as_shown();

  // ---- Stock toolbar (stock_toolbar_commands.cpp) -------------------------------------
  // Clear (after the user's yes), Print (the table as shown, titled
  // "STOCK") and Export (delimited text: the options, the
  // file with ".csv" added to a name without an extension, then the table,
  // checked first, written there; a file that cannot be written is
  // reported with its path; the marks and the results stay as they were).
  void on_clear_stock_button_clicked(wxCommandEvent& event);
  void on_print_stock_button_clicked(wxCommandEvent& event);
  void on_export_stock_button_clicked(wxCommandEvent& event);
  // The Columns button: pops up the Columns menu
  // (on_stock_columns_button_clicked).
  void on_columns_button(wxCommandEvent& event);

  // ---- Menus ---------------------------------------------------------------------------
  // The context menu's Delete row, Copy and Paste, told apart by the menu
  // id: on_stock_delete_row_clicked, on_stock_copy_clicked,
  // on_stock_paste_clicked.
  void on_grid_menu(wxCommandEvent& event);
  // The nine Columns-menu items, told apart by the menu id; each flips its
  // column's flag and shows or hides the column:
  // on_stock_column_length_toggled, on_stock_column_width_toggled,
  // on_stock_column_quantity_toggled, on_stock_column_material_toggled,
  // on_stock_column_grain_toggled, on_stock_column_label_toggled,
  // on_stock_column_price_toggled, on_stock_column_priority_toggled,
  // on_stock_column_use_it_toggled.
  void on_columns_menu(wxCommandEvent& event);
  // The Columns menu's ticks from the settings' flags.
  void check_columns_menu();

  // Every text of the page from the message table as it is now.
  void set_texts();

  // ---- Controls (children of the page) --------------------------------------------------
  wxStaticText* stock_title = nullptr;
  wxBoxSizer* stock_header_sizer = nullptr;
  wxBoxSizer* stock_toolbar_column = nullptr;
  wxBoxSizer* stock_toolbar_row = nullptr;
  wxButton* clear_stock_button = nullptr;
  wxButton* print_stock_button = nullptr;
  wxButton* export_stock_button = nullptr;
  wxButton* stock_columns_button = nullptr;
  t_stock_grid* stock_grid = nullptr;

  // ---- Owned objects that are not child windows -------------------------------------
  std::unique_ptr<wxMenu> stock_context_menu, stock_columns_menu;
  // Made on first use and kept for the run, so the separators chosen stay
  // chosen (the options dialog is a child of the top window).
  t_export_stock_csv_options_window* export_stock_csv_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> export_stock_dialog;

  // ---- State -------------------------------------------------------------------------------
  int context_menu_row = -1;  // row of the last right click in the table
  // The table was refilled by a window command and must reach the stock
  // file; the user's own edits are marked by the table itself.
  bool stock_modified = false;

private:
  // t_grid_host, for the stock table.
  t_project_document& grid_project() override;
  void grid_dropped_results() override;
  void grid_parts_modified() override {}
  void grid_context_menu(wxGrid& grid, int row) override;
  void grid_pieces_recoloured() override {}

  t_stock_page_host& host_;
};
