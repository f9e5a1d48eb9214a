/*
 * Shows one placed piece as a column of text cells and hands the edited numbers back as doubles.
 * set_piece writes the cells, the user edits them, on_ok validates the editable ones and
 * get_values parses the cell text again, so the grid is the only store and the piece itself is
 * never written here. Row and column labels are filled in when the dialog is shown, not in the
 * constructor. Both buttons finish through end_with, which works with or without a modal loop.
 */
#include "shape_editor/wx/piece_properties_window.h"

#include <wx/sizer.h>

#include <array>
#include <string>

#include "messages/message_reporter.h"
#include "project/shaped_result.h"
#include "shape_editor/dialog_checks.h"
#include "texts/message_table.h"

namespace {

wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

wxString number(double value)
{
  return wxString::FromUTF8(format_general(value));
}

// The rows that can be edited, in the order OK checks them.
constexpr std::array editable_rows{t_piece_properties_window::k_row_x, t_piece_properties_window::k_row_y,
                                   t_piece_properties_window::k_row_rotation_angle};

}  // namespace

t_piece_properties_window::t_piece_properties_window(wxWindow* parent, const wxString& title, const wxPoint& position,
                                                     const wxSize& size, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, wxDEFAULT_DIALOG_STYLE, "dialog")
{
  if (icon.IsOk())
    SetIcon(icon);
  grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 350), wxBORDER_RAISED, "grid");
  grid->SetDefaultColSize(150);
  grid->SetRowLabelSize(200);
  grid->CreateGrid(k_row_count, 1, wxGrid::wxGridSelectCells);
  grid->SetColMinimalAcceptableWidth(30);
  grid->SetRowMinimalAcceptableHeight(20);

  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(grid, 1, wxEXPAND, 0);
  whole->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  // Fitting resizes the dialog to what the sizer needs, so the size passed to the constructor does
  // not last; the grid's 350 pixel height feeds into the result.
  SetSizerAndFit(whole);

  Bind(wxEVT_BUTTON, &t_piece_properties_window::on_ok, this, wxID_OK);
  Bind(wxEVT_BUTTON, &t_piece_properties_window::on_cancel, this, wxID_CANCEL);
  Bind(wxEVT_SHOW, &t_piece_properties_window::on_show, this);
}

void t_piece_properties_window::set_piece(const t_shaped_piece* piece)
{
  // A null piece leaves the cells as they were, including values from an earlier piece.
  if (piece == nullptr)
    return;
  // An editor left open would later write its old text over the new value, so it is closed before
  // any cell is set.
  if (grid->IsCellEditControlEnabled())
    grid->DisableCellEditControl();
  const t_shape& shape = piece->main_shape;
  if (shape.polygon)
    grid->SetCellValue(k_row_type, 0, text(msg_polygon));
  else if (shape.circle)
    grid->SetCellValue(k_row_type, 0, text(msg_circle));
  else
    grid->SetCellValue(k_row_type, 0, wxString());
  // A piece without a shape has no box to show: its sizes read as 0.
  const t_bounds* box = shape.bounds();
  const t_bounds none{0, 0, 0, 0, 0, 0};
  const t_bounds& shown = box != nullptr ? *box : none;
  grid->SetCellValue(k_row_x, 0, number(shown.min_x));
  grid->SetCellValue(k_row_y, 0, number(shown.min_y));
  grid->SetCellValue(k_row_length, 0, number(shown.L));
  grid->SetCellValue(k_row_width, 0, number(shown.W));
  grid->SetCellValue(k_row_rotation_step, 0, number(piece->rotation_step));
  grid->SetCellValue(k_row_rotation_angle, 0, number(piece->rotated_angle));
  grid->SetCellValue(k_row_mirror, 0, wxString::Format("%d", static_cast<int>(piece->mirrored)));
  for (int row : {k_row_type, k_row_length, k_row_width, k_row_rotation_step, k_row_mirror})
    grid->SetReadOnly(row, 0, true);
}

// Parses the cells as they stand, so an untouched value comes back as its displayed text reads,
// not as the piece's original double. Text still in an open editor is not seen; on_ok stores it
// first. All three pointers must be valid.
void t_piece_properties_window::get_values(double* x, double* y, double* rotation_angle) const
{
  *x = read_number_text(grid->GetCellValue(k_row_x, 0).utf8_string());
  *y = read_number_text(grid->GetCellValue(k_row_y, 0).utf8_string());
  *rotation_angle = read_number_text(grid->GetCellValue(k_row_rotation_angle, 0).utf8_string());
}

void t_piece_properties_window::set_texts()
{
  grid->SetColLabelValue(0, text(msg_value));
  // The order must match the row enum, since each label is placed by its index.
  const std::array<wxString, k_row_count> labels{text(msg_type),
                                                 "X",
                                                 "Y",
                                                 text(msg_length_482),
                                                 text(msg_width),
                                                 text(msg_rotation_step),
                                                 text(msg_rotation_angle),
                                                 text(msg_mirror)};
  for (int row = 0; row < k_row_count; ++row)
    grid->SetRowLabelValue(row, labels[static_cast<std::size_t>(row)]);
  // Autosizing has to follow the labels, because it measures their text; it replaces the
  // constructor's width of 200.
  grid->SetRowLabelSize(wxGRID_AUTOSIZE);
}

void t_piece_properties_window::on_show(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown())
    set_texts();
}

void t_piece_properties_window::on_ok(wxCommandEvent&)
{
  // Without this, a number still being typed would be missing from both the check and get_values.
  grid->SaveEditControlValue();
  std::vector<std::string> texts;
  for (int row : editable_rows)
    texts.push_back(grid->GetCellValue(row, 0).utf8_string());
  const t_field_fault fault = check_piece_property_texts(texts);
  if (!fault.ok()) {
    report_message(fault.message, "Message");
    return;
  }
  end_with(wxID_OK);
}

void t_piece_properties_window::on_cancel(wxCommandEvent&)
{
  if (grid->IsCellEditControlEnabled())
    grid->DisableCellEditControl();
  end_with(wxID_CANCEL);
}

void t_piece_properties_window::end_with(int code)
{
  // EndModal is only valid while a modal loop runs; otherwise the code is stored for GetReturnCode
  // and the dialog is hidden.
  if (IsModal())
    EndModal(code);
  else {
    SetReturnCode(code);
    Hide();
  }
}
