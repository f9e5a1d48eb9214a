// The project commands of the start page: the project selector and its four
// commands (Open, Save, Save everything, About). What an opened file does to
// the tables and the results page is the host's.
//
// No command here discards what the user has: a file that cannot be read
// changes nothing, and every write that fails is reported.
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>

#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/project_dialogs.h"
#include "foundation/wide_string.h"
#include "project/layout_order.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "project/summarize_results.h"
#include "settings/interface_settings.h"
#include "settings/project_header.h"
#include "settings/wx/font_conversions.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/pictures.h"
#include "windows/main/wx/start_page.h"
#include "windows/main/wx/table_commands.h"

namespace {

std::string cannot_save(const std::string& path)
{
  return std::string(message_texts[msg_cannot_save_the_file]) + ": " + path;
}

// Falls back to 2 when the system reports zero or an error (-1). The cap of 1 << 20 (1048576)
// keeps the cast from long to int in range.
int online_processors()
{
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(std::min<long>(count, 1 << 20)) : 2;
}

// "Project_QEVO_2024_03_05_14_07_09" in English.
std::string default_project_file_name()
{
  return default_file_name(std::string(message_texts[msg_project]) + "_QEVO", make_time_stamp_text());
}

}  // namespace

// ---- The selector ------------------------------------------------------------------

void t_start_page::on_project_clicked(wxCommandEvent&)
{
  // The dialog is made once and kept for later clicks, so its pictures are set only here.
  if (project_selector_dialog == nullptr) {
    project_selector_dialog =
        new t_project_selector_window(wxGetTopLevelParent(this), "Project", wxDefaultPosition, wxDefaultSize,
                                      app_icon != nullptr ? *app_icon : wxNullIcon);
    project_selector_dialog->set_pictures(make_picture(t_picture::open_folder, 16), make_picture(t_picture::floppy, 16),
                                          make_picture(t_picture::about, 16));
  }
  project_selector_dialog->CentreOnParent(wxBOTH);
  // The dialog's return code names the command. ShowModal has returned by the time the command
  // runs, so the command's own dialogs do not open on top of the selector.
  switch (project_selector_dialog->ShowModal()) {
  case project_open_code: open_project(); break;
  case project_save_code: save_project_as(); break;
  case project_save_everything_code: save_project(); break;
  case project_about_code: edit_project_comment(); break;
  default: break;  // Escape, Control+W, the close box
  }
}

// ---- About -------------------------------------------------------------------------------

void t_start_page::edit_project_comment()
{
  t_project_sections sections;
  // With no section marked available, the options dialog is left with the comment to edit. The
  // returned bool is not needed, because choose_sections_and_comment has stored the comment itself
  // on OK.
  clear_project_sections(sections);
  choose_sections_and_comment(sections);
}

// ---- Open -----------------------------------------------------------------------------------

void t_start_page::open_project()
{
  if (!open_project_dialog)
    open_project_dialog = std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                                         "XML files (.xml)|*.xml", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                                         wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*open_project_dialog);
  // The dialog outlives a change of language, so its message is read from the table at each
  // opening.
  open_project_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_open_files]));
  if (show_file_dialog(*open_project_dialog) != wxID_OK)
    return;
  const std::string path = chosen_path(*open_project_dialog);
  // The parts on screen may be replaced: a save the user asked for must
  // have happened before anything else does.
  if (!host_.start_parts_may_go())
    return;

  // The probe only finds out which sections the file holds, so that the options dialog can offer
  // those. The project is not touched until read_project_file.
  t_project_probe probe;
  if (!probe_project_xml(path, probe)) {
    report_message(std::string(message_texts[msg_error_loading_file]) + "\n" + path, message_texts[msg_error],
                   t_message_icon::error);
    return;
  }
  t_project_sections sections;
  clear_project_sections(sections);
  sections.parts_available = probe.parts;
  sections.stock_available = probe.stock;
  sections.parameters_available = probe.technical_parameters;
  sections.results_available = probe.results;
  sections.has_products = probe.products;
  sections.has_rectangular_materials = probe.rectangular_materials;
  sections.has_extra_components = probe.extra_components;
  sections.has_edge_bands = probe.edge_bands;
  std::string file_comment;
  // The file's own comment is shown here, not the project's, and comment_editable is not set as it
  // is for saving.
  wide_to_utf8(probe.comments.str(), file_comment);
  if (!run_options_dialog(sections, &file_comment))
    return;
  // get_choices also hands back the comment shown. It is dropped, since read_project_file takes
  // the comment from the loaded header.
  std::string ignored;
  project_save_load_options_dialog->get_choices(sections, ignored);
  if (read_project_file(path, sections))
    host_.start_project_read(path, sections);
}

