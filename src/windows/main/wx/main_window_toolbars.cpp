// The toolbars of the main window, their menus, and the window's texts from
// the message table.
#include "windows/main/wx/main_window.h"

#include <wx/wrapsizer.h>

#include "controller/run_controller.h"
#include "drawing/results_view.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/pictures.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// The parts and stock toolbars take 16 x 16 pictures, the results toolbar
// 32 x 32. The small buttons fit their label closely: two rows of them
// stand beside the table's title in a pane of half the screen.
wxButton* make_button(wxWindow* parent, const wxString& label, t_picture picture, int size)
{
  auto* button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, size <= 16 ? wxBU_EXACTFIT : 0,
                              wxDefaultValidator, "button");
  button->SetBitmap(make_picture(picture, size), wxLEFT);
  return button;
}

}  // namespace

// ---- Builders ------------------------------------------------------------------

void t_main_ktro_window::create_parts_toolbar()
{
  // The rows wrap onto another line where a language's words are too long
  // for the pane, instead of squeezing the buttons over each other.
  parts_toolbar_row1 = new wxWrapSizer(wxHORIZONTAL);
  parts_toolbar_row2 = new wxWrapSizer(wxHORIZONTAL);
  wxSizer* const rows[] = {parts_toolbar_row1, parts_toolbar_row2};
  create_buttons(*this, parts_panel, parts_toolbar_buttons(), rows, wxBU_EXACTFIT, 16);
}

void t_main_ktro_window::create_parts_columns_menu()
{
  parts_columns_menu = std::make_unique<wxMenu>();
  create_columns_menu(*this, *parts_columns_menu, parts_columns_items());
}

void t_main_ktro_window::create_parts_additional_menu()
{
  additional_menu = std::make_unique<wxMenu>();
  create_menu(*this, *additional_menu, additional_menu_rows());
}

void t_main_ktro_window::create_stock_toolbar()
{
  stock_toolbar_row = new wxWrapSizer(wxHORIZONTAL);
  wxSizer* const rows[] = {stock_toolbar_row};
  create_buttons(*this, stock_panel, stock_toolbar_buttons(), rows, wxBU_EXACTFIT, 16);
}

void t_main_ktro_window::create_stock_columns_menu()
{
  stock_columns_menu = std::make_unique<wxMenu>();
  create_columns_menu(*this, *stock_columns_menu, stock_columns_items());
}

void t_main_ktro_window::create_results_toolbar(wxPanel* panel)
{
  results_toolbar_row = new wxBoxSizer(wxHORIZONTAL);
  accept_picture = make_picture(t_picture::check_mark, 32);
  undo_accept_picture = make_picture(t_picture::undo_arrow, 32);
  xy_picture_y_up = make_picture(t_picture::xy_y_up, 32);
  xy_picture_y_down = make_picture(t_picture::xy_y_down, 32);
  auto add = [this, panel](wxButton*& button, const wxString& label, const wxBitmap& picture,
                           void (t_main_ktro_window::*command)(wxCommandEvent&)) {
    button = new wxButton(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    if (picture.IsOk())
      button->SetBitmap(picture, wxLEFT);
    button->Bind(wxEVT_BUTTON, command, this);
    results_toolbar_row->Add(button, 0, wxEXPAND, 0);
  };
  const auto later = &t_main_ktro_window::on_not_implemented;
  add(accept_button, text(msg_accept), wxNullBitmap, later);
  add(save_image_button, text(msg_save), make_picture(t_picture::landscape, 32), later);
  add(save_tabular_button, text(msg_save), make_picture(t_picture::table, 32), later);
  add(save_dxf_button, text(msg_save), make_picture(t_picture::dxf_document, 32), later);
  add(print_results_button, text(msg_print), make_picture(t_picture::printer, 32), later);
  add(statistics_button, text(msg_statistics), make_picture(t_picture::pie_chart, 32), later);
  add(xy_button, "XY", the_settings->interface_options.mirror ? xy_picture_y_up : xy_picture_y_down,
      &t_main_ktro_window::on_xy_button_clicked);
  panel->SetSizer(results_toolbar_row);
}

void t_main_ktro_window::create_results_display_options(wxPanel* panel)
{
  display_options_sizer = new wxBoxSizer(wxHORIZONTAL);
  // Created with their texts: an empty check box has no room for its mark.
  auto add = [this, panel](wxCheckBox*& check, int message) {
    check = new wxCheckBox(panel, wxID_ANY, text(message), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "check");
    check->Bind(wxEVT_CHECKBOX, &t_main_ktro_window::on_show_option_checked, this);
    display_options_sizer->Add(check, 0, wxEXPAND, 0);
  };
  add(show_sizes_check, msg_sizes);
  add(show_waste_check, msg_waste);
  add(show_label_check, msg_label);
  add(show_customer_check, msg_customer);
  add(show_color_check, msg_color);
  centering_button = make_button(panel, " ", t_picture::house, 16);
  centering_button->Bind(wxEVT_BUTTON, &t_main_ktro_window::on_centering_button_clicked, this);
  display_options_sizer->Add(centering_button, 0, wxEXPAND, 0);
  manual_arrange_check = new wxCheckBox(panel, wxID_ANY, text(msg_manual_arrange), wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "check");
  // Hand editing of the layouts comes with a later version.
  manual_arrange_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    manual_arrange_check->SetValue(false);
    on_not_implemented(event);
  });
  display_options_sizer->Add(manual_arrange_check, 0, wxEXPAND | wxLEFT, 10);
  panel->SetSizer(display_options_sizer);
}

