/*
 * Builds a small dialog around a column name and two arrow buttons, and turns whatever the user
 * does into one return code. The arrows are computed pixel by pixel, so no image file is loaded.
 * The constructor lays out the controls with English texts and binds the events; the title and
 * button texts are replaced from the message table whenever the dialog is shown. Clicks, keys and
 * the close box all lead to end_with, which copes with both a modal and a modeless showing.
 */
#include "dialogs/wx/sort_options_dialog.h"

#include <wx/image.h>
#include <wx/sizer.h>

#include <iterator>

#include "texts/message_table.h"

namespace {

// A 16 x 16 arrow, blue pointing up or green pointing down, on a
// transparent ground: filled where a pixel's centre lies inside the outline.
wxBitmap arrow_picture(bool up)
{
  constexpr int size = 16;
  // Pointing up; mirrored top to bottom for down.
  const double outline[][2] = {{8, 1}, {15, 8}, {10.5, 8}, {10.5, 15}, {5.5, 15}, {5.5, 8}, {1, 8}};
  constexpr int corners = static_cast<int>(std::size(outline));
  wxImage image(size, size);
  image.InitAlpha();
  const unsigned char red = up ? 40 : 30, green = up ? 90 : 140, blue = up ? 200 : 50;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double px = x + 0.5;
      // For the down arrow row 0 is tested at 15.5, past the shaft's end at 15, and so stays
      // clear.
      const double py = up ? y + 0.5 : size - (y + 0.5);
      bool inside = false;
      // Even-odd rule: a ray going right from the pixel's centre flips `inside` at each edge it
      // crosses. For the up arrow at y = 4, py is 4.5 and the slanted edges lie at 4.5 and 11.5,
      // so x = 4 to 10 is filled. A horizontal edge fails the first test, so the division never
      // meets yj == yi.
      for (int i = 0, j = corners - 1; i < corners; j = i++) {
        const double xi = outline[i][0], yi = outline[i][1], xj = outline[j][0], yj = outline[j][1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
          inside = !inside;
      }
      image.SetRGB(x, y, red, green, blue);
      image.SetAlpha(x, y, inside ? 255 : 0);
    }
  return wxBitmap(image);
}

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

}  // namespace

t_sort_options_dialog::t_sort_options_dialog(wxWindow* parent, const wxString& title, const wxPoint& position,
                                             const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  SetIcon(icon);
  // The blanks reserve width until the first column name arrives.
  column_label = new wxStaticText(this, wxID_ANY, wxString(' ', 22), wxDefaultPosition, wxDefaultSize, 0, "staticText");
  ascending_button = new wxButton(this, wxID_ANY, "Ascending" + wxString(' ', 10), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "button");
  ascending_button->SetBitmap(arrow_picture(true), wxLEFT);
  ascending_button->Bind(wxEVT_BUTTON, &t_sort_options_dialog::on_ascending_clicked, this);
  descending_button = new wxButton(this, wxID_ANY, "Descending" + wxString(' ', 10), wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, "button");
  descending_button->SetBitmap(arrow_picture(false), wxLEFT);
  descending_button->Bind(wxEVT_BUTTON, &t_sort_options_dialog::on_descending_clicked, this);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (wxWindow* control : {static_cast<wxWindow*>(column_label), static_cast<wxWindow*>(ascending_button),
                            static_cast<wxWindow*>(descending_button)})
    sizer->Add(control, 0, wxEXPAND | wxALL, 10);
  // The fit overrides the size passed to the constructor.
  SetSizerAndFit(sizer);

  Bind(wxEVT_CHAR_HOOK, &t_sort_options_dialog::on_char_hook, this);
  Bind(wxEVT_SHOW, &t_sort_options_dialog::on_show, this);
  Bind(wxEVT_CLOSE_WINDOW, &t_sort_options_dialog::on_close_window, this);
}

void t_sort_options_dialog::set_column_label(const wxString& text)
{
  column_label->SetLabel(text);
}

void t_sort_options_dialog::set_labels()
{
  SetTitle(text(msg_sort));
  ascending_button->SetLabel(text(msg_ascending));
  descending_button->SetLabel(text(msg_descending));
}

void t_sort_options_dialog::end_with(int code)
{
  // EndModal may be called only while ShowModal is running.
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void t_sort_options_dialog::on_ascending_clicked(wxCommandEvent&)
{
  end_with(ascending);
}

void t_sort_options_dialog::on_descending_clicked(wxCommandEvent&)
{
  end_with(descending);
}

void t_sort_options_dialog::on_char_hook(wxKeyEvent& event)
{
  // The hook sees a key before the focused button does; returning without Skip keeps the key from
  // going further.
  if (event.GetKeyCode() == WXK_ESCAPE || (event.GetKeyCode() == 'W' && event.ControlDown())) {
    end_with(wxID_CANCEL);
    return;
  }
  event.Skip();
}

void t_sort_options_dialog::on_show(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown())
    set_labels();
}

void t_sort_options_dialog::on_close_window(wxCloseEvent&)
{
  end_with(wxID_CANCEL);
  // EndModal hides a modal dialog itself, while a modeless one has to be hidden here. Nothing is
  // destroyed, so the owner can show the dialog again.
  if (!IsModal())
    Hide();
}
