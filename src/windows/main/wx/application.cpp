#include "windows/main/wx/application.h"

#include <wx/display.h>
#include <wx/image.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "dialogs/wx/choose_language_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/image_saving_dialogs.h"
#include "dialogs/wx/message_box_reporter.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "drawing/picture_size.h"
#include "drawing/results_view.h"
#include "foundation/program_version.h"
#include "project/import_fields.h"
#include "project/parts_stock_xml.h"
#include "project/project_file.h"
#include "settings/interface_settings.h"
#include "settings/project_header.h"
#include "settings/wx/font_conversions.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/settings_files.h"
#include "windows/main/window_mode.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/pictures.h"

t_run_controller* the_project = nullptr;
wxIcon* app_icon = nullptr;
t_choose_lang_window* language_dialog = nullptr;
t_progress_dialog_window* progress_dialog = nullptr;
t_technical_settings_ktro_window* technical_settings_dialog = nullptr;
t_interface_settings_window* interface_settings_dialog = nullptr;
t_print_direction_selector_window* print_direction_dialog = nullptr;
t_choose_save_current_or_all_images_window* save_images_choice_dialog = nullptr;
t_image_size_window* image_size_dialog = nullptr;
t_window_program window_program;

namespace {

// The interface layout record; the settings holder only points at it.
t_interface_layout* owned_layout = nullptr;
// Start-up got as far as knowing where the settings files belong.
bool settings_paths_known = false;
// The command line as the process received it (the toolkit's copy is
// converted to its own strings).
int program_argc = 0;
char** program_argv = nullptr;

bool is_regular_file(const std::string& path)
{
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int online_processors()
{
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(std::min<long>(count, 1 << 20)) : 2;
}

void validate_interface_fonts()
{
  t_interface_options& options = the_settings->interface_options;
  validate_font_description(options.font);
  validate_font_description(options.font_print);
  validate_font_description(options.font_grid);
}

// The first start: the language dialog (English preselected) and the
// example project.
void first_start()
{
  language_dialog = new t_choose_lang_window(the_main_window, "Language", wxDefaultPosition, wxDefaultSize, *app_icon);
  language_dialog->CentreOnScreen();
  const std::string chosen = language_dialog->ShowModal() == wxID_OK ? language_dialog->chosen_name() : "English";
  the_settings->interface_options.set_language(chosen.c_str());
  the_settings->first_start = 0;
  the_project->fill_example_project();
}

// A project named on the command line: its parts, stock, technical
// parameters and results, bar results included. The user is told when it
// cannot be read; nothing changes then, and false is returned.
bool open_command_line_project(const std::string& path)
{
  t_project_document& project = *the_project;
  std::string error;
  t_label_layout ignored_demand_labels, ignored_inventory_labels;
  if (!load_project_xml(path, project.parts, true, project.stock, true, project.technical_parameters, true, nullptr,
                        false, project.sheet_results, true, project.bar_results, true, project.shaped_sheet_results,
                        true, the_settings->interface_options, false, ignored_demand_labels, ignored_inventory_labels,
                        the_project_header, &error)) {
    report_message(std::string(message_texts[msg_error_loading_file]) + "\n" + path +
                       (error.empty() ? std::string() : "\n" + error),
                   message_texts[msg_error], t_message_icon::error);
    return false;
  }
  const int processors = online_processors();
  t_technical_parameters& parameters = project.technical_parameters;
  parameters.rectangular.num_threads = std::min(parameters.rectangular.num_threads, processors);
  parameters.true_shape.num_threads = std::min<std::int64_t>(parameters.true_shape.num_threads, processors);
  the_project->summarize_true_shape_results();
  the_project->summarize_rectangular_results();
  the_project->summarize_linear_results();
  view_drawing.results_state = no_results_shown;
  the_project->request_stop();
  validate_interface_fonts();
  view_drawing.results_from_file = true;
  return true;
}

// On the whole screen: maximised where a window manager does that, and in
// any case sized to the screen's work area first (a bare X server has no
// manager, and the 450 x 340 of construction is too small for the rows).
void show_on_whole_screen(t_main_ktro_window& window)
{
  const int display = wxDisplay::GetFromWindow(&window);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  window.whole_screen_size = area.GetSize();
  window.SetSize(area);
  window.Show();
  window.Maximize();
  window.CallAfter([&window] { window.apply_stored_sash_positions(); });
}

}  // namespace

bool start_window_program(int argc, char** argv)
{
  // Wide-character conversions follow the user's character set; numbers in
  // files never depend on the locale.
  std::setlocale(LC_CTYPE, "");
  wxInitAllImageHandlers();
  app_icon = new wxIcon(make_application_icon());

  the_settings = new t_interface_settings;
  std::strncpy(the_settings->program_version, program_version_text(), program_version_capacity - 1);
  the_project_header = new t_project_header;
  the_project_header->version = the_settings->program_version;
  the_project = new t_run_controller;

  owned_layout = new t_interface_layout;
  init_interface_layout(*owned_layout);
  the_settings->interface_layout = owned_layout;
  define_import_columns(*the_settings);
  set_default_grid_geometry(*owned_layout);
  view_drawing.init();

  const std::string documents = find_documents_folder();
  if (documents.empty()) {
    report_message("Documents path does not exist, and there is no home folder: the settings cannot be kept.", "Error",
                   t_message_icon::error);
    return false;
  }
  window_program = t_window_program{};
  window_program.folders = program_folders_in(documents);
  set_first_file_dialog_folder(documents);
  settings_paths_known = true;
  std::string folder_error;
  window_program.folders_ready = create_program_folders(window_program.folders, folder_error);
  if (!window_program.folders_ready)
    report_message("Cannot create the folder " + folder_error, "Error", t_message_icon::error);

  // A file that names no face leads the check below to the system font.
  t_interface_options& options = the_settings->interface_options;
  options.font.face.clear();
  options.font_print.face.clear();
  options.font_grid.face.clear();
  const t_settings_file_outcome interface_outcome =
      load_interface_settings_at_start(*the_settings, window_program.folders);
  const t_settings_file_outcome technical_outcome =
      load_technical_parameters_at_start(the_project->technical_parameters, window_program.folders);
  window_program.interface_may_overwrite = interface_outcome.may_overwrite;
  window_program.technical_may_overwrite = technical_outcome.may_overwrite;
  for (const t_settings_file_outcome* outcome : {&interface_outcome, &technical_outcome})
    if (!outcome->message.empty())
      report_message(outcome->message, "Error", t_message_icon::warning);
  validate_interface_fonts();
  load_texts_english();

  the_main_window = new t_main_ktro_window("Ketrano", wxPoint(50, 50), wxSize(450, 340));
  if (the_settings->first_start)
    first_start();
  load_language_texts(options.language);

  const std::string stock_path = window_program.folders.stock_file_path();
  if (is_regular_file(stock_path))
    load_stock_file(the_project->stock, stock_path);
  const bool project_named = argc == 2 && open_command_line_project(argv[1]);

  the_main_window->prepare_first_show();
  // As with the Project command, the project is not the parts' file: a
  // parts save there would leave its results behind the parts. The parts
  // read from it belong to no file until saved, so Save asks for a name
  // and closing asks whether to keep them; the project file is written only
  // by a project save.
  if (project_named && the_project->parts.size() > 0)
    the_main_window->parts_page->mark_parts_modified();
  show_on_whole_screen(*the_main_window);
  return true;
}

void finish_window_program()
{
  // A window the user did not close (a test, or a start-up that stopped
  // early) goes now, before the objects it shows; a closed one is already
  // on its way and uses none of them any more.
  if (the_main_window != nullptr && !the_main_window->IsBeingDeleted())
    delete the_main_window;
  the_main_window = nullptr;
  if (settings_paths_known && the_settings != nullptr && the_project != nullptr) {
    const std::string problems =
        save_settings_at_exit(*the_settings, window_program.interface_may_overwrite, the_project->technical_parameters,
                              window_program.technical_may_overwrite, window_program.folders);
    if (!problems.empty())
      report_message(problems, message_texts[msg_error], t_message_icon::error);
  }
  settings_paths_known = false;
  view_drawing.destroy();
  delete the_project;
  the_project = nullptr;
  delete the_project_header;
  the_project_header = nullptr;
  if (the_settings != nullptr)
    the_settings->interface_layout = nullptr;
  delete the_settings;
  the_settings = nullptr;
  delete owned_layout;
  owned_layout = nullptr;
  delete app_icon;
  app_icon = nullptr;
  language_dialog = nullptr;
  progress_dialog = nullptr;
  technical_settings_dialog = nullptr;
  interface_settings_dialog = nullptr;
  print_direction_dialog = nullptr;
  save_images_choice_dialog = nullptr;
  image_size_dialog = nullptr;
}

// ---- The picture dialogs ------------------------------------------------------------

namespace {

wxWindow* dialog_parent(wxWindow* asking)
{
  if (the_main_window != nullptr)
    return the_main_window;
  return asking != nullptr ? wxGetTopLevelParent(asking) : nullptr;
}

// Clears the global when the dialog itself is destroyed, whatever took it
// down (its parent, or the end of the program).
template <class Dialog>
void clear_when_destroyed(Dialog* dialog, Dialog*& global)
{
  dialog->Bind(wxEVT_DESTROY, [dialog, &global](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == dialog && global == dialog)
      global = nullptr;
  });
}

}  // namespace

