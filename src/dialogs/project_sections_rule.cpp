/*
 * Sets check boxes from the sections a project offers and turns their ticks back into flags. The
 * Results rule runs last during preparation and can run again on the same boxes after a tick
 * changes.
 */
#include "dialogs/project_sections_rule.h"

t_section_boxes offered_section_boxes(const t_project_sections& offered)
{
  t_section_boxes boxes;
  boxes.parts = {offered.parts_available != 0, offered.parts_available != 0};
  boxes.stock = {offered.stock_available != 0, offered.stock_available != 0};
  boxes.parameters = {offered.parameters_available != 0, offered.parameters_available != 0};
  boxes.results = {offered.results_available != 0, offered.results_available != 0};
  boxes.comment_editable = offered.comment_editable != 0;
  // Must follow the assignments above, as the rule reads results.checked: offered results start
  // ticked, so the other three start locked.
  apply_results_rule(boxes, offered);
  return boxes;
}

void apply_results_rule(t_section_boxes& boxes, const t_project_sections& offered)
{
  // Both arrays keep the same order, as index k pairs a box with its flag.
  t_section_box* const locked[] = {&boxes.parts, &boxes.stock, &boxes.parameters};
  const unsigned char available[] = {offered.parts_available, offered.stock_available, offered.parameters_available};
  for (int k = 0; k < 3; ++k) {
    if (boxes.results.checked) {
      // Checked by what is offered rather than by the enabled state, so a
      // box the rule itself locked is not unticked by a second application.
      locked[k]->checked = available[k] != 0;
      locked[k]->enabled = false;
    } else {
      // The tick is left alone: a box ticked by the lock stays ticked when Results is cleared.
      locked[k]->enabled = available[k] != 0;
    }
  }
}

void write_section_choices(const t_section_boxes& boxes, t_project_sections& sections)
{
  sections.parts_chosen = boxes.parts.checked ? 1 : 0;
  sections.stock_chosen = boxes.stock.checked ? 1 : 0;
  sections.parameters_chosen = boxes.parameters.checked ? 1 : 0;
  sections.results_chosen = boxes.results.checked ? 1 : 0;
}
