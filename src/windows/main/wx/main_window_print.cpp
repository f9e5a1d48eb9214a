// The parts and stock toolbars' Print: the table as the user sees it, in the
// print preview, from which it is printed.
#include "windows/main/wx/main_window.h"

#include "dialogs/message_reporter.h"
#include "drawing/wx/grid_printout.h"
#include "texts/message_table.h"

namespace {

void preview_table(wxWindow* parent, wxGrid& grid, int title)
{
  if (show_grid_print_preview(parent, grid, wxString::FromUTF8(message_texts[title])) == nullptr)
    report_message(k_printing_problem_text, "Message", t_message_icon::error);
}

}  // namespace

void t_main_ktro_window::on_print_parts_button_clicked(wxCommandEvent&)
{
  preview_table(this, *parts_grid, msg_pieces_434);
}

void t_main_ktro_window::on_print_stock_button_clicked(wxCommandEvent&)
{
  preview_table(this, *stock_grid, msg_stock_502);
}
