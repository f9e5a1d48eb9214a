// The start page's layout switch and language command, and saving the
// parts (the Save button, and the question before the window closes).
#include "windows/main/wx/main_window.h"

#include "controller/run_controller.h"
#include "messages/message_reporter.h"
#include "dialogs/wx/choose_language_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/interface_settings_window.h"
#include "dialogs/wx/technical_settings_window.h"
#include "drawing/results_view.h"
#include "project/parts_stock_xml.h"
#include "settings/interface_settings.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/file_names.h"
#include "windows/main/project_parts_file.h"
#include "windows/main/wx/application.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

// ---- Two panels --------------------------------------------------------------------

void t_main_ktro_window::set_two_panels_layout(bool two_panels)
{
  if (two_panels) {
    if (main_notebook->GetPageCount() != 0)
      return;
    // The splitter gives up its panes first, so that it can split them
    // again when the split layout comes back.
    if (main_splitter->IsSplit())
      main_splitter->Unsplit(results_panel);
    data_panel->Reparent(main_notebook);
    results_panel->Reparent(main_notebook);
    main_splitter->Hide();
    main_notebook->Show();
    data_panel->Show();
    results_panel->Show();
    main_notebook->AddPage(data_panel, text(msg_data), true, 0);
    main_notebook->AddPage(results_panel, text(msg_results), false, 1);
    results_panel->Layout();
    Layout();
    // The pressed toggle's layout, fitted to the page: it stays pressed.
    results_panel->show_pressed_result();
    return;
  }
  if (main_notebook->GetPageCount() == 0)
    return;
  main_notebook->RemovePage(0);
  main_notebook->RemovePage(0);
  data_panel->Reparent(main_splitter);
  results_panel->Reparent(main_splitter);
  main_notebook->Hide();
  main_splitter->Show();
  data_panel->Show();
  results_panel->Show();
  if (main_splitter->IsSplit())
    main_splitter->Unsplit();
  main_splitter->SplitVertically(data_panel, results_panel, 0);
  Layout();
}

void t_main_ktro_window::on_two_panels_checked(wxCommandEvent&)
{
  set_two_panels_layout(two_panels_check->GetValue());
}

// ---- Language ------------------------------------------------------------------------

void t_main_ktro_window::on_language_clicked(wxCommandEvent&)
{
  if (language_dialog == nullptr)
    language_dialog = new t_choose_lang_window(this, "Language", wxDefaultPosition, wxDefaultSize,
                                               app_icon != nullptr ? *app_icon : wxNullIcon);
  language_dialog->preset(the_settings->interface_options.language);
  language_dialog->CentreOnScreen();
  if (language_dialog->ShowModal() != wxID_OK)
    return;
  // The names of the list always fit the field.
  the_settings->interface_options.set_language(language_dialog->chosen_name().c_str());
  // Only the new language is loaded: a message it lacks keeps the text it
  // had, the English one after start-up.
  load_language_texts(the_settings->interface_options.language);
  set_texts();
  update_accept_button();
  if (main_notebook->GetPageCount() == 2) {
    main_notebook->SetPageText(0, text(msg_data));
    main_notebook->SetPageText(1, text(msg_results));
  }
  add_shown_layout_texts();
}

// ---- Technical settings ----------------------------------------------------------

void t_main_ktro_window::on_technical_settings_clicked(wxCommandEvent&)
{
  if (technical_settings_dialog == nullptr)
    technical_settings_dialog = new t_technical_settings_ktro_window(
        this, "Technical Settings", wxPoint(50, 50), wxSize(750, 340), app_icon != nullptr ? *app_icon : wxNullIcon);
  t_technical_parameters& parameters = the_project->technical_parameters;
  technical_settings_dialog->set_rectangular_parameters(parameters.rectangular);
  technical_settings_dialog->set_fraction_choice(parameters);
  technical_settings_dialog->CentreOnParent(wxBOTH);
  if (technical_settings_dialog->ShowModal() != wxID_OK)
    return;
  technical_settings_dialog->get_fraction_choice(parameters);
  technical_settings_dialog->get_rectangular_parameters(parameters.rectangular);
  // Results made with the old settings no longer stand; the file is
  // written at exit.
  invalidate_results();
  view_drawing.results_state = no_results_shown;
  parameters.true_shape.random_seed = 0;
  update_accept_button();
  update_results_buttons();
}

// ---- Interface settings ----------------------------------------------------------

void t_main_ktro_window::on_interface_settings_clicked(wxCommandEvent&)
{
  if (interface_settings_dialog == nullptr)
    interface_settings_dialog = new t_interface_settings_window(
        this, "Interface Settings", wxPoint(50, 0), wxSize(450, -1), app_icon != nullptr ? *app_icon : wxNullIcon);
  t_interface_options& options = the_settings->interface_options;
  interface_settings_dialog->set_fonts(options);
  interface_settings_dialog->CentreOnParent(wxBOTH);
  if (interface_settings_dialog->ShowModal() != wxID_OK)
    return;
  interface_settings_dialog->get_fonts(options);
  parts_grid->use_grid_font(true);
  stock_grid->use_grid_font(true);
  // The drawing's texts and its margin follow the drawing font.
  measure_picture_margin();
  if (results_panel->pressed_index() >= 0)
    results_panel->show_pressed_result();
  add_shown_layout_texts();
}

// ---- Saving the parts -------------------------------------------------------------

void t_main_ktro_window::on_save_parts_button_clicked(wxCommandEvent&)
{
  save_parts();
  update_parts_save_button();
}

bool t_main_ktro_window::save_parts()
{
  if (!parts_file_path.empty())
    return save_parts_to_current_file();
  return save_parts_as();
}

bool t_main_ktro_window::save_parts_to_current_file()
{
  if (!has_extension(parts_file_path, "xml"))
    return false;
  // What is saved is what the table holds, checked first: a half-typed row
  // is pointed at, not dropped.
  if (!parts_grid->checked_grid_to_parts_list(the_project->parts))
    return false;
  if (!save_parts_keeping_project(the_project->parts, parts_file_path)) {
    report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + parts_file_path,
                   message_texts[msg_error], t_message_icon::error);
    return false;
  }
  parts_modified = false;
  return true;
}

bool t_main_ktro_window::ask_to_save_parts()
{
  if (!parts_modified)
    return true;
  switch (ask_question(message_texts[msg_do_you_want_to_save_the], message_texts[msg_info])) {
  case t_message_answer::yes: return save_parts();
  case t_message_answer::no: return true;
  default: return false;
  }
}