// Loads into a scratch document and a copy of the header, then moves the chosen parts across.
// Every failure must return before start_results_replaced, because from there on the old content
// is being replaced and cannot be restored.
bool t_start_page::read_project_file(const std::string& path, const t_project_sections& sections)
{
  // Read aside first: a file that fails half-way leaves the project, its
  // results and the page showing them as they were.
  t_project_document& project = host_.start_project();
  t_project_document read;
  // The scratch document starts from the current parameters, so a value the loader does not set
  // stays as it is when the whole structure is copied back below.
  read.technical_parameters = project.technical_parameters;
  t_project_header header = *the_project_header;
  std::string error;
  bool loaded = false;
  {
    // The inner block ends the busy cursor before an error message can come up.
    wxBusyCursor busy;
    loaded = load_project_xml(path, sections, read, &header, &error);
  }
  if (!loaded) {
    report_message(std::string(message_texts[msg_error_loading_file]) + "\n" + path +
                       (error.empty() ? std::string() : "\n" + error),
                   message_texts[msg_error], t_message_icon::error);
    host_.start_results_unchanged();
    return false;
  }
  // The page lets go of the old results before they go.
  host_.start_results_replaced();
  // Lists that were not chosen keep their rows and their up_to_date flag. Chosen parts count as
  // unmodified, since the opened file becomes their file.
  if (sections.parts_chosen != 0) {
    project.parts.clear();
    project.parts.parts = std::move(read.parts.parts);
    project.parts.up_to_date = 1;
  }
  if (sections.stock_chosen != 0) {
    project.stock.clear();
    project.stock.stock = std::move(read.stock.stock);
    // Not what the stock file holds: the stock file is written below.
    project.stock.up_to_date = 0;
  }
  if (sections.parameters_chosen != 0)
    project.technical_parameters = read.technical_parameters;
  // The results do not depend on results_chosen: the old ones go whichever sections were picked,
  // and whatever the scratch document holds takes their place.
  project.sheet_results = std::move(read.sheet_results);
  project.bar_results = std::move(read.bar_results);
  project.shaped_sheet_results = std::move(read.shaped_sheet_results);
  // Only the comment is taken from the loaded header; the other fields of the copy are discarded.
  the_project_header->comments = header.comments;

  // Settings made on a machine with more processors.
  const int processors = online_processors();
  // Clamped on every open, even when the parameters were not chosen. With 8 processors, a stored
  // count of 16 becomes 8 and a count of 4 stays 4.
  t_technical_parameters& parameters = project.technical_parameters;
  parameters.rectangular.num_threads = std::min(parameters.rectangular.num_threads, processors);
  parameters.true_shape.num_threads = std::min<std::int64_t>(parameters.true_shape.num_threads, processors);
  // The summaries are made from the project, so they must follow the moves above.
  summarize_true_shape_results(project);
  summarize_rectangular_results(project);
  summarize_linear_results(project);
  return true;
}

// ---- Save and Save everything ------------------------------------------------------------

void t_start_page::save_project_as()
{
  t_project_sections sections;
  clear_project_sections(sections);
  sections.parts_available = 1;
  sections.stock_available = 1;
  sections.parameters_available = 1;
  // Results are offered only when there is at least one layout to write.
  sections.results_available = result_layout_count(host_.start_project()) > 0 ? 1 : 0;
  // OK has already put the comment into the project header, so it stays there even if the file
  // dialog is then cancelled.
  if (!choose_sections_and_comment(sections))
    return;
  const std::string path = choose_project_file_to_save();
  if (!path.empty())
    write_project_file(path, sections, false);
}

