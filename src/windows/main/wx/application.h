#pragma once
// The program with its windows: the application object, the objects the
// whole interface shares, and the start-up and shutdown that make and free
// them. Start-up and shutdown are plain functions so that the window tests
// run them inside their own test application.

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/string.h>

#include <memory>
#include <string>

#include "windows/main/program_folders.h"

class t_run_controller;
class t_choose_lang_window;
class t_progress_dialog_window;
class t_technical_settings_ktro_window;
class t_interface_settings_window;
class t_print_direction_selector_window;
class t_message_reporter;
class t_choose_save_current_or_all_images_window;
class t_image_size_window;
class wxWindow;

// ---- Objects the interface shares (window mode only) ------------------------
extern t_run_controller* the_project;  // the project and its engines
extern wxIcon* app_icon;               // the icon every window sets
// Children of the main window. The language dialog is made on first use,
// then reused; the progress dialog is made anew for every run, the last
// run's staying (hidden) until the next Start.
extern t_choose_lang_window* language_dialog;
extern t_progress_dialog_window* progress_dialog;
// Made by the Settings command on first use, then reused.
extern t_technical_settings_ktro_window* technical_settings_dialog;
// Made by the Interface command on first use, then reused.
extern t_interface_settings_window* interface_settings_dialog;
// Asked before every printout of a drawing: made on first use, then reused
// by every command that prints one.
extern t_print_direction_selector_window* print_direction_dialog;
// The picture dialogs (whether to save the shown sheet or every sheet, and
// the picture height), made on first use through the two functions below
// and then reused by every picture command.
extern t_choose_save_current_or_all_images_window* save_images_choice_dialog;
extern t_image_size_window* image_size_dialog;
// The dialog, made if need be as a child of the main window (of the asking
// window's top window only when there is no main window); the size dialog
// starts with the stored picture height. The global is cleared whenever
// the dialog goes with its parent.
t_choose_save_current_or_all_images_window& images_choice_dialog_for(wxWindow* asking);
t_image_size_window& image_size_dialog_for(wxWindow* asking);

// Where the program keeps its files, and whether the exit may write the
// settings files (not over one that could not be read and not be moved).
struct t_window_program {
  t_program_folders folders;
  bool folders_ready = false;  // the folders exist (or were made)
  bool interface_may_overwrite = true;
  bool technical_may_overwrite = true;
};
extern t_window_program window_program;

// Everything start-up does in window mode, in order: the shared objects;
// the Documents folder and the program's folders; the settings files; the
// fonts; the English texts; the main window; at the first start the
// language dialog and the example project; the chosen language; the stock
// file; with one argument that project; then the window is shown on the
// whole screen. Messages go through the installed reporter. False when the
// program cannot run (no home folder at all); the objects made so far are
// then freed by finish_window_program.
bool start_window_program(int argc, char** argv);

// Shutdown: writes the two settings files (telling the user about a failure)
// and frees the shared objects. Safe to call when start-up stopped early.
void finish_window_program();

// ---- The exception barrier ------------------------------------------------------
// Both are called inside the catch block of an exception that nothing else
// caught; the user always learns what failed.
//
// An event handler let the exception out. A standard exception ends only
// the command that threw, which leaves the tables as they were: the user is
// told and the program goes on. Anything else, or a second failure while
// the first is being reported, cannot be judged: the user is told, may save
// the parts and stock first, and the program ends. True when it goes on.
bool handle_exception_in_event_handler();
// The exception left the event loop or start-up: the program is ending. The
// user is told and may save the parts and stock first.
void handle_unhandled_exception();
// Before the program ends after a failure: the parts, when changed, after
// the user's yes, as on closing the window; the stock typed, into the stock
// file with its dated copy, as a close keeps it.
void offer_to_save_typed_data();

// The application object: start-up in OnInit, shutdown in OnExit, and the
// exception barrier of the event loop.
class KTROApp : public wxApp {
public:
  bool OnInit() override;
  int OnExit() override;
  bool OnExceptionInMainLoop() override { return handle_exception_in_event_handler(); }
  void OnUnhandledException() override { handle_unhandled_exception(); }

private:
  std::unique_ptr<t_message_reporter> reporter_;
};
