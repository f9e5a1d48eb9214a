/*
 * Drives eight check boxes and the record flags behind them from one table of member pointers, so
 * creating, presetting, reading back and relabelling the boxes all walk the same rows. The
 * constructor makes the boxes first and then places them in sizers. Ticking a box changes nothing
 * outside the dialog: a record is written only when get_options is called on it.
 */
#include "statistics/wx/print_statistics_options_window.h"

#include <wx/sizer.h>

#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// The boxes, their messages and flags, in the order of the dialog's members.
struct t_option_box {
  // Pointers to members rather than to boxes, so the one static table serves any window and any
  // record; each use binds them with ->* or .* to the object at hand.
  wxCheckBox* t_print_statistics_options_window::*box;
  int message;
  unsigned char t_statistics_print_options::*flag;
};

using W = t_print_statistics_options_window;
using O = t_statistics_print_options;
const t_option_box option_boxes[] = {
    {&W::utilized_parts_check, msg_utilized_parts, &O::utilized_parts},
    {&W::utilized_sheets_check, msg_utilized_sheets, &O::utilized_stock},
    {&W::reused_waste_check, msg_reused_waste, &O::reused_waste},
    {&W::disposed_scrap_check, msg_disposed_scrap, &O::garbage_waste},
    {&W::material_check, msg_material, &O::materials},
    {&W::cuts_check, msg_cuts, &O::cuts},
    {&W::misc_check, msg_other_statistics_436, &O::misc},
    {&W::title_check, msg_title, &O::title},
};

}  // namespace

t_print_statistics_options_window::t_print_statistics_options_window(wxWindow* parent, const wxString& title,
                                                                     const wxPoint& position, const wxSize& size,
                                                                     const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  for (const t_option_box& row : option_boxes)
    this->*row.box = new wxCheckBox(this, wxID_ANY, text(row.message), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "check");
  // The screen order is written out here apart from option_boxes, where title_check stands last. A
  // new box needs both a row in the table and a place in this layout.
  auto* boxes = new wxBoxSizer(wxVERTICAL);
  // The title box leads, the tables follow in the file's order.
  boxes->Add(title_check, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  for (wxCheckBox* box : {utilized_parts_check, utilized_sheets_check, reused_waste_check, disposed_scrap_check,
                          material_check, cuts_check, misc_check})
    boxes->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(boxes, 1, wxEXPAND);
  outer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  // Fits the dialog to its contents, so the size passed to the constructor does not last.
  SetSizerAndFit(outer);
  Bind(wxEVT_SHOW, &t_print_statistics_options_window::on_show, this);
}

void t_print_statistics_options_window::set_options(const t_statistics_print_options& options)
{
  for (const t_option_box& row : option_boxes)
    (this->*row.box)->SetValue(options.*row.flag != 0);
}

void t_print_statistics_options_window::get_options(t_statistics_print_options& options) const
{
  for (const t_option_box& row : option_boxes)
    options.*row.flag = (this->*row.box)->GetValue() ? 1 : 0;
}

void t_print_statistics_options_window::set_labels()
{
  SetTitle(text(msg_statistics));
  for (const t_option_box& row : option_boxes)
    (this->*row.box)->SetLabel(text(row.message));
}

void t_print_statistics_options_window::on_show(wxShowEvent& event)
{
  if (event.IsShown())
    set_labels();
  // Lets the base class's own handling of the event go on.
  event.Skip();
}
