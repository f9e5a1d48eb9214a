#pragma once
// The dialog through which parts are imported from a delimited text file.
// The file is read by the import core (project/parts_import.h) with the list
// separator the user picks; the dialog previews that table with a check box
// per row, lets the user map columns onto part fields through a menu on the
// column headers, and on OK has the core check the ticked rows under the
// decimal separator the user picks and turn them into parts, in one pass.
// After OK the caller takes those parts, the titles and the separators.
//
// The caller sets the file path and calls set_columns before every showing;
// every showing reads the file afresh and ticks every row. A new list
// separator reads the file again; a new decimal separator only changes how
// the cells are read, so the rows and their ticks stay. Between showings the
// dialog keeps its separators.

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/wx/list_view_data.h"
#include "project/import_data_check.h"
#include "project/part.h"
#include "project/parts_import.h"
#include "project/text_table.h"
#include "settings/column_titles.h"

// Ids of the mapping menu: "no field", then one per field.
enum : int { id_import_no_field = 1140, id_import_first_field = 1141, id_import_last_field = 1399 };

class t_import_data_window : public wxDialog {
public:
  t_import_data_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                       const wxIcon& icon);

  // The file to read (UTF-8).
  void set_file_path(const std::string& path) { file_path = path; }
  // The list separator (';', ',', ' ' or tab) and decimal separator ('.' or
  // ',') chosen.
  void get_separators(char& list_separator, char& decimal_separator) const;
  // One byte per table row, in table order, not 0 for a ticked row.
  const char* get_row_checks() const { return preview_list->check_flags(); }
  // The fields to offer and a copy of the titles to start from; builds the
  // mapping menu. The preview follows at the next showing.
  void set_columns(const t_import_field_list* import_fields, const t_column_titles* start_titles);
  // Checks the ticked rows and reads them into `parts` (parts_ready set); on
  // a fault tells the user, selects and shows the row, and returns false.
  bool parse_import_data();
  // Reads the file again with the chosen list separator and rebuilds the
  // preview (every row ticked). A file that cannot be read, or breaks the
  // reading rules, leaves the preview empty and is reported.
  void reload_file();
  // Every visible text in the current language; run at every showing.
  void set_texts();
  // The 1-based line of the file where table row r starts; 0 when unknown.
  std::uint32_t row_line(std::uint32_t row) const;

  // Pops the mapping menu up over column c of the preview (0 is "#", where
  // nothing opens); the menu entry of the column's field is ticked first.
  void open_column_menu(int column);
  // Maps the clicked column onto the field of menu id m.
  void apply_column_menu(int id);

  void on_show(wxShowEvent& event);
  void on_separator_changed(wxCommandEvent& event);
  void on_column_click(wxListEvent& event);
  void on_column_menu(wxCommandEvent& event);
  void on_ok(wxCommandEvent& event);

  // How the mapping menu is popped up; tests replace it, since a real
  // pop-up waits for the user.
  std::function<void(wxMenu&)> pop_up_menu;

  int clicked_column = -1;
  wxStaticText* preview_label = nullptr;
  t_list_view_data_with_checkboxes* preview_list = nullptr;
  wxRadioBox* list_separator_box = nullptr;
  wxRadioBox* decimal_separator_box = nullptr;
  std::unique_ptr<wxMenu> mapping_menu;
  const t_import_field_list* fields = nullptr;
  t_import_table file;  // the file as the core read it
  t_text_table& table = file.table;
  t_column_titles titles;
  std::string file_path;
  // The parts of the ticked rows, as the last passed check read them; only
  // valid while parts_ready is set (cleared whenever the table is read).
  t_parts_list parts;
  bool parts_ready = false;
};
