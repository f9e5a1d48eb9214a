// The parts page: its title, toolbar and file label over the parts table,
// the table's context and Columns menus, the columns kept in the settings,
// and the parts' file with the saving of the parts.
#include "windows/main/wx/parts_page.h"

#include <wx/wrapsizer.h>

#include "messages/message_reporter.h"
#include "grids/column_layout.h"
#include "grids/grid_columns.h"
#include "grids/record_rows.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/project_parts_file.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/page_room.h"
#include "windows/main/wx/part_shape_cell.h"
#include "windows/main/wx/table_commands.h"

t_parts_page::t_parts_page(wxWindow* parent, t_parts_page_host& host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), host_(host)
{
  // The texts given here hold until set_texts puts in those of the message table.
  parts_title = new wxStaticText(this, wxID_ANY, "Parts");
  parts_title->SetFont(parts_title->GetFont().Bold());
  parts_title->SetToolTip(wxString());
  // The rows wrap onto another line where a language's words are too long
  // for the pane, instead of squeezing the buttons over each other.
  parts_toolbar_row1 = new wxWrapSizer(wxHORIZONTAL);
  parts_toolbar_row2 = new wxWrapSizer(wxHORIZONTAL);
  wxSizer* const rows[] = {parts_toolbar_row1, parts_toolbar_row2};
  // The buttons have to exist before the constructor's last call, which goes through
  // save_parts_button.
  create_buttons(*this, this, parts_toolbar_buttons(), rows, wxBU_EXACTFIT, 16);
  parts_columns_menu = std::make_unique<wxMenu>();
  create_columns_menu(*this, *parts_columns_menu, parts_columns_items());
  additional_menu = std::make_unique<wxMenu>();
  create_menu(*this, *additional_menu, additional_menu_rows());
  parts_file_label = new wxStaticText(this, wxID_ANY, " ");

  parts_header_sizer = new wxBoxSizer(wxHORIZONTAL);
  // This gap of 15 is repeated in least_width and least_height; change the three together, or the
  // least sizes no longer fit the header.
  parts_header_sizer->Add(parts_title, 0, wxRIGHT, 15);
  auto* parts_toolbar_column = new wxBoxSizer(wxVERTICAL);
  parts_toolbar_column->Add(parts_toolbar_row1, 0, wxEXPAND);
  parts_toolbar_column->Add(parts_toolbar_row2, 0, wxEXPAND);
  parts_toolbar_column->Add(parts_file_label, 0, wxEXPAND);
  parts_header_sizer->Add(parts_toolbar_column, 1, 0);

  // The page is passed twice: as the parent window, which deletes the grid with its children, and
  // as the t_grid_host that the grid_ methods below implement.
  parts_grid = new t_parts_grid(this, *this);
  parts_grid->setup_grid();
  show_part_shapes(*parts_grid);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(parts_header_sizer, 0, wxEXPAND, 0);
  // Proportion 1 gives the table all the height the header leaves; the header keeps its own.
  sizer->Add(parts_grid, 1, wxEXPAND | wxALL, 0);
  SetSizer(sizer);

  parts_context_menu = std::make_unique<wxMenu>();
  create_menu(*this, *parts_context_menu, parts_context_menu_rows());
  update_parts_save_button();
}

// ---- The table ----------------------------------------------------------------------------

void t_parts_page::fill_from_project()
{
  parts_grid->clear_grid();
  parts_grid->parts_list_to_grid(host_.parts_project().parts);
}

int t_parts_page::least_width() const
{
  wxSizer* const rows[] = {parts_toolbar_row1, parts_toolbar_row2};
  return page_least_width({parts_title, 15, rows, parts_file_label});
}

int t_parts_page::least_height(int width) const
{
  wxSizer* const rows[] = {parts_toolbar_row1, parts_toolbar_row2};
  // The header holds a span over the local array, which is enough because it is used up within
  // this call. The 3 is the number of table rows kept in view.
  return page_least_height({parts_title, 15, rows, parts_file_label}, *parts_grid, 3, width);
}

