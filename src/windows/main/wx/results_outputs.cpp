/*
 * Takes the results out of the program as pictures, DXF drawings, printouts, CSV tables and a
 * statistics window. Each command first checks that there is something to put out, then runs its
 * modal dialogs, and any cancel ends it before a file is written. What the user chose in the image
 * and DXF dialogs goes into the_settings, while the CSV choices start afresh on each call. The
 * layout drawn alone comes from the view, whereas whole sets of results come from the source's
 * project. Dialogs are made on first use and kept, so texts, file names and options that may
 * change are set again before each showing.
 */
#include "windows/main/wx/results_outputs.h"

#include <wx/utils.h>

#include <algorithm>
#include <filesystem>

#include "dialogs/wx/export_csv_options_windows.h"
#include "dialogs/wx/export_dxf_options_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/image_saving_dialogs.h"
#include "dialogs/wx/print_direction_selector_window.h"
#include "drawing/results_view.h"
#include "drawing/wx/print_preview.h"
#include "drawing/wx/sheet_pictures.h"
#include "drawing/wx/sheet_printouts.h"
#include "import_export/dxf_export.h"
#include "messages/message_reporter.h"
#include "project/layout_order.h"
#include "project/project_document.h"
#include "project/results_csv.h"
#include "settings/interface_settings.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/results_source.h"

namespace {

// The icon for the dialogs made here. Their constructors are handed a valid reference even when
// the application has no icon, as wxNullIcon stands in for the missing one.
const wxIcon& icon()
{
  return app_icon != nullptr ? *app_icon : wxNullIcon;
}

// Nothing is ever written relative to the current folder.
bool full_path(const std::string& path)
{
  // The empty test has to come first, since front() on an empty string is undefined. "/tmp/a.png"
  // passes; "a.png" and an empty path do not.
  return !path.empty() && path.front() == '/';
}

}  // namespace

// Makes no dialog yet: each command builds its own the first time it gets that far.
t_results_outputs::t_results_outputs(wxWindow& page, t_results_source& source, const t_results_view& view)
    : page_(page), source_(source), view_(view)
{}

// The dialogs are children of the top window and go with it.
t_results_outputs::~t_results_outputs() = default;

// Found anew from the page at each call by walking up its parents, so the dialogs hang on the
// enclosing frame or dialog rather than on the page itself.
wxWindow* t_results_outputs::top_window() const
{
  return wxGetTopLevelParent(&page_);
}

// The common precondition of the image, DXF and print commands. They dereference the_settings
// without another test, and the single-layout branches rely on a non-empty shown layout when they
// fall through to the rectangular sheet.
bool t_results_outputs::layout_to_write() const
{
  return the_settings != nullptr && !source_.results_run_in_progress() && !view_.shown_layout.empty();
}

void t_results_outputs::save_image()
{
  if (!layout_to_write())
    return;
  // Two questions come before the file dialog: current or all images, then the size. Neither
  // answer is stored until a file has been chosen too.
  t_choose_save_current_or_all_images_window& choice = images_choice_dialog_for(&page_);
  choice.CentreOnParent(wxBOTH);
  if (choice.ShowModal() != wxID_OK)
    return;
  t_image_size_window& size = image_size_dialog_for(&page_);
  size.CentreOnParent(wxBOTH);
  if (size.ShowModal() != wxID_OK)
    return;

  // The file types in the order of the dialog's list.
  static const char* const extensions[] = {"png", "jpeg", "bmp"};
  t_interface_options& options = the_settings->interface_options;
  // The stored filter index is applied only when the dialog is made. It is clamped to 0..2 because
  // the wildcard string has three entries, so a stored 7 selects BMP.
  if (!save_picture_dialog) {
    save_picture_dialog = std::make_unique<wxFileDialog>(
        top_window(), wxString(), wxString(), wxString(), "PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg|BMP (.bmp)|*.bmp",
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    save_picture_dialog->SetFilterIndex(std::clamp(options.save_image_filter_index, 0, 2));
  }
  open_in_file_dialog_folder(*save_picture_dialog);
  save_picture_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_picture]));
  save_picture_dialog->SetFilename(
      wxString::FromUTF8(default_file_name(message_texts[msg_sheet], make_time_stamp_text())));
  if (show_file_dialog(*save_picture_dialog) != wxID_OK)
    return;
  // The index picks from extensions, so the order there must match the wildcard string: 1 gives
  // "jpeg". Clamping turns a negative index into 0, which is PNG, and keeps the array access in
  // range.
  const int type = std::clamp(save_picture_dialog->GetFilterIndex(), 0, 2);
  const std::string path = complete_file_name(chosen_path(*save_picture_dialog), extensions[type]);
  // Written to the settings before the picture functions run, because they read their choices from
  // this same options object. The choices stay stored even if the path is then refused or the
  // saving fails.
  options.image_size_to_file = size.get_height();
  options.save_all_images = choice.is_all_images_chosen() ? 1 : 0;

  // The reason goes on a second line, and is left out when the writer gave none.
  auto report_failure = [](const std::string& failed, const std::string& reason = std::string()) {
    report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + failed +
                       (reason.empty() ? std::string() : "\n" + reason),
                   message_texts[msg_error], t_message_icon::error);
  };
  if (!full_path(path)) {
    report_failure(path);
    return;
  }
  // Shows the wait cursor until the function returns, by whichever branch.
  wxBusyCursor busy;
  if (options.save_all_images != 0) {
    const t_project_document& project = source_.results_project();
    const t_sheet_pictures_outcome outcome =
        save_all_sheet_images(path, project.shaped_sheet_results, project.sheet_results, project.bar_results, options);
    if (!outcome.ok)
      report_failure(outcome.failed_path, outcome.error);
    return;
  }
  const t_shown_layout& shown = view_.shown_layout;
  std::string reason;
  // The kinds are tried in turn, true-shape sheet, then bar, and the rectangular sheet is what
  // remains. The last branch dereferences sheet() untested, which holds only because an empty
  // layout was turned away at the start.
  const bool saved = shown.shaped_sheet() != nullptr
                         ? save_shaped_sheet_image(*shown.shaped_sheet(), path, options, &reason)
                     : shown.bar() != nullptr ? save_bar_image(*shown.bar(), path, options, &reason)
                                              : save_sheet_image(*shown.sheet(), path, options, &reason);
  if (!saved)
    report_failure(path, reason);
}

