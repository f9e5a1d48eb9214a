#pragma once
// Asks in which order a table column is to be sorted: the column's name and
// two buttons, Ascending and Descending, each of which ends the dialog at
// once with its own code. Escape, Ctrl+W and the close box end it with
// Cancel. The caller names the column, fits and centres the dialog and
// reads the code that ShowModal returns.
//
// The buttons and keys end the dialog through end_with, which a test can
// reach without a modal showing: the code is then left as the dialog's
// return code (GetReturnCode).

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class t_sort_options_dialog : public wxDialog {
public:
  static constexpr int ascending = -4;
  static constexpr int descending = -5;

  t_sort_options_dialog(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                        const wxIcon& icon);

  // The column's name as the table shows it, unchanged.
  void set_column_label(const wxString& text);
  // The title and the two buttons from the message table.
  void set_labels();

  void on_ascending_clicked(wxCommandEvent& event);
  void on_descending_clicked(wxCommandEvent& event);
  void on_char_hook(wxKeyEvent& event);
  void on_show(wxShowEvent& event);
  void on_close_window(wxCloseEvent& event);

  wxButton* ascending_button = nullptr;
  wxButton* descending_button = nullptr;
  wxStaticText* column_label = nullptr;

private:
  // Ends a modal showing with the code; outside one, keeps it as the
  // return code.
  void end_with(int code);
};
