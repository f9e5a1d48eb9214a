#pragma once
// The parts table and the stock table as toolkit grids: nine columns found
// through the settings' column maps, the row rules of grids/ over the grid's
// own table (grid_row_table.h), the user's edits checked as they are made,
// copy and paste, the Columns menus' show and hide, and the stored widths.
//
// What a grid needs of the window around it (the project, dropping the
// results, the Save button, the context menu, redrawing the shown sheet)
// it asks of its host, so the grids can be driven in tests without the main
// window. Messages go through the message reporter. GUI thread only.

#include "grids/cell_table.h"
#include "grids/grid_columns.h"
#include "grids/grid_validation.h"
#include "grids/wx/grid_row_table.h"
#include "settings/column_maps.h"
#include "settings/interface_layout.h"

#include <wx/grid.h>

#include <optional>
#include <span>

struct t_project_document;
struct t_parts_list;
struct t_stock_list;

class t_grid_host {
public:
  virtual ~t_grid_host() = default;
  // The project the tables belong to (its fraction step, precision and
  // results).
  virtual t_project_document& grid_project() = 0;
  // An edit changed what would be optimised: drop the results.
  virtual void grid_dropped_results() = 0;
  // The parts table's modified flag changed (the Save button follows it).
  virtual void grid_parts_modified() = 0;
  // A right click on a row of the grid: show the grid's context menu.
  virtual void grid_context_menu(wxGrid& grid, int row) = 0;
  // Pieces of the held results took a new colour: redraw the shown sheet.
  virtual void grid_pieces_recoloured() = 0;
};

// What the two tables share. The grid owns its table.
class t_table_grid : public wxGrid {
public:
  t_table_grid(wxWindow* parent, t_grid_host& host, wxWindowID id = wxID_ANY);

  // The cells as the row rules see them (valid after setup_grid).
  t_cell_table& cells() { return *table_; }
  const t_cell_table& cells() const { return *table_; }

  // Makes the table (50 rows, always nine columns, whatever the settings
  // file's width count), the column editors, the fonts; ticks every row.
  void setup_grid();
  // The nine titles from the message table (after a change of language);
  // a column too narrow for its new title is widened.
  void set_column_labels();
  // Empties every row (rows, widths and hidden columns stay).
  void clear_grid();
  // The grid font of the settings for the cells (and the labels), and rows
  // as high as it needs (also after the user chose another font).
  void use_grid_font(bool labels_too);

  // ---- Widths and visibility ---------------------------------------------------
  // Row-label width and column widths from the stored list; entries below
  // 25 are raised in the list, and the grid leaves a column whose width is
  // below its minimum (30) as it is. A shown column stays wide enough for
  // its title.
  void restore_column_widths(std::span<int> stored);
  // The current widths (0 for a hidden column) into the list.
  void store_column_widths(std::span<int> stored) const;
  void show_column(int column, bool shown);

  // ---- Checks and clipboard ------------------------------------------------------
  // The whole-table check; a bad cell is reported ("Invalid number: ...")
  // and selected and scrolled into view without moving the cursor.
  bool validate_cells();
  // The selected cells as tab-separated text, put on the clipboard as it
  // is (no detour through the locale's multibyte form).
  void copy_selection_to_clipboard();
  // Pastes the clipboard's text at the cursor, appending rows as needed
  // (ticked), then checks the table. A paste is an edit: the results are
  // dropped and the table marked modified. False when the clipboard held no
  // text.
  bool paste_from_clipboard();
  // Deletes one row with its record; an edit like a paste.
  void delete_row(int row);
  // The Delete key: empties the selected cells of the shown columns (the
  // cursor's cell when nothing is selected), as a spreadsheet does; check
  // boxes and colours stay. An edit when a cell changed.
  void clear_selected_cells();
  // Widens the row-label column to show the last row's number whole; never
  // narrows it.
  void fit_row_labels();
  // Appends this many empty rows at the end, each ticked "Use it". Not an
  // edit: no part is in them yet.
  void append_ticked_rows(int count);

