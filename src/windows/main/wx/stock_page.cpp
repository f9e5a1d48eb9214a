// The stock page: its title and toolbar over the stock table, the table's
// context and Columns menus, and the columns kept in the settings.
#include "windows/main/wx/stock_page.h"

#include <wx/wrapsizer.h>

#include "grids/column_layout.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_tables.h"
#include "windows/main/wx/page_room.h"

t_stock_page::t_stock_page(wxWindow* parent, t_stock_page_host& host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), host_(host)
{
  stock_title = new wxStaticText(this, wxID_ANY, "Stock");
  stock_title->SetFont(stock_title->GetFont().Bold());
  // The row wraps onto another line where a language's words are too long
  // for the pane, instead of squeezing the buttons over each other.
  stock_toolbar_row = new wxWrapSizer(wxHORIZONTAL);
  wxSizer* const rows[] = {stock_toolbar_row};
  create_buttons(*this, this, stock_toolbar_buttons(), rows, wxBU_EXACTFIT, 16);
  // The menus are popped up on request and belong to no menu bar, so the page has to own them
  // itself.
  stock_columns_menu = std::make_unique<wxMenu>();
  create_columns_menu(*this, *stock_columns_menu, stock_columns_items());

  stock_header_sizer = new wxBoxSizer(wxHORIZONTAL);
  // The same 15 goes with the title into page_least_width() and page_least_height(), so change all
  // of them together.
  stock_header_sizer->Add(stock_title, 0, wxRIGHT, 15);
  stock_toolbar_column = new wxBoxSizer(wxVERTICAL);
  stock_toolbar_column->Add(stock_toolbar_row, 0, wxEXPAND);
  stock_header_sizer->Add(stock_toolbar_column, 1, 0);

  // The page is passed twice, as the parent window and as the table's host. t_grid_host is a
  // private base, so this conversion works only inside the class.
  stock_grid = new t_stock_grid(this, *this);
  stock_grid->setup_grid();

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Proportion 0 keeps the header at its own height, and the table with proportion 1 takes what is
  // left.
  sizer->Add(stock_header_sizer, 0, wxEXPAND, 0);
  sizer->Add(stock_grid, 1, wxEXPAND | wxALL, 0);
  SetSizer(sizer);

  stock_context_menu = std::make_unique<wxMenu>();
  create_menu(*this, *stock_context_menu, stock_context_menu_rows());
}

// ---- The table ----------------------------------------------------------------------------

void t_stock_page::fill_from_project()
{
  // stock_modified is not set here: a command whose refilled table must reach the stock file has
  // to set it itself.
  stock_grid->clear_grid();
  stock_grid->stock_list_to_grid(host_.stock_project().stock);
}

void t_stock_page::restore_columns()
{
  t_interface_layout& l = *the_settings->interface_layout;
  // Widths go before visibility: wxGrid hides a column by giving it width 0, so a width set
  // afterwards could bring a hidden column back.
  stock_grid->restore_column_widths(l.StockColsWidth.in_use());
  apply_column_visibility(*stock_grid, l);
}

void t_stock_page::store_columns()
{
  stock_grid->store_column_widths(the_settings->interface_layout->StockColsWidth.in_use());
}

int t_stock_page::least_width() const
{
  wxSizer* const rows[] = {stock_toolbar_row};
  return page_least_width({stock_title, 15, rows, nullptr});
}

// The answer depends on the width because the toolbar row wraps: a narrower page may need more
// button lines above the table.
int t_stock_page::least_height(int width) const
{
  wxSizer* const rows[] = {stock_toolbar_row};
  return page_least_height({stock_title, 15, rows, nullptr}, *stock_grid, 1, width);
}

// ---- Menus ------------------------------------------------------------------------------------

void t_stock_page::on_grid_menu(wxCommandEvent& event)
{
  switch (event.GetId()) {
  case id_delete_stock_row: stock_grid->delete_row(context_menu_row); break;  // on_stock_delete_row_clicked
  case id_copy_stock: stock_grid->copy_selection_to_clipboard(); break;       // on_stock_copy_clicked
  case id_paste_stock: stock_grid->paste_from_clipboard(); break;             // on_stock_paste_clicked
  default: break;
  }
}

void t_stock_page::on_columns_menu(wxCommandEvent& event)
{
  // Item 0 is a valid column, so only a negative result means that the id belongs to none of the
  // items.
  if (const int item = columns_item_of(stock_columns_items(), event.GetId()); item >= 0)
    toggle_stock_column(*stock_grid, *the_settings->interface_layout, item);
}

void t_stock_page::on_columns_button(wxCommandEvent&)
{
  PopupMenu(stock_columns_menu.get());
}

// The leading :: in the call picks the free function. Without it the name would find this member,
// which takes no arguments, and the call would not compile.
void t_stock_page::check_columns_menu()
{
  ::check_columns_menu(*stock_columns_menu, stock_columns_items(), *the_settings->interface_layout);
}

// ---- Texts --------------------------------------------------------------------------------------

void t_stock_page::set_texts()
{
  stock_grid->set_column_labels();
  stock_title->SetLabel(wxString::FromUTF8(message_texts[msg_stock_502]));
  // The best size follows from the label, so it is read only after the new text is set.
  stock_title->SetSize(stock_title->GetBestSize());
  set_button_texts(*this, stock_toolbar_buttons());
  // New words change the button widths, so the row is laid out again after the texts, then the
  // column and the header around it.
  stock_toolbar_row->Layout();
  set_menu_texts(*stock_context_menu, stock_context_menu_rows());
  set_columns_menu_texts(*stock_columns_menu, stock_columns_items());
  stock_toolbar_column->Layout();
  stock_header_sizer->Layout();
}

// ---- What the table asks ------------------------------------------------------------------------

t_project_document& t_stock_page::grid_project()
{
  return host_.stock_project();
}

void t_stock_page::grid_dropped_results()
{
  host_.stock_results_dropped();
}

void t_stock_page::grid_context_menu(wxGrid&, int row)
{
  // Stored before the menu opens, because on_grid_menu() reads it when Delete row is chosen.
  context_menu_row = row;
  PopupMenu(stock_context_menu.get());
}
