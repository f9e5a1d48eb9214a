#pragma once
// The two small dialogs of the project commands.
//
// t_project_selector_window: a column of four buttons, one per project
// command; the modal run ends with the chosen command's code (Open -4,
// Save -5, Save everything -6, About -7), with 0 on Escape or Control+W and
// with wxID_CANCEL from the close box.
//
// t_project_save_load_options_window: which sections of a project file are
// read or written (parts, stock, technical parameters, results) and the
// project's comment. The caller presets it (set_available_sections,
// set_comment), runs it, and after wxID_OK reads it back (get_choices); a
// test drives the same members without running it. The boxes follow the
// Results rule of dialogs/project_sections_rule.h.
//
// Both take their texts from the message table each time they are shown.
// GUI thread only.

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/project_sections_rule.h"

// The codes the selector's modal run ends with.
enum : int {
  project_open_code = -4,
  project_save_code = -5,
  project_save_everything_code = -6,
  project_about_code = -7,
  project_no_command_code = 0,  // Escape, Control+W
};

class t_project_selector_window : public wxDialog {
public:
  t_project_selector_window(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
                            const wxIcon& icon);

  // The pictures left of the labels: an open folder for Open, a diskette
  // for both saves, an "i" for About (16 x 16; the window draws them).
  void set_pictures(const wxBitmap& open_folder, const wxBitmap& diskette, const wxBitmap& information);
  // The title and the four labels from the message table as it is now.
  void set_labels();

  void on_load_button_clicked(wxCommandEvent& event);
  void on_save_button_clicked(wxCommandEvent& event);
  void on_save_everything_button_clicked(wxCommandEvent& event);
  void on_about_button_clicked(wxCommandEvent& event);
  void on_char_hook(wxKeyEvent& event);
  void on_show(wxShowEvent& event);

  wxButton* load_button = nullptr;
  wxButton* save_button = nullptr;
  wxButton* save_everything_button = nullptr;
  wxButton* about_button = nullptr;

private:
  // Ends the modal run with the code; outside one (a test) the code is
  // still what GetReturnCode gives.
  void finish(int code);
};

class t_project_save_load_options_window : public wxDialog {
public:
  t_project_save_load_options_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                     const wxSize& size, const wxIcon& icon);

  // Enables and checks the four boxes by the offered sections, the comment
  // by comment_editable, keeps a copy of the record, then applies the
  // Results rule. Before every run.
  void set_available_sections(const t_project_sections& sections);
  // The comment field's text (UTF-8).
  void set_comment(const std::string& comment);
  // The four chosen flags from the boxes, and the comment field's text.
  void get_choices(t_project_sections& sections, std::string& comment) const;
  // The Results rule over the boxes as they stand.
  void apply_results_rule();
  // The title and labels from the message table as it is now.
  void set_labels();

  void on_results_clicked(wxCommandEvent& event);
  void on_show(wxShowEvent& event);

  wxCheckBox* parts_box = nullptr;
  wxCheckBox* stock_box = nullptr;
  wxCheckBox* parameters_box = nullptr;
  wxCheckBox* results_box = nullptr;
  wxStaticText* comment_label = nullptr;
  wxTextCtrl* comment_text = nullptr;

  // The record last given to set_available_sections.
  t_project_sections offered_sections;

private:
  t_section_boxes boxes() const;
  void show_boxes(const t_section_boxes& boxes);
};