// ---- State of the results controls ----------------------------------------------

void t_main_ktro_window::update_accept_button()
{
  switch (view_drawing.results_state) {
  case 0:
    accept_button->SetBitmap(accept_picture, wxLEFT);
    accept_button->Disable();
    accept_button->SetLabel(text(msg_accept));
    break;
  case 1:
    accept_button->SetBitmap(accept_picture, wxLEFT);
    accept_button->Enable();
    accept_button->SetLabel(text(msg_accept));
    break;
  case 2:
    accept_button->SetBitmap(undo_accept_picture, wxLEFT);
    accept_button->Enable();
    accept_button->SetLabel(text(msg_undo_accept));
    break;
  default: break;
  }
  results_toolbar_row->Layout();
}

void t_main_ktro_window::update_results_buttons()
{
  update_display_option_controls();
}

void t_main_ktro_window::update_display_option_controls()
{
  const bool enabled = !the_project->sheet_results.empty() || !the_project->shaped_sheet_results.empty();
  for (wxWindow* control :
       std::initializer_list<wxWindow*>{save_image_button, print_results_button, statistics_button, save_dxf_button,
                                        save_tabular_button, show_sizes_check, show_waste_check, show_label_check,
                                        show_customer_check, show_color_check, manual_arrange_check, centering_button})
    control->Enable(enabled);
  const int engine = the_project->technical_parameters.rectangular.which_optimization_engine;
  if (engine == 1 || engine == 2) {
    the_settings->interface_options.move_pieces = 0;
    manual_arrange_check->SetValue(false);
  }
}

// ---- Texts -------------------------------------------------------------------------

void t_main_ktro_window::set_texts()
{
  set_parts_panel_texts();
  set_parts_columns_menu_texts();
  parts_grid->set_column_labels();
  stock_grid->set_column_labels();
  set_stock_panel_texts();
  set_stock_columns_menu_texts();
  stock_toolbar_column->Layout();
  stock_header_sizer->Layout();
  set_start_page_texts();
  set_results_toolbar_texts();
  set_results_view_texts();
  // Texts of another language are longer or shorter: the panels that hold
  // the rows place them again.
  for (wxWindow* panel :
       {start_page, parts_panel, stock_panel, results_toolbar_panel, display_options_panel, results_panel})
    panel->Layout();
}

void t_main_ktro_window::set_parts_panel_texts()
{
  parts_title->SetLabel(text(msg_pieces_434));
  parts_title->SetSize(parts_title->GetBestSize());
  set_button_texts(*this, parts_toolbar_buttons());
  set_menu_texts(*additional_menu, additional_menu_rows());
  parts_toolbar_row1->Layout();
  parts_header_sizer->Layout();
  set_menu_texts(*parts_context_menu, parts_context_menu_rows());
}

void t_main_ktro_window::set_parts_columns_menu_texts()
{
  set_columns_menu_texts(*parts_columns_menu, parts_columns_items());
}

void t_main_ktro_window::set_stock_panel_texts()
{
  stock_title->SetLabel(text(msg_stock_502));
  stock_title->SetSize(stock_title->GetBestSize());
  set_button_texts(*this, stock_toolbar_buttons());
  stock_toolbar_row->Layout();
  set_menu_texts(*stock_context_menu, stock_context_menu_rows());
}

void t_main_ktro_window::set_stock_columns_menu_texts()
{
  set_columns_menu_texts(*stock_columns_menu, stock_columns_items());
}

void t_main_ktro_window::set_start_page_texts()
{
  set_button_texts(*this, start_page_buttons());
  set_check_texts(*this, start_page_checks());
  start_page_row->Layout();
}

void t_main_ktro_window::set_results_toolbar_texts()
{
  save_image_button->SetLabel(text(msg_save));
  save_dxf_button->SetLabel(text(msg_save));
  save_tabular_button->SetLabel(text(msg_save));
  save_tabular_button->SetToolTip(text(msg_tabular));
  print_results_button->SetLabel(text(msg_print));
  statistics_button->SetLabel(text(msg_statistics));
  accept_button->SetLabel(text(msg_accept));
  xy_button->SetLabel("XY");
  save_dxf_button->SetToolTip("DXF");
  save_image_button->SetToolTip(text(msg_image));
  xy_button->SetToolTip(text(msg_set_the_origin_and_the_direction));
  results_toolbar_row->Layout();
}

void t_main_ktro_window::set_results_view_texts()
{
  show_sizes_check->SetLabel(text(msg_sizes));
  show_waste_check->SetLabel(text(msg_waste));
  show_label_check->SetLabel(text(msg_label));
  show_customer_check->SetLabel(text(msg_customer));
  show_color_check->SetLabel(text(msg_color));
  centering_button->SetLabel(text(msg_centering));
  manual_arrange_check->SetLabel(text(msg_manual_arrange));
  display_options_sizer->Layout();
  delete_piece_menu->SetLabel(id_delete_piece, text(msg_delete_piece));
  insert_piece_menu->SetLabel(id_insert_piece, text(msg_insert_piece));
  change_direction_menu->SetLabel(id_change_direction, text(msg_change_cut_direction));
}
