// The toolbars of the main window, their menus, and the window's texts from
// the message table.
#include "windows/main/wx/main_window.h"

#include <wx/wrapsizer.h>

#include "controller/run_controller.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/pictures.h"

namespace {

// Takes a real message number only: unlike t_window_text::make(), it does not test for
// k_no_message.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

// ---- Builders ------------------------------------------------------------------

void t_main_ktro_window::create_parts_toolbar()
{
  // The rows wrap onto another line where a language's words are too long
  // for the pane, instead of squeezing the buttons over each other.
  parts_toolbar_row1 = new wxWrapSizer(wxHORIZONTAL);
  parts_toolbar_row2 = new wxWrapSizer(wxHORIZONTAL);
  // The position in this array is the row number a button row names, so row1 must stay first. The
  // array may be local because create_buttons uses it only during the call.
  wxSizer* const rows[] = {parts_toolbar_row1, parts_toolbar_row2};
  // The exact-fit style is also what makes give_room_to_label add a character's width of padding.
  create_buttons(*this, parts_panel, parts_toolbar_buttons(), rows, wxBU_EXACTFIT, 16);
}

// The items start unticked and with their created captions; check_columns_menu and
// set_parts_columns_menu_texts bring in the ticks and the titles.
void t_main_ktro_window::create_parts_columns_menu()
{
  parts_columns_menu = std::make_unique<wxMenu>();
  create_columns_menu(*this, *parts_columns_menu, parts_columns_items());
}

void t_main_ktro_window::create_parts_additional_menu()
{
  // Held by a smart pointer, so calling this again would destroy the earlier menu.
  additional_menu = std::make_unique<wxMenu>();
  create_menu(*this, *additional_menu, additional_menu_rows());
}

void t_main_ktro_window::create_stock_toolbar()
{
  stock_toolbar_row = new wxWrapSizer(wxHORIZONTAL);
  // One entry is enough, since the stock buttons all name row 0.
  wxSizer* const rows[] = {stock_toolbar_row};
  create_buttons(*this, stock_panel, stock_toolbar_buttons(), rows, wxBU_EXACTFIT, 16);
}

void t_main_ktro_window::create_stock_columns_menu()
{
  stock_columns_menu = std::make_unique<wxMenu>();
  create_columns_menu(*this, *stock_columns_menu, stock_columns_items());
}

// ---- Texts -------------------------------------------------------------------------

void t_main_ktro_window::set_texts()
{
  // Needs the toolbars, grids and menus to be built already, as the helpers dereference them
  // untested. Texts are set before the closing layouts, which place things by the new sizes.
  set_parts_panel_texts();
  set_parts_columns_menu_texts();
  parts_grid->set_column_labels();
  stock_grid->set_column_labels();
  set_stock_panel_texts();
  set_stock_columns_menu_texts();
  // Comes after the stock texts, so that the column is laid out with the relabelled buttons' new
  // least sizes.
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
  // The title is resized to its new words before the header sizer is laid out below.
  parts_title->SetSize(parts_title->GetBestSize());
  set_button_texts(*this, parts_toolbar_buttons());
  set_menu_texts(*additional_menu, additional_menu_rows());
  parts_toolbar_row1->Layout();
  parts_header_sizer->Layout();
  set_menu_texts(*parts_context_menu, parts_context_menu_rows());
}

void t_main_ktro_window::set_parts_columns_menu_texts()
{
  // Changes captions only; the ticks stay as they are.
  set_columns_menu_texts(*parts_columns_menu, parts_columns_items());
}

void t_main_ktro_window::set_stock_panel_texts()
{
  stock_title->SetLabel(text(msg_stock_502));
  stock_title->SetSize(stock_title->GetBestSize());
  set_button_texts(*this, stock_toolbar_buttons());
  // Fitted buttons have just been resized where they stood, so the row has to place them again or
  // they could overlap or leave gaps.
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
  // Last, because the button and check box texts above change the sizes the row is laid out from.
  start_page_row->Layout();
}