  // ---- Event handlers (bound at construction) ---------------------------------------
  void on_left_click(wxGridEvent& event);
  void on_right_click(wxGridEvent& event);
  void on_cell_changing(wxGridEvent& event);
  void on_cell_changed(wxGridEvent& event);
  void on_key_down(wxKeyEvent& event);

protected:
  virtual t_row_columns row_rule_columns() const = 0;
  virtual std::array<t_grid_column, k_grid_columns> column_set() const = 0;
  virtual std::optional<t_grid_problem> check_cells() = 0;
  // Why a cell the user typed is refused (typed_*_cell_problem), or nullopt.
  virtual std::optional<std::string> typed_problem(std::wstring_view text, int column) const = 0;
  virtual void left_click(int row, int column) = 0;
  // An edit the user made: the results are dropped, and the table marked.
  virtual void edited();
  // One new last row, ticked, sized like the others.
  void append_ticked_row();
  void report(const std::optional<t_grid_problem>& problem);
  int fraction_step() const;
  double smallest_dimension() const;

  t_grid_host& host_;
  t_grid_row_table* table_ = nullptr;  // owned by the grid
  wxArrayString grain_choices;
};

class t_parts_grid : public t_table_grid {
public:
  t_parts_grid(wxWindow* parent, t_grid_host& host, wxWindowID id = wxID_ANY);

  bool modified = false;  // the parts differ from what was last saved or loaded

  // ---- Transfer (grids/record_rows.h) --------------------------------------------
  void grid_to_parts_list(t_parts_list& list) const;
  // The table is checked first: false (the bad cell reported, the list
  // untouched) when it does not pass. What a run and a save use.
  bool checked_grid_to_parts_list(t_parts_list& list);
  // In one batch; rows take the grid font's height.
  void parts_list_to_grid(const t_parts_list& list);
  int append_part_row(const t_part& part);
  void append_parts_list(const t_parts_list& list);
  // Checks first (a bad cell is reported and nothing is sorted), then sorts
  // by the column (Length, Width, Quantity, Label, Customer or Material show
  // the sort indicator) and rewrites the table. True when it was rewritten.
  bool sort_parts(int column, bool ascending);
  void mark_unplaced_parts();
  void grey_rows_not_in_use();
  // A part's colour: the colour dialog; on OK the row's colour cell and
  // every piece of that part in the results take it.
  void choose_row_colour(int row);

  const t_parts_column_map& columns() const;
  bool validate_parts_grid() { return validate_cells(); }

protected:
  t_row_columns row_rule_columns() const override;
  std::array<t_grid_column, k_grid_columns> column_set() const override;
  std::optional<t_grid_problem> check_cells() override;
  std::optional<std::string> typed_problem(std::wstring_view text, int column) const override;
  void left_click(int row, int column) override;
  void edited() override;
};

class t_stock_grid : public t_table_grid {
public:
  t_stock_grid(wxWindow* parent, t_grid_host& host, wxWindowID id = wxID_ANY);

  // The user changed the table since it was last read into the stock list
  // (a typed cell, a "Use it" toggle, a paste, a deleted row): the stock
  // file must be written from the table. Whoever reads the table into the
  // list clears it.
  bool modified = false;

  void grid_to_stock_list(t_stock_list& list) const;
  bool checked_grid_to_stock_list(t_stock_list& list);
  void stock_list_to_grid(const t_stock_list& list);
  int append_stock_row(const t_stock& entry);
  void append_stock_list(const t_stock_list& list);

  const t_stock_column_map& columns() const;
  bool validate_stock_grid() { return validate_cells(); }

protected:
  t_row_columns row_rule_columns() const override;
  std::array<t_grid_column, k_grid_columns> column_set() const override;
  std::optional<t_grid_problem> check_cells() override;
  std::optional<std::string> typed_problem(std::wstring_view text, int column) const override;
  void left_click(int row, int column) override;
  void edited() override;
};

// Widens every shown column of the grid whose title does not fit it (a
// language's word longer than the English one, a larger title font); never
// narrows one. Every table of titled columns calls it after its titles or
// widths change.
void fit_column_titles(wxGrid& grid);
// The same for the row titles: the row-label column is widened until the
// widest row title fits it; never narrowed.
void fit_row_titles(wxGrid& grid);

// Hides or shows every column of the grid by its flag in the layout.
void apply_column_visibility(t_parts_grid& grid, const t_interface_layout& layout);
void apply_column_visibility(t_stock_grid& grid, const t_interface_layout& layout);
// One Columns-menu item: flips the flag and shows or hides its column.
// `item` is the position in parts_column_flags() / stock_column_flags().
void toggle_parts_column(t_parts_grid& grid, t_interface_layout& layout, int item);
void toggle_stock_column(t_stock_grid& grid, t_interface_layout& layout, int item);