void t_parts_page::restore_columns()
{
  t_interface_layout& l = *the_settings->interface_layout;
  parts_grid->restore_column_widths(l.PartsColsWidth.in_use());
  apply_column_visibility(*parts_grid, l);
}

// Widths alone are written back: a column's visibility flag is already changed in the settings'
// layout when its menu item is chosen.
void t_parts_page::store_columns()
{
  parts_grid->store_column_widths(the_settings->interface_layout->PartsColsWidth.in_use());
}

// The grey state of the rows is renewed on each call, before any marks are set, so marks of an
// earlier run do not linger when the new list is empty.
void t_parts_page::mark_unplaced_parts(const std::vector<int>& positions)
{
  unplaced_parts = positions;
  parts_grid->grey_rows_not_in_use();
  if (!positions.empty())
    parts_grid->mark_unplaced_parts();
}

void t_parts_page::show_inserted_part(int position)
{
  const t_parts_list& parts = host_.parts_project().parts;
  if (position < 0 || position >= parts.size())
    return;
  const t_part& part = parts.parts[static_cast<std::size_t>(position)];
  t_parts_grid& grid = *parts_grid;
  // A part new to the list goes below the last filled row, where the
  // list's order puts it; a part already there shows its new quantity in
  // the row that holds it.
  const t_row_columns columns = row_columns(grid.columns());
  // Counts filled rows, since empty rows may stand between parts and a list position is then not a
  // row number. With rows 0, 2 and 3 filled, position 1 is row 2; position 3 matches no row, so
  // the loop runs out and the part is appended.
  int filled = 0;
  for (int row = 0; row < grid.GetNumberRows(); ++row) {
    if (!row_is_filled(grid.cells(), columns, row))
      continue;
    if (filled++ == position) {
      set_part_row(grid.cells(), grid.columns(), part, row);
      // The cells were written directly, so the row is repainted across all its columns.
      grid.RefreshBlock(row, 0, row, grid.GetNumberCols() - 1);
      return;
    }
  }
  grid.append_part_row(part);
}

// ---- The parts' file -------------------------------------------------------------------------

void t_parts_page::update_parts_save_button()
{
  save_parts_button->Enable(parts_modified);
}

// Clears both modified marks, so a caller whose parts are still unsaved must set parts_modified
// after this call, as the import does with an empty path.
void t_parts_page::make_parts_file_current(const std::string& path)
{
  parts_file_path = path;
  parts_modified = false;
  // Left set, the grid's own flag would mark the parts modified again at the next
  // grid_parts_modified.
  parts_grid->modified = false;
  show_parts_file();
  update_parts_save_button();
}

void t_parts_page::show_parts_file()
{
  parts_title->SetToolTip(wxString::FromUTF8(parts_file_path));
  parts_file_label->SetLabel(wxString::FromUTF8(parts_file_path));
}

// Unlike parts_changed_by_command, this leaves the results alone: after a hand edit of a sheet
// they are what the user is working on.
void t_parts_page::mark_parts_modified()
{
  parts_modified = true;
  update_parts_save_button();
}

void t_parts_page::parts_changed_by_command()
{
  host_.parts_results_dropped();
  parts_modified = true;
  // The page has taken note of the change itself, so the grid has nothing left to report.
  parts_grid->modified = false;
  update_parts_save_button();
}

bool t_parts_page::save_parts()
{
  if (!parts_file_path.empty())
    return save_parts_to_current_file();
  return save_parts_as();
}

