#pragma once
// The statistics window: the statistics of the current result in seven
// read-only tables, one per page of a notebook (the sheets and the parts
// used, the cuts of every layout, the reusable remainders, the disposed
// scrap, the totals per material and the overall figures, each titled with
// what it measures: areas of sheets, lengths of bars). Every
// showing rebuilds its texts and tables from the project (the headless
// tables of statistics/statistics_tables.h) and the column widths from the
// interface layout; only save_column_widths, which the caller runs after
// OK, writes the widths back. Save writes chosen tables to a CSV file, Print
// previews the shown table; a right click on a Cuts cell offers to copy that
// one cell.
//
// Everything here runs on the GUI thread; the project's results are only
// read, while no run goes on.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include <array>
#include <memory>
#include <string>

#include "statistics/statistics_tables.h"

struct t_project_document;
struct t_interface_layout;
class t_print_statistics_options_window;

// The Copy item of the Cuts table's pop-up menu.
inline constexpr int id_statistics_copy = 2001;

class t_statistics_ktro_window : public wxDialog {
public:
  // `project` must outlive the window (or be replaced through use_project).
  t_statistics_ktro_window(wxWindow* parent, const t_project_document& project, const wxString& title,
                           const wxPoint& position, const wxSize& size, const wxIcon& icon);
  ~t_statistics_ktro_window() override;

  void use_project(const t_project_document& project) { project_ = &project; }

  // What every showing does, in this order (OnShow runs it).
  void set_labels();
  void set_fonts();
  void clear_tables();
  void fill_tables();
  void restore_column_widths(t_interface_layout& layout);
  void apply_parts_column_visibility();
  void apply_stock_column_visibility();
  void rebuild();

  // The row-label width and column widths of the seven tables into their
  // width lists (a hidden column gives 0).
  void save_column_widths(t_interface_layout& layout) const;
  // The tables the options choose, as shown, into the file at `path`
  // (UTF-8, saved whole or not at all); false with the reason in `error`
  // when it could not be written.
  bool write_statistics_csv(const std::string& path, char separator, std::string* error = nullptr) const;

  void OnShow(wxShowEvent& event);
  void OnSize(wxSizeEvent& event);
  // The options dialog (kept in the interface settings), a file dialog,
  // then the file; a file that cannot be written is reported.
  void OnSaveClicked(wxCommandEvent& event);
  // The print preview of the shown page's table, titled with the page's
  // title; a table without rows shows nothing.
  void OnPrintClicked(wxCommandEvent& event);
  void OnCopyClicked(wxCommandEvent& event);
  void OnCutsColumnSize(wxGridSizeEvent& event);
  void OnCutsCellRightClick(wxGridEvent& event);

  // The grid of a table.
  wxGrid* grid(t_statistics_table table) const;

  wxButton* save_button = nullptr;
  wxButton* print_button = nullptr;
  wxMenu* cuts_context_menu = nullptr;  // owned
  wxNotebook* notebook = nullptr;
  wxGrid* utilized_parts_grid = nullptr;
  wxGrid* utilized_stock_grid = nullptr;
  wxGrid* cuts_grid = nullptr;
  wxGrid* reused_waste_grid = nullptr;
  wxGrid* garbage_waste_grid = nullptr;
  wxGrid* materials_grid = nullptr;
  wxGrid* misc_grid = nullptr;

  // The cell of the last right click on the Cuts table; -1 before any.
  int clicked_row = -1;
  int clicked_column = -1;

  // Created on the first Save, kept with the window.
  t_print_statistics_options_window* options_dialog = nullptr;

private:
  const t_project_document* project_;
  int materials_bar_titles_row_ = -1;  // the Materials row of the bars' titles; -1 none
  wxIcon icon_;
};
