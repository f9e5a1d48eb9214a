/*
 * Shows a radio box with three print directions and turns the chosen row into a number. One array
 * of message ids is the shared key: the constructor makes the items from it, set_texts rewrites
 * them and get_direction checks its range against it, so reordering the array changes what each
 * number means. The texts are refreshed on every showing, while the selection is left alone.
 */
#include "dialogs/wx/print_direction_selector_window.h"

#include <wx/sizer.h>

#include <iterator>

#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// The items in the order of the directions they stand for.
constexpr int direction_messages[] = {msg_as_it_is, msg_rotated, msg_automatic};

}

t_print_direction_selector_window::t_print_direction_selector_window(wxWindow* parent, const wxString& title,
                                                                     const wxPoint& position, const wxSize& size,
                                                                     const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  wxArrayString items;
  for (int message : direction_messages)
    items.Add(text(message));
  direction_box = new wxRadioBox(this, wxID_ANY, text(msg_direction), wxDefaultPosition, wxDefaultSize, items, 1,
                                 wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
  direction_box->SetSelection(0);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(direction_box, 0, wxEXPAND, 0);
  if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL))
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(sizer);
  Bind(wxEVT_SHOW, &t_print_direction_selector_window::on_show, this);
}

int t_print_direction_selector_window::get_direction() const
{
  // GetSelection gives -1 when no item is selected; that, like a row past the table, comes back as
  // 0.
  const int selected = direction_box->GetSelection();
  return selected >= 0 && selected < static_cast<int>(std::size(direction_messages)) ? selected : 0;
}

void t_print_direction_selector_window::set_texts()
{
  SetTitle(text(msg_print));
  direction_box->SetLabel(text(msg_direction));
  for (unsigned int k = 0; k < std::size(direction_messages); ++k)
    direction_box->SetString(k, text(direction_messages[k]));
  // Another language may need more room.
  direction_box->InvalidateBestSize();
  // SetSizeHints also resizes the dialog to its new best size and makes that the minimum, so it
  // has to follow the label changes.
  GetSizer()->SetSizeHints(this);
  Layout();
}

void t_print_direction_selector_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown())
    set_texts();
}
