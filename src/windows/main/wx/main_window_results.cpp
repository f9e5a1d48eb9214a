// The results page in the main window: what the page asks of the window,
// and the page made as the right pane of the main splitter. The page itself
// is t_results_page (results_page.h); the window keeps pointers to its
// controls under their own names.
#include "windows/main/wx/main_window.h"

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "drawing/results_view.h"
#include "grids/grid_columns.h"
#include "grids/record_rows.h"
#include "texts/message_table.h"
#include "grids/unplaced_parts.h"
#include "windows/main/wx/application.h"

namespace {

class t_main_window_results_host : public t_results_page_host {
public:
  explicit t_main_window_results_host(t_main_ktro_window& window) : window_(window) {}

  t_project_document& results_project() override { return *the_project; }
  bool results_run_in_progress() const override { return window_.run_in_progress(); }
  // A piece taken off by hand leaves its part short.
  void results_edited() override { window_.mark_unplaced_parts(unplaced_part_positions(*the_project)); }

  void results_fill_tables() override { window_.fill_tables_from_project(); }

  void results_save_stock() override
  {
    // The stock list is what changed, and the table shows it now: the file
    // is written from the list, with what the table does not show (trims,
    // shapes), and the table is not read back.
    window_.stock_modified = false;
    window_.stock_grid->modified = false;
    for (const std::string& file : window_.save_used_stock_file())
      report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + file, message_texts[msg_error],
                     t_message_icon::error);
  }

  void results_parts_modified() override
  {
    window_.parts_modified = true;
    window_.update_parts_save_button();
  }

  void results_part_inserted(int position) override
  {
    const t_parts_list& parts = the_project->parts;
    if (position < 0 || position >= parts.size())
      return;
    const t_part& part = parts.parts[static_cast<std::size_t>(position)];
    t_parts_grid& grid = *window_.parts_grid;
    // A part new to the list goes below the last filled row, where the
    // list's order puts it; a part already there shows its new quantity in
    // the row that holds it.
    const t_row_columns columns = row_columns(grid.columns());
    int filled = 0;
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
      if (!row_is_filled(grid.cells(), columns, row))
        continue;
      if (filled++ == position) {
        set_part_row(grid.cells(), grid.columns(), part, row);
        grid.RefreshBlock(row, 0, row, grid.GetNumberCols() - 1);
        return;
      }
    }
    grid.append_part_row(part);
  }

private:
  t_main_ktro_window& window_;
};

}  // namespace

void t_main_ktro_window::create_results_panel()
{
  results_host = std::make_unique<t_main_window_results_host>(*this);
  results_panel = new t_results_page(main_splitter, *results_host, view_drawing);
  t_results_page& page = *results_panel;
  results_toolbar_panel = page.results_toolbar_panel;
  results_toolbar_row = page.results_toolbar_row;
  accept_button = page.accept_button;
  save_image_button = page.save_image_button;
  save_tabular_button = page.save_tabular_button;
  save_dxf_button = page.save_dxf_button;
  print_results_button = page.print_results_button;
  statistics_button = page.statistics_button;
  xy_button = page.xy_button;
  display_options_panel = page.display_options_panel;
  display_options_sizer = page.display_options_sizer;
  show_sizes_check = page.show_sizes_check;
  show_waste_check = page.show_waste_check;
  show_label_check = page.show_label_check;
  show_customer_check = page.show_customer_check;
  show_color_check = page.show_color_check;
  centering_button = page.centering_button;
  manual_arrange_check = page.manual_arrange_check;
  results_strip = page.results_strip;
  results_list_sizer = page.results_list_sizer;
  results_drawing_panel = page.results_drawing_panel;
  coordinates_panel = page.coordinates_panel;
  coordinates_label = page.coordinates_label;
  delete_piece_menu = page.delete_piece_menu.get();
  insert_piece_menu = page.insert_piece_menu.get();
  delete_cut_menu = page.delete_cut_menu.get();
  change_direction_menu = page.change_direction_menu.get();
}
