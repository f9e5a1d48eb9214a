#pragma once
// The DXF export options: whether every sheet diagram is exported and into
// one file, what goes into the drawing, the unit the file declares, the text
// height and the names of the three layers. The caller presets it from the
// interface settings (set_options), runs it, and after OK reads it back
// (get_options); OK is refused while the text height is not a number
// greater than zero.

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "settings/interface_options.h"

class t_export_dxf_options_window : public wxDialog {
public:
  // The units in the order of their $INSUNITS codes 0 to 6; never translated.
  static constexpr const char* unit_names[7] = {"Unitless",    "Inches",      "Feet",  "Miles",
                                                "Millimeters", "Centimeters", "Meters"};

  t_export_dxf_options_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                              const wxIcon& icon);

  // Every control from the record; a unit code outside 0 to 6 shows the
  // nearer end of the list.
  void set_options(const t_dxf_export_options& options);
  // Export all diagrams is offered only with more than one diagram; with one
  // or none both top boxes are disabled (their ticks stay).
  void enable_all_diagrams_choice(int diagrams);
  // Every field of the record from the controls.
  void get_options(t_dxf_export_options& options) const;

  // The labels in the current language; run at every showing.
  void set_texts();

  void on_export_all_diagrams_clicked(wxCommandEvent& event);
  void on_show(wxShowEvent& event);
  void on_ok(wxCommandEvent& event);

  wxCheckBox* export_all_check = nullptr;
  wxCheckBox* one_file_check = nullptr;
  wxStaticBoxSizer* what_group = nullptr;
  wxCheckBox* sheet_check = nullptr;
  wxCheckBox* quantity_check = nullptr;
  wxCheckBox* sheet_label_check = nullptr;
  wxCheckBox* parts_label_check = nullptr;
  wxCheckBox* customer_check = nullptr;
  wxCheckBox* sizes_check = nullptr;
  wxStaticText* unit_label = nullptr;
  wxComboBox* unit_list = nullptr;
  wxStaticText* font_label = nullptr;
  wxTextCtrl* height_field = nullptr;
  wxStaticBoxSizer* layer_group = nullptr;
  wxStaticText* text_layer_label = nullptr;
  wxTextCtrl* text_layer_field = nullptr;
  wxStaticText* parts_layer_label = nullptr;
  wxTextCtrl* parts_layer_field = nullptr;
  wxStaticText* sheet_layer_label = nullptr;
  wxTextCtrl* sheet_layer_field = nullptr;

private:
  void apply_export_all_rule();
};
