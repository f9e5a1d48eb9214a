// The parts and stock toolbars' Print: the table as the user sees it, through
// the print dialog. Every Print starts from the printer's defaults.
#include "windows/main/wx/main_window.h"

#include "messages/message_reporter.h"
#include "drawing/wx/grid_printout.h"
#include "texts/message_table.h"

namespace {

void print_table(wxWindow* parent, wxGrid& grid, int title)
{
  if (print_grid(parent, grid, wxString::FromUTF8(message_texts[title])) == t_print_outcome::failed)
    report_message(printing_problem_text, message_texts[msg_error], t_message_icon::error);
}

}  // namespace

void t_main_ktro_window::on_print_parts_button_clicked(wxCommandEvent&)
{
  print_table(this, *parts_grid, msg_pieces_434);
}

void t_main_ktro_window::on_print_stock_button_clicked(wxCommandEvent&)
{
  print_table(this, *stock_grid, msg_stock_502);
}
