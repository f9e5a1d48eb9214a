#pragma once
// What the project options dialog shows of a section choice, without the
// toolkit: the four section check boxes (parts, stock, technical parameters,
// results) with their enabled and checked states, and the rule that ties the
// first three to Results. Results are never read or written without every
// other section the file or the project offers, since a result only means
// something with the parts, stock and parameters it was computed from.

#include "settings/project_header.h"

struct t_section_box {
  bool enabled = false;
  bool checked = false;
};

struct t_section_boxes {
  t_section_box parts;
  t_section_box stock;
  t_section_box parameters;
  t_section_box results;
  bool comment_editable = false;
};

// The boxes as the dialog is prepared: each enabled and checked exactly when
// its section is offered (parts_available ... results_available), the
// comment editable by comment_editable; then the Results rule.
t_section_boxes offered_section_boxes(const t_project_sections& offered);

// The Results rule. Results checked: parts, stock and parameters are checked
// exactly when offered and locked (disabled). Results not checked: the three
// are enabled by what is offered and keep their ticks. Applying it twice
// changes nothing more.
void apply_results_rule(t_section_boxes& boxes, const t_project_sections& offered);

// Writes the four chosen flags of `sections` from the check states (a
// disabled box counts like any other); the other bytes stay.
void write_section_choices(const t_section_boxes& boxes, t_project_sections& sections);