void t_start_page::save_project()
{
  // The name is asked for first, as there is no options dialog here. The chosen flags are
  // therefore set directly, where save_project_as marks sections available and lets the user
  // choose.
  const std::string path = choose_project_file_to_save();
  if (path.empty())
    return;
  t_project_sections sections;
  clear_project_sections(sections);
  sections.parts_chosen = 1;
  sections.stock_chosen = 1;
  sections.parameters_chosen = 1;
  sections.results_chosen = 1;
  write_project_file(path, sections, true);
}

std::string t_start_page::choose_project_file_to_save()
{
  if (!save_project_dialog)
    save_project_dialog = std::make_unique<wxFileDialog>(wxGetTopLevelParent(this), wxString(), wxString(), wxString(),
                                                         "XML files (.xml)|*.xml", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                                         wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_project_dialog);
  save_project_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_files]));
  // A new time-stamped name is proposed at each save, replacing the name left from the previous
  // one.
  save_project_dialog->SetFilename(wxString::FromUTF8(default_project_file_name()));
  if (show_file_dialog(*save_project_dialog) != wxID_OK)
    return std::string();
  const std::string path = complete_file_name(chosen_path(*save_project_dialog), "xml");
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/') {
    report_message(cannot_save(path), message_texts[msg_error], t_message_icon::error);
    // An empty path tells both callers to stop without a message of their own, since the user has
    // either cancelled or just been told.
    return std::string();
  }
  return path;
}

bool t_start_page::write_project_file(const std::string& path, const t_project_sections& sections, bool with_interface)
{
  // What the tables hold, checked first: a half-typed row is pointed at,
  // not dropped or saved as something else. Each row keeps the record it
  // came from, so what the tables do not show is saved too.
  if (!host_.start_tables_to_lists())
    return false;
  // Both names go into the shared header before the write, because the header is what
  // save_project_xml is given.
  the_project_header->demand_file_name = host_.start_parts_file();
  the_project_header->inventory_file_name = host_.start_stock_file();
  std::string error;
  bool saved = false;
  {
    wxBusyCursor busy;
    saved = save_project_xml(path, sections, host_.start_project(), the_project_header,
                             with_interface ? &the_settings->interface_options : nullptr, &error);
  }
  // The parts stop counting as unsaved only after a successful write that included them. A failed
  // write, or one without the parts section, leaves their state alone.
  if (!saved)
    report_not_written(path, error);
  else if (sections.parts_chosen != 0)
    host_.start_parts_saved();
  return saved;
}

// ---- The options dialog -------------------------------------------------------------------

t_project_save_load_options_window& t_start_page::options_dialog()
{
  // Opening, saving and editing the comment share this one dialog, so run_options_dialog must set
  // its sections and comment before each showing.
  if (project_save_load_options_dialog == nullptr)
    project_save_load_options_dialog =
        new t_project_save_load_options_window(wxGetTopLevelParent(this), "Options", wxDefaultPosition, wxDefaultSize,
                                               app_icon != nullptr ? *app_icon : wxNullIcon);
  return *project_save_load_options_dialog;
}

bool t_start_page::choose_sections_and_comment(t_project_sections& sections)
{
  // The header's comment fills the field, and the edited text replaces it only after OK.
  // Cancelling leaves the header unchanged.
  sections.comment_editable = 1;
  if (!run_options_dialog(sections, &the_project_header->comments))
    return false;
  std::string comment;
  project_save_load_options_dialog->get_choices(sections, comment);
  the_project_header->comments = comment;
  return true;
}

// The choices stay in the dialog after it closes. Callers collect them with get_choices, and only
// when this returns true. A null comment leaves the dialog's comment field as it was.
bool t_start_page::run_options_dialog(const t_project_sections& offered, const std::string* comment)
{
  t_project_save_load_options_window& dialog = options_dialog();
  dialog.set_available_sections(offered);
  if (comment != nullptr)
    dialog.set_comment(*comment);
  dialog.CentreOnParent(wxBOTH);
  return dialog.ShowModal() == wxID_OK;
}
