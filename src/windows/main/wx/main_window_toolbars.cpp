// The toolbars of the main window, their menus, and the window's texts from
// the message table.
#include "windows/main/wx/main_window.h"

#include <wx/wrapsizer.h>

#include "controller/run_controller.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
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
  auto add = [this](wxBoxSizer* row, wxButton*& button, const wxString& label, t_picture picture,
                    void (t_main_ktro_window::*command)(wxCommandEvent&)) {
    button = make_button(parts_panel, label, picture, 16);
    button->Bind(wxEVT_BUTTON, command, this);
    row->Add(button, 0, wxEXPAND, 0);
  };
  // The rows wrap onto another line where a language's words are too long
  // for the pane, instead of squeezing the buttons over each other.
  parts_toolbar_row1 = new wxWrapSizer(wxHORIZONTAL);
  parts_toolbar_row2 = new wxWrapSizer(wxHORIZONTAL);
  const auto later = &t_main_ktro_window::on_not_implemented;
  add(parts_toolbar_row1, open_parts_button, "Load", t_picture::open_folder, later);
  add(parts_toolbar_row1, import_parts_button, "Import", t_picture::table, later);
  add(parts_toolbar_row1, save_parts_button, "Save", t_picture::floppy,
      &t_main_ktro_window::on_save_parts_button_clicked);
  add(parts_toolbar_row1, clear_parts_button, "New", t_picture::blank_page, later);
  add(parts_toolbar_row1, print_parts_button, "Print", t_picture::printer, later);
  add(parts_toolbar_row2, export_parts_button, text(msg_export), t_picture::table, later);
  add(parts_toolbar_row2, labels_button, text(msg_label), t_picture::tag, later);
  add(parts_toolbar_row2, sort_parts_button, text(msg_sort), t_picture::up_down, later);
  add(parts_toolbar_row2, parts_columns_button, text(msg_columns), t_picture::columns,
      &t_main_ktro_window::on_columns_button);
  add(parts_toolbar_row2, additional_button, text(msg_additional), t_picture::dots, later);
}

void t_main_ktro_window::create_parts_columns_menu()
{
  parts_columns_menu = std::make_unique<wxMenu>();
  const std::pair<int, const char*> items[] = {
      {id_parts_length, "Length"},     {id_parts_width, "Width"}, {id_parts_quantity, "Quantity"},
      {id_parts_material, "Material"}, {id_parts_grain, "Grain"}, {id_parts_label, "Label"},
      {id_parts_customer, "Customer"}, {id_parts_color, "Color"}, {id_parts_use_it, "Use it"}};
  for (const auto& [id, label] : items) {
    parts_columns_menu->AppendCheckItem(id, label);
    Bind(wxEVT_MENU, &t_main_ktro_window::on_columns_menu, this, id);
  }
}

void t_main_ktro_window::create_parts_additional_menu()
{
  additional_menu = std::make_unique<wxMenu>();
  additional_menu->Append(id_append_parts, text(msg_open) + "+" + text(msg_append_641), "xml");
  additional_menu->Append(id_save_parts_as, text(msg_save_as));
  additional_menu->Append(id_append_more_rows, text(msg_append_more_rows));
  for (int id : {id_append_parts, id_save_parts_as, id_append_more_rows})
    Bind(wxEVT_MENU, &t_main_ktro_window::on_not_implemented, this, id);
}

void t_main_ktro_window::create_stock_toolbar()
{
  stock_toolbar_row = new wxWrapSizer(wxHORIZONTAL);
  auto add = [this](wxButton*& button, const wxString& label, t_picture picture) {
    button = make_button(stock_panel, label, picture, 16);
    button->Bind(wxEVT_BUTTON, &t_main_ktro_window::on_not_implemented, this);
    stock_toolbar_row->Add(button, 0, wxEXPAND, 0);
  };
  add(clear_stock_button, "Clear", t_picture::blank_page);
  add(print_stock_button, "Print", t_picture::printer);
  add(export_stock_button, text(msg_export), t_picture::table);
  add(stock_columns_button, text(msg_columns), t_picture::columns);
  stock_columns_button->Unbind(wxEVT_BUTTON, &t_main_ktro_window::on_not_implemented, this);
  stock_columns_button->Bind(wxEVT_BUTTON, &t_main_ktro_window::on_columns_button, this);
}