t_choose_save_current_or_all_images_window& images_choice_dialog_for(wxWindow* asking)
{
  if (save_images_choice_dialog == nullptr) {
    save_images_choice_dialog = new t_choose_save_current_or_all_images_window(
        dialog_parent(asking), wxString::FromUTF8(message_texts[msg_save_all_images]), wxDefaultPosition, wxDefaultSize,
        app_icon != nullptr ? *app_icon : wxNullIcon);
    clear_when_destroyed(save_images_choice_dialog, save_images_choice_dialog);
  }
  return *save_images_choice_dialog;
}

t_image_size_window& image_size_dialog_for(wxWindow* asking)
{
  if (image_size_dialog == nullptr) {
    const int stored = the_settings != nullptr ? the_settings->interface_options.image_size_to_file : 720;
    image_size_dialog = new t_image_size_window(
        dialog_parent(asking), wxString::FromUTF8(message_texts[msg_image_size]), wxDefaultPosition, wxDefaultSize,
        app_icon != nullptr ? *app_icon : wxNullIcon, held_picture_height(stored));
    clear_when_destroyed(image_size_dialog, image_size_dialog);
  }
  return *image_size_dialog;
}

// ---- The exception barrier --------------------------------------------------------

namespace {

// A failure is being reported (its message box runs a loop of its own, in
// which another handler may fail).
bool reporting_failure = false;
// Another handler failed meanwhile.
bool failed_while_reporting = false;

std::string text_or(int message, const char* fallback)
{
  const char* text = message_texts[message];
  return text != nullptr && text[0] != '\0' ? text : fallback;
}

// What the exception being handled says; false when it is not a standard
// exception.
bool describe_current_exception(std::string& what)
{
  try {
    throw;
  } catch (const std::exception& error) {
    what = error.what();
    return true;
  } catch (...) {
    what = text_or(msg_unknown_error, "Unknown error");
    return false;
  }
}

void report_failure(const std::string& what)
{
  report_message(text_or(msg_error, "Error") + ": " + what, text_or(msg_error, "Error"), t_message_icon::error);
}

// The stock table into the stock file, as a close would keep it: the
// program is about to end, so the table, which holds what the user typed,
// is read whether or not an edit marked it.
void save_stock_at_end(t_main_ktro_window& window)
{
  if (!window_program.folders_ready)
    return;
  window.stock_page->stock_modified = true;
  const std::string path = window_program.folders.stock_file_path();
  for (const t_unwritten_file& file : window.save_used_stock_file())
    if (file.path == path)
      report_message(text_or(msg_cannot_save_the_file, "Cannot save the file") + ": " + path +
                         (file.reason.empty() ? std::string() : "\n" + file.reason),
                     text_or(msg_error, "Error"), t_message_icon::error);
}

}  // namespace