bool t_parts_page::save_parts_to_current_file()
{
  if (!has_extension(parts_file_path, "xml"))
    return false;
  // What is saved is what the table holds, checked first: a half-typed row
  // is pointed at, not dropped.
  t_project_document& project = host_.parts_project();
  // The check also writes the table into the project's parts list, so the list saved below is the
  // one on screen.
  if (!parts_grid->checked_grid_to_parts_list(project.parts))
    return false;
  std::string reason;
  if (!save_parts_keeping_project(project.parts, parts_file_path, &reason)) {
    report_not_written(parts_file_path, reason);
    return false;
  }
  // Only the flag changes here; the Save button follows when the caller runs
  // update_parts_save_button, as the import does after ask_to_save_parts.
  parts_modified = false;
  return true;
}

bool t_parts_page::ask_to_save_parts()
{
  if (!parts_modified)
    return true;
  // Yes passes on the outcome of the save, so a failed or cancelled save stops the caller just as
  // an unanswered question does. No goes on with parts_modified still set.
  switch (ask_question(message_texts[msg_do_you_want_to_save_the], message_texts[msg_info])) {
  case t_message_answer::yes: return save_parts();
  case t_message_answer::no: return true;
  default: return false;
  }
}

// ---- Menus ------------------------------------------------------------------------------------

void t_parts_page::on_grid_menu(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case id_delete_parts_row: parts_grid->delete_row(context_menu_row); break;  // on_delete_parts_row_clicked
  case id_copy_parts: parts_grid->copy_selection_to_clipboard(); break;       // on_copy_parts_clicked
  case id_paste_parts: parts_grid->paste_from_clipboard(); break;             // on_paste_parts_clicked
  case id_shape_parts: edit_part_shape(context_menu_row); break;
  default: break;
  }
}

void t_parts_page::on_columns_menu(wxCommandEvent& event)
{
  // A negative item means the id belongs to no column, and the event is ignored.
  if (const int item = columns_item_of(parts_columns_items(), event.GetId()); item >= 0)
    toggle_parts_column(*parts_grid, *the_settings->interface_layout, item);
}

void t_parts_page::on_columns_button(wxCommandEvent&)
{
  PopupMenu(parts_columns_menu.get());
}

// The leading :: in the call is needed: inside the class the plain name finds this method, which
// takes no arguments, and not the free function.
void t_parts_page::check_columns_menu()
{
  ::check_columns_menu(*parts_columns_menu, parts_columns_items(), *the_settings->interface_layout);
}

// ---- Texts --------------------------------------------------------------------------------------

void t_parts_page::set_texts()
{
  parts_title->SetLabel(wxString::FromUTF8(message_texts[msg_pieces_434]));
  // A new language changes the width of the words, so the title is resized and the sizers are laid
  // out after the new texts are in.
  parts_title->SetSize(parts_title->GetBestSize());
  set_button_texts(*this, parts_toolbar_buttons());
  set_menu_texts(*additional_menu, additional_menu_rows());
  parts_toolbar_row1->Layout();
  parts_header_sizer->Layout();
  set_menu_texts(*parts_context_menu, parts_context_menu_rows());
  set_columns_menu_texts(*parts_columns_menu, parts_columns_items());
  parts_grid->set_column_labels();
}

// ---- What the table asks ------------------------------------------------------------------------

t_project_document& t_parts_page::grid_project()
{
  return host_.parts_project();
}

void t_parts_page::grid_dropped_results()
{
  host_.parts_results_dropped();
}

// Moves the change mark from the grid to the page: the grid's flag is taken down once read, so an
// edit made after a save is noticed as a new one. A clear grid flag does not clear the page's,
// which may stand for changes made outside the grid.
void t_parts_page::grid_parts_modified()
{
  // The grid says "changed since the page last heard"; saving clears the
  // page's own flag.
  if (parts_grid->modified) {
    parts_modified = true;
    parts_grid->modified = false;
  }
  update_parts_save_button();
}

void t_parts_page::grid_context_menu(wxGrid&, int row)
{
  // Stored before the menu pops up, because the chosen command runs on_grid_menu, which reads it.
  context_menu_row = row;
  PopupMenu(parts_context_menu.get());
}

void t_parts_page::grid_pieces_recoloured()
{
  host_.parts_pieces_recoloured();
}