void t_results_outputs::save_dxf()
{
  if (!layout_to_write())
    return;
  t_project_document& project = source_.results_project();
  // A reference into the settings, so get_options below changes the stored options directly and
  // the export reads the same object.
  t_dxf_export_options& options = the_settings->interface_options.dxf_export_options;
  if (export_dxf_options_dialog == nullptr)
    export_dxf_options_dialog =
        new t_export_dxf_options_window(top_window(), "DXF Options", wxPoint(50, 50), wxSize(450, 340), icon());
  // Filled from the settings at every opening, so edits left behind by an earlier cancelled
  // showing do not come back.
  export_dxf_options_dialog->set_options(options);
  export_dxf_options_dialog->enable_all_diagrams_choice(result_layout_count(project));
  export_dxf_options_dialog->CentreOnScreen(wxBOTH);
  if (export_dxf_options_dialog->ShowModal() != wxID_OK)
    return;
  // Kept even when no file is chosen next.
  export_dxf_options_dialog->get_options(options);

  if (!save_dxf_dialog)
    save_dxf_dialog =
        std::make_unique<wxFileDialog>(top_window(), wxString(), wxString(), wxString(), "AutoCad DXF(.dxf)|*.dxf",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_dxf_dialog);
  save_dxf_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_dxf]));
  save_dxf_dialog->SetFilename(wxString::FromUTF8(default_file_name("DXF", make_time_stamp_text())));
  if (show_file_dialog(*save_dxf_dialog) != wxID_OK)
    return;
  const std::string path = complete_file_name(chosen_path(*save_dxf_dialog), "dxf");
  const std::string caption = message_texts[msg_error];
  if (!full_path(path)) {
    report_message(std::string(message_texts[msg_cannot_create_file]) + " " + path, caption, t_message_icon::error);
    return;
  }
  wxBusyCursor busy;
  if (options.export_all_diagrams != 0) {
    // The files are named after the chosen one, without its extension.
    const std::filesystem::path chosen(path);
    // Only the last extension is dropped: "/work/plan.v2.dxf" gives the base "/work/plan.v2". The
    // folder is put back in front because stem() returns the bare name.
    const std::string base = (chosen.parent_path() / chosen.stem()).string();
    const t_dxf_export_outcome outcome =
        export_results_dxf(base, project.shaped_sheet_results, project.sheet_results, project.bar_results, options);
    if (!outcome.ok)
      report_message(std::string(message_texts[msg_cannot_create_file]) + " " + outcome.failed_path +
                         (outcome.error.empty() ? std::string() : "\n" + outcome.error),
                     caption, t_message_icon::error);
    return;
  }
  // The shown layout alone goes into a writer held in memory; the file is touched only by
  // write_file below, whose failure is reported with its reason.
  const t_shown_layout& shown = view_.shown_layout;
  t_dxf_writer writer;
  if (shown.shaped_sheet() != nullptr)
    add_shaped_sheet_to_dxf(writer, *shown.shaped_sheet(), options);
  else if (shown.bar() != nullptr)
    add_bar_to_dxf(writer, *shown.bar(), options);
  else
    add_sheet_to_dxf(writer, *shown.sheet(), options);
  std::string reason;
  if (!writer.write_file(path, &reason))
    report_message(std::string(message_texts[msg_cannot_create_file]) + " " + path +
                       (reason.empty() ? std::string() : "\n" + reason),
                   caption, t_message_icon::error);
}

