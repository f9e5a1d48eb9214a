#pragma once
// The technical settings dialog and its multi-stage options dialog. Both
// edit a copy: the technical dialog holds its own copy of the rectangular
// parameters, which the multi-stage dialog fills; the caller reads the copy
// back only after OK. Besides the rectangular optimiser's settings, its
// Others page holds the cut of the bar optimiser and the cutter of the
// nesting, so that every optimiser cuts with the kerf the user set. The
// dimension fields are checked when OK is pressed, one after another in
// screen order; the refusal names the field, which is brought into view and
// keeps the focus, and the dialog stays open.
//
// Outside a modal showing OK leaves its code as the dialog's return code
// (GetReturnCode), so a test can press it without ShowModal.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "project/technical_parameters.h"

class t_technical_settings_multi_stage_window : public wxDialog {
public:
  t_technical_settings_multi_stage_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                          const wxSize& size, const wxIcon& icon);

  // Fills every control from the record; `fraction_index` is the rounding
  // the tolerance is checked with.
  void set_multi_stage_parameters(const t_rectangular_parameters& parameters, int fraction_index);
  // Writes the five multi-stage fields; the others stay as they are.
  void get_multi_stage_parameters(t_rectangular_parameters& parameters) const;
  void set_labels();
  // True when the tolerance is accepted (its text then normalised).
  bool check_values();

  void on_show(wxShowEvent& event);
  void on_ok_button_clicked(wxCommandEvent& event);

  int fraction_index = 3;
  wxRadioBox* first_direction_box = nullptr;
  wxStaticText* number_of_stages_label = nullptr;
  wxSpinCtrl* number_of_stages_spin = nullptr;
  wxCheckBox* same_height_check = nullptr;
  wxStaticText* height_tolerance_label = nullptr;
  wxTextCtrl* height_tolerance_text = nullptr;
  wxCheckBox* single_piece_strips_check = nullptr;

private:
  void create_controls();
  wxBoxSizer* stages_row = nullptr;
  wxBoxSizer* tolerance_row = nullptr;
};

class t_technical_settings_ktro_window : public wxDialog {
public:
  t_technical_settings_ktro_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                                   const wxIcon& icon);

  void set_rectangular_parameters(const t_rectangular_parameters& parameters);
  void get_rectangular_parameters(t_rectangular_parameters& parameters) const;
  void set_fraction_choice(const t_technical_parameters& parameters);
  void get_fraction_choice(t_technical_parameters& parameters) const;
  // The bar optimiser's cut thickness (linear section) and the nesting's
  // cutter diameter (true-shape section); nothing else of the record.
  void set_bar_and_nesting_cutters(const t_technical_parameters& parameters);
  void get_bar_and_nesting_cutters(t_technical_parameters& parameters) const;
  void set_labels();
  // The six dimension fields in screen order, both pages; true when all pass.
  bool check_values();

  void on_show(wxShowEvent& event);
  void on_ok_button_clicked(wxCommandEvent& event);
  void on_optimization_type_clicked(wxCommandEvent& event);
  void on_additional_button_clicked(wxCommandEvent& event);

  wxNotebook* notebook = nullptr;
  wxPanel* rectangular_page = nullptr;
  wxPanel* others_page = nullptr;
  wxTextCtrl* cutter_thickness_text = nullptr;
  wxTextCtrl* minimal_break_size_text = nullptr;
  wxComboBox* fraction_choice = nullptr;
  wxTextCtrl* maximal_cut_length_text = nullptr;
  wxTextCtrl* minimal_useful_size_text = nullptr;
  wxRadioBox* waste_type_box = nullptr;
  wxStaticBoxSizer* optimization_type_box = nullptr;
  wxRadioButton* edge_to_edge_button = nullptr;
  wxRadioButton* follow_contour_button = nullptr;
  wxRadioButton* multiple_stages_button = nullptr;
  wxButton* additional_button = nullptr;
  wxStaticBoxSizer* optimization_box = nullptr;
  wxSlider* optimization_level_slider = nullptr;
  wxStaticBoxSizer* linear_box = nullptr;
  wxStaticText* linear_cutter_thickness_label = nullptr;
  wxTextCtrl* linear_cutter_thickness_text = nullptr;
  wxStaticBoxSizer* true_shape_box = nullptr;
  wxStaticText* cutter_diameter_label = nullptr;
  wxTextCtrl* cutter_diameter_text = nullptr;
  // Created on the first press of the additional-options button.
  t_technical_settings_multi_stage_window* multi_stage_settings_dialog = nullptr;

  t_rectangular_parameters parameters_copy;

private:
  void create_rectangular_page();
  void create_others_page();
  void enable_additional_button();
  wxStaticText* row_labels[5] = {};
  wxBoxSizer* rows[5] = {};
  // Where the slider was put by the last filling.
  int shown_level = 1;
};
