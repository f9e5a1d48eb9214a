// What the pages ask of the main window, answered from the window and the
// program's project (the_project).
#include "windows/main/wx/main_window_hosts.h"

#include "controller/run_controller.h"
#include "grids/unplaced_parts.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"

// ---- The results page ------------------------------------------------------------------

t_project_document& t_main_window_hosts::results_project()
{
  // The results, parts, stock and start pages all get this same object, so a list changed through
  // one page is what the others read next.
  return *the_project;
}

bool t_main_window_hosts::results_run_in_progress() const
{
  return window_.run_in_progress();
}

void t_main_window_hosts::results_fill_tables()
{
  window_.fill_tables_from_project();
}

void t_main_window_hosts::results_save_stock()
{
  // The stock list is what changed, and the table shows it now: the file is
  // written from the list, with what the table does not show (trims,
  // shapes), and the table is not read back.
  window_.stock_page->save_stock_list_as_shown();
}

void t_main_window_hosts::results_parts_modified()
{
  window_.parts_page->mark_parts_modified();
}

void t_main_window_hosts::results_part_inserted(int position)
{
  window_.parts_page->show_inserted_part(position);
}

void t_main_window_hosts::results_edited()
{
  // A piece taken off by hand leaves its part short.
  window_.mark_unplaced_parts(unplaced_part_positions(*the_project));
}

// ---- The parts page --------------------------------------------------------------------

t_project_document& t_main_window_hosts::parts_project()
{
  return *the_project;
}

bool t_main_window_hosts::parts_run_in_progress() const
{
  return window_.run_in_progress();
}

void t_main_window_hosts::parts_results_dropped()
{
  // The window's complete drop: results invalidated, buttons updated and the drawing set to
  // no_results_shown. The stock and start pages' versions take the same path.
  window_.drop_results_for_table_change();
}

void t_main_window_hosts::parts_pieces_recoloured()
{
  // Shows the same index again, so the user stays on the layout in view; a negative index means
  // there is none to redraw.
  if (window_.results_panel->shown_combined_index >= 0)
    window_.show_result_layout(window_.results_panel->shown_combined_index);
}

// ---- The stock page --------------------------------------------------------------------

t_project_document& t_main_window_hosts::stock_project()
{
  return *the_project;
}

void t_main_window_hosts::stock_results_dropped()
{
  window_.drop_results_for_table_change();
}

std::string t_main_window_hosts::stock_file_path() const
{
  return window_program.folders.stock_file_path();
}

std::string t_main_window_hosts::stock_backup_folder() const
{
  return window_program.folders.backup;
}

// ---- The start page --------------------------------------------------------------------

t_project_document& t_main_window_hosts::start_project()
{
  return *the_project;
}

void t_main_window_hosts::start_run()
{
  // The handler is called directly with a made-up event, so it runs before this method returns.
  // The event has no source object, and the handler must not depend on one.
  wxCommandEvent event(wxEVT_BUTTON);
  window_.on_start_button_clicked(event);
}

void t_main_window_hosts::start_two_panels(bool two_panels)
{
  // Asking for the layout already in place is harmless: the window checks the notebook's page
  // count and returns early.
  window_.set_two_panels_layout(two_panels);
}

void t_main_window_hosts::start_results_dropped()
{
  window_.drop_results_for_table_change();
}

void t_main_window_hosts::start_texts_changed()
{
  window_.set_texts();
  window_.update_accept_button();
  // The notebook holds two pages only in the two-panel layout; in the split layout it has none to
  // rename. The indexes follow the order in which set_two_panels_layout() adds them, data at 0 and
  // results at 1.
  if (window_.main_notebook->GetPageCount() == 2) {
    window_.main_notebook->SetPageText(0, wxString::FromUTF8(message_texts[msg_data]));
    window_.main_notebook->SetPageText(1, wxString::FromUTF8(message_texts[msg_results]));
  }
  window_.add_shown_layout_texts();
}

void t_main_window_hosts::start_fonts_changed()
{
  window_.parts_page->parts_grid->use_grid_font(true);
  window_.stock_page->stock_grid->use_grid_font(true);
  // The drawing's texts and its margin follow the drawing font.
  window_.measure_picture_margin();
  // Comes after the margin is measured, so that the pressed result is drawn again with the new
  // font's margin. A negative index means no result is pressed.
  if (window_.results_panel->pressed_index() >= 0)
    window_.results_panel->show_pressed_result();
  window_.add_shown_layout_texts();
}

bool t_main_window_hosts::start_parts_may_go()
{
  // The answer is kept while the save button is updated, because the question may have ended in a
  // save; the button is refreshed whether or not the caller goes on.
  const bool go_on = window_.ask_to_save_parts();
  window_.update_parts_save_button();
  return go_on;
}

bool t_main_window_hosts::start_tables_to_lists()
{
  // Parts are checked first, and a failure there leaves the stock table unread. If only the stock
  // fails, the project's parts list has already been taken from the table, though the result is
  // false.
  return window_.parts_page->parts_grid->checked_grid_to_parts_list(the_project->parts) &&
         window_.stock_page->stock_grid->checked_grid_to_stock_list(the_project->stock);
}

std::string t_main_window_hosts::start_parts_file() const
{
  // The parts path belongs to the page, as Open and Save as can change it; the stock path comes
  // from the program's folders.
  return window_.parts_page->parts_file_path;
}

std::string t_main_window_hosts::start_stock_file() const
{
  return window_program.folders.stock_file_path();
}

void t_main_window_hosts::start_results_replaced()
{
  // Does not go through drop_results_for_table_change(), so the button updates and the drawing
  // state are not handled here. The stop is a request to the project, made after the old results
  // are invalidated.
  window_.invalidate_results();
  the_project->request_stop();
}

void t_main_window_hosts::start_results_unchanged()
{
  window_.update_results_buttons();
}

void t_main_window_hosts::start_project_read(const std::string& path, const t_project_sections& sections)
{
  window_.show_read_project(path, sections);
}

void t_main_window_hosts::start_parts_saved()
{
  // Cleared before the button update, so that the button is set for parts that count as saved.
  window_.parts_page->parts_modified = false;
  window_.parts_page->update_parts_save_button();
}