void t_results_outputs::print_preview()
{
  if (!layout_to_write())
    return;
  // The child of the window the page stands in (the main window), whichever
  // command asks first.
  if (print_direction_dialog == nullptr)
    print_direction_dialog = new t_print_direction_selector_window(
        top_window(), wxString::FromUTF8(message_texts[msg_print]), wxDefaultPosition, wxDefaultSize, icon());
  print_direction_dialog->CentreOnParent(wxBOTH);
  if (show_dialog_without_tooltips(*print_direction_dialog) != wxID_OK)
    return;
  // Read after the dialog closes and given to both printouts, so that the preview and the paper
  // are laid out the same way.
  const int direction = print_direction_dialog->get_direction();
  const t_project_document& project = source_.results_project();
  const t_interface_options& options = the_settings->interface_options;
  // One printout is shown, the other prints from the preview.
  if (show_print_preview(top_window(),
                         std::make_unique<t_printout_sheets_window>("My printout", direction, project, options),
                         std::make_unique<t_printout_sheets_window>("My printout", direction, project, options),
                         wxString::FromUTF8(message_texts[msg_print_preview]), [] {
                           report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error],
                                          t_message_icon::error);
                         }) == nullptr)
    report_message(std::string(message_texts[msg_error]) + "!", message_texts[msg_error], t_message_icon::error);
}

// Does not use layout_to_write: a true-shape sheet would pass that test but has no table here, and
// the_settings is not needed for this export.
void t_results_outputs::save_tabular()
{
  // Rectangular sheets and bars have tables; the button is disabled on a
  // true-shape layout.
  const t_shown_layout& shown = view_.shown_layout;
  if (source_.results_run_in_progress() || (shown.sheet() == nullptr && shown.bar() == nullptr))
    return;
  if (export_results_csv_options_dialog == nullptr)
    export_results_csv_options_dialog =
        new t_export_results_csv_options_window(top_window(), "Options", wxPoint(50, 50), wxSize(450, 340), icon());
  // A local set to its defaults on every call, so choices from an earlier export are not carried
  // over.
  t_results_csv_export_options options;
  init_results_csv_options(options);
  export_results_csv_options_dialog->set_content_choices(options);
  export_results_csv_options_dialog->CentreOnScreen(wxBOTH);
  if (export_results_csv_options_dialog->ShowModal() != wxID_OK)
    return;
  export_results_csv_options_dialog->get_options(options);

  if (!save_table_dialog)
    save_table_dialog =
        std::make_unique<wxFileDialog>(top_window(), wxString(), wxString(), wxString(), "Excel (.csv)|*.csv",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  open_in_file_dialog_folder(*save_table_dialog);
  save_table_dialog->SetMessage(wxString::FromUTF8(message_texts[msg_save_files]));
  save_table_dialog->SetFilename(
      wxString::FromUTF8(default_file_name(message_texts[msg_sheet], make_time_stamp_text())));
  if (show_file_dialog(*save_table_dialog) != wxID_OK)
    return;
  const std::string path = complete_file_name(chosen_path(*save_table_dialog), "csv");
  // Built once for both failures, the refused path and the failed export; the latter adds the
  // reason on a new line.
  const std::string failed = std::string(message_texts[msg_cannot_save_the_file]) + ": " + path;
  if (!full_path(path)) {
    report_message(failed, message_texts[msg_error], t_message_icon::error);
    return;
  }
  // All results, or the shown sheet or bar alone.
  const bool one = options.all_results == 0;
  // An index of -1 means no restriction to one layout of that kind. With the second sheet shown at
  // position 1 and only the shown one wanted, sheet_index is 1 and bar_index -1; with all results
  // wanted both are -1.
  const int sheet_index = one && shown.sheet() != nullptr ? shown.position() : -1;
  const int bar_index = one && shown.bar() != nullptr ? shown.position() : -1;
  std::string reason;
  // The two indexes are not neighbours in the argument list: sheet_index stands before the reason
  // and bar_index after it. Both are ints, so swapping them would compile and select the wrong
  // kind.
  if (!export_results_csv(source_.results_project(), path.c_str(), options.list_separator, options.decimal_separator,
                          options.pieces != 0, options.waste != 0, options.cuts != 0, sheet_index, &reason, bar_index))
    report_message(failed + "\n" + reason, message_texts[msg_error], t_message_icon::error);
}

void t_results_outputs::show_statistics()
{
  // Asks the source for results instead of the view, since the statistics cover the project and
  // not the layout being shown.
  if (!has_result_layouts(source_))
    return;
  const t_project_document& project = source_.results_project();
  if (statistics_window == nullptr)
    statistics_window =
        new t_statistics_ktro_window(top_window(), project, "Statistics", wxPoint(50, 50), wxSize(450, 340), icon());
  // The window is kept between calls, so it is given the project again each time instead of
  // relying on the one it was made with.
  statistics_window->use_project(project);
  statistics_window->CentreOnScreen(wxBOTH);
  // Column widths are stored only when the window is closed with OK. Both pointers are tested here
  // because this command, unlike the image and DXF ones, can run without settings.
  if (statistics_window->ShowModal() == wxID_OK && the_settings != nullptr && the_settings->interface_layout != nullptr)
    statistics_window->save_column_widths(*the_settings->interface_layout);
}