void offer_to_save_typed_data()
{
  t_main_ktro_window* window = the_main_window;
  if (window == nullptr || window->IsBeingDeleted() || the_project == nullptr)
    return;
  // Each step on its own: a failure in one does not cost the other.
  try {
    window->ask_to_save_parts();
  } catch (...) {
  }
  try {
    save_stock_at_end(*window);
  } catch (...) {
  }
}

bool handle_exception_in_event_handler()
{
  std::string what;
  const bool judged = describe_current_exception(what);
  if (reporting_failure) {
    // Told now; the failure being reported ends the program once its
    // message is answered.
    failed_while_reporting = true;
    try {
      report_failure(what);
    } catch (...) {
    }
    return true;
  }
  reporting_failure = true;
  failed_while_reporting = false;
  bool go_on = false;
  try {
    report_failure(what);
    go_on = judged && !failed_while_reporting;
    if (!go_on)
      offer_to_save_typed_data();
  } catch (...) {
    // The report itself failed: nothing can be judged any more.
    go_on = false;
  }
  reporting_failure = false;
  return go_on;
}

void handle_unhandled_exception()
{
  std::string what;
  describe_current_exception(what);
  if (reporting_failure)
    return;
  reporting_failure = true;
  try {
    report_failure(what);
    offer_to_save_typed_data();
  } catch (...) {
  }
  reporting_failure = false;
}

bool KTROApp::OnInit()
{
  // The toolkit has started: its messages go to windows again.
  delete wxLog::SetActiveTarget(nullptr);
  // The command line is the program's own (a project file), not the
  // toolkit's options: the base class does not parse it.
  reporter_ = std::make_unique<t_message_box_reporter>();
  set_message_reporter(reporter_.get());
  return start_window_program(program_argc, program_argv);
}

int KTROApp::OnExit()
{
  finish_window_program();
  set_message_reporter(nullptr);
  return wxApp::OnExit();
}

int run_window_mode(int argc, char** argv)
{
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || display[0] == '\0') && (wayland == nullptr || wayland[0] == '\0')) {
    std::fprintf(stderr, "Ketrano: there is no display to open the main window on (DISPLAY is not set).\n"
                         "The batch optimisation needs none: ketrano INPUT.xml OUTPUT.xml [STOPFILE]\n");
    return 1;
  }
  program_argc = argc;
  program_argv = argv;
  // Until the toolkit has started, its complaints (a display it cannot
  // reach) go to standard error: a message window cannot be shown then.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new KTROApp);
  return wxEntry(argc, argv);
}
