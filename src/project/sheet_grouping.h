#pragma once
// Equal rectangular sheet results shown as one entry with a count, or as one
// entry per sheet. Sheets are equal when their layouts agree within 1e-6.

struct t_project_document;

// Splits every sheet result with a count above 1 into that many results of
// count 1, in place; true when some result had a count other than 1.
// `sheet_results_grouped` becomes 0.
bool ungroup_sheet_results(t_project_document& project);
// Merges each sheet result into the first equal one before it, whose count
// takes the other's; true, with `sheet_results_grouped` 1, when any merged.
bool group_sheet_results(t_project_document& project);

// The same for bar results: equal bars (t_bar_result::equals) as one entry
// with their count, or one entry per bar. True when the list changed.
bool ungroup_bar_results(t_project_document& project);
bool group_bar_results(t_project_document& project);