void t_main_ktro_window::create_stock_columns_menu()
{
  stock_columns_menu = std::make_unique<wxMenu>();
  // The grain column's item is created as "Quantity" and relabelled
  // "Texture" with the other texts.
  const std::pair<int, const char*> items[] = {
      {id_stock_length, "Length"},     {id_stock_width, "Width"},       {id_stock_quantity, "Quantity"},
      {id_stock_material, "Material"}, {id_stock_grain, "Quantity"},    {id_stock_label, "Label"},
      {id_stock_price, "Price"},       {id_stock_priority, "Priority"}, {id_stock_use_it, "Use It"}};
  for (const auto& [id, label] : items) {
    stock_columns_menu->AppendCheckItem(id, label);
    Bind(wxEVT_MENU, &t_main_ktro_window::on_columns_menu, this, id);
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
  for (wxWindow* panel : {start_page, parts_panel, stock_panel, results_toolbar_panel, display_options_panel,
                          static_cast<wxPanel*>(results_panel)})
    panel->Layout();
}

void t_main_ktro_window::set_parts_panel_texts()
{
  parts_title->SetLabel(text(msg_pieces_434));
  parts_title->SetSize(parts_title->GetBestSize());
  clear_parts_button->SetLabel(text(msg_clear));
  open_parts_button->SetLabel(text(msg_open));
  open_parts_button->SetToolTip("xml");
  save_parts_button->SetLabel(text(msg_save));
  save_parts_button->SetToolTip("xml");
  additional_menu->SetLabel(id_save_parts_as, text(msg_save_as));
  print_parts_button->SetLabel(text(msg_print));
  additional_menu->SetLabel(id_append_parts, text(msg_open) + "+" + text(msg_append_641));
  sort_parts_button->SetLabel(text(msg_sort));
  labels_button->SetLabel(text(msg_label));
  import_parts_button->SetLabel(text(msg_import));
  import_parts_button->SetToolTip("csv");
  export_parts_button->SetLabel(text(msg_export));
  export_parts_button->SetToolTip("csv");
  additional_button->SetLabel(text(msg_additional) + "...");
  parts_columns_button->SetLabel(text(msg_columns));
  additional_menu->SetLabel(id_append_more_rows, text(msg_append_more_rows));
  parts_toolbar_row1->Layout();
  parts_header_sizer->Layout();
  parts_context_menu->SetLabel(id_delete_parts_row, text(msg_delete_row));
}

void t_main_ktro_window::set_parts_columns_menu_texts()
{
  const std::pair<int, int> items[] = {
      {id_parts_color, msg_color},       {id_parts_customer, msg_customer}, {id_parts_use_it, msg_use_it},
      {id_parts_length, msg_length_482}, {id_parts_width, msg_width},       {id_parts_quantity, msg_quantity},
      {id_parts_grain, msg_texture},     {id_parts_material, msg_material}, {id_parts_label, msg_label}};
  for (const auto& [id, message] : items)
    parts_columns_menu->SetLabel(id, text(message));
}

void t_main_ktro_window::set_stock_panel_texts()
{
  stock_title->SetLabel(text(msg_stock_502));
  stock_title->SetSize(stock_title->GetBestSize());
  for (const auto& [button, message] :
       {std::pair{clear_stock_button, msg_clear}, std::pair{print_stock_button, msg_print},
        std::pair{export_stock_button, msg_export}}) {
    button->SetLabel(text(message));
    button->SetSize(button->GetBestSize());
  }
  export_stock_button->SetToolTip("csv");
  stock_columns_button->SetLabel(text(msg_columns));
  stock_toolbar_row->Layout();
  stock_context_menu->SetLabel(id_delete_stock_row, text(msg_delete_row));
}

void t_main_ktro_window::set_stock_columns_menu_texts()
{
  const std::pair<int, int> items[] = {
      {id_stock_use_it, msg_use_it},     {id_stock_length, msg_length_482}, {id_stock_width, msg_width},
      {id_stock_quantity, msg_quantity}, {id_stock_priority, msg_priority}, {id_stock_price, msg_price},
      {id_stock_grain, msg_texture},     {id_stock_material, msg_material}, {id_stock_label, msg_label}};
  for (const auto& [id, message] : items)
    stock_columns_menu->SetLabel(id, text(message));
}

void t_main_ktro_window::set_start_page_texts()
{
  // "Start" and "Language" read the same in every language.
  start_button->SetLabel("Start");
  about_button->SetLabel(text(msg_about));
  language_button->SetLabel("Language");
  settings_button->SetLabel(text(msg_settings));
  updates_button->SetLabel(text(msg_updates));
  interface_button->SetLabel(text(msg_interface));
  project_button->SetLabel(text(msg_project));
  two_panels_check->SetLabel(text(msg_n_2_panels));
  start_page_row->Layout();
}
