#pragma once
// What the pages of the main window ask of it: one object answers the
// results page, the parts page, the stock page and the start page, each
// through its own host interface, from the window and the program's
// project.
//
// GUI thread only.

#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/results_page.h"
#include "windows/main/wx/start_page.h"
#include "windows/main/wx/stock_page.h"

class t_main_ktro_window;

class t_main_window_hosts : public t_results_page_host,
                            public t_parts_page_host,
                            public t_stock_page_host,
                            public t_start_page_host {
public:
  explicit t_main_window_hosts(t_main_ktro_window& window) : window_(window) {}

  // ---- t_results_page_host ----------------------------------------------------------
  t_project_document& results_project() override;
  bool results_run_in_progress() const override;
  void results_fill_tables() override;
  void results_save_stock() override;
  void results_parts_modified() override;
  void results_part_inserted(int position) override;
  void results_edited() override;

  // ---- t_parts_page_host -------------------------------------------------------------
  t_project_document& parts_project() override;
  bool parts_run_in_progress() const override;
  void parts_results_dropped() override;
  void parts_pieces_recoloured() override;

  // ---- t_stock_page_host -------------------------------------------------------------
  t_project_document& stock_project() override;
  void stock_results_dropped() override;
  std::string stock_file_path() const override;
  std::string stock_backup_folder() const override;

  // ---- t_start_page_host -------------------------------------------------------------
  t_project_document& start_project() override;
  void start_run() override;
  void start_two_panels(bool two_panels) override;
  void start_results_dropped() override;
  void start_texts_changed() override;
  void start_fonts_changed() override;
  bool start_parts_may_go() override;
  bool start_tables_to_lists() override;
  std::string start_parts_file() const override;
  std::string start_stock_file() const override;
  void start_results_replaced() override;
  void start_results_unchanged() override;
  void start_project_read(const std::string& path, const t_project_sections& sections) override;
  void start_parts_saved() override;

private:
  t_main_ktro_window& window_;
};
