#pragma once
// The start page of the main window: the row of command buttons across the
// top (Start, Project, Settings, Interface, Language, About, Update) and the
// "2 Panels" switch, with the commands of Project, Settings, Interface,
// Language, About and Update. Start and the switch act on the whole window:
// the page hands them to its host.
//
// What the page needs of the window around it, it asks of its host, so the
// page can be driven without the main window. It reads and writes the
// settings (`the_settings`) and the project header (`the_project_header`).
//
// Everything here runs on the GUI thread.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <thread>

#include "dialogs/update_check.h"

struct t_project_document;
struct t_project_sections;
class t_about_window_ktro;
class t_project_save_load_options_window;
class t_project_selector_window;
class t_updates_window;

class t_start_page_host {
public:
  virtual ~t_start_page_host() = default;
  // The project the commands open, save and set up.
  virtual t_project_document& start_project() = 0;
  // Start: the run of the project.
  virtual void start_run() = 0;
  // "2 Panels" ticked (true) or cleared.
  virtual void start_two_panels(bool two_panels) = 0;
  // The technical settings changed: the results made with the old ones are
  // dropped (the results page empty, nothing to accept).
  virtual void start_results_dropped() = 0;
  // Another language was loaded: every text of the window again.
  virtual void start_texts_changed() = 0;
  // Other fonts were chosen: the tables and the drawing follow them.
  virtual void start_fonts_changed() = 0;

  // What the project commands ask of the tables and the results page.
  // Asks about unsaved parts (and leaves the parts Save button right);
  // false when the command must stop.
  virtual bool start_parts_may_go() = 0;
  // The tables checked and read into the project's lists; false when a
  // table holds a bad cell (the table pointed at it).
  virtual bool start_tables_to_lists() = 0;
  // The parts' file, shared with the parts page: what a saved project
  // names as its parts' file.
  virtual std::string start_parts_file() const = 0;
  // The stock file, named in a saved project.
  virtual std::string start_stock_file() const = 0;
  // The project's results are about to be replaced by what a file holds:
  // the results page lets go of them, and the project is left as a
  // finished run leaves it.
  virtual void start_results_replaced() = 0;
  // A project file could not be read: nothing changed; the results
  // controls are set again.
  virtual void start_results_unchanged() = 0;
  // A project file was read (these sections): the tables, the parts' file,
  // the stock file and the results page follow it.
  virtual void start_project_read(const std::string& path, const t_project_sections& sections) = 0;
  // A saved project holds the parts as the table shows them: they are no
  // longer changes that nothing keeps.
  virtual void start_parts_saved() = 0;
};

class t_start_page : public wxPanel {
public:
  // Builds the page in `parent`; `host` must outlive it.
  t_start_page(wxWindow* parent, t_start_page_host& host);
  // Waits for a running update check (it ends within its time limit).
  ~t_start_page() override;

  // Start and "2 Panels", handed to the host.
  void on_start_button_clicked(wxCommandEvent& event);
  void on_two_panels_checked(wxCommandEvent& event);
  // Language: the language chosen is loaded and the window relabelled.
  void on_language_clicked(wxCommandEvent& event);
  // The technical settings of the project; OK drops the results.
  void on_technical_settings_clicked(wxCommandEvent& event);
  // The three fonts; OK applies them to the tables and the shown layout.
  void on_interface_settings_clicked(wxCommandEvent& event);

  // ---- Project commands (start_page_project.cpp) -----------------------------------------
  // The Project button: the project selector, then the command chosen there.
  void on_project_clicked(wxCommandEvent& event);
  // Open: the file, the changed-parts question, the sections to read; reads
  // them (nothing changes when the file cannot be read), and the host shows
  // them. The file becomes the parts' file when its parts were read.
  void open_project();
  // Save: the sections and the comment, then the file name; writes them.
  void save_project_as();
  // Save everything: the file name; writes every section, the interface
  // options included.
  void save_project();
  // About: the project's comment, to read and change.
  void edit_project_comment();
  // Reads the chosen sections of the project file into the project; false
  // (the user told, nothing changed) when it cannot be read.
  bool read_project_file(const std::string& path, const t_project_sections& sections);
  // The save dialog with the default project name; the chosen path with
  // ".xml" added when it has no extension, or empty (cancelled, or refused
  // and the user told).
  std::string choose_project_file_to_save();
  // Writes the chosen sections (and the interface options when given) to
  // the path, from what the tables hold; false, the user told, when it was
  // not written.
  bool write_project_file(const std::string& path, const t_project_sections& sections, bool with_interface);

  // ---- About and the update check (start_page_updates.cpp) -------------------------------
  // About: the program's name, version and web site.
  void on_about_clicked(wxCommandEvent& event);
  // Update: fetches the version file on a thread of its own, so the window
  // goes on while the server is slow; the outcome is shown when it arrives
  // (finish_update_check). The button stays disabled and the busy cursor
  // shows in between, so one check runs at a time and the user sees it run.
  void on_check_updates_clicked(wxCommandEvent& event);
  // On the window thread: the message for the verdict, or the window that
  // offers the newer version.
  void finish_update_check(const t_update_outcome& outcome);
  // True from the Update button until the outcome has been shown.
  bool update_check_running() const { return update_check_thread.joinable(); }

  // Every text of the page from the message table as it is now.
  void set_texts();

  // ---- Controls (children of the page) --------------------------------------------------
  wxBoxSizer* start_page_row = nullptr;
  wxButton* start_button = nullptr;
  wxButton* project_button = nullptr;
  wxButton* settings_button = nullptr;
  wxButton* interface_button = nullptr;
  wxButton* language_button = nullptr;
  wxButton* about_button = nullptr;
  wxButton* updates_button = nullptr;
  wxCheckBox* two_panels_check = nullptr;

  // ---- Dialogs, made on first use (children of the top window) ---------------------------
  t_project_selector_window* project_selector_dialog = nullptr;
  t_project_save_load_options_window* project_save_load_options_dialog = nullptr;
  std::unique_ptr<wxFileDialog> open_project_dialog, save_project_dialog;
  t_about_window_ktro* about_dialog = nullptr;
  t_updates_window* updates_dialog = nullptr;

  // What the update check fetches; tests point it at a local server.
  t_fetch_request update_check_request;
  std::thread update_check_thread;

private:
  t_project_save_load_options_window& options_dialog();
  // Runs the options dialog over the sections offered; true on OK.
  bool run_options_dialog(const t_project_sections& offered, const std::string* comment);
  // The options dialog with the project's comment open to edit: on OK the
  // sections hold the user's choices and the comment is the project's.
  bool choose_sections_and_comment(t_project_sections& sections);

  // Ends the busy cursor of a running update check, once.
  void end_update_check_busy();

  bool update_check_busy_ = false;
  t_start_page_host& host_;
};
