#pragma once
// The adhesive labels window: rows and columns of labels on a sheet, the
// paper margins and the label margin in percent, the lines each label
// carries, a free text and the font; it shows how many labels will be
// printed. It edits a label layout and ends with a code telling its caller
// what to do: print_code, preview_code, or wxID_CANCEL (Cancel and the close
// box). It prints nothing itself.
//
// The caller presets it (set_layout), sets the count text, shows it modally
// and on Print or Preview reads it back (get_layout). Print and Preview
// first check the percent fields (validate_margins); a refused field is
// told and gets the focus, and the window stays open. The buttons end the
// window through end_with, which a test reaches without a modal showing.
//
// GUI thread only.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "settings/font_description.h"
#include "settings/label_layout.h"

class t_adhesive_labels_window : public wxDialog {
public:
  static constexpr int print_code = 10000;
  static constexpr int preview_code = 10001;

  t_adhesive_labels_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                           const wxIcon& icon);

  // Every control from the layout; the count text is left as it is.
  void set_layout(const t_label_layout& layout);
  // The controls into the layout (the percent fields as validated); sets
  // print_all_parts; the fields the window does not show keep their values.
  void get_layout(t_label_layout& layout) const;
  // Checks the five percent fields (label margin, bottom, top, left, right):
  // an empty field gets its default; the first bad one, or a margin that
  // leaves the labels no room, is told ("Invalid number", caption "Error")
  // and gets the focus. True when all pass.
  bool validate_margins();
  // Every caption from the message table.
  void set_texts();

  void on_print_clicked(wxCommandEvent& event);
  void on_preview_clicked(wxCommandEvent& event);
  void on_cancel_clicked(wxCommandEvent& event);
  void on_font_clicked(wxCommandEvent& event);
  void on_show(wxShowEvent& event);
  void on_close(wxCloseEvent& event);

  wxNotebook* notebook = nullptr;
  t_font_description font;
  wxStaticText* rows_caption = nullptr;
  wxStaticText* columns_caption = nullptr;
  wxStaticText* count_caption = nullptr;
  wxStaticText* top_caption = nullptr;
  wxStaticText* left_caption = nullptr;
  wxStaticText* bottom_caption = nullptr;
  wxStaticText* right_caption = nullptr;
  wxStaticText* label_margin_caption = nullptr;
  wxCheckBox* date_check = nullptr;
  wxCheckBox* sizes_check = nullptr;
  wxCheckBox* material_check = nullptr;
  wxCheckBox* label_check = nullptr;
  wxCheckBox* customer_check = nullptr;
  wxCheckBox* custom_message_check = nullptr;
  wxTextCtrl* custom_text = nullptr;
  wxSpinCtrl* rows_spin = nullptr;
  wxSpinCtrl* columns_spin = nullptr;
  wxTextCtrl* top_text = nullptr;
  wxTextCtrl* left_text = nullptr;
  wxTextCtrl* bottom_text = nullptr;
  wxTextCtrl* right_text = nullptr;
  wxTextCtrl* label_margin_text = nullptr;
  wxButton* font_button = nullptr;
  wxStaticBoxSizer* print_group = nullptr;
  wxButton* print_button = nullptr;
  wxButton* preview_button = nullptr;
  wxButton* cancel_button = nullptr;
  wxStaticText* count_text = nullptr;

private:
  void build_notebook();
  wxPanel* build_labels_page();
  wxPanel* build_margins_page();
  void show_font();
  // The percent fields in checking order.
  wxTextCtrl* margin_field(int field) const;
  void end_with(int code);
};

// The value as decimal digits ("%d").
wxString format_int_wxstring(int value);
