#pragma once
// The options asked before a table is written as delimited text: the parts
// table (t_export_parts_csv_options_window), the stock table
// (t_export_stock_csv_options_window), both with Header and the two
// separators, and the rectangular sheet results
// (t_export_results_csv_options_window), which also asks whether only the
// shown sheet or all results go out and which of their tables.
//
// Each dialog is made once by its command and reused for the rest of the
// run: the radio boxes keep what the user last chose (also after a Cancel),
// while the command ticks the check boxes again before every showing
// (set_header_choice, set_content_choices). Nothing is tested on OK; the
// caller reads the choices with get_options after OK. Nothing here is
// stored in the interface settings.

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>

#include <initializer_list>

#include "settings/interface_options.h"

// What the three share: the List separator and Decimal separator boxes, the
// rule that keeps the comma from being both, and the relabelling at every
// showing.
class t_csv_separators_window : public wxDialog {
public:
  // The user chose an item in one box: when both boxes are now on Comma,
  // the other box goes back to its first item (Dot, or Semicolon).
  void on_list_separator_changed(wxCommandEvent& event);
  void on_decimal_separator_changed(wxCommandEvent& event);
  // Relabels (set_texts) whenever the dialog is becoming visible.
  void on_show(wxShowEvent& event);
  // The title "Export options" and every label in the current language.
  virtual void set_texts() = 0;

  wxRadioBox* list_separator_box = nullptr;
  wxRadioBox* decimal_separator_box = nullptr;

protected:
  t_csv_separators_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                          const wxIcon& icon);
  // Makes the two boxes (first items selected) and binds their handlers and
  // the show handler.
  void create_separator_boxes();
  void set_separator_texts();
  // After relabelling: the controls measure themselves again and the
  // dialog is fitted to them.
  void fit_to_texts(std::initializer_list<wxWindow*> relabelled);
  char chosen_list_separator() const;
  char chosen_decimal_separator() const;
};

// The parts and the stock dialogs: one design built twice.
class t_export_table_csv_options_window : public t_csv_separators_window {
public:
  t_export_table_csv_options_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                    const wxSize& size, const wxIcon& icon);

  // Ticks Header from the record; the separator boxes are left as they are.
  void set_header_choice(const t_csv_export_options& options);
  // All three fields from the controls.
  void get_options(t_csv_export_options& options) const;
  void set_texts() override;

  wxCheckBox* header_check = nullptr;
};

class t_export_parts_csv_options_window final : public t_export_table_csv_options_window {
public:
  using t_export_table_csv_options_window::t_export_table_csv_options_window;
};

class t_export_stock_csv_options_window final : public t_export_table_csv_options_window {
public:
  using t_export_table_csv_options_window::t_export_table_csv_options_window;
};

class t_export_results_csv_options_window final : public t_csv_separators_window {
public:
  t_export_results_csv_options_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                      const wxSize& size, const wxIcon& icon);

  // Ticks Pieces, Waste and Cuts from the record; the radio boxes are left
  // as they are.
  void set_content_choices(const t_results_csv_export_options& options);
  // All six fields from the controls; all_results is 1 unless "Only the
  // currently selected items." is chosen.
  void get_options(t_results_csv_export_options& options) const;
  void set_texts() override;

  wxRadioBox* what_box = nullptr;  // 0: the shown sheet only, 1: all results
  wxCheckBox* pieces_check = nullptr;
  wxCheckBox* waste_check = nullptr;
  wxCheckBox* cuts_check = nullptr;
};
