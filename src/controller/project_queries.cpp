// Small read-only questions about the project.
#include "controller/run_controller.h"

// One used part and one used stock entry of equal material are enough; sizes and quantities are
// not compared, so true does not promise that anything fits.
bool t_run_controller::has_material_match() const
{
  for (const t_part& part : parts.parts) {
    if (!part.use_it)
      continue;
    for (const t_stock& entry : stock.stock)
      if (entry.use_it && wide_strings_equal(part.material, entry.material))
        return true;
  }
  return false;
}

// Asks the placed pieces, not the parts list, so it is false while sheet_results is empty, and
// layouts kept in shaped_sheet_results do not count.
bool t_run_controller::sheet_results_use_edge_bands() const
{
  for (const t_pointer_node* node = sheet_results.head; node != nullptr; node = node->next) {
    const auto* sheet = static_cast<const t_sheet_result*>(node->item);
    for (const t_placed_piece& piece : sheet->pieces) {
      const t_edge_band_sides& band = piece.edge_band;
      if (band.top_name.differs_from_multibyte("") || band.left_name.differs_from_multibyte("") ||
          band.bottom_name.differs_from_multibyte("") || band.right_name.differs_from_multibyte(""))
        return true;
    }
  }
  return false;
}
