// The parts table's Shape: the shape editor opened on one row's part.
#include <variant>

#include "grids/record_rows.h"
#include "project/project_document.h"
#include "shape_editor/part_shape_document.h"
#include "shape_editor/wx/shape_editor_window.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/parts_page.h"

void t_parts_page::edit_part_shape(int row)
{
  if (row < 0 || row >= parts_grid->GetNumberRows() || host_.parts_run_in_progress())
    return;
  // The row as the table reads it: what is typed, over the fields of its
  // remembered record (the shape among them). An empty row starts a part.
  t_parts_list list;
  parts_grid->grid_to_parts_list(list);
  t_part part;
  bool found = false;
  for (t_part& read : list.parts)
    if (read.row_index == row) {
      part = std::move(read);
      found = true;
      break;
    }
  if (!found)
    part.quantity = 1;

  const t_technical_parameters& technical = host_.parts_project().technical_parameters;
  t_manual_draw_shapes_window editor(wxGetTopLevelParent(this), wxString::FromUTF8(message_texts[msg_shape]),
                                     wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                                     app_icon != nullptr ? *app_icon : wxNullIcon);
  editor.parameters.linking_distance = technical.dxf.linking_distance;
  editor.parameters.all_layers = technical.dxf.allow_mix_layers != 0;
  editor.parameters.precision = technical.true_shape.precision;
  editor.drawing = document_from_part(part);
  editor.CentreOnParent(wxBOTH);
  if (editor.ShowModal() != wxID_OK)
    return;
  // Without a closed contour the part keeps the shape and sizes it had.
  if (!apply_document_to_part(editor.drawing, part))
    return;
  set_part_row(parts_grid->cells(), parts_grid->columns(), part, row);
  parts_grid->ForceRefresh();
  grid_dropped_results();
  parts_grid->modified = true;
  grid_parts_modified();
}
