#pragma once
// The choice of the tables the statistics CSV file holds, and whether each
// gets a title line. The caller presets it from the interface settings
// (set_options), runs it, and after OK reads it back (get_options).

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "settings/interface_options.h"

class t_print_statistics_options_window : public wxDialog {
public:
  t_print_statistics_options_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                    const wxSize& size, const wxIcon& icon);

  // The eight boxes from the record's flags title, utilized_parts,
  // utilized_stock, reused_waste, garbage_waste, materials, cuts and misc.
  void set_options(const t_statistics_print_options& options);
  // Those eight flags from the boxes (1 ticked, 0 not); the others stay.
  void get_options(t_statistics_print_options& options) const;
  // The title and the boxes' labels in the current language; run at every
  // showing.
  void set_labels();
  void on_show(wxShowEvent& event);

  wxCheckBox* utilized_parts_check = nullptr;
  wxCheckBox* utilized_sheets_check = nullptr;
  wxCheckBox* reused_waste_check = nullptr;
  wxCheckBox* disposed_scrap_check = nullptr;
  wxCheckBox* material_check = nullptr;
  wxCheckBox* cuts_check = nullptr;
  wxCheckBox* misc_check = nullptr;
  wxCheckBox* title_check = nullptr;
};
