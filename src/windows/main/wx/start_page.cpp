// The start page: its row of commands, the "2 Panels" switch, and the
// Language, Settings and Interface commands.
#include "windows/main/wx/start_page.h"

#include "dialogs/wx/choose_language_window.h"
#include "dialogs/wx/interface_settings_window.h"
#include "dialogs/wx/technical_settings_window.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_tables.h"

t_start_page::t_start_page(wxWindow* parent, t_start_page_host& host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), host_(host)
{
  start_page_row = new wxBoxSizer(wxHORIZONTAL);
  wxSizer* const rows[] = {start_page_row};
  create_buttons(*this, this, start_page_buttons(), rows, 0, 32);
  for (const t_check_row<t_start_page>& row : start_page_checks()) {
    auto* check = new wxCheckBox(this, wxID_ANY, row.created.make(), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "check");
    check->Bind(wxEVT_CHECKBOX, row.command, this);
    // A gap sets the layout switch apart from the commands.
    start_page_row->Add(check, 0, wxEXPAND | wxLEFT, 10);
    this->*row.member = check;
  }
  SetSizer(start_page_row);
}

t_start_page::~t_start_page()
{
  // A running update check ends within its time limit; what it would have
  // shown goes with the page's pending events.
  if (update_check_thread.joinable())
    update_check_thread.join();
  end_update_check_busy();
}

void t_start_page::set_texts()
{
  set_button_texts(*this, start_page_buttons());
  set_check_texts(*this, start_page_checks());
  start_page_row->Layout();
}

// ---- Start and the layout switch -------------------------------------------------------

void t_start_page::on_start_button_clicked(wxCommandEvent&)
{
  host_.start_run();
}

void t_start_page::on_two_panels_checked(wxCommandEvent&)
{
  host_.start_two_panels(two_panels_check->GetValue());
}

// ---- Language ------------------------------------------------------------------------

void t_start_page::on_language_clicked(wxCommandEvent&)
{
  if (language_dialog == nullptr)
    language_dialog = new t_choose_lang_window(wxGetTopLevelParent(this), "Language", wxDefaultPosition, wxDefaultSize,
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
  host_.start_texts_changed();
}

// ---- Technical settings ----------------------------------------------------------

void t_start_page::on_technical_settings_clicked(wxCommandEvent&)
{
  if (technical_settings_dialog == nullptr)
    technical_settings_dialog =
        new t_technical_settings_ktro_window(wxGetTopLevelParent(this), "Technical Settings", wxPoint(50, 50),
                                             wxSize(750, 340), app_icon != nullptr ? *app_icon : wxNullIcon);
  t_technical_parameters& parameters = host_.start_project().technical_parameters;
  technical_settings_dialog->set_rectangular_parameters(parameters.rectangular);
  technical_settings_dialog->set_fraction_choice(parameters);
  technical_settings_dialog->set_bar_and_nesting_cutters(parameters);
  technical_settings_dialog->CentreOnParent(wxBOTH);
  if (technical_settings_dialog->ShowModal() != wxID_OK)
    return;
  technical_settings_dialog->get_fraction_choice(parameters);
  technical_settings_dialog->get_rectangular_parameters(parameters.rectangular);
  technical_settings_dialog->get_bar_and_nesting_cutters(parameters);
  // Results made with the old settings no longer stand; the file is
  // written at exit.
  host_.start_results_dropped();
  parameters.true_shape.random_seed = 0;
}

// ---- Interface settings ----------------------------------------------------------

void t_start_page::on_interface_settings_clicked(wxCommandEvent&)
{
  if (interface_settings_dialog == nullptr)
    interface_settings_dialog =
        new t_interface_settings_window(wxGetTopLevelParent(this), "Interface Settings", wxPoint(50, 0),
                                        wxSize(450, -1), app_icon != nullptr ? *app_icon : wxNullIcon);
  t_interface_options& options = the_settings->interface_options;
  interface_settings_dialog->set_fonts(options);
  interface_settings_dialog->CentreOnParent(wxBOTH);
  if (interface_settings_dialog->ShowModal() != wxID_OK)
    return;
  interface_settings_dialog->get_fonts(options);
  host_.start_fonts_changed();
}
