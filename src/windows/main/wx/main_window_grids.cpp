// The parts and stock tables in the main window: what the tables ask of the
// window, their context menus and Columns menus, and their columns' widths
// and visibility kept in the settings.
#include "windows/main/wx/main_window.h"

#include "controller/run_controller.h"
#include "drawing/results_view.h"
#include "grids/column_layout.h"
#include "settings/interface_settings.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/part_shape_cell.h"

namespace {

// Ties the parts and stock grids to the main window. create_grids() makes one host object and
// hands it to both grids, which call it to drop results, report changes and open context menus.
// The row under a context menu travels through context_menu_row, because the later menu event
// carries only an item id. Column widths and visibility live in the_settings->interface_layout.
// The other methods use the grid pointers unchecked, so create_grids() has to run first.
class t_main_window_grid_host : public t_grid_host {
public:
  explicit t_main_window_grid_host(t_main_ktro_window& window) : window_(window) {}

  t_project_document& grid_project() override { return *the_project; }

  // Takes the same four steps as drop_results_for_table_change(), so a change made in a grid and a
  // toolbar command leave the window alike. Keep the two in step.
  void grid_dropped_results() override
  {
    window_.invalidate_results();
    view_drawing.results_state = no_results_shown;
    window_.update_accept_button();
    window_.update_results_buttons();
  }

  void grid_parts_modified() override
  {
    // The grid says "changed since the window last heard"; saving clears
    // the window's own flag.
    if (window_.parts_grid->modified) {
      // The mark is moved, not copied: with the grid's flag false again, the next change can be
      // told from this one.
      window_.parts_modified = true;
      window_.parts_grid->modified = false;
    }
    window_.update_parts_save_button();
  }

  void grid_context_menu(wxGrid& grid, int row) override
  {
    // Set before the menu opens, since on_grid_menu() reads it once an item is chosen.
    window_.context_menu_row = row;
    wxMenu* menu = &grid == window_.parts_grid ? window_.parts_context_menu.get() : window_.stock_context_menu.get();
    window_.PopupMenu(menu);
  }

  void grid_pieces_recoloured() override
  {
    // A negative index means no layout is shown; 0 is a valid first layout.
    if (window_.results_panel->shown_combined_index >= 0)
      window_.show_result_layout(window_.results_panel->shown_combined_index);
  }

private:
  t_main_ktro_window& window_;
};

}  // namespace

void t_main_ktro_window::create_grids()
{
  grid_host = std::make_unique<t_main_window_grid_host>(*this);
  parts_grid = new t_parts_grid(parts_panel, *grid_host);
  parts_grid->setup_grid();
  show_part_shapes(*parts_grid);
  stock_grid = new t_stock_grid(stock_panel, *grid_host);
  stock_grid->setup_grid();
}

// Goes from the lists to the tables only. Edits still wanted must be read into the lists
// beforehand, or they are lost here.
void t_main_ktro_window::fill_tables_from_project()
{
  parts_grid->clear_grid();
  parts_grid->parts_list_to_grid(the_project->parts);
  stock_grid->clear_grid();
  stock_grid->stock_list_to_grid(the_project->stock);
}

void t_main_ktro_window::restore_table_columns()
{
  t_interface_layout& l = *the_settings->interface_layout;
  parts_grid->restore_column_widths(l.PartsColsWidth.in_use());
  stock_grid->restore_column_widths(l.StockColsWidth.in_use());
  apply_column_visibility(*parts_grid, l);
  apply_column_visibility(*stock_grid, l);
}

// Collects the widths only; visibility reaches the layout through the toggles in
// on_columns_menu().
void t_main_ktro_window::store_table_columns()
{
  t_interface_layout& l = *the_settings->interface_layout;
  parts_grid->store_column_widths(l.PartsColsWidth.in_use());
  stock_grid->store_column_widths(l.StockColsWidth.in_use());
}

void t_main_ktro_window::on_grid_menu(wxCommandEvent& event)
{
  // Delete and shape act on the row of the last context menu, copy and paste on the grid itself.
  switch (event.GetId()) {
  case id_delete_parts_row: parts_grid->delete_row(context_menu_row); break;  // on_delete_parts_row_clicked
  case id_copy_parts: parts_grid->copy_selection_to_clipboard(); break;       // on_copy_parts_clicked
  case id_paste_parts: parts_grid->paste_from_clipboard(); break;             // on_paste_parts_clicked
  case id_delete_stock_row: stock_grid->delete_row(context_menu_row); break;  // on_stock_delete_row_clicked
  case id_copy_stock: stock_grid->copy_selection_to_clipboard(); break;       // on_stock_copy_clicked
  case id_paste_stock: stock_grid->paste_from_clipboard(); break;             // on_stock_paste_clicked
  case id_shape_parts: edit_part_shape(context_menu_row); break;
  default: break;
  }
}

void t_main_ktro_window::on_columns_menu(wxCommandEvent& event)
{
  t_interface_layout& l = *the_settings->interface_layout;
  // A negative result means the id is not among that table's items, so the stock items are tried
  // next; an id in neither list does nothing.
  if (const int item = columns_item_of(parts_columns_items(), event.GetId()); item >= 0)
    toggle_parts_column(*parts_grid, l, item);
  else if (const int stock_item = columns_item_of(stock_columns_items(), event.GetId()); stock_item >= 0)
    toggle_stock_column(*stock_grid, l, stock_item);
}

void t_main_ktro_window::on_columns_button(wxCommandEvent& event)
{
  // Both Columns buttons may share this handler: any source other than the stock button opens the
  // parts menu.
  if (event.GetEventObject() == stock_columns_button)
    PopupMenu(stock_columns_menu.get());
  else
    PopupMenu(parts_columns_menu.get());
}
