/*
 * Lets the user pick the fonts for drawing, printing and tables. The dialog works on its own three
 * copies: set_fonts fills them before a showing, the buttons change them through choose_font, and
 * get_fonts writes them back. The options passed in thus stay untouched until the caller asks for
 * the result, which it should do only after OK. Each button's label is made from its stored copy,
 * both at showing and after a choice.
 */
#include "dialogs/wx/interface_settings_window.h"

#include <wx/fontdlg.h>
#include <wx/statbox.h>

#include "dialogs/wx/title_width.h"
#include "settings/interface_options.h"
#include "settings/wx/font_conversions.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

// Shows the face the toolkit really uses, which may differ from the stored name when that font is
// not installed. The size comes straight from the description, giving for example "Times New
// Roman, 12".
wxString font_button_label(const t_font_description& font)
{
  wxFont shown = *wxNORMAL_FONT;
  apply_font_description_without_size(shown, font);
  // A face the toolkit cannot make leaves no font to ask; the stored name
  // is then the best answer.
  const wxString face = shown.IsOk() ? shown.GetFaceName() : wxString::FromUTF8(font.face);
  return face + ", " + wxString::Format("%d", font.size);
}

t_interface_settings_window::t_interface_settings_window(wxWindow* parent, const wxString& title,
                                                         const wxPoint& position, const wxSize& size,
                                                         const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  auto* groups = new wxBoxSizer(wxVERTICAL);
  // Points at the dialog's own members, so the loop below can create each box and button and store
  // them where the other methods look for them.
  struct t_group {
    wxStaticBoxSizer** box;
    const char* title;
    wxButton** button;
    void (t_interface_settings_window::*handler)(wxCommandEvent&);
  };
  const t_group built[] = {
      {&drawing_box, "Drawing", &drawing_font_button, &t_interface_settings_window::on_drawing_font_button_clicked},
      {&printing_box, "Printing", &print_font_button, &t_interface_settings_window::on_print_font_button_clicked},
      {&grid_box, "Grid", &grid_font_button, &t_interface_settings_window::on_grid_font_button_clicked},
  };
  // The boxes appear from top to bottom in the order of the table. The button is made a child of
  // the static box, not of the dialog, as the toolkit wants for controls inside one. Its caption
  // is a placeholder that on_show replaces.
  for (const t_group& g : built) {
    *g.box = new wxStaticBoxSizer(wxHORIZONTAL, this, g.title);
    *g.button = new wxButton((*g.box)->GetStaticBox(), wxID_ANY, "Times New Roman", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "button");
    (*g.button)->Bind(wxEVT_BUTTON, g.handler, this);
    (*g.box)->Add(*g.button, 0, wxEXPAND | wxALL, 10);
    groups->Add(*g.box, 0, wxEXPAND | wxALL, 10);
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(groups, 0, wxEXPAND);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  Bind(wxEVT_SHOW, &t_interface_settings_window::on_show, this);
  SetSizerAndFit(top);
}

void t_interface_settings_window::set_fonts(const t_interface_options& options)
{
  drawing_font = options.font;
  print_font = options.font_print;
  grid_font = options.font_grid;
}

void t_interface_settings_window::get_fonts(t_interface_options& options) const
{
  options.font = drawing_font;
  options.font_print = print_font;
  options.font_grid = grid_font;
}

void t_interface_settings_window::set_labels()
{
  SetTitle(text(msg_interface_settings));
  drawing_box->GetStaticBox()->SetLabel(text(msg_drawing));
  printing_box->GetStaticBox()->SetLabel(text(msg_printing));
  // The member is named for the grid, but the user reads the word for tables.
  grid_box->GetStaticBox()->SetLabel(text(msg_tables));
}

void t_interface_settings_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (!event.IsShown())
    return;
  set_labels();
  // The labels are taken from the copies at this moment, so set_fonts must run before the dialog
  // is shown; a later call would not reach the buttons.
  drawing_font_button->SetLabel(font_button_label(drawing_font));
  grid_font_button->SetLabel(font_button_label(grid_font));
  print_font_button->SetLabel(font_button_label(print_font));
  Layout();
  fit_width_to_title(*this);
}

void t_interface_settings_window::choose_font(t_font_description& font, wxButton& button)
{
  wxFontData data;
  const wxFont initial = make_font(font);
  // A description that yields no usable font would give the chooser nothing to start from, so the
  // toolkit's normal font takes its place.
  data.SetInitialFont(initial.IsOk() ? initial : *wxNORMAL_FONT);
  data.SetAllowSymbols(false);
  // Leaves out the chooser's effects, such as colour and underlining.
  data.EnableEffects(false);
  wxFontDialog dialog(this, data);
  if (dialog.ShowModal() != wxID_OK)
    return;
  // The description is updated first because the label is built from it. On cancel neither is
  // reached, so font and button still agree.
  set_from_font(font, dialog.GetFontData().GetChosenFont());
  button.SetLabel(font_button_label(font));
}

void t_interface_settings_window::on_drawing_font_button_clicked(wxCommandEvent&)
{
  choose_font(drawing_font, *drawing_font_button);
}

void t_interface_settings_window::on_print_font_button_clicked(wxCommandEvent&)
{
  choose_font(print_font, *print_font_button);
}

void t_interface_settings_window::on_grid_font_button_clicked(wxCommandEvent&)
{
  choose_font(grid_font, *grid_font_button);
}
